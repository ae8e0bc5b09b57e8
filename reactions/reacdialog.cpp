/*
 * Builds the shared lower part of the reaction dialogs: a row of buttons and, below it, an options
 * panel that starts hidden. It connects the panel's ticks and the buttons to handlers, runs the
 * dialog's activation on the first show only, and resizes the dialog each time the panel opens or
 * closes. The derived dialog supplies Activate, UpdateTitle and ShowHelp. A tick or untick calls
 * UpdateTitle, so the title suffix from OptionsSuffix follows the panel.
 */
#include "reacdialog.h"

#include "ngas.h"
#include "numcheck.h"
#include "par.h"
#include "qcp1252.h"
#include "reacwidgets.h"
#include "ui_captions.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TReacDialog::TReacDialog(QWidget* owner, const QString& name) : QDialog(owner)
{
    setObjectName(name);
    PAR par;
    // engl_ must hold the language before BuildButtonsAndOptions runs, because the pe field check
    // receives its value there.
    engl_ = par.IsSet("ENGL");
}

TReacDialog::~TReacDialog() = default;

void TReacDialog::BuildButtonsAndOptions(int top, int width)
{
    BtBack = new QPushButton(this);
    BtBack->setObjectName(QStringLiteral("BtBack"));
    BtBack->setGeometry(8, top, 100, 28);
    BtHelp = new QPushButton(QStringLiteral("?"), this);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtHelp->setGeometry(114, top, 32, 28);
    BtSetup = new QPushButton(QStringLiteral("..."), this);
    BtSetup->setObjectName(QStringLiteral("BtSetup"));
    BtSetup->setGeometry(150, top, 32, 28);
    BtRun = new QPushButton(this);
    BtRun->setObjectName(QStringLiteral("BtRun"));
    // Run is aligned to the right with the same 8-pixel margin as Back on the left. For example,
    // width 400 gives x 262, and the button ends at 392.
    BtRun->setGeometry(width - 8 - 130, top, 130, 28);
    // Run is the default button, so Enter starts the run. The other buttons drop autoDefault so
    // that focusing one of them does not take Enter over.
    BtRun->setDefault(true);
    for (QPushButton* b : {BtBack, BtHelp, BtSetup})
        b->setAutoDefault(false);

    Line = new QFrame(this);
    Line->setObjectName(QStringLiteral("Line"));
    // The panel is 68 pixels high, and PanelC sits 2 pixels inside it. Its two rows start at y 5
    // or 6 (CO2) and at y 35 or 36 (pe).
    Line->setGeometry(8, top + 40, width - 16, 68);
    Line->setFrameShape(QFrame::StyledPanel);
    PanelC = new QFrame(Line);
    PanelC->setObjectName(QStringLiteral("PanelC"));
    PanelC->setGeometry(2, 2, Line->width() - 4, 64);
    // The value box (70) and the unit box (72) end at value + 144, which is 2 pixels short of the
    // right edge. The label fills the space from 172 up to 4 pixels before the value box. For
    // example, a panel 380 wide gives value 234 and a label width of 58.
    const int value = PanelC->width() - 146; // value and unit boxes at the right edge
    ChCO2 = MakeCheck(PanelC, QStringLiteral("ChCO2"), 6, 6, 166);
    LbCO2 = MakeLabel(PanelC, QStringLiteral("LbCO2"), 172, 7, value - 176);
    CBCO2 = MakeCombo(PanelC, QStringLiteral("CBCO2"), value, 5, 70, true);
    CBCO2u = MakeCombo(PanelC, QStringLiteral("CBCO2u"), value + 72, 5, 72, false);
    ChPE = MakeCheck(PanelC, QStringLiteral("ChPE"), 6, 36, 166);
    LbPE = MakeLabel(PanelC, QStringLiteral("LbPE"), 172, 37, value - 176);
    CBpe = MakeCombo(PanelC, QStringLiteral("CBpe"), value, 35, 70, true);
    // Functions are passed rather than values, so the point and the caption follow wherever the
    // dialog stands, and its language, at the moment they are called.
    new NumFieldCheck(
        CBpe, engl_, true, [this] { return QPoint(x() + 10, y() + 20); },
        [this] { return Tr(engl_, "pe value", "pe-Wert"); });
    // Hidden here, so Relayout first sizes the dialog closed: OptionsOpen reads exactly this
    // visibility.
    Line->hide();

    gas_ = std::make_unique<NGAS>();
    // The unit box, the value box and the label of the CO2 row are handed to gas_. Its point uses
    // the same offset of 100, 150 from the dialog that Co2Usable passes to ValueChange.
    gas_->Init(CBCO2u, CBCO2, LbCO2);
    gas_->Connect([this] { return QPoint(x() + 100, y() + 150); });

    // toggled also fires when code changes the tick, not only on a click, so a tick set from
    // stored settings shows or hides its boxes and updates the title as well.
    connect(ChCO2, &QCheckBox::toggled, this, [this] { ChCO2Click(); });
    connect(ChPE, &QCheckBox::toggled, this, [this] { ChPEClick(); });
    connect(BtBack, &QPushButton::clicked, this, [this] { BtBackClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
    connect(BtSetup, &QPushButton::clicked, this, [this] { BtSetupClick(); });
}

void TReacDialog::FormActivate()
{
    // showEvent comes on every show, but Activate runs on the first one only.
    if (activated_)
        return;
    activated_ = true;
    Activate();
}

void TReacDialog::SetCommonCaptions()
{
    const auto tr = [this](const char* english, const char* german) {
        return engl_ ? QString::fromUtf8(english) : QString::fromUtf8(german);
    };
    SetCaptionsRunBack(engl_, BtBack, BtRun);
    SetHintHelp(engl_, BtHelp);
    BtSetup->setToolTip(tr(" Additional conditions ", " Zusatz-Bedingungen "));
    ChCO2->setText(tr(" \"Open CO2 System\"", " offenes CO2-System"));
    ChPE->setText(tr(" \"Open Redox System\"", " offenes Redox-System"));
    LbPE->setText(tr("Fix pe value at", "pe fixieren bei"));
    const QString co2Hint = tr(" with CO2 gas exchange ", " mit CO2-Gas Austausch ");
    ChCO2->setToolTip(co2Hint);
    LbCO2->setToolTip(co2Hint);
    // The hint names peReagent_, converted from code page 1252, so peReagent_ must be set before
    // this call.
    const QString peHint = HintRedoxFix(engl_, QFromCp1252(peReagent_));
    ChPE->setToolTip(peHint);
    LbPE->setToolTip(peHint);
}

void TReacDialog::Relayout()
{
    // The closed height ends 4 pixels below the top of the panel, which is just under the button
    // row. The open height ends 8 pixels below the panel. The width is the panel plus its margin
    // on both sides. For example, top 8 gives 52 closed and 124 open.
    const int closed = Line->y() + 4;
    const int open = Line->y() + Line->height() + 8;
    setFixedSize(Line->width() + 2 * Line->x(), OptionsOpen() ? open : closed);
}

bool TReacDialog::OptionsOpen() const
{
    // isVisibleTo reports the panel's own state even while the dialog itself is not yet shown.
    return Line->isVisibleTo(this);
}

void TReacDialog::BtSetupClick()
{
    // The panel is toggled first, because the virtual Relayout reads OptionsOpen to pick the
    // height.
    Line->setVisible(!OptionsOpen());
    Relayout();
}

void TReacDialog::ChCO2Click()
{
    const bool on = ChCO2->isChecked();
    // The value box, the unit box and the label of the CO2 row show only while the box is ticked.
    for (QWidget* w : {static_cast<QWidget*>(CBCO2), static_cast<QWidget*>(CBCO2u), static_cast<QWidget*>(LbCO2)})
        w->setVisible(on);
    UpdateTitle();
}

void TReacDialog::ChPEClick()
{
    const bool on = ChPE->isChecked();
    CBpe->setVisible(on);
    LbPE->setVisible(on);
    UpdateTitle();
}

QString TReacDialog::OptionsSuffix(bool noMinerals) const
{
    QString suffix;
    // The pieces are appended in a fixed order: CO2, then pe, then minerals.
    if (ChCO2->isChecked())
        suffix += engl_ ? QStringLiteral(" | pCO2 fixed") : QStringLiteral(" | pCO2 fixiert");
    if (ChPE->isChecked())
        suffix += engl_ ? QStringLiteral(" | pe fixed") : QStringLiteral(" | pe fixiert");
    if (noMinerals)
        suffix += engl_ ? QStringLiteral(" | no minerals") : QStringLiteral(" | ohne Minerale");
    return suffix;
}

void TReacDialog::WriteFixedPe(PAR& par) const
{
    // A box without a number leaves the stored pe as it is: it is never written as 0.
    double pe = 0;
    if (LocaleToDouble(CBpe->currentText(), pe))
        par.SetVal("PE_FIX", pe);
}

// The || stops early: with the CO2 box unticked, ValueChange is not called and the result is true.
bool TReacDialog::Co2Usable()
{
    // The partial pressure typed last counts, also when its box was not left before Start.
    return !ChCO2->isChecked() || gas_->ValueChange(x() + 100, y() + 150);
}

void TReacDialog::BtBackClick()
{
    // -1 tells the caller that the dialog was closed without a run.
    RunMode = -1;
    close();
}

void TReacDialog::BtHelpClick()
{
    ShowHelp();
}

void TReacDialog::showEvent(QShowEvent* event)
{
    // The base handler runs first, so the dialog is already shown when the activation loads its
    // settings.
    QDialog::showEvent(event);
    FormActivate();
}

void TReacDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys that HandleWindowKey does not take go on to QDialog, which keeps Enter pressing the
    // default Run button.
    if (!HandleWindowKey(event, {[this] { ShowHelp(); }, [this] { BtBackClick(); }}))
        QDialog::keyPressEvent(event);
}
