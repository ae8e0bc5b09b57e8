#include "refusal.h"

#include <charconv>
#include <cmath>

namespace phre33 {

namespace {

std::string Chars(double value, std::chars_format format, int precision)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("nan");
}

} // namespace

std::string Fig(double value, int digits) { return Chars(value, std::chars_format::general, digits); }

std::string Fixed(double value, int decimals) { return Chars(value, std::chars_format::fixed, decimals); }

double RoundedDose(double dose, int digits, bool up)
{
    if (!(dose != 0.0) || !std::isfinite(dose))
        return dose;
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(dose))) - (digits - 1));
    double n = std::fabs(dose) / unit;
    // (a dose of that many digits already, within the rounding of the division, stays as it is: 0.01 is no
    // 0.00999)
    if (const double whole = std::round(n); std::fabs(n - whole) <= 1e-9 * whole)
        n = whole;
    return std::copysign((up ? std::ceil(n) : std::floor(n)) * unit, dose);
}

} // namespace phre33
