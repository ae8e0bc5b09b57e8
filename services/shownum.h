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

// The significant digits of a number's text: from its first digit other than 0 to its last digit
// before an exponent ("0.020" has two, "0.02" one, "1.50e-3" three).
int SignificantDigits(const QString& text);

// Below this size a figure that is a difference of larger ones (an alkalinity from two
// titrations) is shown as the format rounds it (0), as noise of the computation.
inline constexpr double SmallestShownFigure = 1e-6;

// ShowNum, except that a value below 1 which the format would show with fewer than two
// significant digits (0.024 with "%.2f" as 0.02, 0.0041 as 0.00) shows two (0.024, 0.0041; below
// 1e-5 with an exponent: 1.8e-07), so a small figure never reads as none or as a rounder one.
// Values below smallest and 0 itself show as the format has them; a concentration that the engine
// computed passes 0 (every figure of it counts).
QString ShowNumNonZero(const char* format, double v, char sep = numfmt::UserDecimalSeparator(),
                       double smallest = SmallestShownFigure);
