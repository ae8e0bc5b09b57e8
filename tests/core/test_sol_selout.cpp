// The engine's selected output read into a record: the column groups and their switches, a
// too short value line, the carbonate split and the nitrogen names mapped back.
#include "sol_selout.h"
#include "sol_test_util.h"

#include <functional>
#include <map>

using soltest::ScratchDir;

namespace {

// The value of each fixed column in the value lines below: chosen for the known columns, a number of
// its own for any other.
std::string FixedValue(size_t column)
{
    // Headings outside this map get 100 plus their column index, so column 12 reads "112". Each
    // column thus carries a number of its own, and a column read into the wrong constant shows up
    // as a mismatch.
    static const std::map<std::string, std::string> chosen = {
        {"state", "i_soln"}, {"pH", "7.1"},  {"pe", "4"},          {"temp", "25"},  {"Alk", "0.002"},
        {"mu", "0.01"},      {"mass_H2O", "1.0"}, {"charge", "1e-5"}, {"pct_err", "0.1"}, {"SC", "450"}};
    // The lookup goes by heading text, so a chosen value follows its heading wherever that heading
    // sits in kSelOutFixedColumns.
    const auto it = chosen.find(kSelOutFixedColumns[column].heading);
    return it != chosen.end() ? it->second : std::to_string(100 + column);
}

// The headings and the values of the fixed columns, as the engine writes them.
std::string FixedHeadings()
{
    // Each heading is followed by a tab, the last one too, so the variable headings of a case can
    // be appended directly.
    std::string h;
    for (const SelOutColumn& c : kSelOutFixedColumns)
        h += std::string(c.heading) + '\t';
    return h;
}

std::string FixedValues()
{
    // Values are separated by single spaces while headings use tabs; the trailing space lets the
    // case values follow directly.
    std::string v;
    for (size_t k = 0; k < kSelOutFixedCount; ++k)
        v += FixedValue(k) + ' ';
    return v;
}

soltest::Names SelNames()
{
    soltest::Names n;
    // The loop below pads both the list and the name with spaces, so only a whole-name match
    // counts as present; a constant that is only part of a longer name already listed is still
    // added.
    n.main[0] = soltest::AllConstants();
    // every constant that a fixed column fills
    for (const SelOutColumn& c : kSelOutFixedColumns)
        if (c.constant && (' ' + n.main[0] + ' ').find(' ' + std::string(c.constant) + ' ') == std::string::npos)
            n.main[0] += ' ' + std::string(c.constant);
    // These names match the columns the cases ask for: the totals Ca Mg Na, Calcite, si_Quartz,
    // m_HCO3- and m_CO2, m_NaY, and the surface columns Hfo_s and m_Hfo_sOH.
    n.main[1] = "Ca Mg Na";
    n.main[2] = "Calcite";
    n.extra[2] = "Quartz";
    n.main[3] = "HCO3- CO2";
    n.main[4] = "NaY";
    n.main[6] = "Hfo_sOH";
    n.extra[6] = "Hfo_s";
    return n;
}

// Both strings prefix every header and value line below, so each case lists only the columns after
// the fixed ones.
const std::string kFixed = FixedHeadings();
const std::string kFixedValues = FixedValues();

// setup may be nullptr and is then skipped; check receives the reader's return value and the text
// of the scratch directory's error log.
struct SelCase {
    const char* what;
    std::function<void(SOL&)> setup;
    std::string header;
    std::string values;
    std::function<void(SOL&, int result, const std::string& errors)> check;
};

double Pco2Third(SOL& s)
{
    return s.Part(PART_CNS)->Value3("#pCO2");
}

// Only fixed columns that name a constant are checked, each against the number FixedValue wrote
// for it. pH and #ec are also asserted with the literals 7.1 and 450, the values chosen for the pH
// and SC headings.
void ExpectFixedColumns(SOL& s)
{
    for (size_t k = 0; k < kSelOutFixedCount; ++k)
        if (kSelOutFixedColumns[k].constant) {
            EXPECT_DOUBLE_EQ(s.Const(kSelOutFixedColumns[k].constant), std::stod(FixedValue(k)))
                << kSelOutFixedColumns[k].heading;
        }
    EXPECT_DOUBLE_EQ(s.Const("pH"), 7.1);
    EXPECT_DOUBLE_EQ(s.Const("#ec"), 450);
}

std::vector<SelCase> SelCases()
{
    const std::string totals = "Ca\tMg\tNa\t";
    const std::string molal = "m_HCO3-\tm_CO2\t";
    return {
        {"the worked value line", nullptr, kFixed + totals + molal + "Calcite\td_Calcite\t",
         kFixedValues + "0.001 0.002 0.0005 0.0001 0.0002 0.3 -0.3",
         [](SOL& s, int r, const std::string& errors) {
             EXPECT_EQ(r, 0);
             ExpectFixedColumns(s);
             // Molar values arrive a thousandfold in stored units: Ca 0.001 gives 1, HCO3- 0.0001
             // gives 0.1 and Calcite 0.3 gives 300.
             EXPECT_NEAR(s.Elem("Ca", UNIT_STORED), 1, 1e-12);
             EXPECT_NEAR(s.Elem("Mg", UNIT_STORED), 2, 1e-12);
             EXPECT_NEAR(s.Elem("Na", UNIT_STORED), 0.5, 1e-12);
             EXPECT_NEAR(s.Ion("HCO3-", UNIT_STORED), 0.1, 1e-12);
             EXPECT_NEAR(s.Ion("CO2", UNIT_STORED), 0.2, 1e-12);
             EXPECT_NEAR(s.PhaseValueAt(0, UNIT_STORED), 300, 1e-9);
             EXPECT_NEAR(Pco2Third(s), 10.3, 1e-12);
             EXPECT_EQ(errors, "");
         }},
        {"SI columns; si_Quartz does not switch the exchange columns on", nullptr,
         kFixed + totals + molal + "Calcite\td_Calcite\tsi_Calcite\tsi_Quartz\t",
         kFixedValues + "0.001 0.002 0.0005 0.0001 0.0002 0.3 -0.3 0.25 -1.5",
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 0);
             EXPECT_NEAR(s.PhaseValueAt(0, UNIT_STORED), 300, 1e-9);
             EXPECT_DOUBLE_EQ(s.PhaseSI("Calcite"), 0.25);
             EXPECT_DOUBLE_EQ(s.PhaseSI("Quartz"), -1.5);
             // NaY stays 0 although si_Quartz names a phase from the extra list.
             EXPECT_DOUBLE_EQ(s.Part(PART_EXC)->Value("NaY", UNIT_STORED, 1), 0);
         }},
        {"exchange columns of the record's exchange species (the result record's switch is off)", nullptr,
         kFixed + totals + molal + "m_NaY\tCalcite\td_Calcite\t",
         kFixedValues + "0.001 0.002 0.0005 0.0001 0.0002 0.004 0.3 -0.3",
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 0);
             // m_NaY 0.004 lands on the exchange species NaY as 4, and Calcite after it still
             // reads 300, so the added column shifts nothing.
             EXPECT_NEAR(s.Part(PART_EXC)->Value("NaY", UNIT_STORED, 1), 4, 1e-12);
             EXPECT_NEAR(s.PhaseValueAt(0, UNIT_STORED), 300, 1e-9);
         }},
        {"surface columns: extra totals after the elements, main molalities after the species", nullptr,
         kFixed + totals + "Hfo_s\t" + molal + "m_Hfo_sOH\tCalcite\td_Calcite\t",
         kFixedValues + "0.001 0.002 0.0005 0.007 0.0001 0.0002 0.003 0.3 -0.3",
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 0);
             // The extra total Hfo_s sits between the element totals and m_HCO3-, and the main
             // molality follows m_CO2. CO2 still reading 0.2 shows the molal columns kept their
             // places.
             EXPECT_NEAR(s.Part(PART_SUR)->Value("Hfo_s", UNIT_STORED, 1), 7, 1e-12);
             EXPECT_NEAR(s.Part(PART_SUR)->Value("Hfo_sOH", UNIT_STORED, 1), 3, 1e-12);
             EXPECT_NEAR(s.Ion("CO2", UNIT_STORED), 0.2, 1e-12);
         }},
        {"Hu_ also names surface columns", nullptr, kFixed + totals + "Hu_s\t" + molal + "m_Hu_sOH\tCalcite\td_Calcite\t",
         kFixedValues + "0.001 0.002 0.0005 0.007 0.0001 0.0002 0.003 0.3 -0.3",
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 0);
             // Columns named with Hu_ are stored under the record's Hfo_ names: m_Hu_sOH 0.003
             // reads back as Hfo_sOH 3.
             EXPECT_NEAR(s.Part(PART_SUR)->Value("Hfo_sOH", UNIT_STORED, 1), 3, 1e-12);
         }},
        {"fixing phases: the changes of Fix_H and Fix_e", nullptr,
         kFixed + totals + molal + "Calcite\td_Calcite\tFix_H\td_Fix_H\tFix_e\td_Fix_e\t",
         kFixedValues + "0.001 0.002 0.0005 0.0001 0.0002 0.3 -0.3 10 -0.004 10 0.5",
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 0);
             // The d_ changes of Fix_H and Fix_e become the K values of pH and pE in the constants
             // part: -0.004 and 0.5.
             EXPECT_DOUBLE_EQ(s.K(PART_CNS, "pH"), -0.004);
             EXPECT_DOUBLE_EQ(s.K(PART_CNS, "pE"), 0.5);
             EXPECT_DOUBLE_EQ(Pco2Third(s), 9.5);
         }},
        {"a value line with fewer words than asked changes nothing",
         [](SOL& s) { s.SetConst("pH", 6.5); }, kFixed + totals + molal + "Calcite\td_Calcite\tsi_Calcite\tsi_Quartz\t",
         kFixedValues + "0.001 0.002 0.0005 0.0001 0.0002 0.3 -0.3 0.25",
         [](SOL& s, int r, const std::string& errors) {
             // Nine variable headings meet eight values. The reader returns nonzero, logs an error
             // and leaves the record as it was: pH keeps 6.5 from setup and Ca stays 0.
             EXPECT_NE(r, 0);
             EXPECT_DOUBLE_EQ(s.Const("pH"), 6.5);
             EXPECT_DOUBLE_EQ(s.Elem("Ca", UNIT_STORED), 0);
             EXPECT_NE(errors.find(">>> ERROR: "), std::string::npos);
         }},
        {"density from the ionic strength after the reading",
         [](SOL&) {
             SOL::SetDensityOn(true);
             SOL::SetDensityMethod(5);
         },
         kFixed + totals + molal + "Calcite\td_Calcite\t", kFixedValues + "0.001 0.002 0.0005 0.0001 0.0002 0.3 -0.3",
         [](SOL& s, int r, const std::string&) {
             EXPECT_EQ(r, 0);
             // The expected density is a cubic in the fixed temp 25 (625 is 25 squared, 15625 is
             // 25 cubed). It is then scaled by 1 + 0.0437 times mu 0.01 from the value line.
             const double rho = 0.99984298 + 1e-6 * (65.4891 * 25 - 8.56272 * 625 + 0.059385 * 15625);
             EXPECT_NEAR(s.Const("#dens"), rho * (1 + 0.0437 * 0.01), 1e-12);
         }},
    };
}

TEST(SelectedOutput, Cases)
{
    // Each case gets its own scratch directory, so the error log its check reads holds only that
    // case's messages.
    for (const SelCase& c : SelCases()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("selout");
        soltest::UseNames(SelNames());
        // The density switches are static on SOL and the density case's setup turns them on, so
        // they are set here before every case.
        SOL::SetDensityOn(false);
        SOL::SetDensityMethod(6);
        SOL s;
        if (c.setup)
            c.setup(s);
        const int r = s.ReadSelOutStrings(c.header, c.values);
        c.check(s, r, dir.ErrorLog());
        // Resetting them again keeps the density case's switches from reaching later tests.
        SOL::SetDensityOn(false);
        SOL::SetDensityMethod(6);
    }
}

// N(0) among the record's extra elements: its total, asked for after the main elements, is taken out
// of the line, and every later column keeps its place.
TEST(SelectedOutput, NitrogenGasTotalAfterTheMainElements)
{
    ScratchDir dir("n2");
    soltest::Names n = SelNames();
    n.extra[1] = "N(0)";
    soltest::UseNames(n);
    SOL s;
    // The N(0) total 0.0049 sits after Na. The checks of HCO3- and Calcite confirm that the
    // columns after it are still read in place.
    const int r = s.ReadSelOutStrings(kFixed + "Ca\tMg\tNa\tN(0)\tm_HCO3-\tm_CO2\tCalcite\td_Calcite\t",
                                      kFixedValues + "0.001 0.002 0.0005 0.0049 0.0001 0.0002 0.3 -0.3");
    EXPECT_EQ(r, 0);
    ExpectFixedColumns(s);
    EXPECT_NEAR(s.Elem("Na", UNIT_STORED), 0.5, 1e-12);
    EXPECT_NEAR(s.Elem("N(0)", UNIT_STORED), 4.9, 1e-12);
    EXPECT_NEAR(s.Ion("HCO3-", UNIT_STORED), 0.1, 1e-12);
    EXPECT_NEAR(s.PhaseValueAt(0, UNIT_STORED), 300, 1e-9);
    EXPECT_EQ(dir.ErrorLog(), "");
}

TEST(SelectedOutput, CarbonateSplit)
{
    struct Case {
        const char* constants;
        double co2, co3, hco3; // expected constants, -1 when the constant is absent
    } cases[] = {
        {"units temp pH pE #dens #mass #CO2 #CO3-2 #HCO3-", 0.2, 0.01, 1.5},
        {"units temp pH pE #dens #mass #CO3-2 #HCO3-", -1, 0.01, 1.5}, // #CO2 absent: the others still filled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constants);
        ScratchDir dir("carbonate");
        soltest::Names n = SelNames();
        n.main[0] = c.constants;
        n.main[3] = "CO2 CO3-2 HCO3-";
        soltest::UseNames(n);
        SOL s;
        // The ion values are set before the split, and each filled constant is expected to equal
        // its species value.
        s.Part(PART_ION)->SetValue("CO2", 0.2, UNIT_STORED, 1);
        s.Part(PART_ION)->SetValue("CO3-2", 0.01, UNIT_STORED, 1);
        s.Part(PART_ION)->SetValue("HCO3-", 1.5, UNIT_STORED, 1);
        s.SplitCarbonate();
        // With #CO2 absent from the constants (co2 is -1) its check is skipped; the other two must
        // still be filled.
        if (c.co2 >= 0) {
            EXPECT_DOUBLE_EQ(s.Const("#CO2"), c.co2);
        }
        EXPECT_DOUBLE_EQ(s.Const("#CO3-2"), c.co3);
        EXPECT_DOUBLE_EQ(s.Const("#HCO3-"), c.hco3);
        EXPECT_EQ(dir.ErrorLog(), "");
    }
}

TEST(SelectedOutput, NitrogenNamesBack)
{
    struct Case {
        const char* what;
        bool noNH4, noNO2;
        double amm;                 // decoupled element value after the run
        double expectN3, expectAmm; // N(-3) and Amm afterwards
        double expectNH4, expectAmmH, expectNO2;
    } cases[] = {
        {"NoNH4 moves Amm to N(-3)", true, false, 0.4, 0.4, 0, 0.3, 0, 0},
        {"a negative decoupled value moves nothing", true, false, -1, 0.1, -1, 0.3, 0, 0},
        {"switch off moves nothing", false, false, 0.4, 0.1, 0.4, 0, 0.3, 0},
        {"NoNO2 moves the nitrite species", false, true, 0.4, 0.1, 0.4, 0, 0.3, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("nitrogen");
        soltest::Names n = SelNames();
        n.main[1] = "Ca N(-3) Amm";
        n.main[3] = "NH4+ AmmH+ NO2- Nitrite-";
        soltest::UseNames(n);
        SOL s;
        // Both switches are set before RenameNitrogenBack. N(-3) starts at 0.1 and Amm at the
        // case's value.
        s.NoNH4 = c.noNH4;
        s.NoNO2 = c.noNO2;
        s.SetElem("N(-3)", 0.1, UNIT_STORED);
        s.SetElem("Amm", c.amm, UNIT_STORED);
        s.Part(PART_ION)->SetValue("AmmH+", 0.3, UNIT_STORED, 1);
        s.Part(PART_ION)->SetValue("Nitrite-", 0.05, UNIT_STORED, 1);
        s.RenameNitrogenBack();
        // With NoNH4 and Amm 0.4, N(-3) becomes 0.4, not 0.5, so the value replaces rather than
        // adds, and Amm drops to 0. A negative Amm of -1 leaves both element values, yet AmmH+ 0.3
        // still moves to NH4+. Without NoNH4, Amm and AmmH+ stay where they are, and NoNO2 moves
        // Nitrite- 0.05 to NO2-.
        EXPECT_DOUBLE_EQ(s.Elem("N(-3)", UNIT_STORED), c.expectN3);
        EXPECT_DOUBLE_EQ(s.Elem("Amm", UNIT_STORED), c.expectAmm);
        EXPECT_DOUBLE_EQ(s.Ion("NH4+", UNIT_STORED), c.expectNH4);
        EXPECT_DOUBLE_EQ(s.Ion("AmmH+", UNIT_STORED), c.expectAmmH);
        EXPECT_DOUBLE_EQ(s.Ion("NO2-", UNIT_STORED), c.expectNO2);
        EXPECT_EQ(dir.ErrorLog(), "");
    }
}

} // namespace
