/*
 * Shows, for the four buffer rows stored in the settings, how each amount became mmol (step 1) and
 * a concentration in mmol/L of the total volume (step 2), and lets the user go on or back.
 * ShowSteps fills the rows from the settings and sums their concentrations.
 * ApplyConcentrationLimit then uses that sum and the total volume to show the warning and to
 * enable Start. Details refills the rows with the longer formulas. Both closing buttons set
 * Accepted before calling done().
 */
#include "formbf2.h"

#include "bufprep.h"
#include "formhelp.h"
#include "formparts.h"
#include "par.h"
#include "qcp1252.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace {

constexpr int RowHeight = 22;
constexpr int PanelWidth = 600;
constexpr int PanelHeight = 4 * RowHeight + 10;

QFrame* MakePanel(QWidget* parent, const char* name, int y, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(10, y, PanelWidth, height);
    return panel;
}

QLabel* MakeRowLabel(QWidget* parent, const QString& name, int x, int y, int w, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel* label = MakeLabel(parent, name, x, y, w, RowHeight);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// Builds a settings key from a stem and a row number, e.g. Key("BUF_VOL_", 3) gives "BUF_VOL_3".
std::string Key(const char* stem, int n)
{
    return stem + std::to_string(n);
}

} // namespace

TFormBf2::TFormBf2(QWidget* owner, double totalVolume, const std::array<double, 4>& molarMass)
    : QDialog(owner), totalVolume_(totalVolume), molarMass_(molarMass)
{
    setObjectName(QStringLiteral("FormBf2"));
    Accepted = false;
    detail_ = false;
    concentrationSum_ = 0;
    {
        PAR par;
        engl_ = par.IsSet("ENGL");
    }
    BuildControls();
    SetCaptions();
    // ShowSteps must run before ApplyConcentrationLimit, because the limit is judged on
    // concentrationSum_, which only ShowSteps fills.
    ShowSteps();
    ApplyConcentrationLimit();
    // Sized to the built layout: height down to the button panel, width 600 + 2 × 10 = 620 pixels;
    // the user may enlarge it by at most a tenth.
    const int h = Panel3->geometry().bottom() + 1;
    const int w = Panel1->width() + 2 * Panel1->x();
    resize(w, h);
    setMinimumSize(w, h);
    setMaximumSize(static_cast<int>(w * 1.1), static_cast<int>(h * 1.1));
}

void TFormBf2::BuildControls()
{
    Lhead1 = MakeRowLabel(this, QStringLiteral("Lhead1"), 10, 6, 400);
    Panel1 = MakePanel(this, "Panel1", 30, PanelHeight);
    Lhead2 = MakeRowLabel(this, QStringLiteral("Lhead2"), 10, Panel1->geometry().bottom() + 8, 300);
    LbVol = MakeRowLabel(this, QStringLiteral("LbVol"), 320, Lhead2->y(), 290);
    Panel2 = MakePanel(this, "Panel2", Lhead2->geometry().bottom() + 2, PanelHeight);
    Lhead3 = MakeRowLabel(this, QStringLiteral("Lhead3"), 10, Panel2->geometry().bottom() + 14, 400);
    QFont bold = Lhead1->font();
    bold.setBold(true);
    for (QLabel* head : {Lhead1, Lhead2, Lhead3})
        head->setFont(bold);
    for (int n = 1; n <= 4; ++n) {
        // Rows sit 22 pixels apart below a 5-pixel margin, at y = 5, 27, 49 and 71, the same in
        // both panels so that the steps line up.
        const int y = 5 + (n - 1) * RowHeight;
        const auto i = static_cast<size_t>(n - 1);
        LNa[i] = MakeRowLabel(Panel1, QStringLiteral("LNa_%1").arg(n), 8, y, 150);
        LRa[i] = MakeRowLabel(Panel1, QStringLiteral("LRa_%1").arg(n), 160, y, 80, Qt::AlignRight);
        LA[i] = MakeRowLabel(Panel1, QStringLiteral("LA_%1").arg(n), 248, y, PanelWidth - 256);
        LNb[i] = MakeRowLabel(Panel2, QStringLiteral("LNb_%1").arg(n), 8, y, 150);
        LRb[i] = MakeRowLabel(Panel2, QStringLiteral("LRb_%1").arg(n), 160, y, 80, Qt::AlignRight);
        LB[i] = MakeRowLabel(Panel2, QStringLiteral("LB_%1").arg(n), 248, y, PanelWidth - 256);
    }

    // The note covers the head of step 3 when the concentrations are too high.
    PanNote = new QFrame(this);
    PanNote->setObjectName(QStringLiteral("PanNote"));
    // Two rows high and 4 pixels below Panel2, so it covers Lhead3, which sits 14 pixels below
    // Panel2; Panel3 goes below the note whether or not the note is shown.
    PanNote->setGeometry(10, Panel2->geometry().bottom() + 4, PanelWidth, 2 * RowHeight + 4);
    LNote1 = MakeRowLabel(PanNote, QStringLiteral("LNote1"), 8, 2, PanelWidth - 16);
    LNote2 = MakeRowLabel(PanNote, QStringLiteral("LNote2"), 8, 2 + RowHeight, PanelWidth - 16);
    LNote1->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0); font-weight: bold;"));
    LNote2->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    PanNote->hide();

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(10, PanNote->geometry().bottom() + 8, PanelWidth, 44);
    BtBack = MakeButton(Panel3, QStringLiteral("BtBack"), 0, 8, 110);
    BtDetail = MakeButton(Panel3, QStringLiteral("BtDetail"), 120, 8, 110, QStringLiteral("Details"));
    BtHelp = MakeButton(Panel3, QStringLiteral("BtHelp"), 240, 8, 32, QStringLiteral("?"));
    BtRun = MakeButton(Panel3, QStringLiteral("BtRun"), PanelWidth - 150, 8, 150);
    connect(BtRun, &QPushButton::clicked, this, &TFormBf2::BtRunClick);
    connect(BtBack, &QPushButton::clicked, this, &TFormBf2::BtBackClick);
    connect(BtDetail, &QPushButton::clicked, this, &TFormBf2::BtDetailClick);
    connect(BtHelp, &QPushButton::clicked, this, &TFormBf2::BtHelpClick);
}

void TFormBf2::SetCaptions()
{
    setWindowTitle(Tr(engl_, "   Input Preparation for Reaction Calculations (T = 25°C)",
                      "   Inputdaten für nachfolgende Reaktionsrechnung (T = 25°C)"));
    Lhead1->setText(Tr(engl_, "Step 1:  Conversion to mmol", "Schritt 1:  Umrechnung in mmol"));
    Lhead2->setText(Tr(engl_, "Step 2:  Concentration in mmol/L", "Schritt 2:  Konzentration in mmol/L"));
    Lhead3->setText(Tr(engl_, "Step 3:  Start Calculation", "Schritt 3:  Rechnung starten"));
    LNote1->setText(Tr(engl_, "Note: Too high concentrations!", "Achtung: Zu hohe Konzentrationen!"));
    LNote2->setText(Tr(engl_, "Equilibrium calculations impossible.",
                       "Eine Gleichgewichtsrechnung mit diesem Modell ist nicht möglich."));
    SetCaptionsNextBack(engl_, BtRun, BtBack);
    SetHintHelp(engl_, BtHelp);
}

void TFormBf2::ShowSteps()
{
    for (size_t i = 0; i < 4; ++i)
        for (QLabel* label : {LNa[i], LRa[i], LA[i], LNb[i], LRb[i], LB[i]})
            label->clear();
    // The sum is that of the rows shown now; the detail view fills the same rows again.
    concentrationSum_ = 0;
    {
        PAR par;
        for (int n = 1; n <= 4; ++n)
            ShowBufRow(par, n);
    }
    // Step 2 repeats step 1's names; isVisibleTo is used because the constructor calls this before
    // the dialog is shown, when isVisible would still be false.
    for (size_t i = 0; i < 4; ++i) {
        LNb[i]->setText(LNa[i]->text());
        LNb[i]->setVisible(LNa[i]->isVisibleTo(Panel1));
    }
    LbVol->setText(QStringLiteral("(Vol_total = ") + BufNumberText(totalVolume_) + QStringLiteral(" mL)"));
}

void TFormBf2::ShowBufRow(PAR& par, int n)
{
    const auto i = static_cast<size_t>(n - 1);
    // Per row, the value of BUF_NAME_n is the concentration in mmol/L and BUF_UNIT_n holds the
    // amount as entered, with its text naming the unit; BUF_VOL_n holds the volume, the density
    // and the amount in mmol.
    const std::string nameKey = Key("BUF_NAME_", n), unitKey = Key("BUF_UNIT_", n), volKey = Key("BUF_VOL_", n);
    const double c = par.GetVal(nameKey);
    const double a = par.GetVal(unitKey);
    const double v = par.GetVal(volKey);
    const double rho = par.GetVal2(volKey);
    const double amount = par.GetVal3(volKey);
    // A row is shown only when its mmol amount is above 0; its labels are filled only if the name
    // key also has a text, but visibility follows the amount alone.
    const bool shown = amount > 0;
    if (shown && par.HasStr(nameKey)) {
        LRa[i]->setText(BufFixedValue(amount));
        LRb[i]->setText(BufFixedValue(c));
        // Only filled rows add to the sum; ShowSteps resets it first, so refilling for the detail
        // view does not count a row twice.
        concentrationSum_ += c;
        LNa[i]->setText(QStringLiteral(" ") + QFromCp1252(BufShortName(par.Text(nameKey))));
        LA[i]->setText(BufStep1Formula(QFromCp1252(par.Text(unitKey)), a, v, rho, molarMass_[i], detail_, engl_));
        // Step 2 is built from the mmol text as step 1 displays it, so both steps show the same
        // rounded number.
        LB[i]->setText(BufStep2Formula(LRa[i]->text(), totalVolume_, detail_));
    }
    for (QLabel* label : {LNa[i], LRa[i], LRb[i], LB[i]})
        label->setVisible(shown);
    LA[i]->setVisible(shown && !LA[i]->text().isEmpty());
}

void TFormBf2::ApplyConcentrationLimit()
{
    if (BufConcentrationTooHigh(concentrationSum_)) {
        // The note is painted in the dialog's own window colour and raised above its siblings, so
        // that it hides the step 3 heading instead of letting it show through.
        PanNote->move(PanNote->x(), Panel2->geometry().bottom() + 4);
        PanNote->setAutoFillBackground(true);
        QPalette pal = PanNote->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Window));
        PanNote->setPalette(pal);
        PanNote->raise();
        PanNote->show();
    } else {
        PanNote->hide();
    }
    // This runs only from the constructor; the detail view changes the formulas but not the sum,
    // so the decision stays valid.
    BtRun->setEnabled(BufMayGoOn(totalVolume_, concentrationSum_));
}

void TFormBf2::BtDetailClick()
{
    detail_ = !detail_;
    ShowSteps();
}

void TFormBf2::BtRunClick()
{
    // Accepted is set before done(), so a caller reading the flag after exec() sees the same
    // outcome as the return code.
    Accepted = true;
    done(QDialog::Accepted);
}

void TFormBf2::BtBackClick()
{
    Accepted = false;
    done(QDialog::Rejected);
}

void ShowBufferHelp(QWidget* owner)
{
    ShowHelpTopics(owner, {{"Prepare Solutions", "Pufferlösungen", "H_BUFF"}});
}

void TFormBf2::BtHelpClick()
{
    ShowBufferHelp(this);
}

void TFormBf2::keyPressEvent(QKeyEvent* event)
{
    if (!HandleWindowKey(event, {[this] { BtHelpClick(); }, [this] { BtBackClick(); }}))
        QDialog::keyPressEvent(event);
}
