// TFormPh: the target-pH dialog behind the main window's menu entry "Dosage of chemicals to attain a
// target pH". The user chooses to raise the pH of the input water (neutralisation) or to lower it
// (acidification), the target pH, the chemical that is dosed, whether minerals may precipitate,
// and the run's options (open CO2 system, fixed pe, charge-balance check). The dialog computes
// nothing chemical: Start writes the choices to the settings and closes with run mode 1; the
// standard run then finds the dosage and shows it in the run window's dosage frame.
#pragma once
#include <QDialog>
#include <QString>

#include <memory>
#include <string>

class NGAS;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFormPh : public QDialog {
    Q_OBJECT
public:
    explicit TFormPh(QWidget* owner);
    ~TFormPh() override;

    int RunMode = -1;
    bool CheckCharge = false;
    bool PhFixMode = false;

    // ---- Handlers (public so that the main window's tests can drive the dialog) ----
    void FormActivate();
    void RGClick();
    void CBwertChange();
    void CBnameChange();
    void ChCO2Click();
    void ChPEClick();
    void BtRunClick();
    void BtBackClick();
    void BtHelpClick();
    void BtSetupClick();

    // 0 neutralisation, 1 acidification.
    int Direction() const;
    void SetDirection(int item);
    double InputPh() const { return inputPh_; }
    bool OptionsOpen() const;

    // ---- Controls ----
    QGroupBox* RG = nullptr;
    QRadioButton *RG0 = nullptr, *RG1 = nullptr;
    QComboBox *CBpH = nullptr, *CBname = nullptr;
    QLabel *Lname = nullptr, *L0 = nullptr, *L1 = nullptr;
    QCheckBox *ChPrecip = nullptr, *ChCO2 = nullptr, *ChPE = nullptr, *ChChrg = nullptr;
    QComboBox *CBCO2 = nullptr, *CBCO2u = nullptr, *CBpe = nullptr;
    QLabel *LbCO2 = nullptr, *LbPE = nullptr;
    QFrame *PanelC = nullptr, *Line = nullptr;
    QPushButton *BtRun = nullptr, *BtBack = nullptr, *BtHelp = nullptr, *BtSetup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void LoadPhSetup();
    void SetCaptions();
    void FillTargetPresets();
    void FillChemicals();
    void SelectChemical(const std::string& name);
    void UpdateTitle();
    void SavePhSetup();
    void ShowHelp();
    double TargetPh() const;

    bool engl_ = true;
    bool loaded_ = false;
    std::string peReagent_;
    double inputPh_ = 7;
    int collapsedHeight_ = 0, expandedHeight_ = 0;
    QButtonGroup* rgButtons_ = nullptr;
    std::unique_ptr<NGAS> gas_;
};
