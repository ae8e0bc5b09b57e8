// The mineral list files of the mineral-phase settings: how a line is read, how the list is written
// back, the sorted order and the check-list texts.
#include "phaselist.h"
#include "textfile.h"
#include "ui_test_helpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PhaseList, LinesAsTheSettingsWindowReadsThem)
{
    struct Case {
        const char* line;
        const char* name;
        int flag;
        double number;
        const char* formula;
    } cases[] = {
        {"Calcite\t1", "Calcite", 1, 0, "CaCO3"},
        {"Gypsum  2", "Gypsum", 2, 0, "CaSO4:2H2O"},
        {"Fe(OH)3(e)\t\t1\t-4.5\t", "Fe(OH)3(e)", 1, -4.5, "0"}, // a name the phase table lacks
        // the editor's option word is no number and is not kept
        {"Calcite\t1\tdissolve_only", "Calcite", 1, 0, "CaCO3"},
        {"Barite\tx\t2.5", "Barite", 0, 2.5, "BaSO4"}, // a flag that is no number counts 0
        {"Dolomite", "Dolomite", 0, 0, "CaMg(CO3)2"},
        // a line that does not begin with a letter carries no values ...
        {"1Calcite\t1\t3", "0", 0, 0, "0"},
        // ... unless it names a mineral of the phase table
        {"(UO2)3(PO4)2:4w\t2", "(UO2)3(PO4)2:4w", 2, 0, "(UO2)3(PO4)2:4H2O"},
        {"// a comment\t1", "0", 0, 0, "0"},
    };
    for (const Case& c : cases) {
        const MineralRow row = ParseMineralLine(c.line);
        EXPECT_EQ(row.name, c.name) << c.line;
        EXPECT_EQ(row.flag, c.flag) << c.line;
        EXPECT_DOUBLE_EQ(row.number, c.number) << c.line;
        EXPECT_EQ(row.formula, c.formula) << c.line;
    }
}

TEST(PhaseList, ReadSkipsTheHeaderAndEmptyLinesAndWritesBackInFileOrder)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/phas.tmp";
    ASSERT_TRUE(WriteFileAtomic(path, "// [nerix_8.8.5]\r\nCalcite\t1\tdissolve_only\r\n\r\n"
                                      "Gypsum\t2\nFe(OH)3(e)\t1\t-4.5\n1x\t1\r\n"));
    std::vector<std::string> lines;
    std::vector<MineralRow> rows = ReadMineralRows(path, &lines);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(lines, (std::vector<std::string>{"Calcite\t1\tdissolve_only", "Gypsum\t2", "Fe(OH)3(e)\t1\t-4.5", "1x\t1"}));
    rows[1].flag = 1;
    EXPECT_EQ(MineralListText("[nerix_8.8.5]", rows), "// [nerix_8.8.5] MODIFIED\r\n"
                                                      "Calcite\t\t1\t\r\n"
                                                      "Gypsum\t\t1\t\r\n"
                                                      "Fe(OH)3(e)\t\t1\t-4.5\t\r\n"
                                                      "0\t\t0\t\r\n");
    // A list that cannot be read has no rows.
    EXPECT_TRUE(ReadMineralRows(path + ".missing").empty());
}

TEST(PhaseList, NumbersAreWrittenInSinglePrecisionWithSixDigitsAndAPointInEveryLocale)
{
    for (bool german : {false, true}) {
        ScopedQtLocale locale(german);
        MineralRow row;
        row.name = "X(e)";
        row.flag = 1;
        for (auto [number, text] : {std::pair{-4.5, "-4.5"}, {1.1, "1.1"}, {-12.3456789, "-12.3457"}, {1e-7, "1e-07"}}) {
            row.number = number;
            EXPECT_EQ(MineralListText("[t]", {row}), std::string("// [t] MODIFIED\r\nX(e)\t\t1\t") + text + "\t\r\n");
        }
    }
}

TEST(PhaseList, SortedOrderIgnoresCaseAndKeepsEqualLinesInFileOrder)
{
    const std::vector<std::string> lines = {"calcite\t1", "Barite\t2", "anhydrite\t1", "Calcite\t1", "Aragonite\t1"};
    EXPECT_EQ(SortedLineOrder(lines), (std::vector<int>{2, 4, 1, 0, 3}));
}

TEST(PhaseList, CheckListTextAndHeaders)
{
    MineralRow row;
    row.name = "Calcite";
    row.formula = "CaCO3";
    EXPECT_EQ(MineralItemText(row), QString("Calcite") + QString(17, ' ') + " CaCO3");
    row.name = "A_very_long_mineral_name_indeed";
    EXPECT_EQ(MineralItemText(row), "A_very_long_mineral_name_indeed CaCO3");

    EXPECT_TRUE(IsListHeaderOf("// [nerix_8.8.5]", "[nerix_8.8.5]"));
    EXPECT_TRUE(IsListHeaderOf("// [nerix_8.8.5] MODIFIED", "[nerix_8.8.5]"));
    EXPECT_FALSE(IsListHeaderOf("// [nerix_8.8.4] MODIFIED", "[nerix_8.8.5]"));
    EXPECT_FALSE(IsListHeaderOf("Calcite\t1", "[nerix_8.8.5]"));
}

} // namespace
