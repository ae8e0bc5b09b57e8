/*
 * Implements the series window as a fixed 364×30 frameless strip, centred on its owner, whose navy
 * Bar frame grows from zero width as the series runs. FormActivate runs only once. It reads the
 * series settings, runs the series with ShowProgress as the step callback, and then, by outcome,
 * shows the graph (after a note if the curve stopped early), a message, or the engine's refusal.
 * barWidths_ records every width the bar was repainted at.
 */
#include "formreac.h"

#include "engine_refusal.h"
#include "formadd.h"
#include "formgraf1.h"
#include "par.h"
#include "qcp1252.h"
#include "reacseries.h"
#include "shownum.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QApplication>
#include <QFrame>
#include <QMessageBox>

namespace {

constexpr int StripWidth = 364;
constexpr int StripHeight = 30;

} // namespace

TFormReac::TFormReac(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormReac"));
    setFixedSize(StripWidth, StripHeight);
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(strip);
    Bar = new QFrame(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    // The bar starts at zero width and takes the strip's full height.
    Bar->setGeometry(0, 0, 0, StripHeight);
    Bar->setAutoFillBackground(true);
    QPalette navy = Bar->palette();
    navy.setColor(QPalette::Window, NavyColour());
    Bar->setPalette(navy);
    TD = new QMessageBox(this);
    TD->setObjectName(QStringLiteral("TD"));
    if (owner) {
        const QRect r = owner->geometry();
        // For example, an owner of 800×600 at (100, 50) puts the strip at (318, 335).
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

TFormReac::~TFormReac() = default;

void TFormReac::FormActivate()
{
    repaint();
    // One series per window: a later activation (after the graph or a message closed) runs nothing.
    if (ran_)
        return;
    ran_ = true;
    SeriesSettings s;
    {
        PAR par;
        s = ReadSeriesSettings(par);
    }
    engl_ = s.english;
    barWidths_.clear();
    SeriesOutcome o = RunSeries(s, [this](int step, int steps) { ShowProgress(step, steps); });
    // A refusal names the water as the user knows it, not by its file (a working copy's).
    if (!waterName_.isEmpty() && !o.firstRefusal.waters.empty())
        o.firstRefusal.waters[0] = QToCp1252(waterName_);
    switch (o.result) {
    case SeriesResult::Done:
        // When StoppedEarly holds, the note comes before the graph; both are modal.
        if (StoppedEarly(s, o))
            ShowEarlyStopNote(o.acceptedAmount, s.reactant);
        ShowSeriesGraph(s.tmpFolder);
        break;
    case SeriesResult::BadCurveMaximum:
        ShowMessage(CurveMaximumRefused(engl_));
        break;
    case SeriesResult::TablesNotWritten:
        ShowMessage(Tr(engl_, "The tables of the series cannot be written.",
                       "Die Tabellen der Reihe können nicht geschrieben werden."));
        break;
    case SeriesResult::InitialCheckFailed:
    // Both cases show the first error and refusal through the task dialog TD.
    case SeriesResult::Abandoned: ShowEngineRefusal(TD, engl_, o.firstError, o.firstRefusal); break;
    }
}

void TFormReac::ShowProgress(int step, int steps)
{
    // The bar grows every fourth step; the window repaints between the engine runs, user input waits.
    if (step % 4 == 0 || step >= steps) {
        Bar->resize(ProgressWidth(step, steps, width() - 1), Bar->height());
        Bar->repaint();
        barWidths_.push_back(Bar->width());
    }
    // Events are processed on every step so the strip repaints, but user input is excluded so no
    // click acts during the run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString EarlyStopNoteText(bool engl, double amount, const QString& reactant)
{
    // The amount is shown with three decimals, and the reactant follows directly after "mM ".
    return (engl ? QStringLiteral("NOTE:\n\nCalculation terminates at amount of reactant:\n%1 mM ")
                 : QStringLiteral("HINWEIS:\nNumerische Berechnung nur bis folgende Zugabemenge möglich:\n%1 mM "))
               .arg(ShowNum("%2.3f", amount)) +
           reactant;
}

void TFormReac::ShowEarlyStopNote(double amount, const std::string& reactant)
{
    ShowMessage(EarlyStopNoteText(engl_, amount, QFromCp1252(reactant)));
}

void TFormReac::ShowMessage(const QString& text)
{
    QMessageBox box(this);
    ResetTaskDialog(&box);
    box.setIcon(QMessageBox::Information);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

void TFormReac::ShowSeriesGraph(const std::string& folder)
{
    TFormGraf1 graph(this, QPathText(folder));
    graph.SetWaterName(waterName_);
    graph.raise();
    RunModal(graph);
}
