// The carbonate evaluation with the real engine and the program's own database, checked against
// textbook carbonate chemistry and hand figures: calcite equilibrium with air, under- and
// supersaturated waters, the acid and base capacities against alkalinity and DIC, hardness; and
// the calcite-carbonate command of the main window on every shipped example water.
#include "../app/mainwin_fixture.h"
#include "carb_runs.h"
#include "fcalc.h"
#include "fcapc.h"
#include "formprint.h"
#include "formmain.h"
#include "formrunc.h"
#include "par.h"
#include "phresol.h"
#include "report_layout.h"
#include "rundriver.h"
#include "runcomposer.h"
#include "sdata.h"
#include "sol.h"
#include "stdrun.h"
#include "shownum.h"
#include "test_locale.h"
#include "textfile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

// A water analysis: pH, temperature and elements in mmol/L.
struct Recipe {
    double pH, temp;
    std::vector<std::pair<const char*, double>> elements;
};

class EngineRuns : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        main = std::make_unique<TFormMain>(); // the start: working database, lists, data files
        tmp = Str("DIR_TMP");
    }
    void TearDown() override
    {
        main.reset();
        FreshStart::TearDown();
    }
    // The model water of a run as the run window stores it: the analysis run through the engine,
    // balanced on the element or pH, written as a solution file.
    std::string ModelWater(const std::string& name, const Recipe& w, const std::string& charge)
    {
        SOL analysis;
        analysis.SetConst("pH", w.pH);
        analysis.SetConst("temp", w.temp);
        analysis.SetConst("pE", 4.0);
        for (const auto& [element, mmol] : w.elements)
            analysis.SetElem(element, mmol, UNIT_MMOLL);
        const std::string input = tmp + "/" + name + "_in.sol";
        EXPECT_EQ(analysis.WriteSolFile(input, false, false), 1);
        auto engine = NewEngine();
        EngineRun r;
        r.label = "model";
        r.water.file = input;
        r.equiPhases = false;
        r.charge = charge;
        RunOutcome o = RunEngine(*engine, r);
        EXPECT_TRUE(o.Ok()) << name << ": " << o.engineError << o.detail;
        const std::string path = tmp + "/" + name + ".sol";
        if (o.own) {
            o.own->ClearChargeBalance();
            EXPECT_EQ(o.own->WriteSolFile(path, false, false), 1);
        }
        return path;
    }

    // The model water of an example water as the run window stores it (balanced as charge says).
    std::string ExampleModel(const std::string& file, const std::string& charge)
    {
        auto engine = NewEngine();
        EngineRun r;
        r.label = "model";
        r.water.file = Str("DIR_INP") + "/" + file;
        r.equiPhases = false;
        r.charge = charge;
        RunOutcome o = RunEngine(*engine, r);
        EXPECT_TRUE(o.Ok()) << file << ": " << o.engineError << o.detail;
        const std::string path = tmp + "/model_" + file;
        if (o.own) {
            o.own->ClearChargeBalance();
            EXPECT_EQ(o.own->WriteSolFile(path, false, false), 1);
        }
        return path;
    }

    // The settings of a carbonate window over a model water left unbalanced by the standard run.
    static void ReportOf(const std::string& model, const std::string& file, bool engl)
    {
        PAR par;
        par.SetStr("FILE_SOL_B", model);
        par.SetStr("FILE_SOL_C", model);
        par.SetStr("FILENAME", file);
        par.SetStr("CHRG", "no");
        par.SetVal("ENGL", engl ? 1 : 0);
    }

    std::unique_ptr<TFormMain> main;
    std::string tmp;
};

} // namespace

TEST_F(EngineRuns, WaterInEquilibriumWithCalciteAndAirIsReportedAsInEquilibrium)
{
    // Pure water with calcite under CO2 at 10^-3.5 atm, 25 degrees C, computed by the engine from
    // water that holds nothing else.
    SOL pure;
    pure.SetConst("pH", 7.0);
    pure.SetConst("temp", 25.0);
    pure.SetConst("pE", 4.0);
    pure.SetPhaseValue("Calcite", 10.0, 0);
    pure.SetPhaseSI("Calcite", 0.0);
    const std::string input = tmp + "/calcite_air_in.sol";
    ASSERT_EQ(pure.WriteSolFile(input, false, true), 1);
    auto engine = NewEngine();
    EngineRun r;
    r.label = "calcite_air";
    r.water.file = input;
    r.charge = "pH";
    r.equiPhases = true;
    r.pco2 = 3.5;
    RunOutcome o = RunEngine(*engine, r);
    ASSERT_TRUE(o.Ok()) << o.engineError << o.detail;
    // Textbook: pH 8.3, calcium 0.5 mmol/L (Stumm and Morgan: pH 8.26, Ca 0.49 mmol/L).
    EXPECT_NEAR(o.own->Const("pH"), 8.26, 0.1);
    EXPECT_NEAR(o.own->Elem("Ca", UNIT_MMOLL), 0.49, 0.05);
    const std::string model = tmp + "/calcite_air.sol";
    o.own->ClearChargeBalance();
    ASSERT_EQ(o.own->WriteSolFile(model, false, false), 1);

    const CalciteResult c = RunCalciteSaturation(model, "pH", false);
    ASSERT_EQ(c.outcome, CalciteOutcome::Done);
    EXPECT_NEAR(c.values.si, 0.0, 0.05);
    EXPECT_LT(std::fabs(c.values.dCa), 0.02);
    EXPECT_TRUE(c.values.saturationSolved && c.values.co2ExchangeSolved && c.values.langelierSolved);
    EXPECT_EQ(JudgeCalcite(c.values.pH, c.values.pHC), CalciteVerdict::Equilibrium);
    // At saturation the three saturation pH values meet the water's pH.
    EXPECT_NEAR(c.values.pHC, c.values.pH, 0.03);
    EXPECT_NEAR(c.values.pHA, c.values.pH, 0.05);
    EXPECT_NEAR(c.values.pHL, c.values.pH, 0.05);
    const CalciteDisplay d = CalciteResultTexts(c.values, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LL1_EN")]), "Water in equilibrium");
    EXPECT_EQ(S(d[QStringLiteral("LL2_DE")]), "calcitgesättigt.");
    // Carbonic acid: total CO2 = DIC x 44.01; free CO2 in equilibrium with air about 0.5 mg/L.
    EXPECT_NEAR(c.values.freeCO2, 0.5, 0.1);
    EXPECT_NEAR(c.values.freeCO2 + c.values.boundCO2, 44.01 * 0.98, 44.01 * 0.05);
}

TEST_F(EngineRuns, UnderAndSupersaturatedWatersGetTheRightSignAndText)
{
    struct Case {
        const char* name;
        Recipe water;
        bool corrosive;
    };
    // At pH 7.0 with Ca 1 and DIC 2 mmol/L the ion activity product is about 10^-9.5, far below
    // the solubility product 10^-8.48 (SI about -1); at pH 8.5 with Ca 3 and DIC 4 mmol/L it is
    // about 10^-7.1 (SI about +1.4).
    const Case cases[] = {
        {"under", {7.0, 25, {{"Ca", 1.0}, {"C(4)", 2.0}, {"Cl", 2.0}, {"Na", 2.0}}}, true},
        {"super", {8.5, 25, {{"Ca", 3.0}, {"C(4)", 4.0}, {"Cl", 2.0}, {"Na", 1.0}}}, false},
    };
    for (const Case& k : cases) {
        const std::string model = ModelWater(k.name, k.water, "Na");
        const CalciteResult c = RunCalciteSaturation(model, "Na", false);
        ASSERT_EQ(c.outcome, CalciteOutcome::Done) << k.name;
        const CalciteDisplay d = CalciteResultTexts(c.values, false, '.');
        if (k.corrosive) {
            EXPECT_NEAR(c.values.si, -1.0, 0.3);
            EXPECT_GT(c.values.dCa, 0.1);
            EXPECT_GT(c.values.pHC, c.values.pH);
            EXPECT_EQ(S(d[QStringLiteral("LL2_EN")]), "to be corrosive.");
            EXPECT_EQ(S(d[QStringLiteral("LLphas_EN")]), "calcite dissolves.");
            EXPECT_GT(c.values.freeCO2, c.values.equilibriumCO2); // aggressive CO2
        } else {
            EXPECT_NEAR(c.values.si, 1.4, 0.3);
            EXPECT_LT(c.values.dCa, -0.1);
            EXPECT_LT(c.values.pHC, c.values.pH);
            EXPECT_EQ(S(d[QStringLiteral("LL2_EN")]), "to be scale forming.");
            EXPECT_EQ(S(d[QStringLiteral("LLphas_DE")]), "Calcit fällt aus.");
        }
        EXPECT_NEAR(c.values.pH, k.water.pH, 0.01) << k.name;
    }
}

TEST_F(EngineRuns, RefusalsMakeNoEngineRun)
{
    const Recipe noCalcium{7.0, 25, {{"C(4)", 2.0}, {"Na", 2.0}}};
    const Recipe noCarbon{7.0, 25, {{"Ca", 1.0}, {"Cl", 2.0}}};
    EXPECT_EQ(RunCalciteSaturation(ModelWater("noca", noCalcium, "pH"), "pH", false).outcome, CalciteOutcome::MissingCa);
    EXPECT_EQ(RunCalciteSaturation(ModelWater("nodic", noCarbon, "pH"), "pH", false).outcome,
              CalciteOutcome::MissingDIC);
    EXPECT_EQ(RunCalciteSaturation(tmp + "/missing.sol", "pH", false).outcome, CalciteOutcome::NoSolution);
}

TEST_F(EngineRuns, AcidCapacityIsTheAlkalinityAndBothCapacitiesAddUpToDic)
{
    struct Case {
        const char* name;
        Recipe water;
    };
    // KS4.3 + KB8.2 is the acid taken up between the two end points, Alk(8.2) - Alk(4.3) with
    // Alk = DIC (a1 + 2 a2) + [OH-] - [H+]: DIC only approximately. The end points leave part of
    // DIC out (CO2 still present at pH 8.2, about 1.4 % of DIC at 25 degrees C, and
    // bicarbonate left at pH 4.3, about 0.9 %, less the carbonate counted twice at 8.2, 0.7 %)
    // and add the free acid at pH 4.3 (about 0.05 mmol/L; OH- at 8.2 is below 0.002):
    // KS4.3 + KB8.2 = 0.985 DIC + 0.054 mmol/L, +4 % at DIC 1 mmol/L, +1 % at 2, -0.7 % at 7.
    // Ion pairs CaCO3 and MgCO3 count twice at pH 8.2 as carbonate does: up to +2 % more in hard
    // water. So 5 % holds from DIC 1 mmol/L up; below it the free acid outweighs (+9 % at 0.5).
    const Case cases[] = {
        {"dilute", {7.0, 25, {{"Ca", 0.4}, {"Na", 0.3}, {"C(4)", 1.0}, {"Cl", 0.3}}}},
        {"soft", {6.5, 10, {{"Ca", 0.5}, {"Na", 1.5}, {"C(4)", 2.0}, {"Cl", 0.8}}}},
        {"hard", {7.2, 25, {{"Ca", 2.0}, {"Mg", 0.5}, {"Na", 1.0}, {"C(4)", 4.0}, {"Cl", 2.0}}}},
        {"rich", {7.9, 15, {{"Ca", 3.0}, {"Mg", 1.0}, {"Na", 3.0}, {"C(4)", 7.0}, {"Cl", 3.0}, {"S(6)", 1.0}}}},
    };
    for (const Case& k : cases) {
        const std::string model = ModelWater(k.name, k.water, "Cl");
        const CapacityResult r = RunBufferCapacities(model, "pH", false);
        const CapacityPass& p = r.values.pass[0];
        ASSERT_TRUE(p.speciationSolved) << k.name;
        EXPECT_EQ(r.code, 0) << k.name;
        EXPECT_NEAR(p.ks43, p.mAlk, 0.1) << k.name;
        EXPECT_NEAR(p.ks43 + p.kb82, p.dic, 0.05 * p.dic) << k.name;
        EXPECT_EQ(p.ks82, CapacityNotDetermined) << k.name;
        EXPECT_EQ(p.kb43, CapacityNotDetermined) << k.name;
    }
    // The hard water by hand: at pH 7.2 (pK1 6.35) 87.6 % of DIC 4 mmol/L is bicarbonate: an
    // alkalinity of 3.5 meq/L; the CO2 left, about 0.5 mmol/L, is the base capacity to pH 8.2.
    const CapacityResult hard = RunBufferCapacities(tmp + "/hard.sol", "pH", false);
    const CapacityPass& p = hard.values.pass[0];
    EXPECT_NEAR(p.ks43, 3.5, 0.1);
    EXPECT_NEAR(p.kb82, 0.5, 0.1);
    const CapacityDisplay d = CapacityResultTexts(hard.values, true, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LGH")]), "5.00 meq/L"); // Ca 2.0 and Mg 0.5 mmol/L: 14.0 degrees dH
    EXPECT_EQ(S(d[QStringLiteral("LbHdType")]), "very hard water"); // 5.0 meq/L: 250 mg/L of CaCO3, above 180
    EXPECT_NEAR(p.pCO2, 1.8, 0.15); // free CO2 0.5 mmol/L: 10^-1.8 atm (KH 10^-1.47)
}

TEST_F(EngineRuns, AnAlkalineWaterTitratesOnlyWithAcid)
{
    // pH 9.0: only the HCl titrations run; the base capacities are not determined.
    const std::string alkaline = ModelWater("alkaline", {9.0, 25, {{"Na", 3.0}, {"C(4)", 2.5}, {"Cl", 0.2}}}, "Cl");
    const CapacityResult r = RunBufferCapacities(alkaline, "pH", false);
    const CapacityPass& b = r.values.pass[0];
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(b.kb82, CapacityNotDetermined);
    EXPECT_EQ(b.kb43, CapacityNotDetermined);
    // To pH 8.2 the carbonate takes up acid: CO3-2 (about 0.1 mmol/L at pH 9) and OH- and a little
    // of the bicarbonate's buffer; to 4.3 the whole alkalinity.
    EXPECT_GT(b.ks82, 0.05);
    EXPECT_LT(b.ks82, b.ks43);
    EXPECT_NEAR(b.ks43, b.mAlk, 0.1);
    const CapacityDisplay d = CapacityResultTexts(r.values, true, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LB82")]), "< 0 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LB43")]), "< 0 meq/L");
}

TEST_F(EngineRuns, TestModePrintsTheEngineInputsOfEveryRun)
{
    const std::string model = ModelWater("printed", {7.2, 25, {{"Ca", 2.0}, {"C(4)", 4.0}, {"Cl", 1.0}, {"Na", 1.0}}}, "Cl");
    ASSERT_EQ(RunCalciteSaturation(model, "Cl", true).outcome, CalciteOutcome::Done);
    ASSERT_EQ(RunBufferCapacities(model, "pH", true).code, 0);
    std::set<std::string> printed;
    for (const auto& e : fs::directory_iterator(tmp)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("p_", 0) == 0 && e.path().extension() == ".inp")
            printed.insert(name.substr(2, name.rfind('_') - 2));
    }
    for (const char* run : {"calc1", "calc2", "calc3", "calc4", "calc5", "capc", "KB82_no_phas", "KS43_no_phas",
                            "KB82_with_phas", "KS43_with_phas"})
        EXPECT_EQ(printed.count(run), 1u) << run;
    EXPECT_EQ(printed.count("KS82_no_phas"), 0u); // pH 7.2: no titration to 8.2 with acid
}

TEST_F(EngineRuns, AGermanUsersSeparatorIsShownButNeverReachesTheEngine)
{
    const std::string model = ModelWater("german", {7.4, 12, {{"Ca", 2.5}, {"C(4)", 5.0}, {"Cl", 1.0}, {"Na", 1.0}}}, "Cl");
    const CalciteResult c = RunCalciteSaturation(model, "Cl", false);
    const CapacityResult k = RunBufferCapacities(model, "pH", false);
    CalciteResult cDe;
    CapacityResult kDe;
    CalciteDisplay shown;
    {
        ScopedLocale german("de_DE.UTF-8");
        numfmt::SetUserDecimalSeparator(',');
        cDe = RunCalciteSaturation(model, "Cl", false);
        kDe = RunBufferCapacities(model, "pH", false);
        shown = CalciteResultTexts(cDe.values, false);
        numfmt::SetUserDecimalSeparator('.');
    }
    EXPECT_EQ(cDe.values.pHC, c.values.pHC);
    EXPECT_EQ(cDe.values.dCa, c.values.dCa);
    EXPECT_EQ(kDe.values.pass[0].ks43, k.values.pass[0].ks43);
    EXPECT_EQ(kDe.values.pass[1].kb82, k.values.pass[1].kb82);
    EXPECT_EQ(S(shown[QStringLiteral("LpH_DE")]), S(ShowNum("%.2f", c.values.pH, ',')));
    EXPECT_TRUE(shown[QStringLiteral("LpH_DE")].contains(QLatin1Char(',')));
}

// The acid mine water (pH 3.3, calcite far undersaturated) cannot reach calcite saturation by CO2
// exchange: the CO2 it can give off is gone long before. That run counts as failed ("no
// solution"), as a run that the engine refused would; by dissolving calcite it is reached. The sea
// water reaches saturation both ways.
TEST_F(EngineRuns, CalciteSaturationByCo2ExchangeThatRunsOutOfCo2HasNoSolution)
{
    const CalciteResult mine = RunCalciteSaturation(ExampleModel("mine.sol", "pH"), "pH", false);
    ASSERT_EQ(mine.outcome, CalciteOutcome::Done);
    EXPECT_LT(mine.values.si, -3); // far undersaturated
    EXPECT_TRUE(mine.values.saturationSolved);
    EXPECT_FALSE(mine.values.co2ExchangeSolved);
    const CalciteDisplay d = CalciteResultTexts(mine.values, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LpHa_EN")]), "---");
    EXPECT_TRUE(d[QStringLiteral("LLpHa_EN")].endsWith(QStringLiteral("(no solution)")));
    EXPECT_TRUE(d[QStringLiteral("LLpHa_DE")].endsWith(QStringLiteral("(keine Lösung)")));

    const CalciteResult sea = RunCalciteSaturation(ExampleModel("seawater.sol", "no"), "Cl", false);
    ASSERT_EQ(sea.outcome, CalciteOutcome::Done);
    EXPECT_TRUE(sea.values.saturationSolved);
    EXPECT_TRUE(sea.values.co2ExchangeSolved);
    EXPECT_GT(sea.values.pHA, 7);
}

// When the standard run left the water's charge as analysed (CHRG "no") and the carbonate can carry
// the charge error, the calcite saturation balances the water on its DIC; the buffer-capacity panel
// then shows that DIC, marked, and titrates it, so the species beside the saturation index are
// those the index was computed from. With a balance chosen, both take the water's own DIC. (The
// waters where the balance would change the DIC materially are the table of test_dic_balance.)
TEST_F(EngineRuns, WithoutABalanceBothPanelsTakeTheDicThatBalancesTheWater)
{
    const std::string gw = ExampleModel("gw.sol", "no"); // as analysed, not balanced
    auto engine = NewEngine();
    EngineRun r;
    r.label = "balanced";
    r.water.file = gw;
    r.equiPhases = false;
    r.charge = "C(4)";
    RunOutcome balanced = RunEngine(*engine, r);
    ASSERT_TRUE(balanced.Ok()) << balanced.engineError;
    const double dic = balanced.own->Elem("C(4)", UNIT_MMOLL);
    const SOL water(gw);
    const double own = water.Elem("C(4)", UNIT_MMOLL);
    // By hand: the cation excess of 0.043 meq/L carried by bicarbonate, 74.5 % of DIC at pH 6.9.
    EXPECT_NEAR(dic - own, 0.043 / 0.745, 0.005);

    const CapacityResult k = RunBufferCapacities(gw, "no", false);
    const CapacityPass& p = k.values.pass[0];
    ASSERT_TRUE(p.speciationSolved);
    EXPECT_TRUE(p.dicBalance.Made());
    EXPECT_NEAR(p.dic, dic, 1e-4 * dic);
    EXPECT_NEAR(k.values.pass[1].dic, dic, 1e-4 * dic);
    const CapacityDisplay shown = CapacityResultTexts(k.values, true, false, '.');
    EXPECT_EQ(S(shown[QStringLiteral("LDIC")]), S(ShowNum("%.2f", dic, '.')));
    EXPECT_EQ(S(shown[QStringLiteral("LDICm")]), "\u2190 balanced");
    EXPECT_TRUE(shown[QStringLiteral("LDicNote")].isEmpty());
    // The acid capacity to pH 4.3 is the alkalinity of that water.
    EXPECT_NEAR(p.ks43, p.mAlk, 0.1);
    const CalciteResult c = RunCalciteSaturation(gw, "no", false);
    EXPECT_TRUE(c.values.dicBalance.Made());

    const CapacityResult chosen = RunBufferCapacities(gw, "pH", false);
    EXPECT_EQ(chosen.values.pass[0].dicBalance.kind, DicBalance::Kind::NotAsked);
    EXPECT_NEAR(chosen.values.pass[0].dic, own, 0.001 * own);
    EXPECT_TRUE(CapacityResultTexts(chosen.values, true, false, '.')[QStringLiteral("LDICm")].isEmpty());
}

// The report of a water whose charge the standard run left as analysed and the evaluations balanced
// on its DIC: its model column is that balanced water, so the sums of cations and anions and the
// balance error printed beside that DIC are those of the balanced water. The report's sums start
// from the engine's balance of the analysis (ion pairs counted once); the model's differ from them
// by what its ions change. Checked against sums by hand of both waters' ions (element totals times
// their charges, the carbonate by the alkalinity).
TEST_F(EngineRuns, ReportOfAWaterBalancedOnItsDicPrintsThatWatersSums)
{
    const std::string gw = ExampleModel("gw.sol", "no"); // as analysed, not balanced
    ReportOf(gw, "gw.sol", true);
    TFormRunC window(nullptr);
    const CapacityPass& p = window.FCapc->Values().pass[0];
    ASSERT_TRUE(p.dicBalance.Made());
    ASSERT_TRUE(p.balancedWater);
    struct Sums {
        double cations = 0, anions = 0;
    };
    auto byHand = [](const SOL& w) {
        Sums s;
        s.anions = 1000 * w.Const("#Alk");
        for (const auto& [element, z] : std::vector<std::pair<const char*, int>> {{"Na", 1},
                                                                                  {"K", 1},
                                                                                  {"Ca", 2},
                                                                                  {"Mg", 2},
                                                                                  {"Fe(2)", 2},
                                                                                  {"Fe(3)", 3},
                                                                                  {"Mn", 2},
                                                                                  {"N(-3)", 1},
                                                                                  {"Cl", -1},
                                                                                  {"S(6)", -2},
                                                                                  {"N(5)", -1}})
            (z > 0 ? s.cations : s.anions) += std::abs(z) * w.Elem(element, UNIT_MMOLL);
        return s;
    };
    const SOL analysed(gw);
    const Sums in = byHand(analysed), balanced = byHand(*p.balancedWater);
    EXPECT_NEAR(balanced.cations, balanced.anions, 0.005); // balanced by hand too
    EXPECT_GT(in.cations - in.anions, 0.03);               // the analysis has more cations than anions

    ASSERT_TRUE(window.LoadReportSolutions());
    const std::array<ReportGrid, 5> grids = window.FillReport();
    const ReportGrid& e = grids[2];
    int row = -1;
    for (int r = 0; r < e.RowCount(); ++r)
        if (e.Cell(0, r) == QStringLiteral("Cations"))
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_EQ(S(e.Cell(0, row + 1)), "Anions");
    const double cations = e.Cell(5, row).toDouble(), anions = e.Cell(5, row + 1).toDouble();
    EXPECT_NEAR(cations - e.Cell(1, row).toDouble(), balanced.cations - in.cations, 0.004);
    EXPECT_NEAR(anions - e.Cell(1, row + 1).toDouble(), balanced.anions - in.anions, 0.004);
    EXPECT_NEAR(cations, anions, 0.004);
    EXPECT_EQ(S(e.Cell(5, row + 2)), "0 %");
    // The DIC row shows the balanced DIC, marked.
    int dicRow = -1;
    for (int r = 0; r < row; ++r)
        if (e.Cell(0, r).contains(QStringLiteral("DIC")))
            dicRow = r;
    ASSERT_GE(dicRow, 0);
    EXPECT_NEAR(e.Cell(5, dicRow).toDouble(), p.dic, 0.001);
    EXPECT_EQ(S(e.Cell(7, dicRow)), "\u2190 charge balance");
}
// Every text of the report ends before the next text of its line, before a vertical rule it would
// cross and before the right rule, in both languages, for a water at 25 °C and one at another
// temperature (with the conductivity converted to 25 °C), both left as analysed by the standard
// run (the sea water's note on the balance on DIC in the header). The PDFs are kept under shots/ to be looked at.
TEST_F(EngineRuns, ReportTextsFitBetweenTheirNeighboursAndTheRules)
{
    for (const char* file : {"seawater.sol", "gw.sol"}) {
        const std::string water = ExampleModel(file, "no");
        for (const bool engl : {true, false}) {
            SCOPED_TRACE(std::string(file) + (engl ? " English" : " German"));
            ReportOf(water, file, engl);
            TFormRunC window(nullptr);
            window.CkDig->setChecked(true); // the texts of a print
            ASSERT_TRUE(window.LoadReportSolutions());
            const std::array<ReportGrid, 5> grids = window.FillReport();
            const fs::path dir = fs::path(NERIX_BUILD_DIR) / "shots";
            fs::create_directories(dir);
            const fs::path pdf = dir / ("report_fit_" + fs::path(file).stem().string() + (engl ? "_en" : "_de") + ".pdf");
            QString reason;
            EXPECT_TRUE(WriteReportPdf(QString::fromStdString(pdf.string()), grids, engl, reason)) << S(reason);

            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(ReportResolution);
            const QFontMetrics fm(ReportFont(), &writer);
            const ReportPage page = LayoutReport(grids, writer.width(), fm.height(),
                                                 [&fm](const QString& t) { return fm.horizontalAdvance(t); });
            int texts = 0;
            for (const ReportDrawing& d : page) {
                if (d.kind != ReportDrawing::Text || d.text.trimmed().isEmpty())
                    continue;
                ++texts;
                int limit = writer.width() - ReportRightMargin;
                for (const ReportDrawing& e : page) {
                    if (e.kind == ReportDrawing::Text && e.y1 == d.y1 && e.x1 > d.x1 && !e.text.trimmed().isEmpty())
                        limit = std::min(limit, e.x1);
                    else if (e.kind == ReportDrawing::Rule && e.x1 == e.x2 && e.x1 > d.x1 &&
                             std::min(e.y1, e.y2) <= d.y1 && d.y1 + fm.height() / 2 <= std::max(e.y1, e.y2))
                        limit = std::min(limit, e.x1);
                }
                EXPECT_LE(d.x1 + fm.horizontalAdvance(d.text), limit) << S(d.text);
                EXPECT_FALSE(d.text.endsWith(QStringLiteral("\u2026"))) << S(d.text); // nothing had to be cut
            }
            EXPECT_GT(texts, 60);
        }
    }
}
