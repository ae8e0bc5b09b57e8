// TFormReac: the reaction-series window. Opened by the main window when the reactions dialog asked
// for curves, it runs the series of the input water (a titration or reaction curve, or a
// temperature profile) once, showing its progress as a navy bar that grows along a borderless
// strip over the main window, writes the series tables and opens the result graph on them.
#pragma once
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QFrame;
class QMessageBox;

// The note of a curve that stopped short of its maximum: the amount (mmol/L) of its last accepted
// step and the reactant.
QString EarlyStopNoteText(bool engl, double amount, const QString& reactant);

class TFormReac : public QDialog {
    Q_OBJECT
public:
    explicit TFormReac(QWidget* owner);
    ~TFormReac() override;

    // Runs the series, its messages and its graph; only the first call does anything. The opener
    // shows the window and calls it (inside its own guarded handler).
    void FormActivate();
    // The name the user knows the water by: a refusal gives it, and the graph's export is proposed
    // under it.
    void SetWaterName(const QString& name) { waterName_ = name; }

    QFrame* Bar = nullptr;    // the progress bar
    QMessageBox* TD = nullptr; // the task dialog of the failure message

    // Widths of the bar each time it was repainted during the last series.
    const std::vector<int>& BarWidths() const { return barWidths_; }

private:
    void ShowProgress(int step, int steps);
    void ShowEarlyStopNote(double amount, const std::string& reactant);
    void ShowSeriesGraph(const std::string& folder);
    void ShowMessage(const QString& text);

    bool engl_ = true;
    bool ran_ = false;
    QString waterName_;
    std::vector<int> barWidths_;
};
