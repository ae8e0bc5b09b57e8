// A start of nerix in a fresh data folder without the main window, for the tests and the
// benchmarks: the folders tmp, inp and config under root, the parameter file from lib/kv.ini with
// the folders set, the error files and the engine's work folder, the working database from the
// shipped base with all add-ons and the nitrogen transitions of the settings, the installed lists
// and data-definition files, the chemical lists and the example waters (English) in the input
// folder.
#pragma once
#include <string>

// The step of StartDataFolder that failed, or START_OK.
enum StartDataStep { START_OK, START_WORKDB, START_AMMNIT, START_INI, START_CHMINI, START_PHASES };

struct StartFolders {
    std::string tmp, inp, config;
};

// Folders under root, as StartDataFolder makes them.
StartFolders StartFoldersIn(const std::string& root);

// Starts in root with the settings and base database of lib. A non-empty phaseList replaces the
// working phase list before the lists are read. Returns the first step that failed, or START_OK.
int StartDataFolder(const std::string& lib, const std::string& root, const std::string& phaseList = {});
