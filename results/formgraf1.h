// TFormGraf1: the result graph of a finished reaction series, pH series or temperature profile.
//
// How the reaction-series window opens it:
//   1. write the series tables into a folder (WriteElemTables: "t_elm_", "t_ion_", "t_phs_", each
//      "_M.txt" in mmol/L and "_G.txt" in mg/L), normally the temporary folder DIR_TMP;
//   2. set in the settings: GRAF_TYPE (text: the kind of series, "PH", "REAC" or "TEMP") and its
//      reactant, GRAF_PH_NAME (for "PH") or GRAF_REAC_NAME (for "REAC"); the graph also reads ENGL,
//      PCO2, IS_PE_FIX, PHASES_OFF and PLOT_TEMP (number 1: option on), DIR_CUR, DIR_OUT and
//      FILENAME, as the reaction dialog and the start left them;
//   3. construct the graph with that folder, show it modally (RunModal), then destroy it.
// The constructor reads everything once: the settings, the tables and the first drawing. A folder
// without series tables gives the message "No Files available." and an empty diagram.
#pragma once
#include "diagdata.h"
#include "fdat.h"

#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TFDiag;

class TFormGraf1 : public QDialog {
    Q_OBJECT
public:
    TFormGraf1(QWidget* owner, const QString& dataDir);
    ~TFormGraf1() override;

    // The diagram frame ("FDiag_A").
    TFDiag* Diagram() const { return diagram_; }
    // The table sets of the series (elements, ions, phases), owned by the window.
    FDAT* TableSet() { return one_; }
    // The name under which the series is exported (the reactant with the option suffixes).
    QString ExportName() const { return exportName_; }
    QString DataDir() const { return dataDir_; }
    // The name the user knows the water by (for a working copy, that of the water it holds the
    // edits of): the stem of the proposed export file. Unset: the stem of the water file.
    void SetWaterName(const QString& name);
    QString WaterName() const { return inputStem_; }

    // Menu handlers.
    void ZoomResetClick();
    void AutoScaleClick();
    void TwoAxisClick();
    void BoldLineClick();
    void LogScaleClick();
    void ShowDataClick();
    void ExportDataClick();
    void FormShow();

    QMenuBar* Menu = nullptr;
    QMenu* Plot = nullptr;
    QAction* ZoomReset = nullptr;
    QAction* AutoScale = nullptr;
    QAction* TwoAxis = nullptr;
    QAction* BoldLine = nullptr;
    QAction* LogScale = nullptr;
    QAction* ShowData = nullptr;
    QAction* ExportData = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadSettings();
    void LoadTableSet();

    QString dataDir_;
    QString programFolder_;
    QString outputFolder_;
    QString inputStem_;
    QString graphType_;
    QString graphName_;
    QString exportName_;
    GraphOptions options_;
    FDAT one_[3];
    TFDiag* diagram_ = nullptr;
};
