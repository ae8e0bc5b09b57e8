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

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Up to four words of a line, separated by white space; missing words are empty.
// Words are taken whole, however long.
std::vector<std::string> FirstWords(const std::string& line, size_t count)
{
    std::vector<std::string> words = SplitWords(line);
    words.resize(count);
    return words;
}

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
        SolFileError("Cannot write file \"" + path + "\" !");
        return -11;
    }
    return 1;
}

namespace {

// What a line of a water file is, by its first word; the one classification of the reader.
enum class LineKind { Other, Heading, Title, Solution, Units, Charge, Element, Phase, Exchange, Constant };

struct SolLine {
    LineKind kind = LineKind::Other;
    std::string target; // the entry the values go to (an element after its nitrogen alias)
    int values = 0;     // words after the first that must be numbers when present
};

SolLine Classify(const std::string& w1, const SP& cns, const SP& elm, const SP& phs, const SP& exc)
{
    if (w1 == "TITLE")
        return {LineKind::Title, std::string(), 0};
    if (w1 == "SOLUTION")
        return {LineKind::Solution, std::string(), 0};
    if (w1 == "units")
        return {LineKind::Units, std::string(), 0};
    if (w1 == "#charge")
        return {LineKind::Charge, std::string(), 0};
    if (w1 == "END" || w1 == "EQUILIBRIUM_PHASES" || w1 == "EXCHANGE")
        return {LineKind::Heading, std::string(), 0};
    if (elm.HasName(w1))
        return {LineKind::Element, w1, 1};
    for (const auto& pair : kNitrogenAliases) {
        if (w1 == pair[0] && elm.HasName(pair[1]))
            return {LineKind::Element, pair[1], 1};
        if (w1 == pair[1] && elm.HasName(pair[0]))
            return {LineKind::Element, pair[0], 1};
    }
    if (phs.HasName(w1))
        return {LineKind::Phase, w1, 2};
    if (exc.HasName(w1))
        return {LineKind::Exchange, w1, 1};
    if (cns.HasName(w1))
        return {LineKind::Constant, w1, 1};
    return {};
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

// The units the reader takes: mol and mmol (per L or kgw), mg/ (mg/L, mg/kgw) and ppm.
bool KnownUnit(const std::string& unit)
{
    const std::string head = unit.substr(0, 3);
    return head == "mol" || head == "mmo" || head == "mg/" || head == "ppm";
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

    // First every line is checked: a file with a value that is no number, or without a single
    // line of a water, leaves the record as it was.
    const std::vector<std::string> lines = SplitLines(bytes);
    std::vector<SolLine> kinds(lines.size());
    std::vector<std::vector<std::string>> words(lines.size());
    bool known = false;
    bool massUnit = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        words[n] = FirstWords(lines[n], 4);
        const std::vector<std::string>& w = words[n];
        if (w[0].empty())
            continue;
        kinds[n] = Classify(w[0], cns, elm, phs, exc);
        known = known || kinds[n].kind != LineKind::Other;
        double x = 0;
        for (int k = 1; k <= kinds[n].values; ++k) {
            if (!w[k].empty() && !filenum::Parse(w[k], x)) {
                f.kind = SolFileFault::NoNumber;
                f.line = static_cast<int>(n + 1);
                f.key = w[0];
                f.text = w[k];
                SolFileError("File \"" + path + "\", line " + std::to_string(n + 1) + ": " + w[0] + " \"" + w[k] +
                             "\" is no number !");
                return -14;
            }
        }
        const auto refuse = [&](SolFileFault::Kind kind, const std::string& text, const std::string& why, int code) {
            f.kind = kind;
            f.line = static_cast<int>(n + 1);
            f.key = w[0];
            f.text = text;
            SolFileError("File \"" + path + "\", line " + std::to_string(n + 1) + ": " + w[0] + " \"" + text + "\" "
                         + why + " !");
            return code;
        };
        if (kinds[n].kind == LineKind::Units) {
            // Another unit (meq/L, g/L, ug/L, ppb) read as mol/L would be another water.
            if (!KnownUnit(w[1]))
                return refuse(SolFileFault::UnknownUnit, w[1], "is no unit of water files", -17);
            const std::string head = w[1].substr(0, 3);
            massUnit = head == "mg/" || head == "ppm";
        }
        // A negative amount is no amount: the run would go on without it.
        const int amountWord = kinds[n].kind == LineKind::Phase                         ? 2
            : kinds[n].kind == LineKind::Element || kinds[n].kind == LineKind::Exchange ? 1
                                                                                        : 0;
        if (amountWord > 0 && !w[amountWord].empty() && filenum::Atof(w[amountWord]) < 0)
            return refuse(SolFileFault::Negative, w[amountWord], "is a negative amount", -18);
        if (kinds[n].kind == LineKind::Constant && w[0] == "pH" && w[1].empty())
            return refuse(SolFileFault::NoValue, std::string(), "has no value", -19);
        // A mass given as another substance ("C(4) 122 as HCO3", "N(5) 5 as N", "gfw 61.02") would be
        // read as a mass of what this program takes the element's mass as: a wrong amount.
        if (kinds[n].kind == LineKind::Element && massUnit && (w[2] == "as" || w[2] == "gfw")) {
            const std::string& target = kinds[n].target;
            const std::string shown = elm.Text(target, 1);
            const double mass = elm.MassByName(target);
            double gfw = 0;
            const bool same = w[2] == "as" ? w[3] == shown || SameMass(ElementTableMass(w[3]), mass)
                                           : filenum::Parse(w[3], gfw) && SameMass(gfw, mass);
            if (!same) {
                f.kind = SolFileFault::OtherMass;
                f.line = static_cast<int>(n + 1);
                f.key = w[0];
                f.text = w[2] + " " + w[3];
                f.massOf = shown;
                f.molarMass = mass;
                SolFileError("File \"" + path + "\", line " + std::to_string(n + 1) + ": " + w[0] + " \"" + f.text +
                             "\": a mass is read as " + shown + " !");
                return -16;
            }
        }
    }
    if (!known) {
        f.kind = SolFileFault::NothingKnown;
        SolFileError("File \"" + path + "\" holds no line of a water !");
        return -15;
    }

    int unit = UNIT_MMOLL;
    bool peRead = false;
    double fileDens = 0;

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::vector<std::string>& w = words[n];
        const std::string& w1 = w[0];
        if (w1.empty())
            continue;
        const SolLine& c = kinds[n];
        const double x = w[1].empty() ? 0.0 : filenum::Atof(w[1]);

        switch (c.kind) {
        case LineKind::Title:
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
            unit = UnitCode(w[1]);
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
            phs.SetValue3(w1, x);
            phs.SetValue(w1, filenum::Atof(w[2]), unit, 1.0);
            if (w[3].find("dissolve_only") != std::string::npos)
                phs.SetOptionByName(w1, 1);
            else if (w[3].find("precipitate_only") != std::string::npos)
                phs.SetOptionByName(w1, 2);
            break;
        case LineKind::Exchange:
            exc.SetValue(w1, x, unit, 1.0);
            break;
        case LineKind::Constant: {
            cns.SetValue(w1, x, UNIT_STORED, 1.0);
            if (w1 == "pE")
                peRead = true;
            else if (w1 == "#dens")
                fileDens = x;
            const std::string& w3 = w[2];
            if (w3.empty() || w3[0] != '"') {
                // The "charge" marker behind an empty text is no text of the constant.
                const bool marker = w3 == "charge" && w[3].empty();
                cns.SetTextByName(w1, marker ? std::string() : w3);
            } else {
                const std::string text = QuotedText(line);
                if (!text.empty())
                    cns.SetTextByName(w1, text);
            }
            break;
        }
        case LineKind::Heading:
        case LineKind::Other:
            break;
        }
    }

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
