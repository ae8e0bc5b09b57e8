// The page layout of the carbonate report: the five report grids written at fixed tab stops with
// horizontal and vertical rules, in device units of an A4 page at 600 dots per inch (a left edge
// of 600 is one inch; the right edge is the page width - 300; the first row at y = 200). Content
// that would run past the page bottom continues on further pages, so nothing is cut off.
#pragma once
#include "carb_report.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

inline constexpr int ReportResolution = 600; // dots per inch
inline constexpr int ReportLeft = 600;
inline constexpr int ReportRightMargin = 300;
inline constexpr int ReportTop = 200;
inline constexpr int ReportBottomMargin = 200;

// Tab stops (from the left edge) of the five grids: header, conditions, elements, carbonate, calcite.
inline constexpr std::array<std::array<int, 9>, 5> ReportTabs{{
    {0, 700, 1200, 1600, 2000, 2500, 3000, 3500, 4000},
    {0, 700, 1200, 1600, 2000, 2500, 3000, 3300, 4000},
    {0, 700, 1200, 1600, 2000, 2500, 3000, 3300, 4000},
    {0, 600, 900, 1400, 2250, 2500, 3100, 3470, 4500},
    {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000},
}};

// One thing drawn: a text with its top-left corner at (x1, y1), or a rule from (x1, y1) to (x2, y2).
struct ReportDrawing {
    enum Kind { Text, Rule } kind = Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    QColor colour = Qt::black;
};

using ReportPage = std::vector<ReportDrawing>;

// The width of a text in the report font, in device units.
using ReportTextWidth = std::function<int(const QString&)>;

// The most lines that one text of the header (a name, the input file, a note) wraps into; what
// does not fit in them ends with "…".
inline constexpr int ReportMaxWrappedLines = 4;

// Everything the report draws, on one page as tall as the content needs (y grows downwards);
// lineHeight is the height of a text line of the report font. With the width of texts, every text
// ends before its limit (ReportTextLimit): a long text of the header's second column (a name, the
// file, a note) wraps onto further rows within the rules, any other ends with "…".
ReportPage LayoutReport(const std::array<ReportGrid, 5>& grids, int pageWidth, int lineHeight,
                        const ReportTextWidth& width = {});

// Where a text of the page must end: before the next text of its line, before a vertical rule it
// would cross and before the right rule.
int ReportTextLimit(const ReportPage& page, const ReportDrawing& text, int pageWidth, int lineHeight);

// The text cut to the width with "…" at its end (the text itself when it fits).
QString ElideReportText(const QString& text, int maxWidth, const ReportTextWidth& width);

// The text broken into lines of at most maxWidth: at blanks, else (a name without blanks) after a
// "_", "-" or "." or anywhere; at most maxLines, the last ending with "…" when text is left over.
QStringList WrapReportText(const QString& text, int maxWidth, const ReportTextWidth& width, int maxLines);

// The drawings split into pages of the given height: a page ends before a text line or rule that
// would reach below height - ReportBottomMargin, and the next page starts with it at y = ReportTop;
// vertical rules are cut at the page ends.
std::vector<ReportPage> PaginateReport(const ReportPage& drawings, int pageHeight, int lineHeight);
