/*
 * Converts between the editor's unit codes and the values a solution record holds. Unit box text
 * becomes a code, a record value is shown in a field's unit, and a typed number is stored back.
 * Only the nitrogen, phosphorus and CaCO3 branches of ShowValue multiply by the density factor
 * themselves. StoreValue never divides by it; ScaleMassEntry does that afterwards, for mass codes
 * only.
 */
#include "editconv.h"

#include "numfmt.h"
#include "sol.h"

namespace editconv {

namespace {

bool Starts(const std::string& text, const char* head)
{
    return text.rfind(head, 0) == 0;
}

bool IsNitrogen(const std::string& name)
{
    return name.find("N(") != std::string::npos || name == "Amm";
}

} // namespace

int UnitCode(const std::string& t)
{
    if (Starts(t, " mol/"))
        return EU_MOLL;
    if (Starts(t, " mmol"))
        return EU_MMOLL;
    if (Starts(t, " \xB5mol"))
        return EU_UMOLL;
    if (Starts(t, " g/"))
        return EU_GL;
    if (Starts(t, " mg/"))
        return EU_MGL;
    if (Starts(t, " \xB5g/"))
        return EU_UGL;
    if (Starts(t, " mg N"))
        return EU_MGN;
    if (Starts(t, " mg P"))
        return EU_MGP;
    // A substring test after the prefix tests: " ppm CaCO3" matches no prefix and gets EU_CACO3.
    if (t.find("CaCO3") != std::string::npos)
        return EU_CACO3;
    return EU_MGL;
}

double DensityFactor(const SOL& sol)
{
    const double d = sol.Const("#dens");
    // A missing, zero or negative density gives 1, so the factor never zeroes or flips a shown
    // value.
    return d > 0 ? d : 1.0;
}

double ShowValue(const SOL& sol, const std::string& name, int tag)
{
    const double d = DensityFactor(sol);
    // Example: 2 mmol/L of N(5) in mg N/L shows 2 × 14.0067 = 28.0134, times the density.
    if (IsNitrogen(name) && tag == EU_MGN)
        return sol.Elem(name, EU_MMOLL) * MolarMassN * d;
    if (name == "P") {
        switch (tag) {
        case EU_GL: return sol.Elem("P", EU_MOLL) * MolarMassPO4 * d;
        case EU_MGL: return sol.Elem("P", EU_MMOLL) * MolarMassPO4 * d;
        case EU_UGL: return sol.Elem("P", EU_UMOLL) * MolarMassPO4 * d;
        case EU_MGP: return sol.Elem("P", EU_MMOLL) * MolarMassP * d;
        default: break;
        }
    }
    if ((name == "Ca" || name == "Mg") && tag == EU_CACO3)
        return sol.Elem(name, EU_MMOLL) * MolarMassCaCO3 * d;
    return sol.Elem(name, tag);
}

void StoreValue(SOL& sol, const std::string& name, double v, int tag)
{
    // Nothing is stored for an element the record does not hold.
    if (!sol.HasName(PART_ELM, name))
        return;
    if ((name == "Ca" || name == "Mg") && tag == EU_CACO3) {
        sol.SetElem(name, v / MolarMassCaCO3, EU_MMOLL);
    } else if (IsNitrogen(name) && tag == EU_MGN) {
        sol.SetElem(name, v / MolarMassN, EU_MMOLL);
    } else if (name == "P" && (tag == EU_GL || tag == EU_MGL || tag == EU_UGL)) {
        // Mass divided by the PO4 molar mass gives moles: g/L becomes mol/L, mg/L mmol/L, the
        // micro unit umol/L.
        const int molar = tag == EU_GL ? EU_MOLL : tag == EU_MGL ? EU_MMOLL : EU_UMOLL;
        sol.SetElem("P", v / MolarMassPO4, molar);
    } else if (name == "P" && tag == EU_MGP) {
        sol.SetElem("P", v / MolarMassP, EU_MMOLL);
    } else {
        sol.SetElem(name, v, tag);
    }
}

void ScaleMassEntry(SOL& sol, const std::string& name, int tag, double d)
{
    // Molar codes (tag >= 0) are left alone; the negated test also rejects a NaN density.
    if (tag >= 0 || !(d > 0) || !sol.HasName(PART_ELM, name))
        return;
    sol.SetElem(name, sol.Elem(name, UNIT_STORED) / d, UNIT_STORED);
}

std::string ShowText(double v, char sep)
{
    std::string t = numfmt::General(v, 5, 3, sep);
    return t == "0" ? std::string() : t;
}

double AlkalinityFactor(const std::string& t)
{
    if (t.find("mmol/L") != std::string::npos || t.find("meq/L") != std::string::npos
        || t.find("mval/L") != std::string::npos)
        return 1000;
    if (t.find("CaCO3") != std::string::npos)
        return 50040;
    if (t.find("\xB0" "dH") != std::string::npos)
        return 2809;
    // No matching unit gives 0; a caller dividing by it must check for that.
    return 0;
}

} // namespace editconv
