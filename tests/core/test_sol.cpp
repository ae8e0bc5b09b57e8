/*
 * Tests SOL, a record of typed parts (constants, elements, phases, species, exchange, reactants,
 * surface) built from class-wide default name lists, together with its static unit, error and
 * number-text helpers. SOL and SP keep static state: default names, the charge-balance name and
 * error-file paths. The fixture therefore resets that state before and after each test and gives
 * every test its own error files. One test binds a phase to a reactant slot whose row is shared by
 * all records, and it writes that row back before it ends.
 */
#include "numfmt.h"
#include "sol.h"
#include "test_locale.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// Every test starts from the compiled class-wide defaults and fresh error files.
class SolTest : public ::testing::Test {
protected:
    // Error files are named after the test and deleted first, so an empty file means this test
    // wrote no error. Names are reset before the error paths are set.
    void SetUp() override
    {
        std::string base = std::string("sol_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        solErr_ = base + "_sol.txt";
        spErr_ = base + "_sp.txt";
        std::remove(solErr_.c_str());
        std::remove(spErr_.c_str());
        SOL::FreeDefaultNames();
        SOL::SetChargeName("");
        SOL::SetErrFile(solErr_);
        SP::SetErrFile(spErr_);
    }
    // Error output goes back to "error.txt" so later code does not write into the per-test files
    // removed below.
    void TearDown() override
    {
        SOL::FreeDefaultNames();
        SOL::SetErrFile("error.txt");
        SP::SetErrFile("error.txt");
        std::remove(solErr_.c_str());
        std::remove(spErr_.c_str());
    }
    static std::vector<std::string> Lines(const std::string& path)
    {
        std::vector<std::string> lines;
        ReadTextLines(path, lines);
        return lines;
    }
    std::vector<std::string> SolLines() const { return Lines(solErr_); }
    std::vector<std::string> SpLines() const { return Lines(spErr_); }

    std::string solErr_, spErr_;
};

} // namespace

// The default lists give 32 constants and 14 main elements, plus the extra redox names N(-3) and
// N(5) at indices 14 and 15. A LastIndex of -1 marks an empty list, as for exchange and surface.
// Density and mass constants start at 1, and building a record writes no error lines.
TEST_F(SolTest, DefaultRecord)
{
    SOL s;
    EXPECT_EQ(s.LastIndex(0), 31);
    EXPECT_EQ(s.LastMainIndex(0), 31);
    EXPECT_EQ(s.Part(0)->elem("units"), 0);
    EXPECT_EQ(s.Part(0)->elem("pH"), 2);
    EXPECT_EQ(s.NameAt(0, 31, 0), "#pO2");
    EXPECT_EQ(s.LastMainIndex(1), 13);
    EXPECT_EQ(s.LastIndex(1), 15);
    EXPECT_EQ(s.NameAt(1, 14), "N(-3)");
    EXPECT_EQ(s.NameAt(1, 15), "N(5)");
    EXPECT_EQ(s.LastIndex(2), 4);
    EXPECT_EQ(s.LastIndex(3), 4);
    EXPECT_EQ(s.LastIndex(4), -1);
    EXPECT_EQ(s.LastIndex(5), 9);
    EXPECT_EQ(s.LastIndex(6), -1);
    EXPECT_EQ(s.Const("#dens"), 1);
    EXPECT_EQ(s.Const("#mass"), 1);
    EXPECT_EQ(s.name, "");
    EXPECT_TRUE(s.HighPrecision);
    for (bool f : {s.ChargeWritten, s.PrintReset, s.SiLists, s.SiTargetsOn, s.SurfaceOn, s.ExchangeOn, s.PhByPhase,
                   s.Co2Commented, s.NoNO2, s.NoN2, s.NoNH4, s.RedoxPairOn, s.PeAbsent})
        EXPECT_FALSE(f);
    EXPECT_EQ(s.ChargeEntry(), -1000);
    EXPECT_EQ(s.ChargeName(), "No");
    EXPECT_EQ(s.Part(7), nullptr);
    EXPECT_EQ(s.Part(-1), nullptr);
    EXPECT_EQ(SOL::DefaultNames(4), " ");
    EXPECT_EQ(SOL::ExtraNames(1), "N(-3) N(5) ");
    EXPECT_TRUE(SpLines().empty());
    EXPECT_TRUE(SolLines().empty());
}

// ChargeEntry is the element index used for the balance, -2 for pH, or -1000 for none. The
// class-wide name is read when a record is built and again on Clear.
TEST_F(SolTest, ChargeBalanceChoice)
{
    SOL::SetChargeName("Na");
    SOL na;
    EXPECT_EQ(na.ChargeEntry(), 1);
    EXPECT_EQ(na.ChargeName(), "Na");

    SOL::SetChargeName("pH");
    SOL ph;
    EXPECT_EQ(ph.ChargeEntry(), -2);
    EXPECT_EQ(ph.ChargeName(), "pH");

    SOL::SetChargeName("xpHx");
    SOL longer;
    EXPECT_EQ(longer.ChargeEntry(), -2); // built from a name that holds "pH" anywhere
    EXPECT_EQ(longer.SetCharge("xpHx"), -1000); // the setter wants "pH" exactly
    EXPECT_EQ(longer.SetCharge("pH"), -2);
    EXPECT_EQ(longer.SetCharge("Cl"), 9);
    EXPECT_EQ(longer.SetCharge("N(5)"), 15);
    // Br is not in the default element list, so no index is found.
    EXPECT_EQ(longer.SetCharge("Br"), -1000); // no element entry
    longer.SetChargeOnPH();
    EXPECT_EQ(longer.ChargeEntry(), -2);
    longer.ClearChargeBalance();
    EXPECT_EQ(longer.ChargeName(), "No");
    longer.Clear(); // derived again from the class-wide name
    EXPECT_EQ(longer.ChargeEntry(), -2);

    SOL::SetChargeName("no");
    SOL none;
    EXPECT_EQ(none.ChargeEntry(), -1000);
}

// AddDefaultName only affects records built after the call. `before` keeps its five phases (last
// index 4).
TEST_F(SolTest, ClassWideDefaultNames)
{
    SOL before;
    SOL::AddDefaultName(2, "CO2(g)");
    SOL after;
    EXPECT_FALSE(before.HasName(2, "CO2(g)"));
    EXPECT_TRUE(after.HasName(2, "CO2(g)"));
    EXPECT_TRUE(after.HasName("CO2(g)", 2));
    EXPECT_EQ(after.LastIndex(2), 5);
    EXPECT_EQ(before.LastIndex(2), 4);

    // text replacement, not word replacement: the first "Fe" is the one inside "Fe(2)"
    SOL::SetDefaultNames(1, "Ca Fe(2) Fe");
    SOL::RemoveDefaultName(1, "Fe");
    // The removed text becomes blanks of the same length, so "Fe" inside "Fe(2)" leaves three
    // spaces before "(2)". A name that is not present (Mg) leaves the list unchanged.
    EXPECT_EQ(SOL::DefaultNames(1), "Ca   (2) Fe ");
    SOL::RemoveDefaultName(1, "Mg");
    EXPECT_EQ(SOL::DefaultNames(1), "Ca   (2) Fe ");

    SOL::SetDefaultNames(4, "CaY2 NaY");
    // With no extra names, the element list ends at its last main entry.
    SOL::SetExtraNames(1, "");
    SOL x;
    EXPECT_EQ(x.LastIndex(4), 1);
    EXPECT_EQ(x.LastIndex(1), x.LastMainIndex(1));
    EXPECT_TRUE(x.HasName(4, "NaY"));
}

// The last argument is a unit code as in UnitName (-2 mg/L, 0 mmol/L, 1 mol/L, 3 umol/L). For
// example, 40.08 mg/L Ca is stored as 40.08 / 40.08 = 1 mmol, with no density. Reading it back in
// mg/L applies molar mass and density: 1 × 40.08 × 1.02 = 40.8816.
TEST_F(SolTest, TypedValuesAndDensity)
{
    SOL s;
    s.SetConst("#dens", 1.02);
    s.SetElem("Ca", 40.08, -2); // written without the density
    EXPECT_NEAR(s.Elem("Ca", 0), 1.0, 1e-12);
    EXPECT_NEAR(s.Elem("Ca", -2), 40.8816, 1e-9); // read with it
    // Index 0 of the element list is Ca: 1 mmol read as mol/L gives 0.001.
    EXPECT_NEAR(s.ElemValueAt(0, 1), 0.001, 1e-15);
    // 2.5 umol/L of Na read at code 2 gives 0.0025 mmol.
    s.SetElemAt(1, 2.5, 3);
    EXPECT_NEAR(s.Elem("Na", 2), 0.0025, 1e-15);
    EXPECT_EQ(s.ElemType(11), 0); // Mn is a main element
    EXPECT_EQ(s.ElemType(12), 1); // Ni is a trace element

    s.Part(3)->inp(2, 2, 0, 1); // HCO3- 2 mmol/L
    EXPECT_NEAR(s.Ion("HCO3-", -2), 2 * 61.0171, 1e-3);
    EXPECT_NEAR(s.IonAt(2, -2), 2 * 61.0171, 1e-3); // species take no density factor

    // Phases behave like elements: 100.0893 mg/L Calcite is 1 mmol, and reading it in mg/L
    // multiplies by 1.02.
    s.SetPhaseValue("Calcite", 100.0893, -2);
    EXPECT_NEAR(s.PhaseValueAt(1, 0), 1.0, 1e-12);
    EXPECT_NEAR(s.PhaseValueAt(1, -2), 100.0893 * 1.02, 1e-9);

    // 3 mmol/L NaCl read as mol/L gives 0.003.
    s.SetReacValue("NaCl", 3, 0);
    EXPECT_EQ(s.ReacValue("NaCl", 1), 0.003);
    EXPECT_EQ(s.ReactantType("NaCl"), REA_SALT);
    EXPECT_EQ(s.TypeOf(0), REA_GAS); // O2
    s.SetPco2(-3.5);
    EXPECT_EQ(s.Pco2(), -3.5);
    EXPECT_EQ(s.Const("#pCO2"), -3.5);

    s.SetText(0, "#name1", "Brunnen 3");
    EXPECT_EQ(s.Text(0, "#name1"), "Brunnen 3");
    s.SetK(0, "pH", 0.5);
    EXPECT_EQ(s.K(0, "pH"), 0.5);
    EXPECT_NEAR(s.MolarMass(1, "S(6)"), 96.0616, 1e-12);
    EXPECT_EQ(s.ItemText(1, "C(4)", 1), "DIC");
    EXPECT_EQ(s.NameByAlias(1, "SO4"), "S(6)");
    EXPECT_TRUE(s.HasNam2("DIC", 1));

    // Scaling by 2 doubles Ca from 1 to 2 mmol. Scaling reactants by 0 clears them.
    EXPECT_EQ(s.ScaleElements(2), 15);
    EXPECT_NEAR(s.Elem("Ca", 0), 2.0, 1e-12);
    s.ScaleReactants(0);
    EXPECT_EQ(s.ReacValue("NaCl", 0), 0);
}

// Setting one saturation target turns SiTargetsOn on. InitPhaseTargets then sets every main phase
// target to 100. SetAllSI(-1) returns 4, which matches the last index of the default phase list.
TEST_F(SolTest, PhaseTargetsAndOptions)
{
    SOL s;
    EXPECT_FALSE(s.SiTargetsOn);
    s.SetPhaseSI("Calcite", 0.3);
    EXPECT_TRUE(s.SiTargetsOn);
    EXPECT_EQ(s.PhaseSI("Calcite"), 0.3);
    EXPECT_EQ(s.PhaseSIAt(1), 0.3);
    s.InitPhaseTargets();
    for (int i = 0; i <= s.LastMainIndex(2); ++i)
        EXPECT_EQ(s.PhaseSIAt(i), 100);
    EXPECT_EQ(s.SetAllSI(-1), 4);
    EXPECT_EQ(s.PhaseSIAt(4), -1);
    s.SetPhaseOption("Gypsum", 1);
    EXPECT_EQ(s.PhaseOptionAt(0), 1);
    s.SetOptionByte(true);
    EXPECT_TRUE(s.Co2Commented);
}

// Clear empties values and texts, sets the title to "no_title" and restores density and mass to 1.
// It turns off every tested flag, including HighPrecision, which a new record starts with on. The
// list sizes stay the same (element last index 15).
TEST_F(SolTest, ClearKeepsNamesAndResetsFlags)
{
    SOL s;
    s.name = "Probe";
    s.SetElem("Ca", 2, 0);
    s.SetText(0, "#name2", "x");
    s.SetConst("#dens", 1.1);
    s.NoNO2 = true;
    s.Clear();
    EXPECT_EQ(s.name, "no_title");
    EXPECT_EQ(s.Elem("Ca", 0), 0);
    EXPECT_EQ(s.Text(0, "#name2"), "");
    EXPECT_EQ(s.Const("#dens"), 1);
    EXPECT_EQ(s.Const("#mass"), 1);
    EXPECT_FALSE(s.NoNO2);
    EXPECT_FALSE(s.HighPrecision);
    EXPECT_EQ(s.LastIndex(1), 15);
}

// Fe (index 5) counts as split only once Fe(2) or Fe(3) holds a value. SumRedoxStates then fills
// the total: 0.1 + 0.05 = 0.15.
TEST_F(SolTest, RedoxSplitTotals)
{
    SOL s; // elements: Ca Na K Mg Al Fe Fe(2) Fe(3) C(4) Cl S(6) Mn Ni P
    const int fe = 5;
    EXPECT_TRUE(s.IsRedoxElement(fe));
    EXPECT_FALSE(s.IsRedoxElement(0));
    EXPECT_TRUE(s.IsRedoxElement(11)); // Mn
    EXPECT_FALSE(s.IsRedoxSplit(fe));
    s.SetElem("Fe(2)", 0.1, 0);
    s.SetElem("Fe(3)", 0.05, 0);
    EXPECT_TRUE(s.HasRedoxStates(fe, "Fe"));
    EXPECT_FALSE(s.HasRedoxStates(fe, "Mn"));
    EXPECT_TRUE(s.IsRedoxSplit(fe));
    EXPECT_FALSE(s.IsRedoxSplit(6));
    s.SumRedoxStates();
    EXPECT_NEAR(s.Elem("Fe", 0), 0.15, 1e-15);

    // A total that is already set (0.2) is kept, even though Fe(2) is given.
    SOL t;
    t.SetElem("Fe", 0.2, 0);
    t.SetElem("Fe(2)", 0.1, 0);
    t.SumRedoxStates();
    EXPECT_EQ(t.Elem("Fe", 0), 0.2);
    EXPECT_EQ(t.Elem("Mn", 0), 0); // no states in the list: stays 0
    EXPECT_TRUE(SpLines().empty());
}

// The result lists the species of the record's list that carry the element, in list order, each
// followed by a blank. An element with no species gives an empty string.
TEST_F(SolTest, SpeciesOfElement)
{
    SOL s; // SO4-2 HSO4- HCO3- CO3-2 CO2
    EXPECT_EQ(s.SpeciesOfElement("S(6)"), "SO4-2 HSO4- ");
    EXPECT_EQ(s.SpeciesOfElement("C(4)"), "HCO3- CO3-2 CO2 ");
    EXPECT_EQ(s.SpeciesOfElement("Ca"), "");
}

// Codes outside -3..3 have no unit text. Codes 0 and 2 share the text "mmol/L".
TEST_F(SolTest, UnitTexts)
{
    const std::pair<int, const char*> names[] = {{-3, "ug/L"}, {-2, "mg/L"}, {-1, "g/L"}, {0, "mmol/L"},
                                                 {1, "mol/L"}, {2, "mmol/L"}, {3, "umol/L"}};
    for (auto& [code, text] : names)
        EXPECT_STREQ(SOL::UnitName(code), text);
    EXPECT_EQ(SOL::UnitName(4), nullptr);
    EXPECT_EQ(SOL::UnitName(-4), nullptr);

    // Compared whole and in any case, as the engine reads units.
    const std::pair<const char*, int> codes[] = {{"mol/kgw", 1}, {"mmol/kgw", 2}, {"mmol/L", 2}, {"mg/L", -2},
                                                 {"ppm", -2},    {"mol/L", 1},    {"Mg/L", -2},   {"MMOL/l", 2}};
    for (auto& [text, code] : codes)
        EXPECT_EQ(SOL::UnitCode(text), code) << text;
    // No error is written so far: every text above was recognised.
    EXPECT_TRUE(SolLines().empty());
    // An unknown or empty unit text returns code 1 and writes an error line each time. The line
    // has two blanks before the text.
    EXPECT_EQ(SOL::UnitCode("umol/L"), 1);
    EXPECT_EQ(SOL::UnitCode("mg/m3"), 1);
    EXPECT_EQ(SOL::UnitCode(""), 1);
    std::vector<std::string> want = {">>> ERROR: wrong unit  umol/L\t[class SOL]",
                                     ">>> ERROR: wrong unit  mg/m3\t[class SOL]",
                                     ">>> ERROR: wrong unit  \t[class SOL]"};
    EXPECT_EQ(SolLines(), want);
}

TEST_F(SolTest, ErrorLines)
{
    // SolError returns the code it is given and writes the line that code selects. An unknown code
    // (77) writes only the prefix and the class tag.
    EXPECT_EQ(SOL::SolError(10, "a b.sol"), 10);
    SOL::SolError(50, "Xx");
    SOL::SolError(51, "Reac_Phas_03");
    SOL::SolError(52, "");
    SOL::SolError(60, "w.sol");
    EXPECT_EQ(SOL::SolError(77, "ignored"), 77);
    std::vector<std::string> want = {
        ">>> ERROR: No file \"a b.sol\" !\t[class SOL]",
        ">>> ERROR: No PhasName \"Xx\" in PhasToReac().\t[class SOL]",
        ">>> ERROR: Missing mineral for \"Reac_Phas_03\" in PhasToReac().\t[class SOL]",
        ">>> ERROR: iR is too large in PhasToReac().\t[class SOL]",
        ">>> ERROR: pH<0 in file \"w.sol\" !\t[class SOL]",
        ">>> ERROR: \t[class SOL]",
    };
    EXPECT_EQ(SolLines(), want);
}

// PhasToReac checks in order: phase name (50), slot number beyond the slots (52), then slot
// missing from this record's list (51). On success it names the slot, stores the phase as the
// slot's text and sets the slot's molar mass.
TEST_F(SolTest, PhaseBoundToReactantSlot)
{
    SOL::AddDefaultName(5, "Reac_Phas_01 Reac_Phas_02");
    SOL s;
    std::string slot;
    EXPECT_EQ(s.PhasToReac(slot, "NoSuchPhase", 9), 50); // the name is tested before the number
    EXPECT_EQ(s.PhasToReac(slot, "Calcite", 9), 52);
    EXPECT_EQ(s.PhasToReac(slot, "Calcite", 1), 0);
    EXPECT_EQ(slot, "Reac_Phas_01");
    EXPECT_EQ(s.Text(5, "Reac_Phas_01"), "Calcite");
    EXPECT_NEAR(s.MolarMass(5, "Reac_Phas_01"), 100.0893, 1e-9);
    // The mass lives in the table row, not the record, so a new record sees 100.0893 too.
    SOL later; // the slot row is shared by every record
    EXPECT_NEAR(later.MolarMass(5, "Reac_Phas_01"), 100.0893, 1e-9);

    // a phase the record's list lacks takes its table mass; the shared row stays sound
    EXPECT_EQ(s.PhasToReac(slot, "Dolomite", 2), 0);
    EXPECT_NEAR(s.MolarMass(5, "Reac_Phas_02"), 184.4106, 1e-3);
    EXPECT_TRUE(SpLines().empty());

    // Only two slots were added, so slot 3 fails, yet `slot` still receives its name.
    EXPECT_EQ(s.PhasToReac(slot, "Calcite", 3), 51); // slot not in this record's list
    EXPECT_EQ(slot, "Reac_Phas_03");
    std::vector<std::string> want = {
        ">>> ERROR: No PhasName \"NoSuchPhase\" in PhasToReac().\t[class SOL]",
        ">>> ERROR: iR is too large in PhasToReac().\t[class SOL]",
        ">>> ERROR: Missing mineral for \"Reac_Phas_03\" in PhasToReac().\t[class SOL]",
    };
    EXPECT_EQ(SolLines(), want);

    // put the shared rows back for the other tests of this program
    s.Part(5)->SetMass(s.Part(5)->elem("Reac_Phas_01"), 1);
    s.Part(5)->SetMass(s.Part(5)->elem("Reac_Phas_02"), 1);
}

TEST_F(SolTest, NumberTexts)
{
    // The separator is a global setting, so each test sets it and this one leaves it as '.'.
    // DblToStr switches to exponent form for very small or very large values, as in 0.000001234
    // and 123456789.
    numfmt::SetUserDecimalSeparator('.');
    EXPECT_EQ(SOL::DblToStr(7.5, 7, 3), "7.5");
    EXPECT_EQ(SOL::DblToStr(0, 7, 3), "0");
    EXPECT_EQ(SOL::DblToStr(0.000001234, 4, 2), "1.234E-06");
    EXPECT_EQ(SOL::DblToStr(123456789, 7, 3), "1.234568E008");
    EXPECT_EQ(SOL::FixToStr(2.345, 7, 2), "2.35");
    numfmt::SetUserDecimalSeparator(',');
    EXPECT_EQ(SOL::DblToStr(7.5, 7, 3), "7,5");
    EXPECT_EQ(SOL::FixToStr(-0.5, 7, 3), "-0,500");
    numfmt::SetUserDecimalSeparator('.');
}

TEST_F(SolTest, DumpListing)
{
    SOL s;
    s.name = "Probe";
    s.SetElem("Ca", 1234.5, 0);
    std::string path = "sol_dump_test.txt";
    {
        // The dump is written under a German locale but must still use a dot: 1234.5 below.
        ScopedLocale german("de_DE.UTF-8");
        s.WriteDump(path);
    }
    std::vector<std::string> lines = Lines(path);
    std::remove(path.c_str());
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[0], "TITLE:\tProbe");
    EXPECT_EQ(lines[1], "bDENS = 0\tiDENS = 6");
    EXPECT_EQ(lines[2], std::string(72, '-'));
    EXPECT_EQ(lines[3].substr(0, 10), "CNS_1\tname");
    // constants and phases have no extra entries, the elements have two
    std::vector<std::string> heads;
    // A section head is a line with '_' at index 3, such as "ELM_1".
    for (const std::string& l : lines)
        if (l.size() > 5 && l[3] == '_')
            heads.push_back(l.substr(0, 5));
    std::vector<std::string> want = {"CNS_1", "ELM_1", "ELM_2", "PHS_1", "ION_1", "REA_1", "EXC_1", "SUR_1"};
    EXPECT_EQ(heads, want);
    bool found = false;
    for (const std::string& l : lines)
        found = found || l.rfind("0\tCa\tCa\tNULL\t1234.5\t40.08\t", 0) == 0;
    EXPECT_TRUE(found);
}

// Names missing from the tables still take a place in the lists. Xq sits at element index 0 and
// reads as the first table row, "H". NoSuchPhase is in the phase list, and Gypsum, a default
// phase, is not.
TEST_F(SolTest, NameOutsideTheTablesStaysOutOfEngineInput)
{
    SOL::SetDefaultNames(1, "Xq Ca Na");
    SOL::SetDefaultNames(2, "Calcite NoSuchPhase");
    SOL s;
    EXPECT_EQ(s.LastMainIndex(1), 2);
    EXPECT_EQ(s.NameAt(1, 0), "H"); // the placeholder reads as the first row
    // The placeholder is marked unknown, so a value entered by index is not written. Only Ca and
    // Calcite appear in the engine blocks.
    EXPECT_FALSE(s.Part(1)->Known(0));
    s.Part(1)->inp(0, 5, 0, 1);     // a value put in by index
    s.SetElem("Ca", 1, 0);
    EXPECT_EQ(s.Part(1)->elem("H"), -1); // lookups by name never land on the placeholder
    s.Part(2)->inp(1, 2, 0, 1);
    std::ostringstream sol, phases;
    s.WriteSolutionBlock(sol, 1);
    s.WriteEquiPhases(phases, 1, true);
    EXPECT_EQ(sol.str().find("\tH\t"), std::string::npos) << sol.str();
    EXPECT_NE(sol.str().find("\tCa\t"), std::string::npos);
    EXPECT_EQ(phases.str().find("Gypsum"), std::string::npos) << phases.str();
    EXPECT_NE(phases.str().find("Calcite"), std::string::npos);
    // Building the record wrote one line per unknown name, elements first and then phases.
    auto lines = SpLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Xq\tnot defined! ( in sMaxT() )\t[class SP and type ELM]");
    EXPECT_EQ(lines[1], "NoSuchPhase\tnot defined! ( in sMaxT() )\t[class SP and type PHS]");
    // Every record made from these names reports them.
    SOL again;
    const auto more = SpLines();
    ASSERT_EQ(more.size(), lines.size() + 2);
    EXPECT_EQ(more[lines.size()], lines[0]);
    EXPECT_EQ(more[lines.size() + 1], lines[1]);
}
