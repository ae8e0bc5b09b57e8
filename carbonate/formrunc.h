// TFormRunC: the window that closes a calcite-carbonate run. Its construction evaluates the
// run's model water (FILE_SOL_C) in the buffer-capacity panel (left) and the calcite panel
// (right); the user can switch both to higher precision, open the help and print the report:
// five tables from the input water (FILE_SOL_B), the model water, the settings and the texts
// that both panels show at higher precision, written as a PDF file by TFormPrint.
#pragma once
#include "carb_report.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QPushButton;
class SOL;
class TFCalc;
class TFCapc;

class TFormRunC : public QDialog {
    Q_OBJECT
public:
    // waterName: the name the user knows the water by (for a working copy, that of the water it
    // holds the edits of); empty: the stem of the water file. The PDF is proposed under it.
    explicit TFormRunC(QWidget* owner, const QString& waterName = QString());
    ~TFormRunC() override;

    void FormShow();
    void BtEndClick();
    void BtHelpClick();
    void CkDigClick();
    void BtPrnClick();

    // Prepares the report and prints it; true when a PDF file was written. Any failure is shown
    // ("Sorry. There is an Error while creating the PDF.") and the window stays open.
    bool PrintResultsToPdf();
    // Reads the input and the model water anew; false (after a message naming the file) when
    // one of them cannot be read.
    bool LoadReportSolutions();
    // The five report tables from the waters and the panels' texts at higher precision.
    std::array<ReportGrid, 5> FillReport() const;

    TFCapc* FCapc = nullptr;
    TFCalc* FCalc = nullptr;
    QFrame *PanCp = nullptr, *PanCc = nullptr, *Panel3 = nullptr;
    QPushButton *BtPrn = nullptr, *BtHelp = nullptr, *BtEnd = nullptr;
    QCheckBox* CkDig = nullptr;

    bool Engl = true;
    bool TestMode = false;
    bool CalciteSucceeded = false;
    bool Reactions = false;
    bool MineralsPrecipitated = false;
    std::string DirTmp, FileSolB, FileSolC, FileStem, FileName, Version;
    QString WaterName;
    std::string AnalysisFile; // the water's own file (FILENAME in DIR_INP): the analysed values as read

protected:
    void showEvent(class QShowEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void SetTitle();
    void DumpGridCsv(const ReportGrid& grid, const char* key) const;
    void ShowError(const QString& text);
    bool shown_ = false;
    std::unique_ptr<SOL> input_, model_, analysis_;
    std::shared_ptr<const SOL> balanced_; // the model water balanced on its DIC by the evaluations, or none
};
