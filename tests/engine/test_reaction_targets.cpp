// Targets held with a reagent (a pH by Fix_H, a mineral's saturation index by an alternative reactant) are
// reached by the smallest dose that reaches them. Titration curves that pass the target and come back (a
// hydrolysing metal salt, a fluoride, a base that ties up the calcium of a water poor in carbonate) have a
// later crossing with the right pH or saturation index and the wrong dose: the doses are checked against
// the reference engine's figures and hand estimates, and without any reference, by the same reagent added
// as a plain reaction in parts of the dose, which must not yet pass the target.
#include "phre33.h"

#include "case_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const std::string kDatabase = NERIX_BUILD_DIR "/LIB/wateq4f.dat";

struct Outcome {
    bool ok = false;
    std::string error;
    std::map<std::string, double> last; // the last selected-output line by heading
};

Outcome RunInput(int id, const std::string& input)
{
    Outcome o;
    o.ok = RunString(id, input.c_str()) == 0;
    if (!o.ok) {
        o.error = GetErrorString(id);
        return o;
    }
    const int n = GetSelectedOutputStringLineCount(id);
    const auto head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
    const auto values = casecmp::SplitTabs(GetSelectedOutputStringLine(id, n - 1));
    for (size_t i = 0; i < head.size() && i < values.size(); ++i)
        o.last[head[i]] = std::atof(values[i].c_str());
    return o;
}

struct TargetCase {
    const char* what;
    const char* water;   // SOLUTION lines
    const char* phase;   // the phase that holds the target, and its line of EQUILIBRIUM_PHASES
    const char* reagent;
    const char* line;
    const char* measure; // the column that holds the target
    double target;
    double dose;      // the reference engine's dose or a hand estimate (mol), or NaN: the plain reaction alone
    double tolerance; // relative
    const char* assemblage = ""; // further phases of the step, in both runs
};

// Zn(NO3)2, CuSO4 and FeF3: the reference engine's doses (wateq4f.dat, 25 C; the later crossings are at
// 6.585 mol, 5.93 mol and 1.86e-3 mol). Calcite in a water with 1 mmol calcium and 0.1 mmol carbonate,
// raised to saturation with NaOH: the saturation index rises to 0.89 near 1 mmol and falls again below 0
// beyond 0.1 mol. By hand at saturation (log Ksp -8.48, calcium activity 8.7e-4): CO3-2 of 3.8e-6,
// which with 0.1 mmol carbon needs pH 9.0; from pH 7 that takes 1.8e-5 mol OH- for the dissolved CO2,
// 0.5e-5 for the carbonate formed and 1.1e-5 for OH- itself: 3.4e-5 mol, a little more for the calcium
// complexes.
const TargetCase kCases[] = {
    {"Zn(NO3)2 into pure water to pH 6", " pH 7\n", "Fix_H", "Zn(NO3)2", " Fix_H -6.0 Zn(NO3)2\n", "pH", 6.0,
     1.19e-3, 0.01},
    {"CuSO4 into a NaCl water to pH 4.5", " pH 7\n Na 1e-3\n Cl 1e-3\n", "Fix_H", "CuSO4", " Fix_H -4.5 CuSO4\n",
     "pH", 4.5, 0.12, 0.01},
    {"FeF3 into pure water to pH 4.5", " pH 7\n", "Fix_H", "FeF3", " Fix_H -4.5 FeF3\n", "pH", 4.5, 2.0e-5, 0.02},
    {"NaOH to calcite saturation in a water poor in carbonate", " pH 7\n Ca 1e-3\n Cl 2e-3\n C(4) 1e-4\n",
     "Calcite", "NaOH", " Calcite 0 NaOH\n", "si_Calcite", 0.0, 3.4e-5, 0.25},
    // a phase that dissolves whole and moves the pH far the other way: lime in a soft water rises to pH 10
    // and more, and the bicarbonate brings it back down; with 10 mol of it the pH falls below 7
    {"NaHCO3 to pH 8.2 with lime in a soft water at 10 C",
     " temp 10\n pH 6.5\n Ca 2e-4\n Na 3e-4\n Cl 5e-4 charge\n C(4) 4e-4\n", "Fix_H", "NaHCO3",
     " Fix_H -8.2 NaHCO3 10\n", "pH", 8.2, NAN, 0.0, " Portlandite 0 1e-3\n"},
    {"NaHCO3 to pH 7 with lime in a soft water", " pH 6.5\n Ca 2e-4\n Na 3e-4\n Cl 5e-4 charge\n C(4) 4e-4\n",
     "Fix_H", "NaHCO3", " Fix_H -7 NaHCO3 10\n", "pH", 7.0, NAN, 0.0, " Portlandite 0 1e-3\n"},
    {"NaHCO3 to pH 8.2 with lime in a seawater at 10 C",
     " temp 10\n pH 8.1\n Na 0.469\n Mg 0.0528\n Ca 0.0103\n K 0.0102\n Cl 0.546 charge\n S(6) 0.0282\n"
     " C(4) 2.1e-3\n",
     "Fix_H", "NaHCO3", " Fix_H -8.2 NaHCO3 10\n", "pH", 8.2, NAN, 0.0, " Portlandite 0 0.05\n Calcite 0 0\n"},
    // An acid sulfate water at 0 C whose brochantite dissolves (dissolve_only) until it is saturated at
    // pH 4.8: KOH raises the pH from there, steadily, the brochantite dissolving less and less. The
    // equations also have a state with all of the brochantite dissolved and left supersaturated by ten
    // log units, near pH 6.4: taken for a dose of the curve, it made the pH jump past the target there.
    {"KOH into an acid water with a dissolve-only brochantite at 0 C",
     " temp 0\n pH 2.5 charge\n pe 11\n Ca 0.01\n Mg 0.02\n Al 0.012\n Cl 1.3e-3\n S(6) 0.052\n Cu 9e-5\n",
     "Fix_H", "KOH", " Fix_H -5.82 KOH\n", "pH", 5.82, NAN, 0.0, " Brochantite 0 2e-3 dissolve_only\n"},
};

TEST(ReactionTargets, ATargetIsReachedByTheSmallestDoseThatReachesIt)
{
    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const TargetCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string head = std::string("SELECTED_OUTPUT\n -high_precision true\n -s Calcite\n -e ") + c.phase +
                                 "\nPHASES\n Fix_H\n H+ = H+\n log_k 0\nSOLUTION 0\n units mol/kgw\n" + c.water;
        const Outcome held = RunInput(id, head + "EQUILIBRIUM_PHASES 1\n" + c.line + c.assemblage + "END\n");
        ASSERT_TRUE(held.ok) << held.error;
        const double dose = -held.last.at(std::string("d_") + c.phase);
        EXPECT_NEAR(held.last.at(c.measure), c.target, 1e-6);
        if (!std::isnan(c.dose)) {
            EXPECT_NEAR(dose, c.dose, c.tolerance * c.dose);
        }
        // the same reagent as a plain reaction: all of the dose gives the target, a part of it falls short
        const std::string phases = *c.assemblage ? std::string("EQUILIBRIUM_PHASES 1\n") + c.assemblage : "";
        const Outcome before = RunInput(id, head + phases + "END\n");
        ASSERT_TRUE(before.ok) << before.error;
        const double side = before.last.at(c.measure) - c.target;
        for (const double part : {1.0, 0.5, 0.1}) {
            char reaction[120];
            std::snprintf(reaction, sizeof reaction, "REACTION 1\n %s %.12e\n", c.reagent, part * dose);
            const Outcome plain = RunInput(id, head + reaction + phases + "END\n");
            ASSERT_TRUE(plain.ok) << plain.error;
            if (part == 1.0)
                EXPECT_NEAR(plain.last.at(c.measure), c.target, 1e-6);
            else
                EXPECT_GT((plain.last.at(c.measure) - c.target) * side, 0.0) << part << " of the dose";
        }
    }
    DestroyIPhreeqc(id);
}

} // namespace

namespace {

// A target out of reach is refused with what the reagent's curve gave, never a value beyond it: the dose the
// refusal names lies within the reservoir, and the same dose as a plain reaction gives the pH it names.
TEST(ReactionTargets, ARefusalNamesOnlyWhatADoseWithinTheReservoirGave)
{
    const struct {
        const char* what;
        const char* line;
        const char* reagent;
        double reservoir;
    } cases[] = {
        // sodium sulfate raises the pH of pure water a little (HSO4-), then falls back at molal strengths
        {"Na2SO4 to pH 4", " Fix_H -4 Na2SO4 10\n", "Na2SO4", 10.0},
        {"Na2SO4 to pH 4 from a smaller reservoir", " Fix_H -4 Na2SO4 2\n", "Na2SO4", 2.0},
    };
    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    const std::string head = "SELECTED_OUTPUT\n -high_precision true\nPHASES\n Fix_H\n H+ = H+\n log_k 0\n"
                             "SOLUTION 0\n units mol/kgw\n pH 7\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome held = RunInput(id, head + "EQUILIBRIUM_PHASES 1\n" + c.line + "END\n");
        ASSERT_FALSE(held.ok);
        ASSERT_NE(held.error.find("cannot be reached with"), std::string::npos) << held.error;
        double pH = NAN, dose = NAN;
        const size_t colon = held.error.rfind(": ");
        ASSERT_EQ(std::sscanf(held.error.c_str() + colon + 2, "%lf with %lf mol", &pH, &dose), 2) << held.error;
        EXPECT_LE(dose, c.reservoir) << held.error;
        char reaction[120];
        std::snprintf(reaction, sizeof reaction, "REACTION 1\n %s %.12e\nEND\n", c.reagent, dose);
        const Outcome plain = RunInput(id, head + reaction);
        ASSERT_TRUE(plain.ok) << plain.error;
        EXPECT_NEAR(plain.last.at("pH"), pH, 0.006) << held.error;
    }
    DestroyIPhreeqc(id);
}

} // namespace
