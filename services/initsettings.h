// The settings bootstrap: at every start, before the main window exists, it decides where nerix's
// folders lie, copies the settings template "LIB/kv.ini" over the parameter file "nerix.par",
// writes the forced values and defaults of the whole key vocabulary, makes the data folders and
// removes the temporary files of the former run. Each run of the program starts from the template.
#pragma once
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

class PAR;

// A start that cannot go on: the message (UTF-8, ready to show) says why; the program ends.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// The 159 keys of the parameter file, in the order of its lines.
extern const char* const SettingsKeyList;

// Where the program's folders lie.
struct WorkFolders {
    std::string varName;    // environment variable in use (a name of the template's vocabulary)
    std::string dataDir;    // DIR_APP
    std::string programDir; // DIR_CUR
    std::string tmpDir;     // DIR_TMP
    std::string errFile;    // FILE_ERR
    bool standalone = false;
};

// Runs the whole bootstrap with the folder of the running program as program folder. The data
// folder is locked ("nerix.lock" in the data folder itself, whatever temporary folder a template
// names) for the rest of the run before anything in it is changed: a second nerix on the same data
// folder ends with a SettingsError. The temporary folder gets nerix's mark (".nerix-temp"); the
// start deletes old files only in a marked temporary folder, and only names that nerix writes.
// Returns whether ENGL is set (English). Throws SettingsError when the start cannot go on.
bool InitSettings();
// The same with a given program folder (the one that holds "LIB/kv.ini").
bool InitSettings(const std::string& programDir);
// Gives up the lock of the data folder that the bootstrap took (it is otherwise held until the
// program ends).
void ReleaseDataFolderLock();

// Reads ENVIRM_VAR, STANDALONE and DIR_TMP from the template and makes the data folder and the
// temporary folder. Throws SettingsError when a folder cannot be made, DIR_TMP is not a plain name
// below the data folder, or the temporary folder would be the data folder, the program folder or
// one of the user's folders (DIR_INP, DIR_OUT, DIR_PDF, DIR_CONFIG as the template names them): the
// start deletes old temporary files there by extension, so it must be nerix's own folder. Also
// refused: a temporary folder that links lead to another folder, and one away from its default
// place ("TEMP" in the data folder) that holds files and carries no mark of nerix's.
WorkFolders FindWorkFolders(const std::string& templatePath, const std::string& programDir);

// The folder that an environment variable of the template's vocabulary names on this system:
// USERPROFILE is the home folder ($HOME); APPDATA and ALLUSERSPROFILE are $XDG_DATA_HOME, by
// default the folder ".local/share" in the home folder. Empty when it is not set.
std::string EnvironmentFolder(const std::string& varName);

// EnsureFolder for DIR_INP, DIR_OUT, DIR_PDF and DIR_CONFIG, in this order.
void MakeDataFolders(PAR& par);
// Turns the key's text into a path below the data folder, stores it and makes the folder. Throws
// SettingsError when that folder is the temporary folder.
void EnsureFolder(PAR& par, const char* key);

// True when a folder name from the settings stays below the folder it is joined to: not
// absolute and without a ".." part.
bool IsPlainFolderName(const std::string& name);

// True when a file of that name in the temporary folder is one that nerix writes there: the
// parameter file, the lock, the working databases and data-definition files, temporary solutions,
// working copies of waters, parts and results of tables, engine input, output and logs, temporary
// files of saves, and the folder's mark. The start deletes no other file there.
bool IsNerixTempName(const std::string& name);

// Texts of the start's failures.
QString FolderErrorText(const QString& path, bool english);
QString FolderNameErrorText(const QString& key, const QString& name, bool english);
// The temporary folder `path` is also the folder of `sharedWith`: "DIR_APP" (the data folder),
// "DIR_CUR" (the program folder) or the key of one of the user's folders.
QString TempFolderErrorText(const QString& path, const QString& sharedWith, bool english);
// The temporary folder is a link to `target`, or a folder that nerix did not make and that holds
// files (`names`, the first of them).
QString TempFolderLinkErrorText(const QString& path, const QString& target, bool english);
QString TempFolderForeignErrorText(const QString& path, const QStringList& names, bool english);
// Another nerix holds the lock of the data folder (the file `lockFile`); the lock file cannot be
// used, for the reason given.
QString AlreadyRunningText(const QString& dataDir, const QString& lockFile, bool english);
QString LockFileErrorText(const QString& path, const QString& reason, bool english);
// The data folder cannot be written (its lock file cannot be made there), for the reason given.
QString DataFolderWriteErrorText(const QString& dataDir, const QString& reason, bool english);
QString TemplateErrorText(const QString& path); // both languages: the language is in the template
// The parameter file cannot be written, for the reason given (as a failed save words it).
QString ParFileErrorText(const QString& path, const QString& reason, bool english);

// 1 when the screen has more than 96 pixels per inch.
int ScreenRes125(double dotsPerInch);
