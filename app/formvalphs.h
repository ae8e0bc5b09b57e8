// TFormValPhs: the dialog for the three values of one mineral of the edited water: its initial
// amount in mmol/L, its target saturation index, and whether it may only dissolve. It shows and
// returns texts; the caller sets the caption and the fields, shows it modally and reads Accepted
// and the fields afterwards.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormValPhs : public QDialog {
    Q_OBJECT
public:
    TFormValPhs(QWidget* owner, bool engl);

    // Accepts the values, or names a field whose text cannot be used (no value, no number, a
    // negative amount) and stays open.
    void BtOKClick();
    void BtEscClick();

    bool Accepted = false;

    QLabel* LbVal = nullptr;
    QLabel* LbSI = nullptr;
    QLineEdit* EdVal = nullptr;
    QLineEdit* EdSI = nullptr;
    QCheckBox* ChDiss = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtEsc = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetValPhsTexts();
    bool engl_;
};
