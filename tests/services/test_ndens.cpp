// Density tables: the interpolation routines, the window choice at the table edges, the file
// format's corner cases and the shipped tables against published handbook densities.
#include "ndens.h"
#include "par.h"
#include "polint.h"
#include "textfile.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// A cubic through four distinct abscissas is fully determined, so interpolating through them must
// return the cubic itself up to rounding, also outside the nodes (-2 and 5 extrapolate) and on a
// node (3.5).
TEST(PolInt, ReproducesACubicExactly)
{
    // Any cubic serves; for example, at x = 0 it gives -7, and the check compares PolInt's result
    // with that.
    auto cubic = [](double x) { return 2 * x * x * x - 3 * x * x + 0.5 * x - 7; };
    const std::vector<double> xa{-1.0, 0.5, 2.0, 3.5};
    std::vector<double> ya;
    for (double x : xa)
        ya.push_back(cubic(x));
    for (double x : {-2.0, 0.0, 1.234, 3.5, 5.0}) {
        double y = 0, dy = 0;
        ASSERT_TRUE(PolInt(xa, ya, x, y, dy));
        EXPECT_NEAR(y, cubic(x), 1e-9) << x;
    }
}

// Two equal abscissas leave the divided differences with a zero denominator; the expected outcome
// is false, y overwritten with 0 and dy set to 1.0e9.
TEST(PolInt, RepeatedAbscissaGivesZeroAndFalse)
{
    const std::vector<double> xa{1.0, 1.0, 2.0};
    const std::vector<double> ya{3.0, 3.0, 4.0};
    // y starts at 5, so the check for 0 shows that PolInt wrote it.
    double y = 5, dy = 0;
    EXPECT_FALSE(PolInt(xa, ya, 1.5, y, dy));
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(dy, 1.0e9);
}

// f is linear in a for fixed b and linear in b for fixed a, so a polynomial fit along each axis
// reproduces it exactly; (4.0, 7.0) lies beyond both grids and tests extrapolation.
TEST(PolIn2, ReproducesABilinearGridExactly)
{
    auto f = [](double a, double b) { return 1.5 + 0.25 * a - 0.75 * b + 0.125 * a * b; };
    const std::vector<double> x1{0.0, 1.0, 3.0};
    const std::vector<double> x2{-2.0, 0.0, 5.0, 6.0};
    // ya[i][j] = f(x1[i], x2[j]): rows follow x1 and columns follow x2.
    std::vector<std::vector<double>> ya;
    for (double a : x1) {
        ya.emplace_back();
        for (double b : x2)
            ya.back().push_back(f(a, b));
    }
    for (auto [a, b] : {std::pair{0.5, 1.0}, {2.9, -1.5}, {4.0, 7.0}}) {
        double y = 0, dy = 0;
        ASSERT_TRUE(PolIn2(x1, x2, ya, a, b, y, dy));
        EXPECT_NEAR(y, f(a, b), 1e-12);
    }
}

TEST(NdensWindow, NearestPointAndWindowAtTheEdges)
{
    const std::vector<double> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(NDENS::NearestIndex(v, 4.2), 4);
    // 4.5 is equally far from 4 and 5.
    EXPECT_EQ(NDENS::NearestIndex(v, 4.5), 4); // ties go to the earlier point
    EXPECT_EQ(NDENS::NearestIndex(v, -3), 0);
    EXPECT_EQ(NDENS::NearestIndex(v, 100), 9);
    struct Case {
        int nearest, window, count, start;
    };
    // Worked cases: with nearest 4, window 5 and count 10 the start is 2, so the window is 2..6
    // around 4. With nearest 9 the start is 5, so the window 5..9 is pushed back inside the table.
    // With nearest 1 the start is 0, not -1. A window equal to the count (3 of 3) starts at 0. An
    // even window of 4 around 3 starts at 1 and covers 1..4.
    for (Case c : {Case{4, 5, 10, 2}, {9, 5, 10, 5}, {0, 5, 10, 0}, {1, 5, 10, 0}, {2, 3, 3, 0},
                   {0, 5, 7, 0}, {6, 5, 7, 2}, {0, 1, 1, 0}, {3, 4, 10, 1}}) {
        EXPECT_EQ(NDENS::WindowStart(c.nearest, c.window, c.count), c.start)
            << c.nearest << " " << c.window << " " << c.count;
    }
}

// Write puts a table at <dir>/DATA/dens/<name>.txt, the layout the NDENS constructor is given
// through dir; tmp is a separate folder for the test-mode dumps.
class NdensFiles : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories(dir.path().toStdString() + "/DATA/dens");
        ASSERT_TRUE(WriteFileAtomic(dir.path().toStdString() + "/DATA/dens/" + name + ".txt", text));
    }
    QTemporaryDir dir;
    QTemporaryDir tmp;
};

// An unknown chemical gives a density of 1.0. MaxConc and Line2Value of 0 show that no table is
// loaded.
TEST_F(NdensFiles, MissingTableGivesOneAndNoRange)
{
    NDENS d(dir.path().toStdString(), false, "");
    EXPECT_EQ(d.Density("NoSuchChemical", 10, 25), 1.0);
    EXPECT_EQ(d.MaxConc(), 0.0);
    EXPECT_EQ(d.Line2Value(), 0.0);
}

TEST_F(NdensFiles, BlockChoiceByConcentrationAndLastRowWithoutLineBreak)
{
    // Two blocks with different temperature columns; the second ends without a line break.
    // Densities are linear in W and T so every window reproduces them exactly.
    Write("X", "test table\r\n"
               "2 first concentration\r\n"
               "%a 0 20 40\r\n"
               "2 1.02 1.00 0.98\r\n"
               "4 1.04 1.02 1.00\r\n"
               "6 1.06 1.04 1.02\r\n"
               "%b 10 30\n"
               "8 2.08 2.06\n"
               "10 2.10 2.08");
    // Layout as used here: a title line, a line whose number Line2Value returns, then blocks that
    // each start with a "%" line of temperatures, followed by rows of W and one density per
    // temperature. Line breaks are mixed CRLF and LF.
    NDENS d(dir.path().toStdString(), false, "");
    EXPECT_NEAR(d.Density("X", 6, 20), 1.04, 1e-12);  // W equal to a block's end: that block
    EXPECT_EQ(d.Line2Value(), 2.0);
    EXPECT_EQ(d.MaxConc(), 10.0);                     // the last row is kept
    // W = 9 in block b at T = 20: row 8 gives (2.08 + 2.06)/2 = 2.07, row 10 gives 2.09, so midway
    // the result is 2.08.
    EXPECT_NEAR(d.Density("X", 9, 20), 2.08, 1e-12);  // second block
    // Rows 8 and 10 at T = 10 are 2.08 and 2.10, a slope of 0.01 per unit of W, so W = 12 gives
    // 2.12.
    EXPECT_NEAR(d.Density("X", 12, 10), 2.12, 1e-12); // above every block: the last, extrapolated
    // The first block at T = 0 has 1.02 at W = 2 and slope 0.01, so W = 1 gives 1.01.
    EXPECT_NEAR(d.Density("X", 1, 0), 1.01, 1e-12);   // below the range: the first block
}

TEST_F(NdensFiles, RepeatedConcentrationOrTemperatureDoesNotGiveZero)
{
    // Temperature 20 appears twice and the row W = 2 appears twice. PolInt returns 0 on a repeated
    // abscissa, so a window holding both copies would give 0.
    Write("Dup", "dup\r\n1\r\n%d 0 20 20 40\r\n1 1.01 1.00 1.00 0.99\r\n2 1.02 1.01 1.01 1.00\r\n"
                 "2 1.02 1.01 1.01 1.00\r\n3 1.03 1.02 1.02 1.01\r\n");
    NDENS d(dir.path().toStdString(), false, "");
    // Between rows 2 and 3 at W = 2.5, T = 0 gives 1.025 and T = 20 gives 1.015, so T = 10 gives
    // 1.02.
    EXPECT_NEAR(d.Density("Dup", 2.5, 10), 1.02, 1e-9);
}

TEST_F(NdensFiles, OneRowTableInterpolatesAlongTemperatureOnly)
{
    Write("One", "one\r\n5\r\n%o 0 10 20\r\n5 1.10 1.08 1.06\r\n");
    NDENS d(dir.path().toStdString(), false, "");
    // W = 50 lies far beyond the single row, yet only T matters: 1.08 at 10 and 1.06 at 20 give
    // 1.07 at 15.
    EXPECT_NEAR(d.Density("One", 50, 15), 1.07, 1e-12);
}

TEST_F(NdensFiles, NamesOutsideTheFolderAndNonFiniteInputAreRefused)
{
    // Both rows hold 1.5 at the single temperature, so any accepted W returns exactly 1.5.
    Write("Ok", "ok\r\n1\r\n%o 20\r\n1 1.5\r\n2 1.5\r\n");
    fs::create_directories(dir.path().toStdString() + "/DATA/dens/sub");
    // sub/Ok.txt and ../evil.txt exist, so their refusal below comes from the name itself, not
    // from a missing file.
    ASSERT_TRUE(WriteFileAtomic(dir.path().toStdString() + "/DATA/dens/sub/Ok.txt",
                                "ok\r\n1\r\n%o 20\r\n1 1.5\r\n"));
    ASSERT_TRUE(WriteFileAtomic(dir.path().toStdString() + "/DATA/evil.txt", "ok\r\n1\r\n%o 20\r\n1 1.5\r\n"));
    NDENS d(dir.path().toStdString(), false, "");
    EXPECT_EQ(d.Density("Ok", 1.5, 20), 1.5);
    for (const char* name : {"sub/Ok", "../evil", "..", "", "a\\b"}) {
        EXPECT_EQ(d.Density(name, 1.5, 20), 1.0) << name;
        // MaxConc is back to 0 after each refused name, so the table of "Ok" read before it does
        // not linger.
        EXPECT_EQ(d.MaxConc(), 0.0) << name;
    }
    // Infinite W or NaN T falls back to 1.0, even for a table that exists.
    EXPECT_EQ(d.Density("Ok", std::numeric_limits<double>::infinity(), 20), 1.0);
    EXPECT_EQ(d.Density("Ok", 1.0, std::nan("")), 1.0);
}

TEST_F(NdensFiles, BrokenTablesFallBackToOne)
{
    // NoHead has no "%" temperature line; in ShortRow the second row has one density for two
    // temperature columns.
    Write("NoHead", "no head\r\n1\r\n1 1.2\r\n");
    Write("ShortRow", "short\r\n1\r\n%s 0 20\r\n1 1.2 1.1\r\n2 1.3\r\n");
    NDENS d(dir.path().toStdString(), false, "");
    for (const char* name : {"NoHead", "ShortRow"}) {
        EXPECT_EQ(d.Density(name, 1, 20), 1.0) << name;
        EXPECT_EQ(d.MaxConc(), 0.0) << name;
    }
}

TEST_F(NdensFiles, TestModeDumpsGoToTheTemporaryFolder)
{
    Write("X", "x\r\n1\r\n%x 0 20\r\n1 1.0 0.99\r\n2 1.01 1.0\r\n");
    // The working directory is taken first, so the last check can show that no dump went there.
    const fs::path cwd = fs::current_path();
    // The second and third arguments switch on test mode and name the folder its dumps go to.
    NDENS d(dir.path().toStdString(), true, tmp.path().toStdString());
    d.Density("X", 1.5, 10);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(tmp.path().toStdString() + "/a_intp_0.txt", lines));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "X");
    EXPECT_EQ(lines[1], "T vector: 2 cols");
    EXPECT_EQ(lines[2], "0\t0");
    EXPECT_TRUE(fs::exists(tmp.path().toStdString() + "/a_intp_1.txt"));
    EXPECT_FALSE(fs::exists(cwd / "a_intp_0.txt"));
}

// Published densities (g/cm3) of aqueous solutions, independent of the shipped tables' own rows.
TEST(NdensShippedTables, ReproducePublishedDensities)
{
    // NERIX_BUILD_DIR is a compile-time path under which the shipped DATA/dens tables are found;
    // each case must match within 0.003 g/cm3.
    NDENS d(NERIX_BUILD_DIR, false, "");
    struct Case {
        const char* chem;
        double w, t, rho;
    };
    const Case cases[] = {
        {"HCl", 10, 20, 1.048},      {"HCl", 20, 20, 1.098},      {"HCl", 30, 20, 1.149},
        {"HCl", 36, 20, 1.179},      {"NaCl", 10, 18, 1.0711},    {"NaCl", 20, 18, 1.148},
        {"H2SO4", 10, 18, 1.0669},   {"H2SO4", 40, 18, 1.3043},   {"KOH", 10, 18, 1.091},
        {"KOH", 30, 18, 1.290},      {"NaOH", 3.85, 25, 1.0391},  {"NaOH", 19.35, 25, 1.2087},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(d.Density(c.chem, c.w, c.t), c.rho, 0.003) << c.chem << " " << c.w << " % " << c.t;
        // A positive MaxConc shows that a table was read, not the fallback 1.0, which lies close
        // to some of these densities.
        EXPECT_GT(d.MaxConc(), 0.0) << c.chem;
    }
}

TEST(NdensShippedTables, EveryStockSolutionHasAPlausibleTable)
{
    NDENS d(NERIX_BUILD_DIR, false, "");
    // At 5 % and 25 °C every stock solution must lie between 0.97 and 1.06 g/cm3, and its table
    // must reach above 5.
    for (const char* chem : {"HCl", "H2SO4", "HNO3", "H3PO4", "NaOH", "KOH", "NH3", "NaCl", "CaCl2", "KCl", "org_HAcetate"}) {
        const double rho = d.Density(chem, 5, 25);
        EXPECT_GT(d.MaxConc(), 5.0) << chem;
        EXPECT_GE(d.Line2Value(), 1.0) << chem;
        EXPECT_GT(rho, 0.97) << chem;
        EXPECT_LT(rho, 1.06) << chem;
    }
}

TEST(NdensSettings, FolderTestModeAndTemporaryFolderFromTheSettings)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    fs::create_directories(root + "/prog/DATA/dens");
    fs::create_directories(root + "/tmp");
    ASSERT_TRUE(WriteFileAtomic(root + "/prog/DATA/dens/Y.txt", "y\r\n1\r\n%y 20\r\n1 1.25\r\n"));
    // Only the keys named here are read from the settings template.
    PAR::SetKeyList("VERS TEST DIR_CUR DIR_TMP");
    // Each line is a key followed by tab-separated values; TEST 1 turns on test mode, and DIR_CUR
    // and DIR_TMP give the program folder and the dump folder.
    ASSERT_TRUE(WriteFileAtomic(root + "/kv.ini", "TEST\t1\t0\t0\t0\r\nDIR_CUR\t\"" + root + "/prog\"\r\nDIR_TMP\t\"" + root
                                                      + "/tmp\"\r\n"));
    PAR::SetParFile(root + "/kv.ini", root + "/nerix.par");
    // The default constructor takes its folder, test mode and temporary folder from these
    // settings, as the three checks below show.
    NDENS d;
    EXPECT_EQ(d.TableFolder(), root + "/prog/DATA/dens");
    EXPECT_EQ(d.Density("Y", 1, 20), 1.25);
    EXPECT_TRUE(fs::exists(root + "/tmp/a_intp_0.txt"));
}

TEST(NdensShippedTables, SourceTextsNameTheHandbooks)
{
    EXPECT_TRUE(DensitySourceText(true).contains("Perry"));
    EXPECT_TRUE(DensitySourceHint(true).contains("7th edition"));
    EXPECT_TRUE(DensitySourceHint(false).contains("7. Auflage"));
    // The German hint begins and ends with a space.
    EXPECT_TRUE(DensitySourceHint(false).startsWith(' ') && DensitySourceHint(false).endsWith(' '));
}
