// The calcite saturation of one water as the calcite panel shows it: the values that its five
// engine runs give (the water at its own and at the evaluation temperature, calcite equilibrium by
// dissolving or precipitating calcite, by CO2 exchange, and at unaltered calcium and carbonate),
// the verdict, the Langelier index, the dissolution capacity, the parts of the carbonic acid, and
// the texts of the panel's labels in English (names ending "_EN") and German ("_DE").
#pragma once
#include "carb_balance.h"
#include "numfmt.h"
#include "paneltexts.h"

#include <QString>

class SOL;

struct CalciteValues {
    double tIn = 0;           // temperature of the input water, degrees C
    double t = 0;             // evaluation temperature, degrees C
    double pH0 = 0;           // pH of the input water at tIn
    double pH = 0;            // pH at t
    double pHC = 0;           // pH after calcite equilibrium by dissolving or precipitating calcite
    double pHA = 0;           // pH after calcite equilibrium by CO2 exchange
    double pHL = 0;           // pH of calcite saturation at unaltered calcium and carbonate
    double si = 0;            // saturation index of calcite at t
    double dCa = 0;           // calcium dissolved (>= 0) or precipitated (< 0) to reach saturation, mmol/L
    double ionicStrength = 0; // mmol/L
    double mCO2 = 0;          // molar masses, g/mol
    double mCalcite = 0;
    double freeCO2 = 0;        // mg/L at t
    double equilibriumCO2 = 0; // dissolved CO2 in calcite equilibrium reached by CO2 exchange, mg/L
    double boundCO2 = 0;       // mg/L: total CO2 less free CO2
    double halfBoundCO2 = 0;   // mg/L: the CO2 of the bicarbonate species
    double firmlyBoundCO2 = 0; // mg/L: the rest of the bound CO2 (carbonate species), not below 0
    // Whether the runs of calcite equilibrium solved: a run that did not is shown as failed.
    bool saturationSolved = true;  // pH_C and dCa
    bool co2ExchangeSolved = true; // pH_A and the equilibrium CO2
    bool langelierSolved = true;   // pH_L
    DicBalance dicBalance;         // the first run's charge balance on DIC (CHRG "no"), or why not
    // The evaluated water differs from the analysis: its pH balances its charge, or reactions were
    // added. pH0 and tIn are then the analysis's (inputRead) and the pH row says which water it is.
    bool balancedOnPH = false;
    bool reacted = false;
    bool inputRead = true; // pH0 and tIn are the analysed water's, not the evaluated one's
};

// How an evaluation ended: done (runs 1 and 2 solved; runs 3 to 5 carry their own flags), refused
// because the water lacks DIC or calcium (no engine run), or the water could not be solved.
enum class CalciteOutcome { Done, MissingDIC, MissingCa, NoSolution };

struct CalciteResult {
    CalciteOutcome outcome = CalciteOutcome::NoSolution;
    CalciteValues values;
};

// The refusal of a water: MissingDIC when its C(4) is not above 0, else MissingCa when its
// calcium is not above 0, else Done.
CalciteOutcome CalciteRefusal(const SOL& water);

// The first three follow the pH against pH_C. The others where that comparison leaves the
// side open or contradicts the amount beside it: a strongly buffered water (much DIC) precipitates
// or dissolves calcite without moving its pH by 0.03, so the calcite precipitation potential
// decides; failing that the saturation index (little calcium beside much carbonate).
enum class CalciteVerdict {
    Corrosive = 0,
    ScaleForming = 1,
    Equilibrium = 2,
    CorrosiveBySI = 3,
    ScaleFormingBySI = 4,
    CorrosiveByCCPP = 5,
    ScaleFormingByCCPP = 6,
};

// Corrosive when pH < pH_C - 0.03, scale forming when pH > pH_C + 0.03, else in equilibrium
// (a difference of exactly 0.03 is equilibrium).
CalciteVerdict JudgeCalcite(double pH, double pHC);

// Beyond this saturation index a water is not shown as in equilibrium with calcite.
inline constexpr double SaturationIndexTolerance = 0.1;
// A calcite precipitation potential that the panel shows as 0.05 mmol/L (5 mg/L of CaCO3) or
// more, either way, in its two decimals: a water with it is not shown as in equilibrium.
inline constexpr double PrecipitationPotentialTolerance = 0.045;

// The verdict beside the saturation index and the calcite that dissolves (dCa >= 0, mmol/L) or
// precipitates: a precipitation potential of PrecipitationPotentialTolerance or more decides the
// side, else a saturation index beyond SaturationIndexTolerance, else the pH against pH_C. Where
// the pH says the same side, the verdict is the pH's own; so the verdict never says equilibrium
// beside a potential that is not small, nor the opposite of the index and the amount shown.
CalciteVerdict JudgeCalcite(double pH, double pHC, double si, double dCa);

// The Langelier index as the panel defines it: pH - pH_C.
inline double LangelierIndex(double pH, double pHC)
{
    return pH - pHC;
}

// Sum of the dissolved species whose name holds "HCO3" (main and extra entries), mmol/L.
double SumBicarbonateSpecies(const SOL& water);

// Takes from the analysed water (the run's input water) the pH and temperature of the pH_0 row.
void TakeAnalysedWater(const SOL& analysed, CalciteValues& v);

// Takes the water at the evaluation temperature (the second run's result): molar masses, free
// CO2, the parts of the bound CO2, pH, calcite saturation index and ionic strength.
void TakeWaterAtT(const SOL& water, CalciteValues& v);

// The parts of the carbonic acid from DIC (mmol/L), the free CO2 (mg/L), the sum of the
// bicarbonate species (mmol/L) and the molar mass of CO2.
void SetCarbonicAcidParts(CalciteValues& v, double dic, double sumHCO3);

// What the panel shows besides the label texts.
struct CalciteDisplay : PanelTexts {
    bool co2PanelVisible = true; // the parts of the carbonic acid (pH >= 4)
    bool pHaRowVisible = true;   // the pH after CO2 exchange (a value above 0, or its failure)
    bool germanLineSwapped = false; // German amount line with the verdict: colours swapped
};

// The captions that never change (set once when the panel is built).
PanelTexts CalciteFixedCaptions();

// Every label text of both language panels from the values, with pH values to two decimals or,
// with higher precision, three; sep is the decimal separator of shown numbers.
CalciteDisplay CalciteResultTexts(const CalciteValues& v, bool highPrecision,
                                  char sep = numfmt::UserDecimalSeparator());

// The message labels (LMsg_EN, LMsg_DE) when the water lacks a component ("DIC" or "Ca") or
// when the water could not be solved.
PanelTexts CalciteMissingComponent(const QString& component);
PanelTexts CalciteNoSolution();
