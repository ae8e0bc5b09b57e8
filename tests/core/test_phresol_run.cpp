// Engine runs with the real engine and the project's database: a water's result record, the
// dosage of a pH target against a hand calculation, the nitrogen-decoupled databases, and the
// working-database chain handing its path to the engine.
#include "dbprep.h"
#include "phre33.h"
#include "phresol.h"
#include "sol.h"
#include "sol_selout.h"
#include "sol_test_util.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

using soltest::Names;
using soltest::ScratchDir;

namespace {

const std::string LibDir = std::string(NERIX_BUILD_DIR) + "/LIB";

class PhresolRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        SOL::SetDataDir(dir_.Path(""));
        SetEngineTmpDir(dir_.Path(""));
        PHRE::DatabasePath = LibDir + "/wateq4f.dat";
    }
    void TearDown() override
    {
        PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false;
        SetEngineTmpDir("");
        PHRE::DatabasePath.clear();
        SOL::SetDataDir("");
        SOL::FreeDefaultNames();
    }

    static void UseNames(const std::string& elements, const std::string& phases, const std::string& ions)
    {
        Names n;
        n.main[PART_CNS] = soltest::AllConstants();
        n.main[PART_ELM] = elements;
        n.main[PART_PHS] = phases;
        n.main[PART_ION] = ions;
        soltest::UseNames(n);
    }

    ScratchDir dir_{"phresol_run"};
};

// Davies activity coefficient at 25 degC.
double Gamma(int z, double I)
{
    const double A = 0.5085;
    const double s = std::sqrt(I);
    return std::pow(10.0, -A * z * z * (s / (1 + s) - 0.3 * I));
}

// Sodium (mol/kgw) that balances chloride and the carbonate system of total ct at a given pH,
// 25 degC; K values of Plummer and Busenberg (1982) and pKw 13.995 (independent of the engine).
double SodiumForPh(double pH, double ct, double cl)
{
    const double K1 = std::pow(10.0, -6.352), K2 = std::pow(10.0, -10.329), Kw = std::pow(10.0, -13.995);
    const double aH = std::pow(10.0, -pH);
    double I = cl, na = cl;
    for (int it = 0; it < 50; ++it) {
        const double g1 = Gamma(1, I), g2 = Gamma(2, I);
        const double r1 = K1 / (aH * g1);             // HCO3- per CO2
        const double r2 = K1 * K2 / (aH * aH * g2);   // CO3-2 per CO2
        const double co2 = ct / (1 + r1 + r2);
        const double hco3 = co2 * r1, co3 = co2 * r2;
        const double h = aH / g1, oh = Kw / (aH * g1);
        na = cl + hco3 + 2 * co3 + oh - h;
        I = 0.5 * (na + cl + hco3 + 4 * co3 + h + oh);
    }
    return na;
}

} // namespace

TEST_F(PhresolRun, AWaterFillsTheResultRecord)
{
    PHRESOL e;
    UseNames("Ca Mg Na Cl C(4) S(6)", "Gypsum Calcite", "CO2 HCO3- CO3-2 SO4-2 Ca+2");
    e.SetSiOutput(true);
    e.SetEquiPhases(false);
    SOL w, result;
    FillWater(w, TapWater());

    e.SetInpPrint("Chrg_inp");
    e.SetOutPrint("Chrg_inp");
    const std::string input = e.BuildInput(&w, 0, 0, "Chrg_inp");
    ASSERT_EQ(e.Run(result, &w, 0, 0, "Chrg_inp"), 0) << dir_.Read("error.inp");
    EXPECT_EQ(result.name, "Chrg_inp [no 1]");
    // The armed prints: the input as given to the engine, and the engine's report of the run.
    EXPECT_EQ(dir_.Read("p_Chrg_inp_0.inp"), soltest::CrLf(input));
    EXPECT_EQ(dir_.Read("phre"), soltest::CrLf(input));
    EXPECT_FALSE(dir_.Read("p_Chrg_inp_0.out").empty());
    EXPECT_FALSE(e.InpPrintPending || e.OutPrintPending);
    EXPECT_NEAR(result.Const("pH"), 7.5, 1e-9);
    EXPECT_NEAR(result.Const("temp"), 10, 1e-9);
    EXPECT_NEAR(result.Const("#mass"), 1, 1e-6);
    // Totals come back as given (mmol/L); Na is what balances the charge.
    EXPECT_NEAR(result.Elem("Ca", UNIT_STORED), 2, 1e-9);
    EXPECT_NEAR(result.Elem("Cl", UNIT_STORED), 1, 1e-9);
    EXPECT_NEAR(result.Elem("C(4)", UNIT_STORED), 4, 1e-9);
    EXPECT_NEAR(result.Elem("S(6)", UNIT_STORED), 1, 1e-9);
    EXPECT_GT(result.Elem("Na", UNIT_STORED), 1.2);
    EXPECT_LT(result.Elem("Na", UNIT_STORED), 2.2);
    EXPECT_NEAR(result.Const("#chrg"), 0, 1e-9);
    // The fixed columns read by position are the first ones of the engine's own heading line.
    std::istringstream head(e.GetSelOutLine(0));
    for (const SelOutColumn& c : kSelOutFixedColumns) {
        std::string h;
        std::getline(head, h, '\t');
        EXPECT_EQ(h.substr(h.find_first_not_of(' ')), c.heading);
    }

    // Carbonate split: HCO3-/CO2 follows pK1 = 6.464 at 10 degC (Plummer and Busenberg 1982)
    // with gamma(HCO3-) ~ 0.9 at this ionic strength; complexes hold a few percent of C(4).
    const double co2 = result.Const("#CO2"), hco3 = result.Const("#HCO3-"), co3 = result.Const("#CO3-2");
    EXPECT_EQ(co2, result.Ion("CO2", UNIT_STORED));
    EXPECT_EQ(hco3, result.Ion("HCO3-", UNIT_STORED));
    EXPECT_NEAR(std::log10(hco3 / co2), 7.5 - 6.464 + 0.045, 0.05);
    EXPECT_GT(co2 + hco3 + co3, 3.7);
    EXPECT_LT(co2 + hco3 + co3, 4.0);
    EXPECT_GT(result.Const("#ion"), 0.005);
    EXPECT_LT(result.Const("#ion"), 0.015);
    // Gypsum far from saturation: log(2e-3 * 1e-3 * gamma2^2) + 4.58 with gamma2 ~ 0.6 (and
    // the CaSO4 ion pair) is about -1.4 at 10 degC.
    EXPECT_GT(result.PhaseSI("Gypsum"), -2.0);
    EXPECT_LT(result.PhaseSI("Gypsum"), -1.0);
    EXPECT_GT(result.PhaseSI("Calcite"), -1.0);
    EXPECT_LT(result.PhaseSI("Calcite"), 1.0);

    // The next run numbers on.
    SOL second;
    ASSERT_EQ(e.Run(second, &w, 0, 0, "Chrg_out"), 0);
    EXPECT_EQ(second.name, "Chrg_out [no 2]");
}

// The program runs under the user's locale; a German one must not turn "7.5" into "7,5" anywhere
// between the engine and the result record.
TEST_F(PhresolRun, GermanLocaleGivesTheSameNumbers)
{
    PHRESOL e;
    UseNames("Ca Na Cl C(4)", "Calcite", "CO2 HCO3-");
    e.SetSiOutput(true);
    SOL w, c, de;
    FillWater(w, {"w", 10, 7.5, 4, {{"Ca", 2}, {"Cl", 1}, {"C(4)", 4}}, "Na"});
    ASSERT_EQ(e.Run(c, &w, 0, 0, "C"), 0);
    ScopedLocale german("de_DE.UTF-8");
    ASSERT_EQ(e.Run(de, &w, 0, 0, "de"), 0);
    EXPECT_EQ(de.Const("pH"), c.Const("pH"));
    EXPECT_EQ(de.Elem("Na", UNIT_STORED), c.Elem("Na", UNIT_STORED));
    EXPECT_EQ(de.Const("#ion"), c.Const("#ion"));
    EXPECT_EQ(de.PhaseSI("Calcite"), c.PhaseSI("Calcite"));
    EXPECT_NE(std::setlocale(LC_NUMERIC, nullptr), std::string("C")); // the caller's locale is back
}

TEST_F(PhresolRun, PhTargetDosageAgreesWithAHandCalculation)
{
    PHRESOL e;
    UseNames("Na Cl C(4)", "Calcite", "CO2 HCO3- CO3-2");
    SOL w, result;
    FillWater(w, {"acid water", 25, 5, 4, {{"Cl", 1}, {"C(4)", 2}, {"Na", 1}}, "Na"});
    e.SetFixH(8.2, "NaOH");
    ASSERT_EQ(e.Run(result, &w, 0, 0, "pH_fix_out"), 0) << dir_.Read("error.inp");
    EXPECT_NEAR(result.Const("pH"), 8.2, 1e-6);

    const double dosage = e.FixHDosage(result);
    const double expected = 1000 * (SodiumForPh(8.2, 2e-3, 1e-3) - SodiumForPh(5.0, 2e-3, 1e-3));
    EXPECT_NEAR(dosage, expected, 0.01 * expected) << "hand calculation " << expected;
    std::printf("NaOH to pH 8.2: engine %.6f mmol/L, hand calculation %.6f mmol/L\n", dosage, expected);
    EXPECT_EQ(result.Const("#fixH"), dosage);
    EXPECT_EQ(result.Text(PART_CNS, "#fixH"), "NaOH");
    EXPECT_EQ(e.FixEDosage(result), 0); // no pe reagent
}

TEST_F(PhresolRun, EveryNitrogenDecouplingOfTheDatabaseLoadsAndRuns)
{
    for (int mask = 0; mask < 8; ++mask) {
        const bool noNO2 = mask & 1, noN2 = mask & 2, noNH4 = mask & 4;
        SCOPED_TRACE("noNO2 " + std::to_string(noNO2) + " noN2 " + std::to_string(noN2) + " noNH4 " +
                     std::to_string(noNH4));
        const std::string db = dir_.Path("db" + std::to_string(mask) + ".dat");
        ASSERT_EQ(AmmNitDBase(LibDir + "/wateq4f.dat", db, noNO2, noN2, noNH4), 0);
        if (mask == 0) {
            std::string in, out;
            ReadFileBytes(LibDir + "/wateq4f.dat", in);
            ReadFileBytes(db, out);
            EXPECT_TRUE(in == out) << "all switches off must give a byte copy";
        }
        const int id = CreateIPhreeqc();
        EXPECT_EQ(LoadDatabase(id, db.c_str()), 0) << GetErrorString(id);
        DestroyIPhreeqc(id);

        // A water with nitrate, ammonium and nitrite is speciated on it, and reacts with calcite.
        PHRE::DatabasePath = db;
        PHRESOL e;
        UseNames("Ca Na Cl C(4) N(5) N(-3) N(3) N(0) Amm Nitrite Nzero", "Calcite", "NO3- NH4+ NO2- AmmH+");
        SOL w, result;
        FillWater(w, {"nitrogen water", 15, 7, 4,
                      {{"Ca", 1}, {"Cl", 2.5}, {"C(4)", 2}, {"N(5)", 0.5}, {"N(-3)", 0.2}, {"N(3)", 0.01}, {"Na", 0.5}},
                      "Na"});
        e.SetEquiPhases(false);
        ASSERT_EQ(e.Run(result, &w, 0, 0, "nitrogen"), 0) << dir_.Read("error.inp");
        // Every decoupled state keeps its total and is reported under its standard name.
        EXPECT_NEAR(result.Elem("N(5)", UNIT_STORED), 0.5, 1e-6);
        EXPECT_NEAR(result.Elem("N(-3)", UNIT_STORED), 0.2, 1e-6);
        EXPECT_NEAR(result.Elem("N(3)", UNIT_STORED), 0.01, 1e-6);
        EXPECT_EQ(result.Elem("Amm", UNIT_STORED), 0);
        EXPECT_EQ(result.Elem("Nitrite", UNIT_STORED), 0);
        e.SetEquiPhases(true);
        SOL reacted;
        EXPECT_EQ(e.Run(reacted, &w, 0, 0, "nitrogen"), 0) << dir_.Read("error.inp");
        SOL::FreeDefaultNames();
    }
}

TEST_F(PhresolRun, WorkingDatabaseChainHandsItsPathToTheEngine)
{
    // As the start does: base + add-on, nitrogen decoupled, lists filtered by the result.
    const std::string t1 = dir_.Path("db_1.tmp"), work = dir_.Path("db.dat");
    ASSERT_EQ(AppendDBase(LibDir + "/wateq4f.dat", t1, LibDir + "/a_add.dat"), 0);
    ASSERT_EQ(AmmNitDBase(t1, work, false, false, true), 0);
    dir_.Write("elem.ini", "// [nerix]\r\nCa\t1\r\nNa\t1\r\nCl\t1\r\nC(4)\t1\r\nN(-3)\t1\r\nAmm\t1\r\nUnknownium\t1\r\nBDAT\twateq4f.dat\r\n");
    dir_.Write("phas.ini", "// [nerix]\r\nCalcite\t1\r\nAl(OH)3(e)\t1\t10.8\r\nNotAMineral\t1\r\n");
    ASSERT_EQ(PHRE::FilterDataFile(dir_.Path("elem.ini"), SOL::DataFilePath(PART_ELM), work), 0);
    ASSERT_EQ(PHRE::FilterDataFile(dir_.Path("phas.ini"), SOL::DataFilePath(PART_PHS), work), 0);
    EXPECT_EQ(dir_.Read("phas.dat"), "Calcite\t1\r\nAl(OH)3(e)\t1\t10.8\r\n"); // the add-on's phase is kept

    PHRE::DatabasePath = "somewhere/else.dat";
    PHRESOL e;
    EXPECT_EQ(PHRE::DatabasePath, work);
    e.SetSiOutput(true);
    SOL w, result;
    FillWater(w, {"w", 25, 7, 4, {{"Ca", 1}, {"Cl", 2.2}, {"C(4)", 2}}, "Na"});
    w.SetElem("Amm", 0.2, UNIT_STORED); // N(-3) left the lists with the decoupled database
    EXPECT_FALSE(w.HasName(PART_ELM, "N(-3)"));
    EXPECT_FALSE(w.HasName(PART_ELM, "Unknownium"));
    const std::string input = e.BuildInput(&w, 0, 0, "Chrg_inp");
    EXPECT_NE(input.find("\tAmm\t2.000000000000e-04"), std::string::npos); // ammonium as decoupled
    EXPECT_NE(input.find("PHASES\n  Al(OH)3(e)\n"), std::string::npos);   // user phase from phas.dat
    ASSERT_EQ(e.Run(result, &w, 0, 0, "Chrg_inp"), 0) << dir_.Read("error.inp");
    EXPECT_NEAR(result.Elem("Amm", UNIT_STORED), 0.2, 1e-6);
    EXPECT_GT(result.PhaseSI("Calcite"), -999);
}
