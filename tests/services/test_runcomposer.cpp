// The run composer without any window: the standard passes, targets, reactants, the open CO2
// system, fixed pe, a mixture, the calcite targets and the pH fixed by calcite on the real engine,
// with figures from textbook chemistry (water's ion product, carbonic-acid constants, mass and
// charge balances); and the codes of failed runs.
#include "svc_start.h"

#include "phresol.h"
#include "resulttables.h"
#include "runcomposer.h"
#include "test_locale.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QDialog>

#include <cmath>

namespace {

// log10 of the activity coefficient of an ion of charge z at ionic strength I (Davies).
double LogGamma(int z, double I)
{
    const double s = std::sqrt(I);
    return -0.5085 * z * z * (s / (1 + s) - 0.3 * I);
}

class Composer : public ServicesStart {
protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        engine = NewEngine();
    }
    std::string Water(const char* name) const { return inp + "/" + name; }

    // A water made in code: 25 degC, pH 7, pe 4, the elements in mmol/L.
    static std::unique_ptr<SOL> Made(std::initializer_list<std::pair<const char*, double>> elements, double pH = 7)
    {
        auto w = std::make_unique<SOL>();
        w->SetConst("temp", 25);
        w->SetConst("pH", pH);
        w->SetConst("pE", 4);
        for (const auto& [name, value] : elements)
            w->SetElem(name, value, 0);
        return w;
    }

    std::unique_ptr<PHRESOL> engine;
    ScopedModalRunner runner{[](QDialog&) { return int(QDialog::Rejected); }};
};

TEST_F(Composer, StandardPassesBalanceTheSeaWaterAndLetItsMineralsReachEquilibrium)
{
    {
        PAR par;
        par.SetStr("FILENAME", "seawater.sol");
        par.PutStr("CHRG", "pH");
    }
    const RunSettings s = ReadRunSettings();
    EXPECT_EQ(s.inputPath, Water("seawater.sol"));
    SOL input, out1, out2;
    ASSERT_TRUE(RunEngine(*engine, InputRun(s.inputPath), &input).Ok());
    EXPECT_EQ(input.ChargeEntry(), SOL::NoChargeBalance);

    const EngineRun pass1 = StandardPass(s, 1, input.Elem("C(4)", 0), false, 0);
    EXPECT_TRUE(pass1.equiPhases == false && pass1.precipitation == false && pass1.phaseAmounts == false);
    const RunOutcome r1 = RunEngine(*engine, pass1, &out1);
    ASSERT_TRUE(r1.Ok()) << r1.engineError;
    EXPECT_EQ(out1.name, "Chrg_out [no 2]"); // the engine's second run
    // Balanced on pH: no charge left, and the analysed totals stay.
    EXPECT_LT(std::fabs(out1.Const("#perc")), 0.01);
    EXPECT_NEAR(out1.Elem("Ca", 0), input.Elem("Ca", 0), 1e-9 + 1e-6 * input.Elem("Ca", 0));

    const RunOutcome r2 = RunEngine(*engine, StandardPass(s, 2, input.Elem("C(4)", 0), false, 0), &out2);
    ASSERT_TRUE(r2.Ok()) << r2.engineError;
    // With minerals: no phase of the list stays supersaturated.
    for (int i = 0; i <= out2.LastMainIndex(PART_PHS); ++i)
        EXPECT_LT(out2.PhaseSIAt(i), 0.01) << out2.NameAt(PART_PHS, i);
}

// The shipped settings leave denitrification off: the nitrogen of the groundwater stays in the
// listed states (nitrate, nitrite, ammonium) through a run with minerals. Where the user allows it, the run turns them into N2, and the run's
// record and its output table carry N(0): the nitrogen of the analysis is found again in full.
TEST_F(Composer, NitrogenStaysOrItsN2IsListedSoThatTheBalanceStaysWhole)
{
    {
        PAR par;
        EXPECT_TRUE(par.IsSet("NRED_NO_N2"));
        par.SetStr("FILENAME", "gw.sol");
        par.PutStr("CHRG", "pH");
    }
    // gw.sol: 2.61 mg/L nitrate (62.0049 g/mol) and 0.12 mg/L ammonium (18.0387 g/mol).
    const double nitrate = 2.61 / 62.0049, ammonium = 0.12 / 18.0387;
    auto nitrogen = [](const SOL& w) {
        double n = 0;
        for (const char* state : {"N(5)", "N(3)", "N(-3)", "N(0)"})
            n += w.HasName(PART_ELM, state) ? w.Elem(state, 0) : 0.0;
        return n;
    };
    auto run = [&](SOL& input, SOL& out1, SOL& out2) {
        const RunSettings s = ReadRunSettings();
        ASSERT_TRUE(RunEngine(*engine, InputRun(s.inputPath), &input).Ok());
        ASSERT_TRUE(RunEngine(*engine, StandardPass(s, 1, input.Elem("C(4)", 0), false, 0), &out1).Ok());
        ASSERT_TRUE(RunEngine(*engine, StandardPass(s, 2, input.Elem("C(4)", 0), false, 0), &out2).Ok());
    };
    {
        SOL input, out1, out2;
        run(input, out1, out2);
        // Nitrate and ammonium may meet in nitrite, but no nitrogen leaves the listed states.
        EXPECT_FALSE(out2.HasName(PART_ELM, "N(0)") && out2.Elem("N(0)", 0) != 0);
        EXPECT_NEAR(nitrogen(out2), nitrate + ammonium, 1e-3 * (nitrate + ammonium));
    }

    // The user allows it: the working database and lists as the options window leaves them.
    {
        PAR par;
        par.SetVal("NRED_NO_N2", 0);
    }
    ASSERT_EQ(AmmNitDBase(tmp + "/db_0.dat", tmp + "/db.dat", false, false, false), 0);
    ASSERT_EQ(ChmIniFiles(config, tmp, tmp + "/db.dat", "db.dat"), 0);
    LoadChemLists();
    engine = NewEngine();
    SOL input, out1, out2;
    run(input, out1, out2);
    EXPECT_NEAR(nitrogen(input), nitrate + ammonium, 1e-3 * (nitrate + ammonium));
    EXPECT_GT(out2.Elem("N(0)", 0), 0.1 * (nitrate + ammonium)); // a good part became N2
    EXPECT_NEAR(nitrogen(out2), nitrate + ammonium, 1e-3 * (nitrate + ammonium));

    SOL* recs[3] = {&input, &out1, &out2};
    PAR par;
    ASSERT_TRUE(WritePunHead("groundwater sample", par));
    par.IncKey("NUMB");
    ASSERT_TRUE(WriteResultPuns(recs, 2, "tab_equi_pH", false, par));
    std::string table;
    ASSERT_TRUE(ReadFileBytes(par.GetStr("FILE_TAB"), table));
    EXPECT_NE(table.find("\nN2\tmmol/L\t"), std::string::npos) << table;
}

TEST_F(Composer, PhTargetWithNaohDosesWhatTheIonProductOfWaterAsks)
{
    // 1 mmol/L NaCl to pH 10: the base added is [OH-] - [H+] = 10^(pH - pKw) / gamma(OH-), pKw
    // 13.995.
    auto w = Made({{"Na", 1}, {"Cl", 1}});
    EngineRun r;
    r.label = "pH_fix_out";
    r.water.record = w.get();
    r.charge = "no";
    r.precipitation = false;
    r.fixPh = Target{10.0, "NaOH"};
    const RunOutcome out = RunEngine(*engine, r);
    ASSERT_TRUE(out.Ok()) << out.engineError;
    EXPECT_NEAR(out.result->Const("pH"), 10.0, 0.005);
    const double oh = std::pow(10, 10 - 13.995 - LogGamma(1, 1.1e-3)) * 1000;
    EXPECT_NEAR(out.dosageH, oh - 1e-7, 0.01 * oh);
    EXPECT_EQ(out.result->Text(PART_CNS, "#fixH"), "NaOH");
    // The next run of the same engine has no target unless it asks for one.
    const RunOutcome plain = RunEngine(*engine, InputRun(Water("H2O.sol")));
    ASSERT_TRUE(plain.Ok());
    EXPECT_NEAR(plain.result->Const("pH"), 7.0, 0.01);
}

TEST_F(Composer, TwoReactantsAddUpInOneReaction)
{
    // 2 mmol/L NaOH and 1 mmol/L HCl in pure water leave 1 mmol/L NaOH: pH = pKw - pOH.
    EngineRun r;
    r.label = "reac";
    r.water.file = Water("H2O.sol");
    r.charge = "no";
    r.equiPhases = false;
    r.reaction = true;
    r.reactants[0] = {"NaOH", 2};
    r.reactants[1] = {"HCl", 1};
    const RunOutcome out = RunEngine(*engine, r);
    ASSERT_TRUE(out.Ok()) << out.engineError;
    EXPECT_EQ(out.engineNames[0], "NaOH");
    EXPECT_EQ(out.engineNames[1], "HCl");
    EXPECT_TRUE(out.engineNames[2].empty());
    EXPECT_NEAR(out.result->Elem("Na", 0), 2.0, 2e-4);
    EXPECT_NEAR(out.result->Elem("Cl", 0), 1.0, 1e-4);
    EXPECT_NEAR(out.result->Const("pH"), 13.995 - (3 - LogGamma(1, 2e-3)), 0.02);
}

TEST_F(Composer, OpenCo2SystemSetsThePhOfABicarbonateWater)
{
    // 2 mmol/L NaHCO3 under CO2 of 10^-pCO2 atm: pH = pK1 + log a(HCO3-) - log(KH 10^-pCO2),
    // pK1 6.352, log KH -1.468 (25 degC). pCO2 0 is one atmosphere (101300 Pa typed in the box).
    for (const double pco2 : {3.5, 1.0, 0.0}) {
        auto w = Made({{"Na", 2}, {"C(4)", 2}}, 8.3);
        EngineRun r;
        r.label = "open";
        r.water.record = w.get();
        r.charge = "pH";
        r.pco2 = pco2;
        const RunOutcome out = RunEngine(*engine, r);
        ASSERT_TRUE(out.Ok()) << out.engineError;
        const double expected = 6.352 + std::log10(2e-3) + LogGamma(1, 2e-3) + 1.468 + pco2;
        EXPECT_NEAR(out.result->Const("pH"), expected, 0.05) << "pCO2 " << pco2;
        EXPECT_NEAR(out.result->Elem("Na", 0), 2.0, 2e-5); // the water takes up 34 mmol/L of CO2 at 1 atm
    }
}

// A water file of another program may give an element or a phase that nerix's lists hold only as an
// extra name (iodide, CO2(g) as a mineral line): the run computes the water with it. Balanced on pH,
// 2 mmol/L NaI is neutral (pKw/2 = 7.00; without the iodide it would be 2 mmol/L NaOH, pH 11.3); 2 mmol/L
// NaHCO3 under CO2(g) at 10^-2 atm is at pH pK1 + log a(HCO3-) - log(KH pCO2) = 7.10.
TEST_F(Composer, ElementsAndPhasesOfTheExtraNamesAreComputed)
{
    const struct {
        const char* lines;
        double pH;
    } cases[] = {
        {"Na 2\nI 2\n", 7.0},
        {"Na 2\nC(4) 2\nEQUILIBRIUM_PHASES 1\nCO2(g) -2 10\n",
         6.352 + std::log10(2e-3) + LogGamma(1, 2e-3) + 1.468 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(
            WriteFileAtomic(Water("other.sol"), std::string("SOLUTION 1\npH 9\nunits mmol/L\n") + c.lines + "END\n"));
        EngineRun r;
        r.water.file = Water("other.sol");
        r.charge = "pH";
        r.equiPhases = r.phaseAmounts = r.precipitation = true;
        const RunOutcome out = RunEngine(*engine, r);
        ASSERT_TRUE(out.Ok()) << out.engineError;
        EXPECT_NEAR(out.result->Const("pH"), c.pH, 0.03);
    }
}

TEST_F(Composer, FixedPeIsReachedWithTheRedoxReagent)
{
    EngineRun r;
    r.label = "pe";
    r.water.file = Water("gw.sol");
    r.charge = "no";
    r.precipitation = false;
    r.phaseAmounts = false;
    r.fixPe = Target{8.0, "O2"};
    const RunOutcome out = RunEngine(*engine, r);
    ASSERT_TRUE(out.Ok()) << out.engineError;
    EXPECT_NEAR(out.result->Const("pE"), 8.0, 0.01);
    EXPECT_EQ(out.result->Text(PART_CNS, "#fixE"), "O2");
    EXPECT_NE(out.dosageE, 0);
}

TEST_F(Composer, TwoWatersMixByTheirFractions)
{
    // 1 L of 10 mmol/L NaCl with 3 L of 2 mmol/L CaCl2.
    auto a = Made({{"Na", 10}, {"Cl", 10}});
    auto b = Made({{"Ca", 2}, {"Cl", 4}});
    EngineRun r;
    r.label = "MixWater";
    r.equiPhases = false;
    r.charge = "no";
    r.water = RunWater{"", a.get(), 0.25};
    r.mixWith = RunWater{"", b.get(), 0.75};
    const RunOutcome out = RunEngine(*engine, r);
    ASSERT_TRUE(out.Ok()) << out.engineError;
    EXPECT_NEAR(out.result->Elem("Na", 0), 2.5, 1e-6);
    EXPECT_NEAR(out.result->Elem("Ca", 0), 1.5, 1e-6);
    EXPECT_NEAR(out.result->Elem("Cl", 0), 5.5, 1e-6);
}

TEST_F(Composer, CalciteTargetsByDissolvingCalciteOrByCo2Exchange)
{
    // A soft, CO2-rich water: Ca(HCO3)2 1 mmol/L with 1 mmol/L free CO2 dissolves calcite.
    auto w = Made({{"Ca", 1}, {"C(4)", 3}}, 6.5);
    EngineRun base;
    base.label = "calc";
    base.water.record = w.get();
    base.charge = "pH";
    base.equiPhases = false;
    const RunOutcome start = RunEngine(*engine, base);
    ASSERT_TRUE(start.Ok()) << start.engineError;
    ASSERT_LT(start.result->PhaseSI("Calcite"), -0.5);

    // CaCO3: calcium and carbon grow by the same amount until calcite is saturated.
    EngineRun dissolve = base;
    dissolve.equiPhases = true;
    dissolve.precipitation = false;
    dissolve.fixCalcite = Target{0, "CaCO3"};
    const RunOutcome d = RunEngine(*engine, dissolve);
    ASSERT_TRUE(d.Ok()) << d.engineError;
    EXPECT_NEAR(d.result->PhaseSI("Calcite"), 0, 0.01);
    const double dCa = d.result->Elem("Ca", 0) - start.result->Elem("Ca", 0);
    const double dC = d.result->Elem("C(4)", 0) - start.result->Elem("C(4)", 0);
    EXPECT_GT(dCa, 0.1);
    EXPECT_NEAR(dC, dCa, 1e-4 * dCa);

    // CO2(g): calcium stays, carbon goes as CO2 and the pH rises to saturation.
    EngineRun strip = dissolve;
    strip.fixCalcite = Target{0, "CO2(g)"};
    const RunOutcome c = RunEngine(*engine, strip);
    ASSERT_TRUE(c.Ok()) << c.engineError;
    EXPECT_NEAR(c.result->PhaseSI("Calcite"), 0, 0.01);
    EXPECT_NEAR(c.result->Elem("Ca", 0), 1.0, 1e-6);
    EXPECT_LT(c.result->Elem("C(4)", 0), 3.0);
    EXPECT_GT(c.result->Const("pH"), d.result->Const("pH"));
}

TEST_F(Composer, PhFixedByCalciteIsTheSaturationPh)
{
    // Ca 2 mmol/L, alkalinity 4 meq/L: pH_S = pK2 - pKsp + p[Ca] + p[HCO3] - activity terms
    // = 10.329 - 8.48 + 2.699 + 2.398 + (4 + 1) * Davies term at I ~ 6 mmol/L, about 7.2.
    auto w = Made({{"Ca", 2}, {"C(4)", 4.2}, {"Na", 0.0}}, 7.5);
    w->SetElem("Cl", 0, 0);
    EngineRun r;
    r.label = "CalcGG_5/5";
    r.water.record = w.get();
    r.charge = "no";
    r.equiPhases = false;
    r.phByPhase = Target{0, "Calcite"};
    const RunOutcome out = RunEngine(*engine, r);
    ASSERT_TRUE(out.Ok()) << out.engineError;
    EXPECT_NEAR(out.result->PhaseSI("Calcite"), 0, 0.01);
    const double I = 6e-3;
    const double pHs = 10.329 - 8.48 + 2.699 + std::log10(1 / 4.0e-3) - LogGamma(2, I) - LogGamma(1, I);
    EXPECT_NEAR(out.result->Const("pH"), pHs, 0.15);
}

TEST_F(Composer, ExtraPhaseNamesHoldForOneRun)
{
    const std::string before = SOL::DefaultNames(PART_PHS);
    ASSERT_EQ(before.find("CO2(g)"), std::string::npos);
    EngineRun r = InputRun(Water("seawater.sol"));
    r.extraPhases = {"CO2(g)", "Calcite"};
    const RunOutcome out = RunEngine(*engine, r);
    ASSERT_TRUE(out.Ok());
    // The example's sea water (pH 7.5) holds a few times the air's CO2 (log pCO2 -3.4).
    ASSERT_TRUE(out.result->HasName(PART_PHS, "CO2(g)"));
    EXPECT_GT(out.result->PhaseSI("CO2(g)"), -3.4);
    EXPECT_LT(out.result->PhaseSI("CO2(g)"), -2.0);
    EXPECT_EQ(SOL::DefaultNames(PART_PHS).find("CO2(g)"), std::string::npos);
    EXPECT_NE(SOL::DefaultNames(PART_PHS).find("Calcite"), std::string::npos); // it was listed before
    // The list is back as it was, without the blanks where the name stood: a run after a hundred
    // runs composes the same input as the first.
    EXPECT_EQ(SOL::DefaultNames(PART_PHS), before);
    ASSERT_TRUE(RunEngine(*engine, r).Ok());
    EXPECT_EQ(SOL::DefaultNames(PART_PHS), before);
}

// The road of the standard run with a pH target (start-up with its working database and settings,
// the input water file, the composed engine input, the engine's selected output, the records) under
// a German desktop, where the C library writes and reads "0,5": every figure equals the C locale's
// to the last bit, the dose and what the passes give. Each locale makes its own start.
TEST_F(Composer, TheStandardRoadGivesTheSameFiguresUnderAGermanDesktop)
{
    auto figures = [&](const char* locale) {
        ScopedLocale scoped(locale);
        QTemporaryDir own;
        EXPECT_EQ(StartDataFolder(Lib, own.path().toStdString()), START_OK) << locale;
        {
            PAR par;
            par.SetStr("FILENAME", "seawater.sol");
            par.PutStr("CHRG", "pH");
            par.SetVal("IS_PH_FIX", 1);
            par.SetVal("PH_FIX", 8.6);
            par.PutStr("PH_FIX", "NaOH");
            par.SetVal("IS_PE_FIX", 1);
            par.SetVal("PE_FIX", 6);
            par.PutStr("PE_FIX", "O2");
            par.SetVal("PCO2", 1);
        }
        auto fresh = NewEngine();
        RunSettings s = ReadRunSettings();
        SOL input, fix, pass1, pass2;
        EXPECT_TRUE(RunEngine(*fresh, InputRun(s.inputPath), &input).Ok()) << locale;
        const double carbon = input.Elem("C(4)", 0);
        const RunOutcome target = RunEngine(*fresh, PhTargetRun(s, carbon), &fix);
        EXPECT_TRUE(target.Ok()) << locale << ": " << target.engineError;
        EXPECT_NEAR(fix.Const("pH"), 8.6, 1e-6) << locale;
        EXPECT_GT(target.dosageH, 0) << locale;
        s.reactants[0] = RunReactant {s.ph.reagent, target.dosageH};
        EXPECT_TRUE(RunEngine(*fresh, StandardPass(s, 1, carbon, true, target.dosageH), &pass1).Ok()) << locale;
        EXPECT_TRUE(RunEngine(*fresh, StandardPass(s, 2, carbon, true, target.dosageH), &pass2).Ok()) << locale;
        std::vector<double> v = {s.ph.value, s.pe.value, *s.pco2, target.dosageH};
        for (const SOL* r : {&input, &fix, &pass1, &pass2}) {
            for (const char* c : {"pH", "pE", "#ion", "#perc"})
                v.push_back(r->Const(c));
            for (int i = 0; i <= r->LastIndex(PART_ELM); ++i)
                v.push_back(r->ElemValueAt(i, UNIT_STORED));
            for (int i = 0; i <= r->LastIndex(PART_PHS); ++i)
                v.push_back(r->PhaseSIAt(i));
        }
        return v;
    };
    EXPECT_EQ(figures("de_DE.UTF-8"), figures("C"));
}

TEST_F(Composer, FailedRunsSayWhatFailed)
{
    const RunOutcome missing = RunEngine(*engine, InputRun(Water("no such water.sol")));
    EXPECT_EQ(missing.code, RunCode::Other);
    EXPECT_NE(missing.detail.find("no such water.sol"), std::string::npos);

    std::filesystem::rename(tmp + "/db.dat", tmp + "/db.away");
    auto fresh = NewEngine();
    const RunOutcome nodb = RunEngine(*fresh, InputRun(Water("seawater.sol")));
    std::filesystem::rename(tmp + "/db.away", tmp + "/db.dat");
    EXPECT_EQ(nodb.code, RunCode::NoDatabase);

    // A pH target that needs more base taken back than the water holds sodium.
    EngineRun r;
    r.label = "pH_fix_out";
    r.water.file = Water("H2O.sol");
    r.charge = "no";
    r.precipitation = false;
    r.fixPh = Target{2.0, "NaOH"};
    const RunOutcome bad = RunEngine(*engine, r);
    EXPECT_EQ(bad.code, RunCode::SolverFailure);
    EXPECT_FALSE(bad.engineError.empty());
    EXPECT_EQ(bad.result->name, "no_convergence");

    // More sulfate than sodium: no amount of chloride balances the water.
    auto w = Made({{"Na", 10}, {"Cl", 0.001}, {"S(6)", 10}});
    EngineRun c;
    c.water.record = w.get();
    c.charge = "Cl";
    const RunOutcome charge = RunEngine(*engine, c);
    EXPECT_EQ(charge.code, RunCode::ChargeBalanceImpossible) << charge.engineError;
    EXPECT_EQ(charge.chargeName, "Cl");
    EXPECT_EQ(charge.refusal.engine.Figure("element"), "Cl");
    EXPECT_NE(charge.engineError.find("Cl"), std::string::npos);
}

// A failed run is told apart by the kinds the engine gives its refusal, not by its English words:
// only a first line that refuses the balance itself is one, and its element comes from the figure.
TEST(ComposerErrors, RefusalsAreSortedByTheirKindAndTheFirstLineIsKept)
{
    struct Case {
        EngineReason reason;
        RunCode code;
        const char* charge;
    } cases[] = {
        {{{PHRE33_ERR_CHARGE_BALANCE}, {{"element", "C(4)"}, {"solution", "1"}}},
         RunCode::ChargeBalanceImpossible,
         "C(4)"},
        {{{PHRE33_ERR_CHARGE_BALANCE}, {{"element", "pH"}}}, RunCode::ChargeBalanceImpossible, "pH"},
        {{{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_CHARGE_BALANCE}, {{"element", "Na"}}}, RunCode::SolverFailure, ""},
        {{{PHRE33_ERR_NONE}, {}}, RunCode::SolverFailure, ""},
        {{}, RunCode::SolverFailure, ""},
    };
    for (const Case& c : cases) {
        std::string charge = "left over";
        EXPECT_EQ(ClassifyRefusal(c.reason, charge), c.code) << c.charge;
        EXPECT_EQ(charge, c.charge);
    }
    const std::pair<const char*, const char*> lines[] = {
        {"ERROR: Model did not converge.\nERROR: Charge balance impossible with Na\n",
         "ERROR: Model did not converge."},
        {"\r\n  \r\nERROR: Charge balance impossible with pH \r\n", "ERROR: Charge balance impossible with pH"},
        {"", ""},
    };
    for (const auto& [text, first] : lines)
        EXPECT_EQ(FirstErrorLine(text), first);
}

} // namespace
