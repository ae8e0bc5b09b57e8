// Series tables: one row per step of a reaction or profile series, one column per quantity.
#include "sols.h"

#include "numfmt.h"
#include "sol.h"
#include "sp.h"
#include "textfile.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Every number cell of the table goes through G or F below, so all of them share this one
// separator.
char Sep()
{
    return numfmt::UserDecimalSeparator();
}

std::string G(double v, int p, int d)
{
    return numfmt::General(v, p, d, Sep());
}

std::string F(double v, int p, int n)
{
    return numfmt::Fixed(v, p, n, Sep());
}

// A record counts as failed when SOLS reports no convergence for it. Both the column choices and
// the data rows below test records with this.
bool Failed(const SOL* r)
{
    return SOLS::IsNoConvergence(*r);
}

// A column is decided by the steps that were solved: the values a failed or rejected run left in its
// record are stale and decide nothing.
bool AnyAboveSolved(int type, SOL* const records[], int last, int i, double bound, bool absolute)
{
    // The search runs back from last to find the latest solved step. When no step is solved, the
    // column is dropped.
    int lastSolved = -1;
    for (int k = last; k >= 0 && lastSolved < 0; --k)
        if (!Failed(records[k]))
            lastSolved = k;
    if (lastSolved < 0)
        return false;
    // The column's name is read from record 0, whatever range the caller asked for.
    const SP* list0 = records[0]->Part(type);
    const std::string name = list0->name(i, 0);
    // An O(0) element column is dropped when its value at the latest solved step is under 1e-6,
    // even if earlier steps went over the bound.
    if (type == PART_ELM && name == "O(0)" && records[lastSolved]->Part(type)->out(i, 0, 1) < 1e-6)
        return false;
    // A CO2(g) phase never gets a column of its own; when carbonate is set, its value is written
    // as pCO2 instead.
    if (type == PART_PHS && name == "CO2(g)")
        return false;
    for (int k = 0; k <= last; ++k) {
        if (Failed(records[k]))
            continue;
        // Values are compared in the stored unit (unit 0, factor 1), so the callers' bounds are in
        // that unit.
        double v = records[k]->Part(type)->out(i, 0, 1);
        if (absolute)
            v = std::fabs(v);
        if (v > bound)
            return true;
    }
    return false;
}

} // namespace

bool SOLS::WriteSeriesTable(int type, int first, int last, SOL* const records[], const std::string& path, int unit)
{
    // The error code keeps the filesystem calls from throwing. If the old file is still there
    // after the remove, or the range is negative or empty, nothing is written.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (std::filesystem::exists(path, ec) || first < 0 || last < first)
        return false;

    const SOL* rf = records[first];
    // Only the last record's #time decides the mode: a positive value labels rows by time in
    // seconds, anything else labels them by step number.
    const bool timeMode = records[last]->Const("#time") > 0;

    // Like the column choices below, this scans records 0..last rather than first..last, so the
    // set of columns does not depend on first.
    bool carbonate = false;
    for (int k = 0; k <= last && !carbonate; ++k)
        carbonate = !Failed(records[k]) && records[k]->Part(PART_ELM)->HasName("C(4)")
                    && records[k]->Elem("C(4)", 0) > 1e-22;

    std::vector<int> reactants;
    // A reactant gets a column when its absolute value goes over 1e-22 at any solved step.
    for (int r = 0; r <= rf->LastIndex(PART_REA); ++r)
        if (AnyAboveSolved(PART_REA, records, last, r, 1e-22, true))
            reactants.push_back(r);

    std::vector<int> quantities;
    for (int i = 0; i <= rf->LastIndex(type); ++i) {
        // The element S never gets a column; the other quantities need a signed value above 1e-10.
        if (type == PART_ELM && rf->NameAt(PART_ELM, i) == "S")
            continue;
        if (AnyAboveSolved(type, records, last, i, 1e-10, false))
            quantities.push_back(i);
    }

    std::vector<int> siColumns;
    if (type == PART_PHS) {
        for (int i = 0; i <= rf->LastIndex(PART_PHS); ++i) {
            for (int k = 0; k <= last; ++k) {
                // A phase gets an SI column once any solved step holds ou3 above -999 for it.
                if (!Failed(records[k]) && records[k]->Part(PART_PHS)->ou3(i) > -999) {
                    siColumns.push_back(i);
                    break;
                }
            }
        }
    }

    // UnitName may answer null; the unit cells then stay empty.
    const std::string unitName = SOL::UnitName(unit) ? SOL::UnitName(unit) : "";
    std::string out;

    // Row 1: the column heads the diagram finds its axes and curves by.
    out += timeMode ? "time\t" : "step\t";
    for (int r : reactants)
        out += "reac_" + rf->Part(PART_REA)->TextAt(r) + "\t";
    out += "pH\tpe\tEh\tTemp\t";
    out += english ? "EC_25\t" : "LF_25\t";
    if (carbonate)
        out += "Alkalinity\tpCO2\t";
    for (int i : quantities) {
        const std::string name = rf->NameAt(type, i);
        // The C(4) element is headed DIC, and ions are headed by their second name.
        if (type == PART_ELM)
            out += (name == "C(4)" ? std::string("DIC") : name) + "\t";
        else if (type == PART_ION)
            out += rf->NameAt(type, i, 1) + "\t";
        else
            out += name + "\t";
    }
    for (int i : siColumns)
        out += "SI_" + rf->NameAt(PART_PHS, i) + "\t";
    out += "\r\n";

    // Row 2: units.
    out += timeMode ? "sec\t" : "-\t";
    for (size_t r = 0; r < reactants.size(); ++r)
        out += unitName + "\t";
    // The literal is split in two so that the C is not read as part of the hex escape.
    out += "-\t-\tmV\t\xB0" "C\tuS/cm\t";
    if (carbonate)
        out += "mM\t-\t";
    for (size_t i = 0; i < quantities.size(); ++i)
        out += unitName + "\t";
    for (int i : siColumns)
        out += rf->NameAt(PART_PHS, i, 1) + "\t";
    out += "\r\n";

    // Data rows; a failed step keeps its place and says so in every value cell.
    const int valueCells = static_cast<int>(reactants.size()) + 5 + (carbonate ? 2 : 0)
                           + static_cast<int>(quantities.size()) + static_cast<int>(siColumns.size());
    for (int k = first; k <= last; ++k) {
        const SOL* r = records[k];
        if (Failed(r)) {
            // In time mode a failed step's time is stale too, so its first cell is missing as
            // well. In step mode the step number stays.
            out += timeMode ? std::string(kMissingCell) : std::to_string(k);
            out += "\t";
            for (int c = 0; c < valueCells; ++c)
                out += std::string(kMissingCell) + "\t";
            out += "\r\n";
            continue;
        }
        out += (timeMode ? F(r->Const("#time"), 6, 2) : std::to_string(k)) + "\t";
        for (int i : reactants)
            out += G(r->Part(PART_REA)->out(i, unit, 1), 8, 5) + "\t";
        out += F(r->Const("pH"), 8, 5) + "\t";
        out += F(r->Const("pE"), 8, 5) + "\t";
        out += F(r->Eh(), 8, 5) + "\t";
        out += F(r->Const("temp"), 6, 3) + "\t";
        out += F(r->ConductivityAtTemp(ecType), 6, 5) + "\t";
        if (carbonate) {
            // Alkalinity is scaled by 1000 to match the mM in its unit cell.
            out += F(r->Const("#Alk") * 1000, 6, 5) + "\t";
            const SP* phases = r->Part(PART_PHS);
            // pCO2 is the negated ou3 of CO2(g). HasName is checked first because Value3 answers 0
            // for a name the list lacks.
            out += (phases->HasName("CO2(g)") ? F(-phases->Value3("CO2(g)"), 6, 5) : std::string(kMissingCell)) + "\t";
        }
        for (int i : quantities) {
            const double v = r->Part(type)->out(i, unit, 1);
            // Negative amounts are written as 0.
            out += G(v < 0 ? 0 : v, 8, 5) + "\t";
        }
        for (int i : siColumns)
            out += F(r->Part(PART_PHS)->ou3(i), 8, 5) + "\t";
        out += "\r\n";
    }
    // The whole text is built in memory before this one write, so the result is the success of
    // WriteFileAtomic.
    return WriteFileAtomic(path, out);
}
