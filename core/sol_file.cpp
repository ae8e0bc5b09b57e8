// Solution files (*.sol): one water as a fragment of engine input (SOLUTION block, optional
// EQUILIBRIUM_PHASES and EXCHANGE blocks, END), written with CR LF and read back line by line.
// The reader classifies each line by its first word, so it also takes hand-written files and
// files in the engine's own input format.
#include "filenum.h"
#include "sol.h"
#include "sol_errors.h"
#include "textfile.h"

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

int SOL::ReadSolFile(const std::string& path)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        SolError(10, path);
        return -10;
    }
    SP& cns = parts_[PART_CNS];
    SP& elm = parts_[PART_ELM];
    SP& phs = parts_[PART_PHS];
    SP& exc = parts_[PART_EXC];

    int unit = UNIT_MMOLL;
    bool peRead = false;

    for (const std::string& line : SplitLines(bytes)) {
        const std::vector<std::string> w = FirstWords(line, 4);
        const std::string& w1 = w[0];
        if (w1.empty())
            continue;

        if (w1 == "TITLE") {
            name = line.size() > 6 ? line.substr(6) : std::string();
        } else if (w1 == "SOLUTION") {
            // "SOLUTION<tab>n<tab># name" as the writer puts it
            const size_t mark = line.find('#');
            if (mark != std::string::npos) {
                size_t from = mark + 1;
                if (from < line.size() && line[from] == ' ')
                    ++from;
                name = line.substr(from);
            }
        } else if (w1 == "units") {
            unit = UnitCode(w[1]);
            if (cns.HasName("units"))
                cns.SetTextByName("units", w[2]);
        } else if (w1 == "#charge") {
            if (elm.HasName(w[1]))
                ChargeIndex = elm.elem(w[1]);
            else if (w[1] == "pH" && cns.HasName("pH"))
                ChargeIndex = -cns.elem("pH");
            else
                ChargeIndex = NoChargeBalance;
        }

        const double x = filenum::Atof(w[1]);
        if (elm.HasName(w1)) {
            elm.SetValue(w1, x, unit, 1.0);
            continue;
        }
        bool alias = false;
        for (const auto& pair : kNitrogenAliases) {
            if (w1 == pair[0] && elm.HasName(pair[1])) {
                elm.SetValue(pair[1], x, unit, 1.0);
                alias = true;
            } else if (w1 == pair[1] && elm.HasName(pair[0])) {
                elm.SetValue(pair[0], x, unit, 1.0);
                alias = true;
            }
        }
        if (alias)
            continue;
        if (phs.HasName(w1)) {
            SiTargetsOn = true;
            phs.SetValue3(w1, x);
            phs.SetValue(w1, filenum::Atof(w[2]), unit, 1.0);
            if (w[3].find("dissolve_only") != std::string::npos)
                phs.SetOptionByName(w1, 1);
            else if (w[3].find("precipitate_only") != std::string::npos)
                phs.SetOptionByName(w1, 2);
            continue;
        }
        if (exc.HasName(w1)) {
            exc.SetValue(w1, x, unit, 1.0);
            continue;
        }
        if (cns.HasName(w1)) {
            cns.SetValue(w1, x, UNIT_STORED, 1.0);
            if (w1 == "pE")
                peRead = true;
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
        }
    }

    // A file without pE (or with the old "no pE" mark -999) leaves the pE line out when written.
    if (peRead && cns.Value("pE", UNIT_STORED, 1.0) != -999) {
        PeAbsent = false;
    } else if (cns.HasName("pE")) {
        cns.SetValue("pE", 0.0, UNIT_STORED, 1.0);
        PeAbsent = true;
    }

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

int SOL::FirstNonNumber(const std::string& path, std::string& key, std::string& text) const
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return -1;
    const SP& cns = parts_[PART_CNS];
    const SP& elm = parts_[PART_ELM];
    const SP& phs = parts_[PART_PHS];
    const SP& exc = parts_[PART_EXC];
    int n = 0;
    for (const std::string& line : SplitLines(bytes)) {
        ++n;
        const std::vector<std::string> w = FirstWords(line, 4);
        if (w[0].empty() || w[0] == "units")
            continue;
        const bool phase = phs.HasName(w[0]);
        if (!phase && !elm.HasName(w[0]) && !exc.HasName(w[0]) && !cns.HasName(w[0]))
            continue;
        double x = 0;
        for (int k = 1; k <= (phase ? 2 : 1); ++k) {
            if (!w[k].empty() && !filenum::Parse(w[k], x)) {
                key = w[0];
                text = w[k];
                return n;
            }
        }
    }
    return 0;
}
