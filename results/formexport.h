// TFormExport: writes result tables into ONE tab-separated text file for spreadsheet programs.
// Run mode (opened by the output table) joins the table parts of a run; series mode (opened by the
// result graph with its three series table sets) writes the series tables, one row per step.
#pragma once
#include <QDialog>
#include <QString>

class FDAT;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TFormExport : public QDialog {
    Q_OBJECT
public:
    // series: an array of three table sets (elements, ions, phases) owned by the caller, or null
    // for run mode.
    TFormExport(QWidget* owner, bool english, const QString& reactant, const QString& name, const QString& outDir,
                FDAT* series);
    ~TFormExport() override;

    // The folder of the run's table parts (run mode), set before the dialog is shown.
    void SetTableFolder(const QString& folder) { tableFolder_ = folder; }

    void ChClick();
    void BtSaveClick();
    void BtEscClick();

    // Runs the save dialog and writes the chosen file. True when a file was written.
    bool SaveFile();
    // Writes the export into the path (no dialog, no question); true when written.
    bool WriteExport(const QString& path, bool* noTables = nullptr);

    QString TargetName() const { return targetName_; }
    bool SeriesMode() const { return series_ != nullptr; }

    QLabel* Lb1 = nullptr;
    QCheckBox* ChELM = nullptr;
    QComboBox* CbUNIT = nullptr;
    QCheckBox* ChION = nullptr;
    QCheckBox* ChPHS = nullptr;
    QPushButton* BtSave = nullptr;
    QPushButton* BtEsc = nullptr;

private:
    void SetCaptions();

    bool english_ = true;
    FDAT* series_ = nullptr;
    QString tableFolder_;
    QString outDir_;
    QString reactant_;
    QString name_;
    QString targetName_;
};
