/*
 * Writes the program's example waters as solution-block text files into a folder and recognises
 * their file names afterwards. Each water is first built as a vector of lines (ExampleSolLines,
 * the two calcite builders and the fixed pure-water and test texts), then WriteLines joins them
 * with CRLF and writes them through WriteFileAtomic, throwing a filesystem_error on failure.
 * WriteExampleFiles numbers the calcite examples from 1 in table order. IsExampleFileName must
 * accept exactly the names these writers produce, and IsExampleTarget uses it to spot a path that
 * points at one of the written examples in the input folder.
 */
#include "examples.h"

#include "filenum.h"
#include "par.h"
#include "paths.h"
#include "textfile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The separator line of every block: "#" and then 33 hyphens, 34 characters in all.
const std::string Dash = "#" + std::string(33, '-');

// Numbers that a writer formats: up to 15 significant digits, no trailing zeros, always '.'.
std::string Num(double v)
{
    return filenum::General(v, 15);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Padded(const std::string& name, size_t width)
{
    // Pads a name with spaces on the right so that the value after the tab lines up; "N(-3)" at
    // width 6 gets one space, and a name already as long as width or longer is returned unchanged.
    return name.size() >= width ? name : name + std::string(width - name.size(), ' ');
}

// Each line is ended with "\r\n", the last one included, and the whole text goes to disk in one
// call.
void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    // errno is cleared first so that an errno left over from an earlier call is not reported as
    // this write's reason; when it stays 0 the error falls back to io_error.
    errno = 0;
    if (!WriteFileAtomic(path, bytes)) {
        // The system's reason (no such folder, permission denied, disk full) tells the user what to mend.
        const int reason = errno;
        throw fs::filesystem_error("cannot write the example file", fs::path(path),
                                   reason ? std::error_code(reason, std::generic_category())
                                          : std::make_error_code(std::errc::io_error));
    }
}

// The alkalinity products of the Alkalinity line, formed in extended precision as the tables give them.
double Times1000(double alk)
{
    // The product is formed in long double and rounded to double once at the end, so the printed
    // digits come from a single rounding; for example, 0.0025 eq/L gives 2.5.
    return static_cast<double>(static_cast<long double>(alk) * 1000.0L);
}

double Times1000CaCO3(double alk)
{
    // The same product then multiplied by 50.04; seawater's 0.002 gives 0.002 × 1000 × 50.04 =
    // 100.08, which is printed as "100.08".
    return static_cast<double>(static_cast<long double>(alk) * 1000.0L * 50.04L);
}

// Table B: #temp, temp, pH, then C(4), Ca, Mg, Na, K, Cl, N(5), S(6) in mmol/L.
struct Row1995 {
    double tempEval, temp, pH;
    double totals[8];
};
// One row per calcite example, numbered from 1 in this order; tempEval goes to the "#temp" line
// above the block, temp goes into the block itself.
const Row1995 Table1995[] = {
    {10, 20, 6.9, {6.68, 3.5, 0.75, 2.05, 0.15, 2.5, 0.5, 1.2}},
    {11, 15, 8.2, {1.661, 1.24, 0.41, 0.9, 0.07, 0.9, 0.55, 0.58}},
    {5.5, 20, 7.9, {2.456, 1.22, 0.35, 0.15, 0.05, 0.16, 0.07, 0.35}},
    {12, 17, 8.4, {0.941, 0.57, 0.1, 0.21, 0.02, 0.34, 0.08, 0.1}},
    {10, 20, 8.9, {0.329, 0.3, 0.15, 0.3, 0.05, 0.3, 0.2, 0.2}},
};

// Table C: temp, pH, alkalinity in eq/L, then Ca, Mg, Na, K, Cl, N(5), S(6), P in mmol/L.
struct Row2012 {
    double temp, pH, alk;
    double totals[8];
};
// Alkalinity is held in eq/L and written ×1000 as mmol/L, so the first row's 0.0025 becomes
// "Alkalinity\t2.5"; a total of 0 is still written as a line.
const Row2012 Table2012[] = {
    {10, 7.34, 0.0025, {1.4, 0.23, 0.3, 0.05, 0.25, 0.15, 0.38, 0}},
    {15, 7.8, 0.00163, {0.75, 0.1, 0.4, 0.1, 0.3, 0.03, 0.15, 0}},
    {10, 7, 0.00545, {3.5, 0.7, 2.3, 0.3, 2.7, 0.5, 1.2, 0}},
    {10, 5.6, 0.00022, {0.15, 0.05, 0.3, 0.1, 0.34, 0.18, 0.05, 0}},
    {10, 7.37, 0.0025, {1.4, 0.25, 0.4, 0.07, 0.55, 0.2, 0.25, 0.07}},
    {15, 7.86, 0.00166, {0.78, 0.1, 0.45, 0.05, 0.28, 0, 0.15, 0.07}},
    {12, 7.59, 0.00115, {1.3, 0.25, 1.6, 0.15, 0.85, 0.1, 1.4, 0}},
    {10, 7.47, 0.002, {1, 0.25, 0.2, 0.06, 0.35, 0.05, 0.2, 0.03}},
    {15, 7.3, 0.00425, {2.65, 0.2, 0.3, 0.06, 0.75, 0.05, 0.55, 0}},
    {61, 7.3, 0.00198, {1, 0.18, 0.2, 0.05, 0.1, 0.05, 0.25, 0.03}},
};

// The "#name1" head line shared by both calcite table formats; n is the example's number as used
// in its file name.
std::string Name1Calcite(bool engl, int n)
{
    const std::string k = std::to_string(n);
    return "#name1\t0\t" + Quoted(engl ? "example " + k + " (calcite saturation)"
                                       : "Beispiel " + k + " (Calcits\xe4ttigung)");
}

// A calcite example in mmol/L: the head lines with its source and `note` (the line after them),
// the solution block, `alkalinity` (a line; none when empty) and the eight totals under `names`.
std::vector<std::string> CalciteExampleLines(bool engl, int n, const std::string& source, const std::string& note,
                                             double temp, double pH, const std::string& alkalinity,
                                             const char* const names[8], const double totals[8])
{
    // Unlike ExampleSolLines, this builder writes every one of the eight totals, zeros included,
    // under names padded to width 7, and always marks the units line "#ON".
    std::vector<std::string> l;
    l.push_back("SOLUTION 1 # calcite_example_" + std::to_string(n));
    l.push_back(Name1Calcite(engl, n));
    l.push_back("#name2\t0\t" + Quoted(source));
    l.push_back(note);
    l.push_back(Dash);
    l.push_back("\tunits\tmmol/L\t#ON");
    l.push_back("\ttemp \t" + Num(temp));
    l.push_back("\tpH   \t" + Num(pH));
    l.push_back(Dash);
    // Only the 2012 examples pass an alkalinity line; the 1995 ones give their carbonate as the
    // C(4) total instead.
    if (!alkalinity.empty())
        l.push_back(alkalinity);
    for (int i = 0; i < 8; ++i)
        l.push_back(Padded(names[i], 7) + "\t" + Num(totals[i]));
    l.push_back(Dash);
    l.push_back("END");
    return l;
}

} // namespace

// The 28 element names in the order of ExampleWater::totals; a name's index is the index of its
// total.
const std::vector<const char*>& ExampleElementNames()
{
    static const std::vector<const char*> names = {
        "Al", "Ca", "Mg", "Na", "K",  "Fe", "Fe(2)", "Fe(3)", "Mn", "S(6)", "C(4)", "Cl", "N(5)", "N(-3)",
        "P",  "Pb", "Cu", "Ba", "As", "Cd", "Sr",    "Ni",    "Zn", "U",    "Br",   "B",  "Si",   "F"};
    return names;
}

const std::vector<ExampleWater>& ExampleWaters()
{
    // Totals in the order Al, Ca, Mg, Na, K, Fe, Fe(2), Fe(3), Mn, S(6), C(4), Cl, N(5), N(-3),
    //                     P, Pb, Cu, Ba, As, Cd, Sr, Ni, Zn, U, Br, B, Si, F.
    static const std::vector<ExampleWater> waters = {
        {"seawater.sol", "seawater.sol", "typical seawater", "Meereswasser", "mg/L", 25, 7.5, 4, 0.002,
         {0, 400, 1262, 10556, 380, 0, 0, 0, 0, 2649, 0, 18980, 0, 0,
          0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 50, 4, 1, 1}},
        {"mine.sol", "mine.sol", "acid mine water", "saures Bergbauwasser", "mg/L", 15, 3.29, 11, 0,
         {20.6, 282.1, 1153.4, 57.3, 15.2, 0, 372.1, 69.9, 30.3, 6307.9, 113.2, 77.8, 5.85, 6.57,
          0, 0.005, 0.103, 0.02, 0.01, 0.002, 0.89, 0.004, 2.02, 0.39, 0, 0, 0, 0}},
        {"heap.sol", "halde.sol", "mining heap water", "Haldensickerwasser", "mg/L", 12, 2.81, 12, 0,
         {800, 349, 1952, 24.8, 4.4, 0, 365.5, 981.5, 156, 16066, 0, 20, 11, 15.2,
          0, 0.003, 36.4, 0.008, 0.298, 0.261, 0.254, 35.2, 21.2, 7.2, 0, 0, 0, 0}},
        {"gw.sol", "gw.sol", "groundwater sample", "oberhessisches Grundwasser", "mg/L", 11.5, 6.9, 4, 0,
         {0, 84.3, 25.5, 8.26, 1.17, 0.24, 0, 0, 0.03, 22.2, 91.464, 12.8, 2.61, 0.12,
          0.02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"ib.sol", "ib.sol", "example water", "E DIN 38402-62:2013-10", "mmol/kgw", 25, 7, 4, 0.00496,
         {0, 3.818, 0.864, 0.957, 0.072, 0, 0.052, 0, 0.019, 1.52, 0, 1.805, 1.1, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    return waters;
}

// The same six lines are written both as new.sol and as H2O.sol.
std::vector<std::string> SolH2OLines()
{
    return {"SOLUTION 1 # pure water H2O", Dash, "\ttemp \t25.0", "\tpH   \t6.999765", Dash, "END"};
}

std::vector<std::string> ExampleSolLines(bool engl, const ExampleWater& w)
{
    const std::string unit = w.unit;
    // A unit counts as molar when it contains "mol": "mmol/kgw" is molar and gets "#ON" and a
    // mmol/L alkalinity, while "mg/L" is not.
    const bool molar = unit.find("mol") != std::string::npos;
    std::vector<std::string> l;
    l.push_back("SOLUTION 1 # nerix example_water");
    l.push_back("#name1\t0\t" + Quoted(engl ? w.titleEngl : w.titleGerm));
    // A positive alkalinity yields two lines, this "#Alk" header and the Alkalinity line inside
    // the block; with 0 neither is written.
    if (w.alk > 0)
        l.push_back("#Alk\t" + Num(w.alk) + "\tON");
    l.push_back(Dash);
    l.push_back("\tunits\t" + unit + (molar ? "\t#ON" : ""));
    l.push_back("\ttemp \t" + Num(w.temp));
    l.push_back("\tpH   \t" + Num(w.pH));
    // A pe of 0 leaves out the pE line.
    if (w.pe != 0)
        l.push_back("\tpE   \t" + Num(w.pe));
    l.push_back(Dash);
    if (w.alk > 0) {
        if (molar)
            l.push_back("Alkalinity \t" + Num(Times1000(w.alk)) + "\t# in mmol/L");
        else
            l.push_back("Alkalinity \t" + Num(Times1000CaCO3(w.alk)) + "\t# in ppm (CaCO3)0.5");
    }
    const auto& names = ExampleElementNames();
    // The loop stops at the shorter of the two lists, and only totals above zero are written, so
    // absent elements do not appear in the file.
    for (size_t i = 0; i < names.size() && i < w.totals.size(); ++i)
        if (w.totals[i] > 0)
            l.push_back(Padded(names[i], 6) + "\t" + Num(w.totals[i]));
    l.push_back(Dash);
    l.push_back("END");
    return l;
}

// The note line under the head carries the evaluation temperature; for example, "#temp \t10" for
// the first row.
std::vector<std::string> CalciteExmpl1995Lines(bool engl, int n, double tempEval, double temp, double pH,
                                               const double totals[8])
{
    static const char* const names[8] = {"C(4)", "Ca", "Mg", "Na", "K", "Cl", "N(5)", "S(6)"};
    return CalciteExampleLines(engl, n,
                               engl ? "taken from German norm DIN 38404 (1995)" : "DIN 38404 (1995) - C10 (Tabelle 6)",
                               "#temp \t" + Num(tempEval), temp, pH, std::string(), names, totals);
}

// The note line repeats the alkalinity in eq/L with "ON", while the block gives it ×1000 in
// mmol/L.
std::vector<std::string> CalciteExmpl2012Lines(bool engl, int n, double temp, double pH, double alk,
                                               const double totals[8])
{
    static const char* const names[8] = {"Ca", "Mg", "Na", "K", "Cl", "N(5)", "S(6)", "P"};
    return CalciteExampleLines(engl, n,
                               engl ? "taken from German norm DIN 38404-10 (2012)" : "DIN 38404-10 (2012) - Tabelle 4",
                               "#Alk \t" + Num(alk) + "\tON", temp, pH,
                               "Alkalinity\t" + Num(Times1000(alk)) + "\t# in mmol/L", names, totals);
}

// A fixed text written as it stands, without Num, so its figures keep the exact spelling shown.
std::vector<std::string> TestSolHaldeDLines()
{
    return {"SOLUTION 1 # test solution",
            "#name1\t0\t\"Haldensickerwasser\"",
            "#name2\t0\t\"Analysedaten\"",
            Dash,
            "\tunits\tmol/kgw",
            "\ttemp \t12",
            "\tpH   \t2.81",
            "\tpE   \t12.00",
            Dash,
            "\tCa\t  8.707585e-03\t# 3.490000e+02 ppm",
            "\tMg\t  8.028957e-02\t# 1.952000e+03 ppm",
            "\tNa    1.078739e-03\t# 2.480000e+01 ppm",
            "\tK\t  1.125262e-04\t# 4.400000e+00 ppm",
            "\tS(6)  1.672468e-01\t# 1.606600e+04 ppm",
            "\tC(4)  1.831639e-03\t# 2.200000e+01 ppm",
            "\tCl\t  5.641272e-04\t# 2.000000e+01 ppm",
            "\tFe(2) 6.544667e-03\t# 3.655000e+02 ppm",
            "\tFe(3) 1.757480e-02\t# 9.815000e+02 ppm",
            "\tAl\t  2.964995e-02\t# 8.000000e+02 ppm",
            "\tN(-3) 8.426328e-04\t# 1.520000e+01 ppm",
            "\tN(5)  1.774053e-04\t# 1.100000e+01 ppm",
            "\tP\t  1.052949e-05\t# 3.261382e-01 ppm",
            "\tSi\t  3.560708e-05\t# 1.000000e+00 ppm",
            "\tB\t  9.250694e-05\t# 1.000000e+00 ppm",
            "\tBr\t  1.251502e-05\t# 1.000000e+00 ppm",
            "\tF\t  5.263601e-05\t# 1.000000e+00 ppm",
            "\tAs\t  1.334729e-05\t# 1.000000e+00 ppm",
            "\tSr\t  1.141292e-05\t# 1.000000e+00 ppm",
            "\tMn    1.0e-4",
            "\tCu    1.0e-5",
            "\tPb    1.0e-5",
            "\tI     1.0e-5",
            "\tU     1.0e-5",
            "\tCr    1.0e-5",
            "\tNi    1.0e-5",
            "\tZn    1.0e-5",
            "\tMo    1.0e-5",
            "\tCd    1.0e-5",
            "\tHg    1.0e-5",
            Dash,
            "END"};
}

void WriteSolH2O(const std::string& folder, const std::string& name)
{
    WriteLines(JoinPath(folder, name + ".sol"), SolH2OLines());
}

void WriteExampleSol(bool engl, const std::string& pathEngl, const std::string& pathGerm, const ExampleWater& w)
{
    WriteLines(engl ? pathEngl : pathGerm, ExampleSolLines(engl, w));
}

void WriteCalciteExmpl1995(bool engl, int n, const std::string& folder, double tempEval, double temp, double pH,
                           const double totals[8])
{
    // The file name depends on the language: "calcite-3.sol" in English and "BspC3.sol" otherwise;
    // IsExampleFileName accepts both forms.
    const std::string file = (engl ? "calcite-" : "BspC") + std::to_string(n) + ".sol";
    WriteLines(JoinPath(folder, file), CalciteExmpl1995Lines(engl, n, tempEval, temp, pH, totals));
}

void WriteCalciteExmpl2012(bool engl, int n, const std::string& folder, double temp, double pH, double alk,
                           const double totals[8])
{
    WriteLines(JoinPath(folder, "C" + std::to_string(n) + ".sol"),
               CalciteExmpl2012Lines(engl, n, temp, pH, alk, totals));
}

// Only one of each water's two file names is written, chosen by engl; any failed write throws and
// the files after it are not written.
void WriteExampleFiles(bool engl, const std::string& folder)
{
    WriteSolH2O(folder, "new");
    WriteSolH2O(folder, "H2O");
    for (const ExampleWater& w : ExampleWaters())
        WriteExampleSol(engl, JoinPath(folder, w.fileEngl), JoinPath(folder, w.fileGerm), w);
    // Counting starts again for each table and is pre-incremented, so the files run from 1 to the
    // row count, the same range IsExampleFileName checks.
    int n = 0;
    for (const Row1995& r : Table1995)
        WriteCalciteExmpl1995(engl, ++n, folder, r.tempEval, r.temp, r.pH, r.totals);
    n = 0;
    for (const Row2012& r : Table2012)
        WriteCalciteExmpl2012(engl, ++n, folder, r.temp, r.pH, r.alk, r.totals);
}

// The language flag is ignored; the file is always haldeD.sol with the fixed text.
void WriteTestSolHaldeD(bool /*engl*/, const std::string& folder)
{
    WriteLines(JoinPath(folder, "haldeD.sol"), TestSolHaldeDLines());
}

void DelTestFiles(const std::string& folder)
{
    for (const char* name : {"haldeD_pH_1.sol", "C1_FeNH4(SO4)2_2H2O.sol"}) {
        const fs::path p(JoinPath(folder, name));
        std::error_code ec;
        // A failure while checking is treated as "not there" through ec, so only the removal
        // itself can throw.
        if (fs::exists(p, ec))
            fs::remove(p); // a file that cannot be removed throws to the caller
    }
}

// A name counts when it matches any file that one of the writers here can produce, in either
// language.
bool IsExampleFileName(const std::string& name)
{
    if (name == "new.sol" || name == "H2O.sol" || name == "haldeD.sol")
        return true;
    for (const ExampleWater& w : ExampleWaters())
        if (name == w.fileEngl || name == w.fileGerm)
            return true;
    // The loops run from 1 to the table sizes, matching the pre-incremented numbering in
    // WriteExampleFiles.
    for (size_t n = 1; n <= std::size(Table1995); ++n)
        if (name == "calcite-" + std::to_string(n) + ".sol" || name == "BspC" + std::to_string(n) + ".sol")
            return true;
    for (size_t n = 1; n <= std::size(Table2012); ++n)
        if (name == "C" + std::to_string(n) + ".sol")
            return true;
    return false;
}

// A path counts only when its file name is an example name and its folder is the one stored under
// DIR_INP, so the same name in any other folder is not an example target.
bool IsExampleTarget(const std::string& path)
{
    const fs::path p(path);
    if (!IsExampleFileName(p.filename().string()))
        return false;
    PAR par;
    return par.HasStr("DIR_INP") && SamePath(p.parent_path().string(), par.Text("DIR_INP"));
}

// The message is built with the name filled in, in English or German, and tells the user to choose
// another name.
QString ExampleRefusedText(bool english, const QString& fileName)
{
    return english ? QStringLiteral("\"%1\" is an example water that nerix writes anew at every start.\n"
                                    "The water was not saved; please choose another name.")
                         .arg(fileName)
                   : QStringLiteral("\"%1\" ist ein Beispielwasser, das nerix bei jedem Start neu schreibt.\n"
                                    "Das Wasser wurde nicht gespeichert; bitte wählen Sie einen anderen Namen.")
                         .arg(fileName);
}
