/*
 * Builds help page addresses and opens them, either through a replaceable opener held in one
 * static function object or, when none is set, through the desktop's URL handling. It also runs
 * command handlers under a guard that commits the focused edit first and turns any exception into
 * an error message box.
 */
#include "helppages.h"

#include "numcheck.h"
#include "par.h"
#include "ui_modal.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>

#include <exception>

namespace {
HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}
} // namespace

void OpenHelpAddress(const QString& address)
{
    if (Opener()) {
        Opener()(address);
        return;
    }
    // The browser runs as a process of its own; whether it opened the page is not ours to know.
    QDesktopServices::openUrl(QUrl(address));
}

HelpOpener SetHelpOpener(HelpOpener opener)
{
    // The opener set before is returned so that a caller can restore it; setting an empty one
    // brings back the desktop handling.
    HelpOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

QString HelpWebBase(bool testMode, const QString& programFolder)
{
    if (testMode)
        return QString::fromLatin1(HelpTestServer);
    // Outside test mode the base is a file URL of the HELP folder under the program folder; e.g.
    // page 12 then opens base + "/site/12.html".
    return QUrl::fromLocalFile(QDir(programFolder).absoluteFilePath(QStringLiteral("HELP"))).toString();
}

int HelpPageNumber(const PAR& par, const char* key, bool engl)
{
    if (engl)
        return par.GetInt(key);
    // The German page is the key's second number, read as a value and truncated to an int.
    return static_cast<int>(par.GetVal2(key));
}

QString HelpPageAddress(const QString& webBase, int page)
{
    return webBase + QStringLiteral("/site/") + QString::number(page) + QStringLiteral(".html");
}

QString VersionPageAddress(const QString& webBase, const QString& version, bool engl)
{
    // E.g. version "1.0.0" in English gives base + "/direct/1.0.0_EN.html".
    return webBase + QStringLiteral("/direct/") + version + (engl ? QStringLiteral("_EN") : QStringLiteral("_DE")) +
           QStringLiteral(".html");
}

bool GuardHandler(bool engl, const std::function<void()>& handler)
{
    QString detail;
    try {
        // A command takes what is typed, as a click that leaves the field would.
        CommitFocusedEdit();
        handler();
        return true;
    } catch (const std::exception& e) {
        detail = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    QMessageBox box;
    box.setWindowTitle(QStringLiteral(" nerix"));
    box.setIcon(QMessageBox::Critical);
    box.setText(engl ? QStringLiteral("The command could not be completed.")
                     : QStringLiteral("Der Befehl konnte nicht ausgeführt werden."));
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
    return false;
}
