// The working database and the list files that every start rebuilds in the temporary folder:
// the database assembled from the base database and its add-ons, the element, phase and ion lists
// installed in the configuration folder with a version header, and the data-definition files
// elem.dat, phas.dat and ions.dat that keep only the names the working database defines.
#pragma once
#include <QString>
#include <string>

// Return values of MakeWorkDBase.
enum WorkDBaseResult : int {
    WORKDB_OK = 0,
    WORKDB_NO_BASE = 1,     // the base database does not exist
    WORKDB_STEP_FAILED = 2, // an add-on could not be appended or a copy failed
};

// The first failure of making the working database of a start: the file and what went wrong with it.
struct WorkDbFault {
    enum Reason { None, Missing, Unreadable, Unwritable };
    Reason reason = None;
    std::string file;
    bool Failed() const { return reason != None; }
    // Keeps the first failure only: the later ones follow from it.
    void Set(Reason r, const std::string& path)
    {
        if (!Failed()) {
            reason = r;
            file = path;
        }
    }
};
// The one message of such a failure, naming the file and the reason; nerix closes after it.
QString WorkDbFaultText(bool english, const WorkDbFault& fault);

// Builds target from the base database and the add-ons "a_add.dat", "a_met.dat", "a_org.dat" and
// "a_ree.dat" (those whose flag is set), which lie in the folder of the base database. The
// intermediate files db_1.tmp .. db_3.tmp in folder are removed afterwards (the program builds
// them while it holds the lock of its data folder, so no second nerix works on the same names). On any failure the
// target is removed (so that no database of an earlier start is taken for this one) and a message
// is shown, or, when fault is given, the failure is put there instead.
int MakeWorkDBase(const std::string& basePath, const std::string& targetPath, const std::string& folder, bool add,
                  bool met, bool org, bool ree, WorkDbFault* fault = nullptr);

// target := "// " + header, then the lines of source (only the header when source is missing).
// False when the target could not be written.
bool CopyIniWithHeader(const std::string& sourcePath, const std::string& targetPath, const std::string& header);

// Installs elem.ini, phas.ini and ions.ini of libFolder into configFolder with the header line
// "// " + header, and copies main_reacs.ini over. An installed list whose header line is that same
// header, alone or followed by " MODIFIED", is kept: it is the user's list of this program version
// (the mineral-phase settings save theirs there). False when a list could not be installed.
bool InstallIniFiles(const std::string& configFolder, const std::string& header, const std::string& libFolder);

// The header text of the installed lists: "[nerix_" + version + "]".
std::string IniHeader(const std::string& version);

// elem.dat and phas.dat (in the data-definition folder of the solution records) := the lines of the
// installed elem.ini and phas.ini whose first word the working database defines, with the BDAT line
// naming the working database; ions.dat := ions.ini. 0, or the negative result of the element
// filter when the working database is missing: then no elem.dat or phas.dat of an earlier start
// is left, the error goes to "error.txt" in tmpFolder and is shown (or, when fault is given, put there).
int ChmIniFiles(const std::string& configFolder, const std::string& tmpFolder, const std::string& database,
                const std::string& name, WorkDbFault* fault = nullptr);

// Appends the error of ChmIniFiles to "error.txt" in folder and shows it; returns code.
int WriteChmError(int code, const std::string& database, const std::string& folder);
// The text of that error (code page 1252 path inside).
std::string ChmErrorText(int code, const std::string& database);

// True (after a message) when "elem.dat" in folder is missing or holds fewer than two lines.
bool CheckDataAccess(bool english, const std::string& folder);
QString DataAccessErrorText(bool english);
