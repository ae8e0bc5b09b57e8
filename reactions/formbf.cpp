/*
 * Builds and runs the dialog that prepares a solution from pure water, the input water and up to
 * four chemicals, each row with a volume, an amount in its unit, and a density that matters only
 * for weight percent. The constructor builds the widgets, fills row 1's preset lists and copies
 * them to rows 2..4. The first show reads the stored settings into the boxes once. Row handlers
 * keep enabled states, defaults, density lookups and amount presets in step as the user edits.
 * Start checks the used boxes, computes the amounts, writes them to the settings and opens
 * TFormBf2; only its acceptance closes this dialog with RunMode 1.
 */
#include "formbf.h"

#include "chemserv.h"
#include "formbf2.h"
#include "formparts.h"
#include "ndens.h"
#include "ngas.h"
#include "numcheck.h"
#include "numfmt.h"
#include "par.h"
#include "qcp1252.h"
#include "sdata.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Columns of a row: switch, volume, chemical, amount, unit, density.
constexpr int XCk = 10, XVol = 34, XName = 124, XAmount = 290, XUnit = 380, XDens = 470;
// Widths of the columns above; row n sits at RowTop + n * RowStep, so the H2O row (n = 0) is at 56
// and the four chemical rows are at 86, 116, 146 and 176.
constexpr int WVol = 82, WName = 158, WAmount = 82, WUnit = 82, WDens = 82;
constexpr int RowTop = 56, RowStep = 30, RowHeight = 24;
constexpr int PanelWidth = 566;

QComboBox* MakeBox(QWidget* parent, const QString& name, int x, int y, int w, bool editable)
{
    QComboBox* box = MakeComboBox(parent, name, x, y, w, RowHeight, editable);
    // The drop-down shows up to 16 entries before it scrolls.
    box->setMaxVisibleItems(16);
    return box;
}

QLabel* MakeRowLabel(QWidget* parent, const QString& name, int x, int y, int w, int h = RowHeight)
{
    return MakeLabel(parent, name, x, y, w, h);
}

// Texts set by the dialog itself are no user edits: the change handlers do not run for them.
void SetBoxText(QComboBox* box, const QString& text)
{
    const QSignalBlocker block(box);
    box->setEditText(text);
}

// Replaces the list without running change handlers; clear() would also empty an editable box's
// text, so the shown text is put back afterwards.
void FillBox(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    if (box->isEditable())
        box->setEditText(text);
}

// Text that does not parse as a number counts as neither empty nor zero, so the default is not
// written over it and the field check at Start reports it.
bool EmptyOrZero(const QComboBox* box)
{
    double v = 0;
    const QString text = box->currentText().trimmed();
    return text.isEmpty() || (LocaleToDouble(text, v) && v == 0);
}

} // namespace

TFormBf::TFormBf(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormBf"));
    // -1 stands for closed without a run; only BtRunClick sets 1, after the preparation dialog was
    // accepted.
    RunMode = -1;
    CheckCharge = false;
    {
        PAR par;
        // engl_ must be known before BuildControls, because the field checks created there receive
        // its value.
        engl_ = par.IsSet("ENGL");
    }
    BuildControls();
    densities_ = std::make_unique<NDENS>();
    co2_ = std::make_unique<NGAS>();
    co2_->Init(CBCO2u, CBCO2, LbCO2);
    // The lambda reads x() and y() on each call, so the point follows the dialog when it moves.
    co2_->Connect([this] { return QPoint(x() + 100, y() + 150); });

    // Row 1's lists, copied to rows 2..4.
    FillBox(CbW[0], BufAmountPresets(BufMmol));
    FillBox(CbV[0], BufVolumePresets());
    FillBox(CbD[0], BufDensityPresets());
    FillBox(CB[0], BufUnitTexts(engl_));
    // Row 1 starts with the first unit in the list.
    CB[0]->setCurrentIndex(0);
    FillBufferBox(CBnam[0], true);
    // Indices 1..3 are rows 2..4; each gets row 1's items in the same order, so an index means the
    // same entry in every row.
    for (size_t i = 1; i < 4; ++i) {
        using BoxPair = std::pair<QComboBox*, QComboBox*>;
        for (auto [from, to] : std::initializer_list<BoxPair>{
                 {CbW[0], CbW[i]}, {CbV[0], CbV[i]}, {CbD[0], CbD[i]}, {CB[0], CB[i]}, {CBnam[0], CBnam[i]}}) {
            QStringList items;
            for (int k = 0; k < from->count(); ++k)
                items << from->itemText(k);
            FillBox(to, items);
        }
        // Only the activated signal is connected to the row handlers, and setCurrentIndex does not
        // emit it, so these selections run no handler.
        const QSignalBlocker block(CB[i]);
        CB[i]->setCurrentIndex(CB[0]->currentIndex());
        CBnam[i]->setCurrentIndex(CBnam[0]->currentIndex());
    }
    FillBox(CbV0, BufVolumePresets());
    FillBox(CbVS, BufVolumePresets());

    // The formula labels stay hidden; CBnameChange still reads their text for the name box's
    // tooltip.
    for (QLabel* label : Lnam)
        label->hide();
    // The input-water row shares its y with the H2O row and starts hidden, with its switch and
    // volume box disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Line, LbSol, Shape1, CkS, CbVS, LDens, LbNote})
        w->hide();
    CkS->setEnabled(false);
    CbVS->setEnabled(false);
    BtSetup->setEnabled(false);

    // Collapsed, the dialog ends at Line's bottom edge (315 with these constants), so Line and
    // PanelC fall outside; expanded it adds PanelC's 130 and a 27 margin, giving 472.
    collapsedHeight_ = Line->y() + 3;
    expandedHeight_ = Line->geometry().bottom() + 1 + PanelC->height() + 27;
    // Panel1's width plus its left margin on both sides: 566 + 2 * 8 = 582, so the maximum size is
    // 640 by 519.
    const int w = Panel1->width() + 2 * Panel1->x();
    resize(w, collapsedHeight_);
    setMinimumSize(w, collapsedHeight_);
    setMaximumSize(static_cast<int>(w * 1.1), static_cast<int>(expandedHeight_ * 1.1));
    SetCaptions();
}

TFormBf::~TFormBf() = default;

void TFormBf::BuildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    // Room for the two header lines, the H2O row, four chemical rows and the two-line density
    // note: 56 + 150 + 46 = 252.
    Panel1->setGeometry(8, 8, PanelWidth, RowTop + 5 * RowStep + 46);

    LbVol = MakeRowLabel(Panel1, QStringLiteral("LbVol"), XVol, 24, WVol);
    LbConc = MakeRowLabel(Panel1, QStringLiteral("LbConc"), XAmount, 6, WAmount + WUnit);
    LbConc2 = MakeRowLabel(Panel1, QStringLiteral("LbConc2"), XAmount, 24, WAmount + WUnit + 10);
    LbDens = MakeRowLabel(Panel1, QStringLiteral("LbDens"), XDens, 6, WDens);
    LbDens2 = MakeRowLabel(Panel1, QStringLiteral("LbDens2"), XDens, 24, WDens);
    LbNote = MakeRowLabel(Panel1, QStringLiteral("LbNote"), XName, 6, WName);
    QFont bold = LbConc->font();
    bold.setBold(true);
    for (QLabel* head : {LbVol, LbConc, LbDens})
        head->setFont(bold);

    // The input-water row (never offered) and the pure-water row.
    const int ys = RowTop;
    Shape1 = new QFrame(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    // A frame around the input-water switch, volume and name, 4 px outside them on the left and
    // right.
    Shape1->setGeometry(XCk - 4, ys - 3, XName + WName - XCk + 8, RowHeight + 6);
    CkS = new QCheckBox(Panel1);
    CkS->setObjectName(QStringLiteral("CkS"));
    CkS->setGeometry(XCk, ys, 20, RowHeight);
    CbVS = MakeBox(Panel1, QStringLiteral("CbVS"), XVol, ys, WVol, true);
    LbSol = MakeRowLabel(Panel1, QStringLiteral("LbSol"), XName + 4, ys, WName);

    // The H2O row takes the same y as the hidden input-water row.
    const int y0 = RowTop;
    Ck0 = new QCheckBox(Panel1);
    Ck0->setObjectName(QStringLiteral("Ck0"));
    Ck0->setGeometry(XCk, y0, 20, RowHeight);
    CbV0 = MakeBox(Panel1, QStringLiteral("CbV0"), XVol, y0, WVol, true);
    LbH2O = MakeRowLabel(Panel1, QStringLiteral("LbH2O"), XName + 4, y0, WName);
    LbH2O->setText(QStringLiteral("H2O"));

    for (int n = 1; n <= 4; ++n)
        BuildRow(n, RowTop + n * RowStep);

    // The density note sits below the last row (y 208), right-aligned over the amount, unit and
    // density columns, with room for two lines.
    LDens = MakeRowLabel(Panel1, QStringLiteral("LDens"), XAmount, RowTop + 5 * RowStep + 2, PanelWidth - XAmount - 8, 36);
    LDens->setWordWrap(true);
    LDens->setAlignment(Qt::AlignRight | Qt::AlignTop);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(8, Panel1->geometry().bottom() + 6, PanelWidth, 40);
    BtBack = MakeButton(Panel3, QStringLiteral("BtBack"), 0, 6, 110);
    BtHelp = MakeButton(Panel3, QStringLiteral("BtHelp"), 120, 6, 32, QStringLiteral("?"));
    BtSetup = MakeButton(Panel3, QStringLiteral("BtSetup"), 160, 6, 40, QStringLiteral("..."));
    // Start is right-aligned in the panel: x = 566 - 150 = 416.
    BtRun = MakeButton(Panel3, QStringLiteral("BtRun"), PanelWidth - 150, 6, 150);

    Line = new QFrame(this);
    Line->setObjectName(QStringLiteral("Line"));
    Line->setFrameShape(QFrame::HLine);
    Line->setGeometry(8, Panel3->geometry().bottom() + 8, PanelWidth, 3);
    // BuildOptions must follow Line, since PanelC is placed from Line's geometry.
    BuildOptions();

    connect(Ck0, &QCheckBox::clicked, this, [this] { Ck0Click(); });
    connect(CkS, &QCheckBox::clicked, this, [this] { CkSClick(); });
    // The captions are functions, read when a message is shown, so they use the language and names
    // as they are at that time.
    const std::pair<QComboBox*, std::function<QString()>> waters[] = {
        {CbV0, [this] { return Tr(engl_, "Volume of H2O", "Volumen H2O"); }},
        {CbVS, [this] { return Tr(engl_, "Volume of the input water", "Volumen des Inputwassers"); }}};
    for (const auto& [box, caption] : waters) {
        auto* check = new NumFieldCheck(
            box, engl_, false, [this] { return QPoint(x() + 10, y() + 20); }, caption);
        // n = 0 matches no chemical row, so CBwertChange only hides the density note for the water
        // volumes.
        connect(check, &NumFieldCheck::checked, this, [this, b = box] { CBwertChange(b, 0); });
    }
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
    connect(BtBack, &QPushButton::clicked, this, [this] { BtBackClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
    connect(BtSetup, &QPushButton::clicked, this, [this] { BtSetupClick(); });
}

void TFormBf::BuildRow(int n, int y)
{
    // Row n (1..4) is kept at index n - 1 in every row array.
    const auto i = static_cast<size_t>(n - 1);
    Ck[i] = new QCheckBox(Panel1);
    Ck[i]->setObjectName(QStringLiteral("Ck%1").arg(n));
    Ck[i]->setGeometry(XCk, y, 20, RowHeight);
    CbV[i] = MakeBox(Panel1, QStringLiteral("CbV%1").arg(n), XVol, y, WVol, true);
    CBnam[i] = MakeBox(Panel1, QStringLiteral("CBnam%1").arg(n), XName, y, WName, false);
    CbW[i] = MakeBox(Panel1, QStringLiteral("CbW%1").arg(n), XAmount, y, WAmount, true);
    CB[i] = MakeBox(Panel1, QStringLiteral("CB%1").arg(n), XUnit, y, WUnit, false);
    CbD[i] = MakeBox(Panel1, QStringLiteral("CbD%1").arg(n), XDens, y, WDens, true);
    // The formula label lies just below the name box.
    Lnam[i] = MakeRowLabel(Panel1, QStringLiteral("Lnam%1").arg(n), XName, y + RowHeight, WName);

    connect(Ck[i], &QCheckBox::clicked, this, [this, n] { CkClick(n); });
    connect(CBnam[i], &QComboBox::activated, this, [this, n] { CBnameChange(n); });
    connect(CB[i], &QComboBox::activated, this, [this, n] { CBunitChange(n); });
    // The inner lambda reads the chemical name when the message is built, so a caption reads e.g.
    // "Amount of HCl" for the chemical chosen at that moment.
    const auto caption = [this, i](const char* english, const char* german) {
        return [this, i, english, german] {
            return (engl_ ? QString::fromUtf8(english) : QString::fromUtf8(german)).arg(CBnam[i]->currentText());
        };
    };
    const std::pair<QComboBox*, std::function<QString()>> boxes[] = {
        {CbV[i], caption("Volume of %1", "Volumen von %1")},
        {CbW[i], caption("Amount of %1", "Menge an %1")},
        {CbD[i], caption("Density of %1", "Dichte von %1")}};
    for (const auto& [box, name] : boxes) {
        auto* check = new NumFieldCheck(
            box, engl_, false, [this] { return QPoint(x() + 10, this->y() + 20); }, name);
        // The box is passed on so that CBwertChange can tell an amount change from a volume or
        // density change.
        connect(check, &NumFieldCheck::checked, this, [this, b = box, n] { CBwertChange(b, n); });
    }
}

void TFormBf::BuildOptions()
{
    PanelC = new QFrame(this);
    PanelC->setObjectName(QStringLiteral("PanelC"));
    PanelC->setAutoFillBackground(true);
    QPalette pal = PanelC->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    PanelC->setPalette(pal);
    PanelC->setGeometry(8, Line->geometry().bottom() + 6, PanelWidth, 130);
    ChCO2 = new QCheckBox(PanelC);
    ChCO2->setObjectName(QStringLiteral("ChCO2"));
    ChCO2->setGeometry(8, 6, 200, RowHeight);
    LbCO2 = MakeRowLabel(PanelC, QStringLiteral("LbCO2"), 214, 6, 150);
    CBCO2 = MakeBox(PanelC, QStringLiteral("CBCO2"), 370, 6, 90, true);
    CBCO2u = MakeBox(PanelC, QStringLiteral("CBCO2u"), 466, 6, 90, false);
    ChPE = new QCheckBox(PanelC);
    ChPE->setObjectName(QStringLiteral("ChPE"));
    ChPE->setGeometry(8, 36, 200, RowHeight);
    LbPE = MakeRowLabel(PanelC, QStringLiteral("LbPE"), 214, 36, 150);
    CBpe = MakeBox(PanelC, QStringLiteral("CBpe"), 370, 36, 90, true);
    new NumFieldCheck(
        CBpe, engl_, true, [this] { return QPoint(x() + 10, y() + 20); },
        [this] { return Tr(engl_, "pe value", "pe-Wert"); });
    CBpe->addItems({QStringLiteral("-4"), QStringLiteral("-2"), QStringLiteral("-1"), QStringLiteral("0"),
                    QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
                    QStringLiteral("10"), QStringLiteral("12")});
    ChPHS = new QCheckBox(PanelC);
    ChPHS->setObjectName(QStringLiteral("ChPHS"));
    ChPHS->setGeometry(8, 66, 360, RowHeight);
    ChChrg = new QCheckBox(PanelC);
    ChChrg->setObjectName(QStringLiteral("ChChrg"));
    ChChrg->setGeometry(8, 96, 360, RowHeight);
    LbStep = MakeRowLabel(PanelC, QStringLiteral("LbStep"), 370, 66, 186);
    CbStep = MakeBox(PanelC, QStringLiteral("CbStep"), 466, 96, 90, false);
    // Step counts 10, 20, ... 100; FormActivate selects the stored GRAF_PH value among them.
    for (int s = 10; s <= 100; s += 10)
        CbStep->addItem(QString::number(s));
    // The option panel stays hidden until BtSetupClick expands the dialog.
    PanelC->hide();

    connect(ChCO2, &QCheckBox::clicked, this, [this] { ChCO2Click(); });
    connect(ChPE, &QCheckBox::clicked, this, [this] { ChPEClick(); });
    connect(ChPHS, &QCheckBox::clicked, this, [this] { ChPHSClick(); });
}

// ---- Activation --------------------------------------------------------------------------------

void TFormBf::showEvent(QShowEvent* event)
{
    // Runs on every show; FormActivate itself returns after the first one.
    QDialog::showEvent(event);
    FormActivate();
}

void TFormBf::FormActivate()
{
    // The settings are read once: a later activation (after a message, the help or the input
    // preparation) keeps what the user has chosen and typed since.
    if (activated_)
        return;
    activated_ = true;
    {
        // The settings object serves the whole block, including the chemical lists loaded next.
        PAR par;
        engl_ = par.IsSet("ENGL");
        pco2Set_ = par.IsSet("PCO2");
        redoxReagent_ = par.Text("PE_FIX");
        LoadChemLists();
        {
            // The input water's pe is shown when it is not zero; a pe of 0 is treated as unset,
            // and the stored PE_FIX value is shown instead.
            const SOL input(par.JoinKeyPaths("FILENAME", "DIR_INP"));
            const double pe = input.Const("pE");
            SetBoxText(CBpe, BufNumberText(pe != 0 ? pe : par.GetVal("PE_FIX")));
        }
        {
            const QSignalBlocker block(CbStep);
            // A stored step count that is not in the list gives index -1; WriteBufSettings then
            // leaves the step keys as they are.
            CbStep->setCurrentIndex(CbStep->findText(QString::number(par.GetInt("GRAF_PH"))));
        }
        ChChrg->setChecked(false);
        SetBoxText(CbVS, BufNumberText(par.GetVal("BUF_VOL_S")));
        SetBoxText(CbV0, BufNumberText(par.GetVal("BUF_VOL_0")));
        // The input water counts as chosen when its stored volume is positive. setChecked does not
        // emit clicked, so the handler is called by hand.
        CkS->setChecked(par.GetVal("BUF_VOL_S") > 0);
        CkSClick();
        Ck0->setChecked(par.GetVal("BUF_VOL_0") > 0);
        Ck0Click();
        // Key layout, mirrored in WriteBufSettings: BUF_VOL_n holds volume and density, BUF_UNIT_n
        // the amount and the unit text, and BUF_NAME_n the chemical name, with a value that
        // switches the row on when positive.
        for (int n = 1; n <= 4; ++n) {
            const auto i = static_cast<size_t>(n - 1);
            const std::string vol = "BUF_VOL_" + std::to_string(n);
            const std::string unit = "BUF_UNIT_" + std::to_string(n);
            const std::string name = "BUF_NAME_" + std::to_string(n);
            SetBoxText(CbV[i], BufNumberText(par.GetVal(vol)));
            SetBoxText(CbD[i], BufNumberText(par.GetVal2(vol)));
            SetBoxText(CbW[i], BufNumberText(par.GetVal(unit)));
            {
                const QSignalBlocker block(CB[i]);
                CB[i]->setCurrentIndex(CB[i]->findText(QFromCp1252(par.Text(unit))));
            }
            SetRowChemical(n, par.Text(name));
            Ck[i]->setChecked(par.GetVal(name) > 0);
            // Fills defaults or zeros for the row and applies the unit's density rule and amount
            // presets.
            CkClick(n);
        }
    }
    // Runs again now that engl_ and the redox reagent have been read from the settings.
    SetCaptions();
    ChCO2->setChecked(pco2Set_);
    ChCO2Click();
    ChPE->setChecked(false);
    ChPEClick();
    ChPHS->setEnabled(false);
    CbStep->setEnabled(false);
    // The charge-balance check is offered only when IsPureWaterInput(true) is false.
    ChChrg->setEnabled(!IsPureWaterInput(true));
    LbStep->setEnabled(false);
}

void TFormBf::SetRowChemical(int n, const std::string& stored)
{
    const auto i = static_cast<size_t>(n - 1);
    // The stored name is selected only when its short name is a reactant or phase of a freshly
    // made SOL; otherwise, or when the text is not in the list, the first entry is used. An empty
    // list selects nothing.
    const std::string shortName = BufShortName(stored);
    const SOL fresh;
    int index = 0;
    if (!shortName.empty() && (fresh.HasName(PART_REA, shortName) || fresh.HasName(PART_PHS, shortName)))
        index = std::max(0, CBnam[i]->findText(QFromCp1252(stored)));
    {
        const QSignalBlocker block(CBnam[i]);
        CBnam[i]->setCurrentIndex(CBnam[i]->count() > 0 ? index : -1);
    }
    // ReactantFormula also writes the formula into the row's hidden label.
    molarMass_[i] = ReactantFormula(Lnam[i], QToCp1252(CBnam[i]->currentText()), engl_);
}

// ---- Rows --------------------------------------------------------------------------------------

int TFormBf::RowUnit(int n) const
{
    // The index in BufUnitTexts, compared with BufWeightPercent by the handlers.
    return CB[static_cast<size_t>(n - 1)]->currentIndex();
}

double TFormBf::BoxValue(const QComboBox* box)
{
    double v = 0;
    const QString text = box->currentText().trimmed();
    // Blank or unparsable text gives 0, so ComputeBufAmounts and the settings see 0 for it.
    if (text.isEmpty() || !LocaleToDouble(text, v))
        return 0;
    return v;
}

void TFormBf::EnableRow(int n, bool on)
{
    const auto i = static_cast<size_t>(n - 1);
    // The row's switch stays enabled, so the row can be switched on again.
    for (QWidget* w : std::initializer_list<QWidget*>{CbV[i], CBnam[i], CbW[i], CbD[i], CB[i]})
        w->setEnabled(on);
}

void TFormBf::CkClick(int n)
{
    const auto i = static_cast<size_t>(n - 1);
    const bool on = Ck[i]->isChecked();
    EnableRow(n, on);
    // Only empty or zero boxes get defaults (amount 1, 100 mL, density 1); values the user typed
    // stay.
    if (on) {
        if (EmptyOrZero(CbW[i]))
            SetBoxText(CbW[i], QStringLiteral("1"));
        if (EmptyOrZero(CbV[i]))
            SetBoxText(CbV[i], QStringLiteral("100"));
        if (EmptyOrZero(CbD[i]))
            SetBoxText(CbD[i], QStringLiteral("1"));
    } else {
        // A switched-off row is written to the settings with zeros.
        for (QComboBox* box : {CbW[i], CbV[i], CbD[i]})
            SetBoxText(box, QStringLiteral("0"));
    }
    // Re-applies the unit's density rule and amount presets to the row's new state.
    CBunitChange(n);
}

void TFormBf::Ck0Click()
{
    const bool on = Ck0->isChecked();
    LbH2O->setEnabled(on);
    CbV0->setEnabled(on);
    // A switched-on H2O row with no volume gets 100 mL; switched off, it gets 0.
    if (on && EmptyOrZero(CbV0))
        SetBoxText(CbV0, QStringLiteral("100"));
    else if (!on)
        SetBoxText(CbV0, QStringLiteral("0"));
}

void TFormBf::CkSClick()
{
    LbSol->setEnabled(CkS->isChecked());
}

void TFormBf::CBunitChange(int n)
{
    const auto i = static_cast<size_t>(n - 1);
    const int unit = RowUnit(n);
    // The density box is editable only for weight percent; for other units the density is set to 1
    // and the note is hidden.
    CbD[i]->setEnabled(unit == BufWeightPercent);
    if (unit == BufWeightPercent) {
        ShowChemDensity(n);
    } else {
        LDens->hide();
        SetBoxText(CbD[i], QStringLiteral("1"));
    }
    FillAmountPresets(CbW[i], unit);
}

void TFormBf::CBnameChange(int n)
{
    const auto i = static_cast<size_t>(n - 1);
    // For weight percent a new chemical needs its own density and its own concentration range in
    // the amount presets.
    if (RowUnit(n) == BufWeightPercent) {
        ShowChemDensity(n);
        FillAmountPresets(CbW[i], BufWeightPercent);
    } else {
        LDens->hide();
    }
    // The molar mass and the tooltip are refreshed for every unit, from the hidden formula label.
    molarMass_[i] = ReactantFormula(Lnam[i], QToCp1252(CBnam[i]->currentText()), engl_);
    CBnam[i]->setToolTip(QStringLiteral(" ") + Lnam[i]->text() + QStringLiteral(" "));
}

void TFormBf::CBwertChange(QComboBox* box, int n)
{
    const bool row = n >= 1 && n <= 4;
    const auto i = static_cast<size_t>(row ? n - 1 : 0);
    // A density typed by the user stays: only a change of the amount, on which the density of the
    // stock depends, looks the table up again.
    if (row && RowUnit(n) == BufWeightPercent) {
        if (box == CbW[i])
            ShowChemDensity(n);
    } else {
        LDens->hide();
    }
}

void TFormBf::ShowChemDensity(int n)
{
    const auto i = static_cast<size_t>(n - 1);
    // Density at 25 °C for the row's chemical at the typed amount; the box is filled in either
    // case below.
    const double rho = densities_->Density(QToCp1252(CBnam[i]->currentText()), BoxValue(CbW[i]), 25.0);
    SetBoxText(CbD[i], QString::fromStdString(numfmt::Fixed(rho, 5, 4, DecimalSeparator().toLatin1())));
    LDens->show();
    // A positive MaxConc means the table covers the chemical, so the note names the source;
    // otherwise it asks the user for a density.
    if (densities_->MaxConc() > 0) {
        LDens->setText(densitySource_);
        LDens->setToolTip(densityHint_);
    } else {
        LDens->setText(densityRequest_);
        LDens->setToolTip(QString());
    }
}

void TFormBf::FillAmountPresets(QComboBox* box, int unit)
{
    QStringList items = BufAmountPresets(unit);
    if (unit == BufWeightPercent) {
        const double amount = BoxValue(box);
        // For example, 150 typed with wt% becomes 1, and the message names the box and the 150
        // typed.
        if (amount > 100) {
            // No weight percent is above 100: the amount becomes 1, and the user is told so.
            const NumFieldCheck* check = NumFieldCheck::Of(box);
            const QString name = check ? check->Caption() : QString();
            const QString shown = box->currentText().trimmed();
            SetBoxText(box, QStringLiteral("1"));
            ShowMessageAt((engl_ ? QStringLiteral("%1: %2 is above 100 wt%.\nThe amount was set to 1 wt%.")
                                 : QStringLiteral("%1: %2 liegt über 100 Gew.-%.\nDie Menge wurde auf 1 Gew.-% gesetzt."))
                              .arg(name, shown),
                          x() + 10, y() + 20);
        }
        if (densities_->MaxConc() > 0)
            items << BufValueRange(densities_->Line2Value(), densities_->MaxConc());
    }
    // FillBox keeps the shown text, so a reset to 1 stays in the box.
    FillBox(box, items);
}

// ---- Options -----------------------------------------------------------------------------------

void TFormBf::ChCO2Click()
{
    const bool on = ChCO2->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CBCO2, CBCO2u, LbCO2})
        w->setVisible(on);
    UpdateTitle();
}

void TFormBf::ChPEClick()
{
    const bool on = ChPE->isChecked();
    CBpe->setVisible(on);
    LbPE->setVisible(on);
    UpdateTitle();
}

void TFormBf::ChPHSClick()
{
    UpdateTitle();
}

void TFormBf::BtSetupClick()
{
    // The height decides the toggle: collapsed (315) is below 472, so the panel opens; a dialog at
    // 472 or taller collapses.
    const bool expand = height() < expandedHeight_;
    Line->setVisible(expand);
    PanelC->setVisible(expand);
    resize(width(), expand ? expandedHeight_ : collapsedHeight_);
}

void TFormBf::UpdateTitle()
{
    const QString base = Tr(engl_, "Prepare solutions", "Erzeuge Lösungen und Puffer");
    // Without options the title counts the entries of row 1's chemical list.
    if (!ChCO2->isChecked() && !ChPE->isChecked() && !ChPHS->isChecked()) {
        setWindowTitle((engl_ ? QStringLiteral("   %1 using %2 chemicals") : QStringLiteral("   %1 aus %2 Chemikalien"))
                           .arg(base)
                           .arg(CBnam[0]->count()));
        return;
    }
    QString title = QStringLiteral("   ") + base;
    if (ChCO2->isChecked())
        title += Tr(engl_, " | pCO2 fixed", " | pCO2 fixiert");
    if (ChPE->isChecked())
        title += Tr(engl_, " | pe fixed", " | pe fixiert");
    if (ChPHS->isChecked())
        title += Tr(engl_, " | no minerals", " | ohne Minerale");
    setWindowTitle(title);
}

void TFormBf::SetCaptions()
{
    SetCaptionsNextBack(engl_, BtRun, BtBack);
    SetHintHelp(engl_, BtHelp);
    UpdateTitle();
    ChCO2->setText(engl_ ? QStringLiteral(" \"Open CO2 System\"") : QStringLiteral(" offenes CO2-System"));
    ChPE->setText(engl_ ? QStringLiteral(" \"Open Redox System\"") : QStringLiteral(" offenes Redox-System"));
    LbStep->setText(Tr(engl_, "Number of reaction steps", "Anzahl Reaktionsschritte"));
    LbVol->setText(QStringLiteral("Vol [mL]"));
    LbConc->setText(Tr(engl_, "Amount", "Menge"));
    LbConc2->setText(Tr(engl_, "[mmol, mg or wt%]", "[mmol, mg oder Gew.-%]"));
    LbDens->setText(Tr(engl_, "Density", "Dichte"));
    LbDens2->setText(QStringLiteral("[g/cm³]"));
    LbSol->setText(Tr(engl_, "Input water", "Inputwasser"));
    ChPHS->setText(Tr(engl_, " without Mineral precipitation/dissolution", " ohne Mineral-Fällung/Auflösung"));
    ChChrg->setText(Tr(engl_, " Check charge balance before reaction", " Prüfe Ionenbilanz vor der Reaktion"));
    BtSetup->setToolTip(Tr(engl_, " Additional conditions ", " Zusatz-Bedingungen "));
    ChPHS->setToolTip(Tr(engl_, " Ignores phase equilibria ", " Gleichgewichtsrechnung ohne Mineralphasen "));
    // Indices 1..3 are rows 2..4.
    for (size_t i = 1; i < 4; ++i)
        Ck[i]->setToolTip(Tr(engl_, " enable reaction ", " Einschalten der Reaktion "));
    LbPE->setText(Tr(engl_, "Fix pe value at", "pe fixieren bei"));
    const QString redox = HintRedoxFix(engl_, QFromCp1252(redoxReagent_));
    ChPE->setToolTip(redox);
    LbPE->setToolTip(redox);
    const QString co2 = Tr(engl_, " with CO2 gas exchange ", " mit CO2-Gas Austausch ");
    ChCO2->setToolTip(co2);
    LbCO2->setToolTip(co2);
    CbD[0]->setToolTip(Tr(engl_, " only for wt% ", "  nur für Gew.-% "));
    // Kept for ShowChemDensity, which picks one of these texts for the density note.
    densityRequest_ = Tr(engl_, "Please enter density value.", "Bitte Dichte-Wert eingeben.");
    densitySource_ = DensitySourceText(engl_);
    densityHint_ = DensitySourceHint(engl_);
}

// ---- Start -------------------------------------------------------------------------------------

void TFormBf::ComputeBufAmounts()
{
    // Rows of the array past the fourth keep their default values.
    std::array<BufRow, BufRowCount> rows;
    for (size_t i = 0; i < 4; ++i) {
        BufRow& r = rows[i];
        r.on = Ck[i]->isChecked();
        r.unit = CB[i]->currentIndex();
        r.amount = BoxValue(CbW[i]);
        r.volume = BoxValue(CbV[i]);
        r.molarMass = molarMass_[i];
        r.density = BoxValue(CbD[i]);
    }
    // A water volume counts only when its switch is on; otherwise 0 is passed.
    amounts_ = ::ComputeBufAmounts(rows, Ck0->isChecked() ? BoxValue(CbV0) : 0, CkS->isChecked() ? BoxValue(CbVS) : 0);
}

void TFormBf::WriteBufSettings()
{
    {
        PAR par;
        par.SetVal("BUF_VOL_0", BoxValue(CbV0));
        par.SetVal("BUF_VOL_S", BoxValue(CbVS));
        // The total volume from ComputeBufAmounts, so that must run first.
        par.SetVal4("BUF_VOL_0", amounts_.totalVolume);
        for (int n = 1; n <= 4; ++n) {
            const auto i = static_cast<size_t>(n - 1);
            const std::string num = std::to_string(n);
            const std::string name = QToCp1252(CBnam[i]->currentText());
            par.SetVal("BUF_VOL_" + num, BoxValue(CbV[i]));
            par.SetVal2("BUF_VOL_" + num, BoxValue(CbD[i]));
            par.SetVal3("BUF_VOL_" + num, amounts_.mmol[i]);
            // The concentration is stored as BUF_NAME_n's value, so a row with a positive
            // concentration is switched on at the next activation.
            par.SetVal("BUF_NAME_" + num, amounts_.concentration[i]);
            par.PutStr("BUF_NAME_" + num, name);
            par.SetVal("BUF_UNIT_" + num, BoxValue(CbW[i]));
            par.PutStr("BUF_UNIT_" + num, QToCp1252(CB[i]->currentText()));
            // REAC_n receives the same concentration and chemical name.
            par.SetVal("REAC_" + num, amounts_.concentration[i]);
            par.PutStr("REAC_" + num, name);
        }
        par.SetVal("PCO2", ChCO2->isChecked() ? 1 : 0);
        par.SetVal("IS_PE_FIX", ChPE->isChecked() ? 1 : 0);
        // An empty box is not used: the key keeps its value.
        if (!CBpe->currentText().trimmed().isEmpty())
            par.SetVal("PE_FIX", BoxValue(CBpe));
        // 0 when row 1's unit text contains "mmol", else 1.
        par.SetVal("UNIT", CB[0]->currentText().contains(QLatin1String("mmol")) ? 0 : 1);
        par.SetVal("PHASES_OFF", ChPHS->isChecked() ? 1 : 0);
        par.SetVal("REAC_CHRG", ChChrg->isChecked() ? 1 : 0);
        // No selection (index -1) leaves both step keys as they are.
        if (CbStep->currentIndex() >= 0) {
            const int steps = CbStep->currentText().toInt();
            par.SetVal("GRAF_PH", steps);
            par.SetVal("GRAF_REAC", steps);
        }
    }
    CheckCharge = ChChrg->isChecked();
}

bool TFormBf::FieldsUsable()
{
    // Volumes and densities must be positive, a wt% amount must be positive and at most 100, and
    // the density counts only for wt%; the first box that fails, in row order, is named.
    const NumUse positive = NumUse::Positive();
    const auto usable = [](QComboBox* box, const NumUse& use) { return NumFieldCheck::Usable(box, use); };
    if (Ck0->isChecked() && !usable(CbV0, positive))
        return false;
    for (int n = 1; n <= 4; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        if (!Ck[i]->isChecked())
            continue;
        const bool percent = RowUnit(n) == BufWeightPercent;
        const NumUse amount = percent ? NumUse::Positive(100, CB[i]->currentText()) : positive;
        if (!usable(CbV[i], positive) || !usable(CbW[i], amount) || (percent && !usable(CbD[i], positive)))
            return false;
    }
    // Any number the field check accepts may serve as a pe value here.
    if (ChPE->isChecked() && !NumFieldCheck::Usable(CBpe))
        return false;
    // The partial pressure typed last counts, also when its box was not left before Start.
    return !ChCO2->isChecked() || co2_->ValueChange(x() + 100, y() + 150);
}

void TFormBf::BtRunClick()
{
    // A box whose number cannot be used is named, with the reason, and nothing is written.
    if (!FieldsUsable())
        return;
    // The amounts must exist before WriteBufSettings, which stores them.
    ComputeBufAmounts();
    WriteBufSettings();
    bool accepted = false;
    {
        // The preparation dialog gets the total volume and the molar masses; it is destroyed
        // before this dialog closes.
        TFormBf2 preparation(this, amounts_.totalVolume, molarMass_);
        RunModal(preparation);
        accepted = preparation.Accepted;
    }
    // When it is not accepted, this dialog stays open, with the settings already written.
    if (accepted) {
        RunMode = 1;
        done(QDialog::Accepted);
    }
}

void TFormBf::BtBackClick()
{
    // RunMode keeps -1.
    done(QDialog::Rejected);
}

void TFormBf::BtHelpClick()
{
    ShowBufferHelp(this);
}

void TFormBf::keyPressEvent(QKeyEvent* event)
{
    // HandleWindowKey gets the help and back actions; keys it does not handle go to QDialog.
    if (!HandleWindowKey(event, {[this] { BtHelpClick(); }, [this] { BtBackClick(); }}))
        QDialog::keyPressEvent(event);
}
