/*
 * Shows a diagram's data as a four-column grid whose first kFixedRows rows are headings. The
 * caller sets the x column with SetAxisKind and the curves with SetCurve, then calls
 * FillFromDiagram, which asks DataTableCells for all rows and copies them into the grid. The
 * buttons and the pop-up menu call the same navigation and close handlers. The grid can be copied
 * with the copy key, whether the window or the grid has focus, or from the menu, but the menu
 * copies only when it was opened on the grid.
 */
#include "formtab.h"

#include "gridcells.h"
#include "texttable.h"
#include "ui_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The heading rows get the button colour and black text, and first/last navigation skips them.
constexpr int kFixedRows = 3;

} // namespace

TFormTab::TFormTab(QWidget* owner, bool english) : QDialog(owner), english_(english)
{
    setObjectName(QStringLiteral("FormTab"));
    setWindowTitle(QStringLiteral("  DataTable"));

    SG = new QTableWidget(this);
    SG->setObjectName(QStringLiteral("SG"));
    SetupResultGrid(SG, 20);
    SG->setColumnCount(4);
    SG->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SG->setContextMenuPolicy(Qt::CustomContextMenu);
    // Column 0 is 60 pixels wide and the three value columns 110 each, the same figures used for
    // gridWidth below.
    for (int c = 0; c < 4; ++c)
        SG->setColumnWidth(c, c == 0 ? 60 : 110);
    SG->setItemDelegate(new ResultGridPainter(SG, [this](int row, int column) {
        CellLook look;
        const bool fixed = row < kFixedRows;
        look.background = fixed ? palette().color(QPalette::Button) : QColor(Qt::white);
        // Data values are drawn in navy, except column 0 and the heading rows, which stay black.
        look.text = fixed || column == 0 ? QColor(Qt::black) : NavyColour();
        return look;
    }));
    // The filter catches the copy key before the grid's own key handling.
    SG->installEventFilter(this);

    BtFirst = new QPushButton(this);
    BtFirst->setObjectName(QStringLiteral("BtFirst"));
    BtLast = new QPushButton(this);
    BtLast->setObjectName(QStringLiteral("BtLast"));
    BtClose = new QPushButton(this);
    BtClose->setObjectName(QStringLiteral("BtClose"));

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // The menu texts stay empty until SetCaptions. Each action calls the same slot as its button.
    FirstRow = Menu->addAction(QString(), this, &TFormTab::BtFirstClick);
    LastRow = Menu->addAction(QString(), this, &TFormTab::BtLastClick);
    CopyTab = Menu->addAction(QString(), this, &TFormTab::CopyTabClick);
    CloseTab = Menu->addAction(QString(), this, &TFormTab::BtCloseClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtFirst);
    buttons->addWidget(BtLast);
    buttons->addStretch();
    buttons->addWidget(BtClose);
    auto* box = new QVBoxLayout(this);
    box->addWidget(SG, 1);
    box->addLayout(buttons);
    // For example, with a frame width of 1 the grid needs 60 + 330 + 2 + 20 = 412 pixels, and the
    // window becomes 436 by 520.
    const int gridWidth = 60 + 3 * 110 + 2 * SG->frameWidth() + 20;
    SG->setMinimumWidth(gridWidth);
    resize(gridWidth + 24, 520);
    // The window is fixed at that size, so the user cannot resize it.
    setFixedSize(size());

    connect(BtFirst, &QPushButton::clicked, this, &TFormTab::BtFirstClick);
    connect(BtLast, &QPushButton::clicked, this, &TFormTab::BtLastClick);
    connect(BtClose, &QPushButton::clicked, this, &TFormTab::BtCloseClick);
    connect(SG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { OpenMenu(SG, SG->viewport()->mapToGlobal(at)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A menu opened on the window rather than the grid records the window as its source, so Copy
    // table does nothing there.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { OpenMenu(this, mapToGlobal(at)); });

    SetCaptions();
}

TFormTab::~TFormTab() = default;

void TFormTab::SetCaptions()
{
    const bool e = english_;
    BtFirst->setText(e ? QStringLiteral("First row") : QStringLiteral("Erste Zeile"));
    BtLast->setText(e ? QStringLiteral("Last row") : QStringLiteral("Letzte Zeile"));
    BtClose->setText(e ? QStringLiteral("Close") : QStringLiteral("Zurück"));
    CopyTab->setText(e ? QStringLiteral("Copy table") : QStringLiteral("Tabelle kopieren"));
    // The menu texts are copied from the buttons, so the button texts must be set first.
    FirstRow->setText(BtFirst->text());
    LastRow->setText(BtLast->text());
    CloseTab->setText(BtClose->text());
}

void TFormTab::SetAxisKind(int column)
{
    xColumn_ = column;
}

void TFormTab::SetCurve(int index, const FDAT* set, int table, int column)
{
    // Any other index leaves both curves unchanged.
    if (index == 0 || index == 1)
        curves_[index] = DataCurve{set, table, column};
}

void TFormTab::FillFromDiagram()
{
    // The loop below reads four cells from each row, so every list returned must hold at least
    // four entries.
    const std::vector<QStringList> cells = DataTableCells(curves_, xColumn_);
    // Updates are turned off while the cells are filled and turned back on afterwards.
    SG->setUpdatesEnabled(false);
    SG->clearContents();
    SG->setRowCount(static_cast<int>(cells.size()));
    for (int r = 0; r < static_cast<int>(cells.size()); ++r)
        for (int c = 0; c < 4; ++c)
            SG->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    SG->setUpdatesEnabled(true);
    // If there is at least one data row, the first one after the headings is selected.
    if (SG->rowCount() > kFixedRows)
        SG->selectRow(kFixedRows);
}

void TFormTab::BtFirstClick()
{
    // With only heading rows, or none at all, there is nothing to jump to.
    if (SG->rowCount() <= kFixedRows)
        return;
    SG->selectRow(kFixedRows);
    SG->scrollToItem(SG->item(kFixedRows, 0), QAbstractItemView::PositionAtTop);
}

void TFormTab::BtLastClick()
{
    if (SG->rowCount() <= kFixedRows)
        return;
    SG->selectRow(SG->rowCount() - 1);
    SG->scrollToItem(SG->item(SG->rowCount() - 1, 0));
}

void TFormTab::BtCloseClick()
{
    accept();
}

void TFormTab::OpenMenu(QWidget* source, const QPoint& at)
{
    // menuSource_ is set only while the menu runs. That lets CopyTabClick tell where the menu was
    // opened, and it is cleared once the menu closes.
    menuSource_ = source;
    Menu->exec(at);
    menuSource_ = nullptr;
}

void TFormTab::CopyTabClick()
{
    if (menuSource_ == SG)
        CopyGridToClipboard(SG, english_);
}

void TFormTab::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopyGridToClipboard(SG, english_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormTab::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees the copy key before its grid does.
    if (watched == SG && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            CopyGridToClipboard(SG, english_);
            // Returning true keeps the key from reaching the grid, so the copy runs only once.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
