#include "carb_runs.h"

#include "carb_report.h"
#include "chemserv.h"
#include "phresol.h"
#include "runcomposer.h"
#include "sdata.h"
#include "sol.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

bool Readable(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A calcite target is reached when the result is saturated with calcite; a run that used up its
// partner (the CO2 reservoir, or the calcite to dissolve) first ends short of it.
bool CalciteSaturated(const RunOutcome& o)
{
    return o.Ok() && std::fabs(o.own->PhaseSI("Calcite")) <= 0.01;
}

} // namespace

RunOutcome RunBalancedOnDic(PHRESOL& engine, const EngineRun& run, const std::string& charge, DicBalance& balance)
{
    balance = DicBalance {};
    if (!BalancesOnDic(charge))
        return RunEngine(engine, run);
    // The water as analysed: no balance at all, whatever the record's default.
    EngineRun asAnalysed = run;
    asAnalysed.charge = "no";
    RunOutcome analysed = RunEngine(engine, asAnalysed);
    if (!analysed.Ok())
        return analysed;
    const SOL& water = *analysed.result;
    balance.analysedDic = water.Elem("C(4)", UNIT_MMOLL);
    balance.pH = water.Const("pH");
    balance.chargeError = water.Const("#perc");
    if (balance.analysedDic > 0)
        balance.chargedShare =
            (water.Ion("HCO3-", UNIT_MMOLL) + 2 * water.Ion("CO3-2", UNIT_MMOLL)) / balance.analysedDic;
    if (!(balance.analysedDic > 0)) {
        balance.kind = DicBalance::Kind::NoDic;
        return analysed;
    }
    EngineRun onDic = run;
    onDic.charge = "C(4)";
    RunOutcome balanced = RunEngine(engine, onDic);
    if (!balanced.Ok()) {
        balance.kind = DicBalance::Kind::Impossible;
        return analysed;
    }
    balance.balancedDic = balanced.result->Elem("C(4)", UNIT_MMOLL);
    balance.kind = JudgeDicBalance(balance.analysedDic, balance.balancedDic);
    return balance.Made() ? std::move(balanced) : std::move(analysed);
}

bool BalancesOnDic(const std::string& charge)
{
    return charge.find("no") != std::string::npos;
}

CalciteResult RunCalciteSaturation(const std::string& file, const std::string& charge, bool testMode,
                                   const std::string& analysedFile)
{
    CalciteResult result;
    CalciteValues& v = result.values;
    if (!Readable(file))
        return result; // NoSolution: there is no water to evaluate
    // The evaluated water's own pH and temperature, from which its pH at the evaluation temperature
    // follows.
    double pHOwn = 0, tOwn = 0;
    {
        LoadChemLists();
        const SOL water(file);
        result.outcome = CalciteRefusal(water);
        if (result.outcome != CalciteOutcome::Done)
            return result;
        v.pH0 = water.Const("pH");
        v.tIn = water.Const("temp");
        const double t = water.Const("#temp");
        v.t = t >= 1.0 ? t : v.tIn;
        v.balancedOnPH = water.ChargeName() == "pH";
        v.reacted = ReactionsPresent(water);
        v.inputRead = false;
        pHOwn = v.pH0;
        tOwn = v.tIn;
        // The pH_0 row shows the analysed water's pH at its temperature.
        if (Readable(analysedFile))
            TakeAnalysedWater(SOL(analysedFile), v);
    }
    std::unique_ptr<PHRESOL> engine = NewEngine();
    // Every record of the runs holds a Calcite phase entry: the composer adds the name for each
    // run when the lists lack it, and the result records are made while it is there.
    auto describe = [&](const char* label, int k) {
        EngineRun r;
        r.label = label;
        r.extraPhases = {"Calcite"};
        r.siOutput = true;
        r.equiPhases = false;
        if (testMode)
            r.printName = "calc" + std::to_string(k);
        return r;
    };

    // 1: the water at its own temperature; without a chosen balance it balances on C(4) where the
    // carbonate can carry the charge error.
    EngineRun r1 = describe("CalcGG_1/5", 1);
    r1.water.file = file;
    RunOutcome o1 = RunBalancedOnDic(*engine, r1, charge, v.dicBalance);
    if (!o1.Ok()) {
        result.outcome = CalciteOutcome::NoSolution;
        return result;
    }

    // A water whose balance on DIC was declined is evaluated as analysed: no run balances its
    // charge, so its charge error is carried through (the reaction runs keep it as they keep every
    // total); a balanced water is balanced on pH in every run, as the pH at another temperature
    // and after calcite equilibrium need.
    const bool asAnalysed = v.dicBalance.Declined();
    const std::string balance = asAnalysed ? "no" : "pH";
    if (asAnalysed && std::fabs(v.t - tOwn) > 0.05) {
        // Its pH at the evaluation temperature: the analysed pH moved by what the temperature moves
        // the pH of the water balanced on pH.
        double pHAt[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            EngineRun r = describe("CalcGG_2/5", 2);
            r.water.record = o1.own.get();
            r.charge = "pH";
            r.temperature = k == 0 ? tOwn : v.t;
            RunOutcome o = RunEngine(*engine, r);
            if (!o.Ok()) {
                result.outcome = CalciteOutcome::NoSolution;
                return result;
            }
            pHAt[k] = o.own->Const("pH");
        }
        o1.own->SetConst("pH", pHOwn + pHAt[1] - pHAt[0]);
    }

    // 2: the water at the evaluation temperature. Every later run starts from it, so a failure
    // here is the failure of the whole evaluation.
    EngineRun r2 = describe("CalcGG_2/5", 2);
    r2.water.record = o1.own.get();
    r2.charge = balance;
    r2.temperature = v.t;
    RunOutcome o2 = RunEngine(*engine, r2);
    if (!o2.Ok()) {
        result.outcome = CalciteOutcome::NoSolution;
        return result;
    }
    SOL& r0 = *o2.own;
    TakeWaterAtT(r0, v);
    const double ca0 = r0.Elem("Ca", UNIT_MMOLL);

    // 3 and 4: calcite equilibrium reached by dissolving or precipitating calcite, and by taking
    // up or giving off CO2; none of the other minerals may precipitate.
    auto equilibrium = [&](const char* label, int k, const char* partner) {
        EngineRun r = describe(label, k);
        r.water.record = &r0;
        r.charge = balance;
        r.equiPhases = true;
        r.precipitation = false;
        r.fixCalcite = Target{0.0, partner};
        return RunEngine(*engine, r);
    };
    RunOutcome o3 = equilibrium("CalcGG_3/5", 3, "CaCO3");
    v.saturationSolved = CalciteSaturated(o3);
    if (v.saturationSolved) {
        v.pHC = o3.own->Const("pH");
        v.dCa = o3.own->Elem("Ca", UNIT_MMOLL) - ca0;
    }
    RunOutcome o4 = equilibrium("CalcGG_4/5", 4, "CO2(g)");
    v.co2ExchangeSolved = CalciteSaturated(o4);
    if (v.co2ExchangeSolved) {
        v.pHA = o4.own->Const("pH");
        v.equilibriumCO2 = o4.own->Ion("CO2", UNIT_MGL);
    }

    // 5: the pH at which the water, its calcium and carbonate unaltered, is saturated with calcite.
    EngineRun r5 = describe("CalcGG_5/5", 5);
    r5.water.record = &r0;
    r5.charge = balance;
    r5.precipitation = false;
    r5.phByPhase = Target{0.0, "Calcite"};
    RunOutcome o5 = RunEngine(*engine, r5);
    v.langelierSolved = o5.Ok();
    if (v.langelierSolved)
        v.pHL = o5.own->Const("pH");
    result.outcome = CalciteOutcome::Done;
    return result;
}

namespace {

// One pass of titrations (p 0 without minerals, 1 with); its result: 1 when a titration failed,
// plus the speciation run's engine result.
int RunCapacityPass(const std::string& file, int p, const std::string& charge, bool testMode, CapacityPass& pass)
{
    const char* passName = p == 0 ? "no_phas" : "with_phas";
    std::unique_ptr<PHRESOL> engine = NewEngine();

    EngineRun gg;
    gg.label = "GG";
    gg.water.file = file;
    gg.extraPhases = {"CO2(g)"};
    gg.equiPhases = false;
    if (testMode)
        gg.printName = "capc";
    RunOutcome speciation = RunBalancedOnDic(*engine, gg, charge, pass.dicBalance);
    if (!speciation.Ok() || !speciation.input) {
        // Without the water's pH no titration can be chosen: every capacity failed.
        for (const TitrationPlan& t : Titrations)
            CapacityOf(pass, t.which) = CapacityFailed;
        return 1 + (speciation.engineResult > 0 ? speciation.engineResult : 1);
    }
    TakeSpeciation(*speciation.own, pass);
    pass.speciationSolved = true;
    pass.balancedOnPH = !BalancesOnDic(charge) && speciation.input->ChargeName() == "pH";

    // The water as read for the speciation run, with its CO2(g) entry; the titrations change it
    // one after the other as the pass prescribes. A water balanced on its DIC is titrated with
    // that DIC and without a balance of its own.
    SOL& water = *speciation.input;
    if (pass.dicBalance.Made()) {
        water.SetElem("C(4)", speciation.own->Elem("C(4)", UNIT_STORED), UNIT_STORED);
        water.ClearChargeBalance();
        speciation.own->SetCharge("C(4)");
        speciation.own->SumRedoxStates();
        pass.balancedWater = std::move(speciation.own);
    }
    const double pe = water.Const("pE");
    bool failed = false;
    for (const TitrationPlan& t : Titrations) {
        if (!TitrationRuns(t.which, pass.pH))
            continue;
        char label[64];
        std::snprintf(label, sizeof label, t.labelFormat, passName);
        EngineRun r;
        r.label = label;
        r.water.record = &water;
        r.extraPhases = {"CO2(g)"};
        r.equiPhases = true;
        r.phaseTargets = {{"CO2(g)", 100.0}, {"Calcite", 100.0}};
        if (p == 0) {
            r.phaseAmounts = false;
            r.allTargets = 100.0;
        } else if (t.acid) {
            // Every mineral may reach saturation; the pe target is off.
            r.allTargets = 0.0;
            r.phaseTargets.clear();
        } else {
            r.fixPe = Target{pe, "O2"};
        }
        r.fixPh = Target{t.targetPH, t.reagent};
        if (testMode)
            r.printName = label;
        RunOutcome o = RunEngine(*engine, r);
        double& capacity = CapacityOf(pass, t.which);
        // Each titration is judged by its own outcome, never by a failure of an earlier run.
        if (!o.Ok() || MissedTargetPH(o.own->Const("pH"), t.targetPH)) {
            capacity = CapacityFailed;
            failed = true;
            continue;
        }
        capacity = CapacityFromReagentChange(o.own->K(PART_CNS, "pH"));
        if (t.which == Titration::KB82)
            pass.minerals = HasPhases(*o.own);
    }
    return failed ? 1 : 0;
}

} // namespace

CapacityResult RunBufferCapacities(const std::string& file, const std::string& charge, bool testMode)
{
    CapacityResult result;
    if (!Readable(file)) {
        result.code = 1;
        for (CapacityPass& pass : result.values.pass)
            for (const TitrationPlan& t : Titrations)
                CapacityOf(pass, t.which) = CapacityFailed;
        return result;
    }
    result.code = RunCapacityPass(file, 0, charge, testMode, result.values.pass[0]);
    if (result.code == 0)
        result.code = RunCapacityPass(file, 1, charge, testMode, result.values.pass[1]);
    return result;
}
