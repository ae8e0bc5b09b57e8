// TFormQ: the save question. It asks whether a water shall be saved as an input water and lets
// the user choose the solution file in a save dialog; it writes nothing itself. The caller reads
// Saved and GetFileName() after the question ran and before it destroys it. The water-analysis
// editor and the output table run only its save dialog (RunSaveDialog), without showing it.
#pragma once
#include <QDialog>
#include <QString>

class QFileDialog;
class QLabel;
class QPushButton;

class TFormQ : public QDialog {
    Q_OBJECT
public:
    TFormQ(QWidget* owner, const QString& proposedPath, bool engl, bool askMode);
    ~TFormQ() override;

    // The Yes action on a question that is not shown.
    void RunSaveDialog();
    // The chosen path, always ending in ".sol"; empty when nothing was chosen.
    QString GetFileName() const { return ChosenName; }

    void BtYesClick();
    void BtNoClick();

    QString ProposedName;
    QString ChosenName;
    QString DialogTitle;
    bool AskMode = false;
    bool Saved = false;

    QLabel* L1 = nullptr;
    QPushButton* BtYes = nullptr;
    QPushButton* BtNo = nullptr;
    QPushButton* BtHelp = nullptr;
    QFileDialog* SaveDialog = nullptr;

private:
    void SetQuestionTexts(bool engl);
};

// A path with its last extension replaced by ".sol" (one is added when it has none).
QString WithSolExtension(const QString& path);
