// TFormInfo: the about window. It shows the version and a short description and offers the page of
// this version, the manual and the examples; the pages open in the browser and the window stays.
#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* owner = nullptr);

    void FormActivate();
    void BtHomeClick();
    void BtManuClick();
    void BtExmpClick();
    void BtEndClick();

    // The address each button opens.
    QString HomeAddress() const;
    QString ManualAddress() const;
    QString ExamplesAddress() const;

    QString WebBase;
    bool Engl = true;
    bool TestMode = false;
    int ManuTag = 0; // page of BtManu
    int ExmpTag = 0; // page of BtExmp

    QLabel* LbVERS = nullptr;
    QLabel* Lvers = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* LPhre1 = nullptr;
    QLabel* LPhre3 = nullptr;
    QLabel* LabM = nullptr;
    QPushButton* BtHome = nullptr;
    QPushButton* BtManu = nullptr;
    QPushButton* BtExmp = nullptr;
    QPushButton* BtEnd = nullptr;
    QFrame* Shape2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
