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
                    // (within the range of water the scan looks at)
                    EXPECT_GE(engine.Last("pH"), -1.0) << what << " from pH " << start;
                    EXPECT_LE(engine.Last("pH"), 15.0) << what << " from pH " << start;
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

// A gas that no pH of water brings to its index: CO2(g) at 1 atm and above over a soft and a hard water that hold
// 1.5 and 6 mmol/kgw of carbon. With the charge on Na its index is highest where all the carbon is CO2 (at most
// log(C) + 1.47, the log of Henry's constant: -1.35 and -0.75; the reference's plain runs: -1.52 at pH 6 in
// the soft water). With the charge on Cl the index rises again below pH 0, where hydrochloric acid of several
// mol/kgw balances the charge and its ionic strength salts the gas out: the index met there at a pH below -1
// (23.6 mol/kgw of Cl for 10 atm over the soft water, beyond what hydrochloric acid holds) is no answer, and
// the refusal names the phase, its highest index over the range of water and the state beyond. Within the range,
// such a brine is answered (a gas at 10^0.5 atm over the hard water, at pH -0.94).
TEST(PHByPhase, AGasBeyondReachIsRefusedWhateverBalancesTheCharge)
{
    const std::string soft = "Ca 5e-4\n Mg 2e-4\n Na 8e-4\n K 5e-5\n Cl 8e-4\n S(6) 2e-4\n C(4) 1.5e-3\n";
    const std::string hard = "Ca 3e-3\n Mg 1.2e-3\n Na 2e-3\n K 1e-4\n Cl 2e-3\n S(6) 1.5e-3\n C(4) 6e-3\n";
    const struct {
        const char* water;
        const char* charge;
        double si;
        bool beyond; // the solve of the equations lands outside the range of water, and the refusal names it
        double most; // the highest index over the range of water is at most this (and below the target)
    } cases[] = {
        {"soft", "Na", 0.0, false, -1.35}, {"soft", "Na", 1.0, false, -1.35}, {"soft", "Na", 3.0, false, -1.35},
        {"hard", "Na", 1.0, false, -0.75}, {"hard", "Na", 2.0, false, -0.75}, {"soft", "Cl", 0.5, true, 0.5},
        {"soft", "Cl", 1.0, true, 1.0},    {"soft", "Cl", 2.0, false, 2.0},   {"hard", "Cl", 1.0, true, 1.0},
        {"hard", "Cl", 2.0, true, 2.0},    {"hard", "Cl", 3.0, false, 3.0},
    };
    for (const std::string& db : Databases()) {
        EngineInstance engine(db);
        ASSERT_EQ(engine.loaded, 0);
        for (const auto& c : cases) {
            const std::string lines =
                std::regex_replace(std::string(c.water) == "soft" ? soft : hard,
                                   std::regex(std::string("\n ") + c.charge + " ([^\n]+)"),
                                   std::string("\n ") + c.charge + " $1 charge");
            const std::string what = std::string("CO2(g) ") + std::to_string(c.si) + " in the " + c.water
                + " water, charge on " + c.charge + " (" + db + ")";
            for (double start : kStarts) {
                const std::string input = "SOLUTION 0\n units mol/kgw\n pe 4\n pH " + std::to_string(start)
                    + " CO2(g) " + std::to_string(c.si) + "\n " + lines + "END\n";
                const std::string errors = engine.Errors(input);
                ASSERT_NE(errors, "") << what << " from pH " << start << " is answered";
                EXPECT_EQ(GetErrorKind(engine.id, 0, 0), PHRE33_ERR_PHASE_CANNOT_FIX) << errors;
                EXPECT_STREQ(GetErrorFigure(engine.id, 0, "phase"), "CO2(g)") << errors;
                EXPECT_EQ(errors.find("Charge balance"), std::string::npos) << errors;
                // the highest index over the range of water, and where
                ASSERT_STREQ(GetErrorFigure(engine.id, 0, "direction"), "up") << errors;
                const double most = std::stod(GetErrorFigure(engine.id, 0, "value"));
                EXPECT_LE(most, c.most + 1e-9) << what << ": " << errors;
                EXPECT_LT(most, c.si) << what << ": " << errors;
                const double at = std::stod(GetErrorFigure(engine.id, 0, "at"));
                EXPECT_TRUE(at >= -1.0 && at <= 15.0) << what << ": " << errors;
                // the state beyond the range, with the acid brine it would take
                const std::string beyond = GetErrorFigure(engine.id, 0, "beyond");
                EXPECT_EQ(!beyond.empty(), c.beyond) << what << " from pH " << start << ": " << errors;
                if (!beyond.empty()) {
                    EXPECT_LT(std::stod(beyond), -1.0) << errors;
                    EXPECT_STREQ(GetErrorFigure(engine.id, 0, "charge_element"), "Cl") << errors;
                    EXPECT_GT(std::stod(GetErrorFigure(engine.id, 0, "charge_total")), 14.0) << errors;
                }
            }
        }
        // the same water at 10^0.5 atm over the hard water is met within the range: answered, from every start
        for (double start : kStarts) {
            const std::string input = "SELECTED_OUTPUT\n -totals Cl\n -saturation_indices CO2(g)\nSOLUTION 0\n"
                                      " units mol/kgw\n pe 4\n pH "
                + std::to_string(start) + " CO2(g) 0.5\n "
                + std::regex_replace(hard, std::regex("\n Cl ([^\n]+)"), "\n Cl $1 charge") + "END\n";
            ASSERT_EQ(engine.Errors(input), "") << "from pH " << start << " (" << db << ")";
            EXPECT_NEAR(engine.Last("si_CO2(g)"), 0.5, 1e-6);
            EXPECT_GE(engine.Last("pH"), -1.0);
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
