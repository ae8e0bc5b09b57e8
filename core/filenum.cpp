/*
 * Writes and reads the numbers of data files with '.' in every locale, through to_chars and
 * from_chars. General, Scientific and Fixed clamp their precision and share one formatter. Put
 * chooses among them from a stream's floatfield flags. Parse accepts only a whole number text,
 * while Atof takes the leading number and ignores what follows.
 */
#include "filenum.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <system_error>

namespace filenum {

namespace {
// to_chars with a printf-style format never depends on the locale.
std::string Format(double v, std::chars_format fmt, int precision)
{
    // A result longer than the buffer makes to_chars fail, and the text is then "0"; Fixed(1e300,
    // 200) is such a case.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
    if (r.ec != std::errc())
        return "0";
    return std::string(buf, r.ptr);
}
} // namespace

std::string General(double v, int precision)
{
    return Format(v, std::chars_format::general, precision < 1 ? 1 : precision);
}

std::string Scientific(double v, int decimals)
{
    return Format(v, std::chars_format::scientific, decimals < 0 ? 0 : decimals);
}

std::string Fixed(double v, int decimals)
{
    return Format(v, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
}

void Put(std::ostream& os, double v)
{
    const int prec = static_cast<int>(os.precision());
    const auto field = os.flags() & std::ios::floatfield;
    // Hexfloat sets both flags and so matches neither test; it is written in general notation.
    if (field == std::ios::scientific)
        os << Scientific(v, prec);
    else if (field == std::ios::fixed)
        os << Fixed(v, prec);
    else
        os << General(v, prec);
}

bool Parse(std::string_view text, double& value)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r'))
        --e;
    if (b == e)
        return false;
    // One sign at most, as the engine reads a number: "+-4" and "-+4" are no numbers.
    if (text[b] == '+' && b + 1 < e && text[b + 1] != '-')
        ++b;
    double v = 0;
    auto r = std::from_chars(text.data() + b, text.data() + e, v);
    if (r.ec != std::errc() || r.ptr != text.data() + e || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double Atof(std::string_view text)
{
    size_t b = 0;
    while (b < text.size() && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n'))
        ++b;
    // Whatever follows the number is ignored: "3.5 mg" gives 3.5. An out-of-range value such as
    // "1e999" gives 0.
    if (b + 1 < text.size() && text[b] == '+' && text[b + 1] != '-')
        ++b;
    double v = 0;
    auto r = std::from_chars(text.data() + b, text.data() + text.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

} // namespace filenum
