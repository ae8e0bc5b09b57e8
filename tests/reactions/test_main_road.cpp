// The reaction roads from the main window with the real windows and the real engine: a titration
// curve from the reactions dialog to the graph, a series that cannot be solved, and the dosage of a
// target pH from the target-pH dialog to the run window's dosage frame.
#include "../app/mainwin_fixture.h"
#include "../engine/case_compare.h"

#include "fdiag.h"
#include "fedit.h"
#include "fi1.h"
#include "fi2.h"
#include "fmmsg.h"
#include "formadd.h"
#include "formgraf1.h"
#include "formmain.h"
#include "formph.h"
#include "formreac.h"
#include "formruna.h"
#include "formtabm.h"
#include "phre.h"
#include "phre33.h"
#include "reacseries.h"
#include "sol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cstdio>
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

// "0.5" typed key by key into the amount box of "Reac" (FeCl3 into the groundwater), as a user
// types it into a box with presets, in English and on a German desktop: the run window and the
// output table show the 0.5 mmol/L that was typed, and the run is that of 0.5 mmol/L: 1.5 mmol/L
// of chloride more, and the reference engine's pH 6.611 for the reaction (5 mmol/L: 3.635).
TEST_F(ReactionRoad, AmountTypedInReacIsTheAmountRun)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        const QLocale old;
        if (german)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            PAR par;
            par.SetVal("ENGL", german ? 0 : 1);
            par.SetVal("REAC_CHRG", 0);
        }
        TFormMain w;
        w.show();
        UseWater(w, "gw.sol");
        QString typed, runAmount, runName, tableAmount;
        double ph = 0, chloride = 0;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* add = qobject_cast<TFormAdd*>(&d)) {
                add->show();
                Choose(add->CBnam[1], "FeCl3");
                QApplication::setActiveWindow(add);
                add->CbW[1]->setFocus();
                add->CbW[1]->lineEdit()->selectAll();
                QTest::keyClicks(add->CbW[1], german ? "0,5" : "0.5");
                typed = add->CbW[1]->currentText();
                if (german)
                    Shot(add, "reac_typed_0_5_de.png");
                else
                    Shot(add, "reac_typed_0_5.png");
                add->BtRunClick();
                return QDialog::Accepted;
            }
            if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                run->show();
                QApplication::processEvents();
                if (TFI1* fi1 = run->ResultFrame())
                    for (size_t i = 0; i < fi1->Rea.amount.size(); ++i)
                        if (fi1->Rea.amount[i]->isVisibleTo(fi1)) {
                            runAmount = fi1->Rea.amount[i]->text();
                            runName = fi1->Rea.name[i]->text().trimmed();
                        }
                ph = run->Records()[1]->Const("pH"); // the reaction, minerals kept out
                chloride = run->Records()[1]->Elem("Cl", 2) - run->Records()[0]->Elem("Cl", 2);
                Shot(run, german ? "reac_0_5_run_de.png" : "reac_0_5_run.png");
                run->BtRunClick();
                return QDialog::Accepted;
            }
            if (auto* table = qobject_cast<TFormTabM*>(&d)) {
                table->ChMol->setChecked(true); // mmol/L
                table->show();
                QApplication::processEvents();
                Shot(table, german ? "reac_0_5_table_de.png" : "reac_0_5_table.png");
                for (int r = 0; r < table->Gd->rowCount(); ++r)
                    if (table->Gd->item(r, 0) && table->Gd->item(r, 0)->text().trimmed() == "FeCl3")
                        tableAmount = table->Gd->item(r, 3)->text().trimmed();
                return QDialog::Rejected;
            }
            return QDialog::Rejected;
        });
        w.BtReacClick();
        const QString half = german ? "0,5" : "0.5";
        EXPECT_EQ(typed, half);
        EXPECT_DOUBLE_EQ(Val("REAC_1"), 0.5);
        EXPECT_EQ(runName, "FeCl3");
        EXPECT_EQ(runAmount, german ? "0,5000" : "0.5000");
        EXPECT_EQ(tableAmount, half);
        EXPECT_NEAR(ph, 6.611, 0.03);
        EXPECT_NEAR(chloride, 1.5, 1e-6); // 3 x 0.5 mmol/L of chloride added
        QLocale::setDefault(old);
    }
}

// A temperature profile whose pe (20, held with oxygen) no run can reach: the series stops after
// the seventh failed step with the cause (pe 20 beyond the stability of water), shows no graph, and the
// main window is usable again.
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
    // the cause alone: pe 20 lies beyond the stability of water
    EXPECT_TRUE(road.messages[0].startsWith("The target pe 20 cannot be reached with O2"))
        << road.messages[0].toStdString();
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

namespace {

// What a target-pH command showed.
struct Dosage {
    std::vector<std::string> windows;
    std::vector<QString> messages;
    double dose = 0;                 // the run window's dosage, mmol/L
    DosageTargetRun target;          // what the dosage run reached
    double passPh = 0;               // the pH of the pass of the same dose (output 1)
    QString heading, mM, mgL, states, range, tableNote;
    bool statesShown = false, rangeShown = false, tableNoteShown = false;
    QString refusal; // the message frame's lines, where the run was refused
};

} // namespace

class TargetPhRoad : public ReactionRoad {
protected:
    // The target-pH dialog for the water with the chemical and the target (acidifying when
    // acid), the run window's dosage frame grabbed as shot, then the output table.
    Dosage Run(const char* water, const char* chemical, const char* target, bool acid, const std::string& shot)
    {
        TFormMain w;
        UseWater(w, water);
        Dosage d;
        ScopedModalRunner runner([&](QDialog& dlg) -> int {
            d.windows.push_back(dlg.metaObject()->className());
            if (auto* ph = qobject_cast<TFormPh*>(&dlg)) {
                ph->show();
                if (acid) {
                    ph->SetDirection(1);
                    ph->RGClick();
                }
                Choose(ph->CBname, chemical);
                ph->CBpH->setEditText(QString::fromLatin1(target));
                ph->BtRunClick();
                if (ph->RunMode < 0)
                    Shot(ph, shot + "_dialog.png");
                return ph->RunMode > 0 ? QDialog::Accepted : QDialog::Rejected;
            }
            if (auto* run = qobject_cast<TFormRunA*>(&dlg)) {
                run->show();
                QApplication::processEvents();
                d.dose = run->Dosage();
                d.target = run->TargetRunState();
                if (TFMsg* msg = run->MessageFrame(); msg && msg->isVisibleTo(run))
                    d.refusal = msg->L1->text() + QLatin1Char('\n') + msg->L2->text();
                else
                    d.passPh = run->Records()[1]->Const("pH");
                if (TFI2* f = run->DosageFrame()) {
                    d.heading = f->LpH->text();
                    d.mM = f->LRea1->text();
                    d.mgL = f->LRea2->text();
                    d.statesShown = f->LStates->isVisibleTo(f);
                    d.states = f->LStates->text();
                    d.rangeShown = f->LRange->isVisibleTo(f);
                    d.range = f->LRange->text();
                }
                Shot(run, shot + ".png");
                run->BtRunClick(); // the result frame
                run->BtRunClick(); // the output table
                return QDialog::Accepted;
            }
            if (auto* table = qobject_cast<TFormTabM*>(&dlg)) {
                table->show();
                QApplication::processEvents();
                d.tableNoteShown = table->LNote->isVisibleTo(table);
                d.tableNote = table->LNote->text();
                if (d.tableNoteShown)
                    Shot(table, shot + "_table.png");
                return QDialog::Rejected;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&dlg)) {
                d.messages.push_back(box->text());
                box->show();
                QApplication::processEvents();
                Shot(box, shot + "_message.png");
            }
            return QDialog::Rejected;
        });
        w.MenuPHClick();
        ExpectMainWindowUsable(w);
        return d;
    }
};

// NaHS to pH 8.2 in the groundwater: the curve of the sulfide water folds below the target, and past that dose
// the only states rest on the database's polysulfides (HS- = Sn-2 + H+, counted as n sulfide ions), whose
// reactions do not balance. The run window says the target cannot be reached, names the dose where the water's own state
// ends with the pH there (short of the target), and the species.
TEST_F(TargetPhRoad, NahsToPh8OfTheGroundwaterNamesWhereTheWatersOwnStateEnds)
{
    const Dosage d = Run("gw.sol", "NaHS", "8.2", false, "dosage_nahs_8_2");
    ASSERT_EQ(d.windows, (std::vector<std::string>{"TFormPh", "TFormRunA"})) << d.messages.size();
    // the refusal alone, no "No numerical solution possible." above it
    ASSERT_TRUE(d.refusal.startsWith(QStringLiteral("\nThe target pH 8.2 cannot be reached with NaHS")))
        << d.refusal.toStdString();
    const QString ends = QStringLiteral("the water's own state ends at ");
    const int at = d.refusal.indexOf(ends);
    ASSERT_GE(at, 0) << d.refusal.toStdString();
    double dose = 0, pH = 0;
    ASSERT_EQ(std::sscanf(d.refusal.mid(at + ends.size()).toStdString().c_str(), "%lf mmol/L (pH %lf)", &dose, &pH), 2)
        << d.refusal.toStdString();
    EXPECT_GT(dose, 0.0);
    EXPECT_LT(pH, 8.2);
    EXPECT_TRUE(d.refusal.contains(QStringLiteral("S5-2"))) << d.refusal.toStdString();
}

// CO2 to pH 8.5 for a lime-softened water in the open CO2 system: the gas at its partial pressure takes up the
// CO2 dosed and gives what is taken out, so no dose moves the pH. The run window names the pressure and the pH
// it holds, and no dose (the water with any dose of CO2 in the open system has that pH).
TEST_F(TargetPhRoad, Co2InTheOpenCo2SystemNamesThePressureThatHoldsThePh)
{
    SOL water;
    water.SetConst("temp", 12);
    water.SetConst("pH", 9.6);
    water.SetConst("pE", 4);
    for (const auto& [element, value] :
         {std::pair {"Ca", 0.9}, {"Mg", 0.3}, {"Na", 1.2}, {"K", 0.05}, {"Cl", 1.5}, {"S(6)", 0.4}, {"C(4)", 0.75}})
        water.SetElem(element, value, 0);
    ASSERT_EQ(water.WriteSolFile((DataDir() / "INP" / "lime-softened.sol").string(), false, false), 1);
    {
        PAR par;
        par.SetVal("UPH_PCO2", 1);
        par.SetVal("PCO2", 1);
        par.SetVal2("PCO2", 3.5);
        par.PutStr("CHRG", "no");
    }
    const Dosage d = Run("lime-softened.sol", "CO2", "8.5", true, "dosage_co2_open_8_5");
    ASSERT_EQ(d.windows, (std::vector<std::string> {"TFormPh", "TFormRunA"})) << d.messages.size();
    EXPECT_TRUE(
        d.refusal.contains(QStringLiteral("The target pH 8.5 cannot be reached with CO2 in the water "
                                          "\"lime-softened\": CO2(g) is held at its partial pressure "
                                          "(10^-3.5 atm)")))
        << d.refusal.toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("no amount of it moves the pH from ([0-9]+\\.[0-9]+)")).match(d.refusal);
    ASSERT_TRUE(m.hasMatch()) << d.refusal.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), 8.0);
    EXPECT_LT(m.captured(1).toDouble(), 8.5);
    EXPECT_FALSE(d.refusal.contains(QStringLiteral("mmol/L"))) << d.refusal.toStdString();
}

// A target of pH 15 is refused as the editor refuses such a pH; the run does not start.
TEST_F(TargetPhRoad, TargetPhAbove14IsRefused)
{
    const Dosage d = Run("gw.sol", "NaOH", "15", false, "dosage_naoh_15");
    EXPECT_EQ(d.windows, (std::vector<std::string>{"TFormPh", "QMessageBox"}));
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0], "Target pH: Wrong pH value: pH 15.\nPlease enter a pH value between -1 and 14.");
}

// NaOH to pH 13 in the groundwater (11.5 degrees C, DIC 7.4 mmol/L). By hand: pKw 14.48 at
// 11.5 degrees C gives a(OH-) = 10^-1.48 = 0.033; with gamma 0.81 (Davies, I = 0.06) 40.7 mmol/L
// of free OH-; the carbonate turned into CO3-2 takes 9.5 mmol/L (73 % HCO3-, 27 % CO2 at pH 6.9);
// CaOH+ and MgOH+ about 1.7: 52 mmol/L. Within the range of the model: no note.
TEST_F(TargetPhRoad, NaohToPh13OfTheGroundwater)
{
    const Dosage d = Run("gw.sol", "NaOH", "13", false, "dosage_naoh_13");
    ASSERT_EQ(d.windows, (std::vector<std::string>{"TFormPh", "TFormRunA", "TFormTabM"})) << d.messages.size();
    EXPECT_NEAR(d.dose, 52, 4);
    EXPECT_EQ(d.heading, "Dosage required to neutralize from pH 6.90 to 13.00:");
    // NaOH: 22.990 + 15.999 + 1.008 = 40.00 g/mol.
    EXPECT_NEAR(d.mgL.section(QLatin1Char(' '), 0, 0).toDouble(), d.dose * 40.00, 0.2) << d.mgL.toStdString();
    EXPECT_FALSE(d.statesShown);
    EXPECT_FALSE(d.rangeShown);
    EXPECT_FALSE(d.tableNoteShown);
}

// CuSO4 to pH 4.3: nearly 6 mol/L (950 g/L) and an ionic strength of 24 mol/kg, far beyond the
// Debye-Hückel model of the database: the dosage frame and the head of the output table say so.
TEST_F(TargetPhRoad, DoseBeyondTheModelsRangeIsMarked)
{
    const Dosage d = Run("gw.sol", "CuSO4", "4.3", true, "dosage_cuso4_4_3");
    ASSERT_EQ(d.windows, (std::vector<std::string>{"TFormPh", "TFormRunA", "TFormTabM"})) << d.messages.size();
    EXPECT_GT(d.dose, 1000);
    EXPECT_TRUE(d.rangeShown);
    EXPECT_TRUE(d.range.startsWith(QStringLiteral("Beyond the range of the activity model"))) << d.range.toStdString();
    EXPECT_TRUE(d.range.contains(QStringLiteral("The results are estimates.")));
    EXPECT_TRUE(d.tableNoteShown);
    EXPECT_TRUE(d.tableNote.startsWith(QStringLiteral("Beyond the range of the activity model"))) << d.tableNote.toStdString();
}
