// What the diagram, its data table and the graph compute, without a window: points with missing
// values left out, the columns offered and chosen, axis titles, ranges and label formats, the data
// table's cells, and the graph's caption and export name. Small hand-written series tables.
#include "../services/ui_test_helpers.h"
#include "diagdata.h"
#include "fdat.h"
#include "numfmt.h"
#include "resgrid.h"
#include "textfile.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DiagData : public ::testing::Test {
protected:
    // Writes the lines (a tab after every cell, CR LF) as one table file and lists the kind.
    std::unique_ptr<FDAT> Table(const char* file, std::initializer_list<const char*> lines, int kind = 0)
    {
        std::string bytes;
        for (const char* l : lines)
            bytes += std::string(l) + "\r\n";
        EXPECT_TRUE(WriteFileAtomic(dir.filePath(file).toStdString(), bytes));
        auto set = std::make_unique<FDAT>();
        set->ListTableFiles(kind, dir.path().toStdString());
        return set;
    }
    ScopedQtLocale english{false};
    QTemporaryDir dir;
};

TEST_F(DiagData, MissingValuesAreLeftOutOfACurve)
{
    for (double v : {-9999.0, -1000.0, -999.91, 999.999})
        EXPECT_TRUE(IsMissingValue(v)) << v;
    for (double v : {-999.9, -999.0, 0.0, 999.998, 1000.0})
        EXPECT_FALSE(IsMissingValue(v)) << v;

    auto t = Table("t_elm_M.txt", {"step\tpH\tCa\t", "-\t-\tmmol/L\t", "0\t7\t2\t", "1\t-9999\t-9999\t",
                                   "2\t8\t999.999\t", "3\t9\t---\t", "4\t10\t-0.5\t", "5\t11\t3\t"});
    EXPECT_EQ(CurvePoints(*t, 0, 1, 2),
              (QList<QPointF>{{7, 2}, {9, 0}, {10, -0.5}, {11, 3}})); // "---" counts as 0
    EXPECT_EQ(CurvePoints(*t, 0, 1, 2, true), (QList<QPointF>{{7, 2}, {11, 3}}));
    // Indices outside the set give no points (and read no cell).
    const int outside[][3] = {{1, 1, 2}, {-1, 1, 2}, {0, 3, 2}, {0, 1, -1}, {0, -1, 2}};
    for (const auto& i : outside)
        EXPECT_TRUE(CurvePoints(*t, i[0], i[1], i[2]).isEmpty()) << i[0] << i[1] << i[2];
    EXPECT_EQ(CellString(*t, 0, 1, 2), "mmol/L");
    EXPECT_EQ(CellString(*t, 0, 99, 2), "");
}

TEST_F(DiagData, XAxisColumnsEndWithAlkalinityOrTheConductivity)
{
    auto carbon = Table("t_elm_M.txt", {"step\treac_NaOH\tpH\tpe\tEh\tTemp\tEC_25\tAlkalinity\tpCO2\tCa\t", "-"});
    EXPECT_EQ(LastXAxisColumn(*carbon, 0), 7);
    EXPECT_EQ(XAxisNames(*carbon, 0),
              (QStringList{"step", "reac_NaOH", "pH", "pe", "Eh", "Temp", "EC_25", "Alkalinity"}));
    struct Case {
        const char* kind;
        int column;
    } kinds[] = {{"REAC", 1}, {"PH", 2}, {"TEMP", 5}, {"KIN", -1}, {"DILU", -1}, {"EVAP", -1}, {"OTHER", 0}, {"", 0}};
    for (const Case& c : kinds)
        EXPECT_EQ(DefaultXColumn(*carbon, 0, c.kind), c.column) << c.kind;

    // Without inorganic carbon the temperature stays on offer (a temperature profile of such a water
    // keeps its own x axis), in either language.
    auto noCarbon = Table("t_ion_M.txt", {"time\tH2O\tpH\tpe\tEh\tTemp\tLF_25\tNa+\t", "sec"}, 1);
    EXPECT_EQ(LastXAxisColumn(*noCarbon, 0), 6);
    EXPECT_EQ(DefaultXColumn(*noCarbon, 0, "TEMP"), 5);
    EXPECT_EQ(DefaultXColumn(*noCarbon, 0, "KIN"), 0);
    EXPECT_EQ(DefaultXColumn(*noCarbon, 0, "DILU"), 1);
    auto narrow = Table("t_phs_M.txt", {"step\tpH\tCalcite\t", "-"}, 2);
    EXPECT_EQ(LastXAxisColumn(*narrow, 0), 2);
    EXPECT_EQ(LastXAxisColumn(*narrow, 1), -1);
    EXPECT_TRUE(XAxisNames(FDAT(), 0).isEmpty());
}

TEST_F(DiagData, CurveColumnsAndTheCurveEachKindStartsWith)
{
    auto elm = Table("t_elm_M.txt", {"step\treac_HCl\treac_NaOH\tpH\tpe\tEc_x\tEC_25\tAlkalinity\tpCO2\tCa\tDIC\t"});
    auto ion = Table("t_ion_M.txt", {"step\treac_NaOH\tpH\tEC_25\tAlkalinity\tpCO2\tH+\tOH-\tCa+2\t"}, 1);
    auto last = Table("t_ion_G.txt", {"step\tpH\tLF_25\tH+\tOH-\t"}, 1);
    auto phs = Table("t_phs_M.txt", {"step\tpH\tpe\tCalcite\tSI_Calcite\t"}, 2);

    const QStringList elements = CurveColumnNames(*elm, SeriesElements, true);
    EXPECT_EQ(elements.first(), "reac_HCl");
    EXPECT_EQ(elements.size(), 10);
    EXPECT_EQ(DefaultCurveEntry(elements, SeriesElements, "PH"), 1); // the last "reac_" column
    EXPECT_EQ(DefaultCurveEntry(elements, SeriesElements, "REAC"), 2);
    EXPECT_EQ(DefaultCurveEntry({"Ca", "pe"}, SeriesElements, "PH"), 0);
    EXPECT_EQ(DefaultCurveEntry({"Ca", "pe"}, SeriesElements, "REAC"), -1);

    EXPECT_EQ(FirstCurveColumn(*ion, SeriesIons, true), 6);
    const QStringList ions = CurveColumnNames(*ion, SeriesIons, true);
    EXPECT_EQ(ions, (QStringList{"H+", "OH-", "Ca+2"}));
    EXPECT_EQ(DefaultCurveEntry(ions, SeriesIons, "REAC"), 2); // after "OH-"
    // The German conductivity column ends the parameters of a German table (set 1 lists two files
    // here: "_G" first).
    EXPECT_EQ(FirstCurveColumn(*last, SeriesIons, false), 3);
    EXPECT_EQ(CurveColumnNames(*last, SeriesIons, false), (QStringList{"H+", "OH-"}));
    EXPECT_EQ(DefaultCurveEntry({"H+", "OH-"}, SeriesIons, ""), 0); // "OH-" is last
    EXPECT_EQ(DefaultCurveEntry({"H+"}, SeriesIons, ""), 0);

    EXPECT_EQ(FirstCurveColumn(*phs, SeriesPhases, true), 0); // neither pCO2 nor conductivity
    EXPECT_EQ(DefaultCurveEntry(CurveColumnNames(*phs, SeriesPhases, true), SeriesPhases, "PH"), 0);
    EXPECT_TRUE(CurveColumnNames(FDAT(), SeriesIons, true).isEmpty());
}

TEST_F(DiagData, UnitsFollowTheFileNames)
{
    Table("t_elm_M.txt", {"step\t"});
    Table("t_elm_G.txt", {"step\t"});
    auto set = Table("t_elm_X.txt", {"step\t"});
    EXPECT_EQ(set->TableCount(), 3);
    EXPECT_EQ(UnitChoices(*set), (QStringList{"mg/L", "mmol/L"}));
}

TEST_F(DiagData, BottomAxisTitle)
{
    struct Case {
        const char* text;
        const char* unit;
        int table;
        const char* title;
    } cases[] = {
        {"pH", "-", 1, "pH value"},
        {"pe", "-", 1, "pe value"},
        {"step", "-", 0, "reaction step"},
        {"reac_NaOH", "mg/L", 0, "NaOH [mg/L]"},
        {"reac_Mineral_Calcite", "mmol/L", 1, "Mineral_Calcite [mM]"},
        {"Temp", "\u00b0C", 1, "Temp in \u00b0C"},
        {"EC_25", "uS/cm", 1, "EC_25 in uS/cm"},
        {"time", "sec", 0, "time in sec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BottomAxisTitle(QString::fromUtf8(c.text), QString::fromUtf8(c.unit), c.table),
                  QString::fromUtf8(c.title));
}

TEST_F(DiagData, VerticalAxisRanges)
{
    struct Case {
        double top, bottom;
        bool fromZero;
        double min, max;
    } cases[] = {
        {0, 0, false, 0, 0.02},             // a column of zeros (and a curve without points)
        {0, 0, true, 0, 0.02},
        {0.0005, 0, false, -0.000005, 0.000505},
        {10, 2, false, 1.9, 10.1},          // the margin below is 1 % of the top value
        {10, 2, true, 0, 10.1},
        {-0.5, -3, false, -3.005, -0.495},
        {-0.5, -3, true, -3, -0.495},       // from zero keeps a minimum below 0
        {5, -2, true, -2, 5.05},
    };
    for (const Case& c : cases) {
        const AxisRange r = VerticalAxisRange(c.top, c.bottom, c.fromZero);
        EXPECT_NEAR(r.min, c.min, 1e-12) << c.top << " " << c.bottom << " " << c.fromZero;
        EXPECT_NEAR(r.max, c.max, 1e-12) << c.top << " " << c.bottom << " " << c.fromZero;
    }

    // Logarithmic: a minimum that is not above 0 becomes the smallest value above 0, and the ends
    // widen to whole decades.
    struct Log {
        AxisRange linear;
        double minPositive;
        double min, max;
    } logs[] = {
        {VerticalAxisRange(8, -3, false), 0.25, 0.1, 10},
        {VerticalAxisRange(8, -3, false), 0.0003, 1e-4, 10},
        {VerticalAxisRange(10, 2, false), 2, 1, 100},  // 1.9 to 10.1
        {VerticalAxisRange(10, 2, true), 2, 1, 100},   // from zero: the smallest value, 2
        {{1, 1000}, 1, 1, 1000},                        // decades stay as they are
        {{3.5e-7, 2.9}, 3.5e-7, 1e-7, 10},
    };
    for (const Log& c : logs) {
        const AxisRange r = LogAxisRange(c.linear, c.minPositive);
        EXPECT_NEAR(r.min, c.min, c.min * 1e-12) << c.minPositive;
        EXPECT_NEAR(r.max, c.max, c.max * 1e-12) << c.minPositive;
    }

    const ValueExtent e = YExtent({{0, 0}, {1, -2}, {2, 0.5}, {3, 0.1}, {4, 7}});
    EXPECT_EQ(e.min, -2);
    EXPECT_EQ(e.max, 7);
    EXPECT_TRUE(e.hasPositive);
    EXPECT_EQ(e.minPositive, 0.1);
    const ValueExtent none = YExtent({});
    EXPECT_EQ(none.min, 0);
    EXPECT_EQ(none.max, 0);
    EXPECT_FALSE(none.hasPositive);
    const ValueExtent both = JoinExtents(YExtent({{0, -1}, {1, 0}}), YExtent({{0, 3}, {1, 0.2}}));
    EXPECT_EQ(both.min, -1);
    EXPECT_EQ(both.max, 3);
    EXPECT_EQ(both.minPositive, 0.2);

    struct Bottom {
        QList<QPointF> a, b;
        double min, max;
    } bottoms[] = {
        {{{1, 5}, {3, 6}}, {{-2, 1}}, -2, 3},
        {{}, {}, 0, 1},
        {{{25, 1}}, {{25, 2}}, 24, 26},
    };
    for (const Bottom& c : bottoms) {
        EXPECT_EQ(BottomAxisRange(c.a, c.b).min, c.min);
        EXPECT_EQ(BottomAxisRange(c.a, c.b).max, c.max);
    }
}

TEST_F(DiagData, LabelFormats)
{
    // Scientific below an axis maximum of 0.001; exactly 0.001 is fixed.
    EXPECT_TRUE(ScientificLabels(0.000505));
    EXPECT_FALSE(ScientificLabels(0.001));
    EXPECT_TRUE(ScientificLabels(-0.495));
    struct Case {
        double min, max;
        double interval;
        bool scientific;
        const char* format;
    } cases[] = {
        {0, 0.02, 0.0025, false, "%.3f"}, // at most three decimals
        {1.9, 10.1, 2, false, "%.0f"},
        {0, 1.01, 0.2, false, "%.1f"},
        {0, 2, 0.25, false, "%.2f"},
        {-3.005, -0.495, 0.5, false, "%.1f"},
        {0, 10100, 2000, false, "%.0f"},
        {0, 0.000505, 0.0001, true, "%.1E"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NiceTickInterval(c.min, c.max), c.interval, c.interval * 1e-12) << c.min << " " << c.max;
        EXPECT_EQ(AxisLabelFormat(c.scientific, c.interval), c.format) << c.interval;
    }
    EXPECT_EQ(NiceTickInterval(3, 3), 1);
    EXPECT_EQ(LogAxisLabelFormat(), "%.1E");
}

TEST_F(DiagData, DataTableCells)
{
    auto red = Table("t_elm_M.txt", {"step\tpH\tCa\t", "-\t-\tmmol/L\t", "0\t7.5\t2.123456\t", "1\t-9999\t-9999\t",
                                     "2\t8.5\t---\t"});
    auto blue = Table("t_ion_M.txt", {"step\tpH\tCa+2\t", "-\t-\tmmol/L\t", "0\t7.5\t1.9\t", "1\t-9999\t-9999\t",
                                      "2\t8.5\t0.0000012345\t", "3\t9.5\t12345.6\t"},
                      1);
    const DataCurve longerBlue[2] = {{red.get(), 0, 2}, {blue.get(), 0, 2}};
    const std::vector<QStringList> expected = {
        {"", "", "Red curve", "Blue curve"},
        {"step", "pH", "Ca", "Ca+2"},
        {"x Axis", "-", "mmol/L", "mmol/L"},
        {"0", "7.5", "2.123", "1.9"},
        {"1", "-9999", "-9999", "-9999"}, // markers are shown as numbers here
        {"2", "8.5", "0", "1.235E-06"},   // a cell that is no number shows 0
        {"3", "9.5", "", "1.235E04"},     // the blue curve is longer: it drives the steps
    };
    EXPECT_EQ(DataTableCells(longerBlue, 1), expected);

    // Equal lengths: the red curve drives; an unset curve leaves its column empty; a negative x
    // column counts as the first.
    const DataCurve redOnly[2] = {{red.get(), 0, 1}, {}};
    const std::vector<QStringList> cells = DataTableCells(redOnly, -1);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[1], (QStringList{"step", "step", "pH", ""}));
    EXPECT_EQ(cells[5], (QStringList{"2", "2", "8.5", ""}));
    const DataCurve unset[2] = {};
    EXPECT_EQ(DataTableCells(unset, 0).size(), 3u);
    const DataCurve badColumn[2] = {{red.get(), 0, 7}, {red.get(), 5, 1}};
    EXPECT_EQ(DataTableCells(badColumn, 1)[3], (QStringList{"0", "7.5", "", ""}));

    // German numbers: the decimal comma.
    ScopedQtLocale german(true);
    EXPECT_EQ(DataTableNumber(2.123456), "2,123");
    EXPECT_EQ(DataTableNumber(0.0000012345), "1,235E-06");
}

TEST_F(DiagData, GraphCaptionAndExportName)
{
    struct Case {
        GraphOptions o;
        const char* type;
        const char* title;
        const char* exportName;
    } cases[] = {
        {{true, true, false, false, false}, "REAC", "   Reaction with Calcite | pCO2 fixed",
         "Mineral_Calcite_with_pCO2"},
        {{false, false, true, false, true}, "TEMP", "   T-\u00c4nderung  | pe fixiert", "_pe"},
        {{true, false, false, false, true}, "TEMP", "   change of T ", ""},
        {{true, true, true, true, false}, "PH", "   Reaction with NaOH | pCO2 fixed | pe fixed | no minerals",
         "NaOH_with_pCO2_pe_fixed_no_minerals"},
        {{false, true, true, true, false}, "PH", "   Reaktion mit NaOH | pCO2 fixiert | pe fixiert | ohne Minerale",
         "NaOH_mit_pCO2_pe_ohne_Minerale"},
    };
    for (const Case& c : cases) {
        const QString name = GraphName(c.type, "NaOH", "Mineral_Calcite");
        EXPECT_EQ(GraphTitle(c.o, name), QString::fromUtf8(c.title));
        EXPECT_EQ(GraphExportName(c.o, name), QString::fromUtf8(c.exportName));
    }
    // Only the first "Mineral_" goes; a name without it stays as it is.
    EXPECT_EQ(GraphTitle({}, "Mineral_Mineral_X"), "   Reaction with Mineral_X");
    EXPECT_EQ(GraphTitle({}, "HCl"), "   Reaction with HCl");
}

} // namespace
