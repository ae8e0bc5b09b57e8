// PHRE: one instance of the equilibrium engine (libphre33) and everything that outlives a single
// run of it: the pH, pe and calcite targets with their reagents, the switches that shape the engine
// input, the run counter, the armed input and output prints, the engine's file names and the error
// log of the engine classes. Callers create the derived PHRESOL; PHRE is never used on its own.
// An engine instance that loaded the database outlives its object: the next object takes it
// over while the database file is unchanged, so a database is read once, not once per window.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

class PHRE {
public:
    static constexpr const char* ClassName = "PHRE";
    static constexpr double ClassVersion = 2.04;

    // Value of a target that is switched off.
    static constexpr double TargetOff = -100.0;

    PHRE();
    virtual ~PHRE();
    PHRE(const PHRE&) = delete;
    PHRE& operator=(const PHRE&) = delete;

    // ---- fields of one engine object, in the order of the original record ----
    double FixH = TargetOff;       // pH target
    double FixE = TargetOff;       // pe target
    double FixCalcite = TargetOff; // calcite saturation-index target
    std::optional<std::string> ReagentH;       // reagent dosed for the pH target, rewritten for the engine
    std::optional<std::string> ReagentE;       // reagent dosed for the pe target
    std::optional<std::string> CalcitePartner; // reactant that goes with calcite for the calcite target
    int EngineId = -1;             // id from CreateIPhreeqc; negative = no instance
    bool EquiPhasesOn = true;
    bool ReactionOn = false;
    bool ExchangeOn = false;
    bool SurfaceOn = false;
    bool SiOutputOn = false;
    bool PhByPhase = false;
    bool RedoxPairOn = false;      // no operation changes it
    bool HighPrecision = true;     // no operation changes it
    bool OutPrintPending = false;
    bool InpPrintPending = false;
    int ErrorFlag = 0;             // 1 once a run reported engine errors; never reset
    int RunCounter = 0;            // engine executions so far
    int InpPrintCount = 0;
    int OutPrintCount = 0;
    int ExchangerType = 0;         // 0 none, 1 R/Ri, 2 Y, 3 Q
    std::string InpPrintPath;
    std::string OutPrintPath;
    std::string RedoxName1, RedoxName2; // elements of the redox couple; no operation sets them

    // ---- class-wide texts (one set for the process) ----
    static std::string WorkFolder;
    static std::string DatabasePath;
    static std::string DefaultDatabase;
    static std::string SelOutFilePath;
    static std::string LogFilePath;
    static std::string EngineErrorPath;
    static std::string ErrorFilePath;

    // ---- process-wide switches read by the input composer and SetFixH ----
    static bool Calcite2012;
    static bool Carbamate;
    static bool RedoxBuffer;
    static bool NoNO2; // set by AmmNitDBase: how the working database was decoupled
    static bool NoN2;
    static bool NoNH4;

    // ---- class-wide operations ----
    static void MakePaths(const std::string& folder);
    static std::string JoinPath(const std::string& folder, const std::string& name);
    // Appends ">>> ERROR code: message\t[class PHRE]" to the error log; returns the code.
    // The message of each code is fixed here; text is the path (or extra text) it names.
    static int PhreError(int code, const std::string& text = std::string());

    // Keeps the list lines whose first word the database defines (elem.ini, phas.ini -> *.dat);
    // the BDAT line is replaced by "BDAT\t" + database. 0 on success; -100 when the database is
    // missing (not reported: the caller reports it); otherwise an error code that was reported.
    static int FilterDataFile(const std::string& listPath, const std::string& outPath,
                              const std::string& databasePath);
    // True when a line of the database starts with the name (or its other oxidation-state
    // spelling: N(3) <-> N(+3)).
    static bool IsInDatabase(const std::string& name, const std::string& databasePath);

    // ---- run support ----
    // Runs one engine input text: the number of error lines (0 = success), -99 when the
    // database is missing.
    int Exec(const std::string& text);
    int GetSelOutLineCount() const;
    // The engine's error lines of the last execution (empty after a success).
    std::string ErrorText() const;
    // The engine's log of the last execution (what it solved, and its warnings).
    std::string LogText() const;
    std::string GetSelOutLine(int n) const;
    void DumpEngineErrors(int id);
    // The engine's errors of the last execution's database load when the engine refused the
    // database (empty when it loaded or no load was needed).
    const std::string& DatabaseLoadError() const { return loadError_; }

    // ---- targets (the reagent may be absent: nullptr) ----
    void SetFixH(double value, const char* reagent);
    void SetFixE(double value, const char* reagent);
    void SetFixCalcite(double value, const char* partner);
    void ResetFixH() { FixH = TargetOff; }
    void ResetFixE() { FixE = TargetOff; }
    void ResetFixCalcite() { FixCalcite = TargetOff; }
    // The reagent written into the engine input for a pH target (exposed for tests and callers
    // that show it).
    static std::string RewriteReagentH(const std::string& reagent);

    // ---- switches ----
    void SetEquiPhases(bool on) { EquiPhasesOn = on; }
    void SetReaction(bool on) { ReactionOn = on; }
    void SetExchange(bool on) { ExchangeOn = on; }
    void SetSurface(bool on) { SurfaceOn = on; }
    void SetSiOutput(bool on) { SiOutputOn = on; }
    void SetPhByPhase(bool on) { PhByPhase = on; }
    void SetExchangeType(int type) { ExchangerType = type; }
    int HasError() const { return ErrorFlag; }

    // ---- prints ----
    // Arms a copy of the next engine input: "p_" + name + "_" + RunCounter + ".inp" in the work folder.
    void SetInpPrint(const std::string& name);
    // Arms the engine's own report of the next run: "p_" + name + "_" + RunCounter + ".out".
    void SetOutPrint(const std::string& name);

    // ---- fixed snippets of the engine input ----
    static void WriteSeparator(std::ostream& os);
    static void WriteFixPhases(std::ostream& os);
    static void WriteRedoxBuffer(std::ostream& os);
    static void WriteCalcite2012(std::ostream& os);
    static void WriteCarbamate(std::ostream& os);
    // The target lines that extend the EQUILIBRIUM_PHASES block, numbers in the stream's notation.
    void WriteFixLines(std::ostream& os) const;

    // Maximum number of input (and of output) prints one object arms.
    static constexpr int MaxPrints = 101;

    // ---- watching the engine (benchmarks) ----
    // Called after every execution with the input text and the seconds the engine took for it
    // (database load included); an empty function watches nothing.
    using ExecObserver = std::function<void(const std::string& text, double seconds)>;
    static void SetExecObserver(ExecObserver observer);

private:
    // One print armed: pending and path set, the count raised; error (90 or 91) once the
    // maximum is reached.
    void ArmPrint(bool& pending, int& count, std::string& path, int error, const std::string& name,
                  const char* ending);

    bool engineReady_ = false; // database loaded and first-run switches set
    std::string loadedStamp_;  // the database file's state when it was loaded
    std::string loadError_;    // why the last load failed
};

// Engine classes' setters of class-wide values, called by the main window at start.
void SetEngineTmpDir(const std::string& folder);
void SetErrorFileC(const std::string& path);
void SetCalcite2012Switch(bool on);
void SetCarbamateSwitch(bool on);
void SetRedoxBufferSwitch(bool on);
