/*
 * Builds the output table window of a run and reloads it from the run's table parts. The
 * constructor lays out the widgets and sets the cell colours through a painter that reads
 * elementRow_ at paint time. It then wires the buttons and calls BuildOutputNames and
 * LoadOutputTable, so the unit box is set from the settings before the first load picks its part.
 * Unit and digit changes reload the whole grid from file. The species, mineral, export and save
 * actions open modal dialogs held on the stack, and Next or Back close the window with
 * continueFlag_ set for the caller.
 */
#include "formtabm.h"

#include "cstr.h"
#include "formexport.h"
#include "formtab2.h"
#include "formtab3.h"
#include "gridcells.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "resgrid.h"
#include "tablewindow.h"
#include "texttable.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_grid.h"
#include "ui_modal.h"
#include "ui_solfile.h"

#include "formq.h"
#include "formhelp.h"
#include "ui_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// Data rows the window is sized for; above this count the row count also decides the window height
// and the scroll bar.
constexpr int kShownRows = 31;

} // namespace

TFormTabM::TFormTabM(QWidget* owner, const QString& tableFolder, bool reactionMode, bool mixMode)
    : TResultTableWindow(owner, 1.1), tableFolder_(tableFolder), reactionMode_(reactionMode), mixMode_(mixMode)
{
    setObjectName(QStringLiteral("FormTabM"));

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    ChMol = new QCheckBox(PanelTop);
    ChMol->setObjectName(QStringLiteral("ChMol"));
    CBdig = new QComboBox(PanelTop);
    CBdig->setObjectName(QStringLiteral("CBdig"));
    AddDigitChoices(CBdig);
    BtIons = new QPushButton(PanelTop);
    BtIons->setObjectName(QStringLiteral("BtIons"));
    BtPhas = new QPushButton(PanelTop);
    BtPhas->setObjectName(QStringLiteral("BtPhas"));
    BtExpo = new QPushButton(QStringLiteral("Export"), PanelTop);
    BtExpo->setObjectName(QStringLiteral("BtExpo"));
    BtHelp = new QPushButton(QStringLiteral("?"), PanelTop);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    auto* top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(6, 4, 6, 4);
    top->addWidget(ChMol);
    top->addWidget(CBdig);
    top->addStretch();
    top->addWidget(BtIons);
    top->addWidget(BtPhas);
    top->addWidget(BtExpo);
    top->addWidget(BtHelp);

    LNote = new QLabel(this);
    LNote->setObjectName(QStringLiteral("LNote"));
    LNote->setWordWrap(true);
    LNote->setContentsMargins(8, 4, 8, 4);
    LNote->setStyleSheet(QStringLiteral("QLabel#LNote { color: rgb(160, 0, 0); font-weight: bold; }"));
    LNote->hide();

    Gd = new QTableWidget(this);
    Gd->setObjectName(QStringLiteral("Gd"));
    SetupResultGrid(Gd, 17);
    // The look is asked for at every paint, so it uses the elementRow_ of the last load: -1 before
    // the first load, when every row past the two head rows gets the striped result colours. Rows
    // 0–1 and columns 0–1 are fixed cells, rows up to elementRow_ are navy on white, and rows
    // after it alternate the tooltip colour (odd rows) with white.
    Gd->setItemDelegate(new ResultGridPainter(Gd, [this](int row, int column) {
        CellLook look;
        if (row < 2 || column < 2) {
            look.background = kFixedCellColor;
        } else if (row > elementRow_) {
            look.background = row % 2 == 1 ? TooltipBackground() : QColor(Qt::white);
        } else {
            look.background = Qt::white;
            look.text = NavyColour();
        }
        if (column == 0) {
            look.leftAligned = true;
            look.indent = 5;
        }
        return look;
    }));
    WatchGrid(Gd);
    CopyTable = new QAction(QStringLiteral("Copy"), this);
    CopyTable->setObjectName(QStringLiteral("CopyTable"));
    // With the actions context menu policy set by SetupResultGrid, this action appears on a
    // right-click in the grid.
    Gd->addAction(CopyTable);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    BtSave1 = new QPushButton(Panel3);
    BtSave1->setObjectName(QStringLiteral("BtSave1"));
    BtSave2 = new QPushButton(Panel3);
    BtSave2->setObjectName(QStringLiteral("BtSave2"));
    BtLine = new QPushButton(Panel3);
    BtLine->setObjectName(QStringLiteral("BtLine"));
    BtBack = new QPushButton(Panel3);
    BtBack->setObjectName(QStringLiteral("BtBack"));
    BtRun = new QPushButton(Panel3);
    BtRun->setObjectName(QStringLiteral("BtRun"));
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(BtSave1);
    bottom->addWidget(BtSave2);
    bottom->addWidget(BtLine);
    bottom->addStretch();
    bottom->addWidget(BtBack);
    bottom->addWidget(BtRun);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(PanelTop);
    box->addWidget(LNote);
    box->addWidget(Gd, 1);
    box->addWidget(Panel3);

    // The window and the grid take the colour of the top panel.
    setAutoFillBackground(true);
    // The palette, not a style sheet: a style sheet on the window made every cell of its grid
    // paint through the style sheet's rules.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(PanelTop), static_cast<QWidget*>(Panel3)})
        PaintBackground(w, QColor(210, 228, 245));

    // "next >>" opens the carbonate window of Output 1: off until its opener says it exists.
    BtRun->setEnabled(false);
    // Set before the signals are connected, so choosing the default does not start a load before
    // the settings are read.
    CBdig->setCurrentIndex(1); // "3"
    // In the mix mode only the mix water, through BtSave2, can be saved.
    if (mixMode_)
        BtSave1->hide();
    resize(560, 700);

    connect(ChMol, &QCheckBox::clicked, this, &TFormTabM::ChMolClick);
    // A new digit count reloads the table from file, as a unit change does, so the numbers are
    // formatted from the file's values and not from cells already rounded.
    connect(CBdig, &QComboBox::currentIndexChanged, this, &TFormTabM::ChMolClick);
    connect(BtIons, &QPushButton::clicked, this, &TFormTabM::BtIonsClick);
    connect(BtPhas, &QPushButton::clicked, this, &TFormTabM::BtPhasClick);
    connect(BtExpo, &QPushButton::clicked, this, &TFormTabM::BtExpoClick);
    connect(BtHelp, &QPushButton::clicked, this, &TFormTabM::BtHelpClick);
    connect(BtSave1, &QPushButton::clicked, this, &TFormTabM::BtSave1Click);
    connect(BtSave2, &QPushButton::clicked, this, &TFormTabM::BtSave2Click);
    connect(BtRun, &QPushButton::clicked, this, &TFormTabM::BtRunClick);
    connect(BtBack, &QPushButton::clicked, this, &TFormTabM::BtBackClick);
    connect(BtLine, &QPushButton::clicked, this, &TFormTabM::BtLineClick);
    connect(CopyTable, &QAction::triggered, this, &TFormTabM::CopyTableClick);

    // Order matters: BuildOutputNames sets ChMol from the settings, and LoadOutputTable reads
    // ChMol to pick the part it loads.
    BuildOutputNames();
    LoadOutputTable();
}

TFormTabM::~TFormTabM() = default;

void TFormTabM::SetHeadNote(const QString& text)
{
    LNote->setText(text);
    LNote->setVisible(!text.isEmpty());
}

void TFormTabM::SetWaterName(const QString& name)
{
    waterName_ = name;
    // Re-reads every setting, so ChMol and english_ return to the stored values and all captions
    // are rewritten; the grid itself is not reloaded here.
    BuildOutputNames();
}

void TFormTabM::BuildOutputNames()
{
    QString stem, alias, reac1;
    int numb = 0;
    {
        PAR par;
        english_ = par.IsSet("ENGL");
        // Ticked unless UNIT is set; a ticked box loads wa1.pun, an unticked one wb1.pun.
        ChMol->setChecked(!par.IsSet("UNIT"));
        // An unset water name falls back to the stem of the FILENAME setting.
        stem = waterName_.isEmpty() ? QPathText(TextOf(par.FileStem("FILENAME"))) : waterName_;
        alias = QFromCp1252(par.Text("CHRG_ALIAS"));
        numb = par.GetInt("NUMB");
        reac1 = QFromCp1252(par.Text("REAC_1"));
        inputFolder_ = QPathText(par.Text("DIR_INP"));
        outputFolder_ = QPathText(par.Text("DIR_OUT"));
        programFolder_ = QPathText(par.Text("DIR_CUR"));
    }
    // Example: stem "well", NUMB 3 and CHRG_ALIAS "no" give "well_3".
    outputName_ = ::OutputName(stem, alias, numb, reac1, reactionMode_, mixMode_);
    SetTexts();
}

void TFormTabM::SetTexts()
{
    const bool e = english_;
    setWindowTitle(e ? QStringLiteral("    Results") : QStringLiteral("    Ergebnisse"));
    speciesCaption_ = e ? QStringLiteral(" Aqueous Species (Ions & Complexes) ")
                        : QStringLiteral(" Spezies (Ionen & Komplexe) ");
    mineralsCaption_ = e ? QStringLiteral(" Precipitated & Dissolved Minerals (Solid Phases) and SI ")
                         : QStringLiteral(" Ausgefallene/Aufgelöste Festphasen (Minerale) und SI ");
    SetCaptionsNextBack(e, BtRun, BtBack);
    BtRun->setToolTip(e ? QStringLiteral(" Calculates carbonate/calcite system of Output 1 ")
                        : QStringLiteral(" Berechnet Carbonat/Calcit-System von Output 1 "));
    BtIons->setText(e ? QStringLiteral("&Ions") : QStringLiteral("&Ionen"));
    BtIons->setToolTip(speciesCaption_);
    BtPhas->setText(e ? QStringLiteral("&Minerals") : QStringLiteral("&Minerale"));
    BtPhas->setToolTip(mineralsCaption_);
    SetHintHelp(e, BtHelp);
    BtExpo->setToolTip(e ? QStringLiteral(" export data to text file ")
                         : QStringLiteral(" Export aller Daten in ein Textfile "));
    BtSave1->setText(QStringLiteral("Save Out 1"));
    BtSave1->setToolTip(e ? QStringLiteral(" Save Output_1 as  aqueous solution ")
                          : QStringLiteral(" speichert Output_1 als Input-Wasser "));
    // In the mix mode the second save button stores the mix water instead of Output 2.
    if (mixMode_) {
        BtSave2->setText(QStringLiteral("Save Mix Water"));
        BtSave2->setToolTip(e ? QStringLiteral(" Saves Mix Water ") : QStringLiteral(" speichert Mischwasser "));
    } else {
        BtSave2->setText(QStringLiteral("Save Out 2"));
        BtSave2->setToolTip(e ? QStringLiteral(" Save Output_2 as aqueous solution ")
                              : QStringLiteral(" speichert Output_2 als Input-Wasser "));
    }
    SetCaptionMolToggle(e, ChMol);
    SetCaptionTopBottom(BtLine, e, false);
    CopyTable->setText(e ? QStringLiteral("Copy table") : QStringLiteral("Tabelle kopieren"));
}

void TFormTabM::LoadOutputTable()
{
    // The ticked unit box reads wa1.pun and the unticked one wb1.pun, both from the run's table
    // folder.
    const QString part = QDir(tableFolder_).filePath(ChMol->isChecked() ? QStringLiteral("wa1.pun")
                                                                         : QStringLiteral("wb1.pun"));
    // A missing part is reported in a warning; the load goes on either way.
    CheckTablePart(this, part, english_);
    TextTable table;
    TableToGrid(table, part, Gd);
    elementRow_ = FindLineWith(part, QStringLiteral("Element"));

    const int n = table.rowCount;
    // With 33 or more rows the bar stays on, with 32 or fewer it stays off; the policy is set
    // before SizeColumns, whose width depends on it once the grid is shown.
    Gd->setVerticalScrollBarPolicy(n - 1 > kShownRows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    SizeColumns();
    // The two head rows are 25 pixels high, all others 17, the height SetupResultGrid was given.
    for (int r = 0; r < Gd->rowCount(); ++r)
        Gd->setRowHeight(r, r < 2 ? 25 : 17);

    // FillOutputGrid makes the separator rows short; the count it returns enters the height
    // estimate below.
    separatorCount_ = FillOutputGrid(Gd, english_, mixMode_, DigitsFromText(CBdig->currentText()));

    // Example: 50 rows with 3 separators count as 31 + 3 = 34 rows; 20 rows count as 20, and their
    // separators are not added.
    int shown = std::min(Gd->rowCount(), kShownRows);
    if (Gd->rowCount() >= kShownRows)
        shown += separatorCount_;
    // Two plus 14 pixels are added to the rows' height, and the grid's minimum height is capped at
    // 640 pixels.
    const int height = GridRowsHeight(Gd, shown) + 2 + 14;
    Gd->setMinimumHeight(std::min(height, 640));
    // The window fits the table at first; later loads change it only for long tables.
    if (shown >= kShownRows || !isVisible())
        resize(width(), height + PanelTop->sizeHint().height() + Panel3->sizeHint().height());
}

void TFormTabM::SizeColumns()
{
    // The client width of the grid: the viewport once shown, the window's width before.
    const int client = Gd->isVisible() ? Gd->viewport()->width() : width() - 2 * Gd->frameWidth();
    const int line = Gd->showGrid() ? 1 : 0;
    Gd->setColumnWidth(0, 110);
    Gd->setColumnWidth(1, 75);
    // Columns 0 and 1 take 185 pixels together; the rest, less five grid lines, is split in three,
    // each at least 10. Example: a client width of 540 with grid lines gives (540 - 185 - 5) / 3 =
    // 116 pixels for every column from 2 on.
    const int other = std::max(10, (client - 185 - 5 * line) / 3);
    for (int c = 2; c < Gd->columnCount(); ++c)
        Gd->setColumnWidth(c, other);
}

void TFormTabM::resizeEvent(QResizeEvent* event)
{
    // The columns are refitted on every resize, so the data columns follow the window's width.
    QDialog::resizeEvent(event);
    SizeColumns();
}

void TFormTabM::ChMolClick()
{
    // Reloads the whole table from file, with the current unit and digit choice.
    LoadOutputTable();
}

void TFormTabM::BtIonsClick()
{
    // The dialog is a local object, destroyed when this method returns.
    TFormTab2 form(this, english_, QDir(tableFolder_).filePath(QStringLiteral("wa2.pun")), mixMode_);
    form.setWindowTitle(speciesCaption_);
    RunModal(form);
}

void TFormTabM::BtPhasClick()
{
    // The mineral window gets both the amounts part wa3.pun and the saturation index part wa7.pun.
    TFormTab3 form(this, english_, QDir(tableFolder_).filePath(QStringLiteral("wa3.pun")),
                   QDir(tableFolder_).filePath(QStringLiteral("wa7.pun")), mixMode_);
    form.setWindowTitle(mineralsCaption_);
    RunModal(form);
}

void TFormTabM::BtExpoClick()
{
    ExportOutput();
}

void TFormTabM::ExportOutput()
{
    try {
        TFormExport form(this, english_, QString(), outputName_, outputFolder_, nullptr);
        form.SetTableFolder(tableFolder_);
        RunModal(form);
    } catch (const std::exception&) {
        // Restored below; the export reports its own failures.
    }
    // The current folder is set back to the program folder whether the dialog closed normally or
    // threw; nothing is changed when DIR_CUR was empty.
    if (!programFolder_.isEmpty())
        QDir::setCurrent(programFolder_);
}

void TFormTabM::BtHelpClick()
{
    // Each entry holds the English title, the German title and the help key.
    ShowHelpTopics(this, {{"Structure of the Output Table", "zur Tabellenstruktur", "H_TABM_STRUC"},
                          {"Two Calculation Pathways", "Zwei Berechnungswege", "H_TABM_RUNS"},
                          {"Water Hardness", "Wasserhärte", "H_TABM_HARD"},
                          {"EC - Electrical Conductivity", "Elektrische Leitfähigkeit", "H_SETT_EC"}});
}

QString TFormTabM::SaveProposal(int k) const
{
    // The save writes a solution file, so that is the file proposed (and asked about).
    QString name = outputName_;
    // Output 2 gets a trailing 'b' outside the mix mode: "well_3" proposes "well_3.sol" for output
    // 1 and "well_3b.sol" for output 2, both in the input folder.
    if (k == 2 && !mixMode_)
        name += QLatin1Char('b');
    return QDir(inputFolder_).filePath(name + QStringLiteral(".sol"));
}

void TFormTabM::SaveOutputSolution(int k)
{
    TFormQ question(this, SaveProposal(k), english_, true);
    // The dialog title repeats the button's tooltip, so it follows the language.
    question.DialogTitle = (k == 1 ? BtSave1 : BtSave2)->toolTip();
    question.RunSaveDialog();
    // A cancelled dialog leaves Saved false and why empty, so neither the warning nor the copy
    // below happens.
    const QString why = question.Saved ? SaveTargetRefusal(QPathBytes(question.GetFileName()), english_) : QString();
    if (!why.isEmpty()) {
        // An example water is written anew and the temporary folder cleared at every start: a water
        // saved there would be lost.
        QMessageBox box(this);
        ResetTaskDialog(&box);
        box.setIcon(QMessageBox::Warning);
        box.setText(why);
        box.setStandardButtons(QMessageBox::Ok);
        RunModal(box);
        return;
    }
    // Output 1 copies the file named by FILE_SOL_C, output 2 or the mix water the file named by
    // FILE_SOL_D, to the chosen name.
    if (question.Saved && !question.GetFileName().isEmpty()) {
        PAR par;
        CopySolFile(par.Text(k == 1 ? "FILE_SOL_C" : "FILE_SOL_D"), QPathBytes(question.GetFileName()), par);
    }
}

void TFormTabM::BtSave1Click()
{
    SaveOutputSolution(1);
}

void TFormTabM::BtSave2Click()
{
    SaveOutputSolution(2);
}

void TFormTabM::EnableContinue(bool on)
{
    BtRun->setEnabled(on && !mixMode_);
}

void TFormTabM::BtRunClick()
{
    // Set before closing, for the caller's IsContinue() after the modal run.
    continueFlag_ = true;
    accept();
}

void TFormTabM::BtBackClick()
{
    continueFlag_ = false;
    reject();
}

void TFormTabM::BtLineClick()
{
    // Jumps according to the current toggle, then flips it and recaptions the button for the next
    // jump.
    JumpToGridEnd(Gd, 2, lineToggle_);
    lineToggle_ = !lineToggle_;
    SetCaptionTopBottom(BtLine, english_, lineToggle_);
}

void TFormTabM::CopyTableClick()
{
    CopyGridToClipboard(Gd, english_);
}

