// Every example water that nerix ships, brought to a pH target through the run composer as the target-pH
// window asks for it: each water below pH 8.2 to 8.2 with every base the window offers, each water above
// pH 4.3 to 4.3 with every acid it offers. A run reaches the target, or says why it cannot: the engine's
// error that the target cannot be reached (or that the database lacks an element of the reagent), or, with
// the water that all of the reagent makes, the engine's note that the reagent ran out first.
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

TEST_F(ExampleTargets, EveryExampleWaterReachesThePhTargetsWithEveryReagentOrSaysWhyNot)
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

    int runs = 0, reached = 0, ranOut = 0, outOfReach = 0, notInDatabase = 0;
    std::vector<std::string> unexplained; // runs that fail without saying why
    for (const std::string& file : waters) {
        SOL record0;
        const RunOutcome in = RunEngine(*engine, InputRun(inp + "/" + file), &record0);
        ASSERT_TRUE(in.Ok()) << file << ": " << in.engineError;
        const double pH0 = record0.Const("pH");
        for (const bool acid : {false, true}) {
            const double target = acid ? 4.3 : 8.2;
            if (acid ? !(pH0 > target) : !(pH0 < target))
                continue;
            for (const std::string& reagent : acid ? acids : bases) {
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
            }
        }
    }
    std::printf("example waters: %zu; %d pH-target runs: %d reached, %d with the reagent used up, %d out of reach,"
                " %d with an element the database lacks, %zu failed without a reason:\n",
                waters.size(), runs, reached, ranOut, outOfReach, notInDatabase, unexplained.size());
    for (const std::string& u : unexplained)
        std::printf("  %s\n", u.c_str());
    // Every one of these runs reaches its target or says why not.
    EXPECT_EQ(unexplained.size(), 0u);
    // The shipped data define every element of the reagents the window offers.
    EXPECT_EQ(notInDatabase, 0);
}

} // namespace
