// The settings store: reading and writing the parameter file, key access, path builders and the
// objectless file utilities.
#include "par.h"
#include "textfile.h"
#include "test_locale.h"
#include "test_undeletable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <algorithm>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* kKeys = "VERS ENGL CHRG REAC_1 PLOT_TEMP DIR_TMP FILENAME NUMB STANDALONE A1 UNIT";

class ParTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per process and test name keeps parallel runs apart; remove_all first clears
        // leftovers of an earlier crashed run.
        dir = fs::temp_directory_path() /
              ("nerix_par_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        parFile = (dir / "nerix.par").string();
        errFile = (dir / "error.txt").string();
        // Both settings are static on PAR and outlive a test, so each test sets them again before
        // any PAR is built; a test that changes the key list would otherwise leak it into the
        // next.
        PAR::SetKeyList(kKeys);
        PAR::SetErrFile(errFile);
        // Point the store at the file without copying a template.
        WriteRaw(dir / "empty.ini", "");
        PAR::SetParFile((dir / "empty.ini").string(), parFile);
        // SetParFile copies the template onto parFile (the failed-write test shows the copy can
        // throw), so the copy is removed and every test starts with no parameter file, which the
        // missing-file test needs.
        fs::remove(parFile);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps CR LF, lone CR and a missing final line end exactly as written.
    static void WriteRaw(const fs::path& p, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the next line reads them.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Raw bytes, used where the tests count CR and LF or compare a whole file.
    std::string Read(const std::string& p) const
    {
        std::string b;
        ReadFileBytes(p, b);
        return b;
    }
    // The error log as lines without their ends; each report is one line.
    std::vector<std::string> ErrLines() const
    {
        std::vector<std::string> lines;
        ReadTextLines(errFile, lines);
        return lines;
    }
    std::vector<std::string> ParLines() const
    {
        std::vector<std::string> lines;
        ReadTextLines(parFile, lines);
        return lines;
    }

    fs::path dir;
    std::string parFile, errFile;
};

TEST_F(ParTest, ReaderRulesForTextsAndNumbers)
{
    // The header is the writer's own; lines whose first word is not exactly a listed key (vers,
    // UNKNOWN, 1UNIT) are dropped.
    WriteRaw(parFile,
             "// class para --- vers 1.15 [keys=11]  03-11-2025 02:15:40\r\n"
             "VERS\t\"8.8.5\"\r\n"
             "CHRG\t7\t5\r\n"           // numbers first ...
             "CHRG\tpH\r\n"             // ... then a word: text pH, num2 := 0, num1 stays
             "REAC_1\t0\t9\r\n"
             "REAC_1\t1\tHCl\r\n"       // num1 1, text HCl, num2 stays
             "PLOT_TEMP\t5\t6\t7\t8\r\n"
             "PLOT_TEMP\t1\t20\t+70\r\n" // t3 with a plus sign is not taken; t4 absent keeps 8
             "vers\t\"lower\"\r\n"       // not the key VERS
             "UNKNOWN\t1\t2\r\n"
             "1UNIT\t5\r\n"
             "FILENAME\t(x)\r\n"
             "DIR_TMP\t\"a \"quoted\" path\twith tab\"\r\n"
             "A1\t\"\"\r\n"
             "UNIT\t-2.5e-3\t#\t-1\tx\r\n");
    // The constructor reads parFile line by line, so a later line for the same key changes only
    // the fields it supplies.
    PAR p;
    EXPECT_STREQ(p.GetStr("VERS"), "8.8.5");
    EXPECT_STREQ(p.GetStr("CHRG"), "pH");
    EXPECT_EQ(p.GetVal("CHRG"), 7);
    EXPECT_EQ(p.GetVal2("CHRG"), 0);
    EXPECT_EQ(p.GetVal("REAC_1"), 1);
    EXPECT_STREQ(p.GetStr("REAC_1"), "HCl");
    EXPECT_EQ(p.GetVal2("REAC_1"), 9); // a text in t2 leaves number 2 alone
    EXPECT_EQ(p.GetVal("PLOT_TEMP"), 1);
    EXPECT_EQ(p.GetVal2("PLOT_TEMP"), 20);
    EXPECT_EQ(p.GetVal3("PLOT_TEMP"), 7);
    EXPECT_EQ(p.GetVal4("PLOT_TEMP"), 8);
    // The constructor keeps a parenthesised word as text, whereas ReadKeyStr gives "NULL" for the
    // same field.
    EXPECT_STREQ(p.GetStr("FILENAME"), "(x)");
    // A quoted text ends at the final quote of the line, so inner quotes and the tab stay in it.
    EXPECT_STREQ(p.GetStr("DIR_TMP"), "a \"quoted\" path\twith tab");
    EXPECT_EQ(p.GetStr("A1"), nullptr); // an empty quoted text leaves the key as it was
    // '#' and x are not numbers and leave numbers 2 and 4 at 0, while -1 after '#' is still read
    // as number 3.
    EXPECT_DOUBLE_EQ(p.GetVal("UNIT"), -0.0025);
    EXPECT_EQ(p.GetVal2("UNIT"), 0);
    EXPECT_EQ(p.GetVal3("UNIT"), -1);
    EXPECT_EQ(p.GetVal4("UNIT"), 0);
    EXPECT_TRUE(ErrLines().empty()) << "skipped lines are not reported";
}

TEST_F(ParTest, WriterFormatAndRoundTrip)
{
    {
        // The scope ends before any reading so that the destructor has written the file.
        PAR p;
        p.SetStr("VERS", "8.8.5");
        p.SetVal("ENGL", 1);
        p.SetVal("CHRG", 0);
        p.PutStr("CHRG", "pH");
        p.SetVal("PLOT_TEMP", 0);
        p.SetVal3("PLOT_TEMP", 70);
        p.SetVal("NUMB", 0.00001);
        // 1234567 needs all seven significant digits to come back exactly, as the round-trip check
        // below expects.
        p.SetVal2("NUMB", 1234567.0);
        p.SetStr("A1", " nerix -- aquatic chemistry (8.8.5)");
        p.PutStr("FILENAME", "two words");
        p.SetVal("UNIT", 100);
        p.SetVal2("UNIT", 0.001);
    }
    std::string bytes = Read(parFile);
    auto lines = ParLines();
    // A header plus one line per key: 1 + 11 = 12.
    ASSERT_EQ(lines.size(), 12u);
    // The header holds the format version, the key count and a date with a clock time whose hour
    // lies in 00 to 12.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(// class para --- vers 1\.15 \[keys=11\]  \d\d-\d\d-\d{4} (0\d|1[0-2]):\d\d:\d\d)")))
        << lines[0];
    EXPECT_EQ(lines[1], "VERS\t\"8.8.5\"");
    // A key without text is written with all four numbers.
    EXPECT_EQ(lines[2], "ENGL\t1\t0\t0\t0");
    // A text stored by PutStr follows number 1 without quotes; texts stored by SetStr (VERS, A1)
    // are written quoted and alone.
    EXPECT_EQ(lines[3], "CHRG\t0\tpH");
    EXPECT_EQ(lines[4], "REAC_1\t0\t0\t0\t0");
    EXPECT_EQ(lines[5], "PLOT_TEMP\t0\t0\t70\t0");
    EXPECT_EQ(lines[7], "FILENAME\t0\ttwo words");
    EXPECT_EQ(lines[8], "NUMB\t1e-05\t1234567\t0\t0"); // 7 significant digits after the first four-number key
    EXPECT_EQ(lines[10], "A1\t\" nerix -- aquatic chemistry (8.8.5)\"");
    EXPECT_EQ(lines[11], "UNIT\t100\t0.001\t0\t0");
    // CR LF on every line, the last one too.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 12);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 12);

    // A new object reads back the file p wrote.
    PAR q;
    EXPECT_STREQ(q.GetStr("VERS"), "8.8.5");
    EXPECT_STREQ(q.GetStr("A1"), " nerix -- aquatic chemistry (8.8.5)");
    EXPECT_STREQ(q.GetStr("FILENAME"), "two"); // an unquoted text comes back as its first word
    EXPECT_STREQ(q.GetStr("CHRG"), "pH");
    EXPECT_EQ(q.GetVal3("PLOT_TEMP"), 70);
    EXPECT_DOUBLE_EQ(q.GetVal("NUMB"), 0.00001);
    EXPECT_EQ(q.GetVal2("NUMB"), 1234567.0);
    EXPECT_DOUBLE_EQ(q.GetVal2("UNIT"), 0.001);
}

TEST_F(ParTest, SixSignificantDigitsUntilTheFirstFourNumberKey)
{
    PAR::SetKeyList("A1 ENGL UNIT");
    {
        PAR p;
        p.PutStr("A1", "x");
        p.SetVal("A1", 1.2345678);
        p.SetVal("ENGL", 1.2345678);
        p.SetVal2("ENGL", 1.2345678);
        p.SetVal("UNIT", 1.2345678);
    }
    auto lines = ParLines();
    ASSERT_EQ(lines.size(), 4u);
    // A1 comes before any four-number key, so 1.2345678 is written with 6 significant digits,
    // 1.23457.
    EXPECT_EQ(lines[1], "A1\t1.23457\tx");
    // Within ENGL, the first four-number key, number 1 still has 6 digits and number 2 already 7
    // (1.234568); UNIT after it has 7 throughout.
    EXPECT_EQ(lines[2], "ENGL\t1.23457\t1.234568\t0\t0");
    EXPECT_EQ(lines[3], "UNIT\t1.234568\t0\t0\t0");
}

TEST_F(ParTest, MissingFileReportsAndDestructorCreatesIt)
{
    {
        PAR p;
        // Without a file every number reads as 0 and every text as null.
        EXPECT_EQ(p.GetVal("ENGL"), 0);
        EXPECT_EQ(p.GetStr("VERS"), nullptr);
    }
    auto err = ErrLines();
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0], ">>> ERROR 10: No file \"" + parFile + "\" !\t[class PAR]");
    auto lines = ParLines();
    // The destructor writes all eleven keys although nothing was set.
    ASSERT_EQ(lines.size(), 12u);
    // A key with no text is written as four zeros.
    EXPECT_EQ(lines[1], "VERS\t0\t0\t0\t0");
    EXPECT_EQ(lines[11], "UNIT\t0\t0\t0\t0");
}

TEST_F(ParTest, UnknownKeyIsReportedAndGivesTheAbsentResult)
{
    WriteRaw(parFile, "ENGL\t1\r\n");
    PAR p;
    EXPECT_EQ(p.GetVal("NOPE"), 0);
    EXPECT_FALSE(p.IsSet("NOPE"));
    EXPECT_EQ(p.GetStr("NOPE"), nullptr);
    // Setters answer -1 for a key not in the list.
    EXPECT_EQ(p.SetVal("NOPE", 5), -1);
    EXPECT_EQ(p.SetStr("engl", "x"), -1); // case-sensitive
    EXPECT_EQ(p.FileStem("NOPE"), nullptr);
    p.IncKey("NOPE");
    EXPECT_TRUE(p.IsSet("ENGL"));
    auto err = ErrLines();
    // One report per call with an unknown key, in call order: GetVal, IsSet, GetStr, SetVal,
    // SetStr, FileStem, IncKey; so "engl" is the fifth.
    ASSERT_EQ(err.size(), 7u);
    EXPECT_EQ(err[0], ">>> ERROR 20: No Key word \"NOPE\" !\t[class PAR]");
    EXPECT_EQ(err[4], ">>> ERROR 20: No Key word \"engl\" !\t[class PAR]");
}

TEST_F(ParTest, LongLinesAndEveryLineEndAreReadWhole)
{
    std::string longText(5000, 'x');
    // LF, CR LF, lone CR and no final line end in one file; the 5000-character path checks that a
    // line that long is read whole.
    WriteRaw(parFile, "ENGL\t1\n"
                      "DIR_TMP\t\"/" + longText + "\"\r\n"
                      "CHRG\tNa\r" // the line end of old Mac programs
                      "UNIT\t3\t4"); // last line without a line end
    PAR p;
    EXPECT_TRUE(p.IsSet("ENGL"));
    ASSERT_NE(p.GetStr("DIR_TMP"), nullptr);
    EXPECT_EQ(std::string(p.GetStr("DIR_TMP")), "/" + longText);
    EXPECT_STREQ(p.GetStr("CHRG"), "Na");
    EXPECT_EQ(p.GetVal2("UNIT"), 4);
    // Long paths are built whole as well.
    EXPECT_EQ(std::string(p.KeyPath("a_sol.tmp", "DIR_TMP")), "/" + longText + "/a_sol.tmp");
}

TEST_F(ParTest, NumbersUseThePointUnderAGermanLocale)
{
    ScopedLocale de("de_DE.UTF-8");
    WriteRaw(parFile, "ENGL\t1.5\t2,5\r\n");
    {
        PAR p;
        EXPECT_EQ(p.GetVal("ENGL"), 1.5);
        EXPECT_EQ(p.GetVal2("ENGL"), 2); // a comma ends the number, as in the C locale
        p.SetVal3("ENGL", 0.25);
    }
    auto lines = ParLines();
    // 0.25 is written with a point, and the 2 read from "2,5" is what goes back out.
    EXPECT_EQ(lines[2], "ENGL\t1.5\t2\t0.25\t0");
    EXPECT_EQ(PAR::ReadKeyVal(parFile, "ENGL", 3), 0.25);
}

TEST_F(ParTest, KeyAccessors)
{
    WriteRaw(parFile, "");
    PAR p;
    EXPECT_FALSE(p.HasStr("CHRG"));
    // An empty text makes HasStr false but still gives a non-null GetStr.
    p.PutStr("CHRG", "");
    EXPECT_FALSE(p.HasStr("CHRG"));
    ASSERT_NE(p.GetStr("CHRG"), nullptr); // an empty text is a text
    p.PutStr("CHRG", "Cl");
    EXPECT_TRUE(p.HasStr("CHRG"));
    // SetStrAt answers the index it set: CHRG is the third key, index 2; an index past the eleven
    // keys gives -1.
    EXPECT_EQ(p.SetStrAt(p.KeyIndex("CHRG"), "Na"), 2);
    EXPECT_STREQ(p.GetStr("CHRG"), "Na");
    EXPECT_EQ(p.SetStrAt(99, "x"), -1);
    p.SetVal("NUMB", -2.7);
    // GetInt truncates toward zero: -2.7 gives -2.
    EXPECT_EQ(p.GetInt("NUMB"), -2);
    for (int i = 0; i < 3; ++i)
        p.IncKey("NUMB");
    // IncKey adds 1 each call: -2.7 + 3 = 0.3.
    EXPECT_DOUBLE_EQ(p.GetVal("NUMB"), 0.3);
    EXPECT_EQ(p.KeyCount(), 11);
}

TEST_F(ParTest, PathBuilders)
{
    WriteRaw(parFile, "DIR_TMP\t\"/data/TEMP\"\r\nFILENAME\t\"/x/water.data.sol\"\r\n");
    PAR p;
    EXPECT_STREQ(p.KeyPath("a_sol.tmp", "DIR_TMP"), "/data/TEMP/a_sol.tmp");
    // The second key's folder goes before the first key's text with a slash even when that text
    // starts with one, so two slashes appear.
    EXPECT_STREQ(p.JoinKeyPaths("FILENAME", "DIR_TMP"), "/data/TEMP//x/water.data.sol");
    // FileStem cuts up to the last '/' and drops only the last extension: water.data.sol gives
    // water.data.
    EXPECT_STREQ(p.FileStem("FILENAME"), "water.data");
    // a '\\' is a letter of a file name, not a separator: "back\\slash.sol" is the water "back\\slash"
    p.PutStr("FILENAME", "back\\slash.sol");
    EXPECT_STREQ(p.FileStem("FILENAME"), "back\\slash");
    p.PutStr("FILENAME", "H2O.sol");
    EXPECT_STREQ(p.FileStem("FILENAME"), "H2O");
}

TEST_F(ParTest, TwoObjectsTheLastDestroyedWins)
{
    WriteRaw(parFile, "");
    auto a = std::make_unique<PAR>();
    auto b = std::make_unique<PAR>();
    a->SetVal("ENGL", 1);
    b->SetVal("NUMB", 4);
    a.reset();
    // Each destructor writes its whole table; b, destroyed last, never saw a's ENGL, so the file
    // loses it while b's NUMB stays.
    b.reset();
    PAR c;
    EXPECT_FALSE(c.IsSet("ENGL"));
    EXPECT_EQ(c.GetVal("NUMB"), 4);
}

// An object whose table the file already holds leaves the file as it is, header and all; one
// destroyed last with another table still writes it, also without changes of its own.
TEST_F(ParTest, ATableTheFileHoldsIsNotWrittenAgain)
{
    { PAR p; p.SetVal("NUMB", 3); }
    const std::string header = "// class para --- vers 1.15 [keys=11]  01-01-2000 12:00:00";
    std::string bytes = Read(parFile);
    // The header up to the first CR is swapped for one with an old date, so any rewrite would
    // change the bytes.
    bytes.replace(0, bytes.find('\r'), header);
    WriteRaw(parFile, bytes);
    { PAR p; EXPECT_EQ(p.GetVal("NUMB"), 3); }
    // An object that reads the file and changes nothing leaves it byte for byte, old header
    // included.
    EXPECT_EQ(Read(parFile), bytes);

    auto a = std::make_unique<PAR>();
    auto b = std::make_unique<PAR>();
    a->SetVal("ENGL", 1);
    a.reset();
    b.reset(); // unchanged, but it holds the table before a's change
    EXPECT_FALSE(PAR().IsSet("ENGL"));
    // b's write puts a fresh header in place of the old one.
    EXPECT_NE(ParLines().at(0), header);
}

TEST_F(ParTest, FailedWriteIsReported)
{
    fs::path missing = dir / "no_such_folder" / "nerix.par";
    {
        // Point at a folder that does not exist: the copy fails, the write later fails too.
        EXPECT_THROW(PAR::SetParFile((dir / "empty.ini").string(), missing.string()), fs::filesystem_error);
        PAR p;
    }
    auto err = ErrLines();
    // The constructor finds no file and reports first, so the failed write is the second report.
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[1], ">>> ERROR 30: Cannot write file \"" + missing.string() + "\" !\t[class PAR]");
}

TEST_F(ParTest, CopyFileReplacesTheTargetAndThrowsOnAMissingSource)
{
    WriteRaw(dir / "t.ini", "ENGL\t1\r\n");
    // Old content longer than the source shows that the copy replaces the target rather than
    // overwriting its start.
    WriteRaw(parFile, "old content that is longer\r\n");
    PAR::CopyFile((dir / "t.ini").string(), parFile);
    EXPECT_EQ(Read(parFile), "ENGL\t1\r\n");
    EXPECT_THROW(PAR::CopyFile((dir / "none.ini").string(), parFile), fs::filesystem_error);
    // A failed copy leaves the existing target as it was.
    EXPECT_EQ(Read(parFile), "ENGL\t1\r\n");
}

TEST_F(ParTest, ReadKeyStr)
{
    // Rules shown by the cases: a later line with a word replaces an earlier one, a number-only
    // line does not; on one line the last word wins; quotes keep spaces; empty quotes,
    // parentheses, numbers, a lowercase key and a missing file all give "NULL".
    struct Case {
        const char* file;
        const char* want;
    } cases[] = {
        {"DIR_TMP\tTMP\r\nX 1\r\nDIR_TMP\tWORK\r\n", "WORK"},
        {"OTHER\tTMP\r\n", "NULL"},
        {"DIR_TMP\t12\r\n", "NULL"},
        {"DIR_TMP\tTMP\r\nDIR_TMP\t12\r\n", "TMP"},   // a line without a word keeps the earlier one
        {"DIR_TMP\t\"my temp folder\"\n", "my temp folder"},
        {"DIR_TMP\t\"\"\n", "NULL"},
        {"DIR_TMP\t(x)\n", "NULL"},
        {"DIR_TMP\t1\tNEXT\n", "NEXT"},
        {"DIR_TMP\tA\tB\n", "B"},
        {"dir_tmp\tLOW\n", "NULL"},
    };
    for (const Case& c : cases) {
        WriteRaw(dir / "k.ini", c.file);
        EXPECT_EQ(PAR::ReadKeyStr((dir / "k.ini").string(), "DIR_TMP"), c.want) << c.file;
    }
    EXPECT_EQ(PAR::ReadKeyStr((dir / "none.ini").string(), "DIR_TMP"), "NULL");
}

TEST_F(ParTest, ReadKeyVal)
{
    std::string f = (dir / "k.ini").string();
    WriteRaw(f, "STANDALONE\t1\t2\t3.5\t-4\r\nSTANDALONE\t0\r\n");
    // Unlike ReadKeyStr, where the last line wins.
    EXPECT_EQ(PAR::ReadKeyVal(f, "STANDALONE", 1), 1); // the first line wins
    EXPECT_EQ(PAR::ReadKeyVal(f, "STANDALONE", 3), 3.5);
    EXPECT_EQ(PAR::ReadKeyVal(f, "STANDALONE", 4), -4);
    // The index counts from 1; asking past the four numbers, or for an absent key, gives NoValue.
    EXPECT_EQ(PAR::ReadKeyVal(f, "STANDALONE", 5), PAR::NoValue);
    EXPECT_EQ(PAR::ReadKeyVal(f, "OTHER", 1), PAR::NoValue);
    WriteRaw(f, "STANDALONE\n");
    // A key line with no fields gives 0 for number 1, not NoValue.
    EXPECT_EQ(PAR::ReadKeyVal(f, "STANDALONE", 1), 0);
    EXPECT_EQ(PAR::ReadKeyVal((dir / "none.ini").string(), "STANDALONE", 1), PAR::NoValue);
}

TEST_F(ParTest, DelAllFiles)
{
    fs::path d = dir / "clean";
    fs::create_directories(d / "b.tmp");
    fs::create_directories(d / "sub");
    for (const char* n : {"a.tmp", "0_sol.tmp", "a.TMP", "a.tmp.sol", "new.sol", "new2.sol", "old_new.sol", "sub/c.tmp"})
        WriteRaw(d / n, "x");
    // Only regular files directly in the folder whose name ends in exactly ".tmp",
    // case-sensitively, are deleted; the answer is the count of failures, 0 here.
    EXPECT_EQ(PAR::DelAllFiles("tmp", d.string()), 0);
    EXPECT_FALSE(fs::exists(d / "a.tmp"));
    EXPECT_FALSE(fs::exists(d / "0_sol.tmp"));
    EXPECT_TRUE(fs::exists(d / "a.TMP"));
    EXPECT_TRUE(fs::exists(d / "a.tmp.sol"));
    EXPECT_TRUE(fs::is_directory(d / "b.tmp"));
    EXPECT_TRUE(fs::exists(d / "sub/c.tmp"));

    // A leading dot in the extension is accepted; the third argument is a name prefix, so new.sol
    // and new2.sol go and old_new.sol stays.
    EXPECT_EQ(PAR::DelAllFiles(".sol", d.string(), "new"), 0);
    EXPECT_FALSE(fs::exists(d / "new.sol"));
    EXPECT_FALSE(fs::exists(d / "new2.sol"));
    EXPECT_TRUE(fs::exists(d / "old_new.sol"));
    // An empty prefix matches every name.
    EXPECT_EQ(PAR::DelAllFiles("sol", d.string(), ""), 0);
    EXPECT_FALSE(fs::exists(d / "old_new.sol"));
    EXPECT_FALSE(fs::exists(d / "a.tmp.sol"));

    // A folder that does not exist counts as zero failures.
    EXPECT_EQ(PAR::DelAllFiles("tmp", (dir / "missing").string()), 0);
}

TEST_F(ParTest, DelAllFilesGoesOnPastAFileThatCannotBeDeleted)
{
    fs::path d = dir / "locked";
    fs::create_directories(d);
    WriteRaw(d / "a.log", "x");
    WriteRaw(d / "b.log", "x");
    std::vector<std::string> failed;
    {
        ScopedUndeletable lock(d / "a.log");
        ASSERT_TRUE(lock.Ok()) << "cannot protect a file on this machine";
        // Answers the number of files it could not delete and appends their paths to failed.
        int n = PAR::DelAllFiles("log", d.string(), {}, &failed);
        // A read-only folder keeps both files; an immutable file keeps only itself.
        EXPECT_GE(n, 1);
        EXPECT_EQ(static_cast<size_t>(n), failed.size());
    }
    EXPECT_TRUE(fs::exists(d / "a.log"));
    EXPECT_NE(std::find(failed.begin(), failed.end(), (d / "a.log").string()), failed.end());
}

TEST_F(ParTest, PathExists)
{
    EXPECT_TRUE(PAR::PathExists(dir.string()));
    EXPECT_TRUE(PAR::PathExists((dir / "empty.ini").string()));
    EXPECT_FALSE(PAR::PathExists((dir / "nothing").string()));
    // An empty path does not exist.
    EXPECT_FALSE(PAR::PathExists(""));
}

} // namespace
