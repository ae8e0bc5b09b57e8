// TFormTab2: the dissolved species of a run, either all species grouped by element or grouped by
// charge class (cations, anions, neutral species) and sorted by amount, in a molar and a second
// unit. Opened modally by the output table with the path of the run's part "wa2.pun"; the window
// chooses the variant part of that file that it shows.
#pragma once
#include "tablewindow.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class TFormTab2 : public TBarTableWindow {
    Q_OBJECT
public:
    TFormTab2(QWidget* owner, bool engl, const QString& speciesPath, bool mixMode);
    ~TFormTab2() override;

    void ChMolClick();
    void RbIonsClick(QObject* sender);
    void UpDownChanging(int position);
    void BtLineClick();
    void BtEndClick();
    void BtHelpClick() override;
    void CopyTableClick();

    // The part shown now, the class heading rows and the separator rows of the last fill.
    QString ShownPath() const;
    int CationRow() const { return cationRow_; }
    int AnionRow() const { return anionRow_; }
    int NeutralRow() const { return neutralRow_; }
    int SeparatorCount() const { return separatorCount_; }
    // Scrolls the grid to the rows first..last of a section.
    void ScrollToSection(int first, int last);

    QTableWidget* Gd = nullptr;
    QFrame* Panel2 = nullptr;
    QRadioButton* RbAll = nullptr;
    QRadioButton* RbCat = nullptr;
    QRadioButton* RbAni = nullptr;
    QSpinBox* UpDown = nullptr;
    QAction* CopyTable = nullptr;

private:
    void LoadSpeciesTable(const QString& path);
    void LayoutSpeciesTable();
    void SetTexts(bool separateAnions);
    bool IsClassRow(int row) const;

    QString basePath_;
    QString variantD_, variantE_, variantH_, variantI_;
    bool mixMode_ = false;
    int cationRow_ = -1;
    int anionRow_ = -1;
    int neutralRow_ = -1;
    int separatorCount_ = 0;
};
