/*
 * Tests for FDAT's reading of tab-separated tables and for the TOOLS file helpers, run on files
 * written into a folder per process. The TableFolder fixture creates root/run_ion_data, points the
 * error logs of both modules at one file under root, and in TearDown clears the log paths before
 * removing everything. ListTableFiles chooses files of a folder by kind and loads each into a grid
 * that TabRows, TabCols, CellText, CellValue and FindColumn then read by table index.
 */
#include "fdat.h"
#include "numfmt.h"
#include "test_locale.h"
#include "test_memory.h"
#include "textfile.h"
#include "tools.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh folder under the build's temp area; the name carries "_ion_" on purpose, so a kind test
// that looked at the whole path would take every file.
class TableFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent test processes out of each other's folders.
        root = fs::temp_directory_path() / ("nerix_fdat_" + std::to_string(::getpid()));
        dir = root / "run_ion_data";
        fs::remove_all(root);
        fs::create_directories(dir);
        log = (root / "error.txt").string();
        // Both modules log into the same file, so LogLines sees errors from either.
        FDAT::SetErrorFile(log);
        TOOLS::SetErrorFile(log);
    }
    void TearDown() override
    {
        // Cleared before the folder goes, so no later call logs into a removed path.
        FDAT::SetErrorFile("");
        TOOLS::SetErrorFile("");
        fs::remove_all(root);
    }
    std::string Put(const std::string& name, const std::string& bytes)
    {
        std::string p = (dir / name).string();
        // Binary mode keeps line ends exactly as given; the temporary stream closes at the end of
        // the statement, so the file is complete when the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        // The read result is ignored: no log file leaves the list empty, which means no errors.
        ReadTextLines(log, lines);
        return lines;
    }
    fs::path root, dir;
    std::string log;
};

} // namespace

TEST_F(TableFolder, KindsAreMatchedOnTheFileNameAndListedSorted)
{
    Put("t_ion_M.txt", "a\tb\r\n");
    Put("t_elm_M.txt", "a\r\n");
    Put("t_elm_G.txt", "a\r\n");
    Put("upper_elm_.TXT", "a\r\n");
    Put("notes.dat", "a\r\n");
    fs::create_directories(dir / "sub_elm_.txt");

    // Kind 0 takes "_elm_" names, 1 "_ion_" names, 2 none here, 5 and -1 every table; lists are
    // sorted by name, and upper_elm_.TXT, notes.dat and the sub_elm_.txt folder are never listed.
    struct { int kind; std::vector<std::string> names; } cases[] = {
        {0, {"t_elm_G.txt", "t_elm_M.txt"}},
        {1, {"t_ion_M.txt"}},
        {2, {}},
        {5, {"t_elm_G.txt", "t_elm_M.txt", "t_ion_M.txt"}},
        {-1, {"t_elm_G.txt", "t_elm_M.txt", "t_ion_M.txt"}},
    };
    FDAT f;
    EXPECT_EQ(f.Kind(), -1);
    EXPECT_EQ(f.TableCount(), 0);
    for (const auto& c : cases) {
        ASSERT_EQ(f.ListTableFiles(c.kind, dir.string()), static_cast<int>(c.names.size())) << c.kind;
        EXPECT_EQ(f.Kind(), c.kind);
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(f.TablePath(static_cast<int>(i)), (dir / c.names[i]).string());
    }
    // A missing folder or an empty path gives 0 and empties the list left from the previous call.
    EXPECT_EQ(f.ListTableFiles(0, (root / "missing").string()), 0);
    EXPECT_EQ(f.ListTableFiles(0, ""), 0);
    EXPECT_EQ(f.TableCount(), 0);
}

TEST_F(TableFolder, GridShapeFromFirstLineAndNonEmptyLines)
{
    // first line: 4 tabs, 5 columns; a line of 7 fields keeps 5; one of 2 leaves 3 empty cells;
    // a trailing tab (as every table of nerix writes) adds no empty column; empty lines are no rows.
    Put("a.txt", "No\tpH\tpe\tx\ty\r\n"
                 "1\t2\t3\t4\t5\t6\t7\r\n"
                 "\r\n"
                 "a\tb\n"
                 "---\t1.5e-3\t\t\t\t\r\n"
                 "\r\n\n");
    Put("b.txt", "step\tpH\t\r\n-\t-\t\r\n0\t7.5\t\r\n");
    FDAT f;
    // Kind 7, like 5 and -1, lists both .txt files.
    ASSERT_EQ(f.ListTableFiles(7, dir.string()), 2);
    // Trace for a.txt: header, the 7-field line, "a\tb" and the "---" line are four rows; the
    // header's four tabs fix five columns.
    EXPECT_EQ(f.TabRows(0), 4);
    EXPECT_EQ(f.TabCols(0), 5);
    EXPECT_EQ(f.CellText(0, 1, 4), "5");
    EXPECT_EQ(f.CellText(0, 2, 0), "a");
    EXPECT_EQ(f.CellText(0, 2, 1), "b");
    EXPECT_EQ(f.CellText(0, 2, 2), "");
    EXPECT_EQ(f.CellText(0, 3, 1), "1.5e-3");
    EXPECT_DOUBLE_EQ(f.CellValue(0, 3, 1), 0.0015);
    // Text that is not a number, "---" here, reads as 0.
    EXPECT_EQ(f.CellValue(0, 3, 0), 0);
    EXPECT_EQ(f.FindColumn(0, "pH", 0), 1);
    EXPECT_EQ(f.FindColumnContaining(0, "p", 0), 1);
    EXPECT_EQ(f.FindColumn(0, "Eh", 0), -1);
    // "step\tpH\t" gives two columns, since a trailing tab opens no column.
    EXPECT_EQ(f.TabCols(1), 2);
    EXPECT_EQ(f.TabRows(1), 3);
    EXPECT_DOUBLE_EQ(f.CellValue(1, 2, 1), 7.5);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(TableFolder, EveryLineEndGivesTheSameGrid)
{
    const std::string lf = "No\tpH\tpe\nx\t7.5\n\nlast\n";
    std::string cr = lf, crlf;
    for (char& ch : cr)
        if (ch == '\n')
            ch = '\r';
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    Put("a_lf.txt", lf);
    Put("b_crlf.txt", crlf);
    Put("c_cr.txt", cr);
    FDAT f;
    // The same content with LF, CR LF and CR line ends must give one identical grid: three rows
    // with the blank line dropped, three columns.
    ASSERT_EQ(f.ListTableFiles(9, dir.string()), 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(f.TablePath(t));
        EXPECT_EQ(f.TabRows(t), 3);
        EXPECT_EQ(f.TabCols(t), 3);
        EXPECT_EQ(f.CellText(t, 1, 1), "7.5");
        EXPECT_EQ(f.CellText(t, 2, 0), "last");
        EXPECT_EQ(f.CellText(t, 2, 2), "");
        // The static counters read the file on their own and must agree with the loaded grid.
        EXPECT_EQ(FDAT::CountRows(f.TablePath(t)), 3);
        EXPECT_EQ(FDAT::CountCols(f.TablePath(t)), 3);
    }
}

// A damaged table (2000 columns in its first line, 2000 one-field lines, 14 kB) held as columns x rows
// cells took 128 MB; the grid keeps what the file holds.
TEST_F(TableFolder, MemoryGrowsWithTheFileNotWithColumnsTimesRows)
{
    const std::string bytes = WideHeadedTable(2000, 2000);
    const std::string path = Put("t_elm_M.txt", bytes);
    DDAT g;
    const size_t before = HeapInUse();
    ASSERT_TRUE(FDAT::ReadTable(g, path));
    const size_t held = HeapInUse() - before;
    // 2001 rows are the header plus the 2000 one-field lines.
    EXPECT_EQ(g.rows, 2001);
    EXPECT_EQ(g.cols, 2000);
    // Heap growth held under 100 times the file size, far below the cost of storing every column
    // of every row.
    EXPECT_LT(held, 100 * bytes.size());

    FDAT f;
    ASSERT_EQ(f.ListTableFiles(0, dir.string()), 1);
    EXPECT_EQ(f.CellText(0, 0, 1999), "c99");
    EXPECT_EQ(f.CellText(0, 2000, 0), "x");
    // A cell past the end of a short line reads as empty, not as an error.
    EXPECT_EQ(f.CellText(0, 2000, 1999), "");
    EXPECT_EQ(f.FindColumn(0, "c99", 0), 99);
}

TEST_F(TableFolder, AccessorsCheckTheirIndices)
{
    Put("a.txt", "x\ty\r\n1\t2\r\n");
    FDAT f;
    ASSERT_EQ(f.ListTableFiles(9, dir.string()), 1);
    EXPECT_EQ(f.CellText(0, 2, 0), "");
    EXPECT_EQ(f.CellText(0, 0, 2), "");
    EXPECT_EQ(f.CellText(0, -1, 0), "");
    EXPECT_EQ(f.CellText(1, 0, 0), "");
    EXPECT_EQ(f.CellValue(-1, 0, 0), 0);
    EXPECT_EQ(f.TabRows(3), 0);
    EXPECT_EQ(f.TabCols(-2), 0);
    EXPECT_EQ(f.TablePath(1), "");
    EXPECT_EQ(f.FindColumn(2, "x", 0), -1);
    EXPECT_EQ(f.FindColumn(0, "x", 5), -1);
    // Ten out-of-range calls, but exactly five log lines: not every accessor writes to the log.
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], ">>> ERROR: Index out of range: table 0, row 2, column 0 !\t[class FDAT]");
}

TEST_F(TableFolder, CellValueUsesTheUserSeparator)
{
    // Under a German locale the parse still follows only the separator set in numfmt: ',' reads
    // "8,22" and rejects "1.5", '.' does the reverse.
    ScopedLocale de("de_DE.UTF-8");
    Put("a.txt", "pH\tx\r\n8,22\t1.5\r\n");
    FDAT f;
    ASSERT_EQ(f.ListTableFiles(9, dir.string()), 1);
    numfmt::SetUserDecimalSeparator(',');
    EXPECT_DOUBLE_EQ(f.CellValue(0, 1, 0), 8.22);
    EXPECT_EQ(f.CellValue(0, 1, 1), 0);
    // Set back to '.', since the separator stays for later tests in the process.
    numfmt::SetUserDecimalSeparator('.');
    EXPECT_EQ(f.CellValue(0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(f.CellValue(0, 1, 1), 1.5);
}

TEST_F(TableFolder, UnreadableFileGivesAnEmptyGridAndAnErrorLine)
{
    DDAT g;
    // rows is set first to show that a failed read empties the grid.
    g.rows = 3;
    std::string missing = (dir / "gone.txt").string();
    EXPECT_FALSE(FDAT::ReadTable(g, missing));
    EXPECT_EQ(g.rows, 0);
    EXPECT_EQ(g.cols, 0);
    EXPECT_EQ(FDAT::CountRows(missing), 0);
    EXPECT_EQ(FDAT::CountCols(missing), 0);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ">>> ERROR: No file \"" + missing + "\" !\t[class FDAT]");
    // with no log set, nothing lands in the current working folder
    const fs::path cwd = fs::current_path(), here = root / "cwd";
    fs::create_directories(here);
    // An empty folder as the current folder; after the calls without a log path it must still be
    // empty.
    fs::current_path(here);
    FDAT::SetErrorFile("");
    TOOLS::SetErrorFile("");
    FDAT::ReadTable(g, missing);
    TOOLS::IsWordInFile(missing, "x");
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(here));
}

TEST_F(TableFolder, CountFileLines)
{
    // A last line without a line end is not counted; CR, LF and CR LF each end one line, and a
    // missing file gives -1.
    EXPECT_EQ(TOOLS::CountFileLines(Put("a.txt", "one\r\ntwo")), 1);
    EXPECT_EQ(TOOLS::CountFileLines(Put("b.txt", "one\r\ntwo\r\n")), 2);
    EXPECT_EQ(TOOLS::CountFileLines(Put("c.txt", "")), 0);
    EXPECT_EQ(TOOLS::CountFileLines(Put("d.txt", "one\rtwo\r")), 2);
    EXPECT_EQ(TOOLS::CountFileLines(Put("e.txt", "a\r\nb\rc\nd")), 3);
    EXPECT_EQ(TOOLS::CountFileLines((dir / "none.txt").string()), -1);
}

TEST_F(TableFolder, IsWordInFile)
{
    EXPECT_TRUE(TOOLS::IsWordInFile(Put("a.sol", "SOLUTION 1\r\n# Seawater\r\n"), "Seawater"));
    // Matching is case-sensitive.
    EXPECT_FALSE(TOOLS::IsWordInFile((dir / "a.sol").string(), "seawater"));
    // a byte-order mark chooses the encoding; the word is code page 1252 text
    EXPECT_TRUE(TOOLS::IsWordInFile(Put("u8.sol", "\xEF\xBB\xBFWasser \xC3\xA4"), "Wasser \xE4"));
    EXPECT_TRUE(TOOLS::IsWordInFile(Put("u16.sol", std::string("\xFF\xFE" "W\0\xE4\0", 6)), "W\xE4"));
    EXPECT_TRUE(LogLines().empty());
    const std::string missing = (dir / "none.sol").string();
    EXPECT_FALSE(TOOLS::IsWordInFile(missing, "x"));
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ">>> ERROR: No file \"" + missing + "\" in IsWordInFile() !\t[module TOOLS]");
    TOOLS::SetErrorFile("");
    // With no log path, or one in a missing folder, ToolsError still returns -1 without throwing.
    EXPECT_EQ(TOOLS::ToolsError(40, missing), -1);
    TOOLS::SetErrorFile((root / "no_such_folder" / "error.txt").string());
    EXPECT_EQ(TOOLS::ToolsError(40, missing), -1);
}

TEST_F(TableFolder, TransposeTableFile)
{
    const std::string out = (dir / "out.txt").string();
    std::string bytes;

    // rows of unequal length; trailing tabs add no field; empty lines are skipped
    ASSERT_EQ(TOOLS::TransposeTableFile(Put("in.txt", "x\ty\tz\t\r\n\r\n1\t2\r\n"), out), 0);
    ASSERT_TRUE(ReadFileBytes(out, bytes));
    EXPECT_EQ(bytes, "x\t1\r\ny\t2\r\nz\t\r\n");

    // The fourth field j is dropped: the first line's three fields set the row count of the
    // output.
    ASSERT_EQ(TOOLS::TransposeTableFile(Put("in2.txt", "a\tb\tc\nd\te\tf\ng\th\ti\tj\n"), out), 0);
    ASSERT_TRUE(ReadFileBytes(out, bytes));
    EXPECT_EQ(bytes, "a\td\tg\r\nb\te\th\r\nc\tf\ti\r\n");

    // an input that cannot be read leaves the output as it was
    EXPECT_EQ(TOOLS::TransposeTableFile((dir / "none.txt").string(), out), -5);
    ASSERT_TRUE(ReadFileBytes(out, bytes));
    EXPECT_EQ(bytes, "a\td\tg\r\nb\te\th\r\nc\tf\ti\r\n");

    // blank lines only: -1 and an empty output
    EXPECT_EQ(TOOLS::TransposeTableFile(Put("blank.txt", "\r\n\n\r\n"), out), -1);
    ASSERT_TRUE(ReadFileBytes(out, bytes));
    EXPECT_EQ(bytes, "");

    // an output that cannot be written
    EXPECT_EQ(TOOLS::TransposeTableFile(Put("in3.txt", "a\n"), (dir / "no" / "out.txt").string()), -5);
}
