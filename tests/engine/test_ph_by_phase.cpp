// A pH fixed by a phase ("pH 5 Calcite 0"): the pH written is only where the search starts, so every start
// has the same outcome. Answered waters reach the reference engine's pH; a phase that no pH brings to its
// index is refused naming the phase, never the charge balance of the element that balances the charge. A pe
// fixed by a phase likewise.
#include "case_compare.h"
#include "engine_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Databases()
{
    std::vector<std::string> dbs {std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat"};
    const std::string reference = std::string(NERIX_SOURCE_DIR) + "/../shared/data/reference/wateq4f.dat";
    if (std::filesystem::exists(reference))
        dbs.push_back(reference);
    return dbs;
}

// The input with its pH line started elsewhere: "pH <start> <phase> <si>".
std::string StartedAt(const std::string& input, double start)
{
    static const std::regex pHLine(R"(\n[ \t]*pH[ \t]+([-+0-9.eE]+)[ \t]+[A-Za-z])");
    std::smatch m;
    if (!std::regex_search(input, m, pHLine))
        return input;
    return input.substr(0, m.position(1)) + std::to_string(start) + input.substr(m.position(1) + m.length(1));
}

const double kStarts[] = {4.0, 5.0, 7.0, 9.0};

// The reference cases (and the two of by-start/ that the reference answers only from another start): the
// reference pH, from every start.
TEST(PHByPhase, EveryStartReachesTheReferencePH)
{
    const struct {
        const char* name;
        double pH; // of the reference result (.sel, or by-start/README.md)
    } cases[] = {
        {"ph_by_air_co2_start4", 8.451401},         {"ph_by_gibbsite_start7", 9.503534},
        {"ph_by_hydroxyapatite", 7.905701},         {"by-start/ph_by_calcite_start5", 7.0578},
        {"by-start/ph_by_siderite_start7", 8.7615},
    };
    for (const std::string& db : Databases()) {
        EngineInstance engine(db);
        ASSERT_EQ(engine.loaded, 0);
        for (const auto& c : cases) {
            const std::string input = casecmp::ReadText(casecmp::CasesDir() + "/" + c.name + ".pqi");
            ASSERT_FALSE(input.empty()) << c.name;
            for (double start : kStarts) {
                const std::string errors = engine.Errors(StartedAt(input, start));
                EXPECT_EQ(errors, "") << c.name << " from pH " << start << " (" << db << ")";
                if (errors.empty()) {
                    EXPECT_NEAR(engine.Last("pH"), c.pH, 0.002) << c.name << " from pH " << start;
                }
            }
        }
    }
}

// Waters of those cases with phases and the element that balances the charge varied: the outcome of every
// start is the start 7's. An answer holds the phase at its index with a positive amount of that element
// (where the water has two states at the index, the starts may land on either).
TEST(PHByPhase, EveryStartHasTheSameOutcome)
{
    const struct {
        const char* water;
        const char* lines;
    } waters[] = {
        {"hard with iron",
         "Ca 3e-3\n Mg 1.2e-3\n Na 2e-3\n Cl 2.5e-3\n S(6) 1.5e-3\n C(4) 5e-3\n Fe 1e-4\n Mn 5e-5\n"
         " Al 1e-5\n P 1e-5\n"},
        {"soft", "Ca 5e-4\n Mg 2e-4\n Na 8e-4\n K 5e-5\n Cl 8e-4\n S(6) 2e-4\n C(4) 1.5e-3\n"},
        {"soft with iron",
         "Ca 5e-4\n Mg 2e-4\n Na 8e-4\n Cl 8e-4\n S(6) 2e-4\n C(4) 1.5e-3\n Fe 2e-5\n Mn 1e-5\n"
         " Al 5e-6\n P 2e-6\n"},
    };
    const struct {
        const char* phase;
        double si;
    } phases[] = {{"Calcite", 0},  {"Siderite", 0}, {"CO2(g)", -3.5},      {"Gibbsite", 0},
                  {"Dolomite", 0}, {"Gypsum", 0},   {"Hydroxyapatite", 0}, {"CO2(g)", 1.0}};
    EngineInstance engine(Databases().front());
    ASSERT_EQ(engine.loaded, 0);
    int answered = 0, refused = 0;
    for (const auto& w : waters)
        for (const auto& p : phases)
            for (const char* charge : {"Na", "Cl"}) {
                const std::string lines =
                    std::regex_replace(w.lines, std::regex(std::string("\n ") + charge + " ([^\n]+)"),
                                       std::string("\n ") + charge + " $1 charge");
                const std::string what = std::string(p.phase) + " " + std::to_string(p.si) + " in the " + w.water
                    + " water, charge on " + charge;
                auto input = [&](double start) {
                    return "SELECTED_OUTPUT\n -high_precision true\n -totals " + std::string(charge) + "\n"
                        + " -saturation_indices " + p.phase + "\nSOLUTION 0\n units mol/kgw\n pe 2\n pH "
                        + std::to_string(start) + " " + p.phase + " " + std::to_string(p.si) + "\n " + lines + "END\n";
                };
                const bool answer = engine.Errors(input(7.0)).empty();
                (answer ? answered : refused)++;
                for (double start : kStarts) {
                    const std::string errors = engine.Errors(input(start));
                    EXPECT_EQ(errors.empty(), answer) << what << " from pH " << start << ": " << errors;
                    if (!errors.empty()) {
                        // (named, also where the water lacks its elements)
                        EXPECT_NE(errors.find(p.phase), std::string::npos)
                            << what << " from " << start << ": " << errors;
                        EXPECT_EQ(errors.find("Charge balance"), std::string::npos) << what << ": " << errors;
                        continue;
                    }
                    EXPECT_NEAR(engine.Last("si_" + std::string(p.phase)), p.si, 1e-6) << what << " from " << start;
                    EXPECT_GT(engine.Last(charge), 0.0) << what << " from pH " << start;
                }
            }
    // the table holds both outcomes
    EXPECT_GT(answered, 20);
    EXPECT_GT(refused, 3);
}

// A phase that cannot reach its index at any pH of the water is named with its highest index there, not the
// charge balance. The reference's figures (.err) are of plain runs a pH unit apart: the highest index is
// at least theirs (CO2(g) -1.52 at pH 6; gypsum -2.66) and far below the target.
TEST(PHByPhase, APhaseOutOfReachIsNamedWithItsHighestIndex)
{
    const struct {
        const char* name;
        const char* phase;
        double target, atLeast;
    } cases[] = {{"error_ph_by_co2g_10atm", "CO2(g)", 1.0, -1.52}, {"error_ph_by_gypsum_soft", "Gypsum", 0.0, -2.66}};
    for (const std::string& db : Databases()) {
        EngineInstance engine(db);
        for (const auto& c : cases)
            for (double start : kStarts) {
                const std::string input = casecmp::ReadText(casecmp::CasesDir() + "/" + c.name + ".pqi");
                const std::string errors = engine.Errors(StartedAt(input, start));
                EXPECT_NE(errors.find(std::string("cannot be fixed by ") + c.phase), std::string::npos) << errors;
                EXPECT_EQ(errors.find("Charge balance"), std::string::npos) << errors;
                ASSERT_GE(GetErrorStringLineCount(engine.id), 1);
                const std::smatch m = [&] {
                    std::smatch found;
                    static const std::regex most(R"(it is (-?[0-9.]+) at the most)");
                    std::regex_search(errors, found, most);
                    return found;
                }();
                ASSERT_EQ(m.size(), 2u) << errors;
                EXPECT_GE(std::stod(m[1].str()), c.atLeast - 0.01) << errors;
                EXPECT_LT(std::stod(m[1].str()), c.target - 1.0) << errors;
            }
    }
}

// Sulfur fixing the pe of a hard water at pH 6 with the sulfur on the charge balance: its index peaks within a
// unit of pe, below the scan's points two units apart, and comes to 0 on either side of the peak (two states:
// sulfate with a little sulfur, or sulfide). Every start pe is answered with one of them.
TEST(PHByPhase, EveryStartPeFixedByAPhaseIsAnswered)
{
    EngineInstance engine(Databases().front());
    ASSERT_EQ(engine.loaded, 0);
    for (double start : {-6.0, -3.0, 0.0, 4.0}) {
        const std::string input = "SELECTED_OUTPUT\n -high_precision true\n -totals S\n -saturation_indices Sulfur\n"
                                  "SOLUTION 0\n units mol/kgw\n pH 6\n pe "
            + std::to_string(start)
            + " Sulfur 0\n Ca 3e-3\n Mg 1.2e-3\n Na 2e-3\n Cl 2.5e-3\n S 1.5e-3 charge\n C(4) 5e-3\n Fe 1e-4\n"
              " Mn 5e-5\n Al 1e-5\n P 1e-5\nEND\n";
        EXPECT_EQ(engine.Errors(input), "") << "from pe " << start;
        EXPECT_NEAR(engine.Last("si_Sulfur"), 0.0, 1e-6) << "from pe " << start;
        EXPECT_GT(engine.Last("S"), 0.0) << "from pe " << start;
        EXPECT_LT(engine.Last("pe"), 0.0) << "from pe " << start;
    }
}

} // namespace
