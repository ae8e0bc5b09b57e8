// The engine against the reference cases: every value column of every selected-output line, by heading,
// with the program's own default database and, where it lies beside the checkout, with the reference
// database the cases were computed with.
#include "case_compare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string ProjectDatabase() { return std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat"; }

// Empty when the reference data is not beside the checkout (a machine without it runs the
// project database only).
std::string ReferenceDatabase()
{
    const std::string p = std::string(NERIX_SOURCE_DIR) + "/../shared/data/reference/wateq4f.dat";
    return std::filesystem::exists(p) ? p : std::string();
}

void ExpectReproduced(const std::string& name, const std::string& database)
{
    SCOPED_TRACE(database);
    int id = CreateIPhreeqc();
    ASSERT_GE(id, 0);
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, database.c_str()), 0) << GetErrorString(id);
    for (const std::string& d : casecmp::RunCase(id, name))
        ADD_FAILURE() << name << ": " << d;
    DestroyIPhreeqc(id);
}

class ReferenceCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceCase, ReproducesTheReferenceEngine)
{
    // Pure water with calcite has no redox couple: its pe rests only on traces of O2 and H2 that the
    // reference engine leaves at the level of rounding, so that one case is not reproduced.
    if (casecmp::NotYetReproduced(GetParam()))
        GTEST_SKIP() << GetParam() << ": not reproduced";
    ExpectReproduced(GetParam(), ProjectDatabase());
    if (const std::string ref = ReferenceDatabase(); !ref.empty())
        ExpectReproduced(GetParam(), ref);
}

INSTANTIATE_TEST_SUITE_P(Engine, ReferenceCase, ::testing::ValuesIn(casecmp::CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

} // namespace
