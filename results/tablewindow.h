// Pieces that the result-table windows (output, species and mineral tables) share: the digits
// box, the top bar of the species and mineral tables, the jump between a grid's first and last
// row, the size limits on show, and the copy key and cell hints of a grid.
#pragma once
#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QEvent;
class QFrame;
class QKeyEvent;
class QObject;
class QPushButton;
class QTableWidget;
class QWidget;

// The choices of a digits box: "2" to "8" significant digits.
void AddDigitChoices(QComboBox* box);

// The top bar of the species and mineral tables: unit toggle, digits, first/last line, then help
// and close at the right end.
struct TableToolBar {
    QFrame* panel = nullptr;
    QCheckBox* ChMol = nullptr;
    QComboBox* CBdig = nullptr;
    QPushButton* BtLine = nullptr;
    QPushButton* BtHelp = nullptr;
    QPushButton* BtEnd = nullptr;
};
TableToolBar BuildTableToolBar(QWidget* parent);

// Selects and shows row `firstRow` of the grid (toFirst) or its last row.
void JumpToGridEnd(QTableWidget* grid, int firstRow, bool toFirst);

// On show: unless the forms are fitted to the screen, the window may not shrink below its size and
// may grow by `widthGrowth` in width and 5 % in height.
void LimitWindowGrowth(QDialog* window, double widthGrowth);

// The copy key on the grid copies the whole table (true: the event is taken); a mouse move over its
// cells shows their hint.
bool HandleResultGridEvent(QTableWidget* grid, QObject* watched, QEvent* event, bool engl, int& hintColumn,
                           int& hintRow);

// A key pressed in a table window: F1 opens the help, the copy key copies the grid (true: taken).
bool HandleTableWindowKey(QKeyEvent* event, QTableWidget* grid, bool engl, const std::function<void()>& help);
