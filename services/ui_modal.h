// Every modal dialog of nerix (message boxes, task dialogs, file choosers) is run through
// RunModal, so that a test can answer it without blocking: it installs a runner that looks at
// the dialog, sets what a user would set, and returns the dialog's result.
#pragma once
#include <QString>
#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog&)>;

// Runs the dialog modally (QDialog::exec) or through the installed runner.
int RunModal(QDialog& dialog);

// Installs a runner (an empty one restores exec) and returns the one before.
ModalRunner SetModalRunner(ModalRunner runner);

// A message with an OK button under the given title (" nerix" unless named), with an icon of
// QMessageBox::Icon (none unless given).
void ShowMessage(const QString& text, const QString& title = QStringLiteral(" nerix"), int icon = 0);

// A plain message with an OK button, its top-left corner at the screen position (x, y).
void ShowMessageAt(const QString& text, int x, int y);

// Installs a runner for the lifetime of the object (tests).
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner) : previous_(SetModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { SetModalRunner(std::move(previous_)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner previous_;
};
