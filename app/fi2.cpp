/*
 * Builds the dosage frame and fills it after a run. The constructor lays out a dosage block
 * (heading, two value boxes, the reagent name) and a note block, plus three yellow notes that
 * start hidden. ShowDosageResult stores the waters and the run's state, reads the settings through
 * a PAR, writes the texts and the reagent rows, and then calls ShowPanels and ShowNotes in that
 * order. ShowNotes places its range note from the geometry that ShowPanels has just set. A null
 * water array leaves the heading and notes unfilled, and the frame's state is replaced on every
 * call.
 */
#include "fi2.h"

#include "chemserv.h"
#include "cstr.h"
#include "model_range.h"
#include "par.h"
#include "qcp1252.h"
#include "sdata.h"
#include "shownum.h"
#include "sol.h"
#include "start_note.h"
#include "ui_captions.h"
#include "ui_layout.h"
#include "ui_window.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

// Makes a bold, silver, transparent label with a fixed pixel font size, placed in parent
// coordinates and left-aligned.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h, int pixels)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    return label;
}

// Makes a gray one-pixel outline. lower() puts it at the bottom of its siblings so the labels
// inside its area paint over it.
QFrame* MakeShape(QWidget* parent, int x, int y, int w, int h)
{
    auto* shape = new QFrame(parent);
    shape->setGeometry(x, y, w, h);
    shape->setStyleSheet(QStringLiteral("border: 1px solid gray; background: transparent;"));
    shape->lower();
    return shape;
}

} // namespace

TFI2::TFI2(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FI2"));
    resize(434, 415);
    PanMain = new QFrame(this);
    PanMain->setGeometry(7, 58, 409, 103);
    // The boxes overlap by one pixel (17+110 = 127 against 126, 37+24 = 61 against 60) so that
    // neighbouring boxes share a border line.
    Shape1 = MakeShape(PanMain, 17, 37, 110, 24);
    Shape2 = MakeShape(PanMain, 17, 60, 110, 24);
    Shape3 = MakeShape(PanMain, 126, 37, 265, 24);
    Shape4 = MakeShape(PanMain, 126, 60, 265, 24);
    LpH = MakeLabel(PanMain, "LpH", 16, 10, 391, 18, 13);
    LRea1 = MakeLabel(PanMain, "LRea1", 17, 38, 108, 22, 11);
    LRea2 = MakeLabel(PanMain, "LRea2", 17, 61, 108, 22, 11);
    LRea1->setAlignment(Qt::AlignCenter);
    LRea2->setAlignment(Qt::AlignCenter);
    LReaNa = MakeLabel(PanMain, "LReaNa", 130, 39, 258, 20, 11);
    LReaNb = MakeLabel(PanMain, "LReaNb", 130, 62, 258, 20, 11);
    // These sample texts stay until ShowReagent replaces them, and it only does so for a positive
    // REAC_1 with a name.
    LRea1->setText(QStringLiteral("23.4"));
    LRea2->setText(QStringLiteral("23.4"));
    LReaNa->setText(QStringLiteral("reac 4"));
    LReaNb->setText(QStringLiteral("reac 4"));

    PanNote = new QFrame(this);
    PanNote->setGeometry(8, 166, 409, 164);
    Lp0 = MakeLabel(PanNote, "Lp0", 18, 12, 83, 18, 13);
    Ln1a = MakeLabel(PanNote, "Ln1a", 107, 12, 287, 18, 11);
    Ln1b = MakeLabel(PanNote, "Ln1b", 107, 29, 287, 18, 11);
    Ln2a = MakeLabel(PanNote, "Ln2a", 18, 56, 373, 18, 11);
    Ln2b = MakeLabel(PanNote, "Ln2b", 18, 74, 373, 18, 11);
    Ln2c = MakeLabel(PanNote, "Ln2c", 18, 92, 373, 18, 11);
    Ln3a = MakeLabel(PanNote, "Ln3a", 18, 119, 373, 18, 11);
    Ln3b = MakeLabel(PanNote, "Ln3b", 18, 137, 373, 18, 11);

    // The notes of two states (above the heading) and of a result beyond the model's range (below
    // the dosage block and the precipitation note), in yellow.
    LStates = MakeLabel(this, "LStates", 23, 2, 391, 54, 11);
    // Its y is only a default: ShowNotes moves it below whichever block is visible.
    LRange = MakeLabel(this, "LRange", 23, 166, 391, 50, 11);
    // The start water of a balanced run, below the dosage rows (the block grows for it).
    LStart = MakeLabel(PanMain, "LStart", 17, 88, 380, 30, 11);
    // Top-aligned because the sentence can wrap to a second line inside the 30-pixel height.
    LStart->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // All three notes wrap, share the yellow style and stay hidden until a result needs them.
    for (QLabel* note : {LStates, LRange, LStart}) {
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: rgb(255, 255, 128); background: transparent;"));
        note->hide();
    }

    PaintBackground(this);
    PaintBackground(PanMain, palette().color(QPalette::Window));
    PaintBackground(PanNote);
}

bool TFI2::TwoStates(double targetRunPh, double passPh)
{
    // Example: 7.204 against 7.210 differ by 0.006, which is more than 0.005, so this is true;
    // 7.204 against 7.208 is false.
    return std::fabs(targetRunPh - passPh) > 0.005;
}

QString TFI2::DosageValueText(double x, const QString& unit)
{
    // Thresholds compare the signed value, so any negative dose takes four decimals. Example: 12.3
    // with "mM" gives "12.30 mM" and 0.5 gives "0.5000 mM".
    if (std::fabs(x) <= 1e-10)
        return QStringLiteral("0");
    const char* format = "%.4f";
    if (x >= 100)
        format = "%.1f";
    else if (x >= 10)
        format = "%.2f";
    else if (x >= 1)
        format = "%.3f";
    // A dose too small for four decimals keeps two significant digits: a dose is never shown as none.
    return ShowNumNonZero(format, x) + QLatin1Char(' ') + unit;
}

void TFI2::ShowDosageResult(SOL* const* sols, const char* chargeElement, bool pco2Fixed, bool reaction,
                            const DosageTargetRun* targetRun, const RunStart* start)
{
    Sols = sols;
    PCO2Fixed = pco2Fixed;
    ReactionRun = reaction;
    // The target run and the start are copied, so the caller's objects need not outlive this call;
    // without them, default values take their place.
    HasTargetRun = targetRun != nullptr;
    TargetRun = targetRun ? *targetRun : DosageTargetRun{};
    Start = start ? *start : RunStart {};
    {
        PAR par;
        // The charge element's display name is cut to its first 11 characters.
        ChargeName = ElemDisplayName(TextOf(chargeElement), par.IsSet("NRED_NO_NH4")).substr(0, 11);
        Engl = par.IsSet("ENGL");
        // A negative IS_PH_FIX selects the acidify wording in the heading; zero or positive
        // selects neutralize.
        Acidify = par.GetInt("IS_PH_FIX") < 0;
        PrecipAllowed = par.IsSet("IS_PH_FIX_PRECIP");

        Lp0->setText(Tr(Engl, "NOTE: ", "Anmerkung: "));
        FitLabelFont(Lp0, 10);
        Ln1a->setText(Tr(Engl, "This dosage is valid", "Diese Zugabemenge gilt für den Fall,"));
        Ln1b->setText(Tr(Engl, "when precipitation is disabled.", "wenn man keine Mineralfällung zulässt."));
        Ln2a->setText(Tr(Engl, "The solution, however, becomes oversaturated.",
                         "In diesem Fall kommt es aber zur Übersättigung."));
        Ln2b->setText(Tr(Engl, "Precipitation of minerals will change", "Die Mineralfällung würde den"));
        Ln3a->setText(Tr(Engl, "(To get the dosage for the precipitation case,", "(Die Zugabemenge bei Mineralfällung"));
        Ln3b->setText(Tr(Engl, "re-run it with 'Allow precipitation of minerals'.)",
                         "berechnet man mit 'Mineralfällung zulassen'.)"));

        ShowReagent(par, LReaNa, LRea1, LRea2);
        ShowReagent(par, LReaNb, LRea1, LRea2);
    }
    // Only the input and output 2 are checked for phases, and the note block depends on this flag.
    PhasesPresent = Sols && (HasPhases(*Sols[0]) || HasPhases(*Sols[2]));
    ShowPanels();
    ShowNotes();
}

QString PrecipitationPhText(bool engl, double from, double to)
{
    // As many decimals as tell the two apart, so that a change never reads as "from 14.00 to 14.00".
    for (int decimals = 2; decimals <= 4; ++decimals) {
        // Example: from 7.2 to 7.2004 reads the same at 2 and 3 decimals ("7.20", "7.200") and
        // differs at 4, which gives "from 7.2000 to 7.2004".
        const QString a = ShowFixed(from, decimals), b = ShowFixed(to, decimals);
        if (a != b)
            return engl ? QStringLiteral("the pH from %1 to %2.").arg(a, b)
                        : QStringLiteral("pH von %1 auf %2 ändern.").arg(a, b);
    }
    // Reached only when even 4 decimals show the same text; the sentence then gives the starting
    // pH with 2 decimals.
    const QString ph = ShowFixed(from, 2), least = ShowFixed(0.0001, 4);
    return engl ? QStringLiteral("the pH by less than %1 (pH %2).").arg(least, ph)
                : QStringLiteral("pH um weniger als %1 ändern (pH %2).").arg(least, ph);
}

void TFI2::ShowReagent(PAR& par, QLabel* name, QLabel* mM, QLabel* mgL)
{
    const double amount = par.GetVal("REAC_1");
    // A dose that is zero, negative or NaN, or that has no name, leaves the labels as they were.
    if (!(amount > 0) || !par.HasStr("REAC_1"))
        return;
    const std::string full = par.Text("REAC_1").substr(0, 89);
    std::string shown = full;
    // A fixed number of leading characters is cut from the shown name when a prefix occurs. The
    // molar mass lookup below still uses the full text.
    if (full.find(OrgPrefix) != std::string::npos)
        shown = full.substr(4);
    else if (full.find(MineralPrefix) != std::string::npos)
        shown = full.substr(8);
    // The molar mass comes from output 1. Without waters it is 0, so the mg/L box reads "0 mg/L".
    const double molarMass = Sols ? Sols[1]->MolarMass(PART_REA, full) : 0.0;
    mM->setText(DosageValueText(amount, QStringLiteral("mM")));
    mgL->setText(DosageValueText(amount * molarMass, QStringLiteral("mg/L")));
    name->setText(QStringLiteral(" ") + QFromCp1252(shown));
}

void TFI2::ShowPanels()
{
    PanMain->setVisible(true);
    // The precipitation note only applies when phases exist but precipitation was not allowed.
    PanNote->setVisible(PhasesPresent && !PrecipAllowed);
    const QString verb = Acidify ? Tr(Engl, "acidify", "Ansäuerung") : Tr(Engl, "neutralize", "Neutralisation");
    if (!Sols)
        return;
    // The dose is the dose from the water the run started from: a balanced one where the run
    // balanced the charge (the sentence below says so), else the analysed one.
    const double ph0 = Start.Balanced() ? Start.ph : Sols[0]->Const("pH");
    const double ph1 = Sols[1]->Const("pH");
    const double ph2 = Sols[2]->Const("pH");
    // The pH the dosage run reached; the pass of the same dose gives it again unless the water
    // has two states at this dose (then both are shown by the note).
    const double reached = HasTargetRun ? TargetRun.ph : PrecipAllowed ? ph2 : ph1;
    LpH->setText(Engl ? QStringLiteral("Dosage required to %1 from pH %2 to %3:")
                            .arg(verb, ShowNum("%.2f", ph0), ShowNum("%.2f", reached))
                      : QStringLiteral("Zugabemenge für %1 von pH %2 auf %3:")
                            .arg(verb, ShowNum("%.2f", ph0), ShowNum("%.2f", reached)));
    FitLabelFont(LpH, 10);
    // Ln2c ends the sentence started in Ln2b with the pH of output 1 (no precipitation) and output
    // 2 (with precipitation).
    Ln2c->setText(PrecipitationPhText(Engl, ph1, ph2));
    const QString start = StartWaterNote(Start, QFromCp1252(ChargeName), Engl);
    LStart->setText(start);
    LStart->setVisible(!start.isEmpty());
    // The dosage block takes the sentence; the note below moves down with it.
    constexpr int Rows = 103, WithStart = 120;
    // The start sentence sits at y 88 with height 30 and ends at 118, so it needs the 120-pixel
    // block.
    PanMain->resize(PanMain->width(), start.isEmpty() ? Rows : WithStart);
    // This must follow the resize. With the block at y 58 and height 103, bottom() is 160 and the
    // note lands at 166; with 120 it lands at 183.
    PanNote->move(PanNote->x(), PanMain->geometry().bottom() + 6);
}

void TFI2::ShowNotes()
{
    // Hidden first so that notes from an earlier result do not remain when this one needs none.
    LStates->hide();
    LRange->hide();
    if (!Sols)
        return;
    // The pass to compare is the output that matches the precipitation setting.
    const double passPh = Sols[PrecipAllowed ? 2 : 1]->Const("pH");
    if (HasTargetRun && TwoStates(TargetRun.ph, passPh)) {
        LStates->setText(
            (Engl ? QStringLiteral("At this dose the water has two states: pH %1, reached by the dosage run, and "
                                   "pH %2, reached by the run of the same dose whose results follow.")
                  : QStringLiteral("Bei dieser Zugabemenge hat das Wasser zwei Zustände: pH %1 in der "
                                   "Dosierungsrechnung und pH %2 in der Rechnung derselben Zugabe, deren Ergebnisse "
                                   "folgen."))
                .arg(ShowNum("%.2f", TargetRun.ph), ShowNum("%.2f", passPh)));
        LStates->show();
    }
    PAR par;
    const double dose = par.GetVal("REAC_1");
    SOL* const passes[2] = {Sols[1], Sols[2]};
    // Only the two outputs are range-checked. The target run is not among them, so its ionic
    // strength is folded in by taking the larger one.
    ModelRangeCheck range = CheckModelRange(passes, 2, dose);
    if (HasTargetRun)
        range.ionicStrength = std::max(range.ionicStrength, TargetRun.ionicStrength);
    const QString note = ModelRangeNote(Engl, range);
    if (!note.isEmpty()) {
        LRange->setText(note);
        const bool noteShown = PhasesPresent && !PrecipAllowed;
        // The note goes 4 pixels under the precipitation note when that is visible, otherwise 6
        // pixels under the dosage block.
        LRange->move(LRange->x(), noteShown ? PanNote->geometry().bottom() + 4 : PanMain->geometry().bottom() + 6);
        LRange->show();
    }
}
