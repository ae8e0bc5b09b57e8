/*
 * Pure functions over FDAT series tables, shared by the diagram, its data table and the graph.
 * Each cell access first passes through HasCell or an equivalent range test. Column names drive
 * the choice of columns. CurvePoints turns two columns into points, YExtent and JoinExtents reduce
 * them, and VerticalAxisRange, then LogAxisRange if needed, turns them into an axis range.
 * NiceTickInterval feeds AxisLabelFormat. The title and export-name functions only compose strings
 * from GraphOptions.
 */
#include "diagdata.h"

#include "fdat.h"
#include "numcheck.h"
#include "numfmt.h"
#include "qcp1252.h"
#include "resgrid.h"

#include <algorithm>
#include <cmath>

// ------------------------------------------------------------------ cells and points

bool IsMissingValue(double v)
{
    // The comparison with 999.999 is exact: for example, 999.998 counts as data.
    return v < -999.9 || v == 999.999;
}

bool HasCell(const FDAT& set, int t, int r, int c)
{
    // The && chain stops early, so TabRows(t) and TabCols(t) are called only with a valid t.
    return t >= 0 && t < set.TableCount() && r >= 0 && r < set.TabRows(t) && c >= 0 && c < set.TabCols(t);
}

QString CellString(const FDAT& set, int t, int r, int c)
{
    return HasCell(set, t, r, c) ? QFromCp1252(set.CellText(t, r, c)) : QString();
}

QList<QPointF> CurvePoints(const FDAT& set, int t, int xc, int yc, bool positiveOnly)
{
    QList<QPointF> points;
    // Row 0 holds the names, so checking it proves that both columns exist. The loop starts at row
    // 2, after the names and units.
    if (!HasCell(set, t, 0, xc) || !HasCell(set, t, 0, yc))
        return points;
    for (int r = 2; r < set.TabRows(t); ++r) {
        const double y = set.CellValue(t, r, yc);
        // !(y > 0) also drops NaN. With positiveOnly, y values of 0 and -3 are dropped, and 0.5 is
        // kept.
        if (IsMissingValue(y) || (positiveOnly && !(y > 0)))
            continue;
        points.emplace_back(set.CellValue(t, r, xc), y);
    }
    return points;
}

// ------------------------------------------------------------------ columns

namespace {

QString ConductivityName(bool english)
{
    return english ? QStringLiteral("EC_25") : QStringLiteral("LF_25");
}

int FindColumn(const FDAT& set, int t, const char* name)
{
    return set.FindColumn(t, name, 0);
}

QStringList RowNames(const FDAT& set, int t, int first, int last)
{
    QStringList names;
    // A last value of -1 from LastXAxisColumn leaves the list empty. Columns beyond the table come
    // out as empty names through CellString.
    for (int c = std::max(0, first); c <= last; ++c)
        names << CellString(set, t, 0, c);
    return names;
}

} // namespace

int LastXAxisColumn(const FDAT& set, int t)
{
    if (t < 0 || t >= set.TableCount())
        return -1;
    // Example: Alkalinity in column 9 of a 12-column table gives 9. Without it, EC_25 in column 6
    // gives 6. With neither, the result is 4, cut to 2 in a 3-column table.
    int last = FindColumn(set, t, "Alkalinity");
    // Without inorganic carbon the leading columns end with the conductivity; a fixed position would
    // cut "Temp" off a temperature profile's own x axis.
    if (last < 0)
        last = std::max(FindColumn(set, t, "EC_25"), FindColumn(set, t, "LF_25"));
    if (last < 0)
        last = 4;
    return std::min(last, set.TabCols(t) - 1);
}

QStringList XAxisNames(const FDAT& set, int t)
{
    return RowNames(set, t, 0, LastXAxisColumn(set, t));
}

int DefaultXColumn(const FDAT& set, int t, const QString& runKind)
{
    if (runKind == QLatin1String("KIN"))
        return FindColumn(set, t, "time");
    // A partial match: the first column whose name contains "reac_".
    if (runKind == QLatin1String("REAC"))
        return set.FindColumnContaining(t, "reac_", 0);
    if (runKind == QLatin1String("PH"))
        return FindColumn(set, t, "pH");
    if (runKind == QLatin1String("TEMP"))
        return FindColumn(set, t, "Temp");
    if (runKind == QLatin1String("DILU") || runKind == QLatin1String("EVAP"))
        return FindColumn(set, t, "H2O");
    return 0;
}

QStringList UnitChoices(const FDAT& set)
{
    QStringList units;
    for (int i = 0; i < set.TableCount(); ++i) {
        const std::string path = set.TablePath(i);
        // "_G.txt" is tested first, so a path that contains both counts as mg/L.
        if (path.find("_G.txt") != std::string::npos)
            units << QStringLiteral("mg/L");
        else if (path.find("_M.txt") != std::string::npos)
            units << QStringLiteral("mmol/L");
    }
    return units;
}

int FirstCurveColumn(const FDAT& set, int kind, bool english)
{
    if (kind == SeriesElements)
        return 1;
    // Only table 0 is searched. Example: pCO2 in column 7 and no conductivity column gives max(7,
    // -1) + 1 = 8. Neither column gives 0.
    const int p = FindColumn(set, 0, "pCO2");
    const int e = set.FindColumn(0, QToCp1252(ConductivityName(english)), 0);
    return std::max(p, e) + 1;
}

QStringList CurveColumnNames(const FDAT& set, int kind, bool english)
{
    if (set.TableCount() < 1)
        return {};
    return RowNames(set, 0, FirstCurveColumn(set, kind, english), set.TabCols(0) - 1);
}

int DefaultCurveEntry(const QStringList& names, int kind, const QString& runKind)
{
    switch (kind) {
    case SeriesElements:
        if (runKind == QLatin1String("PH")) {
            // Searching from the end finds the last "reac_" column.
            for (qsizetype i = names.size() - 1; i >= 0; --i)
                if (names[i].contains(QLatin1String("reac_")))
                    return static_cast<int>(i);
            return 0;
        }
        return static_cast<int>(names.indexOf(QStringLiteral("pH")));
    case SeriesIons: {
        const qsizetype oh = names.indexOf(QStringLiteral("OH-"));
        // Example: "OH-" at index 5 of 10 names gives 6. "OH-" at index 9 gives 0.
        return oh >= 0 && oh + 1 < names.size() ? static_cast<int>(oh + 1) : 0;
    }
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ axes

QString BottomAxisTitle(const QString& axisText, const QString& unitCell, int table)
{
    // The test is by substring and comes first, so "pe" gives "pe value" even when the name also
    // contains "step".
    if (axisText.contains(QLatin1String("pH")) || axisText.contains(QLatin1String("pe")))
        return axisText + QStringLiteral(" value");
    if (axisText.contains(QLatin1String("step")))
        return QStringLiteral("reaction step");
    if (axisText.contains(QLatin1String("reac_")))
        return axisText.mid(5, 255) + (table == 0 ? QStringLiteral(" [mg/L]") : QStringLiteral(" [mM]"));
    return axisText + QStringLiteral(" in ") + unitCell;
}

ValueExtent YExtent(const QList<QPointF>& points)
{
    ValueExtent e;
    bool first = true;
    for (const QPointF& p : points) {
        const double y = p.y();
        // The first point sets both ends, so the default 0 never enters the minimum or maximum. An
        // empty list returns all fields at their defaults.
        e.min = first ? y : std::min(e.min, y);
        e.max = first ? y : std::max(e.max, y);
        first = false;
        if (y > 0 && (!e.hasPositive || y < e.minPositive)) {
            e.minPositive = y;
            e.hasPositive = true;
        }
    }
    return e;
}

ValueExtent JoinExtents(const ValueExtent& a, const ValueExtent& b)
{
    ValueExtent e;
    e.max = std::max(a.max, b.max);
    e.min = std::min(a.min, b.min);
    e.hasPositive = a.hasPositive || b.hasPositive;
    // When only one side has a value above 0, that value is taken. When neither has one,
    // b.minPositive, which is still 0, is kept.
    if (a.hasPositive && b.hasPositive)
        e.minPositive = std::min(a.minPositive, b.minPositive);
    else
        e.minPositive = a.hasPositive ? a.minPositive : b.minPositive;
    return e;
}

AxisRange VerticalAxisRange(double top, double bottom, bool fromZero)
{
    AxisRange r;
    // The margin below takes the magnitude of the top value, so both margins are alike.
    r.max = top + std::fabs(top) * 0.01 + (top == 0 ? 0.02 : 0);
    r.min = bottom - std::fabs(top) * 0.01;
    if (fromZero)
        r.min = bottom <= 0 ? bottom : 0;
    return r;
}

AxisRange LogAxisRange(const AxisRange& linear, double minPositive)
{
    AxisRange r = linear;
    // !(r.min > 0) also replaces a NaN minimum.
    if (!(r.min > 0))
        r.min = minPositive;
    // The chart labels a logarithmic axis at its powers of ten only: an axis within one decade
    // would have no label at all.
    r.min = std::pow(10.0, std::floor(std::log10(r.min) + 1e-9));
    r.max = std::pow(10.0, std::ceil(std::log10(r.max) - 1e-9));
    return r;
}

AxisRange BottomAxisRange(const QList<QPointF>& a, const QList<QPointF>& b)
{
    bool any = false;
    AxisRange r;
    for (const auto* points : {&a, &b}) {
        for (const QPointF& p : *points) {
            r.min = any ? std::min(r.min, p.x()) : p.x();
            r.max = any ? std::max(r.max, p.x()) : p.x();
            any = true;
        }
    }
    if (!any)
        return {0, 1};
    // Equal x values, for example all 5, give 4 to 6.
    if (r.min == r.max)
        return {r.min - 1, r.max + 1};
    return r;
}

double NiceTickInterval(double min, double max)
{
    const double span = std::fabs(max - min);
    // !(span > 0) catches a zero or NaN span, and isfinite catches an infinite one. Either gives a
    // spacing of 1.
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    // The span is divided by 8, and its leading figure m (from 1 to below 10) is rounded up to 1,
    // 2, 2.5, 5 or 10. Example: span 37 gives raw 4.625 and step 5. Span 0.3 gives raw 0.0375,
    // power 0.01, m 3.75 and step 0.05.
    const double raw = span / 8;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / power;
    double step = 10;
    if (m <= 1)
        step = 1;
    else if (m <= 2)
        step = 2;
    else if (m <= 2.5)
        step = 2.5;
    else if (m <= 5)
        step = 5;
    return step * power;
}

bool ScientificLabels(double axisMax)
{
    return axisMax < 0.001;
}

QString AxisLabelFormat(bool scientific, double interval)
{
    if (scientific)
        return QStringLiteral("%.1E");
    // Decimals that tell the ticks apart: 0.25 needs 2, 0.5 needs 1, 5 none; never more than 3.
    int decimals = 0;
    if (interval > 0 && std::isfinite(interval)) {
        double scaled = interval;
        // The tolerance is relative to the scaled value. Example: 0.25 needs two multiplications
        // (2.5, then 25), which gives 2 decimals and the format "%.2f".
        while (decimals < 3 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, std::fabs(scaled))) {
            scaled *= 10;
            ++decimals;
        }
    }
    return QStringLiteral("%.%1f").arg(decimals);
}

QString LogAxisLabelFormat()
{
    return QStringLiteral("%.1E");
}

// ------------------------------------------------------------------ data table

QString DataTableNumber(double v)
{
    // The separator is passed as a single Latin-1 character.
    return QString::fromStdString(numfmt::General(v, 4, 2, DecimalSeparator().toLatin1()));
}

std::vector<QStringList> DataTableCells(const DataCurve curves[2], int xColumn)
{
    auto rows = [&](int k) {
        const DataCurve& c = curves[k];
        return c.set ? c.set->TabRows(c.table) : 0;
    };
    // The longer curve drives the steps and the x values.
    const int k = rows(0) < rows(1) ? 1 : 0;
    const DataCurve& lead = curves[k];
    const int n = rows(k);
    const int xc = std::max(0, xColumn);

    // Grid row i + 1 shows table row i (i >= 2), so step s stands in row s + 3.
    std::vector<QStringList> cells(std::max(3, n + 1), QStringList{QString(), QString(), QString(), QString()});
    cells[0][2] = QStringLiteral("Red curve");
    cells[0][3] = QStringLiteral("Blue curve");
    cells[1][0] = QStringLiteral("step");
    cells[2][0] = QStringLiteral("x Axis");
    if (curves[0].set) {
        // The name and unit of the x column come from curve 0 even when curve 1 leads.
        cells[1][1] = CellString(*curves[0].set, curves[0].table, 0, xc);
        cells[2][1] = CellString(*curves[0].set, curves[0].table, 1, xc);
    }
    for (int i = 2; i < n; ++i) {
        cells[i + 1][0] = QString::number(i - 2);
        // The loop runs only when n > 2, and that needs lead.set to be set, since an unset curve
        // counts 0 rows.
        if (HasCell(*lead.set, lead.table, i, xc))
            cells[i + 1][1] = DataTableNumber(lead.set->CellValue(lead.table, i, xc));
    }
    for (int c = 0; c < 2; ++c) {
        const DataCurve& curve = curves[c];
        // A column of -1 fails HasCell, so an unset curve keeps its cells empty.
        if (!curve.set || !HasCell(*curve.set, curve.table, 0, curve.column))
            continue;
        cells[1][c + 2] = CellString(*curve.set, curve.table, 0, curve.column);
        cells[2][c + 2] = CellString(*curve.set, curve.table, 1, curve.column);
        // Each curve fills only as many step rows as it has, and the rest of its column stays
        // empty.
        for (int i = 2; i < rows(c); ++i)
            cells[i + 1][c + 2] = DataTableNumber(curve.set->CellValue(curve.table, i, curve.column));
    }
    return cells;
}

// ------------------------------------------------------------------ graph

QString GraphName(const QString& graphType, const QString& phName, const QString& reacName)
{
    if (graphType == QLatin1String("PH"))
        return phName;
    if (graphType == QLatin1String("REAC"))
        return reacName;
    return QString();
}

QString GraphTitle(const GraphOptions& o, const QString& graphName)
{
    const bool e = o.english;
    QString name = graphName;
    // Only the first "Mineral_" is removed, wherever it stands in the name. The export name keeps
    // it.
    const qsizetype mineral = name.indexOf(QLatin1String("Mineral_"));
    if (mineral >= 0)
        name.remove(mineral, 8);
    QString title = QStringLiteral("   ");
    if (o.temperatureProfile)
        title += e ? QStringLiteral("change of T") : QStringLiteral("T-Änderung");
    else
        title += e ? QStringLiteral("Reaction with") : QStringLiteral("Reaktion mit");
    title += QLatin1Char(' ') + name;
    if (o.pco2Fixed)
        title += e ? QStringLiteral(" | pCO2 fixed") : QStringLiteral(" | pCO2 fixiert");
    if (o.peFixed)
        title += e ? QStringLiteral(" | pe fixed") : QStringLiteral(" | pe fixiert");
    if (o.noMinerals)
        title += e ? QStringLiteral(" | no minerals") : QStringLiteral(" | ohne Minerale");
    return title;
}

QString GraphExportName(const GraphOptions& o, const QString& graphName)
{
    const bool e = o.english;
    QString name = graphName;
    // The suffixes follow the same order as in GraphTitle: pCO2, then pe, then minerals.
    if (o.pco2Fixed)
        name += e ? QStringLiteral("_with_pCO2") : QStringLiteral("_mit_pCO2");
    if (o.peFixed)
        name += e ? QStringLiteral("_pe_fixed") : QStringLiteral("_pe");
    if (o.noMinerals)
        name += e ? QStringLiteral("_no_minerals") : QStringLiteral("_ohne_Minerale");
    return name;
}
