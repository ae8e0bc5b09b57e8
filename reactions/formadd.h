// TFormAdd: the reactions dialog behind the main window's "Reac" button. The user chooses what
// happens to the input water: up to four chemicals with an amount each (mmol/L or mg/L) added in
// one run, a change of its temperature, or, with "plot titration curves, etc.", a reaction series
// (one chemical dosed in steps up to a curve maximum, or a temperature profile). Options: open CO2
// system, fixed pe, no minerals (series), charge-balance check (single runs). The dialog computes
// nothing chemical: Start writes its choices to the settings and closes with a run mode that the
// main window reads (1 single run, 2 reaction series, -1 closed without a run).
#pragma once
#include "reacdialog.h"

#include <QString>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The message that refuses a reaction curve without a positive maximum amount.
QString CurveMaximumRefused(bool engl);

class TFormAdd : public TReacDialog {
    Q_OBJECT
public:
    explicit TFormAdd(QWidget* owner);
    ~TFormAdd() override;

    // ---- Handlers (public so that the main window's tests can drive the dialog) ----
    void BtRunClick();
    void CBnameChange(int row);
    void CBunitChange(int row);
    void CkClick(int row);
    void CkMoreClick();
    void CkPlotClick();
    void CkTempClick();
    void CkAllReacsClick();
    void ChPHSClick();
    // True when every box that Start uses holds a number it can use; else the first one is named,
    // with the reason, in a message.
    bool FieldsUsable();
    // The name of row n's amount box in messages: "Amount of HCl" / "Menge an HCl".
    QString AmountCaption(int row) const;

    // The amount of row n (1..4) in mmol/L; above REAC_MAX it is limited, the box rewritten and
    // the user told (the box, the amount typed and the maximum named). Negative when the row's unit cannot be used with
    // its molar mass.
    double ReactantAmountMmol(int row);
    double MolarMass(int row) const { return molarMass_[row]; }

    // ---- Controls (rows 1..4; index 0 is unused) ----
    std::array<QComboBox*, 5> CBnam{}; // reactant name
    std::array<QComboBox*, 5> CbW{};   // amount in the row's unit
    std::array<QComboBox*, 5> CB{};    // unit: "mmol/L", "mg/L"
    std::array<QCheckBox*, 5> Ck{};    // rows 2..4 switched on (Ck[1] is null)
    std::array<QLabel*, 5> Lnam{};     // formula of the reactant
    QCheckBox *CkAllReacs = nullptr, *CkMore = nullptr, *CkTemp = nullptr, *CkPlot = nullptr;
    QCheckBox *ChPHS = nullptr, *ChChrg = nullptr;
    QComboBox *CbStep = nullptr, *CbT0 = nullptr, *CbT = nullptr;
    QLabel *LbStep = nullptr, *LabT1 = nullptr, *LabT2 = nullptr;
    QFrame *Panel1 = nullptr, *Panel2 = nullptr, *PanelT = nullptr;

protected:
    void Activate() override;
    void Relayout() override;
    void UpdateTitle() override;
    void ShowHelp() override;

private:
    void BuildControls();
    void ReadReacSettings();
    void SetCaptions();
    void InitReactantRows();
    void FillAmountPresets(QComboBox* box);
    void LoadMainReactants(QComboBox* box);
    void SelectReactant(const std::string& name, int row);
    void FillTemperatureBoxes();
    void ShowResetToMax(int row, const QString& typed, double shownMax);
    void WriteReacSettings();
    void ShowMessage(const QString& text);
    void UpdateUnitChoice(int row);
    double TypedAmount(int row) const;

    std::array<double, 5> molarMass_{};
    std::array<int, 5> unitIndex_{};
    double maxAmount_ = 2000;
    double defaultCurveMax_ = 500.0;
    double curveMax_ = 500.0;
    double inputTemp_ = 25;
    double targetTemp_ = 45;
    double profileStart_ = 0, profileEnd_ = 0;
    bool pureWater_ = false;
};
