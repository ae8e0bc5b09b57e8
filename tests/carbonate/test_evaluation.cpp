// What the calcite and buffer-capacity panels compute from values, without any window or engine:
// the calcite verdict and Langelier index, the parts of the carbonic acid, the dissolution
// capacity, which titrations run and when one failed, hardness and its class, and the label
// texts in both languages (numbers formatted from values, never read back from a label).
#include "calcite_eval.h"
#include "capacity_eval.h"
#include "shownum.h"
#include "sol.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

// A water at 25 degrees C near calcite saturation, as the calcite runs would leave it.
CalciteValues Water()
{
    CalciteValues v;
    v.tIn = 12.0;
    v.t = 25.0;
    v.pH0 = 7.61;
    v.pH = 7.50;
    v.pHC = 7.50;
    v.pHA = 7.42;
    v.pHL = 7.46;
    v.si = 0.01;
    v.mCO2 = 44.01;
    v.mCalcite = 100.09;
    v.freeCO2 = 20.0;
    v.equilibriumCO2 = 15.0;
    v.halfBoundCO2 = 100.0;
    v.firmlyBoundCO2 = 2.0;
    return v;
}

} // namespace

// ---------------------------------------------------------------- calcite

TEST(CalciteVerdict, ToleranceOfThreeHundredthsIsEquilibriumOnItsEdges)
{
    struct Case {
        double pH, pHC;
        CalciteVerdict verdict;
    };
    const Case cases[] = {
        {7.96, 8.00, CalciteVerdict::Corrosive},    {7.97, 8.00, CalciteVerdict::Equilibrium},
        {8.00, 8.00, CalciteVerdict::Equilibrium},  {8.03, 8.00, CalciteVerdict::Equilibrium},
        {8.04, 8.00, CalciteVerdict::ScaleForming}, {6.50, 7.90, CalciteVerdict::Corrosive},
        {8.80, 7.60, CalciteVerdict::ScaleForming},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeCalcite(c.pH, c.pHC), c.verdict) << c.pH << " against " << c.pHC;
}

// Where pH_C lies within 0.03 of the pH but the amount of calcite to reach saturation is not small
// (a carbonated mineral water with 67 mmol/L of DIC: 0.67 mmol/L precipitate without moving its pH)
// or the saturation index is clearly off (little calcium beside much carbonate), the verdict takes
// their side: never "in equilibrium" beside a precipitation potential shown as 0.05 mmol/L or more,
// never the opposite of the index and the amount beside it.
TEST(CalciteVerdict, ThePrecipitationPotentialAndTheIndexOverruleAnEquilibriumOfThePhOnly)
{
    using V = CalciteVerdict;
    struct Case {
        double pH, pHC, si, dCa;
        V verdict;
    };
    const Case cases[] = {
        // the mineral water: pH and pH_C within 0.03, SI 0.075, 0.661 mmol/L precipitate
        {6.300, 6.285, 0.075, -0.661, V::ScaleFormingByCCPP},
        // the edge of the potential: 0.05 as shown with two decimals
        {7.50, 7.49, 0.02, -0.044, V::Equilibrium},
        {7.50, 7.49, 0.02, -0.045, V::ScaleFormingByCCPP},
        {7.50, 7.51, -0.02, 0.044, V::Equilibrium},
        {7.50, 7.51, -0.02, 0.05, V::CorrosiveByCCPP},
        // the soda lake water: the index beyond 0.1, the amount small
        {9.60, 9.60, 1.048, -0.03, V::ScaleFormingBySI},
        {7.50, 7.48, 0.10, -0.01, V::Equilibrium},
        {7.50, 7.48, 0.11, -0.01, V::ScaleFormingBySI},
        {7.50, 7.52, -0.10, 0.01, V::Equilibrium},
        {7.50, 7.52, -0.4, 0.01, V::CorrosiveBySI},
        // the pH alone decides where it agrees or nothing else is off
        {7.40, 7.50, -0.02, 0.01, V::Corrosive},
        {7.60, 7.50, 0.02, -0.01, V::ScaleForming},
        {7.60, 7.50, 0.50, -0.80, V::ScaleForming},
        // a pH that says the opposite of the amount beside it does not decide
        {7.60, 7.50, -0.02, 0.20, V::CorrosiveByCCPP},
        {7.40, 7.50, 0.30, -0.01, V::ScaleFormingBySI},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeCalcite(c.pH, c.pHC, c.si, c.dCa), c.verdict)
            << c.pH << " against " << c.pHC << ", SI " << c.si << ", dCa " << c.dCa;
}

// The verdict's sentence is always one of the three; the line beside the Langelier index says what
// decided, with the user's decimal separator.
TEST(CalciteTexts, VerdictLinesInBothLanguages)
{
    struct Case {
        double pH, si, dCa;
        char sep;
        const char *ll1en, *ll2en, *ll3en, *ll2de, *ll3de;
    };
    const Case cases[] = {
        {7.40, 0.01, 0.01, '.', "The water tends", "to be corrosive.", "=           < -0.03", "calcitlösend.",
         "pH < pH_C - 0.03"},
        {7.60, 0.01, -0.01, '.', "The water tends", "to be scale forming.", "=           > 0.03", "calcitabscheidend.",
         "pH > pH_C + 0.03"},
        {7.47, 0.01, 0.0, '.', "Water in equilibrium", "with calcite.", "=", "calcitgesättigt.", "pH = pH_C ± 0.03"},
        {7.47, 1.05, -0.01, '.', "The water tends", "to be scale forming.", "=           ±0.03, but SI > 0",
         "calcitabscheidend.", "pH = pH_C ± 0.03, aber SI > 0"},
        {7.47, -0.5, 0.01, '.', "The water tends", "to be corrosive.", "=           ±0.03, but SI < 0", "calcitlösend.",
         "pH = pH_C ± 0.03, aber SI < 0"},
        {7.51, 0.075, -0.661, '.', "The water tends", "to be scale forming.", "=           ±0.03, but CCPP > 0",
         "calcitabscheidend.", "pH = pH_C ± 0.03, aber Calcit fällt aus"},
        {7.49, -0.05, 0.2, '.', "The water tends", "to be corrosive.", "=           ±0.03, but CCPP < 0",
         "calcitlösend.", "pH = pH_C ± 0.03, aber Calcit löst sich"},
        // A German user's decimal comma in every line.
        {7.40, 0.01, 0.01, ',', "The water tends", "to be corrosive.", "=           < -0,03", "calcitlösend.",
         "pH < pH_C - 0,03"},
        {7.47, 0.01, 0.0, ',', "Water in equilibrium", "with calcite.", "=", "calcitgesättigt.", "pH = pH_C ± 0,03"},
        {7.51, 0.075, -0.661, ',', "The water tends", "to be scale forming.", "=           ±0,03, but CCPP > 0",
         "calcitabscheidend.", "pH = pH_C ± 0,03, aber Calcit fällt aus"},
    };
    for (const Case& c : cases) {
        CalciteValues v = Water();
        v.pH = c.pH;
        v.si = c.si;
        v.dCa = c.dCa;
        const CalciteDisplay d = CalciteResultTexts(v, false, c.sep);
        SCOPED_TRACE(c.ll3de);
        EXPECT_EQ(S(d[QStringLiteral("LL1_EN")]), c.ll1en);
        EXPECT_EQ(S(d[QStringLiteral("LL2_EN")]), c.ll2en);
        EXPECT_EQ(S(d[QStringLiteral("LL3_EN")]), c.ll3en);
        EXPECT_EQ(S(d[QStringLiteral("LL1_DE")]), "Das Wasser ist");
        EXPECT_EQ(S(d[QStringLiteral("LL2_DE")]), c.ll2de);
        EXPECT_EQ(S(d[QStringLiteral("LL3_DE")]), c.ll3de);
    }
}

TEST(CalciteTexts, HeadlinePhRowsIndexAndPrecision)
{
    CalciteValues v = Water();
    v.t = 10.0;
    v.pH = 7.856;
    v.pHC = 7.5;
    v.si = 0.3449;
    const CalciteDisplay d = CalciteResultTexts(v, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LHead_EN")]), "  Calcite Saturation at 10.0 °C");
    EXPECT_EQ(S(d[QStringLiteral("LHead_DE")]), "  Calcitsättigung bei 10.0 °C");
    // The pH row is at the evaluation temperature, the pH_0 row at the water's own.
    EXPECT_EQ(S(d[QStringLiteral("LbpH_EN")]), "=            at 10.0 °C");
    EXPECT_EQ(S(d[QStringLiteral("LbpH0_EN")]), "=            at 12.0 °C  (input water)");
    EXPECT_EQ(S(d[QStringLiteral("LbpH0_DE")]), "=            bei T = 12.0 °C");
    EXPECT_EQ(S(d[QStringLiteral("LpH_EN")]), "7.86");
    EXPECT_EQ(S(d[QStringLiteral("LSI_DE")]), "0.34");
    EXPECT_EQ(S(d[QStringLiteral("LabLSI_EN")]), "0.36"); // pH - pH_C = 0.356
    const CalciteDisplay high = CalciteResultTexts(v, true, '.');
    EXPECT_EQ(S(high[QStringLiteral("LpH_EN")]), "7.856");
    EXPECT_EQ(S(high[QStringLiteral("LSI_EN")]), "0.345");
    EXPECT_EQ(S(high[QStringLiteral("LabLSI_EN")]), "0.36"); // always two decimals
    // A German user's separator in shown numbers.
    const CalciteDisplay de = CalciteResultTexts(v, false, ',');
    EXPECT_EQ(S(de[QStringLiteral("LpH_DE")]), "7,86");
    EXPECT_EQ(S(de[QStringLiteral("LHead_DE")]), "  Calcitsättigung bei 10,0 °C");
}

// The pH_0 row is the analysed water's; the pH row names what made the evaluated water differ
// from it (a balance on pH, reactions). Where the analysed water could not be read, the pH_0 row is
// the evaluated water's and says so instead of "(input water)".
TEST(CalciteTexts, ThePhRowsSayWhichWaterTheyAre)
{
    struct Case {
        bool balanced, reacted, inputRead;
        const char *pH0en, *pHen, *pH0de, *pHde;
    };
    const Case cases[] = {
        {false, false, true, "=            at 12.0 °C  (input water)", "=            at 25.0 °C",
         "=            bei T = 12.0 °C", "=            bei T = 25.0 °C"},
        {true, false, true, "=            at 12.0 °C  (input water)", "=            at 25.0 °C  (after charge balance)",
         "=            bei T = 12.0 °C", "=            bei T = 25.0 °C  (nach Ladungsausgleich)"},
        {false, true, true, "=            at 12.0 °C  (input water)", "=            at 25.0 °C  (after reactions)",
         "=            bei T = 12.0 °C", "=            bei T = 25.0 °C  (nach Reaktionen)"},
        {true, true, true, "=            at 12.0 °C  (input water)",
         "=            at 25.0 °C  (after reactions, charge balance)", "=            bei T = 12.0 °C",
         "=            bei T = 25.0 °C  (nach Reaktionen, Ladungsausgleich)"},
        {true, false, false, "=            at 12.0 °C  (after charge balance)",
         "=            at 25.0 °C  (after charge balance)", "=            bei T = 12.0 °C  (nach Ladungsausgleich)",
         "=            bei T = 25.0 °C  (nach Ladungsausgleich)"},
        // Nothing changed the water: its own pH is the analysed one.
        {false, false, false, "=            at 12.0 °C  (input water)", "=            at 25.0 °C",
         "=            bei T = 12.0 °C", "=            bei T = 25.0 °C"},
    };
    for (const Case& c : cases) {
        CalciteValues v = Water();
        v.balancedOnPH = c.balanced;
        v.reacted = c.reacted;
        v.inputRead = c.inputRead;
        const CalciteDisplay d = CalciteResultTexts(v, false, '.');
        SCOPED_TRACE(std::to_string(c.balanced) + std::to_string(c.reacted) + std::to_string(c.inputRead));
        EXPECT_EQ(S(d[QStringLiteral("LbpH0_EN")]), c.pH0en);
        EXPECT_EQ(S(d[QStringLiteral("LbpH_EN")]), c.pHen);
        EXPECT_EQ(S(d[QStringLiteral("LbpH0_DE")]), c.pH0de);
        EXPECT_EQ(S(d[QStringLiteral("LbpH_DE")]), c.pHde);
    }
}

TEST(CalciteTexts, DissolutionCapacityAndAmountLine)
{
    struct Case {
        double dCa; // mmol/L
        const char *ld_en, *ld_de, *lphas_en, *llphas_en, *lphas_de, *llphas_de;
    };
    const Case cases[] = {
        // 0.1 mmol/L of calcite (100.09 g/mol) dissolves: 10.0 mg/L.
        {0.1, "-0.10 mmol/L", "10.0 mg/L", "10.0 mg/L", "calcite dissolves.", "0.100 mM", "Calcit werden aufgelöst."},
        // 9.999 mg/L keeps two decimals and reads 10.00.
        {-9.999 / 100.09, "0.10 mmol/L", "-10.0 mg/L", "10.00 mg/L", "calcite precipitates.", "0.100 mM", "Calcit fällt aus."},
        {0.0, "0.00 mmol/L", "0.0 mg/L", "0.00 mg/L", "calcite dissolves.", "0.000 mM", "Calcit werden aufgelöst."},
        {-0.52, "0.52 mmol/L", "-52.0 mg/L", "52.0 mg/L", "calcite precipitates.", "0.520 mM", "Calcit fällt aus."},
    };
    for (const Case& c : cases) {
        CalciteValues v = Water();
        v.dCa = c.dCa;
        const CalciteDisplay d = CalciteResultTexts(v, false, '.');
        EXPECT_EQ(S(d[QStringLiteral("Ld_EN")]), c.ld_en) << c.dCa;
        EXPECT_EQ(S(d[QStringLiteral("Ld_DE")]), c.ld_de) << c.dCa;
        EXPECT_EQ(S(d[QStringLiteral("Lphas_EN")]), c.lphas_en) << c.dCa;
        EXPECT_EQ(S(d[QStringLiteral("LLphas_EN")]), c.llphas_en) << c.dCa;
        EXPECT_EQ(S(d[QStringLiteral("Lphas_DE")]), c.lphas_de) << c.dCa;
        EXPECT_EQ(S(d[QStringLiteral("LLphas_DE")]), c.llphas_de) << c.dCa;
        EXPECT_FALSE(d.germanLineSwapped);
    }
    // With higher precision the English value takes three decimals and the German line repeats
    // the verdict, in swapped colours.
    CalciteValues v = Water();
    v.dCa = 0.1234;
    v.pH = 7.3;
    const CalciteDisplay high = CalciteResultTexts(v, true, '.');
    EXPECT_EQ(S(high[QStringLiteral("Ld_EN")]), "-0.123 mmol/L");
    EXPECT_EQ(S(high[QStringLiteral("Lphas_DE")]), "Das Wasser ist");
    EXPECT_EQ(S(high[QStringLiteral("LLphas_DE")]), "calcitlösend.");
    EXPECT_TRUE(high.germanLineSwapped);
}

TEST(CalciteTexts, CarbonicAcidRowsFollowTheSignOfTheExcessAndTakeTheDifferenceOfValues)
{
    CalciteValues v = Water();
    // Shown as 10.0 and 5.0; their difference is 5.08, shown 5.1 (the shown figures would give 5.0).
    v.freeCO2 = 10.04;
    v.equilibriumCO2 = 4.96;
    CalciteDisplay d = CalciteResultTexts(v, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("L1A_EN")]), "free CO2");
    EXPECT_EQ(S(d[QStringLiteral("L1B_EN")]), "10.0 mg/L");
    EXPECT_EQ(S(d[QStringLiteral("L2A_DE")]), "Kohlensäure im Calcit-Gleichgewicht");
    EXPECT_EQ(S(d[QStringLiteral("L2B_DE")]), "5.0 mg/L");
    EXPECT_EQ(S(d[QStringLiteral("L3A_EN")]), "CO2 in excess (aggressive CO2)");
    EXPECT_EQ(S(d[QStringLiteral("L3B_EN")]), "5.1 mg/L");
    EXPECT_EQ(S(d.hint[QStringLiteral("L3B_EN")]), " = 0.115 mM x 44.01 g/mol ");
    EXPECT_EQ(S(d.hint[QStringLiteral("L2A_EN")]), " \"corresponding CO2\" ");

    v.freeCO2 = 4.0;
    v.equilibriumCO2 = 12.0;
    d = CalciteResultTexts(v, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("L1A_EN")]), "CO2 in calcite equilibrium");
    EXPECT_EQ(S(d[QStringLiteral("L1B_DE")]), "12.0 mg/L");
    EXPECT_EQ(S(d[QStringLiteral("L2A_DE")]), "freie Kohlensäure");
    EXPECT_EQ(S(d[QStringLiteral("L3A_EN")]), "CO2 deficit");
    EXPECT_EQ(S(d[QStringLiteral("L3A_DE")]), "Kohlensäure im Defizit");
    EXPECT_EQ(S(d[QStringLiteral("L3B_DE")]), "8.0 mg/L");
    EXPECT_EQ(S(d.hint[QStringLiteral("L3A_DE")]), " CO2-Defizit ");
}

// A boiler-feed water's carbonic acid: free, equilibrium and half-bound CO2 keep their significant
// digits, and so do the excess and the firmly bound rest (they read "0.0 mg/L").
TEST(CalciteTexts, SmallCarbonicAcidFiguresKeepTheirDigits)
{
    CalciteValues v = Water();
    v.freeCO2 = 0.00053;
    v.equilibriumCO2 = 0.0021;
    v.halfBoundCO2 = 0.04;
    v.firmlyBoundCO2 = 0.007;
    const CalciteDisplay d = CalciteResultTexts(v, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("L1B_EN")]), "0.0021 mg/L"); // a deficit: equilibrium CO2 first
    EXPECT_EQ(S(d[QStringLiteral("L2B_EN")]), "0.00053 mg/L");
    EXPECT_EQ(S(d[QStringLiteral("L3B_EN")]), "0.0016 mg/L");
    EXPECT_EQ(S(d[QStringLiteral("L4B_DE")]), "0.040 mg/L");
    EXPECT_EQ(S(d[QStringLiteral("L5B_DE")]), "0.0070 mg/L");
}

TEST(CalciteTexts, VisibilityOfTheCarbonicAcidPanelAndThePhARow)
{
    CalciteValues v = Water();
    v.pH = 3.9;
    EXPECT_FALSE(CalciteResultTexts(v, false, '.').co2PanelVisible);
    v.pH = 4.0;
    EXPECT_TRUE(CalciteResultTexts(v, false, '.').co2PanelVisible);
    v.pHA = 0; // no pH after CO2 exchange, and no failure either
    EXPECT_FALSE(CalciteResultTexts(v, false, '.').pHaRowVisible);
}

TEST(CalciteTexts, RunsThatDidNotSolveAreShownAsFailedNotAsZeros)
{
    CalciteValues v = Water();
    v.saturationSolved = false;
    v.co2ExchangeSolved = false;
    v.langelierSolved = false;
    v.pHC = v.pHA = v.pHL = 0; // what an unread result would hold
    v.equilibriumCO2 = 0;
    const CalciteDisplay d = CalciteResultTexts(v, false, '.');
    for (const char* name : {"LpHc_EN", "LpHa_DE", "LpHb_EN", "Ld_EN", "Ld_DE", "LabLSI_EN", "L2B_EN", "L3B_DE"})
        EXPECT_EQ(S(d[QString::fromLatin1(name)]), "---") << name;
    EXPECT_EQ(S(d[QStringLiteral("LL1_EN")]), "No numerical solution");
    EXPECT_EQ(S(d[QStringLiteral("LL2_DE")]), "zur Calcitsättigung.");
    EXPECT_EQ(S(d[QStringLiteral("LbpHc_EN")]), "=            saturation pH (no solution)");
    EXPECT_EQ(S(d[QStringLiteral("LabSL_DE")]), "=            STROHECKER / LANGELIER (keine Lösung)");
    EXPECT_TRUE(d.pHaRowVisible); // the failure is shown, not hidden
    EXPECT_EQ(d.hint.count(QStringLiteral("L2B_EN")), 0u);
    // What did solve is still shown.
    EXPECT_EQ(S(d[QStringLiteral("LpH_EN")]), "7.50");
    EXPECT_EQ(S(d[QStringLiteral("L1B_EN")]), "20.0 mg/L");
}

TEST(CalciteTexts, MessagesNameTheMissingComponent)
{
    EXPECT_EQ(S(CalciteMissingComponent(QStringLiteral("DIC"))[QStringLiteral("LMsg_EN")]),
              "Calculation of calcite saturation is not possible.\nSolution does not contain DIC.");
    EXPECT_EQ(S(CalciteMissingComponent(QStringLiteral("Ca"))[QStringLiteral("LMsg_DE")]),
              "Berechnung Calcitsättigung ist nicht möglich.\nLösung enthält kein Ca.");
    EXPECT_EQ(S(CalciteNoSolution()[QStringLiteral("LMsg_EN")]),
              "Calculation of calcite saturation is not possible.\nNumerical solution fails.");
}

TEST(CarbonicAcid, PartsOfTheTotalCo2ByHand)
{
    // DIC 2 mmol/L = 88.02 mg/L CO2; free CO2 0.5 mmol/L = 22.005 mg/L; bicarbonate species
    // 1.4 mmol/L = 61.614 mg/L half bound; the rest, 0.1 mmol/L = 4.401 mg/L, firmly bound.
    CalciteValues v;
    v.mCO2 = 44.01;
    v.freeCO2 = 22.005;
    SetCarbonicAcidParts(v, 2.0, 1.4);
    EXPECT_NEAR(v.boundCO2, 66.015, 1e-9);
    EXPECT_NEAR(v.halfBoundCO2, 61.614, 1e-9);
    EXPECT_NEAR(v.firmlyBoundCO2, 4.401, 1e-9);
    // Rounding in the engine's species can leave a tiny negative rest: never below 0.
    SetCarbonicAcidParts(v, 2.0, 1.5001);
    EXPECT_EQ(v.firmlyBoundCO2, 0.0);
}

// ---------------------------------------------------------------- buffer capacities

TEST(Titrations, WhichRunAtAPh)
{
    struct Case {
        double pH;
        bool kb82, kb43, ks43, ks82;
    };
    const Case cases[] = {
        {4.0, true, true, false, false}, {4.3, true, true, true, false},  {7.0, true, false, true, false},
        {8.2, true, false, true, true},  {9.5, false, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitrationRuns(Titration::KB82, c.pH), c.kb82) << c.pH;
        EXPECT_EQ(TitrationRuns(Titration::KB43, c.pH), c.kb43) << c.pH;
        EXPECT_EQ(TitrationRuns(Titration::KS43, c.pH), c.ks43) << c.pH;
        EXPECT_EQ(TitrationRuns(Titration::KS82, c.pH), c.ks82) << c.pH;
    }
}

TEST(Titrations, HalfAPhUnitFromTheTargetStillCounts)
{
    EXPECT_FALSE(MissedTargetPH(8.2, 8.2));
    EXPECT_FALSE(MissedTargetPH(7.7, 8.2));
    EXPECT_FALSE(MissedTargetPH(4.8, 4.3));
    EXPECT_TRUE(MissedTargetPH(7.6, 8.2));
    EXPECT_TRUE(MissedTargetPH(0.0, 4.3)); // an unread result
    EXPECT_TRUE(MissedTargetPH(std::nan(""), 4.3));
}

TEST(Hardness, FromCalciumAndMagnesiumByHand)
{
    // Ca 2.0 and Mg 0.5 mmol/L: 2 x 2.5 = 5.00 meq/L (14.0 degrees German hardness).
    SOL water;
    water.SetElem("Ca", 2.0, UNIT_MMOLL);
    water.SetElem("Mg", 0.5, UNIT_MMOLL);
    water.SetConst("#Alk", 0.0042); // 4.2 meq/L
    CapacityValues v;
    TakeSpeciation(water, v.pass[0]);
    v.pass[0].speciationSolved = true;
    EXPECT_NEAR(v.pass[0].th, 5.0, 1e-12);
    EXPECT_NEAR(v.pass[0].kh, 4.2, 1e-12);
    const CapacityDisplay d = CapacityResultTexts(v, true, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LGH")]), "5.00 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LKH")]), "4.20 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LNKH")]), "0.80 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LNKH0")]), "NCH");
    EXPECT_EQ(S(d[QStringLiteral("LbHdType")]), "very hard water"); // 5.0 meq/L: 250 mg/L of CaCO3, above 180
    EXPECT_EQ(S(CapacityResultTexts(v, false, false, ',')[QStringLiteral("LGH")]), "5,00 meq/L");

    // An alkalinity above the total hardness (sodium bicarbonate): the carbonate hardness is the
    // whole total hardness, and the excess is shown as pseudo hardness.
    water.SetConst("#Alk", 0.0072);
    TakeSpeciation(water, v.pass[0]);
    EXPECT_NEAR(v.pass[0].kh, 5.0, 1e-12);
    const CapacityDisplay p = CapacityResultTexts(v, true, false, '.');
    EXPECT_EQ(S(p[QStringLiteral("LKH")]), "5.00 meq/L");
    EXPECT_EQ(S(p[QStringLiteral("LNKH0")]), "PsH");
    EXPECT_EQ(S(p[QStringLiteral("LNKH")]), "2.20 meq/L");
}

// Each language names its own scale: the US classes in English (60, 120 and 180 mg/L of CaCO3 at
// 50.04 mg per meq: 1.2, 2.4 and 3.6 meq/L), the German classes of the washing and cleaning agents
// act in German (1.5 and 2.5 mmol/L of CaCO3: 3.0 and 5.0 meq/L, at 2.8 degrees dH per meq/L 8.4
// and 14 degrees dH) with their degrees. 150 mg/L of CaCO3 (3.0 meq/L) is hard in the US and
// "weich" in Germany, 200 mg/L (4.0 meq/L) very hard and "mittel"; the caption says the scale.
TEST(Hardness, ClassesOnTheirBoundaries)
{
    struct Case {
        double th;
        const char *en, *de;
    };
    const Case cases[] = {
        {0.5, "soft water", "\"weich\" (bis 8,4 °dH)"},
        {1.2, "soft water", "\"weich\" (bis 8,4 °dH)"},
        {1.21, "moderately hard", "\"weich\" (bis 8,4 °dH)"},
        {2.4, "moderately hard", "\"weich\" (bis 8,4 °dH)"},
        {150 / 50.04, "hard water", "\"weich\" (bis 8,4 °dH)"},
        {3.01, "hard water", "\"mittel\" (8,4 bis 14 °dH)"},
        {200 / 50.04, "very hard water", "\"mittel\" (8,4 bis 14 °dH)"},
        {5.0, "very hard water", "\"mittel\" (8,4 bis 14 °dH)"},
        {5.01, "very hard water", "\"hart\" (über 14 °dH)"},
        {124, "very hard water", "\"hart\" (über 14 °dH)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(HardnessClass(c.th, true)), c.en) << c.th;
        EXPECT_EQ(S(HardnessClass(c.th, false)), c.de) << c.th;
    }
    EXPECT_TRUE(CapacityFixedCaptions(true)[QStringLiteral("LbHdWord")].contains(QStringLiteral("US scale")));
    EXPECT_TRUE(HardnessScaleHint(false).contains(QStringLiteral("Waschmittel"))
                || HardnessScaleHint(false).contains(QStringLiteral("Wasch- und Reinigungsmittelgesetz")));
}

TEST(CapacityTexts, CapacityRows)
{
    CapacityValues v;
    v.fileStem = QStringLiteral("gw");
    CapacityPass& n = v.pass[0];
    n.speciationSolved = true;
    n.dic = 3.0;
    n.ks43 = 2.456;
    n.kb82 = 12.34;
    n.ks82 = CapacityNotDetermined;
    n.kb43 = CapacityFailed;
    CapacityDisplay d = CapacityResultTexts(v, true, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LHead")]), "Carbonate System of  \"gw\"");
    EXPECT_EQ(S(d[QStringLiteral("LS43")]), "2.46 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LB82")]), "12.3 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LS82")]), "< 0 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LB43")]), "  no numerical solution !");
    EXPECT_EQ(d.failedRows, QStringList{QStringLiteral("LB43")});
    EXPECT_FALSE(d.withMinerals);
    // The capacity formats do not change with the precision.
    EXPECT_EQ(S(CapacityResultTexts(v, true, true, '.')[QStringLiteral("LS43")]), "2.46 meq/L");
    EXPECT_EQ(S(CapacityResultTexts(v, false, false, '.')[QStringLiteral("LB43")]), "  keine numerische Lösung !");

    // With minerals: the second values in brackets and the note.
    CapacityPass& w = v.pass[1];
    w.minerals = true;
    w.kb82 = 1.234;
    w.ks43 = 2.4;
    w.kb43 = CapacityFailed; // judged on its own: the value without minerals still stands
    n.kb43 = 0.5;
    d = CapacityResultTexts(v, true, false, '.');
    EXPECT_TRUE(d.withMinerals);
    EXPECT_EQ(S(d[QStringLiteral("LB82p")]), "( 1.23 *)");
    EXPECT_EQ(S(d[QStringLiteral("LS82p")]), "");
    EXPECT_EQ(S(d[QStringLiteral("LB43")]), "0.50 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LB43p")]), "(no solution *)");
    EXPECT_EQ(S(d[QStringLiteral("LbFE")]), "*) value for the case when minerals precipitate.");
}

TEST(CapacityTexts, SpeciesAlkalinityAndPressureFromValues)
{
    CapacityValues v;
    CapacityPass& n = v.pass[0];
    n.speciationSolved = true;
    n.pH = 7.234;
    n.dic = 2.996;
    n.co2 = 0.304;
    n.hco3 = 2.604;
    n.co3 = 0.004;
    n.mAlk = 2.504;
    n.pCO2 = 2.5;
    CapacityDisplay d = CapacityResultTexts(v, true, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LpH")]), "pH = 7.23");
    EXPECT_EQ(S(d[QStringLiteral("LDIC")]), "3.00");
    EXPECT_EQ(S(d[QStringLiteral("LHCO")]), "2.60");
    // Complexes: 2.996 - 0.304 - 0.004 - 2.604 = 0.084 (the shown figures would give 0.09).
    EXPECT_EQ(S(d[QStringLiteral("LCmp")]), "0.08");
    // P alkalinity: 2.504 - 2.996 = -0.492 (the shown figures would give -0.50).
    EXPECT_EQ(S(d[QStringLiteral("LMAlk1")]), "2.50 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LPAlk1")]), "-0.49 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LCO2g")]), "2.50");
    EXPECT_EQ(S(d[QStringLiteral("Latm")]), "= 0.0032 atm");
    const CapacityDisplay high = CapacityResultTexts(v, true, true, '.');
    EXPECT_EQ(S(high[QStringLiteral("LDIC")]), "2.996");
    EXPECT_EQ(S(high[QStringLiteral("Latm")]), "= 0.00316 atm");

    // Ten or more: one decimal fewer; no CO2(g) index: "...".
    n.dic = 12.0;
    n.mAlk = 11.0;
    n.pCO2 = 999.999;
    d = CapacityResultTexts(v, true, false, '.');
    EXPECT_EQ(S(d[QStringLiteral("LDIC")]), "12.0");
    EXPECT_EQ(S(d[QStringLiteral("LMAlk1")]), "11.0 meq/L");
    EXPECT_EQ(S(d[QStringLiteral("LCO2g")]), "...");
    EXPECT_EQ(S(d[QStringLiteral("Latm")]), "");
}

// A boiler-feed water: alkalinity, hardness and DIC far below the formats' last place show their
// significant digits, never 0 (a hardness of 0 would read as hardness-free); its pH, balancing
// the charge, is marked as a balancing DIC is.
TEST(CapacityTexts, SmallFiguresKeepTheirDigitsAndABalancingPhIsMarked)
{
    CapacityValues v;
    CapacityPass& n = v.pass[0];
    n.speciationSolved = true;
    n.pH = 8.9;
    n.dic = 0.0046;
    n.hco3 = 0.0039;
    n.co3 = 0.00021;
    n.co2 = 0.0000004; // far below the format's places: with its exponent
    n.mAlk = 0.0041;
    n.th = 0.0012;
    n.kh = 0.0012;
    n.nch = 0.0012 - 0.0041;
    n.balancedOnPH = true;
    struct Case {
        const char* label;
        const char* en;
    };
    const Case cases[] = {
        {"LMAlk1", "0.0041 meq/L"}, {"LPAlk1", "-0.00050 meq/L"},
        {"LGH", "0.0012 meq/L"},    {"LKH", "0.0012 meq/L"},
        {"LNKH", "0.0029 meq/L"},   {"LDIC", "0.0046"},
        {"LHCO", "0.0039"},         {"LCO3", "0.00021"},
        {"LCO2", "4.0e-07"},        {"LpHm", "\u2190 charge balance"},
    };
    const CapacityDisplay d = CapacityResultTexts(v, true, false, '.');
    for (const Case& c : cases)
        EXPECT_EQ(S(d[QString::fromLatin1(c.label)]), c.en) << c.label;
    const CapacityDisplay de = CapacityResultTexts(v, false, false, ',');
    EXPECT_EQ(S(de[QStringLiteral("LGH")]), "0,0012 meq/L");
    EXPECT_EQ(S(de[QStringLiteral("LpHm")]), "\u2190 Ladungsausgleich");
    n.balancedOnPH = false;
    EXPECT_EQ(S(CapacityResultTexts(v, true, false, '.')[QStringLiteral("LpHm")]), "");
}

TEST(CapacityTexts, PseudoHardnessAndAFailedSpeciation)
{
    CapacityValues v;
    CapacityPass& n = v.pass[0];
    n.speciationSolved = true;
    n.th = 1.0;
    n.kh = 3.0;
    n.nch = -2.0;
    CapacityDisplay d = CapacityResultTexts(v, false, false, '.');
    EXPECT_TRUE(d.pseudoHardness);
    EXPECT_EQ(S(d[QStringLiteral("LNKH0")]), "SH");
    EXPECT_EQ(S(d.hint[QStringLiteral("LNKH0")]), " Scheinbare Härte ");
    EXPECT_EQ(S(d[QStringLiteral("LNKH")]), "2.00 meq/L");

    n.speciationSolved = false;
    d = CapacityResultTexts(v, true, false, '.');
    EXPECT_TRUE(d.hardnessClassFailed);
    EXPECT_EQ(S(d[QStringLiteral("LbHdWord")]), "  no numerical solution !");
    EXPECT_EQ(S(d[QStringLiteral("LbHdType")]), "");
    EXPECT_EQ(S(d[QStringLiteral("LGH")]), "---");
    EXPECT_EQ(S(d[QStringLiteral("LCO2g")]), "...");
}

TEST(ShownNumbers, PrintfFormatsWithTheUsersSeparator)
{
    EXPECT_EQ(S(ShowNum("%.2f", 2.675, '.')), "2.67"); // the binary value lies below 2.675
    EXPECT_EQ(S(ShowNum("%5.2f", 2.5, ',')), " 2,50");
    EXPECT_EQ(S(ShowNum("%8.3f", -0.1234, '.')), "  -0.123");
    EXPECT_EQ(S(ShowNum("%.2g", 3.16e-5, '.')), "3.2e-05");
    EXPECT_EQ(S(ShowNum("%g", 1.5, ',')), "1,5");
    EXPECT_EQ(S(ShowNum("%d", 1, '.')), "");
    EXPECT_EQ(S(ShowNum("%.1e", 1.5e-4, ',')), "1,5e-04");
    // A value that rounds to zero is 0, never -0.
    EXPECT_EQ(S(ShowNum("%.2f", -0.001, ',')), "0,00");
    EXPECT_EQ(S(ShowNum("%.0f", -0.0, '.')), "0");
    EXPECT_EQ(S(ShowNum("%.2f", -0.005001, '.')), "-0.01");
    EXPECT_EQ(S(ShowFixed(-1e-9, 1, ',')), "0,0");
}

// The note on a balance on DIC that was not made: the DIC of a boiler-feed water keeps its
// significant digits (it read "from 0.00 to 0.01 mmol/L").
TEST(DicBalanceNote, ASmallDicKeepsItsDigits)
{
    DicBalance b;
    b.kind = DicBalance::Kind::TooLarge;
    b.analysedDic = 0.0046;
    b.balancedDic = 0.0049;
    b.pH = 8.9;
    b.chargeError = 3.0;
    b.chargedShare = 0.95;
    const QString nbsp(QChar(0x00A0));
    EXPECT_TRUE(DicBalanceNote(b, true, '.').contains(QStringLiteral("from 0.0046 to 0.0049") + nbsp +
                                                       QStringLiteral("mmol/L (+7") + nbsp + QStringLiteral("%)")))
        << S(DicBalanceNote(b, true, '.'));
    EXPECT_TRUE(DicBalanceNote(b, false, ',').contains(QStringLiteral("von 0,0046 auf 0,0049") + nbsp))
        << S(DicBalanceNote(b, false, ','));
}

// The change of DIC in the note is rounded to whole per cent, a half away from zero: 2.00 to 2.11
// mmol/L is +5.5 % (it read "+5 %", the quotient lying a rounding error below the half).
TEST(DicBalanceNote, TheChangeIsRoundedToWholePerCentCorrectly)
{
    struct Case {
        double analysed, balanced;
        const char* change;
    };
    const Case cases[] = {
        {2.0, 2.11, "(+6\u00A0%)"},      {2.0, 2.109, "(+5\u00A0%)"}, {2.0, 1.89, "(-6\u00A0%)"},
        {4.0, 4.18, "(+5\u00A0%)"},      {4.0, 4.02, "(+1\u00A0%)"},  {1.0, 2.5, "(3 times as much"},
        {1.0, 3.49, "(3 times as much"},
    };
    for (const Case& c : cases) {
        DicBalance b;
        b.kind = DicBalance::Kind::TooLarge;
        b.analysedDic = c.analysed;
        b.balancedDic = c.balanced;
        b.pH = 7.0;
        b.chargeError = 5.0;
        b.chargedShare = 0.8;
        const QString note = DicBalanceNote(b, true, '.');
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.change))) << c.balanced << ": " << S(note);
    }
}

// A small figure keeps two significant digits: the RO permeate's total hardness of 0.024 meq/L read
// "0.02", a figure below the format's places "0.00". Differences (smallest 1e-6) below that show
// as the format has them; the engine's concentrations (smallest 0) never.
TEST(ShownNumbers, ASmallFigureShowsTwoSignificantDigitsNeverZero)
{
    struct Case {
        const char* format;
        double v, smallest;
        const char* text;
    };
    const Case cases[] = {
        {"%.2f", 0.0041, 1e-6, "0.0041"},
        {"%.2f", 0.001, 1e-6, "0.0010"},
        {"%.2f", 0.0049, 1e-6, "0.0049"},
        {"%.2f", 0.005, 1e-6, "0.0050"},
        {"%.2f", 0.024, 1e-6, "0.024"},
        {"%.3f", 0.024, 1e-6, "0.024"},
        {"%.2f", 0.15, 1e-6, "0.15"},
        {"%.2f", 1.234, 1e-6, "1.23"},
        {"%.1f", -0.02, 1e-6, "-0.020"},
        {"%.1f", 3.04, 1e-6, "3.0"},
        {"%.0f", 7.0, 1e-6, "7"},
        {"%.2f", 0.0, 1e-6, "0.00"},
        {"%.2f", 4e-7, 1e-6, "0.00"},
        {"%.3f", 1.8e-7, 0.0, "1.8e-07"},
        {"%.3f", 0.0, 0.0, "0.000"},
        {"%.3f", 0.00012, 0.0, "0.00012"},
        {"%.2f", 0.0000997, 1e-6, "0.00010"},
        {"%.2f", 0.0000075, 0.0, "7.5e-06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(ShowNumNonZero(c.format, c.v, '.', c.smallest)), c.text) << c.v;
    EXPECT_EQ(S(ShowNumNonZero("%.2f", 0.0041, ',')), "0,0041");
    EXPECT_EQ(S(ShowNumNonZero("%.2f", 0.024, ',')), "0,024");
}
