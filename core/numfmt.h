// Number texts shown to the user: in windows, in the result tables and in the series tables.
//
// Two formats, the same everywhere in nerix:
//   General(v, p, d)  "G(p, d)": at most p significant digits, trailing zeros and a trailing decimal
//                     separator removed; plain notation when the rounded magnitude is at least 0.00001
//                     and has at most p integer digits, else scientific with "E", a minus sign only for
//                     a negative exponent and at least d exponent digits (d above 4: no padding);
//                     zero is "0".
//   Fixed(v, p, n)    "F(p, n)": n decimals; scientific (with the exponent's sign) when the value has
//                     more than p integer digits.
// Rounding is half away from zero on the 18 significant digits of the value, as the original program's
// formatter did. Precision is clamped to 1..18, decimals to 0..18. The decimal separator is the caller's:
// windows and result tables pass the user's separator (UserDecimalSeparator), never the C locale's.
// Nothing here depends on the process locale.
//
// Numbers in data files (parameter, solution, engine input) do not use these: see filenum.h.
#pragma once
#include <string>
#include <string_view>

namespace numfmt {

std::string General(double v, int precision, int digits, char sep = '.');
std::string Fixed(double v, int precision, int decimals, char sep = '.');

// The user's decimal separator: set once by the program from the user's number settings
// (QLocale); '.' until then. The result tables and the table reader use it.
void SetUserDecimalSeparator(char sep);
char UserDecimalSeparator();

// A display number back to a value: optional blanks, sign, digits with at most one separator `sep`,
// optional exponent ("E" or "e", optional sign, digits), optional blanks. False when the text is no
// such number (a '.' is no separator when `sep` is ','); the value is then untouched.
bool Parse(std::string_view text, char sep, double& value);

} // namespace numfmt
