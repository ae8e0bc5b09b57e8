// What an engine instance keeps from one system or simulation for the next: the species lists of a basis
// (a run after others gives exactly what it gives on a fresh instance, whatever the runs before defined or
// used: another log K, another temperature, another exchange capacity, another basis, another area of a
// surface, another composition of a reactant, definitions kept from an earlier run) and the names of the selected output looked up in the database (a phase the input
// defines is found once it is defined).
#include "phre33.h"
#include "profile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";

const char* kOutput = "SELECTED_OUTPUT\n"
                      " -high_precision true\n"
                      " -totals Ca C(4) Na Fe\n"
                      " -molalities CaCO3 CaHCO3+ NaX CaX2 Fe+2 Fe+3\n"
                      " -saturation_indices Calcite Gypsum\n";

// A water (the description makes every copy a text of its own, so that no stored speciation answers).
std::string Water(int copy, double tempC, const std::string& more = "")
{
    return "SOLUTION 1 copy" + std::to_string(copy) + "\n units mmol/kgw\n temp " + std::to_string(tempC) +
           "\n pH 7.2\n pe 4\n Ca 2\n Mg 1\n Na 3\n Alkalinity 4\n S(6) 1\n Cl 3 charge\n" + more;
}

struct Outcome {
    int errors = -1;
    std::vector<std::string> lines;
};

Outcome RunInput(int id, const std::string& input)
{
    Outcome o;
    o.errors = RunString(id, input.c_str());
    for (int i = 0; i < GetSelectedOutputStringLineCount(id); ++i)
        o.lines.push_back(GetSelectedOutputStringLine(id, i));
    return o;
}

TEST(SpeciesLists, ARunAfterOthersGivesWhatItGivesAlone)
{
    const std::string calcite = "EQUILIBRIUM_PHASES 1\n Calcite 0 0\n";
    const std::string strongerComplex = "SOLUTION_SPECIES\n Ca+2 + CO3-2 = CaCO3\n log_k 4.5\n";
    const struct {
        const char* what;
        std::string input;
    } runs[] = {
        {"a water with calcite", Water(1, 25, calcite)},
        {"CaCO3 redefined by the input", strongerComplex + Water(2, 25, calcite)},
        {"the database's CaCO3 again", Water(3, 25, calcite)},
        {"at 10 degC", Water(4, 10, calcite)},
        {"the water with 5 mmol of exchanger", Water(5, 25, "EXCHANGE 1\n NaX 0.005\n")},
        {"the water with 20 mmol of exchanger", Water(6, 25, "EXCHANGE 1\n NaX 0.02\n")},
        {"iron as Fe(2) and Fe(3)", Water(7, 25, " Fe(2) 0.01\n Fe(3) 0.002\n") + calcite},
        {"iron whole", Water(8, 25, " Fe 0.012\n") + calcite},
        {"the water with calcite, once more", Water(9, 25, calcite)},
        {"another definition", "PHASES\nCalcite_copy\n CaCO3 = CO3-2 + Ca+2\n log_k -8.0\n" + Water(10, 25, calcite)},
        {"CaCO3 redefined again, its definitions kept from before", strongerComplex + Water(11, 25, calcite)},
        // one basis and species list, the charge of the surface spread over another area
        {"the water with a surface of 600 m2", Water(12, 25, "SURFACE 1\n Hfo_wOH 2e-4 1 600\n")},
        {"the water with a surface of 60 m2", Water(13, 25, "SURFACE 1\n Hfo_wOH 2e-4 1 60\n")},
        // one name of a reactant, two compositions
        {"a reactant the input defines as a phase of NaCl",
         "PHASES\nSalt\n NaCl = Na+ + Cl-\n log_k 1.6\n" + Water(14, 25, "REACTION 1\n Salt 0.001\n")},
        {"the same reactant defined as KCl",
         "PHASES\nSalt\n KCl = K+ + Cl-\n log_k 0.9\n" + Water(15, 25, "REACTION 1\n Salt 0.001\n")},
    };
    const int warm = CreateIPhreeqc();
    SetSelectedOutputStringOn(warm, 1);
    ASSERT_EQ(LoadDatabase(warm, kDatabase.c_str()), 0) << GetErrorString(warm);
    phre33::solveProfile.on = true;
    phre33::solveProfile.Clear();
    std::vector<Outcome> seen;
    for (const auto& r : runs) {
        const std::string input = std::string(kOutput) + r.input + "END\n";
        const Outcome after = RunInput(warm, input);
        const int fresh = CreateIPhreeqc();
        SetSelectedOutputStringOn(fresh, 1);
        ASSERT_EQ(LoadDatabase(fresh, kDatabase.c_str()), 0);
        const Outcome alone = RunInput(fresh, input);
        DestroyIPhreeqc(fresh);
        EXPECT_EQ(after.errors, 0) << r.what << ": " << GetErrorString(warm);
        EXPECT_EQ(after.errors, alone.errors) << r.what;
        EXPECT_EQ(after.lines, alone.lines) << r.what;
        ASSERT_EQ(after.lines.size(), 3u) << r.what;
        seen.push_back(after);
    }
    phre33::solveProfile.on = false;
    // the runs differ where their chemistry does
    EXPECT_NE(seen[1].lines[2], seen[0].lines[2]);
    EXPECT_EQ(seen[2].lines[2], seen[0].lines[2]);
    EXPECT_NE(seen[3].lines[2], seen[0].lines[2]);
    EXPECT_NE(seen[5].lines[2], seen[4].lines[2]);
    EXPECT_EQ(seen[8].lines[2], seen[0].lines[2]);
    EXPECT_EQ(seen[10].lines[2], seen[1].lines[2]);
    EXPECT_NE(seen[12].lines[2], seen[11].lines[2]);
    EXPECT_NE(seen[14].lines[2], seen[13].lines[2]);
    // the water and its step of the third run (and of the last) are the systems of the first
    EXPECT_GE(phre33::solveProfile.speciesReused, 4);
    DestroyIPhreeqc(warm);
}

TEST(SpeciesLists, TwoSystemsOfOneBasisAtOnceEachKeepTheirList)
{
    // a pH held with a base: the plain run of the dose that checks the step is built while the step's own
    // system is in use, on the same basis; once both lists are kept, a run again builds none
    const std::string input = std::string(kOutput) + Water(1, 25)
        + "PHASES\nFix_H\n H+ = H+\n log_k 0\nEQUILIBRIUM_PHASES 1\n Fix_H -8.5 NaOH\nEND\n";
    const int warm = CreateIPhreeqc();
    SetSelectedOutputStringOn(warm, 1);
    ASSERT_EQ(LoadDatabase(warm, kDatabase.c_str()), 0) << GetErrorString(warm);
    const Outcome first = RunInput(warm, input);
    ASSERT_EQ(first.errors, 0) << GetErrorString(warm);
    phre33::solveProfile.on = true;
    phre33::solveProfile.Clear();
    const Outcome again = RunInput(warm, input);
    phre33::solveProfile.on = false;
    EXPECT_EQ(again.lines, first.lines);
    EXPECT_EQ(phre33::solveProfile.speciesBuilt, 0);
    EXPECT_GE(phre33::solveProfile.speciesReused, 2);
    DestroyIPhreeqc(warm);
}

TEST(SelectedOutput, APhaseIsFoundOnceTheInputDefinesIt)
{
    const int id = CreateIPhreeqc();
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0);
    const std::string water = "SOLUTION 1\n pH 8\n Ca 2\n Na 1\n Cl 1\n C(4) 4\nEND\n";
    const std::string copy = "PHASES\nCalcite_copy\n CaCO3 = CO3-2 + Ca+2\n log_k -8.48\n";
    const std::string out = "SELECTED_OUTPUT\n -high_precision true\n -si Calcite_copy Calcite\n";
    auto si = [&](int line, int column) {
        std::istringstream v(GetSelectedOutputStringLine(id, line));
        std::string w;
        for (int k = 0; k <= column; ++k)
            v >> w;
        return std::stod(w);
    };
    // not defined in the first simulation, defined in the second (columns 8 and 9 after sim ... pe)
    ASSERT_EQ(RunString(id, (out + water + copy + water).c_str()), 0) << GetErrorString(id);
    ASSERT_EQ(GetSelectedOutputStringLineCount(id), 3);
    EXPECT_EQ(si(1, 8), -999.999);
    EXPECT_NEAR(si(2, 8), si(2, 9), 1e-3) << "the copy has calcite's log K (at 25 degC, to its analytic expression)";
    // the next run, on the database alone, has no such phase again
    ASSERT_EQ(RunString(id, (out + water).c_str()), 0) << GetErrorString(id);
    EXPECT_EQ(si(1, 8), -999.999);
    DestroyIPhreeqc(id);
}

} // namespace
