// The diagram frame, its data table and the result graph, offscreen, on a titration series written
// by the program's own series-table writer (series_fixture.h): the points, axes and labels of each
// choice of kind, unit, column and x axis, the logarithmic and the second axis, the data table and
// its copy, the export, the empty folder, the German graph and a picture of both curves.
#include "../services/ui_test_helpers.h"
#include "fdiag.h"
#include "formexport.h"
#include "formgraf1.h"
#include "formtab.h"
#include "numfmt.h"
#include "par.h"
#include "resgrid.h"
#include "series_fixture.h"
#include "textfile.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fx = series_fixture;

// Standard atomic and formula masses, g/mol (independent of the program's species tables).
constexpr double kCa = 40.078;
constexpr double kNa = 22.98977;
constexpr double kCalcite = 100.0869;

struct Range {
    double min = 0, max = 0;
};

Range AxisRangeOf(const QAbstractAxis* axis)
{
    if (auto* v = qobject_cast<const QValueAxis*>(axis))
        return {v->min(), v->max()};
    if (auto* l = qobject_cast<const QLogValueAxis*>(axis))
        return {l->min(), l->max()};
    return {NAN, NAN};
}

QString LabelFormat(const QAbstractAxis* axis)
{
    if (auto* v = qobject_cast<const QValueAxis*>(axis))
        return v->labelFormat();
    if (auto* l = qobject_cast<const QLogValueAxis*>(axis))
        return l->labelFormat();
    return QString();
}

// Relative tolerance of figures computed with other molar masses than the program's tables.
void ExpectRange(const QAbstractAxis* axis, double min, double max, const std::string& what)
{
    const Range r = AxisRangeOf(axis);
    EXPECT_NEAR(r.min, min, 2e-4 * std::fabs(min) + 1e-12) << what;
    EXPECT_NEAR(r.max, max, 2e-4 * std::fabs(max) + 1e-12) << what;
}

// A user's choice in a box: the entry is selected and the box says "activated", as a click does.
void Choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

class Diagram : public ::testing::Test {
protected:
    void SetUp() override
    {
        numfmt::SetUserDecimalSeparator('.');
        root = dir.path();
        for (const char* sub : {"/tmp", "/out", "/empty"})
            std::filesystem::create_directories((root + sub).toStdString());
        ASSERT_TRUE(fx::Write((root + "/tmp").toStdString(), true));
        WriteSettings(true, "REAC", true);
        for (int k = 0; k < 3; ++k)
            sets[k] = &tables[k];
        TFDiag::LoadTables(sets, root + "/tmp");
    }
    void WriteSettings(bool engl, const char* type, bool pco2)
    {
        PAR::SetKeyList("ENGL IS_PE_FIX PCO2 PHASES_OFF PLOT_TEMP DIR_CUR DIR_OUT FILENAME GRAF_TYPE GRAF_PH_NAME "
                        "GRAF_REAC_NAME");
        const std::string r = root.toStdString();
        const std::string kv = std::string("ENGL\t") + (engl ? "1" : "0") + "\r\nIS_PE_FIX\t0\r\nPCO2\t"
                               + (pco2 ? "1" : "0") + "\t3.5\r\nPHASES_OFF\t0\r\nPLOT_TEMP\t0\t0\t70\r\nDIR_CUR\t\"" + r
                               + "\"\r\nDIR_OUT\t\"" + r + "/out\"\r\nFILENAME\t\"titration.sol\"\r\nGRAF_TYPE\t\""
                               + type + "\"\r\nGRAF_PH_NAME\t\"HCl\"\r\nGRAF_REAC_NAME\t\"NaOH\"\r\n";
        ASSERT_TRUE(WriteFileAtomic(r + "/kv.ini", kv));
        PAR::SetParFile(r + "/kv.ini", r + "/nerix.par");
    }
    ScopedQtLocale locale{false};
    QTemporaryDir dir;
    QString root;
    FDAT tables[3];
    SeriesTableSets sets{};
};

// Answers every modal dialog: message boxes are recorded, other dialogs go to `other`.
struct Answer {
    explicit Answer(std::function<int(QDialog&)> other = {})
        : runner([this, other](QDialog& d) {
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  messages << box->text();
                  return static_cast<int>(QMessageBox::Ok);
              }
              return other ? other(d) : static_cast<int>(QDialog::Rejected);
          })
    {
    }
    QStringList messages;
    ScopedModalRunner runner;
};

TEST_F(Diagram, EachChoiceOfKindUnitColumnAndXAxis)
{
    struct Case {
        const char* what;
        int kind;
        const char* unit;
        const char* colA;
        const char* colB;
        const char* x;
        int pointsA, pointsB;
        bool bLeft;
        Range left, right;           // linear, from the values
        double leftZero, rightZero;  // the minima with "Auto Scale" from zero
        const char* leftFormat;
        const char* xTitle;
        const char* labelA; // the unit cells beside the column boxes
        const char* labelB;
    };
    // The curves' extremes, from the fixture's formulas and standard masses.
    const double caMax = 2 * kCa, caMin = 1.2 * kCa, naMax = 11 * kNa, naMin = kNa;
    const double phMin = fx::PH(0), phMax = fx::PH(20);
    const double ohMax = 1000 * std::pow(10.0, phMax - 14), ohMin = 1000 * std::pow(10.0, phMin - 14);
    const Case cases[] = {
        {"titration curve", SeriesElements, "mmol/L", "pH", "pH", "reac_NaOH", 20, 20, true,
         {phMin - phMax / 100, phMax * 1.01}, {phMin - phMax / 100, phMax * 1.01}, 0, 0, "%.0f", "NaOH [mM]", "-",
         "-"},
        {"Ca and Na in mg/L", SeriesElements, "mg/L", "Ca", "Na", "pH", 20, 20, false,
         {caMin - caMax / 100, caMax * 1.01}, {naMin - naMax / 100, naMax * 1.01}, 0, 0, "%.0f", "pH value", "mg/L",
         "mg/L"},
        {"ions, OH- on the right", SeriesIons, "mmol/L", "Ca+2", "OH-", "pH", 20, 20, false,
         {1.08 - 0.018, 1.818}, {ohMin - ohMax / 100, ohMax * 1.01}, 0, 0, "%.1f", "pH value", "mmol/L", "mmol/L"},
        {"a trace species", SeriesIons, "mmol/L", "CaCO3", "CaCO3", "Alkalinity", 20, 20, true,
         {-2e-6, 2.02e-4}, {-2e-6, 2.02e-4}, 0, 0, "%.1E", "Alkalinity in mM", "mmol/L", "mmol/L"},
        {"calcite and its SI", SeriesPhases, "mmol/L", "Calcite", "SI_Calcite", "step", 20, 20, false,
         {-0.008, 0.808}, {-3.03, 3.03}, 0, -3, "%.1f", "reaction step", "mmol/L", "CaCO3"},
        {"calcite in mg/L", SeriesPhases, "mg/L", "Calcite", "SI_Calcite", "Temp", 20, 20, false,
         {-0.008 * kCalcite, 0.808 * kCalcite}, {-3.03, 3.03}, 0, -3, "%.0f", "Temp in \u00b0C", "mg/L", "CaCO3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer answer;
        TFDiag d(nullptr, true);
        d.Init(sets, sets, "REAC");
        Choose(d.CbTypA, d.CbTypA->itemText(c.kind));
        EXPECT_EQ(d.CbTypB->currentIndex(), c.kind); // B follows A
        Choose(d.CbUnitA, c.unit);
        EXPECT_EQ(d.CbUnitB->currentText(), c.unit);
        Choose(d.CbColA, c.colA);
        EXPECT_EQ(d.CbColB->currentText(), c.colA);
        Choose(d.CbColB, c.colB);
        Choose(d.CbAxis, c.x);
        EXPECT_TRUE(answer.messages.isEmpty());

        EXPECT_EQ(d.SerA->count(), c.pointsA);
        EXPECT_EQ(d.SerB->count(), c.pointsB);
        EXPECT_EQ(d.SeriesBOnLeft(), c.bLeft);
        EXPECT_EQ(d.AxisRight()->isVisible(), !c.bLeft);
        EXPECT_TRUE(d.MenuOpensItself());
        ExpectRange(d.AxisLeft(), c.left.min, c.left.max, "left");
        if (!c.bLeft)
            ExpectRange(d.AxisRight(), c.right.min, c.right.max, "right");
        EXPECT_EQ(LabelFormat(d.AxisLeft()), c.leftFormat);
        EXPECT_EQ(d.AxisBottom()->titleText(), QString::fromUtf8(c.xTitle));
        EXPECT_EQ(d.AxisLeft()->titleText(), c.colA);
        EXPECT_EQ(d.AxisRight()->titleText(), c.colB);
        EXPECT_EQ(d.AxisBottom()->labelsAngle(), -90);
        // The unit box stands only beside a column of its unit (pH has "-", an SI its formula).
        EXPECT_EQ(d.LbColA->text(), c.labelA);
        EXPECT_EQ(d.LbColB->text(), c.labelB);
        EXPECT_EQ(d.CbUnitA->isHidden(), c.labelA != std::string(c.unit));
        EXPECT_EQ(d.CbUnitB->isHidden(), c.labelB != std::string(c.unit));

        d.AutoScaleClick();
        EXPECT_TRUE(d.FromZero());
        ExpectRange(d.AxisLeft(), c.leftZero, c.left.max, "left from zero");
        if (!c.bLeft)
            ExpectRange(d.AxisRight(), c.rightZero, c.right.max, "right from zero");
        d.AutoScaleClick();
        ExpectRange(d.AxisLeft(), c.left.min, c.left.max, "left again");
    }
}

TEST_F(Diagram, TheCurvesHoldTheTableNumbers)
{
    Answer answer;
    TFDiag d(nullptr, true);
    d.Init(sets, sets, "REAC");
    Choose(d.CbUnitA, "mg/L");
    Choose(d.CbColA, "Ca");
    Choose(d.CbAxis, "pH");
    const QList<QPointF> a = d.SerA->points();
    ASSERT_EQ(a.size(), fx::kSolvedSteps);
    int i = 0;
    for (int k = 0; k < fx::kSteps; ++k) {
        if (k == fx::kFailedStep)
            continue; // the failed step's marker is no point
        EXPECT_NEAR(a[i].x(), fx::PH(k), 5e-6) << k; // five decimals in the table
        EXPECT_NEAR(a[i].y(), fx::Ca(k) * kCa, 1e-4 * fx::Ca(k) * kCa) << k;
        ++i;
    }
}

TEST_F(Diagram, LogarithmicAxes)
{
    Answer answer;
    TFDiag d(nullptr, true);
    d.Init(sets, sets, "REAC");
    Choose(d.CbTypA, "IONS");
    Choose(d.CbColB, "OH-");
    Choose(d.CbAxis, "pH");
    d.LogScaleClick();
    ASSERT_TRUE(d.IsLogScale());
    EXPECT_TRUE(qobject_cast<QLogValueAxis*>(d.AxisLeft()));
    EXPECT_EQ(LabelFormat(d.AxisLeft()), "%.1E");
    EXPECT_EQ(LabelFormat(d.AxisRight()), "%.1E");
    // Whole decades around the values: Ca+2 (1.08 to 1.8 mmol/L) from 1 to 10; OH- reaches below 0
    // with the margin, so its axis starts at the decade of its smallest value (3.5E-7 at pH 4.55)
    // instead of failing, and ends above its largest (2.8 at pH 11.45).
    ExpectRange(d.AxisLeft(), 1, 10, "Ca+2");
    ExpectRange(d.AxisRight(), 1e-7, 10, "OH-");
    EXPECT_EQ(d.SerB->count(), 20);
    d.resize(900, 600);
    d.show();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(NERIX_BUILD_DIR "/graph_diagram_log.png"));
    d.AutoScaleClick(); // from zero on a log axis: the smallest value's decade again
    ExpectRange(d.AxisLeft(), 1, 10, "Ca+2 from zero");
    d.AutoScaleClick();

    // Zeros and negative values cannot stand on a log axis: the curves leave them out while it is on.
    Choose(d.CbTypA, "PHASES");
    Choose(d.CbColA, "Calcite");
    Choose(d.CbColB, "SI_Calcite");
    EXPECT_TRUE(d.IsLogScale());
    EXPECT_EQ(d.SerA->count(), 8);  // steps 13 to 20
    EXPECT_EQ(d.SerB->count(), 10); // steps 11 to 20 (step 10 is 0)
    ExpectRange(d.AxisLeft(), 0.01, 1, "calcite, 0.1 to 0.8");
    ExpectRange(d.AxisRight(), 0.1, 10, "SI, 0.3 to 3");

    // An axis without any value above 0 is hidden, not given a range its curve does not have.
    Choose(d.CbColA, "SI_CO2(g)");
    Choose(d.CbColB, "Calcite");
    EXPECT_EQ(d.SerA->count(), 0);
    EXPECT_FALSE(d.AxisLeft()->isVisible());
    EXPECT_TRUE(d.AxisRight()->isVisible());

    d.LogScaleClick();
    EXPECT_FALSE(d.IsLogScale());
    EXPECT_TRUE(qobject_cast<QValueAxis*>(d.AxisLeft()));
    EXPECT_EQ(d.SerA->count(), 20);
    EXPECT_EQ(d.SerB->count(), 20);
    EXPECT_TRUE(d.AxisLeft()->isVisible());
    EXPECT_TRUE(answer.messages.isEmpty());

    // Nothing above 0 on either axis: the scale stays linear and says why.
    Choose(d.CbColA, "SI_CO2(g)");
    d.LogScaleClick();
    EXPECT_FALSE(d.IsLogScale());
    EXPECT_EQ(answer.messages, QStringList{"A logarithmic scale needs values above 0."});
    EXPECT_EQ(d.SerA->count(), 20);
}

TEST_F(Diagram, TwoAxesZoomAndBoldLine)
{
    Answer answer;
    TFDiag d(nullptr, true);
    d.Init(sets, sets, "REAC");
    Choose(d.CbUnitA, "mg/L");
    Choose(d.CbColA, "Ca");
    Choose(d.CbColB, "Na");
    ASSERT_FALSE(d.SeriesBOnLeft());
    d.TwoAxisClick();
    // Both curves on the left axis: it spans both.
    EXPECT_TRUE(d.SeriesBOnLeft());
    EXPECT_FALSE(d.AxisRight()->isVisible());
    EXPECT_TRUE(d.SerB->attachedAxes().contains(d.AxisLeft()));
    ExpectRange(d.AxisLeft(), kNa - 11 * kNa / 100, 11 * kNa * 1.01, "both");
    d.TwoAxisClick();
    EXPECT_TRUE(d.SerB->attachedAxes().contains(d.AxisRight()));
    ExpectRange(d.AxisLeft(), 1.2 * kCa - 2 * kCa / 100, 2 * kCa * 1.01, "Ca alone");

    // A zoom narrows the axes and the ticks follow; "Zoom Reset" brings the ranges back.
    d.resize(800, 600);
    d.show();
    QApplication::processEvents();
    const Range before = AxisRangeOf(d.AxisLeft());
    auto* left = qobject_cast<QValueAxis*>(d.AxisLeft());
    const double ticks = left->tickInterval();
    d.Chart->chart()->zoom(4);
    const Range zoomed = AxisRangeOf(d.AxisLeft());
    EXPECT_LT(zoomed.max - zoomed.min, (before.max - before.min) / 3);
    EXPECT_LT(left->tickInterval(), ticks);
    d.ZoomClick();
    ExpectRange(d.AxisLeft(), before.min, before.max, "zoom reset");
    EXPECT_EQ(left->tickInterval(), ticks);

    EXPECT_EQ(d.SerA->pen().width(), 1);
    d.BoldLineClick();
    EXPECT_EQ(d.SerA->pen().width(), 2);
    EXPECT_EQ(d.SerB->pen().width(), 1);
    d.BoldLineClick();
    EXPECT_EQ(d.SerA->pen().width(), 1);
}

TEST_F(Diagram, DefaultsOfTheRunKindAndTheBoxesThatFollow)
{
    Answer answer;
    {
        TFDiag d(nullptr, true);
        d.Init(sets, sets, "PH");
        EXPECT_EQ(d.CbColA->currentText(), "reac_NaOH");
        EXPECT_EQ(d.CbAxis->currentText(), "pH");
        EXPECT_EQ(d.CbUnitA->currentText(), "mmol/L");
        EXPECT_EQ(d.CbAxis->count(), 8); // step .. Alkalinity
        // A new Init with the same kind keeps the user's x axis; another kind resets it.
        Choose(d.CbAxis, "EC_25");
        d.Init(sets, sets, "PH");
        EXPECT_EQ(d.CbAxis->currentText(), "EC_25");
        d.Init(sets, sets, "REAC");
        EXPECT_EQ(d.CbAxis->currentText(), "reac_NaOH");

        // A box set by the program runs no handler: only a user's choice redraws.
        const int before = d.SerB->count();
        d.CbColB->setCurrentIndex(d.CbColB->findText("Eh"));
        EXPECT_EQ(d.SerB->count(), before);
        EXPECT_EQ(d.LbColB->text(), "-");
        Choose(d.CbColB, "Eh");
        EXPECT_EQ(d.LbColB->text(), "mV");

        // The ion kind starts after OH-; B's kind alone refills only B's boxes.
        Choose(d.CbTypB, "IONS");
        EXPECT_EQ(d.CbTypA->currentText(), "ELEMENTS");
        EXPECT_EQ(d.CbColB->currentText(), "Ca+2");
        EXPECT_EQ(d.SerB->count(), 20);
    }
    {
        TFDiag d(nullptr, true);
        d.setObjectName("FDiag_C");
        d.Init(sets, sets, "REAC");
        EXPECT_EQ(d.CbTypA->currentText(), "PHASES");
        EXPECT_EQ(d.CbTypB->currentText(), "PHASES");
        EXPECT_EQ(d.CbColA->currentText(), "Calcite");
    }
    EXPECT_TRUE(answer.messages.isEmpty());

    // A column that the other table lacks: no points, and the pop-up menu stops opening by itself.
    const QString other = root + "/other";
    std::filesystem::create_directories(other.toStdString());
    ASSERT_TRUE(WriteFileAtomic((other + "/t_elm_M.txt").toStdString(), "step\tCa\t\r\n-\tmmol/L\t\r\n0\t2\t\r\n"));
    FDAT otherTables[3];
    const SeriesTableSets otherSets{&otherTables[0], &otherTables[1], &otherTables[2]};
    TFDiag::LoadTables(otherSets, other);
    TFDiag d(nullptr, true);
    d.Init(sets, otherSets, "REAC");
    EXPECT_FALSE(d.MenuOpensItself());
    EXPECT_EQ(d.SerA->count(), 0);
    EXPECT_EQ(d.SerB->count(), 0);
}

class Graph : public Diagram {
protected:
    // Shows the data table of the graph and hands it to `look` while it is open.
    void WithDataTable(TFormGraf1& graph, const std::function<void(TFormTab&)>& look)
    {
        bool shown = false;
        Answer answer([&](QDialog& d) {
            if (auto* table = qobject_cast<TFormTab*>(&d)) {
                shown = true;
                look(*table);
            }
            return static_cast<int>(QDialog::Accepted);
        });
        graph.ShowDataClick();
        EXPECT_TRUE(shown);
        messages = answer.messages;
    }
    QStringList messages;
};

QString Cell(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* item = g->item(r, c);
    return item ? item->text() : QString();
}

TEST_F(Graph, TitleDiagramAndDataTable)
{
    Answer none;
    TFormGraf1 graph(nullptr, root + "/tmp");
    EXPECT_EQ(graph.windowTitle(), "   Reaction with NaOH | pCO2 fixed");
    EXPECT_EQ(graph.ExportName(), "NaOH_with_pCO2");
    TFDiag* d = graph.Diagram();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->objectName(), "FDiag_A");
    EXPECT_EQ(d->RunKind(), "REAC");
    EXPECT_EQ(d->CbAxis->currentText(), "reac_NaOH");
    EXPECT_EQ(d->CbColA->currentText(), "pH");
    EXPECT_EQ(d->SerA->count(), 20);
    EXPECT_TRUE(none.messages.isEmpty());
    EXPECT_EQ(graph.Plot->title(), "Format");

    // The menu drives the frame.
    graph.AutoScale->trigger();
    EXPECT_TRUE(d->FromZero());
    graph.LogScale->trigger();
    EXPECT_TRUE(d->IsLogScale());
    graph.LogScale->trigger();
    graph.TwoAxis->trigger();
    EXPECT_FALSE(d->SeriesBOnLeft());
    graph.TwoAxis->trigger();
    graph.BoldLine->trigger();
    EXPECT_EQ(d->SerA->pen().width(), 2);

    Choose(d->CbUnitA, "mg/L");
    Choose(d->CbColA, "Ca");
    Choose(d->CbColB, "Na");
    WithDataTable(graph, [](TFormTab& t) {
        EXPECT_EQ(t.windowTitle(), "  DataTable");
        const QTableWidget* g = t.SG;
        ASSERT_EQ(g->rowCount(), 3 + fx::kSteps);
        EXPECT_EQ((QStringList{Cell(g, 0, 2), Cell(g, 0, 3)}), (QStringList{"Red curve", "Blue curve"}));
        EXPECT_EQ((QStringList{Cell(g, 1, 0), Cell(g, 1, 1), Cell(g, 1, 2), Cell(g, 1, 3)}),
                  (QStringList{"step", "reac_NaOH", "Ca", "Na"}));
        EXPECT_EQ((QStringList{Cell(g, 2, 0), Cell(g, 2, 1), Cell(g, 2, 2), Cell(g, 2, 3)}),
                  (QStringList{"x Axis", "mg/L", "mg/L", "mg/L"}));
        for (int k = 0; k < fx::kSteps; ++k) {
            const int r = 3 + k;
            EXPECT_EQ(Cell(g, r, 0), QString::number(k));
            if (k == fx::kFailedStep) {
                EXPECT_EQ(Cell(g, r, 2), "-9999"); // shown, not left out
                continue;
            }
            // Four significant digits of the fixture's figures (mg/L from standard masses).
            const double x = fx::NaOH(k) * 39.997, ca = fx::Ca(k) * kCa, na = fx::Na(k) * kNa;
            EXPECT_NEAR(Cell(g, r, 1).toDouble(), x, std::max(1e-9, 5e-4 * x)) << k;
            EXPECT_NEAR(Cell(g, r, 2).toDouble(), ca, 5e-4 * ca) << k;
            EXPECT_NEAR(Cell(g, r, 3).toDouble(), na, 5e-4 * na) << k;
        }
        EXPECT_EQ(g->currentRow(), 3);
        EXPECT_TRUE(t.grab().save(NERIX_BUILD_DIR "/graph_datatable_en.png"));
        t.BtLastClick();
        EXPECT_EQ(g->currentRow(), 3 + fx::kSteps - 1);
        t.BtFirstClick();
        EXPECT_EQ(g->currentRow(), 3);

        QApplication::clipboard()->clear();
        QTest::keyClick(t.SG, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split("\r\n");
        ASSERT_EQ(lines.size(), 3 + fx::kSteps + 1); // each line ends with CR LF
        EXPECT_EQ(lines[0], "\t\tRed curve\tBlue curve");
        EXPECT_EQ(lines[1], "step\treac_NaOH\tCa\tNa");
        EXPECT_EQ(lines[2], "x Axis\tmg/L\tmg/L\tmg/L");
        EXPECT_EQ(lines[3], "0\t0\t80.16\t22.99");
        EXPECT_EQ(lines[3 + fx::kFailedStep], "7\t-9999\t-9999\t-9999");
        EXPECT_EQ(lines[3 + 20], "20\t400\t48.1\t252.9");
    });
    EXPECT_EQ(messages, QStringList{"Table copied to clipboard."});
}

TEST_F(Graph, ExportDataWritesTheSeriesThroughTheExportWindow)
{
    const QString target = root + "/out/series.txt";
    QStringList proposed;
    Answer answer([&](QDialog& d) {
        if (auto* form = qobject_cast<TFormExport*>(&d)) {
            EXPECT_TRUE(form->SeriesMode());
            form->BtSave->click();
            return static_cast<int>(QDialog::Accepted);
        }
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            proposed << QFileInfo(files->selectedFiles().value(0)).fileName();
            files->selectFile(target);
            return static_cast<int>(QDialog::Accepted);
        }
        return static_cast<int>(QDialog::Rejected);
    });
    TFormGraf1 graph(nullptr, root + "/tmp");
    QDir::setCurrent(root + "/out");
    graph.ExportData->trigger();
    EXPECT_EQ(QDir::currentPath(), QDir(root).absolutePath()); // the program folder again

    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(target.toStdString(), bytes));
    const QStringList lines = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).split("\r\n");
    ASSERT_EQ(lines.size(), 2 + fx::kSteps + 1);
    EXPECT_TRUE(
        lines[0].startsWith("step\treac_NaOH\tpH\tpe\tEh\tTemp\tEC_25\tAlkalinity\tpCO2\tCa\tNa\tDIC\tCl\tH+\t"));
    EXPECT_TRUE(lines[0].endsWith("\tCalcite\tSI_Calcite\tSI_CO2(g)"));
    EXPECT_TRUE(lines[3].startsWith("1\t0.5\t" + QString::number(fx::PH(1), 'f', 5) + "\t")) << lines[3].toStdString();

    // A second export offers the same name.
    std::filesystem::remove(target.toStdString());
    graph.ExportData->trigger();
    EXPECT_EQ(proposed, (QStringList{"titration_reac_NaOH_with_pCO2.txt", "titration_reac_NaOH_with_pCO2.txt"}));
    EXPECT_TRUE(answer.messages.isEmpty());
}

TEST_F(Graph, AnEmptyOrMissingFolderSaysSo)
{
    for (const char* folder : {"/empty", "/missing"}) {
        Answer answer([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
        TFormGraf1 graph(nullptr, root + folder);
        EXPECT_EQ(answer.messages, QStringList{"No Files available."}) << folder;
        TFDiag* d = graph.Diagram();
        EXPECT_EQ(d->SerA->count(), 0);
        EXPECT_EQ(d->CbAxis->count(), 0);
        EXPECT_EQ(d->CbColA->count(), 0);
        // Every command still works on nothing.
        for (QAction* a : {graph.ZoomReset, graph.AutoScale, graph.TwoAxis, graph.BoldLine, graph.LogScale})
            a->trigger();
        graph.ShowData->trigger();
        EXPECT_FALSE(d->IsLogScale());
        EXPECT_FALSE(answer.messages.filter("The command could not be completed").size());
    }
}

TEST_F(Graph, GermanGraphAndPictures)
{
    // English: both curves of the titration, pH and sodium over the NaOH added.
    {
        Answer answer;
        TFormGraf1 graph(nullptr, root + "/tmp");
        Choose(graph.Diagram()->CbColB, "Na");
        graph.resize(900, 640);
        EXPECT_TRUE(graph.grab().save(NERIX_BUILD_DIR "/graph_titration_en.png"));
    }
    // German: a German user's tables (decimal comma, "LF_25"), captions and numbers.
    ScopedQtLocale german(true);
    numfmt::SetUserDecimalSeparator(',');
    const QString de = root + "/de";
    std::filesystem::create_directories(de.toStdString());
    ASSERT_TRUE(fx::Write(de.toStdString(), false));
    WriteSettings(false, "PH", false);
    {
        Answer answer;
        TFormGraf1 graph(nullptr, de);
        EXPECT_EQ(graph.windowTitle(), "   Reaktion mit HCl");
        TFDiag* d = graph.Diagram();
        EXPECT_EQ(d->Chart->toolTip(), " Zoom in - linke Maustaste\n Popup-Men\u00fc - rechter Mausklick ");
        EXPECT_EQ(d->CbAxis->currentText(), "pH");
        EXPECT_GE(d->CbAxis->findText("LF_25"), 0);
        Choose(d->CbTypA, "IONS");
        EXPECT_EQ(d->CbColA->itemText(0), "H+"); // after pCO2 and "LF_25"
        Choose(d->CbTypA, "ELEMENTS");
        Choose(d->CbColA, "Na");
        Choose(d->CbColB, "Ca");
        EXPECT_EQ(d->SerA->count(), 20);
        ExpectRange(d->AxisLeft(), 1 - 0.11, 11 * 1.01, "Na in mmol/L, read with decimal commas");
        graph.resize(900, 640);
        EXPECT_TRUE(graph.grab().save(NERIX_BUILD_DIR "/graph_titration_de.png"));
        WithDataTable(graph, [](TFormTab& t) {
            EXPECT_EQ(t.BtClose->text(), "Zur\u00fcck");
            const QString ph = Cell(t.SG, 3 + 1, 1);
            EXPECT_TRUE(ph.contains(','));
            EXPECT_NEAR(QString(ph).replace(',', '.').toDouble(), fx::PH(1), 5e-4 * fx::PH(1));
        });
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(answer.messages.isEmpty());
    }
    numfmt::SetUserDecimalSeparator('.');
}

} // namespace
