/*
 * Tests the part list SP. Init fills it from main names and extra names, and each name is bound to
 * a row of the static table for its part type. The tests then check lookups by index and by name,
 * unit conversion through inp/out, whole-list operations and the static table helpers. Failures
 * never throw here: they return -1, -100, "error" or "zero" and append one line to the error file
 * set by SP::SetErrFile. ErrFile redirects that file for each test, but only for lists set up
 * after it exists.
 */
#include "sp.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

// Points the part-list error file at a fresh file and reads back what was written.
class ErrFile {
public:
    // The file name carries the current test's name, so each test reads only its own lines, e.g.
    // "sp_errors_CountersAndLookupByName.txt".
    ErrFile()
    {
        path_ = "sp_errors_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt";
        // The list appends lines (see the before/after counts below), so a file left by an earlier
        // run would add stale lines.
        std::remove(path_.c_str());
        SP::SetErrFile(path_);
    }
    ~ErrFile()
    {
        std::remove(path_.c_str());
        // Restores the default file so that later tests without an ErrFile do not write into a
        // removed path.
        SP::SetErrFile("error.txt");
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // The result is ignored, so a file that was never written reads back as no lines; tests
        // rely on that to assert that nothing was reported.
        ReadTextLines(path_, lines);
        return lines;
    }

private:
    std::string path_;
};

// The default extra list is one blank, which adds no extra names.
SP MakeList(int type, const std::string& mainNames, const std::string& extra = " ")
{
    SP sp;
    sp.Init(type, mainNames, extra);
    return sp;
}

} // namespace

TEST(SpList, CountersAndLookupByName)
{
    ErrFile err;
    SP sp = MakeList(PART_ELM, "Ca Na K Mg ");
    // LastMainIndex and LastIndex are last indices, not counts: four names give 3, and with no
    // extra names both agree.
    EXPECT_EQ(sp.LastMainIndex(), 3);
    EXPECT_EQ(sp.LastIndex(), 3);
    EXPECT_EQ(sp.elem("Mg"), 3);
    // A name not in the list gives -1 and writes exactly one line.
    EXPECT_EQ(sp.elem("Cl"), -1);
    auto lines = err.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "in elem(),    element-name: Cl !\t[class SP and type ELM]");
}

TEST(SpList, MainThenExtraNamesAndSeparators)
{
    // Comma, semicolon, tab and newline all separate names; the extra names follow the main ones,
    // so Mg is 3, N(-3) is 4 and N(5) is 5.
    SP sp = MakeList(PART_ELM, "Ca,Na;\tK\nMg ", "N(-3) N(5) ");
    EXPECT_EQ(sp.elem("K"), 2);
    EXPECT_EQ(sp.LastMainIndex(), 3);
    EXPECT_EQ(sp.LastIndex(), 5);
    EXPECT_EQ(sp.name(4), "N(-3)");
    // The second argument picks a table column; for N(5) it is the formula NO3.
    EXPECT_EQ(sp.name(5, 1), "NO3");
    // Created after sp, so only the set-up of the empty list is watched; a blank-only list gives
    // -1 for both counters and writes nothing.
    ErrFile err;
    SP empty = MakeList(PART_EXC, " ");
    EXPECT_EQ(empty.LastMainIndex(), -1);
    EXPECT_EQ(empty.LastIndex(), -1);
    EXPECT_TRUE(err.Lines().empty());
}

TEST(SpList, UnknownNameTakesIndexAndReadsAsFirstRow)
{
    ErrFile err;
    SP sp = MakeList(PART_ELM, "Ca Xx Na ");
    // Xx still takes index 1, so Na stays at 2 and later indices do not shift.
    EXPECT_EQ(sp.LastIndex(), 2);
    // An unknown name reads as the table's first row (H, 1.008); only Known tells it apart from a
    // real entry.
    EXPECT_EQ(sp.name(1), "H");
    EXPECT_DOUBLE_EQ(sp.mass(1), 1.008);
    EXPECT_FALSE(sp.Known(1));
    EXPECT_TRUE(sp.Known(0));
    EXPECT_EQ(sp.elem("Na"), 2);
    auto lines = err.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Xx\tnot defined! ( in sMaxT() )\t[class SP and type ELM]");
}

TEST(SpList, AllNamesKnownExactlyWhenTheSetUpReportedNothing)
{
    // What a record's kept parts rely on: a part is kept only when its set-up wrote no error line.
    ErrFile err;
    const struct {
        int type;
        const char* main;
        const char* extra;
    } cases[] = {
        {PART_ELM, "Ca Na K Mg ", " "},
        {PART_ELM, "Ca Xx Na ", " "},
        {PART_ELM, "Ca Na ", "N(5) Yy "},
        {PART_PHS, "Calcite Gypsum ", " "},
        {PART_PHS, "Calcite NoSuchPhase ", " "},
        {PART_ELM, "Ca Na", " "}, // a last name without its blank is not one of the list's words
        {PART_ELM, "", ""},
        {-1, "H ", " "},
    };
    // Number of error lines after the previous case; each case's own lines are the growth since
    // then.
    size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.main) + "|" + c.extra);
        const SP sp = MakeList(c.type, c.main, c.extra);
        const size_t after = err.Lines().size();
        // The kept-parts rule: all names count as known exactly when this case's set-up wrote no
        // line, including the empty list and type -1.
        EXPECT_EQ(sp.AllNamesKnown(), after == before);
        before = after;
    }
}

TEST(SpList, DuplicateTableNamesBindToLastRowWhileLookupsFindFirst)
{
    SP sp = MakeList(PART_PHS, "Natron Calcite ");
    // Natron occurs twice in the phase table: Init binds to the later row (Na2CO3:10H2O, mass
    // 286.1429) while TableText finds the first (Na2CO3:H2O).
    EXPECT_EQ(sp.name(0, 1), "Na2CO3:10H2O");
    EXPECT_NEAR(sp.mass(0), 286.1429, 1e-4);
    EXPECT_EQ(SP::TableText(PART_PHS, "Natron", 1), "Na2CO3:H2O");
    // A name not in the table and a column past the table's columns both give "zero".
    EXPECT_EQ(SP::TableText(PART_PHS, "NoSuchPhase", 1), "zero");
    EXPECT_EQ(SP::TableText(PART_PHS, "Calcite", 5), "zero");
    EXPECT_EQ(SP::TableText(PART_PHS, "", 0), "");
}

// unit is the unit code and f the density factor.
struct UnitCase {
    int unit;
    double f;
    double given;  // in the unit
    double stored; // mmol/L
};

// Codes 0 and 2 store the value as given, 1 multiplies by 1000 and 3 divides by 1000. The negative
// codes go through the molar mass: 2.5 mmol of Ca at 40.08 g/mol is 0.1002 for -1, 100.2 for -2
// and 100200 for -3, and f scales only these.
TEST(SpUnits, ConversionTableBothWays)
{
    // Ca: 40.08 g/mol
    const UnitCase cases[] = {
        {0, 1, 2.5, 2.5},
        {2, 1, 2.5, 2.5},
        {1, 1, 0.0025, 2.5},
        {3, 1, 2500, 2.5},
        {-1, 1, 0.1002, 2.5},
        {-2, 1, 100.2, 2.5},
        {-3, 1, 100200, 2.5},
        {-1, 1.02, 0.1002 * 1.02, 2.5},
        {-2, 1.02, 100.2 * 1.02, 2.5},
        {-3, 1.02, 100200 * 1.02, 2.5},
        {1, 1.02, 0.0025, 2.5}, // the density factor acts on mass units only
    };
    SP sp = MakeList(PART_ELM, "Ca Na ");
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " f " << c.f);
        EXPECT_EQ(sp.inp(0, c.given, c.unit, c.f), 0);
        EXPECT_NEAR(sp.out(0, 0, 1), c.stored, 1e-12);
        // The tolerance is relative for large values such as 100200, absolute below 1.
        EXPECT_NEAR(sp.out(0, c.unit, c.f), c.given, 1e-9 * std::max(1.0, c.given));
    }
}

TEST(SpUnits, WorkedFiguresAndUnknownUnit)
{
    SP sp = MakeList(PART_ELM, "Ca ");
    // 40.08 in unit -2 is 40.08 / 40.08 = 1 mmol.
    sp.inp(0, 40.08, -2, 1);
    EXPECT_NEAR(sp.out(0, 0, 1), 1.0, 1e-12);
    // The factor applies on the way out too: 1 × 40.08 × 1.02 = 40.8816.
    EXPECT_NEAR(sp.out(0, -2, 1.02), 40.8816, 1e-9);
    EXPECT_NEAR(sp.out(0, 1, 1), 0.001, 1e-15);
    // An unknown unit code reads as 0.
    EXPECT_EQ(sp.out(0, 7, 1), 0);
    // Writing in an unknown unit leaves the stored 1 as it was.
    sp.inp(0, 99, 7, 1);
    EXPECT_NEAR(sp.out(0, 0, 1), 1.0, 1e-12);
}

TEST(SpUnits, MassUnitsNeverDivideByZero)
{
    // constants and most surface species have no molar mass; a zero density factor likewise
    SP cns = MakeList(PART_CNS, "temp ");
    // With no molar mass, a mass unit stores 0 rather than dividing by zero.
    cns.inp(0, 5, -2, 1);
    EXPECT_EQ(cns.out(0, 0, 1), 0);
    SP sur = MakeList(PART_SUR, "Hfo_wOCa+ Hfo_wOH ");
    sur.inp(0, 5, -1, 1);
    EXPECT_EQ(sur.out(0, 0, 1), 0);
    // A zero density factor likewise stores 0.
    sur.inp(1, 600, -2, 0);
    EXPECT_EQ(sur.out(1, 0, 1), 0);
    sur.inp(1, 600, -2, 1);
    // With f 1 the stored value is 1, so 600 in unit -2 is one mmol of Hfo_wOH.
    EXPECT_DOUBLE_EQ(sur.out(1, 0, 1), 1);
}

TEST(SpErrors, BadIndexLinesAndResults)
{
    ErrFile err;
    SP sp = MakeList(PART_PHS, "Calcite ");
    // Every bad index gives -100 (name gives "error") and writes one line naming the method. The
    // two setters return nothing but still write one.
    EXPECT_EQ(sp.inp(-1, 1, 0, 1), -100);
    EXPECT_EQ(sp.out(-1, 0, 1), -100);
    EXPECT_EQ(sp.mass(1), -100);
    EXPECT_EQ(sp.name(5), "error");
    EXPECT_EQ(sp.type(9), -100);
    EXPECT_EQ(sp.inK(2, 1), -100);
    EXPECT_EQ(sp.ouK(2), -100);
    EXPECT_EQ(sp.F1(3), -100);
    sp.SetMass(4, 1);
    sp.SetType(4, 1);
    // elem2 searches the second column; a formula not found gives -1 and an element-name line.
    EXPECT_EQ(sp.elem2("CaCO3x"), -1);
    std::vector<std::string> want = {
        "in inp(),     element-number: -1 !\t[class SP and type PHS]",
        "in out(),     element-number: -1 !\t[class SP and type PHS]",
        "in mass(),    element-number: 1 !\t[class SP and type PHS]",
        "in name(),    element-number! 5 !\t[class SP and type PHS]",
        "in type(),    element-number! 9 !\t[class SP and type PHS]",
        "in inK(),     element-number: 2 !\t[class SP and type PHS]",
        "in ouK(),     element-number: 2 !\t[class SP and type PHS]",
        "in F1(),      element-number: 3 !\t[class SP and type PHS]",
        "in SetMass(), element-number: 4 !\t[class SP and type PHS]",
        "in SetType(), element-number: 4 !\t[class SP and type PHS]",
        "in elem2(),   element-name: CaCO3x !\t[class SP and type PHS]",
    };
    EXPECT_EQ(err.Lines(), want);
    // Called statically with a null list, the line names type NULL; code 11 gives the "no space"
    // text.
    SP::SpError(nullptr, 11, "", 0);
    EXPECT_EQ(err.Lines().back(), "in initElm(), no space for elm !\t[class SP and type NULL]");
}

TEST(SpByName, AbsentNameWritesCode4ThenIndexError)
{
    ErrFile err;
    SP sp = MakeList(PART_ELM, "Ca ");
    // The failed lookup writes the first line, then its -1 reaches out(), which writes the second.
    EXPECT_EQ(sp.Value("Mg", 0, 1), -100);
    auto lines = err.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "in out(),     element-number: -1 !\t[class SP and type ELM]");
    // Setters by an absent name change nothing, not even row 0.
    sp.SetTextByName("Mg", "x");
    sp.SetValue3("Mg", 2);
    EXPECT_EQ(sp.TextAt(0), "");
    EXPECT_EQ(sp.ou3(0), 0);
}

TEST(SpByName, ValuesTextsAndAliases)
{
    SP sp = MakeList(PART_ION, "SO4-2 AmmH+ NH4+ ");
    // 96.0616 in unit -2 with mass 96.0616 stores 1 mmol.
    sp.SetValue("SO4-2", 96.0616, -2, 1);
    EXPECT_NEAR(sp.Value("SO4-2", 0, 1), 1.0, 1e-4);
    sp.SetKByName("SO4-2", 3.5);
    EXPECT_EQ(sp.KByName("SO4-2"), 3.5);
    sp.SetTextByName("SO4-2", "sulfate");
    EXPECT_EQ(sp.TextByName("SO4-2"), "sulfate");
    sp.SetTextAt(0, "");
    EXPECT_EQ(sp.TextAt(0), "");
    // elem2 matches the formula column, so NH4+ finds AmmH+ at 1, not the species named NH4+ at 2.
    EXPECT_EQ(sp.elem2("NH4+"), 1); // AmmH+ carries NH4+ as its formula
    EXPECT_EQ(sp.NameByAlias("NH4+"), "AmmH+");
    EXPECT_TRUE(sp.HasNam2("NH4+"));
    EXPECT_EQ(sp.Text("AmmH+", 1), "NH4+");
    // Column 4 is past the table's columns, so "zero".
    EXPECT_EQ(sp.Text("AmmH+", 4), "zero");
    sp.SetOptionByName("SO4-2", 2);
    EXPECT_EQ(sp.OptionAt(0), 2);
}

TEST(SpMembership, WordTestNeedsTrailingBlank)
{
    SP sp = MakeList(PART_ELM, "Ca Na K ");
    // A name counts only when it is followed by a blank in the list, which is why the last name of
    // "Ca" without its blank is not found.
    EXPECT_TRUE(sp.HasName("Na"));
    EXPECT_TRUE(sp.HasName("Ca"));
    EXPECT_TRUE(sp.HasName("K"));
    EXPECT_FALSE(sp.HasName("Xx"));
    EXPECT_FALSE(sp.HasName(""));
    EXPECT_FALSE(sp.HasName("Mg"));
    SP bare = MakeList(PART_ELM, "Ca");
    EXPECT_FALSE(bare.HasName("Ca"));
}

TEST(SpWholeList, ScaleClearAndCharge)
{
    SP sp = MakeList(PART_PHS, "Calcite Gypsum ");
    sp.inp(0, 2, 0, 1);
    sp.inp(1, 3, 0, 1);
    sp.SetTarget(0, -1.5);
    sp.SetTextAt(1, "t");
    // Scale multiplies every stored value (3 becomes 6) and returns 1 here.
    EXPECT_EQ(sp.Scale(2), 1);
    EXPECT_EQ(sp.out(1, 0, 1), 6);
    // Clear zeroes values, targets and texts but keeps the names.
    sp.Clear();
    EXPECT_EQ(sp.out(0, 0, 1), 0);
    EXPECT_EQ(sp.ou3(0), 0);
    EXPECT_EQ(sp.TextAt(1), "");
    EXPECT_EQ(sp.name(1), "Gypsum");

    // The charge is read from a trailing sign and digits: "Fe3(OH)4+5" is 5 and "UF5-1" is -1; no
    // sign, a bare "+" and "" all give 0.
    const std::pair<const char*, int> charges[] = {
        {"HCO3-", -1}, {"Al+3", 3}, {"CO2", 0}, {"Fe3(OH)4+5", 5}, {"SO4-2", -2},
        {"Fe2(OH)2+4", 4}, {"H2O", 0}, {"+", 0}, {"", 0}, {"Na+", 1}, {"UF5-1", -1}};
    for (auto& [name, z] : charges)
        EXPECT_EQ(SP::Charge(name), z) << name;
}

TEST(SpTables, StaticLookups)
{
    EXPECT_FALSE(SP::IsTableName(PART_ELM, ""));
    EXPECT_TRUE(SP::IsTableName(PART_ELM, "Fe(2)"));
    // Table names match case-sensitively.
    EXPECT_FALSE(SP::IsTableName(PART_ELM, "fe"));
    EXPECT_FALSE(SP::IsTableName(7, "H"));
    EXPECT_TRUE(SP::IsTableNam2(PART_ELM, "DIC"));
    // A type with no table has last row -1 and a null table.
    EXPECT_EQ(SDATA::LastRow(7), -1);
    EXPECT_EQ(SDATA::Table(7), nullptr);
    EXPECT_EQ(SDATA_E::LastRow(2), -1);
    EXPECT_EQ(SDATA_P::LastRow(2), SDATA_PHS_COUNT - 1);
    EXPECT_EQ(SDATA_R::LastRow(5), SDATA_REA_COUNT - 1);

    std::string t;
    SP::AppendTableNames(t, PART_REA, 9);
    // Each appended name is led by one blank.
    EXPECT_EQ(t, " H2O O2 H2 CH4 CH2");
    t.clear();
    SP::AppendTableNames(t, PART_REA, -1);
    EXPECT_EQ(t, " Reac_Phas_01 Reac_Phas_02 Reac_Phas_03 Reac_Phas_04 Reac_Phas_05 Reac_Phas_06 "
                 "Reac_Phas_07 Reac_Phas_08");
    t.clear();
    // A type with no table appends nothing.
    SP::AppendTableNames(t, 7, 0);
    EXPECT_EQ(t, "");
}

TEST(SpDump, ListingModes)
{
    SP sp = MakeList(PART_ELM, "Ca ", "N(5) ");
    sp.inp(0, 1.5, 0, 1);
    std::ostringstream all, extra, none;
    sp.DumpPart(all, 0);
    sp.DumpPart(extra, 2);
    // Mode 0 writes a heading row, one row per part (main and extra) and a rule of 72 dashes.
    EXPECT_EQ(all.str(),
              "ELM_0\tname\tnam2\tnamE\tout\tmass\ttype\touK\tou3\touI\touC\tF1\tz\tlist\t\n"
              "0\tCa\tCa\tNULL\t1.5\t40.08\t0\t0\t0\t0\tNULL\t2\t0\t\t\n"
              "1\tN(5)\tNO3\tNULL\t0\t62.0049\t0\t0\t0\t0\tNULL\t-1\t0\t\t\n" +
                  std::string(72, '-') + "\n");
    EXPECT_EQ(extra.str().substr(0, 6), "ELM_2\t");
    SP noExtra = MakeList(PART_ELM, "Ca ");
    // Mode 2 writes nothing when there are no extra names.
    noExtra.DumpPart(none, 2);
    EXPECT_EQ(none.str(), "");
}

TEST(SpList, TypeWithoutTable)
{
    ErrFile err;
    // Without a table the names still take indices 0 and 1, but none is known, name is "" and mass
    // is 0.
    SP sp = MakeList(7, "H Ca ");
    EXPECT_EQ(sp.LastIndex(), 1);
    EXPECT_FALSE(sp.HasName("H"));
    EXPECT_FALSE(sp.Known(0));
    EXPECT_EQ(sp.name(0), "");
    EXPECT_EQ(sp.mass(1), 0);
    EXPECT_EQ(sp.elem("H"), -1);
    sp.SetMass(0, 5); // nothing to write into
    auto lines = err.Lines();
    // Four lines: one per name at set-up, then elem() and SetMass().
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "H\tnot defined! ( in sMaxT() )\t[class SP and type NULL]");
    EXPECT_EQ(lines[2], "in elem(),    element-name: H !\t[class SP and type NULL]");
    EXPECT_EQ(lines[3], "in SetMass(), element-number: 0 !\t[class SP and type NULL]");
}
