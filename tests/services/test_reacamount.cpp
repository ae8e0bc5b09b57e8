// Amounts of the reaction dialogs (units, the maximum) and the target pH of the target-pH dialog.
#include "reacamount.h"

#include <gtest/gtest.h>

#include <cmath>

// Sodium chloride 58.443 g/mol, calcium hydroxide 74.093 g/mol (formula masses of the handbooks).
TEST(ReacAmount, TypedAmountsInMmolPerLitre)
{
    struct Case {
        double typed;
        const char* unit;
        double molarMass;
        double mmol;
    };
    const Case cases[] = {
        {1, UnitMmol, 58.443, 1},        {58.443, UnitMg, 58.443, 1},
        {740.93, UnitMg, 74.093, 10},    {2.5, UnitMmol, 0, 2.5}, // no molar mass needed in mmol/L
        {0, UnitMg, 58.443, 0},
    };
    for (const Case& c : cases) {
        const auto mmol = AmountMmol(c.typed, c.unit, c.molarMass);
        ASSERT_TRUE(mmol) << c.typed << " " << c.unit;
        EXPECT_NEAR(*mmol, c.mmol, 1e-12) << c.typed << " " << c.unit;
    }
}

// A reactant without a molar mass cannot be given in mg/L: no amount, no conversion, no division by 0.
TEST(ReacAmount, MassUnitNeedsAMolarMassAboveZero)
{
    for (double mass : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(UnitUsable(UnitMg, mass)) << mass;
        EXPECT_TRUE(UnitUsable(UnitMmol, mass)) << mass;
        EXPECT_FALSE(AmountMmol(5, UnitMg, mass)) << mass;
        EXPECT_FALSE(ConvertAmount(5, UnitMmol, UnitMg, mass)) << mass;
        EXPECT_FALSE(ConvertAmount(5, UnitMg, UnitMmol, mass)) << mass;
    }
}

TEST(ReacAmount, UnitSwitchConvertsAndReturns)
{
    const double mass = 58.443;
    const auto mg = ConvertAmount(2, UnitMmol, UnitMg, mass);
    ASSERT_TRUE(mg);
    EXPECT_NEAR(*mg, 116.886, 1e-9);
    const auto back = ConvertAmount(*mg, UnitMg, UnitMmol, mass);
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, 2, 1e-12);
    // The same unit again converts nothing.
    EXPECT_EQ(*ConvertAmount(7.5, UnitMg, UnitMg, mass), 7.5);
}

// Above the maximum (mmol/L) the amount becomes the maximum, shown in the row's unit.
TEST(ReacAmount, AmountAboveTheMaximumIsLimited)
{
    const LimitedAmount a = LimitAmount(3000, 2000, UnitMmol, 58.443);
    EXPECT_TRUE(a.clamped);
    EXPECT_EQ(a.mmol, 2000);
    EXPECT_EQ(a.shown, 2000);
    const LimitedAmount mg = LimitAmount(3000, 2000, UnitMg, 58.443);
    EXPECT_TRUE(mg.clamped);
    EXPECT_NEAR(mg.shown, 116886, 1e-6);
    const LimitedAmount ok = LimitAmount(2000, 2000, UnitMg, 58.443);
    EXPECT_FALSE(ok.clamped);
    EXPECT_EQ(ok.mmol, 2000);
}

TEST(ReacAmount, DefaultTargetPh)
{
    struct Case {
        double input;
        double neutralise, acidify;
    };
    const Case cases[] = {{7.0, 8, 6}, {6.9995, 8, 6}, {6.99, 7, 5}, {7.2, 8, 6}, {3.29, 4, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultTargetPh(c.input, true), c.neutralise) << c.input;
        EXPECT_EQ(DefaultTargetPh(c.input, false), c.acidify) << c.input;
    }
}

TEST(ReacAmount, TargetPresetsLieOnTheDosingSide)
{
    const std::vector<double> up = TargetPhPresets(7.2, true);
    ASSERT_EQ(up.size(), 14u);
    EXPECT_EQ(up.front(), 7.5);
    EXPECT_EQ(up.back(), 14);
    const std::vector<double> down = TargetPhPresets(7.2, false);
    ASSERT_EQ(down.size(), 14u);
    EXPECT_EQ(down.front(), 0.5);
    EXPECT_EQ(down.back(), 7);
    // An input pH on a preset keeps it in both lists.
    EXPECT_EQ(TargetPhPresets(7.0, true).front(), 7);
    EXPECT_EQ(TargetPhPresets(7.0, false).back(), 7);
}

TEST(ReacAmount, TargetOnTheWrongSideIsRefused)
{
    struct Case {
        double input, target;
        bool neutralise, ok;
    };
    const Case cases[] = {
        {3.29, 8.2, true, true},  {3.29, 3.0, true, false}, {3.29, 3.29, true, false},
        {7.5, 4.3, false, true},  {7.5, 8.0, false, false}, {7.5, 7.5, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetOnDosingSide(c.input, c.target, c.neutralise), c.ok) << c.input << " " << c.target;
}
