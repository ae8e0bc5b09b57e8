/*
 * Implements the save question: a frameless navy window with a yellow frame, a label, Yes and No
 * buttons, and a file dialog owned by the window. In ask mode the label holds the question;
 * otherwise it shows the proposed path. Yes in ask mode runs the save dialog at the proposed
 * folder and name, stores the chosen path with a ".sol" extension, and ends the window Accepted
 * only when a path was chosen. No, and Yes outside ask mode, end it Rejected. RunSaveDialog takes
 * the Yes path without the window being shown.
 */
#include "formq.h"

#include "ui_modal.h"
#include "ui_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The stem is the file name up to its last dot; a name starting with its only dot keeps the whole
// name. E.g. "/a/w.txt" and "/a/w" both give "/a/w.sol", while "/a/.x" gives "/a/.x.sol". The
// folder part is the path minus the name, so separators stay as given.
QString WithSolExtension(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + stem + QStringLiteral(".sol");
}

TFormQ::TFormQ(QWidget* owner, const QString& proposedPath, bool engl, bool askMode)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog), ProposedName(proposedPath), AskMode(askMode)
{
    setObjectName(QStringLiteral("FormQ"));
    setWindowTitle(QString());
    // A yellow frame of 5 pixels around a navy area. The rule names this window alone: a rule for
    // its labels would reach the labels of the save dialog and of its replace question too, which
    // are windows of their own on the standard palette (white text on their light grey).
    setStyleSheet(QStringLiteral("TFormQ { background: %1; border: 5px solid yellow; }").arg(NavyColour().name()));
    L1 = new QLabel(ProposedName, this);
    L1->setObjectName(QStringLiteral("L1"));
    L1->setAlignment(Qt::AlignCenter);
    QPalette text = L1->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    L1->setPalette(text);
    BtYes = new QPushButton(this);
    BtYes->setObjectName(QStringLiteral("BtYes"));
    BtNo = new QPushButton(this);
    BtNo->setObjectName(QStringLiteral("BtNo"));
    BtHelp = new QPushButton(this);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    // The help button is placed in the layout but stays hidden.
    BtHelp->hide();
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtYes);
    buttons->addWidget(BtNo);
    buttons->addWidget(BtHelp);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(15, 15, 15, 15);
    box->addWidget(L1);
    box->addLayout(buttons);

    connect(BtYes, &QPushButton::clicked, this, &TFormQ::BtYesClick);
    connect(BtNo, &QPushButton::clicked, this, &TFormQ::BtNoClick);
    SetQuestionTexts(engl);
}

TFormQ::~TFormQ() = default;

void TFormQ::SetQuestionTexts(bool engl)
{
    BtYes->setText(engl ? QStringLiteral("&Yes") : QStringLiteral("&Ja"));
    BtNo->setText(engl ? QStringLiteral("&No") : QStringLiteral("&Nein"));
    // Outside ask mode the label keeps the proposed path set in the constructor, in white.
    if (AskMode) {
        L1->setStyleSheet(QStringLiteral("color: yellow;"));
        L1->setText(engl ? QStringLiteral("Accept solution\nand save it in INP folder?")
                         : QStringLiteral("Lösung im INP-Verzeichnis speichern?"));
    }
}

void TFormQ::RunSaveDialog()
{
    BtYesClick();
}

void TFormQ::BtYesClick()
{
    // Saved starts false, so every path that does not reach an accepted choice ends Rejected.
    Saved = false;
    if (AskMode) {
        const QFileInfo proposed(ProposedName);
        SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog->setFileMode(QFileDialog::AnyFile); // the folder must exist
        // The overwrite question stays on, and Qt's own file dialog is used instead of the
        // platform's.
        SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
        SaveDialog->setWindowTitle(DialogTitle);
        SaveDialog->setDirectory(proposed.absolutePath());
        SaveDialog->setNameFilter(QStringLiteral("nerix-Files (*.sol)"));
        // The default suffix adds "sol" to a typed name without one; WithSolExtension then
        // replaces any other extension.
        SaveDialog->setDefaultSuffix(QStringLiteral("sol"));
        SaveDialog->selectFile(proposed.fileName());
        if (RunModal(*SaveDialog) == QDialog::Accepted) {
            const QStringList files = SaveDialog->selectedFiles();
            if (!files.isEmpty() && !files.first().isEmpty())
                ChosenName = WithSolExtension(files.first());
            Saved = !ChosenName.isEmpty();
        }
    }
    // Outside ask mode Saved stays false, so Yes rejects as No does.
    done(Saved ? QDialog::Accepted : QDialog::Rejected);
}

void TFormQ::BtNoClick()
{
    Saved = false;
    done(QDialog::Rejected);
}
