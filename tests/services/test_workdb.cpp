// Working database and list files: the database from the shipped base and add-ons for flag
// combinations, the installed lists with their header, the data-definition files with only the
// names the working database defines, and the failures that must not pass for success.
#include "workdb.h"

#include "chemserv.h"
#include "dbprep.h"
#include "examples.h"
#include "phresol.h"
#include "phre.h"
#include "sol.h"
#include "sp.h"
#include "test_files.h"
#include "textfile.h"
#include "tools.h"
#include "ui_test_helpers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The shipped library folder in the build tree, which holds the base database, the add-on files
// and the shipped lists.
const std::string Lib = std::string(NERIX_BUILD_DIR) + "/LIB";

// A failed read is recorded as a test failure naming the path, and the list still comes back,
// empty.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> l;
    EXPECT_TRUE(ReadTextLines(path, l)) << path;
    return l;
}

// The text before the first space or tab, or the whole line when there is none; e.g. "Ca\t1" gives
// "Ca".
std::string FirstWord(const std::string& line)
{
    return line.substr(0, line.find_first_of(" \t"));
}

// Each test gets fresh "tmp" and "config" folders. SetUp points the solution data folder, the
// error files, the engine's temporary folder and the engine paths at tmp. TearDown clears the data
// folder and the database path, so no later test sees this one's.
class WorkDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp = dir.path().toStdString() + "/tmp";
        config = dir.path().toStdString() + "/config";
        fs::create_directories(tmp);
        fs::create_directories(config);
        SOL::SetDataDir(tmp);
        SOL::SetErrFile(tmp + "/error.txt");
        SP::SetErrFile(tmp + "/error.txt");
        SetEngineTmpDir(tmp);
        PHRE::MakePaths(tmp);
    }
    void TearDown() override
    {
        SOL::SetDataDir("");
        PHRE::DatabasePath.clear();
    }

    // Runs sea water on a fresh engine over the data files just written.
    // Records take the name lists when they are made, so the result is made after loading them.
    std::unique_ptr<SOL> RunSeawater()
    {
        LoadChemLists();
        // The example waters, seawater.sol among them, are written into tmp.
        WriteExampleFiles(true, tmp);
        PHRESOL engine;
        auto result = std::make_unique<SOL>();
        EXPECT_EQ(RunChrgInput(engine, *result, tmp + "/seawater.sol", "sea"), 0);
        return result;
    }

    // True while any intermediate file of MakeWorkDBase is left in tmp; the tests use it to check
    // cleanup after both success and failure.
    bool TmpFilesLeft() const
    {
        for (const char* n : {"db_1.tmp", "db_2.tmp", "db_3.tmp"})
            if (fs::exists(tmp + "/" + n))
                return true;
        return false;
    }

    QTemporaryDir dir;
    std::string tmp, config;
};

} // namespace

TEST_F(WorkDb, WithoutAddOnsTheDatabaseIsAByteCopyOfTheBase)
{
    DialogRecorder dialogs;
    const std::string target = tmp + "/db_0.dat";
    // With all four add-on flags false, the base must come through unchanged and raise no dialog.
    ASSERT_EQ(MakeWorkDBase(Lib + "/wateq4f.dat", target, tmp, false, false, false, false), WORKDB_OK);
    EXPECT_EQ(FileBytes(target), FileBytes(Lib + "/wateq4f.dat"));
    EXPECT_FALSE(TmpFilesLeft());
    EXPECT_TRUE(dialogs.texts.isEmpty());
}

TEST_F(WorkDb, AddOnsAreAppendedInTheirOrderForEachFlagCombination)
{
    DialogRecorder dialogs;
    // ext[k] belongs to bit k of the mask, in the order of the four flag arguments of
    // MakeWorkDBase.
    const char* const ext[4] = {"a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"};
    const std::string base = FileBytes(Lib + "/wateq4f.dat");
    // All 16 flag combinations; e.g. mask 5 sets bits 0 and 2 and asks for a_add.dat and a_org.dat
    // only.
    for (int mask = 0; mask < 16; ++mask) {
        const std::string target = tmp + "/db_0.dat";
        ASSERT_EQ(MakeWorkDBase(Lib + "/wateq4f.dat", target, tmp, mask & 1, mask & 2, mask & 4, mask & 8), WORKDB_OK)
            << mask;
        const std::string db = FileBytes(target);
        // The database must begin with the whole base, byte for byte.
        EXPECT_EQ(db.compare(0, base.size(), base), 0) << mask;
        // pos holds where the last marker found lies; each present marker must lie after it, which
        // checks that the add-ons follow in the order of ext.
        size_t pos = base.size();
        for (int k = 0; k < 4; ++k) {
            const std::string marker = "#  extension from " + Lib + "/" + ext[k];
            const size_t at = db.find(marker);
            if (mask & (1 << k)) {
                ASSERT_NE(at, std::string::npos) << mask << ext[k];
                EXPECT_GT(at, pos) << mask << ext[k];
                // The add-on's whole content must appear somewhere after its own marker.
                EXPECT_NE(db.find(FileBytes(Lib + "/" + ext[k]), at), std::string::npos) << mask << ext[k];
                pos = at;
            } else {
                EXPECT_EQ(at, std::string::npos) << mask << ext[k];
            }
        }
        EXPECT_FALSE(TmpFilesLeft()) << mask;
    }
    EXPECT_TRUE(dialogs.texts.isEmpty());
}

TEST_F(WorkDb, AMissingBaseIsReportedAndLeavesNoDatabaseOfAnEarlierStart)
{
    DialogRecorder dialogs;
    const std::string target = tmp + "/db_0.dat";
    // A stale database from an earlier start sits at the target; a missing base must remove it
    // rather than leave it in place.
    ASSERT_TRUE(WriteFileAtomic(target, "stale\r\n"));
    // The LIB folder under the temporary dir is never created here, so this base cannot exist.
    const std::string base = dir.path().toStdString() + "/LIB/none.dat";
    EXPECT_EQ(MakeWorkDBase(base, target, tmp, true, true, true, true), WORKDB_NO_BASE);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString::fromStdString(base + " does not exist !"));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(WorkDb, AFailedAppendIsReportedAndLeavesNoHalfDatabase)
{
    DialogRecorder dialogs;
    // a base without its add-on files beside it
    const std::string lib = dir.path().toStdString() + "/LIB";
    fs::create_directories(lib);
    fs::copy_file(Lib + "/wateq4f.dat", lib + "/wateq4f.dat");
    const std::string target = tmp + "/db_0.dat";
    EXPECT_EQ(MakeWorkDBase(lib + "/wateq4f.dat", target, tmp, false, true, false, false), WORKDB_STEP_FAILED);
    EXPECT_EQ(dialogs.texts.size(), 1);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(TmpFilesLeft());
}

TEST_F(WorkDb, CopyIniWithHeaderPutsTheHeaderFirstAndNeverDoublesIt)
{
    const std::string src = dir.path().toStdString() + "/src.ini";
    ASSERT_TRUE(WriteFileAtomic(src, "Ca\t1\nMg\t2\n"));
    const std::string target = config + "/x.ini";
    // Two runs with the same source show that the header is written once, not doubled; the
    // source's LF line ends come out as CRLF.
    ASSERT_TRUE(CopyIniWithHeader(src, target, "[nerix_1.0.0]"));
    ASSERT_TRUE(CopyIniWithHeader(src, target, "[nerix_1.0.0]"));
    EXPECT_EQ(FileBytes(target), "// [nerix_1.0.0]\r\nCa\t1\r\nMg\t2\r\n");
    // A missing source still counts as success and leaves a file holding only the header line.
    ASSERT_TRUE(CopyIniWithHeader(src + ".missing", target, "[nerix_1.0.0]"));
    EXPECT_EQ(FileBytes(target), "// [nerix_1.0.0]\r\n");
}

TEST_F(WorkDb, InstallKeepsTheUsersListOfThisVersionAndReplacesOthers)
{
    // IniHeader wraps the version in brackets; the installed files carry it after "// " on their
    // first line.
    const std::string header = IniHeader("1.0.0");
    EXPECT_EQ(header, "[nerix_1.0.0]");
    ASSERT_TRUE(InstallIniFiles(config, header, Lib));
    for (const char* n : {"elem.ini", "phas.ini", "ions.ini"}) {
        const auto lines = Lines(config + "/" + n);
        ASSERT_GE(lines.size(), 2u) << n;
        EXPECT_EQ(lines[0], "// [nerix_1.0.0]") << n;
        // The second line must not be a comment, so the header appears only once, at the top.
        EXPECT_NE(lines[1].rfind("//", 0), 0u) << n;
    }
    // main_reacs.ini is installed as a byte copy, without a header.
    EXPECT_EQ(FileBytes(config + "/main_reacs.ini"), FileBytes(Lib + "/main_reacs.ini"));

    // installing twice gives the same files
    const std::string elem = FileBytes(config + "/elem.ini");
    ASSERT_TRUE(InstallIniFiles(config, header, Lib));
    EXPECT_EQ(FileBytes(config + "/elem.ini"), elem);

    // a phase list that the user saved with this version survives the next start, as the reset
    // writes it and as the mineral-phase settings save it ...
    for (const char* head : {"// [nerix_1.0.0]", "// [nerix_1.0.0] MODIFIED"}) {
        const std::string saved = std::string(head) + "\r\nGypsum\t\t1\t\r\n";
        ASSERT_TRUE(WriteFileAtomic(config + "/phas.ini", saved));
        ASSERT_TRUE(InstallIniFiles(config, header, Lib));
        EXPECT_EQ(FileBytes(config + "/phas.ini"), saved) << head;
    }
    const std::string users = "// [nerix_1.0.0]\r\nGypsum\t1\r\n";
    ASSERT_TRUE(WriteFileAtomic(config + "/phas.ini", users));
    // ... but not an update of the program
    ASSERT_TRUE(InstallIniFiles(config, IniHeader("1.0.1"), Lib));
    EXPECT_EQ(Lines(config + "/phas.ini")[0], "// [nerix_1.0.1]");
    EXPECT_NE(FileBytes(config + "/phas.ini"), users);
    // a list without a header is replaced as well
    ASSERT_TRUE(WriteFileAtomic(config + "/ions.ini", "CO2\t1\r\n"));
    ASSERT_TRUE(InstallIniFiles(config, IniHeader("1.0.1"), Lib));
    EXPECT_EQ(Lines(config + "/ions.ini")[0], "// [nerix_1.0.1]");
}

TEST_F(WorkDb, StartBuildsDatabaseListsAndDataFilesWithOnlyDefinedNames)
{
    DialogRecorder dialogs;
    const std::string dbFile = tmp + "/db_0.dat", dbWork = tmp + "/db.dat";
    // All four add-ons are built in so that the extension phases exist; AmmNitDBase then derives
    // the working database, returning 0 on success.
    ASSERT_EQ(MakeWorkDBase(Lib + "/wateq4f.dat", dbFile, tmp, true, true, true, true), WORKDB_OK);
    ASSERT_EQ(AmmNitDBase(dbFile, dbWork, false, false, false), 0);
    ASSERT_TRUE(InstallIniFiles(config, IniHeader("1.0.0"), Lib));
    // ChmIniFiles writes the data files into tmp from the installed lists and the working
    // database; CheckDataAccess returns false when the files are usable.
    ASSERT_EQ(ChmIniFiles(config, tmp, dbWork, "db.dat"), 0);
    EXPECT_FALSE(CheckDataAccess(true, tmp));
    EXPECT_TRUE(dialogs.texts.isEmpty());

    // In elem.dat and phas.dat, every line except BDAT must name a table name of its kind that the
    // working database also defines; elem.dat has exactly one BDAT line holding the database path,
    // and phas.dat has none.
    for (auto [type, file] : {std::pair{PART_ELM, "elem.dat"}, std::pair{PART_PHS, "phas.dat"}}) {
        const auto lines = Lines(tmp + "/" + file);
        int bdat = 0;
        for (const std::string& line : lines) {
            const std::string name = FirstWord(line);
            if (name == "BDAT") {
                EXPECT_EQ(line, "BDAT\t" + dbWork);
                ++bdat;
                continue;
            }
            EXPECT_TRUE(SP::IsTableName(type, name)) << file << ": " << name;
            EXPECT_TRUE(PHRE::IsInDatabase(name, dbWork)) << file << ": " << name;
        }
        EXPECT_EQ(bdat, type == PART_ELM ? 1 : 0) << file;
        // More than 20 lines each, so the filter must not have emptied the lists.
        EXPECT_GT(lines.size(), 20u) << file;
    }
    // ions.dat is the installed list as it stands
    EXPECT_EQ(FileBytes(tmp + "/ions.dat"), FileBytes(config + "/ions.ini"));
    // the readers take the lists: main names first
    EXPECT_EQ(SOL::ReadDataFile(PART_ELM), dbWork);
    // The first three default element names, "Ca Mg Na " being nine characters.
    EXPECT_EQ(SOL::DefaultNames(PART_ELM).substr(0, 9), "Ca Mg Na ");

    // the engine runs a water on them, the extension phases with the log K of the list
    const auto seaRun = RunSeawater();
    const SOL& sea = *seaRun;
    EXPECT_NEAR(sea.Const("pH"), 7.5, 1e-9);
    EXPECT_GT(sea.Const("#ion"), 0.6);
    EXPECT_TRUE(sea.HasName(PART_PHS, "Chrysotile(e)"));
    // Standard sea water (pH 8.2, alkalinity 2.4 meq/L) has calcite SI 0.76 and gypsum SI -0.6 to
    // -0.7; this one at pH 7.5 with 2.0 meq/L lies 0.8 lower in calcite: about -0.05.
    EXPECT_NEAR(sea.PhaseSI("Calcite"), -0.05, 0.3);
    EXPECT_NEAR(sea.PhaseSI("Gypsum"), -0.65, 0.15);
    EXPECT_GT(sea.PhaseSI("Chrysotile(e)"), -20); // computed from the list's reaction and log K
    EXPECT_NE(sea.PhaseSI("Chrysotile(e)"), 0);
}

TEST_F(WorkDb, WithoutTheAddOnsTheirPhasesAreNotListed)
{
    DialogRecorder dialogs;
    const std::string dbWork = tmp + "/db.dat";
    ASSERT_EQ(MakeWorkDBase(Lib + "/wateq4f.dat", dbWork, tmp, false, false, false, false), WORKDB_OK);
    ASSERT_TRUE(InstallIniFiles(config, IniHeader("1.0.0"), Lib));
    ASSERT_EQ(ChmIniFiles(config, tmp, dbWork, "db.dat"), 0);
    const std::string phas = FileBytes(tmp + "/phas.dat");
    EXPECT_EQ(phas.find("(e)"), std::string::npos);
    EXPECT_NE(phas.find("Calcite\t1\r\n"), std::string::npos);
    const auto seaRun = RunSeawater();
    const SOL& sea = *seaRun;
    EXPECT_FALSE(sea.HasName(PART_PHS, "Chrysotile(e)"));
    EXPECT_NEAR(sea.PhaseSI("Calcite"), -0.05, 0.3);
}

TEST_F(WorkDb, AMissingWorkingDatabaseIsReportedAndNoStaleListIsUsed)
{
    DialogRecorder dialogs;
    ASSERT_TRUE(InstallIniFiles(config, IniHeader("1.0.0"), Lib));
    // Stale data files from an earlier start; a missing working database must delete them so they
    // are not read.
    ASSERT_TRUE(WriteFileAtomic(tmp + "/elem.dat", "BDAT\told.dat\r\nCa\t1\r\nMg\t1\r\n"));
    ASSERT_TRUE(WriteFileAtomic(tmp + "/phas.dat", "Calcite\t1\r\n"));
    const std::string db = tmp + "/db.dat";
    // A missing database gives a negative result, one dialog, and the same message in the error
    // file.
    EXPECT_LT(ChmIniFiles(config, tmp, db, "db.dat"), 0);
    EXPECT_FALSE(fs::exists(tmp + "/elem.dat"));
    EXPECT_FALSE(fs::exists(tmp + "/phas.dat"));
    ASSERT_EQ(dialogs.texts.size(), 1);
    // The dialog separates the lines with "\n" and the error file with "\r\n".
    EXPECT_EQ(dialogs.texts[0], QString::fromStdString("ERROR in ChmIniFiles:\nNo database \"" + db + "\" !"));
    EXPECT_NE(FileBytes(tmp + "/error.txt").find("ERROR in ChmIniFiles:\r\nNo database \"" + db + "\" !\r\n"),
              std::string::npos);

    // Once the lists have been removed, CheckDataAccess reports a failure (true) and shows the
    // text for the non-English setting.
    EXPECT_TRUE(CheckDataAccess(false, tmp));
    ASSERT_EQ(dialogs.texts.size(), 2);
    EXPECT_EQ(dialogs.texts[1], DataAccessErrorText(false));
}

TEST_F(WorkDb, AnElementFileOfOneLineIsUnusable)
{
    DialogRecorder dialogs;
    // An element file holding only its BDAT line counts as unusable.
    ASSERT_TRUE(WriteFileAtomic(tmp + "/elem.dat", "BDAT\tdb.dat\r\n"));
    EXPECT_TRUE(CheckDataAccess(true, tmp));
    // value(0) yields an empty string rather than failing out of range when no dialog was
    // recorded.
    EXPECT_EQ(dialogs.texts.value(0), DataAccessErrorText(true));
    // The message names the folder nerix is installed in, no drive of another system.
    for (bool english : {true, false}) {
        EXPECT_TRUE(DataAccessErrorText(english).contains(QCoreApplication::applicationDirPath()));
        EXPECT_FALSE(DataAccessErrorText(english).contains(QStringLiteral("C:")));
    }
    ASSERT_TRUE(WriteFileAtomic(tmp + "/elem.dat", "BDAT\tdb.dat\r\nCa\t1\r\n"));
    // One name line after BDAT is enough; no second dialog appears.
    EXPECT_FALSE(CheckDataAccess(true, tmp));
    EXPECT_EQ(dialogs.texts.size(), 1);
}

// Checks the lists as shipped in Lib, before any filtering against a database.
TEST(ShippedLists, EveryNameIsATableName)
{
    for (auto [type, file] : {std::pair{PART_ELM, "elem.ini"}, std::pair{PART_PHS, "phas.ini"},
                              std::pair{PART_ION, "ions.ini"}}) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(Lib + "/" + file, lines));
        for (const std::string& line : lines) {
            const std::string name = FirstWord(line);
            if (name != "BDAT") {
                EXPECT_TRUE(SP::IsTableName(type, name)) << file << ": " << name;
            }
        }
    }
    // the extension phases carry the log K of their reaction as the third word; like the other
    // slow minerals they are extra names (saturation index shown, no precipitation by default)
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(Lib + "/phas.ini", lines));
    int extension = 0;
    std::vector<std::string> main;
    for (const std::string& line : lines) {
        const std::string name = FirstWord(line);
        const size_t tab = line.find('\t');
        // The second tab-separated field marks the main names; e.g. "Calcite\t1\t..." yields "1".
        if (tab != std::string::npos && line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1) == "1")
            main.push_back(name);
        // Names ending in "(e)" are extension phases; each line must carry the field "2", and
        // there must be 34 of them.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "(e)") == 0) {
            ++extension;
            EXPECT_NE(line.find("\t2\t"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(extension, 34);
    // The main names must come in exactly this order.
    EXPECT_EQ(main, (std::vector<std::string>{"Calcite", "Gypsum", "Barite", "Fluorite", "Halite", "Al(OH)3(a)",
                                               "Fe(OH)3(a)", "Brucite"}));
}
