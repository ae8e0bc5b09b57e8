// Numbers in shown text in the printf-style formats that the windows name ("%.2f", "%8.3f",
// "%.3g"), with the user's decimal separator. The process locale never enters: a German user's
// separator comes from the argument, and the text is never read back as a number.
#pragma once
#include "numfmt.h"

#include <QString>

// Supports "%[width][.precision]f", "%[width][.precision]g" and "%[width][.precision]e" (precision 6
// when absent); a width pads with blanks on the left. Any other format gives an empty text. A
// value that rounds to zero shows no minus sign.
QString ShowNum(const char* format, double v, char sep = numfmt::UserDecimalSeparator());

// "%.<decimals>f" of ShowNum.
QString ShowFixed(double v, int decimals, char sep = numfmt::UserDecimalSeparator());

// Below this size a figure is shown as the format rounds it (0), as noise of a computation.
inline constexpr double SmallestShownFigure = 1e-6;

// ShowNum, except that a value which the format would show as 0 (0.0041 with "%.2f") shows two
// significant digits (0.0041), so a small figure never reads as none; values below
// SmallestShownFigure and 0 itself show as the format has them.
QString ShowNumNonZero(const char* format, double v, char sep = numfmt::UserDecimalSeparator());
