/*
 * Shows the result graph of a finished series in a dialog. The constructor runs in a fixed order.
 * ReadSettings fills the options and names. The menu is then built, and each action is wrapped by
 * GuardedSlot with the language flag. Then comes the diagram frame, and last LoadTableSet, which
 * loads the three tables of one_ and passes them to the frame. Every format action and Show Data
 * forward to the frame. Export Data opens a modal export dialog over the same tables.
 */
#include "formgraf1.h"

#include "cstr.h"
#include "fdiag.h"
#include "formexport.h"
#include "helppages.h"
#include "par.h"
#include "qcp1252.h"
#include "tablewindow.h"
#include "ui_modal.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// The size of the diagram frame when the window opens.
constexpr int kDiagramWidth = 900;
constexpr int kDiagramHeight = 620;

} // namespace

TFormGraf1::TFormGraf1(QWidget* owner, const QString& dataDir) : QDialog(owner), dataDir_(dataDir)
{
    setObjectName(QStringLiteral("FormGraf1"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ReadSettings();

    Menu = new QMenuBar(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // The menu captions are the same in both languages.
    Plot = Menu->addMenu(QStringLiteral("Format"));
    Plot->setObjectName(QStringLiteral("Plot"));
    // The language flag is read when each action is built, so ReadSettings must have run before
    // this point.
    auto guarded = [this](void (TFormGraf1::*handler)()) { return GuardedSlot(this, handler, options_.english); };
    ZoomReset = Plot->addAction(QStringLiteral("Zoom Reset"), this, guarded(&TFormGraf1::ZoomResetClick));
    AutoScale = Plot->addAction(QStringLiteral("AutoScale ON/OFF"), this, guarded(&TFormGraf1::AutoScaleClick));
    TwoAxis = Plot->addAction(QStringLiteral("Two Axis ON/OFF"), this, guarded(&TFormGraf1::TwoAxisClick));
    BoldLine = Plot->addAction(QStringLiteral("Bold Line ON/OFF"), this, guarded(&TFormGraf1::BoldLineClick));
    LogScale = Plot->addAction(QStringLiteral("Log Scale ON/OFF"), this, guarded(&TFormGraf1::LogScaleClick));
    ShowData = Menu->addAction(QStringLiteral("Show Data"), this, guarded(&TFormGraf1::ShowDataClick));
    ExportData = Menu->addAction(QStringLiteral("Export Data"), this, guarded(&TFormGraf1::ExportDataClick));

    // Both the options and the graph name come from ReadSettings, so the title matches the
    // settings read at construction.
    setWindowTitle(GraphTitle(options_, graphName_));

    diagram_ = new TFDiag(this, options_.english);
    diagram_->setObjectName(QStringLiteral("FDiag_A"));
    // The frame may shrink to half its opening size, 450 by 310 pixels.
    diagram_->setMinimumSize(kDiagramWidth / 2, kDiagramHeight / 2);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setMenuBar(Menu);
    box->addWidget(diagram_, 1);
    // The menu bar's height is added, so the frame itself starts at 900 by 620.
    resize(kDiagramWidth, kDiagramHeight + Menu->sizeHint().height());

    // This runs last because LoadTableSet calls Init on the frame, which must already exist.
    LoadTableSet();
}

TFormGraf1::~TFormGraf1()
{
    // The frame holds pointers into the table sets: it goes first.
    delete diagram_;
    diagram_ = nullptr;
}

void TFormGraf1::ReadSettings()
{
    PAR par;
    options_.english = par.IsSet("ENGL");
    options_.peFixed = par.IsSet("IS_PE_FIX");
    options_.pco2Fixed = par.IsSet("PCO2");
    options_.noMinerals = par.IsSet("PHASES_OFF");
    options_.temperatureProfile = par.IsSet("PLOT_TEMP");
    programFolder_ = QPathText(par.Text("DIR_CUR"));
    outputFolder_ = QPathText(par.Text("DIR_OUT"));
    graphType_ = QFromCp1252(par.Text("GRAF_TYPE"));
    // This is the default stem of the proposed export file; a later SetWaterName call may replace
    // it.
    inputStem_ = QPathText(TextOf(par.FileStem("FILENAME")));
    graphName_ =
        GraphName(graphType_, QFromCp1252(par.Text("GRAF_PH_NAME")), QFromCp1252(par.Text("GRAF_REAC_NAME")));
    // Built once, so every export of this window offers the same name.
    exportName_ = GraphExportName(options_, graphName_);
}

void TFormGraf1::SetWaterName(const QString& name)
{
    // An empty name keeps the stem taken from FILENAME.
    if (!name.isEmpty())
        inputStem_ = name;
}

void TFormGraf1::LoadTableSet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // All three pointers point into one_, so whatever the frame and the export dialog see is owned
    // by this window.
    const SeriesTableSets sets{&one_[0], &one_[1], &one_[2]};
    TFDiag::LoadTables(sets, dataDir_);
    QApplication::restoreOverrideCursor();
    // Series A and B both take their curves from the one set of tables.
    diagram_->Init(sets, sets, graphType_);
}

void TFormGraf1::FormShow()
{
    LimitWindowGrowth(this, 1.1);
}

void TFormGraf1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormGraf1::ZoomResetClick()
{
    diagram_->ZoomClick();
}

void TFormGraf1::AutoScaleClick()
{
    diagram_->AutoScaleClick();
}

void TFormGraf1::TwoAxisClick()
{
    diagram_->TwoAxisClick();
}

void TFormGraf1::BoldLineClick()
{
    diagram_->BoldLineClick();
}

void TFormGraf1::LogScaleClick()
{
    diagram_->LogScaleClick();
}

void TFormGraf1::ShowDataClick()
{
    diagram_->CopyToTable();
}

void TFormGraf1::ExportDataClick()
{
    {
        // The inner scope destroys the export dialog before the working directory is reset below.
        TFormExport form(this, options_.english, exportName_, inputStem_, outputFolder_, one_);
        RunModal(form);
    }
    // Afterwards the process working directory is set back to DIR_CUR. An empty setting leaves it
    // unchanged.
    if (!programFolder_.isEmpty())
        QDir::setCurrent(programFolder_);
}
