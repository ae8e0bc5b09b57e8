// Checks every row of the built-in tables: sizes, type codes, masses, element lists, and the
// molar mass of each phase, species and reactant against the mass of its formula.
#include "sdata.h"
#include "sp.h"
#include "test_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds the failure label from table code, row index and row name, so a failing check points at
// its row.
std::string Row(int type, int r)
{
    return std::string(SDATA::Code(type)) + " row " + std::to_string(r) + " " + SDATA::Table(type)[r].name;
}

// Formula masses from the element masses of the element table. A token is an element-table name
// without redox state (so "Citrate" or "Cyanide" count as one group), O taken from O(0); the
// longest name that fits wins. Handles parentheses, decimal counts, hydrates after ':', a
// final charge and a final state mark such as "(s)".
class FormulaMass {
public:
    // Keys masses by element-table names that have no redox state, keeping the first row when a
    // name repeats. The "O(0)" row supplies "O", since names with '(' are skipped. Tokens are
    // sorted longest first so the first match is the longest; in "CaCO3", "Ca" is tried before
    // "C".
    FormulaMass()
    {
        const SDATA_ROW* e = SDATA::Table(PART_ELM);
        for (int r = 0; r <= SDATA::LastRow(PART_ELM); ++r) {
            std::string n = e[r].name;
            if (n.find('(') == std::string::npos && !mass_.count(n))
                mass_[n] = e[r].mass;
            if (n == "O(0)")
                mass_["O"] = e[r].mass;
        }
        for (auto& [n, m] : mass_)
            tokens_.push_back(n);
        // Unequal-length order is all that matters here: two distinct tokens of equal length
        // cannot both match at one position.
        std::sort(tokens_.begin(), tokens_.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }

    // Cuts the charge, then trailing blanks, then a state mark, and splits the rest at ':'. The
    // first part has count 1; each later part starts with its count. For example, "Na2CO3:10H2O"
    // gives Na2CO3 + 10 × H2O. A part not read to its end throws.
    double operator()(std::string f) const
    {
        // charge
        size_t end = f.size();
        // Trailing digits are dropped only together with a sign before them. "SO4-2" becomes
        // "SO4", while "CaCO3" keeps its 3 because 'O' precedes it.
        while (end > 0 && std::isdigit(static_cast<unsigned char>(f[end - 1])))
            --end;
        if (end > 0 && (f[end - 1] == '+' || f[end - 1] == '-'))
            f.resize(end - 1);
        while (!f.empty() && f.back() == ' ')
            f.pop_back();
        // state mark
        if (!f.empty() && f.back() == ')') {
            size_t open = f.rfind('(');
            bool lower = open != std::string::npos && open + 1 < f.size() - 1;
            for (size_t i = open + 1; lower && i + 1 < f.size(); ++i)
                lower = std::islower(static_cast<unsigned char>(f[i]));
            if (lower)
                f.resize(open);
        }
        double total = 0;
        std::stringstream parts(f);
        std::string part;
        bool first = true;
        while (std::getline(parts, part, ':')) {
            size_t pos = 0;
            double coef = 1;
            if (!first)
                coef = number(part, pos);
            first = false;
            // group stops at ')' or at the end. A stray ')' at top level leaves pos short and
            // triggers the throw below.
            total += coef * group(part, pos);
            if (pos != part.size())
                throw std::runtime_error("cannot read " + f);
        }
        return total;
    }

private:
    // Reads digits and dots from pos. When none are found it returns 1, so "H2O" reads O with
    // count 1.
    static double number(const std::string& s, size_t& pos)
    {
        size_t start = pos;
        while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.'))
            ++pos;
        return pos == start ? 1.0 : std::stod(s.substr(start, pos - start));
    }

    // Recursive descent: '(' opens a nested group that must close with ')', and its mass is
    // multiplied by the count after it. "Fe(OH)3" gives Fe + 3 × (O + H). An element token takes
    // the count that follows it.
    double group(const std::string& s, size_t& pos) const
    {
        double m = 0;
        while (pos < s.size() && s[pos] != ')') {
            if (s[pos] == '(') {
                ++pos;
                double inner = group(s, pos);
                if (pos >= s.size() || s[pos] != ')')
                    throw std::runtime_error("unbalanced " + s);
                ++pos;
                m += inner * number(s, pos);
                continue;
            }
            auto tok = std::find_if(tokens_.begin(), tokens_.end(), [&](const std::string& t) { return s.compare(pos, t.size(), t) == 0; });
            if (tok == tokens_.end())
                throw std::runtime_error("unknown element in " + s.substr(pos));
            pos += tok->size();
            m += mass_.at(*tok) * number(s, pos);
        }
        return m;
    }

    std::map<std::string, double> mass_;
    std::vector<std::string> tokens_;
};

// The first row of the table with the name; the row after the last when there is none.
int RowOf(int type, const std::string& name)
{
    int r = 0;
    while (r <= SDATA::LastRow(type) && SDATA::Table(type)[r].name != name)
        ++r;
    return r;
}

// Counts the rows whose type equals key; the comparison adds 0 or 1.
int CountType(int type, int key)
{
    int n = 0;
    for (int r = 0; r <= SDATA::LastRow(type); ++r)
        n += SDATA::Table(type)[r].type == key;
    return n;
}

// Splits at whitespace. It is used for the space-separated element lists in namE.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> w;
    std::stringstream ss(text);
    std::string x;
    while (ss >> x)
        w.push_back(x);
    return w;
}

} // namespace

// For each of the seven types, checks the generated count, code and row pointer. Exactly one of
// SDATA_E, SDATA_P and SDATA_R must report rows for the type.
TEST(SdataTables, SizesCodesAndHolders)
{
    // the numbers of rows that the generator wrote with the tables
    const int rows[] = {SDATA_CNS_COUNT, SDATA_ELM_COUNT, SDATA_PHS_COUNT, SDATA_ION_COUNT,
                        SDATA_EXC_COUNT, SDATA_REA_COUNT, SDATA_SUR_COUNT};
    const SDATA_ROW* first[] = {SDATA_CNS_ROWS, SDATA_ELM_ROWS, SDATA_PHS_ROWS, SDATA_ION_ROWS,
                                SDATA_EXC_ROWS, SDATA_REA_ROWS, SDATA_SUR_ROWS};
    const char* codes[] = {"CNS", "ELM", "PHS", "ION", "EXC", "REA", "SUR"};
    for (int t = 0; t <= 6; ++t) {
        EXPECT_EQ(SDATA::LastRow(t), rows[t] - 1);
        EXPECT_STREQ(SDATA::Code(t), codes[t]);
        // ASSERT stops here because the loop below indexes this pointer.
        ASSERT_EQ(SDATA::Table(t), first[t]);
        int holders = (SDATA_E::LastRow(t) >= 0) + (SDATA_P::LastRow(t) >= 0) + (SDATA_R::LastRow(t) >= 0);
        EXPECT_EQ(holders, 1) << t;
        for (int r = 0; r < rows[t]; ++r) {
            const SDATA_ROW& row = SDATA::Table(t)[r];
            // The pointers are tested before a std::string is built from one, which needs a
            // non-null pointer.
            ASSERT_TRUE(row.name && row.nam2 && row.namE) << Row(t, r);
            EXPECT_NE(std::string(row.name), "") << Row(t, r);
        }
    }
    // Types outside 0..6 give a null table, last row -1 and code "NULL".
    for (int t : {-1, 7, 100}) {
        EXPECT_EQ(SDATA::Table(t), nullptr);
        EXPECT_EQ(SDATA::LastRow(t), -1);
        EXPECT_STREQ(SDATA::Code(t), "NULL");
    }
    EXPECT_EQ(SDATA_E::LastRow(PART_CNS), SDATA_CNS_COUNT - 1);
    EXPECT_EQ(SDATA_E::LastRow(PART_ION), SDATA_ION_COUNT - 1);
    EXPECT_EQ(SDATA_P::LastRow(PART_EXC), SDATA_EXC_COUNT - 1);
    EXPECT_EQ(SDATA_P::LastRow(PART_SUR), SDATA_SUR_COUNT - 1);
    EXPECT_EQ(SDATA_R::LastRow(PART_ELM), -1);
}

TEST(SdataTables, ConstantsTable)
{
    // Rows from 26 on ("#fixH" and later) have type 1, earlier rows type 0. All rows have zero
    // mass and F1 and an empty namE.
    const SDATA_ROW* c = SDATA::Table(PART_CNS);
    EXPECT_STREQ(c[0].name, "units");
    EXPECT_STREQ(c[1].nam2, "\xB0" "C"); // code page 1252
    EXPECT_STREQ(c[14].nam2, "m\xB3");
    EXPECT_STREQ(c[26].name, "#fixH");
    EXPECT_STREQ(c[26].nam2, "Fix_H");
    EXPECT_STREQ(c[40].name, "#bioB");
    for (int r = 0; r <= SDATA::LastRow(PART_CNS); ++r) {
        EXPECT_EQ(c[r].mass, 0) << Row(0, r);
        EXPECT_EQ(c[r].F1, 0) << Row(0, r);
        EXPECT_STREQ(c[r].namE, "") << Row(0, r);
        EXPECT_EQ(c[r].type, r >= 26 ? 1 : 0) << Row(0, r);
    }
}

TEST(SdataTables, ElementsTable)
{
    const SDATA_ROW* e = SDATA::Table(PART_ELM);
    // On a repeated name the later row's type overwrites the earlier one.
    std::map<std::string, int> typeOf;
    for (int r = 0; r <= SDATA::LastRow(PART_ELM); ++r) {
        EXPECT_GT(e[r].mass, 0) << Row(1, r);
        EXPECT_STREQ(e[r].namE, "") << Row(1, r);
        EXPECT_TRUE(std::set<int>({0, 1, 5, 6, -1}).count(e[r].type)) << Row(1, r);
        typeOf[e[r].name] = e[r].type;
    }
    // a redox state is main or trace as its element is; only two chlorine states have a type of their own
    // (O(0) has no element row)
    for (auto& [name, type] : typeOf) {
        // at() throws if a state's base element has no row, so any exception here would surface as
        // a test failure.
        const size_t open = name.find('(');
        if (open != std::string::npos && name != "Cl(-1)" && name != "Cl(1)" && name != "O(0)") {
            EXPECT_EQ(type, typeOf.at(name.substr(0, open))) << name;
        }
    }
    const std::pair<const char*, int> types[] = {
        {"Ca", 0}, {"N(5)", 0}, {"Li", 0}, {"Tl(3)", 0}, {"Cyanide", 0}, {"U(6)", 1}, {"Ba", 1}, {"Cr(6)", 1},
        {"Sn", 1}, {"Cl(-1)", -1}, {"Cl(0)", 0}, {"Cl(1)", -1}, {"Formate", 5}, {"Citrate", 5}, {"Edta", 5},
        {"Methoxide", 6}, {"Ethyleneglycolate", 6}};
    for (auto& [name, type] : types)
        EXPECT_EQ(typeOf.at(name), type) << name;
    // the organic-acid anions from formate to EDTA, then the alcoholates
    for (int r = RowOf(PART_ELM, "Formate"); r <= RowOf(PART_ELM, "Ethyleneglycolate"); ++r)
        EXPECT_EQ(e[r].type, r < RowOf(PART_ELM, "Methoxide") ? 5 : 6) << Row(1, r);
    EXPECT_STREQ(e[170].name, "Ethyleneglycolate");
    EXPECT_STREQ(e[10].nam2, "DIC");
    EXPECT_EQ(SP::TableText(PART_ELM, "Nitrite", 1), "NO2 ");
    EXPECT_EQ(SP::TableText(PART_ELM, "Amm", 1), "NH4 ");
    EXPECT_EQ(e[21].F1, -1);  // N(5)
    EXPECT_EQ(e[1].F1, 3);    // Al
    EXPECT_EQ(SP::TableText(PART_ELM, "Polyhb", 0), "Polyhb");
    for (const char* big : {"Polyhb", "Biox", "Bior"}) {
        for (int r = 0; r <= SDATA::LastRow(PART_ELM); ++r) {
            if (std::string(e[r].name) == big) {
                EXPECT_EQ(e[r].mass, 1000000);
            }
        }
    }
}

TEST(SdataTables, PhasesTable)
{
    FormulaMass fm;
    const SDATA_ROW* p = SDATA::Table(PART_PHS);
    int extension = 0;
    for (int r = 0; r <= SDATA::LastRow(PART_PHS); ++r) {
        std::string name = p[r].name, f = p[r].nam2;
        SCOPED_TRACE(Row(2, r));
        EXPECT_GT(p[r].mass, 0);
        ASSERT_NE(f, "");
        // Rows ending in "(e)" hold a reaction in nam2. The mineral formula is the text before " =
        // " and then before " + ". "Zr(OH)4 + 4H+ = Zr+4 + 4H2O" gives "Zr(OH)4".
        bool ext = name.size() > 3 && name.compare(name.size() - 3, 3, "(e)") == 0;
        if (ext) {
            ++extension;
            EXPECT_EQ(p[r].type, 2);
            EXPECT_NE(p[r].F1, 0);
            EXPECT_NE(f.find(" = "), std::string::npos);
            f = f.substr(0, f.find(" = "));
            f = f.substr(0, f.find(" + "));
        } else if (name != "Radium") {
            EXPECT_EQ(p[r].F1, 0);
        }
        // These two carry mass 1 instead of a formula mass, so the mass check is skipped for them.
        if (name == "CO2(g)" || name == "Radium") {
            EXPECT_EQ(p[r].mass, 1);
            continue;
        }
        EXPECT_NEAR(p[r].mass, fm(f), 0.01) << f;
        // AlF3 is the only checked phase with a namE.
        EXPECT_STREQ(p[r].namE, name == "AlF3" ? "Al F" : "");
    }
    // the extension phases and radium are the phases of type 2
    EXPECT_GT(extension, 0);
    // Radium adds the one type-2 row that is not an extension phase.
    EXPECT_EQ(CountType(PART_PHS, 2), extension + 1);
    EXPECT_EQ(SP::TableText(PART_PHS, "CO2(g)", 0), "CO2(g)");
    EXPECT_EQ(p[362].type, 4);
    EXPECT_STREQ(p[363].nam2, "Ra");
    EXPECT_STREQ(p[1].nam2, "CaCO3");
    EXPECT_NEAR(p[1].mass, 100.0893, 1e-9);
    EXPECT_EQ(CountType(PART_PHS, 1948), 1);
    EXPECT_EQ(SP::TableText(PART_PHS, "Zr(OH)4am(e)", 1), "Zr(OH)4 + 4H+ = Zr+4 + 4H2O");
    EXPECT_EQ(SP::TableText(PART_PHS, "Eucryptite(e)", 1), "LiAlSiO4 + 2H+ = Al+3 + Li+ + H2SiO4-2");
    // Init takes a blank-separated name list; F1(i) is the value for the i-th listed phase.
    SP list;
    list.Init(PART_PHS, "Zr(OH)4am(e) Borax(e) ", " ");
    EXPECT_DOUBLE_EQ(list.F1(0), -3.41);
    EXPECT_DOUBLE_EQ(list.F1(1), 12.0395);
}

TEST(SdataTables, DuplicateNamesAsTransferred)
{
    // Per type, the names that occur exactly twice must be this set, and no name may occur three
    // times.
    const std::map<int, std::set<std::string>> twice = {
        {PART_PHS, {"Co(OH)2", "CoCO3", "MnCl2:4H2O", "Cinnabar", "Metacinnabar", "Natron"}},
        {PART_ION, {"MgF+", "MnF+", "CdSO4", "Cu(Cyanide)2-"}},
        {PART_REA, {"Na2SO3", "K2CO3", "KNO3", "Mn(NO3)2", "CoSO4"}},
        {PART_ELM, {}}, {PART_EXC, {}}, {PART_SUR, {}}, {PART_CNS, {}},
    };
    for (auto& [type, names] : twice) {
        std::map<std::string, std::vector<int>> rows;
        for (int r = 0; r <= SDATA::LastRow(type); ++r)
            rows[SDATA::Table(type)[r].name].push_back(r);
        std::set<std::string> found;
        for (auto& [n, rs] : rows) {
            EXPECT_LE(rs.size(), 2u) << n;
            if (rs.size() == 2)
                found.insert(n);
        }
        EXPECT_EQ(found, names) << SDATA::Code(type);
        if (type == PART_PHS) {
            for (const std::string& n : names) {
                const SDATA_ROW& a = SDATA::Table(type)[rows[n][0]];
                const SDATA_ROW& b = SDATA::Table(type)[rows[n][1]];
                // Each repeated phase must differ in formula or in mass.
                EXPECT_TRUE(std::string(a.nam2) != b.nam2 || a.mass != b.mass) << n;
            }
        }
    }
    EXPECT_EQ(SP::TableText(PART_PHS, "Natron", 1), "Na2CO3:H2O");
}

TEST(SdataTables, DissolvedSpeciesTable)
{
    FormulaMass fm;
    const SDATA_ROW* s = SDATA::Table(PART_ION);
    for (int r = 0; r <= SDATA::LastRow(PART_ION); ++r) {
        SCOPED_TRACE(Row(3, r));
        EXPECT_GT(s[r].mass, 0);
        EXPECT_EQ(s[r].F1, 0);
        // Mass is checked against the formula in nam2. namE may only name element-table rows, and
        // is empty exactly for H+, OH-, H2O and H2.
        EXPECT_NEAR(s[r].mass, fm(s[r].nam2), 0.01);
        for (const std::string& el : Words(s[r].namE))
            EXPECT_TRUE(SP::IsTableName(PART_ELM, el)) << el;
        std::string n = s[r].name;
        bool bare = n == "H+" || n == "OH-" || n == "H2O" || n == "H2";
        EXPECT_EQ(std::string(s[r].namE).empty(), bare);
    }
    const std::pair<const char*, const char*> examples[] = {
        {"AlSO4+", "Al S(6)"}, {"FeHCO3+", "Fe(2) C(4)"}, {"NH4Fe(Cyanide)6-3", "Cyanide N(-3) Fe(2)"},
        {"CaPhthalate", "Phthalate Ca"}, {"S-2", "S(-2)"}, {"Fe+3", "Fe(3)"}, {"NO3-", "N(5)"},
        {"NH4+", "N(-3)"}, {"UO2+2", "U(6)"}, {"MnO4-", "Mn(7)"}, {"CuCl2-", "Cu(1) Cl"}, {"H3AsO3", "As(3)"},
        {"HSO3-", "S(4)"}, {"CH4", "C(-4)"}, {"O2", "O(0)"}, {"Cr(NH3)6+3", "Cr(3) N(-3)"},
        {"AmmH+", "Amm"}, {"CaCitrate-", "Citrate Ca"}, {"SeO4-2", "Se(6)"}, {"Tl+", "Tl(1)"}};
    for (auto& [name, els] : examples)
        EXPECT_EQ(SP::TableText(PART_ION, name, 2), els) << name;
    EXPECT_EQ(SP::TableText(PART_ION, "Cyanide-", 1), "CN-");
    EXPECT_EQ(SP::TableText(PART_ION, "H3PO4", 1), "H3PO4 ");
    EXPECT_EQ(SP::TableText(PART_ION, "AmmHFe(Cyanide)6-3", 1), "NH4Fe(CN)6-3");
    EXPECT_EQ(CountType(PART_ION, 6), 6);
    int organic = 0;
    for (int r = 0; r <= SDATA::LastRow(PART_ION); ++r)
        organic += s[r].type == 5;
    // HFormate .. Tosylate-, without the four phthalate complexes
    int first = 0, last = 0;
    for (int r = 0; r <= SDATA::LastRow(PART_ION); ++r) {
        if (std::string(s[r].name) == "HFormate")
            first = r;
        if (std::string(s[r].name) == "Tosylate-")
            last = r;
    }
    // Every type-5 row lies from HFormate to Tosylate-, except the four phthalate complexes.
    EXPECT_EQ(organic, last - first + 1 - 4);
    // Together with the counts above, this means every species row has type 0, 5 or 6.
    EXPECT_EQ(CountType(PART_ION, 0), SDATA_ION_COUNT - organic - 6);
}

TEST(SdataTables, ExchangeAndSurfaceTables)
{
    const SDATA_ROW* x = SDATA::Table(PART_EXC);
    // Exchange rows have type 1 to 3, a positive mass and an equation containing " = ".
    for (int r = 0; r <= SDATA::LastRow(PART_EXC); ++r) {
        EXPECT_GT(x[r].mass, 0) << Row(4, r);
        EXPECT_GE(x[r].type, 1) << Row(4, r);
        EXPECT_LE(x[r].type, 3) << Row(4, r);
        EXPECT_NE(std::string(x[r].nam2).find(" = "), std::string::npos) << Row(4, r);
    }
    EXPECT_STREQ(x[5].nam2, "R+ + 0.25UO2SO4 = R(UO2)0.25(SO4)0.75 - 0.5SO4-2");
    EXPECT_EQ(x[30].type, 3);
    EXPECT_DOUBLE_EQ(x[7].mass, 411.8398);
    const SDATA_ROW* s = SDATA::Table(PART_SUR);
    for (int r = 0; r <= SDATA::LastRow(PART_SUR); ++r) {
        std::string n = s[r].name;
        EXPECT_EQ(std::string(s[r].nam2), n);
        // Surface rows repeat their name in nam2. Only the two Hfo OH sites have a mass (600); all
        // have type 0.
        EXPECT_EQ(s[r].mass, (n == "Hfo_sOH" || n == "Hfo_wOH") ? 600 : 0) << n;
        EXPECT_EQ(s[r].type, 0);
    }
    EXPECT_STREQ(s[57].name, "Hfo_wPhen");
}

TEST(SdataTables, ReactantsTable)
{
    FormulaMass fm;
    const SDATA_ROW* a = SDATA::Table(PART_REA);
    const std::set<int> groups = {-1, 0, 1, 2, 3, 5, 6, 9};
    for (int r = 0; r <= SDATA::LastRow(PART_REA); ++r) {
        std::string n = a[r].name;
        SCOPED_TRACE(Row(5, r));
        EXPECT_TRUE(groups.count(a[r].type));
        EXPECT_NE(std::string(a[r].nam2), "");
        EXPECT_NE(std::string(a[r].namE), "");
        EXPECT_EQ(a[r].F1, 0);
        // A prefix test: rfind from 0 can only match at the start.
        if (n.rfind("Reac_Phas_0", 0) == 0) {
            EXPECT_EQ(a[r].type, -1);
            EXPECT_STREQ(a[r].nam2, "Mineral");
            continue; // the slots take their mass from the phase they are bound to
        }
        EXPECT_GT(a[r].mass, 0);
        // For other reactants the name itself is the formula.
        EXPECT_NEAR(a[r].mass, fm(n), 0.01);
    }
    EXPECT_EQ(CountType(PART_REA, -1), 8);
    EXPECT_STREQ(a[392].name, "Reac_Phas_01");
    EXPECT_EQ(SP::TableText(PART_REA, "CaCO3", 1), "Calciumcarbonat (Calcit)");
    EXPECT_EQ(SP::TableText(PART_REA, "CaCO3", 2), "calcium carbonate (calcite)");
    EXPECT_EQ(SP::TableText(PART_REA, "NaCl", 1), "Natriumchlorid (Kochsalz)");
    EXPECT_EQ(SP::TableText(PART_REA, "NaCl", 2), "sodium chloride");
    // If the name in column 0 is not "H2SO4", the value 0 makes the check fail.
    EXPECT_NEAR(SP::TableText(PART_REA, "H2SO4", 0) == "H2SO4" ? fm("H2SO4") : 0, 98.0776, 0.01);
}

TEST(SdataTables, FormulaMassOfTheCheckerItself)
{
    FormulaMass fm;
    EXPECT_NEAR(fm("CaCO3"), 100.0893, 1e-9);
    EXPECT_NEAR(fm("Na2CO3:10H2O"), 286.1429, 1e-9);
    EXPECT_NEAR(fm("SO4-2"), 96.0616, 1e-9);
    EXPECT_NEAR(fm("HCitrate-2"), 190.108, 1e-9);
    EXPECT_NEAR(fm("Co(OH)2(s)"), fm("Co(OH)2"), 1e-12);
    // "Xq2" has no element token, so group throws.
    EXPECT_THROW(fm("Xq2"), std::runtime_error);
}

// The working database's weights as the engine takes them (figures by hand from the database's
// element weights: H 1.008, C 12.0111, O 16, Ca 40.08, S 32.064, Fe 55.847, Si 28.0843, N 14.0067).
TEST(DatabaseWeights, GramFormulaWeightsAndFormulas)
{
    const std::pair<const char*, double> elements[] = {
        {"C(4)", 61.0173}, {"C(+4)", 61.0173}, {"C", 61.0173}, {"N(5)", 14.0067}, {"N(-3)", 14.0067},
        {"Si", 60.0843},   {"S(6)", 96.0616},  {"S(+6)", 96.0616}, {"Ca", 40.08},  {"Mn(7)", 54.938},
        {"Xx", 0},         {"Fe(9)", 55.847}, // a state the database lacks: its element's, as the engine takes it
    };
    // A state written with '+' gives the same weight as without. An unknown name gives 0.
    for (const auto& [name, gfw] : elements)
        EXPECT_NEAR(DatabaseGfw(name), gfw, 1e-9) << name;
    // Unlike FormulaMass, malformed input gives 0 rather than throwing. This covers an unbalanced
    // parenthesis, an empty text, an unknown element and a formula nested ten levels deep.
    const std::pair<const char*, double> formulas[] = {
        {"HCO3", 61.0191},           {"HCO3-", 61.0191}, {"SiO2", 60.0843},     {"NO3-", 62.0067},
        {"CaSO4:2H2O", 172.176},     {"Fe(OH)3", 106.871}, {"SO4-2", 96.064},   {"Xq", 0},
        {"Ca(", 0},                  {"((((((((((Ca))))))))))", 0}, {"", 0},    {"Ca)", 0},
    };
    for (const auto& [formula, weight] : formulas)
        EXPECT_NEAR(DatabaseFormulaWeight(formula), weight, 1e-6) << formula;
    // A fractional count is read in the C form under a German desktop too (bassanite, CaSO4:0.5H2O).
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // Within each pass the locale is switched, and "0.5" must still read as one half.
        ScopedLocale scoped(locale);
        EXPECT_NEAR(DatabaseFormulaWeight("CaSO4:0.5H2O"), 145.152, 1e-6) << locale;
    }
}
