/*
 * Checks the General and Fixed number formatters against tables of exact expected strings, and the
 * Parse function against good and bad input. Each table row carries the value, a digit count, an
 * exponent-width or decimals count, the decimal separator and the wanted text. CheckAll runs both
 * tables, and two tests run it unchanged under a point locale and a comma locale, so output that
 * depended on the process locale would fail one of them. The parse test also feeds General's
 * output back through Parse for both separators.
 */
#include "numfmt.h"
#include "test_locale.h"

#include <gtest/gtest.h>

namespace {

// One row for General: value v, significant digits p, minimum exponent digits d, the separator
// written, and the exact text wanted.
struct GCase {
    double v;
    int p, d;
    char sep;
    const char* want;
};

// Notation is chosen after rounding: 9.9999999999e-6 rounds at 7 digits to 1.000000e-5 and prints
// plain, and 9999999.6 rounds to 1.000000e7, eight integer digits against p 7, so it prints as
// 1E007.
const GCase kGeneral[] = {
    {0.0, 7, 3, '.', "0"},
    {-0.0, 7, 3, '.', "0"},
    {1.0, 7, 3, '.', "1"},
    {100.0, 7, 3, '.', "100"},
    {0.1, 7, 3, '.', "0.1"},
    {-2.5, 7, 3, '.', "-2.5"},
    {123.456, 7, 3, '.', "123.456"},
    // the 1e-5 boundary: plain down to 0.00001, decided after rounding
    {1e-5, 7, 3, '.', "0.00001"},
    {9.99999e-6, 7, 3, '.', "9.99999E-006"},
    {9.9999999999e-6, 7, 3, '.', "0.00001"},
    {0.000012345, 3, 3, '.', "0.0000123"},
    {0.000123456789, 7, 3, '.', "0.0001234568"},
    // large integers: plain up to p integer digits
    {1234567.0, 7, 3, '.', "1234567"},
    {12345678.0, 7, 3, '.', "1.234568E007"},
    {9999999.6, 7, 3, '.', "1E007"},
    {1e20, 7, 3, '.', "1E020"},
    {-12345678.0, 7, 2, '.', "-1.234568E07"},
    // negative exponents: sign only when negative, at least d digits, more than 4 digits: no padding
    {1.5e-7, 7, 3, '.', "1.5E-007"},
    {3.2e-12, 7, 3, '.', "3.2E-012"},
    {1e-10, 7, 0, '.', "1E-10"},
    {1e-10, 7, 4, '.', "1E-0010"},
    {1.5e-7, 8, 5, '.', "1.5E-7"},
    {-4.25e-9, 8, 5, '.', "-4.25E-9"},
    // rounding half away from zero; digits clamped to 1..18
    {0.125, 2, 3, '.', "0.13"},
    {-0.125, 2, 3, '.', "-0.13"},
    {2.675, 3, 3, '.', "2.67"},
    {2.5, 0, 3, '.', "3"},
    {0.1, 25, 3, '.', "0.100000000000000006"},
    {1.0 / 3.0, 40, 3, '.', "0.333333333333333315"},
    // decimal comma
    {1234.5, 7, 3, ',', "1234,5"},
    {1.5e-7, 7, 3, ',', "1,5E-007"},
    {0.00001, 7, 3, ',', "0,00001"},
    {1234567.0, 7, 3, ',', "1234567"},
};

// One row for Fixed: value v, p as the largest count of integer digits printed plainly, n
// decimals, the separator, and the expected text.
struct FCase {
    double v;
    int p, n;
    char sep;
    const char* want;
};

// Negative values that round to zero lose their sign (-0.0001 at 3 decimals gives "0.000"). The
// digit limit is checked on the rounded value: 999999.999 at 2 decimals becomes 1000000.00, seven
// integer digits against p 6, so it prints as 1E+06.
const FCase kFixed[] = {
    {0.0, 6, 3, '.', "0.000"},
    {0.0, 6, 0, '.', "0"},
    {7.0, 6, 3, '.', "7.000"},
    {8.22, 6, 3, '.', "8.220"},
    {-1.23456, 6, 3, '.', "-1.235"},
    {-0.0001, 6, 3, '.', "0.000"},
    {0.0005, 6, 3, '.', "0.001"},
    {0.9996, 6, 3, '.', "1.000"},
    {2.5, 6, 0, '.', "3"},
    {1e-10, 8, 5, '.', "0.00000"},
    {123456.7, 6, 2, '.', "123456.70"},
    {-950.0, 7, 3, '.', "-950.000"},
    // more integer digits than the precision: scientific with the exponent's sign
    {1234567.0, 6, 2, '.', "1.23457E+06"},
    {12345.0, 4, 2, '.', "1.235E+04"},
    {999999.999, 6, 2, '.', "1E+06"},
    // decimals clamped to 0..18
    {1.5, 6, -3, '.', "2"},
    {0.5, 6, 30, '.', "0.500000000000000000"},
    // decimal comma
    {25.0, 6, 2, ',', "25,00"},
    {-0.5, 6, 3, ',', "-0,500"},
    {1234567.0, 6, 2, ',', "1,23457E+06"},
};

// Runs every row of both tables; each mismatch message names the arguments and the value, so a
// failing row can be found under either locale.
void CheckAll()
{
    for (const auto& c : kGeneral)
        EXPECT_EQ(numfmt::General(c.v, c.p, c.d, c.sep), c.want) << "G(" << c.p << "," << c.d << ") of " << c.v;
    for (const auto& c : kFixed)
        EXPECT_EQ(numfmt::Fixed(c.v, c.p, c.n, c.sep), c.want) << "F(" << c.p << "," << c.n << ") of " << c.v;
}

} // namespace

TEST(NumFmt, CasesUnderEnglishLocale)
{
    // The C locale already uses a point, so this run alone cannot show a locale leak; the German
    // run below can.
    ScopedLocale en("C.UTF-8");
    CheckAll();
}

TEST(NumFmt, CasesUnderGermanLocale)
{
    // With a comma as the locale's decimal separator the same strings must still come out, so only
    // the sep argument may choose the separator.
    ScopedLocale de("de_DE.UTF-8");
    CheckAll();
}

TEST(NumFmt, ParseTakesTheGivenSeparatorOnly)
{
    ScopedLocale de("de_DE.UTF-8");
    double v = -1;
    EXPECT_TRUE(numfmt::Parse("1.5e-3", '.', v));
    EXPECT_DOUBLE_EQ(v, 0.0015);
    // Spaces around the number are accepted, and so is an exponent with leading zeros as General
    // writes it.
    EXPECT_TRUE(numfmt::Parse(" -1,5E-007 ", ',', v));
    EXPECT_DOUBLE_EQ(v, -1.5e-7);
    // A number without any separator parses whatever separator is given.
    EXPECT_TRUE(numfmt::Parse("12", ',', v));
    EXPECT_DOUBLE_EQ(v, 12);
    // A marker value: the check after the loop shows that every failed parse leaves v untouched.
    v = 7;
    // With ',' as the separator a point is rejected, as are a second separator, an exponent
    // without a mantissa or without digits, and the words inf and nan.
    for (const char* bad : {"---", "", "1.5", "1,5,2", "E5", "1E", "inf", "nan", "mmol/L"})
        EXPECT_FALSE(numfmt::Parse(bad, ',', v)) << bad;
    EXPECT_EQ(v, 7);
    // what the formatter writes, the parser reads back
    for (double x : {0.0, 1e-5, 9.99999e-6, 1234567.0, -3.2e-12, 8.22})
        for (char sep : {'.', ','}) {
            // Seven significant digits keep the relative error at most 5e-7, inside the 1e-6
            // tolerance below; for 0 the tolerance is 0, so zero must parse back exactly.
            ASSERT_TRUE(numfmt::Parse(numfmt::General(x, 7, 3, sep), sep, v));
            EXPECT_NEAR(v, x, std::abs(x) * 1e-6);
        }
}
