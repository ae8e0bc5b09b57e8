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

std::string DoseText(double mol, int digits)
{
    // (the short form where it reads back as the dose, else as many digits as that takes)
    for (int p = digits; p < 17; ++p) {
        const std::string text = Fig(mol, p);
        double back = NAN;
        if (std::from_chars(text.data(), text.data() + text.size(), back).ec == std::errc() && back == mol)
            return text;
    }
    return Fig(mol, 17);
}

double RoundedDose(double dose, int digits, bool up)
{
    if (!(dose != 0.0) || !std::isfinite(dose))
        return dose;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(dose)))) - (digits - 1);
    const double unit = std::pow(10.0, exponent);
    double n = std::fabs(dose) / unit;
    // (a dose of that many digits already, within the rounding of the division, stays as it is: 0.01 is no
    // 0.00999)
    if (const double whole = std::round(n); std::fabs(n - whole) <= 1e-9 * whole)
        n = whole;
    n = up ? std::ceil(n) : std::floor(n);
    // the dose that text reads as (what a user who types it back runs), not the product, which may lie an ulp
    // beside it
    const std::string text = Fig(n, 17) + "e" + std::to_string(exponent);
    double read = n * unit;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return std::copysign(read, dose);
}

} // namespace phre33
