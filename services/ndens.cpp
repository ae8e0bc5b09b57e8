/*
 * Reads a chemical's density table and interpolates one density from it. Density checks the name
 * and the numbers, ReadDensFile splits the file into blocks of temperatures, concentrations and
 * densities, Density picks a block by concentration, and Interpolate cuts a window of at most 5 x
 * 5 points around (w, t) for PolIn2. Each Density call clears and then sets the state that
 * Line2Value, MaxConc and FilePath report, so these describe only the last call.
 */
#include "ndens.h"

#include "filenum.h"
#include "par.h"
#include "paths.h"
#include "polint.h"
#include "textfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

// A chemical's name becomes a file name in the table folder; it must not reach outside it.
bool IsSafeTableName(const std::string& name)
{
    // Refuses an empty name, either slash, any "..", even inside a name such as "a..b", and an
    // embedded NUL.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos
           && name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// Two rows with the same concentration (or two columns with the same temperature) would make
// the interpolating polynomial undefined; the first of them is kept.
void DropRepeatedAbscissas(std::vector<double>& temps, std::vector<double>& concs,
                           std::vector<std::vector<double>>& dens)
{
    // A column is kept only when its temperature does not occur among the columns before it,
    // compared exactly: temperatures 20 25 25 30 keep columns 0, 1 and 3.
    std::vector<size_t> keepCols;
    for (size_t j = 0; j < temps.size(); ++j)
        if (std::find(temps.begin(), temps.begin() + static_cast<long>(j), temps[j])
            == temps.begin() + static_cast<long>(j))
            keepCols.push_back(j);
    std::vector<double> newTemps;
    for (size_t j : keepCols)
        newTemps.push_back(temps[j]);

    std::vector<double> newConcs;
    std::vector<std::vector<double>> newDens;
    // Each kept row takes only the kept columns, so the matrix stays concs.size() by temps.size().
    for (size_t i = 0; i < concs.size(); ++i) {
        if (std::find(newConcs.begin(), newConcs.end(), concs[i]) != newConcs.end())
            continue;
        newConcs.push_back(concs[i]);
        std::vector<double> row;
        for (size_t j : keepCols)
            row.push_back(dens[i][j]);
        newDens.push_back(std::move(row));
    }
    temps = std::move(newTemps);
    concs = std::move(newConcs);
    dens = std::move(newDens);
}

} // namespace

int NDENS::NearestIndex(std::span<const double> values, double x)
{
    // Strict < keeps the first index on a tie: values 10 and 20 with x = 15 give 0.
    int best = -1;
    double bestDiff = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double diff = std::fabs(values[i] - x);
        if (best < 0 || diff < bestDiff) {
            best = static_cast<int>(i);
            bestDiff = diff;
        }
    }
    return best;
}

int NDENS::WindowStart(int nearest, int window, int count)
{
    // Example: 12 rows, nearest 10, window 5: the start is 10 - 2 = 8, but 8 + 5 passes 12, so it
    // becomes 7 and the window is rows 7 to 11.
    int start = nearest > window / 2 ? nearest - window / 2 : 0;
    if (start + window > count)
        start = count - window;
    return std::max(start, 0);
}

QString DensitySourceText(bool engl)
{
    return engl ? QStringLiteral("Density from handbook tables (Perry's, CRC)")
                : QStringLiteral("Dichte aus Handbuch-Tabellen (Perry's, CRC)");
}

QString DensitySourceHint(bool engl)
{
    return engl ? QStringLiteral(" Perry's Chemical Engineers' Handbook, 7th edition, and CRC Handbook of "
                                 "Chemistry and Physics: densities of aqueous solutions ")
                : QStringLiteral(" Perry's Chemical Engineers' Handbook, 7. Auflage, und CRC Handbook of "
                                 "Chemistry and Physics: Dichten wässriger Lösungen ");
}

namespace {
struct NdensSettings {
    std::string programFolder, tmpFolder;
    bool testMode = false;
};

NdensSettings ReadNdensSettings()
{
    PAR par;
    NdensSettings s;
    s.testMode = par.IsSet("TEST");
    s.programFolder = par.Text("DIR_CUR");
    s.tmpFolder = par.Text("DIR_TMP");
    return s;
}
} // namespace

NDENS::NDENS()
{
    const NdensSettings s = ReadNdensSettings();
    tableFolder_ = JoinPath(s.programFolder, "DATA/dens");
    dumpFolder_ = s.tmpFolder;
    testMode_ = s.testMode;
}

NDENS::NDENS(const std::string& programFolder, bool testMode, const std::string& dumpFolder)
    : tableFolder_(JoinPath(programFolder, "DATA/dens")), dumpFolder_(dumpFolder), testMode_(testMode)
{
}

double NDENS::Density(const std::string& name, double w, double t)
{
    // The reported state is cleared first, so a call that returns early leaves Line2Value and
    // MaxConc at 0.
    line2Value_ = 0;
    maxConc_ = 0;
    chemName_ = name;
    filePath_.clear();
    if (!IsSafeTableName(name) || !std::isfinite(w) || !std::isfinite(t))
        return 1.0;
    filePath_ = JoinPath(tableFolder_, name + ".txt");

    std::error_code ec;
    // A missing table, or an error while looking for it, gives 1.0; FilePath still names the file
    // looked for.
    if (!std::filesystem::exists(filePath_, ec))
        return 1.0;

    std::vector<Block> blocks;
    if (!ReadDensFile(blocks)) {
        // ReadDensFile may have set line2Value_ before it failed, so it is cleared again; MaxConc
        // 0 tells callers that no table was used.
        line2Value_ = 0;
        maxConc_ = 0;
        return 1.0;
    }

    // The first block whose largest concentration reaches w, else the last one.
    const Block* chosen = &blocks.back();
    // concs.back() is taken as a block's largest concentration. Example: blocks ending at 20 and
    // 40 with w = 30 choose the second; w = 50 also falls to the last, and the polynomial
    // extrapolates.
    for (const Block& b : blocks)
        if (b.concs.back() >= w) {
            chosen = &b;
            break;
        }
    maxConc_ = blocks.back().concs.back();
    if (testMode_)
        DumpBlock("a_intp_0.txt", *chosen, true);
    return Interpolate(*chosen, w, t);
}

bool NDENS::ReadDensFile(std::vector<Block>& blocks)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(filePath_, lines))
        return false;

    bool badRow = false;
    // A head line with a temperature that does not parse, or with none, refuses the whole file.
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::vector<std::string> tokens = Tokens(lines[n]);
        if (tokens.empty())
            continue;
        const std::string& first = tokens[0];
        if (first[0] == '%') {
            Block b;
            for (size_t k = 1; k < tokens.size(); ++k) {
                double temp = 0;
                if (!filenum::Parse(tokens[k], temp))
                    return false;
                b.temps.push_back(temp);
            }
            if (b.temps.empty())
                return false;
            blocks.push_back(std::move(b));
        } else if (std::isdigit(static_cast<unsigned char>(first[0]))) {
            if (n == 1)
                line2Value_ = filenum::Atof(first);
            if (blocks.empty())
                continue;
            Block& b = blocks.back();
            std::vector<double> values;
            // Numbers are taken up to the first token that does not parse, so text after a row's
            // densities is ignored.
            for (const std::string& token : tokens) {
                double v = 0;
                if (!filenum::Parse(token, v))
                    break;
                values.push_back(v);
            }
            // A row shorter than its head makes the whole file refused after the loop; values
            // beyond the head's count are dropped.
            if (values.size() < b.temps.size() + 1) {
                badRow = true;
                continue;
            }
            b.concs.push_back(values[0]);
            b.dens.emplace_back(values.begin() + 1, values.begin() + 1 + static_cast<long>(b.temps.size()));
        }
    }
    if (badRow)
        return false;

    // Density reads each block's last concentration, so head lines without rows are removed before
    // repeats are dropped.
    std::erase_if(blocks, [](const Block& b) { return b.concs.empty(); });
    if (blocks.empty())
        return false;
    for (Block& b : blocks)
        DropRepeatedAbscissas(b.temps, b.concs, b.dens);
    return true;
}

double NDENS::Interpolate(const Block& block, double w, double t)
{
    const int nr = static_cast<int>(block.concs.size());
    const int nc = static_cast<int>(block.temps.size());
    const int nw = std::min(nr, 5);
    const int nt = std::min(nc, 5);
    const int sw = WindowStart(NearestIndex(block.concs, w), nw, nr);
    const int st = WindowStart(NearestIndex(block.temps, t), nt, nc);

    Block window;
    window.concs.assign(block.concs.begin() + sw, block.concs.begin() + sw + nw);
    window.temps.assign(block.temps.begin() + st, block.temps.begin() + st + nt);
    for (int i = sw; i < sw + nw; ++i)
        window.dens.emplace_back(block.dens[static_cast<size_t>(i)].begin() + st,
                                 block.dens[static_cast<size_t>(i)].begin() + st + nt);
    if (testMode_)
        DumpBlock("a_intp_1.txt", window, false);

    double y = 1.0, dy = 0;
    // When PolIn2 fails, the result is 1.0, as for a missing table; the error estimate dy is not
    // used.
    if (!PolIn2(window.concs, window.temps, window.dens, w, t, y, dy))
        return 1.0;
    return y;
}

void NDENS::DumpBlock(const std::string& file, const Block& block, bool withName) const
{
    // Without a temporary folder nothing is dumped, even in test mode.
    if (dumpFolder_.empty())
        return;
    std::string out;
    if (withName)
        out += chemName_ + "\r\n";
    out += "T vector: " + std::to_string(block.temps.size()) + " cols\r\n";
    for (size_t j = 0; j < block.temps.size(); ++j)
        out += std::to_string(j) + "\t" + filenum::General(block.temps[j], 6) + "\r\n";
    out += "W vector: " + std::to_string(block.concs.size()) + " rows\r\n";
    for (size_t i = 0; i < block.concs.size(); ++i)
        out += std::to_string(i) + "\t" + filenum::General(block.concs[i], 6) + "\r\n";
    out += "matrix:\r\n";
    for (const auto& row : block.dens) {
        for (double d : row)
            out += filenum::General(d, 6) + "\t";
        out += "\r\n";
    }
    WriteFileAtomic(JoinPath(dumpFolder_, file), out);
}
