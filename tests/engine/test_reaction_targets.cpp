// Targets held with a reagent (a pH by Fix_H, a mineral's saturation index by an alternative reactant) are
// reached by the smallest dose that reaches them. Titration curves that pass the target and come back (a
// hydrolysing metal salt, a fluoride, a base that ties up the calcium of a water poor in carbonate) have a
// later crossing with the right pH or saturation index and the wrong dose: the doses are checked against
// the reference engine's figures and hand estimates, and without any reference, by the same reagent added
// as a plain reaction in parts of the dose, which must not yet pass the target.
#include "phre33.h"
#include "profile.h"

#include "case_compare.h"
#include "engine_instance.h"

#include "../../engine/sweep/perturb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// A NaCl brine at pH 7.
#define NERIX_BRINE                                                                                                   \
    " pH 7\n Na 0.5736\n Cl 0.6285\n Ca 0.02894\n Mg 4.113e-3\n K 7.511e-3\n Sr 3.177e-4\n Br 3.245e-3\n S(6) 6.35e-3\n" \
    " Fe 5.263e-5\n C(4) 2.373e-3\n"
const char* const kBrine25 = NERIX_BRINE;
const char* const kBrine60 = " temp 60\n" NERIX_BRINE;
#undef NERIX_BRINE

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
    // A brine at pH 7 whose 1 mmol of lime lifts it to pH 9.5 (25 C) or 8.9 (60 C): the bicarbonate brings it
    // back down, with calcite precipitating by the millimole, without it only by the mole (the ionic strength
    // of molal NaHCO3 lowers the activity of carbonate). The water starts at the target itself: the curve
    // starts from the step without the reagent.
    {"NaHCO3 to pH 7 with lime and calcite in a brine", kBrine25, "Fix_H", "NaHCO3", " Fix_H -7 NaHCO3\n", "pH", 7.0,
     NAN, 0.0, " Portlandite 0 1e-3\n Calcite 0 0\n"},
    {"NaHCO3 to pH 7 with lime in a brine", kBrine25, "Fix_H", "NaHCO3", " Fix_H -7 NaHCO3\n", "pH", 7.0, NAN, 0.0,
     " Portlandite 0 1e-3\n"},
    {"NaHCO3 to pH 7 with lime and calcite in a brine at 60 C", kBrine60, "Fix_H", "NaHCO3", " Fix_H -7 NaHCO3\n", "pH",
     7.0, NAN, 0.0, " Portlandite 0 1e-3\n Calcite 0 0\n"},
    // a weak acid into a sulfide water, to a pH it reaches only with molal amounts: its one-dimensional balance
    // starts with a part absent, where too long a trial step leaves the trial activities without a state
    {"NH4Cl to pH 4.3 in a sulfide water", " pH 7.0\n pe -3.5\n Na 3e-3 charge\n Cl 1e-3\n S(-2) 1e-3\n S(6) 5e-4\n"
     " C(4) 1e-3\n", "Fix_H", "NH4Cl", " Fix_H -4.3 NH4Cl 10\n", "pH", 4.3, NAN, 0.0},
    {"NaHCO3 to pH 7 with lime in a brine at 60 C", kBrine60, "Fix_H", "NaHCO3", " Fix_H -7 NaHCO3\n", "pH", 7.0, NAN,
     0.0, " Portlandite 0 1e-3\n"},
    // An unpoised water with a trace of iron: oxygen oxidises the iron(II) (about 1.77e-10 mol, a quarter of
    // the iron not yet iron(III)), and once that is used up the oxygen alone sets pe, which climbs from 7.7 to
    // 10.7 within 1.2e-13 mol. The curve is continuous: every pe up to the oxygen's is reached, by a dose that
    // the remainder of a reservoir of 10 mol cannot carry to its last places.
    {"O2 to pe 10.34 in an unpoised water with a trace of iron", " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n Fe 1e-9\n",
     "Fix_e", "O2", " Fix_e -10.34 O2 10\n", "pe", 10.34, NAN, 0.0},
    // and with no redox couple at all, the oxygen alone sets pe from the start: for pe 11 at pH 7, by hand from
    // 2 H2O = O2 + 4 H+ + 4 e- (log K -86.08), 10^(-86.08 + 28 + 44) = 8.3e-15 mol, a hundredth of the trace
    // of the reagent that stands for none in its curve (1e-12 mol of 10 mol)
    {"O2 to pe 11 in a water with no redox couple", " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n", "Fix_e", "O2",
     " Fix_e -11 O2 10\n", "pe", 11.0, 8.3e-15, 0.01},
    // Doses the reservoir's remainder carries to a few places only, or not at all: for pe 10.5, 8.3e-17 mol
    // (10 mol less that is 10 mol to the last place); for pe 11.5, 8.3e-13 mol, and 8e-15 mol of it is
    // already a hundredth of a pe. With hydrogen, 2 H+ + 2 e- = H2 (log K -3.15) holds pe -2 at pH 7 with
    // 10^(-3.15 - 14 + 4) = 7.1e-14 mol. In the water with the trace of iron, a pe of 8 is reached just
    // before the iron(II) is used up, where the curve is steepest, and a pe of 3 by taking oxygen out.
    {"O2 to pe 10.5 in a water with no redox couple", " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n", "Fix_e", "O2",
     " Fix_e -10.5 O2 10\n", "pe", 10.5, 8.3e-17, 0.01},
    {"O2 to pe 11.5 in a water with no redox couple", " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n", "Fix_e", "O2",
     " Fix_e -11.5 O2 10\n", "pe", 11.5, 8.3e-13, 0.01},
    {"H2 to pe -2 in a water with no redox couple", " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n", "Fix_e", "H2",
     " Fix_e 2 H2 10\n", "pe", -2.0, 7.1e-14, 0.01},
    {"O2 to pe 8 in an unpoised water with a trace of iron", " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n Fe 1e-9\n",
     "Fix_e", "O2", " Fix_e -8 O2 10\n", "pe", 8.0, NAN, 0.0},
    {"O2 out to pe 3 in an unpoised water with a trace of iron",
     " pH 7\n pe 4\n Na 1e-3\n Cl 1e-3 charge\n Fe 1e-9\n", "Fix_e", "O2", " Fix_e -3 O2 10\n", "pe", 3.0, NAN, 0.0},
    // Sodium sulfide into an acid mine water: it first reduces the iron(III) (eight for each sulfide oxidised to
    // sulfate, 6.25e-5 mol, where pe falls by five units within a millionth of a millimole), and FeS(ppt)
    // saturates only well past that, as the pH rises, its index climbing steadily from -3.2 at 0.3 mmol
    {"Na2S to FeS(ppt) saturation in an acid mine water",
     " pH 3.2\n pe 12\n Ca 3e-3\n Mg 1e-3\n Fe(3) 5e-4\n Fe(2) 2e-3\n Al 5e-4\n Mn 2e-4\n Zn 1e-4\n S(6) 9e-3 charge\n",
     "FeS(ppt)", "Na2S", " FeS(ppt) 0 Na2S 10\n", "si_FeS(ppt)", 0.0, NAN, 0.0},
};

TEST(ReactionTargets, ATargetIsReachedByTheSmallestDoseThatReachesIt)
{
    const EngineInstance engine(kDatabase);
    ASSERT_EQ(engine.loaded, 0) << GetErrorString(engine.id);
    const int id = engine.id;
    for (const TargetCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string head = std::string("SELECTED_OUTPUT\n -high_precision true\n -s Calcite FeS(ppt)\n -e ") + c.phase +
                                 "\nPHASES\n Fix_H\n H+ = H+\n log_k 0\n Fix_e\n e- = e-\n log_k 0\n"
                                 + "SOLUTION 0\n units mol/kgw\n" + c.water;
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
        // (parts that are none of the engine's own points along the curve)
        for (const double part : {1.0, 0.03, 0.2, 0.37, 0.64, 0.83, 0.97}) {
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
}

} // namespace

namespace {

// A sulfide water at 25 C with sulfate beside it and carbonate.
const char* const kSulfideWater =
    " pH 7.0\n pe -3.5\n Na 3e-3 charge\n Cl 1e-3\n S(-2) 1e-3\n S(6) 5e-4\n C(4) 1e-3\n";

// A target out of reach is refused with what the reagent's curve gave, never a value beyond it: the doses the
// refusal names lie within the reservoir, and each as a plain reaction (an input of its own) gives the pH the
// refusal names with it. Where the curve passes the target without a state at it, the refusal names a dose
// short of the target and one past it. Where the curve ends with the water's own state (a fold past which only
// states that rest on species whose reactions do not balance are found), the refusal names that dose.
TEST(ReactionTargets, ARefusalNamesOnlyWhatPlainReactionsGive)
{
    static constexpr const char* kOwnStateEnds = "the water's own state ends at ";
    const char* const pure = " pH 7\n";
    const struct {
        const char* what;
        const char* water;
        const char* line;
        const char* reagent;
        double reservoir;
        const char* wording; // what the refusal says of the curve
        const char* assemblage = "";
    } cases[] = {
        // sodium sulfate raises the pH of pure water a little (HSO4-), then falls back at molal strengths
        {"Na2SO4 to pH 4", pure, " Fix_H -4 Na2SO4 10\n", "Na2SO4", 10.0,
         "more of it takes the pH away from the target: "},
        {"Na2SO4 to pH 4 from a smaller reservoir", pure, " Fix_H -4 Na2SO4 2\n", "Na2SO4", 2.0,
         "more of it takes the pH away from the target: "},
        // zinc chloride lowers the pH of a bicarbonate water ever more slowly: 5.45 with all of it, 10 mol
        {"ZnCl2 to pH 4.5 in a bicarbonate water", " pH 7.5\n Ca 2e-3\n Alkalinity 4e-3\n", " Fix_H -4.5 ZnCl2\n",
         "ZnCl2", 10.0, "the pH moves ever more slowly toward it: "},
        // ammonium carbonate turns the redox state of a gypsum water over; with the polysulfides the curve folds
        // at 0.0167 mol (pH 8.07), without them it rises on to 7.7 at 0.02 mol
        {"(NH4)2CO3 to pH 8.2 in a gypsum water", " pH 7\n Ca 1.5e-2\n S(6) 1.5e-2\n", " Fix_H -8.2 (NH4)2CO3\n",
         "(NH4)2CO3", 10.0, kOwnStateEnds},
        // the polysulfides of a sulfide water fold its curve: the water's own state ends near pH 7.85 (3.7e-4
        // mol of Na2CO3), and past that dose the only states rest on the polysulfides, whose reactions do not
        // balance; a state at pH 8 held along the curve with 3.61e-4 mol is one that the plain reaction of that
        // dose (7.73) does not reach
        {"Na2CO3 to pH 8 in a sulfide water", kSulfideWater, " Fix_H -8 Na2CO3\n", "Na2CO3", 10.0, kOwnStateEnds},
        // sodium bicarbonate raises the pH of a sulfide water to 7.98 at the most (58 mmol), then less
        {"NaHCO3 to pH 8.2 in a sulfide water", kSulfideWater, " Fix_H -8.2 NaHCO3\n", "NaHCO3", 10.0,
         "the pH comes no nearer to it than "},
        // held along the curve: pH 10 with 8.56e-5 mol (plain: 7.22), pH 9 with NaOH taken out
        {"Ca(OH)2 to pH 10 in a sulfide water", kSulfideWater, " Fix_H -10 Ca(OH)2\n", "Ca(OH)2", 10.0, kOwnStateEnds},
        {"NaOH to pH 9 in a sulfide water", kSulfideWater, " Fix_H -9 NaOH\n", "NaOH", 10.0, kOwnStateEnds},
        // (the titration of the start said more would have to be taken out than the water holds)
        {"Ca(OH)2 to pH 9 in a sulfide water", kSulfideWater, " Fix_H -9 Ca(OH)2\n", "Ca(OH)2", 10.0, kOwnStateEnds},
    };
    const EngineInstance engine(kDatabase);
    ASSERT_EQ(engine.loaded, 0) << GetErrorString(engine.id);
    const int id = engine.id;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string head = std::string("SELECTED_OUTPUT\n -high_precision true\nPHASES\n Fix_H\n H+ = H+\n"
                                             " log_k 0\nSOLUTION 0\n units mol/kgw\n") + c.water;
        const std::string phases = *c.assemblage ? std::string("EQUILIBRIUM_PHASES 1\n") + c.assemblage : "";
        const Outcome held = RunInput(id, head + "EQUILIBRIUM_PHASES 1\n" + c.line + c.assemblage + "END\n");
        ASSERT_FALSE(held.ok);
        ASSERT_NE(held.error.find(std::string("cannot be reached with ") + c.reagent), std::string::npos) << held.error;
        const size_t at = held.error.find(c.wording);
        ASSERT_NE(at, std::string::npos) << held.error;
        // the doses named, each with its pH (and each dose as it is written: typed back, it is that dose)
        std::vector<std::pair<double, double>> named(2, {NAN, NAN});
        char written[2][64] = {};
        const char* figures = held.error.c_str() + at + std::strlen(c.wording);
        const int read = std::sscanf(figures, "%63s mol (%lf) and %63s mol (%lf)", written[0], &named[0].second,
                                     written[1], &named[1].second);
        const bool ownStateEnds = c.wording == kOwnStateEnds;
        if (ownStateEnds) {
            named.resize(1);
            ASSERT_EQ(std::sscanf(figures, "%63s mol %*s (pH %lf)", written[0], &named[0].second), 2) << held.error;
            named[0].first = std::strtod(written[0], nullptr);
            // past that dose, a plain reaction is refused naming the species it would rest on
            char reaction[120];
            std::snprintf(reaction, sizeof reaction, "REACTION 1\n %s %.12e\n", c.reagent, named[0].first * 1.001);
            const Outcome past = RunInput(id, head + reaction + phases + "END\n");
            ASSERT_FALSE(past.ok);
            EXPECT_NE(past.error.find(kOwnStateEnds), std::string::npos) << past.error;
            EXPECT_NE(past.error.find("S5-2"), std::string::npos) << past.error;
        } else if (read != 4) {
            named.resize(1);
            ASSERT_EQ(std::sscanf(figures, "%lf with %63s mol", &named[0].second, written[0]), 2) << held.error;
        }
        for (size_t i = 0; i < named.size(); ++i) {
            named[i].first = std::strtod(written[i], nullptr);
            const auto& [dose, pH] = named[i];
            EXPECT_LE(dose, c.reservoir) << held.error;
            const Outcome plain =
                RunInput(id, head + "REACTION 1\n " + c.reagent + " " + written[i] + "\n" + phases + "END\n");
            ASSERT_TRUE(plain.ok) << plain.error;
            // (the pH as the refusal writes it: two decimals)
            EXPECT_LE(std::fabs(plain.last.at("pH") - pH), 0.005 + 1e-9) << written[i] << " mol: " << held.error;
        }
        if (named.size() == 2) {
            EXPECT_LT(named[0].first, named[1].first);
            EXPECT_LT(named[0].second, named[1].second); // short of the target, and past it
        }
    }
}

// The plain runs of a held target's reactant in one water (the check of the dose and the doses stepped toward
// the target) follow one curve: where the water's own state ends at a fold of it, one follow finds it for the
// doses around it, and the refusal names the fold as the plain run of a dose past it does.
TEST(ReactionTargets, PlainRunsOfOneReactantShareTheFoldOfTheirCurve)
{
    const std::string head =
        "SELECTED_OUTPUT\n -high_precision true\nPHASES\n Fix_H\n H+ = H+\n log_k 0\n"
        "SOLUTION 0\n units mol/kgw\n"
        + std::string(kSulfideWater);
    const EngineInstance engine(kDatabase);
    ASSERT_EQ(engine.loaded, 0) << GetErrorString(engine.id);
    const int id = engine.id;
    auto solves = [&](const std::string& input, Outcome& o) {
        phre33::solveProfile.on = true;
        phre33::solveProfile.Clear();
        o = RunInput(id, input);
        phre33::solveProfile.on = false;
        return phre33::solveProfile.entered[static_cast<int>(phre33::SolvePart::Newton)];
    };
    Outcome plain, held;
    // (a dose just past the fold at 3.706e-4 mol: its plain run follows the curve up to it)
    const long one = solves(head + "REACTION 1\n Na2CO3 3.8e-4\nEND\n", plain);
    const long all = solves(head + "EQUILIBRIUM_PHASES 1\n Fix_H -8 Na2CO3\nEND\n", held);
    ASSERT_FALSE(plain.ok);
    ASSERT_FALSE(held.ok);
    const size_t at = plain.error.find("the water's own state ends at ");
    ASSERT_NE(at, std::string::npos) << plain.error;
    const std::string fold = plain.error.substr(at, plain.error.find(';', at) - at);
    EXPECT_NE(held.error.find(fold), std::string::npos) << held.error;
    // the held target looks at twenty plain doses, eight of them past the fold: about three follows
    EXPECT_LT(all, 4 * one) << one << " solves for one follow";
}

// A plain dose into a water with minerals (calcite and gypsum at hand, iron(III) hydroxide free to form) is
// followed from the water as it stands with them, the minerals joining and dissolving as the dose goes on.
// Where the sulfide the dose makes (sulfate of the water and of gypsum reduced) lets the polysulfides fold the
// curve, the doses past the fold are refused naming the one dose where the water's own state ends, which as
// a plain reaction gives the pH named, and never answered with the state beyond (pH 11.35 with 0.019675 mol
// of H2O2 taken out, 11.29 with 3.8 mmol of NaHS). Without the polysulfides in the database both curves go
// on (7.53 and 7.56 there). The doses short of the fold are answered, the last of them next to the pH named.
TEST(ReactionTargets, APlainDoseWithMineralsIsAnsweredOnlyOnTheWatersOwnState)
{
    static constexpr const char* kOwnStateEnds = "the water's own state ends at ";
    const struct {
        const char* what;
        const char* water;
        const char* reagent;
        std::vector<double> answered, past; // doses (mol), each list toward the fold and past it
    } cases[] = {
        {"H2O2 taken out of an anoxic water",
         " pH 6.8\n pe -2\n Ca 2e-3\n Mg 5e-4\n Na 1e-3 charge\n Cl 1e-3\n Fe(2) 2e-4\n Mn 5e-5\n S(6) 5e-4\n"
         " C(4) 5e-3\n N(-3) 1e-4\n",
         "H2O2",
         {-0.005, -0.01967},
         {-0.019675, -0.03}},
        {"NaHS into a gypsum water",
         " pH 7\n pe 4\n Ca 1.5e-2\n S(6) 1.5e-2 charge\n C(4) 1e-3\n",
         "NaHS",
         {0.001, 0.00375},
         {0.0038, 0.02}},
    };
    const EngineInstance engine(kDatabase);
    ASSERT_EQ(engine.loaded, 0) << GetErrorString(engine.id);
    const int id = engine.id;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = [&](const std::string& dose) {
            return RunInput(id,
                            std::string("SELECTED_OUTPUT\n -high_precision true\nSOLUTION 1\n units mol/kgw\n")
                                + c.water + "EQUILIBRIUM_PHASES 1\n Calcite 0 10\n Gypsum 0 10\n Fe(OH)3(a) 0 0\n"
                                + "REACTION 1\n " + c.reagent + " " + dose + "\nEND\n");
        };
        double lastPH = NAN;
        for (const double dose : c.answered) {
            const Outcome o = run(std::to_string(dose));
            ASSERT_TRUE(o.ok) << dose << " mol: " << o.error;
            lastPH = o.last.at("pH");
        }
        std::string named;
        double namedPH = NAN;
        for (const double dose : c.past) {
            SCOPED_TRACE(dose);
            const Outcome o = run(std::to_string(dose));
            ASSERT_FALSE(o.ok) << "pH " << o.last.at("pH");
            const size_t at = o.error.find(kOwnStateEnds);
            ASSERT_NE(at, std::string::npos) << o.error;
            EXPECT_NE(o.error.find("S5-2"), std::string::npos) << o.error;
            char written[64] = {};
            double pH = NAN;
            ASSERT_EQ(
                std::sscanf(o.error.c_str() + at + std::strlen(kOwnStateEnds), "%63s mol %*s (pH %lf)", written, &pH),
                2)
                << o.error;
            // one end of the water's own state, whatever dose past it
            if (named.empty()) {
                named = written;
                namedPH = pH;
            }
            EXPECT_EQ(written, named);
            EXPECT_EQ(pH, namedPH);
        }
        // between the last dose answered and the first refused, with its sign (a dose taken out named as one)
        const double end = std::strtod(named.c_str(), nullptr);
        EXPECT_GT(std::fabs(end), std::fabs(c.answered.back())) << named;
        EXPECT_LT(std::fabs(end), std::fabs(c.past.front())) << named;
        EXPECT_EQ(end > 0, c.past.front() > 0) << named;
        // typed back as written, the dose gives the pH named; the last dose answered lies next to it
        const Outcome there = run(named);
        ASSERT_TRUE(there.ok) << there.error;
        EXPECT_LE(std::fabs(there.last.at("pH") - namedPH), 0.005 + 1e-9);
        EXPECT_LT(std::fabs(lastPH - namedPH), 0.05);
    }
}

} // namespace

namespace {

// The steps of a pH series, each a run of its own on one engine (the same water to a pH further on each
// time): every step ends exactly as it does run alone on an engine of its own.
TEST(ReactionTargets, APhSeriesEndsEachStepAsItsRunAlone)
{
    const std::string input = casecmp::ReadText(casecmp::CasesDir() + "/react_NaOH.pqi");
    const std::string head = input.substr(0, input.find("REACTION"));
    const std::string phases = input.substr(input.find("EQUILIBRIUM_PHASES"), input.find("END") - input.find("EQUILIBRIUM_PHASES"));
    auto step = [&](double pH) {
        char line[64];
        std::snprintf(line, sizeof line, " Fix_H %.2f NaOH\nEND\n", -pH);
        return "PHASES\n Fix_H\n H+ = H+\n log_k 0\n" + head + phases + line;
    };
    const EngineInstance seriesEngine(kDatabase);
    ASSERT_EQ(seriesEngine.loaded, 0) << GetErrorString(seriesEngine.id);
    const int series = seriesEngine.id;
    for (double pH = 7.4; pH < 10.0; pH += 0.2) {
        SCOPED_TRACE(pH);
        ASSERT_EQ(RunString(series, step(pH).c_str()), 0) << GetErrorString(series);
        const EngineInstance ownEngine(kDatabase);
        ASSERT_EQ(ownEngine.loaded, 0) << GetErrorString(ownEngine.id);
        const int own = ownEngine.id;
        ASSERT_EQ(RunString(own, step(pH).c_str()), 0) << GetErrorString(own);
        const int n = GetSelectedOutputStringLineCount(own);
        ASSERT_EQ(GetSelectedOutputStringLineCount(series), n);
        EXPECT_STREQ(GetSelectedOutputStringLine(series, n - 1), GetSelectedOutputStringLine(own, n - 1));
    }
}

} // namespace

namespace {

// order/one-instance: a series window's road, the targets of one water one after another on one engine, each
// as on an engine of its own: the same dose or the same refusal. A dose answered is one whose plain reaction
// gives the target, and doses rise with the target.
TEST(ReactionTargets, TargetsOneAfterAnotherOnOneEngineAnswerAsOnFreshEngines)
{
    const std::string dir = casecmp::CasesDir() + "/order/one-instance/";
    const EngineInstance seriesEngine(kDatabase);
    ASSERT_EQ(seriesEngine.loaded, 0) << GetErrorString(seriesEngine.id);
    const int series = seriesEngine.id;
    int answered = 0;
    for (const char* reagent : {"Na2CO3", "NaOH"}) {
        double lastDose = 0.0;
        for (const char* pH : {"7.5", "7.6", "8", "8.3", "8.5", "8.6", "9", "9.5", "10"}) {
            const std::string name = std::string("sulf25_") + reagent + "_" + pH + ".pqi";
            if (!std::filesystem::exists(dir + name))
                continue;
            SCOPED_TRACE(name);
            const std::string input = casecmp::ReadText(dir + name);
            const Outcome inSeries = RunInput(series, input);
            const EngineInstance ownEngine(kDatabase);
            ASSERT_EQ(ownEngine.loaded, 0) << GetErrorString(ownEngine.id);
            const int own = ownEngine.id;
            const Outcome alone = RunInput(own, input);
            ASSERT_EQ(inSeries.ok, alone.ok) << inSeries.error << alone.error;
            if (!alone.ok) {
                EXPECT_EQ(inSeries.error, alone.error);
                continue;
            }
            EXPECT_EQ(inSeries.last, alone.last);
            const double dose = -alone.last.at("d_Fix_H");
            EXPECT_GT(dose, lastDose);
            lastDose = dose;
            // the dose as a plain reaction
            const std::string water = input.substr(0, input.find("EQUILIBRIUM_PHASES"));
            char reaction[120];
            std::snprintf(reaction, sizeof reaction, "REACTION 1\n %s %.12e\nEND\n", reagent, dose);
            const Outcome plain = RunInput(series, water + reaction);
            ASSERT_TRUE(plain.ok) << plain.error;
            EXPECT_NEAR(plain.last.at("pH"), std::atof(pH), 1e-3) << dose << " mol";
            ++answered;
        }
    }
    std::printf("%d of 12 targets answered\n", answered);
}

// A pe target is judged as a water. Where it lies beyond the stability of water at the pH and temperature of
// the state, it is refused naming the target and the water's pe range there: from the hydrogen electrode's
// pe = -pH (H2 at 1 atm) to the oxygen electrode's, at 25 C and 1 atm pe = 20.78 - pH (log K 83.12 of
// 2 H2O = O2(g) + 4 H+ + 4 e-, over 4); a warmer water's upper end lies lower. A reagent used up short of a
// target within that range is refused naming the pe reached. Never an answer: the states hold oxygen at up
// to 10^4.4 atm, or ten moles of methane in a kilogram of water.
TEST(ReactionTargets, APeTargetIsJudgedAsAWater)
{
    using K = perturb::Kind;
    const struct {
        const char* name;
        std::optional<perturb::Variation> variation;
        const char* reagent;
        double target;          // pe
        bool beyond;            // else its reagent used up within the range
        const char* says;       // a figure of the case's .err, or nullptr
        bool upperAt25 = false; // the upper end is that of 25 C
    } cases[] = {
        {"error_fixe_naocl_pe16_no_water", {}, "NaOCl", 16, true, "8.86 mol/kgw of O(0)", true},
        {"error_fixe_o2_pe16_used_up", {}, "O2", 16, true, "20 mol/kgw of O(0)", true},
        // 525 atm of oxygen: 10^2.72
        {"error_fixe_o2_pe10_90C_no_water", {}, "O2", 10, true, "at 10^2.7 atm"},
        {"error_fixe_ch4_pe-6_used_up", {}, "CH4", -6, false, "pe -5.10"},
        // a drainage water held at pH 8.02 and pe 12.64 (within the range at 25 C, up to 12.76), warmed
        {"random/r2026_200_fixpe_agri", perturb::Variation {K::Temperature, 40}, "O2", 12.64, true, nullptr},
        {"random/r2026_200_fixpe_agri", perturb::Variation {K::Temperature, 90}, "O2", 12.64, true, nullptr},
        {"random/r2026_300_fixpe_mine", perturb::Variation {K::Temperature, 90}, "O2", 13.28, true, nullptr},
    };
    const EngineInstance engine(kDatabase);
    ASSERT_EQ(engine.loaded, 0) << GetErrorString(engine.id);
    const int id = engine.id;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.variation ? " " + c.variation->Name() : std::string()));
        std::string input = casecmp::ReadText(casecmp::CasesDir() + "/" + c.name + ".pqi");
        if (c.variation)
            input = perturb::Apply(input, *c.variation);
        const Outcome o = RunInput(id, input);
        ASSERT_FALSE(o.ok);
        EXPECT_NE(o.error.find(std::string("the target of Fix_e cannot be reached with ") + c.reagent),
                  std::string::npos)
            << o.error;
        if (c.says) {
            EXPECT_NE(o.error.find(c.says), std::string::npos) << c.says << "\n" << o.error;
        }
        if (!c.beyond) {
            EXPECT_NE(o.error.find("is used up before the target"), std::string::npos) << o.error;
            continue;
        }
        double low = NAN, high = NAN, pH = NAN;
        const size_t at = o.error.find("lies beyond the stability of water (pe ");
        ASSERT_NE(at, std::string::npos) << o.error;
        ASSERT_EQ(std::sscanf(o.error.c_str() + at, "lies beyond the stability of water (pe %lf to %lf at pH %lf", &low,
                              &high, &pH),
                  3)
            << o.error;
        EXPECT_NEAR(low, -pH, 0.1) << o.error;
        EXPECT_LT(high, c.target) << o.error;
        if (c.upperAt25) {
            EXPECT_NEAR(high, 20.78 - pH, 0.15) << o.error;
        } else {
            EXPECT_LT(high, 20.78 - pH) << o.error;
        }
    }
}

} // namespace
