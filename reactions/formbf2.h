// TFormBf2: the input preparation of a buffer solution. The buffer dialog opens it on Start, after
// it has written its rows to the settings; it shows chemical by chemical how the amounts entered
// became the inputs of the reaction calculation at 25 degrees C (step 1: the amount in mmol with
// the worked conversion; step 2: the concentration in the total volume) and offers to go on (step
// 3). It refuses to go on when the total volume is not above 0 or when the concentrations add up
// to the model's limit. Its only result is Accepted.
#pragma once
#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

// The help of the buffer dialog and its input preparation: one topic, "Prepare Solutions".
void ShowBufferHelp(QWidget* owner);

class TFormBf2 : public QDialog {
    Q_OBJECT
public:
    // The total volume in mL and the molar masses (g/mol) of the chemicals 1..4 (molarMass[0..3]).
    TFormBf2(QWidget* owner, double totalVolume, const std::array<double, 4>& molarMass);

    bool Accepted = false;

    void BtRunClick();
    void BtBackClick();
    void BtDetailClick();
    void BtHelpClick();

    bool DetailView() const { return detail_; }
    double ConcentrationSum() const { return concentrationSum_; }

    QLabel *Lhead1 = nullptr, *Lhead2 = nullptr, *Lhead3 = nullptr, *LbVol = nullptr;
    QFrame *Panel1 = nullptr, *Panel2 = nullptr, *PanNote = nullptr, *Panel3 = nullptr;
    std::array<QLabel*, 4> LNa{}, LRa{}, LA{}; // step 1: name, amount in mmol, conversion
    std::array<QLabel*, 4> LNb{}, LRb{}, LB{}; // step 2: name, concentration in mmol/L, formula
    QLabel *LNote1 = nullptr, *LNote2 = nullptr;
    QPushButton *BtBack = nullptr, *BtDetail = nullptr, *BtRun = nullptr, *BtHelp = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void SetCaptions();
    void ShowSteps();
    void ShowBufRow(class PAR& par, int n);
    void ApplyConcentrationLimit();

    bool engl_ = true;
    bool detail_ = false;
    double totalVolume_ = 0;
    double concentrationSum_ = 0;
    std::array<double, 4> molarMass_{};
};
