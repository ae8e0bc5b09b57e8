// TFormBf: the buffer and standard-solution dialog. The user composes a solution from a volume of
// pure water and up to four chemicals, each with the volume added (mL), the chemical, an amount in
// mmol, mmol/L, mg, mg/L or weight percent and, for weight percent, the density of the stock
// solution (from the density tables where one is known). Start turns every amount into mmol and
// into mmol/L in the total volume, writes the rows and the reactants REAC_1..REAC_4 to the settings
// and opens the input preparation (TFormBf2); when that is accepted the dialog closes with RunMode
// 1 and the main window runs the standard run, which adds the chemicals to pure water. The dialog
// itself runs no engine computation.
#pragma once
#include "bufprep.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class NDENS;
class NGAS;

class TFormBf : public QDialog {
    Q_OBJECT
public:
    explicit TFormBf(QWidget* owner);
    ~TFormBf() override;

    int RunMode = -1;         // 1 after the input preparation was accepted
    bool CheckCharge = false; // ChChrg when Start was pressed

    // Handlers (public so that the main window's batch runs and tests can drive the dialog). Row
    // handlers take the row number 1..4.
    void FormActivate();
    void CkClick(int n);
    void Ck0Click();
    void CkSClick();
    void CBnameChange(int n);
    void CBunitChange(int n);
    // A volume, amount or density box was edited: row 0 for the pure-water and input-water boxes.
    void CBwertChange(QComboBox* box, int n);
    void ChCO2Click();
    void ChPEClick();
    void ChPHSClick();
    void BtRunClick();
    // True when every box that Start uses (the switched-on rows, the water, the fixed pe and the
    // partial pressure) holds a number it can use; else the first one is named, with the reason.
    bool FieldsUsable();
    void BtBackClick();
    void BtHelpClick();
    void BtSetupClick();

    // What Start computes and writes (public for the tests).
    void ComputeBufAmounts();
    void WriteBufSettings();
    void ShowChemDensity(int n);
    void FillAmountPresets(QComboBox* box, int unit);
    void UpdateTitle();

    const BufAmounts& Amounts() const { return amounts_; }
    double MolarMass(int n) const { return molarMass_[static_cast<size_t>(n - 1)]; }

    // Rows 1..4 at index 0..3.
    std::array<QCheckBox*, 4> Ck{};
    std::array<QComboBox*, 4> CbV{}, CBnam{}, CbW{}, CB{}, CbD{};
    std::array<QLabel*, 4> Lnam{};
    QCheckBox *Ck0 = nullptr, *CkS = nullptr;
    QComboBox *CbV0 = nullptr, *CbVS = nullptr;
    QLabel *LbH2O = nullptr, *LbSol = nullptr, *LDens = nullptr;
    QFrame *Shape1 = nullptr, *Panel1 = nullptr, *PanelC = nullptr, *Line = nullptr, *Panel3 = nullptr;
    QCheckBox *ChCO2 = nullptr, *ChPE = nullptr, *ChPHS = nullptr, *ChChrg = nullptr;
    QComboBox *CBCO2 = nullptr, *CBCO2u = nullptr, *CBpe = nullptr, *CbStep = nullptr;
    QLabel *LbCO2 = nullptr, *LbPE = nullptr, *LbStep = nullptr;
    QPushButton *BtRun = nullptr, *BtBack = nullptr, *BtHelp = nullptr, *BtSetup = nullptr;
    QLabel *LbVol = nullptr, *LbConc = nullptr, *LbConc2 = nullptr, *LbDens = nullptr, *LbDens2 = nullptr,
           *LbNote = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void BuildRow(int n, int y);
    void BuildOptions();
    void SetCaptions();
    void SetRowChemical(int n, const std::string& stored);
    void EnableRow(int n, bool on);
    int RowUnit(int n) const;
    // The number in a box; an empty box, or a text that is no number, counts as 0 (not used).
    static double BoxValue(const QComboBox* box);

    bool engl_ = true;
    bool activated_ = false;
    bool pco2Set_ = false;
    std::string redoxReagent_;
    std::array<double, 4> molarMass_{};
    BufAmounts amounts_;
    int collapsedHeight_ = 0, expandedHeight_ = 0;
    QString densityRequest_, densitySource_, densityHint_;
    std::unique_ptr<NDENS> densities_;
    std::unique_ptr<NGAS> co2_;
};
