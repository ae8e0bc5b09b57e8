/*
 * Builds the calcite saturation panel: one frame holding an English and a German panel of labels
 * placed from fixed tables, only one of them visible according to ENGL. Calculate runs a
 * replaceable evaluation function on a solution file; this is RunCalciteSaturation unless
 * SetCalciteEvaluation installed another. It then either fills the labels through ShowResults and
 * re-lays the rows whose positions depend on label widths, or covers the upper area with a
 * message. Settings are read once at construction, and in TEST mode each Calculate also dumps the
 * panel texts to a numbered file.
 */
#include "fcalc.h"

#include "carb_runs.h"
#include "panelkit.h"
#include "par.h"
#include "paths.h"
#include "textfile.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <utility>

using namespace panelkit;

namespace {

CalciteEvaluation& Evaluation()
{
    // A function-local static, so the default is set on first use and any replacement applies to
    // every panel built afterwards.
    static CalciteEvaluation evaluation = RunCalciteSaturation;
    return evaluation;
}

constexpr int PanelWidth = 430;
constexpr int PanelHeight = 470;
const QRect UpperArea(6, 32, 418, 268);
constexpr int Co2Height = 150;
// Column of the English "pH =" captions of the CO2-exchange and the Langelier rows.
constexpr int ValueCaptionX = 240;

// Rows of the English and the German panel (names without their "_EN"/"_DE"); a label that is
// placed by another (in a gap or to the right of one) gets its row here and its x later.
const Place PlacesEN[] = {
    {"LHead", 8, 8, false, true},
    {"LabpH0", 20, 40, false},    {"LbpH0", 70, 40, false},  {"LpH0", 0, 40, true},
    {"LabpH", 20, 60, false},     {"LbpH", 70, 60, false},   {"LpH", 0, 60, true},
    {"LabpHc", 20, 80, false},    {"LbpHc", 70, 80, false},  {"LpHc", 0, 80, true},
    {"L1", 20, 108, false, true}, {"L2", 60, 108, false},    {"LL3", 170, 108, false}, {"LabLSI", 0, 108, true, true},
    {"LL1", 20, 136, true, true}, {"LL2", 0, 136, true, true},
    {"L3", 20, 164, false},
    {"LLpHa", 40, 184, false},    {"LLa", ValueCaptionX, 184, false},  {"LpHa", 0, 184, true},
    {"LabSL", 40, 204, false},    {"LLb", ValueCaptionX, 204, false},  {"LpHb", 0, 204, true},
    {"LLSI", 20, 230, false},     {"LSI", 0, 230, true},
    {"LLd", 20, 252, false},      {"Ld", 0, 252, true},
    {"Lphas", 20, 274, true},     {"LLphas", 0, 274, false},
};
// The German panel has an extra LIon row at the top, so its pH rows sit 22 pixels lower than the
// English ones (62 against 40). It has no L1, L2, LabLSI or L3 labels.
const Place PlacesDE[] = {
    {"LHead", 8, 8, false, true}, {"LIon", 20, 38, false},
    {"LabpH0", 20, 62, false},    {"LbpH0", 70, 62, false},  {"LpH0", 0, 62, true},
    {"LabpH", 20, 82, false},     {"LbpH", 70, 82, false},   {"LpH", 0, 82, true},
    {"LabpHc", 20, 102, false},   {"LbpHc", 70, 102, false}, {"LpHc", 0, 102, true},
    {"LL1", 20, 128, true, true}, {"LL2", 0, 128, true, true},
    {"LL3", 20, 148, false},
    {"LLa", 20, 176, false},      {"LLpHa", 70, 176, false}, {"LpHa", 0, 176, true},
    {"LLb", 20, 196, false},      {"LabSL", 70, 196, false}, {"LpHb", 0, 196, true},
    {"LLSI", 20, 226, false},     {"LSI", 0, 226, true},
    {"LLd", 20, 250, false},      {"Ld", 0, 250, true},
    {"Lphas", 20, 274, true},     {"LLphas", 0, 274, false},
};
// The rows of the CO2 sub-panel.
const Place PlacesCO2[] = {
    {"LCO2", 8, 6, false, true},
    {"L1A", 24, 30, false}, {"L1B", 300, 30, true}, {"L2A", 24, 50, false}, {"L2B", 300, 50, true},
    {"L3A", 24, 76, false}, {"L3B", 300, 76, true}, {"L4A", 24, 102, false}, {"L4B", 300, 102, true},
    {"L5A", 24, 122, false}, {"L5B", 300, 122, true},
};

// For example, Name("ShapeC", true) gives "ShapeC_EN"; every lookup by name relies on this
// suffixing.
QString Name(const char* stem, bool english)
{
    return QString::fromLatin1(stem) + (english ? QStringLiteral("_EN") : QStringLiteral("_DE"));
}

} // namespace

// Installs a new evaluation and returns what Replace gives back; an empty function makes Calculate
// skip the evaluation.
CalciteEvaluation SetCalciteEvaluation(CalciteEvaluation evaluation)
{
    return Replace(Evaluation(), std::move(evaluation));
}

TFCalc::TFCalc(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FCalc"));
    {
        PAR par;
        number_ = par.GetInt("NUMB");
        Engl = par.IsSet("ENGL");
        testMode_ = par.IsSet("TEST");
        charge_ = par.Text("CHRG");
        analysedFile_ = par.Text("FILE_SOL_B");
    }
    resize(PanelWidth, PanelHeight);
    PanEN = MakePanel(this, QStringLiteral("PanEN"));
    PanDE = MakePanel(this, QStringLiteral("PanDE"));
    BuildPanel(PanEN, true);
    BuildPanel(PanDE, false);
    // Applied to the whole frame after both panels exist, so captions for either language find
    // their labels.
    Apply(this, CalciteFixedCaptions());
    PanEN->setGeometry(0, 0, PanelWidth, PanelHeight);
    PanDE->setGeometry(0, 0, PanelWidth, PanelHeight);
    PanEN->setVisible(Engl);
    PanDE->setVisible(!Engl);
    // The message labels get the same place that ShowMessage gives them and stay hidden until a
    // message is shown.
    for (QLabel* msg : {LMsg_EN, LMsg_DE}) {
        msg->setGeometry(28, UpperArea.y() + 40, UpperArea.width() - 40, 60);
        msg->setWordWrap(true);
        msg->hide();
    }
    for (const char* n : {"LHead_EN", "LHead_DE", "LIon_DE"})
        Find(QString::fromLatin1(n))->clear();
}

TFCalc::~TFCalc() = default;

void TFCalc::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Both panels follow the frame's size; the check covers a resize that arrives before the
    // panels exist.
    for (QFrame* pan : {PanEN, PanDE})
        if (pan)
            pan->resize(size());
}

QLabel* TFCalc::Find(const QString& name) const
{
    // findChild searches recursively, so labels inside the CO2 sub-panels are found too; an
    // unknown name gives null.
    return findChild<QLabel*>(name);
}

void TFCalc::BuildPanel(QFrame* pan, bool english)
{
    QFrame* shapeC = MakeShape(pan, Name("ShapeC", english), UpperArea, Cyan);
    const QString suffix = english ? QStringLiteral("_EN") : QStringLiteral("_DE");
    if (english)
        Labels(pan, PlacesEN, suffix);
    else
        Labels(pan, PlacesDE, suffix);
    if (english)
        MakeShape(pan, QStringLiteral("ShapeLSI_EN"), QRect(14, 104, 402, 26), Cyan);

    QFrame* co2 = MakePanel(pan, Name("PanCO2", english));
    // The CO2 panel starts 2 pixels above the bottom of shapeC (32 + 268 - 2 = 298), so the two
    // boxes overlap at their border.
    co2->setGeometry(UpperArea.x(), shapeC->y() + shapeC->height() - 2, UpperArea.width(), Co2Height);
    Labels(co2, PlacesCO2, suffix);
    QLabel* caption = co2->findChild<QLabel*>(Name("LCO2", english));
    QFont small = caption->font();
    small.setPointSize(english ? 8 : 10);
    caption->setFont(small);
    Label(co2, Name("LSign2", english), 10, 50, Cyan)->setText(QStringLiteral("-"));
    Label(co2, Name("LSign3", english), 10, 76, Cyan)->setText(QStringLiteral("="));
    // Dashed rules at 70 and 96 separate the L2 row from the L3 row and the L3 row from the L4
    // row.
    for (int y : {70, 96}) {
        auto* rule = new QFrame(co2);
        rule->setGeometry(20, y, UpperArea.width() - 40, 1);
        rule->setStyleSheet(QStringLiteral("border-top: 1px dashed %1;").arg(Cyan.name()));
    }

    QFrame* shapeH = MakePanel(pan, Name("ShapeH", english));
    // ShapeH sits one pixel inside the upper area, at (7, 33, 416, 266), and stays hidden until
    // ShowMessage raises it over the results.
    shapeH->setGeometry(UpperArea.adjusted(1, 1, -1, -1));
    shapeH->hide();
    QLabel* msg = Label(pan, Name("LMsg", english), 28, 176, Yellow, true);
    if (english) {
        PanCO2_EN = co2;
        ShapeC_EN = shapeC;
        ShapeH_EN = shapeH;
        LMsg_EN = msg;
    } else {
        PanCO2_DE = co2;
        ShapeC_DE = shapeC;
        ShapeH_DE = shapeH;
        LMsg_DE = msg;
    }
}

// Formats result_.values; highPrecision is passed on to CalciteResultTexts.
CalciteDisplay TFCalc::Texts(bool highPrecision) const
{
    return CalciteResultTexts(result_.values, highPrecision);
}

int TFCalc::Calculate(const std::string& solutionFile, const std::string& dumpFolder)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Reset first, so that with no evaluation installed the previous run's outcome is not reused.
    result_ = CalciteResult();
    if (Evaluation())
        result_ = Evaluation()(solutionFile, charge_, testMode_, analysedFile_);
    // The cursor is restored before any message or result is shown.
    QApplication::restoreOverrideCursor();
    // The return value is 0 only for a Done outcome and 1 for every other.
    int r = 1;
    switch (result_.outcome) {
    case CalciteOutcome::Done:
        ShowResults(false);
        r = 0;
        break;
    case CalciteOutcome::MissingDIC:
        ShowMessage(CalciteMissingComponent(QStringLiteral("DIC")));
        break;
    case CalciteOutcome::MissingCa:
        ShowMessage(CalciteMissingComponent(QStringLiteral("Ca")));
        break;
    case CalciteOutcome::NoSolution:
        ShowMessage(CalciteNoSolution());
        break;
    }
    // The dump is written whatever the outcome, so it records messages as well as results.
    if (testMode_)
        WritePanelText(dumpFolder);
    return r;
}

void TFCalc::ShowMessage(const PanelTexts& message)
{
    Apply(this, message);
    // Hiding the CO2 panels and raising the covering frame and the message labels lets the message
    // cover the upper area of both panels.
    for (QFrame* f : {PanCO2_EN, PanCO2_DE})
        f->hide();
    for (QFrame* f : {ShapeH_EN, ShapeH_DE}) {
        f->show();
        f->raise();
    }
    for (QLabel* l : {LMsg_EN, LMsg_DE}) {
        l->setGeometry(28, UpperArea.y() + 40, UpperArea.width() - 40, 60);
        l->show();
        l->raise();
    }
}

void TFCalc::ShowResults(bool highPrecision)
{
    // Nothing is shown unless the last Calculate finished with Done.
    if (result_.outcome != CalciteOutcome::Done)
        return;
    const CalciteDisplay d = Texts(highPrecision);
    Apply(this, d);
    // germanLineSwapped swaps the colours of the two German phase labels.
    SetColour(Find(QStringLiteral("Lphas_DE")), d.germanLineSwapped ? Cyan : Yellow);
    SetColour(Find(QStringLiteral("LLphas_DE")), d.germanLineSwapped ? Yellow : Cyan);
    PanCO2_EN->setVisible(d.co2PanelVisible);
    PanCO2_DE->setVisible(d.co2PanelVisible);
    for (const char* n : {"LpHa_EN", "LLpHa_EN", "LLa_EN", "LpHa_DE", "LLpHa_DE", "LLa_DE"})
        Find(QString::fromLatin1(n))->setVisible(d.pHaRowVisible);
    // Applied texts change label widths, so the rows are re-laid after each apply.
    LayoutRows();
}

void TFCalc::LayoutRows()
{
    auto f = [this](const char* n) { return Find(QString::fromLatin1(n)); };
    for (const char* lang : {"_EN", "_DE"}) {
        const QString l = QString::fromLatin1(lang);
        // g adds the current language suffix to a stem; f takes a full name.
        auto g = [&](const char* stem) { return Find(QString::fromLatin1(stem) + l); };
        PlaceInGap(g("LpH0"), g("LbpH0"));
        PlaceInGap(g("LpH"), g("LbpH"));
        PlaceInGap(g("LpHc"), g("LbpHc"));
        PlaceInGap(g("LSI"), g("LLSI"));
        PlaceRightOf(g("LL2"), g("LL1"), 5);
        PlaceRightOf(g("LLphas"), g("Lphas"), 5);
    }
    PlaceInGap(f("LabLSI_EN"), f("LL3_EN"));
    // "pH =" keeps its column unless the caption before it has grown into it (a run that did not
    // solve adds its note to the caption): then it follows the caption.
    for (const auto& [caption, value] : {std::pair{"LLpHa_EN", "LLa_EN"}, std::pair{"LabSL_EN", "LLb_EN"}}) {
        const QLabel* before = f(caption);
        QLabel* label = f(value);
        // Example: a caption at x 40 with width 220 ends at 260, and 260 + 8 = 268 exceeds 240, so
        // the value caption moves to 268. A caption of width 150 ends at 190, and the value stays
        // at 240.
        label->move(std::max(ValueCaptionX, before->x() + before->width() + 8), label->y());
    }
    PlaceRightOf(f("LpHa_EN"), f("LLa_EN"), 5);
    PlaceRightOf(f("LpHb_EN"), f("LLb_EN"), 5);
    PlaceInGap(f("LpHa_DE"), f("LLpHa_DE"));
    PlaceInGap(f("LpHb_DE"), f("LabSL_DE"));
    PlaceRightOf(f("Ld_EN"), f("LLd_EN"), 7);
    PlaceRightOf(f("Ld_DE"), f("LLd_DE"), 5);
}

void TFCalc::WritePanelText(const std::string& folder) const
{
    using Rows = std::vector<std::vector<QString>>;
    auto r = [](std::initializer_list<const char*> cells) {
        std::vector<QString> row;
        for (const char* c : cells)
            row.push_back(QString::fromUtf8(c));
        return row;
    };
    // Each inner vector is one row of cell texts, handed to Dump together with this frame.
    const Rows en = {
        r({"LHead_EN"}), r({"---"}), r({"LabpH0_EN", "LpH0_EN", "LbpH0_EN"}), r({"LabpH_EN", "LpH_EN", "LbpH_EN"}),
        r({"LabpHc_EN", "LpHc_EN", "LbpHc_EN"}), r({"---"}),
        r({"L1_EN+\" \"+L2_EN+\" = \"+LabLSI_EN", "LL3_EN"}), r({"LL1_EN", "LL2_EN"}), r({"---"}), r({"L3_EN"}),
        r({"LLpHa_EN", "LLa_EN+\" \"+LpHa_EN"}), r({"LabSL_EN", "LLb_EN+\" \"+LpHb_EN"}), r({"---"}),
        r({"LLSI_EN", "LSI_EN"}), r({"LLd_EN", "Ld_EN"}), r({"Lphas_EN", "LLphas_EN"}), r({"---"}), r({"LCO2_EN"}),
        r({"---"}), r({"\"  \"+L1A_EN", "L1B_EN"}), r({"\"- \"+L2A_EN", "L2B_EN"}), r({"---"}),
        r({"\"= \"+L3A_EN", "L3B_EN"}), r({"---"}), r({"\"  \"+L4A_EN", "L4B_EN"}), r({"\"  \"+L5A_EN", "L5B_EN"}),
        r({"---"}),
    };
    const Rows de = {
        r({"LHead_DE"}), r({"---"}), r({"LIon_DE"}), r({"---"}), r({"LabpH0_DE", "LpH0_DE", "LbpH0_DE"}),
        r({"LabpH_DE", "LpH_DE", "LbpH_DE"}), r({"LabpHc_DE", "LpHc_DE", "LbpHc_DE"}), r({"---"}),
        r({"LL1_DE", "LL2_DE"}), r({"LL3_DE"}), r({"---"}), r({"LLa_DE", "LpHa_DE+\" \"+LLpHa_DE"}),
        r({"LLb_DE", "LpHb_DE+\" \"+LabSL_DE"}), r({"---"}), r({"LLSI_DE", "LSI_DE"}), r({"LLd_DE", "Ld_DE"}),
        r({"Lphas_DE", "LLphas_DE"}), r({"---"}), r({"LCO2_DE"}), r({"---"}), r({"\"  \"+L1A_DE", "L1B_DE"}),
        r({"\"- \"+L2A_DE", "L2B_DE"}), r({"---"}), r({"\"= \"+L3A_DE", "L3B_DE"}), r({"---"}),
        r({"\"  \"+L4A_DE", "L4B_DE", "L4C"}), r({"\"  \"+L5A_DE", "L5B_DE", "L5C"}), r({"---"}),
    };
    // For example, NUMB 3 writes panel_calc_3.txt in the dump folder. The English or German table
    // is chosen by ENGL, matching the visible panel.
    const std::string path = JoinPath(folder, "panel_calc_" + std::to_string(number_) + ".txt");
    WriteFileAtomic(path, Dump(this, Engl ? en : de));
}
