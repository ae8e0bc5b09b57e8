// Buffer and standard solutions without a window: every unit to mmol and to mmol/L in the total
// volume, weight percent with the tabled density of the stock, the model's concentration limit, and
// the texts of the worked conversion.
#include "bufprep.h"
#include "ndens.h"
#include "ui_test_helpers.h"

#include <gtest/gtest.h>

namespace {

// Builds a row that is switched on; the defaults leave the molar mass at 0, which the mass and
// weight-percent cases below expect to yield no amount, and the density at 1.
BufRow Row(int unit, double amount, double volume, double molarMass = 0, double density = 1)
{
    BufRow r;
    r.on = true;
    r.unit = unit;
    r.amount = amount;
    r.volume = volume;
    r.molarMass = molarMass;
    r.density = density;
    return r;
}

} // namespace

TEST(BufAmount, EveryUnitToMmolAndToMmolPerLitre)
{
    struct Case {
        const char* what;
        BufRow row;
        double pureWater; // mL
        // Expected millimoles of the row, total volume in mL (pure water plus the row's volume),
        // and concentration in mmol/L of that total.
        double mmol, total, concentration;
    };
    // Weight percent traced: 10 wt% of a 1.05 g/cm3 stock is 105 g/L, so 10 mL hold 1.05 g, or
    // 26.25 mmol at 40 g/mol; with no pure water the total is the row's 10 mL, giving 2625 mmol/L.
    // The mg case: 365 / 36.5 = 10 mmol in 50 + 50 mL, so 100 mmol/L.
    const Case cases[] = {
        {"25 mmol of a solid in 1 L of water", Row(BufMmol, 25, 0), 1000, 25, 1000, 25},
        {"10 mL of a 1000 mmol/L stock with 90 mL of water", Row(BufMmolPerL, 1000, 10), 90, 10, 100, 100},
        {"365 mg of HCl (36.5 g/mol) in a row of 50 mL with 50 mL of water", Row(BufMg, 365, 50, 36.5), 50, 10, 100,
         100},
        {"500 mL of a 3814 mg/L borax stock (381.37 g/mol) with 500 mL of water",
         Row(BufMgPerL, 3813.7, 500, 381.37), 500, 5, 1000, 5},
        {"10 mL of 10 wt% NaOH at 1.05 g/cm3 (40.0 g/mol)", Row(BufWeightPercent, 10, 10, 40.0, 1.05), 0, 26.25, 10,
         2625},
        {"mass units need a molar mass", Row(BufMg, 100, 10, 0), 90, 0, 100, 0},
        {"weight percent needs a molar mass", Row(BufWeightPercent, 10, 10, -1, 1.1), 90, 0, 100, 0},
        {"a unit that is not selected counts its volume only", Row(-1, 10, 10, 40), 90, 0, 100, 0},
    };
    for (const Case& c : cases) {
        // Only row 0 is filled; the expected totals count only its volume and the pure water, so
        // the value-initialised rows add nothing.
        std::array<BufRow, BufRowCount> rows{};
        rows[0] = c.row;
        const BufAmounts a = ComputeBufAmounts(rows, c.pureWater, 0);
        // The tolerance scales with the expected value, and max(1, x) keeps it at an absolute 1e-9
        // where zero is expected.
        EXPECT_NEAR(a.mmol[0], c.mmol, 1e-9 * std::max(1.0, c.mmol)) << c.what;
        EXPECT_DOUBLE_EQ(a.totalVolume, c.total) << c.what;
        EXPECT_NEAR(a.concentration[0], c.concentration, 1e-9 * std::max(1.0, c.concentration)) << c.what;
    }
}

TEST(BufAmount, TotalVolumeOfWaterAndFourAdditions)
{
    // 500 mL of water, 100 mL of 0.1 mol/L HCl, 50 mL of 1 mol/L NaOH, 2 g of NaCl (58.44 g/mol) in
    // 250 mL of stock, 100 mL of 2 wt% KOH (56.11 g/mol, 1.016 g/cm3); one more row switched off.
    std::array<BufRow, BufRowCount> rows{Row(BufMmolPerL, 100, 100), Row(BufMmolPerL, 1000, 50),
                                         Row(BufMg, 2000, 250, 58.44), Row(BufWeightPercent, 2, 100, 56.11, 1.016)};
    // 500 + 100 + 50 + 250 + 100 mL make exactly 1000 mL, which is why each row's mmol and mmol/L
    // are expected to be the same figure.
    BufAmounts a = ComputeBufAmounts(rows, 500, 0);
    EXPECT_DOUBLE_EQ(a.totalVolume, 1000);
    const double kohMmol = 0.02 * 1016 / 56.11 * 100; // g/L / (g/mol) x 1000 mmol/mol x 0.1 L
    const double expected[] = {10, 50, 2000 / 58.44, kohMmol};
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(a.mmol[n], expected[n], 1e-9) << n;
        EXPECT_NEAR(a.concentration[n], expected[n], 1e-9) << n; // in exactly one litre
    }
    // Switching the KOH row off removes its 100 mL as well as its amount: 900 mL remain, and HCl's
    // 10 mmol become 11.11 mmol/L.
    rows[3].on = false;
    a = ComputeBufAmounts(rows, 500, 0);
    EXPECT_DOUBLE_EQ(a.totalVolume, 900);
    EXPECT_EQ(a.mmol[3], 0.0);
    EXPECT_NEAR(a.concentration[0], 10 * 1000.0 / 900, 1e-9);

    // Nothing but a switched-off row: no volume, no concentrations.
    const BufAmounts none = ComputeBufAmounts({}, 0, 0);
    EXPECT_EQ(none.totalVolume, 0.0);
    EXPECT_EQ(none.concentration[0], 0.0);
}

TEST(BufAmount, ConcentratedHydrochloricAcidWithItsTabledDensity)
{
    // 37 wt% HCl: 1.18 g/cm3 at 25 degrees C and 11.97 mol/L (handbook values).
    NDENS tables(NERIX_BUILD_DIR, false, "");
    // Density looked up at 37 wt% and 25 degrees from the tables under the build folder.
    const double rho = tables.Density("HCl", 37, 25);
    EXPECT_NEAR(rho, 1.18, 0.005);
    // One mL of stock and no water: 37 % of 1180 g/L is 436.6 g/L, / 36.46 g/mol = 11.97 mol/L, so
    // both the mmol in that mL and the concentration / 1000 give the same figure.
    std::array<BufRow, BufRowCount> rows{Row(BufWeightPercent, 37, 1, 36.46, rho)};
    const BufAmounts a = ComputeBufAmounts(rows, 0, 0);
    EXPECT_NEAR(a.concentration[0] / 1000, 11.97, 11.97 * 0.005); // mol/L of the stock itself
    EXPECT_NEAR(a.mmol[0], 11.97, 11.97 * 0.005);                  // mmol in 1 mL
}

TEST(BufLimit, SumOfConcentrationsAndVolume)
{
    // The limit includes 2500 itself: 2500 counts as too high, 2499.9 does not.
    EXPECT_TRUE(BufConcentrationTooHigh(2500));
    EXPECT_FALSE(BufConcentrationTooHigh(2499.9));
    EXPECT_TRUE(BufConcentrationTooHigh(1500 + 1500)); // each below the limit, their sum not
    // Going on needs a first argument above zero and a sum below the limit; zero or a negative
    // first argument refuses even a sum of 10.
    EXPECT_TRUE(BufMayGoOn(100, 2499.9));
    EXPECT_FALSE(BufMayGoOn(100, 2500));
    EXPECT_FALSE(BufMayGoOn(0, 10));
    EXPECT_FALSE(BufMayGoOn(-5, 10));
}

TEST(BufTexts, FixedValuesInTheUsersFormat)
{
    ScopedQtLocale english(false);
    // Mostly three significant digits; the small values mark the edges: 1e-11 prints as 0, 0.00005
    // and 0.0004 keep two significant digits, and 0.0006 rounds up to 0.001.
    const std::pair<double, const char*> cases[] = {{0.123456, "0.123"}, {5.6789, "5.68"}, {12.345, "12.3"},
                                                    {123.45, "123"},     {1e-11, "0"},     {-0.5, "-0.500"},
                                                    {0.1, "0.100"},      {0.00005, "0.000050"}, {0.0004, "0.00040"},
                                                    {0.00049, "0.00049"}, {0.0006, "0.001"}};
    for (auto [v, text] : cases)
        EXPECT_EQ(BufFixedValue(v), QString::fromLatin1(text)) << v;
    // Under the German locale the same value takes a decimal comma, in BufFixedValue and in
    // BufNumberText alike.
    ScopedQtLocale german(true);
    EXPECT_EQ(BufFixedValue(5.6789), QStringLiteral("5,68"));
    EXPECT_EQ(BufNumberText(0.25), QStringLiteral("0,25"));
}

TEST(BufTexts, StepFormulasWithSymbolsAndWithNumbers)
{
    ScopedQtLocale english(false);
    struct Case {
        const char* unit;
        double a, v, rho, m;
        const char* symbols;
        const char* numbers;
    };
    // In the numbers form, volumes of the mmol/L and mg/L rows appear in litres (10 mL as 0.01 L),
    // wt% keeps mL and shows 1.18 g/cm3 as 1180 g/L, and molar masses are rounded to one decimal;
    // mmol and ppm have no first step.
    const Case cases[] = {
        {"mmol/L", 10, 10, 1, 0, " = 10 mM x Vol", " = 10 mM x 0.01 L"},
        {"mg", 365, 50, 1, 36.46, " = 365 mg / molar mass", " = 365 mg / 36.5 g/mol"},
        {"mg/L", 20, 250, 1, 40, " = 20 mg x Vol / molar mass", " = 20 mg x 0.25 L / 40.0 g/mol"},
        {"wt%", 37, 100, 1.18, 36.46, " = 0.37 x Vol x density / molar mass",
         " = 0.37 x 100 mL x 1180 g/L  / 36.5 g/mol"},
        {"Gew.-%", 37, 100, 1.18, 36.46, " = 0.37 x Vol x density / molar mass",
         " = 0.37 x 100 mL x 1180 g/L  / 36.5 g/mol"},
        {"mmol", 5, 10, 1, 0, "", ""},
        {"ppm", 5, 10, 1, 0, "", ""},
    };
    for (const Case& c : cases) {
        const QString unit = QString::fromLatin1(c.unit);
        // The sixth argument chooses numbers over symbols; the last one chooses English, since
        // false gives the German words checked below.
        EXPECT_EQ(BufStep1Formula(unit, c.a, c.v, c.rho, c.m, false, true), QString::fromLatin1(c.symbols)) << c.unit;
        EXPECT_EQ(BufStep1Formula(unit, c.a, c.v, c.rho, c.m, true, true), QString::fromLatin1(c.numbers)) << c.unit;
    }
    EXPECT_EQ(BufStep1Formula(QStringLiteral("wt%"), 37, 100, 1.18, 36.46, false, false),
              QStringLiteral(" = 0.37 x Vol x Dichte / Molmasse"));
    // The second step divides the row's mmol by the total volume, 250 mL shown as 0.25 L.
    EXPECT_EQ(BufStep2Formula(QStringLiteral("0.100"), 250, false), QStringLiteral(" = 0.100 mmol / Vol_total"));
    EXPECT_EQ(BufStep2Formula(QStringLiteral("0.100"), 250, true), QStringLiteral(" = 0.100 mmol / 0.25 L"));
}

TEST(BufPresets, ListsAndTheRangeOfADensityTable)
{
    ScopedQtLocale english(false);
    EXPECT_EQ(BufAmountPresets(BufMmol).size(), 20);
    EXPECT_EQ(BufAmountPresets(BufMgPerL).size(), 17);
    const QStringList wt = BufAmountPresets(BufWeightPercent);
    ASSERT_EQ(wt.size(), 15);
    // The weight-percent presets are not ascending: positions 4 to 6 hold 20, 30, 25.
    EXPECT_EQ(wt.mid(4, 3), (QStringList{"20", "30", "25"}));
    EXPECT_EQ(BufVolumePresets().size(), 19);
    const QStringList dens = BufDensityPresets();
    // Densities from 0.8 to 1.9 g/cm3 in steps of 0.01: (1.9 - 0.8) / 0.01 + 1 = 111 entries.
    ASSERT_EQ(dens.size(), 111);
    EXPECT_EQ(dens.front(), "0.8");
    EXPECT_EQ(dens[1], "0.81");
    EXPECT_EQ(dens.back(), "1.9");

    // A table up to 38 wt% whose second line begins with 2: 1, 2, ..., 37 and 38.
    QStringList expected;
    for (int i = 1; i <= 38; ++i)
        expected << QString::number(i);
    EXPECT_EQ(BufValueRange(2, 38), expected);
    // A table that ends at 0.5 wt%: ten steps from its first concentration, then the end.
    EXPECT_EQ(BufValueRange(0.1, 0.5),
              (QStringList{"0.1", "0.14", "0.18", "0.22", "0.26", "0.3", "0.34", "0.38", "0.42", "0.46", "0.5"}));
}

TEST(BufNames, PrefixesAreCut)
{
    EXPECT_EQ(BufShortName("org_HAcetate"), "HAcetate");
    EXPECT_EQ(BufShortName("Mineral_Calcite"), "Calcite");
    // A name without one of the two prefixes stays whole.
    EXPECT_EQ(BufShortName("KH2PO4"), "KH2PO4");
    // The flag chooses the English unit texts; false ends the list with the German weight-percent
    // unit.
    EXPECT_EQ(BufUnitTexts(false).last(), "Gew.-%");
    EXPECT_EQ(BufUnitTexts(true).last(), "wt%");
}
