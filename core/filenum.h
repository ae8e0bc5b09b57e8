// Numbers in files (parameter file, solution files, engine input, data-definition and list files):
// always '.', whatever the user's locale. Display formats with the user's separator live elsewhere.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace filenum {

// As a C++ stream in its default notation with the given precision (like "%.*g": 12 -> "7.5", "1e-05").
std::string General(double v, int precision = 6);

// Scientific notation with the given digits after the point, two-digit exponent at least
// ("%.*e": 12 -> "7.500000000000e+00").
std::string Scientific(double v, int decimals);

// Fixed notation with the given digits after the point ("%.*f").
std::string Fixed(double v, int decimals);

// Writes `v` in the stream's current notation (scientific, fixed or general) and precision, always
// with '.', whatever locale the stream carries.
void Put(std::ostream& os, double v);

// Parses a whole number text in the C locale (leading and trailing blanks allowed, nothing else).
// False for an empty text, trailing garbage, "inf" or "nan".
bool Parse(std::string_view text, double& value);

// Parses the leading number of a text as the C library's atof would (0 when there is none),
// always in the C locale.
double Atof(std::string_view text);

} // namespace filenum
