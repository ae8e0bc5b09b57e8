// Numbers shown in windows and fields: the general and fixed display formats, with the decimal
// separator of the user's locale (files always use '.'; see core/filenum.h).
#pragma once
#include "numcheck.h"

#include <QChar>
#include <QString>

// General format: at most `precision` significant digits, trailing zeros removed. Plain decimal
// notation when |v| >= smallestFixed and the integer part has no more than `precision` digits;
// otherwise mantissa, "E", exponent (sign only when negative, at least expDigits digits).
// 0.0123456 (3) -> "0.0123"; 10130 (4, 2) -> "1.013E04"; 1e-5 (4, 2, 1e-4) -> "1E-05".
QString GeneralText(double v, int precision, int expDigits = 1, double smallestFixed = 1e-5,
                    QChar sep = DecimalSeparator());

// Fixed notation with the given digits after the separator ("%.*f").
QString FixedText(double v, int decimals, QChar sep = DecimalSeparator());
