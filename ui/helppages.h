// Where the help and about pages of nerix lie and how they are opened. The pages ship with the
// program (folder "HELP" next to it): "site/<n>.html" is help page n, the page number that a
// help-topic key of the settings holds (number 1 the English page, number 2 the German one);
// "direct/<version>_EN.html" and "_DE.html" describe a version. A page is handed to the desktop's
// browser through OpenHelpAddress, which tests replace with a recorder.
#pragma once
#include <QString>
#include <functional>

class PAR;

// Opens an address in the user's browser (QDesktopServices::openUrl, or the installed opener).
void OpenHelpAddress(const QString& address);

// Installs an opener (an empty one restores the browser) and returns the one before.
using HelpOpener = std::function<void(const QString& address)>;
HelpOpener SetHelpOpener(HelpOpener opener);

// The address prefix of the pages: the file address of "HELP" in the program folder, or in test
// mode the local test server.
QString HelpWebBase(bool testMode, const QString& programFolder);
inline constexpr const char* HelpTestServer = "http://localhost:8080";

// The page of a help-topic key: number 1 in English (PAR::GetInt), number 2 truncated toward zero
// in German. A key that the settings do not know gives 0.
int HelpPageNumber(const PAR& par, const char* key, bool engl);

// webBase + "/site/" + page + ".html".
QString HelpPageAddress(const QString& webBase, int page);
// webBase + "/direct/" + version + "_EN.html" (English) or "_DE.html".
QString VersionPageAddress(const QString& webBase, const QString& version, bool engl);

// Runs a command: first the edit of the focused field is taken (CommitFocusedEdit), then the
// handler; an exception that it lets out is shown in a message box (in the user's language)
// instead of leaving the event loop. Returns false after an exception.
bool GuardHandler(bool engl, const std::function<void()>& handler);

// A slot that runs the object's handler through GuardHandler, for connecting a control to it.
template <class T>
auto GuardedSlot(T* object, void (T::*handler)(), bool engl)
{
    return [object, handler, engl] { GuardHandler(engl, [object, handler] { (object->*handler)(); }); };
}
