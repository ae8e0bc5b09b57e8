// What the buffer and standard-solution dialog computes, without any window: a solution made of a
// volume of pure water and up to four chemicals, each with the volume (mL) that is added, an amount
// in one of five units and, for weight percent, the density of its stock solution. Every amount is
// turned into mmol, the volumes add up to the total volume, and each chemical's concentration in the
// mixture (mmol/L) is what the standard run then adds to pure water. The texts of the worked
// conversion that the input-preparation window shows are built here too.
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <string_view>

// The units of a chemical row, as indices of the unit list.
enum BufUnit : int { BufMmol = 0, BufMmolPerL = 1, BufMg = 2, BufMgPerL = 3, BufWeightPercent = 4 };
inline constexpr int BufUnitCount = 5;
inline constexpr int BufRowCount = 4;
// A sum of concentrations (mmol/L) from which the model is no longer fit for the solution.
inline constexpr double BufConcentrationLimit = 2500.0;

// The unit list of the language: "mmol", "mmol/L", "mg", "mg/L", "wt%" (German "Gew.-%").
QStringList BufUnitTexts(bool engl);

// Amount in mmol of a row: amount as typed in the unit, volume of the row in mL, molar mass in
// g/mol and stock density in g/cm3. Mass units and weight percent give 0 without a molar mass
// above 0; a unit outside the list (none selected) gives 0.
double BufAmountMmol(int unit, double amount, double volumeMl, double molarMass, double density);

struct BufRow {
    bool on = false;
    int unit = -1; // index of the unit list, -1 when none is selected
    double amount = 0;
    double volume = 0; // mL
    double molarMass = 0; // g/mol
    double density = 1; // g/cm3
};

struct BufAmounts {
    double totalVolume = 0; // mL
    std::array<double, BufRowCount> mmol{};
    std::array<double, BufRowCount> concentration{}; // mmol/L in the total volume
};

// The rows' amounts, the total volume (switched-on rows plus the pure-water and input-water
// volumes, which the caller passes as 0 when their rows are off) and the concentrations; all
// concentrations are 0 when the total volume is not above 0.
BufAmounts ComputeBufAmounts(const std::array<BufRow, BufRowCount>& rows, double pureWaterMl, double inputWaterMl);

// Too much for the model: the sum of the concentrations is at the limit or above.
bool BufConcentrationTooHigh(double concentrationSum);
// The calculation may start: a total volume above 0 and a sum of concentrations below the limit.
bool BufMayGoOn(double totalVolume, double concentrationSum);

// A reactant name as the preparation window shows it: "org_" or "Mineral_" cut from its front.
std::string BufShortName(const std::string& name);

// ---- Number texts (user's decimal separator) ----

// Shortest text of a number, as the boxes show it (up to 15 significant digits).
QString BufNumberText(double v);
// Amounts and concentrations of the preparation window: "0" for |x| <= 1e-10; otherwise no
// decimals from 100 on, 1 from 10 on, 2 from 1 on, else 3 (also for a negative value), and two
// significant digits where 3 decimals would show 0.000 (0.000050), so a small amount never reads
// as none.
QString BufFixedValue(double x);

// Step 1 of the preparation window: how the amount of a row in the unit of unitText became mmol,
// with symbols (detail false) or with the row's numbers. Empty for "mmol" and for a unit text
// that is not in the lists.
QString BufStep1Formula(const QString& unitText, double amount, double volumeMl, double density, double molarMass,
                        bool detail, bool engl);
// Step 2: " = <amount text> mmol / Vol_total", or with numbers "... / <total volume in L> L".
QString BufStep2Formula(const QString& amountText, double totalVolumeMl, bool detail);

// ---- Presets of the boxes ----

// Amount presets of a unit (mmol and mmol/L; mg and mg/L; weight percent).
QStringList BufAmountPresets(int unit);
// The concentration range of a density table appended to the weight-percent presets: from w1
// (the number on the table's line 2, when below 1, else 1) in steps of 1 below wmax, or ten steps
// when wmax is 1 or less, then wmax.
QStringList BufValueRange(double w1, double wmax);
QStringList BufVolumePresets();  // mL
QStringList BufDensityPresets(); // 0.80 .. 1.90 g/cm3
