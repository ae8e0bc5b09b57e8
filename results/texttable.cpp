/*
 * Reads tab-separated table files into TextTable and shows them in QTableWidget grids; it also
 * finds the line of a file that holds a text and copies grid cells to the clipboard. ReadTable
 * fills names and rows, and FillGridFromTable writes the names into grid row 0 and data row r into
 * grid row r + 1, decoding code page 1252 bytes with QFromCp1252. TableToGrid chains the two
 * without checking the read, so after a failed read the grid is filled from whatever the table
 * still holds. CopyGridToClipboard selects all cells, builds the text through CopyGridSelection
 * and GridSelectionText, then shows a modal message.
 */
#include "texttable.h"

#include "qcp1252.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableWidget>
#include <algorithm>

namespace {

void SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    // An existing item is reused, so only its text changes and its other settings stay.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

void StripTrailingCR(std::string& line)
{
    // Only one CR goes: "ab\r\r" becomes "ab\r".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

const std::string& TextTable::Cell(int row, int column) const
{
    // A static empty string keeps the returned reference valid after the call.
    static const std::string empty;
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= columnCount)
        return empty;
    const std::vector<std::string>& fields = rows[row];
    return column < static_cast<int>(fields.size()) ? fields[column] : empty;
}

int ReadTable(TextTable& table, const QString& path)
{
    // The name is set before the read, so it names the path even when the read fails.
    table.fileName = path;
    std::vector<std::string> lines;
    // The return comes before the clearing, so a file that cannot be read leaves the old names and
    // rows in place.
    if (!ReadTextLines(path.toStdString(), lines))
        return -1;
    table.columnNames.clear();
    table.rows.clear();

    // Every tab ends a field; a tab at the very end adds no empty field.
    if (!lines.empty())
        table.columnNames = SplitFields(lines.front());
    table.columnCount = static_cast<int>(table.columnNames.size());
    if (table.columnCount == 0)
        return -1;

    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty())
            table.rows.push_back(SplitFields(lines[i], '\t', table.columnNames.size()));
    }
    table.rowCount = static_cast<int>(table.rows.size());
    return 0;
}

int FillGridFromTable(const TextTable& table, QTableWidget* grid)
{
    if (!grid)
        return -1;
    grid->setColumnCount(table.columnCount);
    // At least two rows, so row 1 exists even for a table without data: 0 data rows give 2 grid
    // rows, 5 give 6.
    grid->setRowCount(std::max(2, table.rowCount + 1));
    // Each loop is bounded by both the count and the vector's size, so a count above the stored
    // size reads nothing outside.
    for (int c = 0; c < table.columnCount && c < static_cast<int>(table.columnNames.size()); ++c)
        SetCellText(grid, 0, c, QFromCp1252(table.columnNames[c]));
    for (int r = 0; r < table.rowCount && r < static_cast<int>(table.rows.size()); ++r) {
        const std::vector<std::string>& fields = table.rows[r];
        // Example: 4 columns and a row of 2 fields write cells 0 and 1 and empty cells 2 and 3
        // where they have items.
        const int present = std::min(table.columnCount, static_cast<int>(fields.size()));
        for (int c = 0; c < present; ++c)
            SetCellText(grid, r + 1, c, QFromCp1252(fields[c]));
        // A field the row lacks empties a cell that holds a text; no item is made for it.
        for (int c = present; c < table.columnCount; ++c)
            if (QTableWidgetItem* item = grid->item(r + 1, c))
                item->setText(QString());
    }
    return 0;
}

int TableToGrid(TextTable& table, const QString& path, QTableWidget* grid)
{
    // The result of ReadTable is ignored.
    ReadTable(table, path);
    return FillGridFromTable(table, grid);
}

int FindLineWith(const QString& path, const QString& text)
{
    // An empty text is rejected before the file is touched, because every line would contain it.
    if (text.isEmpty())
        return -1;
    if (!QFileInfo::exists(path))
        return -1;
    std::vector<std::string> lines;
    if (!ReadTextLines(path.toStdString(), lines))
        return -1;
    bool utf8 = false;
    if (!lines.empty() && lines.front().rfind("\xEF\xBB\xBF", 0) == 0) {
        utf8 = true;
        lines.front().erase(0, 3);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString line = utf8 ? QString::fromUtf8(lines[i].data(), static_cast<qsizetype>(lines[i].size()))
                                  : QFromCp1252(lines[i]);
        if (line.contains(text, Qt::CaseSensitive))
            return static_cast<int>(i);
    }
    return -1;
}

QString GridSelectionText(const QTableWidget* grid)
{
    if (!grid)
        return QString();
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty())
        return QString();
    // The text covers the bounding box of all ranges: selections of rows 0-1 and row 5 also output
    // rows 2-4, unselected cells included.
    int top = ranges.first().topRow(), bottom = ranges.first().bottomRow();
    int left = ranges.first().leftColumn(), right = ranges.first().rightColumn();
    for (const QTableWidgetSelectionRange& r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
        left = std::min(left, r.leftColumn());
        right = std::max(right, r.rightColumn());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left)
                text += QLatin1Char('\t');
            // A cell without an item adds an empty field, so the tabs keep the columns aligned.
            if (const QTableWidgetItem* item = grid->item(row, column))
                text += item->text();
        }
        // Every row, the last included, ends with CR LF.
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CopyGridSelection(QTableWidget* grid)
{
    if (!grid)
        return;
    QApplication::clipboard()->setText(GridSelectionText(grid));
}

void CopyGridToClipboard(QTableWidget* grid, bool engl)
{
    if (!grid)
        return;
    grid->clearSelection();
    // An empty grid gets no selection, so the copied text is empty, but the message is still
    // shown.
    if (grid->rowCount() > 0 && grid->columnCount() > 0)
        grid->setRangeSelected(
            QTableWidgetSelectionRange(0, 0, grid->rowCount() - 1, grid->columnCount() - 1), true);
    CopyGridSelection(grid);
    // The message box's parent is the grid's window, over which it opens.
    QMessageBox box(QMessageBox::Information, QStringLiteral(" nerix"),
                    engl ? QStringLiteral("Table copied to clipboard.")
                         : QStringLiteral("Tabelle in Zwischenablage kopiert."),
                    QMessageBox::Ok, grid->window());
    RunModal(box);
}
