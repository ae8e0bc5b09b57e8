// Placeholder C interface until the engine lands: every run reports that no engine is built.
#include "phre33.h"

extern "C" {
int CreateIPhreeqc(void) { return 0; }
int DestroyIPhreeqc(int) { return 0; }
int LoadDatabase(int, const char*) { return 1; }
int RunString(int, const char*) { return 1; }
int GetErrorStringLineCount(int) { return 1; }
const char* GetErrorString(int) { return "ERROR: engine not built.\n"; }
const char* GetErrorStringLine(int, int) { return "ERROR: engine not built."; }
const char* GetLogString(int) { return ""; }
int GetSelectedOutputStringLineCount(int) { return 0; }
const char* GetSelectedOutputStringLine(int, int) { return ""; }
int SetSelectedOutputFileName(int, const char*) { return 0; }
int SetSelectedOutputFileOn(int, int) { return 0; }
int SetSelectedOutputStringOn(int, int) { return 0; }
int SetErrorFileName(int, const char*) { return 0; }
int SetErrorFileOn(int, int) { return 0; }
int SetErrorStringOn(int, int) { return 0; }
int SetLogFileName(int, const char*) { return 0; }
int SetLogFileOn(int, int) { return 0; }
int SetOutputFileName(int, const char*) { return 0; }
int SetOutputFileOn(int, int) { return 0; }
const char* Dll_VERS(void) { return "phre33 0.0"; }
}
