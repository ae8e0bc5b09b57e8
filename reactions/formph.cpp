/*
 * Implements the target-pH dialog. The constructor builds the controls. Activate then reads the
 * stored choices and the input water's pH into inputPh_, and sets captions, target presets and the
 * initial-pH line. inputPh_ drives the default target, the preset list and the direction check at
 * Start. A click on the direction radios refills the chemicals and resets the chemical and target
 * to their defaults. BtRunClick checks the boxes, writes every choice back to the settings through
 * SavePhSetup, sets RunMode to 1 and closes.
 */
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
#include "shownum.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_layout.h"
#include "ui_modal.h"
#include "ui_window.h"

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





} // namespace

TFormPh::TFormPh(QWidget* owner) : TReacDialog(owner, QStringLiteral("FormPh"))
{
    PhFixMode = false;
    BuildControls();
    Relayout();
}

TFormPh::~TFormPh() = default;

void TFormPh::BuildControls()
{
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
    // Neutralisation is the starting direction until LoadPhSetup applies the stored one.
    RG0->setChecked(true);
    L0 = MakeLabel(this, QStringLiteral("L0"), 296, 26, 176);

    L1 = MakeLabel(this, QStringLiteral("L1"), 16, 83, 100);
    CBpH = MakeCombo(this, QStringLiteral("CBpH"), 120, 81, 80, true);
    CBname = MakeCombo(this, QStringLiteral("CBname"), 16, 113, 184, false);
    Lname = MakeLabel(this, QStringLiteral("Lname"), 210, 115, 222);
    QPalette navy = Lname->palette();
    navy.setColor(QPalette::WindowText, NavyColour());
    Lname->setPalette(navy);
    ChPrecip = MakeCheck(this, QStringLiteral("ChPrecip"), 12, 146, w - 20);
    ChChrg = MakeCheck(this, QStringLiteral("ChChrg"), 12, 170, w - 20);

    BuildButtonsAndOptions(202, w);
    // The pe presets go into CBpe only after BuildButtonsAndOptions, the call that comes before
    // any use of CBpe in this file.
    for (const char* pe : {"-4", "-2", "-1", "0", "1", "2", "4", "6", "10", "12"})
        CBpe->addItem(QString::fromLatin1(pe));

    // Every change of the target is checked (message at the dialog's left + 10, top + 20).
    new NumFieldCheck(
        CBpH, engl_, false, [this] { return QPoint(x() + 10, y() + 20); },
        [this] { return Tr(engl_, "Target pH", "Ziel-pH"); });
    // idClicked fires on clicks, not on setChecked. So SetDirection in LoadPhSetup does not run
    // RGClick, which would replace the stored chemical and target with the defaults.
    connect(rgButtons_, &QButtonGroup::idClicked, this, [this] { RGClick(); });
    // FillChemicals blocks this signal while it refills the list, so SelectChemical calls
    // CBnameChange itself.
    connect(CBname, &QComboBox::currentIndexChanged, this, [this] { CBnameChange(); });
    connect(ChPrecip, &QCheckBox::toggled, this, [this] { ChCO2Click(); });
    // Ticking the charge check switches the "(analysed)" marker of the initial pH.
    connect(ChChrg, &QCheckBox::toggled, this, [this] { ShowInitialPh(); });
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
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

void TFormPh::Activate()
{
    LoadPhSetup();
    SetCaptions();
    FillTargetPresets();
    // When IsPureWaterInput(true) holds, the charge tick is disabled. ShowInitialPh and BtRunClick
    // treat a disabled tick as unticked.
    ChChrg->setEnabled(!IsPureWaterInput(true));
    ShowInitialPh();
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
        // A negative IS_PH_FIX means acidification; zero or positive means neutralisation.
        // SavePhSetup writes 1 or -1.
        direction = par.GetInt("IS_PH_FIX") < 0 ? 1 : 0;
        openCo2 = par.IsSet("UPH_PCO2") || par.IsSet("PCO2");
        peFix = par.IsSet("UPH_PE_FIX");
        peReagent_ = par.Text("PE_FIX").substr(0, 31);
        peFixValue = par.GetVal("PE_FIX");
        inputPath = par.JoinKeyPaths("FILENAME", "DIR_INP");
        storedTarget = par.GetVal("PH_FIX");
        chemical = par.Text("PH_FIX");
        charge = par.IsSet("REAC_CHRG");
        precip = par.IsSet("IS_PH_FIX_PRECIP");
        setup = par.IsSet("UPH_SETUP") || par.IsSet("PCO2");
    }
    SetDirection(direction);
    LoadChemLists();
    const SOL input(inputPath);
    inputPh_ = input.Const("pH");
    double target = storedTarget;
    // The stored target is kept only for neutralisation and only when it lies above the water's
    // pH. With input pH 7.4, a stored 8.2 is kept; a stored 7.0, or any acidification, falls back
    // to DefaultTargetPh.
    if (direction == 1 || !(storedTarget > inputPh_))
        target = DefaultTargetPh(inputPh_, direction == 0);
    CBpH->setEditText(LocaleNumberText(target));
    const double pe = input.Const("pE");
    // The pe comes from the water, and from the stored PE_FIX value when the water's pe is 0.
    CBpe->setEditText(LocaleNumberText(pe != 0 ? pe : peFixValue));
    ChChrg->setChecked(charge);
    ChPrecip->setChecked(precip);
    if (setup)
        BtSetupClick();
    FillChemicals();
    // The stored chemical is used only if the freshly filled list holds it. Otherwise the
    // direction's default is chosen: HCl to acidify, NaOH to neutralise.
    if (ComboHasItem(CBname, QFromCp1252(chemical)))
        SelectChemical(chemical);
    else
        SelectChemical(direction == 1 ? "HCl" : "NaOH");
    ChCO2->setChecked(openCo2);
    // The handlers are called directly because setChecked emits nothing when the state does not
    // change, and the dependent controls must follow the loaded state either way.
    ChCO2Click();
    ChPE->setChecked(peFix);
    ChPEClick();
}

void TFormPh::FillChemicals()
{
    // The blocker keeps currentIndexChanged quiet while the list is rebuilt for the current
    // direction.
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
    // The tooltip repeats the formula shown in Lname, padded with a space on each side.
    CBname->setToolTip(QLatin1Char(' ') + Lname->text() + QLatin1Char(' '));
}

void TFormPh::FillTargetPresets()
{
    // Blocking CBpH keeps its checker and handlers from seeing the cleared box. The typed target
    // is saved before clear() and put back after the presets are added.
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
    // A change of direction drops the loaded target as well as the chemical, because a target
    // valid for one direction lies on the wrong side for the other.
    CBpH->setEditText(LocaleNumberText(DefaultTargetPh(inputPh_, Direction() == 0)));
}

void TFormPh::UpdateTitle()
{
    // With open CO2 or a fixed pe ticked, the title drops the target-pH wording.
    const QString title = ChCO2->isChecked() || ChPE->isChecked()
                        ? Tr(engl_, "   Dosing of Chemicals", "   Chemikalien-Dosierung")
                        : Tr(engl_, "   Dosage of Chemicals to attain a Target pH",
                             "   Chemikalien-Dosierung für Ziel-pH-Wert");
    setWindowTitle(title + OptionsSuffix(false));
}

void TFormPh::SetCaptions()
{
    SetCommonCaptions();
    ShowInitialPh();
    RG0->setText(Tr(engl_, "Neutralization (to increase pH)", "pH-Anhebung (Neutralisation)"));
    RG1->setText(Tr(engl_, "Acidification (to decrease pH)", "pH-Senkung (Ansäuerung)"));
    ChPrecip->setText(Tr(engl_, " Allow precipitation of minerals", " Mineralfällung zulassen"));
    L1->setText(Tr(engl_, "Target pH:", "Ziel-pH:"));
    ChChrg->setText(Tr(engl_, " Check charge balance before reaction", " Prüfe Ionenbilanz vor der Reaktion"));
    UpdateTitle();
}

void TFormPh::ShowInitialPh()
{
    // With the charge check the run starts from the water as the charge window balances it (the
    // run window names that start): the pH here is the analysed one, and says so.
    const QString ph = ShowNum("%.2f", inputPh_);
    if (ChChrg->isChecked() && ChChrg->isEnabled())
        L0->setText((engl_ ? QStringLiteral("Initial pH: %1 (analysed)") : QStringLiteral("Start-pH: %1 (analysiert)"))
                        .arg(ph));
    else
        L0->setText((engl_ ? QStringLiteral("Initial pH: %1") : QStringLiteral("Start-pH: %1")).arg(ph));
}

void TFormPh::BtRunClick()
{
    // A box whose number cannot be used is named, with the reason, and nothing is written.
    if (!NumFieldCheck::Usable(CBpH, NumUse::Positive()))
        return;
    // The target is a pH a water can have, as the editor checks the water's own pH: a mistyped 82
    // for 8.2, or 15, would be dosed as asked and give an absurd dose.
    if (!PhInRange(TargetPh())) {
        ShowMessageAt(Tr(engl_, "Target pH: ", "Ziel-pH: ") + PhOutOfRangeText(engl_, TargetPh()), x() + 10, y() + 20);
        return;
    }
    // A target on the other side of the water's pH cannot be reached by the chosen direction. With
    // the charge check the water's pH is known only after the charge window's balance: the run
    // window judges the target against the pH it starts from.
    const bool neutralise = Direction() == 0;
    // For example, neutralising a water of pH 7.4 toward target 7.0 stops here with "7.40" in the
    // message. The check is skipped while the charge check is in effect.
    if (!(ChChrg->isChecked() && ChChrg->isEnabled()) && !TargetOnDosingSide(inputPh_, TargetPh(), neutralise)) {
        const QString ph = ShowNum("%.2f", inputPh_);
        const QString text =
            neutralise ? (engl_ ? QStringLiteral("To neutralize, the target pH must be higher than the initial pH of %1.")
                                : QStringLiteral("Für eine pH-Anhebung muss der Ziel-pH über dem Start-pH von %1 liegen."))
                             .arg(ph)
                       : (engl_ ? QStringLiteral("To acidify, the target pH must be lower than the initial pH of %1.")
                                : QStringLiteral("Für eine pH-Senkung muss der Ziel-pH unter dem Start-pH von %1 liegen."))
                             .arg(ph);
        ShowMessageAt(text, x() + 10, y() + 20);
        return;
    }
    // The pe box is checked only when a fixed pe is ticked. A false Co2Usable also returns before
    // anything is saved.
    if ((ChPE->isChecked() && !NumFieldCheck::Usable(CBpe)) || !Co2Usable())
        return;
    // The settings are written before RunMode is set and the window closes, so the run that
    // follows reads the new choices.
    SavePhSetup();
    RunMode = 1;
    close();
}

void TFormPh::SavePhSetup()
{
    {
        PAR par;
        par.SetVal("PCO2", ChCO2->isChecked() ? 1 : 0);
        // This uses the 1/-1 convention that LoadPhSetup decodes by sign.
        par.SetVal("IS_PH_FIX", Direction() == 0 ? 1 : -1);
        WriteFixedPe(par);
        par.SetVal("IS_PE_FIX", ChPE->isChecked() ? 1 : 0);
        par.SetVal("REAC_CHRG", ChChrg->isChecked() ? 1 : 0);
        par.SetVal("IS_PH_FIX_PRECIP", ChPrecip->isChecked() ? 1 : 0);
        par.SetVal("UPH_SETUP", OptionsOpen() ? 1 : 0);
        std::string chemical = QToCp1252(CBname->currentText()).substr(0, 89);
        // When the text holds OrgPrefix anywhere, its first four characters are dropped.
        if (const auto org = chemical.find(OrgPrefix); org != std::string::npos)
            chemical = chemical.substr(4);
        par.PutStr("PH_FIX", chemical);
        // The key PH_FIX holds both the chemical's name (PutStr) and the target (SetVal).
        // LoadPhSetup reads them back with Text and GetVal.
        par.SetVal("PH_FIX", TargetPh());
        par.SetVal("UPH_PCO2", ChCO2->isChecked() ? 1 : 0);
        par.SetVal("UPH_PE_FIX", ChPE->isChecked() ? 1 : 0);
    }
    // These flags are set after the settings block closes. PhFixMode becomes true only through a
    // successful Start.
    CheckCharge = ChChrg->isChecked();
    PhFixMode = true;
}

void TFormPh::ShowHelp()
{
    // Each entry gives the English title, the German title and the help topic key.
    ShowHelpTopics(this, {{"Dosage to attain a given pH", "Dosierungsmenge bei pH-Vorgabe", "H_PH_ADJUST"},
                          {"List of Chemicals", "Chemikalien-Liste", "H_REAC_LIST"},
                          {"Open/Closed System", "Offenes/Geschlossenes System", "H_REAC_OPEN"}});
}

