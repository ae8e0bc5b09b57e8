// Result-table parts and series tables against golden files.
//
// The golden files pin the layout: labels, order, separators, units, number formats, CR LF and code
// page 1252. The cells of the derived water properties (Eh, TDS, conductivity, alkalinity, hardness,
// charge sums) are checked here against the record's own values in the stated format and stand as
// "{}" in the golden files, so the goldens do not change when those properties are refined.
// Regenerate with NERIX_UPDATE_GOLDEN=1 and read the diff before committing it.
#include "sols_fixture.h"

#include "fdat.h"
#include "sdata.h"
#include "sp.h"
#include "test_locale.h"
#include "textfile.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace sols_fixture;

namespace {

const fs::path kGolden = fs::path(NERIX_TESTS_DIR) / "core" / "golden";

bool UpdateGolden()
{
    const char* e = std::getenv("NERIX_UPDATE_GOLDEN");
    return e && *e && std::string(e) != "0";
}

std::vector<std::string> Split(const std::string& s, const std::string& sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + sep.size();
    }
}

std::string Join(const std::vector<std::string>& v, const std::string& sep)
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i)
        out += (i ? sep : "") + v[i];
    return out;
}

// Expected cell of record k for a row label of a derived property; nullopt-like "" for other rows.
using CellRule = std::function<std::string(const SOL&, int k)>;

std::string F(double v, int p, int n)
{
    return numfmt::Fixed(v, p, n, numfmt::UserDecimalSeparator());
}

std::map<std::string, CellRule> DerivedRows(bool mass)
{
    const bool en = SOLS::english;
    const int ec = SOLS::ecType;
    auto guarded = [](std::function<double(const SOL&)> f) {
        return [f](const SOL& r, int) {
            return std::fabs(r.Const("#perc")) > 99 ? std::string("---") : F(f(r), 6, 2);
        };
    };
    const int m = en && mass ? 1 : 0;
    const int h = !mass ? 0 : (en ? 3 : 2);
    std::map<std::string, CellRule> rules;
    rules["Eh"] = [](const SOL& r, int k) { return k == 0 && r.Const("pE") == 0 ? std::string("---") : F(r.Eh(), 6, 3); };
    rules["TDS"] = guarded([](const SOL& r) { return r.TDS(); });
    rules[en ? "EC at T" : "LF (T)"] =
        guarded([ec](const SOL& r) { return r.Conductivity(ec); }); // 10.5, 12 and 12 degrees C
    rules[en ? "EC_25" : "LF_25"] = guarded([ec](const SOL& r) { return r.ConductivityAtTemp(ec); });
    rules[en ? "Alkalinity" : "Alkalinit\xE4t"] = guarded([m](const SOL& r) { return r.Alkalinity(m); });
    rules[en ? "CH" : "KH"] = guarded([h](const SOL& r) { return r.AlkalinityIn(h); });
    rules[en ? "TH" : "GH"] = guarded([h](const SOL& r) { return r.Hardness(h); });
    auto G = [](double v) {
        return numfmt::General(v, SOLS::precision, SOLS::digits, numfmt::UserDecimalSeparator());
    };
    rules[SOLS::labelSum + " " + SOLS::labelCations + ":"] = [G](const SOL& r, int) { return G(r.SpeciesCationSum()); };
    rules[SOLS::labelSum + " " + SOLS::labelAnions + ":"] = [G](const SOL& r, int) { return G(r.SpeciesAnionSum()); };
    return rules;
}

// Checks the derived cells of a table part against the records and replaces them by "{}".
std::string NormalizePart(const std::string& bytes, SOL* const recs[], int last, bool mass)
{
    const auto rules = DerivedRows(mass);
    std::vector<std::string> lines = Split(bytes, "\r\n");
    for (auto& line : lines) {
        std::vector<std::string> cells = Split(line, "\t");
        auto it = rules.find(cells[0]);
        if (it == rules.end())
            continue;
        for (int k = 0; k <= last; ++k) {
            std::string& cell = cells.at(2 + k);
            EXPECT_EQ(cell, it->second(*recs[k], k)) << "row " << cells[0] << ", record " << k;
            if (cell != "---")
                cell = "{}";
        }
        line = Join(cells, "\t");
    }
    return Join(lines, "\r\n");
}

// The same for the Eh and conductivity columns of a series table.
std::string NormalizeSeries(const std::string& bytes, SOL* const recs[])
{
    std::vector<std::string> lines = Split(bytes, "\r\n");
    const std::vector<std::string> heads = Split(lines.at(0), "\t");
    for (size_t row = 2; row < lines.size(); ++row) {
        if (lines[row].empty())
            continue;
        std::vector<std::string> cells = Split(lines[row], "\t");
        if (cells.at(1) == SOLS::kMissingCell)
            continue;
        const SOL& r = *recs[std::stoi(cells[0])];
        for (size_t c = 0; c < heads.size(); ++c) {
            std::string want;
            if (heads[c] == "Eh")
                want = F(r.Eh(), 8, 5);
            else if (heads[c] == "EC_25" || heads[c] == "LF_25")
                want = F(r.ConductivityAtTemp(SOLS::ecType), 6, 5);
            else
                continue;
            EXPECT_EQ(cells[c], want) << heads[c] << " in row " << row;
            cells[c] = "{}";
        }
        lines[row] = Join(cells, "\t");
    }
    return Join(lines, "\r\n");
}

void CompareWithGolden(const fs::path& golden, const std::string& got)
{
    if (UpdateGolden()) {
        fs::create_directories(golden.parent_path());
        ASSERT_TRUE(WriteFileAtomic(golden.string(), got)) << golden;
        return;
    }
    std::string want;
    ASSERT_TRUE(ReadFileBytes(golden.string(), want)) << "missing golden file " << golden;
    EXPECT_EQ(got, want) << "differs from " << golden;
}

class SolsTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = fs::temp_directory_path() / ("nerix_sols_" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        SOL::SetErrFile((scratch / "error.txt").string());
        SDATA::SetErrFile((scratch / "error.txt").string());
        PinTablesAndDefaults();
    }
    static void TearDownTestSuite() { fs::remove_all(scratch); }

    void SetUp() override
    {
        SOLS::precision = 7;
        SOLS::digits = 3;
        SOLS::mixWaters = false;
        SOLS::SetEcType(0);
    }
    void TearDown() override
    {
        SOLS::SetReportLanguage(true);
        numfmt::SetUserDecimalSeparator('.');
    }

    static void Language(bool english)
    {
        SOLS::SetReportLanguage(english);
        numfmt::SetUserDecimalSeparator(english ? '.' : ',');
    }

    void WriteAllParts(const char* lang)
    {
        auto t = MakeRunTriple();
        const fs::path dir = scratch / lang;
        fs::create_directories(dir);
        for (const auto& p : SOLS::PartKinds()) {
            const std::string path = (dir / p.file).string();
            SOLS tables;
            ASSERT_TRUE(tables.WriteTablePart(path, t->data(), 2, p.kind)) << p.file;
            std::string bytes;
            ASSERT_TRUE(ReadFileBytes(path, bytes));
            CompareWithGolden(kGolden / "sols" / lang / p.file, NormalizePart(bytes, t->data(), 2, p.kind < 0));
        }
    }

    void WriteAllSeries(const std::string& lang)
    {
        auto t = MakeSeries();
        const fs::path dir = scratch / ("series_ion_" + lang);
        fs::create_directories(dir);
        struct { int type; const char* name; int unit; } tables[] = {
            {1, "t_elm_M.txt", 2}, {1, "t_elm_G.txt", -2}, {3, "t_ion_M.txt", 2},
            {3, "t_ion_G.txt", -2}, {2, "t_phs_M.txt", 2}, {2, "t_phs_G.txt", -2},
        };
        for (const auto& s : tables) {
            const std::string path = (dir / s.name).string();
            ASSERT_TRUE(SOLS::WriteSeriesTable(s.type, 0, 2, t->data(), path, s.unit)) << s.name;
            std::string bytes;
            ASSERT_TRUE(ReadFileBytes(path, bytes));
            CompareWithGolden(kGolden / "series" / lang / s.name, NormalizeSeries(bytes, t->data()));
        }
    }

    static fs::path scratch;
};

fs::path SolsTables::scratch;

} // namespace

TEST_F(SolsTables, AllNineteenPartsInEnglish)
{
    ScopedLocale en("C.UTF-8");
    Language(true);
    WriteAllParts("en");
}

TEST_F(SolsTables, AllNineteenPartsInGermanWithDecimalComma)
{
    ScopedLocale de("de_DE.UTF-8");
    Language(false);
    WriteAllParts("de");
}

TEST_F(SolsTables, SeriesTablesWithAFailedStep)
{
    ScopedLocale en("C.UTF-8");
    Language(true);
    WriteAllSeries("en");
}

TEST_F(SolsTables, SeriesTablesInGermanWithDecimalComma)
{
    ScopedLocale de("de_DE.UTF-8");
    Language(false);
    WriteAllSeries("de");
}

TEST_F(SolsTables, FdatReadsTheSeriesTablesBack)
{
    for (char sep : {'.', ','}) {
        ScopedLocale de("de_DE.UTF-8");
        Language(sep == '.');
        auto t = MakeSeries();
        // the folder's own name holds "_ion_": the kinds must still come from the file names
        const fs::path dir = scratch / (std::string("round_ion_") + (sep == '.' ? "en" : "de"));
        fs::create_directories(dir);
        const char* names[6] = {"t_elm_M.txt", "t_elm_G.txt", "t_ion_M.txt", "t_ion_G.txt", "t_phs_M.txt", "t_phs_G.txt"};
        const int types[6] = {1, 1, 3, 3, 2, 2};
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(SOLS::WriteSeriesTable(types[i], 0, 2, t->data(), (dir / names[i]).string(), i % 2 ? -2 : 2));

        FDAT f;
        for (int kind = 0; kind < 3; ++kind) {
            ASSERT_EQ(f.ListTableFiles(kind, dir.string()), 2) << kind;
            const char* marker[3] = {"_elm_", "_ion_", "_phs_"};
            EXPECT_EQ(f.TablePath(0), (dir / (std::string("t") + marker[kind] + "G.txt")).string());
            EXPECT_EQ(f.TablePath(1), (dir / (std::string("t") + marker[kind] + "M.txt")).string());
        }
        EXPECT_EQ(f.ListTableFiles(9, dir.string()), 6);

        ASSERT_EQ(f.ListTableFiles(1, dir.string()), 2);
        const int m = 1; // the mmol/L table
        EXPECT_EQ(f.TabRows(m), 5);
        EXPECT_EQ(f.TabCols(m), 15); // the tab after the last cell adds no column
        const SOL& r2 = *t->recs[2];
        struct { const char* head; double want; } cells[] = {
            {"pH", r2.Const("pH")},     {"pe", r2.Const("pE")},      {"Temp", 25},
            {"Alkalinity", 1.95},       {"pCO2", 2.45},              {"Na+", 2.99},
            {"Cl-", 3},                 {"HCO3-", 1.9},              {"CO2", 0.12},
            {"reac_NaCl", 3},           {"OH-", 0},
            {"Eh", r2.Eh()},
            {sep == '.' ? "EC_25" : "LF_25", r2.ConductivityAtTemp(SOLS::ecType)},
        };
        for (const auto& c : cells) {
            const int col = f.FindColumn(m, c.head, 0);
            ASSERT_GE(col, 0) << c.head;
            EXPECT_NEAR(f.CellValue(m, 4, col), c.want, 1e-5 * std::max(1.0, std::fabs(c.want))) << c.head;
        }
        EXPECT_EQ(f.CellText(m, 1, f.FindColumn(m, "Na+", 0)), "mmol/L");
        EXPECT_EQ(f.CellText(m, 3, 0), "1");
        EXPECT_LT(f.CellValue(m, 3, f.FindColumn(m, "pH", 0)), -999.9); // the failed step is marked missing
        EXPECT_EQ(f.CellValue(m, 2, 0), 0);
        EXPECT_EQ(f.CellValue(m, 4, 0), 2);
        EXPECT_EQ(f.FindColumn(m, "reac_HCl", 0), -1);
    }
}

TEST_F(SolsTables, SeriesInTimeModeAndWithoutCarbon)
{
    ScopedLocale en("C.UTF-8");
    Language(true);
    Triple t(2);
    t.Const("#time", {30, 90.5});
    t.Const("pH", {7, 7.1});
    t.Elem("Ca", {1, 1.1});
    const std::string path = (scratch / "t_elm_M.txt").string();
    ASSERT_TRUE(SOLS::WriteSeriesTable(1, 0, 1, t.data(), path, 2));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time\tpH\tpe\tEh\tTemp\tEC_25\tCa\t");
    EXPECT_EQ(lines[1], "sec\t-\t-\tmV\t\xB0" "C\tuS/cm\tmmol/L\t");
    EXPECT_EQ(lines[2].substr(0, 9), "30.00\t7.0");
    EXPECT_EQ(lines[3].substr(0, 9), "90.50\t7.1");

    // the last record decides the time mode
    t.Const("#time", {30, 0});
    t.recs[1]->SetName("no_convergence");
    ASSERT_TRUE(SOLS::WriteSeriesTable(1, 0, 1, t.data(), path, 2));
    ASSERT_TRUE(ReadTextLines(path, lines));
    EXPECT_EQ(lines[0].substr(0, 5), "step\t");
    EXPECT_EQ(lines[1].substr(0, 2), "-\t");
    EXPECT_EQ(lines[2].substr(0, 2), "0\t");
    EXPECT_EQ(lines[3], "1\t-9999\t-9999\t-9999\t-9999\t-9999\t-9999\t");

    // a table that cannot be written is reported and leaves no file
    EXPECT_FALSE(SOLS::WriteSeriesTable(1, 0, 1, t.data(), (scratch / "none" / "t.txt").string(), 2));
    EXPECT_FALSE(fs::exists(scratch / "none"));
}

TEST_F(SolsTables, HeadLineAndKindsWithoutSections)
{
    ScopedLocale en("C.UTF-8");
    Language(true);
    auto t = MakeRunTriple();
    std::string out;
    SOLS::mixWaters = true;
    SOLS::WriteHeadLine(out, t->data(), 2, 2);
    EXPECT_EQ(out, "Ions\t---\tWater_1\tWater_2\tMixwater\t\n");
    SOLS::mixWaters = false;
    out.clear();
    SOLS::WriteHeadLine(out, t->data(), 1, -3);
    EXPECT_EQ(out, "Minerals\tin mg/L\tInput\tOutput_1\t\n");

    // a kind outside the table writes only the head line; the new part replaces the old file
    const std::string path = (scratch / "w.pun").string();
    ASSERT_TRUE(WriteFileAtomic(path, std::string(5000, 'x')));
    SOLS tables;
    ASSERT_TRUE(tables.WriteTablePart(path, t->data(), 2, -41));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "SI\t---\tInput\tOutput_1\tOutput_2\t\r\n");

    // a part that cannot be written is reported
    EXPECT_FALSE(tables.WriteTablePart((scratch / "none" / "wa1.pun").string(), t->data(), 2, 1));
    EXPECT_EQ(SOLS::PartKinds().size(), 19u);
    EXPECT_EQ(SOLS::PartFileName(-35), "wi2.pun");
    EXPECT_EQ(SOLS::PartFileName(6), "");
}

TEST_F(SolsTables, RecordServices)
{
    auto t = MakeRunTriple();
    SOL target;
    SOLS::CopyPhases(target, *t->recs[2]);
    EXPECT_DOUBLE_EQ(target.Part(PART_PHS)->Value("Calcite", 0, 1), 0.3);
    EXPECT_DOUBLE_EQ(target.Part(PART_PHS)->Value3("Calcite"), 0); // saturation indices stay
    t->recs[2]->Part(PART_EXC)->SetKByName("RCl", 2.5);
    SOLS::CopyExchange(target, *t->recs[2]);
    EXPECT_DOUBLE_EQ(target.Part(PART_EXC)->Value("RCl", 0, 1), 0.25);
    EXPECT_DOUBLE_EQ(target.Part(PART_EXC)->KByName("RCl"), 2.5);
    SOLS::CopySurface(target, *t->recs[1]);
    EXPECT_DOUBLE_EQ(target.Part(PART_SUR)->Value("Hfo_wOH", 0, 1), 0.2);

    EXPECT_FALSE(SOLS::IsNoConvergence(*t->recs[0]));
    t->recs[0]->SetName("pH no_convergence [3]");
    EXPECT_TRUE(SOLS::IsNoConvergence(*t->recs[0]));

    SP* elm = t->recs[0]->Part(PART_ELM);
    EXPECT_FALSE(SOLS::AnyAbove(PART_ELM, t->data(), 2, elm->elem("O(0)"), 1e-22)); // 5e-7 in the last record
    EXPECT_TRUE(SOLS::AnyAbove(PART_ELM, t->data(), 1, elm->elem("O(0)"), 1e-22));
    EXPECT_FALSE(SOLS::AnyAbove(PART_PHS, t->data(), 2, t->recs[0]->Part(PART_PHS)->elem("CO2(g)"), 1e-22));
    EXPECT_TRUE(SOLS::AnyAbove(PART_PHS, t->data(), 2, t->recs[0]->Part(PART_PHS)->elem("Calcite"), 1e-22));
    EXPECT_FALSE(SOLS::AnyAbove(PART_PHS, t->data(), 2, t->recs[0]->Part(PART_PHS)->elem("Calcite"), 0.3));
}

TEST(WordList, SplitsAsLinesOfAStream)
{
    EXPECT_EQ(WordList("a b ", ' ').words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(WordList("a  b", ' ').words, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(WordList("", ' ').words.empty());
    EXPECT_EQ(WordList(" ", ' ').words, (std::vector<std::string>{""}));
}

// The conductivity at the waters' own temperatures: a row only when a column is not at 25 degrees C,
// named by the temperature to one decimal (as the report names it) when the columns share it, and by
// "T" (each column at its own, the T row) when they differ: a mixing of sea water at 25 degrees C
// with groundwater at 11.5 degrees C is no water at 11.
TEST_F(SolsTables, ConductivityRowAtTheWaterTemperature)
{
    ScopedLocale en("C.UTF-8");
    struct {
        std::vector<double> temps;
        bool english;
        const char* label;
    } cases[] = {
        {{25.0}, true, nullptr},
        {{24.96, 25.04}, true, nullptr},
        {{25.9},
         true,
         "\nEC at 25.9\xB0"
         "C\tuS/cm\t"},
        {{24.9},
         true,
         "\nEC at 24.9\xB0"
         "C\tuS/cm\t"},
        {{24.9},
         false,
         "\nLF (24,9\xB0"
         "C)\tuS/cm\t"}, // the German separator
        {{-0.5},
         true,
         "\nEC at -0.5\xB0"
         "C\tuS/cm\t"},
        {{11.5, 11.5, 11.5},
         true,
         "\nEC at 11.5\xB0"
         "C\tuS/cm\t"},
        {{10.0, 10.0},
         false,
         "\nLF (10\xB0"
         "C)\tuS/cm\t"},
        {{11.5, 25.0, 21.6}, true, "\nEC at T\tuS/cm\t"},
        {{25.0, 11.5, 21.6}, false, "\nLF (T)\tuS/cm\t"},
    };
    for (const auto& c : cases) {
        Language(c.english);
        Triple t(int(c.temps.size()));
        t.Const("temp", c.temps);
        std::string out;
        SOLS::WriteParameterRows(out, t.data(), t.last(), 2);
        const bool any = out.find(c.english ? "\nEC at " : "\nLF (") != std::string::npos;
        EXPECT_EQ(any, c.label != nullptr) << c.temps[0];
        if (c.label) {
            EXPECT_NE(out.find(c.label), std::string::npos) << c.temps[0] << "\n" << out;
        }
    }
}

// Every species group of the species table by element shows its species, or is left out: the run's
// Fe(3) holds a total but none of its species is reported, and gets no heading over nothing.
TEST_F(SolsTables, EverySpeciesGroupShowsItsSpecies)
{
    auto t = MakeRunTriple();
    for (const bool sorted : {false, true}) {
        std::string out;
        SOLS::WriteSpeciesByElement(out, t->data(), 2, 2, sorted);
        const std::vector<std::string> lines = Split(out, "\n");
        int groups = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(" Species:") == std::string::npos)
                continue;
            ++groups;
            ASSERT_LT(i + 1, lines.size()) << lines[i];
            EXPECT_EQ(lines[i + 1].find(" Species:"), std::string::npos) << lines[i] << " stands over nothing";
            EXPECT_FALSE(lines[i + 1].empty()) << lines[i] << " stands over nothing";
        }
        EXPECT_GT(groups, 5);
        EXPECT_EQ(out.find("Fe(3) Species:"), std::string::npos);
    }
}

// Figures too small for the decimals of their row keep their significant digits: a boiler feed
// water with 0.0041 meq/L of alkalinity and hardness is no water without them. Under both
// separators; a figure that the decimals show, and zero, keep the fixed format.
TEST_F(SolsTables, SmallFiguresKeepTheirDigits)
{
    struct {
        double meq;       // alkalinity and hardness, meq/L
        const char* shown; // the cell, with '.' as the separator
    } cases[] = {
        {0.0041, "0.0041"}, {0.00499, "0.00499"}, {0.005, "0.01"}, {2.406, "2.41"},
        {0, "0.00"},        {1.5e-9, "1.5E-009"},
    };
    for (const char sep : {'.', ','}) {
        numfmt::SetUserDecimalSeparator(sep);
        for (const auto& c : cases) {
            Triple t(1);
            t.Const("#Alk", {c.meq / 1000});
            t.Elem("Ca", {c.meq / 2}); // total hardness 2 x Ca
            std::string out;
            SOLS::WriteParameterRows(out, t.data(), 0, 2);
            std::string want = c.shown;
            for (char& ch : want)
                if (ch == '.')
                    ch = sep;
            for (const char* row : {"\nAlkalinity\tmeq/L\t", "\nCH\tmeq/L\t", "\nTH\tmeq/L\t"})
                EXPECT_NE(out.find(row + want + "\t"), std::string::npos) << row << c.meq << "\n" << out;
        }
    }
    numfmt::SetUserDecimalSeparator('.');
}

// An element given as a total of a redox element alone (the run reports none of its valence
// states) groups its states' species under the total; an element of which the species list holds
// no species is named with a line that says so.
TEST_F(SolsTables, NoElementOfTheWaterIsLeftOutOfTheSpeciesGroups)
{
    struct {
        const char* element;
        const char* species; // present in the water, or nullptr
        const char* want;
    } cases[] = {
        {"Fe", "Fe+2", "Fe Species:\t---\t---\t\nFe+2\tmmol/L\t0.008\t\n"},
        {"N(-3)", nullptr, "N(-3) Species:\t---\t---\t\n(no species listed)\t---\t---\t\n"},
    };
    for (const auto& c : cases) {
        Triple t(1);
        t.Elem(c.element, {0.01});
        if (c.species)
            t.Part(PART_ION, c.species, {0.008});
        for (const bool sorted : {false, true}) {
            std::string out;
            SOLS::WriteSpeciesByElement(out, t.data(), 0, 2, sorted);
            EXPECT_NE(out.find(c.want), std::string::npos) << c.element << "\n" << out;
        }
    }
}
