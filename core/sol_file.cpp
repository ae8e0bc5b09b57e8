// Solution files (*.sol): one water as a fragment of engine input (SOLUTION block, optional
// EQUILIBRIUM_PHASES and EXCHANGE blocks, END), written with CR LF and read back line by line.
// The reader classifies each line by its first word, so it also takes hand-written files and
// files in the engine's own input format.
#include "cp1252.h"
#include "filenum.h"
#include "sdata.h"
#include "sol.h"
#include "sol_errors.h"
#include "textfile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text between the first and the last double quote of a line (everything after a single
// double quote).
std::string QuotedText(const std::string& line)
{
    const size_t first = line.find('"');
    if (first == std::string::npos)
        return std::string();
    const size_t last = line.rfind('"');
    if (last == first)
        return line.substr(first + 1);
    return line.substr(first + 1, last - first - 1);
}

// The decoupled nitrogen names of the working database and the standard names they stand for.
const char* const kNitrogenAliases[][2] = {
    {"Amm", "N(-3)"},
    {"Nzero", "N(0)"},
    {"Nitrite", "N(3)"},
};

} // namespace

SOL::SOL(const std::string& file)
{
    Init();
    ReadSolFile(file); // a missing file is logged; the record then keeps its fresh values
}

int SOL::WriteSolFile(const std::string& path, bool all, bool phases)
{
    std::ostringstream os;
    WriteSolutionBlock(os, 1, all);
    if (phases)
        WriteEquiPhases(os, 1, all);
    if (ExchangeCapacity() > 0)
        WriteExchange(os, 1);
    os << "END\n";
    if (!WriteFileAtomic(path, ToCrLf(os.str()))) {
        const int reason = errno; // for the caller's message: the log line may change it
        SolFileError("Cannot write file \"" + path + "\" !");
        errno = reason;
        return -11;
    }
    return 1;
}

namespace {

// What a line of a water file is, by its first word; the one classification of the reader.
enum class LineKind {
    Other,     // a comment, a blank line, a redox line: nothing of it is read
    Heading,   // EQUILIBRIUM_PHASES, EXCHANGE
    End,       // END
    Title,     // TITLE or COMMENT: the rest of its block is text
    Solution,  // SOLUTION
    Units,     // units (any case, with or without dashes, as the engine reads it)
    Charge,    // #charge
    Element,
    Phase,
    Exchange,
    Constant,  // temp, pH, pe (any case, with or without dashes) and nerix's "#" keys
    Alkalinity, // Alkalinity: the carbonate of a water given as its alkalinity
    Block,     // a keyword block of the engine's input that is no part of a water file
    NotRead,   // an option of the engine's SOLUTION block that nerix does not read
    Unknown    // any other word
};

struct SolLine {
    LineKind kind = LineKind::Other;
    std::string target; // the entry the values go to (an element after its nitrogen alias, "pH" for "-PH")
    bool needsValue = false; // the word after the first must be a number
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first word as the engine reads an option of a SOLUTION block: in lower case, without its
// leading dashes; `dashed` tells whether it had one.
std::string OptionWord(const std::string& w, bool& dashed)
{
    dashed = w.size() > 1 && w[0] == '-' && !std::isdigit(static_cast<unsigned char>(w[1]));
    std::string o = Lower(w);
    o.erase(0, o.find_first_not_of('-'));
    return o;
}

// Keyword blocks of the engine's input that a water file does not hold (so a line that starts one
// is named as a block, not as an unknown word).
bool IsOtherBlock(const std::string& upper)
{
    static const char* const blocks[] = {
        "MIX", "REACTION", "REACTIONS", "REACTION_TEMPERATURE", "REACTION_PRESSURE", "SURFACE", "USE", "SAVE",
        "PRINT", "SELECTED_OUTPUT", "USER_PUNCH", "USER_PRINT", "USER_GRAPH", "PHASES", "SOLUTION_SPECIES",
        "SOLUTION_MASTER_SPECIES", "EXCHANGE_SPECIES", "EXCHANGE_MASTER_SPECIES", "SURFACE_SPECIES",
        "SURFACE_MASTER_SPECIES", "GAS_PHASE", "KINETICS", "RATES", "SOLID_SOLUTIONS", "SOLUTION_SPREAD",
        "INVERSE_MODELING", "KNOBS", "INCREMENTAL_REACTIONS", "TRANSPORT", "ADVECTION", "DATABASE", "INCLUDE$",
        "COPY", "DELETE", "RUN_CELLS", "EQUILIBRIUM_PHASES_MODIFY", "SOLUTION_MODIFY", "EXCHANGE_MODIFY",
        "SURFACE_MODIFY", "LLNL_AQUEOUS_MODEL_PARAMETERS", "PITZER", "SIT", "NAMED_EXPRESSIONS", "ISOTOPES",
        "ISOTOPE_RATIOS", "ISOTOPE_ALPHAS", "CALCULATE_VALUES", "SOLUTION_RAW", "EXCHANGE_RAW", "SURFACE_RAW",
        "GAS_PHASE_RAW", "KINETICS_RAW", "SOLID_SOLUTIONS_RAW", "EQUILIBRIUM_PHASES_RAW", "MIX_RAW", "END_RAW"};
    for (const char* b : blocks)
        if (upper == b)
            return true;
    return false;
}

SolLine Classify(const std::string& w1, const SP& cns, const SP& elm, const SP& phs, const SP& exc)
{
    std::string upper = w1;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Keywords in any case, as the engine reads them.
    if (upper == "TITLE" || upper == "COMMENT")
        return {LineKind::Title, std::string(), false};
    if (upper == "SOLUTION")
        return {LineKind::Solution, std::string(), false};
    if (upper == "END")
        return {LineKind::End, std::string(), false};
    if (upper == "EQUILIBRIUM_PHASES" || upper == "EQUILIBRIUM_PHASE" || upper == "PURE_PHASES" ||
        upper == "PURE_PHASE" || upper == "EXCHANGE")
        return {LineKind::Heading, std::string(), false};
    if (IsOtherBlock(upper))
        return {LineKind::Block, std::string(), false};
    if (w1 == "#charge")
        return {LineKind::Charge, std::string(), false};
    if (elm.HasName(w1))
        return {LineKind::Element, w1, true};
    for (const auto& pair : kNitrogenAliases) {
        if (w1 == pair[0] && elm.HasName(pair[1]))
            return {LineKind::Element, pair[1], true};
        if (w1 == pair[1] && elm.HasName(pair[0]))
            return {LineKind::Element, pair[0], true};
    }
    if (phs.HasName(w1))
        return {LineKind::Phase, w1, false};
    // The line of the partial pressure of CO2, which "#pCO2" holds, where the list has no CO2(g).
    if (w1 == "CO2(g)")
        return {};
    if (exc.HasName(w1))
        return {LineKind::Exchange, w1, false};
    if (w1[0] == '#')
        return cns.HasName(w1) ? SolLine {LineKind::Constant, w1, false} : SolLine {}; // else a comment
    // The options of a SOLUTION block as the engine reads them: any case, with or without dashes (a
    // one-letter one only with its dash: "I" is iodine).
    bool dashed = false;
    const std::string o = OptionWord(w1, dashed);
    if (o == "units" || o == "unit")
        return {LineKind::Units, std::string(), false};
    const char* const constants[][2] = {{"temp", "temp"}, {"temperature", "temp"}, {"ph", "pH"}, {"pe", "pE"}};
    for (const auto& c : constants)
        if (o == c[0] && cns.HasName(c[1]))
            return {LineKind::Constant, c[1], true};
    if (o == "t" && dashed && cns.HasName("temp"))
        return {LineKind::Constant, "temp", true};
    // The redox couple is nerix's setting: its line is written for the engine and not read back. The
    // alkalinity of nerix's own files is held by "#Alk"; a file without it gives its alkalinity here.
    if (o == "redox")
        return {};
    if (!dashed && (o == "alkalinity" || o == "alk"))
        return {LineKind::Alkalinity, "#Alk", true};
    if (dashed || o == "density" || o == "dens" || o == "water" || o == "pressure" || o == "press" ||
        o == "isotope" || o == "isotope_uncertainty" || o == "uncertainty" || o == "uncertainties")
        return {LineKind::NotRead, std::string(), false};
    return {LineKind::Unknown, std::string(), false};
}

// The name of an element nerix reads that an unknown first word may mean: the name in another case
// ("ca", "CA") or with its charge ("Ca+2", "Ca2+", "Cl-"); empty when there is none.
std::string MeantElement(const std::string& word, const SP& elm)
{
    std::string bare = word;
    const size_t sign = bare.find_first_of("+-");
    if (sign != std::string::npos && sign > 0 &&
        bare.find_first_not_of("+-0123456789", sign) == std::string::npos) {
        bare.erase(sign);
        while (!bare.empty() && std::isdigit(static_cast<unsigned char>(bare.back())))
            bare.pop_back(); // "Ca2+"
    }
    const std::string lower = Lower(bare);
    for (int i = 0; i <= elm.LastIndex(); ++i) {
        const std::string name = elm.name(i, 0);
        if (elm.Known(i) && Lower(name) == lower && name != word)
            return name;
    }
    return std::string();
}

// The molar mass of an entry of the element table named so (or shown so); 0 when none is.
double ElementTableMass(const std::string& name)
{
    const SDATA_ROW* t = SDATA::Table(PART_ELM);
    for (int r = 0, last = SDATA::LastRow(PART_ELM); t && r <= last; ++r)
        if (name == t[r].name || name == t[r].nam2)
            return t[r].mass;
    return 0;
}

bool SameMass(double a, double b)
{
    return a > 0 && std::fabs(a - b) <= 0.005 * b;
}

// A byte-order mark of UTF-16 or UTF-32, or a NUL among the first two bytes: text of two or four
// bytes a character.
bool WideEncoding(const std::string& bytes)
{
    const auto starts = [&](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
    if (starts(std::string_view("\xFF\xFE", 2)) || starts(std::string_view("\xFE\xFF", 2)) ||
        starts(std::string_view("\0\0\xFE\xFF", 4)))
        return true;
    return bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0');
}

// The 1-based line that the byte at `pos` lies on.
int LineOf(const std::string& bytes, size_t pos)
{
    int line = 1;
    for (size_t start = 0, next = 0; FindLineEnd(bytes, start, next) < pos && next <= pos; start = next)
        ++line;
    return line;
}

// The units the reader takes, compared whole in any case (as the engine reads them): mol, mmol and
// mg per L or per kgw, and ppm.
bool KnownUnit(const std::string& unit)
{
    static const char* const units[] = {"mol/l", "mmol/l", "mg/l", "mol/kgw", "mmol/kgw", "mg/kgw", "ppm"};
    const std::string u = Lower(unit);
    for (const char* k : units)
        if (u == k)
            return true;
    return false;
}

// A word the engine reads as a unit ("mmol/L", "ug/L", "mg/kgs", "ppb"): on an element line it would
// not be one.
bool LooksLikeUnit(const std::string& word)
{
    const std::string w = Lower(word);
    if (w == "ppm" || w == "ppb" || w == "ppt" || w == "ppmv" || w == "meq" || w == "mval")
        return true;
    const size_t slash = w.find('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    static const char* const heads[] = {"mol", "mmol", "umol", "\xB5mol", "nmol", "eq", "meq", "ueq", "mval",
                                        "g",   "mg",   "ug",   "\xB5g",   "ng"};
    const std::string head = w.substr(0, slash);
    for (const char* h : heads)
        if (head == h)
            return true;
    return false;
}

// White space of a water file: blanks and tabs, and the non-breaking space that a copy from a web
// page puts between a name and its number (code page 1252).
constexpr std::string_view kBlanks = " \t\r\n\v\f\xA0";
// Grams of an alkalinity given as a mass per equivalent: as CaCO3, as the engine reads it.
constexpr double kAlkalinityGramsPerEq = 50.04;

} // namespace

int SOL::ReadSolFile(const std::string& path, SolFileFault* fault)
{
    SolFileFault local;
    SolFileFault& f = fault ? *fault : local;
    f = SolFileFault();

    const auto tooLarge = [&](unsigned long long size) {
        f.kind = SolFileFault::TooLarge;
        f.size = size;
        SolFileError("File \"" + path + "\" is too large for a water (" + std::to_string(size) + " bytes) !");
        return -12;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MaxSolFileBytes)
        return tooLarge(size);
    std::string bytes;
    if (ec || !ReadFileBytes(path, bytes)) {
        f.kind = SolFileFault::Missing;
        SolError(10, path);
        return -10;
    }
    if (bytes.size() > MaxSolFileBytes) // grown since its size was taken
        return tooLarge(bytes.size());
    const bool utf8 = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (utf8)
        bytes.erase(0, 3);
    if (WideEncoding(bytes)) {
        f.kind = SolFileFault::Encoding;
        SolFileError("File \"" + path + "\" is in an encoding that cannot be read !");
        return -13;
    }
    // The engine input composed from the water would end at a NUL: the run would compute another
    // water than the one shown.
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
        f.kind = SolFileFault::NulByte;
        f.line = LineOf(bytes, nul);
        SolFileError("File \"" + path + "\", line " + std::to_string(f.line) + ": a NUL byte !");
        return -13;
    }
    if (utf8)
        bytes = Utf8ToCp1252(bytes);

    SP& cns = parts_[PART_CNS];
    SP& elm = parts_[PART_ELM];
    SP& phs = parts_[PART_PHS];
    SP& exc = parts_[PART_EXC];

    // First every line is checked, and read as the engine would read it or refused naming the file,
    // the line and the reason: a file that is refused leaves the record as it was.
    const std::vector<std::string> lines = SplitLines(bytes);
    std::vector<SolLine> kinds(lines.size());
    // The words of each line (at least four; the texts of nerix's keys are taken from them) and the
    // words the engine reads of it: those before a '#', which starts a comment.
    std::vector<std::vector<std::string>> words(lines.size()), read(lines.size());
    // A first word that no water file holds: refused once the file shows any line of a water (a letter
    // is no water file at all), unless a line before it was refused.
    size_t unknownAt = lines.size();
    std::string unknownHint;
    bool unknownListed = false;
    const auto refuse = [&](size_t n, SolFileFault::Kind kind, const std::string& text, const std::string& why,
                            int code) {
        if (unknownAt < n) {
            n = unknownAt;
            kind = SolFileFault::UnknownWord;
            code = -21;
        }
        if (kind == SolFileFault::UnknownWord) {
            f.hint = unknownHint;
            f.notListed = unknownListed;
        }
        f.kind = kind;
        f.line = static_cast<int>(n + 1);
        f.key = words[n][0];
        f.text = text;
        SolFileError("File \"" + path + "\", line " + std::to_string(n + 1) + ": " + f.key +
                     (kind == SolFileFault::UnknownWord ? std::string(" is no word of a water file")
                      : (text.empty() ? std::string() : " \"" + text + "\"") + " " + why) + " !");
        return code;
    };
    bool known = false, phGiven = false, tempGiven = false, title = false, solution = false, ended = false;
    bool massUnit = false;
    int unit = UNIT_MMOLL;
    std::string unitText;
    // An Alkalinity line (the last one, as the engine reads it) and the grams per equivalent of a mass
    // given of it; nerix's own "#Alk" line, when there is one, holds the alkalinity instead.
    size_t alkalinityAt = lines.size();
    double alkalinityGfw = kAlkalinityGramsPerEq;
    bool ownAlkalinity = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        // A non-breaking space as UTF-8 in a file read as code page 1252: a blank all the same.
        for (size_t at = 0; (at = line.find("\xC2\xA0", at)) != std::string::npos;)
            line.replace(at, 2, "  ");
        words[n] = SplitWords(line, kBlanks);
        if (words[n].empty()) {
            words[n].resize(4);
            continue;
        }
        // nerix's own keys ("#name1", "#Alk", "#charge") are comments to the engine and read whole;
        // of any other line the engine reads what comes before a '#'.
        const bool ownKey = words[n][0][0] == '#';
        read[n] = ownKey ? words[n] : SplitWords(line.substr(0, line.find('#')), kBlanks);
        words[n].resize(std::max<size_t>(words[n].size(), 4));
        const std::vector<std::string>& v = read[n];
        const SolLine c = Classify(v[0], cns, elm, phs, exc);
        // After END a water file holds no more lines of a water, only its phases or exchanger in a
        // block of their own: the engine would read another water there.
        if (ended && c.kind == LineKind::Heading)
            ended = false;
        if (ended && c.kind != LineKind::Other && c.kind != LineKind::End) {
            if (c.kind == LineKind::Solution)
                return refuse(n, SolFileFault::SecondWater, std::string(), "starts a second water", -23);
            return refuse(n, SolFileFault::AfterEnd, std::string(), "comes after END", -23);
        }
        // The lines of a TITLE block are its text, up to the next keyword.
        const bool keyword = c.kind == LineKind::Solution || c.kind == LineKind::Heading || c.kind == LineKind::End ||
                             c.kind == LineKind::Title || c.kind == LineKind::Block;
        if (ended || (title && !keyword))
            continue;
        kinds[n] = c;
        title = c.kind == LineKind::Title;
        known = known || (c.kind != LineKind::Other && c.kind != LineKind::Unknown);
        switch (c.kind) {
        case LineKind::Solution:
            if (solution)
                return refuse(n, SolFileFault::SecondWater, std::string(), "starts a second water", -23);
            solution = true;
            break;
        case LineKind::End:
            ended = true;
            break;
        case LineKind::Block:
            return refuse(n, SolFileFault::OtherBlock, std::string(), "is no block of a water file", -23);
        case LineKind::NotRead:
            return refuse(n, SolFileFault::NotRead, std::string(), "is not read by nerix", -21);
        case LineKind::Unknown:
            if (unknownAt == lines.size()) {
                unknownAt = n;
                unknownHint = MeantElement(v[0], elm);
                unknownListed = SP::IsTableName(PART_ELM, v[0]);
            }
            continue;
        default:
            break;
        }
        // Where a number belongs.
        if (c.needsValue && v.size() < 2)
            return refuse(n, SolFileFault::NoValue, std::string(), "has no value", -19);
        const size_t numbers = c.kind == LineKind::Phase ? 3
                               : c.kind == LineKind::Element || c.kind == LineKind::Exchange ||
                                       c.kind == LineKind::Constant || c.kind == LineKind::Alkalinity
                                   ? 2
                                   : 1;
        for (size_t k = 1; k < numbers && k < v.size(); ++k) {
            double x = 0;
            if (!filenum::Parse(v[k], x))
                return refuse(n, SolFileFault::NoNumber, v[k], "is no number", -14);
        }
        if (c.kind == LineKind::Constant && c.target == "pH")
            phGiven = true;
        if (c.kind == LineKind::Constant && c.target == "temp")
            tempGiven = true;
        if (c.kind == LineKind::Constant && c.target == "#Alk")
            ownAlkalinity = true;
        if (c.kind == LineKind::Units) {
            // Another unit (meq/L, g/L, ug/L, mg/m3, ppb) read as mol/L or mg/L would be another water.
            const std::string given = v.size() > 1 ? v[1] : std::string();
            if (!KnownUnit(given))
                return refuse(n, SolFileFault::UnknownUnit, given, "is no unit of water files", -17);
            // The engine reads one unit for the whole water, the last one given.
            if (!unitText.empty() && Lower(given) != Lower(unitText)) {
                f.hint = unitText;
                return refuse(n, SolFileFault::UnitsTwice, given, "is a second unit of the water", -17);
            }
            unitText = given;
            unit = UnitCode(given);
            massUnit = unit < 0;
        }
        // A negative amount is no amount: the run would go on without it.
        const size_t amountWord = c.kind == LineKind::Phase ? 2
                                  : c.kind == LineKind::Element || c.kind == LineKind::Exchange ||
                                          c.kind == LineKind::Alkalinity
                                      ? 1
                                      : 0;
        if (amountWord > 0 && amountWord < v.size() && filenum::Atof(v[amountWord]) < 0)
            return refuse(n, SolFileFault::Negative, v[amountWord], "is a negative amount", -18);
        if (c.kind == LineKind::Alkalinity) {
            // "as CaCO3" (the engine's default) or "gfw x" after the value; any other formula would
            // need its equivalents, which nerix does not read.
            alkalinityAt = n;
            alkalinityGfw = kAlkalinityGramsPerEq;
            for (size_t k = 2; k < v.size(); ++k) {
                const std::string lw = Lower(v[k]);
                double gfw = 0;
                if (lw == "as" && k + 1 < v.size() && v[k + 1] == "CaCO3") {
                    ++k;
                    continue;
                }
                if (lw == "gfw" && k + 1 < v.size() && filenum::Parse(v[k + 1], gfw) && gfw > 0) {
                    alkalinityGfw = gfw;
                    ++k;
                    continue;
                }
                if (LooksLikeUnit(v[k]))
                    return refuse(n, SolFileFault::UnitOnLine, v[k], "is a unit after the value", -22);
                return refuse(n, SolFileFault::UnexpectedWord, v[k], "after the value is not read", -22);
            }
            continue;
        }
        if (c.kind != LineKind::Element)
            continue;
        // The words after an element's value, as the engine reads them: "charge", "as formula",
        // "gfw weight". A unit there is no unit of the value; another word is a phase the element is
        // to be fixed by, which nerix does not read.
        for (size_t k = 2; k < v.size(); ++k) {
            const std::string lw = Lower(v[k]);
            if (lw == "charge")
                continue;
            if ((lw == "as" || lw == "gfw") && k + 1 < v.size()) {
                ++k;
                continue;
            }
            if (LooksLikeUnit(v[k]))
                return refuse(n, SolFileFault::UnitOnLine, v[k], "is a unit after the value", -22);
            return refuse(n, SolFileFault::UnexpectedWord, v[k], "after the value is not read", -22);
        }
    }
    if (!known) {
        f.kind = SolFileFault::NothingKnown;
        SolFileError("File \"" + path + "\" holds no line of a water !");
        return -15;
    }
    if (unknownAt < lines.size())
        return refuse(unknownAt, SolFileFault::UnknownWord, std::string(), std::string(), -21);
    // The engine takes the carbonate of a water from its alkalinity or from its C(4), never from both.
    if (alkalinityAt < lines.size() && !ownAlkalinity)
        for (size_t n = 0; n < lines.size(); ++n)
            if (kinds[n].kind == LineKind::Element && (kinds[n].target == "C(4)" || kinds[n].target == "C") &&
                read[n].size() > 1 && filenum::Atof(read[n][1]) > 0)
                return refuse(alkalinityAt, SolFileFault::AlkalinityAndC4, kinds[n].target,
                              "is given beside the alkalinity", -24);
    // The engine computes a water without a pH at pH 7: nerix would show one and compute another.
    if (!phGiven && cns.HasName("pH")) {
        f.kind = SolFileFault::NoPh;
        SolFileError("File \"" + path + "\" has no pH line !");
        return -20;
    }
    // A mass given as another substance ("C(4) 122 as HCO3", "N(5) 5 as N", "gfw 61.02") would be read
    // as a mass of what this program takes the element's mass as: a wrong amount. Checked once the
    // unit of the whole water is known (a units line may follow the values).
    for (size_t n = 0; n < lines.size() && massUnit; ++n) {
        if (kinds[n].kind != LineKind::Element)
            continue;
        const std::vector<std::string>& v = read[n];
        for (size_t k = 2; k + 1 < v.size(); ++k) {
            const std::string lw = Lower(v[k]);
            if (lw != "as" && lw != "gfw")
                continue;
            const std::string& target = kinds[n].target;
            const std::string shown = elm.Text(target, 1);
            const double mass = elm.MassByName(target);
            double gfw = 0;
            const bool same = lw == "as" ? v[k + 1] == shown || SameMass(ElementTableMass(v[k + 1]), mass)
                                         : filenum::Parse(v[k + 1], gfw) && SameMass(gfw, mass);
            if (!same) {
                f.kind = SolFileFault::OtherMass;
                f.line = static_cast<int>(n + 1);
                f.key = v[0];
                f.text = v[k] + " " + v[k + 1];
                f.massOf = shown;
                f.molarMass = mass;
                SolFileError("File \"" + path + "\", line " + std::to_string(n + 1) + ": " + v[0] + " \"" + f.text +
                             "\": a mass is read as " + shown + " !");
                return -16;
            }
            ++k;
        }
    }

    bool peRead = false;
    double fileDens = 0;

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::vector<std::string>& w = words[n];
        const std::string& w1 = w[0];
        const SolLine& c = kinds[n];
        if (c.kind == LineKind::Other)
            continue;
        const std::vector<std::string>& v = read[n];
        const double x = v.size() < 2 ? 0.0 : filenum::Atof(v[1]);

        switch (c.kind) {
        case LineKind::Title:
            if (w1.size() == 5) // TITLE; a COMMENT names nothing
                name = line.size() > 6 ? line.substr(6) : std::string();
            break;
        case LineKind::Solution: {
            // "SOLUTION<tab>n<tab># name" as the writer puts it
            const size_t mark = line.find('#');
            if (mark != std::string::npos) {
                size_t from = mark + 1;
                if (from < line.size() && line[from] == ' ')
                    ++from;
                name = line.substr(from);
            }
            break;
        }
        case LineKind::Units:
            if (cns.HasName("units")) {
                cns.SetValue("units", x, UNIT_STORED, 1.0);
                cns.SetTextByName("units", w[2]);
            }
            break;
        case LineKind::Charge:
            if (elm.HasName(w[1]))
                ChargeIndex = elm.elem(w[1]);
            else if (w[1] == "pH" && cns.HasName("pH"))
                ChargeIndex = -cns.elem("pH");
            else
                ChargeIndex = NoChargeBalance;
            break;
        case LineKind::Element:
            elm.SetValue(c.target, x, unit, 1.0);
            break;
        case LineKind::Phase:
            SiTargetsOn = true;
            phs.SetValue3(c.target, x);
            phs.SetValue(c.target, v.size() < 3 ? 0.0 : filenum::Atof(v[2]), unit, 1.0);
            if (w[3].find("dissolve_only") != std::string::npos)
                phs.SetOptionByName(c.target, 1);
            else if (w[3].find("precipitate_only") != std::string::npos)
                phs.SetOptionByName(c.target, 2);
            break;
        case LineKind::Exchange:
            exc.SetValue(c.target, x, unit, 1.0);
            break;
        case LineKind::Alkalinity:
            // In eq/L, as "#Alk" holds it: equivalents of a molar unit, a mass per equivalent of a
            // mass unit.
            if (!ownAlkalinity && n == alkalinityAt && cns.HasName("#Alk")) {
                const double eq = massUnit ? x / 1000 / alkalinityGfw : unit == UNIT_MMOLL ? x / 1000 : x;
                cns.SetValue("#Alk", eq, UNIT_STORED, 1.0);
                cns.SetTextByName("#Alk", "ON");
            }
            break;
        case LineKind::Constant: {
            const std::string& key = c.target;
            cns.SetValue(key, x, UNIT_STORED, 1.0);
            if (key == "pE")
                peRead = true;
            else if (key == "#dens")
                fileDens = x;
            const std::string& w3 = w[2];
            if (w3.empty() || w3[0] != '"') {
                // The "charge" marker behind an empty text is no text of the constant.
                const bool marker = w3 == "charge" && w[3].empty();
                cns.SetTextByName(key, marker ? std::string() : w3);
            } else {
                const std::string text = QuotedText(line);
                if (!text.empty())
                    cns.SetTextByName(key, text);
            }
            break;
        }
        default:
            break;
        }
    }

    // A water without a temperature is at 25 degrees C, as the engine reads it (not at the 0 of a
    // fresh record).
    if (!tempGiven && cns.HasName("temp"))
        cns.SetValue("temp", 25.0, UNIT_STORED, 1.0);
    // A file without pE (or with the old "no pE" mark -999) leaves the pE line out when written.
    if (peRead && cns.Value("pE", UNIT_STORED, 1.0) != -999) {
        PeAbsent = false;
    } else if (cns.HasName("pE")) {
        cns.SetValue("pE", 0.0, UNIT_STORED, 1.0);
        PeAbsent = true;
    }

    // The values of a molar file are those the density corrected when it was written.
    StoredDensity = unit > 0 && fileDens > 0 ? fileDens : 0;
    const double d = bDENS ? Density(iDENS) : 1.0;
    if (unit < 0 && d > 0)
        for (int i = 0; i <= elm.LastIndex(); ++i)
            elm.inp(i, elm.out(i, UNIT_STORED, 1.0) / d, UNIT_STORED, 1.0);

    if (cns.HasName("pH") && cns.Value("pH", UNIT_STORED, 1.0) <= -1.5) {
        SolError(60, path);
        return -60;
    }
    return 1;
}
