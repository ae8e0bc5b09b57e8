// TFI1: the result frame of the run window. It sums up a finished standard run over the three
// waters of the run (input, output 1 without and output 2 with mineral equilibria): reactants
// added, minerals dissolved and precipitated, pH and the charge-balance quantity in the three
// waters, and in the detail view the largest changes of solutes.
#pragma once
#include <QFrame>
#include <QString>

#include <array>
#include <string>

class QComboBox;
class QLabel;
class SOL;

class TFI1 : public QFrame {
    Q_OBJECT
public:
    explicit TFI1(QWidget* owner = nullptr);

    // The run window's three waters (kept, not copied), CHRG, and the run's flags.
    void ShowReacResult(SOL* const* sols, const char* chargeElement, bool pco2Fixed, bool reaction,
                        bool inputHasMinerals);
    // The water a reaction started from where the run balanced it (start_note.h); empty: none shown.
    void ShowStartNote(const QString& note);
    void ToggleResultDetail();
    void UpdateResultPanel();
    void CBunitClick() { UpdateResultPanel(); }

    // The number text of a value: decimals by magnitude (one more in the detail view or for a
    // reactant amount), "%.1e" below 0.001, "0" near zero.
    static QString FormatValue(double x, bool extra);

    // Reactants, dissolution, precipitation: rows 1..4 (index 0..3), amount and name.
    struct Rows {
        std::array<QLabel*, 4> amount{};
        std::array<QLabel*, 4> name{};
    };
    QFrame *PanR = nullptr, *PanD = nullptr, *PanP = nullptr, *PanB = nullptr, *PanE = nullptr, *PanNote = nullptr,
           *PanC = nullptr, *PanY = nullptr;
    QLabel *LRunit = nullptr, *LRname = nullptr, *LDunit = nullptr, *LDname = nullptr, *LabU = nullptr,
           *Lppt = nullptr, *LbArrV = nullptr;
    Rows Rea, Dis, Phs;
    QLabel *L1n = nullptr, *L1a = nullptr, *L1b = nullptr, *L1c = nullptr;
    QLabel *L2n = nullptr, *L2a = nullptr, *L2b = nullptr, *L2c = nullptr;
    QLabel *LmM = nullptr, *LmM2 = nullptr, *L9b = nullptr, *LabA = nullptr, *LabB = nullptr, *LabC = nullptr;
    QComboBox* CBunit = nullptr;
    QLabel *LInp = nullptr, *LOut1 = nullptr, *LOut2 = nullptr, *LnoP = nullptr;
    QLabel *LabInp = nullptr, *LabOu1 = nullptr, *LabOu2 = nullptr;
    std::array<QLabel*, 4> Ln{}, La{}, Lb{}, Lc{}, Lm{};
    QLabel *LNote1 = nullptr, *LNote2 = nullptr;
    QLabel* LStart = nullptr; // the balanced start water of a reaction (hidden in the detail view)
    QFrame *LinePhsV = nullptr, *LineV1 = nullptr, *LineV3 = nullptr, *Dot3 = nullptr, *S9b = nullptr;

    SOL* const* Sols = nullptr;
    std::string ChargeName;
    bool Engl = false;
    bool PCO2Fixed = false;
    bool ReactionRun = false;
    bool InputHasMinerals = false;
    bool PhasesPresent = false;
    bool TempOnly = false;
    bool PhFix = false;
    bool PeFix = false;
    bool ChargeOnPh = false;
    bool ChargeInInput = false;
    bool Detail = false;
    bool HighIonicStrength = false;
    bool Res125 = false;

private:
    void SetResultCaptions(class PAR& par);
    void ShowReactants(class PAR& par);
    bool ShowReactantRow(class PAR& par, int key, int row);
    void ShowDissolvedPhases();
    void ShowPrecipitatedPhases();
    void ShowSoluteChanges();
    QString Value(double x, bool reactantAmount = false) const;
    std::string ChargeQuantity() const;
};
