#include "phre.h"

#include "cstr.h"
#include "filenum.h"
#include "paths.h"
#include "phre33.h"
#include "textfile.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

std::string PHRE::WorkFolder;
std::string PHRE::DatabasePath;
std::string PHRE::DefaultDatabase = "wateq4f.dat";
std::string PHRE::SelOutFilePath = "phre.txt";
std::string PHRE::LogFilePath = "phre.log";
std::string PHRE::EngineErrorPath = "error.inp";
std::string PHRE::ErrorFilePath = "error.txt";

bool PHRE::Calcite2012 = false;
bool PHRE::Carbamate = false;
bool PHRE::RedoxBuffer = false;
bool PHRE::NoNO2 = false;
bool PHRE::NoN2 = false;
bool PHRE::NoNH4 = false;

namespace {

PHRE::ExecObserver& Observer()
{
    static PHRE::ExecObserver observer;
    return observer;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// What identifies one state of a database file: its path, file, size and modification time.
// Empty when the file cannot be examined.
std::string DatabaseStamp(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::string();
    return path + '\n' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
           std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec);
}

// Engine instances that hold a loaded database, kept after their engine object ended. Loading
// the database is the dearest step of a short run, and every window starts its own engine
// object; an instance is handed on only while its database file is unchanged (a rebuilt working
// database has a new stamp and is loaded again). The engine keeps nothing of a run into the
// next but caches of the database it derived, so a handed-on instance computes what a fresh one
// would.
class LoadedEngines {
public:
    static LoadedEngines& Get()
    {
        // Never destroyed: the engine library's own registry may end first at program exit.
        static LoadedEngines* pool = new LoadedEngines;
        return *pool;
    }

    // An idle instance that loaded the database of this stamp, or -1.
    int Take(const std::string& stamp)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if (it->stamp == stamp) {
                const int id = it->id;
                idle_.erase(it);
                return id;
            }
        }
        return -1;
    }

    // Keeps the instance for a later engine object when its database file is still the one it
    // loaded; false when the caller must destroy it.
    bool Give(int id, const std::string& stamp, const std::string& path)
    {
        if (stamp.empty() || DatabaseStamp(path) != stamp)
            return false;
        // No print file stays switched on, and the last run's texts are dropped.
        SetOutputFileOn(id, 0);
        SetSelectedOutputFileOn(id, 0);
        SetErrorFileOn(id, 0);
        SetLogFileOn(id, 0);
        RunString(id, "");
        std::vector<int> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = idle_.begin(); it != idle_.end();) {
                if (it->stamp != stamp) {
                    dropped.push_back(it->id); // a database that was rebuilt since
                    it = idle_.erase(it);
                } else {
                    ++it;
                }
            }
            if (idle_.size() >= MaxIdle) {
                dropped.push_back(idle_.front().id);
                idle_.erase(idle_.begin());
            }
            idle_.push_back({id, stamp});
        }
        for (int old : dropped)
            DestroyIPhreeqc(old);
        return true;
    }

private:
    struct Idle {
        int id;
        std::string stamp;
    };
    static constexpr size_t MaxIdle = 4; // engine objects that live at the same time, and more
    std::mutex mutex_;
    std::vector<Idle> idle_;
};

} // namespace

// ---------------------------------------------------------------- construction

PHRE::PHRE()
{
    if (DatabasePath.empty())
        DatabasePath = DefaultDatabase;
    MakePaths(WorkFolder);
    // The error file of an earlier run, in the engine's work folder only (never the current one).
    std::error_code ec;
    if (!WorkFolder.empty() && FileExists(EngineErrorPath))
        std::filesystem::remove(EngineErrorPath, ec);
    EngineId = CreateIPhreeqc();
}

PHRE::~PHRE()
{
    if (EngineId < 0)
        return;
    if (engineReady_ && LoadedEngines::Get().Give(EngineId, loadedStamp_, DatabasePath))
        return;
    DestroyIPhreeqc(EngineId);
}

// ---------------------------------------------------------------- class-wide

void PHRE::MakePaths(const std::string& folder)
{
    SelOutFilePath = JoinPath(folder, "phre.txt");
    LogFilePath = JoinPath(folder, "phre.log");
    EngineErrorPath = JoinPath(folder, "error.inp");
    ErrorFilePath = JoinPath(folder, "error.txt");
}

std::string PHRE::JoinPath(const std::string& folder, const std::string& name)
{
    return ::JoinPath(folder, name);
}

int PHRE::PhreError(int code, const std::string& text)
{
    std::string msg;
    switch (code) {
    case 10: msg = "No PHREEQC basefile " + Quoted(text) + " in PhreeqC call!"; break;
    case 11: msg = "PHREEQC basefile " + Quoted(text) + " could not be loaded in PhreeqC call!"; break;
    case 50: msg = "No append_file " + Quoted(text) + " in AppendDBase()"; break;
    case 60: msg = "No database file " + Quoted(text) + " in AppendDBase()"; break;
    case 70: msg = "No final database file " + Quoted(text) + " in AppendDBase()"; break;
    case 71: msg = "Final database file " + Quoted(text) + " is an input of AppendDBase()"; break;
    case 80: msg = "No database file " + Quoted(text) + " in AmmNitDBase()"; break;
    case 81: msg = "No final database file " + Quoted(text) + " in AmmNitDBase()"; break;
    case 82: msg = "Final database file " + Quoted(text) + " is the input of AmmNitDBase()"; break;
    case 90: msg = "Max Number of Phre-Inp-Prints exceeded (>100)"; break;
    case 91: msg = "Max Number of Phre-Out-Prints exceeded (>100)"; break;
    case 100: msg = "Output file " + Quoted(text) + " is an input of FilterDataFile()"; break;
    case 101: msg = "No output file " + Quoted(text) + " in FilterDataFile()"; break;
    case 102: msg = "No list file " + Quoted(text) + " in FilterDataFile()"; break;
    default: msg = text; break;
    }
    AppendLine(ErrorFilePath, ">>> ERROR " + std::to_string(code) + ": " + msg + "\t[class PHRE]");
    return code;
}

// ---------------------------------------------------------------- run support

void PHRE::SetExecObserver(ExecObserver observer)
{
    Observer() = std::move(observer);
}

int PHRE::Exec(const std::string& text)
{
    const auto started = std::chrono::steady_clock::now();
    if (RunCounter == 0 && !FileExists(DatabasePath)) {
        PhreError(10, DatabasePath);
        return -99;
    }
    // The first execution that finds the database sets the instance up. A database that the
    // engine refuses is reported here and tried again by the next execution.
    bool loadFailed = false;
    std::string loadErrors;
    loadError_.clear();
    if (!engineReady_ && EngineId >= 0) {
        const std::string stamp = DatabaseStamp(DatabasePath);
        const int loaded = stamp.empty() ? -1 : LoadedEngines::Get().Take(stamp);
        if (loaded >= 0) {
            DestroyIPhreeqc(EngineId);
            EngineId = loaded;
        } else if (LoadDatabase(EngineId, DatabasePath.c_str()) != 0) {
            loadFailed = true;
            loadErrors = TextOf(GetErrorString(EngineId));
            loadError_ = loadErrors.empty() ? std::string("ERROR: the database could not be read") : loadErrors;
            PhreError(11, DatabasePath);
        }
        SetSelectedOutputFileName(EngineId, SelOutFilePath.c_str());
        SetSelectedOutputFileOn(EngineId, 0);
        SetSelectedOutputStringOn(EngineId, 1);
        SetErrorFileName(EngineId, EngineErrorPath.c_str());
        SetErrorFileOn(EngineId, 0);
        SetLogFileName(EngineId, LogFilePath.c_str());
        SetLogFileOn(EngineId, 0);
        SetErrorStringOn(EngineId, 1);
        engineReady_ = !loadFailed;
        loadedStamp_ = engineReady_ ? stamp : std::string();
    }
    if (OutPrintPending && !OutPrintPath.empty() && EngineId >= 0) {
        // The engine keeps a link at the name of its report; this report is a file of nerix's own.
        RemoveLinkAt(OutPrintPath);
        SetOutputFileName(EngineId, OutPrintPath.c_str());
        SetOutputFileOn(EngineId, 1);
        OutPrintPending = false;
    } else {
        SetOutputFileOn(EngineId, 0);
    }
    RunString(EngineId, text.c_str());
    int n = GetErrorStringLineCount(EngineId);
    if (loadFailed && n == 0)
        n = 1; // a run without its database never counts as a success
    if (n != 0) {
        DumpEngineErrors(EngineId);
        if (loadFailed) {
            // Keep the reason in the dump: the run's own errors do not repeat the load's.
            std::string dump;
            ReadFileBytes(EngineErrorPath, dump);
            WriteFileAtomic(EngineErrorPath, ToCrLf(loadErrors) + dump);
        }
    }
    RunCounter += 1;
    if (const ExecObserver& watch = Observer())
        watch(text, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return n;
}

int PHRE::GetSelOutLineCount() const
{
    return GetSelectedOutputStringLineCount(EngineId);
}

std::string PHRE::ErrorText() const
{
    return EngineId >= 0 ? TextOf(GetErrorString(EngineId)) : std::string();
}

std::string PHRE::LogText() const
{
    return EngineId >= 0 ? TextOf(GetLogString(EngineId)) : std::string();
}

std::string PHRE::GetSelOutLine(int n) const
{
    return TextOf(GetSelectedOutputStringLine(EngineId, n));
}

void PHRE::DumpEngineErrors(int id)
{
    WriteFileAtomic(EngineErrorPath, ToCrLf(TextOf(GetErrorString(id))));
    WriteFileAtomic(LogFilePath, ToCrLf(TextOf(GetLogString(id))));
}

// ---------------------------------------------------------------- targets

std::string PHRE::RewriteReagentH(const std::string& r)
{
    // Ammonium salts are written anion first so the engine's formula parser reads the
    // parenthesised cation; with ammonium decoupled they take the Amm element.
    static const std::pair<std::string_view, std::string_view> salts[][2] = {
        {{"(NH4)2SO4", "SO4(NH4)2"}, {"(NH4)2SO4", "SO4(AmmH)2"}},
        {{"(NH4)2CO3", "CO3(NH4)2"}, {"(NH4)2CO3", "CO3(AmmH)2"}},
        {{"(NH4)2HPO4", "HPO4(NH4)2"}, {"(NH4)2HPO4", "HPO4(AmmH)2"}},
        {{"(NH4)3PO4", "PO4(NH4)3"}, {"(NH4)3PO4", "PO4(AmmH)3"}},
        {{"(NH4)2SO3", "SO3(NH4)2"}, {"(NH4)2SO3", "SO3(AmmH)2"}},
        {{"(NH4)2SeO4", "SeO4(NH4)2"}, {"(NH4)2SeO4", "SeO4(AmmH)2"}},
        {{"(NH4)2CrO4", "CrO4(NH4)2"}, {"(NH4)2CrO4", "CrO4(AmmH)2"}},
        {{"(NH4)2Cr2O7", "Cr2O7(NH4)2"}, {"(NH4)2Cr2O7", "Cr2O7(AmmH)2"}},
        {{"(NH4)3Citrate", "Citrate(NH4)3"}, {"(NH4)3Citrate", "Citrate(AmmH)3"}},
        {{"(NH4)2HCitrate", "CitrateH(NH4)2"}, {"(NH4)2HCitrate", "CitrateH(AmmH)2"}},
    };
    static const std::pair<std::string_view, std::string_view> amm[] = {
        {"NH3", "Amm"},
        {"NH4OH", "AmmHOH"},
        {"NH4Cl", "AmmHCl"},
        {"NH4Br", "AmmHBr"},
        {"NH4I", "AmmHI"},
        {"NH4MnO4", "AmmHMnO4"},
        {"NH4NO3", "AmmHNO3"},
        {"NH4HCO3", "AmmHHCO3"},
        {"NH4HSO3", "AmmHHSO3"},
        {"NH4HSO4", "AmmHHSO4"},
        {"NH4H2PO4", "AmmHH2PO4"},
        {"MgNH4PO4:6H2O", "MgAmmHPO4:6H2O"},
        {"FeNH4(SO4)2:2H2O", "FeAmmH(SO4)2:2H2O"},
        {"NH4Cyanide", "AmmHCyanide"},
        {"NH4Formate", "AmmHFormate"},
        {"NH4Acetate", "AmmHAcetate"},
        {"NH4Lactate", "AmmHLactate"},
        {"NH4H2Citrate", "AmmH3Citrate"},
    };
    static const std::pair<std::string_view, std::string_view> nitrite[] = {
        {"HNO2", "HNitrite"},
        {"NaNO2", "NaNitrite"},
        {"KNO2", "KNitrite"},
    };
    for (const auto& s : salts) {
        const auto& p = s[NoNH4 ? 1 : 0];
        if (r == p.first)
            return std::string(p.second);
    }
    if (NoNH4)
        for (const auto& p : amm)
            if (r == p.first)
                return std::string(p.second);
    if (NoNO2)
        for (const auto& p : nitrite)
            if (r == p.first)
                return std::string(p.second);
    return r;
}

void PHRE::SetFixH(double value, const char* reagent)
{
    FixH = value;
    ReagentH.reset();
    if (reagent)
        ReagentH = RewriteReagentH(reagent);
}

void PHRE::SetFixE(double value, const char* reagent)
{
    FixE = value;
    ReagentE.reset();
    if (reagent)
        ReagentE = std::string(reagent);
}

void PHRE::SetFixCalcite(double value, const char* partner)
{
    FixCalcite = value;
    CalcitePartner.reset();
    if (partner)
        CalcitePartner = std::string(partner);
}

// ---------------------------------------------------------------- prints

void PHRE::ArmPrint(bool& pending, int& count, std::string& path, int error, const std::string& name,
                    const char* ending)
{
    pending = count < MaxPrints;
    if (count == MaxPrints)
        PhreError(error);
    if (!pending)
        return;
    path = JoinPath(WorkFolder, "p_" + name + "_" + std::to_string(RunCounter) + ending);
    count += 1;
}

void PHRE::SetInpPrint(const std::string& name)
{
    ArmPrint(InpPrintPending, InpPrintCount, InpPrintPath, 90, name, ".inp");
}

void PHRE::SetOutPrint(const std::string& name)
{
    ArmPrint(OutPrintPending, OutPrintCount, OutPrintPath, 91, name, ".out");
}

// ---------------------------------------------------------------- snippets

void PHRE::WriteSeparator(std::ostream& os)
{
    os << "#---------------------------------------------------------\n";
}

void PHRE::WriteFixPhases(std::ostream& os)
{
    // Pseudo-phases whose target saturation index is -pH (-pe): the engine doses the reagent
    // named in the fix line until the activity of H+ (e-) reaches the target.
    os << "PHASES \n"
       << "  Fix_H\n"
       << "\tH+ = H+\n"
       << "\tlog_k\t0.0\n"
       << "  Fix_e\n"
       << "\te- = e-\n"
       << "\tlog_k\t0.0\n";
    WriteSeparator(os);
}

void PHRE::WriteRedoxBuffer(std::ostream& os)
{
    os << "SOLUTION_SPECIES  \n"
       << "#redox buffer: a weak electron acceptor keeps pe defined in waters without a redox couple\n"
       << "\tH2O + 0.01e- = H2O-0.01 \n"
       << "\tlog_k\t -9.0   \n";
    WriteSeparator(os);
}

void PHRE::WriteCalcite2012(std::ostream& os)
{
    os << "PHASES \n"
       << "\tCalcite  # temp-dependence from DIN 38404-10 (2012)\n"
       << "\tCaCO3 = Ca+2 + CO3-2\n"
       << "\tlog_k\t -8.48\n"
       << "\t-analytical  77.232  0  -3371.2223  -30.0698  0.0\n";
}

void PHRE::WriteCarbamate(std::ostream& os)
{
    os << "SOLUTION_SPECIES  \n"
       << "# carbamate from ammonia and bicarbonate (log K at 25 C from the literature on NH3-CO2-H2O)\n"
       << "\tNH3 + HCO3- = NH2CO2- + H2O \n"
       << "\tlog_k\t 0.558   \n";
    WriteSeparator(os);
}

void PHRE::WriteFixLines(std::ostream& os) const
{
    // pH and pe targets are the target saturation indices of Fix_H and Fix_e, so their signs
    // are reversed; an absent reagent is written as an empty word (the engine then reports it).
    if (FixH > TargetOff) {
        os << "\tFix_H  \t";
        filenum::Put(os, -FixH);
        os << "\t" << ReagentH.value_or("") << "\n";
    }
    if (FixE > TargetOff) {
        os << "\tFix_e  \t";
        filenum::Put(os, -FixE);
        os << "\t" << ReagentE.value_or("") << "\n";
    }
    if (FixCalcite > TargetOff) {
        os << "\tCalcite\t";
        filenum::Put(os, FixCalcite);
        os << "\t" << CalcitePartner.value_or("") << "\n";
    }
}

// ---------------------------------------------------------------- setters of the main window

void SetEngineTmpDir(const std::string& folder) { PHRE::WorkFolder = folder; }
void SetErrorFileC(const std::string& path) { PHRE::ErrorFilePath = path; }
void SetCalcite2012Switch(bool on) { PHRE::Calcite2012 = on; }
void SetCarbamateSwitch(bool on) { PHRE::Carbamate = on; }
void SetRedoxBufferSwitch(bool on) { PHRE::RedoxBuffer = on; }
