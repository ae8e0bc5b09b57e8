// The engine instance: targets and their reagents, prints, file names, the error log and the
// missing-database case.
#include "phre.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Phre : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::current_path() / "phre_tmp" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SetEngineTmpDir(dir_.string());
        PHRE::DatabasePath = (dir_ / "db.dat").string();
    }
    void TearDown() override
    {
        PHRE::NoNO2 = PHRE::NoN2 = PHRE::NoNH4 = false;
        PHRE::DatabasePath.clear();
        SetEngineTmpDir("");
    }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    std::string ErrorLog() const
    {
        std::string b;
        ReadFileBytes(P("error.txt"), b);
        return b;
    }
    fs::path dir_;
};

// A database of sodium chloride; rewriting it changes the log K of halite, and a saturation index
// moves by exactly the change of its log K.
std::string HaliteDatabase(const char* logK)
{
    return std::string("SOLUTION_MASTER_SPECIES\n"
                       "H H+ -1.0 H 1.008\nH(1) H+ -1.0 0\nE e- 0.0 0 0.0\nO H2O 0.0 O 16.0\nO(-2) H2O 0.0 0\n"
                       "Na Na+ 0.0 Na 22.99\nCl Cl- 0.0 Cl 35.45\n"
                       "SOLUTION_SPECIES\nH+ = H+\n log_k 0\ne- = e-\n log_k 0\nH2O = H2O\n log_k 0\n"
                       "Na+ = Na+\n log_k 0\nCl- = Cl-\n log_k 0\nH2O = OH- + H+\n log_k -14.0\n"
                       "PHASES\nHalite\n NaCl = Na+ + Cl-\n log_k ") +
           logK + "\n";
}

const char* const HaliteInput = "SOLUTION 1\n units mol/kgw\n pH 7\n Na 0.1\n Cl 0.1\n"
                                "SELECTED_OUTPUT\n -saturation_indices Halite\nEND\n";

} // namespace

TEST_F(Phre, ConstructionSetsFieldsAndEngineFilesInTheWorkFolder)
{
    ASSERT_TRUE(WriteFileAtomic(P("error.inp"), "old dump"));
    SetErrorFileC("/somewhere/else/error.txt");
    PHRE e;
    EXPECT_FALSE(fs::exists(P("error.inp")));
    EXPECT_EQ(PHRE::ErrorFilePath, P("error.txt"));
    EXPECT_EQ(PHRE::SelOutFilePath, P("phre.txt"));
    EXPECT_EQ(PHRE::LogFilePath, P("phre.log"));
    EXPECT_EQ(PHRE::EngineErrorPath, P("error.inp"));
    EXPECT_EQ(e.FixH, -100);
    EXPECT_EQ(e.FixE, -100);
    EXPECT_EQ(e.FixCalcite, -100);
    EXPECT_TRUE(e.EquiPhasesOn);
    EXPECT_TRUE(e.HighPrecision);
    EXPECT_FALSE(e.ReactionOn || e.ExchangeOn || e.SurfaceOn || e.SiOutputOn || e.PhByPhase || e.RedoxPairOn);
    EXPECT_EQ(e.RunCounter, 0);
    EXPECT_EQ(e.HasError(), 0);
    EXPECT_GE(e.EngineId, 0);
    EXPECT_FALSE(e.ReagentH.has_value());

    // An empty database path takes the default name.
    PHRE::DatabasePath.clear();
    PHRE f;
    EXPECT_EQ(PHRE::DatabasePath, "wateq4f.dat");
}

TEST_F(Phre, MissingDatabaseGivesMinus99AndError10UntilItExists)
{
    PHRE e;
    EXPECT_EQ(e.Exec("END"), -99);
    EXPECT_EQ(e.Exec("END"), -99);
    EXPECT_EQ(e.RunCounter, 0);
    const std::string line = ">>> ERROR 10: No PHREEQC basefile \"" + P("db.dat") + "\" in PhreeqC call!\t[class PHRE]\r\n";
    EXPECT_EQ(ErrorLog(), line + line);
}

TEST_F(Phre, ReagentOfThePhTargetIsRewrittenForTheEngine)
{
    struct Case {
        const char* reagent;
        bool noNO2, noNH4;
        const char* written;
    } cases[] = {
        {"(NH4)2SO4", false, false, "SO4(NH4)2"},
        {"(NH4)2SO4", false, true, "SO4(AmmH)2"},
        {"(NH4)2HCitrate", false, false, "CitrateH(NH4)2"},
        {"(NH4)3Citrate", false, true, "Citrate(AmmH)3"},
        {"(NH4)2Cr2O7", false, true, "Cr2O7(AmmH)2"},
        {"NH4Cl", false, false, "NH4Cl"},
        {"NH4Cl", false, true, "AmmHCl"},
        {"NH3", false, true, "Amm"},
        {"MgNH4PO4:6H2O", false, true, "MgAmmHPO4:6H2O"},
        {"NH4H2Citrate", false, true, "AmmH3Citrate"},
        {"NaNO2", false, false, "NaNO2"},
        {"NaNO2", false, true, "NaNO2"},
        {"NaNO2", true, false, "NaNitrite"},
        {"HNO2", true, true, "HNitrite"},
        {"NaOH", true, true, "NaOH"},
    };
    PHRE e;
    for (const Case& c : cases) {
        PHRE::NoNO2 = c.noNO2;
        PHRE::NoNH4 = c.noNH4;
        e.SetFixH(8.2, c.reagent);
        EXPECT_EQ(e.FixH, 8.2);
        ASSERT_TRUE(e.ReagentH.has_value());
        EXPECT_EQ(*e.ReagentH, c.written) << c.reagent << " " << c.noNO2 << c.noNH4;
    }
    // The pe reagent and the calcite partner are never rewritten; an absent reagent stays absent.
    PHRE::NoNH4 = true;
    e.SetFixE(-2, "NH4Cl");
    EXPECT_EQ(*e.ReagentE, "NH4Cl");
    e.SetFixCalcite(0, nullptr);
    EXPECT_FALSE(e.CalcitePartner.has_value());
    e.SetFixH(7, nullptr);
    EXPECT_FALSE(e.ReagentH.has_value());
    // Resetting switches the target off and keeps the reagent.
    e.ResetFixE();
    EXPECT_EQ(e.FixE, -100);
    EXPECT_EQ(*e.ReagentE, "NH4Cl");
}

TEST_F(Phre, PrintsAreNamedAfterTheRunCounterAndLimitedTo101)
{
    PHRE e;
    e.RunCounter = 3;
    e.SetInpPrint("Chrg_inp");
    EXPECT_TRUE(e.InpPrintPending);
    EXPECT_EQ(e.InpPrintPath, P("p_Chrg_inp_3.inp"));
    e.SetOutPrint("Chrg_inp");
    EXPECT_TRUE(e.OutPrintPending);
    EXPECT_EQ(e.OutPrintPath, P("p_Chrg_inp_3.out"));

    for (int i = 2; i <= 101; ++i)
        e.SetInpPrint("x");
    EXPECT_EQ(e.InpPrintCount, 101);
    EXPECT_TRUE(e.InpPrintPending); // the 101st still arms
    EXPECT_EQ(ErrorLog(), "");
    e.SetInpPrint("x");
    e.SetInpPrint("x");
    EXPECT_FALSE(e.InpPrintPending);
    EXPECT_EQ(e.InpPrintCount, 101);
    const std::string line = ">>> ERROR 90: Max Number of Phre-Inp-Prints exceeded (>100)\t[class PHRE]\r\n";
    EXPECT_EQ(ErrorLog(), line + line);
}

TEST_F(Phre, FixLinesTakeTheStreamsNotationAndReverseTheSigns)
{
    PHRE e;
    std::ostringstream off;
    e.WriteFixLines(off);
    EXPECT_EQ(off.str(), "");

    e.SetFixH(8.2, "NaOH");
    e.SetFixE(4, "O2(g)");
    e.SetFixCalcite(0.5, "CO2(g)");
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(12);
    os << std::scientific;
    e.WriteFixLines(os);
    EXPECT_EQ(os.str(), "\tFix_H  \t-8.200000000000e+00\tNaOH\n"
                        "\tFix_e  \t-4.000000000000e+00\tO2(g)\n"
                        "\tCalcite\t5.000000000000e-01\tCO2(g)\n");

    // An active target without a reagent text still writes its line.
    e.SetFixH(7, nullptr);
    e.ResetFixE();
    e.ResetFixCalcite();
    std::ostringstream none;
    e.WriteFixLines(none);
    EXPECT_EQ(none.str(), "\tFix_H  \t-7\t\n");
}

TEST_F(Phre, ALoadedEngineIsHandedOnOnlyWhileItsDatabaseFileIsUnchanged)
{
    const auto database = HaliteDatabase;
    const std::string input = HaliteInput;
    const auto halite = [&](int* id = nullptr) {
        PHRE e;
        EXPECT_EQ(e.Exec(input), 0) << e.ErrorText();
        if (id)
            *id = e.EngineId;
        std::istringstream line(e.GetSelOutLine(1));
        std::string word;
        for (int k = 0; k < 9; ++k)
            line >> word;
        return std::stod(word);
    };
    ASSERT_TRUE(WriteFileAtomic(P("db.dat"), database("1.5")));
    int first = -1, second = -2;
    const double si = halite(&first);
    EXPECT_EQ(halite(&second), si);
    EXPECT_EQ(second, first); // the instance with the loaded database, not a new load


    // A rebuilt database (a new file put in place) and one rewritten in place with the same size
    // are both loaded again.
    ASSERT_TRUE(WriteFileAtomic(P("db.dat"), database("2.5")));
    EXPECT_NEAR(halite(), si - 1.0, 1e-9);
    {
        std::ofstream same(P("db.dat"), std::ios::binary | std::ios::trunc);
        same << database("0.5");
    }
    EXPECT_NEAR(halite(), si + 1.0, 1e-9);
}

// The engine keeps a link at the name of a report it is given (a user's report of the runner); the
// print of a run is a file of nerix's own in its work folder: a link placed at that name is replaced
// by the print, and the file it led to stays as it was.
TEST_F(Phre, ThePrintOfARunIsNeverWrittenThroughALink)
{
    ASSERT_TRUE(WriteFileAtomic(P("db.dat"), HaliteDatabase("1.5")));
    const fs::path outside = dir_ / "outside.txt";
    ASSERT_TRUE(WriteFileAtomic(outside.string(), "the user's file\r\n"));
    PHRE e;
    e.SetOutPrint("Chrg_inp");
    fs::create_symlink(outside, e.OutPrintPath);
    const std::string print = e.OutPrintPath;
    ASSERT_EQ(e.Exec(HaliteInput), 0) << e.ErrorText();
    EXPECT_FALSE(fs::is_symlink(print));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(print, bytes));
    EXPECT_NE(bytes.find("Halite"), std::string::npos);
    ASSERT_TRUE(ReadFileBytes(outside.string(), bytes));
    EXPECT_EQ(bytes, "the user's file\r\n");
}
