// The reader of the tab-separated table files that the result windows show, and the grid
// functions around it: a table file in memory (TextTable), shown in a grid (row 0 the names of
// the first line, row r the r-th non-empty line after it), the line of a file that holds a
// marker text, and the copy of a grid to the clipboard.
#pragma once
#include <QString>
#include <string>
#include <vector>

class QTableWidget;

// One table file in memory; a fresh one has no file name, no columns and both counts 0. A data row
// holds the fields its line has (at most columnCount); a field it lacks reads as an empty text, so
// the memory grows with the file, never with columns x rows.
struct TextTable {
    QString fileName;
    std::vector<std::string> columnNames;       // the fields of the first line (code page 1252 bytes)
    std::vector<std::vector<std::string>> rows; // the fields of each data row
    int columnCount = 0;
    int rowCount = 0;

    // Cell of data row `row` in column `column`; empty for a field the row lacks or an index outside.
    const std::string& Cell(int row, int column) const;
};

// Reads the file into the table: one column per field of the first line (a tab at the end of the
// line adds none), one row per further non-empty line (line ends CR LF, LF or CR). 0 on success; -1
// when the file cannot be opened (the table keeps its columns and counts) or its first line yields
// no column.
int ReadTable(TextTable& table, const QString& path);

// Removes one carriage return at the end of a non-empty line.
void StripTrailingCR(std::string& line);

// Sizes the grid (table's columns; max(2, rows + 1) rows) and writes the names into row 0 and the
// cells below them; a field a row lacks empties the cell. Cells that the table does not cover keep
// their texts. -1 without a grid.
int FillGridFromTable(const TextTable& table, QTableWidget* grid);

// ReadTable, then FillGridFromTable; the result of the fill.
int TableToGrid(TextTable& table, const QString& path, QTableWidget* grid);

// 0-based index of the first line of the file that contains the text (case-sensitive, empty lines
// counted); -1 for an empty text, a missing file or no such line.
int FindLineWith(const QString& path, const QString& text);

// The selected cells as text: one line per row, cells joined by a tab, each line ended by CR LF.
QString GridSelectionText(const QTableWidget* grid);

// Puts the selected cells on the clipboard (GridSelectionText); no grid: nothing.
void CopyGridSelection(QTableWidget* grid);

// Selects the whole grid, copies it and reports "Table copied to clipboard." in the user's
// language; no grid: nothing.
void CopyGridToClipboard(QTableWidget* grid, bool engl);
