// TFI2: the dosage frame of the run window. After a run with a pH target it answers how much of
// the dosing chemical brings the water from its pH to the reached pH, in mmol/L and in mg/L, with
// a note when minerals would precipitate but precipitation was not allowed.
#pragma once
#include "runcomposer.h"

#include <QFrame>
#include <QString>

#include <string>

class QLabel;
class SOL;

// What the run that found the dosage reached: its pH and its ionic strength (mol/kg). The passes
// that follow run the same dose again; a water with two states at this dose may land on the other.
struct DosageTargetRun {
    double ph = 0;
    double ionicStrength = 0;
};

class TFI2 : public QFrame {
    Q_OBJECT
public:
    explicit TFI2(QWidget* owner = nullptr);

    // Fills the frame from the run's three waters (input, output 1 without precipitation, output 2
    // with precipitation; kept, not copied) and the settings REAC_1, IS_PH_FIX, IS_PH_FIX_PRECIP.
    // With the dosage run's state the heading gives the pH that run reached, and when the pass of
    // the same dose (output 1, or output 2 with precipitation) lands elsewhere the frame says that
    // the water has two states at this dose and shows both.
    // With the water the run started from, a balanced start is the pH the heading starts from, and
    // the sentence below the dosage names it with its balance and the analysed pH.
    void ShowDosageResult(SOL* const* sols, const char* chargeElement, bool pco2Fixed, bool reaction,
                          const DosageTargetRun* targetRun = nullptr, const RunStart* start = nullptr);

    // True when the pass of the dose landed on another state than the dosage run (pH apart by more
    // than half of the shown last digit).
    static bool TwoStates(double targetRunPh, double passPh);

    // "%.Nf unit" with 1 decimal from 100 on, 2 from 10, 3 from 1 and 4 below; "0" near zero.
    static QString DosageValueText(double x, const QString& unit);

    QFrame* PanMain = nullptr;
    QLabel *LpH = nullptr, *LRea1 = nullptr, *LRea2 = nullptr, *LReaNa = nullptr, *LReaNb = nullptr;
    QFrame *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr;
    QFrame* PanNote = nullptr;
    QLabel *Lp0 = nullptr, *Ln1a = nullptr, *Ln1b = nullptr, *Ln2a = nullptr, *Ln2b = nullptr, *Ln2c = nullptr,
           *Ln3a = nullptr, *Ln3b = nullptr;
    QLabel* LStates = nullptr; // the two states of the water at this dose (hidden with one)
    QLabel* LRange = nullptr;  // the result beyond the range of the activity model (hidden within)
    QLabel* LStart = nullptr;  // the balanced water the dosage starts from (hidden for the analysed one)

    SOL* const* Sols = nullptr;
    std::string ChargeName;
    bool Engl = false;
    bool PCO2Fixed = false;
    bool ReactionRun = false;
    bool PhasesPresent = false;
    bool Acidify = false;
    bool PrecipAllowed = false;
    bool HasTargetRun = false;
    DosageTargetRun TargetRun;
    RunStart Start;

private:
    void ShowReagent(class PAR& par, QLabel* name, QLabel* mM, QLabel* mgL);
    void ShowPanels();
    void ShowNotes();
};

// The end of the note on precipitation: the pH without and with it, with as many decimals (2 to
// 4) as tell them apart, or that it changes by less than 0.0001.
QString PrecipitationPhText(bool engl, double from, double to);
