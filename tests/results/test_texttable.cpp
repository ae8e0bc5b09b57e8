// The table reader: columns from the first line, rows from the non-empty lines after it, the grid
// it fills, the line that holds a marker, and the copy of a grid to the clipboard.
#include "texttable.h"
#include "textfile.h"
#include "test_memory.h"
#include "../services/ui_test_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture that gives each test its own temporary directory. Write puts a file there; reusing a
// name replaces the earlier file, which the loops below rely on.
class Reader : public ::testing::Test {
protected:
    QString Write(const char* name, const std::string& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a failed write is recorded, the path is still returned, and
        // the later ReadTable then fails on its own.
        EXPECT_TRUE(WriteFileAtomic(path.toStdString(), bytes));
        return path;
    }
    // The cells of one column, one per data row.
    static std::vector<std::string> Column(const TextTable& t, int c)
    {
        std::vector<std::string> cells;
        // rowCount counts only data rows, so row 0 is the first non-empty line after the names
        // line.
        for (int r = 0; r < t.rowCount; ++r)
            cells.push_back(t.Cell(r, c));
        return cells;
    }
    QTemporaryDir dir;
};

TEST_F(Reader, ColumnsFromTheFirstLine)
{
    // The first line alone sets the names. A trailing tab adds no name, a doubled tab keeps an
    // empty one between its neighbours, a CR before the LF is dropped, and a leading tab gives an
    // empty first name.
    struct Case {
        std::string first;
        std::vector<std::string> names;
    } cases[] = {
        {"a\tb\t", {"a", "b"}},
        {"a\t\tb", {"a", "", "b"}},
        {"a\tb\r", {"a", "b"}},
        {"\tx", {"", "x"}},
    };
    for (const Case& c : cases) {
        TextTable t;
        // The second line "1\t2" is there only so the table has a row.
        ASSERT_EQ(ReadTable(t, Write("t.txt", c.first + "\n1\t2\n")), 0) << c.first;
        EXPECT_EQ(t.columnNames, c.names) << c.first;
        EXPECT_EQ(t.columnCount, static_cast<int>(c.names.size()));
    }
}

TEST_F(Reader, RowsAreTheNonEmptyLinesPaddedOrCut)
{
    TextTable t;
    // The header "n1\tn2\tn3\t" gives three columns. "1\t2\t3\t4\t5" is cut to three, the blank
    // lines are skipped, and "a" is padded, so there are 3 rows.
    const QString path = Write("t.txt", "n1\tn2\tn3\t\r\n1\t2\t3\t4\t5\r\n\r\n\na\r\nx\ty\tz\t\r\n");
    ASSERT_EQ(ReadTable(t, path), 0);
    EXPECT_EQ(t.rowCount, 3);
    // Column 2 takes "3" from the five-field row, "" from the padded row "a" and "z" from the last
    // row.
    EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"3", "", "z"}));
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"1", "a", "x"}));
    EXPECT_EQ(t.Cell(0, 3), ""); // beyond the columns of the first line
    EXPECT_EQ(t.fileName, path);

    // LF and the CR of old Mac programs give the same table.
    for (const char* bytes : {"n1\tn2\tn3\t\n1\t2\t3\t4\t5\n\n\r\na\nx\ty\tz\t\n",
                              "n1\tn2\tn3\t\r1\t2\t3\t4\t5\r\r\ra\rx\ty\tz\t\r"}) {
        // Each variant holds the same lines with other line ends. The LF one also hides a CRLF
        // blank line, which must still count as empty.
        TextTable other;
        ASSERT_EQ(ReadTable(other, Write("other.txt", bytes)), 0);
        EXPECT_EQ(other.columnNames, t.columnNames);
        EXPECT_EQ(other.rowCount, 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Column(other, c), Column(t, c));
    }
}

// A damaged table (2000 columns in its first line, 2000 one-field lines, 14 kB) held as columns x rows
// cells took 128 MB; the table keeps what the file holds.
TEST_F(Reader, MemoryGrowsWithTheFileNotWithColumnsTimesRows)
{
    const std::string bytes = WideHeadedTable(2000, 2000);
    const QString path = Write("wide.txt", bytes);
    TextTable t;
    // Heap use is measured around ReadTable alone, after the file bytes and the path already
    // exist.
    const size_t before = HeapInUse();
    ASSERT_EQ(ReadTable(t, path), 0);
    const size_t held = HeapInUse() - before;
    EXPECT_EQ(t.columnCount, 2000);
    EXPECT_EQ(t.rowCount, 2000);
    // The bound is 100 heap bytes per file byte. For the 14 kB file above that is about 1.4 MB,
    // far under the 128 MB a full grid took.
    EXPECT_LT(held, 100 * bytes.size());
    EXPECT_EQ(t.Cell(1999, 0), "x");
    EXPECT_EQ(t.Cell(1999, 1999), "");
}

TEST_F(Reader, MissingFileOrEmptyFirstLineFail)
{
    TextTable t;
    // A good read first, so the failures below have an earlier state to be compared with.
    ASSERT_EQ(ReadTable(t, Write("a.txt", "x\ty\n1\t2\n")), 0);
    EXPECT_EQ(ReadTable(t, dir.filePath("missing.txt")), -1);
    EXPECT_EQ(t.columnCount, 2); // untouched
    EXPECT_EQ(t.rowCount, 1);
    // An empty first line fails and clears the names, yet rowCount keeps the 1 from a.txt.
    EXPECT_EQ(ReadTable(t, Write("e.txt", "\r\n1\t2\n")), -1);
    EXPECT_TRUE(t.columnNames.empty());
    EXPECT_EQ(t.rowCount, 1); // left as it was
    EXPECT_EQ(ReadTable(t, Write("z.txt", "")), -1);
}

TEST_F(Reader, GridShowsNamesThenRowsAndKeepsUncoveredCells)
{
    QTableWidget grid(4, 4);
    grid.setItem(1, 0, new QTableWidgetItem("old"));
    TextTable t;
    // The header byte is read as Latin-1 and shows as "°C". With no data rows the grid still gets
    // two rows. Row 1 has no data, so its earlier "old" stays.
    EXPECT_EQ(TableToGrid(t, Write("h.txt", "\xB0""C\tb\t\r\n"), &grid), 0);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.item(0, 0)->text(), QString::fromUtf8("°C"));
    EXPECT_EQ(grid.item(1, 0)->text(), "old");

    // A row that lacks a field empties that cell.
    grid.setItem(1, 1, new QTableWidgetItem("old"));
    TextTable shortRow;
    // The one-field row "1" is written across both columns, so the second cell is emptied.
    EXPECT_EQ(TableToGrid(shortRow, Write("s.txt", "a\tb\r\n1\r\n"), &grid), 0);
    EXPECT_EQ(grid.item(1, 0)->text(), "1");
    EXPECT_EQ(grid.item(1, 1)->text(), "");

    TextTable missing;
    // A missing file still returns 0 here, but the grid loses its columns while its rows stay at
    // 2.
    EXPECT_EQ(TableToGrid(missing, dir.filePath("none.txt"), &grid), 0);
    EXPECT_EQ(grid.columnCount(), 0);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(FillGridFromTable(t, nullptr), -1);
}

TEST_F(Reader, FindLineWithCountsEveryLine)
{
    const QString path = Write("f.txt", "head\r\n\r\nElements:\tx\r\nElement\r\n");
    EXPECT_EQ(FindLineWith(path, "Element"), 2);
    EXPECT_EQ(FindLineWith(path, "head"), 0);
    EXPECT_EQ(FindLineWith(path, "element"), -1);
    EXPECT_EQ(FindLineWith(path, ""), -1);
    EXPECT_EQ(FindLineWith(dir.filePath("none"), "x"), -1);
    // The file is read as Latin-1, so the two UTF-8 bytes of "Ü" do not match the letter.
    EXPECT_EQ(FindLineWith(Write("u.txt", "a\r\n\xC3\x9C""bersättigung\r\n"), QString::fromUtf8("Ü")), -1);
    EXPECT_EQ(FindLineWith(Write("c.txt", "a\r\n\xDC""bers\xE4ttigung\r\n"), QString::fromUtf8("Übersätt")), 1);
}

TEST(Clipboard, WholeGridWithTabsAndCrLfAndTheMessage)
{
    for (bool engl : {true, false}) {
        QTableWidget grid(3, 5);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                grid.setItem(r, c, new QTableWidgetItem(QString("%1%2").arg(r).arg(c)));
        DialogRecorder dialogs;
        CopyGridToClipboard(&grid, engl);
        // There is no header row. Tabs go between cells, and CRLF ends every row, the last one
        // too.
        EXPECT_EQ(QApplication::clipboard()->text(),
                  "00\t01\t02\t03\t04\r\n10\t11\t12\t13\t14\r\n20\t21\t22\t23\t24\r\n");
        ASSERT_EQ(dialogs.texts.size(), 1);
        EXPECT_EQ(dialogs.texts[0], engl ? QString("Table copied to clipboard.")
                                         : QString("Tabelle in Zwischenablage kopiert."));
    }
    // Called with a null grid only to show the call returns; nothing is checked afterward.
    CopyGridToClipboard(nullptr, true); // nothing
}

} // namespace
