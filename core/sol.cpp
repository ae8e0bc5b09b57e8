/*
 * Keeps class-wide default name texts for each part type, fills any unset ones from compiled
 * defaults, and builds each new record's seven part lists from them, reusing up to four parts per
 * type already built from the same texts. The record methods check the part type and forward to
 * the SP part list, and those that take a density read it from the record's "#dens". The
 * charge-balance choice is held in one integer. Init reads the defaults when it runs, so a change
 * to the default texts reaches only records initialised afterwards. The rest of the code binds
 * phases to reactant slots, maps unit codes, sums redox states, writes the test dump and logs
 * errors.
 */
#include "sol.h"

#include "numfmt.h"
#include "textfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <locale>
#include <optional>
#include <sstream>

namespace {

// Index k holds the compiled main names of part type k, separated by blanks; ensureDefaults stores
// each with a trailing blank.
const char* const kCompiledMain[7] = {
    ("units temp pH pE #name1 #name2 #name3 #head1 #head2 #head3      #ion #mass #dens #frac #Vol #Alk "
     "#chrg #perc #reac_1 #reac_2 #reac_3 #reac_4      #time #temp #ec #fixH #fixE #CO2 #CO3-2 #HCO3- #pCO2 #pO2"),
    "Ca Na K Mg Al Fe Fe(2) Fe(3) C(4) Cl S(6) Mn Ni P",
    "Gypsum Calcite Fe(OH)3(a) Al(OH)3(a) Brucite",
    "SO4-2 HSO4- HCO3- CO3-2 CO2",
    "",
    "O2 BaCl2 FeCl3 NaCl Ca(OH)2 NaOH CaCO3 KOH H2SO4 HCl",
    "",
};

// Class-wide state shared by all records. A text that was never set takes its compiled
// default when the first record is built (or when someone asks for it).
struct ClassState {
    // Optional, so an unset text can be told from a set one: FreeDefaultNames resets both arrays,
    // and the next ensureDefaults brings back the compiled texts.
    std::array<std::optional<std::string>, 7> main;
    std::array<std::optional<std::string>, 7> extra;
    // Empty until SetChargeName; chargeIndexFromDefault turns it into each new record's
    // ChargeIndex.
    std::string chargeName;
    std::string errFile = "error.txt";
    std::string dataDir;
};

// A function-local static, built on first call, so the state exists whenever any other code first
// asks for it.
ClassState& cls()
{
    static ClassState s;
    return s;
}

// The range of PartType, PART_CNS 0 to PART_SUR 6; every per-type accessor checks it before
// indexing parts_.
bool validType(int k)
{
    return k >= 0 && k <= 6;
}

// The parts of a new record as built from the class-wide names, kept for the next records made
// from the same names (a few sets a part: the engine objects and the runs switch between them).
// A part depends on its type and its two name lists only (it holds rows of the built-in tables,
// whose names never change). Only a part whose names are all known is kept: one that found a name
// wrong reports it again for every record.
struct PartPrototype {
    // The exact texts the part was built from; a new record reuses the part only if both match
    // character for character, so "Ca Na " and "Ca  Na " count as different.
    std::string main, extra;
    SP part;
};

// At most four parts per type are kept, the oldest dropped first (see Init).
std::array<std::vector<PartPrototype>, 7>& prototypes()
{
    static std::array<std::vector<PartPrototype>, 7> parts;
    return parts;
}

// Fills only texts that were never set. Elements get "N(-3) N(5) " as extra names, and every other
// type gets a single blank.
void ensureDefaults()
{
    ClassState& s = cls();
    for (int k = 0; k < 7; ++k) {
        if (!s.main[k])
            s.main[k] = std::string(kCompiledMain[k]) + " ";
        if (!s.extra[k])
            s.extra[k] = k == PART_ELM ? std::string("N(-3) N(5) ") : std::string(" ");
    }
}

// A total element with the names of its redox states. IsRedoxElement, IsRedoxSplit and
// SumRedoxStates all go by this list.
struct RedoxElement {
    const char* element;
    std::vector<const char*> states;
};

const std::vector<RedoxElement>& redoxElements()
{
    static const std::vector<RedoxElement> list = {
        {"S", {"S(6)", "S(4)", "S(-2)"}},
        {"Fe", {"Fe(2)", "Fe(3)"}},
        {"Mn", {"Mn(2)", "Mn(3)", "Mn(6)", "Mn(7)"}},
        {"Cu", {"Cu(1)", "Cu(2)"}},
        {"As", {"As(3)", "As(5)"}},
        {"Cr", {"Cr(2)", "Cr(3)", "Cr(6)"}},
        {"Se", {"Se(6)", "Se(4)", "Se(-2)"}},
        {"Co", {"Co(2)", "Co(3)"}},
        {"U", {"U(3)", "U(4)", "U(5)", "U(6)"}},
        {"V", {"V(2)", "V(3)", "V(4)", "V(5)"}},
        {"Rh", {"Rh(2)", "Rh(3)"}},
        {"Ce", {"Ce(3)", "Ce(4)"}},
        {"Eu", {"Eu(2)", "Eu(3)", "Eu(4)"}},
        {"Tl", {"Tl(1)", "Tl(3)"}},
    };
    return list;
}

} // namespace

bool SOL::bDENS = false;
int SOL::iDENS = 6;

// ---------------------------------------------------------------- life cycle

SOL::SOL()
{
    // The constructor gives the record its parts and resets its flags.
    Init();
}

SOL::~SOL()
{
    for (SP& p : parts_)
        p.Free();
}

void SOL::Init()
{
    // Must run before the loop, which dereferences the optional texts; an unset one would be read
    // without a value.
    ensureDefaults();
    ClassState& s = cls();
    for (int k = 0; k < 7; ++k) {
        std::vector<PartPrototype>& kept = prototypes()[k];
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const PartPrototype& p) {
            return p.main == *s.main[k] && p.extra == *s.extra[k];
        });
        if (same != kept.end()) {
            // A part built before from the same two texts is assigned to the record instead of
            // being rebuilt from the tables.
            parts_[k] = same->part;
            continue;
        }
        parts_[k].Init(k, *s.main[k], *s.extra[k]);
        // A part with an unknown name is never kept, so each later record built from the same
        // texts rebuilds it and reports the name again.
        if (parts_[k].AllNamesKnown()) {
            constexpr size_t MaxKept = 4;
            // A fifth distinct pair of texts for one type evicts the pair kept first, leaving
            // four.
            if (kept.size() >= MaxKept)
                kept.erase(kept.begin());
            kept.push_back({*s.main[k], *s.extra[k], parts_[k]});
        }
    }
    // Init leaves the name empty and HighPrecision on. Clear sets "no_title" and turns
    // HighPrecision off.
    name.clear();
    ChargeWritten = PrintReset = SiLists = SiTargetsOn = SurfaceOn = ExchangeOn = false;
    PhByPhase = Co2Commented = NoNO2 = NoN2 = NoNH4 = RedoxPairOn = PeAbsent = false;
    HighPrecision = true;
    RedoxFirst.clear();
    RedoxSecond.clear();
    ChargeIndex = chargeIndexFromDefault();
    // "#dens" and "#mass" start at 1, so the reads that pass dens() use 1 until a density is
    // stored.
    SetConst("#dens", 1);
    SetConst("#mass", 1);
}

// An element name gives its entry index (0 or above). Otherwise any text containing "pH" gives
// minus the index of "pH" among the constants. Anything else gives NoChargeBalance.
int SOL::chargeIndexFromDefault() const
{
    const std::string& c = cls().chargeName;
    const SP& elements = parts_[PART_ELM];
    if (elements.HasName(c))
        return elements.elem(c);
    if (c.find("pH") != std::string::npos)
        return -parts_[PART_CNS].elem("pH");
    return NoChargeBalance;
}

void SOL::Clear()
{
    // Unlike Init, Clear rebuilds no part from the defaults and leaves RedoxFirst, RedoxSecond,
    // ExtraTotals and StoredDensity as they were.
    for (SP& p : parts_)
        p.Clear();
    name = "no_title";
    ChargeWritten = PrintReset = SiLists = SiTargetsOn = SurfaceOn = ExchangeOn = false;
    PhByPhase = Co2Commented = NoNO2 = NoN2 = NoNH4 = RedoxPairOn = HighPrecision = PeAbsent = false;
    ChargeIndex = chargeIndexFromDefault();
    SetConst("#dens", 1);
    SetConst("#mass", 1);
}

// ---------------------------------------------------------------- class-wide defaults

void SOL::SetDefaultNames(int type, const std::string& text)
{
    // The blank is appended to the stored text; records already built keep their parts.
    if (validType(type))
        cls().main[type] = text + " ";
}

void SOL::SetExtraNames(int type, const std::string& text)
{
    if (validType(type))
        cls().extra[type] = text + " ";
}

void SOL::AddDefaultName(int type, const std::string& name)
{
    if (!validType(type))
        return;
    ensureDefaults();
    // The name is wrapped in blanks so it stays a separate word. No check is made for a name
    // already in the text.
    std::string& t = *cls().main[type];
    t += " ";
    t += name;
    t += " ";
}

void SOL::RemoveDefaultName(int type, const std::string& name)
{
    if (!validType(type) || name.empty())
        return;
    ensureDefaults();
    std::string& t = *cls().main[type];
    // Only the first occurrence is blanked, found anywhere in the text, including inside a longer
    // name. Spaces of the same length replace it, so "Ca Na K" less "Na" becomes "Ca    K".
    size_t pos = t.find(name);
    if (pos != std::string::npos)
        t.replace(pos, name.size(), name.size(), ' ');
}

void SOL::SetChargeName(const std::string& name)
{
    cls().chargeName = name;
}

void SOL::FreeDefaultNames()
{
    ClassState& s = cls();
    for (int k = 0; k < 7; ++k) {
        // The kept prototypes stay; a record built later from the restored compiled texts can
        // reuse one of them.
        s.main[k].reset();
        s.extra[k].reset();
    }
    s.chargeName.clear();
}

void SOL::SetErrFile(const std::string& path)
{
    cls().errFile = path;
}

void SOL::SetDataDir(const std::string& folder)
{
    cls().dataDir = folder;
}

void SOL::SetDensityOn(bool on)
{
    bDENS = on;
}

void SOL::SetDensityMethod(int method)
{
    iDENS = method;
}

// The text is returned by value, so later changes to the defaults do not reach it.
std::string SOL::DefaultNames(int type)
{
    if (!validType(type))
        return std::string();
    ensureDefaults();
    return *cls().main[type];
}

std::string SOL::ExtraNames(int type)
{
    if (!validType(type))
        return std::string();
    ensureDefaults();
    return *cls().extra[type];
}

const std::string& SOL::ChargeNameDefault()
{
    return cls().chargeName;
}

const std::string& SOL::ErrFile()
{
    return cls().errFile;
}

const std::string& SOL::DataDir()
{
    return cls().dataDir;
}

// ---------------------------------------------------------------- part access

SP* SOL::Part(int k)
{
    return validType(k) ? &parts_[k] : nullptr;
}

const SP* SOL::Part(int k) const
{
    return validType(k) ? &parts_[k] : nullptr;
}

bool SOL::HasName(int k, const std::string& name) const
{
    return validType(k) && parts_[k].HasName(name);
}

bool SOL::HasNam2(const std::string& nam2, int k) const
{
    return validType(k) && parts_[k].HasNam2(nam2);
}

std::string SOL::NameByAlias(int k, const std::string& nam2) const
{
    return validType(k) ? parts_[k].NameByAlias(nam2) : std::string();
}

int SOL::LastIndex(int k) const
{
    return validType(k) ? parts_[k].LastIndex() : -1;
}

int SOL::LastMainIndex(int k) const
{
    return validType(k) ? parts_[k].LastMainIndex() : -1;
}

std::string SOL::NameAt(int k, int i, int variant) const
{
    // An invalid type gives the text "error" here and in ItemText, an empty text in Text and
    // NameByAlias, and -100 in MolarMass.
    return validType(k) ? parts_[k].name(i, variant) : std::string("error");
}

std::string SOL::ItemText(int k, const std::string& name, int variant) const
{
    return validType(k) ? parts_[k].Text(name, variant) : std::string("error");
}

std::string SOL::Text(int k, const std::string& name) const
{
    return validType(k) ? parts_[k].TextByName(name) : std::string();
}

void SOL::SetText(int k, const std::string& name, const std::string& text)
{
    if (validType(k))
        parts_[k].SetTextByName(name, text);
}

double SOL::K(int k, const std::string& name) const
{
    return validType(k) ? parts_[k].KByName(name) : 0;
}

void SOL::SetK(int k, const std::string& name, double x)
{
    if (validType(k))
        parts_[k].SetKByName(name, x);
}

double SOL::MolarMass(int k, const std::string& name) const
{
    return validType(k) ? parts_[k].MassByName(name) : -100;
}

void SOL::SetTypeByName(int k, const std::string& name, int n)
{
    if (validType(k))
        parts_[k].SetTypeByName(name, n);
}

// ---------------------------------------------------------------- typed values

double SOL::dens() const
{
    // Held in the constants list in the stored unit; Elem, ElemValueAt and PhaseValueAt pass it to
    // the conversion.
    return parts_[PART_CNS].Value("#dens", UNIT_STORED, 1);
}

double SOL::Const(const std::string& name) const
{
    return parts_[PART_CNS].Value(name, UNIT_STORED, 1);
}

void SOL::SetConst(const std::string& name, double x)
{
    parts_[PART_CNS].SetValue(name, x, UNIT_STORED, 1);
}

double SOL::Elem(const std::string& name, int unit) const
{
    // Reads convert with the record's density, while SetElem and SetElemAt convert with 1.
    return parts_[PART_ELM].Value(name, unit, dens());
}

void SOL::SetElem(const std::string& name, double x, int unit)
{
    parts_[PART_ELM].SetValue(name, x, unit, 1);
}

double SOL::ElemValueAt(int i, int unit) const
{
    return parts_[PART_ELM].out(i, unit, dens());
}

void SOL::SetElemAt(int i, double x, int unit)
{
    parts_[PART_ELM].inp(i, x, unit, 1);
}

int SOL::ElemType(int i) const
{
    return parts_[PART_ELM].type(i);
}

double SOL::Ion(const std::string& name, int unit) const
{
    return parts_[PART_ION].Value(name, unit, 1);
}

double SOL::IonAt(int i, int unit) const
{
    return parts_[PART_ION].out(i, unit, 1);
}

double SOL::PhaseValueAt(int i, int unit) const
{
    return parts_[PART_PHS].out(i, unit, dens());
}

void SOL::SetPhaseValue(const std::string& name, double x, int unit)
{
    parts_[PART_PHS].SetValue(name, x, unit, 1);
}

double SOL::ReacValue(const std::string& name, int unit) const
{
    return parts_[PART_REA].Value(name, unit, 1);
}

void SOL::SetReacValue(const std::string& name, double x, int unit)
{
    parts_[PART_REA].SetValue(name, x, unit, 1);
}

int SOL::TypeOf(int i) const
{
    // The type of the reactant row at index i, taken from the reactant list only.
    return parts_[PART_REA].type(i);
}

int SOL::ReactantType(const std::string& name) const
{
    return parts_[PART_REA].TypeByName(name);
}

double SOL::Pco2() const
{
    return Const("#pCO2");
}

void SOL::SetPco2(double x)
{
    SetConst("#pCO2", x);
}

void SOL::SetOpenCo2(double logAtm)
{
    // For example, logAtm -3.5 is stored as is, while 0 becomes -1e-12.
    SetPco2(logAtm == 0 ? -1e-12 : logAtm);
}

// ---------------------------------------------------------------- phases

double SOL::PhaseSI(const std::string& name) const
{
    return parts_[PART_PHS].Value3(name);
}

double SOL::PhaseSIAt(int i) const
{
    return parts_[PART_PHS].ou3(i);
}

int SOL::PhaseOptionAt(int i) const
{
    return parts_[PART_PHS].OptionAt(i);
}

void SOL::SetPhaseOption(const std::string& name, int n)
{
    parts_[PART_PHS].SetOptionByName(name, n);
}

void SOL::SetPhaseSI(const std::string& name, double x)
{
    // Every way of setting a saturation target also sets SiTargetsOn.
    SiTargetsOn = true;
    parts_[PART_PHS].SetValue3(name, x);
}

void SOL::SetPhaseTarget(int i, double x)
{
    SiTargetsOn = true;
    parts_[PART_PHS].SetTarget(i, x);
}

void SOL::InitPhaseTargets()
{
    // Gives only the main phases, indices 0 to LastMainIndex, a target of 100. SetAllSI sets every
    // phase row up to LastIndex and returns that index.
    for (int i = 0; i <= parts_[PART_PHS].LastMainIndex(); ++i)
        SetPhaseTarget(i, 100);
}

int SOL::SetAllSI(double x)
{
    SiTargetsOn = true;
    SP& p = parts_[PART_PHS];
    for (int i = 0; i <= p.LastIndex(); ++i)
        p.SetTarget(i, x);
    return p.LastIndex();
}

int SOL::ScaleElements(double x)
{
    return parts_[PART_ELM].Scale(x);
}

int SOL::ScalePhases(double x)
{
    return parts_[PART_PHS].Scale(x);
}

int SOL::ScaleReactants(double x)
{
    return parts_[PART_REA].Scale(x);
}

// ---------------------------------------------------------------- name, charge balance, flags

void SOL::SetName(const std::string& text)
{
    name = text;
}

int SOL::SetCharge(const std::string& name)
{
    // Reset first, so a name that is neither an element of the record nor exactly "pH" leaves no
    // charge balance. Unlike the class default, a text that only contains "pH" is not taken.
    ChargeIndex = NoChargeBalance;
    const SP& elements = parts_[PART_ELM];
    if (elements.HasName(name))
        ChargeIndex = elements.elem(name);
    else if (name == "pH")
        ChargeIndex = -parts_[PART_CNS].elem("pH");
    return ChargeIndex;
}

void SOL::SetChargeOnPH()
{
    ChargeIndex = -parts_[PART_CNS].elem("pH");
}

void SOL::ClearChargeBalance()
{
    ChargeIndex = NoChargeBalance;
}

std::string SOL::ChargeName() const
{
    // Decodes ChargeIndex. An index of 0 or above names an element, NoChargeBalance (-1000) gives
    // "No", and -99 to -1 give "pH".
    if (ChargeIndex >= 0)
        return parts_[PART_ELM].name(ChargeIndex, 0);
    if (ChargeIndex < -99)
        return "No";
    return "pH";
}

void SOL::SetOptionByte(bool flag)
{
    Co2Commented = flag;
}

// ---------------------------------------------------------------- phase to reactant slot

int SOL::PhasToReac(std::string& result, const std::string& phase, int n)
{
    // The phase need only be a name in the built-in phase table, not in this record's list.
    if (!SP::IsTableName(PART_PHS, phase))
        return SolError(50, phase);
    if (n > 8)
        return SolError(52, "");
    // For example, n 3 gives "Reac_Phas_03". A number with no such slot in both the reactant table
    // and this record's list ends in error 51.
    result = "Reac_Phas_0" + std::to_string(n);
    SP& reac = parts_[PART_REA];
    if (SP::IsTableName(PART_REA, result) && reac.HasName(result)) {
        int i = reac.elem(result);
        // The slot row's text now holds the phase name.
        reac.SetTextAt(i, phase);
        // The slot takes the phase's molar mass. A phase that this record's list lacks takes
        // the mass of its table row (the last row of that name, as the list binding would),
        // so the shared slot row never receives an error value.
        const SP& phases = parts_[PART_PHS];
        double m = 0;
        if (phases.HasName(phase)) {
            m = phases.MassByName(phase);
        } else {
            const SDATA_ROW* t = SDATA::Table(PART_PHS);
            // The loop runs to the end, so the last row of that name wins. A name found nowhere
            // leaves the mass at 0.
            for (int r = 0; r <= SDATA::LastRow(PART_PHS); ++r)
                if (phase == t[r].name)
                    m = t[r].mass;
        }
        reac.SetMass(i, m);
        return 0;
    }
    return SolError(51, result);
}

// ---------------------------------------------------------------- unit and number texts

const char* SOL::UnitName(int code)
{
    // Codes 0 and 2 give the same text, and 3 is micromoles. Negative codes are masses per litre.
    // Any other code gives null.
    switch (code) {
    case -3: return "ug/L";
    case -2: return "mg/L";
    case -1: return "g/L";
    case 0: return "mmol/L";
    case 1: return "mol/L";
    case 2: return "mmol/L";
    case 3: return "umol/L";
    default: return nullptr;
    }
}

int SOL::UnitCode(const std::string& text)
{
    // Compared whole and in any case, as the engine reads a unit: "mg/m3" or "mol/mL" is no mg/L or
    // mol/L (the engine refuses them), "MG/L" is.
    std::string unit = text;
    for (char& c : unit)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only three codes come back: 1, 2 and -2. Any other text, "umol/L" among them, logs error 30
    // and is taken as 1 (mol/L).
    if (unit == "mol/l" || unit == "mol/kgw")
        return 1;
    if (unit == "mmol/l" || unit == "mmol/kgw")
        return 2;
    if (unit == "mg/l" || unit == "mg/kgw" || unit == "ppm")
        return -2;
    SolError(30, text);
    return 1;
}

std::string SOL::DblToStr(double x, int p, int d)
{
    // Uses the user's decimal separator, unlike WriteDump, which always writes '.'.
    return numfmt::General(x, p, d, numfmt::UserDecimalSeparator());
}

std::string SOL::FixToStr(double x, int p, int n)
{
    return numfmt::Fixed(x, p, n, numfmt::UserDecimalSeparator());
}

// ---------------------------------------------------------------- species and redox states

std::string SOL::SpeciesOfElement(const std::string& element) const
{
    // Searches the variant-2 name (the elements contained) of each main dissolved species. A
    // trailing blank is added so the last element also matches, and every hit adds the species
    // name and a blank.
    std::string out;
    const SP& ions = parts_[PART_ION];
    std::string key = element + " ";
    for (int i = 0; i <= ions.LastMainIndex(); ++i) {
        std::string elements = ions.name(i, 2) + " ";
        if (elements.find(key) != std::string::npos) {
            out += ions.name(i, 0);
            out += ' ';
        }
    }
    return out;
}

bool SOL::IsRedoxElement(int i) const
{
    const SP& elements = parts_[PART_ELM];
    // An index outside the list gives false instead of reading past it.
    if (i < 0 || i > elements.LastIndex())
        return false;
    std::string n = elements.name(i, 0);
    for (const RedoxElement& r : redoxElements())
        if (n == r.element)
            return true;
    return false;
}

bool SOL::HasRedoxStates(int i, const std::string& element) const
{
    const SP& elements = parts_[PART_ELM];
    if (i < 0 || i > elements.LastIndex() || elements.name(i, 0) != element)
        return false;
    // Any entry whose name contains "element(" counts, listed state or not; "Fe(" matches Fe(2)
    // and Fe(3) but not the total Fe.
    std::string key = element + "(";
    double sum = 0;
    // The states among the extra names count too (S(-2) beside a total S): a total beside them
    // would be counted twice.
    for (int j = 0; j <= elements.LastIndex(); ++j)
        if (elements.name(j, 0).find(key) != std::string::npos)
            sum += elements.out(j, UNIT_STORED, 1);
    return sum > 0;
}

bool SOL::IsRedoxSplit(int i) const
{
    for (const RedoxElement& r : redoxElements())
        if (HasRedoxStates(i, r.element))
            return true;
    return false;
}

// Fills in only totals that are 0 or below, from the states that redoxElements lists and the
// record holds. For example, Fe 0 with Fe(2) 0.1 and Fe(3) 0.05 becomes Fe 0.15, and the states
// keep their values.
void SOL::SumRedoxStates()
{
    SP& elements = parts_[PART_ELM];
    for (const RedoxElement& r : redoxElements()) {
        if (!elements.HasName(r.element))
            continue;
        int i = elements.elem(r.element);
        if (elements.out(i, UNIT_STORED, 1) > 0)
            continue;
        double sum = 0;
        for (const char* state : r.states)
            if (elements.HasName(state))
                sum += elements.Value(state, UNIT_STORED, 1);
        // Written even when the sum is 0.
        elements.inp(i, sum, UNIT_STORED, 1);
    }
}

// ---------------------------------------------------------------- test listing and errors

void SOL::WriteDump(const std::string& path) const
{
    std::ostringstream os;
    os.imbue(std::locale::classic()); // numbers in files use '.' under every locale
    os << "TITLE:\t" << name << "\n";
    os << "bDENS = " << (bDENS ? 1 : 0) << "\t" << "iDENS = " << iDENS << "\n";
    os << std::string(72, '-') << "\n";
    // Reactants are dumped before exchange species, unlike the PartType order. Each part is
    // written twice, with modes 1 and 2.
    for (int k : {PART_CNS, PART_ELM, PART_PHS, PART_ION, PART_REA, PART_EXC, PART_SUR}) {
        parts_[k].DumpPart(os, 1);
        parts_[k].DumpPart(os, 2);
    }
    WriteFileAtomic(path, os.str()); // a file of nerix's own: never through a link at its name
}

// Returns the code so callers can write "return SolError(...)". An unknown code still appends a
// line, with an empty message.
int SOL::SolError(int code, const std::string& text)
{
    std::string msg;
    switch (code) {
    case 10: msg = "No file \"" + text + "\" !"; break;
    case 30: msg = "wrong unit  " + text; break;
    case 50: msg = "No PhasName \"" + text + "\" in PhasToReac()."; break;
    case 51: msg = "Missing mineral for \"" + text + "\" in PhasToReac()."; break;
    case 52: msg = "iR is too large in PhasToReac()."; break;
    case 60: msg = "pH<0 in file \"" + text + "\" !"; break;
    default: break;
    }
    // Appended to the class-wide error file, which every record shares.
    AppendLine(cls().errFile, ">>> ERROR: " + msg + "\t[class SOL]");
    return code;
}
