// TFormOpt: the options of the program run (Settings > EC and Redox): the method of the electrical
// conductivity (EC_TYPE 0 linear, 1 pseudo-linear, 2 from the diffusion coefficients) and the
// redox transitions of nitrogen that the working database allows (NRED_NO_NO2, NRED_NO_N2,
// NRED_NO_NH4: 1 when the transition is switched off, so that redox state becomes a master species
// of its own). The window only writes the four keys, after OK; the main window rebuilds the
// working database when OptionsChanged says a nitrogen box changed.
#pragma once
#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFormOpt : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpt(QWidget* owner);

    // True after OK; the keys are written when the window closes after OK.
    bool Accepted = false;
    // OK, and at least one nitrogen box differs from its state at opening.
    bool OptionsChanged() const;

    void BtOKClick();
    void BtEscClick();
    void BtHelpClick();
    void BtTestClick();

    // The conductivity method chosen: the item index of RgEC, -1 for none.
    int EcItemIndex() const;
    void SetEcItemIndex(int index);

    QGroupBox* RgEC = nullptr;
    std::array<QRadioButton*, 3> RgECItems{};
    QButtonGroup* RgECGroup = nullptr;
    QGroupBox* GBoxN = nullptr;
    QCheckBox* CBN3 = nullptr; // NO3 <==> NO2 allowed
    QCheckBox* CBN0 = nullptr; // NO3 <==> N2 allowed
    QCheckBox* CBNA = nullptr; // NO3 <==> NH4 allowed
    QLabel* LbN = nullptr;
    QLabel* LbEC = nullptr;
    QPushButton *BtOK = nullptr, *BtEsc = nullptr, *BtHelp = nullptr, *BtTest = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void SetOptCaptions();
    void SaveOptions();

    bool engl_ = true;
    std::array<bool, 3> initial_{}; // NO2, N2, NH4 allowed at opening
    int storedEcType_ = 0;
};
