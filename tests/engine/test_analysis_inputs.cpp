// What an analysis fixes besides its totals, against hand estimates from the database's constants: the pe of a
// redox couple (for the redox states and the saturation indices, also the couple of dissolved oxygen and
// water), pe fixed by O2(g) whatever else the water holds, totals fixed by phases that share their elements,
// and the mass units per kilogram of solution.
#include "engine_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";

struct Engine : EngineInstance {
    Engine() : EngineInstance(kDatabase) {}
    // The last line of the selected output by heading; empty with the error in `error` when the run fails.
    std::map<std::string, double> Run(const std::string& input, std::string& error) const
    {
        error = Errors(input);
        return error.empty() ? LastLine() : std::map<std::string, double>();
    }
};

constexpr double kVantHoff = 1000.0 / (8.314462618 * 2.302585092994046); // kJ/mol to log units times K

// log K at tempC from log K and delta H (kJ/mol) at 25 C.
double LogK(double logk25, double deltaHkJ, double tempC)
{
    return logk25 - deltaHkJ * kVantHoff * (1.0 / (tempC + 273.15) - 1.0 / 298.15);
}

// The database's O2(g) = O2 (analytic) and 2H2O = O2 + 4H+ + 4e- (log K -86.08, 134.79 kcal).
double LogKOxygenGas(double tempC)
{
    const double t = tempC + 273.15;
    return -7.5001 + 7.8981e-3 * t + 2.0027e5 / (t * t);
}
double LogKOxygenFromWater(double tempC) { return LogK(-86.08, 134.79 * 4.184, tempC); }

// pe of a dilute water at pH whose dissolved O2 stands at a saturation index of O2(g) (activity of water 1).
double PeOfOxygen(double si, double pH, double tempC)
{
    const double laO2 = si + LogKOxygenGas(tempC);
    return (laO2 - 4.0 * pH - LogKOxygenFromWater(tempC)) / 4.0;
}

const char* const kSulfideWater = "SELECTED_OUTPUT\n -reset false\n -pe true\n -t Fe S(6) S(-2)\n -s Pyrite Sulfur Mackinawite\n"
                                  "SOLUTION 1\n units mmol/kgw\n pH 6.6\n Na 40\n Cl 0.5\n S(6) 20\n S(-2) 0.26\n"
                                  " Fe(2) 0.0004\n";

// With a redox couple the saturation indices are those at the couple's pe: whatever the pe line says, they
// stay (pyrite and sulfur hold electrons in their reactions, and moved two units per unit of the pe line).
TEST(RedoxCouple, SaturationIndicesAtTheCouplesPeWhateverThePeLine)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    for (const double tempC : {10.0, 25.0, 60.0})
        for (const char* couple : {"S(6)/S(-2)", "S(-2)/S(6)"}) {
            SCOPED_TRACE(std::to_string(tempC) + " C, " + couple);
            std::map<std::string, double> at[2];
            for (int k = 0; k < 2; ++k) {
                const std::string input = std::string(kSulfideWater) + " temp " + std::to_string(tempC) + "\n pe " +
                                          (k ? "8" : "-2") + "\n redox " + couple + "\nEND\n";
                std::string error;
                at[k] = e.Run(input, error);
                ASSERT_EQ(error, "");
            }
            EXPECT_NEAR(at[0]["pe"], -2.0, 1e-12);
            EXPECT_NEAR(at[1]["pe"], 8.0, 1e-12);
            for (const char* si : {"si_Pyrite", "si_Sulfur", "si_Mackinawite"})
                EXPECT_NEAR(at[0][si], at[1][si], 1e-9) << si;
        }
}

// redox O(0)/O(-2): the pe of dissolved oxygen against water. O(0) held by O2(g) at -0.7 fixes it by hand
// (pe 12.42 at pH 8.2), and iron is split between its states as a plain pe of that value splits it.
TEST(RedoxCouple, DissolvedOxygenAgainstWater)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const double pH = 8.2, pe = PeOfOxygen(-0.7, pH, 25.0);
    EXPECT_NEAR(pe, 12.42, 0.01);
    const std::string water = "SELECTED_OUTPUT\n -reset false\n -pe true\n -t Fe(2) Fe(3) O(0)\n -s O2(g)\nSOLUTION 1\n"
                              " units mmol/kgw\n pH 8.2\n Na 10\n Cl 10\n Fe 0.001\n O(0) 1 O2(g) -0.7\n";
    std::string error;
    auto couple = e.Run(water + " pe 4\n redox O(0)/O(-2)\nEND\n", error);
    ASSERT_EQ(error, "");
    auto plain = e.Run(water + " pe " + std::to_string(pe) + "\nEND\n", error);
    ASSERT_EQ(error, "");
    EXPECT_NEAR(couple["pe"], 4.0, 1e-12);
    EXPECT_NEAR(couple["si_O2(g)"], -0.7, 1e-9);
    // one pe unit is one log unit of the iron(II)/iron(III) ratio
    EXPECT_NEAR(std::log10(couple["Fe(2)"]), std::log10(plain["Fe(2)"]), 0.01);
    EXPECT_NEAR(couple["Fe(3)"], 1e-6, 1e-12);
}

// pe fixed by O2(g) comes out of the gas's constants alone, whatever metals the water holds (with iron it
// failed: the pre-solve met the iron total at pe 4 and the jump to pe 13 turned it into 10^14 iron(III)).
TEST(PeFixedByAPhase, OxygenGasWithIronOrManganese)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    struct Case {
        double tempC, pH, si;
        const char* metals;
    } cases[] = {
        {25, 7.0, -0.68, " Fe 0.001\n"}, {25, 7.0, -0.68, " Fe 1\n"},   {10, 7.0, -0.68, " Fe 0.001\n"},
        {60, 7.0, -0.68, " Fe 0.001\n"}, {25, 3.0, -0.68, " Fe 1\n"},   {25, 8.0, -3.0, " Fe 0.01\n Mn 0.01\n"},
        {25, 7.0, -0.68, " Fe 0.001\n S(-2) 0.01\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tempC) + " C, pH " + std::to_string(c.pH) + ":\n" + c.metals);
        std::string error;
        auto row = e.Run("SELECTED_OUTPUT\n -reset false\n -pe true\n -t Fe Fe(3)\n -s O2(g)\nSOLUTION 1\n units mmol/kgw\n temp " +
                             std::to_string(c.tempC) + "\n pH " + std::to_string(c.pH) + "\n pe 4 O2(g) " +
                             std::to_string(c.si) + "\n Na 1\n Cl 1\n" + c.metals + "END\n",
                         error);
        ASSERT_EQ(error, "");
        EXPECT_NEAR(row["si_O2(g)"], c.si, 1e-9);
        // the activity of water and of O2 (log gamma 0.1 I) move it by less than 0.002
        EXPECT_NEAR(row["pe"], PeOfOxygen(c.si, c.pH, c.tempC), 0.003);
        // iron all iron(III)
        EXPECT_NEAR(row["Fe(3)"], row["Fe"], 1e-6 * row["Fe"]);
    }
}

// Three totals each fixed by a phase that holds all three elements (K by K-mica, Al by K-feldspar, Si by
// kaolinite): their saturation indices are linear in the log activities, which the three solve by hand:
// log a(H4SiO4) = (5.708 - 12.095) / 2 at any pH, log a(Al+3) = (12.095 - 6 pH) / 2, and K+ from K-feldspar.
TEST(TotalsFixedByPhases, ThreePhasesSharingTheirElements)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    const std::string phases = "PHASES\nKaolinite\n Al2Si2O5(OH)4 + 6 H+ = H2O + 2 H4SiO4 + 2 Al+3\n log_k 5.708\n"
                               " delta_h -35.306 kcal\nK-mica\n KAl3Si3O10(OH)2 + 10 H+ = 3 Al+3 + 3 H4SiO4 + K+\n"
                               " log_k 12.970\n delta_h -59.377 kcal\nK-feldspar\n"
                               " KAlSi3O8 + 4 H2O + 4 H+ = Al+3 + 3 H4SiO4 + K+\n log_k 0.875\n delta_h -12.467 kcal\n"
                               "SELECTED_OUTPUT\n -reset false\n -ionic_strength true\n -t K Si\n"
                               " -s Kaolinite K-mica K-feldspar\n";
    for (const double tempC : {10.0, 25.0})
        for (const double pH : {6.0, 7.0}) {
            SCOPED_TRACE(std::to_string(tempC) + " C, pH " + std::to_string(pH));
            const double kaolinite = LogK(5.708, -35.306 * 4.184, tempC), mica = LogK(12.970, -59.377 * 4.184, tempC),
                         feldspar = LogK(0.875, -12.467 * 4.184, tempC);
            const double laAl = (mica - feldspar - 6.0 * pH) / 2.0, laSi = (kaolinite - 6.0 * pH) / 2.0 - laAl;
            const double laK = feldspar - 4.0 * pH - laAl - 3.0 * laSi;
            std::string error;
            auto row = e.Run(phases + "SOLUTION 3\n temp " + std::to_string(tempC) + "\n pH " + std::to_string(pH) +
                                 "\n K 1 K-mica\n Al 1 K-feldspar\n Si 1 Kaolinite\nEND\n",
                             error);
            ASSERT_EQ(error, "");
            for (const char* si : {"si_Kaolinite", "si_K-mica", "si_K-feldspar"})
                EXPECT_NEAR(row[si], 0.0, 1e-6) << si;
            // K+ with its Davies coefficient; silica nearly all H4SiO4 below pH 8
            const double sqrtI = std::sqrt(row["mu"]);
            const double lgK = -0.51 * (sqrtI / (1.0 + sqrtI) - 0.3 * row["mu"]);
            EXPECT_NEAR(std::log10(row["K"]), laK - lgK, 0.01);
            EXPECT_NEAR(std::log10(row["Si"]), laSi, 0.01);
        }
}

// Mass units per kilogram of solution: ppt, ppm and ppb are g, mg and ug per kg, so that one amount written
// in each gives one water (ppt was read as parts per trillion).
TEST(MassUnits, PartsPerThousandMillionAndBillionOfTheSolution)
{
    Engine e;
    ASSERT_EQ(e.loaded, 0);
    struct Case {
        const char* units;
        double factor; // amounts of the row below in that unit
    } cases[] = {{"g/kgs", 1.0}, {"ppt", 1.0}, {"ppm", 1e3}, {"mg/kgs", 1e3}, {"ppb", 1e6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        std::string error;
        auto row = e.Run(std::string("SELECTED_OUTPUT\n -reset false\n -t Na Cl\nSOLUTION 1\n units ") + c.units +
                             "\n pH 7\n Na " + std::to_string(1.0 * c.factor) + "\n Cl " + std::to_string(1.5 * c.factor) +
                             "\nEND\n",
                         error);
        ASSERT_EQ(error, "");
        // 1 g of sodium and 1.5 g of chloride in a kilogram of solution: 0.9975 kg of water
        EXPECT_NEAR(row["Na"], 1.0 / 22.9898 / 0.9975, 1e-4 * row["Na"]);
        EXPECT_NEAR(row["Cl"], 1.5 / 35.453 / 0.9975, 1e-4 * row["Cl"]);
    }
}

} // namespace
