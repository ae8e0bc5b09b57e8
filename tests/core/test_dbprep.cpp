// Working-database preparation: appending add-on files, filtering list files by the database,
// decoupling the nitrogen redox states. Small fixture databases written by the tests.
#include "dbprep.h"
#include "phre.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Fixture giving each test its own empty folder, named after the test under dbprep_tmp in the
// current folder, so file names like db.dat or out.dat never carry over between tests and the
// error log holds only the calls of one test.
class DbPrep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keyed on the test name so two tests never share fixture files; remove_all first clears
        // what an earlier run left, since TearDown leaves the folder in place.
        dir_ = fs::current_path() / "dbprep_tmp" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Pointed into the test folder before any PHRE call, so every failure a test provokes
        // lands in a file ErrorLog can read back whole.
        PHRE::ErrorFilePath = P("error.txt");
    }
    // AmmNitDBase sets these PHRE flags as a side effect (the all-on test expects all three true),
    // so they are cleared after every test to keep one test's switches out of the next one's flag
    // checks.
    void TearDown() override { PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false; }

    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    // ASSERT_TRUE in a void helper returns only from the helper: a failed write marks the test
    // failed, but the test body still runs on.
    void Write(const std::string& name, const std::string& bytes) const { ASSERT_TRUE(WriteFileAtomic(P(name), bytes)); }
    std::string Read(const std::string& name) const
    {
        std::string b;
        // A failed read is reported with the file name and yields an empty string, so the
        // following comparison fails on content rather than crashing.
        EXPECT_TRUE(ReadFileBytes(P(name), b)) << name;
        return b;
    }
    bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }
    std::string ErrorLog() const
    {
        std::string b;
        // The read result is ignored on purpose: no log file means nothing was logged, and the
        // empty string is what the success tests compare against.
        ReadFileBytes(P("error.txt"), b);
        return b;
    }

    fs::path dir_;
};

// A database in the layout the nitrogen rewrite reads: the three markers, the lines each
// marker comments out and replaces, and the species and phases it renames.
const char* const NitrogenDb =
    "SOLUTION_MASTER_SPECIES\n"
    "N        NO3-     0.0  N      14.0067\n"
    "N(+5)    NO3-     0.0  N\n"
    "N(+3)    NO2-     0.0  N\n"
    "N(0)     N2       0.0  N\n"
    "N(-3)    NH4+     0.0  N\n"
    "SOLUTION_SPECIES\n"
    "#NO2 nitrite\n"
    "NO3- + 2H+ + 2e- = NO2- + H2O\n"
    "\tlog_k\t28.570\n"
    "\tdelta_h\t-43.760\tkcal\n"
    "\t-gamma\t3.0\t0.0\n"
    "#N2 nitrogen\n"
    "2NO3- + 12H+ + 10e- = N2 + 6H2O\n"
    "\tlog_k\t207.080\n"
    "\tdelta_h\t-312.130\tkcal\n"
    "\t-gamma 0 0\n"
    "\t-dw 1.96e-9\n"
    "#NH4 ammonium\n"
    "NO3- + 10H+ + 8e- = NH4+ + 3H2O\n"
    "\tlog_k\t119.077\n"
    "\tdelta_h\t-187.055\tkcal\n"
    "\t-gamma\t2.5\t0.0\n"
    "NH4+ = NH3 + H+\n"
    "\tlog_k\t-9.252\n"
    "NO2- + H+ = HNO2\n"
    "\tlog_k\t3.15\n"
    "NH4+ + SO4-2 = NH4SO4-\n"
    "PHASES\n"
    "N2(g)\n"
    "\tN2 = N2\n"
    "\tlog_k\t-3.18\n"
    "NH3(g)\n"
    "\tNH3 = NH3\n"
    "\tlog_k\t1.77\n";

// Expected AmmNitDBase output for NitrogenDb with all three switches on, compared byte for byte:
// the N(+3), N(0) and N(-3) master lines become Nitrite, Nzero and Amm lines, the lines after each
// marker become "# " comments followed by a primary master species block, and renamed reactions
// and phases gain a leading tab and trailing spaces.
const char* const NitrogenDbAllDecoupled =
    "SOLUTION_MASTER_SPECIES\n"
    "N        NO3-     0.0  N      14.0067\n"
    "N(+5)    NO3-     0.0  N\n"
    "Nitrite  Nitrite-  0.0  N      14.0067\n"
    "Nzero    Nzero2    0.0  Nzero  14.0067\n"
    "Amm      AmmH+     0.0  AmmH   18.0\n"
    "SOLUTION_SPECIES\n"
    "#NO2 nitrite\n"
    "# NO3- + 2H+ + 2e- = NO2- + H2O\n"
    "# \tlog_k\t28.570\n"
    "# \tdelta_h\t-43.760\tkcal\n"
    "\n#Nitrite primary master species\n"
    "\tNitrite- = Nitrite- \n"
    "\tlog_k  0.0          \n"
    "\t-dw 1.91e-09      \n\n"
    "#N2 nitrogen\n"
    "# 2NO3- + 12H+ + 10e- = N2 + 6H2O\n"
    "# \tlog_k\t207.080\n"
    "# \tdelta_h\t-312.130\tkcal\n"
    "# \t-gamma 0 0\n"
    "\n#Nzero2 primary master species\n"
    "\tNzero2 = Nzero2 \n"
    "\tlog_k  0.0      \n"
    "\t-dw 1.96e-09  \n\n"
    "#NH4 ammonium\n"
    "# NO3- + 10H+ + 8e- = NH4+ + 3H2O\n"
    "# \tlog_k\t119.077\n"
    "# \tdelta_h\t-187.055\tkcal\n"
    "\n#AmmH+ primary master species\n"
    "\tAmmH+ = AmmH+  \n"
    "\tlog_k  0.0     \n"
    "\t-dw 1.98e-09 \n\n"
    "\tAmmH+ = Amm + H+\n"
    "\tlog_k\t-9.252\n"
    "\tH+ + Nitrite- = HNitrite \n"
    "\tlog_k\t3.15\n"
    "\tAmmH+ + SO4-2 = AmmHSO4-\n"
    "PHASES\n"
    "Nzero2(g)\n"
    "\tNzero2 = Nzero2 \n"
    "\tlog_k\t-3.18\n"
    "Amm(g)\n"
    "\tAmm = Amm \n"
    "\tlog_k\t1.77\n";

// The text with each LF replaced by the line end `eol`.
std::string LineEnds(const std::string& s, const std::string& eol)
{
    // Built char by char so a CR already in s stays; e.g. "a\nb\n" with eol "\r" gives "a\rb\r",
    // and text without LF comes back unchanged.
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

} // namespace

// ------------------------------------------------------------------- IsInDatabase

TEST_F(DbPrep, IsInDatabaseMatchesFirstWordsAndBothOxidationStateSpellings)
{
    // Names at line starts, one after a tab, oxidation states written with and without "+", and a
    // reaction line whose first word is Ca+2.
    Write("db.dat",
          "SOLUTION_MASTER_SPECIES\n"
          "N(+3)    NO2-  0.0 N\n"
          "\tFe(+2)  Fe+2  0.0 Fe\n"
          "N(5)     NO3-  0.0 N\n"
          "N(-3)    NH4+  0.0 N\n"
          "Ca+2 + CO3-2 = CaCO3\n");
    // Either spelling matches either form in the file: "N(3)" finds "N(+3)" and "N(+5)" finds
    // "N(5)", but "N(3-)" is not taken for "N(-3)"; matching is by whole first word, so "Ca"
    // misses "Ca+2" and "N" finds nothing.
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"N(3)", true},   {"N(+3)", true},  {"N(+5)", true}, {"N(5)", true},
        {"Fe(2)", true},  {"Fe(+2)", true}, {"N(-3)", true}, {"N(3-)", false},
        {"CO3-2", false}, // only inside a reaction: not a first word
        {"Ca", false},    {"Ca+2", true},   {"N", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PHRE::IsInDatabase(c.name, P("db.dat")), c.found) << c.name;
    // A database that does not exist answers false.
    EXPECT_FALSE(PHRE::IsInDatabase("N(+3)", P("missing.dat")));
}

// ------------------------------------------------------------------- FilterDataFile

TEST_F(DbPrep, FilterDataFileKeepsDefinedNamesAndPointsBdatAtTheDatabase)
{
    // CR LF database against an LF list; the filtered output below ends each line with CR LF.
    Write("db.dat",
          "SOLUTION_MASTER_SPECIES\r\n"
          "Ca  Ca+2 0.0 40.08 40.08\r\n"
          "N(+3) NO2- 0.0 N\r\n"
          "PHASES\r\n"
          "Calcite\r\n"
          "\tCaCO3 = CO3-2 + Ca+2\r\n");
    // Trace: the header comment and the empty line are dropped, "N(3)" is kept through the
    // spelling match with its extra words, "CO3-2" and "Xx" are dropped, BDAT is rewritten, and
    // the phase name Calcite is kept.
    Write("elem.ini",
          "// [nerix_1.0]\n"
          "Ca\t1\n"
          "\n"
          "N(3)   1  extra words\n"
          "CO3-2  1\n" // only inside a reaction

          "Xx 0\n"
          "BDAT  wateq4f.dat\n"
          "Calcite 1 -8.48\n");
    EXPECT_EQ(PHRE::FilterDataFile(P("elem.ini"), P("elem.dat"), P("db.dat")), 0);
    // Kept lines keep their own text, tabs and extra words included; only the BDAT line is
    // rebuilt, as BDAT, a tab and the database path.
    EXPECT_EQ(Read("elem.dat"), "Ca\t1\r\n"
                                "N(3)   1  extra words\r\n"
                                "BDAT\t" + P("db.dat") + "\r\n"
                                "Calcite 1 -8.48\r\n");
    EXPECT_EQ(ErrorLog(), "");
}

TEST_F(DbPrep, FilterDataFileFailures)
{
    // old.dat has content, so any rewrite or truncation of the output shows in the reads below.
    Write("db.dat", "Ca Ca+2 0 40 40\n");
    Write("elem.ini", "Ca 1\n");
    Write("old.dat", "old\r\n");

    // A missing database: -100, nothing written, nothing logged (the caller reports it).
    EXPECT_EQ(PHRE::FilterDataFile(P("elem.ini"), P("old.dat"), P("none.dat")), -100);
    EXPECT_EQ(Read("old.dat"), "old\r\n");
    EXPECT_EQ(ErrorLog(), "");

    // The output must not overwrite an input.
    EXPECT_EQ(PHRE::FilterDataFile(P("elem.ini"), P("elem.ini"), P("db.dat")), 100);
    EXPECT_EQ(PHRE::FilterDataFile(P("elem.ini"), P("db.dat"), P("db.dat")), 100);
    EXPECT_EQ(Read("elem.ini"), "Ca 1\n");

    // A missing list: an empty output, but a failure.
    EXPECT_EQ(PHRE::FilterDataFile(P("nolist.ini"), P("old.dat"), P("db.dat")), 102);
    // Unlike a missing database, a missing list truncates the output before failing.
    EXPECT_EQ(Read("old.dat"), "");

    // An output that cannot be written.
    EXPECT_EQ(PHRE::FilterDataFile(P("elem.ini"), P("nofolder/elem.dat"), P("db.dat")), 101);

    // The -100 case logs nothing; each logged failure is one line ">>> ERROR code: message", a
    // tab, "[class PHRE]" and CR LF, in call order.
    EXPECT_EQ(ErrorLog(),
              ">>> ERROR 100: Output file \"" + P("elem.ini") + "\" is an input of FilterDataFile()\t[class PHRE]\r\n"
              ">>> ERROR 100: Output file \"" + P("db.dat") + "\" is an input of FilterDataFile()\t[class PHRE]\r\n"
              ">>> ERROR 102: No list file \"" + P("nolist.ini") + "\" in FilterDataFile()\t[class PHRE]\r\n"
              ">>> ERROR 101: No output file \"" + P("nofolder/elem.dat") + "\" in FilterDataFile()\t[class PHRE]\r\n");
}

// ------------------------------------------------------------------- AppendDBase

TEST_F(DbPrep, AppendDBaseJoinsBaseAndExtensionWithSeparatorBlocks)
{
    Write("base.dat", "SOLUTION_MASTER_SPECIES\r\nCa Ca+2 0 40 40\r\n");
    Write("a_org.dat", "PHASES\r\nFoo(e)\r\n");
    // Result layout: base, separator, "#  extension from" plus the extension path, separator,
    // extension, separator.
    EXPECT_EQ(AppendDBase(P("base.dat"), P("out.dat"), P("a_org.dat")), 0);
    // The separator starts and ends with a line end, so the base needs no trailing line end of its
    // own to keep the block on separate lines.
    const std::string sep = "\r\n###############################################\r\n";
    EXPECT_EQ(Read("out.dat"), "SOLUTION_MASTER_SPECIES\r\nCa Ca+2 0 40 40\r\n" + sep + "#  extension from " +
                                   P("a_org.dat") + sep + "PHASES\r\nFoo(e)\r\n" + sep);
    EXPECT_EQ(ErrorLog(), "");

    // A base written with LF line ends gets LF separators.
    Write("lf.dat", "A\nB\n");
    EXPECT_EQ(AppendDBase(P("lf.dat"), P("out2.dat"), P("a_org.dat")), 0);
    // Separators follow the base's LF line ends, while the extension is copied as it is, CR LF
    // included.
    EXPECT_EQ(Read("out2.dat"), "A\nB\n\n###############################################\n#  extension from " +
                                    P("a_org.dat") +
                                    "\n###############################################\nPHASES\r\nFoo(e)\r\n"
                                    "\n###############################################\n");
}

// Codes: 50 missing extension, 60 missing base, 71 output equal to an input, 70 output not
// writable; none of the failures alters an existing file.
TEST_F(DbPrep, AppendDBaseFailuresAreReportedAndLeaveNoFalseSuccess)
{
    Write("base.dat", "B\r\n");
    Write("ext.dat", "E\r\n");
    Write("out.dat", "old\r\n");

    EXPECT_EQ(AppendDBase(P("base.dat"), P("out.dat"), P("none.dat")), 50);
    EXPECT_EQ(Read("out.dat"), "old\r\n"); // untouched
    EXPECT_EQ(AppendDBase(P("none.dat"), P("out.dat"), P("ext.dat")), 60);
    EXPECT_EQ(Read("out.dat"), "old\r\n");
    EXPECT_EQ(AppendDBase(P("base.dat"), P("base.dat"), P("ext.dat")), 71);
    // Spelled through "." this path names ext.dat too and is still refused, so the input check
    // sees the same file behind a different string.
    EXPECT_EQ(AppendDBase(P("base.dat"), (dir_ / "." / "ext.dat").string(), P("ext.dat")), 71);
    EXPECT_EQ(Read("base.dat"), "B\r\n");
    EXPECT_EQ(Read("ext.dat"), "E\r\n");
    EXPECT_EQ(AppendDBase(P("base.dat"), P("nofolder/out.dat"), P("ext.dat")), 70);

    EXPECT_EQ(ErrorLog(),
              ">>> ERROR 50: No append_file \"" + P("none.dat") + "\" in AppendDBase()\t[class PHRE]\r\n"
              ">>> ERROR 60: No database file \"" + P("none.dat") + "\" in AppendDBase()\t[class PHRE]\r\n"
              ">>> ERROR 71: Final database file \"" + P("base.dat") + "\" is an input of AppendDBase()\t[class PHRE]\r\n"
              ">>> ERROR 71: Final database file \"" + (dir_ / "." / "ext.dat").string() +
                  "\" is an input of AppendDBase()\t[class PHRE]\r\n"
              ">>> ERROR 70: No final database file \"" + P("nofolder/out.dat") + "\" in AppendDBase()\t[class PHRE]\r\n");
}

// ------------------------------------------------------------------- AmmNitDBase

TEST_F(DbPrep, AmmNitDBaseAllSwitchesOffIsAByteCopy)
{
    // LF, CR LF, and a last line without a line end.
    const std::string inputs[] = {NitrogenDb, LineEnds(NitrogenDb, "\r\n"), LineEnds(NitrogenDb, "\r\n") + "END"};
    // Includes a last line without a line end; the copy adds none.
    for (const std::string& in : inputs) {
        Write("in.dat", in);
        EXPECT_EQ(AmmNitDBase(P("in.dat"), P("out.dat"), false, false, false), 0);
        EXPECT_EQ(Read("out.dat"), in);
    }
    // With every switch off AmmNitDBase leaves all three PHRE flags false.
    EXPECT_FALSE(PHRE::NoNO2 || PHRE::NoN2 || PHRE::NoNH4);
}

TEST_F(DbPrep, AmmNitDBaseAllSwitchesOnDecouplesNitriteN2AndAmmonium)
{
    Write("in.dat", NitrogenDb);
    EXPECT_EQ(AmmNitDBase(P("in.dat"), P("out.dat"), true, true, true), 0);
    EXPECT_EQ(Read("out.dat"), NitrogenDbAllDecoupled);
    EXPECT_TRUE(PHRE::NoNO2 && PHRE::NoN2 && PHRE::NoNH4);

    // A CR LF database keeps CR LF in every line, the inserted blocks included; one with the CR
    // line ends of old Mac programs is read line by line as well and keeps them.
    for (const char* eol : {"\r\n", "\r"}) {
        Write("in.dat", LineEnds(NitrogenDb, eol));
        EXPECT_EQ(AmmNitDBase(P("in.dat"), P("out.dat"), true, true, true), 0);
        // eol[1] is LF for CR LF and the terminating NUL for a lone CR, which picks the failure
        // label.
        EXPECT_EQ(Read("out.dat"), LineEnds(NitrogenDbAllDecoupled, eol)) << (eol[1] ? "CR LF" : "CR");
    }
}

// Only the ammonium switch: nitrite and N2 lines stay as they were, N(-3) disappears, the Amm
// lines appear, and only NoNH4 is set.
TEST_F(DbPrep, AmmNitDBaseSwitchesActAlone)
{
    Write("in.dat", NitrogenDb);
    EXPECT_EQ(AmmNitDBase(P("in.dat"), P("out.dat"), false, false, true), 0);
    const std::string out = Read("out.dat");
    EXPECT_NE(out.find("N(+3)    NO2-"), std::string::npos);       // nitrite untouched
    EXPECT_NE(out.find("\tN2 = N2\n"), std::string::npos);         // N2 untouched
    EXPECT_NE(out.find("NO2- + H+ = HNO2\n"), std::string::npos);
    // The leading LF in the pattern shows the reaction line was not turned into a "# " comment.
    EXPECT_NE(out.find("\nNO3- + 2H+ + 2e- = NO2- + H2O\n"), std::string::npos);
    EXPECT_NE(out.find("Amm      AmmH+     0.0  AmmH   18.0\n"), std::string::npos);
    EXPECT_NE(out.find("\tAmm = Amm \n"), std::string::npos);
    EXPECT_EQ(out.find("N(-3)"), std::string::npos);
    EXPECT_TRUE(!PHRE::NoNO2 && !PHRE::NoN2 && PHRE::NoNH4);
}

// Trace: the first marker comments out a101 to a103, replaces a104 with the block and leaves a105;
// the second marker restarts the count, comments b1, rewrites the N(+3) line as the Nitrite master
// line instead of commenting it, comments b3, replaces b4 and leaves b5.
TEST_F(DbPrep, AmmNitDBaseMarkerWindowsCountFromTheLastMarker)
{
    std::string in;
    for (int i = 1; i <= 99; ++i)
        in += "line " + std::to_string(i) + "\n";
    in += "#NO2 first\n";            // 100
    in += "a101\na102\na103\na104\n"; // 101..104
    in += "a105\n";                   // 105
    in += "#NO2 second\n";           // 106
    in += "b1\nN(+3) inside\nb3\nb4\nb5\n";
    Write("in.dat", in);
    EXPECT_EQ(AmmNitDBase(P("in.dat"), P("out.dat"), true, false, false), 0);
    const std::string block = "\n#Nitrite primary master species\n"
                              "\tNitrite- = Nitrite- \n"
                              "\tlog_k  0.0          \n"
                              "\t-dw 1.91e-09      \n\n";
    // Everything before the first marker is copied unchanged.
    std::string expected = in.substr(0, in.find("#NO2 first"));
    expected += "#NO2 first\n# a101\n# a102\n# a103\n" + block + "a105\n";
    expected += "#NO2 second\n# b1\nNitrite  Nitrite-  0.0  N      14.0067\n# b3\n" + block + "b5\n";
    EXPECT_EQ(Read("out.dat"), expected);
}

// Codes: 80 missing input, 82 output equal to the input, 81 output not writable even with all
// switches off; the existing output and the input keep their bytes.
TEST_F(DbPrep, AmmNitDBaseFailures)
{
    Write("out.dat", "old\n");
    EXPECT_EQ(AmmNitDBase(P("none.dat"), P("out.dat"), true, true, true), 80);
    EXPECT_EQ(Read("out.dat"), "old\n");
    Write("in.dat", NitrogenDb);
    EXPECT_EQ(AmmNitDBase(P("in.dat"), P("in.dat"), true, false, false), 82);
    EXPECT_EQ(Read("in.dat"), NitrogenDb);
    EXPECT_EQ(AmmNitDBase(P("in.dat"), P("nofolder/out.dat"), false, false, false), 81);
    EXPECT_EQ(ErrorLog(),
              ">>> ERROR 80: No database file \"" + P("none.dat") + "\" in AmmNitDBase()\t[class PHRE]\r\n"
              ">>> ERROR 82: Final database file \"" + P("in.dat") + "\" is the input of AmmNitDBase()\t[class PHRE]\r\n"
              ">>> ERROR 81: No final database file \"" + P("nofolder/out.dat") + "\" in AmmNitDBase()\t[class PHRE]\r\n");
}
