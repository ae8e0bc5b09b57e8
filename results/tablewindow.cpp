/*
 * Builds the parts that the result-table windows share: the digits box, the top bar of
 * TBarTableWindow, the jump to a grid's first or last row, and the size limits set on each show.
 * TResultTableWindow handles keys in a fixed order: HandleWindowKey with the help action first,
 * then the window's copy key, which applies only while exactly one grid is watched. Each grid
 * passed to WatchGrid gets this window as event filter on itself and on its viewport, so the copy
 * key on that grid copies it and mouse moves over its cells update the hint through hintColumn_
 * and hintRow_.
 */
#include "tablewindow.h"

#include "texttable.h"
#include "ui_grid.h"
#include "ui_layout.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

// Box index i holds i + 2 digits, so an index maps back to digits by adding 2.
void AddDigitChoices(QComboBox* box)
{
    for (int d = 2; d <= 8; ++d)
        box->addItem(QString::number(d));
}

void JumpToGridEnd(QTableWidget* grid, int firstRow, bool toFirst)
{
    // For an empty grid the last row is -1, which the range check below turns into doing nothing.
    const int row = toFirst ? firstRow : grid->rowCount() - 1;
    if (row >= 0 && row < grid->rowCount()) {
        // The current column is kept; with no current column (-1) the jump lands in column 0.
        grid->setCurrentCell(row, std::max(0, grid->currentColumn()));
        grid->scrollToItem(grid->item(row, 0));
    }
}

void LimitWindowGrowth(QDialog* window, double widthGrowth)
{
    // Example: widthGrowth 1.5 on an 800 x 600 window gives a maximum of 1200 x 630.
    if (!FitFormsToScreen()) {
        window->setMinimumSize(window->size());
        window->setMaximumSize(static_cast<int>(window->width() * widthGrowth),
                               static_cast<int>(window->height() * 1.05));
    }
}

TResultTableWindow::TResultTableWindow(QWidget* owner, double widthGrowth)
    : QDialog(owner), widthGrowth_(widthGrowth)
{
}

TBarTableWindow::TBarTableWindow(QWidget* owner, double widthGrowth) : TResultTableWindow(owner, widthGrowth)
{
    // Every control is a child of Panel1, so Qt deletes them with it; the stretch pushes help and
    // close to the right end of the bar.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ChMol = new QCheckBox(Panel1);
    ChMol->setObjectName(QStringLiteral("ChMol"));
    CBdig = new QComboBox(Panel1);
    CBdig->setObjectName(QStringLiteral("CBdig"));
    AddDigitChoices(CBdig);
    BtLine = new QPushButton(Panel1);
    BtLine->setObjectName(QStringLiteral("BtLine"));
    BtHelp = new QPushButton(QStringLiteral("?"), Panel1);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtEnd = new QPushButton(Panel1);
    BtEnd->setObjectName(QStringLiteral("BtEnd"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(6, 4, 6, 4);
    top->addWidget(ChMol);
    top->addWidget(CBdig);
    top->addWidget(BtLine);
    top->addStretch();
    top->addWidget(BtHelp);
    top->addWidget(BtEnd);
}

void TResultTableWindow::WatchGrid(QTableWidget* grid)
{
    // The entry in grids_ also counts for the single-grid copy in keyPressEvent.
    grids_.push_back(grid);
    // Mouse moves over cells reach the viewport, key presses reach the grid, so both need the
    // filter.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
}

void TResultTableWindow::FormShow()
{
    LimitWindowGrowth(this, widthGrowth_);
}

void TResultTableWindow::showEvent(QShowEvent* event)
{
    // The base handler runs first, then the limits are set from the size the window has when
    // shown.
    QDialog::showEvent(event);
    FormShow();
}

void TResultTableWindow::keyPressEvent(QKeyEvent* event)
{
    if (HandleWindowKey(event, {[this] { BtHelpClick(); }, {}})) {
        event->accept();
        return;
    }
    // With no grid or several grids the copy key falls through to QDialog.
    if (grids_.size() == 1 && event->matches(QKeySequence::Copy)) {
        CopyGridToClipboard(grids_.front(), english_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TResultTableWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The copy key on a watched grid is consumed here, so the grid's own copy of the selection
    // never runs.
    for (QTableWidget* grid : grids_) {
        if (watched == grid && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            CopyGridToClipboard(grid, english_);
            return true;
        }
        // Mouse moves are not consumed; the grid still receives them after the hint is updated.
        if (watched == grid->viewport() && event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            GridCellHint(grid, p.x(), p.y(), 2, hintColumn_, hintRow_);
        }
    }
    return QDialog::eventFilter(watched, event);
}
