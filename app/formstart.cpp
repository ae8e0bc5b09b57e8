/*
 * Runs the input water once through the engine when the window is first shown, classes its
 * charge-balance error, and fills the labels, the DIN panel and the guidance panel from that
 * result. BuildAdjustIonList, ChargeBalanceClass and ChargeBalanceSums do the list building and
 * arithmetic without widgets. The constructor builds the controls first, then reads the PAR
 * settings and the water file to fill the ion list, and the evaluation waits for showEvent. The
 * DIN panel and the guidance panel share one area, and UpdateDinPanel shows the DIN panel only
 * while guidance is hidden. Run stores the tick and the chosen ion through SetChrgElement, and
 * FormClose saves the DIN tick to PAR once.
 */
#include "formstart.h"

#include "engine_refusal.h"

#include "chemserv.h"
#include "cstr.h"
#include "formhelp.h"
#include "par.h"
#include "phresol.h"
#include "qcp1252.h"
#include "sdata.h"
#include "shownum.h"
#include "sol.h"
#include "sols.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"
#include "ui_window.h"


#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace {


// Makes a white-text label at a fixed pixel geometry; the parent owns it, so callers that only set
// a text need not keep the pointer.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    PaintText(label, Qt::white);
    return label;
}

// Exact, case-sensitive match of name against each entry: "Fe(2)" matches "Fe(2)" but not "Fe".
bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// A text longer than 3 characters loses its last separator (", " or ",  ").
void CutLastSeparator(std::string& text)
{
    // Texts of three characters or fewer stay as they are. "DIC, " (5 characters) becomes "DIC",
    // and "Cl,  Na,  " becomes "Cl,  Na"; a last comma followed by other text is left in place.
    if (text.size() <= 3)
        return;
    const auto comma = text.rfind(',');
    if (comma != std::string::npos && text.find_first_not_of(' ', comma + 1) == std::string::npos)
        text.erase(comma);
}

} // namespace

// Starts with DIC and pH in an order set by the alkalinity switch, then adds each known element
// whose first value reaches threshold, then the common ions that pH and alkalinity call for.
// Example: Alk ON, no "DIN" in #name2, #temp below 1 and no analytes puts neither pH nor DIC at
// the start.
AdjustIonList BuildAdjustIonList(const SOL& water, double threshold)
{
    AdjustIonList list;
    if (water.Text(PART_CNS, "#Alk") == "ON") {
        list.anions = "DIC, ";
        if (water.Text(PART_CNS, "#name2").find("DIN") != std::string::npos || water.Const("#temp") >= 1) {
            list.ions = {"DIC", "pH"};
        } else if (HasAnalytes(water)) {
            list.ions = {"pH", "DIC"};
        }
    } else {
        list.ions = {"pH"};
    }
    const SP* elements = water.Part(PART_ELM);
    for (int i = 0; i <= water.LastIndex(PART_ELM); ++i) {
        // The negated comparison also skips NaN values, since NaN compares false against
        // threshold.
        if (!elements->Known(i) || !(water.ElemValueAt(i, 0) >= threshold))
            continue;
        const std::string name = water.NameAt(PART_ELM, i, 1);
        list.ions.push_back(name);
        if (OneOf(name, {"Cl", "C(4)", "DIC", "S(6)", "SO4", "N(5)", "NO3", "P", "PO4_P"}))
            list.anions += name + ",  ";
        if (OneOf(name, {"Ca", "Mg", "Na", "K", "Fe(2)", "Al", "N(-3)", "NH4"}))
            list.cations += (name.find("Fe") != std::string::npos ? std::string("Fe") : name) + ",  ";
    }
    const double ph = water.Const("pH");
    const double alk = water.Const("#Alk");
    std::vector<const char*> more;
    // pH 6.99 or above with non-negative alkalinity offers cations, pH below 7 with non-positive
    // alkalinity offers anions, anything else offers both; pH 6.995 with alkalinity 0 meets the
    // first test and gets cations only.
    if (ph >= 6.99 && alk >= 0)
        more = {"Na", "K", "Ca", "Mg"};
    else if (ph < 7.0 && alk <= 0)
        more = {"Cl", "DIC", "SO4", "NO3"};
    else
        more = {"Na", "K", "Ca", "Mg", "Cl", "DIC", "SO4", "NO3"};
    for (const char* name : more) {
        // A substring test on the whole text of the list, as the list box offers it.
        std::string all;
        // Rebuilt for each name, so a name added earlier in this loop counts too; an entry "NO3"
        // keeps "NO3" out, but "N(5)" does not.
        for (const std::string& s : list.ions)
            all += s + "\n";
        if (all.find(name) == std::string::npos)
            list.ions.emplace_back(name);
    }
    CutLastSeparator(list.anions);
    CutLastSeparator(list.cations);
    return list;
}

// The sign is dropped. Example: -0.02 % gives class 1, 0.5 % gives class 2.
int ChargeBalanceClass(double cbe)
{
    const double a = std::fabs(cbe);
    if (a < 0.0001)
        return 0;
    return a < 0.03 ? 1 : 2;
}

void ChargeBalanceSums(double chrg, double cbe, double& cations, double& anions)
{
    // A zero error would divide by zero below, so both sums are reported as 0.
    if (cbe == 0) {
        cations = anions = 0;
        return;
    }
    // The two lines make cations minus anions equal 1000·chrg and 100·(cations − anions)/(cations
    // + anions) equal cbe. Example: chrg 0.0001 and cbe 5 give 0.05·21 = 1.05 and 0.05·19 = 0.95
    // meq/L.
    cations = 500 * chrg * (100 / cbe + 1);
    anions = 500 * chrg * (100 / cbe - 1);
}

TFormStart::TFormStart(QWidget* owner, int left, int top, int width, int height, const QString& waterName)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), mainLeft_(left), mainTop_(top), mainWidth_(width),
      mainHeight_(height)
{
    // Controls come first because SetStartTexts and FillAdjustIonList write into them; the engine
    // run itself waits for showEvent.
    GoOn = false;
    BuildControls();
    engine_ = std::make_unique<PHRESOL>();
    SetReacPhasKeys();
    result_ = std::make_unique<SOL>();
    bool din = false;
    {
        PAR par;
        inputPath_ = par.JoinKeyPaths("FILENAME", "DIR_INP");
        // a text of the records
        waterName_ = QToCp1252(waterName.isEmpty() ? QPathText(TextOf(par.FileStem("FILENAME"))) : waterName);
        // A stored CHRG containing "no" becomes "pH".
        if (par.Text("CHRG").find("no") != std::string::npos)
            par.PutStr("CHRG", "pH");
        engl_ = par.IsSet("ENGL");
        SetStartTexts();
        din = par.IsSet("CBE_SHOW_DIN") && !engl_;
    }
    // Setting the tick may emit toggled and reach UpdateDinPanel before the list is filled; the
    // explicit call below sets the panel in any case.
    Cdin->setChecked(din);
    {
        SOL water(inputPath_);
        FillAdjustIonList(water);
    }
    UpdateDinPanel();
    // Hides the guidance panel, parks it outside the window and gives the DIN controls their
    // visibility.
    ShowGuidancePanel(false);
    CBchrg->setVisible(true);
    // CchrgClick sets the combo box, the caption and the Details button from the tick.
    Cchrg->setChecked(true);
    CchrgClick();
    // Centred on the main window.
    move(left + (width - this->width()) / 2, top + (height - this->height()) / 2);
}

TFormStart::~TFormStart()
{
    // FormClose is guarded by closed_, so the DIN tick is saved once, whether the window was
    // closed first or is only destroyed.
    FormClose();
}

void TFormStart::BuildControls()
{
    setObjectName(QStringLiteral("FormStart"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FrameColour());
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    LabA = MakeLabel(this, "LabA", 20, 10, 400, 22);
    QFont bold = LabA->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    LabA->setFont(bold);
    LabB = MakeLabel(this, "LabB", 20, 38, 400, 26);
    LabB->setFont(bold);
    LabB->setAlignment(Qt::AlignCenter);
    LabB->setStyleSheet(QStringLiteral("color: black; background: rgb(255, 255, 160);"));
    Lab1 = MakeLabel(this, "Lab1", 40, 72, 360, 20);
    Lab2 = MakeLabel(this, "Lab2", 40, 92, 360, 20);

    Cchrg = new QCheckBox(this);
    Cchrg->setObjectName(QStringLiteral("Cchrg"));
    Cchrg->setGeometry(20, 126, 18, 22);
    Lchrg = MakeLabel(this, "Lchrg", 40, 126, 240, 22);
    CBchrg = new QComboBox(this);
    CBchrg->setObjectName(QStringLiteral("CBchrg"));
    CBchrg->setGeometry(290, 125, 130, 24);
    CBchrg->setMaxVisibleItems(15);
    Cdin = new QCheckBox(this);
    Cdin->setObjectName(QStringLiteral("Cdin"));
    Cdin->setGeometry(20, 154, 18, 22);
    Ldin = MakeLabel(this, "Ldin", 40, 154, 300, 22);
    Ldin->setText(QStringLiteral("Ionenbilanz nach DIN 38402-62 E"));
    // A click on either label toggles its check box through eventFilter.
    Lchrg->installEventFilter(this);
    Ldin->installEventFilter(this);
    connect(Cchrg, &QCheckBox::toggled, this, [this] { CchrgClick(); });
    connect(Cdin, &QCheckBox::toggled, this, [this] { CdinClick(); });

    PanDIN = new QFrame(this);
    PanDIN->setObjectName(QStringLiteral("PanDIN"));
    PanDIN->setGeometry(20, 182, 400, 118);
    const char* captions[] = {"Ionenbilanzabweichung:", "Summe Kationen:", "Summe Anionen:",
                              "Gesamtionenkonzentration:", "Zielwert für Tolerierbarkeit:"};
    for (int i = 0; i < 5; ++i)
        MakeLabel(PanDIN, "LdinCaption", 4, 2 + 18 * i, 190, 18)->setText(QString::fromUtf8(captions[i]));
    LdinDIB = MakeLabel(PanDIN, "LdinDIB", 200, 2, 80, 18);
    LdinKat = MakeLabel(PanDIN, "LdinKat", 200, 20, 80, 18);
    LdinAni = MakeLabel(PanDIN, "LdinAni", 200, 38, 80, 18);
    LdinIons = MakeLabel(PanDIN, "LdinIons", 200, 56, 80, 18);
    LdinLim = MakeLabel(PanDIN, "LdinLim", 200, 74, 120, 18);
    MakeLabel(PanDIN, "LdinUnit", 290, 20, 60, 18)->setText(QStringLiteral("meq/L"));
    MakeLabel(PanDIN, "LdinUnit", 290, 38, 60, 18)->setText(QStringLiteral("meq/L"));
    MakeLabel(PanDIN, "LdinUnit", 290, 56, 60, 18)->setText(QStringLiteral("mmol/L"));
    LdinText = MakeLabel(PanDIN, "LdinText", 4, 96, 390, 18);
    QFont b2 = LdinText->font();
    b2.setBold(true);
    LdinText->setFont(b2);

    PanDetail = new QFrame(this);
    PanDetail->setObjectName(QStringLiteral("PanDetail"));
    PanDetail->setGeometry(17, 182, 406, 118);
    PanDetail->setAutoFillBackground(true);
    PanDetail->setStyleSheet(QStringLiteral("QFrame#PanDetail { border: 1px solid silver; }"));
    LbHelp = MakeLabel(PanDetail, "LbHelp", 6, 2, 390, 18);
    LbHelp->setFont(b2);
    LbLF = MakeLabel(PanDetail, "LbLF", 6, 24, 240, 18);
    LbTDS = MakeLabel(PanDetail, "LbTDS", 246, 24, 150, 18);
    LbLeft = MakeLabel(PanDetail, "LbLeft", 20, 44, 170, 18);
    LbLeftIon = MakeLabel(PanDetail, "LbLeftIon", 190, 44, 210, 18);
    LbElse = MakeLabel(PanDetail, "LbElse", 6, 68, 240, 18);
    LbRight = MakeLabel(PanDetail, "LbRight", 20, 88, 170, 18);
    LbRightIon = MakeLabel(PanDetail, "LbRightIon", 190, 88, 210, 18);

    const int barTop = 306;
    BtBack = new QPushButton(this);
    BtBack->setGeometry(10, barTop, 100, 28);
    BtHelp = new QPushButton(QStringLiteral("?"), this);
    BtHelp->setGeometry(114, barTop, 32, 28);
    BtDetail = new QPushButton(QStringLiteral("Details"), this);
    BtDetail->setGeometry(150, barTop, 90, 28);
    // 2·20 + 400 = 440 pixels: the big label with equal margins on both sides.
    const int clientWidth = 2 * LabB->x() + LabB->width();
    // The run button takes the width that the other three leave, less 4 pixels.
    BtRun = new QPushButton(this);
    BtRun->setGeometry(244, barTop, clientWidth - 244 - 10 - 4 + 4, 28);
    BtBack->setObjectName(QStringLiteral("BtBack"));
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtDetail->setObjectName(QStringLiteral("BtDetail"));
    BtRun->setObjectName(QStringLiteral("BtRun"));
    // 306 + 28 + 8 = 342 pixels high, a fixed size.
    setFixedSize(clientWidth, barTop + 28 + 8);
    BtRun->setDefault(true);
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
    connect(BtBack, &QPushButton::clicked, this, [this] { BtBackClick(); });
    connect(BtDetail, &QPushButton::clicked, this, [this] { BtDetailClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });

    // The message box that ShowEngineRefusal uses when the evaluation is refused.
    TD = new QMessageBox(this);
}

void TFormStart::SetStartTexts()
{
    SetCaptionsNextBack(engl_, BtRun, BtBack);
    LbHelp->setText(Tr(engl_, "Guidance for charge-balance adjustment:", "Entscheidungshilfe zum Ladungsausgleich:"));
    LbElse->setText(Tr(engl_, "otherwise", "sonst"));
    Cdin->setVisible(!engl_);
    Ldin->setVisible(!engl_);
    const QString dinHint =
        QStringLiteral(" Näherungsverfahren (ignoriert Komplexbildung).\n Basiert auf anderer Normierung (Faktor 2). ");
    PanDIN->setToolTip(dinHint);
    Ldin->setToolTip(dinHint + QStringLiteral("\n NICHT anwendbar für extrem saure/alkalische Wässer. "));
    SetHintHelp(engl_, BtHelp);
}

void TFormStart::FillAdjustIonList(const SOL& water)
{
    const AdjustIonList list = BuildAdjustIonList(water);
    CBchrg->clear();
    for (const std::string& name : list.ions)
        CBchrg->addItem(QFromCp1252(name));
    anionText_ = list.anions;
    cationText_ = list.cations;
    CBchrg->setCurrentIndex(0);
}

void TFormStart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormStart::FormActivate()
{
    // The input water runs once: a later activation (after the help window or a message) keeps the
    // evaluation and the user's tick.
    if (evaluated_)
        return;
    evaluated_ = true;
    EvalResult = EvaluateChargeBalance();
}

int TFormStart::EvaluateChargeBalance()
{
    std::string reason;
    RefusalContext input;
    const int read = RunChrgInput(*engine_, *result_, inputPath_, waterName_, &reason, &input);
    // -2 means the reader has already shown its reason, so no second message; other non-zero codes
    // go to ShowEngineRefusal, whose result becomes EvalResult.
    if (read == -2)
        return -1; // the water file was refused with its reason
    if (read != 0)
        return ShowEngineRefusal(TD, engl_, reason, input);
    const double cbe = result_->Const("#perc");
    const int kind = ChargeBalanceClass(cbe);
    // Class 1 shows the fixed bound 0.03 % instead of the value; class 2 shows the value with two
    // decimals.
    if (kind == 0)
        LabB->setText(Tr(engl_, "Charge Balance Error = 0", "Ionenbilanzfehler = 0"));
    else if (kind == 1)
        LabB->setText((engl_ ? QStringLiteral("| Charge Balance Error | < %1 %") : QStringLiteral("| Ionenbilanzfehler | < %1 %"))
                          .arg(ShowNum("%.2f", 0.03)));
    else
        LabB->setText((engl_ ? QStringLiteral("Charge Balance Error = %1 %") : QStringLiteral("Ionenbilanzfehler = %1 %"))
                          .arg(ShowNum("%.2f", cbe)));
    // Balancing is ticked by default only for a large error; for a zero error the tick and the DIN
    // controls are hidden.
    Cchrg->setChecked(kind == 2);
    CchrgClick();
    Cchrg->setVisible(kind != 0);
    Lchrg->setVisible(kind != 0);
    Cdin->setVisible(kind != 0 && !engl_);
    Ldin->setVisible(kind != 0 && !engl_);
    if (kind == 0)
        LabA->setText(Tr(engl_, "Solution is perfectly charge-balanced:", "Lösung ist exakt ladungsausgeglichen:"));
    else if (kind == 1)
        LabA->setText(Tr(engl_, "Solution is charge-balanced:", "Lösung ist ladungsausgeglichen:"));
    else
        LabA->setText(Tr(engl_, "Solution is NOT charge-balanced:", "Lösung ist NICHT ladungsausgeglichen:"));

    double cations = 0, anions = 0;
    ChargeBalanceSums(result_->Const("#chrg"), cbe, cations, anions);
    // Sums above 2 meq/L get two decimals, smaller ones three.
    const char* format = cations > 2.0 ? "%.2f" : "%.3f";
    Lab1->setText(Tr(engl_, "Sum of cations", "Summe Kationen") + QStringLiteral(" = %1 meq/L").arg(ShowNum(format, cations)));
    Lab2->setText(Tr(engl_, "Sum of anions ", "Summe Anionen ") + QStringLiteral(" = %1 meq/L").arg(ShowNum(format, anions)));

    // Truncated to whole numbers for the guidance texts.
    const int ec = int(result_->Conductivity(SOLS::GetEcType()));
    const int tds = int(result_->TDS());
    ShowDinEvaluation();
    ShowAdjustGuidance(ec, tds, cbe);
    return 0;
}

void TFormStart::ShowDinEvaluation()
{
    const double d = result_->BalanceError();
    const double t = result_->IonSum();
    const double k = result_->CationSum(1);
    const double a = result_->AnionSum(1);
    // Tolerance is 10 % for an ion sum up to 4 mmol/L and 5 % above; a deviation of 7 % is
    // tolerable at a sum of 3.5 but not at 4.5.
    const double limit = t <= 4.0 ? 10 : 5;
    LdinDIB->setText(ShowNum("%.2f", d) + QStringLiteral(" %"));
    LdinIons->setText(ShowNum("%.2f", t));
    LdinKat->setText(ShowNum("%.2f", k));
    LdinAni->setText(ShowNum("%.2f", a));
    LdinLim->setText(QStringLiteral("| Fehler | < %1 %").arg(ShowNum("%.0f", limit)));
    LdinText->setText(std::fabs(d) > limit ? QStringLiteral("Die Ionenbilanzabweichung ist NICHT tolerierbar.")
                                           : QStringLiteral("Die Ionenbilanzabweichung ist tolerierbar."));
}

void TFormStart::ShowAdjustGuidance(int ec, int tds, double cbe)
{
    LbLF->setText(engl_ ? QString::asprintf("if measured EC > %d uS/cm", ec)
                        : QString::asprintf("wenn gemessener LF > %d uS/cm", ec));
    LbTDS->setText(engl_ ? QString::asprintf("(or TDS > %d mg/L)", tds) : QString::asprintf("(oder TDS > %d mg/L)", tds));
    // The second text right after the first, with the rest of the frame for it: the German texts
    // are longer than the English ones.
    const int lf = LbLF->fontMetrics().horizontalAdvance(LbLF->text()) + 8;
    LbLF->resize(lf, LbLF->height());
    // The TDS label starts where the measured-EC text ends and runs to 6 pixels short of the
    // frame's right edge.
    LbTDS->setGeometry(LbLF->x() + lf, LbTDS->y(), PanDetail->width() - 6 - (LbLF->x() + lf), LbTDS->height());
    const QString cationPrompt = Tr(engl_, "select one cation:", "dann wähle ein Kation:");
    const QString anionPrompt = Tr(engl_, "select one anion:", "dann wähle ein Anion:");
    const QString cations = QFromCp1252(cationText_);
    const QString anions = QFromCp1252(anionText_);
    // By ChargeBalanceSums a negative error means the anions outweigh the cations, so the cation
    // choice comes first; otherwise the anion choice comes first.
    const bool cationLeft = cbe < 0;
    LbLeft->setText(cationLeft ? cationPrompt : anionPrompt);
    LbLeftIon->setText(cationLeft ? cations : anions);
    LbRight->setText(cationLeft ? anionPrompt : cationPrompt);
    LbRightIon->setText(cationLeft ? anions : cations);
}

void TFormStart::CchrgClick()
{
    const bool on = Cchrg->isChecked();
    CBchrg->setVisible(on);
    const QString caption = on ? Tr(engl_, "adjust charge balance with", "Ladungsausgleich herstellen mit")
                               : Tr(engl_, "adjust charge balance", "Ladungsausgleich herstellen");
    Cchrg->setText(QString());
    Lchrg->setText(caption);
    // Details is only enabled while balancing is ticked.
    BtDetail->setEnabled(on);
}

void TFormStart::LchrgClick()
{
    Cchrg->setChecked(!Cchrg->isChecked());
}

void TFormStart::LdinClick()
{
    Cdin->setChecked(!Cdin->isChecked());
}

void TFormStart::CdinClick()
{
    UpdateDinPanel();
}

void TFormStart::UpdateDinPanel()
{
    // The DIN panel lies under the guidance panel, so it shows only while guidance is hidden, and
    // only in German.
    PanDIN->setVisible(Cdin->isChecked() && !PanDetail->isVisibleTo(this) && !engl_);
}

void TFormStart::ShowGuidancePanel(bool show)
{
    // Acts as a toggle: show true while the panel is already visible hides it. A hidden panel
    // moves to x 440, the window's width, just outside the client area.
    const bool visible = show && !PanDetail->isVisibleTo(this);
    PanDetail->setVisible(visible);
    PanDetail->move(visible ? 17 : 440, PanDetail->y());
    Cdin->setVisible(!visible && !engl_);
    Ldin->setVisible(!visible && !engl_);
    if (!engl_)
        UpdateDinPanel();
}

void TFormStart::BtDetailClick()
{
    ShowGuidancePanel(true);
}

void TFormStart::StoreChargeChoice()
{
    // The tick and the combo box text, converted to the file encoding, go to SetChrgElement for
    // the following runs.
    SetChrgElement(Cchrg->isChecked(), QToCp1252(CBchrg->currentText()));
}

void TFormStart::BtRunClick()
{
    // A failed evaluation keeps GoOn false even on Run, but the choice is still stored.
    GoOn = EvalResult == 0;
    StoreChargeChoice();
    close();
}

void TFormStart::BtBackClick()
{
    GoOn = false;
    close();
}

void TFormStart::BtHelpClick()
{
    ShowHelpTopics(this, {{"Charge Balance Error (CBE)", "Ionenbilanzfehler", "H_CBE_DEF"},
                          {"Charge Balance Adjustment", "Ladungsausgleich", "H_CBE_ADJ"}});
}

void TFormStart::keyPressEvent(QKeyEvent* event)
{
    // Keys that HandleWindowKey does not take go on to QDialog; it is given the help action and
    // the back action.
    if (!HandleWindowKey(event, {[this] { BtHelpClick(); }, [this] { BtBackClick(); }}))
        QDialog::keyPressEvent(event);
}

bool TFormStart::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts on release, and returns true so the label gets no further handling of the click.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Lchrg) {
            LchrgClick();
            return true;
        }
        if (watched == Ldin) {
            LdinClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormStart::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TFormStart::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    PAR par;
    par.SetVal("CBE_SHOW_DIN", Cdin->isChecked() ? 1 : 0);
}
