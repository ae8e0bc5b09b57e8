#include "textutil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace phre33 {

namespace {

// The part [b, e) of s without the white space at either end.
std::string TrimmedPart(const std::string& s, size_t b, size_t e)
{
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

} // namespace

std::vector<std::pair<int, std::string>> SplitLines(const std::string& text, bool stripComments)
{
    // lines end with CR LF, LF or a lone CR; each statement is copied once, trimmed, its tabs (and the
    // other control blanks) made blanks
    std::vector<std::pair<int, std::string>> out;
    out.reserve(text.size() / 24 + 1);
    const char* s = text.data();
    const size_t n = text.size();
    // a UTF-8 byte-order mark that an editor put before the first line
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const auto blank = [](char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)); };
    int number = 0;
    while (pos <= n) {
        size_t end = pos;
        while (end < n && s[end] != '\r' && s[end] != '\n')
            ++end;
        ++number;
        size_t stop = end;
        if (stripComments)
            if (const void* hash = std::memchr(s + pos, '#', end - pos))
                stop = static_cast<size_t>(static_cast<const char*>(hash) - s);
        // ';' separates statements written on one line
        size_t start = pos;
        while (true) {
            const void* semi = stripComments ? std::memchr(s + start, ';', stop - start) : nullptr;
            const size_t e0 = semi ? static_cast<size_t>(static_cast<const char*>(semi) - s) : stop;
            size_t b = start, e = e0;
            while (b < e && blank(s[b]))
                ++b;
            while (e > b && blank(s[e - 1]))
                --e;
            if (e > b) {
                std::string statement(s + b, e - b);
                for (char& c : statement)
                    if (c == '\t' || c == '\v' || c == '\f' || c == '\0')
                        c = ' ';
                out.emplace_back(number, std::move(statement));
            }
            if (!semi)
                break;
            start = e0 + 1;
        }
        if (end == n)
            break;
        pos = end + (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

std::string Echo(const std::string& line)
{
    constexpr size_t kEchoLength = 80;
    return line.size() <= kEchoLength ? line : line.substr(0, kEchoLength) + "...";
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

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
    out.reserve(8);
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::string FirstWord(const std::string& line)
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

std::string Trim(const std::string& s)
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

bool IsBlockKeyword(const std::string& word)
{
    // the keywords of the block language; any other word at the start of a line is data of the block it
    // stands in (a phase may well be named SULFUR)
    static const char* const kKnown[] = {
        "SOLUTION_MASTER_SPECIES", "SOLUTION_SPECIES", "PHASES", "EXCHANGE_MASTER_SPECIES", "EXCHANGE_SPECIES",
        "SURFACE_MASTER_SPECIES", "SURFACE_SPECIES", "RATES", "END", "TITLE", "COMMENT", "PRINT",
        "SELECTED_OUTPUT", "SOLUTION", "MIX", "REACTION", "REACTIONS", "EQUILIBRIUM_PHASES", "EQUILIBRIUM_PHASE",
        "PURE_PHASES", "PURE_PHASE", "EXCHANGE", "SURFACE", "KNOBS", "USER_PUNCH", "USER_PRINT", "USE", "SAVE",
        // blocks of other databases that we skip, and keywords of the language this engine does not implement
        "LLNL_AQUEOUS_MODEL_PARAMETERS", "NAMED_EXPRESSIONS", "CALCULATE_VALUES", "ISOTOPES", "ISOTOPE_RATIOS",
        "ISOTOPE_ALPHAS", "MEAN_GAMMAS", "GAS_BINARY_PARAMETERS", "SOLID_SOLUTIONS", "GAS_PHASE", "KINETICS",
        "PITZER", "SIT", "REACTION_TEMPERATURE", "REACTION_PRESSURE", "TRANSPORT", "ADVECTION",
        "INCREMENTAL_REACTIONS", "INVERSE_MODELING", "USER_GRAPH", "RUN_CELLS", "COPY", "DELETE", "DUMP",
        "DATABASE", "SOLUTION_SPREAD"};
    static const std::unordered_set<std::string> known(std::begin(kKnown), std::end(kKnown));
    // every keyword starts with a letter and has three letters at least (END, MIX, USE, SIT)
    if (word.size() < 3 || !std::isalpha(static_cast<unsigned char>(word[0])))
        return false;
    std::string u = word;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (known.count(u))
        return true;
    // SOLUTION_RAW, EXCHANGE_MODIFY ...: the state-transfer forms of a keyword
    for (const char* suffix : {"_RAW", "_MODIFY"}) {
        const size_t n = std::char_traits<char>::length(suffix);
        if (u.size() > n && u.compare(u.size() - n, n, suffix) == 0)
            return IsBlockKeyword(u.substr(0, u.size() - n));
    }
    return false;
}

} // namespace phre33
