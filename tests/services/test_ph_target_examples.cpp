// Every example water that nerix ships, brought to a pH target through the run composer as the target-pH
// window asks for it: each water below pH 8.2 to 8.2 with every base the window offers, each water above
// pH 4.3 to 4.3 with every acid it offers. A run reaches the target, or says why it cannot: the engine's
// error that the target cannot be reached (or that the database lacks an element of the reagent), or, with
// the water that all of the reagent makes, the engine's note that the reagent ran out first.
//
// The runs are split into kGroups groups, one test each, so that CTest runs them side by side as shards
// (tests/CMakeLists.txt). A group takes every kGroups-th reagent of each list, starting one further
// with each water: a reagent whose runs are slow (arsenate, bromate) has them spread over the groups,
// and the shards take about equally long.
#include "svc_start.h"

#include "phresol.h"
#include "runcomposer.h"
#include "sdata.h"
#include "ui_modal.h"

#include <QDialog>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace {

class ExampleTargets : public ServicesStart {
protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        engine = NewEngine();
    }
    std::unique_ptr<PHRESOL> engine;
    ScopedModalRunner runner{[](QDialog&) { return int(QDialog::Rejected); }};
};

// The reagents of the window, as it stores them: the bases of the reactant table to raise the pH; its
// acids and organic acids to lower it.
std::vector<std::string> Reagents(bool acid)
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    const SDATA_ROW* rows = SDATA::Table(PART_REA);
    for (int r = 0; r <= SDATA::LastRow(PART_REA); ++r) {
        const int t = rows[r].type;
        if ((acid ? (t == 1 || t == 5) : t == 2) && seen.insert(rows[r].name).second)
            out.push_back(rows[r].name);
    }
    return out;
}

bool Says(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

constexpr int kGroups = 16;

class ExampleTargetGroup : public ExampleTargets, public ::testing::WithParamInterface<int> {};

// The reagents of the list that fall into the group for the water-th water.
std::vector<std::string> InGroup(const std::vector<std::string>& reagents, int group, size_t water)
{
    std::vector<std::string> out;
    for (size_t i = (group + kGroups - water % kGroups) % kGroups; i < reagents.size(); i += kGroups)
        out.push_back(reagents[i]);
    return out;
}

TEST_P(ExampleTargetGroup, EveryExampleWaterReachesThePhTargetsWithEveryReagentOrSaysWhyNot)
{
    std::vector<std::string> waters;
    for (const auto& e : std::filesystem::directory_iterator(inp))
        if (e.path().extension() == ".sol")
            waters.push_back(e.path().filename().string());
    std::sort(waters.begin(), waters.end());
    ASSERT_GE(waters.size(), 10u);
    const std::vector<std::string> bases = Reagents(false), acids = Reagents(true);
    ASSERT_GT(bases.size(), 50u);
    ASSERT_GT(acids.size(), 100u);
    const int group = GetParam();

    int runs = 0, reached = 0, ranOut = 0, outOfReach = 0, notInDatabase = 0;
    std::vector<std::string> unexplained; // runs that fail without saying why
    for (size_t w = 0; w < waters.size(); ++w) {
        const std::string& file = waters[w];
        SOL record0;
        const RunOutcome in = RunEngine(*engine, InputRun(inp + "/" + file), &record0);
        ASSERT_TRUE(in.Ok()) << file << ": " << in.engineError;
        const double pH0 = record0.Const("pH");
        for (const bool acid : {false, true}) {
            const double target = acid ? 4.3 : 8.2;
            if (acid ? !(pH0 > target) : !(pH0 < target))
                continue;
            for (const std::string& reagent : InGroup(acid ? acids : bases, group, w)) {
                SCOPED_TRACE(file + " to pH " + std::to_string(target).substr(0, 3) + " with " + reagent);
                {
                    PAR par;
                    par.SetStr("FILENAME", file);
                    par.SetVal("IS_PH_FIX", acid ? -1 : 1);
                    par.SetVal("IS_PH_FIX_PRECIP", 0);
                    par.PutStr("PH_FIX", reagent);
                    par.SetVal("PH_FIX", target);
                }
                const RunSettings s = ReadRunSettings();
                ++runs;
                const RunOutcome out = RunEngine(*engine, PhTargetRun(s, record0.Elem("C(4)", 0)));
                if (!out.Ok()) {
                    EXPECT_EQ(out.code, RunCode::SolverFailure) << out.detail;
                    if (!out.engineNote.empty()) {
                        // the reagent ran out before the target: the engine says so, and the record
                        // holds the water with all of it
                        ++ranOut;
                        EXPECT_TRUE(Says(out.engineError, "is used up")) << out.engineError;
                        EXPECT_GT(std::fabs(out.result->Const("pH") - target), 1e-4);
                        continue;
                    }
                    const bool reason = Says(out.engineError, "cannot be reached") ||
                                        Says(out.engineError, "is not defined") ||
                                        Says(out.engineError, "neither a phase nor a formula");
                    if (Says(out.engineError, "cannot be reached"))
                        ++outOfReach;
                    else if (reason)
                        ++notInDatabase;
                    else
                        unexplained.push_back(file + " to pH " + std::to_string(target).substr(0, 3) + " with " +
                                              reagent + ": " + out.engineError);
                    continue;
                }
                const double pH = out.result->Const("pH");
                EXPECT_TRUE(out.engineNote.empty()) << out.engineNote;
                ++reached;
                EXPECT_NEAR(pH, target, 1e-4);
                // the water may start beyond the target once its charge is balanced: the reagent is then
                // taken out
                EXPECT_LT(std::fabs(out.dosageH), 10000.0);
                // the smallest dose that reaches the target: the reagent added in a part of the dose, as
                // the run window adds a chemical, does not yet pass it (a dose taken out is no chemical the
                // window adds)
                for (const double part : {0.03, 0.2, 0.37, 0.64, 0.83, 0.97}) {
                    if (!(out.dosageH > 0))
                        break;
                    RunSettings plain = s;
                    plain.reactants[0] = RunReactant{reagent, part * out.dosageH};
                    const RunOutcome p = RunEngine(*engine, StandardPass(plain, 1, record0.Elem("C(4)", 0), true,
                                                                         part * out.dosageH));
                    ASSERT_TRUE(p.Ok()) << part << " of the dose: " << p.engineError;
                    EXPECT_GT((p.result->Const("pH") - target) * (acid ? 1.0 : -1.0), 0.0)
                        << part << " of " << out.dosageH << " mmol/L gives pH " << p.result->Const("pH");
                }
            }
        }
    }
    std::printf("example waters: %zu; group %d of %d, %d pH-target runs: %d reached, %d with the reagent used up, %d out of reach,"
                " %d with an element the database lacks, %zu failed without a reason:\n",
                waters.size(), group + 1, kGroups, runs, reached, ranOut, outOfReach, notInDatabase, unexplained.size());
    for (const std::string& u : unexplained)
        std::printf("  %s\n", u.c_str());
    // Every one of these runs reaches its target or says why not.
    EXPECT_EQ(unexplained.size(), 0u);
    // The shipped data define every element of the reagents the window offers.
    EXPECT_EQ(notInDatabase, 0);
}

INSTANTIATE_TEST_SUITE_P(ReagentGroups, ExampleTargetGroup, ::testing::Range(0, kGroups));

// A dose that the pH-target run found, and a reactant added by the user, run through the standard passes after
// it, as the run window does: the water with the dose (no mineral reacts) and with its minerals. Waters whose
// pH and redox state are tied by iron(II)/iron(III) and nitrate, or by sulfite and sulfide, that the dose
// moves far; with the minerals, calcite then takes the sulfite-dosed groundwater from pH 8.2 down by more than
// half a unit. No charge balance, as the tester ran them.
TEST_F(ExampleTargets, ThePassesAfterADoseAreSolved)
{
    static constexpr const char* kOwnStateEnds = "the water's own state ends at ";
    struct Row {
        const char* file;
        const char* reagent;
        double target;  // pH target, or 0: a reaction with the amount
        bool precipitation;
        double amount;  // mmol/L of a reaction; for a target: the hand estimate of the dose, or 0
        bool samePh;    // the pass that reacts as the target run did comes back to the target
        const char* refused = nullptr; // (a target refused: what the refusal says of the curve)
    };
    // The mine water (pH 3.29) to pH 8.2 with ammonia: its H+ and HSO4- (1.3 mM), Al(OH)4- (3.1 meq),
    // Fe(III) hydrolysed (3.8 meq), the carbonate turned to HCO3- (8.9 meq), and its nitrate reduced to
    // ammonium by Fe(II) (1.3 meq): about 18.3 meq, with 0.92 of each NH3 protonated at pH 8.2: ~19.9 mmol/L.
    // MgSO3, K2SO3 and BaS: sulfite gives sulfide, and wateq4f's polysulfides (HS- = Sn-2 + H+, counted as
    // S(-2)) fold the curve, so that one dose has two states: the pass may find the other one. With the minerals
    // precipitating, the plain runs followed from the water end where its own state ends, short of pH 9, and
    // the target is refused naming that dose; BaS folds the curve too (pH 8.94 to 9.22 at one dose), but both
    // of its states hold polysulfides, so it is refused naming two doses and what each gives as a plain run. Which of
    // the two states a start lands on near the fold is no figure of the water, so either answer counts for
    // the rows to pH 8.2.
    const Row rows[] = {
        {"mine.sol", "NH3", 8.2, false, 19.9, true},
        {"mine.sol", "NH4OH", 8.2, false, 19.9, true},
        {"mine.sol", "(NH4)2SO3", 8.2, false, 0, true},
        {"gw.sol", "MgSO3", 8.2, false, 0, true},
        {"gw.sol", "K2SO3", 8.2, false, 0, true},
        {"gw.sol", "MgSO3", 9.0, true, 0, false, kOwnStateEnds},
        {"gw.sol", "K2SO3", 9.0, true, 0, false, kOwnStateEnds},
        {"gw.sol", "BaS", 9.0, true, 0, false, "passes it between"},
        {"gw.sol", "Na2S", 9.0, true, 0, false, kOwnStateEnds},
        // (greigite folds the groundwater's curve at 3.26 mmol/L; past it only the polysulfides' states)
        {"gw.sol", "Mineral_Greigite", 0, false, 3.0, false},
        {"seawater.sol", "Mineral_Greigite", 0, false, 1.0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " " + r.reagent);
        {
            PAR par;
            par.SetStr("FILENAME", r.file);
            par.PutStr("CHRG", "no");
            par.SetVal("IS_PH_FIX", r.target > 0 ? 1 : 0);
            par.SetVal("IS_PH_FIX_PRECIP", r.precipitation ? 1 : 0);
            par.PutStr("PH_FIX", r.reagent);
            par.SetVal("PH_FIX", r.target);
            par.PutStr("REAC_1", r.reagent);
            par.SetVal("REAC_1", r.target > 0 ? 0.0 : r.amount);
        }
        RunSettings s = ReadRunSettings();
        SOL record0;
        ASSERT_TRUE(RunEngine(*engine, InputRun(inp + "/" + r.file), &record0).Ok());
        const double carbon = record0.Elem("C(4)", 0);
        double dose = r.amount;
        if (r.target > 0) {
            const RunOutcome t = RunEngine(*engine, PhTargetRun(s, carbon));
            if (!t.Ok() && r.refused) {
                EXPECT_NE(t.engineError.find(r.refused), std::string::npos) << t.engineError;
                continue;
            }
            ASSERT_TRUE(t.Ok()) << t.engineError;
            dose = t.dosageH;
            if (r.amount > 0) {
                EXPECT_NEAR(dose, r.amount, 0.1 * r.amount);
            }
            s.reactants[0] = RunReactant{r.reagent, dose};
        }
        for (int k = 1; k <= 2; ++k) {
            const RunOutcome out = RunEngine(*engine, StandardPass(s, k, carbon, true, dose));
            ASSERT_TRUE(out.Ok()) << "pass " << k << ": " << out.engineError;
            if (r.samePh && (k == 2) == r.precipitation) {
                EXPECT_NEAR(out.result->Const("pH"), r.target, 1e-4) << "pass " << k;
            }
        }
    }
}

} // namespace
