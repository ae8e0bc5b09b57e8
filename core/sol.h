// Solution record: one water with its name, seven typed part lists (constants, elements, phases,
// dissolved species, exchange species, reactants, surface species), the charge-balance choice, a
// redox couple and the option flags that steer how the record is written into engine input.
// A new record takes its names, per part type, from class-wide default name texts.
#pragma once
#include "sol_fault.h"
#include "sp.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

class SOL {
public:
    static constexpr double Version = 4.16;
    static constexpr int NoChargeBalance = -1000;

    // ---- Life cycle ----
    SOL();
    explicit SOL(const std::string& file); // Init, then ReadSolFile; lives with the file reader
    ~SOL();
    SOL(const SOL&) = delete;
    SOL& operator=(const SOL&) = delete;

    void Init();
    void Clear();

    // ---- Fields read and written directly by other parts of the core ----
    std::string name;          // empty after construction, "no_title" after Clear
    std::string RedoxFirst;    // first element of the redox couple
    std::string RedoxSecond;   // second element of the redox couple
    int ChargeIndex = NoChargeBalance; // >= 0 element entry; -(index of pH); -1000 none

    bool ChargeWritten = false;
    bool PrintReset = false;
    bool SiLists = false;
    bool SiTargetsOn = false;
    bool SurfaceOn = false;
    bool ExchangeOn = false;
    bool PhByPhase = false;
    bool Co2Commented = false;
    bool NoNO2 = false;
    bool NoN2 = false;
    bool NoNH4 = false;
    bool RedoxPairOn = false;
    bool HighPrecision = true;
    bool PeAbsent = false;
    // Extra element names (beyond the main names) whose totals the SELECTED_OUTPUT block asks for,
    // separated by blanks: the run composer names those its waters and reactions bring.
    std::string ExtraTotals;
    // The density ("#dens") that the last water file read was written with, when its values are
    // molar (a mass unit is divided by a density of its own at reading); 0 otherwise.
    double StoredDensity = 0;
    // The encoding of the water file last read: its save is written in it again. UTF-8 (with its
    // byte-order mark when it had one) or code page 1252.
    enum class TextEncoding { Cp1252, Utf8, Utf8Marked };
    TextEncoding Encoding = TextEncoding::Cp1252;
    // Letters of the file last read (UTF-8) that code page 1252, in which the record holds its texts,
    // lacks: they are held as '?'. Empty when there were none.
    std::string UnheldLetters;

    // ---- Class-wide defaults ----
    static void SetDefaultNames(int type, const std::string& text);
    static void SetExtraNames(int type, const std::string& text);
    static void AddDefaultName(int type, const std::string& name);
    static void RemoveDefaultName(int type, const std::string& name);
    static void SetChargeName(const std::string& name);
    static void FreeDefaultNames();
    static void SetErrFile(const std::string& path);
    static void SetDataDir(const std::string& folder);
    static void SetDensityOn(bool on);
    static void SetDensityMethod(int method);

    // Current class-wide texts (the compiled defaults until something else was set).
    static std::string DefaultNames(int type);
    static std::string ExtraNames(int type);
    static const std::string& ChargeNameDefault();
    static const std::string& ErrFile();
    static const std::string& DataDir();

    static bool bDENS; // store the computed density into #dens
    static int iDENS;  // density method 2..6

    // ---- Part access (k = part type 0..6) ----
    SP* Part(int k);
    const SP* Part(int k) const;
    bool HasName(int k, const std::string& name) const;
    bool HasName(const std::string& name, int k) const { return HasName(k, name); }
    bool HasNam2(const std::string& nam2, int k) const;
    std::string NameByAlias(int k, const std::string& nam2) const;
    int LastIndex(int k) const;
    int LastMainIndex(int k) const;
    std::string NameAt(int k, int i, int variant = 0) const;
    std::string ItemText(int k, const std::string& name, int variant = 0) const;
    std::string Text(int k, const std::string& name) const;
    void SetText(int k, const std::string& name, const std::string& text);
    double K(int k, const std::string& name) const;
    void SetK(int k, const std::string& name, double x);
    double MolarMass(int k, const std::string& name) const;
    void SetTypeByName(int k, const std::string& name, int n);

    // ---- Typed values ----
    double Const(const std::string& name) const;
    void SetConst(const std::string& name, double x);
    double Elem(const std::string& name, int unit) const;
    void SetElem(const std::string& name, double x, int unit);
    double ElemValueAt(int i, int unit) const;
    void SetElemAt(int i, double x, int unit);
    int ElemType(int i) const;
    double Ion(const std::string& name, int unit) const;
    double IonAt(int i, int unit) const;
    double PhaseValueAt(int i, int unit) const;
    void SetPhaseValue(const std::string& name, double x, int unit);
    double ReacValue(const std::string& name, int unit) const;
    void SetReacValue(const std::string& name, double x, int unit);
    int TypeOf(int i) const;
    int ReactantType(const std::string& name) const;
    double Pco2() const;
    void SetPco2(double x);
    // The open CO2 system at log10 of the pressure in atm. The record's 0 means no open system, so one
    // atmosphere (log 0) is held a hair off.
    void SetOpenCo2(double logAtm);

    // ---- Phases ----
    double PhaseSI(const std::string& name) const;
    double PhaseSIAt(int i) const;
    int PhaseOptionAt(int i) const;
    void SetPhaseOption(const std::string& name, int n);
    void SetPhaseSI(const std::string& name, double x);
    void SetPhaseTarget(int i, double x);
    void InitPhaseTargets();
    int SetAllSI(double x);
    int ScaleElements(double x);
    int ScalePhases(double x);
    int ScaleReactants(double x);

    // ---- Name, charge balance, flags ----
    void SetName(const std::string& text);
    int ChargeEntry() const { return ChargeIndex; }
    int SetCharge(const std::string& name);
    void SetChargeOnPH();
    void ClearChargeBalance();
    std::string ChargeName() const;
    void SetOptionByte(bool flag);

    // ---- Binding a phase to a reactant slot ----
    int PhasToReac(std::string& result, const std::string& phase, int n);

    // ---- Unit texts and number texts ----
    static const char* UnitName(int code);
    static int UnitCode(const std::string& text);
    static std::string DblToStr(double x, int p, int d);
    static std::string FixToStr(double x, int p, int n);

    // ---- Species and redox states ----
    std::string SpeciesOfElement(const std::string& element) const;
    bool IsRedoxElement(int i) const;
    bool HasRedoxStates(int i, const std::string& element) const;
    bool IsRedoxSplit(int i) const;
    void SumRedoxStates();

    // ---- Test listing and errors ----
    void WriteDump(const std::string& path) const;
    static int SolError(int code, const std::string& text);

    // ---- Solution files ----
    // 1 written; -11 when the file could not be written (error line; an old file stays whole; errno
    // holds the reason).
    int WriteSolFile(const std::string& path, bool all, bool phases);
    // 1 read; -60 pH of -1.5 or less (error 60; the values stay read). A file that cannot be read
    // leaves the record unchanged, logs its error and gives a code below 0 with the reason in
    // `fault` (when given): -10 no such file (error 10), -12 larger than MaxSolFileBytes, -13 an
    // encoding the reader does not read (UTF-16, UTF-32, NUL bytes), -14 a value that is no number
    // (the line, its first word and the word), -15 not one line of a water, -16 an element's mass
    // given "as" a formula the working database cannot weigh, -17 a unit other than mol, mmol, mg/ or
    // ppm, -18 a negative amount of an element, exchange species or phase, -19 a pH line without a
    // value, -20 no pH line, -21 a word or option nerix does not read, -22 a word after a value, -23 a
    // second water or another block, -24 an alkalinity beside C(4), -25 an element given twice, -26 a
    // mass whose basis the file does not show (nerix's molar mass or the database's gram formula
    // weight) where the two differ. A mass is read in nerix's molar masses in nerix's own files (a
    // line of its "#" keys), in the working database's gram formula weights in an engine file (a
    // SOLUTION line and none of nerix's keys), and "as formula" or "gfw x" as the engine reads them.
    // Phase and exchanger amounts are in mol whatever the water's unit. Text in UTF-8 (with its
    // byte-order mark or without it) is taken into code page 1252; other text is code page 1252.
    int ReadSolFile(const std::string& path, SolFileFault* fault = nullptr);
    static constexpr unsigned long long MaxSolFileBytes = 1024 * 1024;

    // ---- Engine blocks ----
    // The SOLUTION block holds every element the water gives an amount;
    // the EQUILIBRIUM_PHASES block the main phases, the extra ones with an amount, and with `all`
    // also the extra ones with only an index.
    void WriteSolutionBlock(std::ostream& os, int n);
    void WriteElementLine(std::ostream& os, int i);
    void WriteEquiPhases(std::ostream& os, int n, bool all);
    void WriteExchange(std::ostream& os, int n);
    void WriteSurface(std::ostream& os, int n);
    void WriteReaction(std::ostream& os, int n);
    void WriteSelectedOutput(std::ostream& os, const std::string& file, bool fix);
    void SetRedoxPair(bool on, const std::string& first, const std::string& second);

    // ---- Selected output ----
    // 0 read; -1 when the value line holds fewer values than the lists ask for (error line,
    // record unchanged).
    int ReadSelOutStrings(const std::string& header, const std::string& values);
    // Exchange columns are present when the header holds the molality column of the record's
    // first main exchange species.
    bool HeaderHasExchange(const std::string& header) const;
    int AssignSelOutValues(const std::vector<std::string>& words, bool si, bool fix, bool surface,
                           bool exchange, bool oneMore);
    void SplitCarbonate();
    void RenameNitrogenBack();

    // ---- Data-definition files ----
    static std::string ReadDataFile(int type);
    int ReadDataValues(int type, const std::string& path);
    static std::string DataFilePath(int type);

    // ---- Derived water properties ----
    double Density(int method);
    double UpdateDensity();
    double TDS() const;
    double Conductivity(int method) const;
    double ConductivityAtTemp(int method) const;
    double ConductivityAt25(int method) const { return ConductivityAtTemp(method); }
    double AlkalinityIn(int unit) const;
    double Alkalinity(int unit) const;
    double Hardness(int unit) const;
    // The part of the total hardness that the alkalinity balances: the smaller of the two, in the
    // same unit (0 meq/L, 2 German degrees, 3 ppm CaCO3).
    double CarbonateHardness(int unit) const;
    double Eh() const;
    double PeToEh(double pe) const;
    double SetEh(double eh);
    double ExchangeCapacity() const;
    double CationSum(int mode) const;
    double AnionSum(int mode) const;
    double BalanceError() const;
    double IonSum() const;
    double CationsFromBalance() const;
    double AnionsFromBalance() const;
    double SpeciesCationSum() const;
    double SpeciesAnionSum() const;
    int CountPhasesInState(int state) const;

private:
    int chargeIndexFromDefault() const;
    double dens() const;

    std::array<SP, 7> parts_;
};

