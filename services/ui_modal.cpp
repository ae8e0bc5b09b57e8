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

void ShowMessageAt(const QString& text, int x, int y)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral(" nerix"));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.move(x, y);
    RunModal(box);
}
