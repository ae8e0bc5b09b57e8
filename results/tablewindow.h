// Pieces that the result-table windows (output, species and mineral tables) share: the digits
// box, the top bar of the species and mineral tables, the jump between a grid's first and last
// row, the size limits on show, and the window that the three are.
#pragma once
#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QKeyEvent;
class QObject;
class QPushButton;
class QTableWidget;
class QWidget;

// The choices of a digits box: "2" to "8" significant digits.
void AddDigitChoices(QComboBox* box);

// Selects and shows row `firstRow` of the grid (toFirst) or its last row.
void JumpToGridEnd(QTableWidget* grid, int firstRow, bool toFirst);

// On show: unless the forms are fitted to the screen, the window may not shrink below its size and
// may grow by `widthGrowth` in width and 5 % in height.
void LimitWindowGrowth(QDialog* window, double widthGrowth);

// What the result-table windows (output, species and mineral tables) do alike as windows: the copy
// key on a grid copies its whole table and a mouse move over its cells shows their hint; F1 opens
// the window's help; the copy key of the window copies its grid when it has one only; on show the
// window keeps its size within limits (LimitWindowGrowth).
class TResultTableWindow : public QDialog {
public:
    // The window's help (its "?" button and F1).
    virtual void BtHelpClick() = 0;
    void FormShow();

protected:
    TResultTableWindow(QWidget* owner, double widthGrowth);
    // The grid takes part in the copy key and the cell hints.
    void WatchGrid(QTableWidget* grid);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool english_ = true;
    bool lineToggle_ = false; // the first/last-line button leads to the first line next

private:
    double widthGrowth_;
    std::vector<QTableWidget*> grids_;
    int hintColumn_ = -1;
    int hintRow_ = -1;
};

// A result-table window with the top bar of the species and mineral tables: unit toggle, digits,
// first/last line, then help and close at the right end.
class TBarTableWindow : public TResultTableWindow {
public:
    QFrame* Panel1 = nullptr;
    QCheckBox* ChMol = nullptr;
    QComboBox* CBdig = nullptr;
    QPushButton* BtLine = nullptr;
    QPushButton* BtHelp = nullptr;
    QPushButton* BtEnd = nullptr;

protected:
    TBarTableWindow(QWidget* owner, double widthGrowth);
};
