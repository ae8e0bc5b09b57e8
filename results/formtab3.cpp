/*
 * Shows a run's minerals in two grids. Gd1 lists the amounts, in mmol or mg per litre depending on
 * the unit toggle. Gd2 lists the saturation indices, sorted by SI, name or formula, each read from
 * its own variant file. Each control relays only the grids it affects: the digits relay both, the
 * unit toggle Gd1, and the sort buttons Gd2. The spin box scrolls Gd2, and Gd2's SI legend rows
 * are highlighted.
 */
#include "formtab3.h"

#include "gridcells.h"
#include "resgrid.h"
#include "tablewindow.h"
#include "texttable.h"
#include "ui_captions.h"
#include "ui_grid.h"
#include "ui_modal.h"

#include "formhelp.h"
#include "ui_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

TFormTab3::TFormTab3(QWidget* owner, bool engl, const QString& amountsPath, const QString& indexPath, bool mixMode)
    : TBarTableWindow(owner, 1.05), mixMode_(mixMode)
{
    english_ = engl;
    setObjectName(QStringLiteral("FormTab3"));

    PanelPHS = new QLabel(this);
    PanelPHS->setObjectName(QStringLiteral("PanelPHS"));
    PanelSI = new QLabel(this);
    PanelSI->setObjectName(QStringLiteral("PanelSI"));
    Gd1 = new QTableWidget(this);
    Gd1->setObjectName(QStringLiteral("Gd1"));
    Gd2 = new QTableWidget(this);
    Gd2->setObjectName(QStringLiteral("Gd2"));
    for (QTableWidget* grid : {Gd1, Gd2}) {
        SetupResultGrid(grid, 18);
        const bool index = grid == Gd2;
        // The captured flag makes only Gd2 highlight its legend rows.
        grid->setItemDelegate(new ResultGridPainter(grid, [this, index](int row, int column) {
            CellLook look;
            look.background = (row < 1 || column < 2) ? kFixedCellColor : TooltipBackground();
            if (index && IsLegendRow(row))
                look.background = TooltipBackground();
            // Both text columns, below the header, are left-aligned with a 4-pixel indent.
            if (column < 2 && row > 0) {
                look.leftAligned = true;
                look.indent = 4;
            }
            return look;
        }));
        WatchGrid(grid);
    }
    CopyTable1 = new QAction(this);
    CopyTable1->setObjectName(QStringLiteral("CopyTable"));
    Gd1->addAction(CopyTable1);
    // Each grid has its own copy action, and the lambdas below pass each action its own grid.
    CopyTable2 = new QAction(this);
    Gd2->addAction(CopyTable2);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2Caption = new QLabel(Panel2);
    RbName = new QRadioButton(Panel2);
    RbName->setObjectName(QStringLiteral("RbName"));
    RbFormula = new QRadioButton(Panel2);
    RbFormula->setObjectName(QStringLiteral("RbFormula"));
    RbDefault = new QRadioButton(Panel2);
    RbDefault->setObjectName(QStringLiteral("RbDefault"));
    UpDown = new QSpinBox(Panel2);
    UpDown->setObjectName(QStringLiteral("UpDown"));
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(Panel2Caption);
    bottom->addWidget(RbName);
    bottom->addWidget(RbFormula);
    bottom->addWidget(RbDefault);
    bottom->addStretch();
    bottom->addWidget(UpDown);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Panel1);
    box->addWidget(PanelPHS);
    box->addWidget(Gd1);
    box->addWidget(PanelSI);
    box->addWidget(Gd2, 1);
    box->addWidget(Panel2);
    // The palette, not a style sheet: a style sheet on the window made every cell of its grid
    // paint through the style sheet's rules.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)})
        PaintBackground(w, QColor(210, 228, 245));
    // RbDefault must be checked before loading, because IndexPath reads the sort buttons.
    RbDefault->setChecked(true);
    resize(702, 720);

    connect(CBdig, &QComboBox::currentIndexChanged, this, &TFormTab3::CBdigChange);
    connect(ChMol, &QCheckBox::clicked, this, &TFormTab3::ChMolClick);
    // All three sort buttons share one slot, which reads the current choice again through
    // IndexPath.
    for (QRadioButton* rb : {RbName, RbFormula, RbDefault})
        connect(rb, &QRadioButton::clicked, this, &TFormTab3::RbSortClick);
    connect(UpDown, &QSpinBox::valueChanged, this, &TFormTab3::UpDownChanging);
    connect(BtLine, &QPushButton::clicked, this, &TFormTab3::BtLineClick);
    connect(BtEnd, &QPushButton::clicked, this, &TFormTab3::BtEndClick);
    connect(BtHelp, &QPushButton::clicked, this, &TFormTab3::BtHelpClick);
    connect(CopyTable1, &QAction::triggered, this, [this] { CopyTableClick(Gd1); });
    connect(CopyTable2, &QAction::triggered, this, [this] { CopyTableClick(Gd2); });

    LoadMineralTables(amountsPath, indexPath);
}

TFormTab3::~TFormTab3() = default;

QString TFormTab3::AmountsPath() const
{
    // Molar units use the given file. Otherwise its 'b' variant is used.
    return ChMol->isChecked() ? amountsA_ : amountsB_;
}

QString TFormTab3::IndexPath() const
{
    // Sorting by name uses variant b, by formula variant c, and the default uses the given index
    // file.
    if (RbName->isChecked())
        return indexB_;
    if (RbFormula->isChecked())
        return indexC_;
    return indexA_;
}

bool TFormTab3::IsLegendRow(int row) const
{
    return row >= 0 && (row == equilibriumRow_ || row == supersaturatedRow_ || row == undersaturatedRow_);
}

void TFormTab3::LoadMineralTables(const QString& amountsPath, const QString& indexPath)
{
    amountsA_ = amountsPath;
    indexA_ = indexPath;
    amountsB_ = VariantFileName(amountsPath, QLatin1Char('b'));
    indexB_ = VariantFileName(indexPath, QLatin1Char('b'));
    indexC_ = VariantFileName(indexPath, QLatin1Char('c'));
    {
        // The blockers' inner scope ends before the layout, so later changes to the unit and
        // digits fire their handlers again.
        const QSignalBlocker blockMol(ChMol), blockDig(CBdig);
        ChMol->setChecked(true);
        CBdig->setCurrentIndex(1);
    }
    SetTexts();
    // Gd1 must be laid out first, since that sets mineralsPresent_, which is read below.
    LayoutMineralTable(Gd1, 1);
    LayoutMineralTable(Gd2, 2);
    const QSignalBlocker block(UpDown);
    UpDown->setMaximum(Gd2->rowCount());
    // With no minerals in the amounts table, the unit toggle is disabled.
    ChMol->setEnabled(mineralsPresent_);
    resize(width(), minimumSizeHint().height()); // the two grids, 5 and 20 rows, and the panels
}

void TFormTab3::LayoutMineralTable(QTableWidget* grid, int which)
{
    TextTable table;
    ClearGrid(grid);
    const QString path = which == 1 ? AmountsPath() : IndexPath();
    CheckTablePart(this, path, english_);
    TableToGrid(table, path, grid);
    if (which == 1)
        mineralsPresent_ = table.rowCount > 0;
    const int separatorRow = FindLineWith(path, QStringLiteral("-----"));
    if (which == 2) {
        equilibriumRow_ = FindLineWith(path, QStringLiteral("SI = 0"));
        supersaturatedRow_ = FindLineWith(path, QStringLiteral("SI > 0"));
        undersaturatedRow_ = FindLineWith(path, QStringLiteral("SI < 0"));
    }
    grid->setColumnCount(5);
    grid->setColumnWidth(0, 120);
    grid->setColumnWidth(1, 185);
    for (int c = 2; c < 5; ++c)
        grid->setColumnWidth(c, std::max(10, (width() - 342) / 3));
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowHeight(r, r == 0 ? 25 : 18);
    // The dashed line is shrunk only if it was found below the header and lies inside the grid.
    // The minimum section size is lowered first so the row may be that thin.
    if (separatorRow > 0 && separatorRow < grid->rowCount()) {
        grid->verticalHeader()->setMinimumSectionSize(1);
        grid->setRowHeight(separatorRow, kSeparatorRowHeight);
    }

    if (which == 1) {
        if (!mineralsPresent_)
            PanelPHS->setText(noMineralsText_);
        else
            PanelPHS->setText(ChMol->isChecked() ? mmolCaption_ : mgCaption_);
    }
    FormatMineralRows(grid, english_, mixMode_, DigitsFromText(CBdig->currentText()));

    // Gd1 is padded to 5 rows and Gd2 to 20. For example, 3 amount rows gain 2 empty rows of 18
    // pixels.
    const int keep = which == 1 ? 5 : 20;
    if (grid->rowCount() < keep) {
        const int old = grid->rowCount();
        grid->setRowCount(keep);
        for (int r = old; r < keep; ++r)
            grid->setRowHeight(r, 18);
    }
    const int height = GridRowsHeight(grid, keep);
    // Gd1 keeps a fixed height, while Gd2 only has a minimum and takes the stretch of the layout.
    if (which == 1)
        grid->setFixedHeight(height);
    else
        grid->setMinimumHeight(height);
    grid->viewport()->update();
}

void TFormTab3::SetTexts()
{
    const bool e = english_;
    // These captions are only stored here. LayoutMineralTable puts them on PanelPHS according to
    // the table's state.
    noMineralsText_ = e ? QStringLiteral("   No precipitation of mineral phases.")
                        : QStringLiteral("   Keine Fällung von Mineralphasen.");
    mgCaption_ = e ? QStringLiteral("   Amount of Minerals in mg per Liter solution:")
                   : QStringLiteral("   Mineralmenge in mg pro Liter Lösung:");
    mmolCaption_ = e ? QStringLiteral("   Amount of Minerals in mmol per Liter solution:")
                     : QStringLiteral("   Mineralmenge in mmol pro Liter Lösung:");
    PanelSI->setText(e ? QStringLiteral("   Saturation Indices (SI)") : QStringLiteral("   Sättigungsindizes (SI)"));
    Panel2Caption->setText(e ? QStringLiteral("   Sort SI by") : QStringLiteral("   Sortiere nach"));
    RbName->setText(QStringLiteral("Name"));
    RbFormula->setText(e ? QStringLiteral("Formula") : QStringLiteral("Formel"));
    RbDefault->setText(e ? QStringLiteral("Default") : QStringLiteral("SI"));
    BtEnd->setText(e ? QStringLiteral("Close") : QStringLiteral("Schließen"));
    SetCaptionMolToggle(e, ChMol);
    SetCaptionTopBottom(BtLine, e, false);
    SetHintHelp(e, BtHelp);
    const QString copy = e ? QStringLiteral("Copy table") : QStringLiteral("Tabelle kopieren");
    CopyTable1->setText(copy);
    CopyTable2->setText(copy);
}

void TFormTab3::CBdigChange()
{
    LayoutMineralTable(Gd1, 1);
    LayoutMineralTable(Gd2, 2);
}

void TFormTab3::ChMolClick()
{
    LayoutMineralTable(Gd1, 1);
}

void TFormTab3::RbSortClick()
{
    LayoutMineralTable(Gd2, 2);
}

void TFormTab3::UpDownChanging(int position)
{
    Gd2->verticalScrollBar()->setValue(position);
}

void TFormTab3::BtLineClick()
{
    // Gd1 shows exactly five rows at fixed height, so it jumps only when it has more than that.
    if (Gd1->rowCount() > 5)
        JumpToGridEnd(Gd1, 1, lineToggle_);
    // Both grids share a single toggle, so they always jump to the same end.
    JumpToGridEnd(Gd2, 1, lineToggle_);
    lineToggle_ = !lineToggle_;
    SetCaptionTopBottom(BtLine, english_, lineToggle_);
}

void TFormTab3::BtEndClick()
{
    accept();
}

void TFormTab3::BtHelpClick()
{
    ShowHelpTopics(this, {{"Mineral Solubility and SI", "Gleichgewicht mit Festphasen", "H_TAB3_PHASE"},
                          {"Dissolution and Precipitation", "Mineralauflösung und Fällung", "H_TAB3_DISS"},
                          {"Example: Dissolution of Calcite", "Beispiel: Calcit-Auflösung", "H_TAB3_EXMPL"}});
}

void TFormTab3::CopyTableClick(QTableWidget* grid)
{
    CopyGridToClipboard(grid, english_);
}

