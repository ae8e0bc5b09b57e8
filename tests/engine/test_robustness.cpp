// The solver on the series nerix runs: titrations to 2 mol/kgw, pH targets 3 to 12, temperatures 0 to 100 °C.
#include "phre33.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

} // namespace
