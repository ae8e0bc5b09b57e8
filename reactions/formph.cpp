#include "formph.h"

#include "chemserv.h"
#include "formhelp.h"
#include "ngas.h"
#include "numcheck.h"
#include "par.h"
#include "qcp1252.h"
#include "reacamount.h"
#include "reacwidgets.h"
#include "sdata.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_layout.h"
#include "ui_modal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

QString Tr(bool engl, const char* english, const char* german)
{
    return engl ? QString::fromUtf8(english) : QString::fromUtf8(german);
}

std::string Str(const char* text)
{
    return text ? std::string(text) : std::string();
}





} // namespace

TFormPh::TFormPh(QWidget* owner) : QDialog(owner)
{
    RunMode = -1;
    CheckCharge = false;
    PhFixMode = false;
    {
        PAR par;
        engl_ = par.IsSet("ENGL"); // the language of the field checks' messages
    }
    BuildControls();
    gas_ = std::make_unique<NGAS>();
    gas_->Init(CBCO2u, CBCO2, LbCO2);
    gas_->Connect([this] { return QPoint(x() + 100, y() + 150); });
    Line->hide();
    collapsedHeight_ = Line->y() + 4;
    expandedHeight_ = Line->y() + Line->height() + 8;
    setFixedSize(Line->width() + 2 * Line->x(), collapsedHeight_);
}

TFormPh::~TFormPh() = default;

void TFormPh::BuildControls()
{
    setObjectName(QStringLiteral("FormPh"));
    const int w = 480;
    RG = new QGroupBox(this);
    RG->setObjectName(QStringLiteral("RG"));
    RG->setGeometry(8, 6, 280, 62);
    RG0 = new QRadioButton(RG);
    RG0->setObjectName(QStringLiteral("RG0"));
    RG0->setGeometry(10, 8, 266, 22);
    RG1 = new QRadioButton(RG);
    RG1->setObjectName(QStringLiteral("RG1"));
    RG1->setGeometry(10, 34, 266, 22);
    rgButtons_ = new QButtonGroup(this);
    rgButtons_->addButton(RG0, 0);
    rgButtons_->addButton(RG1, 1);
    RG0->setChecked(true);
    L0 = MakeLabel(this, QStringLiteral("L0"), 300, 26, 132);

    L1 = MakeLabel(this, QStringLiteral("L1"), 16, 83, 100);
    CBpH = MakeCombo(this, QStringLiteral("CBpH"), 120, 81, 80, true);
    CBname = MakeCombo(this, QStringLiteral("CBname"), 16, 113, 184, false);
    Lname = MakeLabel(this, QStringLiteral("Lname"), 210, 115, 222);
    QPalette navy = Lname->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Lname->setPalette(navy);
    ChPrecip = MakeCheck(this, QStringLiteral("ChPrecip"), 12, 146, w - 20);
    ChChrg = MakeCheck(this, QStringLiteral("ChChrg"), 12, 170, w - 20);

    const int barTop = 202;
    BtBack = new QPushButton(this);
    BtBack->setObjectName(QStringLiteral("BtBack"));
    BtBack->setGeometry(8, barTop, 100, 28);
    BtHelp = new QPushButton(QStringLiteral("?"), this);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtHelp->setGeometry(114, barTop, 32, 28);
    BtSetup = new QPushButton(QStringLiteral("..."), this);
    BtSetup->setObjectName(QStringLiteral("BtSetup"));
    BtSetup->setGeometry(150, barTop, 32, 28);
    BtRun = new QPushButton(this);
    BtRun->setObjectName(QStringLiteral("BtRun"));
    BtRun->setGeometry(w - 8 - 130, barTop, 130, 28);
    BtRun->setDefault(true);
    for (QPushButton* b : {BtBack, BtHelp, BtSetup})
        b->setAutoDefault(false);

    const OptionsPanel options = BuildOptionsPanel(this, 8, barTop + 40, w - 16);
    Line = options.Line;
    PanelC = options.PanelC;
    ChCO2 = options.ChCO2;
    LbCO2 = options.LbCO2;
    CBCO2 = options.CBCO2;
    CBCO2u = options.CBCO2u;
    ChPE = options.ChPE;
    LbPE = options.LbPE;
    CBpe = options.CBpe;
    for (const char* pe : {"-4", "-2", "-1", "0", "1", "2", "4", "6", "10", "12"})
        CBpe->addItem(QString::fromLatin1(pe));
    auto* peCheck = new NumFieldCheck(CBpe, engl_, true, [this] { return QPoint(x() + 10, y() + 20); });
    Q_UNUSED(peCheck);

    // Every change of the target is checked (message at the dialog's left + 10, top + 20).
    auto* targetCheck = new NumFieldCheck(CBpH, engl_, false, [this] { return QPoint(x() + 10, y() + 20); });
    connect(targetCheck, &NumFieldCheck::checked, this, [this] { CBwertChange(); });
    connect(rgButtons_, &QButtonGroup::idClicked, this, [this] { RGClick(); });
    connect(CBname, &QComboBox::currentIndexChanged, this, [this] { CBnameChange(); });
    connect(ChCO2, &QCheckBox::toggled, this, [this] { ChCO2Click(); });
    connect(ChPrecip, &QCheckBox::toggled, this, [this] { ChCO2Click(); });
    connect(ChPE, &QCheckBox::toggled, this, [this] { ChPEClick(); });
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
    connect(BtBack, &QPushButton::clicked, this, [this] { BtBackClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
    connect(BtSetup, &QPushButton::clicked, this, [this] { BtSetupClick(); });
}

int TFormPh::Direction() const
{
    return RG1->isChecked() ? 1 : 0;
}

void TFormPh::SetDirection(int item)
{
    (item == 1 ? RG1 : RG0)->setChecked(true);
}

double TFormPh::TargetPh() const
{
    return FieldNumber(CBpH);
}

void TFormPh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormPh::FormActivate()
{
    // The settings are loaded once, when the dialog is shown: coming back from the help window or a
    // message keeps what the user has changed since.
    if (loaded_)
        return;
    loaded_ = true;
    LoadPhSetup();
    SetCaptions();
    FillTargetPresets();
    ChChrg->setEnabled(!IsPureWaterInput(true));
}

void TFormPh::LoadPhSetup()
{
    bool openCo2 = false, peFix = false, charge = false, precip = false, setup = false;
    int direction = 0;
    double storedTarget = 0, peFixValue = 0;
    std::string inputPath, chemical;
    {
        PAR par;
        engl_ = par.IsSet("ENGL");
        direction = par.GetInt("IS_PH_FIX") < 0 ? 1 : 0;
        openCo2 = par.IsSet("UPH_PCO2") || par.IsSet("PCO2");
        peFix = par.IsSet("UPH_PE_FIX");
        peReagent_ = Str(par.GetStr("PE_FIX")).substr(0, 31);
        peFixValue = par.GetVal("PE_FIX");
        inputPath = Str(par.JoinKeyPaths("FILENAME", "DIR_INP"));
        storedTarget = par.GetVal("PH_FIX");
        chemical = Str(par.GetStr("PH_FIX"));
        charge = par.IsSet("REAC_CHRG");
        precip = par.IsSet("IS_PH_FIX_PRECIP");
        setup = par.IsSet("UPH_SETUP") || par.IsSet("PCO2");
    }
    SetDirection(direction);
    LoadChemLists();
    const SOL input(inputPath);
    inputPh_ = input.Const("pH");
    double target = storedTarget;
    if (direction == 1 || !(storedTarget > inputPh_))
        target = DefaultTargetPh(inputPh_, direction == 0);
    CBpH->setEditText(LocaleNumberText(target));
    const double pe = input.Const("pE");
    CBpe->setEditText(LocaleNumberText(pe != 0 ? pe : peFixValue));
    ChChrg->setChecked(charge);
    ChPrecip->setChecked(precip);
    if (setup)
        BtSetupClick();
    FillChemicals();
    if (ComboHasItem(CBname, QFromCp1252(chemical)))
        SelectChemical(chemical);
    else
        SelectChemical(direction == 1 ? "HCl" : "NaOH");
    ChCO2->setChecked(openCo2);
    ChCO2Click();
    ChPE->setChecked(peFix);
    ChPEClick();
}

void TFormPh::FillChemicals()
{
    const QSignalBlocker block(CBname);
    FillPhAdjustBox(CBname, Direction() == 1);
}

void TFormPh::SelectChemical(const std::string& name)
{
    SelectStoredChemical(CBname, name);
    CBnameChange();
}

void TFormPh::CBnameChange()
{
    ReactantFormula(Lname, QToCp1252(CBname->currentText()), engl_);
    CBname->setToolTip(QLatin1Char(' ') + Lname->text() + QLatin1Char(' '));
}

void TFormPh::FillTargetPresets()
{
    const QSignalBlocker block(CBpH);
    const QString target = CBpH->currentText();
    CBpH->clear();
    for (double v : TargetPhPresets(inputPh_, Direction() == 0))
        CBpH->addItem(LocaleNumberText(v));
    CBpH->setEditText(target);
}

void TFormPh::RGClick()
{
    FillChemicals();
    SelectChemical(Direction() == 1 ? "HCl" : "NaOH");
    FillTargetPresets();
    CBpH->setEditText(LocaleNumberText(DefaultTargetPh(inputPh_, Direction() == 0)));
}

void TFormPh::CBwertChange()
{
    BtRun->setEnabled(IsFloatText(CBpH) && TargetPh() > 0);
}

void TFormPh::UpdateTitle()
{
    QString title = ChCO2->isChecked() || ChPE->isChecked()
                        ? Tr(engl_, "   Dosing of Chemicals", "   Chemikalien-Dosierung")
                        : Tr(engl_, "   Dosage of Chemicals to attain a Target pH",
                             "   Chemikalien-Dosierung für Ziel-pH-Wert");
    if (ChCO2->isChecked())
        title += Tr(engl_, " | pCO2 fixed", " | pCO2 fixiert");
    if (ChPE->isChecked())
        title += Tr(engl_, " | pe fixed", " | pe fixiert");
    setWindowTitle(title);
}

void TFormPh::ChCO2Click()
{
    const bool on = ChCO2->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(CBCO2), static_cast<QWidget*>(CBCO2u), static_cast<QWidget*>(LbCO2)})
        w->setVisible(on);
    UpdateTitle();
}

void TFormPh::ChPEClick()
{
    const bool on = ChPE->isChecked();
    CBpe->setVisible(on);
    LbPE->setVisible(on);
    UpdateTitle();
}

void TFormPh::BtSetupClick()
{
    const bool open = !OptionsOpen();
    Line->setVisible(open);
    setFixedSize(width(), open ? expandedHeight_ : collapsedHeight_);
}

bool TFormPh::OptionsOpen() const
{
    return Line->isVisibleTo(this);
}

void TFormPh::SetCaptions()
{
    SetCaptionsRunBack(engl_, BtBack, BtRun);
    SetHintHelp(engl_, BtHelp);
    L0->setText(engl_ ? QString::asprintf("Initial pH: %.2f", inputPh_) : QString::asprintf("Start-pH: %.2f", inputPh_));
    RG0->setText(Tr(engl_, "Neutralization (to increase pH)", "pH-Anhebung (Neutralisation)"));
    RG1->setText(Tr(engl_, "Acidification (to decrease pH)", "pH-Senkung (Ansäuerung)"));
    ChPrecip->setText(Tr(engl_, " Allow precipitation of minerals", " Mineralfällung zulassen"));
    L1->setText(Tr(engl_, "Target pH:", "Ziel-pH:"));
    ChCO2->setText(Tr(engl_, " \"Open CO2 System\"", " offenes CO2-System"));
    ChPE->setText(Tr(engl_, " \"Open Redox System\"", " offenes Redox-System"));
    ChChrg->setText(Tr(engl_, " Check charge balance before reaction", " Prüfe Ionenbilanz vor der Reaktion"));
    LbPE->setText(Tr(engl_, "Fix pe value at", "pe fixieren bei"));
    BtSetup->setToolTip(Tr(engl_, " Additional conditions ", " Zusatz-Bedingungen "));
    const QString peHint = HintRedoxFix(engl_, QFromCp1252(peReagent_));
    ChPE->setToolTip(peHint);
    LbPE->setToolTip(peHint);
    const QString co2Hint = Tr(engl_, " with CO2 gas exchange ", " mit CO2-Gas Austausch ");
    ChCO2->setToolTip(co2Hint);
    LbCO2->setToolTip(co2Hint);
    UpdateTitle();
}

void TFormPh::BtRunClick()
{
    // A target on the other side of the water's pH cannot be reached by the chosen direction.
    const bool neutralise = Direction() == 0;
    if (!TargetOnDosingSide(inputPh_, TargetPh(), neutralise)) {
        const QString text =
            neutralise ? (engl_ ? QString::asprintf("To neutralize, the target pH must be higher than the "
                                                    "initial pH of %.2f.", inputPh_)
                                : QString::asprintf("Für eine pH-Anhebung muss der Ziel-pH über dem Start-pH "
                                                    "von %.2f liegen.", inputPh_))
                       : (engl_ ? QString::asprintf("To acidify, the target pH must be lower than the "
                                                    "initial pH of %.2f.", inputPh_)
                                : QString::asprintf("Für eine pH-Senkung muss der Ziel-pH unter dem Start-pH "
                                                    "von %.2f liegen.", inputPh_));
        ShowMessageAt(text, x() + 10, y() + 20);
        return;
    }
    SavePhSetup();
    RunMode = 1;
    close();
}

void TFormPh::SavePhSetup()
{
    {
        PAR par;
        par.SetVal("PCO2", ChCO2->isChecked() ? 1 : 0);
        par.SetVal("IS_PH_FIX", Direction() == 0 ? 1 : -1);
        par.SetVal("PE_FIX", FieldNumber(CBpe));
        par.SetVal("IS_PE_FIX", ChPE->isChecked() ? 1 : 0);
        par.SetVal("REAC_CHRG", ChChrg->isChecked() ? 1 : 0);
        par.SetVal("IS_PH_FIX_PRECIP", ChPrecip->isChecked() ? 1 : 0);
        par.SetVal("UPH_SETUP", OptionsOpen() ? 1 : 0);
        std::string chemical = QToCp1252(CBname->currentText()).substr(0, 89);
        if (const auto org = chemical.find(OrgPrefix); org != std::string::npos)
            chemical = chemical.substr(4);
        par.PutStr("PH_FIX", chemical);
        par.SetVal("PH_FIX", TargetPh());
        par.SetVal("UPH_PCO2", ChCO2->isChecked() ? 1 : 0);
        par.SetVal("UPH_PE_FIX", ChPE->isChecked() ? 1 : 0);
    }
    CheckCharge = ChChrg->isChecked();
    PhFixMode = true;
}

void TFormPh::BtBackClick()
{
    RunMode = -1;
    close();
}

void TFormPh::BtHelpClick()
{
    ShowHelp();
}

void TFormPh::ShowHelp()
{
    TFormHelp help(this);
    AddHelpTopic(&help, 1, QStringLiteral("Dosage to attain a given pH"), QStringLiteral("Dosierungsmenge bei pH-Vorgabe"),
                 "H_PH_ADJUST");
    AddHelpTopic(&help, 2, QStringLiteral("List of Chemicals"), QStringLiteral("Chemikalien-Liste"), "H_REAC_LIST");
    AddHelpTopic(&help, 3, QStringLiteral("Open/Closed System"), QStringLiteral("Offenes/Geschlossenes System"),
                 "H_REAC_OPEN");
    RunModal(help);
}

void TFormPh::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        BtBackClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
