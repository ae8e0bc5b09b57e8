/*
 * A dialog for choosing what is added to a water: up to four reactants with an amount and a unit,
 * a change of temperature, or titration curves over a number of steps. BuildControls makes the
 * controls, Activate copies the stored PAR settings into them, and the switches CkMore, CkTemp and
 * CkPlot show or hide panels before Relayout stacks the rest beneath them. BtRunClick checks the
 * number fields, writes the settings back to PAR, sets RunMode and closes. Per row, molarMass_
 * allows conversion between mmol and mg, and unitIndex_ keeps the unit the typed number is
 * currently in.
 */
#include "formadd.h"

#include "chemserv.h"
#include "formhelp.h"
#include "ngas.h"
#include "numcheck.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "reacamount.h"
#include "reacwidgets.h"
#include "sdata.h"
#include "shownum.h"
#include "sol.h"
#include "textfile.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <cmath>

namespace {

// Amounts offered in every amount box, in whatever unit the row shows; FillAmountPresets adds them
// as locale-formatted text.
const double AmountPresets[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 250, 500, 750, 1000};




// Only the WindowText role is changed, so the text colour changes and the rest of the label's
// palette is kept.
void SetLabelColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Text that is not in the list selects the first item rather than leaving the previous selection
// in place.
void SelectText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    box->setCurrentIndex(i >= 0 ? i : 0);
}


} // namespace

// Shared refusal text; engl picks the English or the German wording through Tr.
QString CurveMaximumRefused(bool engl)
{
    return Tr(engl, "The maximum amount of the curve must be greater than zero.",
              "Die Höchstmenge der Kurve muss größer als Null sein.");
}

// Both temperature boxes get 0 to 95 °C in steps of 5, which is 20 entries. The start box stays
// disabled until CkPlotClick enables it for curves, and Panel2 stays hidden until "two or more
// reactants" is checked.
TFormAdd::TFormAdd(QWidget* owner) : TReacDialog(owner, QStringLiteral("FormAdd"))
{
    BuildControls();
    InitReactantRows();
    for (QComboBox* box : {CbT0, CbT})
        for (int t = 0; t <= 95; t += 5)
            box->addItem(QString::number(t));
    CbT0->setEnabled(false);
    Panel2->hide();
    Relayout();
}

TFormAdd::~TFormAdd() = default;

void TFormAdd::BuildControls()
{
    // The dialog is a fixed 480 pixels wide. The positions given to the switches and buttons below
    // are only initial ones, because Relayout moves them vertically.
    const int w = 480;
    CkAllReacs = MakeCheck(this, QStringLiteral("CkAllReacs"), 12, 8, 260);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 34, w - 16, 58);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(8, 66, w - 16, 96);
    // Rows are numbered 1 to 4, matching the REA_*_n keys. Row 1 sits in Panel1, and rows 2 to 4
    // sit in Panel2 at 32-pixel spacing (tops 4, 36 and 68). Only rows 2 to 4 have an enable
    // check.
    for (int n = 1; n <= 4; ++n) {
        QWidget* parent = n == 1 ? Panel1 : Panel2;
        const int top = n == 1 ? 4 : 4 + 32 * (n - 2);
        const QString s = QString::number(n);
        if (n > 1) {
            Ck[n] = MakeCheck(parent, QStringLiteral("Ck") + s, 4, top + 1, 22);
            connect(Ck[n], &QCheckBox::toggled, this, [this, n] { CkClick(n); });
        }
        CBnam[n] = MakeCombo(parent, QStringLiteral("CBnam") + s, 28, top, 170, false);
        CbW[n] = MakeCombo(parent, QStringLiteral("CbW") + s, 204, top, 100, true);
        CB[n] = MakeCombo(parent, QStringLiteral("CB") + s, 310, top, 100, false);
        Lnam[n] = MakeLabel(parent, QStringLiteral("Lnam") + s, 32, top + 30, 370);
        // currentIndexChanged also fires on changes made in code, which is why the list fills
        // elsewhere block signals. The unit box uses activated, which fires only on a user's
        // choice, so setCurrentIndex in code never starts a unit conversion.
        connect(CBnam[n], &QComboBox::currentIndexChanged, this, [this, n] { CBnameChange(n); });
        connect(CB[n], &QComboBox::activated, this, [this, n] { CBunitChange(n); });
        // Every change of the amount is checked (message at the dialog's left + 10, top + 20).
        new NumFieldCheck(
            CbW[n], engl_, false, [this] { return QPoint(x() + 10, y() + 20); },
            [this, n] { return AmountCaption(n); });
    }
    SetLabelColour(Lnam[1], NavyColour());

    // PanelT lies over the area of Panel1; CkTempClick shows exactly one of the two.
    PanelT = new QFrame(this);
    PanelT->setObjectName(QStringLiteral("PanelT"));
    PanelT->setGeometry(8, 41, w - 16, 34);
    PanelT->hide();
    LabT1 = MakeLabel(PanelT, QStringLiteral("LabT1"), 28, 6, 110);
    CbT0 = MakeCombo(PanelT, QStringLiteral("CbT0"), 140, 4, 80, true);
    MakeLabel(PanelT, QStringLiteral("LabArrow"), 226, 6, 24)->setText(QStringLiteral("→"));
    CbT = MakeCombo(PanelT, QStringLiteral("CbT"), 252, 4, 80, true);
    LabT2 = MakeLabel(PanelT, QStringLiteral("LabT2"), 338, 6, 40);
    LabT2->setText(QStringLiteral("°C"));
    new NumFieldCheck(
        CbT0, engl_, false, [this] { return QPoint(x() + 10, y() + 20); },
        [this] { return Tr(engl_, "Start temperature", "Start-Temperatur"); });
    new NumFieldCheck(
        CbT, engl_, false, [this] { return QPoint(x() + 10, y() + 20); },
        [this] { return Tr(engl_, "Target temperature", "Ziel-Temperatur"); });

    CkMore = MakeCheck(this, QStringLiteral("CkMore"), 12, 168, 200);
    CkTemp = MakeCheck(this, QStringLiteral("CkTemp"), 12, 192, 200);
    CkPlot = MakeCheck(this, QStringLiteral("CkPlot"), 12, 216, 200);
    LbStep = MakeLabel(this, QStringLiteral("LbStep"), 216, 217, 160);
    LbStep->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CbStep = MakeCombo(this, QStringLiteral("CbStep"), 380, 215, 52, false);
    // Ten step counts from 10 to 100; ReadReacSettings selects the stored one.
    for (int s = 10; s <= 100; s += 10)
        CbStep->addItem(QString::number(s));
    ChPHS = MakeCheck(this, QStringLiteral("ChPHS"), 12, 244, w - 20);
    ChChrg = MakeCheck(this, QStringLiteral("ChChrg"), 12, 268, w - 20);

    BuildButtonsAndOptions(298, w);

    connect(CkAllReacs, &QCheckBox::toggled, this, [this] { CkAllReacsClick(); });
    connect(CkMore, &QCheckBox::toggled, this, [this] { CkMoreClick(); });
    connect(CkTemp, &QCheckBox::toggled, this, [this] { CkTempClick(); });
    connect(CkPlot, &QCheckBox::toggled, this, [this] { CkPlotClick(); });
    connect(ChPHS, &QCheckBox::toggled, this, [this] { ChPHSClick(); });
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
}

// ---- Reactant rows ----

void TFormAdd::FillAmountPresets(QComboBox* box)
{
    // Blocked so that refilling the list emits no change signals. The edit text is saved and put
    // back because clear() wipes it.
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    for (double v : AmountPresets)
        box->addItem(LocaleNumberText(v));
    box->setEditText(text);
}

void TFormAdd::LoadMainReactants(QComboBox* box)
{
    // The PAR object lives only inside this block, long enough to read the config folder.
    std::string folder;
    {
        PAR par;
        folder = par.Text("DIR_CONFIG");
    }
    box->clear();
    std::vector<std::string> lines;
    // If main_reacs.ini cannot be read, the box stays empty. Otherwise the first word of each
    // non-blank line becomes an entry.
    if (!ReadTextLines(JoinPath(folder, "main_reacs.ini"), lines))
        return;
    for (const std::string& line : lines) {
        const std::vector<std::string> words = SplitWords(line);
        if (!words.empty())
            box->addItem(QFromCp1252(words.front()));
    }
}

void TFormAdd::InitReactantRows()
{
    for (int n = 1; n <= 4; ++n) {
        const QSignalBlocker block(CB[n]);
        CB[n]->clear();
        // mmol is index 0 and mg is index 1; UpdateUnitChoice and unitIndex_ rely on this order.
        CB[n]->addItems({QString::fromLatin1(UnitMmol), QString::fromLatin1(UnitMg)});
    }
    FillAmountPresets(CbW[1]);
    {
        const QSignalBlocker block(CBnam[1]);
        // Row 1 lists either every reactant or the main list, depending on CkAllReacs. Rows 2 to 4
        // copy row 1's names.
        if (CkAllReacs->isChecked())
            FillReactantBox(CBnam[1]);
        else
            LoadMainReactants(CBnam[1]);
    }
    CB[1]->setCurrentIndex(0);
    // Kept equal to the unit box index so that CBunitChange converts from the unit actually shown.
    unitIndex_[1] = 0;
    QStringList names;
    for (int i = 0; i < CBnam[1]->count(); ++i)
        names << CBnam[1]->itemText(i);
    for (int n = 2; n <= 4; ++n) {
        FillAmountPresets(CbW[n]);
        {
            const QSignalBlocker block(CBnam[n]);
            CBnam[n]->clear();
            CBnam[n]->addItems(names);
        }
        SelectText(CBnam[n], QStringLiteral("HCl"));
        // Called by hand because the refill above ran with signals blocked; it sets the formula
        // label and molar mass for HCl or the fallback choice.
        CBnameChange(n);
        CB[n]->setCurrentIndex(0);
        unitIndex_[n] = 0;
        Lnam[n]->hide();
    }
}

void TFormAdd::SelectReactant(const std::string& name, int row)
{
    SelectStoredChemical(CBnam[row], name);
    CBnameChange(row);
}

void TFormAdd::CBnameChange(int row)
{
    // ReactantFormula writes the formula into the row's label and returns the molar mass. That
    // label text, padded with spaces, is reused as the name box's tooltip.
    molarMass_[row] = ReactantFormula(Lnam[row], QToCp1252(CBnam[row]->currentText()), engl_);
    CBnam[row]->setToolTip(QLatin1Char(' ') + Lnam[row]->text() + QLatin1Char(' '));
    UpdateUnitChoice(row);
}

// A reactant without a molar mass cannot be given in mg/L: the unit is not offered, and an amount
// shown in mg/L goes back to mmol/L.
void TFormAdd::UpdateUnitChoice(int row)
{
    // Item 1 is the mg entry added in InitReactantRows. The default model of a QComboBox is a
    // QStandardItemModel, which lets the entry be greyed out.
    const bool massUsable = molarMass_[row] > 0;
    if (auto* model = qobject_cast<QStandardItemModel*>(CB[row]->model()))
        if (QStandardItem* item = model->item(1))
            item->setEnabled(massUsable);
    if (!massUsable && IsMassUnit(QToCp1252(CB[row]->currentText()))) {
        CB[row]->setCurrentIndex(0);
        unitIndex_[row] = 0;
    }
}

double TFormAdd::TypedAmount(int row) const
{
    return FieldNumber(CbW[row]);
}

// Returns -1 when the typed amount cannot be converted to mmol. Otherwise the amount is limited by
// maxAmount_, and when it was clamped the box is rewritten with the limit in the row's unit and a
// message is shown, so a call can change the box.
double TFormAdd::ReactantAmountMmol(int row)
{
    const std::string unit = QToCp1252(CB[row]->currentText());
    const std::optional<double> mmol = AmountMmol(TypedAmount(row), unit, molarMass_[row]);
    if (!mmol)
        return -1;
    const LimitedAmount limited = LimitAmount(*mmol, maxAmount_, unit, molarMass_[row]);
    if (limited.clamped) {
        const QString typed = CbW[row]->currentText();
        CbW[row]->setEditText(LocaleNumberText(limited.shown));
        ShowResetToMax(row, typed, limited.shown);
    }
    return limited.mmol;
}

QString TFormAdd::AmountCaption(int row) const
{
    return (engl_ ? QStringLiteral("Amount of %1") : QStringLiteral("Menge an %1")).arg(CBnam[row]->currentText());
}

void TFormAdd::ShowResetToMax(int row, const QString& typed, double shownMax)
{
    NumUse limit;
    limit.maximum = shownMax;
    limit.unit = CB[row]->currentText();
    // The message names the typed value and the limit in the row's unit, then the limit in mM with
    // no decimals.
    ShowMessage(NumFaultText(engl_, AmountCaption(row), typed, NumFault::AboveMaximum, limit) + QLatin1Char('\n')
                + (engl_ ? QStringLiteral("Reset to maximum value %1 mM.")
                         : QStringLiteral("Zurückgesetzt auf Maximalwert %1 mM."))
                      .arg(ShowNum("%.0f", maxAmount_)));
}

void TFormAdd::ShowMessage(const QString& text)
{
    // Messages appear at the dialog's left + 10, top + 20, the same spot the NumFieldCheck
    // messages use.
    ShowMessageAt(text, x() + 10, y() + 20);
}

void TFormAdd::CBunitChange(int row)
{
    const int index = CB[row]->currentIndex();
    // unitIndex_ holds the unit the typed number is in, so choosing the same unit again converts
    // nothing.
    if (index == unitIndex_[row])
        return;
    const std::string from = QToCp1252(CB[row]->itemText(unitIndex_[row]));
    const std::string to = QToCp1252(CB[row]->itemText(index));
    const std::optional<double> v = ConvertAmount(TypedAmount(row), from, to, molarMass_[row]);
    if (!v) {
        // Without a molar mass the amount cannot be shown in mg/L.
        const QSignalBlocker block(CB[row]);
        // Restored with signals blocked, and unitIndex_ is left unchanged, so the number stays in
        // its old unit.
        CB[row]->setCurrentIndex(unitIndex_[row]);
        return;
    }
    CbW[row]->setEditText(LocaleNumberText(*v));
    unitIndex_[row] = index;
}

void TFormAdd::CkClick(int row)
{
    // The enabled state of a row is persisted through its amount. Turning a row on gives a zero
    // amount the value 1, and turning it off writes 0, so WriteReacSettings stores 0 mmol and
    // ReadReacSettings leaves the row unchecked, since it checks nameAmount > 0.
    const bool on = Ck[row]->isChecked();
    CBnam[row]->setEnabled(on);
    CbW[row]->setEnabled(on);
    CB[row]->setEnabled(on);
    if (on) {
        if (TypedAmount(row) == 0)
            CbW[row]->setEditText(QStringLiteral("1"));
    } else {
        CbW[row]->setEditText(QStringLiteral("0"));
    }
}

// ---- Switches ----

void TFormAdd::CkMoreClick()
{
    // Rows 2 to 4 move up to where row 1's formula label starts, and that label is hidden. Several
    // reactants rule out a temperature change and curves.
    if (CkMore->isChecked()) {
        Panel2->move(Panel2->x(), Panel1->y() + Lnam[1]->y());
        Panel2->show();
        CkTemp->setChecked(false);
        CkPlot->setChecked(false);
    } else {
        for (int n = 2; n <= 4; ++n)
            Ck[n]->setChecked(false);
        Panel2->hide();
    }
    Lnam[1]->setVisible(!CkMore->isChecked());
    CkTemp->setEnabled(!CkMore->isChecked());
    Relayout();
}

void TFormAdd::CkPlotClick()
{
    const bool plot = CkPlot->isChecked();
    // For curves, row 1's amount becomes the curve maximum. The stored curveMax_ is used when it
    // matches a preset; otherwise defaultCurveMax_ is used.
    if (plot) {
        CkMore->setChecked(false);
        const QString max = LocaleNumberText(curveMax_);
        const int i = CbW[1]->findText(max);
        CbW[1]->setEditText(i >= 0 ? max : LocaleNumberText(defaultCurveMax_));
    }
    CkMore->setEnabled(!plot);
    // The charge check and the mineral switch share one slot; only one is visible at a time, and
    // neither is visible during a temperature change.
    ChChrg->setVisible(!plot && !CkTemp->isChecked());
    ChPHS->setEnabled(plot);
    CbT0->setEnabled(plot);
    CbStep->setEnabled(plot);
    SetLabelColour(LbStep, plot ? NavyColour() : QColor(Qt::gray));
    if (CkTemp->isChecked())
        FillTemperatureBoxes();
    // Leaving curve mode always clears the mineral switch, so PHASES_OFF is written as 0.
    if (!plot)
        ChPHS->setChecked(false);
    // Without curves the charge check takes the place of the mineral switch.
    ChPHS->setVisible(plot && !CkTemp->isChecked());
    Relayout();
}

void TFormAdd::CkTempClick()
{
    const bool temp = CkTemp->isChecked();
    PanelT->setVisible(temp);
    Panel1->setVisible(!temp);
    ChChrg->setVisible(!temp && !CkPlot->isChecked());
    ChPHS->setVisible(!temp && CkPlot->isChecked());
    CkMore->setEnabled(!temp && !CkPlot->isChecked());
    if (temp) {
        FillTemperatureBoxes();
        CkMore->setChecked(false);
        // PanelT moves to 7 pixels below Panel1's top, over the hidden Panel1.
        PanelT->move(PanelT->x(), Panel1->y() + 7);
    }
    Relayout();
}

void TFormAdd::FillTemperatureBoxes()
{
    const bool plot = CkPlot->isChecked();
    // For curves the boxes show the profile start and end. Otherwise they show the water's own
    // temperature, read-only in CbT0, and the target.
    CbT0->setEditText(LocaleNumberText(plot ? profileStart_ : inputTemp_));
    CbT->setEditText(LocaleNumberText(plot ? profileEnd_ : targetTemp_));
}

void TFormAdd::CkAllReacsClick()
{
    // The row lists are rebuilt, row 1 goes back to HCl, and the title shows the new count of
    // chemicals.
    InitReactantRows();
    UpdateTitle();
    SelectText(CBnam[1], QStringLiteral("HCl"));
    CBnameChange(1);
}

void TFormAdd::ChPHSClick()
{
    UpdateTitle();
}

// The switches, buttons and options follow the reactant rows (one row, four rows or the
// temperature boxes); the dialog is as high as what is shown.
void TFormAdd::Relayout()
{
    // Example: Panel1 at y 34 with height 58 gives top 96, so CkMore sits at 96, CkTemp at 120 and
    // CkPlot at 144; top then becomes 174. With ChPHS visible there, ChChrg moves to 198, the
    // buttons to 230 and Line to 270. isVisibleTo works before the dialog is shown.
    int top = Panel1->y() + Panel1->height() + 4;
    if (CkTemp->isChecked())
        top = PanelT->y() + PanelT->height() + 10;
    else if (CkMore->isChecked())
        top = Panel2->y() + Panel2->height() + 4;
    CkMore->move(CkMore->x(), top);
    CkTemp->move(CkTemp->x(), top + 24);
    CkPlot->move(CkPlot->x(), top + 48);
    LbStep->move(LbStep->x(), top + 49);
    CbStep->move(CbStep->x(), top + 47);
    top += 78;
    if (ChPHS->isVisibleTo(this)) {
        ChPHS->move(ChPHS->x(), top);
        top += 24;
    }
    ChChrg->move(ChChrg->x(), top);
    if (ChChrg->isVisibleTo(this) || ChPHS->isVisibleTo(this))
        top += 32;
    for (QPushButton* b : {BtBack, BtHelp, BtSetup, BtRun})
        b->move(b->x(), top);
    Line->move(Line->x(), top + 40);
    TReacDialog::Relayout();
}

void TFormAdd::UpdateTitle()
{
    QString title;
    // With the CO2, pe or no-minerals option the title is generic. Otherwise it gives the number
    // of entries in row 1's list.
    if (ChCO2->isChecked() || ChPE->isChecked() || ChPHS->isChecked())
        title = Tr(engl_, "   Reactions", "   Reaktionen");
    else
        title = engl_ ? QStringLiteral("   Reactions with %1 chemicals").arg(CBnam[1]->count())
                      : QStringLiteral("   Reaktionen mit %1 Chemikalien").arg(CBnam[1]->count());
    setWindowTitle(title + OptionsSuffix(ChPHS->isChecked()));
}

// ---- Activation: the stored settings, once when the dialog is shown ----

void TFormAdd::Activate()
{
    // Order matters. The settings set the switches first, then CkMore is checked if any extra row
    // is on. ChPHS and CbStep are disabled so that CkPlotClick can enable them for the current
    // curve state, and CBnameChange(1) refreshes row 1's formula and molar mass.
    ReadReacSettings();
    SetCaptions();
    CkMore->setChecked(Ck[2]->isChecked() || Ck[3]->isChecked() || Ck[4]->isChecked());
    ChPHS->setEnabled(false);
    CbStep->setEnabled(false);
    ChChrg->setEnabled(!pureWater_);
    SetLabelColour(LbStep, QColor(Qt::gray));
    CkPlotClick();
    CBnameChange(1);
}

void TFormAdd::ReadReacSettings()
{
    struct Row {
        double typed = 0, nameAmount = 0;
        std::string unit, name;
    };
    // Index 0 is unused so that rows match the keys REA_*_1 to REA_*_4. REA_UNIT_n holds the typed
    // amount and its unit, and REA_NAME_n holds the amount in mmol and the name.
    std::array<Row, 5> rows;
    bool openCo2 = false, peFix = false, allReacs = false, charge = false, temp = false, setup = false;
    double peFixValue = 0;
    int steps = 0;
    std::string inputPath;
    {
        PAR par;
        engl_ = par.IsSet("ENGL");
        openCo2 = par.IsSet("REAC_PCO2") || par.IsSet("PCO2");
        peFix = par.IsSet("REAC_PE_FIX");
        // At most 31 characters of the fixed-pe reagent are kept.
        peReagent_ = par.Text("PE_FIX").substr(0, 31);
        peFixValue = par.GetVal("PE_FIX");
        maxAmount_ = par.GetVal("REAC_MAX");
        curveMax_ = par.GetVal("GRAF_RMAX");
        inputPath = par.JoinKeyPaths("FILENAME", "DIR_INP");
        steps = par.GetInt("GRAF_PH");
        allReacs = par.IsSet("SHOW_ALL_REACS");
        charge = par.IsSet("REAC_CHRG");
        temp = par.IsSet("REAC_TEMP");
        setup = par.IsSet("REAC_SETUP") || par.IsSet("PCO2");
        for (int n = 1; n <= 4; ++n) {
            const std::string unitKey = "REA_UNIT_" + std::to_string(n);
            const std::string nameKey = "REA_NAME_" + std::to_string(n);
            rows[n] = {par.GetVal(unitKey), par.GetVal(nameKey), par.Text(unitKey), par.Text(nameKey)};
        }
        targetTemp_ = par.GetVal("REA_T");
        profileStart_ = par.GetVal2("PLOT_TEMP");
        profileEnd_ = par.GetVal3("PLOT_TEMP");
    }
    LoadChemLists();
    const SOL input(inputPath);
    pureWater_ = IsPureWaterInput(true);
    const double pe = input.Const("pE");
    // A pe constant of the input file wins; a pe of exactly 0 counts as absent and falls back to
    // the stored fixed value.
    CBpe->setEditText(LocaleNumberText(pe != 0 ? pe : peFixValue));
    SelectText(CbStep, QString::number(steps));
    CkAllReacs->setChecked(allReacs);
    ChChrg->setChecked(charge);
    CkTemp->setChecked(temp);
    if (setup)
        BtSetupClick();
    for (int n = 1; n <= 4; ++n) {
        CbW[n]->setEditText(LocaleNumberText(rows[n].typed));
        {
            const QSignalBlocker block(CB[n]);
            // The unit is selected without signals, and unitIndex_ is synced before
            // SelectReactant. SelectReactant may switch the unit back to mmol when the reactant
            // has no molar mass.
            SelectText(CB[n], QFromCp1252(rows[n].unit));
        }
        unitIndex_[n] = CB[n]->currentIndex();
        SelectReactant(rows[n].name, n);
        if (n > 1) {
            const QSignalBlocker block(Ck[n]);
            Ck[n]->setChecked(rows[n].nameAmount > 0);
            CkClick(n);
        }
    }
    inputTemp_ = input.Const("temp");
    // WriteReacSettings stores -1 when no single temperature change was chosen, so here the target
    // defaults to 20 degrees above the water (10 °C gives 30).
    if (!(targetTemp_ > 0))
        targetTemp_ = inputTemp_ + 20.0;
    FillTemperatureBoxes();
    ChCO2->setChecked(openCo2);
    ChCO2Click();
    ChPE->setChecked(peFix);
    ChPEClick();
}

void TFormAdd::SetCaptions()
{
    SetCommonCaptions();
    CkTemp->setText(Tr(engl_, "change of temperature", "Temperatur-Änderung"));
    CkPlot->setText(Tr(engl_, "plot titration curves, etc.", "Titrationskurven etc."));
    CkMore->setText(Tr(engl_, "two or more reactants", "2 oder mehr Reaktanten"));
    LbStep->setText(Tr(engl_, "Number of reaction steps", "Anzahl Reaktionsschritte"));
    LabT1->setText(Tr(engl_, "change of T:", "T-Änderung:"));
    ChPHS->setText(Tr(engl_, " without Mineral precipitation and/or dissolution",
                      " ohne Mineral-Fällung und/oder -Auflösung"));
    ChChrg->setText(Tr(engl_, " Check charge balance before reaction", " Prüfe Ionenbilanz vor der Reaktion"));
    CkAllReacs->setText(Tr(engl_, " show all reactants", " alle Reaktanten anzeigen"));
    ChPHS->setToolTip(Tr(engl_, " Ignores phase equilibria ", " Gleichgewichtsrechnung ohne Mineralphasen "));
    for (int n = 2; n <= 4; ++n)
        Ck[n]->setToolTip(Tr(engl_, " enable reaction ", " Einschalten der Reaktion "));
    UpdateTitle();
}

// ---- Start, back, help ----

bool TFormAdd::FieldsUsable()
{
    const auto usable = [](QComboBox* box, const NumUse& use = {}) { return NumFieldCheck::Usable(box, use); };
    // Temperatures are accepted up to 100 °C. The start temperature is checked only for curves,
    // since that box is disabled otherwise.
    if (CkTemp->isChecked()) {
        NumUse temperature;
        temperature.maximum = 100.0;
        temperature.unit = QStringLiteral("°C");
        if (CkPlot->isChecked() && !usable(CbT0, temperature))
            return false;
        if (!usable(CbT, temperature))
            return false;
        // A change to the water's own temperature changes nothing.
        if (!CkPlot->isChecked() && FieldNumber(CbT) == inputTemp_) {
            ShowMessage((engl_ ? QStringLiteral("%1: %2 °C is the temperature of the water itself.\nPlease enter "
                                                "another temperature.")
                               : QStringLiteral("%1: %2 °C ist die Temperatur des Wassers selbst.\nBitte geben Sie "
                                                "eine andere Temperatur ein."))
                            .arg(NumFieldCheck::Of(CbT)->Caption(), CbT->currentText().trimmed()));
            CbT->setFocus();
            return false;
        }
    } else {
        // Row 1 is always checked. Rows 2 to 4 are checked only when they are both shown and
        // enabled.
        for (int n = 1; n <= 4; ++n)
            if ((n == 1 || (CkMore->isChecked() && Ck[n]->isChecked())) && !usable(CbW[n]))
                return false;
    }
    if (ChPE->isChecked() && !usable(CBpe))
        return false;
    // Checks the fixed-pe box when used and then the CO2 setting; the first box that fails stops
    // the run.
    return Co2Usable();
}

void TFormAdd::BtRunClick()
{
    // A box whose number cannot be used is named, with the reason, and nothing is written.
    if (!FieldsUsable())
        return;
    // A reaction curve runs up to the amount of row 1: nothing to dose is no curve.
    if (CkPlot->isChecked() && !CkTemp->isChecked()) {
        const std::optional<double> max =
            AmountMmol(TypedAmount(1), QToCp1252(CB[1]->currentText()), molarMass_[1]);
        if (!max || !(*max > 0)) {
            ShowMessage(CurveMaximumRefused(engl_));
            return;
        }
    }
    WriteReacSettings();
    // Set before close so that the caller can read it: 2 runs curves and 1 runs a single reaction.
    RunMode = CkPlot->isChecked() ? 2 : 1;
    close();
}

void TFormAdd::WriteReacSettings()
{
    PAR par;
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        const std::string name = QToCp1252(CBnam[n]->currentText());
        par.SetVal("REA_UNIT_" + s, TypedAmount(n));
        par.PutStr("REA_UNIT_" + s, QToCp1252(CB[n]->currentText()));
        // Limited once: the maximum rewritten into a mass unit need not read back below it.
        const double mmol = std::max(0.0, ReactantAmountMmol(n));
        par.SetVal("REA_NAME_" + s, mmol);
        par.PutStr("REA_NAME_" + s, name);
        par.SetVal("REAC_" + s, mmol);
        par.PutStr("REAC_" + s, name);
    }
    const bool plot = CkPlot->isChecked();
    const bool temp = CkTemp->isChecked();
    if (plot) {
        const std::optional<double> max =
            AmountMmol(TypedAmount(1), QToCp1252(CB[1]->currentText()), molarMass_[1]);
        // The curve maximum is row 1's amount in mmol without the limit, or 0 when it cannot be
        // converted.
        par.SetVal("GRAF_RMAX", max ? *max : 0);
    }
    // The profile temperatures are written only when the temperature change and curves are both
    // on.
    par.SetVal("PLOT_TEMP", temp && plot ? 1 : 0);
    if (temp && plot) {
        par.SetVal2("PLOT_TEMP", FieldNumber(CbT0));
        par.SetVal3("PLOT_TEMP", FieldNumber(CbT));
    }
    par.SetVal("REA_T", temp && !plot ? FieldNumber(CbT) : -1);
    // 0 when row 1's unit contains "mmol", 1 otherwise.
    par.SetVal("UNIT", CB[1]->currentText().contains(QStringLiteral("mmol")) ? 0 : 1);
    par.SetVal("PCO2", ChCO2->isChecked() ? 1 : 0);
    par.SetVal("IS_PE_FIX", ChPE->isChecked() ? 1 : 0);
    WriteFixedPe(par);
    par.SetVal("REAC_SETUP", OptionsOpen() ? 1 : 0);
    par.SetVal("REAC_TEMP", temp ? 1 : 0);
    par.SetVal("PHASES_OFF", ChPHS->isChecked() ? 1 : 0);
    par.SetVal("REAC_CHRG", ChChrg->isChecked() ? 1 : 0);
    // GRAF_PH and GRAF_REAC both receive the chosen step count; ReadReacSettings restores it from
    // GRAF_PH.
    par.SetVal("GRAF_PH", CbStep->currentText().toInt());
    par.SetVal("GRAF_REAC", CbStep->currentText().toInt());
    par.SetVal("SHOW_ALL_REACS", CkAllReacs->isChecked() ? 1 : 0);
    par.SetVal("REAC_PCO2", ChCO2->isChecked() ? 1 : 0);
    par.SetVal("REAC_PE_FIX", ChPE->isChecked() ? 1 : 0);
    CheckCharge = ChChrg->isChecked();
}

void TFormAdd::ShowHelp()
{
    // Each entry gives the English caption, the German caption and the help topic key.
    ShowHelpTopics(this, {{"Addition of Chemicals", "Chemikalien-Zugabe", "H_REAC_PARAM"},
                          {"List of Chemicals", "Chemikalien-Liste", "H_REAC_LIST"},
                          {"Open/Closed System", "Offenes/Geschlossenes System", "H_REAC_OPEN"},
                          {"pH Tables", "pH-Tabellen", "H_REAC_PHTAB"},
                          {"Examples", "Beispiele", "H_REAC_EXMPL"}});
}

