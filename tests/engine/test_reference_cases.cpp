// The engine against the reference cases, named and varied: every value column of every selected-output
// line, by heading, with the program's own default database and with the reference database the cases
// were computed with. Each database reports how many cases it reproduces.
#include "case_compare.h"
#include "engine_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ProjectDatabase() { return std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat"; }

// Empty when the reference data is neither beside the checkout nor in the folder NERIX_REFERENCE_DATA
// names (a machine without it runs the project database only).
std::string ReferenceDatabase()
{
    const char* dir = std::getenv("NERIX_REFERENCE_DATA");
    const std::string p = dir && *dir ? std::string(dir) + "/wateq4f.dat"
                                      : std::string(NERIX_SOURCE_DIR) + "/../shared/data/reference/wateq4f.dat";
    return std::filesystem::exists(p) ? p : std::string();
}

void ExpectAllReproduced(const std::string& database)
{
    int id = CreateIPhreeqc();
    ASSERT_GE(id, 0);
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, database.c_str()), 0) << GetErrorString(id);
    const std::vector<std::string> names = casecmp::CaseNames();
    int passed = 0;
    for (const std::string& name : names) {
        const std::vector<std::string> diffs = casecmp::RunCase(id, name);
        if (diffs.empty()) {
            ++passed;
            continue;
        }
        std::string text;
        for (size_t i = 0; i < diffs.size() && i < 6; ++i)
            text += "\n  " + diffs[i];
        if (diffs.size() > 6)
            text += "\n  ... " + std::to_string(diffs.size() - 6) + " more";
        ADD_FAILURE() << name << ":" << text;
    }
    std::printf("%s: %d of %zu cases reproduced\n", database.c_str(), passed, names.size());
    DestroyIPhreeqc(id);
}

TEST(ReferenceCases, ProjectDatabaseReproducesEveryCase) { ExpectAllReproduced(ProjectDatabase()); }

TEST(ReferenceCases, ReferenceDatabaseReproducesEveryCase)
{
    const std::string ref = ReferenceDatabase();
    if (ref.empty())
        GTEST_SKIP() << "the reference database is not beside the checkout";
    ExpectAllReproduced(ref);
}

// Blank-separated words of a text, for comparing inputs whatever their spacing.
std::string Words(const std::string& text)
{
    std::istringstream in(text);
    std::string w, out;
    while (in >> w)
        out += w + " ";
    return out;
}

// The simulations of an input, each up to and with its END line.
std::vector<std::string> Simulations(const std::string& input)
{
    std::vector<std::string> sims(1);
    std::istringstream in(input);
    std::string line;
    while (std::getline(in, line)) {
        sims.back() += line + "\n";
        std::istringstream w(line);
        std::string key;
        if (w >> key && (key == "END" || key == "end"))
            sims.emplace_back();
    }
    if (Words(sims.back()).empty())
        sims.pop_back();
    return sims;
}

// order/NAME: a simulation after others must end in the state it ends in alone. Its last simulation is the
// last one of a named case (compared by its words), whose reference result its last line must reproduce; the
// simulations before it may even have no state. Where that case must be refused (NAME.err), the simulation
// is refused after the others too, with the refusal the case gets on an engine of its own.
void ExpectOrderCasesReproduced(const std::string& database)
{
    EngineInstance e(database);
    ASSERT_EQ(e.loaded, 0) << GetErrorString(e.id);
    const std::string dir = casecmp::CasesDir();
    int compared = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir + "/order")) {
        if (f.path().extension() != ".pqi")
            continue;
        SCOPED_TRACE(f.path().filename().string());
        const std::string input = casecmp::ReadText(f.path().string());
        const std::string last = Words(Simulations(input).back());
        std::string alone;
        for (const std::string& name : casecmp::CaseNames(false)) {
            const std::string words = Words(casecmp::ReadText(dir + "/" + name + ".pqi"));
            if (words.size() >= last.size() && words.compare(words.size() - last.size(), last.size(), last) == 0 &&
                (std::filesystem::exists(dir + "/" + name + ".sel") || std::filesystem::exists(dir + "/" + name + ".err")))
                alone = name;
        }
        ASSERT_FALSE(alone.empty()) << "no named case ends with its last simulation";
        RunString(e.id, input.c_str());
        if (std::filesystem::exists(dir + "/" + alone + ".err")) {
            const EngineInstance own(database);
            const std::string refused = own.Errors(casecmp::ReadText(dir + "/" + alone + ".pqi"));
            ASSERT_NE(refused, "") << alone << " alone is refused";
            EXPECT_NE(std::string(GetErrorString(e.id)).find(refused), std::string::npos)
                << GetErrorString(e.id) << "\nalone: " << refused;
            ++compared;
            continue;
        }
        std::vector<std::string> ref;
        std::istringstream sel(casecmp::ReadText(dir + "/" + alone + ".sel"));
        for (std::string l; std::getline(sel, l);)
            if (!casecmp::Trim(l).empty())
                ref.push_back(l);
        const int n = GetSelectedOutputStringLineCount(e.id);
        ASSERT_GE(n, 2);
        const auto refHead = casecmp::SplitTabs(ref.front()), refLast = casecmp::SplitTabs(ref.back());
        const auto head = casecmp::SplitTabs(GetSelectedOutputStringLine(e.id, 0));
        const auto got = casecmp::SplitTabs(GetSelectedOutputStringLine(e.id, n - 1));
        const std::set<std::string> skipped = casecmp::SkippedColumns(alone);
        for (size_t c = 0; c < refHead.size() && c < refLast.size(); ++c) {
            if (refHead[c] == "sim" || skipped.count(refHead[c]))
                continue; // (the simulation's number is its place in the input)
            const auto at = std::find(head.begin(), head.end(), refHead[c]);
            ASSERT_NE(at, head.end()) << refHead[c];
            const size_t k = static_cast<size_t>(at - head.begin());
            ASSERT_LT(k, got.size());
            EXPECT_EQ(casecmp::CompareValue(refHead[c], refLast[c], got[k]), "") << "as " << alone << " alone";
        }
        ++compared;
    }
    EXPECT_GE(compared, 1);
}

TEST(ReferenceCases, ASimulationEndsAsItDoesAloneWhateverRanBefore)
{
    ExpectOrderCasesReproduced(ProjectDatabase());
    if (!ReferenceDatabase().empty())
        ExpectOrderCasesReproduced(ReferenceDatabase());
}

// A series written as simulations of one input (a titration curve of a sulfide water over the fold of its
// Ca(OH)2 curve, where the polysulfides give a dose a second state, each simulation with USE of the one water)
// ends each simulation as that simulation does as an input of its own, on an engine of its own: in the very
// same state below the fold, and refused past it (where the water's own state ends).
TEST(ReferenceCases, ASeriesOfSimulationsEndsEachAsItsRunAlone)
{
    EngineInstance e(ProjectDatabase());
    ASSERT_EQ(e.loaded, 0);
    const std::string head = "SELECTED_OUTPUT\n -high_precision true\n -t Ca S(-2) S(6)\n -m HS- S2-2\n";
    const std::string water = "SOLUTION 1\n units mol/kgw\n pH 7.0\n pe -3.5\n Na 3e-3 charge\n Cl 1e-3\n"
                              " S(-2) 1e-3\n S(6) 5e-4\n C(4) 1e-3\nEND\n";
    // doses on either side of the fold (pH 7.84 at 1.9010e-4), each next to one of the other
    const std::vector<double> doses = {1.902e-4, 1.90005e-4, 1.9018e-4, 1.901e-4, 1.91e-4, 1.9e-4, 1.95e-4, 1.89e-4, 1.5e-4};
    std::string series = head + water;
    std::vector<std::string> alone;
    for (double d : doses) {
        char step[120];
        std::snprintf(step, sizeof step, "USE solution 1\nREACTION 1\n Ca(OH)2 %.10e\nEND\n", d);
        series += step;
        alone.push_back(head + water + step);
    }
    std::istringstream seriesErrors(e.Errors(series));
    std::vector<std::string> lines;
    for (int i = 1; i < GetSelectedOutputStringLineCount(e.id); ++i)
        lines.emplace_back(GetSelectedOutputStringLine(e.id, i));
    // each line without its simulation number (the first field)
    auto rest = [](const std::string& l) { return l.substr(l.find('\t') + 1); };
    size_t line = 1, answered = 0;
    for (size_t k = 0; k < doses.size(); ++k) {
        SCOPED_TRACE(doses[k]);
        const EngineInstance own(ProjectDatabase());
        const std::string error = own.Errors(alone[k]);
        if (!error.empty()) {
            EXPECT_GT(doses[k], 1.901e-4) << error;
            EXPECT_NE(error.find("the water's own state ends at"), std::string::npos) << error;
            std::string inSeries;
            std::getline(seriesErrors, inSeries);
            EXPECT_EQ(inSeries + "\n", error);
            continue;
        }
        ++answered;
        EXPECT_LE(doses[k], 1.901e-4);
        const int n = GetSelectedOutputStringLineCount(own.id);
        ASSERT_LT(line, lines.size());
        EXPECT_EQ(rest(lines[line++]), rest(GetSelectedOutputStringLine(own.id, n - 1)));
    }
    EXPECT_EQ(line, lines.size());
    EXPECT_EQ(answered, 5u);
}

// Inputs paired with databases of the standard format other than the project's: databases/INPUT.DB.sel
// is the reference result of INPUT.pqi with DB.dat (beside it, or among the reference data).
TEST(ReferenceCases, DatabasesOfTheStandardFormatReproduceTheirCases)
{
    const std::string dir = casecmp::CasesDir() + "/databases";
    int compared = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".sel")
            continue;
        const std::string stem = e.path().stem().string(); // INPUT.DB
        const std::string input = stem.substr(0, stem.find('.'));
        const std::string database = stem.substr(stem.find('.') + 1);
        std::string path = dir + "/" + database + ".dat";
        if (!std::filesystem::exists(path)) {
            const std::string ref = ReferenceDatabase();
            path = ref.empty() ? std::string() : std::filesystem::path(ref).parent_path().string() + "/" + database + ".dat";
            if (path.empty() || !std::filesystem::exists(path)) {
                std::printf("%s: %s.dat is not beside the checkout, not compared\n", stem.c_str(), database.c_str());
                continue;
            }
        }
        int id = CreateIPhreeqc();
        ASSERT_GE(id, 0);
        SetErrorStringOn(id, 1);
        SetSelectedOutputStringOn(id, 1);
        if (LoadDatabase(id, path.c_str()) != 0) {
            ADD_FAILURE() << path << " does not load:\n" << GetErrorString(id);
        } else {
            const std::vector<std::string> diffs = casecmp::RunCase(id, "databases/" + input, "databases/" + stem);
            std::string text;
            for (const std::string& d : diffs)
                text += "\n  " + d;
            EXPECT_TRUE(diffs.empty()) << stem << ":" << text;
            ++compared;
        }
        DestroyIPhreeqc(id);
    }
    EXPECT_GE(compared, 2);
}

} // namespace
