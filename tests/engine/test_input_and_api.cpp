// The C interface, formulas and the readers: independent instances, clear errors, no crash on any text.
#include "formula.h"
#include "phre33.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Formula, CountsElementsAndCharges)
{
    struct Case {
        const char* name;
        const char* element;
        double count;
        double charge;
    };
    const Case cases[] = {
        {"KAl(SO4)2:12H2O", "O", 20, 0},       {"(NH4)2SO4", "H", 8, 0},
        {"Fe8O8(OH)5.9(SO4)1.05", "O", 18.1, 0}, {"Mg2Si3O7.5(OH)", "O", 8.5, 0},
        {"H2O-0.01", "H", 2, -0.01},           {"Fe2(OH)2+4", "Fe", 2, 4},
        {"K4FeCyanide6", "Cyanide", 6, 0},     {"NaH2Citrate", "Citrate", 1, 0},
        {"Al2O3(CaO)3", "Ca", 3, 0},           {"CO3-2", "C", 1, -2},
        {"Hfo_wOH2+", "Hfo_w", 1, 1},          {"Fe+++", "Fe", 1, 3},
    };
    for (auto& c : cases) {
        phre33::ElementCounts counts;
        double z = 0;
        ASSERT_TRUE(phre33::ParseSpecies(c.name, counts, z)) << c.name;
        EXPECT_NEAR(counts[c.element], c.count, 1e-12) << c.name;
        EXPECT_NEAR(z, c.charge, 1e-12) << c.name;
    }
    phre33::ElementCounts counts;
    double z = 0;
    for (const char* bad : {"", "Ca(OH", "Ca)2", "2", "ca", "Ca::H2O", "Na$"})
        EXPECT_FALSE(phre33::ParseSpecies(bad, counts, z)) << bad;
    EXPECT_EQ(phre33::NormalizeElementName("Fe(+3)"), "Fe(3)");
    EXPECT_EQ(phre33::NormalizeElementName("N(-3)"), "N(-3)");
}

TEST(Formula, ReadsReactionLines)
{
    phre33::ReactionLine r;
    std::string err;
    ASSERT_TRUE(phre33::ParseReaction("UO2+2 + 4H2O - 4H+ - 2e- = U+4 + 0.5 SO4-2", r, &err)) << err;
    ASSERT_EQ(r.left.size(), 4u);
    EXPECT_DOUBLE_EQ(r.left[2].coef, -4);
    EXPECT_EQ(r.left[3].species, "e-");
    EXPECT_DOUBLE_EQ(r.right[1].coef, -0.5);
    EXPECT_FALSE(phre33::ParseReaction("Ca+2 CO3-2 = CaCO3", r, &err));
    EXPECT_FALSE(phre33::ParseReaction("Ca+2 + = CaCO3", r, &err));
    EXPECT_FALSE(phre33::ParseReaction("Ca+2 + CO3-2", r, &err));
}

TEST(EngineApi, InstancesAreIndependentAndCallsAreSafe)
{
    EXPECT_LT(DestroyIPhreeqc(-5), 0);
    EXPECT_LT(RunString(123456, "END"), 0);
    EXPECT_STREQ(GetSelectedOutputStringLine(123456, 0), "");
    int a = CreateIPhreeqc(), b = CreateIPhreeqc();
    ASSERT_GE(a, 0);
    ASSERT_NE(a, b);
    // no database: every run reports it
    EXPECT_GT(LoadDatabase(b, "/nonexistent/wateq4f.dat"), 0);
    EXPECT_GT(RunString(b, "SOLUTION 1\nEND\n"), 0);
    EXPECT_EQ(std::string(GetErrorStringLine(b, 0)).rfind("ERROR: ", 0), 0u);
    // the kinds of a line are safe to ask of any line, any id and any name: none, and empty figures
    for (const auto& [id, line] : {std::pair{b, 0}, {b, 9}, {b, -1}, {123456, 0}}) {
        EXPECT_EQ(GetErrorKindCount(id, line), 0);
        EXPECT_EQ(GetErrorKind(id, line, 0), PHRE33_ERR_NONE);
        EXPECT_STREQ(GetErrorFigureName(id, line, 0), "");
        EXPECT_STREQ(GetErrorFigure(id, line, "phase"), "");
        EXPECT_STREQ(GetErrorFigure(id, line, nullptr), "");
    }
    ASSERT_EQ(LoadDatabase(a, kDatabase.c_str()), 0) << GetErrorString(a);
    EXPECT_EQ(RunString(a, "SELECTED_OUTPUT\n -high_precision true\nSOLUTION 1\n units mol/kgw\n Na 0.01\n Cl 0.01\nEND"), 0)
        << GetErrorString(a);
    EXPECT_EQ(GetSelectedOutputStringLineCount(a), 2);
    EXPECT_STREQ(GetSelectedOutputStringLine(a, 7), "");
    std::string head = GetSelectedOutputStringLine(a, 0);
    EXPECT_EQ(head.rfind("                 sim\t               state\t", 0), 0u) << head;
    EXPECT_EQ(head.back(), '\t');
    EXPECT_GT(GetSelectedOutputStringLineCount(b), -1);
    EXPECT_EQ(DestroyIPhreeqc(a), 0);
    EXPECT_EQ(DestroyIPhreeqc(b), 0);
    EXPECT_LT(DestroyIPhreeqc(a), 0);
}

// The identifier columns come in the order and under the headings of the list in the engine's header,
// whichever are switched on and in whatever order the options are written.
TEST(EngineApi, IdentifierColumnsFollowTheHeadersList)
{
    static const char* const headings[] = {
#define PHRE33_COLUMN_HEADING(id, heading, option, on) heading,
        PHRE33_SELECTED_COLUMNS(PHRE33_COLUMN_HEADING)
#undef PHRE33_COLUMN_HEADING
    };
    const int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    const std::string all = " -high_precision true\n -conductivity true\n -percent_error\n -charge_balance\n -water\n -ionic_strength\n"
                            " -alkalinity\n -temperature\n -reaction\n";
    for (const std::string& options : {all, all + " -time false\n -soln false\n"}) {
        ASSERT_EQ(RunString(id, ("SELECTED_OUTPUT\n" + options + "SOLUTION 1\n Na 1\n Cl 1\nEND\n").c_str()), 0)
            << GetErrorString(id);
        std::string expected;
        for (const char* h : headings)
            if (options == all || (std::string(h) != "time" && std::string(h) != "soln"))
                expected += std::string(20 - std::strlen(h), ' ') + h + '\t';
        EXPECT_EQ(std::string(GetSelectedOutputStringLine(id, 0)), expected);
    }
    DestroyIPhreeqc(id);
}

TEST(EngineApi, OutputFileHoldsTheReadableReport)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    const std::string path = "engine_report_test.out";
    SetOutputFileName(id, path.c_str());
    SetOutputFileOn(id, 1);
    std::string input = ReadFile(NERIX_TESTS_DIR "/engine/cases/react_NaOH.pqi");
    input.replace(input.find("-reset false"), 12, "-reset true ");
    ASSERT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
    std::string report = ReadFile(path);
    for (const char* part : {"Reading input data", "Initial solution 0", "Description of solution", "pH  = ",
                             "Distribution of species", "Saturation indices", "Calcite", "Batch-reaction step 1",
                             "Phase assemblage", "Specific Conductance"})
        EXPECT_NE(report.find(part), std::string::npos) << part;
    EXPECT_EQ(report.find("nan"), std::string::npos);
    std::remove(path.c_str());
    DestroyIPhreeqc(id);
}

TEST(EngineInput, BadInputGivesAClearErrorNamingTheFault)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    struct Case {
        const char* input;
        const char* word;
    };
    const Case cases[] = {
        {"SOLUTION 1\n Na abc\nEND", "Na abc"},
        {"SOLUTION 1\n Xx 1\nEND", "Xx"},
        {"BOGUS_KEYWORD\nEND", "BOGUS_KEYWORD"},
        {"SOLUTION 1\nEQUILIBRIUM_PHASES 1\n Unobtainium 0 1\nEND", "Unobtainium"},
        {"SOLUTION 1\nREACTION 1\n Xyz2O 1e-3\nEND", "Xyz"},
        {"SELECTED_OUTPUT\n -nonsense true\nEND", "-nonsense"},
        {"SOLUTION_SPECIES\n Ca+2 + = CaX\nEND", "CaX"},
        {"SOLUTION 1\n pH 7 charge\n Na 1 charge\nEND", "charge"},
        // a phase whose dissolution loses a proton
        {"PHASES\n Fake\n CaCO3 = Ca+2 + CO3-2 + H+\n log_k -8\nSOLUTION 1\n Ca 1\nEND", "Fake"},
    };
    for (auto& c : cases) {
        EXPECT_GT(RunString(id, c.input), 0) << c.input;
        std::string err = GetErrorString(id);
        EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.word), std::string::npos) << c.input << " -> " << err;
    }
    DestroyIPhreeqc(id);
}

// A charge balance that cannot be reached is its own error, naming what was to be adjusted as the input
// wrote it, so that a caller can tell it from a solver failure.
TEST(EngineInput, UnreachableChargeBalanceNamesWhatWasAdjusted)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    struct Case {
        const char* solution;
        const char* start;
    };
    const Case cases[] = {
        // the other ions alone leave a charge that the adjusted one could only offset by going negative
        {" Na 1 charge\n Cl 5\n Ca 4\n", "ERROR: Charge balance impossible with Na in solution 1"},
        {" Na 1\n S(6) 5\n Cl 1 charge\n", "ERROR: Charge balance impossible with Cl in solution 1"},
        {" Na 1\n Cl 4\n S(+6) 1 charge\n", "ERROR: Charge balance impossible with S(+6) in solution 1"},
        {" pH 7 charge\n Na 1\n Alkalinity 1\n", "ERROR: Charge balance impossible with pH in solution 1"},
    };
    for (const Case& c : cases) {
        const std::string input = std::string("SOLUTION 1\n units mmol/kgw\n pH 7\n") + c.solution + "END\n";
        EXPECT_GT(RunString(id, input.c_str()), 0) << c.solution;
        const std::string err = GetErrorString(id);
        EXPECT_EQ(err.rfind(c.start, 0), 0u) << c.solution << " -> " << err;
        EXPECT_EQ(GetSelectedOutputStringLineCount(id), 0) << c.solution;
    }
    // a balance that can be reached, also from a total of zero
    EXPECT_EQ(RunString(id, "SOLUTION 1\n units mmol/kgw\n Na 0 charge\n Cl 2\nEND\n"), 0) << GetErrorString(id);
    DestroyIPhreeqc(id);
}

// Inputs written with CR LF, LF or a lone CR at the line ends give the same result.
TEST(EngineInput, LineEndsOfEveryKindReadAlike)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    std::string lf = ReadFile(NERIX_TESTS_DIR "/engine/cases/react_NaOH.pqi");
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    std::vector<std::string> first;
    for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (char c : lf)
            text += c == '\n' ? std::string(end) : std::string(1, c);
        ASSERT_EQ(RunString(id, text.c_str()), 0) << GetErrorString(id);
        std::vector<std::string> lines;
        for (int i = 0; i < GetSelectedOutputStringLineCount(id); ++i)
            lines.emplace_back(GetSelectedOutputStringLine(id, i));
        EXPECT_EQ(lines.size(), 3u);
        if (first.empty())
            first = lines;
        EXPECT_EQ(lines, first);
    }
    DestroyIPhreeqc(id);
}

// A water sent again is not speciated again, but every run follows its own definitions and the
// database loaded last: the dissolved carbon of a water given by its alkalinity moves with the log K of
// bicarbonate.
TEST(EngineInput, RepeatedRunsFollowTheirDefinitionsAndDatabase)
{
    const std::string water = "SELECTED_OUTPUT\n -reset false\n -totals C(4)\n"
                              "SOLUTION 1\n units mmol/kgw\n pH 6.5\n Na 2\n Alkalinity 2\nEND\n";
    auto defining = [](const char* logK) {
        return std::string("SOLUTION_SPECIES\nCO3-2 + H+ = HCO3-\n log_k ") + logK + "\n";
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    auto carbon = [&](const std::string& input) {
        EXPECT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
        return GetSelectedOutputStringLineCount(id) == 2 ? std::stod(GetSelectedOutputStringLine(id, 1)) : -1.0;
    };
    const double plain = carbon(water);
    EXPECT_EQ(carbon(water), plain);
    const double k10 = carbon(defining("10.0") + water);
    EXPECT_EQ(carbon(defining("10.0") + water), k10);
    EXPECT_EQ(carbon(defining("10.0") + water), k10);
    const double k11 = carbon(defining("11.0") + water);
    EXPECT_EQ(carbon(defining("11.0") + water), k11);
    // the larger the log K of bicarbonate (beside that of CO2), the less of the carbon is CO2 at pH 6.5
    EXPECT_GT(k10, plain * 1.01);
    EXPECT_GT(plain, k11 * 1.01);
    EXPECT_EQ(carbon(water), plain);
    // the same database with that definition in it
    const std::string changed = std::filesystem::temp_directory_path() / ("nerix_hco3_" + std::to_string(::getpid()) + ".dat");
    std::ofstream(changed, std::ios::binary) << ReadFile(kDatabase) << "\n" << defining("11.0");
    ASSERT_EQ(LoadDatabase(id, changed.c_str()), 0) << GetErrorString(id);
    EXPECT_EQ(carbon(water), k11);
    std::filesystem::remove(changed);
    DestroyIPhreeqc(id);
}

TEST(EngineInput, NoCrashOnAnyText)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    const std::string text = ReadFile(NERIX_TESTS_DIR "/engine/cases/react_NaOH.pqi");
    // every prefix of a real input
    for (size_t n = 0; n <= text.size(); n += 7)
        RunString(id, text.substr(0, n).c_str());
    // random damage
    std::mt19937 rng(42);
    const std::string alphabet = "SOLUTION END =+-()#:\t\n0123456789.eECaClNaOHg_ REACTION EQUILIBRIUM_PHASES";
    for (int k = 0; k < 300; ++k) {
        std::string t = text;
        for (int j = 0; j < 10; ++j)
            t[rng() % t.size()] = alphabet[rng() % alphabet.size()];
        RunString(id, t.c_str());
        for (int i = 0; i < GetSelectedOutputStringLineCount(id); ++i) {
            std::string line = GetSelectedOutputStringLine(id, i);
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        }
    }
    DestroyIPhreeqc(id);
}

} // namespace
