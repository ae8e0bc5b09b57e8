#include "phresol.h"

#include "filenum.h"
#include "sdata.h"
#include "sol.h"
#include "textfile.h"

#include <filesystem>
#include <locale>
#include <optional>
#include <sstream>
#include <vector>

namespace {

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

// ---------------------------------------------------------------- construction

PHRESOL::PHRESOL()
{
    // The records made from now on start from these names, unless the data-definition files
    // below replace them.
    SOL::SetDefaultNames(PART_ELM, "Ca Mg Na K Cl");
    SOL::SetExtraNames(PART_ELM, "");
    SOL::SetDefaultNames(PART_PHS, "Gypsum Calcite Al(OH)3(a) Fe(OH)3(a)");
    SOL::SetDefaultNames(PART_ION, "SO4-2 HSO4- HCO3- CO3-2");
    SOL::SetDefaultNames(PART_REA, "FeCl3 NaCl Ca(OH)2 NaOH CaCO3 KOH H2SO4 HCl H2CO3 Na2CO3");
    SOL::SetDefaultNames(PART_SUR, "");
    SOL::SetExtraNames(PART_SUR, "");

    for (int type : {PART_ELM, PART_CNS, PART_ION, PART_SUR, PART_PHS, PART_EXC})
        LoadDataFile(type);
    DataRecord = std::make_unique<SOL>();
    DataRecord->ReadDataValues(PART_PHS, SOL::DataFilePath(PART_PHS));
    DataRecord->ReadDataValues(PART_EXC, SOL::DataFilePath(PART_EXC));
}

PHRESOL::~PHRESOL() = default;

void PHRESOL::LoadDataFile(int type)
{
    if (!FileExists(SOL::DataFilePath(type)))
        return;
    std::string database = SOL::ReadDataFile(type);
    if (type == PART_ELM && !database.empty())
        DatabasePath = database;
}

// ---------------------------------------------------------------- run

namespace {

// The element symbols of a formula: a capital letter with the small letters after it ("K2CrO4":
// K, Cr, O; "NaFormate": Na, Formate).
std::vector<std::string> FormulaSymbols(const std::string& formula)
{
    std::vector<std::string> symbols;
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] < 'A' || formula[i] > 'Z')
            continue;
        size_t j = i + 1;
        while (j < formula.size() && formula[j] >= 'a' && formula[j] <= 'z')
            ++j;
        symbols.push_back(formula.substr(i, j - i));
        i = j - 1;
    }
    return symbols;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The formula of a mineral: that of the record's phase list, else that of its table row (the
// dissolution reaction for the "(e)" phases); empty for a name neither holds.
std::string PhaseFormula(const SOL& record, const std::string& phase)
{
    const SP& phs = *record.Part(PART_PHS);
    if (phs.HasName(phase))
        return phs.name(phs.Find(phase), 1);
    const SDATA_ROW* t = SDATA::Table(PART_PHS);
    for (int r = SDATA::LastRow(PART_PHS); r >= 0; --r)
        if (phase == t[r].name)
            return t[r].nam2;
    return std::string();
}

// The extra elements (beyond the main names) whose totals the run computes: those its waters give
// (their SOLUTION blocks write them) and those its reagents, minerals and dosed reagents bring: an
// element the list holds only as an extra name (I of KI or of CdI2, Cr of K2CrO4, Hg of cinnabar), or
// the extra valence states of a redox element whose other states are main names (S(-2) and S(4)
// beside S(6)). A mineral brings its elements where it can dissolve: a mineral reactant, or a phase of
// the equilibrium block with an amount. Nitrogen's N(0) has its own column.
std::string ExtraTotalsOf(SOL* const records[], int first, int last, bool reaction, bool phases,
                          const std::vector<std::string>& dosed)
{
    const SOL& head = *records[first];
    const SP& elm = *head.Part(PART_ELM);
    std::vector<bool> asked(static_cast<size_t>(elm.LastIndex() + 1), false);
    for (int k = first; k <= last; ++k)
        for (int i = elm.LastMainIndex() + 1; i <= elm.LastIndex(); ++i)
            if (elm.Known(i) && records[k]->ElemValueAt(i, UNIT_STORED) > 1e-24 && !records[k]->IsRedoxSplit(i))
                asked[static_cast<size_t>(i)] = true;
    const auto brings = [&](const std::string& formula) {
        for (const std::string& symbol : FormulaSymbols(formula)) {
            const int at = elm.HasName(symbol) ? elm.Find(symbol) : -1;
            bool mainState = at >= 0 && at <= elm.LastMainIndex();
            for (int i = 0; i <= elm.LastMainIndex(); ++i)
                mainState = mainState || StartsWith(elm.name(i, 0), symbol + "(");
            if (!mainState) {
                if (at > elm.LastMainIndex() && elm.Known(at))
                    asked[static_cast<size_t>(at)] = true;
            } else if (at >= 0 && head.IsRedoxElement(at)) {
                for (int i = elm.LastMainIndex() + 1; i <= elm.LastIndex(); ++i)
                    if (elm.Known(i) && StartsWith(elm.name(i, 0), symbol + "("))
                        asked[static_cast<size_t>(i)] = true;
            }
        }
    };
    const SP* rea = head.Part(PART_REA);
    for (int r = 0; reaction && rea && r <= rea->LastMainIndex(); ++r) {
        if (rea->out(r, UNIT_MOLL, 1.0) == 0 || !rea->Known(r))
            continue;
        const std::string name = rea->name(r, 0);
        brings(name.find("Reac_Phas_") != std::string::npos ? PhaseFormula(head, rea->TextAt(r)) : name);
    }
    for (int k = first; phases && k <= last; ++k) {
        const SP& phs = *records[k]->Part(PART_PHS);
        for (int i = 0; i <= phs.LastIndex(); ++i)
            if (phs.Known(i) && phs.out(i, UNIT_MOLL, 1.0) > 0)
                brings(phs.name(i, 1));
    }
    for (const std::string& reagent : dosed)
        brings(reagent);
    std::string names;
    for (int i = elm.LastMainIndex() + 1; i <= elm.LastIndex(); ++i) {
        const std::string name = elm.name(i, 0);
        if (asked[static_cast<size_t>(i)] && name != "N(0)" && name != "Nzero")
            names += (names.empty() ? "" : " ") + name;
    }
    return names;
}

// Pointers to records[0..last] of an array of records.
std::vector<SOL*> Pointers(SOL* records, int last)
{
    std::vector<SOL*> out;
    for (int i = 0; records && i <= last; ++i)
        out.push_back(records + i);
    return out;
}

} // namespace

int PHRESOL::Run(SOL& result, SOL* records, int first, int last, const std::string& label)
{
    const std::vector<SOL*> list = Pointers(records, last);
    return RunRange(result, records ? list.data() : nullptr, first, last, label);
}

int PHRESOL::Run(SOL& result, SOL* const records[], int count, const std::string& label)
{
    return RunRange(result, records, 0, count - 1, label);
}

int PHRESOL::RunRange(SOL& result, SOL* const records[], int first, int last, const std::string& label)
{
    if (last < first || first < 0 || !records) {
        PhresolError(1);
        return -1;
    }
    const std::string text = BuildInput(records, first, last, label);
    if (InpPrintPending)
        WriteInputPrint(text);
    int n = Exec(text);
    if (n == -99)
        return -99;
    if (n != 0) {
        ErrorFlag = 1;
        ReportNoConvergence(text, "from_PhreeqC");
        result.name = "no_convergence";
        return n;
    }
    // A run without a line of values is no success: the header would be read as numbers.
    if (GetSelOutLineCount() < 2) {
        ErrorFlag = 1;
        ReportNoConvergence(text, "no_selected_output");
        result.name = "no_convergence";
        return 1;
    }
    result.name = label + " [no " + std::to_string(RunCounter) + "]";
    ReadSelectedOutput(result);
    return 0;
}

std::string PHRESOL::BuildInput(SOL* records, int first, int last, const std::string& label)
{
    const std::vector<SOL*> list = Pointers(records, last);
    return BuildInput(list.data(), first, last, label);
}

std::string PHRESOL::BuildInput(SOL* const records[], int first, int last, const std::string& label)
{
    std::ostringstream os;
    // Whole numbers and '.' whatever the user's locale; general 12 digits until the first
    // SOLUTION block switches the stream to scientific notation.
    os.imbue(std::locale::classic());
    os.precision(12);

    if (!label.empty())
        os << "TITLE\t" << label << " (" << std::to_string(RunCounter) << ")\n";
    else
        os << "TITLE\tMix and Reac\n";

    SOL& head = *records[first];
    head.PrintReset = OutPrintPending;
    head.SiLists = SiOutputOn;
    head.SurfaceOn = SurfaceOn;
    head.ExchangeOn = ExchangeOn;
    head.PhByPhase = PhByPhase;
    head.HighPrecision = HighPrecision;
    // A couple of the run's settings stands for the water's own (read from its file) only when it is set.
    if (RedoxPairOn)
        head.SetRedoxPair(RedoxPairOn, RedoxName1, RedoxName2);
    head.NoN2 = NoN2; // whether the run can make N2 decides its columns
    std::vector<std::string> dosed;
    if (FixH > TargetOff && ReagentH)
        dosed.push_back(*ReagentH);
    if (FixE > TargetOff && ReagentE)
        dosed.push_back(*ReagentE);
    if (FixCalcite > TargetOff && CalcitePartner)
        dosed.push_back(*CalcitePartner);
    head.ExtraTotals = ExtraTotalsOf(records, first, last, ReactionOn, EquiPhasesOn, dosed);

    // The flag is also set with both targets off (-100): the Fix columns are always requested.
    head.WriteSelectedOutput(os, SelOutFilePath, FixH != 0 || FixE != 0);
    if (FixH > TargetOff || FixE > TargetOff)
        WriteFixPhases(os);
    WriteUserPhases(os);
    if (RedoxBuffer)
        WriteRedoxBuffer(os);
    if (Calcite2012)
        WriteCalcite2012(os);
    if (Carbamate && !NoNH4)
        WriteCarbamate(os);

    for (int i = first; i <= last; ++i) {
        records[i]->NoNO2 = NoNO2;
        records[i]->NoN2 = NoN2;
        records[i]->NoNH4 = NoNH4;
    }

    const bool exchange = ExchangerType > 0 && ExchangeOn && head.ExchangeCapacity() > 0;
    if (exchange)
        WriteExchangeMaster(os);

    for (int i = first; i <= last; ++i)
        records[i]->WriteSolutionBlock(os, i);

    if (first < last) {
        os << "MIX\n";
        for (int i = first; i <= last; ++i) {
            os << "\t" << std::to_string(i) << "\t";
            filenum::Put(os, records[i]->Const("#frac"));
            os << "\t# " << records[i]->name << "\n";
        }
    }
    if (SurfaceOn)
        head.WriteSurface(os, 1);
    if (ReactionOn)
        head.WriteReaction(os, 1);
    if (exchange)
        head.WriteExchange(os, 1);
    if (EquiPhasesOn) {
        SOL* phases = first == last ? &head : MixSolutions(records, first, last);
        phases->WriteEquiPhases(os, 1, false);
    }
    WriteFixLines(os);
    os << "END";
    return os.str();
}

// ---------------------------------------------------------------- snippets of the data record

void PHRESOL::WriteUserPhases(std::ostream& os) const
{
    // Extension phases ("(e)" in the name) are defined in the input with the log_k of phas.dat.
    const SP* list = DataRecord ? DataRecord->Part(PART_PHS) : nullptr;
    if (!list || list->LastIndex() < 0 ||
        (list->MainNames().find("(e)") == std::string::npos && list->ExtraNames().find("(e)") == std::string::npos))
        return;
    os << "PHASES\n";
    for (int i = 0; i <= list->LastIndex(); ++i) {
        const std::string name = list->name(i, 0);
        if (name.find("(e)") == std::string::npos)
            continue;
        os << "  " << name << "\n";
        os << "\t" << list->name(i, 1) << "\n";
        os << "\tlog_k\t";
        filenum::Put(os, list->ouK(i));
        os << "\n";
    }
    WriteSeparator(os);
}

void PHRESOL::WriteExchangeMaster(std::ostream& os) const
{
    os << "EXCHANGE_MASTER_SPECIES\n";
    switch (ExchangerType) {
    case 1: os << "\tR  R+\n" << "\tRi Ri+\n"; break;
    case 2: os << "\tY  Y-\n"; break;
    case 3: os << "\tQ  Q-\n"; break;
    default: break;
    }
    os << "EXCHANGE_SPECIES\n";
    switch (ExchangerType) {
    case 1: os << "\tR+ = R+\n" << "\tlog_k \t0\n" << "\tRi+ = Ri+\n" << "\tlog_k \t0\n"; break;
    case 2: os << "\tY- = Y-\n" << "\tlog_k \t0\n"; break;
    case 3: os << "\tQ- = Q-\n" << "\tlog_k \t0\n"; break;
    default: break;
    }
    if (const SP* list = DataRecord ? DataRecord->Part(PART_EXC) : nullptr) {
        for (int i = 0; i <= list->LastIndex(); ++i) {
            os << "\t" << list->name(i, 1) << "\n";
            os << "\tlog_k \t";
            filenum::Put(os, list->ouK(i));
            os << "\n";
            const std::string text = list->TextAt(i);
            if (text.size() > 1)
                os << "\t" << text << "\n";
        }
    }
    WriteSeparator(os);
}

// ---------------------------------------------------------------- mixture

SOL* PHRESOL::MixSolutions(SOL* records, int first, int last)
{
    const std::vector<SOL*> list = Pointers(records, last);
    return MixSolutions(list.data(), first, last);
}

SOL* PHRESOL::MixSolutions(SOL* const records[], int first, int last)
{
    if (!MixRecord)
        MixRecord = std::make_unique<SOL>();
    MixRecord->Clear();
    const SOL& head = *records[first];
    MixRecord->SetConst("#pCO2", head.Const("#pCO2"));
    SP* mixPhases = MixRecord->Part(PART_PHS);
    const int lastPhase = head.LastIndex(PART_PHS);
    for (int i = 0; i <= lastPhase; ++i) {
        double amount = 0;
        if (first == last) {
            amount = head.PhaseValueAt(i, UNIT_STORED);
        } else {
            for (int j = first; j <= last; ++j)
                amount += records[j]->Const("#frac") * records[j]->PhaseValueAt(i, UNIT_STORED);
        }
        if (mixPhases)
            mixPhases->inp(i, amount, UNIT_STORED, 1.0);
        MixRecord->SetPhaseTarget(i, head.PhaseSIAt(i));
    }
    MixRecord->SiTargetsOn = true;
    return MixRecord.get();
}

// ---------------------------------------------------------------- results

bool PHRESOL::ReadSelectedOutput(SOL& result)
{
    const int n = GetSelOutLineCount();
    if (n < 2)
        return false;
    result.ReadSelOutStrings(GetSelOutLine(0), GetSelOutLine(n - 1));
    result.SplitCarbonate();
    // The result was computed on the database as decoupled now: its nitrite, N2 and ammonium
    // columns carry the decoupled names and go back to the standard ones.
    result.NoNO2 = NoNO2;
    result.NoN2 = NoN2;
    result.NoNH4 = NoNH4;
    result.RenameNitrogenBack();
    return true;
}

namespace {

// The selected-output reader keeps the molar change of a fixing phase (Fix_H, Fix_E) as the K
// value of the fixed constant ("pH", "pE"); a negative change is reagent that went into the
// water. The dosage in mmol/L goes to the record's key with the reagent's name.
double FixDosage(SOL& result, const std::optional<std::string>& reagent, const char* fixed, const char* key)
{
    if (!reagent || reagent->size() < 2)
        return 0;
    const double v = -1000.0 * result.K(PART_CNS, fixed);
    result.SetConst(key, v);
    result.SetText(PART_CNS, key, *reagent);
    return v;
}

} // namespace

double PHRESOL::FixHDosage(SOL& result)
{
    return FixDosage(result, ReagentH, "pH", "#fixH");
}

double PHRESOL::FixEDosage(SOL& result)
{
    return FixDosage(result, ReagentE, "pE", "#fixE");
}

// ---------------------------------------------------------------- prints and errors

void PHRESOL::WriteInputPrint(const std::string& text)
{
    if (!InpPrintPending)
        return;
    const std::string bytes = ToCrLf(text);
    WriteFileAtomic(InpPrintPath, bytes);
    WriteFileAtomic(JoinPath(WorkFolder, "phre"), bytes);
    InpPrintPending = false;
}

void PHRESOL::ReportNoConvergence(const std::string& text, const std::string& tag)
{
    SetInpPrint("ERR_" + tag);
    WriteInputPrint(text);
    AppendLine(ErrorFilePath, "PHRE_CONV: p=" + std::to_string(RunCounter) + "\t" + tag);
}

int PHRESOL::PhresolError(int code)
{
    if (code == 1)
        AppendLine(ErrorFilePath, "sMax < sMin in Run()!\t[class PHRESOL]");
    return code;
}
