// nerix: water chemistry.
#include "initsettings.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {
// A start that cannot go on ends with its message, on the terminal and in a message box.
int StartFailed(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, "nerix", message);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        InitSettings();
    } catch (const SettingsError& e) {
        return StartFailed(e.Message());
    } catch (const std::exception& e) {
        return StartFailed(QString::fromLocal8Bit(e.what()));
    }
    QMainWindow w;
    w.setWindowTitle("nerix");
    w.show();
    return app.exec();
}
