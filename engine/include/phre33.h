/* phre33: the equilibrium engine library of nerix.
 *
 * A small C interface over independent engine instances, keyed by an integer id.
 * Every call is safe to make with any id: an unknown id gives a negative result,
 * a null text or an empty text, never a crash. */
#ifndef PHRE33_H
#define PHRE33_H

#ifdef __cplusplus
extern "C" {
#endif

/* Instances */
int CreateIPhreeqc(void);              /* new instance id >= 0; negative when none can be made */
int DestroyIPhreeqc(int id);           /* 0 on success, negative for an unknown id */

/* Database: returns the number of errors (0 = loaded). A failed load leaves the
 * instance without a database, and every later RunString reports an error for it. */
int LoadDatabase(int id, const char* path);

/* Runs a whole input text (simulations ended by END); returns the number of errors.
 * Clears the previous run's error string and selected output first. */
int RunString(int id, const char* input);

/* Errors and log of the last call; each error line starts with "ERROR: ". */
int GetErrorStringLineCount(int id);
const char* GetErrorString(int id);
const char* GetErrorStringLine(int id, int n);
const char* GetLogString(int id);

/* Selected output held as strings: line 0 = headings, then one line per computed state.
 * An index out of range gives an empty text. */
int GetSelectedOutputStringLineCount(int id);
const char* GetSelectedOutputStringLine(int id, int n);

/* Switches; when a file is on, the same text is also written to that file.
 * Each returns 0, or a negative value for an unknown id. */
int SetSelectedOutputFileName(int id, const char* path);
int SetSelectedOutputFileOn(int id, int on);
int SetSelectedOutputStringOn(int id, int on);
int SetErrorFileName(int id, const char* path);
int SetErrorFileOn(int id, int on);
int SetErrorStringOn(int id, int on);
int SetLogFileName(int id, const char* path);
int SetLogFileOn(int id, int on);
int SetOutputFileName(int id, const char* path);  /* the readable report of a run */
int SetOutputFileOn(int id, int on);

/* Version text of the library. */
const char* Dll_VERS(void);

#ifdef __cplusplus
}
#endif

#endif /* PHRE33_H */
