// The calcite-carbonate command of the main window from end to end with the real windows and
// engine: the standard run, then the carbonate window, which evaluates the model water of the run.
// In a batch run the window is built (its evaluations run) but never shown; every shipped example
// water completes or shows the panel's message; the command is enabled.
#include "../app/mainwin_fixture.h"
#include "pdf_tools.h"
#include "fcalc.h"
#include "fcapc.h"
#include "fedit.h"
#include "formmain.h"
#include "formruna.h"
#include "formrunc.h"
#include "formstart.h"
#include "textfile.h"
#include "rundriver.h"
#include "sol.h"
#include "stdrun.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

class CalciteCommand : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        // The program's evaluations, watched: what each returned.
        realCalc = SetCalciteEvaluation({});
        SetCalciteEvaluation([this](const std::string& f, const std::string& c, bool t, const std::string& a) {
            calcite.push_back(realCalc(f, c, t, a));
            return calcite.back();
        });
        realCapc = SetCapacityEvaluation({});
        SetCapacityEvaluation([this](const std::string& f, const std::string& c, bool t) {
            capacities.push_back(realCapc(f, c, t));
            return capacities.back();
        });
        // The program's windows, with the carbonate window's showing watched.
        StandardRunWindows windows = ProgramStandardRunWindows();
        auto details = windows.details;
        windows.details = [this, details](QWidget* owner, const QString& name, bool show) {
            detailsShown.push_back(show);
            details(owner, name, show);
        };
        oldWindows = SetStandardRunWindows(std::move(windows));
    }
    void TearDown() override
    {
        SetStandardRunWindows(std::move(oldWindows));
        SetCalciteEvaluation(std::move(realCalc));
        SetCapacityEvaluation(std::move(realCapc));
        FreshStart::TearDown();
    }
    void Open(TFormMain& w, const std::string& water)
    {
        {
            PAR par;
            par.SetStr("FILENAME", water);
        }
        w.Editor->LoadSolution();
    }

    // The calcite-carbonate command on the open water as a user goes through it: the start window
    // with the charge balance it offers (or none), the run window, then onWindow with the carbonate
    // window; the save dialog of a print takes pdf.
    void RunToCarbonateWindow(TFormMain& w, bool balance, const std::function<void(TFormRunC&)>& onWindow,
                              const fs::path& pdf = {})
    {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* start = qobject_cast<TFormStart*>(&d)) {
                if (!balance)
                    start->Cchrg->setChecked(false);
                start->BtRunClick();
            } else if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                run->BtRunClick(); // "next >>"
            } else if (auto* carbonate = qobject_cast<TFormRunC*>(&d)) {
                carbonate->show();
                QApplication::processEvents();
                onWindow(*carbonate);
            } else if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(QString::fromStdString(pdf.string()));
            }
            return int(QDialog::Accepted);
        });
        w.MenuCalcClick();
    }

    CalciteEvaluation realCalc;
    CapacityEvaluation realCapc;
    StandardRunWindows oldWindows;
    std::vector<CalciteResult> calcite;
    std::vector<CapacityResult> capacities;
    std::vector<bool> detailsShown;
};

} // namespace

TEST_F(CalciteCommand, EveryExampleWaterCompletesOrShowsThePanelsMessage)
{
    TFormMain w;
    ASSERT_TRUE(w.MenuCalc->isEnabled());
    w.BatchRun = true;
    const std::vector<std::string> waters = {"C1.sol", "C2.sol", "C3.sol", "C4.sol",   "C5.sol",  "C6.sol", "C7.sol",
                                             "C8.sol", "C9.sol", "C10.sol", "seawater.sol", "mine.sol", "heap.sol", "gw.sol"};
    for (const std::string& water : waters) {
        SCOPED_TRACE(water);
        const size_t before = calcite.size();
        Open(w, water);
        w.MenuCalcClick();
        EXPECT_FALSE(w.CalciteRun);
        // The carbonate window was built for the run's model water and evaluated, never shown.
        ASSERT_EQ(calcite.size(), before + 1);
        ASSERT_EQ(capacities.size(), before + 1);
        EXPECT_EQ(detailsShown.back(), false);
        const CalciteResult& c = calcite.back();
        const CapacityPass& n = capacities.back().values.pass[0];
        // Waters with calcium and carbonate are evaluated (the heap water has no carbonate and gets the
        // panel's message); the panel's speciation always solves.
        EXPECT_EQ(c.outcome, water == "heap.sol" ? CalciteOutcome::MissingDIC : CalciteOutcome::Done);
        EXPECT_TRUE(n.speciationSolved);
        if (c.outcome == CalciteOutcome::Done) {
            EXPECT_TRUE(c.values.saturationSolved);
            EXPECT_GT(c.values.pH, 0.0);
            // The model water is already balanced: at its own temperature its pH stays. The pH_0
            // row is the analysed water's (the run's input water).
            const SOL model(Str("FILE_SOL_C"));
            EXPECT_NEAR(model.Const("pH"), c.values.pH, c.values.t == c.values.tIn ? 0.02 : 1.0);
            EXPECT_EQ(c.values.pH0, SOL(Str("FILE_SOL_B")).Const("pH"));
            EXPECT_TRUE(c.values.inputRead);
        }
        // In a water of 4.3 < pH < 8.2 the acid capacity to pH 4.3 is its alkalinity. (Its sum with
        // the base capacity to pH 8.2 exceeds DIC by the end points' errors and, in these waters,
        // by their other buffers: borate in sea water, phosphate; that identity is checked on
        // waters buffered by carbonate alone.)
        if (n.pH > 4.3 && n.pH < 8.2) {
            EXPECT_NEAR(n.ks43, n.mAlk, 0.1);
        }
    }
    EXPECT_GE(detailsShown.size(), waters.size() - 1);
    // No window waited for a user: the batch run logs any dialog it answered, and none was the
    // carbonate window.
    std::vector<std::string> log;
    ReadTextLines(Str("DIR_TMP") + "/error.txt", log);
    for (const std::string& line : log)
        EXPECT_EQ(line.find("dialog not shown: nerix"), std::string::npos) << line;
}

TEST_F(CalciteCommand, OutsideABatchRunTheCarbonateWindowIsShown)
{
    struct Case {
        const char* water;
        bool engl;
    };
    int n = 0;
    const QLocale old;
    // The German user's water is named with umlauts and blanks, and the numbers have the decimal comma.
    for (const Case& c : {Case{"C3.sol", true}, Case{"Meerwasser M\xC3\xA4rz.sol", false}}) {
        {
            PAR par;
            par.SetVal("ENGL", c.engl ? 1 : 0);
        }
        QLocale::setDefault(c.engl ? old : QLocale(QLocale::German, QLocale::Germany));
        TFormMain w;
        if (!c.engl)
            fs::copy_file(fs::path(w.DirInp) / "seawater.sol", fs::path(w.DirInp) / c.water);
        Open(w, c.water);
        std::vector<std::string> shown;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            shown.push_back(d.objectName().toStdString());
            if (auto* start = qobject_cast<TFormStart*>(&d))
                start->BtRunClick(); // the user accepts the charge balance
            else if (auto* run = qobject_cast<TFormRunA*>(&d))
                run->BtRunClick(); // "next >>"
            else if (d.objectName() == QStringLiteral("FormRunC")) {
                d.show();
                QApplication::processEvents();
                const fs::path dir = fs::path(NERIX_BUILD_DIR) / "shots";
                fs::create_directories(dir);
                d.grab().save(QString::fromStdString((dir / ("carbonate_run_" + std::string(c.water) + ".png")).string()));
            }
            return int(QDialog::Accepted);
        });
        w.MenuCalcClick();
        ++n;
        ASSERT_EQ(detailsShown.size(), size_t(n)) << c.water;
        EXPECT_TRUE(detailsShown.back());
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "FormRunC");
        EXPECT_EQ(calcite.back().outcome, CalciteOutcome::Done);
    }
    QLocale::setDefault(old);
}

// The report of sea, ground and mine water as the carbonate window prints it: the model water is
// the analysis balanced on its pH, so its sums of cations and anions differ from the analysis's
// only by what the change of pH moves (hydrogen ions, and the acids and bases that take them up),
// never by the rounding of a balance that is zero. "Input file:" names the water. The PDF pages
// are kept under shots/ to be looked at.
TEST_F(CalciteCommand, ReportSumsOfTheModelWaterFollowItsOwnIons)
{
    for (const char* water : {"seawater.sol", "gw.sol", "mine.sol"}) {
        SCOPED_TRACE(water);
        TFormMain w;
        Open(w, water);
        std::array<ReportGrid, 5> grids;
        const fs::path pdf = fs::path(NERIX_BUILD_DIR) / "shots" / ("report_" + fs::path(water).stem().string() + ".pdf");
        fs::create_directories(pdf.parent_path());
        fs::remove(pdf);
        RunToCarbonateWindow(
            w, true,
            [&](TFormRunC& carbonate) {
                carbonate.grab().save(QString::fromStdString(
                    (pdf.parent_path() / ("carbonate_window_" + fs::path(water).stem().string() + ".png")).string()));
                EXPECT_TRUE(carbonate.LoadReportSolutions());
                grids = carbonate.FillReport();
                carbonate.BtPrnClick();
            },
            pdf);
        EXPECT_TRUE(fs::exists(pdf));
        EXPECT_EQ(grids[0].Cell(0, 2).toStdString(), "Input file:");
        EXPECT_EQ(grids[0].Cell(1, 2).toStdString(), water);

        const ReportGrid& c = grids[1];
        const double pHIn = c.Cell(1, 3).toDouble(), pHModel = c.Cell(5, 3).toDouble();
        ASSERT_GT(pHIn, 0);
        ASSERT_GT(pHModel, 0);
        const ReportGrid& e = grids[2];
        int cations = -1;
        for (int r = 0; r < e.RowCount(); ++r)
            if (e.Cell(0, r) == QStringLiteral("Cations"))
                cations = r;
        ASSERT_GE(cations, 0);
        ASSERT_EQ(e.Cell(0, cations + 1).toStdString(), "Anions");
        for (int r : {cations, cations + 1}) {
            const double in = e.Cell(1, r).toDouble(), model = e.Cell(5, r).toDouble();
            std::printf("%s %s: analysis %.3f, model %.3f meq/L (pH %.2f -> %.2f)\n", water,
                        e.Cell(0, r).toStdString().c_str(), in, model, pHIn, pHModel);
            EXPECT_GT(in, 0);
            // The hydrogen ions the pH change moves (mmol/L), with the acids and bases that take
            // them up, bound the change; 2 % covers the ions the model's list leaves out.
            const double moved = 1000 * std::fabs(std::pow(10.0, -pHIn) - std::pow(10.0, -pHModel));
            EXPECT_NEAR(model, in, 3 * moved + 0.02 * in) << e.Cell(0, r).toStdString();
        }
    }
}

namespace {

// Waters as engineers type them (mmol/L): a karst spring whose analysis leaves a charge error of
// about +7 %, an estuary water of about -0.5 % (much salt beside little alkalinity) and a soda lake
// water with little calcium beside 29 meq/L of alkalinity.
struct FieldWater {
    const char* file;
    double pH;
    const char* body;
};
const FieldWater FieldWaters[] = {
    {"karst.sol", 7.2,
     "\ttemp\t10\n\tpH\t7.2\n\tpE\t4\nCa\t2.8\nMg\t0.6\nNa\t0.4\nK\t0.05\nS(6)\t0.25\nC(4)\t5.9\nCl\t0.6\nN(5)\t0."
     "15\n"},
    {"estuary.sol", 7.8,
     "\ttemp\t15\n\tpH\t7.8\n\tpE\t4\nNa\t160\nMg\t18\nCa\t3.5\nK\t3.4\nSr\t0.03\nCl\t187\nS(6)\t9.5\nBr\t0.28\n"
     "B\t0.14\nC(4)\t2.2\n"},
    {"soda.sol", 9.6,
     "\ttemp\t25\n\tpH\t9.6\n\tpE\t4\nNa\t30\nK\t0.5\nCa\t0.1\nMg\t0.05\nCl\t1.5\nS(6)\t0.5\nC(4)\t23.5\n"},
    // A carbonated mineral water: 67 mmol/L of DIC buffer it so strongly that 0.6 mmol/L of calcite
    // precipitate without moving its pH by 0.03, at a saturation index below 0.1.
    {"mineral.sol", 6.22,
     "\ttemp\t12\n\tpH\t6.22\n\tpE\t4\nCa\t8\nMg\t3\nNa\t12.5\nK\t0.5\nCl\t3\nS(6)\t1.5\nC(4)\t67\n"},
    // A boiler-feed water: hardness and alkalinity of thousandths of a meq/L.
    {"boiler.sol", 8.9,
     "\ttemp\t25\n\tpH\t8.9\n\tpE\t4\nNa\t0.006\nCa\t0.0006\nMg\t0.0002\nCl\t0.002\nS(6)\t0.0005\nC(4)\t0.0045\n"},
    // An RO permeate: a total hardness of 0.024 meq/L, hardly any carbonate at pH 6.
    {"permeate.sol", 6.0, "\ttemp\t15\n\tpH\t6.0\n\tpE\t4\nNa\t0.15\nCa\t0.01\nMg\t0.002\nCl\t0.12\nC(4)\t0.08\n"},
};

void WriteFieldWater(const std::string& folder, const FieldWater& w)
{
    const std::string text = std::string("SOLUTION 1 # ") + w.file + "\n#name1\t0\t\"" + w.file +
                             "\"\n\tunits\tmmol/L\n" + w.body + "END\n";
    ASSERT_TRUE(WriteFileAtomic(folder + "/" + w.file, text));
}

QString Label(const QWidget* root, const char* name)
{
    const auto* l = root->findChild<const QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return l ? l->text() : QString();
}

} // namespace

// The carbonate window of the three waters, with the charge balance as the start window offers it
// (on pH) and without one: the pH_0 row is the typed pH, "(input water)"; a pH that balances the
// charge is marked in both panels and the report; the verdict never says the opposite of the
// saturation index and the amount beside it. Pictures and reports are kept under shots/.
TEST_F(CalciteCommand, ThePanelsSayWhichWaterTheyShowAndTheVerdictFollowsTheSaturationIndex)
{
    {
        PAR par;
        par.SetVal("ENGL", 1);
    }
    const fs::path shots = fs::path(NERIX_BUILD_DIR) / "shots";
    fs::create_directories(shots);
    for (const FieldWater& water : FieldWaters) {
        for (const bool balance : {true, false}) {
            const std::string stem = fs::path(water.file).stem().string() + (balance ? "_pH" : "_none");
            SCOPED_TRACE(stem);
            TFormMain w;
            WriteFieldWater(w.DirInp, water);
            Open(w, water.file);
            const fs::path pdf = shots / ("field_" + stem + ".pdf");
            fs::remove(pdf);
            std::map<std::string, QString> calc, capc;
            RunToCarbonateWindow(
                w, balance,
                [&](TFormRunC& carbonate) {
                    carbonate.grab().save(QString::fromStdString((shots / ("field_" + stem + ".png")).string()));
                    for (const char* n : {"LpH0_EN", "LbpH0_EN", "LpH_EN", "LbpH_EN", "LSI_EN", "LL1_EN", "LL2_EN",
                                          "LLphas_EN", "Ld_EN"})
                        calc[n] = Label(carbonate.FCalc, n);
                    for (const char* n :
                         {"LpH", "LpHm", "LMAlk1", "LGH", "LKH", "LDIC", "LCO2", "LHCO", "LCO3", "LS43"})
                        capc[n] = Label(carbonate.FCapc, n);
                    carbonate.BtPrnClick();
                },
                pdf);
            ASSERT_FALSE(calc.empty());
            ASSERT_EQ(calcite.back().outcome, CalciteOutcome::Done);
            const CalciteValues& v = calcite.back().values;

            // The pH_0 row is the pH as typed, the input water's.
            EXPECT_EQ(calc["LpH0_EN"].toDouble(), water.pH);
            EXPECT_TRUE(calc["LbpH0_EN"].endsWith(QStringLiteral("(input water)"))) << S(calc["LbpH0_EN"]);
            // The pH row: the balanced pH, marked, or the typed pH unmarked.
            const bool moved = std::fabs(v.pH - water.pH) > 0.005;
            EXPECT_EQ(v.balancedOnPH, balance);
            EXPECT_EQ(calc["LbpH_EN"].endsWith(QStringLiteral("(after charge balance)")), balance) << S(calc["LbpH_EN"]);
            EXPECT_EQ(!capc["LpHm"].isEmpty(), balance) << S(capc["LpHm"]);
            if (!balance) {
                EXPECT_FALSE(moved) << v.pH;
            }

            // Alkalinity, hardness, DIC and its species of every water are above 0: none reads as 0,
            // and a small one keeps two significant digits (the permeate's hardness of 0.024 read
            // "0.02", its CO3-2 "0.000").
            for (const char* n : {"LMAlk1", "LGH", "LKH", "LDIC", "LCO2", "LHCO", "LCO3", "LS43"}) {
                const QString number = capc[n].split(QLatin1Char(' ')).first();
                const QString mantissa =
                    number.split(QLatin1Char('e')).first().remove(QRegularExpression(QStringLiteral("^[-0.,]+|[.,]")));
                EXPECT_TRUE(number.contains(QRegularExpression(QStringLiteral("[1-9]")))) << n << ": " << S(capc[n]);
                EXPECT_GE(mantissa.size(), 2) << n << ": " << S(capc[n]);
            }

            // The verdict agrees with the precipitation potential and the saturation index beside
            // it: never in equilibrium beside a potential shown as 0.05 mmol/L or more.
            const QString verdict = calc["LL1_EN"] + QLatin1Char(' ') + calc["LL2_EN"];
            const double ccpp = calc["Ld_EN"].split(QLatin1Char(' ')).first().toDouble();
            const int side = std::fabs(ccpp) >= 0.05 ? (ccpp > 0 ? 1 : -1)
                : v.si > SaturationIndexTolerance    ? 1
                : v.si < -SaturationIndexTolerance   ? -1
                                                     : 0;
            if (side > 0) {
                EXPECT_TRUE(verdict.contains(QStringLiteral("scale forming"))) << S(verdict);
                EXPECT_EQ(S(calc["LLphas_EN"]), "calcite precipitates.");
            } else if (side < 0) {
                EXPECT_TRUE(verdict.contains(QStringLiteral("corrosive"))) << S(verdict);
                EXPECT_EQ(S(calc["LLphas_EN"]), "calcite dissolves.");
            }

            // The report says the same: the analysed pH as the input water's, the balanced one
            // marked, the verdict of the panel; the charge sums in meq/L.
            ASSERT_TRUE(fs::exists(pdf));
            const std::string text = PdfText(pdf);
            EXPECT_NE(text.find("(input water)"), std::string::npos);
            EXPECT_EQ(text.find("(after charge balance)") != std::string::npos, balance);
            EXPECT_NE(text.find(S(verdict)), std::string::npos) << S(verdict);
            for (const char* sum : {"Cations", "Anions"}) {
                const size_t at = text.find(sum);
                ASSERT_NE(at, std::string::npos) << sum;
                const std::string line = text.substr(at, text.find('\n', at) - at);
                EXPECT_NE(line.find("meq/L"), std::string::npos) << line;
                EXPECT_EQ(line.find("mM"), std::string::npos) << line;
            }
            std::printf("%s: pH %.2f -> %.2f, SI %.3f, pH_C %.2f, dCa %.4f mmol/L: %s\n", stem.c_str(), water.pH,
                        v.pH, v.si, v.pHC, v.dCa, S(verdict).c_str());
        }
    }
}

// A German user's soda lake water: the verdict follows the saturation index in German too, and
// the balancing pH is marked in both panels with the decimal comma.
TEST_F(CalciteCommand, TheGermanPanelsOfTheSodaLakeWater)
{
    {
        PAR par;
        par.SetVal("ENGL", 0);
    }
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    numfmt::SetUserDecimalSeparator(',');
    TFormMain w;
    WriteFieldWater(w.DirInp, FieldWaters[2]);
    Open(w, FieldWaters[2].file);
    std::map<std::string, QString> seen;
    RunToCarbonateWindow(w, true, [&](TFormRunC& carbonate) {
        const fs::path shots = fs::path(NERIX_BUILD_DIR) / "shots";
        fs::create_directories(shots);
        carbonate.grab().save(QString::fromStdString((shots / "field_soda_pH_de.png").string()));
        for (const char* n : {"LpH0_DE", "LbpH_DE", "LL2_DE", "LL3_DE", "LLphas_DE"})
            seen[n] = Label(carbonate.FCalc, n);
        seen["LpHm"] = Label(carbonate.FCapc, "LpHm");
    });
    QLocale::setDefault(old);
    numfmt::SetUserDecimalSeparator('.');
    EXPECT_EQ(S(seen["LpH0_DE"]), "9,60");
    EXPECT_TRUE(seen["LbpH_DE"].endsWith(QStringLiteral("(nach Ladungsausgleich)"))) << S(seen["LbpH_DE"]);
    EXPECT_EQ(S(seen["LL2_DE"]), "calcitabscheidend.");
    EXPECT_EQ(S(seen["LL3_DE"]), "pH = pH_C ± 0,03, aber Calcit fällt aus"); // 0.09 mmol/L precipitate
    EXPECT_EQ(S(seen["LLphas_DE"]), "Calcit fällt aus.");
    EXPECT_EQ(S(seen["LpHm"]), "\u2190 Ladungsausgleich");
}

// The carbonated mineral water in both languages, balanced on pH as the start window offers it:
// its pH lies within 0.03 of pH_C and its saturation index below 0.1, but 0.67 mmol/L of calcite
// precipitate (the reference engine: 0.670 mmol/L, SI 0.075). Window and report say it is scale
// forming beside that figure, never that it is in equilibrium.
TEST_F(CalciteCommand, TheMineralWatersVerdictFollowsItsPrecipitationPotentialInWindowAndReport)
{
    struct Case {
        bool engl;
        char sep;
        const char *verdict, *why, *amountLabel;
    };
    const Case cases[] = {
        {true, '.', "The water tends to be scale forming.", "=           \u00B10.03, but CCPP > 0", "Ld_EN"},
        {false, ',', "Das Wasser ist calcitabscheidend.", "pH = pH_C \u00B1 0,03, aber Calcit f\u00E4llt aus", "Ld_DE"},
    };
    const FieldWater& water = FieldWaters[3];
    ASSERT_STREQ(water.file, "mineral.sol");
    const QLocale old;
    const fs::path shots = fs::path(NERIX_BUILD_DIR) / "shots";
    fs::create_directories(shots);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engl ? "English" : "German");
        {
            PAR par;
            par.SetVal("ENGL", c.engl ? 1 : 0);
        }
        QLocale::setDefault(c.engl ? old : QLocale(QLocale::German, QLocale::Germany));
        numfmt::SetUserDecimalSeparator(c.sep);
        TFormMain w;
        WriteFieldWater(w.DirInp, water);
        Open(w, water.file);
        const std::string stem = std::string("mineral_") + (c.engl ? "en" : "de");
        const fs::path pdf = shots / (stem + ".pdf");
        fs::remove(pdf);
        std::map<std::string, QString> seen;
        RunToCarbonateWindow(
            w, true,
            [&](TFormRunC& carbonate) {
                carbonate.grab().save(QString::fromStdString((shots / (stem + ".png")).string()));
                const char* l = c.engl ? "_EN" : "_DE";
                for (const char* stemName : {"LL1", "LL2", "LL3", "Ld"})
                    seen[stemName] = Label(carbonate.FCalc, (std::string(stemName) + l).c_str());
                carbonate.BtPrnClick();
                seen["LdPrinted"] = Label(carbonate.FCalc, c.amountLabel);
            },
            pdf);
        QLocale::setDefault(old);
        numfmt::SetUserDecimalSeparator('.');
        ASSERT_EQ(calcite.back().outcome, CalciteOutcome::Done);
        const CalciteValues& v = calcite.back().values;
        std::printf("%s: pH %.3f, pH_C %.3f, SI %.3f, CCPP %.3f mmol/L\n", stem.c_str(), v.pH, v.pHC, v.si, -v.dCa);
        // The water of the reproduction: pH and pH_C within 0.03, SI below 0.1, a large potential.
        EXPECT_LE(std::fabs(v.pH - v.pHC), 0.03);
        EXPECT_LT(v.si, SaturationIndexTolerance);
        EXPECT_NEAR(v.si, 0.075, 0.02);
        EXPECT_GT(-v.dCa, 0.5);
        EXPECT_EQ(S(seen["LL1"] + QLatin1Char(' ') + seen["LL2"]), c.verdict);
        EXPECT_EQ(S(seen["LL3"]), c.why);
        // The report: the same verdict beside the same figure.
        ASSERT_TRUE(fs::exists(pdf));
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(c.verdict), std::string::npos) << text;
        EXPECT_NE(text.find(S(seen["LdPrinted"])), std::string::npos) << S(seen["LdPrinted"]) << "\n" << text;
        EXPECT_EQ(text.find("in equilibrium"), std::string::npos);
        EXPECT_EQ(text.find("calcitges\u00E4ttigt"), std::string::npos);
    }
}
