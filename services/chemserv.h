// Chemistry services that the dialogs and run drivers share on top of the chemistry core: the
// input run "Chrg_inp", run options, the reactant lists and the combo boxes filled from them,
// formula and molar mass of a reactant, adding a reactant amount to a water, storing the waters of
// a mixing run, tests on waters and on the current input file, the charge-balance element and the
// series tables of a reaction run. Plain functions; the class-wide name lists of the solution
// records are the only state they change.
#pragma once
#include <QString>
#include <string>

class QComboBox;
class QLabel;
struct RefusalContext;
class PAR;
class PHRE;
class PHRESOL;
class SOL;

// Reactant names as the lists show them: "org_" + name marks an organic reactant, "Mineral_" +
// phase a mineral used as a reactant (bound to one of the reaction phases Reac_Phas_01..08).
inline constexpr const char* OrgPrefix = "org_";
inline constexpr const char* MineralPrefix = "Mineral_";
inline constexpr int ReactionPhaseSlots = 8;

// ---- Lists and combo boxes ----

// Reads elem.dat, phas.dat and exch.dat of the data folder into the class-wide name lists (a
// missing file empties its lists), then SetReacPhasKeys.
void LoadChemLists();
// The class-wide reactant list: the eight reaction phases, then the reactant table's names of the
// groups acids, bases, salts, water and gases, organic acids, organic salts.
void SetReacPhasKeys();
std::string ReactantNameList();

// Acids, bases, salts and gases (sorted), then "org_" names of organic acids and salts (sorted),
// then "Mineral_" + every phase (sorted); item 0 selected.
void FillReactantBox(QComboBox* combo);
// Acids, bases and (with salts) salts; then "org_" names of organic acids and salts.
void FillBufferBox(QComboBox* combo, bool salts);
// Acid: acids and "org_" names of organic acids; base: bases only.
void FillPhAdjustBox(QComboBox* combo, bool acid);

// Molar mass (g/mol) of a reactant or "Mineral_" phase; the label (when given) shows the
// reactant's English or German name, or the mineral's formula.
double ReactantFormula(QLabel* label, const std::string& name, bool english);
// The formula of a phase of the built-in table; "zero" when no row has that name.
std::string PhaseFormula(const std::string& phase);

// ---- Runs ----

// Equilibrium phases and saturation indices on, exchange off with the exchanger type EXCH_TYP,
// surface off.
void SetRunOptions(PHRE& engine, SOL* solution, PAR& settings);

// Runs the input water of the file (charge balance off) with the label "Chrg_inp" into result,
// which takes the given name and the input's "#name1".."#name3" and "#temp". 0 on success; 1
// after a failure of this run (engine error, missing input file; a database that the engine
// refused after a message naming it and the engine's reason); -99 (after a message) without
// a database; -2 (after a message naming file, line and reason) when the file cannot be read.
// The engine's reason of a failed run goes to reason when given (empty when there is none), its
// kinds and the water's name to refusal.
int RunChrgInput(PHRESOL& engine, SOL& result, const std::string& inputFile, const std::string& name,
                 std::string* reason = nullptr, RefusalContext* refusal = nullptr);
// The message of a run whose database the engine refused: the base database with the add-ons of
// the settings, and the engine's reason.
QString DatabaseRefusedText(const std::string& reason);

// Adds the amount (mmol/L) to a reactant of the solution. "Mineral_" + phase binds the phase to
// the reaction phase of the slot (1..8); "org_" is cut from an organic name. out receives the name
// the engine sees. False (nothing added, out empty) for a slot outside 1..8.
bool AddReactant(SOL& solution, std::string& out, const std::string& name, double amount, int slot);

// Names records[k] (name, "_" + suffix when one is given), switches its charge balance off and
// writes it to FILE_SOL_B (k 0), FILE_SOL_C (1) or FILE_SOL_D (2); for k 1 the phase amounts of
// records[0] are then copied into records[1]. False when the file could not be written.
bool StoreMixSol(SOL* const records[], int k, const std::string& name, const char* suffix);

// The six series tables of a reaction run (records 0..last) in the folder: t_elm_M.txt,
// t_elm_G.txt, t_ion_M.txt, t_ion_G.txt, t_phs_M.txt, t_phs_G.txt. False when one failed.
bool WriteElemTables(int last, SOL* const records[], const std::string& folder, bool english);

// ---- Tests ----

bool HasAnalytes(const SOL& solution); // a main element entry above 0
bool HasPhases(const SOL& solution);   // a main phase entry with an amount above 0
bool SolFileHasPhases(const std::string& path);
// The water of FILENAME in DIR_INP has no element and no alkalinity; with check also pH 7 and
// 25 degrees C (each within 0.1).
bool IsPureWaterInput(bool check);

// ---- Settings ----

// on: CHRG_ALIAS := name, CHRG := the element whose second name is name, else name itself;
// off: both "no".
void SetChrgElement(bool on, const std::string& name);
// The element name as shown: "N(-3)" is "Amm" when ammonium is decoupled.
std::string ElemDisplayName(const std::string& name, bool ammonium);
