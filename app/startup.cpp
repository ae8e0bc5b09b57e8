/*
 * Runs the start of the program. A splash window is painted before any event loop runs, then the
 * settings bootstrap and Qt translations run, then the main window is built. The splash is deleted
 * on every path out of StartProgram. Two globals hold the windows, and RunProgram shows the main
 * window, runs the event loop and deletes the window afterwards.
 */
#include "startup.h"

#include "formmain.h"
#include "formzero.h"
#include "initsettings.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <cstdio>
#include <exception>

TFormZero* FormZero = nullptr;
TFormMain* FormMain = nullptr;

namespace {

// Each start failure goes both to stderr and to a critical message box.
void ShowStartFailure(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    ShowMessage(message, QStringLiteral("nerix"), QMessageBox::Critical);
}

void DropSplash()
{
    // Clearing the pointer makes a repeated call do nothing.
    if (FormZero) {
        FormZero->hide();
        delete FormZero;
        FormZero = nullptr;
    }
}

} // namespace

bool StartLanguageEnglish(const std::string& programDir)
{
    // The parameter file is tried first, then the template. An empty path from PAR::ParFile is
    // skipped, and a file yielding PAR::NoValue passes on to the next. Any value other than 0
    // means English.
    for (const std::string& file : {PAR::ParFile(), JoinPath(JoinPath(programDir, "LIB"), "kv.ini")}) {
        if (file.empty())
            continue;
        const double v = PAR::ReadKeyVal(file, "ENGL", 1);
        if (v != PAR::NoValue)
            return v != 0;
    }
    return true;
}

QString StartFailureText(bool english, const QString& detail)
{
    QString text = english ? QStringLiteral("nerix could not start.") : QStringLiteral("nerix konnte nicht starten.");
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    text += english ? QStringLiteral("\n\nThe program stops.") : QStringLiteral("\n\nDas Programm wird beendet.");
    return text;
}

TFormMain* StartProgram(const std::string& programDir)
{
    try {
        FormZero = new TFormZero(nullptr);
        FormZero->SetColour(FrameColour());
        FormZero->show();
        FormZero->repaint(); // no event loop runs yet: this paint is what shows it
        // User input is excluded, so clicks during the start are not handled before the main
        // window exists.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        InitSettings(programDir);
        // Qt's own dialogs (the file dialogs, their replace question) speak the program's language.
        InstallQtTranslations(StartLanguageEnglish(programDir));
        FormMain = new TFormMain(nullptr);
        DropSplash();
        return FormMain;
    } catch (const SettingsError& e) {
        DropSplash();
        ShowStartFailure(e.Message());
    } catch (const std::exception& e) {
        DropSplash();
        ShowStartFailure(StartFailureText(StartLanguageEnglish(programDir), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        DropSplash();
        ShowStartFailure(StartFailureText(StartLanguageEnglish(programDir), QString()));
    }
    // After any failure FormMain is left null.
    delete FormMain;
    FormMain = nullptr;
    return nullptr;
}

int RunProgram()
{
    const std::string programDir = QPathBytes(QCoreApplication::applicationDirPath());
    TFormMain* window = StartProgram(programDir);
    if (!window)
        return 1;
    window->show();
    const int code = QApplication::exec();
    // The main window is deleted only after the event loop ends, and the global is cleared with
    // it.
    delete FormMain;
    FormMain = nullptr;
    return code;
}
