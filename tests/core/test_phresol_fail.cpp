// Engine runs that fail: a database the engine refuses, an input the engine rejects. The run
// names its result "no_convergence", keeps the result's values, prints the input for
// inspection, dumps the engine's errors and logs the failure.
#include "phresol.h"
#include "sol.h"
#include "sol_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using soltest::ScratchDir;

namespace {

class PhresolFail : public ::testing::Test {
protected:
    void SetUp() override
    {
        SOL::SetDataDir(dir_.Path(""));
        SetEngineTmpDir(dir_.Path(""));
    }
    void TearDown() override
    {
        SetEngineTmpDir("");
        PHRE::DatabasePath.clear();
        SOL::SetDataDir("");
        SOL::FreeDefaultNames();
    }

    static void MakeWater(SOL& w)
    {
        FillWater(w, {"w", 25, 7, 4, {{"Ca", 1}, {"Cl", 2}}, ""});
    }

    // The files and lines a failed run leaves behind, for a run that was the object's first.
    void ExpectFailureReported(PHRESOL& e, SOL& result, int n, const std::string& input) const
    {
        EXPECT_GT(n, 0);
        EXPECT_EQ(result.name, "no_convergence");
        EXPECT_EQ(result.Const("pH"), 5.5); // values untouched
        EXPECT_EQ(e.HasError(), 1);
        EXPECT_EQ(e.RunCounter, 1);
        EXPECT_EQ(dir_.Read("p_ERR_from_PhreeqC_1.inp"), soltest::CrLf(input));
        EXPECT_EQ(dir_.Read("phre"), soltest::CrLf(input));
        EXPECT_EQ(dir_.Read("error.inp").rfind("ERROR: ", 0), 0u) << dir_.Read("error.inp");
        EXPECT_TRUE(std::filesystem::exists(dir_.Path("phre.log")));
        const std::string log = dir_.ErrorLog();
        EXPECT_NE(log.find("PHRE_CONV: p=1\tfrom_PhreeqC\r\n"), std::string::npos) << log;
    }

    ScratchDir dir_{"phresol_fail"};
};

} // namespace

TEST_F(PhresolFail, DatabaseThatFailsToLoadIsReported)
{
    dir_.Write("db.dat", "# a database without a single species\n");
    PHRE::DatabasePath = dir_.Path("db.dat");
    PHRESOL e;
    SOL w, result;
    MakeWater(w);
    result.SetConst("pH", 5.5);
    const std::string input = e.BuildInput(&w, 0, 0, "Chrg_inp");
    const int n = e.Run(result, &w, 0, 0, "Chrg_inp");
    ExpectFailureReported(e, result, n, input);
    EXPECT_NE(dir_.ErrorLog().find(">>> ERROR 11: PHREEQC basefile \"" + dir_.Path("db.dat") +
                                   "\" could not be loaded in PhreeqC call!\t[class PHRE]\r\n"),
              std::string::npos);
    // Nothing of the failed run is read as a result.
    EXPECT_FALSE(e.ReadSelectedOutput(result));
    EXPECT_EQ(result.Const("pH"), 5.5);

    // Once the database is sound, the next run of the same object loads it and succeeds.
    std::string db;
    ASSERT_TRUE(ReadFileBytes(std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat", db));
    dir_.Write("db.dat", db);
    EXPECT_EQ(e.Run(result, &w, 0, 0, "Chrg_inp"), 0) << dir_.Read("error.inp");
    EXPECT_EQ(result.name, "Chrg_inp [no 2]");
    EXPECT_NEAR(result.Const("pH"), 7, 1e-9);
}

TEST_F(PhresolFail, InputTheEngineRejects)
{
    PHRE::DatabasePath = std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat";
    PHRESOL e;
    SOL w, result;
    MakeWater(w);
    result.SetConst("pH", 5.5);
    e.SetFixH(8.2, "Unobtainium99");
    const std::string input = e.BuildInput(&w, 0, 0, "pH_fix_out");
    const int n = e.Run(result, &w, 0, 0, "pH_fix_out");
    ExpectFailureReported(e, result, n, input);

    // The object stays usable: the next run is counted and numbered on.
    const int n2 = e.Run(result, &w, 0, 0, "pH_fix_out");
    EXPECT_GT(n2, 0);
    EXPECT_EQ(e.RunCounter, 2);
    EXPECT_TRUE(std::filesystem::exists(dir_.Path("p_ERR_from_PhreeqC_2.inp")));
}
