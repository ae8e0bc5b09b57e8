// The reaction roads from the main window with the real windows and the real engine: a titration
// curve from the reactions dialog to the graph, a series that cannot be solved, and the dosage of a
// target pH from the target-pH dialog to the run window's dosage frame.
#include "../app/mainwin_fixture.h"
#include "../engine/case_compare.h"

#include "fdiag.h"
#include "fedit.h"
#include "fi2.h"
#include "formadd.h"
#include "formgraf1.h"
#include "formmain.h"
#include "formph.h"
#include "formreac.h"
#include "formruna.h"
#include "phre.h"
#include "phre33.h"
#include "reacseries.h"

#include <QApplication>
#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void Shot(QWidget* window, const std::string& name)
{
    const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
    fs::create_directories(dir);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((dir / name).string())));
}

void Choose(QComboBox* box, const char* text)
{
    const int i = box->findText(QString::fromUtf8(text));
    ASSERT_GE(i, 0) << text;
    box->setCurrentIndex(i);
}

// What the user saw of one command.
struct Road {
    std::vector<std::string> windows;     // modal windows in the order they opened
    std::vector<QString> messages;        // texts of the message boxes
    QList<QPointF> curve;                 // series A of the graph
    QString curveColumn;                  // the column series A shows
    QString xAxis;                        // the column of the bottom axis
    std::vector<int> barWidths;           // the progress bar of the series window
    int barFull = 0;
    QString dosage;                       // the dosage frame: mmol/L
    double dosageMmol = 0;                // the run window's dosage
};

void ExpectMainWindowUsable(TFormMain& w)
{
    EXPECT_TRUE(w.BtReac->isEnabled());
    EXPECT_TRUE(w.BtOpen->isEnabled());
    EXPECT_TRUE(w.BtStart->isEnabled());
    EXPECT_TRUE(w.MenuPH->isEnabled());
    EXPECT_TRUE(w.EditorArea->isVisibleTo(&w));
    EXPECT_FALSE(w.ReactionMode);
    EXPECT_FALSE(w.PhFixMode);
}

} // namespace

class ReactionRoad : public FreshStart {
protected:
    void UseWater(TFormMain& w, const char* file)
    {
        {
            PAR par;
            par.SetStr("FILENAME", file);
        }
        w.Editor->LoadSolution();
    }

    // "Reac", the dialog answered by fill, then whatever the command opens.
    Road Reac(TFormMain& w, const std::function<void(TFormAdd&)>& fill, const std::string& shot = {})
    {
        Road road;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            road.windows.push_back(d.metaObject()->className());
            if (auto* add = qobject_cast<TFormAdd*>(&d)) {
                add->show();
                fill(*add);
                add->BtRunClick();
                return QDialog::Accepted;
            }
            if (auto* graph = qobject_cast<TFormGraf1*>(&d)) {
                road.curve = graph->Diagram()->SerA->points();
                road.curveColumn = graph->Diagram()->CbColA->currentText();
                road.xAxis = graph->Diagram()->CbAxis->currentText();
                if (auto* series = qobject_cast<TFormReac*>(graph->parent())) {
                    road.barWidths = series->BarWidths();
                    road.barFull = series->width() - 1;
                    if (!shot.empty())
                        Shot(series, shot + "_strip.png");
                }
                if (!shot.empty()) {
                    graph->show();
                    QApplication::processEvents();
                    Shot(graph, shot + "_graph.png");
                }
                return QDialog::Accepted;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                road.messages.push_back(box->text());
            return QDialog::Rejected;
        });
        w.BtReacClick();
        return road;
    }
};

// The reactions dialog asked for a titration curve of NaOH up to 20 mmol/L in 20 pH steps.
void NaOhTitration(TFormAdd& d)
{
    d.CkPlot->setChecked(true);
    Choose(d.CBnam[1], "NaOH");
    d.CbW[1]->setEditText("20");
    Choose(d.CbStep, "20");
}

// NaOH up to 20 mmol/L into the groundwater in 20 pH steps: the series window shows its growing
// bar, writes the tables, and the graph shows the pH rising past 10 over the dosage.
TEST_F(ReactionRoad, TitrationCurveFromTheReactionsDialogToTheGraph)
{
    TFormMain w;
    UseWater(w, "gw.sol");
    const Road road = Reac(w, NaOhTitration, "titration");
    ASSERT_EQ(road.windows, (std::vector<std::string>{"TFormAdd", "TFormGraf1"})) << road.messages.size();
    // The titration curve: the dosage over the pH, both rising step by step.
    EXPECT_EQ(road.curveColumn, "reac_NaOH");
    EXPECT_EQ(road.xAxis, "pH");
    ASSERT_EQ(road.curve.size(), 21);
    for (int i = 1; i < road.curve.size(); ++i) {
        EXPECT_GT(road.curve[i].x(), road.curve[i - 1].x()) << i;
        EXPECT_GT(road.curve[i].y(), road.curve[i - 1].y()) << i;
    }
    EXPECT_NEAR(road.curve.front().x(), 6.9, 0.05);
    EXPECT_GT(road.curve.back().x(), 10);
    EXPECT_NEAR(road.curve.back().y(), 20, 0.2);
    // The bar grew every fourth step and ended full.
    ASSERT_GE(road.barWidths.size(), 5u);
    EXPECT_TRUE(std::is_sorted(road.barWidths.begin(), road.barWidths.end()));
    EXPECT_EQ(road.barWidths.front(), 0);
    EXPECT_EQ(road.barWidths.back(), road.barFull);
    EXPECT_TRUE(fs::exists(fs::path(Str("DIR_TMP")) / "t_elm_M.txt"));
    ExpectMainWindowUsable(w);
}

// The same curve for a German user with a water named with umlauts and blanks: the graph finds
// its tables (the suite's temporary folder has umlauts and blanks too).
TEST_F(ReactionRoad, GermanTitrationCurveOfAWaterNamedWithUmlauts)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        PAR par;
        par.SetVal("ENGL", 0);
    }
    {
        TFormMain w;
        const fs::path inp = Str("DIR_INP");
        fs::copy_file(inp / "gw.sol", inp / "Grundw\xC3\xA4sser S\xC3\xBC" "d.sol");
        UseWater(w, "Grundw\xC3\xA4sser S\xC3\xBC" "d.sol");
        const Road road = Reac(w, NaOhTitration, "titration_de");
        ASSERT_EQ(road.windows, (std::vector<std::string>{"TFormAdd", "TFormGraf1"})) << road.messages.size();
        ASSERT_EQ(road.curve.size(), 21);
        EXPECT_GT(road.curve.back().x(), 10);
        EXPECT_NEAR(road.curve.back().y(), 20, 0.2);
    }
    QLocale::setDefault(old);
}

// A temperature profile whose pe (20, held with oxygen) no run can reach: the series stops after
// the seventh failed step with "No numerical solution possible.", shows no graph, and the main
// window is usable again.
TEST_F(ReactionRoad, SeriesInWhichEveryStepFailsIsAbandoned)
{
    TFormMain w;
    UseWater(w, "gw.sol");
    const Road road = Reac(w, [](TFormAdd& d) {
        d.CkPlot->setChecked(true);
        d.CkTemp->setChecked(true);
        d.CbT0->setEditText("10");
        d.CbT->setEditText("60");
        if (!d.OptionsOpen())
            d.BtSetupClick();
        d.ChPE->setChecked(true);
        d.CBpe->setEditText("20");
    });
    EXPECT_EQ(road.windows, (std::vector<std::string>{"TFormAdd", "QMessageBox"}));
    ASSERT_EQ(road.messages.size(), 1u);
    EXPECT_EQ(road.messages[0], "No numerical solution possible.");
    ExpectMainWindowUsable(w);
    // And the next command works: the same profile without the fixed pe.
    const Road next = Reac(w, [](TFormAdd& d) {
        d.CkPlot->setChecked(true);
        d.ChPE->setChecked(false);
    });
    EXPECT_EQ(next.windows, (std::vector<std::string>{"TFormAdd", "TFormGraf1"}));
    EXPECT_EQ(next.curve.size(), 51);
}

// The mine water (pH 3.29) neutralised to pH 8.2 with NaOH: the dosage that the run window shows in
// its dosage frame agrees with an engine run of the same water that holds pH 8.2 with NaOH
// directly, written by hand as the reference case of a pH target is written.
TEST_F(ReactionRoad, TargetPhDosageReachesTheDosageFrame)
{
    TFormMain w;
    UseWater(w, "mine.sol");
    Road road;
    {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            road.windows.push_back(d.metaObject()->className());
            if (auto* ph = qobject_cast<TFormPh*>(&d)) {
                ph->show();
                EXPECT_EQ(ph->Direction(), 0);
                Choose(ph->CBname, "NaOH");
                ph->CBpH->setEditText("8.2");
                ph->BtRunClick();
                return QDialog::Accepted;
            }
            if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                run->show();
                QApplication::processEvents();
                road.dosageMmol = run->Dosage();
                if (TFI2* frame = run->DosageFrame())
                    road.dosage = frame->LRea1->text();
                Shot(run, "targetph_dosage.png");
                run->BtBackClick();
                return QDialog::Accepted;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                road.messages.push_back(box->text());
            return QDialog::Rejected;
        });
        w.MenuPHClick();
    }
    ASSERT_EQ(road.windows, (std::vector<std::string>{"TFormPh", "TFormRunA"})) << road.messages.size();

    std::string water = casecmp::ReadText(casecmp::CasesDir() + "/mine_water.pqi");
    water = water.substr(water.find("SOLUTION"));
    water = water.substr(0, water.find("END"));
    const std::string input = "SELECTED_OUTPUT\n\t-high_precision true\n\t-e Fix_H\n"
                              "PHASES\n  Fix_H\n\tH+ = H+\n\tlog_k\t0.0\n" +
                              water + "EQUILIBRIUM_PHASES\t1\n\tFix_H\t-8.2\tNaOH\nEND\n";
    const int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, PHRE::DatabasePath.c_str()), 0) << PHRE::DatabasePath;
    ASSERT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
    const auto head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
    const auto last = casecmp::SplitTabs(GetSelectedOutputStringLine(id, GetSelectedOutputStringLineCount(id) - 1));
    const auto col = std::find(head.begin(), head.end(), "d_Fix_H");
    ASSERT_NE(col, head.end());
    const double direct = -1000 * std::stod(last[col - head.begin()]); // mmol of NaOH per kg of water
    DestroyIPhreeqc(id);

    ASSERT_GT(direct, 10);
    EXPECT_NEAR(road.dosageMmol / direct, 1, 0.01) << road.dosageMmol << " against " << direct;
    EXPECT_EQ(road.dosage, TFI2::DosageValueText(road.dosageMmol, QStringLiteral("mM")));
    ExpectMainWindowUsable(w);
    // The chemical goes back to the default acid afterwards; the flags are reset.
    EXPECT_EQ(Str("REAC_1"), "HCl");
    PAR par;
    EXPECT_EQ(par.GetVal("REAC_1"), 1);
    EXPECT_EQ(par.GetVal("IS_PH_FIX"), 0);
    EXPECT_EQ(par.GetVal("IS_PH_CLICK"), 0);
}
