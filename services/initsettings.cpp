#include "initsettings.h"

#include "cstr.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "textfile.h"
#include "ui_solfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Groups of related keys, one per line (the parameter file keeps this order).
const char* const SettingsKeyList =
    "VERS ENGL PHRE3   "
    "BDAT DB_NAME DB_FILE DB_WORK DB_ADD_ADD DB_ADD_MET DB_ADD_ORG DB_ADD_REE   "
    "NON_EQUI CHRG CHRG_ALIAS   "
    "DENS DENS_OPT EC_TYPE PCO2 EXCH_TYP   "
    "IS_REAC_CLICK IS_BUFF_CLICK IS_PH_CLICK   "
    "IS_PH_FIX IS_PE_FIX PH_FIX PE_FIX IS_PH_FIX_PRECIP PE_NEW_SOL   "
    "REAC_1 REAC_2 REAC_3 REAC_4   "
    "REA_NAME_1 REA_NAME_2 REA_NAME_3 REA_NAME_4   "
    "REA_UNIT_1 REA_UNIT_2 REA_UNIT_3 REA_UNIT_4   "
    "BUF_NAME_1 BUF_NAME_2 BUF_NAME_3 BUF_NAME_4   "
    "BUF_UNIT_1 BUF_UNIT_2 BUF_UNIT_3 BUF_UNIT_4   "
    "BUF_VOL_S BUF_VOL_0 BUF_VOL_1 BUF_VOL_2 BUF_VOL_3 BUF_VOL_4   "
    "REAC_SETUP REAC_PCO2 REAC_PE_FIX REAC_MAX REAC_CHRG   "
    "REAC_TEMP REA_T PLOT_TEMP   "
    "UPH_SETUP UPH_PCO2 UPH_PE_FIX   "
    "NRED_NO_NO2 NRED_NO_N2 NRED_NO_NH4 CARBAMATE   "
    "NUMB ERR_PHR PHR_INP PHR_OUT PHASES_OFF SHOW_ALL_REACS\t\t  "
    "UNIT PHAS_CAPC IB_MAX FILENAME CALC_2012   "
    "RUN_TIME STANDALONE ENVIRM_VAR WIN10_OR_GREATER SCREEN_RES125   "
    "DIR_CUR DIR_APP DIR_INP DIR_OUT DIR_PDF DIR_PHR DIR_TMP DIR_CONFIG   "
    "FILE_ERR FILE_TAB FILE_SOL_0 FILE_SOL_A FILE_SOL_B FILE_SOL_C FILE_SOL_D   "
    "MIX_FILE_1 MIX_FILE_2 MIX_VOL_1 MIX_VOL_2   "
    "REDOX_BUF EDIT_FILE TEST CBE_SHOW_DIN   "
    "GRAF_RMAX GRAF_TYPE GRAF_PH GRAF_PH_NAME GRAF_REAC GRAF_REAC_NAME   "
    "H_MAIN_EXMPL H_MAIN_MANUAL H_PHAS_TABL   "
    "H_TABM_STRUC H_TABM_RUNS H_TABM_HARD   "
    "H_TAB2_MOL H_TAB3_PHASE H_TAB3_DISS H_TAB3_EXMPL   "
    "H_CARB_PARAM H_CALC_PARAM H_CALC_EXMPL   "
    "H_REAC_PARAM H_REAC_EXMPL H_REAC_LIST H_REAC_OPEN H_REAC_PHTAB   "
    "H_PH_ADJUST H_BUFF   "
    "H_CBE_DEF H_CBE_ADJ   "
    "H_SETT_EC H_SETT_PHAS H_SETT_REDOX   "
    "A0 B0 C0 D0   "
    "A1 B1 C1 D1   "
    "CLAS_01 CLAS_02 CLAS_03 CLAS_04 CLAS_05 CLAS_06 CLAS_07 CLAS_08   "
    "CLAS_09 CLAS_10 CLAS_11 CLAS_12";

namespace {

const char* const ProgramVersion = "8.8.5";

// The user's folders below the data folder and their default names.
struct UserFolder {
    const char* key;
    const char* name;
};
const UserFolder UserFolders[] = {{"DIR_INP", "INP"}, {"DIR_OUT", "OUT"}, {"DIR_PDF", "OUT_PDF"}, {"DIR_CONFIG", "CONFIG"}};
const char* const TemplateName = "LIB/kv.ini";
const char* const ParFileName = "nerix.par";
const char* const LockFileName = "nerix.lock";
const char* const DefaultTempName = "TEMP";
// The mark of a temporary folder that nerix made (or took as its own when it was empty).
const char* const TempMarkName = ".nerix-temp";

QString FromBytes(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Makes one folder level; true when the folder exists afterwards.
bool MakeFolder(const std::string& path)
{
    std::error_code ec;
    if (IsFolder(path))
        return true;
    fs::create_directory(path, ec);
    return IsFolder(path);
}

bool TemplateEnglish(const std::string& templatePath)
{
    double v = PAR::ReadKeyVal(templatePath, "ENGL", 1);
    return v != 0 && v != PAR::NoValue;
}

void RemoveFile(const std::string& path, std::vector<std::string>& failed)
{
    std::error_code ec;
    fs::remove(path, ec); // a missing file is no error
    if (ec)
        failed.push_back(path);
}

// The data-definition files that nerix reads from its temporary folder but does not write there (it
// writes elem.dat, phas.dat and ions.dat at every start): one that an earlier version or anything
// else left would change how every water is read, and refuse every one.
bool IsUnwrittenDataFile(const std::string& name)
{
    return name == "cnst.dat" || name == "exch.dat" || name == "reac.dat" || name == "surf.dat";
}

// The temporary files of the former run in the temporary folder: the names that nerix writes there
// with the extensions tmp, txt, csv, inp, out, pun, sol and log, the data-definition files that it
// does not write, and every symbolic link under a name of nerix's, whatever its extension: nerix
// writes its files there and would otherwise write through such a link into the file it leads to
// (the link goes, that file stays).
void RemoveOldTempFiles(const std::string& tmp, std::vector<std::string>& failed)
{
    static const std::string_view exts[] = {".tmp", ".txt", ".csv", ".inp", ".out", ".pun", ".sol", ".log"};
    std::vector<fs::path> doomed;
    std::error_code ec;
    for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsNerixTempName(name))
            continue;
        std::error_code fe;
        if (it->is_symlink(fe) && !fe) {
            doomed.push_back(it->path());
            continue;
        }
        if (!it->is_regular_file(fe) || fe)
            continue;
        if (IsUnwrittenDataFile(name)) {
            doomed.push_back(it->path());
            continue;
        }
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        if (std::find(std::begin(exts), std::end(exts), std::string_view(name).substr(dot)) != std::end(exts))
            doomed.push_back(it->path());
    }
    for (const fs::path& p : doomed)
        RemoveFile(p.string(), failed);
}

double ScreenDotsPerInch()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return 96;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96;
}

void SetWhenNoText(PAR& par, const char* key, const char* text)
{
    if (!par.HasStr(key))
        par.PutStr(key, text);
}

void SetWhenNotAboveZero(PAR& par, const char* key, double value)
{
    if (par.GetVal(key) <= 0)
        par.SetVal(key, value);
}

// The lock of the data folder that this process holds while it runs: an open descriptor of the
// lock file with a lock of the kernel on it.
int HeldLockFd = -1;
std::string HeldLockPath;

bool AllDigits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The engine's own temporary files: "<name>.tmp<pid>_<n>".
bool IsEngineTempName(const std::string& name)
{
    const size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::string_view rest = std::string_view(name).substr(mark + 4);
    const size_t bar = rest.find('_');
    return bar != std::string_view::npos && AllDigits(rest.substr(0, bar)) && AllDigits(rest.substr(bar + 1));
}

// Result tables of a run ("<water>_<n>M.txt", "<water>_<n>G.txt") and of a series ("..._M.txt").
bool IsTableName(const std::string& name)
{
    if (!name.ends_with("M.txt") && !name.ends_with("G.txt"))
        return false;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - 5);
    const size_t bar = stem.rfind('_');
    return bar != std::string_view::npos && bar > 0 &&
           (bar + 1 == stem.size() || AllDigits(stem.substr(bar + 1)));
}

// The folder that links make of the temporary folder when it is not the folder of its own name
// below the (resolved) data folder; empty when it is that folder.
std::string LinkTarget(const std::string& dataDir, const std::string& tmpName, const std::string& tmpDir)
{
    std::error_code ec;
    const fs::path real = fs::canonical(tmpDir, ec);
    if (ec)
        return {};
    fs::path own = (fs::weakly_canonical(dataDir, ec) / tmpName).lexically_normal();
    if (!own.has_filename())
        own = own.parent_path();
    return real == own ? std::string() : real.string();
}

// True when the folder holds no entry at all.
bool IsEmptyFolder(const std::string& path)
{
    std::error_code ec;
    return fs::directory_iterator(path, ec) == fs::directory_iterator() && !ec;
}

// Names in the folder (at most `most`, sorted): what a refused temporary folder holds.
std::vector<std::string> FolderNames(const std::string& path, size_t most)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    if (names.size() > most)
        names.resize(most);
    return names;
}

// The line of the mark that names the data folder the temporary folder belongs to.
const char* const MarkFolderLine = "data folder: ";

// True when the temporary folder carries nerix's mark for this data folder: a file (no link) whose
// folder line names it. A mark of an earlier nerix, which named no folder, counts as well (the start
// writes it anew with the folder); a mark that names another data folder (a folder copied or moved
// here) does not.
bool HasTempMark(const std::string& tmpDir, const std::string& dataDir)
{
    const std::string mark = JoinPath(tmpDir, TempMarkName);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(mark, ec)))
        return false;
    std::vector<std::string> lines;
    if (!ReadTextLines(mark, lines))
        return false;
    for (const std::string& line : lines)
        if (line.starts_with(MarkFolderLine))
            return SamePath(line.substr(std::strlen(MarkFolderLine)), dataDir);
    return true;
}

std::string TempMarkText(const std::string& dataDir)
{
    return "nerix keeps its temporary files in this folder and deletes them at every start.\r\n"
           "nerix legt in diesem Verzeichnis seine tempor\xE4ren Dateien ab und l\xF6scht sie bei "
           "jedem Start.\r\n" + std::string(MarkFolderLine) + dataDir + "\r\n";
}

// Marks the temporary folder as nerix's own for this data folder (a mark that says so already stays
// as it is); true when it carries the mark.
bool MarkTempFolder(const std::string& tmpDir, const std::string& dataDir)
{
    return WriteFileAtomic(JoinPath(tmpDir, TempMarkName), TempMarkText(dataDir));
}

// Takes the lock of the data folder for the rest of the run: the lock file "nerix.lock" in the data
// folder itself, locked by the kernel, which lets go of the lock when the process ends however it
// ends. So the lock of a nerix that was killed never stands in the way, and what the file holds
// (empty, garbled) does not matter. Throws SettingsError, naming the file, when another nerix holds
// it or the file cannot be used.
void LockDataFolder(const WorkFolders& wf, bool english)
{
    const std::string path = JoinPath(wf.dataDir, LockFileName);
    std::error_code ec;
    if (HeldLockFd >= 0 && HeldLockPath == path && fs::exists(path, ec))
        return; // a new start of settings in this same process (tests)
    ReleaseDataFolderLock();
    // The lock file is written (the process number): a link at its name would empty the file it leads
    // to, or make one where it points. Such a lock is refused, naming it; nothing is written.
    const auto refuseLink = [&]() {
        std::error_code le;
        const fs::path target = fs::read_symlink(path, le);
        const QString reason = english ? "it is a symbolic link to " + FromBytes(target.string())
                                       : "sie ist ein symbolischer Verweis auf " + FromBytes(target.string());
        throw SettingsError(LockFileErrorText(FromBytes(path), reason, english));
    };
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP)
        refuseLink();
    if (fd < 0 && errno == EACCES) {
        // A lock file that this account cannot read or write, of no running nerix (a running one
        // writes it readable): made usable again.
        struct stat st { };
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::chmod(path.c_str(), 0644) == 0)
            fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        const int error = errno;
        // No lock file could be made, or none written on a read-only drive: the folder itself
        // cannot be written, and deleting the lock file would not help.
        struct stat st { };
        if (error == EROFS || ::lstat(path.c_str(), &st) != 0)
            throw SettingsError(DataFolderWriteErrorText(FromBytes(wf.dataDir), SaveFailureReason(error, english), english));
        throw SettingsError(LockFileErrorText(FromBytes(path), SaveFailureReason(error, english), english));
    }
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        throw SettingsError(LockFileErrorText(FromBytes(path), english ? QStringLiteral("it is no file")
                                                                       : QStringLiteral("sie ist keine Datei"),
                                              english));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw SettingsError(AlreadyRunningText(FromBytes(wf.dataDir), FromBytes(path), english));
        throw SettingsError(LockFileErrorText(FromBytes(path), SaveFailureReason(error, english), english));
    }
    // Who holds it, for a reader of the folder.
    const std::string holder = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, holder.data(), holder.size());
    }
    HeldLockFd = fd;
    HeldLockPath = path;
}
} // namespace

void ReleaseDataFolderLock()
{
    if (HeldLockFd >= 0)
        ::close(HeldLockFd); // lets go of the lock; the file stays for the next start
    HeldLockFd = -1;
    HeldLockPath.clear();
}

// ---- folders ----------------------------------------------------------------------------------

std::string EnvironmentFolder(const std::string& varName)
{
    auto env = [](const char* name) {
        return TextOf(std::getenv(name));
    };
    if (varName == "USERPROFILE")
        return env("HOME");
    std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty())
        return xdg;
    std::string home = env("HOME");
    return home.empty() ? std::string() : JoinPath(JoinPath(home, ".local"), "share");
}

bool IsPlainFolderName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false; // a drive letter of an older Windows path
    size_t b = 0;
    while (b <= name.size()) {
        size_t e = name.find_first_of("/\\", b);
        if (e == std::string::npos)
            e = name.size();
        if (name.compare(b, e - b, "..") == 0)
            return false;
        b = e + 1;
    }
    return true;
}

WorkFolders FindWorkFolders(const std::string& templatePath, const std::string& programDir)
{
    WorkFolders wf;
    std::string var = PAR::ReadKeyStr(templatePath, "ENVIRM_VAR");
    wf.varName = (var == "USERPROFILE" || var == "ALLUSERSPROFILE" || var == "APPDATA") ? var : "USERPROFILE";
    wf.standalone = PAR::ReadKeyVal(templatePath, "STANDALONE", 1) > 0;
    std::string root = EnvironmentFolder(wf.varName);
    wf.programDir = programDir;
    if (root.empty() || wf.standalone) {
        wf.dataDir = programDir;
        wf.standalone = true;
    } else {
        wf.dataDir = JoinPath(root, "nerix");
    }
    std::string tmpName = PAR::ReadKeyStr(templatePath, "DIR_TMP");
    if (tmpName == PAR::NoText)
        tmpName = DefaultTempName;
    bool english = TemplateEnglish(templatePath);
    if (!IsPlainFolderName(tmpName))
        throw SettingsError(FolderNameErrorText("DIR_TMP", QPathText(tmpName), english));
    wf.tmpDir = JoinPath(wf.dataDir, tmpName);
    wf.errFile = JoinPath(wf.dataDir, "error.txt");
    const QString tmpShown = FromBytes(wf.tmpDir);
    if (SamePath(wf.tmpDir, wf.dataDir))
        throw SettingsError(TempFolderErrorText(tmpShown, "DIR_APP", english));
    if (SamePath(wf.tmpDir, wf.programDir))
        throw SettingsError(TempFolderErrorText(tmpShown, "DIR_CUR", english));
    for (const UserFolder& f : UserFolders) {
        std::string name = PAR::ReadKeyStr(templatePath, f.key);
        if (name == PAR::NoText)
            name = f.name;
        if (IsPlainFolderName(name) && SamePath(wf.tmpDir, JoinPath(wf.dataDir, name)))
            throw SettingsError(TempFolderErrorText(tmpShown, f.key, english));
    }

    // The data folder may lie deeper than one level below an existing folder (the data folder
    // of XDG_DATA_HOME on a fresh account): make its parents as well.
    std::error_code ec;
    if (!IsFolder(wf.dataDir))
        fs::create_directories(wf.dataDir, ec);
    if (!IsFolder(wf.dataDir))
        throw SettingsError(FolderErrorText(FromBytes(wf.dataDir), english));
    // The start deletes nerix's old files there, so it must be nerix's own folder. Its default
    // place is; a folder that the template names elsewhere only when nerix made it (its mark) or
    // it is empty: a folder of the user's may hold waters and tables of nerix's names.
    const bool defaultPlace = SamePath(wf.tmpDir, JoinPath(wf.dataDir, DefaultTempName));
    if (!defaultPlace && IsFolder(wf.tmpDir) && !IsEmptyFolder(wf.tmpDir) && !HasTempMark(wf.tmpDir, wf.dataDir)) {
        QStringList names;
        for (const std::string& f : FolderNames(wf.tmpDir, 3))
            names << FromBytes(f);
        throw SettingsError(TempFolderForeignErrorText(tmpShown, names, english));
    }
    if (!MakeFolder(wf.tmpDir))
        throw SettingsError(FolderErrorText(FromBytes(wf.tmpDir), english));
    // Nor may a link make it another folder of the user's.
    const std::string target = LinkTarget(wf.dataDir, tmpName, wf.tmpDir);
    if (!target.empty())
        throw SettingsError(TempFolderLinkErrorText(tmpShown, FromBytes(target), english));
    return wf;
}

bool IsNerixTempName(const std::string& name)
{
    if (IsAtomicTempName(name) || IsEngineTempName(name) || name.starts_with(LockFileName) || name == TempMarkName)
        return true;
    static const char* const fixed[] = {ParFileName, "phre", "phre.txt", "phre.log", "error.txt", "error.inp",
                                        "pERR.txt", "db.dat", "db_0.dat", "cnst.dat", "elem.dat", "phas.dat",
                                        "ions.dat", "exch.dat", "reac.dat", "surf.dat"};
    for (const char* f : fixed)
        if (name == f)
            return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string_view ext = std::string_view(name).substr(dot + 1);
    // Working copies of waters, temporary solutions and database steps; parts of result tables.
    if (ext == "tmp" || ext == "sol" || ext == "pun")
        return true;
    // Engine input and output kept for the user ("p_<water>_<n>.inp").
    if (ext == "inp" || ext == "out")
        return name.starts_with("p_");
    if (ext == "csv")
        return name.starts_with("pdf_");
    if (ext == "txt") {
        for (const char* head : {"runA_", "a_intp_", "t_", "panel_", "tab_", "reac_"})
            if (name.starts_with(head))
                return true;
        return name.find("_reac_") != std::string::npos || IsTableName(name);
    }
    return false;
}

void EnsureFolder(PAR& par, const char* key)
{
    bool english = par.IsSet("ENGL");
    const std::string folderName = par.Text(key);
    if (!IsPlainFolderName(folderName))
        throw SettingsError(FolderNameErrorText(key, QPathText(folderName), english));
    const std::string path = JoinPath(par.Text("DIR_APP"), folderName);
    const std::string tmp = par.Text("DIR_TMP");
    if (!tmp.empty() && SamePath(path, tmp))
        throw SettingsError(TempFolderErrorText(FromBytes(tmp), key, english));
    par.SetStr(key, path);
    if (!MakeFolder(path))
        throw SettingsError(FolderErrorText(FromBytes(path), english));
}

void MakeDataFolders(PAR& par)
{
    for (const UserFolder& f : UserFolders)
        EnsureFolder(par, f.key);
}

int ScreenRes125(double dotsPerInch)
{
    return dotsPerInch > 96 ? 1 : 0;
}

// ---- messages ---------------------------------------------------------------------------------

QString FolderErrorText(const QString& path, bool english)
{
    if (english)
        return "ERROR 101:\nCannot create " + path + " directory.\nProgram terminates.";
    return "ERROR 101:\nVerzeichnis " + path + " kann nicht erstellt werden.\nProgramm stoppt.";
}

QString FolderNameErrorText(const QString& key, const QString& name, bool english)
{
    if (english)
        return "ERROR:\nThe folder name \"" + name + "\" of the setting " + key +
               " is not allowed: it must be a name below the data folder, neither an absolute path nor a path "
               "with \"..\".\nProgram terminates.";
    return "FEHLER:\nDer Verzeichnisname \"" + name + "\" der Einstellung " + key +
           " ist nicht erlaubt: er muss ein Name unterhalb des Datenverzeichnisses sein, weder ein absoluter "
           "Pfad noch ein Pfad mit \"..\".\nProgramm stoppt.";
}

QString TempFolderErrorText(const QString& path, const QString& sharedWith, bool english)
{
    if (english) {
        const QString role = sharedWith == "DIR_APP"   ? QString("the data folder")
                             : sharedWith == "DIR_CUR" ? QString("the program folder")
                                                       : "also the folder of the setting " + sharedWith;
        return "ERROR:\nThe temporary folder " + path + " (setting DIR_TMP) is " + role +
               ". nerix deletes its old temporary files there at every start, so it must be a folder of its "
               "own.\nProgram terminates.";
    }
    const QString role = sharedWith == "DIR_APP"   ? QString("das Datenverzeichnis")
                         : sharedWith == "DIR_CUR" ? QString("das Programmverzeichnis")
                                                   : "zugleich das Verzeichnis der Einstellung " + sharedWith;
    return "FEHLER:\nDas temporäre Verzeichnis " + path + " (Einstellung DIR_TMP) ist " + role +
           ". nerix löscht dort bei jedem Start seine alten temporären Dateien, daher muss es ein eigenes "
           "Verzeichnis sein.\nProgramm stoppt.";
}

QString TempFolderLinkErrorText(const QString& path, const QString& target, bool english)
{
    if (english)
        return "ERROR:\nThe temporary folder " + path + " (setting DIR_TMP) is a link to the folder " + target +
               ". nerix deletes its old temporary files there at every start, so it must be a folder of its own "
               "below the data folder.\nProgram terminates.";
    return "FEHLER:\nDas temporäre Verzeichnis " + path + " (Einstellung DIR_TMP) ist ein Verweis auf das Verzeichnis " +
           target + ". nerix löscht dort bei jedem Start seine alten temporären Dateien, daher muss es ein eigenes "
                    "Verzeichnis unterhalb des Datenverzeichnisses sein.\nProgramm stoppt.";
}

QString TempFolderForeignErrorText(const QString& path, const QStringList& names, bool english)
{
    const QString list = "\"" + names.join("\", \"") + "\"";
    if (english)
        return "ERROR:\nThe temporary folder " + path + " (setting DIR_TMP) holds files, and nerix did not make it: " +
               list + ". nerix deletes its old temporary files there at every start, so it must be a folder of its "
                      "own. Name a new or empty folder in DIR_TMP.\nProgram terminates.";
    return "FEHLER:\nDas temporäre Verzeichnis " + path + " (Einstellung DIR_TMP) enthält Dateien und wurde nicht von "
                                                         "nerix angelegt: " +
           list + ". nerix löscht dort bei jedem Start seine alten temporären Dateien, daher muss es ein eigenes "
                  "Verzeichnis sein. Geben Sie in DIR_TMP ein neues oder leeres Verzeichnis an.\nProgramm stoppt.";
}

QString AlreadyRunningText(const QString& dataDir, const QString& lockFile, bool english)
{
    if (english)
        return "ERROR:\nnerix is already running with the data folder " + dataDir +
               ".\nA second nerix on the same data folder would overwrite the settings and the temporary files of "
               "the first. Please go on working in the nerix that is open.\n(Its lock on the data folder is the "
               "file " + lockFile + "; the lock ends with that nerix.)\nProgram terminates.";
    return "FEHLER:\nnerix läuft bereits mit dem Datenverzeichnis " + dataDir +
           ".\nEin zweites nerix im selben Datenverzeichnis würde die Einstellungen und temporären Dateien des "
           "ersten überschreiben. Bitte arbeiten Sie im geöffneten nerix weiter.\n(Seine Sperre des "
           "Datenverzeichnisses ist die Datei " + lockFile + "; die Sperre endet mit diesem nerix.)\nProgramm stoppt.";
}

QString LockFileErrorText(const QString& path, const QString& reason, bool english)
{
    if (english)
        return "ERROR:\nThe lock file " + path + " of the data folder cannot be used (" + reason +
               ").\nWhen no nerix runs with this data folder, delete this file and start nerix again.\n"
               "Program terminates.";
    return "FEHLER:\nDie Sperrdatei " + path + " des Datenverzeichnisses kann nicht benutzt werden (" + reason +
           ").\nWenn kein nerix mit diesem Datenverzeichnis läuft, löschen Sie diese Datei und starten Sie nerix "
           "erneut.\nProgramm stoppt.";
}

QString TemplateErrorText(const QString& path)
{
    return "ERROR:\nThe settings template " + path +
           " is missing or cannot be read.\nProgram terminates.\n\n"
           "FEHLER:\nDie Einstellungsvorlage " + path +
           " fehlt oder kann nicht gelesen werden.\nProgramm stoppt.";
}

QString DataFolderWriteErrorText(const QString& dataDir, const QString& reason, bool english)
{
    if (english)
        return "ERROR:\nThe data folder " + dataDir + " cannot be written (" + reason +
               ").\nnerix keeps its settings, its temporary files and the lock of the running nerix there.\n"
               "Program terminates.";
    return "FEHLER:\nDas Datenverzeichnis " + dataDir + " kann nicht beschrieben werden (" + reason +
           ").\nnerix hält dort seine Einstellungen, seine temporären Dateien und die Sperre des laufenden "
           "nerix.\nProgramm stoppt.";
}

QString ParFileErrorText(const QString& path, const QString& reason, bool english)
{
    if (english)
        return "ERROR:\nCannot write the parameter file " + path + " (" + reason + ").\nProgram terminates.";
    return "FEHLER:\nDie Parameterdatei " + path + " kann nicht geschrieben werden (" + reason +
           ").\nProgramm stoppt.";
}

// ---- the bootstrap ----------------------------------------------------------------------------

bool InitSettings()
{
    return InitSettings(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
}

bool InitSettings(const std::string& programDir)
{
    const std::string templatePath = JoinPath(programDir, TemplateName);
    std::string probe;
    if (!ReadFileBytes(templatePath, probe))
        throw SettingsError(TemplateErrorText(FromBytes(templatePath)));

    const WorkFolders wf = FindWorkFolders(templatePath, programDir);
    // Nothing of the data folder is touched before its lock is held: a second nerix on the same
    // folder would copy the template over the first one's settings and delete its files.
    LockDataFolder(wf, TemplateEnglish(templatePath));
    const bool ownTemp = MarkTempFolder(wf.tmpDir, wf.dataDir);
    PAR::SetErrFile(wf.errFile);
    PAR::SetKeyList(SettingsKeyList);
    const std::string parFile = JoinPath(wf.tmpDir, ParFileName);
    try {
        PAR::SetParFile(templatePath, parFile);
    } catch (const fs::filesystem_error& e) {
        if (!ReadFileBytes(templatePath, probe))
            throw SettingsError(TemplateErrorText(FromBytes(templatePath)));
        const bool english = TemplateEnglish(templatePath);
        throw SettingsError(ParFileErrorText(FromBytes(parFile), SaveFailureReason(e.code().value(), english), english));
    }

    auto par = std::make_unique<PAR>();
    PAR& p = *par;
    const std::string& tmp = wf.tmpDir;

    p.SetStr("VERS", ProgramVersion);
    p.SetVal("PHR_INP", 0);
    p.SetVal("PHR_OUT", 0);
    p.SetVal("STANDALONE", wf.standalone ? 1 : 0);
    p.SetStr("ENVIRM_VAR", wf.varName);
    p.SetStr("DIR_APP", wf.dataDir);
    p.SetStr("DIR_CUR", wf.programDir);
    p.SetStr("DIR_TMP", tmp);
    p.SetStr("FILE_ERR", wf.errFile);
    p.SetStr("FILE_SOL_0", JoinPath(tmp, "0_sol.tmp"));
    p.SetStr("FILE_SOL_A", JoinPath(tmp, "a_sol.tmp"));
    p.SetStr("FILE_SOL_B", JoinPath(tmp, "b_sol.tmp"));
    p.SetStr("FILE_SOL_C", JoinPath(tmp, "c_sol.tmp"));
    p.SetStr("FILE_SOL_D", JoinPath(tmp, "d_sol.tmp"));
    for (const UserFolder& f : UserFolders)
        if (!p.HasStr(f.key))
            p.SetStr(f.key, f.name);
    if (!p.HasStr("DIR_PHR"))
        p.SetStr("DIR_PHR", "PHR");

    MakeDataFolders(p);

    p.SetStr("DB_NAME", "db.dat");
    p.SetStr("DB_FILE", JoinPath(tmp, "db_0.dat"));
    p.SetStr("DB_WORK", JoinPath(tmp, p.Text("DB_NAME")));
    p.PutStr("RUN_TIME", "ms");
    p.SetVal("PCO2", 0);
    SetWhenNoText(p, "BDAT", "wateq4f.dat");
    if (!p.HasStr("CHRG")) {
        p.PutStr("CHRG", "pH");
        p.PutStr("CHRG_ALIAS", "pH");
    }
    SetWhenNoText(p, "PH_FIX", "NaOH");
    SetWhenNoText(p, "PE_FIX", "O2");
    SetWhenNoText(p, "FILENAME", "H2O.sol");
    SetWhenNotAboveZero(p, "REAC_1", 1);
    SetWhenNotAboveZero(p, "REA_NAME_1", 1);
    SetWhenNotAboveZero(p, "BUF_NAME_1", 1);
    SetWhenNotAboveZero(p, "BUF_VOL_S", 0);
    SetWhenNotAboveZero(p, "BUF_VOL_0", 0);
    SetWhenNotAboveZero(p, "BUF_VOL_1", 100);
    SetWhenNotAboveZero(p, "REAC_MAX", 2000);

    for (int n = 1; n <= 4; ++n) {
        const std::string i = std::to_string(n);
        const std::string reac = "REAC_" + i, reaName = "REA_NAME_" + i, reaUnit = "REA_UNIT_" + i;
        const std::string bufName = "BUF_NAME_" + i, bufUnit = "BUF_UNIT_" + i;
        SetWhenNoText(p, reac.c_str(), "HCl");
        SetWhenNoText(p, reaName.c_str(), "HCl");
        SetWhenNoText(p, reaUnit.c_str(), "mmol/L");
        SetWhenNotAboveZero(p, reaUnit.c_str(), p.GetVal(reaName));
        SetWhenNoText(p, bufName.c_str(), "HCl");
        SetWhenNoText(p, bufUnit.c_str(), "mmol/L");
        SetWhenNotAboveZero(p, bufUnit.c_str(), p.GetVal(bufName));
    }

    SetWhenNotAboveZero(p, "IB_MAX", 1);
    SetWhenNotAboveZero(p, "DENS_OPT", 6);
    SetWhenNotAboveZero(p, "GRAF_REAC", 50);
    SetWhenNotAboveZero(p, "GRAF_PH", 50);
    SetWhenNotAboveZero(p, "GRAF_RMAX", 500);
    if (p.GetVal2("PLOT_TEMP") <= 0)
        p.SetVal2("PLOT_TEMP", 0);
    if (p.GetVal3("PLOT_TEMP") <= 0)
        p.SetVal3("PLOT_TEMP", 70);
    p.SetVal("SCREEN_RES125", ScreenRes125(ScreenDotsPerInch()));
    p.SetStr("WIN10_OR_GREATER", "YES");

    // The error logs of the former run. Only nerix's own folders are touched: the engine's
    // "error.txt" and "error.inp" are written in the temporary folder.
    std::vector<std::string> failed;
    RemoveFile(wf.errFile, failed);
    // Temporary files of the former run; the parameter file and the databases stay. Only in a
    // temporary folder that carries nerix's mark, and there only names that nerix writes: another
    // file (a file manager's ".directory") stays where it is.
    if (ownTemp) {
        RemoveFile(JoinPath(tmp, "error.txt"), failed);
        RemoveFile(JoinPath(tmp, "error.inp"), failed);
        RemoveOldTempFiles(tmp, failed);
        RemoveStaleAtomicTemps(tmp);
    }
    PAR::DelAllFiles("tmp", p.Text("DIR_OUT"), {}, &failed);
    // What saves of a killed nerix left beside the files they were writing.
    RemoveStaleAtomicTemps(wf.dataDir);
    for (const UserFolder& f : UserFolders)
        if (p.HasStr(f.key))
            RemoveStaleAtomicTemps(p.Text(f.key));
    // A file that cannot be deleted does not stop the start; the error log says which.
    for (const std::string& f : failed)
        AppendLine(wf.errFile, ">>> ERROR: Cannot delete \"" + f + "\" !\t[module InitSettings]");

    const bool english = p.IsSet("ENGL");
    p.SetStr("A0", english ? "version:" : "Version:");
    p.SetStr("A1", " nerix -- aquatic chemistry (" + p.Text("VERS") + ")");
    p.SetStr("B0", english ? "date/time:" : "Datum/Zeit:");
    p.SetStr("C0", english ? "initial solution (file):" : "Startl\xF6sung (File):");
    p.SetStr("D0", english ? "initial solution (name):" : "Startl\xF6sung (Name):");

    par.reset(); // writes the parameter file with every key
    return english;
}
