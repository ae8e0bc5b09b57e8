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
