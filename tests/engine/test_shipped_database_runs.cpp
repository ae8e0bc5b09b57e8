// Whole runs on the shipped database files, the add-ons appended as the program appends them: the same
// numbers under a German locale, a phase named in capitals (the add-ons' SULFUR) read as data, two iron
// phases of the add-ons over little iron.
#include "phre33.h"

#include "../common/test_locale.h"
#include "engine_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kLib = NERIX_BUILD_DIR "/LIB/";

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The project database with add-on files appended, written beside the test.
std::string Database(const std::vector<std::string>& addOns, const std::string& extra = "")
{
    std::string text = ReadFile(kLib + "wateq4f.dat");
    EXPECT_FALSE(text.empty());
    for (auto& a : addOns)
        text += "\n" + ReadFile(kLib + a);
    text += "\n" + extra;
    std::string path = "shipped_database_runs_db";
    for (auto& a : addOns)
        path += "_" + a;
    path += extra.empty() ? ".dat" : "_extra.dat";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct RunResult {
    int errors = -1;
    std::vector<std::string> lines;
    std::string errorText;
};

RunResult RunOnce(const std::string& database, const std::string& input, const std::string& report = "")
{
    RunResult r;
    int id = CreateIPhreeqc();
    EXPECT_GE(id, 0);
    EXPECT_EQ(LoadDatabase(id, database.c_str()), 0) << GetErrorString(id);
    if (!report.empty()) {
        SetOutputFileName(id, report.c_str());
        SetOutputFileOn(id, 1);
    }
    r.errors = RunString(id, input.c_str());
    r.errorText = GetErrorString(id);
    for (int i = 0; i < GetSelectedOutputStringLineCount(id); ++i)
        r.lines.push_back(GetSelectedOutputStringLine(id, i));
    DestroyIPhreeqc(id);
    return r;
}

// Value of a column of the last line, by heading.
double Column(const RunResult& r, const std::string& heading)
{
    if (r.lines.size() < 2)
        return -12345;
    std::istringstream h(r.lines.front()), v(r.lines.back());
    std::string hw, vw;
    while (h >> hw && v >> vw)
        if (hw == heading)
            return std::stod(vw);
    ADD_FAILURE() << "no column " << heading;
    return -12345;
}

const char* kWaterInput = "SELECTED_OUTPUT\n"
                          " -high_precision true\n"
                          " -totals Ca C(4) Na\n"
                          " -saturation_indices Calcite Gypsum\n"
                          "SOLUTION 1\n"
                          " units mmol/kgw\n"
                          " temp 25\n"
                          " pH 7.5\n"
                          " Ca 1.5\n"
                          " Na 2.25\n"
                          " Alkalinity 2.5\n"
                          " S(6) 1.0\n"
                          " Cl 1.25 charge\n"
                          "EQUILIBRIUM_PHASES 1\n"
                          " Calcite 0 0.001\n"
                          "END\n";

TEST(EngineLocale, OutputIsTheSameUnderAGermanLocale)
{
    const std::string db = Database({});
    RunResult c = RunOnce(db, kWaterInput, "shipped_database_runs_c.out");
    RunResult de;
    {
        ScopedLocale german("de_DE.UTF-8");
        de = RunOnce(db, kWaterInput, "shipped_database_runs_de.out");
    }
    ASSERT_EQ(c.errors, 0) << c.errorText;
    ASSERT_EQ(de.errors, 0) << de.errorText;
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines, de.lines);
    EXPECT_NE(c.lines[1].find("\t  7.500000000000e+00\t"), std::string::npos) << c.lines[1];
    EXPECT_EQ(c.lines[1].find(','), std::string::npos);
    std::string reportC = ReadFile("shipped_database_runs_c.out");
    EXPECT_NE(reportC.find("pH  =     7.500"), std::string::npos);
    EXPECT_EQ(reportC, ReadFile("shipped_database_runs_de.out"));
}

// The figures of a refusal are written with a point under a German desktop too, like every other number
// of the engine: the pressure and amount of a water beyond its stability, a temperature out of range.
TEST(EngineLocale, RefusalFiguresHaveAPointUnderAGermanLocale)
{
    const std::string goethite =
        ReadFile(std::string(NERIX_TESTS_DIR) + "/engine/cases/error_pe_by_goethite_iron_total_ph9.pqi");
    ASSERT_FALSE(goethite.empty());
    const struct {
        std::string input, figures;
    } cases[] = {
        {goethite, "at 10^4.6 atm (61.7 mol/kgw of H(0)); beyond 1 atm"},
        {"SOLUTION 1\n temp 120.5\n Na 1\n Cl 1\nEND\n", "temperature 120.5 degrees C"},
    };
    ScopedLocale german("de_DE.UTF-8");
    for (const auto& c : cases) {
        const RunResult r = RunOnce(Database({}), c.input);
        EXPECT_GT(r.errors, 0);
        EXPECT_NE(r.errorText.find(c.figures), std::string::npos) << r.errorText;
    }
}

TEST(EngineKeywords, PhaseNamedInCapitalsIsData)
{
    // SULFUR stands in the middle of a PHASES block; the phase after it must still be defined
    const std::string extra = "PHASES\n"
                              "SULFUR\n"
                              "\tS + H2O = 0.5O2 + H+ + HS-\n"
                              "\tlog_k -45.098\n"
                              "Sulfur_copy\n"
                              "\tS + H2O = 0.5O2 + H+ + HS-\n"
                              "\tlog_k -45.098\n"
                              "Calcite_copy\n"
                              "\tCaCO3 = CO3-2 + Ca+2\n"
                              "\tlog_k -8.48\n"
                              "phases # a keyword in small letters still starts a block\n"
                              "Gypsum_copy\n"
                              "\tCaSO4:2H2O = Ca+2 + SO4-2 + 2H2O\n"
                              "\tlog_k -4.58\n";
    const std::string input = "SELECTED_OUTPUT\n -high_precision true\n"
                              " -saturation_indices SULFUR Sulfur_copy Calcite_copy Calcite Gypsum_copy Gypsum\n"
                              "SOLUTION 1\n units mmol/kgw\n pH 7\n pe -3\n Ca 2\n C(4) 4\n S(6) 1\n S(-2) 0.1\n"
                              "END\n";
    RunResult r = RunOnce(Database({}, extra), input);
    ASSERT_EQ(r.errors, 0) << r.errorText;
    EXPECT_GT(Column(r, "si_SULFUR"), -900);
    EXPECT_NEAR(Column(r, "si_SULFUR"), Column(r, "si_Sulfur_copy"), 1e-9);
    EXPECT_NEAR(Column(r, "si_Calcite_copy"), Column(r, "si_Calcite"), 0.02);
    EXPECT_NEAR(Column(r, "si_Gypsum_copy"), Column(r, "si_Gypsum"), 0.02);

    // the add-on file keeps SULFUR last; with every add-on appended it is defined too
    RunResult all = RunOnce(Database({"a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"}), input);
    ASSERT_EQ(all.errors, 0) << all.errorText;
    EXPECT_NEAR(Column(all, "si_SULFUR"), Column(r, "si_SULFUR"), 0.05);
}

// The groundwater example (mg/L) with two iron phases. Hematite is by far the more stable: it takes up the iron
// and the hydroxysulfate stays undersaturated (or dissolves completely when some is present).
std::string GroundwaterWithPhases(const std::string& phases)
{
    return "SELECTED_OUTPUT\n -high_precision true\n -totals Fe S(6)\n"
           " -equilibrium_phases Hematite Fe8O8(OH)6SO4(e)\n"
           " -saturation_indices Hematite Fe8O8(OH)6SO4(e)\n"
           "SOLUTION 0\n units mg/L\n temp 11.5\n pH 6.9\n pe 4\n Ca 84.3\n Mg 25.5\n Na 8.26\n K 1.17\n"
           " Fe 0.24\n Mn 0.03\n S(6) 22.2\n C(4) 91.464\n Cl 12.8\n N(5) 2.61\n N(-3) 0.12\n P 0.02\n"
           "EQUILIBRIUM_PHASES 1\n" +
           phases + "END\n";
}

TEST(EngineConvergence, TwoIronPhasesOverLittleIron)
{
    const std::string db = Database({"a_add.dat"});
    RunResult alone = RunOnce(db, GroundwaterWithPhases(" Hematite 0 0\n"));
    ASSERT_EQ(alone.errors, 0) << alone.errorText;
    ASSERT_EQ(alone.lines.size(), 3u);
    // iron total of the water before the step: 0.24 mg/L, a little less per kg of water
    double feTotal = 0;
    {
        std::istringstream h(alone.lines[0]), v(alone.lines[1]);
        std::string hw, vw;
        while (h >> hw && v >> vw)
            if (hw == "Fe")
                feTotal = std::stod(vw);
    }
    EXPECT_NEAR(feTotal, 0.24e-3 / 55.845, 0.01 * 0.24e-3 / 55.845);
    // practically all of it goes into hematite, two Fe per formula
    EXPECT_NEAR(Column(alone, "Hematite"), feTotal / 2, 1e-3 * feTotal);
    EXPECT_NEAR(Column(alone, "si_Hematite"), 0.0, 1e-8);
    EXPECT_LT(Column(alone, "Fe"), 1e-3 * feTotal);

    const struct {
        const char* phases;
        double fe8Initial;
    } cases[] = {
        {" Hematite 0 0\n Fe8O8(OH)6SO4(e) 0 0\n", 0.0},
        {" Fe8O8(OH)6SO4(e) 0 0\n Hematite 0 0\n", 0.0},
        {" Hematite 0 0\n Fe8O8(OH)6SO4(e) 0 1e-6\n", 1e-6}, // dissolves completely
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.phases);
        RunResult r = RunOnce(db, GroundwaterWithPhases(c.phases));
        ASSERT_EQ(r.errors, 0) << r.errorText;
        ASSERT_EQ(r.lines.size(), 3u);
        EXPECT_EQ(Column(r, "Fe8O8(OH)6SO4(e)"), 0.0);
        EXPECT_NEAR(Column(r, "d_Fe8O8(OH)6SO4(e)"), -c.fe8Initial, 1e-15);
        EXPECT_LT(Column(r, "si_Fe8O8(OH)6SO4(e)"), -1.0);
        EXPECT_NEAR(Column(r, "si_Hematite"), 0.0, 1e-8);
        EXPECT_NEAR(Column(r, "Hematite"), (feTotal + 8 * c.fe8Initial) / 2, 1e-3 * feTotal);
        if (c.fe8Initial == 0) {
            EXPECT_NEAR(Column(r, "pH"), Column(alone, "pH"), 1e-8);
            EXPECT_NEAR(Column(r, "S(6)"), Column(alone, "S(6)"), 1e-12);
        }
    }
}

// Ammonium nitrate in pure water comes to equilibrium as nitrogen and nitric acid (5 NH4NO3 = 4 N2 + 2 HNO3 +
// 9 H2O): the pH is that of two fifths of the dose as a strong acid. With the add-ons (nitrous and nitric acid)
// the pre-solve's electron balance steps far past the nitrogen's edge between N2 and nitrate; the doses here
// failed with singular equations from every start. One engine instance, after the pH target of the program's
// target table, answers each as a fresh one.
TEST(EngineConvergence, AmmoniumNitrateInPureWaterGivesNitricAcid)
{
    const std::string db = Database({"a_org.dat", "a_met.dat", "a_add.dat"});
    const std::string head =
        "SELECTED_OUTPUT\n -high_precision true\n -t N(5)\nPHASES\n Fix_H\n H+ = H+\n"
        " log_k 0\nSOLUTION 0\n units mol/kgw\n temp 10\n pH 7\n";
    auto input = [&](const std::string& step) { return head + step + "END\n"; };
    const std::vector<double> doses = {5.080686874180e-05, 1.270171718545e-05, 2.5e-5, 1e-4};
    std::vector<std::string> plain;
    for (double dose : doses) {
        char reaction[80];
        std::snprintf(reaction, sizeof reaction, "REACTION 1\n NH4NO3 %.12e\n", dose);
        plain.push_back(input(reaction));
    }
    const EngineInstance engine(db);
    ASSERT_EQ(engine.loaded, 0) << GetErrorString(engine.id);
    const int id = engine.id;
    RunString(id, input("EQUILIBRIUM_PHASES 1\n Fix_H -4.5 NH4NO3\n").c_str());
    for (size_t i = 0; i < doses.size(); ++i) {
        SCOPED_TRACE(doses[i]);
        const RunResult fresh = RunOnce(db, plain[i]);
        ASSERT_EQ(fresh.errors, 0) << fresh.errorText;
        EXPECT_NEAR(Column(fresh, "pH"), -std::log10(0.4 * doses[i]), 0.01);
        EXPECT_NEAR(Column(fresh, "N(5)"), 0.4 * doses[i], 0.01 * doses[i]);
        ASSERT_EQ(RunString(id, plain[i].c_str()), 0) << GetErrorString(id);
        std::vector<std::string> lines;
        for (int k = 0; k < GetSelectedOutputStringLineCount(id); ++k)
            lines.push_back(GetSelectedOutputStringLine(id, k));
        EXPECT_EQ(lines, fresh.lines);
    }
}

} // namespace
