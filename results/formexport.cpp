/*
 * Lets the user choose which result parts go into one text export (elements in a chosen unit,
 * ions, phases), then asks for the target file and writes it. The constructor builds the widgets,
 * checks every part, selects mmol/L and derives the proposed file name. ChClick keeps the boxes
 * consistent. BtSaveClick runs SaveFile, which shows the save dialog, asks before replacing a file
 * and calls WriteExport. WriteExport sends the work to the series writer or the run writer,
 * depending on whether a series table set was given.
 */
#include "formexport.h"

#include "resgrid.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_solfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>

TFormExport::TFormExport(QWidget* owner, bool english, const QString& reactant, const QString& name,
                         const QString& outDir, FDAT* series)
    : QDialog(owner), english_(english), series_(series), outDir_(outDir), reactant_(reactant), name_(name)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(Tr(english_, " Export Data", " Daten exportieren"));
    Lb1 = new QLabel(this);
    Lb1->setObjectName(QStringLiteral("Lb1"));
    ChELM = new QCheckBox(this);
    ChELM->setObjectName(QStringLiteral("ChELM"));
    CbUNIT = new QComboBox(this);
    CbUNIT->setObjectName(QStringLiteral("CbUNIT"));
    CbUNIT->addItems({QStringLiteral(" mg/L"), QStringLiteral(" mmol/L")});
    ChION = new QCheckBox(this);
    ChION->setObjectName(QStringLiteral("ChION"));
    ChPHS = new QCheckBox(this);
    ChPHS->setObjectName(QStringLiteral("ChPHS"));
    BtSave = new QPushButton(this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtEsc = new QPushButton(this);
    BtEsc->setObjectName(QStringLiteral("BtEsc"));

    auto* elements = new QHBoxLayout;
    elements->addWidget(ChELM);
    elements->addWidget(CbUNIT);
    elements->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtEsc);
    buttons->addWidget(BtSave);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Lb1);
    box->addLayout(elements);
    box->addWidget(ChION);
    box->addWidget(ChPHS);
    box->addLayout(buttons);
    // The dialog takes the size its contents need and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    SetCaptions();
    // SeriesMode depends on series_, which the initializer list has already set, so the proposed
    // name matches the mode.
    targetName_ = ExportFileName(SeriesMode(), name_, reactant_);
    // Index 1 is " mmol/L" as added above; WriteExport reads index 1 as mmol and any other index
    // as mg/L.
    CbUNIT->setCurrentIndex(1);
    ChELM->setChecked(true);
    ChION->setChecked(true);
    ChPHS->setChecked(true);

    // Only user clicks reach ChClick, so the setChecked calls above do not run it; with all parts
    // checked, Save starts enabled.
    for (QCheckBox* box : {ChELM, ChION, ChPHS})
        connect(box, &QCheckBox::clicked, this, &TFormExport::ChClick);
    connect(BtSave, &QPushButton::clicked, this, &TFormExport::BtSaveClick);
    connect(BtEsc, &QPushButton::clicked, this, &TFormExport::BtEscClick);
}

TFormExport::~TFormExport() = default;

void TFormExport::SetCaptions()
{
    const bool e = english_;
    BtSave->setText(e ? QStringLiteral("Save") : QStringLiteral("Speichern"));
    Lb1->setText(e ? QStringLiteral("Export of all data to ONE text file (for Excel or other programs)")
                   : QStringLiteral("Export aller Daten in ein Textfile (für Excel oder andere Programme)"));
    ChELM->setText(e ? QStringLiteral(" pH and all elements in ") : QStringLiteral(" pH und alle Elemente in "));
    ChION->setText(e ? QStringLiteral(" ions and complexes (aqueous species in mmol/L)")
                     : QStringLiteral(" Ionen und alle aquatischen Spezies in mmol/L"));
    ChPHS->setText(e ? QStringLiteral(" mineral phases (SI and amount in mmol/L)")
                     : QStringLiteral(" Mineralphasen (SI und Stoffmenge in mmol/L"));
    SetCaptionsNextBack(e, nullptr, BtEsc);
}

void TFormExport::ChClick()
{
    // In run mode this keeps the element part checked, so Save can never be disabled there.
    if (!SeriesMode())
        ChELM->setChecked(true); // the element part cannot be left out of a run's export
    BtSave->setEnabled(ChELM->isChecked() || ChION->isChecked() || ChPHS->isChecked());
    // The unit applies only to the element part, so the unit box is usable only while that part is
    // checked.
    CbUNIT->setEnabled(ChELM->isChecked());
}

bool TFormExport::WriteExport(const QString& path, bool* noTables)
{
    const bool mmol = CbUNIT->currentIndex() == 1;
    if (SeriesMode())
        return ExportReactionTables(series_, path, ChELM->isChecked(), ChION->isChecked(), ChPHS->isChecked(), mmol,
                                    noTables);
    // The run writer takes no element flag, so ChELM does not affect a run export.
    return ExportRunTables(tableFolder_, path, mmol, ChION->isChecked(), ChPHS->isChecked(), noTables);
}

bool TFormExport::SaveFile()
{
    // The working directory is restored before returning, on every path through the dialog.
    const QString current = QDir::currentPath();
    bool written = false;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The file written ends in ".txt" whatever the user typed, so the question about replacing a
    // file is asked below, about that file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDirectory(outDir_);
    dialog.setNameFilter(Tr(english_, "Text files (*.txt)", "Textdateien (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Only the file-name part of the proposed name is preselected; the folder comes from outDir_.
    dialog.selectFile(QFileInfo(targetName_).fileName());
    if (RunModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        const QString path = chosen.isEmpty() ? QString() : WithTxtExtension(chosen);
        bool go = !path.isEmpty();
        // An existing file is replaced only after an explicit Yes, because No is the default
        // button.
        if (go && QFileInfo::exists(path)) {
            QMessageBox ask(QMessageBox::Question, QStringLiteral(" nerix"),
                            (english_ ? QStringLiteral("The file %1 exists already.\nDo you want to replace it?")
                                      : QStringLiteral("Die Datei %1 existiert bereits.\nSoll sie ersetzt werden?"))
                                .arg(QDir::toNativeSeparators(path)),
                            QMessageBox::Yes | QMessageBox::No, this);
            ask.setDefaultButton(QMessageBox::No);
            go = RunModal(ask) == QMessageBox::Yes;
        }
        if (go) {
            bool noTables = false;
            written = WriteExport(path, &noTables);
            // errno is read right after writing, before any message box runs and could change it.
            const int error = errno;
            if (!written) {
                // Missing result tables take precedence over the system error as the reported
                // reason.
                const QString why = noTables ? (english_ ? QStringLiteral("the result tables of the run are missing")
                                                         : QStringLiteral("die Ergebnistabellen der Berechnung fehlen"))
                                             : SaveFailureReason(error, english_);
                QMessageBox failed(QMessageBox::Warning, QStringLiteral(" nerix"),
                                   (english_ ? QStringLiteral("The export file %1 could not be written:\n%2.")
                                             : QStringLiteral("Die Exportdatei %1 konnte nicht geschrieben werden:\n%2."))
                                       .arg(QDir::toNativeSeparators(path), why),
                                   QMessageBox::Ok, this);
                RunModal(failed);
            }
        }
    }
    QDir::setCurrent(current);
    return written;
}

void TFormExport::BtSaveClick()
{
    SaveFile();
    // The dialog closes whether the user saved, cancelled or the write failed.
    accept();
}

void TFormExport::BtEscClick()
{
    reject();
}
