// Task dialogs (QMessageBox) of the windows and the open dialogs of solution files. A window
// keeps one QMessageBox as its task dialog, resets it before each use and centres it over
// itself; every dialog is run through RunModal (ui_modal.h), so tests can answer it.
#pragma once
#include <QPoint>
#include <QSize>
#include <QString>

#include <string>

struct RefusalContext;
class QFileDialog;
class QMessageBox;
class QWidget;

// Top-left corner of a dialog of the given size centred on the rectangle (integer halves,
// truncated toward zero).
QPoint CenteredPos(int left, int top, int width, int height, QSize dialog);

// Moves the dialog centred on the rectangle with its size kept, raises it and shows it.
void CenterDialogInRect(QWidget* dialog, int left, int top, int width, int height);
// The same for a dialog whose window exists already; nothing for a null dialog or one whose
// window was never created.
void CenterTaskDialog(QWidget* dialog, int left, int top, int width, int height);

// Empties text, footer (informative text) and details, removes buttons and icon, caption " nerix".
void ResetTaskDialog(QMessageBox* dialog);

// A question with the caption " nerix" and two buttons, the second the default and the answer of Esc:
// true when the first was chosen. `name` is the box's object name, by which tests answer it.
bool AskTwoWay(QWidget* owner, const QString& name, bool warning, const QString& text, const QString& yes,
               const QString& no);

// " Message from Numerical Solver (PhreeqC)": "No numerical solution possible." with a warning
// icon, shown modally on the dialog (a temporary one when null); the engine's reason, when given,
// below it. Returns -1, the error result that the callers pass on.
int ShowNoSolution(QMessageBox* dialog, bool engl, const QString& reason = {});
// The same message for the engine's refusal of `reason` (an error line) in the user's words: the refusal alone
// where its cause is known, below "No numerical solution possible." only where none is.
int ShowEngineRefusal(QMessageBox* dialog, bool engl, const std::string& reason, const RefusalContext& context);

// " Error Message": "Input file cannot be read." with a warning icon; a file given is named below.
void ShowInputFileError(QMessageBox* dialog, bool engl, const QString& file = {});
// " Error Message" with a warning icon: why a water file is refused (file, line and reason).
void ShowFileRefusal(QMessageBox* dialog, const QString& reason);

// Runs the open dialog for a solution file. True when the chosen file exists, has the extension
// ".sol" (exactly, in this case), is read by the one reader of water files and gives a pH; the
// caller reads it from selectedFiles(). After a choice the current folder becomes returnFolder. A
// file that fails gives an error message on the task dialog (the reader's file, line and reason
// when it was read) and sets `refused`; cancelling gives false without a message.
bool OpenSolFile(QFileDialog* dialog, const QString& initialFolder, const QString& returnFolder, bool engl,
                 QMessageBox* taskDialog, bool* refused = nullptr);

// The same for the mixing window: the extension in any case, no change of the current folder,
// the program's folder when the given folder is empty or missing, and a missing file named in the
// message.
bool OpenSolFileMix(QFileDialog* dialog, const QString& folder, bool engl, QMessageBox* taskDialog);
