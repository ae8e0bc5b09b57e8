/*
 * Builds and shows the warning and question boxes of the windows and the open dialogs of water
 * files, all run through RunModal. Warnings go through one local helper that resets the window's
 * reusable box, or a temporary one, before filling it, so nothing of an earlier message survives.
 * The open dialogs first let the user choose a file, then check that it exists and has the right
 * extension. Finally they read it once into a throwaway record and refuse a water the reader
 * rejects, with the reason shown on the task dialog.
 */
#include "ui_dialogs.h"

#include "engine_refusal.h"

#include "appinfo.h"
#include "qcp1252.h"

#include "sol.h"
#include "ui_modal.h"
#include "ui_solfile.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QPoint CenteredPos(int left, int top, int width, int height, QSize dialog)
{
    // For a rectangle at left 100 and width 800, and a dialog 300 wide: 100 + 400 - 150 = 350.
    // With an odd size the half pixel is lost in the integer division.
    return QPoint(left + width / 2 - dialog.width() / 2, top + height / 2 - dialog.height() / 2);
}

void CenterDialogInRect(QWidget* dialog, int left, int top, int width, int height)
{
    if (!dialog)
        return;
    // Shown first: a message box settles its size only then.
    dialog->show();
    // frameGeometry includes the window decoration, so the whole window is centred, title bar
    // included.
    dialog->move(CenteredPos(left, top, width, height, dialog->frameGeometry().size()));
    dialog->raise();
}

void CenterTaskDialog(QWidget* dialog, int left, int top, int width, int height)
{
    if (!dialog || !dialog->testAttribute(Qt::WA_WState_Created))
        return;
    // Here the move comes before show, unlike CenterDialogInRect, so the window appears at its
    // place.
    dialog->move(CenteredPos(left, top, width, height, dialog->frameGeometry().size()));
    dialog->show();
}

void ResetTaskDialog(QMessageBox* dialog)
{
    if (!dialog)
        return;
    // The buttons are removed first because callers add their own after the reset; otherwise
    // buttons from an earlier message would remain.
    dialog->setStandardButtons(QMessageBox::NoButton);
    dialog->setText(QString());
    dialog->setInformativeText(QString());
    dialog->setDetailedText(QString());
    dialog->setWindowTitle(QStringLiteral(" nerix"));
    dialog->setIcon(QMessageBox::NoIcon);
}

bool AskTwoWay(QWidget* owner, const QString& name, bool warning, const QString& text, const QString& yes,
               const QString& no)
{
    QMessageBox box(owner);
    box.setObjectName(name);
    box.setWindowTitle(QStringLiteral(" nerix"));
    box.setIcon(warning ? QMessageBox::Warning : QMessageBox::Question);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(yes);
    box.button(QMessageBox::No)->setText(no);
    // No is both the default and the Escape answer, so Enter or Esc never pick the first choice;
    // only a click on Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunModal(box) == QMessageBox::Yes;
}

namespace {
void ShowWarning(QMessageBox* dialog, const QString& caption, const QString& text, const QString& footer = {})
{
    // The local box is used only when no dialog is given, and it lives until RunModal returns.
    QMessageBox local;
    QMessageBox* box = dialog ? dialog : &local;
    ResetTaskDialog(box);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setInformativeText(footer);
    box->setStandardButtons(QMessageBox::Ok);
    RunModal(*box);
}
} // namespace

// An empty reason leaves the footer empty. A given reason is converted to code page 1252 bytes
// before EngineRefusalText words it.
int ShowNoSolution(QMessageBox* dialog, bool engl, const QString& reason)
{
    // The engine's reason in the user's words; the engine's own text is in the error log.
    ShowWarning(dialog, QStringLiteral(" Message from Numerical Solver (%1)").arg(QLatin1String(appinfo::EngineName)),
                engl ? QStringLiteral("No numerical solution possible.")
                     : QStringLiteral("Keine numerische Lösung gefunden."),
                reason.isEmpty() ? reason : EngineRefusalText(QToCp1252(reason), engl));
    return -1;
}

int ShowEngineRefusal(QMessageBox* dialog, bool engl, const std::string& reason, const RefusalContext& context)
{
    // When the refusal has no heading, its text becomes the main text and the footer stays empty.
    // Otherwise the heading is the main text and the refusal text goes below it.
    const QString heading = EngineRefusalHeading(reason, engl, context),
                  text = EngineRefusalText(reason, engl, context);
    ShowWarning(dialog, QStringLiteral(" Message from Numerical Solver (%1)").arg(QLatin1String(appinfo::EngineName)),
                heading.isEmpty() ? text : heading, heading.isEmpty() ? QString() : text);
    return -1;
}

void ShowInputFileError(QMessageBox* dialog, bool engl, const QString& file)
{
    ShowWarning(dialog, QStringLiteral(" Error Message"),
                engl ? QStringLiteral("Input file cannot be read.")
                     : QStringLiteral("Inputfile kann nicht gelesen werden."),
                QDir::toNativeSeparators(file));
}

void ShowFileRefusal(QMessageBox* dialog, const QString& reason)
{
    ShowWarning(dialog, QStringLiteral(" Error Message"), reason);
}

namespace {
bool RunOpenDialog(QFileDialog* dialog, const QString& title, const QString& filter, const QString& folder,
                   QString& chosen)
{
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowTitle(title);
    dialog->setNameFilter(filter);
    dialog->setDirectory(folder);
    if (RunModal(*dialog) != QDialog::Accepted)
        return false;
    // value(0) gives an empty string when nothing is selected, and the callers' isFile test then
    // rejects it.
    chosen = dialog->selectedFiles().value(0);
    return true;
}

// Refuses a chosen water file that the one reader of water files cannot read, or that gives no
// pH, with the reason on the task dialog.
bool AcceptWaterFile(const QString& file, bool engl, QMessageBox* taskDialog)
{
    // The record is read only to learn the refusal and is dropped afterwards.
    SOL probe;
    const QString why = WaterFileRefusal(probe, QPathBytes(file), engl);
    if (why.isEmpty())
        return true;
    ShowFileRefusal(taskDialog, why);
    return false;
}
} // namespace

bool OpenSolFile(QFileDialog* dialog, const QString& initialFolder, const QString& returnFolder, bool engl,
                 QMessageBox* taskDialog, bool* refused)
{
    // Cleared first, so every early return, a cancel or a null dialog included, leaves refused
    // false.
    if (refused)
        *refused = false;
    if (!dialog)
        return false;
    QString chosen;
    if (!RunOpenDialog(dialog, QStringLiteral("Open File"), QStringLiteral("nerix-Files   (*.sol)"), initialFolder,
                       chosen))
        return false;
    // The extension test is case-sensitive, so "water.SOL" is refused here, while OpenSolFileMix
    // accepts it.
    const bool ok = QFileInfo(chosen).isFile() && chosen.endsWith(QLatin1String(".sol"), Qt::CaseSensitive);
    // The current folder changes as soon as the file exists with the right extension, even when
    // the reader then refuses it.
    if (ok)
        QDir::setCurrent(returnFolder);
    else
        ShowInputFileError(taskDialog, engl);
    // Both refusals set refused: a missing or misnamed file, and a file the reader rejects. The
    // message for each was already shown above or inside AcceptWaterFile.
    if (!ok || !AcceptWaterFile(chosen, engl, taskDialog)) {
        if (refused)
            *refused = true;
        return false;
    }
    return true;
}

bool OpenSolFileMix(QFileDialog* dialog, const QString& folder, bool engl, QMessageBox* taskDialog)
{
    if (!dialog)
        return false;
    QString start = folder;
    // A blank path, or one that is not a folder, falls back to the program's folder with a
    // trailing slash.
    if (start.trimmed().isEmpty() || !QFileInfo(start).isDir())
        start = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QString chosen;
    if (!RunOpenDialog(dialog, engl ? QStringLiteral("Open File") : QStringLiteral("Datei öffnen"),
                       QStringLiteral("nerix Files (*.sol)"), start, chosen))
        return false;
    const bool ok = QFileInfo(chosen).isFile() && chosen.endsWith(QLatin1String(".sol"), Qt::CaseInsensitive);
    if (!ok)
        ShowInputFileError(taskDialog, engl, chosen);
    // The reader check runs only when the first test passed, so at most one message is shown.
    return ok && AcceptWaterFile(chosen, engl, taskDialog);
}
