// The shipped database files against the program's species tables: the default database with
// all add-on files appended (as the working database is built), before and after the nitrogen
// decoupling. Every name of the tables is defined, or listed with its reason in
// db_names_without_data.txt; reactions balance; the extension phases carry the table's figures.
#include "dbprep.h"
#include "dbreader.h"
#include "phre.h"
#include "phre33.h"
#include "sdata.h"
#include "test_files.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dbtest;

namespace {

// The add-on files in the order they are appended. EachAddOnNeedsOnlyTheDefaultDatabase iterates
// the same list.
const char* const kAddOns[] = {"a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"};

// Shipped database files are read from LIB under the build directory.
std::string Lib(const std::string& name) { return std::string(NERIX_BUILD_DIR) + "/LIB/" + name; }

// The databases are built and read once for the whole suite. Every test reads the shared `db_`
// (all add-ons) and `dbN_` (the same with nitrogen decoupled), plus the `listed_` exceptions.
class DatabaseTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder is cleared first, so files from an earlier run cannot be read as this run's
        // output.
        dir_ = (fs::current_path() / "database_tables_tmp").string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        PHRE::ErrorFilePath = dir_ + "/error.txt";
        // Base plus the four add-ons, appended one after the other as the working database is built.
        std::string prev = Lib("wateq4f.dat");
        // The appends chain: db_1 is the base plus a_add, db_2 is db_1 plus a_met, and so on.
        // `full_` ends as db_4.
        for (int i = 0; i < 4; ++i) {
            std::string next = dir_ + "/db_" + std::to_string(i + 1) + ".dat";
            ASSERT_EQ(AppendDBase(prev, next, Lib(kAddOns[i])), 0) << kAddOns[i];
            prev = next;
        }
        full_ = prev;
        decoupled_ = dir_ + "/db_nitrogen.dat";
        // All three switches are true, so NO2, N2 and NH4 are all decoupled. The PHRE switches are
        // set back to false here and at the end of both nitrogen tests, so each test starts from
        // the same setting.
        ASSERT_EQ(AmmNitDBase(full_, decoupled_, true, true, true), 0);
        PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false;
        // Both databases live until TearDownTestSuite deletes them.
        db_ = new Database(ReadDatabase(FileBytes(full_)));
        dbN_ = new Database(ReadDatabase(FileBytes(decoupled_)));

        // Each line of the exceptions file is table code, tab, name, tab, reason. Empty lines and
        // lines starting with '#' are skipped.
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(std::string(NERIX_TESTS_DIR) + "/core/db_names_without_data.txt", lines));
        for (const std::string& l : lines) {
            if (l.empty() || l[0] == '#')
                continue;
            size_t t1 = l.find('\t');
            // If there is no first tab, t2 stays npos and the assert below rejects the line. An
            // empty reason fails the next assert.
            size_t t2 = t1 == std::string::npos ? t1 : l.find('\t', t1 + 1);
            ASSERT_NE(t2, std::string::npos) << "line without three fields: " << l;
            ASSERT_GT(l.size(), t2 + 1) << "line without a reason: " << l;
            // For example, "ELM\tXx\tno data" adds "Xx" to the set under "ELM".
            listed_[l.substr(0, t1)].insert(l.substr(t1 + 1, t2 - t1 - 1));
        }
    }
    static void TearDownTestSuite()
    {
        delete db_;
        delete dbN_;
        db_ = dbN_ = nullptr;
    }

    // An unknown table code counts as not listed.
    static bool Listed(const std::string& table, const std::string& name)
    {
        auto it = listed_.find(table);
        return it != listed_.end() && it->second.count(name);
    }

    // The normalized valence name counts as defined if either database has it, so Amm, which
    // exists only after decoupling, counts too.
    static bool ElementDefined(const std::string& name)
    {
        std::string n = NormValence(name);
        return db_->elements.count(n) || dbN_->elements.count(n);
    }
    static bool SpeciesDefined(const std::string& name)
    {
        std::string c = Canonical(name);
        return db_->speciesNames.count(c) || dbN_->speciesNames.count(c);
    }
    // Surface names are checked only against the full database: either an exact master name, or a
    // surface entry whose canonical name matches.
    static bool SurfaceDefined(const std::string& name)
    {
        if (db_->surfaceMasters.count(name))
            return true;
        for (const Entry& e : db_->surface)
            if (Canonical(e.name) == Canonical(name))
                return true;
        return false;
    }
    static bool PhaseDefined(const std::string& name)
    {
        for (const Database* d : {db_, dbN_})
            for (const Entry& e : d->phases)
                if (e.name == name)
                    return true;
        return false;
    }

    // Every name of a table: defined, or listed (never both).
    static void CheckTable(int type, const char* code, bool (*defined)(const std::string&))
    {
        // Duplicate names in a table are checked once. A name may be defined or listed, but never
        // both.
        const SDATA_ROW* rows = SDATA::Table(type);
        std::set<std::string> seen;
        for (int i = 0; i <= SDATA::LastRow(type); ++i) {
            std::string name = rows[i].name;
            if (!seen.insert(name).second)
                continue;
            bool def = defined(name);
            bool listed = Listed(code, name);
            EXPECT_TRUE(def || listed) << code << " " << name << " is neither defined nor listed";
            EXPECT_FALSE(def && listed) << code << " " << name << " is defined but listed as without data";
        }
        // Checks the reverse direction: a listed name that is no longer a row fails, so stale
        // exceptions are caught.
        for (const std::string& name : listed_[code]) {
            bool inTable = false;
            for (int i = 0; i <= SDATA::LastRow(type) && !inTable; ++i)
                inTable = name == rows[i].name;
            EXPECT_TRUE(inTable) << code << " " << name << " is listed but no row of the table";
        }
    }

    static std::string dir_, full_, decoupled_;
    static Database* db_;
    static Database* dbN_;
    static std::map<std::string, std::set<std::string>> listed_;
};

std::string DatabaseTables::dir_, DatabaseTables::full_, DatabaseTables::decoupled_;
Database* DatabaseTables::db_ = nullptr;
Database* DatabaseTables::dbN_ = nullptr;
std::map<std::string, std::set<std::string>> DatabaseTables::listed_;

TEST_F(DatabaseTables, ElementsPhasesAndSpeciesAreDefinedOrListed)
{
    CheckTable(PART_ELM, "ELM", &ElementDefined);
    CheckTable(PART_PHS, "PHS", &PhaseDefined);
    CheckTable(PART_ION, "ION", &SpeciesDefined);
}

TEST_F(DatabaseTables, ExchangeReactionsUseDefinedSpecies)
{
    // The exchangers R, Ri and Y are defined by the run's input; the dissolved species they take up
    // come from the database.
    const SDATA_ROW* rows = SDATA::Table(PART_EXC);
    // The first term on each side of the reaction is skipped. Of the remaining terms, only R+, Ri+
    // and Y- may be left undefined.
    for (int i = 0; i <= SDATA::LastRow(PART_EXC); ++i) {
        Reaction r = ParseReaction(rows[i].nam2);
        ASSERT_TRUE(r.ok) << rows[i].nam2;
        std::vector<Term> dissolved(r.left.begin() + 1, r.left.end());
        dissolved.insert(dissolved.end(), r.right.begin() + 1, r.right.end());
        for (const Term& t : dissolved)
            if (t.name != "R+" && t.name != "Ri+" && t.name != "Y-") {
                EXPECT_TRUE(SpeciesDefined(t.name)) << rows[i].name << ": " << t.name;
            }
    }
}

TEST_F(DatabaseTables, SurfaceSpeciesAreDefinedOrListed)
{
    CheckTable(PART_SUR, "SUR", &SurfaceDefined);
}

// The element set is the union of both databases' base elements, so formulas using a decoupled
// element still parse.
TEST_F(DatabaseTables, ReactantFormulasParseOrAreListed)
{
    std::set<std::string> elements = db_->baseElements;
    elements.insert(dbN_->baseElements.begin(), dbN_->baseElements.end());
    const SDATA_ROW* rows = SDATA::Table(PART_REA);
    for (int i = 0; i <= SDATA::LastRow(PART_REA); ++i) {
        std::string name = rows[i].name;
        if (rows[i].type == -1)
            continue; // mineral slots, bound to a phase at run time
        double z;
        std::map<std::string, double> counts;
        std::string why;
        // SplitCharge puts the charge into z and returns the formula part. The formula must either
        // parse or be listed, not both.
        bool parses = ParseFormula(SplitCharge(name, z), elements, counts, &why);
        bool listed = Listed("REA", name);
        EXPECT_TRUE(parses || listed) << name << ": " << why;
        EXPECT_FALSE(parses && listed) << name << " parses but is listed as without data";
    }
}

TEST_F(DatabaseTables, ExtensionPhasesCarryTheTableFigures)
{
    const SDATA_ROW* rows = SDATA::Table(PART_PHS);
    int count = 0;
    for (int i = 0; i <= SDATA::LastRow(PART_PHS); ++i) {
        std::string name = rows[i].name;
        // Extension phases are the rows whose name contains "(e)". The count below requires
        // exactly 34 of them.
        if (name.find("(e)") == std::string::npos)
            continue;
        ++count;
        const Entry* found = nullptr;
        // If several phases share the name, the last one found is used.
        for (const Entry& e : db_->phases)
            if (e.name == name)
                found = &e;
        ASSERT_NE(found, nullptr) << name;
        EXPECT_DOUBLE_EQ(found->logk, rows[i].F1) << name;
        Reaction table = ParseReaction(rows[i].nam2);
        ASSERT_TRUE(table.ok) << rows[i].nam2;
        ASSERT_TRUE(found->reaction.ok) << found->text;
        // Sums coefficients by species name, so term order and repeated terms do not matter. For
        // example, H+ with coefficient 1 and H+ with coefficient 2 become {H+: 3}.
        auto key = [](const std::vector<Term>& side) {
            std::map<std::string, double> m;
            for (const Term& t : side)
                m[t.name] += t.coef;
            return m;
        };
        EXPECT_EQ(key(found->reaction.left), key(table.left)) << name;
        EXPECT_EQ(key(found->reaction.right), key(table.right)) << name;
        // The table's reaction reads against the database: its formula parses, its species exist.
        double z;
        std::map<std::string, double> counts;
        std::string why;
        EXPECT_TRUE(ParseFormula(SplitCharge(table.left[0].name, z), db_->baseElements, counts, &why))
            << name << ": " << why;
        std::vector<Term> rest(table.left.begin() + 1, table.left.end());
        rest.insert(rest.end(), table.right.begin(), table.right.end());
        for (const Term& t : rest)
            EXPECT_TRUE(t.name == "e-" || SpeciesDefined(t.name)) << name << ": " << t.name;
    }
    EXPECT_EQ(count, 34);
}

// Elements and charge of every reaction balance; every species a reaction uses is defined.
void CheckReactions(const Database& db, const std::string& label)
{
    std::set<std::string> defined;
    for (const Entry& e : db.species)
        defined.insert(e.name);
    for (const auto& [el, master] : db.masters)
        if (el != "Alkalinity") {
            EXPECT_TRUE(defined.count(master)) << label << ": master species " << master << " of " << el;
        }
    // Left terms count +coef and right terms count -coef. For example, CaCO3 = Ca+2 + CO3-2 sums
    // Ca, C and O to 0, and the charge to 0 - 2 + 2 = 0.
    auto balance = [&](const Entry& e, const std::set<std::string>& known, const std::set<std::string>& elements,
                       bool checkFirstLeft) {
        ASSERT_TRUE(e.reaction.ok) << label << ": " << e.text;
        std::map<std::string, double> total;
        double charge = 0;
        int k = 0;
        for (int side = 0; side < 2; ++side) {
            const std::vector<Term>& terms = side == 0 ? e.reaction.left : e.reaction.right;
            double sign = side == 0 ? 1 : -1;
            for (const Term& t : terms) {
                // `k` advances only on the left side because of `&&`. With checkFirstLeft false,
                // only the first left term is a formula: it is parsed but need not be a known
                // species.
                bool isFormula = side == 0 && k++ == 0 && !checkFirstLeft;
                if (t.name == "e-") {
                    // e- carries charge -1 and no elements. For Fe+3 + e- = Fe+2 the charge is 3 -
                    // 1 - 2 = 0.
                    charge += sign * t.coef * -1;
                    continue;
                }
                if (!isFormula) {
                    EXPECT_TRUE(known.count(t.name)) << label << ": " << e.text << ": " << t.name << " is not defined";
                }
                double z;
                std::map<std::string, double> counts;
                std::string why;
                ASSERT_TRUE(ParseFormula(SplitCharge(t.name, z), elements, counts, &why))
                    << label << ": " << e.text << ": " << why;
                for (auto& [el, n] : counts)
                    total[el] += sign * t.coef * n;
                charge += sign * t.coef * z;
            }
        }
        // Entries marked noCheck still have their terms checked for definition and parsing, but
        // the balance itself is skipped.
        if (e.noCheck)
            return;
        for (auto& [el, n] : total)
            EXPECT_NEAR(n, 0.0, 1e-6) << label << ": " << e.text << " does not balance in " << el;
        EXPECT_NEAR(charge, 0.0, 1e-6) << label << ": " << e.text << " does not balance in charge";
    };
    for (const Entry& e : db.species)
        balance(e, defined, db.baseElements, true);
    for (const Entry& e : db.phases)
        balance(e, defined, db.baseElements, false);
    // Exchange species become known names, and the exchange masters become elements, so terms with
    // exchangers parse. Surface species are handled the same way below.
    std::set<std::string> withX = defined;
    std::set<std::string> elX = db.baseElements;
    for (const Entry& e : db.exchange)
        withX.insert(e.name);
    elX.insert(db.exchangeMasters.begin(), db.exchangeMasters.end());
    for (const Entry& e : db.exchange)
        balance(e, withX, elX, true);
    std::set<std::string> withS = defined;
    std::set<std::string> elS = db.baseElements;
    for (const Entry& e : db.surface)
        withS.insert(e.name);
    elS.insert(db.surfaceMasters.begin(), db.surfaceMasters.end());
    for (const Entry& e : db.surface)
        balance(e, withS, elS, true);
}

TEST_F(DatabaseTables, EveryNitrogenDecouplingGivesAConsistentDatabase)
{
    // Bit 1 decouples NO2, bit 2 decouples N2 and bit 4 decouples NH4, so all 8 combinations are
    // tested. For example, mask 5 keeps N(0) and drops N(3) and N(-3).
    for (int mask = 0; mask < 8; ++mask) {
        bool no2 = mask & 1, n2 = mask & 2, nh4 = mask & 4;
        std::string out = dir_ + "/db_n" + std::to_string(mask) + ".dat";
        ASSERT_EQ(AmmNitDBase(full_, out, no2, n2, nh4), 0);
        Database d = ReadDatabase(FileBytes(out));
        std::string label = "switches " + std::to_string(mask);
        CheckReactions(d, label);
        // The decoupled states are elements of their own; the coupled ones are gone.
        EXPECT_EQ(d.elements.count("Nitrite") == 1, no2) << label;
        EXPECT_EQ(d.elements.count("Nzero") == 1, n2) << label;
        EXPECT_EQ(d.elements.count("Amm") == 1, nh4) << label;
        EXPECT_EQ(d.elements.count("N(3)") == 1, !no2) << label;
        EXPECT_EQ(d.elements.count("N(0)") == 1, !n2) << label;
        EXPECT_EQ(d.elements.count("N(-3)") == 1, !nh4) << label;
        EXPECT_EQ(d.speciesNames.count("NH4+") == 1, !nh4) << label;
        EXPECT_EQ(d.speciesNames.count("AmmH+") == 1, nh4) << label;
        EXPECT_EQ(d.speciesNames.count("NO2-") == 1, !no2) << label;
        EXPECT_EQ(d.speciesNames.count("Nitrite-") == 1, no2) << label;
    }
    PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false;
}

// For each switch combination, a solution named in the decoupled database's terms must load, run
// and return the entered amounts in its selected output.
TEST_F(DatabaseTables, EveryNitrogenDecouplingLoadsAndRuns)
{
    // A water with nitrate, ammonium and nitrite, named as the decoupled database names them.
    for (int mask = 0; mask < 8; ++mask) {
        bool no2 = mask & 1, n2 = mask & 2, nh4 = mask & 4;
        std::string out = dir_ + "/db_run" + std::to_string(mask) + ".dat";
        ASSERT_EQ(AmmNitDBase(full_, out, no2, n2, nh4), 0);
        const std::string nitrite = no2 ? "Nitrite" : "N(3)";
        const std::string ammonium = nh4 ? "Amm" : "N(-3)";
        // High precision output allows the relative tolerance of 1e-6 used below.
        const std::string input = "SELECTED_OUTPUT\n\t-high_precision true\n\t-t N(5) " + ammonium + " " + nitrite +
                                  "\nSOLUTION 0\n\tunits mol/kgw\n\tpH 7.2\n\tNa 2e-3\n\tCl 1e-3 charge\n"
                                  "\tN(5) 5e-4\n\t" + ammonium + " 2e-4\n\t" + nitrite + " 1e-5\nEND\n";
        int id = CreateIPhreeqc();
        ASSERT_GE(id, 0);
        SetSelectedOutputStringOn(id, 1);
        SetErrorStringOn(id, 1);
        ASSERT_EQ(LoadDatabase(id, out.c_str()), 0) << "switches " << mask << ": " << GetErrorString(id);
        ASSERT_EQ(RunString(id, input.c_str()), 0) << "switches " << mask << ": " << GetErrorString(id);
        // The selected output must have exactly two lines: the header and one row for SOLUTION 0.
        ASSERT_EQ(GetSelectedOutputStringLineCount(id), 2) << "switches " << mask;
        std::vector<std::string> head = Words(GetSelectedOutputStringLine(id, 0));
        std::vector<std::string> vals = Words(GetSelectedOutputStringLine(id, 1));
        std::map<std::string, double> row;
        // The "state" column is skipped, so only the other columns go through stod.
        for (size_t i = 0; i < head.size() && i < vals.size(); ++i)
            if (head[i] != "state")
                row[head[i]] = std::stod(vals[i]);
        EXPECT_NEAR(row["N(5)"], 5e-4, 5e-10) << "switches " << mask;
        EXPECT_NEAR(row[ammonium], 2e-4, 2e-10) << "switches " << mask;
        EXPECT_NEAR(row[nitrite], 1e-5, 1e-11) << "switches " << mask;
        DestroyIPhreeqc(id);
    }
    PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false;
}

// Each shipped file is checked on its own, by its first word.
TEST_F(DatabaseTables, NoFileEndsTheDatabaseEarly)
{
    // An END line ends the database for the engine: the add-ons appended after it would be lost.
    for (const char* name : {"wateq4f.dat", "a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"}) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(Lib(name), lines)) << name;
        for (const std::string& l : lines) {
            std::vector<std::string> w = Words(l);
            EXPECT_FALSE(!w.empty() && (w[0] == "END" || w[0] == "end")) << name;
        }
    }
}

// Each add-on is appended alone to the base database, so an add-on that needs another add-on fails
// the reaction checks.
TEST_F(DatabaseTables, EachAddOnNeedsOnlyTheDefaultDatabase)
{
    for (const char* addOn : kAddOns) {
        std::string out = dir_ + "/single_" + addOn;
        ASSERT_EQ(AppendDBase(Lib("wateq4f.dat"), out, Lib(addOn)), 0);
        CheckReactions(ReadDatabase(FileBytes(out)), addOn);
    }
}

} // namespace
