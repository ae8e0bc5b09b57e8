// TFormPh: the target-pH dialog behind the main window's menu entry "Dosage of chemicals to attain a
// target pH". The user chooses to raise the pH of the input water (neutralisation) or to lower it
// (acidification), the target pH, the chemical that is dosed, whether minerals may precipitate,
// and the run's options (open CO2 system, fixed pe, charge-balance check). The dialog computes
// nothing chemical: Start writes the choices to the settings and closes with run mode 1; the
// standard run then finds the dosage and shows it in the run window's dosage frame.
#pragma once
#include "reacdialog.h"

#include <QString>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFormPh : public TReacDialog {
    Q_OBJECT
public:
    explicit TFormPh(QWidget* owner);
    ~TFormPh() override;

    bool PhFixMode = false; // a pH-target run: set by Start

    // ---- Handlers (public so that the main window's tests can drive the dialog) ----
    void RGClick();
    void CBnameChange();
    void BtRunClick();

    // 0 neutralisation, 1 acidification.
    int Direction() const;
    void SetDirection(int item);
    double InputPh() const { return inputPh_; }

    // ---- Controls ----
    QGroupBox* RG = nullptr;
    QRadioButton *RG0 = nullptr, *RG1 = nullptr;
    QComboBox *CBpH = nullptr, *CBname = nullptr;
    QLabel *Lname = nullptr, *L0 = nullptr, *L1 = nullptr;
    QCheckBox *ChPrecip = nullptr, *ChChrg = nullptr;

protected:
    void Activate() override;
    void UpdateTitle() override;
    void ShowHelp() override;

private:
    void BuildControls();
    void LoadPhSetup();
    void SetCaptions();
    // "Initial pH", marked as the analysed pH while the charge check is ticked.
    void ShowInitialPh();
    void FillTargetPresets();
    void FillChemicals();
    void SelectChemical(const std::string& name);
    void SavePhSetup();
    double TargetPh() const;

    double inputPh_ = 7;
    QButtonGroup* rgButtons_ = nullptr;
};
