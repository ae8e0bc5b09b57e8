/*
 * Formats numbers for display by breaking a value into 18 significant decimal digits and an
 * exponent (Decompose), rounding that digit string (RoundAt) and laying it out in plain or
 * scientific form with the caller's separator. Rounding works on the magnitude only, and the sign
 * is added afterwards. Parse turns a display text back into C syntax for from_chars. The user's
 * separator is a single process-wide value behind a setter and a getter.
 */
#include "numfmt.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace numfmt {

namespace {

constexpr int kMaxDigits = 18;

// |v| as 0.d1 d2 ... d18 x 10^exp (digits without the point); digits empty for zero.
struct Decimal {
    std::string digits;
    int exp = 0;
};

Decimal Decompose(double v)
{
    Decimal d;
    if (v == 0)
        return d;
    char buf[64];
    // 18 significant digits, correctly rounded; to_chars never looks at the locale.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, kMaxDigits - 1);
    std::string s(buf, r.ptr);
    size_t e = s.find('e');
    d.digits.push_back(s[0]);
    for (size_t i = 2; i < e; ++i)
        d.digits.push_back(s[i]);
    int x = 0;
    // from_chars rejects '+', so it is skipped. exp is x + 1 because d.ddd x 10^x equals 0.dddd x
    // 10^(x+1).
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), x);
    d.exp = x + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero; digits become empty when the value
// rounds to zero.
void RoundAt(Decimal& d, int keep)
{
    if (d.digits.empty() || keep >= static_cast<int>(d.digits.size()))
        return;
    // A negative keep means the value lies below the last kept place, so it rounds to zero; for
    // example 0.0004 at 2 decimals (exp -3) gives keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        // The carry runs over the nines. For "999" with exp 3 and keep 2: "99" becomes "00", then
        // "100", then pop_back gives "10" and exp 4, and the trim leaves "1", which is 1000.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            // With keep 0 the digits were emptied, so the insert and pop leave nothing. 0.6 at 0
            // decimals (exp 0) becomes "1" with exp 1, which is 1.
            if (keep == 0)
                d.digits = "1";
            ++d.exp;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

std::string NonFinite(double v)
{
    if (std::isnan(v))
        return "NAN";
    return v < 0 ? "-INF" : "INF";
}

// Mantissa d1[sep d2...] and the exponent part.
std::string Scientific(const Decimal& d, char sep, int minExpDigits, bool plusSign)
{
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back(sep);
        out.append(d.digits, 1);
    }
    out.push_back('E');
    // Converts back from 0.ddd form to d.ddd form for the printed exponent.
    int x = d.exp - 1;
    if (x < 0) {
        out.push_back('-');
        x = -x;
    } else if (plusSign) {
        out.push_back('+');
    }
    std::string xs = std::to_string(x);
    if (static_cast<int>(xs.size()) < minExpDigits)
        out.append(minExpDigits - xs.size(), '0');
    out += xs;
    return out;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

char g_userSep = '.';

} // namespace

std::string General(double v, int precision, int digits, char sep)
{
    if (!std::isfinite(v))
        return NonFinite(v);
    const int p = Clamp(precision, 1, kMaxDigits);
    Decimal d = Decompose(v);
    RoundAt(d, p);
    if (d.digits.empty())
        return "0";
    std::string out = v < 0 ? "-" : "";
    // Scientific when there are more integer digits than the precision, or when the value is below
    // 0.0001. For example, General(123456, 3) rounds to "123" with exp 6 > 3 and prints "1.23E5".
    if (d.exp > p || d.exp < -4)
        return out + Scientific(d, sep, digits > 4 || digits < 0 ? 0 : digits, false);
    const int n = static_cast<int>(d.digits.size());
    // Below 1: 0.0075 is digits "75" with exp -2, which prints "0" sep "00" "75".
    if (d.exp <= 0) {
        out += '0';
        out += sep;
        out.append(-d.exp, '0');
        out += d.digits;
    } else if (n <= d.exp) {
        out += d.digits;
        out.append(d.exp - n, '0');
    } else {
        out.append(d.digits, 0, d.exp);
        out += sep;
        out.append(d.digits, d.exp);
    }
    return out;
}

std::string Fixed(double v, int precision, int decimals, char sep)
{
    if (!std::isfinite(v))
        return NonFinite(v);
    const int p = Clamp(precision, 1, kMaxDigits);
    const int n = Clamp(decimals, 0, kMaxDigits);
    const Decimal whole = Decompose(v);
    Decimal d = whole;
    if (!d.digits.empty())
        RoundAt(d, d.exp + n);
    // The sign follows the rounded value, so -0.001 at 2 decimals prints "0.00" and not "-0.00".
    std::string out = (v < 0 && !d.digits.empty()) ? "-" : "";
    // The scientific form rounds the unrounded digits to p places. Fixed(1234567, 3, 2) gives exp
    // 7 > 3, digits "123" and x = 6, which prints "1.23E+06".
    if (!d.digits.empty() && d.exp > p) {
        // More integer digits than the precision allows: scientific with p significant digits.
        Decimal s = whole;
        RoundAt(s, p);
        return out + Scientific(s, sep, n > 4 ? 0 : n, true);
    }
    auto digitAt = [&](int i) { // digit i of 0.d1d2... x 10^exp, counted from the first integer place
        return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[i] : '0';
    };
    if (d.digits.empty() || d.exp <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.exp; ++i)
            out += digitAt(i);
    }
    if (n > 0) {
        out += sep;
        // For exp < 0, digitAt returns '0' for negative indices. 0.05 at 3 decimals (digits "5",
        // exp -1) prints "0.050".
        const int first = d.digits.empty() ? 0 : d.exp; // index of the first decimal
        for (int k = 0; k < n; ++k)
            out += d.digits.empty() ? '0' : digitAt(first + k);
    }
    return out;
}

void SetUserDecimalSeparator(char sep)
{
    g_userSep = sep;
}

char UserDecimalSeparator()
{
    return g_userSep;
}

bool Parse(std::string_view text, char sep, double& value)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r'))
        --e;
    std::string s;
    size_t i = b;
    // A leading '-' is copied, while a '+' is dropped because from_chars rejects it.
    if (i < e && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            s += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool seenSep = false;
    for (; i < e; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            s += c;
            ++mantissaDigits;
        } else if (c == sep && !seenSep) {
            s += '.';
            seenSep = true;
        } else {
            break;
        }
    }
    // At least one mantissa digit is needed, so "," or "E5" on its own is no number.
    if (mantissaDigits == 0)
        return false;
    if (i < e && (text[i] == 'E' || text[i] == 'e')) {
        s += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-'))
            s += text[i++];
        int expDigits = 0;
        for (; i < e && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits)
            s += text[i];
        // An exponent marker without digits fails, as in "1E" or "1E+".
        if (expDigits == 0)
            return false;
    }
    if (i != e)
        return false;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Overflow such as "1E999" sets an error code, so the result is false and value stays
    // untouched.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace numfmt
