// pH targets with every reagent the target-pH window offers: its acids (the acids and organic acids of the
// reactant table) lower the pH of four waters to 4.5 and 6, its bases (the bases of the table) raise it to
// 8.2 and 9.5, at 10 and 25 °C, on the program's database with its add-ons. A run either reaches the target
// exactly or says why not: the reagent runs out before the target (the state with all of it added, and a
// warning in the log), it would have to be taken out beyond what the water holds, or the database lacks one
// of its elements. A dose is checked without the target: the same reagent added as a plain reaction gives
// the target run's water with all of the dose (its pH and the reagent's element: a mass balance that a wrong
// dose fails) and does not yet pass the target with a part of it (the target is reached by the smallest dose
// that reaches it, not on a later crossing of a titration curve that folds back); for the acids and bases
// of known strength the change of the alkalinity matches the dose (a charge balance).
#include "../engine/case_compare.h"
#include "phre33.h"
#include "sdata.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program's database with the add-ons of organic acids, metals and further species.
std::string DatabaseFile()
{
    const std::string lib = NERIX_SOURCE_DIR "/data/LIB/";
    const std::string path = NERIX_BUILD_DIR "/ph_target_table.dat";
    std::ofstream out(path, std::ios::binary);
    for (const char* f : {"wateq4f.dat", "a_org.dat", "a_met.dat", "a_add.dat"})
        out << casecmp::ReadText(lib + f) << "\n";
    return path;
}

// Atoms of each element in a reactant name: element names are a capital with small letters or '_'
// (Acetate, Dl_tartrate), with counts, parentheses and a hydrate after ':'.
std::map<std::string, double> Atoms(const std::string& f)
{
    std::map<std::string, double> out;
    size_t i = 0;
    auto number = [&](double dflt) {
        size_t j = i;
        while (j < f.size() && (std::isdigit(static_cast<unsigned char>(f[j])) || f[j] == '.'))
            ++j;
        const double v = j > i ? std::stod(f.substr(i, j - i)) : dflt;
        i = j;
        return v;
    };
    std::function<std::map<std::string, double>(char)> group = [&](char close) {
        std::map<std::string, double> g;
        while (i < f.size() && f[i] != close) {
            if (f[i] == '(') {
                ++i;
                auto inner = group(')');
                ++i;
                const double n = number(1.0);
                for (auto& [e, c] : inner)
                    g[e] += c * n;
            } else if (f[i] == ':') {
                ++i;
                const double n = number(1.0);
                auto inner = group('\0');
                for (auto& [e, c] : inner)
                    g[e] += c * n;
            } else if (std::isupper(static_cast<unsigned char>(f[i]))) {
                size_t j = i + 1;
                while (j < f.size() && (std::islower(static_cast<unsigned char>(f[j])) || f[j] == '_'))
                    ++j;
                const std::string e = f.substr(i, j - i);
                i = j;
                g[e] += number(1.0);
            } else
                ++i;
        }
        return g;
    };
    out = group('\0');
    return out;
}

// Equivalents of alkalinity one mole brings, for the reagents whose strength needs no speciation (nitric acid
// is left out: a little of its nitrate turns to N2 at the pe the acid brings, and that takes up protons).
const std::map<std::string, double> kAlkalinity = {
    {"HCl", -1}, {"HBr", -1}, {"HI", -1}, {"HClO4", -1}, {"H2SO4", -2},
    {"NaOH", 1}, {"KOH", 1}, {"LiOH", 1}, {"Ca(OH)2", 2}, {"Ba(OH)2", 2}, {"Sr(OH)2", 2},
    {"CaO", 2}, {"MgO", 2}, {"Mg(OH)2", 2}, {"Na2CO3", 2}, {"K2CO3", 2}, {"NaHCO3", 1}, {"KHCO3", 1},
};

// Parts of a dose that must not yet pass the target.
constexpr double kParts[] = {0.03, 0.2, 0.37, 0.64, 0.83, 0.97};

struct Water {
    const char* name;
    const char* lines;
    double pH; // about
};

const Water kWaters[] = {
    {"pure", " pH 7\n", 7.0},
    {"NaCl", " pH 7\n Na 1e-3\n Cl 1e-3\n", 7.0},
    {"Ca-HCO3", " pH 7.5\n Ca 2e-3\n Alkalinity 4e-3\n", 7.5},
    {"gypsum", " pH 7\n Ca 1.5e-2\n S(6) 1.5e-2\n", 7.0},
};

struct Line {
    std::map<std::string, double> v;
    double at(const std::string& k) const
    {
        auto it = v.find(k);
        return it == v.end() ? NAN : it->second;
    }
};

std::vector<Line> Lines(int id)
{
    std::vector<Line> out;
    const auto fields = [](const char* s) { return casecmp::SplitTabs(s); };
    const int n = GetSelectedOutputStringLineCount(id);
    if (n < 1)
        return out;
    const auto head = fields(GetSelectedOutputStringLine(id, 0));
    for (int i = 1; i < n; ++i) {
        const auto f = fields(GetSelectedOutputStringLine(id, i));
        Line l;
        for (size_t k = 0; k < head.size() && k < f.size(); ++k)
            l.v[head[k]] = std::atof(f[k].c_str());
        out.push_back(l);
    }
    return out;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

TEST(PhTargetTable, EveryReagentOfTheWindowReachesItsTargetOrSaysWhyNot)
{
    // the reagents as the window lists them: acids (type 1) and organic acids (type 5) to lower the pH,
    // bases (type 2) to raise it
    std::vector<std::pair<std::string, bool>> reagents; // name, acid
    std::set<std::pair<std::string, bool>> seen;
    const SDATA_ROW* rows = SDATA::Table(PART_REA);
    for (int r = 0; r <= SDATA::LastRow(PART_REA); ++r) {
        const int t = rows[r].type;
        if (t != 1 && t != 2 && t != 5)
            continue;
        const std::pair<std::string, bool> key{rows[r].name, t != 2};
        if (seen.insert(key).second)
            reagents.push_back(key);
    }
    ASSERT_GT(reagents.size(), 200u);

    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, DatabaseFile().c_str()), 0) << GetErrorString(id);

    int reached = 0, exhausted = 0, refused = 0, runs = 0, alkChecked = 0;
    std::map<std::string, int> reasons;
    std::set<std::string> lacking;          // reagents with an element the database lacks
    std::vector<std::string> unexplained;   // runs that fail without saying why
    // PH_TARGET_LIST=file lists every run with its outcome and dose, to compare two builds run by run
    FILE* list = std::getenv("PH_TARGET_LIST") ? std::fopen(std::getenv("PH_TARGET_LIST"), "w") : nullptr;
    for (const auto& entry : reagents) {
        // named copies, not a structured binding: the lambdas below capture the name
        const std::string& reagent = entry.first;
        const bool acid = entry.second;
        const auto atoms = Atoms(reagent);
        std::string marker; // an element of the reagent other than H and O
        for (auto& [e, c] : atoms)
            if (e != "H" && e != "O" && c > 0) {
                marker = e;
                break;
            }
        for (const Water& w : kWaters)
            for (const double target : acid ? std::vector<double>{4.5, 6.0} : std::vector<double>{8.2, 9.5})
                for (const double temp : {10.0, 25.0}) {
                    ++runs;
                    char head[256];
                    std::snprintf(head, sizeof head,
                                  "SELECTED_OUTPUT\n -high_precision true\n -alkalinity true\n -water true\n"
                                  " -t %s\n -e Fix_H\nPHASES\n Fix_H\n H+ = H+\n log_k 0\n"
                                  "SOLUTION 0\n units mol/kgw\n temp %g\n",
                                  marker.empty() ? "" : marker.c_str(), temp);
                    char tail[200];
                    std::snprintf(tail, sizeof tail, "EQUILIBRIUM_PHASES 1\n Fix_H %.3f %s\nEND\n", -target,
                                  reagent.c_str());
                    const std::string input = std::string(head) + w.lines + tail;
                    const std::string what = reagent + " to pH " + std::to_string(target).substr(0, 3) + ", " +
                                             w.name + " water, " + std::to_string(int(temp)) + " C";
                    SCOPED_TRACE(what);
                    const int errors = RunString(id, input.c_str());
                    if (errors) {
                        const std::string e = GetErrorStringLine(id, 0);
                        if (list)
                            std::fprintf(list, "%s\terror\t%s\n", what.c_str(), e.c_str());
                        EXPECT_EQ(e.rfind("ERROR: ", 0), 0u) << e;
                        const bool reason = Contains(e, "cannot be reached") || Contains(e, "is not defined") ||
                                            Contains(e, "neither a phase nor a formula");
                        if (reason) {
                            ++refused;
                            const bool reach = Contains(e, "cannot be reached");
                            ++reasons[reach ? "out of reach" : "not in the database"];
                            if (!reach)
                                lacking.insert(reagent);
                        } else
                            unexplained.push_back(what + ": " + e);
                        continue;
                    }
                    const auto lines = Lines(id);
                    ASSERT_EQ(lines.size(), 2u);
                    const Line& a = lines[0];
                    const Line& b = lines[1];
                    // the reagent added as a plain reaction: the state it gives, NaN where it cannot be solved
                    auto plain = [&](double amount) {
                        char reaction[160];
                        std::snprintf(reaction, sizeof reaction, "REACTION 1\n %s %.12e\nEND\n", reagent.c_str(),
                                      amount);
                        if (RunString(id, (std::string(head) + w.lines + reaction).c_str()) != 0)
                            return Line{};
                        return Lines(id).back();
                    };
                    // a part of the dose leaves the pH on the side of the target the water starts on
                    auto notYetPassed = [&](double amount) {
                        for (const double part : kParts) {
                            const double pH = plain(part * amount).at("pH");
                            EXPECT_GT((pH - target) * (a.at("pH") - target), 0.0)
                                << part << " of " << amount << " mol gives pH " << pH;
                        }
                    };
                    const double dose = -b.at("d_Fix_H");
                    if (list)
                        std::fprintf(list, "%s\t%s\t%.9g\t%.6f\n", what.c_str(),
                                     std::fabs(b.at("pH") - target) > 1e-6 ? "used up" : "reached", dose, b.at("pH"));
                    if (std::fabs(b.at("pH") - target) > 1e-6) {
                        // the reagent ran out on the way: all of it added, the pH moved toward the target,
                        // and the log says so
                        ++exhausted;
                        EXPECT_TRUE(Contains(GetLogString(id), "is used up")) << GetLogString(id);
                        EXPECT_NEAR(dose, 10.0, 1e-9);
                        EXPECT_LT(std::fabs(b.at("pH") - target), std::fabs(a.at("pH") - target) + 1e-6);
                        notYetPassed(dose);
                        continue;
                    }
                    ++reached;
                    EXPECT_GT(dose, 0.0);
                    EXPECT_LE(dose, 10.0);
                    notYetPassed(dose);
                    // all of the dose gives the target's pH, and the reagent's element in the water is what
                    // was there and what the dose brought
                    const Line all = plain(dose);
                    EXPECT_NEAR(all.at("pH"), target, 1e-6) << "with " << dose << " mol as a plain reaction";
                    if (!marker.empty()) {
                        const double before = a.at(marker) * a.at("mass_H2O");
                        const double after = b.at(marker) * b.at("mass_H2O");
                        const double brought = atoms.at(marker) * dose;
                        EXPECT_NEAR(after - before, brought, 1e-5 * (brought + before) + 1e-15) << marker;
                        EXPECT_NEAR(all.at(marker) * all.at("mass_H2O"), after, 1e-6 * after + 1e-15) << marker;
                    }
                    const auto alk = kAlkalinity.find(reagent);
                    if (alk != kAlkalinity.end()) {
                        ++alkChecked;
                        const double change = b.at("Alk") * b.at("mass_H2O") - a.at("Alk") * a.at("mass_H2O");
                        EXPECT_NEAR(change, alk->second * dose, 1e-6 * std::fabs(alk->second * dose) + 1e-12);
                    }
                }
    }
    std::printf("pH targets: %d runs; %d reached (%d with the alkalinity checked), %d with the reagent used up,"
                " %d refused (%d out of reach, %d with an element the database lacks), %zu failed without a"
                " reason\n",
                runs, reached, alkChecked, exhausted, refused, reasons["out of reach"], reasons["not in the database"],
                unexplained.size());
    std::printf("reagents with an element the database lacks:");
    for (const std::string& r : lacking)
        std::printf(" %s", r.c_str());
    std::printf("\nruns that failed without a reason:\n");
    for (const std::string& u : unexplained)
        std::printf("  %s\n", u.c_str());
    if (list)
        std::fclose(list);
    // Every run of the table reaches its target or says why not.
    EXPECT_EQ(unexplained.size(), 0u);
    // The shipped data define every element of the reagents the window offers.
    EXPECT_TRUE(lacking.empty());
    DestroyIPhreeqc(id);
}

} // namespace
