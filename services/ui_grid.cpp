/*
 * Clears, measures, heads and formats the result tables, and shows hints of cut-off names in their
 * fixed columns. Cells are written through an item that is created only when missing. Number cells
 * are rewritten with the user's decimal separator. The hint code keeps its state in two integers
 * owned by the calling window, so repeated mouse moves over one cell do not reset the tool tip.
 */
#include "ui_grid.h"

#include "numcheck.h"
#include "numfmt.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolTip>
#include <algorithm>
#include <cmath>

void ClearGrid(QTableWidget* grid)
{
    if (!grid)
        return;
    // The item objects stay in place and only their text is emptied, so later writes find them.
    const int height = grid->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->setRowHeight(r, height);
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c))
                item->setText(QString());
    }
}

int GridRowsHeight(const QTableWidget* grid, int n)
{
    if (!grid)
        return 0;
    const int lineWidth = grid->showGrid() ? 1 : 0;
    // For example, 3 rows of 30 pixels with grid lines shown and n 5 give 2 + 3 × 31 = 95.
    int sum = 2;
    for (int r = 0; r < std::min(n, grid->rowCount()); ++r)
        sum += grid->rowHeight(r) + lineWidth;
    return sum;
}

namespace {
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}
} // namespace

void SetMixTableHeader(QTableWidget* grid, bool engl, bool mixMode)
{
    if (!grid)
        return;
    // Only grows the grid; a larger grid keeps its size.
    if (grid->rowCount() < 1)
        grid->setRowCount(1);
    if (grid->columnCount() < 5)
        grid->setColumnCount(5);
    QStringList heads;
    if (mixMode)
        heads = engl ? QStringList{"Water 1", "Water 2", "Mix Water"} : QStringList{"Wasser 1", "Wasser 2", "Mischwasser"};
    else
        heads = QStringList{"Input", "Output 1", "Output 2"};
    SetCell(grid, 0, 0, QString());
    SetCell(grid, 0, 1, QString());
    for (int c = 0; c < 3; ++c)
        SetCell(grid, 0, c + 2, heads[c]);
}

QString FormatCellNumber(const QString& text, int digits)
{
    double v = 0;
    if (!LocaleToDouble(text, v))
        return text;
    const char sep = DecimalSeparator().toLatin1();
    std::string shown;
    // The test is on the signed value: 1234.56 shows as 1235, while -2000 takes the digits branch
    // like any value below 1000. In that branch, digits of 0 become 1 and digits of 20 become 15.
    if (v >= 1000.0)
        shown = numfmt::General(std::round(v), 15, 0, sep);
    else
        shown = numfmt::General(v, std::clamp(digits, 1, 15), 0, sep);
    return QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
}

void FormatGridCell(QTableWidget* grid, int digits, int column, int row)
{
    if (!grid)
        return;
    QTableWidgetItem* item = grid->item(row, column);
    if (!item)
        return;
    const QString shown = FormatCellNumber(item->text(), digits);
    // An unchanged text is left alone, so the item is not rewritten.
    if (shown != item->text())
        item->setText(shown);
}

namespace {
QString TrimmedCellText(QString text)
{
    // Every character up to code 32, control characters as well as the space, counts as blank at
    // either end.
    auto blank = [](QChar c) { return c.unicode() <= 32; };
    qsizetype b = 0, e = text.size();
    while (b < e && blank(text.at(b)))
        ++b;
    while (e > b && blank(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}
} // namespace

void GridCellHint(QTableWidget* grid, int x, int y, int fixedCols, int& lastColumn, int& lastRow)
{
    if (!grid)
        return;
    const int column = grid->columnAt(x);
    const int row = grid->rowAt(y);
    // columnAt and rowAt return -1 outside any cell, which sends the mouse move to the leaving
    // branch below.
    if (column >= 0 && row >= 0 && column < fixedCols) {
        // Same cell as last time: its tool tip is already set.
        if (column == lastColumn && row == lastRow)
            return;
        lastColumn = column;
        lastRow = row;
        const QTableWidgetItem* item = grid->item(row, column);
        const QString text = TrimmedCellText(item ? item->text() : QString());
        if (text.isEmpty()) {
            grid->setToolTip(QString());
        } else {
            grid->setToolTip(text + QStringLiteral("   "));
            // Hides a tip still showing, so the text of an earlier cell does not stay on screen.
            QToolTip::hideText();
        }
        return;
    }
    // Done once on leaving the fixed columns; later moves outside find lastColumn already at -1.
    if (lastColumn != -1) {
        QToolTip::hideText();
        lastColumn = -1;
        lastRow = -1;
    }
}
