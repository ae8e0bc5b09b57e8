/*
 * Formats doubles for display with the user's decimal separator. GeneralText rounds to the
 * requested significant digits through filenum's C-locale scientific text. It then reads the
 * exponent of the rounded value to choose plain or exponent notation. FixedText writes a fixed
 * number of decimals. Both swap the point for the separator only at the end.
 */
#include "dispnum.h"

#include "filenum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

QString WithSeparator(std::string text, QChar sep)
{
    QString q = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    q.replace(QLatin1Char('.'), sep);
    return q;
}

// Only text that has a point loses trailing zeros, so "100" stays whole, while "1.500" becomes
// "1.5" and "2.000" becomes "2".
void StripZeros(std::string& digits)
{
    if (digits.find('.') == std::string::npos)
        return;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();
}

} // namespace

QString GeneralText(double v, int precision, int expDigits, double smallestFixed, QChar sep)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("NAN") : (v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (v == 0)
        return QStringLiteral("0");
    precision = std::clamp(precision, 1, 17);

    // Round to the precision first: the notation follows the rounded value.
    // (C-locale formatting: the separator is put in at the end.)
    const std::string sci = filenum::Scientific(v, precision - 1);
    const size_t e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    double rounded = v;
    filenum::Parse(sci, rounded);

    // The exponent is that of the rounded value. For example, 99999 at precision 4 rounds to 1.000
    // with exponent 5, which is not below 4, so it is shown as "1E5" rather than as a plain
    // number.
    if (exponent < precision && std::fabs(rounded) >= smallestFixed) {
        std::string fixed = filenum::Fixed(rounded, std::max(0, precision - 1 - exponent));
        StripZeros(fixed);
        if (fixed == "-0")
            fixed = "0";
        return WithSeparator(fixed, sep);
    }
    std::string mantissa = sci.substr(0, e);
    StripZeros(mantissa);
    std::string exp = std::to_string(std::abs(exponent));
    if (static_cast<int>(exp.size()) < expDigits)
        exp.insert(0, static_cast<size_t>(expDigits) - exp.size(), '0');
    return WithSeparator(mantissa + "E" + (exponent < 0 ? "-" : "") + exp, sep);
}

QString FixedText(double v, int decimals, QChar sep)
{
    return WithSeparator(filenum::Fixed(v, std::max(0, decimals)), sep);
}
