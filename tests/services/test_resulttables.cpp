// Result tables after a run: header file, table parts, joined tables named with the run number,
// joining a file onto itself, and tables of an earlier run that must not pass for this run's.
#include "svc_start.h"

#include "numfmt.h"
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

namespace {

// The lines of a part that start with the label.
std::vector<std::string> RowsStartingWith(const std::string& part, const std::string& label)
{
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < part.size()) {
        size_t end = part.find('\n', at);
        if (end == std::string::npos)
            end = part.size();
        std::string line = part.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(label, 0) == 0)
            rows.push_back(line);
        at = end + 1;
    }
    return rows;
}

} // namespace

// Every element of a water whose species the engine reports has its group in the species table by
// element: the mine water's manganese (given as a total, its species as Mn(2)), zinc, copper and
// strontium, the sea water's strontium, bromide and borate.
TEST_F(ResultTables, EveryElementWithDissolvedSpeciesHasItsGroup)
{
    struct Case {
        const char* file;
        std::vector<std::pair<const char*, const char*>> groupAndSpecies;
    } cases[] = {
        {"mine.sol", {{"Mn", "Mn+2"}, {"Zn", "Zn+2"}, {"Cu", "Cu+2"}, {"Sr", "Sr+2"}}},
        {"seawater.sol", {{"Sr", "Sr+2"}, {"Br", "Br-"}, {"B", "H3BO3"}}},
        {"geothermal.sol", {{"Li", "Li+"}, {"B", "H3BO3"}}},
    };
    WriteFileAtomic(inp + "/geothermal.sol", "SOLUTION 1\r\n\tunits\tmg/L\r\n\ttemp\t60\r\n\tpH\t7.2\r\n"
                                             "\tNa\t300\r\n\tK\t30\r\n\tCl\t480\r\n\tLi\t2\r\n\tB\t5\r\n"
                                             "\tC(4)\t20\r\nEND\r\n");
    for (const Case& c : cases) {
        PHRESOL engine;
        SOL input, out1, out2;
        ASSERT_EQ(RunChrgInput(engine, input, inp + "/" + c.file, "in"), 0) << c.file;
        ASSERT_EQ(RunChrgInput(engine, out1, inp + "/" + c.file, "out1"), 0) << c.file;
        ASSERT_EQ(RunChrgInput(engine, out2, inp + "/" + c.file, "out2"), 0) << c.file;
        SOL* recs[3] = {&input, &out1, &out2};
        for (const int kind : {30, 35}) {
            const std::string path = tmp + "/species.pun";
            ASSERT_TRUE(SOLS().WriteTablePart(path, recs, 2, kind));
            const std::string part = FileBytes(path);
            for (const auto& [group, species] : c.groupAndSpecies) {
                SCOPED_TRACE(std::string(c.file) + " " + group + " kind " + std::to_string(kind));
                EXPECT_EQ(RowsStartingWith(part, std::string(group) + " Species:").size(), 1u) << part;
                const auto rows = RowsStartingWith(part, std::string(species) + "\t");
                ASSERT_EQ(rows.size(), 1u) << part;
            }
        }
    }
}

// A boiler feed water of a few micrograms per litre: its alkalinity and hardness are no "0.00" in
// the table (which reads as none) but keep their digits. By hand, the total hardness is
// 2 (0.04 / 40.08 + 0.0125 / 24.312) = 0.003024 meq/L.
TEST_F(ResultTables, TheFiguresOfABoilerFeedWaterAreNotShownAsZero)
{
    WriteFileAtomic(inp + "/boiler.sol", "SOLUTION 1\r\n\tunits\tmg/L\r\n\ttemp\t25\r\n\tpH\t7.5\r\n"
                                         "\tCa\t0.04\r\n\tMg\t0.0125\r\n\tNa\t0.1\r\n\tCl\t0.1\r\n"
                                         "\tC(4)\t0.04\r\nEND\r\n");
    PHRESOL engine;
    SOL input, out1, out2;
    for (SOL* r : {&input, &out1, &out2})
        ASSERT_EQ(RunChrgInput(engine, *r, inp + "/boiler.sol", "boiler"), 0);
    SOL* recs[3] = {&input, &out1, &out2};
    ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wa1.pun", recs, 2, 1));
    const std::string part = FileBytes(tmp + "/wa1.pun");
    for (const std::string row : {"Alkalinity\tmeq/L\t", "CH\tmeq/L\t", "TH\tmeq/L\t"}) {
        const auto rows = RowsStartingWith(part, row);
        ASSERT_EQ(rows.size(), 1u) << row << part;
        const std::string cell = rows[0].substr(row.size(), rows[0].find('\t', row.size()) - row.size());
        double value = 0;
        ASSERT_TRUE(numfmt::Parse(cell, numfmt::UserDecimalSeparator(), value)) << row << cell;
        EXPECT_GT(value, 0.0001) << row << cell;
        EXPECT_LT(value, 0.005) << row << cell;
        if (row == "TH\tmeq/L\t") {
            EXPECT_NEAR(value, 0.003024, 0.00003) << cell;
        }
    }
}
