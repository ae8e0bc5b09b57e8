// The arithmetic of the water-analysis editor, apart from its widgets: the unit codes of its
// unit boxes, the value an element field shows in its unit, the value a field's number stores
// into the solution record, the alkalinity units, and the density correction of mass units.
//
// Unit codes: 1 mol/L, 2 mmol/L (the record's unit), 3 umol/L, -1 g/L, -2 mg/L, -3 ug/L, and the
// editor's own -4 mg N/L, -5 mg P/L, -7 mg/L as CaCO3. Phosphate in g/L, mg/L and ug/L means PO4.
//
// Mass units are shown with the record's density "#dens" and stored without it; the editor then
// divides every element entered in a mass unit by that density. The nitrogen, phosphorus and
// CaCO3 units take the density exactly as the plain mass units do, so that a water saved and
// read back shows the numbers that were typed.
#pragma once
#include <string>

class SOL;

namespace editconv {

inline constexpr double MolarMassN = 14.0067;
inline constexpr double MolarMassPO4 = 94.9714;
inline constexpr double MolarMassP = 30.9738;
inline constexpr double MolarMassCaCO3 = 100.0893;

enum EditUnit : int {
    EU_MOLL = 1,
    EU_MMOLL = 2,
    EU_UMOLL = 3,
    EU_GL = -1,
    EU_MGL = -2,
    EU_UGL = -3,
    EU_MGN = -4,
    EU_MGP = -5,
    EU_CACO3 = -7,
};

// The unit code of a unit box text (code page 1252 bytes): " mol/", " mmol", " \xB5mol", " g/",
// " mg/", " \xB5g/", " mg N", " mg P", "CaCO3" tested in this order; anything else is mg/L.
int UnitCode(const std::string& unitText);

// The record's density factor "#dens" (1 when it holds none).
double DensityFactor(const SOL& sol);

// The value of the element in the field's unit (the record must hold the element).
double ShowValue(const SOL& sol, const std::string& name, int tag);

// Stores the number v typed in the unit `tag` as the element's value (no density); nothing when
// the record does not hold the element.
void StoreValue(SOL& sol, const std::string& name, double v, int tag);

// Divides the element's value by d when the record holds it and tag is a mass unit (tag < 0).
void ScaleMassEntry(SOL& sol, const std::string& name, int tag, double d);

// The field text of a shown value: general format, 5 digits, 3 exponent digits, the user's
// decimal separator; "0" becomes the empty text.
std::string ShowText(double v, char sep);

// Units per eq/L of an alkalinity unit text: 1000 for mmol/L, meq/L, mval/L; 50040 for CaCO3;
// 2809 for degrees dH ("\xB0dH" in code page 1252); 0 for anything else.
double AlkalinityFactor(const std::string& unitText);

} // namespace editconv
