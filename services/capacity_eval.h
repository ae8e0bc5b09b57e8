// The carbonate system and buffer capacities of one water as the buffer-capacity panel shows
// them: the acid capacities to pH 4.3 and 8.2 (KS4.3, KS8.2) and the base capacities (KB4.3,
// KB8.2) found by titrating with HCl or NaOH, each without minerals (pass 0) and with mineral
// precipitation (pass 1); M and P alkalinity, the carbonate species, the CO2 partial pressure,
// total, carbonate and non-carbonate (or pseudo) hardness and the hardness class; and the texts
// of the panel's labels in the chosen language.
#pragma once
#include "carb_balance.h"
#include "numfmt.h"
#include "paneltexts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class SOL;

// A capacity that was not determined (the water is already on the other side of the target pH)
// and one whose titration failed.
inline constexpr double CapacityNotDetermined = -999.0;
inline constexpr double CapacityFailed = -9999.0;

// One pass of titrations.
struct CapacityPass {
    double ks43 = CapacityNotDetermined, ks82 = CapacityNotDetermined; // meq/L
    double kb43 = CapacityNotDetermined, kb82 = CapacityNotDetermined;
    double dic = 0, hco3 = 0, co2 = 0, co3 = 0; // mmol/L after the speciation run
    double pH = 0;
    double pCO2 = 0; // -log10 of the CO2 partial pressure in atm
    double mAlk = 0; // M alkalinity, meq/L
    double th = 0;   // total hardness, meq/L
    double kh = 0;   // carbonate hardness (the alkalinity, not below 0, at most th), meq/L
    double nch = 0;  // th - alkalinity: non-carbonate hardness, or pseudo hardness when negative
    bool minerals = false; // a mineral precipitated in the NaOH titration to pH 8.2
    bool speciationSolved = false;
    bool balancedOnPH = false; // the water's pH is the one that balances its charge, not the analysed one
    DicBalance dicBalance; // whether the DIC is the one that balances the water's charge, and why not
    // When the balance was made: that balanced water itself (the speciation run's result, marked as
    // balanced on C(4)), so that a report can print its figures beside its DIC.
    std::shared_ptr<const SOL> balancedWater;
};

struct CapacityValues {
    std::array<CapacityPass, 2> pass; // 0 without minerals, 1 with mineral precipitation
    QString fileStem;                 // the water's name in the headline
};

// The evaluation of a water: its values and the sum of the pass results (0 when every run of
// both passes solved).
struct CapacityResult {
    CapacityValues values;
    int code = 0;
};

// The titrations of a pass, in their order: which ones run at the water's pH (a pH of exactly
// 8.2 runs KB8.2 and KS8.2, one of exactly 4.3 KB4.3 and KS4.3).
enum class Titration { KB82, KB43, KS43, KS82 };
struct TitrationPlan {
    Titration which;
    const char* labelFormat; // run label with the pass name for %s
    double targetPH;
    const char* reagent;
    bool acid; // HCl titrations drop the pe target and, with minerals, let every mineral reach SI 0
};
inline constexpr std::array<TitrationPlan, 4> Titrations{{
    {Titration::KB82, "KB82_%s", 8.2, "NaOH", false},
    {Titration::KB43, "KB43_%s", 4.3, "NaOH", false},
    {Titration::KS43, "KS43_%s", 4.3, "HCl", true},
    {Titration::KS82, "KS82_%s", 8.2, "HCl", true},
}};
bool TitrationRuns(Titration t, double pH);
double& CapacityOf(CapacityPass& pass, Titration t);

// A titration whose result ends more than 0.5 pH units from its target failed.
bool MissedTargetPH(double pH, double target);

// The capacity in meq/L from the change of the pH-fixing reagent that the engine reports (mol;
// negative when the reagent went into the water).
inline double CapacityFromReagentChange(double molChange)
{
    return -1000 * molChange;
}

// Takes the speciation run's result: species, pH, pCO2, alkalinity and hardness.
void TakeSpeciation(const SOL& water, CapacityPass& pass);

// The hardness class of a total hardness in meq/L, each language in its own scale: in English the
// US classes (up to 1.2 "soft water", 2.4 "moderately hard", 3.6 "hard water", above "very hard
// water"; the caption says "US scale"); in German the classes of the washing and cleaning agents
// act with their degrees (up to 3.0 "weich" (bis 8,4 °dH), 5.0 "mittel", above "hart").
QString HardnessClass(double th, bool engl);
// The hint of the class: the scale with its ranges.
QString HardnessScaleHint(bool engl);

// What the panel shows besides the label texts.
struct CapacityDisplay : PanelTexts {
    bool withMinerals = false;      // the with-minerals values and the note are visible
    bool pseudoHardness = false;    // NCH < 0: "PsH" / "SH"
    bool hardnessClassFailed = false; // the speciation did not solve: the class row in yellow
    QStringList failedRows;         // value labels of rows that show "no numerical solution"
};

// The captions and hints that never change, in the chosen language.
PanelTexts CapacityFixedCaptions(bool engl);

// Every label text from the values; higher precision adds one decimal to the species,
// alkalinity, hardness and pressure formats (not to the capacities).
CapacityDisplay CapacityResultTexts(const CapacityValues& v, bool engl, bool highPrecision,
                                    char sep = numfmt::UserDecimalSeparator());
