// The grids of the output, species and mineral tables, built from hand-written table parts cell by
// cell, and the names the output table and the export make.
#include "../services/ui_test_helpers.h"
#include "numfmt.h"
#include "resgrid.h"
#include "results_fixtures.h"
#include "texttable.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Cell(const QTableWidget& g, int r, int c)
{
    // A cell with no item reads as an empty string, so empty and unset cells compare the same.
    const QTableWidgetItem* item = g.item(r, c);
    return item ? item->text() : QString();
}

QStringList Row(const QTableWidget& g, int r)
{
    QStringList cells;
    for (int c = 0; c < g.columnCount(); ++c)
        cells << Cell(g, r, c);
    return cells;
}

class Grids : public ::testing::Test {
protected:
    // Writes the named part into the temporary folder and returns its path. EXPECT rather than
    // ASSERT lets the test go on and report the grid checks too.
    QString Part(const char* name, const std::string& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteFileAtomic(path.toStdString(), bytes));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Grids, OutputTableCellByCell)
{
    // digits acts as a count of significant digits. For example, 673.4 shows as "673" with 3,
    // "673.4" with 5 and "6.7E2" with 2. Whole numbers such as 35235 keep all their digits, and
    // the mineral and organic rows stay as written.
    struct Case {
        int digits;
        bool mix;
        bool engl;
        QStringList head, minRow, orgRow, ph, ionic, tds, ec, alk, ca, fe;
    } cases[] = {
        {3, false, true, {"", "", "Input", "Output 1", "Output 2"}, {"Calcite", "mmol/L", "0", "0.5", "0.123456789"},
         {"Acetate", "mmol/L", "0", "1.5", "1.5"}, {"pH", "-", "8.22", "8.22", "8.22"},
         {"Ionic strength", "mmol/L", "673", "673", "673"}, {"TDS", "mg/L", "35235", "35235", "35231"},
         {"EC_25", "uS/cm", "53123", "53123", "53100"}, {"Alkalinity", "meq/L", "2.41", "2.41", "2.15"},
         {"Ca", "mmol/L", "10.7", "10.7", "10.5"}, {"Fe(3)", "mmol/L", "0.000123", "0.000123", "1.2E-7"}},
        {5, true, false, {"", "", "Wasser 1", "Wasser 2", "Mischwasser"},
         {"Calcite", "mmol/L", "0", "0.5", "0.123456789"}, {"Acetate", "mmol/L", "0", "1.5", "1.5"},
         {"pH", "-", "8.22", "8.2199", "8.2154"}, {"Ionic strength", "mmol/L", "673.4", "673.4", "673.4"},
         {"TDS", "mg/L", "35235", "35235", "35231"}, {"EC_25", "uS/cm", "53123", "53123", "53100"},
         {"Alkalinity", "meq/L", "2.406", "2.406", "2.15"}, {"Ca", "mmol/L", "10.66", "10.66", "10.54"},
         {"Fe(3)", "mmol/L", "0.00012346", "0.00012346", "1.2E-7"}},
        {2, true, true, {"", "", "Water 1", "Water 2", "Mix Water"}, {"Calcite", "mmol/L", "0", "0.5", "0.123456789"},
         {"Acetate", "mmol/L", "0", "1.5", "1.5"}, {"pH", "-", "8.2", "8.2", "8.2"},
         {"Ionic strength", "mmol/L", "6.7E2", "6.7E2", "6.7E2"}, {"TDS", "mg/L", "35235", "35235", "35231"},
         {"EC_25", "uS/cm", "53123", "53123", "53100"}, {"Alkalinity", "meq/L", "2.4", "2.4", "2.1"},
         {"Ca", "mmol/L", "11", "11", "11"}, {"Fe(3)", "mmol/L", "0.00012", "0.00012", "1.2E-7"}},
    };
    // The part is written once and then read into a new grid and TextTable for each case, so no
    // case sees another's formatting.
    const QString part = Part("wa1.pun", fixture::Wa1());
    for (const Case& c : cases) {
        QTableWidget grid;
        TextTable table;
        TableToGrid(table, part, &grid);
        // Two separator rows are counted, and row 4 is drawn at kSeparatorRowHeight. Row 21, the
        // other empty row, is only checked for empty cells.
        const int separators = FillOutputGrid(&grid, c.engl, c.mix, c.digits);
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(separators, 2);
        EXPECT_EQ(Row(grid, 0), c.head);
        EXPECT_EQ(Row(grid, 1), (QStringList{"", "", "Sea water", "Chrg_out [no 3]", "Chrg_out [no 3]"}));
        EXPECT_EQ(Row(grid, 2), c.minRow);
        EXPECT_EQ(Row(grid, 3), c.orgRow);
        EXPECT_EQ(Row(grid, 4), (QStringList{"", "", "", "", ""}));
        EXPECT_EQ(grid.rowHeight(4), kSeparatorRowHeight);
        EXPECT_EQ(Row(grid, 5), c.ph);
        EXPECT_EQ(Row(grid, 6), (QStringList{"pe", "-", "---", c.digits == 2 ? "8.5" : c.digits == 3 ? "8.45" : "8.451",
                                             c.digits == 2 ? "8.5" : c.digits == 3 ? "8.45" : "8.451"}));
        EXPECT_EQ(Row(grid, 7)[1], QString::fromUtf8("°C"));
        EXPECT_EQ(Row(grid, 8), c.ionic);
        EXPECT_EQ(Row(grid, 9), c.tds);
        EXPECT_EQ(Row(grid, 10), c.ec);
        EXPECT_EQ(Row(grid, 11), c.alk);
        EXPECT_EQ(Row(grid, 13), (QStringList{"Elements:", "---", "---", "---", "---"}));
        EXPECT_EQ(Row(grid, 14), c.ca);
        EXPECT_EQ(Row(grid, 20), c.fe);
        EXPECT_EQ(Row(grid, 21), (QStringList{"", "", "", "", ""}));
        EXPECT_EQ(FindLineWith(part, "Element"), 13);
    }
}

TEST_F(Grids, OutputTableWithTheGermanSeparator)
{
    ScopedQtLocale german(true);
    // The separator is put back to '.' straight after the grid is filled, so it is only ',' while
    // the grid is built and the checks run with the default.
    numfmt::SetUserDecimalSeparator(',');
    const QString part = Part("wa1.pun", fixture::Wa1(','));
    QTableWidget grid;
    TextTable table;
    TableToGrid(table, part, &grid);
    FillOutputGrid(&grid, false, false, 3);
    numfmt::SetUserDecimalSeparator('.');
    EXPECT_EQ(Row(grid, 5), (QStringList{"pH", "-", "8,22", "8,22", "8,22"}));
    EXPECT_EQ(Row(grid, 9), (QStringList{"TDS", "mg/L", "35235", "35235", "35231"}));
    EXPECT_EQ(Row(grid, 20), (QStringList{"Fe(3)", "mmol/L", "0,000123", "0,000123", "1,2E-7"}));
}

TEST_F(Grids, SpeciesRowsKeepHeadingsAndThinSeparators)
{
    const QString part = Part("wd2.pun", fixture::Wd2());
    QTableWidget grid;
    TextTable table;
    TableToGrid(table, part, &grid);
    // Rows 5 and 6 show that a separator row comes before each "Total" line; five separators are
    // counted in this part.
    const int separators = FormatSpeciesRows(&grid, true, false, 3);
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(Row(grid, 0), (QStringList{"", "", "Input", "Output 1", "Output 2"}));
    EXPECT_EQ(Row(grid, 1), (QStringList{"Cations", "---", "---", "---", "---"}));
    EXPECT_EQ(Row(grid, 2), (QStringList{"Na+", "mmol/L", "478", "484", "484"}));
    EXPECT_EQ(Row(grid, 4), (QStringList{"Ca+2", "mmol/L", "9.46", "9.46", "9.35"}));
    EXPECT_EQ(Row(grid, 5), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(grid.rowHeight(5), kSeparatorRowHeight);
    EXPECT_EQ(Row(grid, 6), (QStringList{"Total Cations:", "meq/L", "600", "606", "606"}));
    EXPECT_EQ(FindLineWith(part, "Cation"), 1);
    EXPECT_EQ(FindLineWith(part, "Anion"), 8);
    EXPECT_EQ(FindLineWith(part, "Neutral"), 14);

    const QString german = Part("wd2g.pun", fixture::Wd2(true));
    // The German part has "Kation" in place of "Cation", so the English word is not found and -1
    // comes back. "Anion" and "Neutral" are found at the same lines in both languages.
    EXPECT_EQ(FindLineWith(german, "Cation"), -1);
    EXPECT_EQ(FindLineWith(german, "Kation"), 1);
    EXPECT_EQ(FindLineWith(german, "Anion"), 8);
    EXPECT_EQ(FindLineWith(german, "Neutral"), 14);
}

TEST_F(Grids, SeparatorsBelowRow28DoNotCount)
{
    // The header is row 0 and line i is grid row i. Rows 10, 20 and 30 are separator lines, and
    // they have no trailing tab.
    std::string bytes = "-\t---\tInput\tOutput_1\tOutput_2\t\r\n";
    for (int i = 1; i < 40; ++i)
        bytes += (i % 10 == 0 ? std::string("-----\t---\t---\t---\t---") : "X" + std::to_string(i) + "\tmmol/L\t1\t2\t3\t")
                 + "\r\n";
    QTableWidget grid;
    TextTable table;
    TableToGrid(table, Part("wh2.pun", bytes), &grid);
    // Row 30 still gets the separator height although only rows 10 and 20 are counted.
    EXPECT_EQ(FormatSpeciesRows(&grid, true, false, 3), 2); // rows 10 and 20; 30 is below row 28
    EXPECT_EQ(grid.rowHeight(30), kSeparatorRowHeight);
}

TEST_F(Grids, MineralRows)
{
    QTableWidget si;
    TextTable table;
    TableToGrid(table, Part("wa7.pun", fixture::Wa7()), &si);
    // The argument order is the same as for FillOutputGrid: English false and mix true give the
    // German mix-water headings. The "SI = 0:" heading and Halite's "---" pass through unchanged.
    FormatMineralRows(&si, false, true, 3);
    EXPECT_EQ(Row(si, 0), (QStringList{"", "", "Wasser 1", "Wasser 2", "Mischwasser"}));
    EXPECT_EQ(Row(si, 1), (QStringList{"SI = 0:", "Minerals in equilibrium", "---", "---", "---"}));
    EXPECT_EQ(Row(si, 2), (QStringList{"Calcite", "CaCO3", "0.761", "0.761", "0"}));
    EXPECT_EQ(Row(si, 4), (QStringList{"Dolomite", "CaMg(CO3)2", "2.4", "2.4", "2.1"}));
    EXPECT_EQ(Row(si, 6), (QStringList{"Gypsum", "CaSO4:2H2O", "-0.634", "-0.634", "-0.634"}));
    EXPECT_EQ(Row(si, 7), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(Row(si, 8), (QStringList{"Halite", "NaCl", "-2.58", "---", "-2.58"}));

    QTableWidget amounts;
    TextTable t2;
    TableToGrid(t2, Part("wb3.pun", fixture::Wb3()), &amounts);
    // With 4 digits the precipitated amount shows as 12.36.
    FormatMineralRows(&amounts, true, false, 4);
    EXPECT_EQ(Row(amounts, 0), (QStringList{"", "", "Input", "Output 1", "Output 2"}));
    EXPECT_EQ(Row(amounts, 1), (QStringList{"Calcite", "precip: 12.4 mg", "0", "0", "12.36"}));
}

TEST_F(Grids, VariantFileNames)
{
    Part("wa2.pun", "x\r\n");
    Part("wd2.pun", "x\r\n");
    const QString base = dir.filePath("wa2.pun");
    // The letter after the leading 'w' is swapped only when that variant file exists. "we2.pun"
    // does not exist, so 'e' returns the base path, and names that do not follow this pattern come
    // back unchanged.
    EXPECT_EQ(VariantFileName(base, 'd'), dir.filePath("wd2.pun"));
    EXPECT_EQ(VariantFileName(base, 'e'), base); // missing: the base part
    EXPECT_EQ(VariantFileName("a.pun", 'd'), "a.pun");
    EXPECT_EQ(VariantFileName("", 'd'), "");
}

TEST(Names, OutputNameOfARun)
{
    struct Case {
        const char* stem;
        const char* alias;
        int numb;
        const char* reac;
        bool reaction, mix;
        const char* name;
    } cases[] = {
        {"seawater", "pH", 3, "HCl", false, false, "seawater_pH_3"},
        {"seawater", "no", 3, "HCl", false, false, "seawater_3"},
        {"seawater", "Na", 12, "", false, false, "seawater_Na_12"},
        {"seawater", "pH", 3, "NaOH:CO2", true, false, "seawater_NaOH_CO2"},
        {"new", "pH", 3, "NaOH:CO2", true, false, "NaOH_CO2"},
        {"seawater", "pH", 7, "HCl", false, true, "mix_water_7"},
        {"seawater", "pH", 7, "HCl", true, true, "mix_water_7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputName(c.stem, c.alias, c.numb, c.reac, c.reaction, c.mix), QString(c.name)) << c.name;
}

TEST(Names, ExportFileNamesAndDigits)
{
    EXPECT_EQ(ExportFileName(true, "new", "NaOH_with_pCO2"), "reac_NaOH_with_pCO2.txt");
    EXPECT_EQ(ExportFileName(true, "seawater", "NaOH"), "seawater_reac_NaOH.txt");
    EXPECT_EQ(ExportFileName(false, "seawater_pH_3", "ignored"), "tab_seawater_pH_3.txt");
    // Only the file name's extension is replaced or added; the dot in the folder "/o.d" is left
    // alone.
    EXPECT_EQ(WithTxtExtension("/out/data.csv"), "/out/data.txt");
    EXPECT_EQ(WithTxtExtension("/o.d/data"), "/o.d/data.txt");
    EXPECT_EQ(DigitsFromText("5"), 5);
    // Text that is not a number falls back to 2 digits.
    EXPECT_EQ(DigitsFromText("x"), 2);
}

} // namespace
