// The balance of the carbonate evaluation on the water's DIC, from end to end with the real windows
// and engine: a table of the shipped mine, heap, ground and sea water × the charge choice of the
// charge-balance window × the language, for the buffer-capacity panel and the report's model
// column. Where the standard run left the charge as analysed ("no"), the evaluation balances on DIC
// only where the carbonate can carry the charge error without changing the analysed DIC by more
// than 5 %; elsewhere it takes the water as analysed and says why.
//
// The figures are checked against the water as analysed (the reference engine's results for the
// shipped analyses in /work/shared/engine-cases, mine_water, seawater and groundwater_10C: DIC,
// alkalinity, CO2(g) saturation index, balance error) and against hand sums: the groundwater's
// cation excess of 0.0430 meq/L carried by bicarbonate (74.5 % of its DIC at pH 6.9) is 0.058
// mmol/L more DIC, 7.615 -> 7.672 mmol/L; the sea water's anion excess of 0.235 meq/L takes about
// 0.24 of its 2.01 mmol/L (12 %); at pH 3.29 a thousandth of the mine water's DIC is charged,
// so its 0.25 meq/L of cation excess needs over a hundred mmol/L; the heap water has no DIC.
#include "../app/mainwin_fixture.h"
#include "fcalc.h"
#include "fcapc.h"
#include "fedit.h"
#include "formmain.h"
#include "formprint.h"
#include "formruna.h"
#include "formrunc.h"
#include "formstart.h"
#include "sol.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

// One water of the table and what its evaluation must show.
struct Water {
    const char* file;
    double dic;         // mmol/L as analysed (reference engine; the heap water has none)
    double balancedDic; // mmol/L when the balance on DIC stands (CHRG "no"), else < 0: not made
    const char* noteEn; // part of the English note when the balance is not made
    const char* noteDe;
};

const Water Waters[] = {
    {"mine.sol", 9.4246, -1, "would change the DIC from 9.42 to ", "würde DIC von 9,42 auf "},
    {"heap.sol", 0, -1, "the water holds no DIC", "Das Wasser enthält kein DIC"},
    {"gw.sol", 7.6150, 7.672, nullptr, nullptr},
    {"seawater.sol", 2.0056, -1, "would change the DIC from 2.01 to 1.7", "würde DIC von 2,01 auf 1,7"},
};

// What the carbonate window of one run showed and reported, in both languages.
struct Seen {
    CapacityValues capacity;
    CalciteResult calcite;
    PanelTexts panel[2]; // the capacity panel's texts, German [0] and English [1]
    std::array<ReportGrid, 5> report[2];
    double tableAlkalinity = -1; // Output 1 of the run (the output table's column), meq/L
};

class DicBalanceTable : public FreshStart {
protected:
    // The standard run of the water file with the charge choice ("no" or the first offered, pH) up
    // to the carbonate window, which is handed to onWindow; a print of it goes to pdf. False when no
    // carbonate window came.
    bool ToCarbonateWindow(const std::string& water, bool balance, const std::function<void(TFormRunC&)>& onWindow,
                           const fs::path& pdf = {})
    {
        TFormMain w;
        if (!fs::exists(fs::path(w.DirInp) / water))
            fs::copy_file(fs::path(w.DirInp) / "seawater.sol", fs::path(w.DirInp) / water); // a name of its own
        {
            PAR par;
            par.SetStr("FILENAME", water);
        }
        w.Editor->LoadSolution();
        bool seen = false;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* start = qobject_cast<TFormStart*>(&d)) {
                start->Cchrg->setChecked(balance);
                start->BtRunClick();
            } else if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                run->BtRunClick();
            } else if (auto* carbonate = qobject_cast<TFormRunC*>(&d)) {
                seen = true;
                onWindow(*carbonate);
            } else if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(QString::fromStdString(pdf.string()));
            }
            return int(QDialog::Accepted);
        });
        w.MenuCalcClick();
        return seen;
    }

    // The carbonate window's texts and report in both languages.
    Seen Run(const std::string& water, bool balance)
    {
        Seen seen;
        EXPECT_TRUE(ToCarbonateWindow(water, balance, [&](TFormRunC& carbonate) {
            carbonate.CkDig->setChecked(true); // the texts of a print
            seen.capacity = carbonate.FCapc->Values();
            seen.calcite = carbonate.FCalc->Result();
            EXPECT_TRUE(carbonate.LoadReportSolutions());
            // The German user's texts with the decimal comma.
            for (const bool engl : {false, true}) {
                carbonate.Engl = carbonate.FCapc->Engl = carbonate.FCalc->Engl = engl;
                numfmt::SetUserDecimalSeparator(engl ? '.' : ',');
                seen.panel[engl] = carbonate.FCapc->Texts(false);
                seen.report[engl] = carbonate.FillReport();
            }
            // Output 1 of the run, the water of the output table's middle column, read with the
            // element list of the run (the main window's, gone after it closed).
            seen.tableAlkalinity = SOL(Str("FILE_SOL_C")).Alkalinity(0);
        }));
        return seen;
    }
    // The row of the element grid whose name holds the text, or -1.
    static int RowOf(const ReportGrid& g, const char* name)
    {
        for (int r = 0; r < g.RowCount(); ++r)
            if (g.Cell(0, r).contains(QString::fromUtf8(name)))
                return r;
        return -1;
    }
    static double Number(QString text)
    {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        text.remove(QStringLiteral(" %"));
        return text.trimmed().toDouble();
    }
};

} // namespace

TEST_F(DicBalanceTable, TheEvaluationBalancesOnDicOnlyWhereCarbonateCarriesTheError)
{
    for (const Water& water : Waters) {
        for (const bool balance : {false, true}) {
            SCOPED_TRACE(std::string(water.file) + (balance ? " balanced on pH" : " charge as analysed"));
            const Seen seen = Run(water.file, balance);
            const CapacityPass& p = seen.capacity.pass[0];
            ASSERT_TRUE(p.speciationSolved);
            const bool made = !balance && water.balancedDic > 0;
            const bool declined = !balance && !made;
            EXPECT_EQ(p.dicBalance.Made(), made);
            EXPECT_EQ(p.dicBalance.Declined(), declined);
            // Both panels decide alike (the calcite panel refuses the heap water before any run).
            if (seen.calcite.outcome == CalciteOutcome::Done) {
                EXPECT_EQ(seen.calcite.values.dicBalance.kind, p.dicBalance.kind);
            }
            // The DIC titrated and shown: the balanced one, else the water's own.
            const double dic = made ? water.balancedDic : water.dic;
            EXPECT_NEAR(p.dic, dic, 0.002 * dic + 1e-6);
            for (const bool engl : {false, true}) {
                SCOPED_TRACE(engl ? "English" : "German");
                const PanelTexts& t = seen.panel[engl];
                EXPECT_NEAR(Number(t[QStringLiteral("LDIC")]), dic, 0.006);
                // "balanced" only beside a balance that was made; "as analysed" beside one declined.
                const QString mark = t[QStringLiteral("LDICm")];
                EXPECT_EQ(mark.contains(engl ? QStringLiteral("balanced") : QStringLiteral("ausgeglichen")), made);
                EXPECT_EQ(mark.contains(engl ? QStringLiteral("as analysed") : QStringLiteral("wie analysiert")),
                          declined);
                const QString note = t[QStringLiteral("LDicNote")];
                EXPECT_EQ(!note.isEmpty(), declined) << S(note);
                if (declined) {
                    EXPECT_TRUE(note.contains(QString::fromUtf8(engl ? water.noteEn : water.noteDe))) << S(note);
                }

                // The report's model column: the balanced water beside its marked DIC, else the
                // water of the run, whose balance error the report prints as the analysis's.
                const std::array<ReportGrid, 5>& report = seen.report[engl];
                const ReportGrid& e = report[2];
                const int sums = RowOf(e, engl ? "Cations" : "Kationen");
                ASSERT_GE(sums, 0);
                const int cbe = sums + 2;
                const double analysisError = Number(e.Cell(1, cbe)), modelError = Number(e.Cell(5, cbe));
                const int dicRow = RowOf(e, "DIC");
                ASSERT_EQ(dicRow >= 0, water.dic > 0);
                if (dicRow >= 0) {
                    EXPECT_NEAR(Number(e.Cell(5, dicRow)), dic, 0.0015);
                    EXPECT_EQ(e.Cell(7, dicRow).isEmpty(), !made) << S(e.Cell(7, dicRow));
                }
                if (made || balance) {
                    EXPECT_NEAR(modelError, 0, 0.01); // balanced, on DIC or on pH
                } else {
                    EXPECT_NEAR(modelError, analysisError, 0.01);
                }
                // Below the carbonate species the DIC is marked as the balance only where it is one.
                const QString below = report[3].Cell(6, 6);
                EXPECT_EQ(below.contains(engl ? QStringLiteral("charge balance") : QStringLiteral("Ladungsausgleich")),
                          made)
                    << S(below);
                EXPECT_EQ(below.contains(engl ? QStringLiteral("as analysed") : QStringLiteral("wie analysiert")),
                          declined)
                    << S(below);
                // The pH row is marked where the pH balanced the charge.
                EXPECT_EQ(report[1].Cell(6, 3).isEmpty(), !balance) << S(report[1].Cell(6, 3));
                // The note on the balance on DIC stands in the header of a report that declined it.
                bool noted = false;
                for (int r = 0; r < report[0].RowCount(); ++r)
                    noted = noted || (!note.isEmpty() && report[0].Cell(1, r) == note);
                EXPECT_EQ(noted, declined);
            }
        }
    }
}

// The mine and sea water left as analysed: the carbonate window tells the water of the run's output
// table and of the reference engine (alkalinity, CO2 pressure, calcite saturation), not a water
// balanced on hundreds of mmol/L of DIC or a sea water 12 % short of its alkalinity.
TEST_F(DicBalanceTable, AWaterLeftAsAnalysedShowsItsOwnCarbonateSystem)
{
    struct Case {
        const char* file;
        double alkalinity;  // meq/L, reference engine
        double logPco2;     // si_CO2(g), reference engine
        double si;          // calcite saturation index, reference engine
        double chargeError; // %, reference engine
    };
    // mine: Alk -3.606e-3 eq/kgw, si_CO2(g) -0.671, si_Calcite -6.694 at 15 °C, pct_err 0.166;
    // sea: Alk 2.000e-3, si_CO2(g) -2.674, si_Calcite +0.001 at 25 °C, pct_err -0.021.
    const Case cases[] = {{"mine.sol", -3.606, -0.671, -6.694, 0.166}, {"seawater.sol", 2.000, -2.674, 0.001, -0.021}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Seen seen = Run(c.file, false);
        const CapacityPass& p = seen.capacity.pass[0];
        EXPECT_EQ(p.dicBalance.kind, DicBalance::Kind::TooLarge);
        EXPECT_NEAR(p.dicBalance.chargeError, c.chargeError, 0.01);
        EXPECT_NEAR(p.mAlk, c.alkalinity, 0.02);
        EXPECT_NEAR(seen.tableAlkalinity, p.mAlk, 0.01); // the output table of the same run
        EXPECT_NEAR(-p.pCO2, c.logPco2, 0.01);
        ASSERT_EQ(seen.calcite.outcome, CalciteOutcome::Done);
        EXPECT_NEAR(seen.calcite.values.si, c.si, 0.01);
    }
}

// The carbonate window and its PDF report of the waters left as analysed, in both languages: the
// note on the balance on DIC stands whole inside the buffer-capacity panel, which grows by it, and
// the buttons stay below both panels. The windows and PDFs are kept under shots/ to be looked at.
TEST_F(DicBalanceTable, TheWindowShowsItsNoteWholeInBothLanguages)
{
    const fs::path dir = fs::path(NERIX_BUILD_DIR) / "shots";
    fs::create_directories(dir);
    const std::string longName =
        "Tiefbrunnen III \xC3\x96hringen-S\xC3\xBC" "d Messstelle 0815 Probe vom 12.03.2025 Wasserwerk Gro\xC3\x9F-Umstadt.sol";
    for (const std::string& file : {std::string("mine.sol"), std::string("heap.sol"), std::string("seawater.sol"),
                                    std::string("gw.sol"), longName}) {
        for (const bool engl : {true, false}) {
            SCOPED_TRACE(file + (engl ? " English" : " German"));
            {
                PAR par;
                par.SetVal("ENGL", engl ? 1 : 0);
            }
            numfmt::SetUserDecimalSeparator(engl ? '.' : ',');
            const std::string stem = (file == longName ? std::string("long_name") : fs::path(file).stem().string()) +
                                     (engl ? "_en" : "_de");
            const fs::path pdf = dir / ("dic_balance_" + stem + ".pdf");
            fs::remove(pdf);
            EXPECT_TRUE(ToCarbonateWindow(
                file, false,
                [&](TFormRunC& carbonate) {
                    carbonate.show();
                    QApplication::processEvents();
                    carbonate.grab().save(QString::fromStdString((dir / ("dic_balance_" + stem + ".png")).string()));
                    const QLabel* note = carbonate.FCapc->Find(QStringLiteral("LDicNote"));
                    const bool declined = file != "gw.sol";
                    // The headline with the water's name stays within the panel.
                    const QLabel* head = carbonate.FCapc->Find(QStringLiteral("LHead"));
                    EXPECT_LE(head->geometry().right(), carbonate.FCapc->width()) << S(head->text());
                    EXPECT_EQ(note->isVisible(), declined);
                    if (declined) {
                        EXPECT_LE(note->geometry().bottom(), carbonate.FCapc->height());
                        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
                    }
                    EXPECT_GE(carbonate.Panel3->y(), carbonate.FCapc->geometry().bottom());
                    EXPECT_GE(carbonate.height(), carbonate.Panel3->geometry().bottom());
                    carbonate.BtPrnClick();
                },
                pdf));
            EXPECT_TRUE(fs::exists(pdf));
        }
    }
    numfmt::SetUserDecimalSeparator('.');
}
