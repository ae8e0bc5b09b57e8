#include "runcomposer.h"

#include "chemserv.h"
#include "cp1252.h"
#include "cstr.h"
#include "filenum.h"
#include "par.h"
#include "phresol.h"
#include "sol.h"
#include "textfile.h"

#include <filesystem>

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// True when the blank-separated name list holds the name as one of its words.
bool ListHolds(const std::string& list, const std::string& name)
{
    size_t pos = 0;
    while ((pos = list.find(name, pos)) != std::string::npos) {
        const bool startOk = pos == 0 || list[pos - 1] == ' ';
        const size_t end = pos + name.size();
        if (startOk && (end == list.size() || list[end] == ' '))
            return true;
        pos = end;
    }
    return false;
}

// Adds the phase names the run lists for itself and puts the list back as it was when the run
// ends; names the list already holds stay as they are. The list comes back exactly: taking a name
// out leaves its place in blanks, and the blanks of every run would pile up in the lists of the
// engine input (a series of a hundred runs made a line of the input ten times as long).
class ExtraPhaseNames {
public:
    explicit ExtraPhaseNames(const std::vector<std::string>& names) : before_(SOL::DefaultNames(PART_PHS))
    {
        for (const std::string& name : names) {
            if (name.empty() || ListHolds(SOL::DefaultNames(PART_PHS), name))
                continue;
            SOL::AddDefaultName(PART_PHS, name);
            added_ = true;
        }
    }
    ~ExtraPhaseNames()
    {
        // The list always ends with the blank that SetDefaultNames appends to the text it is given.
        if (added_)
            SOL::SetDefaultNames(PART_PHS, before_.substr(0, before_.size() - 1));
    }
    ExtraPhaseNames(const ExtraPhaseNames&) = delete;
    ExtraPhaseNames& operator=(const ExtraPhaseNames&) = delete;

private:
    std::string before_;
    bool added_ = false;
};

// The first warning of an engine log, without its "WARNING: " and leading blanks; empty when none.
std::string EngineWarning(const std::string& log)
{
    static const std::string Mark = "WARNING: ";
    const size_t at = log.find(Mark);
    if (at == std::string::npos)
        return {};
    const size_t end = log.find_first_of("\r\n", at);
    return log.substr(at + Mark.size(), end == std::string::npos ? std::string::npos : end - at - Mark.size());
}

// The name of an input water as the user knows it: the name the run gives it, else its file's stem,
// else its first name line.
std::string WaterName(const RunWater& given, const SOL& water, const std::string& name)
{
    if (!name.empty())
        return name;
    // A working copy of the program (".tmp") is no name the user knows.
    const std::filesystem::path file(given.file);
    if (!given.file.empty() && file.extension() != ".tmp")
        return Utf8ToCp1252(file.stem().string());
    const std::string title = water.Text(PART_CNS, "#name1");
    return title.size() > 1 ? title : std::string();
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The settings of the description that belong to the water itself, in the order the standard
// run has always applied them.
void PrepareWater(SOL& w, const EngineRun& run, RunOutcome& out, bool first)
{
    if (run.charge)
        w.SetCharge(*run.charge);
    if (!run.waterName.empty())
        w.SetName(run.waterName);
    if (!run.phaseAmounts)
        w.ScalePhases(0);
    if (run.allTargets)
        w.SetAllSI(*run.allTargets);
    if (!run.precipitation)
        w.InitPhaseTargets();
    for (const auto& [phase, si] : run.phaseTargets)
        if (w.HasName(PART_PHS, phase))
            w.SetPhaseSI(phase, si);
    if (run.co2Commented)
        w.SetOptionByte(true);
    if (run.pco2)
        w.SetOpenCo2(-*run.pco2); // pCO2 0, as 101300 Pa gives it, is one atmosphere
    if (run.reaction && first) {
        for (int i = 0; i < 4; ++i) {
            const RunReactant& r = run.reactants[i];
            if (!(r.amount > 0))
                continue;
            AddReactant(w, out.engineNames[i], r.name, r.amount, i + 1);
            if (i == 0 && run.sulfurTrace &&
                (Contains(r.name, "SO") || Contains(r.name, "Na2S") || Contains(r.name, "NaHS")) &&
                w.HasName(PART_ELM, "S")) {
                // Sulfur of the reactant needs a trace of total S in the water to start from.
                w.SetElem("S", 1e-12, 0);
            }
        }
    }
    if (run.temperature)
        w.SetConst("temp", *run.temperature);
    if (run.carbon)
        w.SetElem("C(4)", *run.carbon, 0);
    const std::string charge = run.charge ? *run.charge : w.ChargeName();
    if (w.HasName(PART_ELM, charge) && w.Elem(charge, 0) <= 0) {
        if (first)
            out.chargeElementAbsent = true;
        if (run.floorChargeElement)
            w.SetElem(charge, 1e-8, 0);
    }
    if (run.phByPhase) {
        w.SetText(PART_CNS, "pH", run.phByPhase->reagent);
        w.SetK(PART_CNS, "pH", run.phByPhase->value);
    }
}

void SetTargets(PHRESOL& engine, const EngineRun& run)
{
    engine.SetSiOutput(run.siOutput);
    engine.SetEquiPhases(run.equiPhases);
    engine.SetReaction(run.reaction);
    engine.SetPhByPhase(run.phByPhase.has_value());
    if (run.fixPh)
        engine.SetFixH(run.fixPh->value, run.fixPh->reagent.c_str());
    else
        engine.ResetFixH();
    if (run.fixPe)
        engine.SetFixE(run.fixPe->value, run.fixPe->reagent.c_str());
    else
        engine.ResetFixE();
    if (run.fixCalcite)
        engine.SetFixCalcite(run.fixCalcite->value, run.fixCalcite->reagent.c_str());
    else
        engine.ResetFixCalcite();
    if (!run.printName.empty()) {
        engine.SetInpPrint(run.printName);
        engine.SetOutPrint(run.printName);
    }
}

} // namespace

std::unique_ptr<PHRESOL> NewEngine()
{
    auto engine = std::make_unique<PHRESOL>();
    SetReacPhasKeys();
    return engine;
}

std::string FirstErrorLine(const std::string& errors)
{
    size_t from = 0;
    while (from < errors.size()) {
        size_t end = errors.find('\n', from);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(from, end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        from = end + 1;
        if (!line.empty())
            return line;
    }
    return {};
}

RunCode ClassifyRefusal(const EngineReason& reason, std::string& chargeName)
{
    // Only a refusal of the balance itself: a step that failed for another cause may name it further in.
    const bool charge = !reason.kinds.empty() && reason.kinds.front() == PHRE33_ERR_CHARGE_BALANCE;
    chargeName = charge ? reason.Figure("element") : std::string();
    return charge ? RunCode::ChargeBalanceImpossible : RunCode::SolverFailure;
}

std::string WithoutEngineLines(std::string text)
{
    static const std::string Mark = " (line ";
    for (size_t p = text.find(Mark); p != std::string::npos; p = text.find(Mark, p)) {
        size_t q = p + Mark.size();
        while (q < text.size() && text[q] >= '0' && text[q] <= '9')
            ++q;
        if (q > p + Mark.size() && q < text.size() && text[q] == ')')
            text.erase(p, q + 1 - p);
        else
            p += Mark.size();
    }
    return text;
}

RunOutcome RunEngine(PHRESOL& engine, const EngineRun& run, SOL* result)
{
    RunOutcome out;
    ExtraPhaseNames extra(run.extraPhases);

    // The input records: read from their files, or the caller's.
    std::unique_ptr<SOL> second;
    SOL* waters[2] = {nullptr, nullptr};
    const RunWater* given[2] = {&run.water, &run.mixWith};
    const int count = run.mixWith.Given() ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const RunWater& w = *given[i];
        if (w.record) {
            waters[i] = w.record;
            continue;
        }
        if (w.file.empty() || !FileExists(w.file)) {
            out.detail = w.file.empty() ? std::string("no input water") : "no such file: " + w.file;
            return out;
        }
        auto record = std::make_unique<SOL>();
        record->ReadSolFile(w.file, &out.fileFault);
        if (out.fileFault.kind != SolFileFault::None) {
            out.faultPath = w.file;
            out.detail = "cannot read the water file " + w.file;
            return out;
        }
        waters[i] = record.get();
        if (i == 0)
            out.input = std::move(record);
        else
            second = std::move(record);
    }
    for (int i = 0; i < count; ++i) {
        PrepareWater(*waters[i], run, out, i == 0);
        if (given[i]->frac >= 0)
            waters[i]->SetConst("#frac", given[i]->frac);
    }

    if (!result) {
        out.own = std::make_unique<SOL>();
        result = out.own.get();
    }
    out.result = result;
    for (int i = 0; i < count; ++i)
        out.refusal.waters.push_back(WaterName(*given[i], *waters[i], i == 0 ? run.waterName : std::string()));
    out.refusal.fixPh = run.fixPh;
    out.refusal.fixPe = run.fixPe;
    out.refusal.fixCalcite = run.fixCalcite;
    SetTargets(engine, run);
    out.engineResult = engine.Run(*result, waters, count, run.label);
    if (out.engineResult == 0) {
        out.code = RunCode::Ok;
        out.engineNote = EngineWarning(engine.LogText());
        if (!out.engineNote.empty() && (run.fixPh || run.fixPe)) {
            // the target was not reached (its reagent ran out first): the state is not the one asked for
            out.code = RunCode::SolverFailure;
            out.engineError = "ERROR: " + out.engineNote;
            // the engine's only warning of a result short of the target: its reagent used up
            out.refusal.engine.kinds = {PHRE33_ERR_TARGET_USED_UP};
            out.refusal.engine.figures = {{"phase", run.fixPh ? "Fix_H" : "Fix_e"}};
            // what all of the reagent gives: the record holds that water and the reagent's change (mol),
            // written as the engine writes its figures (a pH with two decimals, an amount with six digits)
            const char* fixed = run.fixPh ? "pH" : "pE";
            out.refusal.engine.figures.insert(out.refusal.engine.figures.end(),
                                              {{"quantity", run.fixPh ? "pH" : "pe"},
                                               {"value", filenum::Fixed(result->Const(fixed), 2)},
                                               {"amount", filenum::General(-result->K(PART_CNS, fixed), 6)}});
            AppendLine(PHRE::ErrorFilePath, ">>> ERROR: " + run.label + ": " + out.engineError + "\t[engine]");
            result->name = "no_convergence";
            return out;
        }
        if (run.fixPh)
            out.dosageH = engine.FixHDosage(*result);
        if (run.fixPe)
            out.dosageE = engine.FixEDosage(*result);
    } else if (out.engineResult == -99) {
        out.code = RunCode::NoDatabase;
        out.detail = PHRE::DatabasePath;
    } else if (out.engineResult < 0) {
        out.detail = "bad range of input records";
    } else {
        out.engineError = FirstErrorLine(engine.ErrorText());
        out.refusal.engine = EngineReasonOf(engine.EngineId, 0);
        out.code = ClassifyRefusal(out.refusal.engine, out.chargeName);
        // The windows tell the reason in the user's words; the engine's own stays in the error log.
        if (!out.engineError.empty())
            AppendLine(PHRE::ErrorFilePath, ">>> ERROR: " + run.label + ": " + out.engineError + "\t[engine]");
        if (!engine.DatabaseLoadError().empty()) {
            // The run had no database: its own errors would only repeat that.
            out.databaseError = FirstErrorLine(engine.DatabaseLoadError());
            out.engineError = out.databaseError;
            out.refusal.engine = {};
            out.chargeName.clear();
            out.code = RunCode::SolverFailure;
        }
        // The lines named are those of the composed input or of the merged working database, which
        // the user never sees; the error log keeps them.
        out.engineError = WithoutEngineLines(out.engineError);
        out.databaseError = WithoutEngineLines(out.databaseError);
    }
    return out;
}

// ------------------------------------------------------------------ the standard run

RunSettings ReadRunSettings()
{
    RunSettings s;
    PAR par;
    s.inputPath = par.JoinKeyPaths("FILENAME", "DIR_INP");
    s.waterName = Utf8ToCp1252(TextOf(par.FileStem("FILENAME")));
    s.charge = par.Text("CHRG");
    s.phTarget = par.IsSet("IS_PH_FIX");
    s.precipitation = par.IsSet("IS_PH_FIX_PRECIP");
    s.ph = Target{par.GetVal("PH_FIX"), par.Text("PH_FIX")};
    s.peFixed = par.IsSet("IS_PE_FIX");
    s.pe = Target{par.GetVal("PE_FIX"), par.Text("PE_FIX")};
    if (par.IsSet("PCO2"))
        s.pco2 = par.GetVal2("PCO2");
    s.temperatureOnly = par.IsSet("REAC_TEMP") && par.IsSet("IS_REAC_CLICK");
    s.temperature = par.GetVal("REA_T");
    for (int i = 0; i < 4; ++i) {
        const std::string key = "REAC_" + std::to_string(i + 1);
        s.reactants[i] = RunReactant{par.Text(key).substr(0, 79), par.GetVal(key)};
    }
    s.testMode = par.IsSet("TEST");
    return s;
}

EngineRun InputRun(const std::string& path)
{
    EngineRun r;
    r.label = "Chrg_inp";
    r.water.file = path;
    r.equiPhases = false;
    r.charge = "no";
    return r;
}

EngineRun PhTargetRun(const RunSettings& s, double carbon)
{
    EngineRun r;
    r.label = "pH_fix_out";
    r.water.file = s.inputPath;
    r.charge = s.charge;
    r.equiPhases = true;
    r.phaseAmounts = s.precipitation;
    r.precipitation = s.precipitation;
    r.fixPh = s.ph;
    if (s.peFixed)
        r.fixPe = s.pe;
    r.pco2 = s.pco2;
    r.carbon = carbon;
    if (s.testMode)
        r.printName = "runA_pH";
    return r;
}

EngineRun StandardPass(const RunSettings& s, int k, double carbon, bool reaction, double dosage)
{
    EngineRun r;
    r.label = "Chrg_out";
    r.water.file = s.inputPath;
    r.waterName = s.waterName;
    r.charge = s.charge;
    r.equiPhases = k == 2 || s.peFixed || s.pco2.has_value();
    r.phaseAmounts = k == 2;
    r.precipitation = k == 2;
    r.reaction = reaction && !s.temperatureOnly;
    r.reactants = s.reactants;
    if (s.phTarget)
        r.reactants[0].amount = dosage;
    r.sulfurTrace = true;
    if (s.temperatureOnly && s.temperature >= 0)
        r.temperature = s.temperature;
    if (s.peFixed)
        r.fixPe = s.pe;
    r.pco2 = s.pco2;
    r.carbon = carbon;
    r.floorChargeElement = true;
    if (s.testMode)
        r.printName = "runA";
    return r;
}

bool BalancesCharge(const std::string& charge)
{
    return !charge.empty() && charge != "no";
}

EngineRun StartRun(const RunSettings& s, double carbon)
{
    EngineRun r;
    r.label = "Chrg_out";
    r.water.file = s.inputPath;
    r.waterName = s.waterName;
    r.charge = s.charge;
    r.equiPhases = false;
    r.phaseAmounts = false;
    r.precipitation = false;
    r.carbon = carbon;
    r.floorChargeElement = true;
    return r;
}

bool FindRunStart(PHRESOL& engine, const RunSettings& s, const SOL& analysed, RunStart& start)
{
    start = RunStart {};
    start.analysedPh = start.ph = analysed.Const("pH");
    if (!BalancesCharge(s.charge))
        return true;
    const RunOutcome run = RunEngine(engine, StartRun(s, analysed.Elem("C(4)", 0)));
    if (!run.Ok() || !run.result)
        return false;
    start.balance = s.charge;
    start.ph = run.result->Const("pH");
    return true;
}
