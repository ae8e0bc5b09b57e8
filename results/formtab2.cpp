/*
 * Shows the dissolved species of a run in one grid. LoadSpeciesTable derives the four variant file
 * names from the given path and sets the default unit and number of digits. ShownPath then picks
 * one variant from the unit toggle and the grouping button. LayoutSpeciesTable reloads the grid
 * from that file, finds the cation, anion and neutral heading rows, and sizes and formats it. A
 * grouping button relays the grid and scrolls to its section, with the spin box and the scroll bar
 * both counting in rows.
 */
#include "formtab2.h"

#include "gridcells.h"
#include "resgrid.h"
#include "tablewindow.h"
#include "texttable.h"
#include "tools.h"
#include "ui_captions.h"
#include "ui_grid.h"
#include "ui_modal.h"

#include "formhelp.h"
#include "ui_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QFontMetrics>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

TFormTab2::TFormTab2(QWidget* owner, bool engl, const QString& speciesPath, bool mixMode)
    : TBarTableWindow(owner, 1.05), mixMode_(mixMode)
{
    english_ = engl;
    setObjectName(QStringLiteral("FormTab2"));

    Gd = new QTableWidget(this);
    Gd->setObjectName(QStringLiteral("Gd"));
    SetupResultGrid(Gd, 18);
    Gd->setItemDelegate(new ResultGridPainter(Gd, [this](int row, int column) {
        CellLook look;
        // The header row and the name and unit columns count as fixed.
        const bool fixed = row < 1 || column < 2;
        look.background = fixed ? kFixedCellColor : TooltipBackground();
        const QTableWidgetItem* name = Gd->item(row, 0);
        const QTableWidgetItem* unit = Gd->item(row, 1);
        // Class headings, rows whose name contains "Species", and unit cells containing "---" get
        // the tooltip colour even in the fixed columns.
        if (IsClassRow(row) || (name && name->text().contains(QStringLiteral("Species")))
            || (column == 1 && unit && unit->text().contains(QStringLiteral("---"))))
            look.background = TooltipBackground();
        // Names below the header are left-aligned with a 5-pixel indent.
        if (column == 0 && row > 0) {
            look.leftAligned = true;
            look.indent = 5;
        }
        return look;
    }));
    WatchGrid(Gd);
    CopyTable = new QAction(this);
    CopyTable->setObjectName(QStringLiteral("CopyTable"));
    Gd->addAction(CopyTable);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    RbAll = new QRadioButton(Panel2);
    RbAll->setObjectName(QStringLiteral("RbAll"));
    RbCat = new QRadioButton(Panel2);
    RbCat->setObjectName(QStringLiteral("RbCat"));
    RbAni = new QRadioButton(Panel2);
    RbAni->setObjectName(QStringLiteral("RbAni"));
    UpDown = new QSpinBox(Panel2);
    UpDown->setObjectName(QStringLiteral("UpDown"));
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(RbAll);
    bottom->addWidget(RbCat);
    bottom->addWidget(RbAni);
    bottom->addStretch();
    bottom->addWidget(UpDown);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Panel1);
    box->addWidget(Gd, 1);
    box->addWidget(Panel2);
    // The palette, not a style sheet: a style sheet on the window made every cell of its grid
    // paint through the style sheet's rules.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)})
        PaintBackground(w, QColor(210, 228, 245));
    // RbAll must be checked before LoadSpeciesTable, because ShownPath reads it.
    RbAll->setChecked(true);
    resize(600, 640);

    connect(ChMol, &QCheckBox::clicked, this, &TFormTab2::ChMolClick);
    // Changing the number of digits relays the grid just as the unit toggle does.
    connect(CBdig, &QComboBox::currentIndexChanged, this, &TFormTab2::ChMolClick);
    for (QRadioButton* rb : {RbAll, RbCat, RbAni})
        connect(rb, &QRadioButton::clicked, this, [this, rb] { RbIonsClick(rb); });
    connect(UpDown, &QSpinBox::valueChanged, this, &TFormTab2::UpDownChanging);
    connect(BtLine, &QPushButton::clicked, this, &TFormTab2::BtLineClick);
    connect(BtEnd, &QPushButton::clicked, this, &TFormTab2::BtEndClick);
    connect(BtHelp, &QPushButton::clicked, this, &TFormTab2::BtHelpClick);
    connect(CopyTable, &QAction::triggered, this, &TFormTab2::CopyTableClick);

    // The table is loaded last, since layout needs every widget, including those inherited from
    // TBarTableWindow.
    LoadSpeciesTable(speciesPath);
}

TFormTab2::~TFormTab2() = default;

void TFormTab2::LoadSpeciesTable(const QString& path)
{
    basePath_ = path;
    variantD_ = VariantFileName(path, QLatin1Char('d'));
    variantE_ = VariantFileName(path, QLatin1Char('e'));
    variantH_ = VariantFileName(path, QLatin1Char('h'));
    variantI_ = VariantFileName(path, QLatin1Char('i'));
    // The blockers keep the default settings below from each triggering a relayout, so only the
    // single LayoutSpeciesTable call further down runs.
    const QSignalBlocker blockMol(ChMol), blockDig(CBdig);
    ChMol->setChecked(true);
    CBdig->setCurrentIndex(1);
    // The anions button is shown only when the h variant has more than 53 lines. Otherwise the
    // cations caption also names the anions.
    const bool separateAnions = TOOLS::CountFileLines(variantH_.toStdString()) > 53;
    RbAni->setVisible(separateAnions);
    SetTexts(separateAnions);
    LayoutSpeciesTable();
    const QSignalBlocker blockUpDown(UpDown);
    // The spin box is blocked so that raising its maximum cannot scroll the grid.
    UpDown->setMaximum(Gd->rowCount());
}

QString TFormTab2::ShownPath() const
{
    const bool byElement = RbAll->isChecked();
    // Molar units with grouping by element use h, and molar units by class use d. The second unit
    // uses i by element and e by class.
    if (ChMol->isChecked())
        return byElement ? variantH_ : variantD_;
    return byElement ? variantI_ : variantE_;
}

bool TFormTab2::IsClassRow(int row) const
{
    // In the element view no row is highlighted as a class heading, even if its text matches.
    if (RbAll->isChecked())
        return false;
    // Requiring row >= 0 stops a missing heading (-1) from matching row -1.
    return row >= 0 && (row == cationRow_ || row == anionRow_ || row == neutralRow_);
}

void TFormTab2::LayoutSpeciesTable()
{
    TextTable table;
    ClearGrid(Gd);
    const QString path = ShownPath();
    CheckTablePart(this, path, english_);
    TableToGrid(table, path, Gd);
    cationRow_ = FindLineWith(path, QStringLiteral("Cation"));
    if (cationRow_ < 0)
        cationRow_ = FindLineWith(path, QStringLiteral("Kation"));
    anionRow_ = FindLineWith(path, QStringLiteral("Anion"));
    neutralRow_ = FindLineWith(path, QStringLiteral("Neutral"));

    Gd->setColumnCount(5);
    // The names take what their longest needs ("Summe Kationen:" in German), at least 110 pixels;
    // the three value columns share the rest.
    int names = 110;
    const QFontMetrics metrics(Gd->font());
    for (int r = 0; r < Gd->rowCount(); ++r)
        if (const QTableWidgetItem* item = Gd->item(r, 0))
            names = std::max(names, metrics.horizontalAdvance(item->text().trimmed()) + 14);
    Gd->setColumnWidth(0, names);
    Gd->setColumnWidth(1, 77);
    // With 28 or more rows, 33 pixels are held back from the value columns. For example, at width
    // 600 with names 110 each value column gets (600-110-77-33)/3 = 126 pixels, instead of 137.
    const int s = Gd->rowCount() >= 28 ? 33 : 0;
    for (int c = 2; c < 5; ++c)
        Gd->setColumnWidth(c, std::max(10, (width() - names - 77 - s) / 3));
    for (int r = 0; r < Gd->rowCount(); ++r)
        Gd->setRowHeight(r, r == 0 ? 25 : 18);

    // The separator count returned here sets how many rows the height below allows for.
    separatorCount_ = FormatSpeciesRows(Gd, english_, mixMode_, DigitsFromText(CBdig->currentText()));

    // The minimum height fits up to 28 rows plus one per separator, but never more than 600
    // pixels.
    const int shown = std::min(Gd->rowCount(), separatorCount_ + 28);
    const int height = GridRowsHeight(Gd, shown) + 1;
    Gd->setMinimumHeight(std::min(height, 600));
    Gd->viewport()->update();
}

void TFormTab2::SetTexts(bool separateAnions)
{
    const bool e = english_;
    BtEnd->setText(e ? QStringLiteral("Close") : QStringLiteral("Schließen"));
    RbAll->setText(e ? QStringLiteral("Species [mmol/L]") : QStringLiteral("Spezies [mmol/L]"));
    if (separateAnions)
        RbCat->setText(e ? QStringLiteral("Cations [meq/L]") : QStringLiteral("Kationen [meq/L]"));
    else
        RbCat->setText(e ? QStringLiteral("Cations/Anions [meq/L]") : QStringLiteral("Kationen/Anionen [meq/L]"));
    RbAni->setText(e ? QStringLiteral("Anions [meq/L]") : QStringLiteral("Anionen [meq/L]"));
    SetCaptionMolToggle(e, ChMol);
    SetCaptionTopBottom(BtLine, e, false);
    SetHintHelp(e, BtHelp);
    CopyTable->setText(e ? QStringLiteral("Copy table") : QStringLiteral("Tabelle kopieren"));
}

void TFormTab2::ScrollToSection(int first, int last)
{
    // A heading that the table lacks (-1) leaves the section at the table's start or end.
    if (first < 0)
        first = 1;
    if (last < 0)
        last = Gd->rowCount();
    const QSignalBlocker block(UpDown);
    UpDown->setMaximum(32767);
    UpDown->setMinimum(first);
    int visible = 0;
    const int viewHeight = Gd->viewport()->height();
    int y = 0;
    // Counts how many rows, starting at first, fit in the viewport's height. At least one is
    // always counted.
    for (int r = first; r < Gd->rowCount(); ++r) {
        y += Gd->rowHeight(r);
        if (y > viewHeight)
            break;
        ++visible;
    }
    if (visible == 0)
        visible = 1;
    // The top limit lets the section's last rows fill the view. For example, first 5, last 40 and
    // 20 visible rows give a maximum of 20. If last - visible is below first, the maximum becomes
    // first.
    UpDown->setMaximum(std::max(first, last - visible));
    UpDown->setValue(first);
    Gd->verticalScrollBar()->setValue(first);
}

void TFormTab2::RbIonsClick(QObject* sender)
{
    auto* rb = qobject_cast<QRadioButton*>(sender);
    // A click that leaves the button unchecked does nothing.
    if (!rb || !rb->isChecked())
        return;
    // The grid is relaid before scrolling, since the heading rows are found again for the new
    // file.
    LayoutSpeciesTable();
    if (rb == RbAll)
        ScrollToSection(1, Gd->rowCount());
    else if (rb == RbCat)
        ScrollToSection(cationRow_, anionRow_);
    else if (rb == RbAni)
        ScrollToSection(anionRow_, neutralRow_);
    // After a change of section the top/bottom toggle and its caption go back to their starting
    // state.
    lineToggle_ = false;
    SetCaptionTopBottom(BtLine, english_, false);
}

void TFormTab2::UpDownChanging(int position)
{
    Gd->verticalScrollBar()->setValue(position);
}

void TFormTab2::ChMolClick()
{
    LayoutSpeciesTable();
}

void TFormTab2::BtLineClick()
{
    // Each click jumps to the opposite end from the last one and flips the button caption to
    // match.
    JumpToGridEnd(Gd, 1, lineToggle_);
    lineToggle_ = !lineToggle_;
    SetCaptionTopBottom(BtLine, english_, lineToggle_);
}

void TFormTab2::BtEndClick()
{
    accept();
}

void TFormTab2::BtHelpClick()
{
    ShowHelpTopics(this, {{"Concentration units", "Konzentrationsangaben", "H_TAB2_MOL"}});
}

void TFormTab2::CopyTableClick()
{
    CopyGridToClipboard(Gd, english_);
}

