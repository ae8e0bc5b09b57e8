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

std::vector<std::string> SplitAtTabs(const std::string& line)
{
    // Every tab ends a field; a tab at the very end adds no empty field.
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (start < line.size()) {
        const auto tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

void SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

void StripTrailingCR(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

int ReadTable(TextTable& table, const QString& path)
{
    table.fileName = path;
    std::string bytes;
    if (!ReadFileBytes(path.toStdString(), bytes))
        return -1;
    table.columns.clear();

    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < bytes.size()) {
        auto lf = bytes.find('\n', start);
        if (lf == std::string::npos)
            lf = bytes.size();
        lines.push_back(bytes.substr(start, lf - start));
        start = lf + 1;
    }

    std::string first = lines.empty() ? std::string() : lines.front();
    StripTrailingCR(first);
    for (std::string& name : SplitAtTabs(first))
        table.columns.push_back(TextTableColumn{std::move(name), {}});
    table.columnCount = static_cast<int>(table.columns.size());
    if (table.columnCount == 0)
        return -1;

    table.rowCount = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        StripTrailingCR(line);
        if (line.empty())
            continue;
        const std::vector<std::string> fields = SplitAtTabs(line);
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            table.columns[c].cells.push_back(c < fields.size() ? fields[c] : std::string());
        ++table.rowCount;
    }
    return 0;
}

int FillGridFromTable(const TextTable& table, QTableWidget* grid)
{
    if (!grid)
        return -1;
    grid->setColumnCount(table.columnCount);
    grid->setRowCount(std::max(2, table.rowCount + 1));
    for (int c = 0; c < table.columnCount && c < static_cast<int>(table.columns.size()); ++c) {
        const TextTableColumn& column = table.columns[c];
        SetCellText(grid, 0, c, QFromCp1252(column.name));
        for (int r = 0; r < table.rowCount && r < static_cast<int>(column.cells.size()); ++r)
            SetCellText(grid, r + 1, c, QFromCp1252(column.cells[r]));
    }
    return 0;
}

int TableToGrid(TextTable& table, const QString& path, QTableWidget* grid)
{
    ReadTable(table, path);
    return FillGridFromTable(table, grid);
}

int FindLineWith(const QString& path, const QString& text)
{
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
            if (const QTableWidgetItem* item = grid->item(row, column))
                text += item->text();
        }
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
    if (grid->rowCount() > 0 && grid->columnCount() > 0)
        grid->setRangeSelected(
            QTableWidgetSelectionRange(0, 0, grid->rowCount() - 1, grid->columnCount() - 1), true);
    CopyGridSelection(grid);
    QMessageBox box(QMessageBox::Information, QStringLiteral(" nerix"),
                    engl ? QStringLiteral("Table copied to clipboard.")
                         : QStringLiteral("Tabelle in Zwischenablage kopiert."),
                    QMessageBox::Ok, grid->window());
    RunModal(box);
}
