// What the diagram frame, its data table and the result graph compute from the series tables of a
// reaction series, kept apart from the windows so that a test calls it without one: the points of a
// curve, the columns offered and chosen for the x axis and the curves, the axis titles, ranges and
// label formats, the rows of the data table, and the caption and export name of the graph.
//
// A series table (FDAT grid) has the column names in row 0, the units in row 1 and one step per row
// from row 2 on. Table t of a set is the t-th file of its listing: "_G.txt" (mg/L) before "_M.txt"
// (mmol/L). Every index into a set is checked here, so a missing table or column gives nothing,
// never a cell outside the grid.
#pragma once
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

class FDAT;

// ---- Cells and points ----

// A value that marks a missing result in a series table: below -999.9, or exactly 999.999.
bool IsMissingValue(double v);

// True when table t of the set has row r and column c.
bool HasCell(const FDAT& set, int t, int r, int c);

// The cell's text (code page 1252 in the file); empty when the cell does not exist.
QString CellString(const FDAT& set, int t, int r, int c);

// The points of one curve: for every step row of table t, x from column xc and y from column yc (a
// cell that is no number counts as 0). Rows whose y marks a missing value are left out, and with
// positiveOnly also rows whose y is not above 0 (a logarithmic axis cannot show them). Empty when
// the table or a column does not exist.
QList<QPointF> CurvePoints(const FDAT& set, int t, int xc, int yc, bool positiveOnly = false);

// ---- Columns offered and chosen ----

// The last column offered for the x axis: "Alkalinity"; in a table without it (no inorganic carbon)
// the conductivity column "EC_25" or "LF_25", else column 4; never beyond the table's last column.
// -1 when the table does not exist.
int LastXAxisColumn(const FDAT& set, int t);

// The names of columns 0 .. LastXAxisColumn of table t.
QStringList XAxisNames(const FDAT& set, int t);

// The x column a run kind starts with: "KIN" the column "time", "REAC" the first column containing
// "reac_", "PH" "pH", "TEMP" "Temp", "DILU" and "EVAP" "H2O", any other kind column 0. -1 when that
// column is missing.
int DefaultXColumn(const FDAT& set, int t, const QString& runKind);

// The unit of each table of the set, in listing order: "mg/L" for a "_G.txt" file, "mmol/L" for a
// "_M.txt" file; other files add nothing.
QStringList UnitChoices(const FDAT& set);

// The first column of table 0 that a curve of the kind (SeriesKind of resgrid.h) may take: 1 for
// the elements; for ions and phases the column after "pCO2" and the conductivity column ("EC_25" in
// English, "LF_25" in German), 0 when neither is there.
int FirstCurveColumn(const FDAT& set, int kind, bool english);

// The names of table 0 from FirstCurveColumn to its last column.
QStringList CurveColumnNames(const FDAT& set, int kind, bool english);

// The curve a kind starts with, as an index into CurveColumnNames: elements of a pH series the last
// "reac_" column (0 when none), other elements "pH" (-1 when absent); ions the entry after "OH-" (0
// when "OH-" is absent or last); phases 0.
int DefaultCurveEntry(const QStringList& names, int kind, const QString& runKind);

// ---- Axes ----

// The title of the bottom axis from the x column's name: "pH ... value" and "pe ... value",
// "reaction step", a reactant's name after "reac_" with " [mg/L]" (table 0) or " [mM]", otherwise
// the name + " in " + the column's unit.
QString BottomAxisTitle(const QString& axisText, const QString& unitCell, int table);

// Smallest and largest y of a curve; both 0 for a curve without points. minPositive is the smallest
// y above 0 (0 when there is none).
struct ValueExtent {
    double min = 0;
    double max = 0;
    double minPositive = 0;
    bool hasPositive = false;
};
ValueExtent YExtent(const QList<QPointF>& points);
// Both curves of one axis together.
ValueExtent JoinExtents(const ValueExtent& a, const ValueExtent& b);

struct AxisRange {
    double min = 0;
    double max = 0;
};

// A vertical axis over values from bottom to top: maximum top + 1 % of |top| (+ 0.02 when top is 0),
// minimum bottom - 1 % of |top|; from zero, the minimum is bottom when that is 0 or below, else 0.
AxisRange VerticalAxisRange(double top, double bottom, bool fromZero);

// The same axis made logarithmic: a minimum that is not above 0 becomes the smallest value above 0;
// then both ends widen to whole powers of ten, where a logarithmic axis has its labels. Only for
// values of which some are above 0 (hasPositive).
AxisRange LogAxisRange(const AxisRange& linear, double minPositive);

// The bottom axis over the x values of both curves: their smallest and largest value; 0 to 1
// without points, and one unit either side of a single value.
AxisRange BottomAxisRange(const QList<QPointF>& a, const QList<QPointF>& b);

// A tick spacing of 1, 2, 2.5 or 5 times a power of ten that puts about 5 to 10 ticks on the range.
double NiceTickInterval(double min, double max);

// Vertical-axis labels are scientific when the axis maximum is below 0.001.
bool ScientificLabels(double axisMax);

// The label format of a linear axis, printf style as the chart takes it (the chart writes the
// numbers with the user's decimal and group separators): "%.1E" for scientific labels, otherwise
// fixed with as many decimals as the tick spacing needs, at most 3.
QString AxisLabelFormat(bool scientific, double interval);

// The label format of a logarithmic axis.
QString LogAxisLabelFormat();

// ---- Data table ----

// One curve of the data table: its table set, table (unit variant) and column; unset: null, -1, -1.
struct DataCurve {
    const FDAT* set = nullptr;
    int table = -1;
    int column = -1;
};

// A number of the data table: general format with 4 significant digits and 2 exponent digits, in
// the user's decimal separator.
QString DataTableNumber(double v);

// The cells of the data table (4 columns): row 0 "", "", "Red curve", "Blue curve"; row 1 "step",
// the x column's name, the curves' column names; row 2 "x Axis", the units; then one row per step
// s: s, x, curve 0, curve 1. The curve with more rows drives the steps and x values (curve 0 when
// both have as many); a curve that is shorter or unset leaves its cells empty. Missing-value
// markers are shown as numbers. A negative x column counts as 0.
std::vector<QStringList> DataTableCells(const DataCurve curves[2], int xColumn);

// ---- Graph ----

struct GraphOptions {
    bool english = true;
    bool pco2Fixed = false;
    bool peFixed = false;
    bool noMinerals = false;
    bool temperatureProfile = false;
};

// The reactant of the series: the pH name for "PH", the reaction name for "REAC", else empty.
QString GraphName(const QString& graphType, const QString& phName, const QString& reacName);

// The caption: three blanks, "Reaction with" or "change of T" (German "Reaktion mit", "T-Änderung"),
// a blank, the graph name without its first "Mineral_", then " | pCO2 fixed", " | pe fixed",
// " | no minerals" (German " | pCO2 fixiert", " | pe fixiert", " | ohne Minerale") as they apply.
QString GraphTitle(const GraphOptions& options, const QString& graphName);

// The name a series export offers: the graph name + "_with_pCO2", "_pe_fixed", "_no_minerals"
// (German "_mit_pCO2", "_pe", "_ohne_Minerale") as they apply.
QString GraphExportName(const GraphOptions& options, const QString& graphName);
