#include "textutil.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>

namespace phre33 {

namespace {

// The part [b, e) of s without the white space at either end.
std::string TrimmedPart(std::string_view s, size_t b, size_t e)
{
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

// What a byte is to the splitting of statements: most are plain text.
enum : unsigned char { kPlain, kControlBlank, kLineEnd, kHash, kSemicolon };
constexpr auto kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    // the control blanks a statement keeps as blanks: NUL, tab, vertical tab, form feed
    for (const unsigned char c : {'\0', '\t', '\v', '\f'})
        kinds[c] = kControlBlank;
    kinds['\n'] = kinds['\r'] = kLineEnd;
    kinds['#'] = kHash;
    kinds[';'] = kSemicolon;
    return kinds;
}();

// A blank at either end of a statement: NUL and white space (a printable ASCII letter never is one).
bool EndBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 0x7f)
        return false;
    return u == ' ' || u == 0 || std::isspace(u);
}

// [b, e) of a line as one statement, trimmed, when anything is left.
void AddStatement(const char* s, size_t b, size_t e, int number, std::vector<Statement>& out)
{
    while (b < e && EndBlank(s[b]))
        ++b;
    while (e > b && EndBlank(s[e - 1]))
        --e;
    if (e > b)
        out.push_back({number, std::string_view(s + b, e - b)});
}

} // namespace

void SplitStatements(const std::string& text, std::string& buffer, std::vector<Statement>& out, bool stripComments)
{
    // lines end with CR LF, LF or a lone CR; the text is copied once, and the statements are views into
    // the copy, trimmed, their tabs (and the other control blanks) made blanks
    out.clear();
    out.reserve(text.size() / 24 + 1);
    buffer = text;
    char* const s = buffer.data();
    const size_t n = buffer.size();
    // a UTF-8 byte-order mark that an editor put before the first line
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int number = 0;
    while (pos <= n) {
        const int first = ++number;
        // one pass over the line: ';' separates statements written on one line, '#' starts a comment that
        // runs to its end (both only where comments are stripped), control blanks become blanks
        size_t start = pos, i = pos;
        bool comment = false;
        while (true) {
            // (four bytes a round, most of them plain; the copy ends with a NUL, which is no plain byte, so
            // no byte past it is read)
            const auto plain = [s](size_t at) { return kByteKinds[static_cast<unsigned char>(s[at])] == kPlain; };
            while (true) {
                if (!plain(i))
                    break;
                if (!plain(i + 1)) {
                    i += 1;
                    break;
                }
                if (!plain(i + 2)) {
                    i += 2;
                    break;
                }
                if (!plain(i + 3)) {
                    i += 3;
                    break;
                }
                i += 4;
            }
            if (i >= n)
                break;
            const unsigned char kind = kByteKinds[static_cast<unsigned char>(s[i])];
            if (kind == kLineEnd) {
                // a backslash at the end of a line (outside a comment) continues its statement on the next
                // line: the backslash and the line end become blanks
                size_t last = i;
                while (last > start && EndBlank(s[last - 1]))
                    --last;
                if (comment || !stripComments || last == start || s[last - 1] != '\\')
                    break;
                s[last - 1] = ' ';
                if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
                    s[i++] = ' ';
                s[i++] = ' ';
                ++number;
                continue;
            }
            if (!comment) {
                if (kind == kControlBlank) {
                    s[i] = ' ';
                } else if (stripComments) {
                    AddStatement(s, start, i, first, out);
                    start = i + 1;
                    comment = kind == kHash;
                }
            }
            ++i;
        }
        if (!comment)
            AddStatement(s, start, i, first, out);
        if (i >= n)
            break;
        pos = i + (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1);
    }
}

std::vector<std::pair<int, std::string>> SplitLines(const std::string& text, bool stripComments)
{
    std::string buffer;
    std::vector<Statement> statements;
    SplitStatements(text, buffer, statements, stripComments);
    std::vector<std::pair<int, std::string>> out;
    out.reserve(statements.size());
    for (const Statement& st : statements)
        out.emplace_back(st.line, st.text);
    return out;
}

namespace {

// x * p exactly as hi + lo (p a power of ten that a double holds exactly), from a double-double x.
void ScaleExactly(double& hi, double& lo, double p)
{
    const double h = hi * p;
    const double l = std::fma(hi, p, -h) + lo * p;
    hi = h + l;
    lo = l - (hi - h);
}

} // namespace

// The digits come from v * 10^k carried in double-double arithmetic (about 30 digits, far more than the 15 a
// double has), so they are exact unless the part below the last digit lies within a hair of one half: then,
// and for the few magnitudes the scaling does not serve, std::to_chars writes them.
char* ScientificText(char* buf, char* end, double v, int precision)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double a = std::fabs(v);
    const auto exact = [&] { return std::to_chars(buf, end, v, std::chars_format::scientific, precision).ptr; };
    if (precision < 0 || precision > 14 || !(a < 1e15) || end - buf < 32)
        return exact();
    const int wanted = precision + 1; // significant digits
    if (a == 0.0) {
        char* o = buf;
        if (std::signbit(v))
            *o++ = '-';
        *o++ = '0';
        if (precision > 0) {
            *o++ = '.';
            o = std::fill_n(o, precision, '0');
        }
        return std::copy_n("e+00", 4, o);
    }
    if (!(a >= 1e-290))
        return exact();
    // the decimal exponent from the binary one (floor((e2 - 1) log10 2), exact in integers for the exponents
    // of a double), corrected below when one off; a is normal, so its exponent field gives e2 as frexp would
    const int e2 = static_cast<int>(std::bit_cast<unsigned long long>(a) >> 52) - 1022;
    int e10 = ((e2 - 1) * 78913) >> 18;
    double hi = 0, lo = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int k = wanted - 1 - e10;
        if (k < 0)
            return exact();
        hi = a;
        lo = 0;
        for (; k > 22; k -= 22)
            ScaleExactly(hi, lo, kPowers[22]);
        ScaleExactly(hi, lo, kPowers[k]);
        if (hi >= kPowers[wanted])
            ++e10;
        else if (hi < kPowers[wanted - 1])
            --e10;
        else
            break;
    }
    if (!(hi >= kPowers[wanted - 1] && hi < kPowers[wanted]))
        return exact();
    // (hi is positive and below 1e15: truncation is its floor)
    double n = static_cast<double>(static_cast<long long>(hi));
    double below = (hi - n) + lo;
    if (below < 0) {
        n -= 1;
        below += 1;
    } else if (below >= 1) {
        n += 1;
        below -= 1;
    }
    if (std::fabs(below - 0.5) < 1e-6)
        return exact();
    auto digits = static_cast<unsigned long long>(n) + (below > 0.5 ? 1 : 0);
    if (digits >= static_cast<unsigned long long>(kPowers[wanted])) {
        digits /= 10;
        ++e10;
    }
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    const auto pair = [](char* at, unsigned v) { std::memcpy(at, kPairs + 2 * v, 2); };
    // the digits right-aligned in 16 places, two at a time, the last eight from a 32-bit part (digits has 15
    // at most): the wanted ones are the last of them
    char text[32] = {};
    auto low = static_cast<unsigned>(digits % 100000000);
    pair(text + 14, low % 100);
    low /= 100;
    pair(text + 12, low % 100);
    low /= 100;
    pair(text + 10, low % 100);
    pair(text + 8, low / 100);
    if (wanted > 8) {
        auto high = static_cast<unsigned>(digits / 100000000);
        pair(text + 6, high % 100);
        high /= 100;
        pair(text + 4, high % 100);
        high /= 100;
        pair(text + 2, high % 100);
        pair(text, high / 100);
    }
    const char* first = text + 16 - wanted;
    char* o = buf;
    if (v < 0)
        *o++ = '-';
    *o++ = first[0];
    if (precision > 0) {
        *o++ = '.';
        // (a fixed length is copied in place; the room of buf holds it, and what lies past the digits is
        // written over below or left beyond the end)
        std::memcpy(o, first + 1, 16);
        o += precision;
    }
    *o++ = 'e';
    *o++ = e10 < 0 ? '-' : '+';
    const auto x = static_cast<unsigned>(e10 < 0 ? -e10 : e10);
    if (x < 100) {
        pair(o, x);
        return o + 2;
    }
    *o = static_cast<char>('0' + x / 100);
    pair(o + 1, x % 100);
    return o + 3;
}

std::string Echo(std::string_view line)
{
    constexpr size_t kEchoLength = 80;
    return line.size() <= kEchoLength ? std::string(line) : std::string(line.substr(0, kEchoLength)) + "...";
}

std::string CutLongWords(const std::string& message)
{
    std::string out;
    size_t i = 0;
    while (i < message.size()) {
        const size_t end = std::min(message.find_first_of(" \t\n", i), message.size());
        out += Echo(message.substr(i, end - i));
        if (end < message.size())
            out += message[end];
        i = end + 1;
    }
    return out;
}

namespace {

// Calls f with each blank- or tab-separated word of a line after the first `skip` of them.
template <class F> void EachWord(std::string_view line, size_t skip, F f)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto gap = [](char c) { return c == ' ' || c == '\t'; };
    while (p != end) {
        while (p != end && gap(*p))
            ++p;
        const char* const start = p;
        // (a byte above the blank is no gap: one comparison for most of them)
        while (p != end && (static_cast<unsigned char>(*p) > ' ' || !gap(*p)))
            ++p;
        if (p != start) {
            if (skip > 0)
                --skip;
            else
                f(std::string_view(start, static_cast<size_t>(p - start)));
        }
    }
}

} // namespace

void AppendWords(std::string_view line, size_t skip, std::vector<std::string>& out)
{
    // counted first: a long list of names grows the vector once
    size_t count = 0;
    EachWord(line, skip, [&](std::string_view) { ++count; });
    out.reserve(out.size() + count);
    EachWord(line, skip, [&](std::string_view w) { out.emplace_back(w); });
}

void WordViews(std::string_view line, std::vector<std::string_view>& out)
{
    out.clear();
    // (the room of a few words at once: a list is reused from line to line)
    if (out.capacity() < 8)
        out.reserve(8);
    EachWord(line, 0, [&](std::string_view w) { out.push_back(w); });
}

void Words(std::string_view line, std::vector<std::string>& out)
{
    out.clear();
    AppendWords(line, 0, out);
}

std::vector<std::string> Words(std::string_view line)
{
    std::vector<std::string> out;
    out.reserve(8);
    Words(line, out);
    return out;
}

std::string_view FirstWord(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    return line.substr(i, end - i);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(std::string_view s)
{
    return TrimmedPart(s, 0, s.size());
}

int MatchOption(const std::string& word, const std::vector<std::string>& names)
{
    std::string w = Lower(word);
    while (!w.empty() && w[0] == '-')
        w.erase(0, 1);
    if (w.empty())
        return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == w)
            return static_cast<int>(i);
    int found = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(0, w.size(), w) == 0) {
            if (found >= 0)
                return -2;
            found = static_cast<int>(i);
        }
    return found;
}

bool IsBlockKeyword(std::string_view word)
{
    // the keywords of the block language, sorted; any other word at the start of a line is data of the block
    // it stands in (a phase may well be named SULFUR)
    static constexpr std::string_view kKnown[] = {
        "ADVECTION", "CALCULATE_VALUES", "COMMENT", "COPY", "DATABASE", "DELETE", "DUMP", "END",
        "EQUILIBRIUM_PHASE", "EQUILIBRIUM_PHASES", "EXCHANGE", "EXCHANGE_MASTER_SPECIES", "EXCHANGE_SPECIES",
        "GAS_BINARY_PARAMETERS", "GAS_PHASE", "INCREMENTAL_REACTIONS", "INVERSE_MODELING", "ISOTOPES",
        "ISOTOPE_ALPHAS", "ISOTOPE_RATIOS", "KINETICS", "KNOBS", "LLNL_AQUEOUS_MODEL_PARAMETERS", "MEAN_GAMMAS",
        "MIX", "NAMED_EXPRESSIONS", "PHASES", "PITZER", "PRINT", "PURE_PHASE", "PURE_PHASES", "RATES", "REACTION",
        "REACTIONS", "REACTION_PRESSURE", "REACTION_TEMPERATURE", "RUN_CELLS", "SAVE", "SELECTED_OUTPUT", "SIT",
        "SOLID_SOLUTIONS", "SOLUTION", "SOLUTION_MASTER_SPECIES", "SOLUTION_SPECIES", "SOLUTION_SPREAD",
        "SURFACE", "SURFACE_MASTER_SPECIES", "SURFACE_SPECIES", "TITLE", "TRANSPORT", "USE", "USER_GRAPH",
        "USER_PRINT", "USER_PUNCH"};
    static_assert(std::is_sorted(std::begin(kKnown), std::end(kKnown)));
    // (blocks of other databases that we skip and keywords of the language that this engine does not
    // implement are among them); every keyword starts with a letter and has three letters at least (END, MIX,
    // USE, SIT)
    // no keyword, with the suffix of its state-transfer form, is longer than 40 letters
    // (the keywords of each initial, as ranges of the list)
    static constexpr auto kByInitial = [] {
        std::array<std::pair<unsigned char, unsigned char>, 26> ranges{};
        for (size_t k = 0; k < std::size(kKnown); ++k) {
            auto& [begin, end] = ranges[static_cast<size_t>(kKnown[k][0] - 'A')];
            if (begin == end)
                begin = static_cast<unsigned char>(k);
            end = static_cast<unsigned char>(k + 1);
        }
        return ranges;
    }();
    char upper[40];
    const char initial = AsciiUpper(word.empty() ? '\0' : word[0]);
    if (word.size() < 3 || word.size() > sizeof upper || initial < 'A' || initial > 'Z')
        return false;
    std::transform(word.begin(), word.end(), upper, AsciiUpper);
    const std::string_view u(upper, word.size());
    const auto [begin, end] = kByInitial[static_cast<size_t>(initial - 'A')];
    for (size_t k = begin; k < end; ++k)
        if (kKnown[k] == u)
            return true;
    // SOLUTION_RAW, EXCHANGE_MODIFY ...: the state-transfer forms of a keyword
    for (const std::string_view suffix : {std::string_view("_RAW"), std::string_view("_MODIFY")})
        if (u.size() > suffix.size() && u.substr(u.size() - suffix.size()) == suffix)
            return IsBlockKeyword(u.substr(0, u.size() - suffix.size()));
    return false;
}

} // namespace phre33
