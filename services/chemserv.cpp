/*
 * Builds the sorted reactant and mineral lists that the dialogs' combo boxes show, runs the input
 * water and reports its failures, adds reactant amounts to a water, stores mixing results and
 * writes series tables. Every list-filling function calls LoadChemLists first and only then makes
 * a fresh SOL, so that record's part lists carry the names just read; the class-wide name lists
 * are the state these functions share. RunChrgInput takes the engine's outcome and turns it into a
 * return code, messages and a result record that carries the input's names, temperature and, on
 * success, its phases, surface and exchange.
 */
#include "chemserv.h"

#include "par.h"
#include "paths.h"
#include "phresol.h"
#include "qcp1252.h"
#include "runcomposer.h"
#include "sdata.h"
#include "sol.h"
#include "sols.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_solfile.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only match at the start, so this is a prefix test without a
    // search through the rest of the text.
    return text.rfind(prefix, 0) == 0;
}

std::string WithoutPrefix(const std::string& text, const char* prefix)
{
    // Text without the prefix comes back unchanged, so callers can cut a prefix that may or may
    // not be there.
    return StartsWith(text, prefix) ? text.substr(std::char_traits<char>::length(prefix)) : text;
}

// Sorted as the lists of the dialogs sort: case does not count, ties in byte order.
void SortNames(std::vector<std::string>& names)
{
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    // Example: "abc", "ABD" and "Abc" sort as "Abc", "abc", "ABD"; the two that tie in lower case
    // fall back to byte order, where 'A' comes before 'a'.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
}

// The names of the known entries of a part list that the filter takes, each once, with the prefix
// and sorted as the dialogs sort.
template <class Filter>
std::vector<std::string> ListNames(const SP& list, const char* prefix, Filter take)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    // The bound is inclusive; unknown slots and entries the filter rejects are skipped, and the
    // set keeps only the first of any repeated name.
    for (int i = 0; i <= list.LastIndex(); ++i) {
        if (!list.Known(i) || !take(i))
            continue;
        const std::string name = std::string(prefix) + list.name(i);
        if (seen.insert(name).second)
            names.push_back(name);
    }
    SortNames(names);
    return names;
}

// Names of the reactant entries of a fresh record whose type is one of the given, each once.
std::vector<std::string> ReactantsOfTypes(const SOL& sol, std::initializer_list<ReactantGroup> types, const char* prefix = "")
{
    const SP& reac = *sol.Part(PART_REA);
    return ListNames(reac, prefix, [&](int i) {
        // An entry is taken when its type matches any of the given groups.
        return std::find(types.begin(), types.end(), reac.type(i)) != types.end();
    });
}

std::vector<std::string> MineralNames(const SOL& sol)
{
    return ListNames(*sol.Part(PART_PHS), MineralPrefix, [](int) { return true; });
}

void FillCombo(QComboBox* combo, std::initializer_list<const std::vector<std::string>*> groups)
{
    if (!combo)
        return;
    combo->clear();
    // Groups are added in the order given, each already sorted, so the box shows group by group;
    // an empty box gets index -1.
    combo->setInsertPolicy(QComboBox::InsertAtBottom);
    for (const auto* group : groups)
        for (const std::string& name : *group)
            combo->addItem(QFromCp1252(name));
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace

// ------------------------------------------------------------------ lists

std::string ReactantNameList()
{
    std::string text = "Reac_Phas_01 Reac_Phas_02 Reac_Phas_03 Reac_Phas_04 Reac_Phas_05" + std::string(15, ' ') +
                       "Reac_Phas_06 Reac_Phas_07 Reac_Phas_08";
    // After the eight reaction phases, this group order fixes the order of the reactant table's
    // names in the list.
    for (ReactantGroup group : {REA_ACID, REA_BASE, REA_SALT, REA_GAS, REA_ORG_ACID, REA_ORG_SALT})
        SP::AppendTableNames(text, PART_REA, group);
    return text;
}

void SetReacPhasKeys()
{
    SOL::SetDefaultNames(PART_REA, ReactantNameList());
}

void LoadChemLists()
{
    SOL::ReadDataFile(PART_ELM);
    SOL::ReadDataFile(PART_PHS);
    SOL::ReadDataFile(PART_EXC);
    SetReacPhasKeys();
}

void FillReactantBox(QComboBox* combo)
{
    LoadChemLists();
    SOL sol;
    const auto a = ReactantsOfTypes(sol, {REA_ACID, REA_BASE, REA_SALT, REA_GAS});
    const auto b = ReactantsOfTypes(sol, {REA_ORG_ACID, REA_ORG_SALT}, OrgPrefix);
    const auto c = MineralNames(sol);
    FillCombo(combo, {&a, &b, &c});
}

void FillBufferBox(QComboBox* combo, bool salts)
{
    LoadChemLists();
    SOL sol;
    const auto a = salts ? ReactantsOfTypes(sol, {REA_ACID, REA_BASE, REA_SALT})
                         : ReactantsOfTypes(sol, {REA_ACID, REA_BASE});
    const auto b = ReactantsOfTypes(sol, {REA_ORG_ACID, REA_ORG_SALT}, OrgPrefix);
    FillCombo(combo, {&a, &b});
}

void FillPhAdjustBox(QComboBox* combo, bool acid)
{
    LoadChemLists();
    SOL sol;
    const auto a = ReactantsOfTypes(sol, {acid ? REA_ACID : REA_BASE});
    // A base has no organic group; the empty vector keeps one FillCombo call for both cases.
    const auto b = acid ? ReactantsOfTypes(sol, {REA_ORG_ACID}, OrgPrefix) : std::vector<std::string>{};
    FillCombo(combo, {&a, &b});
}

std::string PhaseFormula(const std::string& phase)
{
    return SP::TableText(PART_PHS, phase, 1);
}

double ReactantFormula(QLabel* label, const std::string& name, bool english)
{
    SOL sol;
    double mass;
    std::string text;
    // Only a "Mineral_" name reads the phase table; any other name has "org_" cut when present, so
    // a plain reactant passes through unchanged.
    if (StartsWith(name, MineralPrefix)) {
        const std::string phase = WithoutPrefix(name, MineralPrefix);
        mass = sol.MolarMass(PART_PHS, phase);
        text = PhaseFormula(phase);
    } else {
        const std::string reactant = WithoutPrefix(name, OrgPrefix);
        mass = sol.MolarMass(PART_REA, reactant);
        // Column 2 holds the English name and column 1 the German one.
        text = sol.ItemText(PART_REA, reactant, english ? 2 : 1);
    }
    if (label) {
        label->setText(QFromCp1252(text));
        // repaint draws the new text at once instead of waiting for the event loop.
        label->repaint();
    }
    return mass;
}

// ------------------------------------------------------------------ runs

void SetRunOptions(PHRE& engine, SOL* /*solution*/, PAR& settings)
{
    engine.SetEquiPhases(true);
    engine.SetSiOutput(true);
    engine.SetExchange(false);
    engine.SetExchangeType(settings.GetInt("EXCH_TYP"));
    engine.SetSurface(false);
}

QString DatabaseRefusedText(const std::string& reason)
{
    PAR par;
    const bool engl = par.IsSet("ENGL");
    QStringList addOns;
    for (const char* key : {"DB_ADD_ADD", "DB_ADD_MET", "DB_ADD_ORG", "DB_ADD_REE"})
        if (par.IsSet(key))
            addOns << QStringLiteral("a_%1.dat").arg(QString::fromLatin1(key + 7).toLower());
    QString database = QStringLiteral("\"%1\"").arg(QFromCp1252(par.Text("BDAT")));
    if (!addOns.isEmpty())
        database += Tr(engl, " with ", " mit ") + addOns.join(QStringLiteral(", "));
    return (engl ? QStringLiteral("ERROR:\nThe thermodynamic database %1 could not be loaded:\n\n%2")
                 : QStringLiteral("FEHLER:\nDie thermodynamische Datenbank %1 konnte nicht geladen werden:\n\n%2"))
        .arg(database, QFromCp1252(reason));
}

int RunChrgInput(PHRESOL& engine, SOL& result, const std::string& inputFile, const std::string& name,
                 std::string* reason, RefusalContext* refusal)
{
    // The engine writes its result straight into result; the name and texts are set on it
    // afterwards.
    const RunOutcome run = RunEngine(engine, InputRun(inputFile), &result);
    if (reason)
        *reason = run.Ok() ? std::string() : run.engineError;
    if (refusal) {
        *refusal = run.refusal;
        // The refusal names only this water, whatever list the engine's outcome carried.
        refusal->waters = {name};
    }
    // A file fault returns before the name and texts are set, so result keeps whatever the engine
    // left in it.
    if (run.fileFault.kind != SolFileFault::None) {
        const bool engl = PAR().IsSet("ENGL");
        ShowMessage(SolFileFaultText(run.fileFault, run.faultPath, engl));
        return -2;
    }
    // Both messages may be shown for one run, and the run still goes on to name the result.
    if (run.code == RunCode::NoDatabase)
        ShowMessage(QStringLiteral("ERROR -99:\nNo thermodynamic database!"));
    if (!run.databaseError.empty())
        ShowMessage(DatabaseRefusedText(run.databaseError));
    result.SetName(name);
    if (run.input) {
        const SOL& input = *run.input;
        for (const char* key : {"#name1", "#name2", "#name3"})
            result.SetText(PART_CNS, key, input.Text(PART_CNS, key));
        // The names and "#temp" are copied whenever the input was read, even after a failed run;
        // phases, surface and exchange only after a successful one.
        result.SetConst("#temp", input.Const("#temp"));
        if (run.Ok()) {
            SOLS::CopyPhases(result, input);
            SOLS::CopySurface(result, input);
            SOLS::CopyExchange(result, input);
        }
    }
    // Checked after the copying, so a run without a database still leaves a named result.
    if (run.code == RunCode::NoDatabase)
        return -99; // a run without a database never counts as a success
    // Judged by this run alone: an earlier failure of the same engine does not count.
    return run.Ok() ? 0 : 1;
}

bool AddReactant(SOL& solution, std::string& out, const std::string& name, double amount, int slot)
{
    if (StartsWith(name, MineralPrefix)) {
        // Slots run from 1 to 8; error 52 is raised and out cleared before anything is added.
        if (slot < 1 || slot > ReactionPhaseSlots) {
            // Only eight reaction phases exist: the amount would go to a reactant of no slot.
            SOL::SolError(52, "");
            out.clear();
            return false;
        }
        solution.PhasToReac(out, WithoutPrefix(name, MineralPrefix), slot);
        // Only slots 1 to 4 also get the phase-bound type on their Reac_Phas entry.
        if (slot <= 4)
            solution.SetTypeByName(PART_REA, "Reac_Phas_0" + std::to_string(slot), REA_PHASE_BOUND);
    } else {
        out = WithoutPrefix(name, OrgPrefix);
    }
    // The amount is added to the stored value, so two calls with 2 and 3 mmol/L leave 5.
    solution.SetReacValue(out, solution.ReacValue(out, 0) + amount, 0);
    return true;
}

bool StoreMixSol(SOL* const records[], int k, const std::string& name, const char* suffix)
{
    std::string text = name;
    // A null or empty suffix leaves the bare name.
    if (suffix && *suffix)
        text += std::string("_") + suffix;
    records[k]->SetName(text);
    records[k]->ClearChargeBalance();
    bool ok = true;
    {
        PAR par;
        static const char* const keys[3] = {"FILE_SOL_B", "FILE_SOL_C", "FILE_SOL_D"};
        // A k outside 0..2 writes nothing and returns true; otherwise success needs the key to be
        // set and the write to report more than 0.
        if (k >= 0 && k <= 2) {
            ok = par.HasStr(keys[k]) && records[k]->WriteSolFile(par.Text(keys[k]), false, false) > 0;
        }
    }
    // The copy comes after the write, so the file for k 1 holds records[1] before it receives the
    // phase amounts of records[0].
    if (k == 1)
        SOLS::CopyPhases(*records[1], *records[0]);
    return ok;
}

bool WriteElemTables(int last, SOL* const records[], const std::string& folder, bool /*english*/)
{
    // These class-wide settings stay in force after the call for every later SOLS table.
    SOLS::precision = 7;
    SOLS::digits = 3;
    struct Table {
        int type;
        const char* file;
        int unit;
    };
    static const Table tables[6] = {{PART_ELM, "t_elm_M.txt", 2}, {PART_ELM, "t_elm_G.txt", -2},
                                    {PART_ION, "t_ion_M.txt", 2}, {PART_ION, "t_ion_G.txt", -2},
                                    {PART_PHS, "t_phs_M.txt", 2}, {PART_PHS, "t_phs_G.txt", -2}};
    bool ok = true;
    for (const Table& t : tables)
        ok = SOLS::WriteSeriesTable(t.type, 0, last, records, JoinPath(folder, t.file), t.unit) && ok;
    return ok;
}

// ------------------------------------------------------------------ tests

bool HasAnalytes(const SOL& solution)
{
    // The bound is inclusive; only the value at index 0 is tested, and a single element above 0 is
    // enough.
    for (int i = 0; i <= solution.LastMainIndex(PART_ELM); ++i)
        if (solution.ElemValueAt(i, 0) > 0)
            return true;
    return false;
}

bool HasPhases(const SOL& solution)
{
    for (int i = 0; i <= solution.LastMainIndex(PART_PHS); ++i)
        if (solution.PhaseValueAt(i, 0) > 0)
            return true;
    return false;
}

bool SolFileHasPhases(const std::string& path)
{
    LoadChemLists();
    SOL sol(path);
    return HasPhases(sol);
}

bool IsPureWaterInput(bool check)
{
    const std::string path = PAR().JoinKeyPaths("FILENAME", "DIR_INP");
    SOL sol(path);
    // An alkalinity flag of "ON" counts like an analysed element.
    if (HasAnalytes(sol) || sol.Text(PART_CNS, "#Alk") == "ON")
        return false;
    // With check, a pH of 7.05 passes and 7.2 fails; the temperature is tested the same way
    // against 25.
    if (check && (std::fabs(sol.Const("pH") - 7) >= 0.1 || std::fabs(sol.Const("temp") - 25) >= 0.1))
        return false;
    return true;
}

// ------------------------------------------------------------------ settings

void SetChrgElement(bool on, const std::string& name)
{
    PAR par;
    if (on) {
        // The alias keeps the name as chosen, while CHRG gets the element name whose second name
        // matches.
        par.PutStr("CHRG_ALIAS", name);
        SOL sol;
        par.PutStr("CHRG", sol.HasNam2(name, PART_ELM) ? sol.NameByAlias(PART_ELM, name) : name);
    } else {
        par.PutStr("CHRG", "no");
        par.PutStr("CHRG_ALIAS", "no");
    }
}

std::string ElemDisplayName(const std::string& name, bool ammonium)
{
    // Every other name, and "N(-3)" without ammonium, is returned unchanged.
    return ammonium && name == "N(-3)" ? std::string("Amm") : name;
}
