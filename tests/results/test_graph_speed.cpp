// The result graph of a real 50-step HCl titration of the groundwater (engine and database of a
// fresh start), shown at its working size: every change of curve kind, column, unit, x axis, scale
// and "Auto Scale" is drawn well within a second, the axis titles stay whole, and curve A stays
// visible over curve B. Prints the time of each change (the figures of the notes).
#include "../services/svc_start.h"
#include "../services/ui_test_helpers.h"
#include "fdiag.h"
#include "formgraf1.h"
#include "reacseries.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

class GraphSpeed : public ServicesStart {
protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        PAR par;
        par.SetStr("DIR_CONFIG", config);
        par.SetStr("FILENAME", "gw.sol");
        par.PutStr("REAC_1", "HCl");
        par.SetVal("REAC_1", 10);
        par.SetVal("GRAF_RMAX", 10);
        par.SetVal("GRAF_PH", 50);
        par.SetVal("GRAF_REAC", 50);
        par.SetVal("PLOT_TEMP", 0);
        const SeriesOutcome o = RunSeries(ReadSeriesSettings(par), {});
        ASSERT_EQ(o.result, SeriesResult::Done) << o.firstError;
        ASSERT_EQ(o.records.size(), 51u);
    }
    ScopedQtLocale locale{false};
};

// A user's choice in a box: the entry is selected and the box says "activated", as a click does.
void Choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// The texts the chart shows as axis titles and labels.
QStringList ShownTexts(QChartView* view)
{
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

// Pixels of about the colour in the picture.
int PixelsOf(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                 60;
        }
    return n;
}

TEST_F(GraphSpeed, EveryChangeIsDrawnWithinASecondWithWholeTitles)
{
    DialogRecorder dialogs;
    TFormGraf1 graph(nullptr, QString::fromStdString(tmp));
    TFDiag* d = graph.Diagram();
    ASSERT_TRUE(d);
    graph.resize(900, 640);
    graph.show();
    QApplication::processEvents();

    struct Change {
        const char* what;
        std::function<void()> run;
    };
    const Change changes[] = {
        {"curve A: Mg", [&] { Choose(d->CbColA, "Mg"); }},
        {"curve A: EC_25", [&] { Choose(d->CbColA, "EC_25"); }},
        {"curve B: Ca", [&] { Choose(d->CbColB, "Ca"); }},
        {"unit: mg/L", [&] { Choose(d->CbUnitA, "mg/L"); }},
        {"x axis: pH", [&] { Choose(d->CbAxis, "pH"); }},
        {"kind A: PHASES", [&] { Choose(d->CbTypA, "PHASES"); }},
        {"curve A: SI_Calcite", [&] { Choose(d->CbColA, "SI_Calcite"); }},
        {"kind B: IONS", [&] { Choose(d->CbTypB, "IONS"); }},
        {"Auto Scale", [&] { graph.AutoScale->trigger(); }},
        {"Auto Scale", [&] { graph.AutoScale->trigger(); }},
        {"Two Axis", [&] { graph.TwoAxis->trigger(); }},
        {"Log Scale", [&] { graph.LogScale->trigger(); }},
        {"Log Scale", [&] { graph.LogScale->trigger(); }},
        {"kind A: ELEMENTS", [&] { Choose(d->CbTypA, "ELEMENTS"); }},
        {"curve A: reac_HCl", [&] { Choose(d->CbColA, "reac_HCl"); }},
        {"x axis: reac_HCl", [&] { Choose(d->CbAxis, "reac_HCl"); }},
        {"Zoom Reset", [&] { graph.ZoomReset->trigger(); }},
    };
    double slowest = 0;
    for (const Change& c : changes) {
        QElapsedTimer timer;
        timer.start();
        c.run();
        QApplication::processEvents();
        const QImage shown = graph.grab().toImage(); // lays out and paints the chart
        const double ms = timer.nsecsElapsed() / 1e6;
        slowest = std::max(slowest, ms);
        std::printf("%-22s %8.1f ms\n", c.what, ms);
        EXPECT_FALSE(shown.isNull());
        EXPECT_LT(ms, 1000) << c.what;
        // Titles are shown whole, never cut to "...".
        for (const QString& text : ShownTexts(d->Chart))
            EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
                << c.what << ": " << text.toStdString();
        if (std::string(c.what) == "x axis: pH") {
            EXPECT_TRUE(ShownTexts(d->Chart).contains(QStringLiteral("pH value")));
            std::filesystem::create_directories(NERIX_BUILD_DIR "/screenshots");
            EXPECT_TRUE(shown.save(NERIX_BUILD_DIR "/screenshots/graph_column_change.png"));
        }
    }
    std::printf("slowest change: %.1f ms\n", slowest);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(" | ").toStdString();
}

// Both curves on one column: the red curve A is drawn over the navy curve B, whose larger markers
// still show around it.
TEST_F(GraphSpeed, CurveAStaysVisibleOverCurveB)
{
    DialogRecorder dialogs;
    TFormGraf1 graph(nullptr, QString::fromStdString(tmp));
    TFDiag* d = graph.Diagram();
    graph.resize(900, 640);
    graph.show();
    Choose(d->CbColA, "pH");
    ASSERT_EQ(d->CbColB->currentText(), "pH");
    QApplication::processEvents();
    const QImage shown = d->Chart->grab().toImage();
    EXPECT_GT(PixelsOf(shown, Qt::red), 200);
    EXPECT_GT(PixelsOf(shown, QColor(0, 0, 128)), 200);
    std::filesystem::create_directories(NERIX_BUILD_DIR "/screenshots");
    EXPECT_TRUE(shown.save(NERIX_BUILD_DIR "/screenshots/graph_one_column.png"));
}

} // namespace
