// TReacDialog: what the reactions dialog and the target-pH dialog share. Both hand back a run mode
// and the charge-check choice, have a bar of buttons (back, help, options, run) and below it the
// options panel (open CO2 system with its partial pressure, fixed pe), which the options button
// opens and closes. Their settings are read once, when they are shown; F1 opens the help, Escape
// goes back without a run.
#pragma once
#include <QDialog>
#include <QString>

#include <memory>
#include <string>

class NGAS;
class PAR;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TReacDialog : public QDialog {
    Q_OBJECT
public:
    ~TReacDialog() override;

    int RunMode = -1;          // -1 closed without a run, else the run mode of Start
    bool CheckCharge = false;  // the charge-balance check at Start

    // Loads the stored settings, once: a later activation (after the help window or a message)
    // keeps what the user has changed since.
    void FormActivate();
    void BtBackClick();
    void BtHelpClick();
    void BtSetupClick();
    void ChCO2Click();
    void ChPEClick();
    bool OptionsOpen() const;

    QPushButton *BtRun = nullptr, *BtBack = nullptr, *BtHelp = nullptr, *BtSetup = nullptr;
    QFrame *Line = nullptr, *PanelC = nullptr;
    QCheckBox *ChCO2 = nullptr, *ChPE = nullptr;
    QComboBox *CBCO2 = nullptr, *CBCO2u = nullptr, *CBpe = nullptr;
    QLabel *LbCO2 = nullptr, *LbPE = nullptr;

protected:
    // Reads ENGL, the language of the field checks' messages.
    TReacDialog(QWidget* owner, const QString& name);

    // The buttons at top, the options panel below them (closed), the CO2 input bound to its boxes.
    void BuildButtonsAndOptions(int top, int width);
    // Places what depends on the shown controls and sizes the dialog to the open or closed options.
    virtual void Relayout();
    // The dialog's part of the activation: its stored settings and captions.
    virtual void Activate() = 0;
    virtual void UpdateTitle() = 0;
    // Captions and hints of the buttons and the options panel in the dialog's language.
    void SetCommonCaptions();
    // The options in force, appended to the title: " | pCO2 fixed", " | pe fixed" and, when asked,
    // " | no minerals".
    QString OptionsSuffix(bool noMinerals) const;
    virtual void ShowHelp() = 0;
    // With the open CO2 system ticked, the partial pressure of its box is stored (true), or its
    // message is shown (false).
    bool Co2Usable();
    // PE_FIX number 1 := the pe of the box (also while the pe is not fixed), when it holds a number.
    void WriteFixedPe(PAR& par) const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    bool engl_ = true;
    std::string peReagent_; // the reagent that holds the pe fixed (PE_FIX), named in the hints

private:
    bool activated_ = false;
    std::unique_ptr<NGAS> gas_;
};
