// TFormTabM: the output table of a run. One row per head line, parameter and element, one column
// per solution record (input, output 1, output 2; or water 1, water 2 and the mix water). From
// here the user switches units and digits, opens the species and mineral tables and the export,
// saves an output water as a new input water and copies the table. The caller shows it modally,
// reads IsContinue() after it closed and then destroys it.
#pragma once
#include "tablewindow.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

class TFormTabM : public TResultTableWindow {
    Q_OBJECT
public:
    TFormTabM(QWidget* owner, const QString& tableFolder, bool reactionMode, bool mixMode);
    ~TFormTabM() override;

    bool IsContinue() const { return continueFlag_; }
    // "next >>" leads to the carbonate window of Output 1: enabled only where that window exists
    // (never in the mix mode).
    void EnableContinue(bool on);

    // Event handlers (public so that a run without a user can drive them).
    void ChMolClick();
    void BtIonsClick();
    void BtPhasClick();
    void BtExpoClick();
    void BtHelpClick() override;
    void BtSave1Click();
    void BtSave2Click();
    void BtRunClick();
    void BtBackClick();
    void BtLineClick();
    void CopyTableClick();

    // State that the tests and the opener read.
    QString OutputName() const { return outputName_; }
    int ElementRow() const { return elementRow_; }
    int SeparatorCount() const { return separatorCount_; }
    QString SpeciesCaption() const { return speciesCaption_; }
    QString MineralsCaption() const { return mineralsCaption_; }
    // The file that a save of output k (1 or 2) proposes.
    QString SaveProposal(int k) const;
    // A note at the head of the table (that the results lie beyond the range of the activity
    // model); an empty text hides it. The opener sets it before showing the window.
    void SetHeadNote(const QString& text);
    // The name the user knows the water by (for a working copy, that of the water it holds the
    // edits of): the stem of the names proposed for exports and saved waters. Unset: the stem of
    // the water file.
    void SetWaterName(const QString& name);

    QTableWidget* Gd = nullptr;
    QCheckBox* ChMol = nullptr;
    QComboBox* CBdig = nullptr;
    QFrame* PanelTop = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* BtIons = nullptr;
    QPushButton* BtPhas = nullptr;
    QPushButton* BtExpo = nullptr;
    QPushButton* BtHelp = nullptr;
    QPushButton* BtSave1 = nullptr;
    QPushButton* BtSave2 = nullptr;
    QPushButton* BtLine = nullptr;
    QPushButton* BtBack = nullptr;
    QPushButton* BtRun = nullptr;
    QAction* CopyTable = nullptr;
    QLabel* LNote = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildOutputNames();
    void LoadOutputTable();
    void SizeColumns();
    void SetTexts();
    void SaveOutputSolution(int k);
    void ExportOutput();

    QString tableFolder_;
    QString inputFolder_;
    QString outputFolder_;
    QString programFolder_;
    QString outputName_;
    QString waterName_;
    bool continueFlag_ = false;
    bool reactionMode_ = false;
    bool mixMode_ = false;
    int elementRow_ = -1;
    int separatorCount_ = -1;
    QString speciesCaption_;
    QString mineralsCaption_;
};
