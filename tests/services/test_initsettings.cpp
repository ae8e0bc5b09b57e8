// The settings bootstrap: folders, the copy of the template, forced values and defaults, the
// clean-up of the former run, and the start of the program on an empty home folder.
#include "initsettings.h"
#include "par.h"
#include "test_files.h"
#include "test_locale.h"
#include "test_start_program.h"
#include "test_undeletable.h"
#include "textfile.h"

#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Splits SettingsKeyList into key names at spaces, commas, semicolons, tabs and newlines, and a
// run of separators yields no empty name. For "VERS, ENGL;\nBDAT" it gives VERS, ENGL, BDAT. At
// the last name find_first_of returns npos, substr then takes the rest of the string, and i set to
// npos ends the loop.
std::vector<std::string> KeyNames()
{
    std::vector<std::string> names;
    std::string list = SettingsKeyList;
    size_t i = 0;
    while ((i = list.find_first_not_of(" ,;\t\n", i)) != std::string::npos) {
        size_t e = list.find_first_of(" ,;\t\n", i);
        names.push_back(list.substr(i, e == std::string::npos ? std::string::npos : e - i));
        i = e;
    }
    return names;
}

class InitSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the process number and the test, so each test and each
        // concurrent run gets its own. remove_all clears whatever an aborted earlier run left
        // under that name.
        root = fs::temp_directory_path() /
               ("nerix_init_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        prog = root / "prog";
        home = root / "home";
        // Only LIB is made in the program folder; the data folder below home must be made by
        // InitSettings itself.
        fs::create_directories(prog / "LIB");
        fs::create_directories(home);
        // Every test starts from the shipped template copied from the build folder. Tests that
        // need another template overwrite this copy with WriteTemplate.
        fs::copy_file(fs::path(NERIX_BUILD_DIR) / "LIB" / "kv.ini", prog / "LIB" / "kv.ini");
        // HOME points at the test's home and XDG_DATA_HOME is removed, so the data folder comes
        // out as home/nerix, as DataDir assumes. Save records the old values for TearDown.
        Save("HOME", home.string().c_str());
        Save("XDG_DATA_HOME", nullptr);
    }
    void TearDown() override
    {
        // Puts each variable back to its value from before the test and removes those that were
        // not set then.
        for (auto& [name, value] : savedEnv) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // Drops the data-folder lock that a start in this process may still hold, before its
        // folders are removed.
        ReleaseDataFolderLock();
        fs::remove_all(root);
    }

    // Sets (or, with null, removes) an environment variable for this test.
    void Save(const std::string& name, const char* value)
    {
        // Only the first Save of a name records the old value. A case loop that sets HOME again
        // and again therefore still restores the value from before the test.
        if (!savedEnv.count(name)) {
            const char* old = std::getenv(name.c_str());
            savedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable, as the cases without XDG_DATA_HOME need.
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

    // Makes the parent folders first and writes in binary mode, so the "\r\n" endings of the
    // templates reach the file unchanged.
    static void Write(const fs::path& p, const std::string& bytes)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void WriteTemplate(const std::string& bytes) const { Write(prog / "LIB" / "kv.ini", bytes); }

    // The parameter file as key -> the rest of its line.
    std::map<std::string, std::string> ParValues(const fs::path& parFile) const
    {
        // EXPECT rather than ASSERT: an unreadable file records a failure and yields an empty map,
        // and each lookup in it then fails its own comparison.
        std::vector<std::string> lines;
        EXPECT_TRUE(ReadTextLines(parFile.string(), lines)) << parFile;
        std::map<std::string, std::string> m;
        // Starts at 1 to skip the header line. Each line is cut at its first tab, and a line
        // without a tab maps its whole text to an empty value. A key given twice keeps its last
        // line.
        for (size_t i = 1; i < lines.size(); ++i) {
            size_t tab = lines[i].find('\t');
            m[lines[i].substr(0, tab)] = tab == std::string::npos ? "" : lines[i].substr(tab + 1);
        }
        return m;
    }

    // Holds only while XDG_DATA_HOME is unset and the template leaves the data folder in its
    // default place.
    fs::path DataDir() const { return home / "nerix"; }
    fs::path TmpDir() const { return DataDir() / "TEMP"; }

    // Starts the program itself on the test's home folder, offscreen.
    void StartProgram(QProcess& proc) const { StartProgramAt(proc, home, root); }

    // root holds everything a test makes. prog plays the program folder with LIB/kv.ini, and home
    // plays the user's home folder.
    fs::path root, prog, home;
    // The value each changed environment variable had before the test, or nullopt for one that was
    // not set.
    std::map<std::string, std::optional<std::string>> savedEnv;
};

TEST_F(InitSettingsTest, KeyListHas159Keys)
{
    auto names = KeyNames();
    // The list is fixed at 159 names. The first name, the 81st (index 80) and the last pin its
    // order.
    ASSERT_EQ(names.size(), 159u);
    EXPECT_EQ(names.front(), "VERS");
    EXPECT_EQ(names[80], "RUN_TIME");
    EXPECT_EQ(names.back(), "CLAS_12");
}

TEST_F(InitSettingsTest, ShippedTemplateGivesEveryKeyInOrderWithForcedValuesAndDefaults)
{
    // With the shipped template the start returns true; ASecondStartSaysSoInGerman expects false
    // once the template says ENGL 0.
    EXPECT_TRUE(InitSettings(prog.string()));

    const std::string d = DataDir().string(), t = TmpDir().string(), p = prog.string();
    for (const char* sub : {"TEMP", "INP", "OUT", "OUT_PDF", "CONFIG"})
        EXPECT_TRUE(fs::is_directory(DataDir() / sub)) << sub;
    // DIR_PHR holds a bare name, yet no PHR folder is made in the data folder.
    EXPECT_FALSE(fs::exists(DataDir() / "PHR"));

    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines((TmpDir() / "nerix.par").string(), lines));
    // One header line plus one line per key gives 160 lines for 159 keys.
    ASSERT_EQ(lines.size(), 160u);
    // rfind with position 0 can match only at the start, so this checks that the header begins
    // with the version and the key count.
    EXPECT_EQ(lines[0].rfind("// class para --- vers 1.15 [keys=159]  ", 0), 0u) << lines[0];
    auto names = KeyNames();
    // The keys must appear in the order of SettingsKeyList, with line i + 1 holding key i.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(lines[i + 1].substr(0, lines[i + 1].find('\t')), names[i]) << "line " << i + 2;

    // Texts are written in quotes; numbers are written as four tab-separated fields, or as a
    // number followed by a text. The folder entries are absolute paths under the data folder d,
    // the temporary folder t and the program folder p.
    const struct {
        const char* key;
        std::string line;
    } expected[] = {
        {"VERS", "\"8.8.5\""},
        {"ENGL", "1\t0\t0\t0"},
        {"BDAT", "\"wateq4f.dat\""},
        {"DB_NAME", "\"db.dat\""},
        {"DB_ADD_ADD", "1\t0\t0\t0"},
        {"DB_ADD_REE", "1\t0\t0\t0"},
        {"DB_FILE", "\"" + t + "/db_0.dat\""},
        {"DB_WORK", "\"" + t + "/db.dat\""},
        {"CHRG", "0\tpH"},
        {"CHRG_ALIAS", "0\tpH"},
        {"DENS", "0\t0\t0\t0"},
        {"DENS_OPT", "6\t0\t0\t0"},
        {"PCO2", "0\t3.408\t0\t0"},
        {"PH_FIX", "8.2\tNaOH"},
        {"PE_FIX", "4\tO2"},
        {"REAC_1", "1\tHCl"},
        {"REAC_4", "0\tHCl"},
        {"REA_NAME_1", "1\tHCl"},
        {"REA_UNIT_1", "1\tmmol/L"},
        {"REA_UNIT_3", "0\tmmol/L"},
        {"BUF_NAME_1", "1\tHCl"},
        {"BUF_UNIT_2", "0\tmmol/L"},
        {"BUF_VOL_S", "0\t0\t0\t0"},
        {"BUF_VOL_1", "100\t1\t0\t0"},
        {"REAC_MAX", "2000\t0\t0\t0"},
        {"REA_T", "-1\t0\t0\t0"},
        {"PLOT_TEMP", "0\t0\t70\t0"},
        {"PHR_INP", "0\t0\t0\t0"},
        {"PHR_OUT", "0\t0\t0\t0"},
        {"IB_MAX", "1\t0\t0\t0"},
        {"FILENAME", "0\tH2O.sol"},
        {"RUN_TIME", "0\tms"},
        {"STANDALONE", "0\t0\t0\t0"},
        {"ENVIRM_VAR", "\"USERPROFILE\""},
        {"WIN10_OR_GREATER", "\"YES\""},
        {"DIR_CUR", "\"" + p + "\""},
        {"DIR_APP", "\"" + d + "\""},
        {"DIR_INP", "\"" + d + "/INP\""},
        {"DIR_OUT", "\"" + d + "/OUT\""},
        {"DIR_PDF", "\"" + d + "/OUT_PDF\""},
        {"DIR_PHR", "\"PHR\""},
        {"DIR_TMP", "\"" + t + "\""},
        {"DIR_CONFIG", "\"" + d + "/CONFIG\""},
        {"FILE_ERR", "\"" + d + "/error.txt\""},
        {"FILE_SOL_0", "\"" + t + "/0_sol.tmp\""},
        {"FILE_SOL_A", "\"" + t + "/a_sol.tmp\""},
        {"FILE_SOL_D", "\"" + t + "/d_sol.tmp\""},
        {"TEST", "0\t0\t0\t0"},
        {"GRAF_RMAX", "500\t0\t0\t0"},
        {"GRAF_PH", "50\t0\t0\t0"},
        {"GRAF_REAC", "50\t0\t0\t0"},
        {"H_MAIN_EXMPL", "1\t101\t0\t0"},
        {"H_CBE_DEF", "21\t121\t0\t0"},
        {"H_SETT_REDOX", "25\t125\t0\t0"},
        {"A0", "\"version:\""},
        {"A1", "\" nerix -- aquatic chemistry (8.8.5)\""},
        {"B0", "\"date/time:\""},
        {"C0", "\"initial solution (file):\""},
        {"D0", "\"initial solution (name):\""},
    };
    // A missing key gives an empty string through operator[], so it fails its comparison instead
    // of throwing.
    auto values = ParValues(TmpDir() / "nerix.par");
    for (const auto& e : expected)
        EXPECT_EQ(values[e.key], e.line) << e.key;
    // SCREEN_RES125 follows the screen; the offscreen screen has 96 dpi or more.
    EXPECT_TRUE(values["SCREEN_RES125"] == "0\t0\t0\t0" || values["SCREEN_RES125"] == "1\t0\t0\t0");
}

// Worked case: PLOT_TEMP "1 -3 -1" against the default "0 0 70 0" gives "1 0 70 0". The 1 is above
// zero and stays, -3 and -1 take the defaults 0 and 70, and the missing fourth field takes 0.
// REAC_MAX -5 becomes 2000 while 500 stays, and the CHRG text "no" is present and stays. VERS,
// PHR_INP and the first field of PCO2 come out as the table gives, whatever the template says.
TEST_F(InitSettingsTest, DefaultsReplaceOnlyMissingTextsAndNumbersNotAboveZero)
{
    // Each case pairs a template with the lines that a few keys must have afterwards; keys not
    // listed are not checked.
    struct Case {
        std::string templ;
        std::map<std::string, std::string> want;
    } cases[] = {
        // An empty template: defaults everywhere, German labels.
        {"",
         {{"ENGL", "0\t0\t0\t0"}, {"CHRG", "0\tpH"}, {"CHRG_ALIAS", "0\tpH"}, {"REAC_MAX", "2000\t0\t0\t0"},
          {"PLOT_TEMP", "0\t0\t70\t0"}, {"DENS_OPT", "6\t0\t0\t0"}, {"A0", "\"Version:\""},
          {"B0", "\"Datum/Zeit:\""}, {"C0", "\"Startl\xF6sung (File):\""}, {"D0", "\"Startl\xF6sung (Name):\""},
          {"VERS", "\"8.8.5\""}, {"DIR_INP", "\"" + (DataDir() / "INP").string() + "\""}}},
        {"REAC_MAX\t-5\r\nCHRG\t0\tno\r\nCHRG_ALIAS\t0\tNa\r\n",
         {{"REAC_MAX", "2000\t0\t0\t0"}, {"CHRG", "0\tno"}, {"CHRG_ALIAS", "0\tNa"}}},
        {"REAC_MAX\t500\r\nREA_NAME_2\t3\tNaOH\r\nREA_UNIT_2\t0\tmg/L\r\nBUF_NAME_3\t7\tKCl\r\nBUF_UNIT_3\t2\tmmol\r\n",
         {{"REAC_MAX", "500\t0\t0\t0"}, {"REA_UNIT_2", "3\tmg/L"}, {"REA_NAME_2", "3\tNaOH"}, {"BUF_UNIT_3", "2\tmmol"}}},
        {"PLOT_TEMP\t1\t-3\t-1\r\nGRAF_PH\t20\r\nIB_MAX\t0\r\nPCO2\t1\t3.5\r\nVERS\t\"1.0\"\r\nPHR_INP\t1\r\n",
         {{"PLOT_TEMP", "1\t0\t70\t0"}, {"GRAF_PH", "20\t0\t0\t0"}, {"IB_MAX", "1\t0\t0\t0"}, {"PCO2", "0\t3.5\t0\t0"},
          {"VERS", "\"8.8.5\""}, {"PHR_INP", "0\t0\t0\t0"}}},
        {"DIR_INP\t\"my waters\"\r\nBDAT\t\"other.dat\"\r\nFILENAME\t0\tsea.sol\r\nENGL\t1\r\n",
         {{"DIR_INP", "\"" + (DataDir() / "my waters").string() + "\""}, {"BDAT", "\"other.dat\""},
          {"FILENAME", "0\tsea.sol"}, {"A0", "\"version:\""}}},
    };
    // Each case overwrites the template and starts again on the same data folder. The parameter
    // file always has 159 keys whatever the template holds, so keys missing from it are filled and
    // none is added.
    for (const Case& c : cases) {
        WriteTemplate(c.templ);
        InitSettings(prog.string());
        auto values = ParValues(TmpDir() / "nerix.par");
        EXPECT_EQ(values.size(), 159u);
        for (const auto& [key, line] : c.want)
            EXPECT_EQ(values[key], line) << key << " with template:\n" << c.templ;
    }
    // Checked after the loop: the last case's relative DIR_INP "my waters" was resolved below the
    // data folder, and that folder was made.
    EXPECT_TRUE(fs::is_directory(DataDir() / "my waters"));
}

// ENVIRM_VAR APPDATA with XDG_DATA_HOME set puts the data folder in xdg/nerix, and ALLUSERSPROFILE
// without it gives home/.local/share/nerix. PATH is written back as USERPROFILE, with home/nerix.
// STANDALONE 1 or an empty HOME makes the program folder the data folder, with STANDALONE then
// written as 1. DIR_TMP "0\t9tmp" falls back to TEMP, while "0\tScratch" gives a Scratch folder.
TEST_F(InitSettingsTest, DataFolderFollowsTheTemplateAndTheEnvironment)
{
    fs::path xdg = root / "xdg";
    fs::create_directories(xdg);
    struct Case {
        std::string templ;
        const char* home;
        const char* xdg;
        fs::path dataDir;
        fs::path tmpDir;
        const char* var;
        const char* standalone;
    } cases[] = {
        {"ENVIRM_VAR\t\"APPDATA\"\r\n", "H", "X", xdg / "nerix", xdg / "nerix" / "TEMP", "APPDATA", "0"},
        {"ENVIRM_VAR\t\"ALLUSERSPROFILE\"\r\n", "H", nullptr, home / ".local/share/nerix",
         home / ".local/share/nerix/TEMP", "ALLUSERSPROFILE", "0"},
        {"ENVIRM_VAR\t\"PATH\"\r\n", "H", "X", home / "nerix", home / "nerix" / "TEMP", "USERPROFILE", "0"},
        {"STANDALONE\t1\r\nDIR_TMP\t\"work\"\r\n", "H", nullptr, prog, prog / "work", "USERPROFILE", "1"},
        {"DIR_TMP\t0\t9tmp\r\n", "", nullptr, prog, prog / "TEMP", "USERPROFILE", "1"},
        {"DIR_TMP\t0\tScratch\r\n", "H", nullptr, home / "nerix", home / "nerix" / "Scratch", "USERPROFILE", "0"},
    };
    for (const Case& c : cases) {
        WriteTemplate(c.templ);
        // "H" stands for the test's home folder; any other text, here the empty one, is set as it
        // is.
        Save("HOME", c.home == std::string("H") ? home.string().c_str() : c.home);
        Save("XDG_DATA_HOME", c.xdg ? xdg.string().c_str() : nullptr);
        InitSettings(prog.string());
        // ASSERT, because without the parameter file in the expected temporary folder every
        // following read would only repeat the failure.
        ASSERT_TRUE(fs::exists(c.tmpDir / "nerix.par")) << c.templ;
        auto values = ParValues(c.tmpDir / "nerix.par");
        EXPECT_EQ(values["DIR_APP"], "\"" + c.dataDir.string() + "\"") << c.templ;
        EXPECT_EQ(values["DIR_CUR"], "\"" + prog.string() + "\"") << c.templ;
        EXPECT_EQ(values["DIR_TMP"], "\"" + c.tmpDir.string() + "\"") << c.templ;
        EXPECT_EQ(values["ENVIRM_VAR"], "\"" + std::string(c.var) + "\"") << c.templ;
        EXPECT_EQ(values["STANDALONE"], std::string(c.standalone) + "\t0\t0\t0") << c.templ;
        EXPECT_TRUE(fs::is_directory(c.dataDir / "CONFIG")) << c.templ;
    }
}

TEST_F(InitSettingsTest, CleanUpRemovesTheFormerRunsFilesOnlyInNerixFolders)
{
    const fs::path d = DataDir(), t = TmpDir();
    // Removed are nerix's working files in TEMP and the .tmp and error files it leaves elsewhere
    // in its folders. Kept are the settings and databases in TEMP, the user's files, a .tmp in INP
    // (where OUT's .tmp goes), and a .tmp inside a folder whose own name ends in .tmp.
    const char* removed[] = {"TEMP/a.tmp",        "TEMP/0_sol.tmp",  "OUT/x.tmp",         "TEMP/t_elm_M.txt",
                             "TEMP/gw_3M.txt",    "TEMP/pdf_a_gw.csv", "TEMP/p_x1.inp",   "TEMP/p_x1.out",
                             "TEMP/wa1.pun",      "TEMP/b_sol.sol",  "TEMP/phre.log",     "error.txt",
                             "TEMP/error.txt",    "TEMP/error.inp",  "TEMP/phre.txt",     "TEMP/runA_sol2.txt",
                             // read by nerix there, written by none of its starts
                             "TEMP/cnst.dat",     "TEMP/exch.dat",   "TEMP/reac.dat",     "TEMP/surf.dat"};
    const char* kept[] = {"TEMP/nerix.par", "TEMP/db.dat", "TEMP/db_0.dat", "TEMP/elem.dat", "OUT/tab_1.txt",
                          "INP/water.sol", "INP/x.tmp", "CONFIG/phas.ini", "OUT_PDF/r.pdf", "keep.txt",
                          "TEMP/sub.tmp/inner.tmp"};
    for (const char* f : removed)
        Write(d / f, "x");
    for (const char* f : kept)
        Write(d / f, "x");
    // What saves of a process that has ended left beside their files goes; a running one's stays.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // Gives the relative path that AtomicTempPath makes for a save of the named file by process
    // pid with counter 1, as the start would find it beside that file.
    const auto left = [&](const char* folder, const char* name, pid_t pid) {
        return fs::path(AtomicTempPath((d / folder / name).string(), pid, 1)).lexically_relative(d).string();
    };
    const std::vector<std::string> leftovers = {left("INP", "water.sol", ended),  left("TEMP", "wa.pun", ended),
                                                left("OUT", "tab_gw.txt", ended), left("CONFIG", "phas.ini", ended),
                                                left("OUT_PDF", "r.pdf", ended),  left(".", "nerix.par", ended)};
    // The leftovers of the ended process in every data subfolder and in the data folder itself
    // must all go.
    for (const std::string& f : leftovers)
        Write(d / f, "half a file");
    // The parent of this test process runs as long as the test does, so a save under its number
    // counts as one in progress and its file must stay.
    const std::string running = left("INP", "water.sol", ::getppid());
    Write(d / running, "being written");
    // Names of the user's that end like the temporary files of old: never nerix's.
    const std::string users[] = {"INP/chapter.part0", "OUT/notes.part99999",
                                 "INP/water.sol.part" + std::to_string(ended), "notes.part99999", "CONFIG/x.part1"};
    for (const std::string& f : users)
        Write(d / f, "the user's");
    // The current folder gets files under nerix's names and is switched to before the start and
    // back after, so a clean-up by relative names would show up there.
    fs::path cwd = root / "cwd";
    fs::create_directories(cwd);
    Write(cwd / "error.txt", "x");
    Write(cwd / "error.inp", "x");
    Write(cwd / "a.tmp", "x");
    fs::path oldCwd = fs::current_path();
    fs::current_path(cwd);
    InitSettings(prog.string());
    fs::current_path(oldCwd);

    for (const char* f : removed)
        EXPECT_FALSE(fs::exists(d / f)) << f;
    for (const char* f : kept)
        EXPECT_TRUE(fs::exists(d / f)) << f;
    // The start leaves the current folder alone; the clean-up reaches only nerix's folders.
    for (const char* f : {"error.txt", "error.inp", "a.tmp"})
        EXPECT_TRUE(fs::exists(cwd / f)) << f;
    for (const std::string& f : leftovers)
        EXPECT_FALSE(fs::exists(d / f)) << f;
    // The half-written file of the running process is still there.
    EXPECT_TRUE(fs::exists(d / running));
    for (const std::string& f : users)
        EXPECT_TRUE(fs::exists(d / f)) << f;
    EXPECT_TRUE(fs::exists(t / "nerix.par"));
}

TEST_F(InitSettingsTest, AFileThatCannotBeDeletedDoesNotStopTheStart)
{
    const fs::path d = DataDir();
    Write(d / "OUT" / "locked.tmp", "x");
    Write(d / "TEMP" / "a.tmp", "x");
    {
        // The file is protected from deletion only while lock lives; on a machine where that
        // cannot be done, the test fails here.
        ScopedUndeletable lock(d / "OUT" / "locked.tmp");
        ASSERT_TRUE(lock.Ok()) << "cannot protect a file on this machine";
        // A file that cannot be deleted must not end the start with an exception.
        EXPECT_NO_THROW(InitSettings(prog.string()));
    }
    EXPECT_TRUE(fs::exists(d / "OUT" / "locked.tmp"));
    // The clean-up went on past the locked file: the other leftover is gone and the parameter file
    // is complete.
    EXPECT_FALSE(fs::exists(d / "TEMP" / "a.tmp"));
    EXPECT_EQ(ParValues(TmpDir() / "nerix.par").size(), 159u);
    std::vector<std::string> err;
    // The failure is logged as exactly one line in the data folder's error.txt, naming the file
    // and InitSettings.
    ASSERT_TRUE(ReadTextLines((d / "error.txt").string(), err));
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0], ">>> ERROR: Cannot delete \"" + (d / "OUT" / "locked.tmp").string() + "\" !\t[module InitSettings]");
}

TEST_F(InitSettingsTest, FolderNamesThatLeaveTheDataFolderAreRefused)
{
    // Each template names a folder outside the data folder: an absolute path, one that climbs with
    // "..", or one that climbs after a subfolder. The message must name the key and use the
    // language that ENGL gives.
    struct Case {
        const char* templ;
        const char* key;
    } cases[] = {
        {"ENGL\t1\r\nDIR_TMP\t\"/tmp/elsewhere\"\r\n", "DIR_TMP"},
        {"ENGL\t1\r\nDIR_TMP\t\"../up\"\r\n", "DIR_TMP"},
        {"ENGL\t1\r\nDIR_INP\t\"/etc\"\r\n", "DIR_INP"},
        {"ENGL\t1\r\nDIR_OUT\t\"a/../../b\"\r\n", "DIR_OUT"},
        {"ENGL\t0\r\nDIR_CONFIG\t\"..\"\r\n", "DIR_CONFIG"},
    };
    for (const Case& c : cases) {
        WriteTemplate(c.templ);
        try {
            InitSettings(prog.string());
            ADD_FAILURE() << "accepted: " << c.templ;
        } catch (const SettingsError& e) {
            QString m = e.Message();
            EXPECT_TRUE(m.contains(c.key)) << m.toStdString();
            bool english = std::string(c.templ).find("ENGL\t1") != std::string::npos;
            EXPECT_TRUE(m.contains(english ? "is not allowed" : "ist nicht erlaubt")) << m.toStdString();
        }
    }
    // Nothing was made at the places the refused names point to.
    EXPECT_FALSE(fs::exists(root / "up"));
    EXPECT_FALSE(fs::exists(root / "b"));

    // IsPlainFolderName accepts relative names, names with subfolders, two dots inside a name, and
    // a leading dot. It refuses the empty name, a leading slash or backslash, a drive, and ".." as
    // a path part with either kind of separator.
    for (const char* ok : {"TEMP", "my temp", "a/b", "a..b", ".x"})
        EXPECT_TRUE(IsPlainFolderName(ok)) << ok;
    for (const char* bad : {"", "/x", "\\x", "C:\\x", "..", "../x", "x/..", "x\\..\\y"})
        EXPECT_FALSE(IsPlainFolderName(bad)) << bad;
}

// The start deletes old temporary files by extension: a temporary folder that is also the data
// folder, the program folder or one of the user's folders would lose the user's files at every start.
TEST_F(InitSettingsTest, ATemporaryFolderSharedWithOtherFilesIsRefusedAndNothingIsDeleted)
{
    struct Case {
        std::string templ;
        std::string link; // a link "data/<link>" made before the start, to the folder of `target`
        std::string target;
        const char* shown;  // what the message names
    } cases[] = {
        {"ENGL\t1\r\nDIR_TMP\t\".\"\r\n", "", "", "the data folder"},
        {"ENGL\t0\r\nDIR_TMP\t\"./\"\r\n", "", "", "das Datenverzeichnis"},
        {"ENGL\t1\r\nSTANDALONE\t1\r\nDIR_TMP\t\".\"\r\n", "", "", "the data folder"},
        {"ENGL\t1\r\nDIR_TMP\t\"INP\"\r\n", "", "", "the folder of the setting DIR_INP"},
        {"ENGL\t1\r\nDIR_TMP\t\"./OUT/\"\r\n", "", "", "the folder of the setting DIR_OUT"},
        {"ENGL\t1\r\nDIR_TMP\t\"OUT_PDF\"\r\n", "", "", "the folder of the setting DIR_PDF"},
        {"ENGL\t0\r\nDIR_TMP\t\"CONFIG\"\r\n", "", "", "Verzeichnis der Einstellung DIR_CONFIG"},
        {"ENGL\t1\r\nDIR_INP\t\"Waters\"\r\nDIR_TMP\t\"Waters\"\r\n", "", "",
         "the folder of the setting DIR_INP"},
        {"ENGL\t1\r\nDIR_INP\t\"TEMP\"\r\n", "", "", "the folder of the setting DIR_INP"},
        {"ENGL\t1\r\nDIR_TMP\t\"scratch\"\r\n", "scratch", "INP", "the folder of the setting DIR_INP"},
        {"ENGL\t1\r\nDIR_TMP\t\"bin\"\r\n", "bin", "<prog>", "the program folder"},
    };
    // User files sit in each of the data folder's subfolders, in Waters, in the data folder
    // itself, and as an old .sol in TEMP; a refused start may delete none of them.
    const char* userFiles[] = {"INP/water.sol", "INP/x.tmp", "OUT/tab_1.txt", "OUT_PDF/notes.txt", "CONFIG/phas.txt",
                               "Waters/well.sol", "keep.txt", "notes.log", "TEMP/old.sol"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        // Each case starts from an empty home and a program folder without readme.txt, which
        // stands for a file of the user's in the program folder.
        fs::remove_all(home);
        fs::remove_all(prog / "readme.txt");
        // With STANDALONE the program folder is the data folder, so the user's files go there.
        const fs::path data = c.templ.find("STANDALONE") != std::string::npos ? prog : DataDir();
        for (const char* f : userFiles)
            Write(data / f, "x");
        Write(prog / "readme.txt", "x");
        // A link named like the temporary folder leads to INP or to the program folder itself, so
        // the refusal must see through links: "bin" resolves to the program folder.
        if (!c.link.empty())
            fs::create_directory_symlink(c.target == "<prog>" ? prog : data / c.target, data / c.link);
        WriteTemplate(c.templ);
        try {
            InitSettings(prog.string());
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string m = e.Message().toStdString();
            EXPECT_NE(m.find("DIR_TMP"), std::string::npos) << m;
            EXPECT_NE(m.find(c.shown), std::string::npos) << m;
            const bool english = c.templ.find("ENGL\t1") != std::string::npos;
            // The refusal names DIR_TMP and the folder it clashes with, and it ends in the
            // language that ENGL gives.
            EXPECT_NE(m.find(english ? "Program terminates." : "Programm stoppt."), std::string::npos) << m;
        }
        // The refused start deleted nothing, either in the data folder or in the program folder.
        for (const char* f : userFiles)
            EXPECT_TRUE(fs::exists(data / f)) << f;
        EXPECT_TRUE(fs::exists(prog / "readme.txt"));
        // In the standalone cases the user's folders and files were made in the program folder.
        // Their first path parts are removed, so LIB and the template stay for the next case.
        if (data == prog)
            for (const char* f : userFiles)
                fs::remove_all(prog / fs::path(f).begin()->string());
    }
}

// The start deletes nerix's old files in the temporary folder: a folder that a template moves away
// from its default place is taken only when it is new, empty or marked by nerix; a folder that
// links make another folder of the user's is refused. Nothing is deleted then.
TEST_F(InitSettingsTest, ATemporaryFolderOfTheUsersOrALinkElsewhereIsRefused)
{
    const fs::path docs = home / "Documents";
    // Each case gives its template, the files made first, whether TEMP links to the documents, and
    // the parts the message must hold.
    struct Case {
        std::string templ;
        std::vector<std::string> files; // made before the start, below the data folder
        bool linkToDocs;                 // TEMP is a link to the user's documents
        std::vector<const char*> shown;  // what the message says
    } cases[] = {
        // A folder "Archiv" of the user's with waters and tables of nerix's names.
        {"ENGL\t1\r\nDIR_TMP\t\"Archiv\"\r\n",
         {"Archiv/Brunnen 1.sol", "Archiv/Brunnen 2.sol", "Archiv/See.sol", "Archiv/gw_3M.txt"},
         false,
         {"holds files, and nerix did not make it: \"Brunnen 1.sol\", \"Brunnen 2.sol\", \"See.sol\".", "DIR_TMP",
          "Program terminates."}},
        {"ENGL\t0\r\nDIR_TMP\t\"Archiv\"\r\n",
         {"Archiv/old.tmp"},
         false,
         {"enthält Dateien und wurde nicht von nerix angelegt: \"old.tmp\".", "Programm stoppt."}},
        // Standalone, DIR_TMP naming the density tables of the program folder.
        {"ENGL\t1\r\nSTANDALONE\t1\r\nDIR_TMP\t\"DATA/dens\"\r\n",
         {"DATA/dens/NaCl.txt", "DATA/dens/KCl.txt", "DATA/dens/HCl.txt", "DATA/dens/NaOH.txt"},
         false,
         {"\"HCl.txt\", \"KCl.txt\", \"NaCl.txt\".", "DIR_TMP"}},
        {"ENGL\t1\r\n", {}, true, {"is a link to the folder ", "Documents", "Program terminates."}},
        {"ENGL\t0\r\n", {}, true, {"ist ein Verweis auf das Verzeichnis", "Programm stoppt."}},
    };
    for (const Case& c : cases) {
        // The trace names the template and the first file, so cases that share a template stay
        // apart.
        SCOPED_TRACE(c.templ + (c.files.empty() ? std::string() : c.files.front()));
        fs::remove_all(home);
        const bool standalone = c.templ.find("STANDALONE") != std::string::npos;
        // Standalone starts use the program folder as data folder, so the case's files are made
        // below it.
        const fs::path data = standalone ? prog : DataDir();
        for (const std::string& f : c.files)
            Write(data / f, "x");
        // The user's documents exist in every case; only the link cases make TEMP point at them.
        Write(docs / "thesis.txt", "x");
        Write(docs / "notes.csv", "x");
        Write(docs / "old.sol", "x");
        if (c.linkToDocs) {
            // The data folder is made first, because create_directory_symlink does not make
            // missing parent folders.
            fs::create_directories(data);
            fs::create_directory_symlink(docs, data / "TEMP");
        }
        WriteTemplate(c.templ);
        try {
            InitSettings(prog.string());
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            const std::string m = e.Message().toStdString();
            // Each part is searched for on its own. The file lists expected here are in name
            // order, not in the order the files were made.
            for (const char* part : c.shown)
                EXPECT_NE(m.find(part), std::string::npos) << part << "\n" << m;
        }
        for (const std::string& f : c.files)
            EXPECT_TRUE(fs::exists(data / f)) << f;
        for (const char* f : {"thesis.txt", "notes.csv", "old.sol"})
            EXPECT_TRUE(fs::exists(docs / f)) << f;
        // Nothing was written through the link into the documents, neither the parameter file nor
        // the mark.
        EXPECT_FALSE(fs::exists(docs / "nerix.par"));
        EXPECT_FALSE(fs::exists(docs / ".nerix-temp"));
        // Removes the DATA folder that this standalone case made in the program folder.
        if (standalone)
            fs::remove_all(prog / "DATA");
    }
    // A link to an empty folder is refused as well: nerix would fill and empty it at every start.
    fs::remove_all(home);
    fs::create_directories(DataDir());
    fs::create_directories(root / "elsewhere");
    // TEMP is a link to an empty folder outside the data folder.
    fs::create_directory_symlink(root / "elsewhere", DataDir() / "TEMP");
    WriteTemplate("ENGL\t1\r\n");
    EXPECT_THROW(InitSettings(prog.string()), SettingsError);
    // The refused start left the link's target empty.
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

// The temporary folders nerix takes: its default place (an installation of before, without the
// mark, starts as it did and gets it), and elsewhere a new, an empty or a marked folder. A file of
// another program in a marked folder (a file manager's ".directory") stays and stops nothing;
// nerix's old files go.
TEST_F(InitSettingsTest, TheTemporaryFoldersThatAreTakenAndWhatTheStartDeletesThere)
{
    // In the default TEMP without a mark, nerix.par, nerix.lock, 0_sol.tmp and gw_3M.txt are
    // removed or rewritten, and db.dat stays. A marked TEMP keeps the other programs' and the
    // user's files and loses wa1.pun. An empty Scratch is taken, and a marked Scratch keeps only
    // Thumbs.db.
    struct Case {
        const char* templ;
        const char* folder;
        std::vector<std::string> before; // made before the start in the folder
        std::vector<std::string> kept;
    } cases[] = {
        {"ENGL\t1\r\n", "TEMP", {"nerix.par", "nerix.lock", "0_sol.tmp", "gw_3M.txt", "db.dat"}, {"db.dat"}},
        {"ENGL\t1\r\n",
         "TEMP",
         {".nerix-temp", ".directory", "Thumbs.db", "thesis.txt", "wa1.pun"},
         {".directory", "Thumbs.db", "thesis.txt"}},
        {"ENGL\t1\r\nDIR_TMP\t\"Scratch\"\r\n", "Scratch", {}, {}},
        {"ENGL\t1\r\nDIR_TMP\t\"Scratch\"\r\n",
         "Scratch",
         {".nerix-temp", "Thumbs.db", "b_sol.tmp", "p_x1.inp"},
         {"Thumbs.db"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + c.folder + (c.before.empty() ? "" : " " + c.before.back()));
        fs::remove_all(home);
        const fs::path t = DataDir() / c.folder;
        // The third case is that of an existing, empty folder, so it is made here; the other
        // cases' folders come with their first file.
        if (std::string(c.folder) == "Scratch" && c.before.empty())
            fs::create_directories(t); // there and empty
        for (const std::string& f : c.before)
            Write(t / f, "x");
        WriteTemplate(c.templ);
        ASSERT_NO_THROW(InitSettings(prog.string()));
        // The lock is released before the next start in this process.
        ReleaseDataFolderLock();
        // A taken folder carries the mark and the new parameter file, and 0_sol.tmp is absent
        // after every case.
        EXPECT_TRUE(fs::exists(t / ".nerix-temp"));
        EXPECT_TRUE(fs::exists(t / "nerix.par"));
        EXPECT_FALSE(fs::exists(t / "0_sol.tmp"));
        for (const std::string& f : c.before) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), f) != c.kept.end();
            // The mark, the parameter file and the lock are written by the start itself, so
            // whether they exist says nothing about the clean-up.
            if (f != ".nerix-temp" && f != "nerix.par" && f != "nerix.lock") {
                EXPECT_EQ(fs::exists(t / f), kept) << f;
            }
        }
        // And the next start takes it again.
        EXPECT_NO_THROW(InitSettings(prog.string()));
        ReleaseDataFolderLock();
    }
}

// The mark of a temporary folder names the data folder it belongs to: a folder whose mark names
// another one (copied or moved here) or whose mark is a link is not taken as nerix's where it holds
// files, and nothing there is deleted.
TEST_F(InitSettingsTest, TheMarkOfTheTemporaryFolderNamesItsDataFolder)
{
    // The first start marks the default temporary folder, and the mark's last line names the data
    // folder.
    ASSERT_NO_THROW(InitSettings(prog.string()));
    ReleaseDataFolderLock();
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines((TmpDir() / ".nerix-temp").string(), lines));
    EXPECT_EQ(lines.back(), "data folder: " + DataDir().string());

    const fs::path scratch = DataDir() / "Scratch";
    struct Case {
        const char* what;
        // A mark naming this data folder or the earlier one-line mark is taken; one naming another
        // data folder, or a link, is not.
        std::string mark; // "" for a link to a file
        bool taken;
    } cases[] = {
        {"a mark of this data folder", "nerix\r\ndata folder: " + DataDir().string() + "\r\n", true},
        {"a mark of an earlier nerix", "nerix keeps its temporary files in this folder\r\n", true},
        {"a mark of another data folder", "nerix\r\ndata folder: " + (root / "other" / "nerix").string() + "\r\n",
         false},
        {"a mark that is a link", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(scratch);
        Write(scratch / "b_sol.tmp", "x");
        Write(scratch / "thesis.txt", "x");
        // Here the mark is a link to a file whose text would be a valid mark of this data folder,
        // and it is still refused.
        if (c.mark.empty()) {
            Write(root / "somefile", "nerix\r\ndata folder: " + DataDir().string() + "\r\n");
            fs::create_symlink(root / "somefile", scratch / ".nerix-temp");
        } else {
            Write(scratch / ".nerix-temp", c.mark);
        }
        // Scratch is not the default place and already holds files, so only a valid mark lets it
        // be taken.
        WriteTemplate("ENGL\t1\r\nDIR_TMP\t\"Scratch\"\r\n");
        bool refused = false;
        try {
            InitSettings(prog.string());
        } catch (const SettingsError& e) {
            refused = true;
            EXPECT_TRUE(e.Message().contains("holds files, and nerix did not make it")) << e.Message().toStdString();
        }
        ReleaseDataFolderLock();
        // Refusal and deletion go together: b_sol.tmp goes only when the folder is taken, and
        // thesis.txt stays either way.
        EXPECT_EQ(refused, !c.taken);
        EXPECT_EQ(fs::exists(scratch / "b_sol.tmp"), !c.taken);
        EXPECT_TRUE(fs::exists(scratch / "thesis.txt"));
    }
}

// Links under nerix's names in the temporary folder go at the start, whatever their extension (nerix
// would write through them); the files they lead to stay, and so do links under other names.
TEST_F(InitSettingsTest, TheStartRemovesLinksUnderNerixsNames)
{
    // The first start makes the temporary folder and its files. Each of nerix's names is then
    // replaced by a link to the user's thesis outside it.
    ASSERT_NO_THROW(InitSettings(prog.string()));
    ReleaseDataFolderLock();
    const fs::path outside = root / "outside";
    Write(outside / "thesis.txt", "the user's thesis");
    const char* const own[] = {"nerix.par", "db.dat", "db_0.dat", "elem.dat", "ions.dat", "phas.dat", "cnst.dat",
                               "phre",      "phre.log", "a_sol.tmp", "wa1.pun", "p_x_1.out", "error.inp"};
    for (const char* name : own) {
        fs::remove(TmpDir() / name);
        fs::create_symlink(outside / "thesis.txt", TmpDir() / name);
    }
    // A dangling link under a name that is not nerix's must be left as it is.
    fs::create_symlink(outside / "none.txt", TmpDir() / "elem.dat.bak"); // not a name of nerix's
    ASSERT_NO_THROW(InitSettings(prog.string()));
    ReleaseDataFolderLock();
    // Each link under nerix's names is gone, though the start may have written a real file at that
    // name since.
    for (const char* name : own)
        EXPECT_FALSE(fs::is_symlink(TmpDir() / name)) << name;
    EXPECT_TRUE(fs::is_symlink(TmpDir() / "elem.dat.bak"));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines((outside / "thesis.txt").string(), lines));
    // Nothing was written through the links into the thesis.
    EXPECT_EQ(lines, std::vector<std::string> {"the user's thesis"});
    // Nothing was created through the dangling link either.
    EXPECT_FALSE(fs::exists(outside / "none.txt"));
}

TEST_F(InitSettingsTest, NamesThatNerixWritesInTheTemporaryFolder)
{
    // Besides the fixed names, the list covers any .sol, any .pun, numbered p_ inputs and outputs,
    // tables ending in M or G, and names carrying a process number.
    for (const char* own : {"nerix.par",
                            "nerix.lock",
                            "nerix.lock.rmlock",
                            "db.dat",
                            "db_0.dat",
                            "db_2.tmp",
                            "elem.dat",
                            "phas.dat",
                            "ions.dat",
                            "0_sol.tmp",
                            "gw.tmp.sol",
                            "new.tmp1.sol",
                            "Brunnen 3.sol",
                            "wa1.pun",
                            "head.pun",
                            "wb.pun",
                            "phre",
                            "phre.txt",
                            "phre.log",
                            "error.txt",
                            "error.inp",
                            "pERR.txt",
                            "p_gw_12.inp",
                            "p_gw_12.out",
                            "gw_3M.txt",
                            "gw_3G.txt",
                            "t_elm_M.txt",
                            "t_phs_G.txt",
                            "runA_inp.txt",
                            "runA_sol1.txt",
                            "a_intp_0.txt",
                            "panel_calc_1.txt",
                            "panel_capc_2.txt",
                            "pdf_a_gw.csv",
                            "tab_gw.txt",
                            "reac_HCl.txt",
                            "gw_reac_HCl.txt",
                            "gw_M.txt",
                            ".wa.pun.nerix-save.4711.2",
                            "phre.txt.tmp4711_3"})
        EXPECT_TRUE(IsNerixTempName(own)) << own;
    // Refused are other extensions, upper-case TMP, names that go on after .tmp or .dat, suffixes
    // such as 3M.txt and _M.txt without a stem, and .part names.
    for (const char* other : {"thesis.txt", "NaCl.txt", "notes.csv", "x.TMP", "x.par", "x.tmp.bak", "README",
                              "letter.docx", "db.dat.bak", "model.inp", "run.out", "photo.jpg", "3M.txt", "_M.txt",
                              "x.part", "x.tmp12", "wa.pun.part4711", "chapter.part0"})
        EXPECT_FALSE(IsNerixTempName(other)) << other;
}

// A second start on the same data folder while the first runs: that one says so and ends without
// touching anything; a lock that a killed nerix left is taken over.
TEST_F(InitSettingsTest, OneNerixPerDataFolder)
{
    // The mark is a .tmp file in TEMP, a name the clean-up deletes; if it survives, the refused
    // second start cleaned nothing.
    const fs::path par = TmpDir() / "nerix.par", mark = TmpDir() / "old_run.tmp";
    // Each start waits up to ten seconds for the process to be running.
    auto start = [&](QProcess& proc) {
        StartProgram(proc);
        EXPECT_TRUE(proc.waitForStarted(10000));
    };
    auto startedWindow = [&](QProcess& proc) {
        // Running with its example waters written: the main window is up.
        const fs::path sea = DataDir() / "INP" / "seawater.sol";
        // Waits up to 600 × 50 ms for seawater.sol, then requires the process to be alive 500 ms
        // later.
        for (int i = 0; i < 600 && !fs::exists(sea); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(sea) && !proc.waitForFinished(500);
    };
    auto refusal = [](QProcess& proc) {
        // The refused start shows its message in a box (and on the error output) and waits there.
        std::string err;
        // Collects the error output in steps of up to 50 ms until the message's last line appears
        // or 600 steps have passed.
        for (int i = 0; i < 600 && err.find("Program terminates.") == std::string::npos; ++i) {
            proc.waitForReadyRead(50);
            err += proc.readAllStandardError().toStdString();
        }
        return err;
    };
    // Kills the process and waits up to five seconds for it to end.
    auto end = [](QProcess& proc) {
        proc.kill();
        proc.waitForFinished(5000);
    };

    QProcess first;
    start(first);
    ASSERT_TRUE(startedWindow(first)) << first.readAllStandardError().toStdString();
    Write(mark, "a temporary solution of the first");
    // The first may still write its settings after its window is up (the editor stores its units
    // as it loads the water): they are taken once they stay the same for a second.
    std::string parBefore, parNow;
    // Reads the parameter file once a second, at most 30 times, until two reads in a row are equal
    // and not empty.
    for (int i = 0; i < 30 && (parNow.empty() || parNow != parBefore); ++i) {
        parBefore = parNow;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(ReadFileBytes(par.string(), parNow));
    }
    ASSERT_EQ(parNow, parBefore);
    // CLAS_12 is the last key, so the settled file is complete.
    ASSERT_NE(parBefore.find("CLAS_12"), std::string::npos);

    QProcess second;
    start(second);
    const std::string err = refusal(second);
    // The refusal names the data folder and its lock file.
    EXPECT_NE(err.find("nerix is already running with the data folder " + DataDir().string() + "."),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("the file " + (DataDir() / "nerix.lock").string() + ";"), std::string::npos) << err;
    end(second);
    std::string parAfter;
    ASSERT_TRUE(ReadFileBytes(par.string(), parAfter));
    // The refused start left the first's settings, its temporary file and its database as they
    // were, and the first is still running.
    EXPECT_EQ(parAfter, parBefore);
    EXPECT_TRUE(fs::exists(mark));
    EXPECT_TRUE(fs::exists(TmpDir() / "db.dat"));
    EXPECT_EQ(first.state(), QProcess::Running);

    // Killed: its lock file stays behind, and the next start takes it over.
    end(first);
    ASSERT_TRUE(fs::exists(DataDir() / "nerix.lock"));
    // seawater.sol is removed, so startedWindow waits for the third start's own example waters.
    fs::remove(DataDir() / "INP" / "seawater.sol");
    QProcess third;
    start(third);
    EXPECT_TRUE(startedWindow(third)) << third.readAllStandardError().toStdString();
    // The mark being gone shows that the third start took over the left lock and ran the clean-up.
    EXPECT_FALSE(fs::exists(mark)); // this start cleaned up
    end(third);
}

// Two nerix started at the same moment on a fresh data folder: one runs with its working database
// and example waters, the other says that it is running.
TEST_F(InitSettingsTest, TwoStartsAtTheSameMomentGiveOneNerix)
{
    // Three rounds, each on a fresh home folder, give the race between the two starts more chances
    // to show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(home);
        fs::create_directories(home);
        QProcess a, b;
        StartProgram(a);
        StartProgram(b);
        ASSERT_TRUE(a.waitForStarted(10000));
        ASSERT_TRUE(b.waitForStarted(10000));
        std::string errA, errB;
        const fs::path sea = DataDir() / "INP" / "seawater.sol";
        // Reads both error outputs in steps of up to 25 ms each, at most 600 steps, until a
        // refusal is seen and the example waters exist.
        for (int i = 0; i < 600; ++i) {
            a.waitForReadyRead(25);
            b.waitForReadyRead(25);
            errA += a.readAllStandardError().toStdString();
            errB += b.readAllStandardError().toStdString();
            const bool refused = errA.find("already running") != std::string::npos ||
                                 errB.find("already running") != std::string::npos;
            if (refused && fs::exists(sea))
                break;
        }
        // A further 300 ms catches a second refusal that came late.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        errA += a.readAllStandardError().toStdString();
        errB += b.readAllStandardError().toStdString();
        const int refusals = int(errA.find("already running") != std::string::npos) +
                             int(errB.find("already running") != std::string::npos);
        // Exactly one of the two starts was refused.
        EXPECT_EQ(refusals, 1) << errA << "\n---\n" << errB;
        // Both are still running, since the refused one waits at its message box.
        EXPECT_EQ(a.state(), QProcess::Running);
        EXPECT_EQ(b.state(), QProcess::Running);
        EXPECT_TRUE(fs::exists(sea));
        // The running one made the working database and the example waters, and none of db_1.tmp
        // to db_3.tmp is left.
        EXPECT_TRUE(fs::exists(TmpDir() / "db.dat"));
        for (const char* step : {"db_1.tmp", "db_2.tmp", "db_3.tmp"})
            EXPECT_FALSE(fs::exists(TmpDir() / step)) << step;
        for (QProcess* p : {&a, &b}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

// The lock is held by another process here in the German language; the parameter file stays.
TEST_F(InitSettingsTest, ASecondStartSaysSoInGerman)
{
    // A German template and a parameter file of a first nerix. The lock is taken by this process
    // through QLockFile without waiting.
    WriteTemplate("ENGL\t0\r\n");
    fs::create_directories(TmpDir());
    Write(TmpDir() / "nerix.par", "the first one's settings");
    const fs::path lockFile = DataDir() / "nerix.lock";
    QLockFile other(QString::fromStdString(lockFile.string()));
    ASSERT_TRUE(other.tryLock(0));
    try {
        InitSettings(prog.string());
        ADD_FAILURE() << "started beside another nerix";
    } catch (const SettingsError& e) {
        // The whole German message, naming both the data folder and the lock file.
        EXPECT_EQ(e.Message().toStdString(),
                  "FEHLER:\nnerix läuft bereits mit dem Datenverzeichnis " + DataDir().string() +
                      ".\nEin zweites nerix im selben Datenverzeichnis würde die Einstellungen und temporären "
                      "Dateien des ersten überschreiben. Bitte arbeiten Sie im geöffneten nerix weiter.\n(Seine "
                      "Sperre des Datenverzeichnisses ist die Datei " +
                      lockFile.string() + "; die Sperre endet mit diesem nerix.)\nProgramm stoppt.");
    }
    std::string bytes;
    ReadFileBytes((TmpDir() / "nerix.par").string(), bytes);
    // The refused start left the parameter file untouched.
    EXPECT_EQ(bytes, "the first one's settings");
    other.unlock();
    // Once the lock is free the start goes through, and with ENGL 0 it returns false.
    EXPECT_TRUE(InitSettings(prog.string()) == false); // German, and now it starts
    EXPECT_EQ(ParValues(TmpDir() / "nerix.par").size(), 159u);
}

// The lock belongs to the data folder: two program folders whose templates name different
// temporary folders do not run together on one data folder.
TEST_F(InitSettingsTest, TheLockIsTheDataFoldersWhateverTheTemporaryFolder)
{
    // A first start makes the data folder, and its lock is released so that the QLockFile below
    // can take it for a pretended first nerix.
    ASSERT_NO_THROW(InitSettings(prog.string()));
    ReleaseDataFolderLock();
    // The first nerix runs (its lock held here) and has written its error log.
    QLockFile first(QString::fromStdString((DataDir() / "nerix.lock").string()));
    ASSERT_TRUE(first.tryLock(0));
    Write(DataDir() / "error.txt", "the first one's errors");
    const fs::path other = root / "other program";
    fs::create_directories(other / "LIB");
    // The other program folder's template names another temporary folder, TEMP2.
    Write(other / "LIB" / "kv.ini", "ENGL\t1\r\nDIR_TMP\t\"TEMP2\"\r\n");
    try {
        InitSettings(other.string());
        ADD_FAILURE() << "started beside another nerix";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(e.Message().contains("nerix is already running with the data folder")) << e.Message().toStdString();
    }
    // Refused before it wrote anything: the first's error log is unchanged, and TEMP2 has no
    // parameter file.
    EXPECT_EQ(FileBytes(DataDir() / "error.txt"), "the first one's errors");
    EXPECT_FALSE(fs::exists(DataDir() / "TEMP2" / "nerix.par"));
}

// A lock file that no living process holds is taken over, whatever it holds; one that cannot be
// used is named in the message.
TEST_F(InitSettingsTest, ALeftLockFileIsTakenOverAndAnUnusableOneNamed)
{
    const fs::path lockFile = DataDir() / "nerix.lock";
    // The cases of a left lock file are an empty one, random bytes, a process number of no
    // process, and one without read permission.
    struct Case {
        const char* what;
        std::string bytes;
        fs::perms mode;
    } cases[] = {
        {"empty", "", fs::perms::owner_read | fs::perms::owner_write},
        {"garbled", "\xFF\xFE nerix\0\0 4711 ?", fs::perms::owner_read | fs::perms::owner_write},
        {"a process number of none", "999999999\nother-host\n", fs::perms::owner_read | fs::perms::owner_write},
        {"unreadable", "4711\n", fs::perms::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        Write(lockFile, c.bytes);
        fs::permissions(lockFile, c.mode);
        // The same bytes also go into the temporary folder, where an installation of before kept
        // its lock.
        Write(TmpDir() / "nerix.lock", c.bytes); // where an installation of before kept its lock
        // Each left lock is taken over, so the start must not throw.
        EXPECT_NO_THROW(InitSettings(prog.string()));
        ReleaseDataFolderLock();
    }
    // One that cannot be opened (root: immutable) is named, with the way out.
    fs::remove_all(home);
    Write(lockFile, "");
    ScopedUndeletable fixed(lockFile);
    // Only as root, with the file made immutable, is the lock unusable; on other setups this part
    // does nothing.
    if (::geteuid() == 0 && fixed.Ok()) {
        try {
            InitSettings(prog.string());
            ADD_FAILURE() << "started without a lock";
        } catch (const SettingsError& e) {
            const std::string m = e.Message().toStdString();
            // The message begins by naming the lock file and goes on to say how to get out.
            EXPECT_TRUE(
                m.starts_with("ERROR:\nThe lock file " + lockFile.string() + " of the data folder cannot be used ("))
                << m;
            EXPECT_NE(m.find("When no nerix runs with this data folder, delete this file"), std::string::npos) << m;
        }
    }
}

// A start that cannot write says why, as a failed save does: a data folder that cannot be written
// is named as such (deleting the lock file cannot help there), a parameter file that cannot be
// written gives the system's reason.
TEST_F(InitSettingsTest, AStartThatCannotWriteGivesTheReason)
{
    // Each case has a make step and an undo step; undo restores what TearDown needs in order to
    // remove the folders.
    struct Case {
        const char* what;
        std::function<void()> make, undo;
        std::string message;
    } cases[] = {
        {"read-only data folder",
         [&] {
             fs::create_directories(TmpDir());
             // Permission bits do not stop root from writing, so as root the folder is made
             // immutable with chattr; otherwise it loses its write permission.
             if (::geteuid() == 0)
                 ASSERT_EQ(std::system(("chattr +i '" + DataDir().string() + "'").c_str()), 0);
             else
                 fs::permissions(DataDir(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         [&] {
             if (::geteuid() == 0)
                 std::system(("chattr -i '" + DataDir().string() + "'").c_str());
             else
                 fs::permissions(DataDir(), fs::perms::owner_all);
         },
         "ERROR:\nThe data folder " + DataDir().string() +
             " cannot be written (no permission to write there).\nnerix keeps its settings, its temporary files "
             "and the lock of the running nerix there.\nProgram terminates."},
        {"parameter file that cannot be written", [&] { fs::create_directories(TmpDir() / "nerix.par" / "x"); },
         [] {},
         "ERROR:\nCannot write the parameter file " + (TmpDir() / "nerix.par").string() +
             " (a folder has this name).\nProgram terminates."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        c.make();
        try {
            InitSettings(prog.string());
            ADD_FAILURE() << "started";
        } catch (const SettingsError& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message);
        }
        // The lock is released before undo makes the folder writable again.
        ReleaseDataFolderLock();
        c.undo();
    }
}

TEST_F(InitSettingsTest, MissingTemplateGivesAMessageInBothLanguagesAndMakesNothing)
{
    // Without a template the language is unknown, so the message holds both the English and the
    // German wording and the template's path.
    fs::remove(prog / "LIB" / "kv.ini");
    try {
        InitSettings(prog.string());
        ADD_FAILURE() << "started without a template";
    } catch (const SettingsError& e) {
        QString m = e.Message();
        EXPECT_TRUE(m.contains("settings template")) << m.toStdString();
        EXPECT_TRUE(m.contains("Einstellungsvorlage")) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromStdString((prog / "LIB" / "kv.ini").string()))) << m.toStdString();
    }
    // Nothing was made, not even the data folder.
    EXPECT_FALSE(fs::exists(DataDir()));
}

TEST_F(InitSettingsTest, AFolderThatCannotBeMadeEndsTheStartWithError101)
{
    WriteTemplate("ENGL\t1\r\n");
    // A file where the OUT folder belongs makes its creation fail.
    Write(DataDir() / "OUT", "a file where the folder belongs");
    try {
        InitSettings(prog.string());
        ADD_FAILURE() << "started without its output folder";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.Message().toStdString(),
                  "ERROR 101:\nCannot create " + (DataDir() / "OUT").string() + " directory.\nProgram terminates.");
    }
    // FolderErrorText with false gives the German text for any folder path.
    EXPECT_EQ(FolderErrorText("/x/INP", false).toStdString(),
              "ERROR 101:\nVerzeichnis /x/INP kann nicht erstellt werden.\nProgramm stoppt.");
}

TEST_F(InitSettingsTest, NumbersKeepThePointUnderAGermanLocale)
{
    // Under this locale the parameter file must still write numbers with a point.
    ScopedLocale de("de_DE.UTF-8");
    InitSettings(prog.string());
    auto values = ParValues(TmpDir() / "nerix.par");
    EXPECT_EQ(values["PCO2"], "0\t3.408\t0\t0");
    EXPECT_EQ(values["PH_FIX"], "8.2\tNaOH");
}

TEST_F(InitSettingsTest, ScreenScaling)
{
    // Values above 96 give 1, even 96.5, while 96 itself gives 0.
    EXPECT_EQ(ScreenRes125(120), 1);
    EXPECT_EQ(ScreenRes125(96.5), 1);
    EXPECT_EQ(ScreenRes125(96), 0);
}

// Starts the program itself on an empty home folder: it makes the data folders and the parameter
// file and then shows its main window (it keeps running until it is ended).
TEST_F(InitSettingsTest, ProgramStartsOnAnEmptyHomeFolder)
{
    QProcess proc;
    StartProgram(proc);
    ASSERT_TRUE(proc.waitForStarted(10000));

    const fs::path par = TmpDir() / "nerix.par";
    std::vector<std::string> lines;
    // The template is copied first (with its comment lines) and rewritten after: wait for the
    // rewritten file, not merely for a long enough one.
    for (int i = 0; i < 200 && lines.size() != 160; ++i) {
        // Waits up to 200 × 50 ms for exactly 160 lines.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lines.clear();
        ReadTextLines(par.string(), lines);
    }
    // Still running: the main window is up and the message loop runs.
    EXPECT_FALSE(proc.waitForFinished(500)) << proc.readAllStandardError().toStdString();
    // The program runs until ended, so it is killed and awaited before the file is checked.
    proc.kill();
    proc.waitForFinished(5000);

    ASSERT_EQ(lines.size(), 160u);
    auto names = KeyNames();
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(lines[i + 1].substr(0, lines[i + 1].find('\t')), names[i]);
    for (const char* sub : {"TEMP", "INP", "OUT", "OUT_PDF", "CONFIG"})
        EXPECT_TRUE(fs::is_directory(DataDir() / sub)) << sub;
    auto values = ParValues(par);
    // DIR_CUR names the build folder, and DIR_APP names the data folder below the test's home.
    EXPECT_EQ(values["DIR_CUR"], "\"" + std::string(NERIX_BUILD_DIR) + "\"");
    EXPECT_EQ(values["DIR_APP"], "\"" + DataDir().string() + "\"");
}

} // namespace
