// Solution files (*.sol): one water as a fragment of engine input (SOLUTION block, optional
// EQUILIBRIUM_PHASES and EXCHANGE blocks, END), written with CR LF and read back line by line.
// The reader classifies each line by its first word, so it also takes hand-written files and
// files in the engine's own input format.
#include "cp1252.h"
#include "filenum.h"
#include "phre33.h"
#include "sdata.h"
#include "sol.h"
#include "sol_errors.h"
#include "textfile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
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
    WriteSolutionBlock(os, 1);
    if (phases)
        WriteEquiPhases(os, 1, all);
    if (ExchangeCapacity() > 0)
        WriteExchange(os, 1);
    os << "END\n";
    std::string text = ToCrLf(os.str());
    if (Encoding != TextEncoding::Cp1252)
        text = (Encoding == TextEncoding::Utf8Marked ? "\xEF\xBB\xBF" : "") + Cp1252ToUtf8(text);
    if (!WriteFileAtomic(path, text)) {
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
    Other,    // a comment or a blank line: nothing of it is read
    Heading,  // EQUILIBRIUM_PHASES, EXCHANGE
    End,      // END
    Title,    // TITLE or COMMENT: the rest of its block is text
    Solution, // SOLUTION
    Units,    // units (any case, with or without dashes, as the engine reads it)
    Charge,   // #charge
    Element,
    Phase,
    OpenCo2, // CO2(g) where the phase list has none: the open CO2 system that "#pCO2" holds
    Exchange,
    Constant,   // temp, pH, pe (any case, with or without dashes) and nerix's "#" keys
    Alkalinity, // Alkalinity: the carbonate of a water given as its alkalinity
    Redox,      // redox A/B: the couple that gives the water's pe
    Density,    // density: the litre of a water's units in kilograms
    Water,      // water (-w): the kilograms of water
    Block,      // a keyword block of the engine's input that is no part of a water file
    NotRead,    // an option of the engine's SOLUTION block that nerix does not read
    Unknown     // any other word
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

// A line by its first word. `own`: the file is one of nerix's, whose "#" keys are read (in any other
// file a line that starts with '#' is a comment, as the engine reads it).
SolLine Classify(const std::string& w1, bool own, const SP& cns, const SP& elm, const SP& phs, const SP& exc)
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
    // the engine's own list of its blocks: a line that starts one ends the water as the engine reads it
    if (IsInputKeyword(w1.c_str()))
        return {LineKind::Block, std::string(), false};
    if (w1[0] == '#' && !own)
        return {};
    if (w1 == "#charge")
        return {LineKind::Charge, std::string(), false};
    const std::string element = PlainStateName(w1); // "C(+4)" as the engine reads it
    if (elm.HasName(element))
        return {LineKind::Element, element, true};
    for (const auto& pair : kNitrogenAliases) {
        if (element == pair[0] && elm.HasName(pair[1]))
            return {LineKind::Element, pair[1], true};
        if (element == pair[1] && elm.HasName(pair[0]))
            return {LineKind::Element, pair[0], true};
    }
    if (phs.HasName(w1))
        return {LineKind::Phase, w1, false};
    // The line of the partial pressure of CO2, which "#pCO2" holds, where the list has no CO2(g).
    if (w1 == "CO2(g)")
        return cns.HasName("#pCO2") ? SolLine {LineKind::OpenCo2, "#pCO2", false} : SolLine {};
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
    if (o == "redox")
        return {LineKind::Redox, std::string(), true};
    // The alkalinity of nerix's own files is held by "#Alk"; a file without it gives its alkalinity here.
    if (!dashed && (o == "alkalinity" || o == "alk"))
        return {LineKind::Alkalinity, "#Alk", true};
    if (o == "density" || o == "dens")
        return {LineKind::Density, std::string(), true};
    if (o == "water" || (o == "w" && dashed))
        return {LineKind::Water, std::string(), true};
    if (dashed || o == "pressure" || o == "press" ||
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

// A unit of a water as the engine reads it, compared whole in any case: moles or equivalents (mol,
// mmol, umol, nmol, eq, meq, ueq) or grams (g, mg, ug, ng) per L, kgw, kg or kgs, and ppt, ppm, ppb
// (grams, milligrams, micrograms per kg of solution). nerix takes a litre, a kilogram of solution and
// one of water alike (the engine too, within the mass of the solutes); a litre's density is that of
// the file's density line.
struct FileUnit {
    bool mass = false;     // grams: read as mg/L, else as mmol/L (an equivalent as a mole, as the engine reads it)
    bool perLitre = false; // per litre of solution: the file's density makes it per kg
    double scale = 1;      // to mg or mmol
};

bool ReadUnit(const std::string& text, FileUnit& u)
{
    const std::string w = Lower(text);
    u = FileUnit();
    if (w == "ppt" || w == "ppm" || w == "ppb") {
        u.mass = true;
        u.scale = w == "ppt" ? 1e3 : w == "ppm" ? 1 : 1e-3;
        return true;
    }
    const size_t slash = w.find('/');
    if (slash == std::string::npos)
        return false;
    const std::string head = w.substr(0, slash), per = w.substr(slash + 1);
    if (per != "l" && per != "kgw" && per != "kg" && per != "kgs")
        return false;
    u.perLitre = per == "l";
    static const std::pair<const char*, double> molar[] = {{"mol", 1e3}, {"mmol", 1}, {"umol", 1e-3}, {"nmol", 1e-6},
                                                           {"eq", 1e3},  {"meq", 1},  {"ueq", 1e-3}};
    static const std::pair<const char*, double> grams[] = {{"g", 1e3}, {"mg", 1}, {"ug", 1e-3}, {"ng", 1e-6}};
    for (const auto& [h, f] : molar)
        if (head == h) {
            u.scale = f;
            return true;
        }
    for (const auto& [h, f] : grams)
        if (head == h) {
            u.mass = true;
            u.scale = f;
            return true;
        }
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
// Moles of a phase whose line gives no amount, as the engine reads it.
constexpr double kDefaultPhaseMoles = 10;

// A line of a water file as the reader takes it.
struct ReadLine {
    SolLine c;
    int number = 0;                 // its 1-based line in the file (a statement after ';' that of its line)
    std::string raw;                // the line as it stands
    std::vector<std::string> words; // all its words, at least four (the texts of nerix's keys come from them)
    std::vector<std::string> read;  // the words the engine reads: those before a '#' (nerix's keys whole)
    double massFactor = 1;          // an element in a mass unit: nerix's molar mass over the weight it is given in
    std::string text;               // pH, pe: the phase that fixes it, and its saturation index after a tab
};

// The check of a whole water file before anything of it is taken: each line is read as the engine
// would read it, by the rule of its kind, or the file is refused naming the line and the reason. The
// record then takes the lines (SOL::ReadSolFile).
class WaterFileCheck {
public:
    WaterFileCheck(const std::string& path, SolFileFault& fault, const SP& cns, const SP& elm, const SP& phs,
                   const SP& exc)
        : path_(path), f_(fault), cns_(cns), elm_(elm), phs_(phs), exc_(exc)
    {
    }

    // 0 when the file reads, else the negative code of its refusal (fault and error line given).
    int Run(const std::string& text);

    std::vector<ReadLine> lines;
    int unit = UNIT_MMOLL;
    bool massUnit = false;
    bool tempGiven = false;
    FileUnit fileUnit;
    double density = 1;         // the file's density line: kilograms of a litre
    double water = 1;           // the file's water line: kilograms of water
    bool ownAlkalinity = false; // nerix's "#Alk" holds the alkalinity, not an Alkalinity line
    size_t alkalinityAt = 0;    // the Alkalinity line the engine reads (the last), lines.size() when none
    double alkalinityGfw = 0;   // grams of an equivalent of a mass of alkalinity, as the engine weighs it
    std::string name;           // from the SOLUTION line, else from a TITLE line
    bool named = false;         // a SOLUTION line with a name or its mark, or a TITLE line
    bool own = false;           // the file is one of nerix's, by what its writers put in it as a whole
    bool hinted = false;        // lines as nerix writes them in a file that is not one of nerix's as a whole
    std::string redoxFirst, redoxSecond; // the redox line's couple

private:
    int Refuse(size_t n, SolFileFault::Kind kind, const std::string& text, const std::string& why, int code);
    int CheckLine(size_t n);
    // the rules of the kinds of lines
    int CheckValues(size_t n);
    int CheckUnits(size_t n);
    int CheckFixedBy(size_t n);
    int CheckDensityOrWater(size_t n);
    int CheckRedox(size_t n);
    void Provenance();
    void Statements();
    int CheckAlkalinity(size_t n);
    int CheckElement(size_t n);
    // what only the whole file shows
    int CheckWhole();
    int CheckMassBases();

    const std::string& path_;
    SolFileFault& f_;
    const SP& cns_;
    const SP& elm_;
    const SP& phs_;
    const SP& exc_;

    std::vector<std::string> raw_;
    bool known_ = false, phGiven_ = false, title_ = false, solution_ = false, ended_ = false, phases_ = false,
         exchange_ = false;
    std::string unitText_;
    std::string titleName_;
    bool titled_ = false;
    // A first word that no water file holds: refused once the file shows any line of a water (a letter
    // is no water file at all), unless a line before it was refused.
    size_t unknownAt_ = 0;
    std::string unknownHint_;
    bool unknownListed_ = false, unknownMineral_ = false, unknownExchanger_ = false;
    std::vector<std::pair<size_t, std::string>> unitWords_; // a unit after an element's value
    std::vector<std::pair<std::string, size_t>> elementAt_; // the line that gave each element
    size_t co2At_ = SIZE_MAX;                               // the last CO2(g) line read as the open system
};

int WaterFileCheck::Refuse(size_t n, SolFileFault::Kind kind, const std::string& text, const std::string& why,
                           int code)
{
    if (unknownAt_ < n) {
        n = unknownAt_;
        kind = SolFileFault::UnknownWord;
        code = -21;
    }
    if (kind == SolFileFault::UnknownWord) {
        f_.hint = unknownHint_;
        f_.notListed = unknownListed_;
        f_.mineral = unknownMineral_;
        f_.exchanger = unknownExchanger_;
    }
    f_.kind = kind;
    f_.line = lines[n].number;
    f_.key = lines[n].words[0];
    f_.text = text;
    SolFileError("File \"" + path_ + "\", line " + std::to_string(f_.line) + ": " + f_.key
                 + (kind == SolFileFault::UnknownWord
                        ? std::string(" is no word of a water file")
                        : (text.empty() ? std::string() : " \"" + text + "\"") + " " + why)
                 + " !");
    return code;
}

namespace {

// The dashed line of nerix's example waters.
const std::string kExampleDash = "#" + std::string(33, '-');

bool StartsWith(const std::string& s, std::string_view head)
{
    return s.compare(0, head.size(), head) == 0;
}

bool IsNumberText(const std::string& s)
{
    double x = 0;
    return filenum::Parse(s, x);
}

// A line of a "#" key as nerix's record writer puts it ("\t#Alk\t2.5e-03\teq/L") or as its example
// writer does ("#Alk\t0.0025\tON", "#temp \t10"): the key, a tab, its number.
bool KeyLineAsWritten(const std::string& line, const std::string& key, bool record)
{
    const std::string head = record ? "\t" + key + "\t" : key;
    if (!StartsWith(line, head))
        return false;
    size_t at = head.size();
    if (!record) {
        if (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size() || line[at] != '\t')
            return false;
        ++at;
    }
    return IsNumberText(line.substr(at, line.find('\t', at) - at));
}

// The headings of nerix's example waters.
bool ExampleHeading(const std::string& line)
{
    static const std::string head = "SOLUTION 1 # ";
    if (!StartsWith(line, head))
        return false;
    const std::string rest = line.substr(head.size());
    if (rest == "nerix example_water" || rest == "pure water H2O" || rest == "test solution")
        return true;
    static const std::string calcite = "calcite_example_";
    return StartsWith(rest, calcite) && rest.size() > calcite.size()
        && rest.find_first_not_of("0123456789", calcite.size()) == std::string::npos;
}

} // namespace

// Whose file it is, by what nerix's writers put in a water file as a whole, never by one line: the
// record's writer (its heading "SOLUTION<tab>1<tab># name", the units line "<tab>units<tab>mol/kgw"
// after it, and its "#" keys in its form and in the order of the constants), or the writer of the
// example waters (its heading, its dashed line, its pH line "<tab>pH   <tab>7" and its keys in its
// form). Lines of either in a file that is neither are hints only: such a file is read as another
// program's, and a mass whose basis they would decide is refused (CheckMassBases).
void WaterFileCheck::Provenance()
{
    size_t first = 0;
    while (first < raw_.size() && raw_[first].find_first_not_of(kBlanks) == std::string::npos)
        ++first;
    if (first == raw_.size())
        return;
    const std::string& head = raw_[first];
    const bool recordHead = StartsWith(head, "SOLUTION\t") && head.find("\t# ") != std::string::npos
        && head.find_first_not_of("0123456789", 9) == head.find("\t# ") && head.find("\t# ") > 9;
    const bool recordUnits = first + 1 < raw_.size()
        && (raw_[first + 1] == "\tunits\tmol/kgw" || StartsWith(raw_[first + 1], "\tunits\tmol/kgw\t"));
    const bool exampleHead = ExampleHeading(head);
    bool dash = false, examplePh = false;
    bool recordKeys = true, exampleKeys = true;
    int keys = 0, lastIndex = -1;
    for (size_t n = first + 1; n < raw_.size(); ++n) {
        const std::string& line = raw_[n];
        dash = dash || line == kExampleDash;
        examplePh = examplePh || (StartsWith(line, "\tpH   \t") && IsNumberText(line.substr(7)));
        const std::vector<std::string> w = SplitWords(line.substr(0, 64), kBlanks);
        if (w.empty() || w[0][0] != '#' || !(cns_.HasName(w[0]) || w[0] == "#charge"))
            continue;
        ++keys;
        // "#charge" names the element that balances the charge; every other key holds a number
        const bool charge = w[0] == "#charge" && w.size() == 2;
        const bool asRecord = charge ? StartsWith(line, "\t#charge\t") : KeyLineAsWritten(line, w[0], true);
        const bool asExample = charge ? StartsWith(line, "#charge\t") : KeyLineAsWritten(line, w[0], false);
        hinted = hinted || asRecord || asExample;
        const int index = charge ? lastIndex : cns_.HasName(w[0]) ? cns_.elem(w[0]) : -1;
        recordKeys = recordKeys && asRecord && (charge || index > lastIndex);
        lastIndex = index;
        exampleKeys = exampleKeys && asExample;
    }
    own = (recordHead && recordUnits && keys > 0 && recordKeys) || (exampleHead && dash && examplePh && exampleKeys);
    hinted = !own && (hinted || (recordHead && recordUnits) || exampleHead);
}

// The statements of the file as the engine reads them: a line continued by a '\\' at its end is one
// with the next, ';' separates statements on one line, '#' starts a comment. A line of nerix's own keys
// in its own file is taken whole (its text may hold any character).
void WaterFileCheck::Statements()
{
    lines.clear();
    for (size_t p = 0; p < raw_.size(); ++p) {
        std::string line = raw_[p];
        // A non-breaking space as UTF-8 in a file read as code page 1252: a blank all the same.
        for (size_t at = 0; (at = line.find("\xC2\xA0", at)) != std::string::npos;)
            line.replace(at, 2, "  ");
        ReadLine l;
        l.number = static_cast<int>(p + 1);
        l.raw = raw_[p];
        std::vector<std::string> words = SplitWords(line, kBlanks);
        if (words.empty() || (own && words[0][0] == '#')) {
            l.words = words;
            l.read = std::move(words);
            lines.push_back(std::move(l));
            continue;
        }
        std::string code = line.substr(0, line.find('#'));
        bool joined = false;
        for (;;) {
            const size_t last = code.find_last_not_of(kBlanks);
            if (last == std::string::npos || code[last] != '\\' || p + 1 >= raw_.size())
                break;
            code.erase(last);
            const std::string& next = raw_[++p];
            code += ' ' + next.substr(0, next.find('#'));
            joined = true;
        }
        const bool whole = !joined && code.find(';') == std::string::npos;
        for (size_t from = 0;;) {
            const size_t semi = code.find(';', from);
            ReadLine st = l;
            st.read =
                SplitWords(code.substr(from, semi == std::string::npos ? std::string::npos : semi - from), kBlanks);
            if (!st.read.empty() || semi == std::string::npos) {
                st.words = whole && own ? words : st.read;
                lines.push_back(std::move(st));
            }
            if (semi == std::string::npos)
                break;
            from = semi + 1;
        }
    }
    for (ReadLine& l : lines)
        l.words.resize(std::max<size_t>(l.words.size(), 4));
}

int WaterFileCheck::Run(const std::string& text)
{
    raw_ = SplitLines(text);
    Provenance();
    Statements();
    unknownAt_ = alkalinityAt = lines.size();
    for (size_t n = 0; n < lines.size(); ++n)
        if (const int r = CheckLine(n))
            return r;
    return CheckWhole();
}

int WaterFileCheck::CheckLine(size_t n)
{
    ReadLine& l = lines[n];
    if (l.read.empty())
        return 0; // a blank line or a comment
    const SolLine c = Classify(l.read[0], own, cns_, elm_, phs_, exc_);
    // After END a water file holds no more lines of a water, only its phases or exchanger in a block
    // of their own: the engine would read another water there.
    if (ended_ && c.kind == LineKind::Heading)
        ended_ = false;
    if (ended_ && c.kind != LineKind::Other && c.kind != LineKind::End) {
        if (c.kind == LineKind::Solution)
            return Refuse(n, SolFileFault::SecondWater, std::string(), "starts a second water", -23);
        if (c.kind == LineKind::Block)
            return Refuse(n, SolFileFault::OtherBlock, std::string(), "is no block of a water file", -23);
        return Refuse(n, SolFileFault::AfterEnd, std::string(), "comes after END", -23);
    }
    if (ended_)
        return 0;
    // The lines after a TITLE that are no lines of a water are its text.
    if (title_ && (c.kind == LineKind::Unknown || c.kind == LineKind::Other))
        return 0;
    title_ = false;
    l.c = c;
    known_ = known_ || (c.kind != LineKind::Other && c.kind != LineKind::Unknown);
    switch (c.kind) {
    case LineKind::Title:
        title_ = true;
        // TITLE names the water; a COMMENT names nothing
        if (Lower(l.read[0]) == "title" && !titled_) {
            titled_ = true;
            const std::string& whole = l.raw;
            const size_t from = whole.find_first_not_of(kBlanks, whole.find_first_of(kBlanks));
            const size_t to = whole.find_last_not_of(kBlanks);
            if (from != std::string::npos && to != std::string::npos && to >= from)
                titleName_ = whole.substr(from, to - from + 1);
        }
        return 0;
    case LineKind::Solution: {
        if (solution_)
            return Refuse(n, SolFileFault::SecondWater, std::string(), "starts a second water", -23);
        solution_ = true;
        phases_ = exchange_ = false;
        // "SOLUTION 1 Brunnen 3" as the engine and other programs write it; "SOLUTION<tab>1<tab># name"
        // as nerix writes it.
        for (size_t k = 2; k < l.read.size(); ++k)
            name += (k > 2 ? " " : "") + l.read[k];
        const size_t mark = l.raw.find('#');
        named = named || !name.empty() || mark != std::string::npos;
        if (name.empty() && mark != std::string::npos) {
            size_t from = mark + 1;
            if (from < l.raw.size() && l.raw[from] == ' ')
                ++from;
            name = l.raw.substr(from);
        }
        return 0;
    }
    case LineKind::Heading:
        exchange_ = Lower(l.read[0]) == "exchange";
        phases_ = !exchange_;
        return 0;
    case LineKind::End:
        ended_ = true;
        return 0;
    case LineKind::Block:
        return Refuse(n, SolFileFault::OtherBlock, std::string(), "is no block of a water file", -23);
    case LineKind::NotRead:
        return Refuse(n, SolFileFault::NotRead, std::string(), "is not read by nerix", -21);
    case LineKind::Unknown:
        if (unknownAt_ == lines.size()) {
            unknownAt_ = n;
            unknownHint_ = MeantElement(l.read[0], elm_);
            unknownListed_ = SP::IsTableName(PART_ELM, l.read[0]);
            unknownMineral_ = phases_;
            unknownExchanger_ = exchange_;
        }
        return 0;
    default:
        break;
    }
    if (const int r = CheckValues(n))
        return r;
    switch (c.kind) {
    case LineKind::Units: return CheckUnits(n);
    case LineKind::Density:
    case LineKind::Water: return CheckDensityOrWater(n);
    case LineKind::Redox: return CheckRedox(n);
    case LineKind::Alkalinity: return CheckAlkalinity(n);
    case LineKind::Element: return CheckElement(n);
    case LineKind::OpenCo2: co2At_ = n; return 0;
    case LineKind::Constant:
        phGiven_ = phGiven_ || c.target == "pH";
        tempGiven = tempGiven || c.target == "temp";
        ownAlkalinity = ownAlkalinity || c.target == "#Alk";
        // nerix's alkalinity is written for the engine as an Alkalinity line, which takes no negative
        // amount: a water that held one could be saved but not read back.
        if (c.target == "#Alk" && l.words[2].size() >= 2 && l.read.size() > 1 && filenum::Atof(l.read[1]) < 0)
            return Refuse(n, SolFileFault::Negative, l.read[1], "is a negative alkalinity", -18);
        return c.target == "pH" || c.target == "pE" ? CheckFixedBy(n) : 0;
    default: return 0;
    }
}

// The numbers of a line: its value (and the index and amount of a phase) must be numbers, an amount
// must not be negative.
int WaterFileCheck::CheckValues(size_t n)
{
    const SolLine& c = lines[n].c;
    const std::vector<std::string>& v = lines[n].read;
    if (c.needsValue && v.size() < 2)
        return Refuse(n, SolFileFault::NoValue, std::string(), "has no value", -19);
    const bool amountFirst = c.kind == LineKind::Element || c.kind == LineKind::Exchange ||
                             c.kind == LineKind::Alkalinity;
    const bool phase = c.kind == LineKind::Phase || c.kind == LineKind::OpenCo2;
    const size_t numbers = phase                                                                                  ? 3
        : amountFirst || c.kind == LineKind::Constant || c.kind == LineKind::Density || c.kind == LineKind::Water ? 2
                                                                                                                  : 1;
    for (size_t k = 1; k < numbers && k < v.size(); ++k) {
        double x = 0;
        if (!filenum::Parse(v[k], x))
            return Refuse(n, SolFileFault::NoNumber, v[k], "is no number", -14);
    }
    // A negative amount is no amount: the run would go on without it.
    const size_t amountWord = phase ? 2 : amountFirst ? 1 : 0;
    if (amountWord > 0 && amountWord < v.size() && filenum::Atof(v[amountWord]) < 0)
        return Refuse(n, SolFileFault::Negative, v[amountWord], "is a negative amount", -18);
    return 0;
}

int WaterFileCheck::CheckUnits(size_t n)
{
    // Another unit (meq/L, g/L, ug/L, mg/m3, ppb) read as mol/L or mg/L would be another water.
    const std::vector<std::string>& v = lines[n].read;
    const std::string given = v.size() > 1 ? v[1] : std::string();
    if (!ReadUnit(given, fileUnit))
        return Refuse(n, SolFileFault::UnknownUnit, given, "is no unit of water files", -17);
    // The engine reads one unit for the whole water, the last one given.
    if (!unitText_.empty() && Lower(given) != Lower(unitText_)) {
        f_.hint = unitText_;
        return Refuse(n, SolFileFault::UnitsTwice, given, "is a second unit of the water", -17);
    }
    unitText_ = given;
    massUnit = fileUnit.mass;
    unit = massUnit ? UNIT_MGL : UNIT_MMOLL;
    return 0;
}

// "pH value [charge | phase [SI]]", "pe value [phase [SI]]": the phase and its index are kept as the
// text of the entry, so that every engine input of the water fixes it so.
int WaterFileCheck::CheckFixedBy(size_t n)
{
    ReadLine& l = lines[n];
    const std::vector<std::string>& v = l.read;
    if (v.size() < 3)
        return 0;
    double x = 0;
    const bool charge = Lower(v[2]) == "charge";
    if ((charge && l.c.target != "pH") || (!charge && filenum::Parse(v[2], x)))
        return Refuse(n, SolFileFault::UnexpectedWord, v[2], "after the value is not read", -22);
    size_t used = 3;
    if (!charge && v.size() > 3) {
        if (!filenum::Parse(v[3], x))
            return Refuse(n, SolFileFault::NoNumber, v[3], "is no number", -14);
        used = 4;
    }
    if (v.size() > used)
        return Refuse(n, SolFileFault::UnexpectedWord, v[used], "after the value is not read", -22);
    if (!charge)
        l.text = used == 4 ? v[2] + "\t" + v[3] : v[2];
    return 0;
}

// "density x" (kg per litre) within the densities of waters, "-water x" (kg of water) above 0, as the
// engine reads them.
int WaterFileCheck::CheckDensityOrWater(size_t n)
{
    const std::vector<std::string>& v = lines[n].read;
    if (v.size() > 2)
        return Refuse(n, SolFileFault::UnexpectedWord, v[2], "after the value is not read", -22);
    const double x = filenum::Atof(v[1]);
    const bool isDensity = lines[n].c.kind == LineKind::Density;
    if (isDensity && !(x >= SolFileFault::kLowestDensity && x <= SolFileFault::kHighestDensity))
        return Refuse(n, SolFileFault::DensityRange, v[1], "is no density of a water", -18);
    if (!isDensity && !(x > 0))
        return Refuse(n, SolFileFault::WaterMass, v[1], "is no mass of water", -18);
    (isDensity ? density : water) = x;
    return 0;
}

// "redox A/B": the couple whose states give the water's pe. The record holds two valence states of
// its element list, or one of them and a state of water itself (O(-2), H(1)), which the engine always
// has; any other couple cannot be held, and the water would be computed with another pe.
int WaterFileCheck::CheckRedox(size_t n)
{
    const std::vector<std::string>& v = lines[n].read;
    if (v.size() > 2)
        return Refuse(n, SolFileFault::UnexpectedWord, v[2], "after the couple is not read", -22);
    const size_t slash = v[1].find('/');
    const auto held = [this](const std::string& state) {
        return elm_.HasName(state) || state == "O(-2)" || state == "H(1)";
    };
    if (slash != std::string::npos) {
        redoxFirst = PlainStateName(v[1].substr(0, slash));
        redoxSecond = PlainStateName(v[1].substr(slash + 1));
        const size_t open = redoxFirst.find('(');
        if (held(redoxFirst) && held(redoxSecond) && redoxFirst != redoxSecond && open != std::string::npos
            && redoxSecond.compare(0, open + 1, redoxFirst, 0, open + 1) == 0)
            return 0;
    }
    redoxFirst.clear();
    redoxSecond.clear();
    return Refuse(n, SolFileFault::RedoxCouple, v[1], "is no couple nerix holds", -21);
}

int WaterFileCheck::CheckAlkalinity(size_t n)
{
    // A mass of alkalinity is weighed as the engine weighs it: by the database's weight of an equivalent,
    // by "as formula" (its weight over the equivalents it takes up: CaCO3 50.0455, HCO3 61.0173) or by
    // "gfw x".
    const std::vector<std::string>& v = lines[n].read;
    alkalinityAt = n;
    alkalinityGfw = DatabaseAlkalinityWeight(std::string());
    for (size_t k = 2; k < v.size(); ++k) {
        const std::string lw = Lower(v[k]);
        double gfw = 0;
        if (lw == "as" && k + 1 < v.size()) {
            alkalinityGfw = DatabaseAlkalinityWeight(v[k + 1]);
            if (!(alkalinityGfw > 0)) {
                f_.massOf = "CaCO3";
                f_.molarMass = DatabaseAlkalinityWeight("CaCO3");
                return Refuse(n, SolFileFault::OtherMass, v[k] + " " + v[k + 1],
                              "is no formula of alkalinity the database can weigh", -16);
            }
            ++k;
            continue;
        }
        if (lw == "gfw" && k + 1 < v.size() && filenum::Parse(v[k + 1], gfw) && gfw > 0) {
            alkalinityGfw = gfw;
            ++k;
            continue;
        }
        if (LooksLikeUnit(v[k]))
            return Refuse(n, SolFileFault::UnitOnLine, v[k], "is a unit after the value", -22);
        return Refuse(n, SolFileFault::UnexpectedWord, v[k], "after the value is not read", -22);
    }
    return 0;
}

int WaterFileCheck::CheckElement(size_t n)
{
    const ReadLine& l = lines[n];
    // The engine refuses a water that gives an element twice.
    for (const auto& [target, at] : elementAt_)
        if (target == l.c.target) {
            f_.otherLine = lines[at].number;
            return Refuse(n, SolFileFault::ElementTwice, l.c.target, "is given twice", -25);
        }
    elementAt_.emplace_back(l.c.target, n);
    // The words after an element's value, as the engine reads them: "charge", "as formula", "gfw
    // weight". A unit there is that of the file or none; another word is a phase the element is to be
    // fixed by, which nerix does not read.
    const std::vector<std::string>& v = l.read;
    for (size_t k = 2; k < v.size(); ++k) {
        const std::string lw = Lower(v[k]);
        if (lw == "charge")
            continue;
        if ((lw == "as" || lw == "gfw") && k + 1 < v.size()) {
            ++k;
            continue;
        }
        if (LooksLikeUnit(v[k])) {
            unitWords_.emplace_back(n, v[k]); // compared once the file's unit is known
            continue;
        }
        return Refuse(n, SolFileFault::UnexpectedWord, v[k], "after the value is not read", -22);
    }
    return 0;
}

int WaterFileCheck::CheckWhole()
{
    if (!known_) {
        f_.kind = SolFileFault::NothingKnown;
        SolFileError("File \"" + path_ + "\" holds no line of a water !");
        return -15;
    }
    if (unknownAt_ < lines.size())
        return Refuse(unknownAt_, SolFileFault::UnknownWord, std::string(), std::string(), -21);
    for (const auto& [n, word] : unitWords_)
        if (Lower(word) != Lower(unitText_))
            return Refuse(n, SolFileFault::UnitOnLine, word, "is a unit after the value", -22);
    // The engine takes the carbonate of a water from its alkalinity or from its C(4), never from both.
    if (alkalinityAt < lines.size() && !ownAlkalinity)
        for (size_t n = 0; n < lines.size(); ++n)
            if (lines[n].c.kind == LineKind::Element &&
                (lines[n].c.target == "C(4)" || lines[n].c.target == "C") && lines[n].read.size() > 1 &&
                filenum::Atof(lines[n].read[1]) > 0)
                return Refuse(alkalinityAt, SolFileFault::AlkalinityAndC4, lines[n].c.target,
                              "is given beside the alkalinity", -24);
    // Another program's CO2(g) line is the open CO2 system, which nerix runs with the engine's full
    // supply of the gas: a smaller supply or an option would compute more CO2 than the file allows.
    if (co2At_ < lines.size() && !own) {
        const std::vector<std::string>& v = lines[co2At_].read;
        if (v.size() > 3)
            return Refuse(co2At_, SolFileFault::Co2Supply, v[3], "limits the open CO2 system", -22);
        if (v.size() == 3 && filenum::Atof(v[2]) < kDefaultPhaseMoles)
            return Refuse(co2At_, SolFileFault::Co2Supply, v[2], "limits the open CO2 system", -22);
    }
    // The engine computes a water without a pH at pH 7: nerix would show one and compute another.
    if (!phGiven_ && cns_.HasName("pH")) {
        f_.kind = SolFileFault::NoPh;
        SolFileError("File \"" + path_ + "\" has no pH line !");
        return -20;
    }
    if (name.empty() && titled_) {
        name = titleName_;
        named = true;
    }
    return massUnit ? CheckMassBases() : 0;
}

// A mass of an element is read on the basis its file means. nerix's own files (by what nerix's writers
// put in them as a whole, Provenance) give it in nerix's molar masses (DIC as C, NO3, NH4, SO4, Si); a
// file of the engine's input (a SOLUTION line, nothing of nerix's) in the working database's gram
// formula weights (C(4) as HCO3, N as N, Si as SiO2), as the engine reads it; "as formula" and "gfw x"
// say it in any file. A file that shows neither, or whose evidence is mixed (lines as nerix writes them
// in a file that is not nerix's as a whole), is refused where the two bases differ, naming both: a
// silent choice could read another water than the one meant. (Checked once the unit of the whole
// water is known.)
int WaterFileCheck::CheckMassBases()
{
    const bool engineInput = solution_ && !own && !hinted;
    for (size_t n = 0; n < lines.size(); ++n) {
        ReadLine& l = lines[n];
        if (l.c.kind != LineKind::Element)
            continue;
        const std::vector<std::string>& v = l.read;
        const std::string& target = l.c.target;
        const double mass = elm_.MassByName(target);
        double weight = 0;
        std::string given;
        for (size_t k = 2; k + 1 < v.size(); ++k) {
            const std::string lw = Lower(v[k]);
            if (lw == "gfw")
                weight = filenum::Atof(v[k + 1]);
            else if (lw == "as")
                weight = DatabaseFormulaWeight(v[k + 1]);
            else
                continue;
            given = v[k] + " " + v[k + 1];
            if (!(weight > 0)) {
                f_.kind = SolFileFault::OtherMass;
                f_.line = l.number;
                f_.key = v[0];
                f_.text = given;
                f_.massOf = elm_.Text(target, 1);
                f_.molarMass = mass;
                SolFileError("File \"" + path_ + "\", line " + std::to_string(l.number) + ": " + v[0] + " \"" + given
                             + "\": a mass of a formula the database cannot weigh !");
                return -16;
            }
            break;
        }
        if (given.empty()) {
            double database = DatabaseGfw(v[0]);
            if (!(database > 0))
                database = DatabaseGfw(target); // a nitrogen alias: the state it stands for
            if (own || !(database > 0) || database == mass)
                continue;
            if (!engineInput) {
                if (std::fabs(database - mass) <= 1e-3 * mass)
                    continue; // the bases agree
                f_.kind = SolFileFault::MassBasis;
                f_.mixed = hinted;
                f_.line = l.number;
                f_.key = v[0];
                f_.text = v[1];
                f_.massOf = elm_.Text(target, 1);
                f_.molarMass = mass;
                f_.gfw = database;
                SolFileError("File \"" + path_ + "\", line " + std::to_string(l.number) + ": " + v[0] + " \"" + v[1] +
                             "\": a mass that nerix reads as " + f_.massOf + " and the database as another weight; the "
                             "file does not show which it means !");
                return -26;
            }
            weight = database;
        }
        if (weight != mass && mass > 0)
            l.massFactor = mass / weight;
    }
    return 0;
}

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
    const bool bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (bom)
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
    // Texts in UTF-8 (with its mark, or without it as today's editors write them) are held in code
    // page 1252 like those of nerix's own files.
    const bool utf8 = bom || IsUtf8Text(bytes);
    std::string unheld;
    if (utf8) {
        unheld = UnheldUtf8Letters(bytes);
        bytes = Utf8ToCp1252(bytes);
    }

    SP& cns = parts_[PART_CNS];
    SP& elm = parts_[PART_ELM];
    SP& phs = parts_[PART_PHS];
    SP& exc = parts_[PART_EXC];

    // First every line is checked: a file that is refused leaves the record as it was.
    WaterFileCheck check(path, f, cns, elm, phs, exc);
    if (const int refused = check.Run(bytes))
        return refused;
    const int unit = check.unit;
    // Amounts per litre are per kilogram of water by the file's density (nerix holds a litre as a
    // kilogram of water, as the engine does within the mass of the solutes); a file of more water than
    // a kilogram holds its phases and exchanger for that water.
    const double perKg = check.fileUnit.scale / (check.fileUnit.perLitre ? check.density : 1.0);

    bool peRead = false;
    double fileDens = 0;
    for (size_t n = 0; n < check.lines.size(); ++n) {
        const ReadLine& l = check.lines[n];
        const std::vector<std::string>& w = l.words;
        const std::vector<std::string>& v = l.read;
        const double x = v.size() < 2 ? 0.0 : filenum::Atof(v[1]);
        switch (l.c.kind) {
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
            elm.SetValue(l.c.target, (l.massFactor == 1 || unit >= 0 ? x : x * l.massFactor) * perKg, unit, 1.0);
            break;
        case LineKind::Phase:
            // The index and the amount in mol (the engine's unit of phases, whatever the water's unit).
            SiTargetsOn = true;
            phs.SetValue3(l.c.target, x);
            // A line without an amount: the engine's default; in nerix's own files the partial pressure
            // of CO2, which has none.
            phs.SetValue(l.c.target,
                         (v.size() >= 3   ? filenum::Atof(v[2])
                              : check.own ? 0.0
                                          : kDefaultPhaseMoles)
                             / check.water,
                         UNIT_MOLL, 1.0);
            if (w[3].find("dissolve_only") != std::string::npos)
                phs.SetOptionByName(l.c.target, 1);
            else if (w[3].find("precipitate_only") != std::string::npos)
                phs.SetOptionByName(l.c.target, 2);
            break;
        case LineKind::OpenCo2:
            // log10 of the pressure in atm (the engine's index of the gas, 0 where the line gives none).
            // nerix's own files hold it in their "#pCO2" line.
            if (!check.own)
                SetOpenCo2(x);
            break;
        case LineKind::Exchange: exc.SetValue(l.c.target, x / check.water, UNIT_MOLL, 1.0); break;
        case LineKind::Alkalinity:
            // In eq/L, as "#Alk" holds it: equivalents of a molar unit, a mass by the grams of an
            // equivalent of a mass unit.
            if (!check.ownAlkalinity && n == check.alkalinityAt && cns.HasName("#Alk")) {
                const double eq = x * perKg / 1000 / (check.massUnit ? check.alkalinityGfw : 1.0);
                cns.SetValue("#Alk", eq, UNIT_STORED, 1.0);
                cns.SetTextByName("#Alk", "ON");
            }
            break;
        case LineKind::Constant: {
            const std::string& key = l.c.target;
            cns.SetValue(key, x, UNIT_STORED, 1.0);
            if (key == "pE")
                peRead = true;
            else if (key == "#dens")
                fileDens = x;
            const std::string& w3 = w[2];
            if (key == "pH" || key == "pE") {
                cns.SetTextByName(key, l.text);
            } else if (w3.empty() || w3[0] != '"') {
                // The "charge" marker behind an empty text is no text of the constant.
                const bool marker = w3 == "charge" && w[3].empty();
                cns.SetTextByName(key, marker ? std::string() : w3);
            } else if (const std::string text = QuotedText(l.raw); !text.empty()) {
                cns.SetTextByName(key, text);
            }
            break;
        }
        default:
            break;
        }
    }
    if (check.named)
        name = check.name;
    Encoding = bom ? TextEncoding::Utf8Marked : utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1252;
    UnheldLetters = unheld;
    if (!check.redoxFirst.empty()) {
        RedoxFirst = check.redoxFirst;
        RedoxSecond = check.redoxSecond;
        RedoxPairOn = true;
    }

    // A water without a temperature is at 25 degrees C, as the engine reads it (not at the 0 of a
    // fresh record).
    if (!check.tempGiven && cns.HasName("temp"))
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
    // A mass unit is divided by nerix's density of the water, unless the file gives the density of its
    // litres (taken above, as the engine takes it).
    const bool fileDensity = check.fileUnit.perLitre && check.density != 1;
    if (fileDensity && cns.HasName("#dens"))
        cns.SetValue("#dens", check.density, UNIT_STORED, 1.0);
    const double d = bDENS && !fileDensity ? Density(iDENS) : 1.0;
    if (unit < 0 && d > 0)
        for (int i = 0; i <= elm.LastIndex(); ++i)
            elm.inp(i, elm.out(i, UNIT_STORED, 1.0) / d, UNIT_STORED, 1.0);

    if (cns.HasName("pH") && cns.Value("pH", UNIT_STORED, 1.0) <= -1.5) {
        SolError(60, path);
        return -60;
    }
    return 1;
}
