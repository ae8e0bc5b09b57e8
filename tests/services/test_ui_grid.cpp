// Result-grid helpers and arrow heads.
#include "ui_arrows.h"
#include "ui_grid.h"
#include "ui_test_helpers.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(UiGrid, FormatCellNumberCases)
{
    struct Case {
        const char* in;
        int digits;
        const char* out;
    };
    // The strings "n.a.", "---" and "" come back unchanged, and 20 digits are capped at 15
    // significant ones, as 0.123456789012346 shows.
    const Case en[] = {
        {"0.0123456", 3, "0.0123"}, {"1000.5", 3, "1001"},   {"1000", 3, "1000"},     {"12.3456", 3, "12.3"},
        {"n.a.", 3, "n.a."},        {"12.3456", 0, "1E1"},     {"0.123456789012345678", 20, "0.123456789012346"},
        {"-2500.4", 6, "-2500.4"},  {"-2500.4", 3, "-2.5E3"}, {"12345.5", 2, "12346"}, {"0.000001234", 3, "1.23E-6"},
        {"999.96", 4, "1000"},      {"---", 3, "---"},        {"", 3, ""},
    };
    ScopedQtLocale english(false);
    for (const Case& c : en)
        EXPECT_EQ(FormatCellNumber(c.in, c.digits).toStdString(), c.out) << c.in << " " << c.digits;
    ScopedQtLocale german(true);
    EXPECT_EQ(FormatCellNumber("0,0123456", 3), QString("0,0123"));
    // Under the German locale, the point is not a decimal separator, so the text is returned as it
    // was.
    EXPECT_EQ(FormatCellNumber("0.0123456", 3), QString("0.0123456")); // no number in German
    EXPECT_EQ(FormatCellNumber("1000,5", 3), QString("1001"));
}

TEST(UiGrid, HeaderClearHeightAndCellFormatting)
{
    ScopedQtLocale english(false);
    QTableWidget grid(0, 3);
    // The grid grows to one row and five columns; cell (0,0) stays empty, and the other captions
    // depend on both flags, as the three calls show.
    SetMixTableHeader(&grid, false, true);
    ASSERT_EQ(grid.rowCount(), 1);
    ASSERT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.item(0, 0)->text(), QString());
    EXPECT_EQ(grid.item(0, 4)->text(), QString("Mischwasser"));
    SetMixTableHeader(&grid, true, true);
    EXPECT_EQ(grid.item(0, 2)->text(), QString("Water 1"));
    SetMixTableHeader(&grid, false, false);
    EXPECT_EQ(grid.item(0, 3)->text(), QString("Output 1"));

    grid.setRowCount(4);
    grid.setItem(2, 2, new QTableWidgetItem("3.14159"));
    // With 3 significant digits, 3.14159 becomes 3.14.
    FormatGridCell(&grid, 3, 2, 2);
    EXPECT_EQ(grid.item(2, 2)->text(), QString("3.14"));
    FormatGridCell(&grid, 3, 4, 3); // no item: nothing
    FormatGridCell(nullptr, 3, 0, 0);

    grid.setRowHeight(1, 40);
    const int line = grid.showGrid() ? 1 : 0;
    // The result is 2, plus the heights of rows 0 and 1 (the second being 40), plus one grid line
    // per row when the grid is drawn.
    EXPECT_EQ(GridRowsHeight(&grid, 2), 2 + grid.rowHeight(0) + 40 + 2 * line);
    // A count beyond the four rows is clamped to the rows that exist.
    EXPECT_EQ(GridRowsHeight(&grid, 100), GridRowsHeight(&grid, 4));
    EXPECT_EQ(GridRowsHeight(nullptr, 3), 0);
    // ClearGrid restores the default row height and empties the texts but keeps the items,
    // including the header row's.
    ClearGrid(&grid);
    EXPECT_EQ(grid.rowHeight(1), grid.verticalHeader()->defaultSectionSize());
    EXPECT_EQ(grid.item(2, 2)->text(), QString());
    EXPECT_EQ(grid.item(0, 4)->text(), QString());
}

TEST(UiGrid, CellHintOnlyOverTheFixedColumns)
{
    QTableWidget grid(3, 3);
    grid.resize(400, 300);
    grid.setItem(1, 0, new QTableWidgetItem("  Calcite (CaCO3)\t"));
    grid.setItem(1, 2, new QTableWidgetItem("0.5"));
    // The offset of 2 pixels keeps the point inside the cell rather than on its border.
    const int y = grid.rowViewportPosition(1) + 2;
    int lastCol = -1, lastRow = -1;
    GridCellHint(&grid, grid.columnViewportPosition(0) + 2, y, 1, lastCol, lastRow);
    // The hint is the cell text trimmed of blanks and tabs, followed by three blanks, and the cell
    // is stored in lastCol and lastRow.
    EXPECT_EQ(grid.toolTip(), QString("Calcite (CaCO3)   "));
    EXPECT_EQ(lastCol, 0);
    EXPECT_EQ(lastRow, 1);
    grid.setToolTip("unchanged");
    // A point in the stored cell leaves the tooltip untouched.
    GridCellHint(&grid, grid.columnViewportPosition(0) + 3, y, 1, lastCol, lastRow); // same cell
    EXPECT_EQ(grid.toolTip(), QString("unchanged"));
    // Column 2 lies beyond the one fixed column, so the stored cell is reset to -1.
    GridCellHint(&grid, grid.columnViewportPosition(2) + 2, y, 1, lastCol, lastRow); // a data column
    EXPECT_EQ(lastCol, -1);
    EXPECT_EQ(lastRow, -1);
    GridCellHint(&grid, grid.columnViewportPosition(0) + 2, grid.rowViewportPosition(2) + 2, 1, lastCol, lastRow);
    EXPECT_EQ(grid.toolTip(), QString()); // an empty cell: an empty hint
}

TEST(UiArrows, HeadsPointBackAlongTheLine)
{
    // Each head point lies 10 back from the end along the line and 5 to either side of it,
    // whichever way the line runs.
    EXPECT_EQ(ArrowHeadHoriz({0, 50}, {100, 50}), std::make_pair(QPoint(90, 55), QPoint(90, 45)));
    EXPECT_EQ(ArrowHeadHoriz({100, 50}, {0, 50}), std::make_pair(QPoint(10, 55), QPoint(10, 45)));
    EXPECT_EQ(ArrowHeadVert({20, 0}, {20, 80}), std::make_pair(QPoint(25, 70), QPoint(15, 70)));
    EXPECT_EQ(ArrowHeadVert({20, 80}, {20, 0}), std::make_pair(QPoint(25, 10), QPoint(15, 10)));

    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawArrowHoriz(painter, {0, 50}, {100, 50}, Qt::red);
    // After drawing, the painter's pen is black rather than left red.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
    painter.end();
    // The middle of the line is red, while a point 30 pixels above it stays white.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white));
}
