/*
 * Runs reaction series through the engine. RunSeries keeps the redox buffer on for the whole run
 * and hands off to a reaction curve or a temperature profile. If that series ends Done, it writes
 * the settings keys and element tables. A curve first solves the water alone and with the curve
 * maximum, then picks the step mode and runs steps 0..n from one shared EngineRun that StepRun
 * built; StepJudge scores each step. In both series, AbandonAfterFailure counts engine failures,
 * and abandoning clears the records.
 */
#include "reacseries.h"

#include "chemserv.h"
#include "par.h"
#include "phre.h"
#include "phresol.h"
#include "runcomposer.h"
#include "sdata.h"
#include "sol.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace {

// Linear search; string_view compares by content.
bool InList(std::string_view name, const auto& list)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

constexpr std::array<std::string_view, 41> AmountSteppedReagents = {
    "(NH4)2Cr2O7", "(NH4)2SO3", "AlF3",     "Be(OH)2",    "Ca(HCO3)2",  "Ca(OH)2",       "Ca3(PO4)2",
    "CaHPO4",      "CaO",       "CaOMgO",   "CdBr2",      "CuCO3",      "CuF2",          "FeCl3",
    "FeF3",        "FeHPO4",    "H2CrO4",   "H2Se",       "K2Cr2O7",    "KHCO3",         "KMnO4",
    "Mg(OH)2",     "MgO",       "MgSO3",    "Na2B4O7:10H2O", "Na2Cr2O7", "NaHCO3",       "NH4HCO3",
    "NH4MnO4",     "Ni(OH)2",   "Pb(OH)2",  "PbF2",       "PbI2",       "PbSO4",         "UO2CO3",
    "Zn(OH)2",     "K3Citrate", "Na3Citrate", "NaHAscorbate", "NH4Formate", "(NH4)3Citrate"};

constexpr std::array<std::string_view, 8> PhAxisReagents = {
    "(NH4)2Cr2O7", "(NH4)2SO3", "Ca3(PO4)2", "CdBr2", "H2CrO4", "H2Se", "K2Cr2O7", "Na2Cr2O7"};

} // namespace

bool NeedsAmountStepping(std::string_view reagent)
{
    return InList(reagent, AmountSteppedReagents);
}

bool KeepsPhAxis(std::string_view reagent)
{
    return InList(reagent, PhAxisReagents);
}

StepMode ChooseStepMode(double startPh, double endPh, bool openCo2, std::string_view reagent)
{
    // Example: with a pH of 7.0 to 7.6 a closed system gives pH steps, since 0.6 is at least 0.5.
    // With open CO2 the threshold is 0.9, so it gives amount steps.
    const double threshold = openCo2 ? 0.9 : 0.5;
    if (std::fabs(endPh - startPh) < threshold || NeedsAmountStepping(reagent))
        return StepMode::AmountSteps;
    return StepMode::PhSteps;
}

double SeriesAmount(int i, int n, double curveMax)
{
    if (i <= 0 || n < 1)
        return 0;
    // Example: with curveMax 10 and n 10, rmin is 1e-4, i = 5 gives 1e-4 * sqrt(1e5) ≈ 0.0316, and
    // i = n gives exactly curveMax. The logarithms need curveMax > 0, which RunReactionCurve
    // checks first.
    const double rmin = curveMax / SeriesAmountRange;
    return rmin * std::exp(i * (std::log(curveMax) - std::log(rmin)) / n);
}

double SeriesStep(StepMode mode, int n, double startPh, double endPh, double curveMax)
{
    if (n < 1)
        return 0;
    if (mode == StepMode::PhSteps)
        return (endPh - startPh) / n;
    // The amount step is ln(100000)/n whatever the curve maximum. For example, n = 10 gives about
    // 1.151.
    return (std::log(curveMax) - std::log(curveMax / SeriesAmountRange)) / n;
}

std::vector<double> ProfileTemperatures(double start, double end)
{
    const double d = end - start;
    // Example: from 60 to 10, d = -50, so the 51 temperatures run 60, 59 .. 10. When start equals
    // end, the single temperature is start.
    const int n = static_cast<int>(std::fabs(d));
    const int direction = d > 0 ? 1 : -1;
    std::vector<double> temps;
    temps.reserve(n + 1);
    for (int j = 0; j <= n; ++j)
        temps.push_back(start + j * direction);
    return temps;
}

int ProgressWidth(int i, int n, int fullWidth)
{
    if (n < 1 || i >= n)
        return fullWidth;
    // The division happens before the multiplication. For example, a width of 100 with n = 30
    // gives 3 per step, so step 29 is 87, and the bar reaches 100 only at i = n.
    return i * (fullWidth / n);
}

double StepJudge::Score(int i, int engineResult, double amount, double pe)
{
    const double p = accepted_;
    // The trend extrapolates linearly from the last two accepted pe values. For example, 2 * 2.0 -
    // 1.0 = 3.0. Below i = 2 the step's own pe is used.
    const double peTrend = i < 2 ? pe : 2 * pe1_ - pe2_;
    if (engineResult != 0)
        return 1;
    if (amount >= 1.1 * curveMax_ || amount < -1e-10)
        return 1;
    if (amount == p && amount > 0)
        return 1; // the amount did not move
    // Example: with 0.01 accepted, an amount of 0.2 rises by 0.19, which is more than 0.12, so the
    // step is rejected.
    if (i >= 2 && amount - p > 12 * std::fabs(p))
        return 1; // a jump
    // Example: a pe of 4 against a trend of -2 gives |-6| = 6 > |2|, so the score is 0.5. A
    // doubtful step does not move the accepted state.
    if (!o2_ && i > 2 && std::fabs(peTrend - pe) > std::fabs(pe + peTrend))
        return 0.5; // pe and its trend have opposite signs
    if (i > 2 && amount <= 0)
        return 1;
    // Only a score of 0 reaches this point, so the accepted amount, the accepted step and the pe
    // trend come from accepted steps alone.
    accepted_ = amount;
    acceptedStep_ = i;
    pe2_ = pe1_;
    pe1_ = pe;
    return 0;
}

SeriesSettings ReadSeriesSettings(PAR& par)
{
    SeriesSettings s;
    s.tmpFolder = par.Text("DIR_TMP");
    s.inputPath = par.JoinKeyPaths("FILENAME", "DIR_INP");
    s.peReagent = par.Text("PE_FIX").substr(0, 19);
    s.peValue = par.GetVal("PE_FIX");
    s.curveMax = par.GetVal("GRAF_RMAX");
    s.english = par.IsSet("ENGL");
    s.minerals = !par.IsSet("PHASES_OFF");
    s.redoxBuffer = par.IsSet("REDOX_BUF");
    s.profile = par.IsSet("PLOT_TEMP");
    s.profileStart = par.GetVal2("PLOT_TEMP");
    s.profileEnd = par.GetVal3("PLOT_TEMP");
    s.peFixed = par.IsSet("IS_PE_FIX");
    s.openCo2 = par.IsSet("PCO2");
    s.pco2 = par.GetVal2("PCO2");
    s.reactant = par.Text("REAC_1").substr(0, 79);
    s.phSteps = par.GetInt("GRAF_PH");
    s.amountSteps = par.GetInt("GRAF_REAC");
    return s;
}

std::string SeriesReagentKey(const std::string& reactant, const std::string& engineName)
{
    // Returns the text after the first occurrence of MineralPrefix anywhere in the reactant.
    const size_t at = reactant.find(MineralPrefix);
    if (at != std::string::npos)
        return reactant.substr(at + std::string_view(MineralPrefix).size());
    return engineName;
}

// ---- Running a series ----------------------------------------------------------------------

SeriesOutcome::SeriesOutcome() = default;
SeriesOutcome::~SeriesOutcome() = default;
SeriesOutcome::SeriesOutcome(SeriesOutcome&&) noexcept = default;
SeriesOutcome& SeriesOutcome::operator=(SeriesOutcome&&) noexcept = default;


namespace {

// The redox-buffer snippet is part of every engine input of a series; the setting comes back
// afterwards.
class RedoxBufferOn {
public:
    // The destructor restores the previous setting on every return path, including exceptions.
    explicit RedoxBufferOn(bool setting) : setting_(setting) { SetRedoxBufferSwitch(true); }
    ~RedoxBufferOn() { SetRedoxBufferSwitch(setting_); }
    RedoxBufferOn(const RedoxBufferOn&) = delete;
    RedoxBufferOn& operator=(const RedoxBufferOn&) = delete;

private:
    bool setting_;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What every step of a series shares: the input water from its file, no charge balance of its
// own, the gas CO2(g) listed (commented out of the equilibrium block), saturation indices,
// minerals as chosen, the open CO2 system and the fixed pe.
EngineRun StepRun(const SeriesSettings& s, const char* label)
{
    EngineRun r;
    r.label = label;
    r.water.file = s.inputPath;
    r.charge = "no";
    r.extraPhases = {"CO2(g)"};
    r.co2Commented = true;
    r.siOutput = true;
    r.equiPhases = true;
    // With minerals off, no target, phase amount or precipitation enters the step runs.
    if (!s.minerals) {
        r.allTargets = 0.0;
        r.phaseAmounts = false;
        r.precipitation = false;
    }
    if (s.peFixed)
        r.fixPe = Target{s.peValue, s.peReagent};
    if (s.openCo2)
        r.pco2 = s.pco2;
    return r;
}

void MarkRejected(SOL& record)
{
    record.SetName("no_convergence");
}

// Counts a failed step; at the error limit the series is abandoned (true) and its records dropped.
bool AbandonAfterFailure(SeriesOutcome& o, const RunOutcome& step)
{
    // Only the first failure sets firstError and firstRefusal. The abandonment happens at the
    // seventh failure.
    if (step.Ok())
        return false;
    ++o.errors;
    if (o.firstError.empty()) {
        o.firstError = step.engineError;
        o.firstRefusal = step.refusal;
    }
    if (o.errors < SeriesErrorLimit)
        return false;
    o.result = SeriesResult::Abandoned;
    o.records.clear();
    return true;
}

// The result record of a step; a run that never reached the engine leaves an empty one, failed.
std::unique_ptr<SOL> StepRecord(RunOutcome& step)
{
    // Moves the record out of step.own, so the outcome no longer owns it.
    if (step.own)
        return std::move(step.own);
    auto record = std::make_unique<SOL>();
    MarkRejected(*record);
    return record;
}

} // namespace

// ---- Reaction curve ----

namespace {

// The water alone ("pH") and with the curve maximum added ("initial_pH_check"): the pH range of
// the curve and the carbon it starts from. False when either run failed.
bool RunInitialPhCheck(PHRESOL& engine, const SeriesSettings& s, SeriesOutcome& o)
{
    EngineRun a;
    a.label = "pH";
    a.water.file = s.inputPath;
    a.charge = "no";
    a.equiPhases = true;
    a.reaction = true;
    a.precipitation = s.minerals;
    if (s.openCo2)
        a.pco2 = s.pco2;
    RunOutcome alone = RunEngine(engine, a);
    if (!alone.Ok()) {
        o.firstError = alone.engineError;
        o.firstRefusal = alone.refusal;
        return false;
    }
    // The dosed run copies the first run, so it shares water, charge, CO2 and precipitation, and
    // adds only the reactant at the curve maximum and the fixed pe.
    EngineRun b = a;
    b.label = "initial_pH_check";
    b.reactants[0] = RunReactant{s.reactant, s.curveMax};
    if (s.peFixed)
        b.fixPe = Target{s.peValue, s.peReagent};
    RunOutcome dosed = RunEngine(engine, b);
    if (!dosed.Ok()) {
        o.firstError = dosed.engineError;
        o.firstRefusal = dosed.refusal;
        return false;
    }
    // engineNames[0] is the reactant as the engine named it. The reagent key and the oxygen test
    // of the judge depend on it.
    o.engineName = dosed.engineNames[0];
    o.reagentKey = SeriesReagentKey(s.reactant, o.engineName);
    o.startCarbon = alone.result->Elem("C(4)", 0);
    o.startPh = alone.result->Const("pH");
    o.endPh = dosed.result->Const("pH");
    return true;
}

} // namespace

SeriesOutcome RunReactionCurve(const SeriesSettings& s, const SeriesProgress& progress)
{
    SeriesOutcome o;
    // Written as a negation so that a NaN maximum is also refused before any logarithm is taken.
    if (!(s.curveMax > 0)) {
        o.result = SeriesResult::BadCurveMaximum;
        return o;
    }
    // One engine instance for the check and the steps: every run sets all its switches itself.
    std::unique_ptr<PHRESOL> engine = NewEngine();
    if (!RunInitialPhCheck(*engine, s, o)) {
        o.result = SeriesResult::InitialCheckFailed;
        return o;
    }
    o.mode = ChooseStepMode(o.startPh, o.endPh, s.openCo2, o.reagentKey);
    // A reagent stepped by amount can still be drawn over the pH.
    o.phType = o.mode == StepMode::PhSteps || KeepsPhAxis(o.reagentKey);
    const int n = o.mode == StepMode::PhSteps ? s.phSteps : s.amountSteps;
    o.steps = n;
    o.step = SeriesStep(o.mode, n, o.startPh, o.endPh, s.curveMax);

    EngineRun run = StepRun(s, "Profiles");
    run.reaction = true;
    run.carbon = o.startCarbon;
    StepJudge judge(s.curveMax, o.engineName == "O2");
    const auto start = Clock::now();
    for (int i = 0; i <= n; ++i) {
        if (progress)
            progress(i, n);
        if (o.mode == StepMode::PhSteps) {
            // Step 0 runs without a pH target. After that the targets are spaced evenly; for
            // example, 7.0 to 9.0 in 4 steps gives 7.5, 8.0, 8.5 and 9.0.
            if (i >= 1)
                run.fixPh = Target{o.startPh + i * o.step, o.reagentKey};
        } else {
            // Step 0 adds no reactant.
            run.reactants[0] = RunReactant{s.reactant, SeriesAmount(i, n, s.curveMax)};
        }
        RunOutcome step = RunEngine(*engine, run);
        // Every step adds a record, including a failed one, which is an empty record marked
        // rejected. A completed curve therefore holds n + 1 records.
        o.records.push_back(StepRecord(step));
        SOL& rec = *o.records.back();
        if (AbandonAfterFailure(o, step))
            return o;
        // The record carries the step's amount as its reactant (a mineral bound to its reaction
        // phase): the dosage the engine found for the pH target, or the amount added.
        std::string engineName;
        AddReactant(rec, engineName, s.reactant,
                    o.mode == StepMode::PhSteps ? step.dosageH : run.reactants[0].amount, 1);
        rec.SetText(PART_REA, o.engineName, s.reactant);
        // The amount is read back from the record after AddReactant, so the judge sees what the
        // record holds.
        const double amount = rec.ReacValue(o.engineName, 0);
        if (step.Ok())
            o.reachedAmount = amount;
        // An engine failure is passed to the judge as result 1, so it scores 1 on top of being
        // counted as an error.
        const double score = judge.Score(i, step.Ok() ? 0 : 1, amount, rec.Const("pE"));
        if (score > 0)
            MarkRejected(rec);
        o.score += score;
        // Failures and doubts add up together. For example, fourteen doubtful steps of 0.5 reach
        // 7.
        if (o.score >= SeriesScoreLimit) {
            o.result = SeriesResult::Abandoned;
            o.records.clear();
            return o;
        }
    }
    o.seconds = SecondsSince(start);
    o.acceptedAmount = judge.AcceptedAmount();
    o.acceptedStep = judge.AcceptedStep();
    if (progress)
        progress(n, n);
    return o;
}

// ---- Temperature profile ----

SeriesOutcome RunTemperatureProfile(const SeriesSettings& s, const SeriesProgress& progress)
{
    SeriesOutcome o;
    o.profile = true;
    std::unique_ptr<PHRESOL> engine = NewEngine();
    // The water as analysed at its own temperature: the carbon that every step keeps (given by
    // the analysis, or computed from its alkalinity and pH).
    EngineRun alone = InputRun(s.inputPath);
    alone.label = "pH";
    RunOutcome own = RunEngine(*engine, alone);
    if (!own.Ok()) {
        o.firstError = own.engineError;
        o.firstRefusal = own.refusal;
        o.result = SeriesResult::InitialCheckFailed;
        return o;
    }
    o.startCarbon = own.result->Elem("C(4)", 0);
    o.startPh = own.result->Const("pH");

    const std::vector<double> temps = ProfileTemperatures(s.profileStart, s.profileEnd);
    const int n = static_cast<int>(temps.size()) - 1;
    o.steps = n;
    EngineRun run = StepRun(s, "T_profiles");
    run.carbon = o.startCarbon;
    // A closed water keeps its totals and its electroneutrality when it is heated or cooled: its
    // pH follows from the charge balance at each temperature.
    run.charge = "pH";
    const auto start = Clock::now();
    for (int j = 0; j <= n; ++j) {
        if (progress)
            progress(j, n);
        run.temperature = temps[j];
        RunOutcome step = RunEngine(*engine, run);
        if (AbandonAfterFailure(o, step))
            return o;
        o.records.push_back(StepRecord(step));
    }
    o.seconds = SecondsSince(start);
    // The records hold n + 1 entries here, since each step either returns or adds one.
    o.endPh = o.records.back()->Const("pH");
    if (progress)
        progress(n, n);
    return o;
}

SeriesOutcome RunSeries(const SeriesSettings& s, const SeriesProgress& progress)
{
    // The guard lives until the tables are written.
    RedoxBufferOn redox(s.redoxBuffer);
    SeriesOutcome o = s.profile ? RunTemperatureProfile(s, progress) : RunReactionCurve(s, progress);
    if (o.result != SeriesResult::Done)
        return o;
    {
        // The settings object exists only inside this block, so it is destroyed before the tables
        // are written.
        PAR par;
        WriteSeriesKeys(s, o, par);
    }
    std::vector<SOL*> records;
    for (const auto& r : o.records)
        records.push_back(r.get());
    // The tables receive raw pointers; ownership stays with o.records.
    if (!WriteElemTables(o.steps, records.data(), s.tmpFolder, s.english))
        o.result = SeriesResult::TablesNotWritten;
    return o;
}

void WriteSeriesKeys(const SeriesSettings& s, const SeriesOutcome& o, PAR& par)
{
    par.SetVal("RUN_TIME", o.seconds);
    // A profile writes only RUN_TIME and GRAF_TYPE.
    if (o.profile) {
        par.PutStr("GRAF_TYPE", "TEMP");
        return;
    }
    // An amount-stepped reagent that keeps the pH axis stores its log-amount step under GRAF_PH.
    const char* nameKey = o.phType ? "GRAF_PH_NAME" : "GRAF_REAC_NAME";
    const char* stepKey = o.phType ? "GRAF_PH" : "GRAF_REAC";
    par.PutStr("GRAF_TYPE", o.phType ? "PH" : "REAC");
    par.PutStr(nameKey, s.reactant);
    par.SetVal2(stepKey, o.step);
    par.SetVal3(stepKey, o.startPh);
    par.SetVal4(stepKey, o.endPh);
}

bool StoppedEarly(const SeriesSettings& s, const SeriesOutcome& o)
{
    // Example: with a maximum of 10, an accepted 9.95 is not early, while 9.8 is. A profile never
    // stops early.
    return !o.profile && s.curveMax - o.acceptedAmount > 0.1;
}
