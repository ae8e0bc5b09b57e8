/*
 * Builds tab-separated tables of records[0] to records[last], one column per record, and writes
 * each to a file with CR LF line ends. WriteTablePart sums each record's redox states, writes the
 * head line, then calls one section writer chosen by kind; the kind's sign picks unit code 2 or
 * -2. The writers pick rows by the entry names and indices of records[0] and read the same index
 * in every record. Static class state set beforehand shapes every table: the language and its
 * labels, number precision, the conductivity method and mixWaters.
 */
#include "sols.h"

#include "cstr.h"
#include "numfmt.h"
#include "sol.h"
#include "sp.h"
#include "textfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace {

// Texts of the tables in code page 1252.
const char* const kDegC = "\xB0" "C";
// Always five cells, whatever the number of records.
const char* const kSeparatorLine = "-----\t---\t---\t---\t---\n";
// Starts a new line of five dash cells and closes each block of head rows.
const char* const kHeadSeparator = "\n------\t------\t------\t------\t------\t";

// Pads to 17 characters; a longer text stays whole. Only the first labels are padded, because
// SetLegends assigns unpadded ones.
std::string Pad17(const char* s)
{
    std::string t(s);
    if (t.size() < 17)
        t.append(17 - t.size(), ' ');
    return t;
}

char Sep()
{
    return numfmt::UserDecimalSeparator();
}

// G* of the parts: the class-wide precision and exponent digits.
std::string G(double v)
{
    // Every table figure written through G changes with SOLS::precision and SOLS::digits.
    return numfmt::General(v, SOLS::precision, SOLS::digits, Sep());
}

std::string Gp(double v, int p, int d)
{
    return numfmt::General(v, p, d, Sep());
}

std::string F(double v, int p, int n)
{
    return numfmt::Fixed(v, p, n, Sep());
}

// A figure of a water's property in n decimals; one too small for them keeps its significant digits
// (G*): a boiler feed water's 0.0041 meq/L of alkalinity is no "0.00", which reads as none at all.
std::string FixedOrSignificant(double v, int p, int n)
{
    // 0.0041 with 2 decimals gives "0.00", which holds no nonzero digit, so G is used; 0, NaN and
    // infinity keep the fixed text.
    const std::string fixed = F(v, p, n);
    if (v == 0 || !std::isfinite(v) || fixed.find_first_of("123456789") != std::string::npos)
        return fixed;
    return G(v);
}

const char* Lang(const char* en, const char* de)
{
    return SOLS::english ? en : de;
}

std::string UnitText(int code)
{
    return TextOf(SOL::UnitName(code));
}

// Value of entry i of a part list in a unit code with the factor f.
double Out(const SOL* r, int type, int i, int unit, double f = 1)
{
    return r->Part(type)->out(i, unit, f);
}

// Value of a named dissolved species in a unit code (factor 1).
double IonValue(const SOL* r, const std::string& name, int unit)
{
    return r->Part(PART_ION)->Value(name, unit, 1);
}

std::string NameAt(const SOL* r, int type, int i, int variant = 0)
{
    return r->Part(type)->name(i, variant);
}

void Cells(std::string& out, int count, const char* cell)
{
    for (int i = 0; i < count; ++i)
        out += cell;
}

// A record set's "---" fill: "---\t" per record.
void DashCells(std::string& out, int last)
{
    // Writes last + 1 cells, so none when last is -1.
    Cells(out, last + 1, "---\t");
}

bool IonPresent(SOL* const records[], int last, const std::string& name)
{
    // Present means above 1e-22 in unit code 0 in at least one record.
    for (int k = 0; k <= last; ++k)
        if (IonValue(records[k], name, 0) > 1e-22)
            return true;
    return false;
}

bool QualifiesSi(SOL* const records[], int last, int c)
{
    // A phase qualifies when at least one record not named no_convergence has an SI above -999.
    for (int k = 0; k <= last; ++k)
        if (!SOLS::IsNoConvergence(*records[k]) && records[k]->Part(PART_PHS)->ou3(c) > -999)
            return true;
    return false;
}

// State of a saturation index: 0 equilibrium, 1 supersaturated, -1 undersaturated.
int SiState(double si)
{
    // Uses the same 1e-8 band as SOL::CountPhasesInState, so legend lines and rows agree.
    if (std::fabs(si) < 1e-8)
        return 0;
    return si >= 1e-8 ? 1 : -1;
}

// True when an element entry of a valence state of the redox element ("Mn(2)" of "Mn") is present.
bool AnyStatePresent(SOL* const records[], int last, const std::string& element)
{
    // Only the element names of records[0] are searched, so last must be 0 or more; "Mn(" matches
    // "Mn(2)" but not "Mn" itself.
    const SOL* r0 = records[0];
    const std::string prefix = element + "(";
    for (int j = 0; j <= r0->LastIndex(PART_ELM); ++j)
        if (NameAt(r0, PART_ELM, j).rfind(prefix, 0) == 0 && SOLS::AnyAbove(PART_ELM, records, last, j, 1e-22))
            return true;
    return false;
}

// The main species of the valence states of a redox element: those whose element list names one
// of its states ("Mn(2)" for "Mn"), in list order.
std::vector<std::string> SpeciesOfStates(const SOL& record, const std::string& element)
{
    std::vector<std::string> species;
    const SP* ions = record.Part(PART_ION);
    const std::string prefix = element + "(";
    // Only main species are scanned; name variant 2 is read as a space-separated element list, and
    // the break keeps a species that names two states from being added twice.
    for (int i = 0; i <= ions->LastMainIndex(); ++i)
        for (const std::string& e : WordList(ions->name(i, 2), ' ').words)
            if (e.rfind(prefix, 0) == 0) {
                species.push_back(ions->name(i, 0));
                break;
            }
    return species;
}

// Writes the bytes to the path: the old file goes first, so a failure leaves no stale table behind.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    // A removal error is only kept in ec; if the file is still there, nothing is written and false
    // is returned.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (std::filesystem::exists(path, ec))
        return false;
    return WriteFileAtomic(path, bytes);
}

} // namespace

// ---- Word list ----

WordList::WordList(const std::string& text, char delimiter) : words(SplitFields(text, delimiter)) {}

// ---- Class-wide state ----

bool SOLS::english = true;
bool SOLS::mixWaters = false;
int SOLS::precision = 6;
int SOLS::digits = 2;
int SOLS::ecType = 0;
std::string SOLS::labelCations = Pad17("Cations");
std::string SOLS::labelAnions = Pad17("Anions");
std::string SOLS::labelNeutral = Pad17("Neutral species");
std::string SOLS::labelSum = Pad17("Sum");
// The legends stay empty until SetLegends runs, and until then the labels keep their padded
// English text.
std::string SOLS::legendEquilibrium;
std::string SOLS::legendSupersaturated;
std::string SOLS::legendUndersaturated;

void SOLS::SetReportLanguage(bool en)
{
    // english is set first because Lang reads it while SetLegends rebuilds every label.
    english = en;
    SetLegends();
}

void SOLS::SetEcType(int method)
{
    // The parameter rows pass this method to SOL::Conductivity and SOL::ConductivityAtTemp.
    ecType = method;
}

void SOLS::SetLegends()
{
    labelCations = Lang("Cations", "Kationen");
    labelAnions = Lang("Anions", "Anionen");
    labelNeutral = Lang("Neutral species", "Neutrale Spezies");
    labelSum = Lang("Total", "Summe");
    legendEquilibrium = Lang("SI = 0:\tMinerals in equilibrium", "SI = 0:\tPhasen im Gleichgewicht");
    legendSupersaturated = Lang("SI > 0:\tsupersaturated", "SI > 0:\t\xDC" "bers\xE4ttigung");
    legendUndersaturated = Lang("SI < 0:\tundersaturated", "SI < 0:\tUnters\xE4ttigung");
}

const std::vector<SOLS::PartKind>& SOLS::PartKinds()
{
    // Maps a table kind to its file name; a negative kind makes WriteTablePart use unit code -2
    // instead of 2.
    static const std::vector<PartKind> kinds = {
        {1, "wa1.pun"},   {2, "wa2.pun"},  {3, "wa3.pun"},   {4, "wa4.pun"},   {5, "wa5.pun"},
        {20, "wa9.pun"},  {-1, "wb1.pun"}, {-2, "wb2.pun"},  {-3, "wb3.pun"},  {-20, "wb9.pun"},
        {21, "wd2.pun"},  {25, "we2.pun"}, {30, "wf2.pun"},  {-30, "wg2.pun"}, {35, "wh2.pun"},
        {-35, "wi2.pun"}, {41, "wa7.pun"}, {42, "wb7.pun"},  {43, "wc7.pun"},
    };
    return kinds;
}

std::string SOLS::PartFileName(int kind)
{
    // An unknown kind gives an empty name.
    for (const auto& k : PartKinds())
        if (k.kind == kind)
            return k.file;
    return std::string();
}

// ---- Record services ----

bool SOLS::IsNoConvergence(const SOL& record)
{
    // A substring test on the record's name.
    return record.name.find("no_convergence") != std::string::npos;
}

bool SOLS::AnyAbove(int type, SOL* const records[], int last, int i, double bound)
{
    // No records gives false. O(0) is hidden when the last record holds under 1e-6 of it, even if
    // earlier ones hold more, and CO2(g) is always hidden; otherwise any record above bound in
    // unit code 0 shows the row.
    if (last < 0)
        return false;
    const std::string name = NameAt(records[0], type, i);
    if (type == PART_ELM && name == "O(0)" && Out(records[last], type, i, 0) < 1e-6)
        return false;
    if (type == PART_PHS && name == "CO2(g)")
        return false;
    for (int k = 0; k <= last; ++k)
        if (Out(records[k], type, i, 0) > bound)
            return true;
    return false;
}

void SOLS::CopyPhases(SOL& target, const SOL& source)
{
    const SP* from = source.Part(PART_PHS);
    SP* to = target.Part(PART_PHS);
    // Copies only the main phases, in unit code 0, index for index.
    for (int i = 0; i <= from->LastMainIndex(); ++i)
        to->inp(i, from->out(i, 0, 1), 0, 1);
}

namespace {
void CopyValuesAndK(SP* to, const SP* from)
{
    // Copies all entries, extras included, first the values and then each K; both lists are read
    // by the same index.
    for (int i = 0; i <= from->LastIndex(); ++i)
        to->inp(i, from->out(i, 0, 1), 0, 1);
    for (int i = 0; i <= from->LastIndex(); ++i)
        to->inK(i, from->ouK(i));
}
} // namespace

void SOLS::CopyExchange(SOL& target, const SOL& source)
{
    CopyValuesAndK(target.Part(PART_EXC), source.Part(PART_EXC));
}

void SOLS::CopySurface(SOL& target, const SOL& source)
{
    CopyValuesAndK(target.Part(PART_SUR), source.Part(PART_SUR));
}

// ---- Head line and head rows ----

void SOLS::WriteHeadLine(std::string& out, SOL* const records[], int last, int kind)
{
    (void)records;
    // The first cell names the table by the kind's magnitude: 2 and 30 give Ions, 3 Minerals, 4
    // and 41 to 43 SI, and any other kind a dash.
    const int a = std::abs(kind);
    if (a == 2 || a == 30)
        out += Lang("Ions", "Ionen");
    else if (a == 3)
        out += Lang("Minerals", "Minerale");
    else if (a == 4 || a == 41 || a == 42 || a == 43)
        out += "SI";
    else
        out += "-";
    // Only kinds 3 and -3 state their unit here, mg/L for the negative one.
    if (kind == 3 || kind == -3)
        out += kind < 0 ? "\tin mg/L\t" : "\tin mmol/L\t";
    else
        out += "\t---\t";
    char buf[32];
    for (int i = 0; i <= last; ++i) {
        // When mixing, every column but the last is Water_n and the last is Mixwater; otherwise
        // the first is Input and the rest are Output_1 onward.
        if (mixWaters) {
            if (i < last) {
                std::snprintf(buf, sizeof buf, "Water_%d", i + 1);
                out += buf;
            } else {
                out += "Mixwater";
            }
        } else if (i == 0) {
            out += "Input";
        } else {
            std::snprintf(buf, sizeof buf, "Output_%d", i);
            out += buf;
        }
        out += "\t";
    }
    out += "\n";
}

void SOLS::WriteHeadRows(std::string& out, SOL* const records[], int last, int unit)
{
    // Every record's "#head1" text fills the name row; the pCO2 and pe rows appear only when
    // records[0] has that text, with the input column showing the text and the result columns
    // their constant.
    out += "Name/File\t-\t";
    for (int k = 0; k <= last; ++k)
        out += records[k]->Text(PART_CNS, "#head1") + "\t";
    if (last >= 0) {
        const std::string head2 = records[0]->Text(PART_CNS, "#head2");
        if (!head2.empty()) {
            out += "\npCO2\t-\t" + head2 + "\t";
            for (int k = 1; k <= last; ++k)
                out += F(records[k]->Const("#head2"), 6, 3) + "\t";
            out += kHeadSeparator;
        }
        const std::string head3 = records[0]->Text(PART_CNS, "#head3");
        if (!head3.empty()) {
            out += std::string("\n") + Lang("pe fixed at", "pe fixiert bei") + "\t-\t" + head3 + "\t";
            for (int k = 1; k <= last; ++k)
                out += F(records[k]->Const("#head3"), 6, 2) + "\t";
            out += std::string("\n") + Lang("O2 exch.", "O2 zu/ab") + "\t" + (unit < 1 ? "mg/L" : "mM") + "\t0\t";
            // Mass units (unit < 1) scale the "#fixE" exchange for the mg/L cell; molar units keep
            // it.
            const double factor = unit < 1 ? 31.9988 : 1.0;
            for (int k = 1; k <= last; ++k)
                out += G(records[k]->Const("#fixE") * factor) + "\t";
            out += kHeadSeparator;
        }
    }
    // Reactant and temperature rows close the head rows.
    WriteReactantRows(out, records, last, unit);
}

void SOLS::WriteReactantRows(std::string& out, SOL* const records[], int last, int unit)
{
    // Reactants and a temperature change are shown between the input and its results; a set
    // without a result record has neither.
    if (last < 1)
        return;
    // Up to four reactants are read from records[1]'s "#reac_1" to "#reac_4"; a nonpositive or NaN
    // amount skips one. Each row holds at most three columns: 0 for the input, records[1], and
    // records[2] when present.
    const SOL* r1 = records[1];
    bool any = false;
    char key[16];
    for (int k = 1; k <= 4; ++k) {
        std::snprintf(key, sizeof key, "#reac_%d", k);
        const double amount1 = r1->Const(key);
        if (!(amount1 > 0))
            continue;
        const std::string reactant = r1->Text(PART_CNS, key);
        const SP* rea = r1->Part(PART_REA);
        const bool held = rea->HasName(reactant);
        // A reactant missing from the reactant list gets an empty label.
        const std::string label = held ? rea->TextByName(reactant) : std::string();
        double factor = 1;
        if (unit == 2) {
            out += "\n" + label + "\tmmol/L\t";
        } else {
            out += "\n" + label + "\tmg/L\t";
            // Outside unit 2 the amount is scaled by the reactant's MassByName, so 0.5 with 100.09
            // prints 50.045.
            factor = rea->MassByName(reactant);
        }
        out += "0\t" + G(amount1 * factor) + "\t";
        if (last > 1)
            out += G(records[2]->Const(key) * factor) + "\t";
        any = true;
    }
    const double t0 = records[0]->Const("temp"), t1 = r1->Const("temp");
    // The temperature row appears only when records[0] and records[1] differ.
    if (t0 != t1) {
        out += std::string("\nT\t") + kDegC + "\t" + G(t0) + "\t" + G(t1) + "\t";
        if (last > 1)
            out += G(records[2]->Const("temp")) + "\t";
        any = true;
    }
    if (any)
        out += kHeadSeparator;
}

// ---- Parameter and element rows ----

void SOLS::WriteParameterRows(std::string& out, SOL* const records[], int last, int unit)
{
    const bool mass = unit < 1;
    auto row = [&](const std::string& label, const std::string& unitCell) {
        out += "\n" + label + "\t" + unitCell + "\t";
    };
    // A water whose "#perc" exceeds 99 in magnitude shows "---" for its derived figures; its
    // C.B.E. is still printed.
    auto bad = [&](int k) { return std::fabs(records[k]->Const("#perc")) > 99; };

    double vol = 0, frac = 0;
    for (int k = 0; k <= last; ++k) {
        vol += records[k]->Const("#Vol");
        frac += records[k]->Const("#frac");
    }
    // The volume and fraction rows appear only when their sums over all records are positive.
    if (vol > 0) {
        row(Lang("Volume", "Volumen"), "dm\xB3");
        for (int k = 0; k <= last; ++k)
            out += F(records[k]->Const("#Vol"), 6, 2) + "\t";
    }
    if (frac > 0) {
        row("Vol_Fraction", "-");
        for (int k = 0; k <= last; ++k)
            out += F(records[k]->Const("#frac"), 6, 2) + "\t";
    }
    row("pH", "-");
    for (int k = 0; k <= last; ++k)
        out += F(records[k]->Const("pH"), 6, 3) + "\t";
    // An input without pe shows none; the results always carry one.
    row("pe", "-");
    for (int k = 0; k <= last; ++k)
        out += (k == 0 && records[0]->Const("pE") == 0 ? std::string("---") : F(records[k]->Const("pE"), 6, 3)) + "\t";
    row("Eh", "mV");
    for (int k = 0; k <= last; ++k)
        out += (k == 0 && records[0]->Const("pE") == 0 ? std::string("---") : F(records[k]->Eh(), 6, 3)) + "\t";
    row("T", kDegC);
    for (int k = 0; k <= last; ++k)
        out += F(records[k]->Const("temp"), 6, 2) + "\t";

    row(Lang("Ionic strength", "Ionenst\xE4rke"), "mmol/L");
    for (int k = 0; k <= last; ++k)
        out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->Const("#ion") * 1000, 4, 2)) + "\t";
    row("TDS", "mg/L");
    for (int k = 0; k <= last; ++k)
        out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->TDS(), 6, 2)) + "\t";
    // The conductivity at each water's own temperature, when one of them is not at 25 degrees C;
    // named by that temperature (one decimal) when all columns share it, else by "T", the row of
    // the temperatures above.
    if (last >= 0) {
        // Temperatures within 0.05 of records[0]'s count as shared, and one that is 0.05 or more
        // from 25 calls for the extra row; 10.02 and 10.04 share one label, 10.0.
        bool shared = true, not25 = false;
        for (int k = 0; k <= last; ++k) {
            const double t = records[k]->Const("temp");
            shared = shared && std::fabs(t - records[0]->Const("temp")) < 0.05;
            not25 = not25 || std::fabs(t - 25) >= 0.05;
        }
        if (not25) {
            const std::string t = shared ? numfmt::General(std::round(records[0]->Const("temp") * 10) / 10, 15, 0,
                                                           numfmt::UserDecimalSeparator())
                    + kDegC
                                         : std::string("T");
            row(english ? "EC at " + t : "LF (" + t + ")", "uS/cm");
            for (int k = 0; k <= last; ++k)
                out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->Conductivity(ecType), 6, 2)) + "\t";
        }
    }
    // EC_25 shows ConductivityAtTemp, while the row above shows plain Conductivity.
    row(Lang("EC_25", "LF_25"), "uS/cm");
    for (int k = 0; k <= last; ++k)
        out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->ConductivityAtTemp(ecType), 6, 2)) + "\t";

    row(Lang("Alkalinity", "Alkalinit\xE4t"), english && mass ? "ppm" : "meq/L");
    // Alkalinity is given as ppm only in English with mass units; German mass tables keep meq/L.
    const int m = english && mass ? 1 : 0;
    for (int k = 0; k <= last; ++k)
        out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->Alkalinity(m), 6, 2)) + "\t";
    const char* hardUnit = !mass ? "meq/L" : (english ? "ppm" : "\xB0" "dH");
    // Hardness codes: 0 for molar units (meq/L), 3 for English mass units (ppm), 2 for German mass
    // units (degrees dH).
    const int h = !mass ? 0 : (english ? 3 : 2);
    row(Lang("CH", "KH"), hardUnit);
    for (int k = 0; k <= last; ++k)
        out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->CarbonateHardness(h), 6, 2)) + "\t";
    row(Lang("TH", "GH"), hardUnit);
    for (int k = 0; k <= last; ++k)
        out += (bad(k) ? std::string("---") : FixedOrSignificant(records[k]->Hardness(h), 6, 2)) + "\t";
    row(Lang("C.B.E.", "Bilanzfehler"), "%");
    for (int k = 0; k <= last; ++k)
        out += F(records[k]->Const("#perc"), 6, 2) + "\t";
    out += "\n";
}

void SOLS::WriteElementRows(std::string& out, SOL* const records[], int last, int unit)
{
    out += Lang("Elements:\t---\t", "Elemente:\t---\t");
    DashCells(out, last);
    if (last >= 0) {
        const SOL* r0 = records[0];
        for (int i = 0; i <= r0->LastIndex(PART_ELM); ++i) {
            // The S total is left out, as are elements absent from every record; labels use name
            // variant 1.
            if (NameAt(r0, PART_ELM, i) == "S" || !AnyAbove(PART_ELM, records, last, i, 1e-22))
                continue;
            out += "\n" + NameAt(r0, PART_ELM, i, 1) + "\t" + UnitText(unit) + "\t";
            for (int k = 0; k <= last; ++k)
                out += G(records[k]->ElemValueAt(i, unit)) + "\t";
        }
    }
    out += "\n";
    out += kSeparatorLine;
}

// ---- Species, phases, surface and exchange ----

void SOLS::WriteIonRows(std::string& out, SOL* const records[], int last, int unit)
{
    if (last < 0)
        return;
    const SOL* r0 = records[0];
    // Covers every entry, extras included, labelled by name variant 1 when present.
    for (int i = 0; i <= r0->LastIndex(PART_ION); ++i) {
        if (!AnyAbove(PART_ION, records, last, i, 1e-22))
            continue;
        out += NameAt(r0, PART_ION, i, 1) + "\t" + UnitText(unit) + "\t";
        for (int k = 0; k <= last; ++k)
            out += G(records[k]->IonAt(i, unit)) + "\t";
        out += "\n";
    }
}

void SOLS::WritePhaseAmountRows(std::string& out, SOL* const records[], int last, int unit)
{
    if (last < 0)
        return;
    const SOL* r0 = records[0];
    // Only main phases; CO2(g) is skipped here as in AnyAbove.
    for (int i = 0; i <= r0->LastMainIndex(PART_PHS); ++i) {
        const std::string name = NameAt(r0, PART_PHS, i);
        if (name == "CO2(g)" || !AnyAbove(PART_PHS, records, last, i, 1e-22))
            continue;
        // The change compares the last two records: 2.0 then 1.5 gives d = -0.5, shown as
        // "dissolves: " and 0.5; a single record gives d = 0, shown as a precipitate of 0.
        const double d = last >= 1 ? records[last]->PhaseValueAt(i, unit) - records[last - 1]->PhaseValueAt(i, unit) : 0;
        std::string change = d < 0 ? Lang("dissolves: ", "aufgel\xF6st: ") : Lang("precip: ", "ausgef\xE4llt: ");
        change += Gp(std::fabs(d), 3, digits) + (unit < 0 ? " mg" : " mM");
        out += name + "\t" + change + "\t";
        for (int k = 0; k <= last; ++k)
            out += G(records[k]->PhaseValueAt(i, unit)) + "\t";
        out += "\n";
    }
}

namespace {
void WriteSiRow(std::string& out, SOL* const records[], int last, int c)
{
    const SOL* r0 = records[0];
    // Each SI row starts with the phase's two name variants.
    out += NameAt(r0, PART_PHS, c) + "\t" + NameAt(r0, PART_PHS, c, 1) + "\t";
    for (int k = 0; k <= last; ++k) {
        const double si = records[k]->Part(PART_PHS)->ou3(c);
        // Values below -900 print "---", others with 3 decimals.
        out += (si < -900 ? std::string("---") : F(si, 7, 3)) + "\t";
    }
    out += "\n";
}
} // namespace

void SOLS::WriteSiRows(std::string& out, SOL* const records[], int last)
{
    if (last < 0)
        return;
    const SOL* r0 = records[0];
    // Entries past the main phases are extra ones, set off by a separator.
    const int firstExtra = r0->LastMainIndex(PART_PHS) + 1;
    for (int c = 0; c <= r0->LastIndex(PART_PHS); ++c) {
        if (!QualifiesSi(records, last, c))
            continue;
        // The separator precedes the first extra phase only when that very phase qualifies.
        if (c == firstExtra)
            out += kSeparatorLine;
        WriteSiRow(out, records, last, c);
    }
}

void SOLS::WriteSurfaceExchangeRows(std::string& out, SOL* const records[], int last, int unit)
{
    // Surface rows come first, then exchange rows, each under a heading of dashes; surface labels
    // use name variant 1, exchange labels variant 0.
    out += Lang("Surface:    \t---\t", "OF-Komplexe:\t---\t");
    DashCells(out, last);
    auto rows = [&](int type, int variant) {
        if (last < 0)
            return;
        const SOL* r0 = records[0];
        for (int i = 0; i <= r0->LastIndex(type); ++i) {
            // Rows follow AnyAbove, so entries absent from every record are left out.
            if (!AnyAbove(type, records, last, i, 1e-22))
                continue;
            out += "\n" + NameAt(r0, type, i, variant) + "\tmmol/kgw\t";
            for (int k = 0; k <= last; ++k)
                out += G(Out(records[k], type, i, unit)) + "\t";
        }
    };
    rows(PART_SUR, 1);
    out += "\n";
    out += Lang("Ion-Exchange:    \t---\t", "Ionenaustauscher:\t---\t");
    DashCells(out, last);
    rows(PART_EXC, 0);
    out += "\n";
}

namespace {

void WriteClassHeading(std::string& out, const std::string& label, int last)
{
    out += label + "\t---\t";
    DashCells(out, last);
    out += "\n";
}

void WriteSpeciesRow(std::string& out, SOL* const records[], int last, int unit, const std::string& name, int charge)
{
    int code = unit;
    double factor = 1;
    std::string unitCell;
    // Unit 5 reads code 2 and multiplies charged species by their charge's magnitude as meq/L, so
    // Ca+2 at 1.2 prints 2.4; neutral species keep code 2's unit.
    if (unit == 5) {
        code = 2;
        if (charge != 0) {
            factor = std::abs(charge);
            unitCell = "meq/L";
        } else {
            unitCell = UnitText(2);
        }
    } else {
        unitCell = UnitText(unit);
    }
    out += name + "\t" + unitCell + "\t";
    for (int k = 0; k <= last; ++k)
        out += G(IonValue(records[k], name, code) * factor) + "\t";
    out += "\n";
}

void WriteChargeSum(std::string& out, SOL* const records[], int last, int sign)
{
    out += kSeparatorLine;
    // Prints each record's SpeciesCationSum or SpeciesAnionSum, labelled meq/L.
    out += SOLS::labelSum + " " + (sign > 0 ? SOLS::labelCations : SOLS::labelAnions) + ":\tmeq/L\t";
    for (int k = 0; k <= last; ++k)
        out += G(sign > 0 ? records[k]->SpeciesCationSum() : records[k]->SpeciesAnionSum()) + "\t";
    out += "\n";
    out += kSeparatorLine;
}

// The record whose amounts order the sorted sections: the third record when there is one, else the last.
int KeyRecord(int last)
{
    // last 1 gives 1, last 5 gives 2.
    return 2 <= last ? 2 : last;
}

int SignOf(int charge)
{
    return charge > 0 ? 1 : (charge < 0 ? -1 : 0);
}

} // namespace

void SOLS::WriteSpeciesByCharge(std::string& out, SOL* const records[], int last, int unit)
{
    const std::string* labels[3] = {&labelCations, &labelAnions, &labelNeutral};
    const int signs[3] = {1, -1, 0};
    for (int g = 0; g < 3; ++g) {
        // The three headings are written even when there are no records.
        WriteClassHeading(out, *labels[g], last);
        if (last < 0)
            continue;
        const SOL* r0 = records[0];
        for (int i = 0; i <= r0->LastIndex(PART_ION); ++i) {
            const std::string name = NameAt(r0, PART_ION, i);
            const int charge = SP::Charge(name);
            if (SignOf(charge) != signs[g] || !AnyAbove(PART_ION, records, last, i, 1e-22))
                continue;
            WriteSpeciesRow(out, records, last, unit, name, charge);
        }
    }
}

void SOLS::WriteSpeciesSorted(std::string& out, SOL* const records[], int last, int unit)
{
    std::map<double, std::string> byAmount;
    if (last >= 0) {
        const SOL* r0 = records[0];
        const int k = KeyRecord(last);
        for (int s = 0; s <= r0->LastIndex(PART_ION); ++s) {
            if (!AnyAbove(PART_ION, records, last, s, 1e-22))
                continue;
            // Amounts above 1e-10 get s * 1e-12 added so that equal ones stay apart: 1e-5 at
            // indices 3 and 7 become 1e-5 + 3e-12 and 1e-5 + 7e-12.
            double key = Out(records[k], PART_ION, s, 0);
            if (key > 1e-10)
                key += s * 1e-12;
            byAmount.emplace(key, NameAt(r0, PART_ION, s)); // an equal key keeps the species placed first
        }
    }
    auto group = [&](int sign) {
        // Walking in reverse lists the largest amount first, index 7 before index 3 in the tie
        // above.
        for (auto it = byAmount.rbegin(); it != byAmount.rend(); ++it) {
            const int charge = SP::Charge(it->second);
            if (SignOf(charge) == sign)
                WriteSpeciesRow(out, records, last, unit, it->second, charge);
        }
    };
    WriteClassHeading(out, labelCations, last);
    group(1);
    // Each charged group ends with its species charge sum.
    WriteChargeSum(out, records, last, 1);
    WriteClassHeading(out, labelAnions, last);
    group(-1);
    WriteChargeSum(out, records, last, -1);
    WriteClassHeading(out, labelNeutral, last);
    group(0);
    out += kSeparatorLine;
}

void SOLS::WriteSpeciesByElement(std::string& out, SOL* const records[], int last, int unit, bool sorted)
{
    if (last < 0)
        return;
    const SOL* r0 = records[0];
    const SP* ions = r0->Part(PART_ION);
    auto ionRow = [&](const std::string& label, const std::string& name) {
        out += label + "\t" + UnitText(unit) + "\t";
        for (int k = 0; k <= last; ++k)
            out += G(IonValue(records[k], name, unit)) + "\t";
        out += "\n";
    };
    // H+ and OH- lead, outside any element group.
    ionRow("H+", "H+");
    ionRow("OH-", "OH-");
    const int keyRecord = KeyRecord(last);
    auto heading = [&](const std::string& element) {
        // Amm is headed as N(-3).
        out += (element == "Amm" ? std::string("N(-3)") : element) + Lang(" Species:", " Spezies:") + "\t---\t";
        DashCells(out, last);
        out += "\n";
    };
    for (int i = 0; i <= r0->LastIndex(PART_ELM); ++i) {
        if (!AnyAbove(PART_ELM, records, last, i, 1e-22))
            continue;
        const std::string element = NameAt(r0, PART_ELM, i);
        std::vector<std::string> species;
        if (r0->IsRedoxElement(i)) {
            // A redox element is shown by its valence states; one given as a total alone (the
            // mine water's Mn, whose Mn(2) the run does not report) groups its states' species.
            if (AnyStatePresent(records, last, element))
                continue;
            species = SpeciesOfStates(*r0, element);
        } else {
            // A plain element's species come from SpeciesOfElement, split at spaces.
            species = WordList(r0->SpeciesOfElement(element), ' ').words;
        }
        std::vector<std::string> present;
        for (const auto& s : species)
            if (!s.empty() && IonPresent(records, last, s))
                present.push_back(s);
        // An element without a species in the list is named with that, so that none is missing
        // without a word; one none of whose listed species the run reports has no group (its
        // heading would stand over nothing).
        if (present.empty()) {
            // The decoupled nitrogen names carry their species under the standard names.
            const bool decoupled = element == "Amm" || element == "Nitrite" || element == "Nzero";
            if (!decoupled
                && std::none_of(species.begin(), species.end(), [](const std::string& s) { return !s.empty(); })) {
                heading(element);
                out += Lang("(no species listed)", "(keine Spezies gelistet)") + std::string("\t---\t");
                DashCells(out, last);
                out += "\n";
            }
            continue;
        }
        heading(element);
        // Sorting reads unit code 0 of the KeyRecord record and lists the largest amount first.
        if (sorted) {
            std::map<double, std::string> byAmount;
            for (const auto& s : present)
                byAmount.emplace(IonValue(records[keyRecord], s, 0), s);
            present.clear();
            for (auto it = byAmount.rbegin(); it != byAmount.rend(); ++it)
                present.push_back(it->second);
        }
        for (const auto& s : present)
            ionRow(ions->Text(s, 1), s);
    }
}

void SOLS::WriteSiByState(std::string& out, SOL* const records[], int last)
{
    if (last < 0)
        return;
    const SOL* r0 = records[0];
    const SOL* rl = records[last];
    const int firstExtra = r0->LastMainIndex(PART_PHS) + 1;
    const std::string* legends[3] = {&legendEquilibrium, &legendSupersaturated, &legendUndersaturated};
    const int states[3] = {0, 1, -1};
    for (int g = 0; g < 3; ++g) {
        // A legend line goes out when the last record has a phase in that state, counted over
        // every phase.
        if (rl->CountPhasesInState(states[g]) > 0)
            out += *legends[g] + "\t---\t---\t---\n";
        for (int c = 0; c <= r0->LastIndex(PART_PHS); ++c) {
            const bool qualifies = QualifiesSi(records, last, c);
            // The extra-phase separator appears in the undersaturated group only.
            if (states[g] == -1 && c == firstExtra && qualifies)
                out += kSeparatorLine;
            // Rows are grouped by the last record's SI and shown when the phase qualifies in any
            // converged record.
            if (qualifies && SiState(rl->Part(PART_PHS)->ou3(c)) == states[g])
                WriteSiRow(out, records, last, c);
        }
    }
}

void SOLS::WriteSiSorted(std::string& out, SOL* const records[], int last, int kind)
{
    if (last < 0)
        return;
    const SOL* r0 = records[0];
    std::map<std::string, int> byKey; // std::string compares byte by byte, as unsigned characters
    for (int c = 0; c <= r0->LastIndex(PART_PHS); ++c) {
        const std::string name = NameAt(r0, PART_PHS, c);
        // Kind 42 orders by name, 43 by name variant 1 and then name; the map sorts the joined
        // keys.
        const std::string first = kind == 42 ? name : NameAt(r0, PART_PHS, c, 1);
        byKey.emplace(first + "_" + name, c);
    }
    for (const auto& [key, c] : byKey)
        if (QualifiesSi(records, last, c))
            WriteSiRow(out, records, last, c);
}

// ---- A whole part ----

bool SOLS::WriteTablePart(const std::string& path, SOL* const records[], int last, int kind)
{
    // Redox states are summed on every record before any row is built, so the records themselves
    // change.
    for (int k = 0; k <= last; ++k)
        records[k]->SumRedoxStates();
    std::string out;
    WriteHeadLine(out, records, last, kind);
    // Positive kinds use unit code 2 and negative kinds -2; kinds 21 and 25 pass 2 and 5
    // themselves, and an unknown kind leaves only the head line.
    const int u = kind > 0 ? 2 : -2;
    switch (kind) {
    case 1:
    case -1:
        WriteHeadRows(out, records, last, u);
        WriteParameterRows(out, records, last, u);
        WriteElementRows(out, records, last, u);
        break;
    case 2:
    case -2:
        WriteIonRows(out, records, last, u);
        break;
    case 3:
    case -3:
        WritePhaseAmountRows(out, records, last, u);
        break;
    case 4:
        WriteSiRows(out, records, last);
        break;
    case 5:
        WriteSurfaceExchangeRows(out, records, last, u);
        break;
    case 20:
    case -20:
        WriteSpeciesByCharge(out, records, last, u);
        break;
    case 21:
        WriteSpeciesSorted(out, records, last, 2);
        break;
    case 25:
        WriteSpeciesSorted(out, records, last, 5);
        break;
    case 30:
    case -30:
        WriteSpeciesByElement(out, records, last, u, false);
        break;
    case 35:
    case -35:
        WriteSpeciesByElement(out, records, last, u, true);
        break;
    case 41:
        WriteSiByState(out, records, last);
        break;
    case 42:
    case 43:
        WriteSiSorted(out, records, last, kind);
        break;
    default:
        break;
    }
    // Line ends become CR LF, and the result is whatever ReplaceFile returns.
    return ReplaceFile(path, ToCrLf(out));
}
