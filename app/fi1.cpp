/*
 * Shows the result of a water-chemistry reaction run in a fixed-size Qt frame, taking three
 * solutions from one pointer array: index 0 is the input, 1 is output 1 and 2 is output 2. The
 * constructor builds every label and panel at absolute pixel positions. ShowReacResult stores the
 * solutions, reads flags and captions from a PAR object and fills the reactant rows.
 * UpdateResultPanel then fills the pH and charge rows, sets which widgets are visible and refills
 * the dissolved, precipitated and solute tables. ShowStartNote and ToggleResultDetail change one
 * input and redraw; until ShowReacResult has given solutions, a redraw does nothing.
 */
#include "fi1.h"

#include "chemserv.h"
#include "cstr.h"
#include "par.h"
#include "qcp1252.h"
#include "sdata.h"
#include "shownum.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_layout.h"
#include "ui_window.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Background of the boxes that hold numbers; NameColour is the background of the boxes that hold
// quantity names.
const QColor ValueColour(0, 0, 96);
const QColor NameColour(0, 32, 80);

// Creates a child label at absolute geometry with an 11-pixel font, bold unless told otherwise,
// left aligned, and passes silver to PaintText for its text.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h, bool bold = true)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    QFont font = label->font();
    font.setBold(bold);
    font.setPixelSize(11);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PaintText(label, QColor(192, 192, 192)); // silver
    return label;
}

// Replaces the label's whole style sheet with text colour, background and a grey border, so any
// earlier style rule is lost; text is a CSS colour name.
void Paint(QLabel* label, const QColor& background, const char* text = "silver")
{
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid gray;")
                             .arg(QString::fromLatin1(text), background.name()));
}

QFrame* MakePanel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(x, y, w, h);
    PaintBackground(panel);
    return panel;
}

QFrame* MakeLine(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(x, y, w, h);
    line->setStyleSheet(QStringLiteral("background: silver;"));
    return line;
}

// Builds four amount/name label pairs stacked step pixels apart, each one pixel shorter than step.
// The '#' in each name pattern becomes the row digit, so "LRea#a" yields "LRea1a" to "LRea4a".
// Amounts sit right-aligned at x 4; names start at x 70.
TFI1::Rows MakeRows(QWidget* panel, const char* amountName, const char* nameName, int top, int step, int nameWidth)
{
    TFI1::Rows rows;
    for (int i = 0; i < 4; ++i) {
        const QByteArray a = QByteArray(amountName).replace('#', char('1' + i));
        const QByteArray n = QByteArray(nameName).replace('#', char('1' + i));
        rows.amount[i] = MakeLabel(panel, a.constData(), 4, top + step * i, 62, step - 1);
        rows.amount[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows.name[i] = MakeLabel(panel, n.constData(), 70, top + step * i, nameWidth, step - 1);
    }
    return rows;
}

// Largest key first; equal values ordered by position, the later entry first.
using Ranking = std::map<double, std::string, std::greater<double>>;

// Empties and hides all four rows, so a refill shows only the rows it sets again.
void ClearRankRows(TFI1::Rows& rows)
{
    for (int i = 0; i < 4; ++i) {
        rows.amount[i]->clear();
        rows.name[i]->clear();
        rows.amount[i]->hide();
        rows.name[i]->hide();
    }
}

} // namespace

// The layout runs top-down from T: reactant and dissolution panels, column headings, pH and charge
// rows, charge and precipitation panels, then the solute table anchored to the bottom edge.
TFI1::TFI1(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FI1"));
    resize(434, 415);
    PaintBackground(this);
    const int T = 150; // top of the pH row

    LabB = MakeLabel(this, "LabB", 230, 2, 196, 18);
    // With T = 150 the panel spans y 21 to 133, ending just above the column headings at T - 19.
    PanR = MakePanel(this, "PanR", 8, T - 129, 200, 112);
    LRunit = MakeLabel(PanR, "LRunit", 4, 0, 62, 18);
    LRunit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LRunit->setText(QStringLiteral("mM"));
    LRname = MakeLabel(PanR, "LRname", 70, 0, 130, 18); // to the panel's edge: the pe of the heading is whole
    // Rows land at y 22, 44, 66 and 88 inside the panel, each 21 pixels high.
    Rea = MakeRows(PanR, "LRea#a", "LRea#", 22, 22, 126);
    PanD = MakePanel(this, "PanD", 230, T - 129, 196, 112);
    LDunit = MakeLabel(PanD, "LDunit", 4, 0, 62, 18);
    LDunit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LDunit->setText(QStringLiteral("mM"));
    LDname = MakeLabel(PanD, "LDname", 70, 0, 122, 18);
    Dis = MakeRows(PanD, "LDis#a", "LDis#", 22, 22, 122);

    LInp = MakeLabel(this, "LInp", 72, T - 19, 90, 18);
    LOut1 = MakeLabel(this, "LOut1", 182, T - 19, 90, 18);
    LOut2 = MakeLabel(this, "LOut2", 302, T - 19, 90, 18);
    for (QLabel* l : {LInp, LOut1, LOut2})
        l->setAlignment(Qt::AlignCenter);
    LInp->setText(QStringLiteral("Input"));
    LOut1->setText(QStringLiteral("Output 1"));
    LOut2->setText(QStringLiteral("Output 2"));

    L1n = MakeLabel(this, "L1n", 8, T, 62, 20);
    L1a = MakeLabel(this, "L1a", 72, T, 90, 20);
    L1b = MakeLabel(this, "L1b", 182, T, 90, 20);
    L1c = MakeLabel(this, "L1c", 302, T, 90, 20);
    // The charge row lies under the pH row, one pixel up so that the frames share their edge.
    L2n = MakeLabel(this, "L2n", 8, T + 19, 62, 20);
    L2a = MakeLabel(this, "L2a", 72, T + 19, 90, 20);
    L2b = MakeLabel(this, "L2b", 182, T + 19, 90, 20);
    L2c = MakeLabel(this, "L2c", 302, T + 19, 90, 20);
    for (QLabel* l : {L1a, L1b, L1c, L2a, L2b, L2c}) {
        l->setAlignment(Qt::AlignCenter);
        Paint(l, ValueColour, "white");
    }
    for (QLabel* l : {L1n, L2n}) {
        l->setAlignment(Qt::AlignCenter);
        Paint(l, NameColour);
    }
    LmM = MakeLabel(this, "LmM", 274, T + 19, 26, 20);
    LmM2 = MakeLabel(this, "LmM2", 394, T + 19, 30, 20);
    LmM->setText(QStringLiteral("mM"));
    LmM2->setText(QStringLiteral("mM"));

    // The connectors join the boxes above to the value boxes beside the column headings.
    LineV3 = MakeLine(this, "LineV3", 150, T - 17, 2, 17);
    // An 8 by 6 block centred on the foot of LineV3 (x 147 to 155 against 150 to 152).
    Dot3 = MakeLine(this, "Dot3", 147, T - 6, 8, 6);
    LineV1 = MakeLine(this, "LineV1", 380, T - 17, 2, 17);
    PanY = MakePanel(this, "PanY", 230, T - 17, 142, 14);
    PanC = MakePanel(this, "PanC", 133, T + 41, 2, 4);

    PanB = MakePanel(this, "PanB", 8, T + 45, 200, 52);
    LabA = MakeLabel(PanB, "LabA", 4, 2, 192, 18);
    L9b = MakeLabel(PanB, "L9b", 4, 24, 90, 22);
    L9b->setAlignment(Qt::AlignCenter);
    Paint(L9b, ValueColour, "white");
    S9b = MakeLine(PanB, "S9b", 4, 47, 90, 1);
    CBunit = new QComboBox(PanB);
    CBunit->setObjectName(QStringLiteral("CBunit"));
    CBunit->setGeometry(100, 24, 80, 22);
    CBunit->addItems({QStringLiteral(" mg/L"), QStringLiteral(" mM")});
    // Index 1 is " mM"; UpdateResultPanel compares the current text with " mg/L" exactly, leading
    // space included.
    CBunit->setCurrentIndex(1);
    // Every change of the unit selection goes to CBunitClick.
    connect(CBunit, &QComboBox::currentIndexChanged, this, [this] { CBunitClick(); });
    LabC = MakeLabel(this, "LabC", 8, T + 100, 196, 18);

    PanP = MakePanel(this, "PanP", 207, T + 56, 220, 88);
    LabU = MakeLabel(PanP, "LabU", 4, 0, 62, 16);
    LabU->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabU->setText(QStringLiteral("mM"));
    Lppt = MakeLabel(PanP, "Lppt", 70, 0, 140, 16);
    LbArrV = MakeLabel(PanP, "LbArrV", 200, 0, 16, 16);
    LbArrV->setText(QStringLiteral("\u2193"));
    Phs = MakeRows(PanP, "LPhs#a", "LPhs#", 18, 17, 146);
    LnoP = MakeLabel(this, "LnoP", 303, T + 56, 124, 18);
    LinePhsV = MakeLine(this, "LinePhsV", 346, T + 39, 2, 17);

    PanE = MakePanel(this, "PanE", 8, 0, 418, 105);
    // Anchored to the bottom: 415 - 105 - 15 puts the panel's top at y 295.
    PanE->move(8, height() - PanE->height() - 15);
    // The first caption is wider than its column: the German one needs it.
    LabInp = MakeLabel(PanE, "LabInp", 4, 0, 176, 16);
    LabOu1 = MakeLabel(PanE, "LabOu1", 180, 0, 70, 16);
    LabOu2 = MakeLabel(PanE, "LabOu2", 254, 0, 82, 16);
    LabOu1->setAlignment(Qt::AlignCenter);
    LabOu2->setAlignment(Qt::AlignCenter);
    LabOu1->setText(QStringLiteral("Output 1"));
    LabOu2->setText(QStringLiteral("Output 2"));
    for (int i = 0; i < 4; ++i) {
        const int y = 20 + 20 * i;
        Ln[i] = MakeLabel(PanE, QByteArray("Ln").append(char('1' + i)).constData(), 4, y, 74, 19);
        La[i] = MakeLabel(PanE, QByteArray("La").append(char('1' + i)).constData(), 82, y, 82, 19);
        Lb[i] = MakeLabel(PanE, QByteArray("Lb").append(char('1' + i)).constData(), 168, y, 82, 19);
        Lc[i] = MakeLabel(PanE, QByteArray("Lc").append(char('1' + i)).constData(), 254, y, 82, 19);
        Lm[i] = MakeLabel(PanE, QByteArray("Lm").append(char('1' + i)).constData(), 340, y, 30, 19);
        Lm[i]->setText(QStringLiteral("mM"));
        Paint(Ln[i], NameColour);
        for (QLabel* l : {La[i], Lb[i], Lc[i]}) {
            l->setAlignment(Qt::AlignCenter);
            Paint(l, ValueColour, "white");
        }
    }
    // Shares PanE's place; UpdateResultPanel shows PanE only in the detail view and PanNote only
    // outside it.
    PanNote = MakePanel(this, "PanNote", 8, PanE->y(), 418, 60);
    LNote1 = MakeLabel(PanNote, "LNote1", 4, 10, 410, 18);
    LNote2 = MakeLabel(PanNote, "LNote2", 4, 30, 410, 18);
    PaintText(LNote1, Qt::yellow);
    PaintText(LNote2, Qt::yellow);
    PanNote->hide();
    // At the foot, under the note on the ionic strength; the detail view covers it.
    LStart = MakeLabel(this, "LStart", 12, 360, 410, 40);
    LStart->setWordWrap(true);
    LStart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PaintText(LStart, Qt::yellow);
    LStart->hide();

    // The value boxes stay empty until the first update writes them.
    for (QLabel* l : {L1n, L1a, L1b, L1c, L2n, L2a, L2b, L2c, L9b})
        l->clear();
}

// Values within 1e-10 of zero print as "0". Otherwise the decimal count given to ShowFixed falls
// with magnitude: 0 from 100 up, 1 from 10, 2 from 1, 3 from 0.001, each one more when extra is
// set. Smaller values use "%.1e". Example: 0.0456 gets 3 decimals, or 4 with extra.
QString TFI1::FormatValue(double x, bool extra)
{
    if (std::fabs(x) <= 1e-10)
        return QStringLiteral("0");
    const int e = extra ? 1 : 0;
    const double a = std::fabs(x);
    if (a >= 100)
        return ShowFixed(x, e);
    if (a >= 10)
        return ShowFixed(x, 1 + e);
    if (a >= 1)
        return ShowFixed(x, 2 + e);
    if (a >= 0.001)
        return ShowFixed(x, 3 + e);
    return ShowNum("%.1e", x);
}

// The extra decimal applies throughout the detail view and to reactant amounts in either view.
QString TFI1::Value(double x, bool reactantAmount) const
{
    return FormatValue(x, Detail || reactantAmount);
}

// Keeps the pointer, not the solutions: later redraws dereference Sols[0] to Sols[2], so the array
// and all three entries must stay valid while this frame can update.
void TFI1::ShowReacResult(SOL* const* sols, const char* chargeElement, bool pco2Fixed, bool reaction,
                          bool inputHasMinerals)
{
    Sols = sols;
    PCO2Fixed = pco2Fixed;
    ReactionRun = reaction;
    InputHasMinerals = inputHasMinerals;
    {
        // The PAR object lives only for this block, long enough to set the captions and reactant
        // rows.
        PAR par;
        // The charge element's display name is cut to 11 characters; later matching against input
        // elements uses this cut name.
        ChargeName = ElemDisplayName(TextOf(chargeElement), par.IsSet("NRED_NO_NH4")).substr(0, 11);
        PhFix = par.IsSet("IS_PH_FIX");
        PeFix = par.IsSet("IS_PE_FIX");
        Engl = par.IsSet("ENGL");
        Res125 = par.IsSet("SCREEN_RES125");
        TempOnly = par.IsSet("REAC_TEMP") && par.IsSet("IS_REAC_CLICK");
        // Set when the charge balance is taken on pH rather than on an element.
        ChargeOnPh = ChargeName.find("pH") != std::string::npos;
        ChargeInInput = Sols && Sols[0]->HasName(PART_ELM, ChargeName);
        SetResultCaptions(par);
        ShowReactants(par);
    }
    // Phases count as present when the input or output 2 has any; output 1 is not checked.
    PhasesPresent = Sols && (HasPhases(*Sols[0]) || HasPhases(*Sols[2]));
    UpdateResultPanel();
}

void TFI1::ShowStartNote(const QString& note)
{
    LStart->setText(note);
    UpdateResultPanel();
}

void TFI1::ToggleResultDetail()
{
    Detail = !Detail;
    UpdateResultPanel();
}

// Each caption comes from Tr, which picks the English or German text by Engl.
void TFI1::SetResultCaptions(PAR& par)
{
    const QString charge = Tr(Engl, "Charge balance", "Ladungsausgleich");
    const QString reaction = PhFix ? Tr(Engl, " Dosage", " Dosierung") : Tr(Engl, " Reactions", " Reaktionen");
    const QString at = Tr(Engl, " at ", " bei ");
    const QString pe = QStringLiteral("pe ") + ShowNum("%.1f", par.GetVal("PE_FIX"));
    const QString pco2 = QStringLiteral("pCO2 = ") + ShowNum("%.2f", par.GetVal2("PCO2"));
    const QString plusCo2 = PCO2Fixed ? QStringLiteral(" + pCO2") : QString();

    // With pCO2 fixed, the charge panel's heading shows the pCO2 value instead of the charge
    // caption.
    LabA->setText(PCO2Fixed ? pco2 : charge);
    LabB->setText((InputHasMinerals ? Tr(Engl, "Mineral dissolution", "Mineral-Auflösung") : Tr(Engl, "Minerals", "Minerale")) +
                  plusCo2);
    LRname->setText(PeFix ? reaction + at + pe : reaction);
    FitLabelFont(LRname, 8);
    LDname->setText(Tr(Engl, " Dissolution", " aufgelöst") + plusCo2);
    Lppt->setText(Tr(Engl, "Precipitation", "ausgefallen:"));
    LnoP->setText(Tr(Engl, "No precipitation.", "Keine Fällung."));
    LabInp->setText(Tr(Engl, "Changes of solutes:", "Änderungen in der Lösung:"));
    LNote1->setText(Tr(Engl, "Warning: The ionic strength is above 1 M (too high!).",
                       "Achtung: Die Ionenstärke überschreitet 1 mol/L (zu hoch!)."));
    LNote2->setText(Tr(Engl, "The calculation may become less reliable.", "Die Ergebnisse gelten nur näherungsweise."));
    // With pe fixed, LabC shows the pe, led by the charge caption when the charge balance is on
    // pH.
    if (PeFix)
        LabC->setText(ChargeOnPh ? charge + QStringLiteral(" | ") + pe : pe);
    else
        LabC->setText(charge);
    FitLabelFont(LabC, 8);
}

// Fills rows bottom-up: keys 4 down to 1 try the lowest free row, and only a shown reactant uses
// one up. Example: with only REAC_3 and REAC_1 set, key 4 hides row 3, key 3 fills row 3, key 2
// hides row 2, key 1 fills row 2; rows 0 and 1 stay hidden from the clear.
void TFI1::ShowReactants(PAR& par)
{
    ClearRankRows(Rea);
    if (TempOnly)
        return;
    int row = 3; // the lowest free row
    for (int key = 4; key >= 1 && row >= 0; --key)
        if (ShowReactantRow(par, key, row))
            --row;
}

// A reactant shows when its value is positive and a text exists. A prefix found anywhere in the
// text drops the first 4 characters (organic) or 8 (mineral). Each shown row moves the heading 20
// pixels above itself, 24 at Res125. Rows are filled bottom-up, so the topmost row sets it last:
// row 2 at y 66 gives a heading at 46.
bool TFI1::ShowReactantRow(PAR& par, int key, int row)
{
    const std::string name = "REAC_" + std::to_string(key);
    const bool shown = par.GetVal(name) > 0 && par.HasStr(name);
    if (shown) {
        Rea.amount[row]->setText(Value(par.GetVal(name), true));
        std::string text = par.Text(name);
        if (text.find(OrgPrefix) != std::string::npos)
            text = text.substr(4);
        else if (text.find(MineralPrefix) != std::string::npos)
            text = text.substr(8);
        Rea.name[row]->setText(QStringLiteral(" ") + QFromCp1252(text));
        const int top = Rea.amount[row]->y() - (Res125 ? 24 : 20);
        LRunit->move(LRunit->x(), top);
        LRname->move(LRname->x(), top);
    }
    Rea.amount[row]->setVisible(shown);
    Rea.name[row]->setVisible(shown);
    return shown;
}

// With pCO2 fixed the charge row tracks C(4) instead of the charge element.
std::string TFI1::ChargeQuantity() const
{
    return PCO2Fixed ? std::string("C(4)") : ChargeName;
}

// Does nothing before ShowReacResult has given solutions.
void TFI1::UpdateResultPanel()
{
    if (!Sols)
        return;
    const SOL& in = *Sols[0];
    const SOL& out1 = *Sols[1];
    const SOL& out2 = *Sols[2];
    // The code -2 or 2 is passed to Elem for the charge row only; the phase and solute tables pass
    // 0.
    const int unit = CBunit->currentText() == QStringLiteral(" mg/L") ? -2 : 2;
    // An ionic strength of output 1 above 1 raises the warning note outside the detail view.
    HighIonicStrength = out1.Const("#ion") > 1;

    L1n->setText(QStringLiteral("pH"));
    L1a->setText(ShowNum("%.2f", in.Const("pH")));
    L1b->setText(ShowNum("%.2f", out1.Const("pH")));
    L1c->setText(ShowNum("%.2f", out2.Const("pH")));

    const bool chargeBlock = ChargeInInput || PCO2Fixed;
    if (chargeBlock) {
        const std::string q = ChargeQuantity();
        L2n->setText(QFromCp1252(in.ItemText(PART_ELM, q, 1)));
        L2a->setText(Value(in.Elem(q, unit)));
        L2b->setText(Value(out1.Elem(q, unit)));
        L2c->setText(Value(out2.Elem(q, unit)));
        // The difference is taken from the displayed texts, so it uses the rounded values: "1.50"
        // minus "1.23" gives 0.27.
        L9b->setText(Value(L2b->text().toDouble() - L2a->text().toDouble()));
    }
    PanR->setVisible(ReactionRun && !TempOnly);
    PanD->setVisible(InputHasMinerals);
    // The bottom reactant row is repainted on the frame colour on each update, white under pH-fix,
    // else silver. Because Paint replaces the whole style sheet, the border is removed by
    // appending to it afterwards.
    Paint(Rea.amount[3], FrameColour(), PhFix ? "white" : "silver");
    Paint(Rea.name[3], FrameColour(), PhFix ? "white" : "silver");
    Rea.amount[3]->setStyleSheet(Rea.amount[3]->styleSheet() + QStringLiteral(" border: none;"));
    Rea.name[3]->setStyleSheet(Rea.name[3]->styleSheet() + QStringLiteral(" border: none;"));
    // The connector under the reactant panel shows when that column has a heading to join.
    LineV3->setVisible(ChargeOnPh || ReactionRun || PeFix);
    Dot3->setVisible(ChargeOnPh || ReactionRun || PeFix);

    // The charge panel, its heading, connector and charge row show only when the charge quantity
    // exists in the input or pCO2 is fixed.
    for (QWidget* w : std::initializer_list<QWidget*>{LabA, PanC, PanB, L2n, L2a, L2b, L2c})
        w->setVisible(chargeBlock);
    LnoP->move(LnoP->x(), PanP->y());
    // The connector to the precipitation panel starts under the charge row, or under the pH row
    // when the charge row is hidden.
    const int lineTop = chargeBlock ? L2c->geometry().bottom() : L1c->geometry().bottom();
    // From output 2 down to the precipitation panel.
    LinePhsV->setGeometry(LinePhsV->x(), lineTop + 1, 2, std::max(0, PanP->y() - lineTop - 1));

    // Column headings, unit choice, charge difference and the solute table belong to the detail
    // view only.
    for (QWidget* w : std::initializer_list<QWidget*>{LInp, LOut1, LOut2, CBunit, L9b, S9b, PanE})
        w->setVisible(Detail);
    LabB->setVisible(Detail || PhasesPresent);
    LineV1->setVisible(Detail || PhasesPresent);
    // PanY fills the gap when neither the detail view nor any phase calls for the mineral heading.
    PanY->setVisible(!Detail && !PhasesPresent);
    LmM->setVisible(chargeBlock);
    LmM2->setVisible(chargeBlock && PhasesPresent && !Detail);
    LabC->setVisible(ChargeOnPh || PeFix || TempOnly);
    // Under the pH row while the charge row is hidden, else under the charge box.
    LabC->move(LabC->x(), chargeBlock ? L1n->y() + 100 : L1n->y() + 24);
    PanNote->setVisible(HighIonicStrength && !Detail);
    LStart->setVisible(!LStart->text().isEmpty() && !Detail);
    // In the detail view the heading drops to y 7 at Res125 (24 - 19 + 2), else stays at 2.
    LabA->move(LabA->x(), Detail ? (Res125 ? 24 : 19) - 19 + 2 : 2);

    // The tables must be filled before the visibility below: row 0 of the precipitates tells
    // whether any precipitate was shown. isVisibleTo checks against PanP, so it still works while
    // PanP itself is hidden.
    ShowPrecipitatedPhases();
    ShowDissolvedPhases();
    ShowSoluteChanges();
    const bool anyPrecipitate = Phs.name[0]->isVisibleTo(PanP);
    PanP->setVisible(anyPrecipitate);
    LinePhsV->setVisible(anyPrecipitate);
    LnoP->setVisible(Detail && !anyPrecipitate);

    // The temperatures of the water before and after the change ("#temp" is the evaluation
    // temperature of the calcite panel, 0 when none is set).
    if (TempOnly)
        LabC->setText(QStringLiteral("T = ") + ShowNum("%.1f", in.Const("temp")) + QStringLiteral(" °C ===> ") +
                      ShowNum("%.1f", out1.Const("temp")) + QStringLiteral(" °C"));
}

// Ranks the phases of output 1 with a known, positive value, largest first, at most four. Adding i
// * 1e-12 to each value keeps equal values from replacing each other in the map. The rows are
// bottom-aligned: with two phases they fill rows 2 and 3, the larger one in row 2.
void TFI1::ShowDissolvedPhases()
{
    ClearRankRows(Dis);
    const SOL& out1 = *Sols[1];
    Ranking map;
    const SP* list = out1.Part(PART_PHS);
    for (int i = 0; i <= out1.LastIndex(PART_PHS); ++i) {
        const double v = out1.PhaseValueAt(i, 0);
        if (list->Known(i) && v > 0)
            map[v + i * 1e-12] = out1.NameAt(PART_PHS, i);
    }
    const int n = std::min<int>(4, int(map.size()));
    int row = 4 - n; // bottom-aligned
    for (const auto& [key, name] : map) {
        if (row > 3)
            break;
        Dis.amount[row]->setText(Value(key));
        Dis.name[row]->setText(QStringLiteral(" ") + QFromCp1252(name));
        Dis.amount[row]->show();
        Dis.name[row]->show();
        ++row;
    }
    if (n > 0) {
        // The heading sits 20 pixels above the topmost filled row, 24 at Res125; with no phase it
        // keeps its old place.
        const int top = Dis.amount[4 - n]->y() - (Res125 ? 24 : 20);
        LDunit->move(LDunit->x(), top);
        LDname->move(LDname->x(), top);
    }
}

// Same ranking for output 2, filled from row 0 down; its heading, unit, arrow and connector show
// only when at least one row is filled.
void TFI1::ShowPrecipitatedPhases()
{
    ClearRankRows(Phs);
    const SOL& out2 = *Sols[2];
    Ranking map;
    const SP* list = out2.Part(PART_PHS);
    for (int i = 0; i <= out2.LastIndex(PART_PHS); ++i) {
        const double v = out2.PhaseValueAt(i, 0);
        if (list->Known(i) && v > 0)
            map[v + i * 1e-12] = out2.NameAt(PART_PHS, i);
    }
    int row = 0;
    for (const auto& [key, name] : map) {
        if (row > 3)
            break;
        Phs.amount[row]->setText(Value(key));
        Phs.name[row]->setText(QStringLiteral(" ") + QFromCp1252(name));
        Phs.amount[row]->show();
        Phs.name[row]->show();
        ++row;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{LabU, LinePhsV, LbArrV, Lppt})
        w->setVisible(row > 0);
}

// Lists up to four elements of output 2 whose amount changed most from the input. Sulphur, the
// listed redox species and the charge quantity are skipped, as are elements with no positive
// output-2 amount. An element absent from the input counts as 0 there. A change must exceed 1e-7,
// and the map stores the element's display name (NameAt with 1).
void TFI1::ShowSoluteChanges()
{
    for (int i = 0; i < 4; ++i)
        for (QLabel* l : {Ln[i], La[i], Lb[i], Lc[i], Lm[i]})
            l->hide();
    static const char* const excluded[] = {"S",     "Fe(2)", "Fe(3)", "Mn(2)", "Mn(3)", "Mn(6)", "Mn(7)", "Cu(1)",
                                           "Cu(2)", "As(3)", "As(5)", "Cr(2)", "Cr(3)", "Cr(6)", "U(4)",  "U(6)"};
    const SOL& in = *Sols[0];
    const SOL& out1 = *Sols[1];
    const SOL& out2 = *Sols[2];
    const std::string quantity = ChargeQuantity();
    Ranking map;
    const SP* list = out2.Part(PART_ELM);
    for (int i = 0; i <= out2.LastIndex(PART_ELM); ++i) {
        if (!list->Known(i))
            continue;
        const std::string name = out2.NameAt(PART_ELM, i);
        if (name == quantity || std::find(std::begin(excluded), std::end(excluded), name) != std::end(excluded))
            continue;
        const double v = out2.ElemValueAt(i, 0);
        if (!(v > 0))
            continue;
        const double before = in.HasName(PART_ELM, name) ? in.Elem(name, 0) : 0.0;
        const double change = std::fabs(before - v);
        if (change > 1e-7)
            map[change + i * 1e-12] = out2.NameAt(PART_ELM, i, 1);
    }
    int row = 0;
    // With pe fixed, row 0 shows pe for the three solutions and leaves Lm[0] hidden, so three rows
    // remain for elements.
    if (PeFix) {
        Ln[0]->setText(QStringLiteral("pe"));
        La[0]->setText(ShowNum("%.2f", in.Const("pE")));
        Lb[0]->setText(ShowNum("%.2f", out1.Const("pE")));
        Lc[0]->setText(ShowNum("%.2f", out2.Const("pE")));
        for (QLabel* l : {Ln[0], La[0], Lb[0], Lc[0]})
            l->show();
        row = 1;
    }
    for (const auto& [key, nam2] : map) {
        if (row > 3)
            break;
        // The display name stored in the map is turned back into the element name for the value
        // lookups.
        const std::string name = out2.NameByAlias(PART_ELM, nam2);
        // Names are cut to 7 characters to fit the name box.
        Ln[row]->setText(QFromCp1252(nam2.substr(0, 7)));
        La[row]->setText(Value(in.HasName(PART_ELM, name) ? in.Elem(name, 0) : 0.0));
        Lb[row]->setText(Value(out1.Elem(name, 0)));
        Lc[row]->setText(Value(out2.Elem(name, 0)));
        for (QLabel* l : {Ln[row], La[row], Lb[row], Lc[row], Lm[row]})
            l->show();
        ++row;
    }
    // With no row filled the table hides, even in the detail view.
    if (row == 0)
        PanE->hide();
}
