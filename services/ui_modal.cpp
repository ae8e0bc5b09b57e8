/*
 * Holds one runner for the whole process in a function-local static. RunModal calls that runner
 * when it is set and QDialog::exec otherwise. SetModalRunner swaps it and returns the old one, so
 * ScopedModalRunner can restore it.
 */
#include "ui_modal.h"

#include <QDialog>
#include <QMessageBox>

namespace {
ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

int RunModal(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

namespace {
void ShowBox(const QString& text, const QString& title, int icon, const QPoint* at)
{
    QMessageBox box;
    box.setWindowTitle(title);
    // The int is cast straight to QMessageBox::Icon, where 0 is NoIcon.
    box.setIcon(static_cast<QMessageBox::Icon>(icon));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    if (at)
        box.move(*at);
    RunModal(box);
}
} // namespace

void ShowMessage(const QString& text, const QString& title, int icon)
{
    ShowBox(text, title, icon, nullptr);
}

void ShowMessageAt(const QString& text, int x, int y)
{
    const QPoint at(x, y);
    ShowBox(text, QStringLiteral(" nerix"), QMessageBox::NoIcon, &at);
}
