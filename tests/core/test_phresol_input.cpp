// The engine input composed by PHRESOL, byte for byte: one water, two waters mixed, a pH target,
// decoupled ammonium, all targets off (also under a German locale); the run's bookkeeping with an
// engine that is not asked (bad range, missing database).
#include "phresol.h"
#include "sol.h"
#include "sol_selout.h"
#include "sol_test_util.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <string>

using soltest::Names;
using soltest::ScratchDir;

namespace {

class PhresolInput : public ::testing::Test {
protected:
    // The scratch folder is the data folder, the engine's work folder and the place of the
    // database at once; db.dat is never written in this file, so a Run that gets as far as the
    // engine takes the missing-database path.
    void SetUp() override
    {
        // No data-definition files in the data folder: the constructor keeps its defaults.
        SOL::SetDataDir(dir_.Path(""));
        SetEngineTmpDir(dir_.Path(""));
        PHRE::DatabasePath = dir_.Path("db.dat");
    }
    void TearDown() override
    {
        // These switches are static and outlive the object; a test that sets them, such as the
        // ammonium one, would otherwise change the input of every later test.
        PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false;
        SetCalcite2012Switch(false);
        SetCarbamateSwitch(false);
        SetRedoxBufferSwitch(false);
        SetEngineTmpDir("");
        PHRE::DatabasePath.clear();
        SOL::SetDataDir("");
        SOL::FreeDefaultNames();
    }

    // Small lists, set after the engine object so they hold for the records made afterwards.
    static void UseTestNames()
    {
        Names n;
        // The lists decide the expected text: the element, phase and ion lists reappear verbatim
        // as the -t, -e and -m lines of SelectedOutput, and the constants as the leading lines of
        // each SOLUTION block.
        n.main[PART_CNS] = "units temp pH pE #name1 #Alk #frac #pCO2";
        n.main[PART_ELM] = "Ca Mg Na Cl C(4) S(6) N(-3)";
        n.main[PART_PHS] = "Gypsum Calcite";
        n.main[PART_ION] = "SO4-2 HCO3- CO2";
        n.main[PART_REA] = "NaOH (NH4)2SO4";
        soltest::UseNames(n);
    }

    static void MakeTapWater(SOL& w)
    {
        // The text goes into the #name1 line, quoted after its zero value, as TapWaterBlock shows.
        FillWater(w, TapWater());
        w.SetText(PART_CNS, "#name1", "tap water");
    }

    // The head of the SELECTED_OUTPUT block up to its file: the options of the fixed columns (each name
    // filled to 15 characters) taken from their list.
    static std::string SelectedOutputHead()
    {
        // The fixed part comes before the optional columns; it is the same for every input built
        // here, with or without targets.
        std::string s = "PRINT \n"
                        "\t-reset false \n"
                        "SELECTED_OUTPUT \n"
                        "\t-high_precision \ttrue  \n"
                        "\t-distance       \tfalse \n"
                        "\t-time           \tfalse \n";
        // Columns without an option text add no line.
        for (const SelOutColumn& c : kSelOutFixedColumns)
            if (c.option) {
                std::string option = c.option;
                // The option is padded to 15 characters, never cut: "-distance" (9) gains 6 blanks
                // and is then followed by " \t", giving the same layout as the literal lines
                // above.
                option.resize(std::max<size_t>(option.size(), 15), ' ');
                s += "\t" + option + " \ttrue  \n";
            }
        return s;
    }

    // The -f path is the scratch folder's phre.txt. "-e Fix_H Fix_e" is asked for even when no
    // target is set; the two -s lines (the second one empty) appear only when saturation indices
    // are switched on.
    std::string SelectedOutput(bool si) const
    {
        std::string s = "#---------------------------------------------------------\n" + SelectedOutputHead();
        s += "\t-f " + dir_.Path("phre.txt") + "\n"
                        "\t-t Ca Mg Na Cl C(4) S(6) N(-3) \n"
                        "\t-e Gypsum Calcite \n"
                        "\t-m SO4-2 HCO3- CO2 \n"
                        "\t-e Fix_H Fix_e\n";
        if (si)
            s += "\t-s Gypsum Calcite \n"
                 "\t-s  \n";
        return s + "#---------------------------------------------------------\n";
    }

    std::string TapWaterBlock() const
    {
        // Stored values are mmol and are written in mol/kgw, each with its ppm as a comment: Ca
        // stored as 2 becomes 2.000e-03, and 2 × 40.08 gives 80.16 ppm. Na carries "charge", so it
        // is the element that balances the water. All numbers use 12-digit scientific notation.
        return "SOLUTION\t0\t# tap water\n"
               "\tunits\tmol/kgw\t\n"
               "\ttemp\t1.000000000000e+01\t\n"
               "\tpH\t7.500000000000e+00\t\n"
               "\tpE\t4.000000000000e+00\t\n"
               "\t#name1\t0.000000000000e+00\t\"tap water\"\n"
               "\t#Alk\t0.000000000000e+00\t\n"
               "\t#frac\t0.000000000000e+00\t\n"
               "\t#pCO2\t0.000000000000e+00\t\n"
               "\tCa\t2.000000000000e-03\t# 8.016000000000e+01 ppm\n"
               "\tMg\t5.000000000000e-04\t# 1.215600000000e+01 ppm\n"
               "\tNa\t1.000000000000e-03\tcharge\t# 2.298980000000e+01 ppm\n"
               "\tCl\t1.000000000000e-03\t# 3.545300000000e+01 ppm\n"
               "\tC(4)\t4.000000000000e-03\t# 4.804440000000e+01 ppm\n"
               "\tS(6)\t1.000000000000e-03\t# 9.606160000000e+01 ppm\n";
    }

    std::string NoPhases() const
    {
        // Every phase of the list is written with target 0 and amount 0, its name right-aligned to
        // 20 characters, and its formula as a comment.
        return "EQUILIBRIUM_PHASES\t1\n"
               "\t              Gypsum\t0\t0.000000000000e+00\t# CaSO4:2H2O\n"
               "\t             Calcite\t0\t0.000000000000e+00\t# CaCO3\n";
    }

    ScratchDir dir_{"phresol_input"};
};

} // namespace

TEST_F(PhresolInput, OneWater)
{
    PHRESOL e;
    UseTestNames();
    SOL w;
    MakeTapWater(w);
    // This adds the -s lines to SELECTED_OUTPUT.
    e.SetSiOutput(true);
    EXPECT_EQ(e.BuildInput(&w, 0, 0, "Chrg_inp"),
              "TITLE\tChrg_inp (0)\n" + SelectedOutput(true) + TapWaterBlock() + NoPhases() + "END");
    // BuildInput marks the record once it has written the charge-balance element.
    EXPECT_TRUE(w.ChargeWritten);
}

TEST_F(PhresolInput, AllTargetsOffAlsoUnderAGermanLocale)
{
    // Targets set and switched off again: no Fix phases and no fix lines, but the Fix columns
    // are still asked for.
    const std::string expected = "TITLE\tChrg_inp (0)\n" + SelectedOutput(false) + TapWaterBlock() + NoPhases() + "END";
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ScopedLocale scoped(locale);
        // A new engine object for each locale, so nothing left by the first pass feeds the second.
        PHRESOL e;
        UseTestNames();
        SOL w;
        MakeTapWater(w);
        e.SetFixH(8.2, "NaOH");
        e.SetFixE(12, "O2(g)");
        e.SetFixCalcite(0, "CO2(g)");
        // The reagents stay after a reset; only the -100 targets decide that no Fix phases and no
        // fix lines are written.
        e.ResetFixH();
        e.ResetFixE();
        e.ResetFixCalcite();
        EXPECT_EQ(e.BuildInput(&w, 0, 0, "Chrg_inp"), expected) << locale;
    }
}

TEST_F(PhresolInput, TwoWatersMixed)
{
    PHRESOL e;
    UseTestNames();
    SOL w[2];
    FillWater(w[0], {"water A", 20, 7, 4, {{"Ca", 1}, {"Cl", 2}}, ""});
    // #frac becomes this water's weight in MIX and in the mixed phase amounts.
    w[0].SetConst("#frac", 0.25);
    w[0].SetConst("#pCO2", -3.5);
    w[0].SetPhaseValue("Calcite", 2, UNIT_STORED);
    // Index 1 is Calcite, the second name of the phase list; the mixture's targets are taken from
    // the first water only.
    w[0].SetPhaseTarget(1, 0.3);
    FillWater(w[1], {"water B", 30, 8, 4, {{"Na", 3}, {"Cl", 3}}, ""});
    w[1].SetConst("#frac", 0.75);
    w[1].SetPhaseValue("Calcite", 4, UNIT_STORED);
    w[1].SetPhaseValue("Gypsum", 1, UNIT_STORED);

    // Worked numbers for the phases: Gypsum 0.25 × 0 + 0.75 × 1 = 0.75 mmol, so 7.5e-4; Calcite
    // 0.25 × 2 + 0.75 × 4 = 3.5 mmol, so 3.5e-3. The CO2(g) line carries the first water's #pCO2
    // of -3.5.
    const std::string expected = "TITLE\tMixWater (0)\n" + SelectedOutput(false) +
        "SOLUTION\t0\t# water A\n"
        "\tunits\tmol/kgw\t\n"
        "\ttemp\t2.000000000000e+01\t\n"
        "\tpH\t7.000000000000e+00\t\n"
        "\tpE\t4.000000000000e+00\t\n"
        "\t#name1\t0.000000000000e+00\t\"\"\n"
        "\t#Alk\t0.000000000000e+00\t\n"
        "\t#frac\t2.500000000000e-01\t\n"
        "\t#pCO2\t-3.500000000000e+00\t\n"
        "\tCa\t1.000000000000e-03\t# 4.008000000000e+01 ppm\n"
        "\tCl\t2.000000000000e-03\t# 7.090600000000e+01 ppm\n"
        "SOLUTION\t1\t# water B\n"
        "\tunits\tmol/kgw\t\n"
        "\ttemp\t3.000000000000e+01\t\n"
        "\tpH\t8.000000000000e+00\t\n"
        "\tpE\t4.000000000000e+00\t\n"
        "\t#name1\t0.000000000000e+00\t\"\"\n"
        "\t#Alk\t0.000000000000e+00\t\n"
        "\t#frac\t7.500000000000e-01\t\n"
        "\t#pCO2\t0.000000000000e+00\t\n"
        "\tNa\t3.000000000000e-03\t# 6.896940000000e+01 ppm\n"
        "\tCl\t3.000000000000e-03\t# 1.063590000000e+02 ppm\n"
        "MIX\n"
        "\t0\t2.500000000000e-01\t# water A\n"
        "\t1\t7.500000000000e-01\t# water B\n"
        // The phases of the mixture: amounts weighted by the fractions, targets of the first water.
        "EQUILIBRIUM_PHASES\t1\n"
        "\t              Gypsum\t0.000000000000e+00\t7.500000000000e-04\t# CaSO4:2H2O\n"
        "\t             Calcite\t3.000000000000e-01\t3.500000000000e-03\t# CaCO3\n"
        "\tCO2(g)\t-3.500000000000e+00\n"
        "END";
    // The index range 0..1 covers both waters, so they are written as solutions 0 and 1.
    EXPECT_EQ(e.BuildInput(w, 0, 1, "MixWater"), expected);
}

TEST_F(PhresolInput, PhTargetWithNaOH)
{
    PHRESOL e;
    UseTestNames();
    SOL w;
    MakeTapWater(w);
    e.SetFixH(8.2, "NaOH");
    // The run counter is printed in the title as "(2)".
    e.RunCounter = 2;
    // A pH target defines both Fix_H and Fix_e as phases. Its fix line comes last, after the
    // equilibrium phases, with the sign reversed (8.2 becomes -8.2).
    EXPECT_EQ(e.BuildInput(&w, 0, 0, "pH_fix_out"),
              "TITLE\tpH_fix_out (2)\n" + SelectedOutput(false) +
                  "PHASES \n"
                  "  Fix_H\n"
                  "\tH+ = H+\n"
                  "\tlog_k\t0.0\n"
                  "  Fix_e\n"
                  "\te- = e-\n"
                  "\tlog_k\t0.0\n"
                  "#---------------------------------------------------------\n" +
                  TapWaterBlock() + NoPhases() + "\tFix_H  \t-8.200000000000e+00\tNaOH\n" + "END");
}

TEST_F(PhresolInput, DecoupledAmmoniumWithAmmoniumSulfate)
{
    // The working database was decoupled for ammonium: the water's N(-3) is written as Amm, the
    // reactant and the pH reagent under their Amm forms, and no carbamate species.
    PHRE::NoNH4 = true;
    // These switches add, in this order after the Fix phases, the redox-buffer species and the
    // 2012 calcite definition.
    SetCarbamateSwitch(true);
    SetRedoxBufferSwitch(true);
    SetCalcite2012Switch(true);
    PHRESOL e;
    UseTestNames();
    SOL w;
    MakeTapWater(w);
    // The stored 0.5 is written as Amm, 5.0e-4 mol/kgw, placed after the listed elements.
    w.SetElem("N(-3)", 0.5, UNIT_STORED);
    w.SetReacValue("(NH4)2SO4", 1, UNIT_STORED);
    // The reactant (NH4)2SO4, stored as 1, appears in REACTION as SO4(AmmH)2 at 1.0e-3.
    e.SetReaction(true);
    e.SetFixH(6.5, "(NH4)2SO4");
    const std::string input = e.BuildInput(&w, 0, 0, "Reac");
    EXPECT_EQ(input, "TITLE\tReac (0)\n" + SelectedOutput(false) +
                         "PHASES \n"
                         "  Fix_H\n"
                         "\tH+ = H+\n"
                         "\tlog_k\t0.0\n"
                         "  Fix_e\n"
                         "\te- = e-\n"
                         "\tlog_k\t0.0\n"
                         "#---------------------------------------------------------\n"
                         "SOLUTION_SPECIES  \n"
                         "#redox buffer: a weak electron acceptor keeps pe defined in waters without a redox couple\n"
                         "\tH2O + 0.01e- = H2O-0.01 \n"
                         "\tlog_k\t -9.0   \n"
                         "#---------------------------------------------------------\n"
                         "PHASES \n"
                         "\tCalcite  # temp-dependence from DIN 38404-10 (2012)\n"
                         "\tCaCO3 = Ca+2 + CO3-2\n"
                         "\tlog_k\t -8.48\n"
                         "\t-analytical  77.232  0  -3371.2223  -30.0698  0.0\n" +
                         TapWaterBlock() + "\tAmm\t5.000000000000e-04\t# 9.019350000000e+00 ppm\n" +
                         "REACTION\t1\n"
                         "\t          SO4(AmmH)2\t1.000000000000e-03\n" +
                         NoPhases() + "\tFix_H  \t-6.500000000000e+00\tSO4(AmmH)2\n" + "END");
    // BuildInput records on the water that ammonium was written in its decoupled form.
    EXPECT_TRUE(w.NoNH4);

    // With ammonium coupled the carbamate species is defined.
    PHRE::NoNH4 = false;
    // Only the static switch changes here; the same object and water now give the carbamate block.
    EXPECT_NE(e.BuildInput(&w, 0, 0, "Reac").find("SOLUTION_SPECIES  \n# carbamate"), std::string::npos);
}

TEST_F(PhresolInput, UserPhasesAndExchangeSpeciesFromTheDataFiles)
{
    // phas.dat and exch.dat of the data folder: the extension phase is defined with the log_k of
    // the file, the exchange species with theirs, and the water's exchanger goes in EXCHANGE.
    dir_.Write("phas.dat", "Calcite\t1\r\nAl(OH)3(e)\t1\t10.8\r\n");
    dir_.Write("exch.dat", "NaY\t1\t0.0\r\nCaY2\t1\t0.8\r\n");
    PHRESOL e;
    // The lists are set directly instead of with UseTestNames. With only four constants, no #name1
    // or #frac lines appear in the block.
    SOL::SetDefaultNames(PART_CNS, "units temp pH pE");
    SOL::SetDefaultNames(PART_ELM, "Ca Na Cl");
    SOL::SetDefaultNames(PART_ION, "Al+3");
    SOL w;
    FillWater(w, {"w", 25, 7, 4, {{"Na", 1}, {"Cl", 1}}, ""});
    // Exchanger amounts of 1 and 0.5 become 1.0e-3 and 5.0e-4 in EXCHANGE.
    w.Part(PART_EXC)->SetValue("NaY", 1, UNIT_STORED, 1);
    w.Part(PART_EXC)->SetValue("CaY2", 0.5, UNIT_STORED, 1);
    e.SetExchange(true);
    e.SetExchangeType(2);
    // With equilibrium phases off, the input has no EQUILIBRIUM_PHASES block.
    e.SetEquiPhases(false);
    const std::string sep = "#---------------------------------------------------------\n";
    EXPECT_EQ(e.BuildInput(&w, 0, 0, "Exch"),
              "TITLE\tExch (0)\n" + sep + SelectedOutputHead() +
                  "\t-f " + dir_.Path("phre.txt") + "\n"
                  "\t-t Ca Na Cl \n"
                  // lists read from the data files end in two blanks, as the record stores them
                  "\t-e Calcite Al(OH)3(e)  \n"
                  "\t-m Al+3 \n"
                  "\t-m NaY CaY2  \n"
                  "\t-e Fix_H Fix_e\n" + sep +
                  "PHASES\n"
                  "  Al(OH)3(e)\n"
                  "\tAl(OH)3 + 3H+ = Al+3 + 3H2O\n"
                  "\tlog_k\t10.8\n" + sep +
                  "EXCHANGE_MASTER_SPECIES\n"
                  "\tY  Y-\n"
                  "EXCHANGE_SPECIES\n"
                  "\tY- = Y-\n"
                  "\tlog_k \t0\n"
                  "\tNa+ +  Y-  = NaY\n"
                  "\tlog_k \t0\n"
                  "\tCa+2 + 2Y- = CaY2\n"
                  "\tlog_k \t0.8\n" + sep +
                  "SOLUTION\t0\t# w\n"
                  "\tunits\tmol/kgw\t\n"
                  "\ttemp\t2.500000000000e+01\t\n"
                  "\tpH\t7.000000000000e+00\t\n"
                  "\tpE\t4.000000000000e+00\t\n"
                  "\tNa\t1.000000000000e-03\t# 2.298980000000e+01 ppm\n"
                  "\tCl\t1.000000000000e-03\t# 3.545300000000e+01 ppm\n"
                  "EXCHANGE\t1\n"
                  "\t                 NaY\t1.000000000000e-03\n"
                  "\t                CaY2\t5.000000000000e-04\n"
                  "END");
}

TEST_F(PhresolInput, ExchangeMasterOnlyWithACapacity)
{
    PHRESOL e;
    UseTestNames();
    SOL w;
    MakeTapWater(w);
    e.SetExchange(true);
    e.SetExchangeType(2);
    // The exchange switch alone adds nothing: without exchanger values on the water, the input
    // contains neither EXCHANGE nor any of its master or species blocks.
    const std::string input = e.BuildInput(&w, 0, 0, "x");
    EXPECT_EQ(input.find("EXCHANGE"), std::string::npos);
}

TEST_F(PhresolInput, NoLabelGivesTheMixTitle)
{
    PHRESOL e;
    UseTestNames();
    SOL w;
    MakeTapWater(w);
    // An empty label gives a fixed title with no run number.
    EXPECT_EQ(e.BuildInput(&w, 0, 0, "").rfind("TITLE\tMix and Reac\n#---", 0), 0u);
}

TEST_F(PhresolInput, BadRangeAndMissingDatabase)
{
    PHRESOL e;
    UseTestNames();
    SOL w[2];
    SOL result;
    result.SetName("before");
    // sMin 1 above sMax 0 returns -1 before the database is looked at.
    EXPECT_EQ(e.Run(result, w, 1, 0, "x"), -1);
    // Each call logs ERROR 10 again and leaves the result, the run counter and the error flag as
    // they were.
    EXPECT_EQ(e.Run(result, w, 0, 0, "x"), -99);
    EXPECT_EQ(e.Run(result, w, 0, 0, "x"), -99);
    EXPECT_EQ(result.name, "before");
    EXPECT_EQ(e.RunCounter, 0);
    EXPECT_EQ(e.HasError(), 0);
    const std::string err10 = ">>> ERROR 10: No PHREEQC basefile \"" + dir_.Path("db.dat") + "\" in PhreeqC call!\t[class PHRE]\r\n";
    const std::string log = dir_.ErrorLog(); // the part lists log their own lines there too
    // Only the end of the log is compared: the range message, then one ERROR 10 line per
    // missing-database call, in call order.
    const std::string tail = "sMax < sMin in Run()!\t[class PHRESOL]\r\n" + err10 + err10;
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}
