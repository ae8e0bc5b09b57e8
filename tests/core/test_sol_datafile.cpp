// Data-definition files: file names and paths, the name lists of later records, the database
// line of the element file and the values read into a record.
#include "sol_test_util.h"

#include <memory>

using soltest::ScratchDir;

namespace {

// Puts the class-wide data folder back for the next test.
struct DataDirGuard {
    ~DataDirGuard() { SOL::SetDataDir(""); }
};

TEST(DataFile, NamesAndPaths)
{
    DataDirGuard guard;
    const char* expected[] = {"cnst.dat", "elem.dat", "phas.dat", "ions.dat", "exch.dat", "reac.dat", "surf.dat"};
    for (int t = 0; t < 7; ++t)
        EXPECT_EQ(SP::DataFileName(t), expected[t]);
    EXPECT_EQ(SP::DataFileName(9), "NULL");
    EXPECT_EQ(SP::DataFileName(-1), "NULL");
    SOL::SetDataDir("");
    EXPECT_EQ(SOL::DataFilePath(2), "phas.dat");
    SOL::SetDataDir("/tmp/nerix data");
    EXPECT_EQ(SOL::DataFilePath(2), "/tmp/nerix data/phas.dat");
}

TEST(DataFile, NameListsOfLaterRecords)
{
    DataDirGuard guard;
    ScratchDir dir("datafile_names");
    SOL::SetDataDir(dir.Path(""));
    dir.Write("phas.dat", "Calcite\t1\tdissolve_only\r\nGypsum 2\nQuartz\t0\nNoSuchPhase\t1\n\nDolomite 1 -9999\n");
    SOL before;
    EXPECT_EQ(SOL::ReadDataFile(PART_PHS), "");
    EXPECT_EQ(SOL::DefaultNames(PART_PHS), "Calcite Dolomite  ");
    EXPECT_EQ(SOL::ExtraNames(PART_PHS), "Gypsum  ");
    SOL after;
    EXPECT_EQ(after.LastMainIndex(PART_PHS), 1);
    EXPECT_EQ(after.LastIndex(PART_PHS), 2);
    EXPECT_EQ(after.NameAt(PART_PHS, 2), "Gypsum");
    EXPECT_FALSE(after.HasName(PART_PHS, "Quartz"));
    EXPECT_NE(before.LastMainIndex(PART_PHS), 1); // records built before keep their names

    // A missing file empties the type's lists.
    EXPECT_EQ(SOL::ReadDataFile(PART_EXC), "");
    EXPECT_EQ(SOL::DefaultNames(PART_EXC), " ");
    EXPECT_EQ(SOL::ExtraNames(PART_EXC), " ");
    EXPECT_EQ(dir.ErrorLog(), "");
}

TEST(DataFile, DatabaseLineOfTheElementFile)
{
    DataDirGuard guard;
    ScratchDir dir("datafile_bdat");
    SOL::SetDataDir(dir.Path(""));
    struct Case {
        std::string file;
        const char* database;
    } cases[] = {
        {"Ca\t1\nBDAT\twateq4f.dat\nNa\t1\n", "wateq4f.dat"},
        {"BDAT wateq4f.dat\n", ""}, // the separator must be a tab
        {"BDAT\tfirst.dat\nBDAT\tsecond.dat\tcomment\n", "second.dat"},
        {"BDAT\t/opt/nerix/data/my base.dat\n", "/opt/nerix/data/my base.dat"},
        {"BDAT\t1.dat\n", ""},
        {std::string(5000, 'x') + "\t1\nBDAT\twateq4f.dat\n", "wateq4f.dat"}, // long line read whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.Write("elem.dat", c.file);
        EXPECT_EQ(SOL::ReadDataFile(PART_ELM), c.database);
    }
    EXPECT_EQ(SOL::DefaultNames(PART_ELM), " ");
    dir.Write("elem.dat", "Ca\t1\nBDAT\twateq4f.dat\nNa\t1\nN(5)\t2\n");
    SOL::ReadDataFile(PART_ELM);
    EXPECT_EQ(SOL::DefaultNames(PART_ELM), "Ca Na  ");
    EXPECT_EQ(SOL::ExtraNames(PART_ELM), "N(5)  ");
}

TEST(DataFile, ValuesIntoTheRecord)
{
    ScratchDir dir("datafile_values");
    soltest::Names n;
    n.main[0] = soltest::AllConstants();
    n.main[1] = "Ca";
    n.main[2] = "Calcite Gypsum Zr(OH)4am(e)";
    soltest::UseNames(n);
    SOL s;
    dir.Write("values.dat",
              "Calcite\t1\t-5.2\n"          // value
              "Gypsum\t1\tabc\n"            // no number: no value
              "Zr(OH)4am(e)\t1\t-9999\n"    // -9999: no value
              "Gypsum\t2\t3.5\n"            // flag 2 (an extra phase): its value too
              "NoSuchPhase\t1\t1.0\n"       // no table row
              "Zr(OH)4am(e) 1 .5\n"         // a value must begin with '-' or a digit
              "Quartz\t1\t0.25\n");         // a table row the record does not hold: counted, reported
    EXPECT_EQ(s.ReadDataValues(PART_PHS, dir.Path("values.dat")), 3);
    EXPECT_DOUBLE_EQ(s.K(PART_PHS, "Calcite"), -5.2);
    EXPECT_DOUBLE_EQ(s.K(PART_PHS, "Gypsum"), 3.5);
    EXPECT_DOUBLE_EQ(s.K(PART_PHS, "Zr(OH)4am(e)"), 0);
    EXPECT_NE(dir.ErrorLog().find("Quartz"), std::string::npos);
    EXPECT_EQ(s.ReadDataValues(PART_PHS, dir.Path("none.dat")), 0);
}

} // namespace
