// The one composer of engine runs. A window describes a run in an EngineRun (plain data: the
// input water, the engine switches, targets, reactants, label) and calls RunEngine on its engine
// instance; it gets back a RunOutcome with the result record and a code that says what failed.
// Every switch of the engine instance is set from the description on every run, so nothing is
// left over from an earlier run of the same instance.
//
// How a window fills the description (std::unique_ptr<PHRESOL> engine = NewEngine();):
//
//   Standard passes of one water (what the run window does, settings read once):
//       RunSettings s = ReadRunSettings();
//       SOL record0;  RunOutcome in = RunEngine(*engine, InputRun(s.inputPath), &record0);
//       EngineRun p1 = StandardPass(s, 1, record0.Elem("C(4)", 0), reaction, dosage);
//       RunOutcome out1 = RunEngine(*engine, p1, &record1);       // pass 2 likewise with 2
//   A water run as analysed ("Chrg_inp", no balance, no minerals):  InputRun(path)
//   pH target with NaOH (dosage back in outcome.dosageH, mmol/L):
//       EngineRun r; r.water.file = path; r.label = "pH_fix_out";
//       r.phaseAmounts = false; r.precipitation = false;      // or both true: minerals may react
//       r.fixPh = Target{8.2, "NaOH"};
//   Reaction with reactants (names as listed: "NaOH", "org_...", "Mineral_Calcite"), mmol/L:
//       r.reaction = true; r.reactants[0] = {"NaOH", 1.0}; r.reactants[1] = {"Mineral_Calcite", 0.5};
//       (outcome.engineNames[i] is the name the engine saw for slot i + 1)
//   Series step: the same description each step with reactants[0].amount or fixPh changed;
//       r.co2Commented = true and r.extraPhases = {"CO2(g)"} list the gas in every record.
//   Temperature change:      r.temperature = 40.0;
//   Open CO2 system:         r.pco2 = 3.5;     // -log10 of the partial pressure in atm (PCO2 value 2)
//                            r.equiPhases = true (the gas is a phase of the equilibrium block)
//   Fixed pe:                r.fixPe = Target{4.0, "O2"};   r.equiPhases = true;
//   Mix of two waters by "#frac" (records of earlier runs, kept by the window):
//       r.water.record = &w1; r.water.frac = v1 / (v1 + v2);
//       r.mixWith.record = &w2; r.mixWith.frac = v2 / (v1 + v2); r.label = "MixWater";
//   Calcite target: r.fixCalcite = Target{0.0, "CaCO3"};  (or "CO2(g)": CO2 taken up or given off)
//   pH fixed by a phase: r.phByPhase = Target{0.0, "Calcite"};  (pH at calcite SI 0)
//   Charge balance: r.charge = "pH", an element ("Na", "C(4)"), or "no"; unset keeps the water's.
//   Test-mode prints: r.printName = "runA" (engine input and output as p_runA_<n>.inp/.out).
//
// A run whose pH or pe target the engine missed because the reagent ran out before the target is a
// SolverFailure with the engine's reason in engineError and engineNote (the result record, named
// "no_convergence", holds the water with all of the reagent added).
// The outcome: code Ok, ChargeBalanceImpossible (the engine could not reach the balance;
// chargeName tells on what), SolverFailure (engineError holds the engine's first error line),
// NoDatabase, or Other (detail says what). The result record is the caller's (result argument)
// or one made for the run after the extra phase names were added (outcome.own).
#pragma once
#include "engine_reason.h"
#include "sol_fault.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PHRESOL;
class SOL;

// A target of the engine: pH, pe or calcite saturation index, reached with a reagent (for the
// pH fixed by a phase: the phase and its saturation index).
struct Target {
    double value = 0;
    std::string reagent;
};

// One reactant slot: the name as the lists show it and the amount in mmol/L.
struct RunReactant {
    std::string name;
    double amount = 0;
};

// An input water: read from a solution file, or a record of the caller that is run as it is
// (the run's settings are applied to that record). frac is its "#frac" in a mixture (< 0: keep).
struct RunWater {
    std::string file;
    SOL* record = nullptr;
    double frac = -1;
    bool Given() const { return record || !file.empty(); }
};

struct EngineRun {
    std::string label = "Chrg_out";
    RunWater water;   // the input water
    RunWater mixWith; // a second water: the two are mixed by their "#frac"
    std::string waterName; // renames the input record(s) when not empty

    // Minerals.
    bool equiPhases = true;     // the EQUILIBRIUM_PHASES block of the input water
    bool phaseAmounts = true;   // false: every phase amount of the input is 0
    std::optional<double> allTargets; // every phase's target saturation index (main and extra)
    bool precipitation = true;  // false: every main phase at target SI 100 (none precipitates)
    std::vector<std::pair<std::string, double>> phaseTargets; // named phases' target SI
    std::vector<std::string> extraPhases; // class-wide phase names added for this run only
    bool co2Commented = false;  // CO2(g) row of the equilibrium block written as a comment

    // Reaction.
    bool reaction = false;
    std::array<RunReactant, 4> reactants;
    bool sulfurTrace = false;   // slot 1 brings sulfur ("SO", "Na2S", "NaHS"): S := 1e-12 in the water

    // Conditions and targets.
    std::optional<double> temperature; // "temp" in degrees C
    std::optional<double> carbon;      // "C(4)" in mmol/L
    std::optional<double> pco2;        // open CO2 system: -log10 of the partial pressure (atm)
    std::optional<Target> fixPh;
    std::optional<Target> fixPe;
    std::optional<Target> fixCalcite;
    std::optional<Target> phByPhase;   // the pH line names a phase at a saturation index

    // Charge balance: "pH", an element, or "no"; unset keeps the water's own.
    std::optional<std::string> charge;
    bool floorChargeElement = false;   // a balancing element at 0 starts from 1e-8 mmol/L

    bool siOutput = true;
    std::string printName;             // test mode: print the engine input and output
};

enum class RunCode { Ok, ChargeBalanceImpossible, SolverFailure, NoDatabase, Other };

// What a refusal of the engine is about, in the user's terms (engine_refusal.h): the waters by the
// engine's solution numbers (their names as the user knows them, code page 1252) and the targets
// as the run asked for them.
struct RefusalContext {
    std::vector<std::string> waters;
    std::optional<Target> fixPh, fixPe, fixCalcite;
    EngineReason engine; // the kinds and figures of the engine's first error line
};

struct RunOutcome {
    RunCode code = RunCode::Other;
    int engineResult = 0;     // PHRESOL::Run: 0, > 0 error lines, -99, -1
    std::string engineError;  // the engine's first error line
    std::string databaseError; // the engine refused the database: the first line of its reason
    std::string chargeName;   // the balance the engine could not reach
    std::string detail;       // what failed for Other
    std::string engineNote;   // the engine's warning of a result short of what was asked (a target
                              // missed because its reagent ran out), else empty
    double dosageH = 0;       // pH target: reagent added, mmol/L ("#fixH")
    double dosageE = 0;       // pe target ("#fixE")
    std::array<std::string, 4> engineNames; // reactant names as the engine saw them
    RefusalContext refusal;                 // the waters and targets, for the user's text of a failure
    bool chargeElementAbsent = false;       // the water held the balancing element at 0 or below
    SOL* result = nullptr;
    std::unique_ptr<SOL> own;               // the result record when the caller gave none
    std::unique_ptr<SOL> input;             // the input record as run (read from its file)
    SolFileFault fileFault;                 // why an input water file was not read (Other)
    std::string faultPath;                  // that file
    bool Ok() const { return code == RunCode::Ok; }
};

// An engine instance with the reactant-name list rebuilt, as every window starts one.
std::unique_ptr<PHRESOL> NewEngine();

// Runs the described engine input on the engine and reads the result into result (or into a
// record made for the run).
RunOutcome RunEngine(PHRESOL& engine, const EngineRun& run, SOL* result = nullptr);

// The text without the engine's " (line N)": lines of the composed input or of the merged working
// database, which are no lines of a file the user knows.
std::string WithoutEngineLines(std::string text);

// The first line of an error text that is not blank, without its line end.
std::string FirstErrorLine(const std::string& errors);

// The code of a failed run from the kinds of the engine's first error line: ChargeBalanceImpossible
// (chargeName: the element, or "pH", the engine could not balance on) when that line refuses the
// balance, else SolverFailure.
RunCode ClassifyRefusal(const EngineReason& reason, std::string& chargeName);

// ---- The standard run's settings and passes ----

struct RunSettings {
    std::string inputPath;  // FILENAME in DIR_INP
    std::string waterName;  // file stem of FILENAME as a text of the records (code page 1252)
    std::string charge;     // CHRG
    bool phTarget = false;  // IS_PH_FIX
    bool precipitation = false; // IS_PH_FIX_PRECIP
    Target ph;              // PH_FIX
    bool peFixed = false;   // IS_PE_FIX
    Target pe;              // PE_FIX
    std::optional<double> pco2; // PCO2 value 2 when PCO2 is set
    bool temperatureOnly = false; // REAC_TEMP and IS_REAC_CLICK
    double temperature = -1;      // REA_T
    std::array<RunReactant, 4> reactants; // REAC_1..REAC_4
    bool testMode = false;
};

// Reads the settings of a standard run from the parameter file.
RunSettings ReadRunSettings();

// The water as analysed: "Chrg_inp", no charge balance, no minerals.
EngineRun InputRun(const std::string& path);
// The dosage run of a pH target: copy without minerals (SI 100) or with them (precipitation).
EngineRun PhTargetRun(const RunSettings& s, double carbon);
// Pass k (1: no mineral reacts, 2: with minerals) of the standard run.
EngineRun StandardPass(const RunSettings& s, int k, double carbon, bool reaction, double dosage);

// ---- The water a run starts from ----
//
// A standard run whose settings balance the water's charge (CHRG on its pH or on an element, as
// accepted in the charge window) starts every pass and the dosage run from that balanced water, not
// from the analysis: a dose is the dose from the balanced water. Every text that names the start of
// such a run names the balanced water's pH and the balance, with the analysed pH beside it.

struct RunStart {
    double analysedPh = 0; // the pH of the water as analysed ("Chrg_inp")
    double ph = 0;         // the pH of the water the run starts from
    std::string balance;   // what balanced the charge ("pH" or an element); empty: the analysed water
    bool Balanced() const { return !balance.empty(); }
};

// True when the charge setting (CHRG) balances the water: neither empty nor "no".
bool BalancesCharge(const std::string& charge);

// The balanced water of the settings alone: no reaction, no minerals, no conditions, no targets.
EngineRun StartRun(const RunSettings& s, double carbon);

// The start of a standard run: the analysed water (analysed: the "Chrg_inp" record), or the water
// balanced as the settings say (one engine run). False when that balance failed: start then holds
// the analysed water, and the run's own passes tell why.
bool FindRunStart(PHRESOL& engine, const RunSettings& s, const SOL& analysed, RunStart& start);
