/*
 * Reads the text of chemistry input: plain numbers, species names with a trailing charge, formulas
 * into element counts, and reaction lines into signed terms. Every number goes through
 * ParseNumber, which refuses NaN and magnitudes beyond 1e300 so that counts and coefficients stay
 * finite under arithmetic. ParseSpecies splits the charge off with SplitCharge and hands the rest
 * to ParseFormula, whose recursive parser walks the text once by position and stops at the first
 * error it records. ParseReaction splits the line at its single '=', reads each side with
 * ParseSide, negates the right side and checks every species name with ParseSpecies.
 */
#include "formula.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <system_error>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace phre33 {

namespace {

// from_chars over the whole text, a leading '+' allowed: what went wrong, or nothing.
std::errc ReadWhole(std::string_view text, double& v)
{
    // Empty text, or text longer than 64 characters, is refused before from_chars sees it.
    if (text.empty() || text.size() > 64)
        return std::errc::invalid_argument;
    const char* b = text.data();
    const char* e = b + text.size();
    // one sign at most: "+-1.5" is no number ("-+1.5" and "--1.5" from_chars refuses itself)
    if (*b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    const auto r = std::from_chars(b, e, v);
    // Characters left after the number make the whole text invalid; otherwise the result is
    // from_chars' own, result_out_of_range for "1e999".
    return r.ptr != e ? std::errc::invalid_argument : r.ec;
}

// Magnitudes beyond this are taken for typing errors: they leave no room for arithmetic.
constexpr double kLargestNumber = 1e300;

} // namespace

bool ParseNumber(std::string_view text, double& value)
{
    double v = 0.0;
    // !(v == v) rejects NaN; an infinity fails the bound tests.
    if (ReadWhole(text, v) != std::errc() || !(v == v) || v > kLargestNumber || v < -kLargestNumber)
        return false;
    value = v;
    return true;
}

bool NumberOutOfRange(std::string_view text)
{
    double v = 0.0;
    const std::errc ec = ReadWhole(text, v);
    // True both when from_chars overflows and when it reads a number beyond the bound, such as
    // 1e308.
    return ec == std::errc::result_out_of_range || (ec == std::errc() && (v > kLargestNumber || v < -kLargestNumber));
}

void SplitCharge(const std::string& name, std::string& body, double& charge)
{
    // By default the body is the whole name and the charge is zero, so every early return below
    // leaves the name uncharged.
    body = name;
    charge = 0.0;
    if (name.empty())
        return;
    size_t n = name.size();
    // trailing run of signs: "Fe+++" or "e-"
    if (name[n - 1] == '+' || name[n - 1] == '-') {
        size_t i = n;
        int count = 0;
        char sign = name[n - 1];
        while (i > 0 && name[i - 1] == sign) {
            --i;
            ++count;
        }
        // A name made only of signs ("+++") keeps no body, so it is left whole with no charge.
        if (i == 0)
            return;
        body = name.substr(0, i);
        // The number of signs is the charge: "Fe+++" gives "Fe" and +3.
        charge = sign == '+' ? count : -count;
        return;
    }
    // sign followed by a number: "CO3-2", "H2O-0.01"
    size_t i = n;
    // Steps back over trailing digits and dots: "CO3" stops at 'O', which is no sign, so it keeps
    // no charge.
    while (i > 0 && (std::isdigit(static_cast<unsigned char>(name[i - 1])) || name[i - 1] == '.'))
        --i;
    if (i == n || i == 0)
        return;
    char sign = name[i - 1];
    if (sign != '+' && sign != '-')
        return;
    // A sign in first place ("-2") leaves no body, so the name is left as it is.
    if (i - 1 == 0)
        return;
    double v = 0.0;
    // A trailing run that is no number, such as "1.2.3", leaves the name uncharged; "H2O-0.01"
    // gives "H2O" and -0.01.
    if (!ParseNumber(name.substr(i), v))
        return;
    body = name.substr(0, i - 1);
    charge = sign == '+' ? v : -v;
}

namespace {

// Holds a reference to the text, which must outlive the parser; pos is the cursor, err the first
// message, depth the groups now open.
struct FormulaParser {
    const std::string& s;
    size_t pos = 0;
    std::string err;
    int depth = 0;

    explicit FormulaParser(const std::string& text) : s(text) {}

    // No digits at pos means the implicit subscript; a bad number sets err and still returns the
    // fallback, so each caller checks err.
    double Number(double fallback)
    {
        size_t start = pos;
        while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.'))
            ++pos;
        if (start == pos)
            return fallback;
        double v = 0.0;
        if (!ParseNumber(s.substr(start, pos - start), v)) {
            err = "bad number in formula " + s;
            return fallback;
        }
        return v;
    }

    // sequence of elements and groups until ')' or ':' or end
    bool Sequence(ElementCounts& out)
    {
        while (pos < s.size() && s[pos] != ')' && s[pos] != ':') {
            char c = s[pos];
            if (std::isupper(static_cast<unsigned char>(c))) {
                size_t start = pos++;
                while (pos < s.size() && (std::islower(static_cast<unsigned char>(s[pos])) || s[pos] == '_'))
                    ++pos;
                std::string name = s.substr(start, pos - start);
                // valence state "S(-2)" directly after the element
                if (pos < s.size() && s[pos] == '(') {
                    size_t q = pos + 1;
                    if (q < s.size() && (s[q] == '+' || s[q] == '-'))
                        ++q;
                    size_t digits = q;
                    while (q < s.size() && (std::isdigit(static_cast<unsigned char>(s[q])) || s[q] == '.'))
                        ++q;
                    // Only a number closed by ')' makes a valence state: "S(-2)2" counts 2 of
                    // "S(-2)", while in "Fe(OH)3" the '(' is left to start a group.
                    if (q > digits && q < s.size() && s[q] == ')') {
                        name = NormalizeElementName(name + s.substr(pos, q - pos + 1));
                        pos = q + 1;
                    }
                }
                double n = Number(1.0);
                if (!err.empty())
                    return false;
                out[name] += n;
            } else if (c == '(' || c == '[') {
                // The depth limit bounds the recursion at 20 nested groups.
                if (++depth > 20) {
                    err = "formula nested too deeply: " + s;
                    return false;
                }
                ++pos;
                ElementCounts inner;
                if (!Sequence(inner))
                    return false;
                if (pos >= s.size() || s[pos] != ')') {
                    err = "unbalanced parenthesis in formula " + s;
                    return false;
                }
                ++pos;
                --depth;
                double n = Number(1.0);
                if (!err.empty())
                    return false;
                // The group's counts are scaled by its subscript: "(OH)2" adds 2 O and 2 H.
                for (auto& [k, v] : inner)
                    out[k] += v * n;
            } else {
                err = std::string("unexpected character '") + c + "' in formula " + s;
                return false;
            }
        }
        return true;
    }
};

} // namespace

bool ParseFormula(const std::string& body, ElementCounts& counts, std::string* error)
{
    // On failure counts may still hold what earlier parts added.
    counts.clear();
    if (body.empty()) {
        if (error)
            *error = "empty formula";
        return false;
    }
    FormulaParser p(body);
    // parts separated by ':' each with an optional leading coefficient
    while (true) {
        // Each part has its own coefficient: "CaSO4:2H2O" gives Ca 1, S 1, O 6, H 4.
        double coef = p.Number(1.0);
        if (!p.err.empty())
            break;
        ElementCounts part;
        if (!p.Sequence(part))
            break;
        // Catches "::", a leading ':' and a text that starts with ')'.
        if (part.empty()) {
            p.err = "empty part in formula " + body;
            break;
        }
        // Sequence stopped at a ')' no group opened, as in "H2)O".
        if (p.pos < body.size() && body[p.pos] == ')') {
            p.err = "unbalanced parenthesis in formula " + body;
            break;
        }
        for (auto& [k, v] : part)
            counts[k] += v * coef;
        if (p.pos >= body.size())
            break;
        ++p.pos; // ':'
        if (p.pos >= body.size()) {
            p.err = "formula ends with ':' " + body;
            break;
        }
    }
    if (!p.err.empty()) {
        if (error)
            *error = p.err;
        return false;
    }
    if (counts.empty()) {
        if (error)
            *error = "no element in formula " + body;
        return false;
    }
    return true;
}

bool ParseSpecies(const std::string& name, ElementCounts& counts, double& charge, std::string* error)
{
    // The electron has no element; SplitCharge would leave "e", which ParseFormula refuses as a
    // lower-case start.
    if (name == "e-") {
        counts.clear();
        charge = -1;
        return true;
    }
    std::string body;
    SplitCharge(name, body, charge);
    return ParseFormula(body, counts, error);
}

std::string NormalizeElementName(const std::string& name)
{
    // Only names that end with ')' after an '(' are rewritten.
    size_t open = name.find('(');
    if (open == std::string::npos || name.empty() || name.back() != ')')
        return name;
    std::string inner = name.substr(open + 1, name.size() - open - 2);
    if (!inner.empty() && inner[0] == '+')
        inner = inner.substr(1);
    // "Fe(03)" -> "Fe(3)"; keep decimals as written
    double v = 0.0;
    // Whole values are written without sign or leading zeros: "Fe(+3)" and "Fe(03)" give "Fe(3)";
    // "S(2.5)" keeps its decimals.
    if (ParseNumber(inner, v) && std::fabs(v) < 1e9 && v == std::floor(v)) {
        long iv = static_cast<long>(v);
        inner = std::to_string(iv);
    }
    return name.substr(0, open) + "(" + inner + ")";
}

namespace {

// Words split on whitespace; sign holds the last "+" or "-" word, pendingCoef a freestanding
// number waiting for its species, expectTerm whether a term may come next.
bool ParseSide(const std::string& text, std::vector<ReactionTerm>& out, std::string* error)
{
    std::istringstream in(text);
    std::string tok;
    double sign = 1.0;
    double pendingCoef = 1.0;
    bool havePending = false;
    bool expectTerm = true;
    while (in >> tok) {
        if (tok == "+" || tok == "-") {
            // A sign right after a bare coefficient is refused; two signs in a row keep the later
            // one.
            if (!expectTerm || havePending) {
                if (havePending) {
                    if (error)
                        *error = "coefficient without species in reaction: " + text;
                    return false;
                }
            }
            sign = tok == "+" ? 1.0 : -1.0;
            expectTerm = true;
            continue;
        }
        // a bare number is a coefficient for the next species
        double v = 0.0;
        if (ParseNumber(tok, v)) {
            if (havePending) {
                if (error)
                    *error = "two coefficients in a row in reaction: " + text;
                return false;
            }
            pendingCoef = v;
            havePending = true;
            continue;
        }
        // a leading '+' glued to a species: "+H2O"
        if (tok.size() > 1 && tok[0] == '+' && !expectTerm) {
            sign = 1.0;
            tok = tok.substr(1);
        }
        // A species after a bare coefficient is taken even without a '+' before it: "A 2 B" reads
        // as A + 2 B.
        if (!expectTerm && !havePending) {
            if (error)
                *error = "missing '+' between species in reaction: " + text;
            return false;
        }
        // glued coefficient: "2H2O", "0.01e-"
        size_t i = 0;
        // A coefficient glued to the species multiplies any freestanding one: "2 3H2O" gives 6
        // H2O.
        while (i < tok.size() && (std::isdigit(static_cast<unsigned char>(tok[i])) || tok[i] == '.'))
            ++i;
        double coef = 1.0;
        if (i > 0) {
            if (!ParseNumber(tok.substr(0, i), coef)) {
                if (error)
                    *error = "bad coefficient in reaction: " + text;
                return false;
            }
            tok = tok.substr(i);
        }
        if (tok.empty()) {
            if (error)
                *error = "missing species in reaction: " + text;
            return false;
        }
        if (havePending)
            coef *= pendingCoef;
        // A "-" word negates the term: "A - 2B" gives B with -2.
        out.push_back({tok, sign * coef});
        sign = 1.0;
        pendingCoef = 1.0;
        havePending = false;
        expectTerm = false;
    }
    // Refuses a side that is empty, ends with a sign or ends with a lone coefficient.
    if (havePending || out.empty() || expectTerm) {
        if (error)
            *error = "incomplete reaction: " + text;
        return false;
    }
    return true;
}

} // namespace

bool ParseReaction(const std::string& text, ReactionLine& out, std::string* error)
{
    out = {};
    size_t eq = text.find('=');
    if (eq == std::string::npos || text.find('=', eq + 1) != std::string::npos) {
        if (error)
            *error = "a reaction needs exactly one '=': " + text;
        return false;
    }
    if (!ParseSide(text.substr(0, eq), out.left, error) || !ParseSide(text.substr(eq + 1), out.right, error)) {
        if (error) {
            // ParseSide named only its own side, so the message keeps its text before ": " and
            // gets the whole line instead.
            size_t colon = error->find(": ");
            *error = (colon == std::string::npos ? *error : error->substr(0, colon)) + ": " + text;
        }
        return false;
    }
    // The right side is negated: "A = 2B" gives A +1 and B -2.
    for (auto& t : out.right)
        t.coef = -t.coef;
    // validate species names
    for (auto* side : {&out.left, &out.right})
        for (auto& t : *side) {
            ElementCounts c;
            double z = 0;
            std::string e;
            // Names are only checked here; their counts and charges are discarded, and so is
            // ParseSpecies' own message.
            if (!ParseSpecies(t.species, c, z, &e)) {
                if (error)
                    *error = "bad species " + t.species + " in reaction: " + text;
                return false;
            }
        }
    return true;
}

} // namespace phre33
