// The solver on the series nerix runs (titrations to 2 mol/kgw, pH targets 3 to 12, temperatures 0 to 100 °C)
// and on the reaction steps that break a naive solver: an element that only a phase or a gas brings, a salt
// dissolving into a brine, a redox state that must move far, phases that oxidise away.
#include "case_compare.h"
#include "phre33.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";
const std::string kCases = NERIX_TESTS_DIR "/engine/cases";

std::string SolutionBlock(const std::string& caseName)
{
    std::ifstream f(kCases + "/" + caseName + ".pqi", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string t = s.str();
    size_t a = t.find("SOLUTION");
    size_t b = t.find("END", a);
    return t.substr(a, b - a);
}

const char* kHead = "SELECTED_OUTPUT\n -high_precision true\n -reaction false\n"
                    "PHASES\n Fix_H\n H+ = H+\n log_k 0\n";

// pH of the final state; NaN when the run failed (with the error checked to be a clear line).
double FinalPH(int id, const std::string& input, bool& failed)
{
    int errors = RunString(id, input.c_str());
    int n = GetSelectedOutputStringLineCount(id);
    failed = errors != 0;
    if (failed) {
        EXPECT_EQ(std::string(GetErrorStringLine(id, 0)).rfind("ERROR: ", 0), 0u);
        return NAN;
    }
    std::istringstream line(GetSelectedOutputStringLine(id, n - 1));
    std::string cell;
    for (int i = 0; i <= 6; ++i)
        std::getline(line, cell, '\t');
    std::string all = GetSelectedOutputStringLine(id, n - 1);
    EXPECT_EQ(all.find("nan"), std::string::npos) << all;
    EXPECT_EQ(all.find("inf"), std::string::npos) << all;
    return std::atof(cell.c_str());
}

class Robustness : public ::testing::TestWithParam<std::string> {};

TEST_P(Robustness, TitrationsConvergeAndPHFollowsTheBase)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    const std::string water = SolutionBlock(GetParam());
    for (const char* reagent : {"NaOH", "HCl"}) {
        double last = std::string(reagent) == "NaOH" ? 0.0 : 14.0;
        for (int step = 0; step < 100; ++step) {
            double amount = 1e-5 * std::pow(2.0 / 1e-5, step / 99.0);
            char block[128];
            std::snprintf(block, sizeof block, "REACTION 1\n %s %.10e\n", reagent, amount);
            bool failed = false;
            double pH = FinalPH(id, std::string(kHead) + water + block + "END\n", failed);
            ASSERT_FALSE(failed) << reagent << " " << amount << ": " << GetErrorString(id);
            if (std::string(reagent) == "NaOH")
                EXPECT_GT(pH, last - 1e-9) << "NaOH " << amount;
            else
                EXPECT_LT(pH, last + 1e-9) << "HCl " << amount;
            last = pH;
        }
    }
    DestroyIPhreeqc(id);
}

TEST_P(Robustness, PHTargetsAreReachedOrReported)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    const std::string water = SolutionBlock(GetParam());
    int reached = 0;
    for (int k = 0; k <= 18; ++k) {
        double target = 3.0 + 0.5 * k;
        for (const char* reagent : {"NaOH", "HCl"}) {
            char block[160];
            std::snprintf(block, sizeof block, "EQUILIBRIUM_PHASES 1\n Fix_H %.3f %s\n", -target, reagent);
            bool failed = false;
            double pH = FinalPH(id, std::string(kHead) + water + block + "END\n", failed);
            if (!failed) {
                EXPECT_NEAR(pH, target, 1e-6) << reagent << " to pH " << target;
                ++reached;
            }
        }
    }
    // every target is reachable with one of the two reagents; the other may go either way
    EXPECT_GE(reached, 19);
    std::printf("pH targets reached: %d of 38\n", reached);
    DestroyIPhreeqc(id);
}

TEST_P(Robustness, CalciteSaturationFrom0To100C)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    std::string water = SolutionBlock(GetParam());
    for (int t = 0; t <= 100; t += 5) {
        std::string w = water;
        size_t p = w.find("temp");
        size_t e = w.find('\n', p);
        w.replace(p, e - p, "temp " + std::to_string(t));
        bool failed = false;
        double pH = FinalPH(id, std::string(kHead) + w + "EQUILIBRIUM_PHASES 1\n Calcite 0 0\nEND\n", failed);
        EXPECT_FALSE(failed) << t << " °C: " << GetErrorString(id);
        EXPECT_TRUE(pH > 4 && pH < 11) << t << " °C: pH " << pH;
    }
    DestroyIPhreeqc(id);
}

INSTANTIATE_TEST_SUITE_P(Engine, Robustness, ::testing::Values("seawater", "groundwater_10C"));

// The lines of a run by heading; empty when the run failed (the error is then a clear "ERROR: " line).
std::vector<std::map<std::string, double>> RunLines(int id, const std::string& input)
{
    std::vector<std::map<std::string, double>> lines;
    if (RunString(id, input.c_str()) != 0) {
        EXPECT_EQ(std::string(GetErrorStringLine(id, 0)).rfind("ERROR: ", 0), 0u);
        return lines;
    }
    const std::vector<std::string> head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
    for (int i = 1; i < GetSelectedOutputStringLineCount(id); ++i) {
        const std::vector<std::string> v = casecmp::SplitTabs(GetSelectedOutputStringLine(id, i));
        std::map<std::string, double> row;
        for (size_t k = 0; k < head.size() && k < v.size(); ++k)
            if (head[k] != "state")
                row[head[k]] = std::stod(v[k]);
        lines.push_back(row);
    }
    return lines;
}

const char* kColumns = "SELECTED_OUTPUT\n -high_precision true\n -water true\n -charge_balance true\n"
                       " -ionic_strength true\n";

// A reaction step on a water of the scenario's own: the state it must reach, checked against figures
// that do not come from this engine.
struct Scenario {
    const char* name;
    const char* input; // SOLUTION and reaction blocks, and the columns asked for
    // expectations on the final line; a NaN leaves one out
    double pH, pHTol;
    const char* column; // a total, amount or saturation index with its expected value
    double value, relTol;
};

// Every reaction step keeps the charge of the water it starts from (no species leaves the water
// charged), and gives a state whose phases are at their targets or gone.
TEST(RobustReactionStep, ElementsThatOnlyAPhaseBringsAndSaltsIntoBrines)
{
    const std::string pure = "SOLUTION 0\n units mol/kgw\n pH 7 charge\n";
    const std::string brine = "SOLUTION 0\n units mol/kgw\n pH 7 charge\n Na 2\n Cl 2\n Mg 0.1\n S(6) 0.1\n";
    const std::string ammonium = "SOLUTION 0\n units mol/kgw\n Na 1e-2\n Cl 1e-2 charge\n N(-3) 1e-4\n";
    const Scenario scenarios[] = {
        // rain water: pH 5.66 and 1.3e-5 mol/kgw dissolved carbon under 10^-3.5 atm CO2 (Henry's law and
        // the first dissociation of carbonic acid)
        {"rain, pure water", " -t C(4)\n", 5.66, 0.01, "C(4)", 1.30e-5, 0.02},
        {"rain, NaCl water", " -t C(4)\n", 5.66, 0.01, "C(4)", 1.30e-5, 0.02},
        // calcite into pure water, no gas: pH 9.9 and 0.12 mmol calcium (closed system)
        {"calcite into pure water", " -t Ca\n", 9.91, 0.02, "Ca", 1.23e-4, 0.02},
        // the same under a large N2(g) reservoir, which leaves the water without any reduced species at
        // the start: calcite as before, and N2 by Henry's law, 2 x 10^(-0.1 - 3.26) = 8.7e-4 mol/kgw of N
        {"calcite into pure water under N2(g)", " -t Ca\n", 9.91, 0.02, "Ca", 1.23e-4, 0.02},
        {"N2(g) into pure water with calcite", " -t N\n", 9.91, 0.02, "N", 8.72e-4, 0.02},
        // 0.01 mol gypsum and halite dissolve completely (solubilities 0.015 and 6.1 mol/kgw)
        {"gypsum into pure water", " -e Gypsum\n", NAN, 0, "d_Gypsum", -0.01, 1e-9},
        {"halite into pure water", " -e Halite\n", NAN, 0, "d_Halite", -0.01, 1e-9},
        // brucite saturates pure water at pH 10.4
        {"brucite into pure water", " -s Brucite\n", 10.4, 0.05, "si_Brucite", 0.0, 0},
        {"dolomite into pure water", " -s Dolomite\n", NAN, 0, "si_Dolomite", 0.0, 0},
        {"magnesite into pure water", " -s Magnesite\n", NAN, 0, "si_Magnesite", 0.0, 0},
        {"siderite into pure water", " -s Siderite\n", NAN, 0, "si_Siderite", 0.0, 0},
        {"calcite into a Ca-SO4 water", " -s Calcite\n", NAN, 0, "si_Calcite", 0.0, 0},
        // hydrated salts bring their water: kg of water = 1 + moles dissolved * n H2O * 0.018015 (less the
        // little that hydrolysis of carbonate or magnesium takes)
        {"mirabilite into a brine", " -e Mirabilite\n", NAN, 0, "mass_H2O", NAN, 1e-3},
        {"epsomite into a brine", " -e Epsomite\n", NAN, 0, "mass_H2O", NAN, 1e-3},
        {"natron into a brine", " -e Natron\n", NAN, 0, "mass_H2O", NAN, 1e-3},
        {"halite into a brine", " -s Halite\n", NAN, 0, "si_Halite", 0.0, 0},
        {"thenardite into a brine", " -s Thenardite\n", NAN, 0, "si_Thenardite", 0.0, 0},
        // pyrite under air oxidises completely: 2 S(6) per FeS2 (per kg of a water that the oxidation
        // shrinks a little)
        {"pyrite under O2(g)", " -t S(6)\n", NAN, 0, "S(6)", 2e-3, 1e-4},
        {"mackinawite under O2(g)", " -t S(6)\n", NAN, 0, "S(6)", 1e-3, 1e-4},
        // alum added to a carbonate water: aluminium hydroxide takes up nearly all the aluminium
        {"alum into a carbonate water", " -s Al(OH)3(a)\n", NAN, 0, "si_Al(OH)3(a)", 0.0, 0},
        // sulfur reduces the nitrate added to a groundwater to ammonium and nitrogen gas: pe falls from 4
        // to about -2.5 at once, and all the nitrogen stays in the water
        {"sulfur reduces nitrate", " -t N\n", NAN, 0, "N", 1.00622e-3, 1e-3},
        // the same in a water of high alkalinity, where the redox state the sulfur brings lies far from
        // the start: the nitrogen (3.511e-5 + 2.0888e-4 mol) all stays in the water
        {"sulfur dissolves whole and reduces nitrate", " -t N\n", NAN, 0, "N", 2.4399e-4, 1e-4},
        // sodium hydroxide into pure water to pH 10: Na = OH- = Kw / a(H+) / gamma(OH-) = 1e-4 / 0.99
        {"NaOH into pure water to pH 10", " -t Na\n", 10.0, 1e-8, "Na", 1.01e-4, 0.01},
        // ammonium water re-equilibrated with nothing added: it stays ammonium, pe falls to about -4.3
        {"ammonium water re-equilibrated", " -t N(-3)\n", NAN, 0, "N(-3)", 1e-4, 1e-3},
    };
    const std::map<std::string, std::string> blocks = {
        {"rain, pure water", pure + "EQUILIBRIUM_PHASES 1\n CO2(g) -3.5\n"},
        {"rain, NaCl water", pure + " Na 1e-3\n Cl 1e-3\nEQUILIBRIUM_PHASES 1\n CO2(g) -3.5\n"},
        {"calcite into pure water", pure + "EQUILIBRIUM_PHASES 1\n Calcite 0 0.01\n"},
        {"calcite into pure water under N2(g)", pure + "EQUILIBRIUM_PHASES 1\n Calcite 0 10\n N2(g) -0.1 100\n"},
        {"N2(g) into pure water with calcite", pure + "EQUILIBRIUM_PHASES 1\n Calcite 0 0.01\n N2(g) -0.1 10\n"},
        {"gypsum into pure water", pure + "EQUILIBRIUM_PHASES 1\n Gypsum 0 0.01\n"},
        {"halite into pure water", pure + "EQUILIBRIUM_PHASES 1\n Halite 0 0.01\n"},
        {"brucite into pure water", pure + "EQUILIBRIUM_PHASES 1\n Brucite 0 0.01\n"},
        {"dolomite into pure water", pure + "EQUILIBRIUM_PHASES 1\n Dolomite 0 0.01\n"},
        {"magnesite into pure water", pure + "EQUILIBRIUM_PHASES 1\n Magnesite 0 0.01\n"},
        {"siderite into pure water", pure + "EQUILIBRIUM_PHASES 1\n Siderite 0 0.01\n"},
        {"calcite into a Ca-SO4 water", pure + " Ca 0.01\n S(6) 0.01\nEQUILIBRIUM_PHASES 1\n Calcite 0 0.01\n"},
        {"mirabilite into a brine", brine + "EQUILIBRIUM_PHASES 1\n Mirabilite 0 10\n"},
        {"epsomite into a brine", brine + "EQUILIBRIUM_PHASES 1\n Epsomite 0 10\n"},
        {"natron into a brine", brine + "EQUILIBRIUM_PHASES 1\n Natron 0 10\n"},
        {"halite into a brine", brine + "EQUILIBRIUM_PHASES 1\n Halite 0 10\n"},
        {"thenardite into a brine", brine + "EQUILIBRIUM_PHASES 1\n Thenardite 0 10\n"},
        {"pyrite under O2(g)", pure + " Na 1e-3\n Cl 1e-3\nEQUILIBRIUM_PHASES 1\n Pyrite 0 1e-3\n O2(g) -0.7\n"},
        {"mackinawite under O2(g)",
         pure + " Na 1e-3\n Cl 1e-3\nEQUILIBRIUM_PHASES 1\n Mackinawite 0 1e-3\n O2(g) -0.7\n"},
        {"alum into a carbonate water", "SOLUTION 0\n units mol/kgw\n pH 7.5\n Ca 1.5e-3\n Alkalinity 2e-3\n"
                                        " Cl 0 charge\nREACTION 1\n KAl(SO4)2:12H2O 2e-4\n"
                                        "EQUILIBRIUM_PHASES 1\n Al(OH)3(a) 0 0\n"},
        {"ammonium water re-equilibrated", ammonium + "EQUILIBRIUM_PHASES 1\n Calcite 100 0\n"},
        {"sulfur reduces nitrate",
         "SOLUTION 0\n units mol/kgw\n temp 11.5\n pH 6.87\n Alkalinity 3.34e-3\n Ca 5.94e-4\n"
         " Mg 3.55e-4 charge\n Na 1.59e-3\n Cl 9.58e-5\n S(6) 9.65e-5\n N(5) 6.22e-6\n Fe 7.63e-7\n"
         "REACTION 1\n KNO3 1e-3\nEQUILIBRIUM_PHASES 1\n Melanterite 0 0\n Sulfur 0 1.59e-3 dissolve_only\n"
         " Fe(OH)3(a) 0 0\n"},
        {"sulfur dissolves whole and reduces nitrate",
         "SOLUTION 0\n units mol/kgw\n temp 4.56\n pH 6.712\n Alkalinity 2.2723e-2\n Ca 3.6557e-3\n"
         " Mg 4.87e-4 charge\n Na 3.42e-3\n K 1.118e-5\n Cl 1.9887e-4\n S(6) 4.8607e-4\n N(5) 3.511e-5\n"
         " Sr 3.42e-6\n Ba 1.93e-7\n Fe 9.154e-7\nREACTION 1\n CaCO3 5.785e-5\n KNO3 2.0888e-4\n"
         "EQUILIBRIUM_PHASES 1\n Melanterite 0 0\n Gypsum 100 0\n Brucite 100 0\n"
         " Sulfur 0 1.5914e-3 dissolve_only\n Fe(OH)3(a) 0 0\n"},
        {"NaOH into pure water to pH 10",
         pure + "PHASES\n Fix_H\n H+ = H+\n log_k 0\nEQUILIBRIUM_PHASES 1\n Fix_H -10 NaOH\n"},
    };
    // waters of crystallisation of the hydrates
    const std::map<std::string, std::pair<const char*, double>> hydrates = {
        {"mirabilite into a brine", {"d_Mirabilite", 10}},
        {"epsomite into a brine", {"d_Epsomite", 7}},
        {"natron into a brine", {"d_Natron", 10}},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.name);
        const auto lines = RunLines(id, std::string(kColumns) + sc.input + blocks.at(sc.name) + "END\n");
        ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
        const auto& first = lines.front();
        auto last = lines.back();
        EXPECT_NEAR(last.at("charge"), first.at("charge"), 1e-12 + 1e-9 * std::fabs(first.at("charge")));
        if (!std::isnan(sc.pH)) {
            EXPECT_NEAR(last.at("pH"), sc.pH, sc.pHTol);
        }
        double expected = sc.value;
        if (hydrates.count(sc.name)) {
            const auto& [column, waters] = hydrates.at(sc.name);
            EXPECT_LT(last.at(column), 0.0); // it dissolved
            expected = 1.0 - last.at(column) * waters * 0.01801528;
        }
        ASSERT_TRUE(last.count(sc.column)) << sc.column;
        if (std::string(sc.column).rfind("si_", 0) == 0)
            EXPECT_NEAR(last.at(sc.column), expected, 1e-8);
        else
            EXPECT_NEAR(last.at(sc.column), expected, sc.relTol * std::fabs(expected));
    }
    DestroyIPhreeqc(id);
}

// A water whose valence states were given apart re-equilibrates through pe in a reaction step: the redox
// states move, and the charge, every element and the electrons stay. Sea water with a trace of uranium
// at a high pe speciates and reacts too.
TEST(RobustReactionStep, RedoxReequilibrationKeepsChargeAndElements)
{
    const struct {
        const char* name;
        const char* water;
        const char* element; // its total over all valence states must stay
    } cases[] = {
        {"sulfide", " pH 7.2\n pe 4\n Na 5e-3\n Cl 4e-3 charge\n S(6) 5e-4\n S(-2) 2e-4\n", "S"},
        {"ammonium", " pH 7\n pe 4\n Na 1e-2\n Cl 1e-2 charge\n N(-3) 1e-3\n N(5) 2e-4\n", "N"},
        {"nitrite", " pH 7.5\n pe 6\n Ca 2e-3\n Cl 4e-3 charge\n N(3) 1e-4\n", "N"},
        {"iron", " pH 6.5\n pe 8\n Ca 1e-3\n Cl 2e-3 charge\n Fe(2) 1e-4\n Fe(3) 1e-6\n", "Fe"},
        {"methane", " pH 7\n pe -2\n Na 4e-3\n Alkalinity 3e-3\n Cl 1e-4 charge\n C(-4) 5e-4\n", "C"},
        {"uranium in sea water", " pH 8.1\n pe 12\n Na 0.4861\n Mg 0.05474\n Ca 0.01066\n K 0.01058\n"
                                 " Cl 0.5657 charge\n S(6) 0.02927\n Alkalinity 2.3e-3\n U 1e-7\n", "U"},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = std::string(kColumns) + " -t " + c.element + "\nSOLUTION 0\n units mol/kgw\n" +
                                  c.water + "EQUILIBRIUM_PHASES 1\n Calcite 100 0\nEND\n";
        const auto lines = RunLines(id, input);
        ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
        const auto& a = lines[0];
        const auto& b = lines[1];
        EXPECT_NEAR(b.at("charge"), a.at("charge"), 1e-12 + 1e-9 * std::fabs(a.at("charge")));
        const double moles = a.at(c.element) * a.at("mass_H2O");
        EXPECT_NEAR(b.at(c.element) * b.at("mass_H2O"), moles, 1e-9 * moles);
    }
    DestroyIPhreeqc(id);
}

// A reservoir of O2(g) holds more oxygen than anything in the water can take up: it ends at its pressure,
// and pe + pH on the oxygen line, pe + pH = (83.12 + log pO2) / 4 (O2(g) + 4 H+ + 4 e- = 2 H2O, log K
// 83.12 at 25 °C). Started from the water's own pe (sulfide, ammonium, ferrous iron, a mineral that reduces
// the water), Newton walks pe up by a step limit at a time and the attempts after the first fail; started
// with pe at the reservoir's target, a few iterations suffice.
TEST(RobustReactionStep, AnOxygenReservoirDecidesPeFromTheStart)
{
    const struct {
        const char* name;
        const char* water;
        const char* phases;
        double logP;
    } cases[] = {
        {"sulfide", " pH 7.2\n pe -3\n Na 5e-3\n Cl 3e-3 charge\n S(-2) 1e-3\n C(4) 2e-3\n",
         " O2(g) -0.68\n Fe(OH)3(a) 0 0\n", -0.68},
        {"ammonium", " pH 7\n pe 0\n Ca 1e-3\n Cl 2e-3 charge\n N(-3) 2e-3\n C(4) 1e-3\n",
         " O2(g) -0.68\n", -0.68},
        {"ferrous iron", " pH 6.5\n pe 0\n Ca 2e-3\n Cl 4e-3 charge\n Fe(2) 1e-3\n S(6) 1e-3\n",
         " O2(g) -0.68\n Fe(OH)3(a) 0 0\n", -0.68},
        {"pyrite", " pH 7.55\n pe 7.44\n Na 3e-3 charge\n N(5) 1e-5\n C(4) 3e-3\n",
         " Pyrite 0 1e-3\n O2(g) -1.47\n Fe(OH)3(a) 0 0\n", -1.47},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = std::string(kColumns) + "SOLUTION 0\n units mol/kgw\n" + c.water +
                                  "EQUILIBRIUM_PHASES 1\n" + c.phases + "END\n";
        const auto lines = RunLines(id, input);
        ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
        EXPECT_NEAR(lines[1].at("pH") + lines[1].at("pe"), (83.12 + c.logP) / 4, 0.03);
        const std::string log = GetLogString(id);
        const size_t at = log.find("solved in ");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_LE(std::atoi(log.c_str() + at + 10), 15) << log;
    }
    DestroyIPhreeqc(id);
}

// Calcite that precipitates as NaHCO3 holds the pH of a soft water: each mole precipitated releases acid
// (Ca+2 + HCO3- = CaCO3 + H+), which more bicarbonate must make up, which raises the carbonate again. From a
// start without calcite Newton heads for a state with calcite dissolved that is not there, and calcite is
// held out supersaturated; the state at the target is that of the smallest dose whose plain reaction reaches
// it, with calcite at its target, found without trying every start and stage (they took 240 iterations).
TEST(RobustReactionStep, CalcitePrecipitatingWhileBicarbonateHoldsThePH)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    const auto water = [](double temp) {
        char s[400];
        std::snprintf(s, sizeof s,
                      "SOLUTION 0\n units mol/kgw\n temp %g\n pH 6.103\n Alkalinity 3.2358e-4\n Ca 7.43e-4\n"
                      " Na 1.032e-3\n S(6) 4.0317e-4\n Mn 1.4895e-6\n",
                      temp);
        return std::string(s);
    };
    const std::string columns = std::string(kColumns) + " -e Fix_H Calcite\n -s Calcite\n";
    const std::string fix = "PHASES\n Fix_H\n H+ = H+\n log_k 0\n";
    for (double temp : {16.66, 25.0, 35.0}) {
        SCOPED_TRACE(temp);
        const std::string phases = "EQUILIBRIUM_PHASES 1\n Calcite -0.26 0\n Manganite 0 1.2729e-3\n";
        const auto lines = RunLines(id, columns + fix + water(temp) + phases + " Fix_H -7.41 NaHCO3\nEND\n");
        ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
        EXPECT_NEAR(lines[1].at("pH"), 7.41, 1e-6);
        EXPECT_NEAR(lines[1].at("si_Calcite"), -0.26, 1e-6);
        EXPECT_GT(lines[1].at("d_Calcite"), 1e-4); // precipitated
        const std::string log = GetLogString(id);
        const size_t at = log.find("solved in ");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_LE(std::atoi(log.c_str() + at + 10), 120) << log;
        // the dose as a plain reaction gives the pH held
        char dose[80];
        std::snprintf(dose, sizeof dose, "REACTION 1\n NaHCO3 1\n %.12g\n", -lines[1].at("d_Fix_H"));
        const auto plain = RunLines(id, columns + fix + water(temp) + phases + dose + "END\n");
        ASSERT_EQ(plain.size(), 2u) << GetErrorString(id);
        EXPECT_NEAR(plain[1].at("pH"), 7.41, 1e-3);
    }
    DestroyIPhreeqc(id);
}

// Example water C1 held at pH 8.2 by a reagent and at pe 4 by O2, under air, with the minerals it may
// precipitate. At that pe the nitrate turns to nitrogen (N2 outweighs NO3- by tens of orders of
// magnitude); its electrons go to the O2 taken out (5 per N, 4 per O2), and the protons it takes up
// (NO3- + H+ -> 1/2 N2 + 5/4 O2 + 1/2 H2O) lower the base the pH needs.
TEST(RobustReactionStep, FixedPHAndPeReduceNitrate)
{
    const auto water = [](double na, double cl) {
        char s[600];
        std::snprintf(s, sizeof s,
                      "SOLUTION 0\n units mol/kgw\n temp 10\n pH 7.34\n Ca 1.4e-3\n Mg 2.3e-4\n Na %g\n K 5e-5\n"
                      " C(4) 2.798769e-3\n S(6) 3.8e-4\n Cl %g\n N(5) 1.5e-4\n",
                      na, cl);
        return std::string(s);
    };
    const auto phases = [](const char* reagent) {
        return std::string("PHASES\n Fix_H\n H+ = H+\n log_k 0\n Fix_e\n e- = e-\n log_k 0\n"
                           "EQUILIBRIUM_PHASES 1\n Calcite 0 0\n Gypsum 0 0\n Barite 0 0\n Fluorite 0 0\n"
                           " Halite 0 0\n Al(OH)3(a) 0 0\n Fe(OH)3(a) 0 0\n Brucite 0 0\n CO2(g) -3.408\n"
                           " Fix_H -8.2 ") +
               reagent + "\n Fix_e -4 O2\n";
    };
    const std::string columns = std::string(kColumns) + " -t Na N N(5) N(0)\n -e Fix_H Fix_e\n -s CO2(g) Calcite\n";
    const struct {
        const char* name;
        double na, cl;
        const char* reagent;
    } cases[] = {
        {"sodium to spare, NaOH", 1e-3, 9.5e-4, "NaOH"},
        {"C1, HCl", 3e-4, 2.5e-4, "HCl"},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    double acidForC1 = NAN;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = RunLines(id, columns + water(c.na, c.cl) + phases(c.reagent) + "END\n");
        ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
        const auto& a = lines[0];
        const auto& b = lines[1];
        EXPECT_NEAR(b.at("pH"), 8.2, 1e-6);
        EXPECT_NEAR(b.at("pe"), 4.0, 1e-6);
        EXPECT_NEAR(b.at("si_CO2(g)"), -3.408, 1e-6);
        EXPECT_LT(b.at("si_Calcite"), 1e-6);
        EXPECT_NEAR(b.at("charge"), a.at("charge"), 1e-12 + 1e-9 * std::fabs(a.at("charge")));
        const double nitrogen = a.at("N") * a.at("mass_H2O");
        EXPECT_NEAR(b.at("N") * b.at("mass_H2O"), nitrogen, 1e-9 * nitrogen);
        EXPECT_GT(b.at("N(0)") * b.at("mass_H2O"), (1 - 1e-6) * nitrogen);
        EXPECT_LT(b.at("N(5)"), 1e-20);
        EXPECT_NEAR(b.at("d_Fix_e"), 1.25 * nitrogen, 1e-6 * nitrogen);
        if (std::string(c.reagent) == "NaOH") {
            EXPECT_NEAR(b.at("Na") * b.at("mass_H2O"), a.at("Na") * a.at("mass_H2O") - b.at("d_Fix_H"), 1e-12);
        } else {
            acidForC1 = -b.at("d_Fix_H");
        }
    }
    // C1 itself needs more acid than it holds sodium: NaOH cannot be taken out that far, and the run
    // says so
    ASSERT_GT(acidForC1, 3e-4);
    EXPECT_NE(RunString(id, (columns + water(3e-4, 2.5e-4) + phases("NaOH") + "END\n").c_str()), 0);
    const std::string error = GetErrorStringLine(id, 0);
    EXPECT_NE(error.find("the target of Fix_H cannot be reached with NaOH"), std::string::npos) << error;
    DestroyIPhreeqc(id);
}

// A groundwater dosed with a sulfite to pH 8.2, then run with the minerals it may precipitate. The
// sulfite turns to sulfate and sulfide (4 SO3-2 -> 3 SO4-2 + S-2, pe near -4.7); calcite, supersaturated
// by 0.9 at pH 8.2, precipitates and takes the pH down by more than half a unit, the first Newton steps
// with it overshooting to a state where its amount is negative. The reference engine gives pH 7.465 for
// the potassium sulfite; both states are checked by their own equations: the phases present at their
// targets, the others undersaturated, calcium, sulfur and the charge kept.
TEST(RobustReactionStep, CalcitePrecipitatesFromASulfiteDosedGroundwater)
{
    const char* kWater = "SOLUTION 0\n units mol/kgw\n temp 11.5\n pH 6.9\n pe 4\n Ca 2.103293e-3\n Mg 1.048865e-3\n"
                         " Na 3.592898e-4\n K 2.992174e-5\n Fe 4.297456e-6\n Mn 5.460701e-7\n C(4) 7.614956e-3\n"
                         " S(6) 2.311017e-4\n Cl 3.610414e-4\n N(5) 4.209345e-5\n N(-3) 6.652364e-6\n P 6.45707e-7\n";
    const std::vector<std::string> minerals = {"Calcite", "Gypsum", "Barite", "Fluorite", "Halite",
                                               "Al(OH)3(a)", "Fe(OH)3(a)", "Brucite"};
    std::string columns = std::string(kColumns) + " -t Ca S\n -e";
    std::string assemblage = "EQUILIBRIUM_PHASES 1\n";
    for (const std::string& m : minerals) {
        columns += " " + m;
        assemblage += " " + m + " 0 0\n";
    }
    columns += "\n -s";
    for (const std::string& m : minerals)
        columns += " " + m;
    columns += "\n";
    const struct {
        const char* reagent;
        double dose;   // mol, the dose that brings the water to pH 8.2 without minerals
        double pH;     // the reference engine's figure, or NaN
    } cases[] = {
        {"K2SO3", 5.665719e-3, 7.465},
        {"MgSO3", 5.884787e-3, NAN},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reagent);
        char reaction[80];
        std::snprintf(reaction, sizeof reaction, "REACTION 1\n %s %.7g\n", c.reagent, c.dose);
        const auto lines = RunLines(id, columns + kWater + reaction + assemblage + "END\n");
        ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
        const auto& a = lines[0];
        const auto& b = lines[1];
        if (!std::isnan(c.pH)) {
            EXPECT_NEAR(b.at("pH"), c.pH, 0.002);
        }
        EXPECT_GT(b.at("Calcite"), 1e-4);
        for (const std::string& m : minerals) {
            if (b.at(m) > 0)
                EXPECT_NEAR(b.at("si_" + m), 0.0, 1e-8) << m;
            else
                EXPECT_LT(b.at("si_" + m), 0.0) << m;
        }
        EXPECT_NEAR(b.at("charge"), a.at("charge"), 1e-12 + 1e-9 * std::fabs(a.at("charge")));
        const double calcium = a.at("Ca") * a.at("mass_H2O"), sulfur = a.at("S") * a.at("mass_H2O") + c.dose;
        EXPECT_NEAR(b.at("Ca") * b.at("mass_H2O") + b.at("Calcite") + b.at("Gypsum"), calcium, 1e-9 * calcium);
        EXPECT_NEAR(b.at("S") * b.at("mass_H2O") + b.at("Gypsum") + b.at("Barite"), sulfur, 1e-9 * sulfur);
    }
    DestroyIPhreeqc(id);
}

} // namespace

namespace {

// A pH target either reached, with a dose near a hand estimate from the reagent's acidity constants, or
// refused with the reason the titration curve gives: the pH the reagent comes no nearer to than.
TEST(RobustReactionStep, PHTargetsOnTheReagentsTitrationCurve)
{
    const struct {
        const char* name;
        const char* water;
        const char* reagent;
        double target;
        double dose;  // mol expected from the hand estimate, or NaN: out of reach
        double limit; // the reagent's limiting pH by hand, for a target out of reach
    } cases[] = {
        // [H+]^2 = Ka C for ammonium (pKa 9.25): C = 10^(-8.6 + 9.25) = 4.5 mol without activities
        {"NH4Cl in pure water", " pH 7\n", "NH4Cl", 4.3, 4.5, NAN},
        // CO2 into 50 mmol/kgw bicarbonate: [CO2] / [HCO3-] = 10^(6.35 - 4.3) = 112, 5.6 mol; the buffer
        // holds the pH near 6.4 over two decades of the dose before it gives way
        {"CO2 into 50 mM bicarbonate", " pH 8.3\n Na 0.05\n Alkalinity 0.05\n", "CO2", 4.3, 5.6, NAN},
        // a bicarbonate alone gives (pK1 + pK2) / 2 = (6.35 + 10.33) / 2 = 8.34, whatever its dose
        {"NaHCO3 in pure water", " pH 7\n", "NaHCO3", 9.5, NAN, 8.34},
        {"NaHCO3 in 1 mM NaCl", " pH 7\n Na 1e-3\n Cl 1e-3\n", "NaHCO3", 9.5, NAN, 8.34},
        // lead bromate turns water to O2 (3 O2 per Pb, no protons) and lowers the pH only through PbOH+
        // (pK 7.71): in 15 mM CaSO4 about 45 % of the lead is Pb+2 (PbSO4 log K 2.75), PbOH+ / Pb+2 =
        // 10^-1.71 x 0.47 / 0.83 = 0.011 at I = 0.04, so 5e-3 protons per Pb; pH 6 needs 1.2e-6 H+ and
        // 0.4e-6 HSO4- less the 0.1e-6 there: 2.9e-4 mol
        {"Pb(BrO3)2 into gypsum water at 10 C", " temp 10\n pH 7\n Ca 1.5e-2\n S(6) 1.5e-2\n", "Pb(BrO3)2", 6.0,
         2.9e-4, NAN},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char target[64];
        std::snprintf(target, sizeof target, " Fix_H %.2f %s\n", -c.target, c.reagent);
        const std::string input = std::string(kColumns) + " -e Fix_H\nPHASES\n Fix_H\n H+ = H+\n log_k 0\n" +
                                  "SOLUTION 0\n units mol/kgw\n" + c.water + "EQUILIBRIUM_PHASES 1\n" + target +
                                  "END\n";
        if (!std::isnan(c.dose)) {
            const auto lines = RunLines(id, input);
            ASSERT_EQ(lines.size(), 2u) << GetErrorString(id);
            EXPECT_NEAR(lines[1].at("pH"), c.target, 1e-6);
            const double dose = -lines[1].at("d_Fix_H");
            EXPECT_GT(dose, 0.5 * c.dose);
            EXPECT_LT(dose, 1.5 * c.dose);
            continue;
        }
        EXPECT_NE(RunString(id, input.c_str()), 0);
        const std::string error = GetErrorStringLine(id, 0);
        const std::string says = std::string("cannot be reached with ") + c.reagent + " (the pH comes no nearer to it than ";
        const size_t at = error.find(says);
        ASSERT_NE(at, std::string::npos) << error;
        EXPECT_NEAR(std::stod(error.substr(at + says.size())), c.limit, 0.3) << error;
    }
    DestroyIPhreeqc(id);
}

// A state that cannot be solved is refused with the chemical reason, in figures a hand estimate checks.
TEST(RobustReactionStep, UnsolvableStatesAreRefusedWithTheirChemicalReason)
{
    const struct {
        const char* name;
        const char* input;
        double moleO2; // the O2(g) reservoir
    } cases[] = {
        // mackinawite oxidised by an O2(g) reservoir: FeS + 2 O2 = Fe+2 + SO4-2 takes up the O2 whole (the
        // FeS outlasts it), so a part f of the additions gives m = f n(O2) / 2 mol/kgw of FeSO4 and an ionic
        // strength of 4 m = 2 f n(O2); with 100 mol the brine goes far past any activity model
        {"FeS and 100 mol O2(g)", "FeS(ppt) -0.11 100\n O2(g) -0.68 100\n", 100.0},
        {"FeS and 60 mol O2(g)", "FeS(ppt) -0.11 60\n O2(g) -0.68 60\n", 60.0},
    };
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = std::string("SOLUTION 0\n units mol/kgw\n pH 7 charge\nEQUILIBRIUM_PHASES 1\n ") +
                                  c.input + "END\n";
        ASSERT_NE(RunString(id, input.c_str()), 0);
        const std::string error = GetErrorStringLine(id, 0);
        const std::string says = "the ionic strength rises to ";
        const size_t at = error.find(says);
        ASSERT_NE(at, std::string::npos) << error;
        EXPECT_NE(error.find("beyond what the activity model describes"), std::string::npos) << error;
        size_t used = 0;
        const double mu = std::stod(error.substr(at + says.size()), &used);
        const size_t with = error.find(" with ", at + says.size() + used);
        ASSERT_NE(with, std::string::npos) << error;
        const double part = std::stod(error.substr(with + 6)) / 100.0;
        EXPECT_GT(part, 0.0) << error;
        EXPECT_LT(part, 1.0) << error;
        EXPECT_NEAR(mu, 2.0 * part * c.moleO2, 0.1 * mu) << error;
        EXPECT_GT(mu, 20.0) << error;
    }
    DestroyIPhreeqc(id);
}

} // namespace

namespace {

// The reference cases that must be refused, each with the cause its message must name. A pe fixed by a phase is
// looked for only where the water is stable: from the pe where dissolved hydrogen reaches 1 atm, pe = -pH by the
// convention of the hydrogen electrode, to where oxygen does. The figures are hand estimates.
TEST(RobustSpeciation, RefusalsOfTheReferenceCasesNameTheirCause)
{
    const struct {
        const char* name;
        std::vector<const char*> says;
        const char* figureAfter = nullptr; // a figure in the message, within [low, high]
        double low = 0, high = 0;
        const char *replace = nullptr, *with = nullptr; // a line of the case's input written otherwise
    } cases[] = {
        // pyrite, goethite and hematite reach saturation only at pe far below the water's, where the water would
        // hold tens of mol/kgw of hydrogen: refused, saying where the water ends
        {"error_pe_by_pyrite_split_sulfur",
         {"cannot be fixed by Pyrite", "where the water is stable (-7 to ", "the water itself is reduced to hydrogen"}},
        {"error_pe_by_goethite_iron_total_ph9",
         {"cannot be fixed by Goethite", "where the water is stable (-9 to ", "the water itself is reduced to hydrogen"}},
        {"error_pe_by_hematite_iron_total_ph85",
         {"cannot be fixed by Hematite", "(-8.5 to ", "come down to 0", "the water itself is reduced to hydrogen"}},
        {"error_pe_by_goethite_split_iron",
         {"cannot be fixed by Goethite", "pe does not enter its dissolution", "(-2.9 to "}},
        // 0.1 atm of H2S(g) needs more sulfur than the water holds: with all of its 1 mmol of sulfur as sulfide (at
        // the hydrogen line) and pK1 7.05 at 20 C, H2S is 10^-3.38 mol/kgw at pH 7.2, and log K of the gas's
        // solution about -0.95: saturation index -2.43 at the most, short of -1
        {"error_pe_by_h2s_gas_too_little_sulfur",
         {"cannot be fixed by H2S(g)", "come up to -1", "S 0.001 mol/kgw"},
         "it is ", -2.6, -2.3},
        // gypsum's index hardly moves with pH: at no pH does it come near 0
        {"error_ph_by_gypsum", {"pH in solution 0 cannot be fixed by Gypsum", "at no pH of water", "come up to 0"}},
        // 66.6 mol of water taken out of the 55.5 of a kilogram
        {"error_remove_more_water_than_held", {"leaves no water", "66.61 mol", "55.5"}},
        // the acid mine water with its iron as Fe(2) and Fe(3), pe fixed by Fe(OH)3(a): its index stays where
        // the Fe(3) given puts it, below 0
        {"mine_water",
         {"cannot be fixed by Fe(OH)3(a)", "pe does not enter its dissolution", "(-3.29 to ", "come up to 0"},
         nullptr, 0, 0, "\tpE\t1.100000000000e+01\t", "\tpe 11 Fe(OH)3(a) 0"},
        // pH fixed by portlandite in a water with its alkalinity given: near pH 13, where portlandite saturates
        // with its 1.4 mmol of calcium, hydroxide alone carries some 0.04 eq/kgw, far beyond the 2.5 meq given
        // (it was refused as an alkalinity out of reach "at pH 7.34", the pH given)
        {"alkalinity_input_C1",
         {"pH in solution 0 cannot be fixed by Portlandite at saturation index 0: with the alkalinity given",
          "more than the 0.0025 eq/kgw given"},
         nullptr, 0, 0, "\tpH\t7.340000000000e+00\t", "\tpH 7.34 Portlandite 0"},
    };
    int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = casecmp::ReadText(kCases + "/" + c.name + ".pqi");
        if (c.replace) {
            const size_t at = input.find(c.replace);
            ASSERT_NE(at, std::string::npos);
            input.replace(at, std::strlen(c.replace), c.with);
        }
        ASSERT_NE(RunString(id, input.c_str()), 0);
        const std::string error = GetErrorString(id);
        for (const char* s : c.says)
            EXPECT_NE(error.find(s), std::string::npos) << s << "\n" << error;
        if (!c.figureAfter)
            continue;
        const size_t at = error.find(c.figureAfter);
        ASSERT_NE(at, std::string::npos) << error;
        const double figure = std::stod(error.substr(at + std::strlen(c.figureAfter)));
        EXPECT_GE(figure, c.low) << error;
        EXPECT_LE(figure, c.high) << error;
    }
    DestroyIPhreeqc(id);
}

// The stability of water bounds a pe fixed by a phase: from the hydrogen electrode's pe = -pH (H2 at 1 atm) to
// where oxygen reaches 1 atm, or the pressure a gas fixing the pe is held at (2 atm of O2 is a water's own).
// Within it a phase that saturates at some pe is answered, also where Newton does not find that pe itself.
TEST(RobustSpeciation, APeFixedByAPhaseStaysWithinTheStabilityOfWater)
{
    const std::string neutral = " pH 7\n Na 1\n Cl 1\n";
    const struct {
        std::string water;
        const char* refused; // what the refusal names, or nullptr for an answer
        const char* column;  // else a column of the answer and its value
        double value, tolerance;
    } cases[] = {
        {neutral + " pe 4 H2(g) 0\n", nullptr, "pe", -7.0, 0.01},
        {neutral + " pe 4 O2(g) 0.3\n", nullptr, "si_O2(g)", 0.3, 1e-6},
        // 1 umol of Mn at pH 4: pyrolusite's index rises 2 a unit of pe up to 2.2 where oxygen reaches 1 atm
        {" pH 4\n Na 1\n Cl 1\n Mn 0.001\n pe 10 Pyrolusite 5\n",
         "at no pe where the water is stable (-4 to 16.8 at pH 4) does its saturation index come up to 5", nullptr, 0, 0},
        // goethite at pH 9 with 0.1 mmol of iron saturates a little above the hydrogen line (pe -9), where all the
        // sulfur is sulfide: its pe is found (Newton alone was refused with the charge balance of chloride)
        {" units mol/kgw\n temp 15\n pH 9\n Ca 2e-3\n Na 1e-3\n K 1e-4\n Mn 1e-3\n Fe 1e-4\n S 1e-3\n"
         " Cl 2e-3 charge\n pe 4 Goethite 0\n",
         nullptr, "si_Goethite", 0.0, 1e-6},
    };    int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.water);
        const std::string input =
            "SELECTED_OUTPUT\n -high_precision true\n -s O2(g) Goethite\nSOLUTION 1\n" + c.water + "END\n";
        const int errors = RunString(id, input.c_str());
        if (c.refused) {
            EXPECT_NE(std::string(GetErrorString(id)).find(c.refused), std::string::npos) << GetErrorString(id);
            continue;
        }
        ASSERT_EQ(errors, 0) << GetErrorString(id);
        std::vector<std::string> head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
        std::vector<std::string> line = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 1));
        const auto at = std::find(head.begin(), head.end(), c.column);
        ASSERT_LT(static_cast<size_t>(at - head.begin()), line.size());
        EXPECT_NEAR(std::stod(line[at - head.begin()]), c.value, c.tolerance);
        const auto pe = std::find(head.begin(), head.end(), "pe"), pH = std::find(head.begin(), head.end(), "pH");
        EXPECT_GE(std::stod(line[pe - head.begin()]), -std::stod(line[pH - head.begin()]) - 0.01) << "beyond hydrogen";
    }
    DestroyIPhreeqc(id);
}

} // namespace
