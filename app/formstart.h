// TFormStart: the charge-balance window, the first window of the standard run "Charge balance and
// water analysis". It runs the input water once through the engine, shows the charge-balance error
// with the sums of cations and anions (for German users also the ion balance after DIN 38402-62),
// and lets the user choose whether the following runs balance the charge and on which ion or pH.
// The choice goes to CHRG and CHRG_ALIAS; GoOn tells the main window whether to go on.
#pragma once
#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMessageBox;
class QPushButton;
class PHRESOL;
class SOL;

// The names by which the charge of a water can be balanced, and the anions and cations of the
// water for the guidance panel (comma lists).
struct AdjustIonList {
    std::vector<std::string> ions;
    std::string anions;
    std::string cations;
};
// Built from the water as read from its file; element entries of at least threshold (mmol/L).
AdjustIonList BuildAdjustIonList(const SOL& water, double threshold = 1e-6);

// Class of a charge-balance error (percent): 0 zero (below 0.0001), 1 small (below 0.03), 2 large.
int ChargeBalanceClass(double cbe);
// Sums of cations and anions in meq/L from the charge imbalance "#chrg" (eq) and the error (percent).
void ChargeBalanceSums(double chrg, double cbe, double& cations, double& anions);

class TFormStart : public QDialog {
    Q_OBJECT
public:
    // waterName: the name the user knows the water by, which messages give (for a working copy,
    // that of the water it holds the edits of); empty: the stem of the water file.
    TFormStart(QWidget* owner, int left, int top, int width, int height, const QString& waterName = QString());
    ~TFormStart() override;

    bool GoOn = false;
    int EvalResult = 0; // 0 success, -1 engine failure of the last evaluation

    // Handlers (public so that the main window and tests can drive the window without a user).
    void FormActivate();
    int EvaluateChargeBalance();
    void BtRunClick();
    void BtBackClick();
    void BtDetailClick();
    void BtHelpClick();
    void CchrgClick();
    void CdinClick();
    void LchrgClick();
    void LdinClick();
    void FormClose();

    void ShowGuidancePanel(bool show);
    void UpdateDinPanel();

    QLabel *LabA = nullptr, *LabB = nullptr, *Lab1 = nullptr, *Lab2 = nullptr;
    QCheckBox* Cchrg = nullptr;
    QLabel* Lchrg = nullptr;
    QComboBox* CBchrg = nullptr;
    QCheckBox* Cdin = nullptr;
    QLabel* Ldin = nullptr;
    QFrame* PanDIN = nullptr;
    QLabel *LdinDIB = nullptr, *LdinKat = nullptr, *LdinAni = nullptr, *LdinIons = nullptr, *LdinLim = nullptr,
           *LdinText = nullptr;
    QFrame* PanDetail = nullptr;
    QLabel *LbHelp = nullptr, *LbLF = nullptr, *LbTDS = nullptr, *LbElse = nullptr, *LbLeft = nullptr,
           *LbLeftIon = nullptr, *LbRight = nullptr, *LbRightIon = nullptr;
    QPushButton *BtBack = nullptr, *BtHelp = nullptr, *BtDetail = nullptr, *BtRun = nullptr;
    QMessageBox* TD = nullptr;

    const std::string& InputPath() const { return inputPath_; }
    const SOL& Result() const { return *result_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetStartTexts();
    void FillAdjustIonList(const SOL& water);
    void ShowDinEvaluation();
    void ShowAdjustGuidance(int ec, int tds, double cbe);
    void StoreChargeChoice();

    std::unique_ptr<PHRESOL> engine_;
    std::unique_ptr<SOL> result_;
    std::string inputPath_;
    std::string waterName_;
    std::string anionText_;
    std::string cationText_;
    bool engl_ = true;
    bool evaluated_ = false;
    bool closed_ = false;
    int mainLeft_, mainTop_, mainWidth_, mainHeight_;
};
