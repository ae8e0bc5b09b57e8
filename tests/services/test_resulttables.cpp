// Result tables after a run: header file, table parts, joined tables named with the run number,
// joining a file onto itself, and tables of an earlier run that must not pass for this run's.
#include "svc_start.h"

#include "numfmt.h"
#include "phresol.h"
#include "resulttables.h"
#include "runcomposer.h"
#include "sols.h"
#include "test_files.h"
#include "textfile.h"

#include <sstream>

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

// A water file with elements the lists hold as extra names (iodide, chromium, sulfide) beside
// sodium, chloride and DIC: the engine computes them, so each has its row in the element table,
// its group (or the line that names it without species) in the species table, and its mass in
// TDS. By hand from the analysis: 2 mmol/L I = 253.8 mg/L, 0.01 mmol/L Cr = 0.52 mg/L, 0.5 mmol/L
// S(-2) = 16.03 mg/L; Na 5 and Cl 2.5 mmol/L = 114.95 + 88.63 mg/L; DIC 3 mmol/L as hydrogen
// carbonate less its dissolved CO2 (the formula of the table's TDS).
TEST_F(ResultTables, ExtraElementsOfAWaterFileHaveRowsGroupsAndTheirMassInTds)
{
    WriteFileAtomic(inp + "/extras.sol",
                    "SOLUTION 1\r\n\tunits\tmmol/L\r\n\ttemp\t20\r\n\tpH\t7.5\r\n\tpe\t-3\r\n"
                    "\tNa\t5\r\n\tCl\t2.5\r\n\tC(4)\t3\r\n\tI\t2\r\n\tCr\t0.01\r\n"
                    "\tS(-2)\t0.5\r\nEND\r\n");
    PHRESOL engine;
    SOL input, out1, out2;
    for (SOL* r : {&input, &out1, &out2})
        ASSERT_EQ(RunChrgInput(engine, *r, inp + "/extras.sol", "extras"), 0);
    SOL* recs[3] = {&input, &out1, &out2};
    struct Element {
        const char* row;     // the element table's name
        const char* group;   // the species table's heading
        double mmol, mgPerL; // as analysed, and by hand
    };
    const Element elements[] = {
        {"I", "I", 2.0, 2.0 * 126.9045},
        {"Cr", "Cr", 0.01, 0.01 * 51.996},
        {"Sulfide", "S(-2)", 0.5, 0.5 * 32.064},
    };
    ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wa1.pun", recs, 2, 1));
    ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wb1.pun", recs, 2, -1));
    ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wh2.pun", recs, 2, 35));
    const std::string molar = FileBytes(tmp + "/wa1.pun"), mass = FileBytes(tmp + "/wb1.pun");
    const std::string species = FileBytes(tmp + "/wh2.pun");
    auto cells = [](const std::string& row) {
        std::vector<double> v;
        std::stringstream in(row);
        std::string cell;
        for (int c = 0; std::getline(in, cell, '\t'); ++c) {
            double x = 0;
            if (c >= 2 && numfmt::Parse(cell, numfmt::UserDecimalSeparator(), x))
                v.push_back(x);
        }
        return v;
    };
    for (const Element& e : elements) {
        SCOPED_TRACE(e.row);
        const auto m = RowsStartingWith(molar, std::string(e.row) + "\tmmol/L\t");
        ASSERT_EQ(m.size(), 1u) << molar;
        const auto g = RowsStartingWith(mass, std::string(e.row) + "\tmg/L\t");
        ASSERT_EQ(g.size(), 1u) << mass;
        // Every column: the input as analysed and both results (nothing reacts).
        for (const double v : cells(m[0]))
            EXPECT_NEAR(v, e.mmol, 0.001 * e.mmol);
        for (const double v : cells(g[0]))
            EXPECT_NEAR(v, e.mgPerL, 0.002 * e.mgPerL);
        EXPECT_EQ(RowsStartingWith(species, std::string(e.group) + " Species:").size(), 1u) << species;
    }
    // Iodide's and chromium's species are no main species of the list: their groups say so.
    EXPECT_NE(species.find("I Species:\t---\t---\t---\t---\t\r\n(no species listed)\t"), std::string::npos) << species;
    EXPECT_NE(species.find("Cr Species:\t---\t---\t---\t---\t\r\n(no species listed)\t"), std::string::npos) << species;

    for (SOL* r : recs) {
        const double c4 = 3e-3, co2 = r->Ion("CO2", UNIT_MOLL);
        ASSERT_GT(co2, 0.0);
        const double byHand =
            5 * 22.9898 + 2.5 * 35.453 + 253.809 + 0.51996 + 16.032 + c4 * 12.0111 * (1 - co2 / c4) * 5.0802 * 1000;
        EXPECT_NEAR(r->TDS(), byHand, 0.5) << r->name;
    }
    const auto tds = RowsStartingWith(molar, "TDS\tmg/L\t");
    ASSERT_EQ(tds.size(), 1u);
    for (const double v : cells(tds[0]))
        EXPECT_GT(v, 480.0) << tds[0]; // not the 213 mg/L without the extra elements
}

// An element that no water of the run holds but a mineral brings (iodide of CdI2, which the lists hold
// only as an extra name) is computed by the engine: it has its row, its group and its mass in TDS on
// every road a mineral takes into a water: a mineral reactant and a phase of the water file with an
// amount; and the water that holds it, mixed with another. CdI2 dissolves wholly (its solubility is some
// mol/L): 0.1 mmol/L gives 0.2 mmol/L I = 25.38 mg/L and 0.1 mmol/L Cd = 11.24 mg/L.
TEST_F(ResultTables, AnElementThatOnlyAMineralBringsHasItsRowGroupAndMassInTds)
{
    const std::string plain = "SOLUTION 1\nunits mmol/L\ntemp 20\npH 7.5\nNa 5\nCl 5\nC(4) 2\n";
    ASSERT_TRUE(WriteFileAtomic(inp + "/plain.sol", plain + "END\n"));
    ASSERT_TRUE(WriteFileAtomic(inp + "/mineral.sol", plain + "EQUILIBRIUM_PHASES 1\nCdI2 0 0.0001\nEND\n"));
    const std::unique_ptr<PHRESOL> engine = NewEngine();
    struct Road {
        const char* name;
        double share; // of the mineral's 0.1 mmol/L in the result
        EngineRun run;
    };
    Road roads[3] = {{"mineral reactant", 1, {}}, {"phase with an amount", 1, {}}, {"mixture", 0.5, {}}};
    for (Road& road : roads)
        road.run.charge = "no";
    roads[0].run.water.file = inp + "/plain.sol";
    roads[0].run.equiPhases = false;
    roads[0].run.reaction = true;
    roads[0].run.reactants[0] = {"Mineral_CdI2", 0.1};
    roads[1].run.water.file = inp + "/mineral.sol";
    // the mixing window's road: each water as analysed, then the two mixed (no minerals)
    ASSERT_TRUE(WriteFileAtomic(inp + "/dissolved.sol", plain + "Cd 0.1\nI 0.2\nEND\n"));
    SOL water1, water2;
    for (SOL* w : {&water1, &water2})
        ASSERT_EQ(RunChrgInput(*engine, *w, inp + (w == &water1 ? "/dissolved.sol" : "/plain.sol"), "w"), 0);
    roads[2].run.label = "MixWater";
    roads[2].run.equiPhases = false;
    roads[2].run.water = RunWater {"", &water1, 0.5};
    roads[2].run.mixWith = RunWater {"", &water2, 0.5};
    for (Road& road : roads) {
        SCOPED_TRACE(road.name);
        SOL result;
        const RunOutcome out = RunEngine(*engine, road.run, &result);
        ASSERT_TRUE(out.Ok()) << out.engineError << out.detail;
        const double iodide = 0.2 * road.share, cadmium = 0.1 * road.share;
        EXPECT_NEAR(result.Elem("I", UNIT_MMOLL), iodide, 1e-3 * iodide);
        EXPECT_NEAR(result.Elem("Cd", UNIT_MMOLL), cadmium, 1e-3 * cadmium);
        SOL* recs[2] = {&water2, &result};
        ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wa1.pun", recs, 1, 1));
        ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wb1.pun", recs, 1, -1));
        ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wh2.pun", recs, 1, 35));
        const auto row = RowsStartingWith(FileBytes(tmp + "/wb1.pun"), "I\tmg/L\t");
        EXPECT_EQ(row.size(), 1u) << FileBytes(tmp + "/wb1.pun");
        if (row.size() != 1)
            continue;
        // the cells: name, unit, the water as analysed, the result
        std::vector<std::string> cells;
        std::stringstream in(row[0]);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        double shown = 0;
        ASSERT_GE(cells.size(), 4u);
        ASSERT_TRUE(numfmt::Parse(cells[3], numfmt::UserDecimalSeparator(), shown)) << row[0];
        EXPECT_NEAR(shown, iodide * 126.9045, 2e-3 * iodide * 126.9045);
        const std::string species = FileBytes(tmp + "/wh2.pun");
        EXPECT_NE(species.find("I Species:\t---\t---\t---\t\r\n(no species listed)\t"), std::string::npos) << species;
        const double c4 = result.Elem("C(4)", UNIT_MOLL), co2 = result.Ion("CO2", UNIT_MOLL);
        const double byHand = 5 * 22.9898 + 5 * 35.453 + cadmium * 112.41 + iodide * 126.9045
            + c4 * 12.0111 * (1 - co2 / c4) * 5.0802 * 1000;
        EXPECT_NEAR(result.TDS(), byHand, 0.05) << result.name;
    }
}

// The reagent dosed to a target brings its elements too: chromic acid to pH 6 adds as much chromium as
// the dose (mmol/L), which has its row, its group and its mass in TDS.
TEST_F(ResultTables, AnElementOfTheReagentDosedToATargetHasItsRowAndMassInTds)
{
    ASSERT_TRUE(
        WriteFileAtomic(inp + "/plain.sol", "SOLUTION 1\nunits mmol/L\ntemp 20\npH 7.5\nNa 5\nCl 5\nC(4) 2\nEND\n"));
    const std::unique_ptr<PHRESOL> engine = NewEngine();
    EngineRun run;
    run.label = "pH_fix_out";
    run.water.file = inp + "/plain.sol";
    run.charge = "no";
    run.phaseAmounts = run.precipitation = false;
    run.fixPh = Target {6.0, "H2CrO4"};
    SOL result;
    const RunOutcome out = RunEngine(*engine, run, &result);
    ASSERT_TRUE(out.Ok()) << out.engineError << out.detail;
    ASSERT_GT(out.dosageH, 0.1);
    EXPECT_NEAR(result.Const("pH"), 6.0, 1e-3);
    EXPECT_NEAR(result.Elem("Cr", UNIT_MMOLL), out.dosageH, 1e-3 * out.dosageH);
    SOL* recs[2] = {out.input.get(), &result};
    ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wa1.pun", recs, 1, 1));
    ASSERT_TRUE(SOLS().WriteTablePart(tmp + "/wh2.pun", recs, 1, 35));
    EXPECT_EQ(RowsStartingWith(FileBytes(tmp + "/wa1.pun"), "Cr\tmmol/L\t").size(), 1u) << FileBytes(tmp + "/wa1.pun");
    EXPECT_EQ(RowsStartingWith(FileBytes(tmp + "/wh2.pun"), "Cr Species:").size(), 1u);
    const double c4 = result.Elem("C(4)", UNIT_MOLL), co2 = result.Ion("CO2", UNIT_MOLL);
    const double byHand =
        5 * 22.9898 + 5 * 35.453 + out.dosageH * 51.996 + c4 * 12.0111 * (1 - co2 / c4) * 5.0802 * 1000;
    EXPECT_NEAR(result.TDS(), byHand, 0.05);
}
