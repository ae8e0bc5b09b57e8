/*
 * Builds the working database by chaining optional add-on files onto a base database, keeps the
 * ini lists of the config folder current, filters the element and phase lists against a chosen
 * database, and words the faults as messages in English or German. MakeWorkDBase passes the data
 * through up to three temporary files: each of four steps either appends its add-on with
 * AppendDBase or copies its input on, so the chain always ends at the target. ChmIniFiles reads
 * the elem.ini, phas.ini and ions.ini that InstallIniFiles places in the config folder. Callers
 * that pass a WorkDbFault get the reason back; without one it is shown in a message box.
 */
#include "workdb.h"

#include "dbprep.h"
#include "paths.h"
#include "phaselist.h"
#include "phre.h"
#include "par.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "tools.h"
#include "ui_modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

void RemoveIfExists(const std::string& path)
{
    // The error_code form never throws, so a missing file or a failed removal is simply ignored.
    std::error_code ec;
    fs::remove(path, ec);
}

bool Exists(const std::string& path)
{
    // A path whose state cannot be read counts as absent here rather than raising an exception.
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string FolderOf(const std::string& path)
{
    // For "lib/base.dat" this gives "lib"; a bare file name gives an empty folder.
    return fs::path(path).parent_path().string();
}

// First line of a file without its line end; empty when it cannot be read.
std::string FirstLine(const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines) || lines.empty())
        return {};
    return lines.front();
}

} // namespace

QString WorkDbFaultText(bool english, const WorkDbFault& fault)
{
    QString reason;
    // WorkDbFault::None leaves the reason empty, so the message then names only the file.
    switch (fault.reason) {
    case WorkDbFault::Missing: reason = english ? "does not exist." : "existiert nicht."; break;
    case WorkDbFault::Unreadable: reason = english ? "cannot be read." : "kann nicht gelesen werden."; break;
    case WorkDbFault::Unwritable: reason = english ? "cannot be written." : "kann nicht geschrieben werden."; break;
    case WorkDbFault::None: break;
    }
    const QString file = QPathText(fault.file); // bytes of the file system
    return english ? QStringLiteral("ERROR: the working database could not be made.\n\n\"%1\"\n%2\n\nnerix closes.")
                         .arg(file, reason)
                   : QStringLiteral("FEHLER: die Arbeitsdatenbank konnte nicht erstellt werden.\n\n\"%1\"\n%2\n\n"
                                    "nerix wird beendet.")
                         .arg(file, reason);
}

// Returns WORKDB_NO_BASE or WORKDB_STEP_FAILED on failure, WORKDB_OK otherwise. For example, with
// add off and met on, step one copies the base to db_1.tmp and step two appends a_met.dat to
// db_1.tmp, writing db_2.tmp.
int MakeWorkDBase(const std::string& basePath, const std::string& targetPath, const std::string& folder, bool add,
                  bool met, bool org, bool ree, WorkDbFault* fault)
{
    if (!Exists(basePath)) {
        // A database of an earlier start must not stand in for this one.
        RemoveIfExists(targetPath);
        if (fault)
            fault->Set(WorkDbFault::Missing, basePath);
        else
            ShowMessage(QPathText(basePath + " does not exist !"));
        return WORKDB_NO_BASE;
    }
    // Removed before building so that a failure never leaves the target of an earlier start.
    RemoveIfExists(targetPath);

    const std::string lib = FolderOf(basePath);
    // Fixed names in the given folder; they are removed after the loop whether or not a step
    // failed.
    const std::string t[3] = {JoinPath(folder, "db_1.tmp"), JoinPath(folder, "db_2.tmp"), JoinPath(folder, "db_3.tmp")};
    struct Step {
        bool on;
        // The references point at basePath, targetPath and t, which live for the whole call.
        const std::string& in;
        const std::string& out;
        const char* ext;
    };
    const Step steps[4] = {{add, basePath, t[0], "a_add.dat"},
                           {met, t[0], t[1], "a_met.dat"},
                           {org, t[1], t[2], "a_org.dat"},
                           {ree, t[2], targetPath, "a_ree.dat"}};

    std::string failed;
    WorkDbFault why;
    for (const Step& s : steps) {
        if (s.on) {
            const std::string ext = JoinPath(lib, s.ext);
            // AppendDBase result 50 blames the add-on file (missing or unreadable), 60 blames the
            // step's input, and any other nonzero result blames the output.
            const int r = AppendDBase(s.in, s.out, ext);
            if (r != 0) {
                failed = ext;
                if (r == 50)
                    why.Set(Exists(ext) ? WorkDbFault::Unreadable : WorkDbFault::Missing, ext);
                else if (r == 60)
                    why.Set(WorkDbFault::Unreadable, s.in);
                else
                    why.Set(WorkDbFault::Unwritable, s.out);
                break;
            }
        } else {
            try {
                // A step that is switched off still copies its input to its output, so the next
                // step finds its input file.
                PAR::CopyFile(s.in, s.out);
            } catch (const fs::filesystem_error&) {
                failed = s.in;
                // When the input exists, the copy failed on writing the output; otherwise the
                // input was missing.
                why.Set(Exists(s.in) ? WorkDbFault::Unwritable : WorkDbFault::Unreadable, Exists(s.in) ? s.out : s.in);
                break;
            }
        }
    }
    for (const std::string& p : t)
        RemoveIfExists(p);
    if (!failed.empty()) {
        // A half-built database would run waters without the user's add-ons: leave none.
        RemoveIfExists(targetPath);
        if (fault)
            fault->Set(why.reason, why.file);
        else
            ShowMessage(QPathText("ERROR:\n" + targetPath + " could not be built (" + failed + ") !"));
        return WORKDB_STEP_FAILED;
    }
    return WORKDB_OK;
}

bool CopyIniWithHeader(const std::string& sourcePath, const std::string& targetPath, const std::string& header)
{
    // Each line ends in CRLF. When the source cannot be read, the target still gets the header
    // line alone.
    std::string bytes = "// " + header + "\r\n";
    std::vector<std::string> lines;
    if (ReadTextLines(sourcePath, lines))
        for (const std::string& line : lines)
            bytes += line + "\r\n";
    return WriteFileAtomic(targetPath, bytes);
}

std::string IniHeader(const std::string& version)
{
    return "[nerix_" + version + "]";
}

bool InstallIniFiles(const std::string& configFolder, const std::string& header, const std::string& libFolder)
{
    bool ok = true;
    for (const char* name : {"elem.ini", "phas.ini", "ions.ini"}) {
        const std::string target = JoinPath(configFolder, name);
        // A list whose first line already carries this header is kept as it stands, so the user's
        // edits survive.
        if (Exists(target) && IsListHeaderOf(FirstLine(target), header))
            continue;
        // The call comes before `&& ok`, so every list is tried even after one has failed.
        ok = CopyIniWithHeader(JoinPath(libFolder, name), target, header) && ok;
    }
    try {
        // main_reacs.ini is copied at every call, whatever the header.
        PAR::CopyFile(JoinPath(libFolder, "main_reacs.ini"), JoinPath(configFolder, "main_reacs.ini"));
    } catch (const fs::filesystem_error&) {
        ok = false;
    }
    return ok;
}

std::string ChmErrorText(int /*code*/, const std::string& database)
{
    // The code is not used in the text; only the database name appears in it.
    return "ERROR in ChmIniFiles:\nNo database \"" + database + "\" !";
}

namespace {

// Adds the text as lines to the error log of the temporary folder; without one the line is not
// written anywhere else (never into the current working folder).
void LogChmError(std::string text, const std::string& folder)
{
    if (folder.empty())
        return;
    // The search resumes at p + 2 to step past the inserted "\r\n". For example, "a\nb" becomes
    // "a\r\nb", and the next search starts at index 3.
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 2))
        text.replace(p, 1, "\r\n");
    AppendLine(JoinPath(folder, "error.txt"), text);
}

} // namespace

// Returns the code it was given so that a caller can return this call directly.
int WriteChmError(int code, const std::string& database, const std::string& folder)
{
    const std::string text = ChmErrorText(code, database);
    LogChmError(text, folder);
    ShowMessage(QPathText(text)); // names a file: bytes of the file system
    return code;
}

int ChmIniFiles(const std::string& configFolder, const std::string& tmpFolder, const std::string& database,
                const std::string& /*name*/, WorkDbFault* fault)
{
    const std::string elemDat = SOL::DataFilePath(PART_ELM);
    const std::string phasDat = SOL::DataFilePath(PART_PHS);
    // A negative result means the element list could not be filtered; only then is the phase list
    // left unfiltered.
    const int r = PHRE::FilterDataFile(JoinPath(configFolder, "elem.ini"), elemDat, database);
    if (r < 0) {
        // Lists of an earlier start would name a database that is not there: leave none.
        RemoveIfExists(elemDat);
        RemoveIfExists(phasDat);
    } else {
        PHRE::FilterDataFile(JoinPath(configFolder, "phas.ini"), phasDat, database);
    }
    // ions.ini is copied whatever the filtering gave; a failed copy removes the old list rather
    // than leaving it.
    try {
        PAR::CopyFile(JoinPath(configFolder, "ions.ini"), SOL::DataFilePath(PART_ION));
    } catch (const fs::filesystem_error&) {
        RemoveIfExists(SOL::DataFilePath(PART_ION));
    }
    if (r < 0) {
        if (fault) {
            // With a fault record, the error is logged but not shown, so the caller decides how to
            // report it.
            LogChmError(ChmErrorText(30, database), tmpFolder);
            fault->Set(Exists(database) ? WorkDbFault::Unreadable : WorkDbFault::Missing, database);
        } else {
            WriteChmError(30, database, tmpFolder);
        }
        return r;
    }
    return 0;
}

QString DataAccessErrorText(bool english)
{
    // The data are read from the installation folder (LIB beside the program) and written into the
    // data folder in the user's home.
    const QString program = QCoreApplication::applicationDirPath();
    const QString home = QDir::homePath() + QStringLiteral("/nerix");
    return english ? QStringLiteral("ERROR:\nMissing access to nerix data.\n\nnerix is installed in %1.\nPlease, "
                                    "check that this folder holds LIB and that %2 can be written.")
                         .arg(program, home)
                   : QStringLiteral("ERROR:\nKein Zugriff auf nerix-Daten.\n\nnerix ist installiert in %1.\n"
                                    "Lösungsvorschlag:\nPrüfen Sie, ob dieser Ordner LIB enthält und ob %2 "
                                    "beschreibbar ist.")
                         .arg(program, home);
}

// Returns true when the data are unusable, that is, when elem.dat is missing or has fewer than two
// lines, and shows the message in that case.
bool CheckDataAccess(bool english, const std::string& folder)
{
    const std::string path = JoinPath(folder, "elem.dat");
    const bool unusable = !Exists(path) || TOOLS::CountFileLines(path) < 2;
    if (unusable)
        ShowMessage(DataAccessErrorText(english));
    return unusable;
}
