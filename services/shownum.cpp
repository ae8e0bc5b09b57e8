/*
 * Parses a printf-style format by hand into width, precision and conversion letter, formats with
 * filenum's helpers, then edits the text: it drops the minus of a value rounded to zero, puts the
 * user's separator for '.', and pads on the left to the width. SignificantDigits counts the digits
 * before any exponent. ShowNumNonZero uses that count to give small values two significant digits.
 */
#include "shownum.h"

#include "filenum.h"

#include <QRegularExpression>

#include <cctype>
#include <cmath>

QString ShowNum(const char* format, double v, char sep)
{
    if (!format || *format != '%')
        return QString();
    const char* p = format + 1;
    int width = 0;
    // Width digits build up in base ten, so "%8.3f" gives width 8. A format with no digits here
    // gives width 0, which means no padding.
    while (std::isdigit(static_cast<unsigned char>(*p)))
        width = width * 10 + (*p++ - '0');
    int precision = 6;
    // A '.' with no digits after it gives precision 0. With no '.' at all the precision stays 6.
    if (*p == '.') {
        ++p;
        precision = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            precision = precision * 10 + (*p++ - '0');
    }
    std::string text;
    if (*p == 'f')
        text = filenum::Fixed(v, precision);
    else if (*p == 'g')
        text = filenum::General(v, precision == 0 ? 1 : precision);
    else if (*p == 'e')
        text = filenum::Scientific(v, precision);
    else
        return QString();
    // Any character after the conversion letter makes the format invalid; "%.2fx" gives an empty
    // text.
    if (p[1] != '\0')
        return QString();
    // A value rounded to zero is shown as 0, never as "-0".
    if (!text.empty() && text[0] == '-' &&
        text.substr(0, text.find_first_of("eE")).find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    for (char& c : text)
        if (c == '.')
            c = sep;
    // The width counts characters after the separator swap; a longer text is never cut.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return QString::fromLatin1(text.c_str());
}

QString ShowFixed(double v, int decimals, char sep)
{
    const std::string format = "%." + std::to_string(decimals < 0 ? 0 : decimals) + "f";
    return ShowNum(format.c_str(), v, sep);
}

int SignificantDigits(const QString& text)
{
    int count = 0;
    bool started = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (!c.isDigit())
            continue;
        // Leading zeros don't count, but every digit after the first nonzero one does, zeros
        // included: "0.020" gives 2.
        started = started || c != QLatin1Char('0');
        if (started)
            ++count;
    }
    return count;
}

QString ShowNumNonZero(const char* format, double v, char sep, double smallest)
{
    const QString text = ShowNum(format, v, sep);
    const double size = std::fabs(v);
    // The format's own text is kept for 0, non-finite values, values below smallest, values of 1
    // or more, and text that already has two significant digits.
    if (v == 0 || !std::isfinite(v) || !(size >= smallest) || size >= 1 || SignificantDigits(text) >= 2)
        return text;
    // Two significant digits; the exponent of the value so rounded gives the decimals they need
    // (0.0000997 as 1.0e-04: 0.00010). Far below the format's places the exponent is shown, as
    // the result tables write figures below 0.00001.
    const QString two = ShowNum("%.1e", v, sep);
    // For 0.0041, "%.1e" gives "4.1e-03", so the exponent is -3 and ShowFixed gets 1 - (-3) = 4
    // decimals, which shows 0.0041.
    const int exponent = two.mid(two.indexOf(QLatin1Char('e')) + 1).toInt();
    if (exponent < -5)
        return two;
    return ShowFixed(v, 1 - exponent, sep);
}
