// The engine against the reference cases, named and varied: every value column of every selected-output
// line, by heading, with the program's own default database and with the reference database the cases
// were computed with. Each database reports how many cases it reproduces.
#include "case_compare.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
