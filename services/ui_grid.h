// Helpers of the result grids (QTableWidget; row 0 is the header row, columns and rows counted
// from 0). A null grid is ignored.
#pragma once
#include <QString>

class QTableWidget;

// Every row back to the default height, every cell's text emptied.
void ClearGrid(QTableWidget* grid);

// 2 plus the heights of the first min(n, rows) rows, each with its grid line; 0 for no grid.
int GridRowsHeight(const QTableWidget* grid, int n);

// Row 0 of a table of a run ("Input", "Output 1", "Output 2") or of a mix ("Water 1", "Water 2",
// "Mix Water"; German "Wasser 1", "Wasser 2", "Mischwasser") in columns 2..4, columns 0 and 1
// empty. The grid gets at least one row and five columns.
void SetMixTableHeader(QTableWidget* grid, bool engl, bool mixMode);

// A cell's number text shown with `digits` significant digits (1..15): values of 1000 or more
// rounded to whole numbers (halves away from zero); a text that is no number in the user's
// format is returned as it is.
QString FormatCellNumber(const QString& text, int digits);

// Rewrites one cell with FormatCellNumber.
void FormatGridCell(QTableWidget* grid, int digits, int column, int row);

// Hint of a cut-off name in the fixed columns (column < fixedCols), from the grid's mouse move
// at viewport position (x, y); lastColumn and lastRow (the window's, starting at -1) remember
// the cell whose hint is set.
void GridCellHint(QTableWidget* grid, int x, int y, int fixedCols, int& lastColumn, int& lastRow);
