// Numbers in shown text in the printf-style formats that the windows name ("%.2f", "%8.3f",
// "%.3g"), with the user's decimal separator. The process locale never enters: a German user's
// separator comes from the argument, and the text is never read back as a number.
#pragma once
#include "numfmt.h"

#include <QString>

// Supports "%[width][.precision]f" and "%[width][.precision]g" (precision 6 when absent); a
// width pads with blanks on the left. Any other format gives an empty text.
QString ShowNum(const char* format, double v, char sep = numfmt::UserDecimalSeparator());
