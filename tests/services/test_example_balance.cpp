// Every example water that nerix ships runs the standard passes balanced on pH, the way a user starts
// it: the water as analysed, pass 1 without minerals, pass 2 with the mineral list reaching equilibrium.
// The acid heap water, the hardest of them, also balances on each of its major ions.
#include "svc_start.h"

#include "phresol.h"
#include "runcomposer.h"
#include "ui_modal.h"

#include <QDialog>

#include <cmath>

namespace {

class ExampleBalance : public ServicesStart {
protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        engine = NewEngine();
    }

    // The passes of a standard run of one water balanced on one ion; empty when all of them worked, else
    // what failed.
    std::string Passes(const std::string& water, const std::string& charge)
    {
        {
            PAR par;
            par.SetStr("FILENAME", water);
            par.PutStr("CHRG", charge);
        }
        const RunSettings s = ReadRunSettings();
        SOL input, out1, out2;
        const RunOutcome in = RunEngine(*engine, InputRun(s.inputPath), &input);
        if (!in.Ok())
            return "input run: " + in.engineError + in.detail;
        const RunOutcome r1 = RunEngine(*engine, StandardPass(s, 1, input.Elem("C(4)", 0), false, 0), &out1);
        if (!r1.Ok())
            return "pass 1: " + r1.engineError + r1.detail;
        // balanced: the charge left is a rounding of the sums
        if (!(std::fabs(out1.Const("#perc")) < 0.01))
            return "pass 1 leaves " + std::to_string(out1.Const("#perc")) + " % charge";
        const RunOutcome r2 = RunEngine(*engine, StandardPass(s, 2, input.Elem("C(4)", 0), false, 0), &out2);
        if (!r2.Ok())
            return "pass 2: " + r2.engineError + r2.detail;
        return "";
    }

    std::unique_ptr<PHRESOL> engine;
    ScopedModalRunner runner{[](QDialog&) { return int(QDialog::Rejected); }};
};

TEST_F(ExampleBalance, EveryShippedWaterBalancesOnPh)
{
    int waters = 0;
    for (const auto& e : std::filesystem::directory_iterator(inp)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".sol" || name == "new.sol")
            continue;
        ++waters;
        EXPECT_EQ(Passes(name, "pH"), "") << name;
    }
    EXPECT_GE(waters, 20); // pure water, five analyses, fifteen calcite examples
}

TEST_F(ExampleBalance, HeapWaterBalancesOnEachMajorIon)
{
    for (const char* ion : {"pH", "Ca", "Mg", "S(6)", "Fe(3)"})
        EXPECT_EQ(Passes("heap.sol", ion), "") << ion;
}

} // namespace
