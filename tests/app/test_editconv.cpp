// The editor's unit arithmetic without a window: unit codes of the unit boxes, the values stored
// for typed numbers, the values shown, alkalinity units, and the density symmetry.
#include "editconv.h"
#include "sol.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace editconv;

namespace {

class Conv : public ::testing::Test {
protected:
    void SetUp() override
    {
        SOL::SetDefaultNames(PART_ELM, "Ca Mg Na K Cl S(6) N(5) N(-3) Amm P C(4) Fe");
        SOL::SetExtraNames(PART_ELM, "");
    }
    void TearDown() override
    {
        SOL::FreeDefaultNames();
    }
};

TEST(EditUnits, UnitCodeOfTheUnitTexts)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {" mol/L", 1},    {" mmol/L", 2},   {" \xB5mol/L", 3}, {" g/L", -1},     {" mg/L", -2},
        {" \xB5g/L", -3}, {" mg N/L", -4},  {" mg P/L", -5},   {"ppm CaCO3", -7}, {" ppm CaCO3", -7},
        {"", -2},         {" meq/L", -2},   {"mg/L", -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitCode(c.text), c.code) << c.text;
}

TEST_F(Conv, StoredValuesOfTypedNumbers)
{
    // Typed number, unit, element -> mmol/L in the record (molar masses of the editor and the table).
    const struct {
        const char* name;
        double v;
        int tag;
        double mmol;
        double tol;
    } cases[] = {
        {"Ca", 250, EU_CACO3, 2.49777, 5e-6},      // 250 / 100.0893
        {"Mg", 100.0893, EU_CACO3, 1.0, 1e-12},
        {"N(5)", 10, EU_MGN, 0.713944, 5e-7},      // 10 / 14.0067
        {"N(-3)", 14.0067, EU_MGN, 1.0, 1e-12},
        {"Amm", 1.40067, EU_MGN, 0.1, 1e-12},
        {"P", 5, EU_MGL, 0.0526474, 5e-8},         // 5 mg/L phosphate PO4 / 94.9714
        {"P", 5, EU_MGP, 0.161427, 5e-7},          // 5 mg/L phosphorus / 30.9738
        {"P", 0.0949714, EU_GL, 1.0, 1e-12},       // g/L PO4
        {"P", 94.9714, EU_UGL, 0.001, 1e-15},      // ug/L PO4
        {"Na", 22.98977, EU_MGL, 1.0, 1e-4},       // plain mass unit through the table's molar mass
        {"Cl", 2.5, EU_MMOLL, 2.5, 1e-12},
        {"Cl", 0.0025, EU_MOLL, 2.5, 1e-12},
        {"Cl", 2500, EU_UMOLL, 2.5, 1e-12},
        {"Ca", 40.08, EU_MGL, 1.0, 1e-9},
        {"Ca", 0.04008, EU_GL, 1.0, 1e-9},
        {"Ca", 40080, EU_UGL, 1.0, 1e-9},
    };
    for (const auto& c : cases) {
        SOL sol;
        StoreValue(sol, c.name, c.v, c.tag);
        EXPECT_NEAR(sol.Elem(c.name, UNIT_STORED), c.mmol, c.tol) << c.name << " " << c.tag;
        // and the same number comes back in the same unit
        EXPECT_NEAR(ShowValue(sol, c.name, c.tag), c.v, std::abs(c.v) * 1e-12) << c.name << " " << c.tag;
    }
}

TEST_F(Conv, AnElementTheRecordDoesNotHoldIsNotStored)
{
    SOL sol;
    StoreValue(sol, "Zn", 5, EU_MGL);
    EXPECT_FALSE(sol.HasName(PART_ELM, "Zn"));
    ScaleMassEntry(sol, "Zn", EU_MGL, 1.1); // nothing, no failure
}

TEST_F(Conv, DensityCorrectionIsSymmetricForEveryMassUnit)
{
    // Stored: typed value converted, then divided by the density; shown: times the record's
    // density. Every unit gives back the typed value, molar units take no correction.
    const double d = 1.02412;
    const struct {
        const char* name;
        int tag;
    } cases[] = {
        {"Ca", EU_MGL}, {"Ca", EU_CACO3}, {"Mg", EU_CACO3}, {"N(5)", EU_MGN}, {"N(5)", EU_MGL}, {"N(-3)", EU_MGN},
        {"P", EU_MGL},  {"P", EU_GL},     {"P", EU_UGL},    {"P", EU_MGP},    {"Na", EU_GL},    {"Cl", EU_UGL},
        {"C(4)", EU_MGL}, {"Cl", EU_MMOLL}, {"Fe", EU_MOLL},
    };
    for (const auto& c : cases) {
        SOL sol;
        const double typed = 123.456;
        StoreValue(sol, c.name, typed, c.tag);
        const double plain = sol.Elem(c.name, UNIT_STORED);
        sol.SetConst("#dens", d);
        ScaleMassEntry(sol, c.name, c.tag, DensityFactor(sol));
        if (c.tag < 0)
            EXPECT_NEAR(sol.Elem(c.name, UNIT_STORED), plain / d, plain * 1e-12) << c.name << " " << c.tag;
        else
            EXPECT_DOUBLE_EQ(sol.Elem(c.name, UNIT_STORED), plain) << c.name << " " << c.tag;
        EXPECT_NEAR(ShowValue(sol, c.name, c.tag), typed, typed * 1e-12) << c.name << " " << c.tag;
    }
}

TEST(EditUnits, ShownTextsDropAZero)
{
    EXPECT_EQ(ShowText(0, '.'), "");
    EXPECT_EQ(ShowText(250.00000001, '.'), "250");
    EXPECT_EQ(ShowText(2.4977769, ','), "2,4978");
    EXPECT_EQ(ShowText(0.000001234, '.'), "1.234E-006");
}

TEST(EditUnits, AlkalinityUnits)
{
    EXPECT_EQ(AlkalinityFactor(" mmol/L"), 1000);
    EXPECT_EQ(AlkalinityFactor(" meq/L"), 1000);
    EXPECT_EQ(AlkalinityFactor(" mval/L"), 1000);
    EXPECT_EQ(AlkalinityFactor(" ppm CaCO3"), 50040);
    EXPECT_EQ(AlkalinityFactor(" \xB0" "dH"), 2809);
    EXPECT_EQ(AlkalinityFactor(" mg/L"), 0);
    EXPECT_EQ(AlkalinityFactor(""), 0);
    // 2.5 meq/L, 125 ppm CaCO3 and 7 dH as eq/L; 0.0025 eq/L back in ppm CaCO3 and dH
    EXPECT_DOUBLE_EQ(2.5 / AlkalinityFactor(" meq/L"), 0.0025);
    EXPECT_NEAR(125 / AlkalinityFactor(" ppm CaCO3"), 0.002498, 5e-7);
    EXPECT_NEAR(7 / AlkalinityFactor(" \xB0" "dH"), 0.0024920, 5e-8);
    EXPECT_DOUBLE_EQ(0.0025 * AlkalinityFactor(" ppm CaCO3"), 125.1);
    EXPECT_NEAR(0.0025 * AlkalinityFactor(" \xB0" "dH"), 7.0225, 1e-12);
}

} // namespace
