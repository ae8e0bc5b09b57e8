// Result tables after a run: header file, table parts, joined tables named with the run number,
// joining a file onto itself, and tables of an earlier run that must not pass for this run's.
#include "svc_start.h"

#include "phresol.h"
#include "resulttables.h"
#include "sols.h"
#include "test_files.h"
#include "textfile.h"

namespace fs = std::filesystem;

namespace {
} // namespace

class ResultTables : public ServicesStart {
protected:
    void WriteParts()
    {
        for (const SOLS::PartKind& p : SOLS::PartKinds())
            ASSERT_TRUE(WriteFileAtomic(tmp + "/" + p.file, std::string(p.file) + "\tpart\r\n"));
    }
};

TEST_F(ResultTables, HeaderLeavesOutEmptyFileAndNameLines)
{
    PAR par;
    par.SetStr("A0", "version:");
    par.SetStr("A1", " nerix -- aquatic chemistry (1.0.0)");
    par.SetStr("B0", "date/time:");
    par.SetStr("C0", "initial solution (file):");
    par.SetStr("D0", "initial solution (name):");
    par.SetStr("FILENAME", "");
    ASSERT_TRUE(WritePunHead("", par));
    const std::string a = std::string(par.GetStr("A0")) + "\t" + par.GetStr("A1") + "\r\n";
    const std::string b = std::string(par.GetStr("B0")) + "\t" + par.GetStr("B1") + "\r\n";
    EXPECT_EQ(FileBytes(tmp + "/head.pun"), a + b + "\r\n");
    EXPECT_FALSE(std::string(par.GetStr("B1")).empty());

    par.SetStr("FILENAME", "gw.sol");
    ASSERT_TRUE(WritePunHead("groundwater sample", par));
    const std::string head = FileBytes(tmp + "/head.pun");
    EXPECT_NE(head.find(std::string(par.GetStr("C0")) + "\tgw.sol\r\n"), std::string::npos);
    EXPECT_NE(head.find(std::string(par.GetStr("D0")) + "\tgroundwater sample\r\n\r\n"), std::string::npos);
    EXPECT_EQ(std::string(par.GetStr("D1")), "groundwater sample");
}

TEST_F(ResultTables, JoiningAFileOntoItselfKeepsItsContentAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(WriteFileAtomic(tmp + "/wa.pun", "old\r\n"));
    ASSERT_TRUE(WriteFileAtomic(tmp + "/wa2.pun", "part\r\n"));
    EXPECT_TRUE(JoinFiles("wa.pun", "wa2.pun", "wa.pun", tmp));
    EXPECT_EQ(FileBytes(tmp + "/wa.pun"), "old\r\npart\r\n");
    EXPECT_FALSE(fs::exists(tmp + "/t.tmp"));
    EXPECT_TRUE(JoinFiles("missing.pun", "wa2.pun", "x.pun", tmp)); // a missing file is skipped
    EXPECT_EQ(FileBytes(tmp + "/x.pun"), "part\r\n");
}

TEST_F(ResultTables, TablesAreNamedWithTheRunNumber)
{
    WriteParts();
    PAR par;
    par.SetVal("NUMB", 7);
    ASSERT_TRUE(WritePunHead("w", par));
    ASSERT_TRUE(MakeResultTables("tab_equi_pH", par));
    const std::string m = tmp + "/tab_equi_pH_7M.txt", g = tmp + "/tab_equi_pH_7G.txt";
    EXPECT_EQ(std::string(par.GetStr("FILE_TAB")), m);
    const std::string head = FileBytes(tmp + "/head.pun");
    EXPECT_EQ(FileBytes(m), head + "wa1.pun\tpart\r\nwa2.pun\tpart\r\nwa3.pun\tpart\r\nwa4.pun\tpart\r\nwa5.pun\tpart\r\n");
    EXPECT_EQ(FileBytes(g), head + "wb1.pun\tpart\r\nwb2.pun\tpart\r\nwb3.pun\tpart\r\nwa4.pun\tpart\r\nwa5.pun\tpart\r\n");
    EXPECT_FALSE(fs::exists(tmp + "/wa.pun"));
    EXPECT_FALSE(fs::exists(tmp + "/wb.pun"));
    EXPECT_EQ(MassTableName("abc_12M.txt"), "abc_12G.txt");
}

TEST_F(ResultTables, ATableOfTheSameNameFromAnEarlierRunIsReplaced)
{
    WriteParts();
    ASSERT_TRUE(WriteFileAtomic(tmp + "/tab_mix_3M.txt", "earlier run\r\n"));
    PAR par;
    par.SetVal("NUMB", 3);
    ASSERT_TRUE(MakeResultTables("tab_mix", par));
    EXPECT_EQ(std::string(par.GetStr("FILE_TAB")), tmp + "/tab_mix_3M.txt");
    EXPECT_EQ(FileBytes(tmp + "/tab_mix_3M.txt").rfind("wa1.pun\tpart\r\n", 0), 0u);
}

TEST_F(ResultTables, WithoutTheFirstPartNoTableIsMade)
{
    PAR par;
    par.SetVal("NUMB", 1);
    ASSERT_TRUE(WriteFileAtomic(tmp + "/wa.pun", "stale\r\n"));
    EXPECT_FALSE(JoinPunFiles(tmp + "/wa.pun", tmp + "/wb.pun", tmp));
    EXPECT_FALSE(fs::exists(tmp + "/wa.pun"));
    EXPECT_FALSE(MakeResultTables("tab", par));
    EXPECT_FALSE(fs::exists(tmp + "/tab_1M.txt"));
}

TEST_F(ResultTables, AStandardRunWritesAllPartsAndBothTables)
{
    PHRESOL engine;
    SOL input, out1, out2;
    ASSERT_EQ(RunChrgInput(engine, input, inp + "/seawater.sol", "seawater"), 0);
    ASSERT_EQ(RunChrgInput(engine, out1, inp + "/seawater.sol", "out1"), 0);
    ASSERT_EQ(RunChrgInput(engine, out2, inp + "/seawater.sol", "out2"), 0);
    SOL* recs[3] = {&input, &out1, &out2};
    for (int run = 1; run <= 2; ++run) {
        PAR par;
        par.SetStr("FILENAME", "seawater.sol");
        ASSERT_TRUE(WritePunHead("typical seawater", par));
        par.IncKey("NUMB");
        EXPECT_TRUE(WriteResultPuns(recs, 2, "tab_equi_pH", false, par));
        const std::string m = tmp + "/tab_equi_pH_" + std::to_string(run) + "M.txt";
        EXPECT_EQ(std::string(par.GetStr("FILE_TAB")), m);
        for (const SOLS::PartKind& p : SOLS::PartKinds())
            EXPECT_TRUE(fs::exists(tmp + "/" + p.file)) << p.file;
        const std::string molar = FileBytes(m), mass = FileBytes(tmp + "/tab_equi_pH_" + std::to_string(run) + "G.txt");
        const std::string head = FileBytes(tmp + "/head.pun");
        EXPECT_EQ(molar.rfind(head + FileBytes(tmp + "/wa1.pun"), 0), 0u);
        EXPECT_EQ(mass.rfind(head + FileBytes(tmp + "/wb1.pun"), 0), 0u);
        const std::string tail = FileBytes(tmp + "/wa4.pun") + FileBytes(tmp + "/wa5.pun");
        EXPECT_EQ(molar.substr(molar.size() - tail.size()), tail);
        EXPECT_EQ(mass.substr(mass.size() - tail.size()), tail);
        EXPECT_NE(molar.find("Input"), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(tmp + "/tab_equi_pH_1M.txt"));
    EXPECT_TRUE(fs::exists(tmp + "/tab_equi_pH_2G.txt"));
}

TEST_F(ResultTables, AMixingHeadsItsColumnsAsWaters)
{
    PHRESOL engine;
    SOL w1, w2, mix;
    ASSERT_EQ(RunChrgInput(engine, w1, inp + "/gw.sol", "gw"), 0);
    ASSERT_EQ(RunChrgInput(engine, w2, inp + "/ib.sol", "ib"), 0);
    ASSERT_EQ(RunChrgInput(engine, mix, inp + "/ib.sol", "mix"), 0);
    SOL* recs[3] = {&w1, &w2, &mix};
    PAR par;
    par.SetStr("FILENAME", "");
    ASSERT_TRUE(WritePunHead("", par));
    par.IncKey("NUMB");
    EXPECT_TRUE(WriteResultPuns(recs, 2, "mix", true, par));
    const std::string molar = FileBytes(tmp + "/mix_1M.txt");
    EXPECT_NE(molar.find("Water_1\tWater_2\tMixwater"), std::string::npos);
    EXPECT_EQ(molar.find("Input"), std::string::npos);
    SOLS::mixWaters = false;
}
