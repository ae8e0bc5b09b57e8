// The start of the program: the splash window while the settings bootstrap prepares folders and the
// parameter file, then the main window. A start that cannot go on shows why, in the user's
// language, and ends the program.
#pragma once
#include <QString>

#include <string>

class TFormMain;
class TFormZero;

// Global form objects: the splash window during the start, the main window afterwards.
extern TFormZero* FormZero;
extern TFormMain* FormMain;

// Runs steps 2 to 5 of the start with the given program folder (the one holding "LIB/kv.ini"):
// splash, bootstrap, main window, splash gone. Returns the main window (not yet shown), or null
// after the failure's message was shown.
TFormMain* StartProgram(const std::string& programDir);

// The whole program: the start, the main window shown, the event loop. Returns the exit code.
int RunProgram();

// Whether a start failure is reported in English: ENGL of the parameter file, else of the
// template "LIB/kv.ini" in the program folder, else English.
bool StartLanguageEnglish(const std::string& programDir);
// The message of a failure that is no settings error.
QString StartFailureText(bool english, const QString& detail);
