#include "refusal.h"

#include <charconv>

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

} // namespace phre33
