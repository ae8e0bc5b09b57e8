#include "report_layout.h"

#include <algorithm>

namespace {

const QColor Black(0, 0, 0);
const QColor Silver(192, 192, 192);

struct Painter {
    ReportPage page;
    int left, right, lh;

    void HorizontalRule(double y, const QColor& c) { page.push_back({ReportDrawing::Rule, left, int(y), right, int(y), {}, c}); }
    void PartialRule(double y, int x1, int x2, const QColor& c)
    {
        page.push_back({ReportDrawing::Rule, left + x1, int(y), left + x2, int(y), {}, c});
    }
    // x is a page position: the left edge is not added.
    void VerticalRule(int x, double y1, double y2, const QColor& c)
    {
        page.push_back({ReportDrawing::Rule, x, int(y1), x, int(y2), {}, c});
    }
    // Writes the grid column by column from y0; returns the y of its last row.
    int GridRows(const ReportGrid& g, const std::array<int, 9>& tabs, int y0)
    {
        for (int c = 0; c < g.cols && c < int(tabs.size()); ++c)
            for (int r = 0; r < g.RowCount(); ++r) {
                const QString text = g.Cell(c, r);
                if (!text.isEmpty())
                    page.push_back({ReportDrawing::Text, left + tabs[c], y0 + r * lh, 0, 0, text, Black});
            }
        return y0 + (g.RowCount() - 1) * lh;
    }
};

bool IsVertical(const ReportDrawing& d)
{
    return d.kind == ReportDrawing::Rule && d.x1 == d.x2 && d.y1 != d.y2;
}

} // namespace

QString ElideReportText(const QString& text, int maxWidth, const ReportTextWidth& width)
{
    if (!width || width(text) <= maxWidth)
        return text;
    static const QString Mark = QStringLiteral("\u2026");
    // The longest start that fits with the mark; a text that cannot show even one letter keeps it.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (width(text.left(mid).trimmed() + Mark) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(std::max<qsizetype>(lo, 1)).trimmed() + Mark;
}

QStringList WrapReportText(const QString& text, int maxWidth, const ReportTextWidth& width, int maxLines)
{
    QStringList lines;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        if (!width || width(rest) <= maxWidth) {
            lines << rest;
            break;
        }
        if (int(lines.size()) + 1 >= maxLines) {
            lines << ElideReportText(rest, maxWidth, width);
            break;
        }
        // The longest start that fits, then back to the last blank in it, else to the last "_",
        // "-" or "." (a file name), else the start as it is.
        qsizetype fit = 1;
        while (fit < rest.size() && width(rest.left(fit + 1)) <= maxWidth)
            ++fit;
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), fit);
        if (cut <= 0) {
            for (const QChar c : {QLatin1Char('_'), QLatin1Char('-'), QLatin1Char('.')})
                cut = std::max(cut, rest.lastIndexOf(c, fit - 1) + 1);
        }
        if (cut <= 0)
            cut = fit;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

namespace {

// The header with every text of its second column wrapped within the rules onto rows of its own.
ReportGrid WrapHeader(const ReportGrid& header, int pageWidth, const ReportTextWidth& width)
{
    if (!width)
        return header;
    const int maxWidth = pageWidth - ReportRightMargin - (ReportLeft + ReportTabs[0][1]);
    ReportGrid wrapped(header.cols, 0);
    int out = 0;
    for (int r = 0; r < header.RowCount(); ++r) {
        const QStringList lines = WrapReportText(header.Cell(1, r), maxWidth, width, ReportMaxWrappedLines);
        for (int c = 0; c < header.cols; ++c)
            wrapped.SetCell(c, out, header.Cell(c, r));
        for (int k = 0; k < int(lines.size()); ++k)
            wrapped.SetCell(1, out + k, lines[k]);
        out += std::max<int>(1, int(lines.size()));
    }
    return wrapped;
}

} // namespace

int ReportTextLimit(const ReportPage& page, const ReportDrawing& d, int pageWidth, int lineHeight)
{
    int limit = pageWidth - ReportRightMargin;
    for (const ReportDrawing& e : page) {
        if (e.kind == ReportDrawing::Text && e.y1 == d.y1 && e.x1 > d.x1 && !e.text.trimmed().isEmpty())
            limit = std::min(limit, e.x1);
        else if (IsVertical(e) && e.x1 > d.x1 && std::min(e.y1, e.y2) <= d.y1
                 && d.y1 + lineHeight / 2 <= std::max(e.y1, e.y2))
            limit = std::min(limit, e.x1);
    }
    return limit;
}

ReportPage LayoutReport(const std::array<ReportGrid, 5>& grids, int pageWidth, int lineHeight,
                        const ReportTextWidth& width)
{
    Painter p{{}, ReportLeft, pageWidth - ReportRightMargin, lineHeight};
    const double lh = lineHeight;
    p.HorizontalRule(ReportTop + 1.3 * lh, Black);
    const int yA = int(p.GridRows(WrapHeader(grids[0], pageWidth, width), ReportTabs[0], ReportTop) + 2 * lh);
    p.HorizontalRule(yA + 200 - 2.2 * lh, Black);
    const int yB = int(p.GridRows(grids[1], ReportTabs[1], yA) + 1.5 * lh);
    p.HorizontalRule(yB + 200 - 2.2 * lh, Silver);
    const int yC = int(p.GridRows(grids[2], ReportTabs[2], yB) + 1.5 * lh);
    p.HorizontalRule(yC + 200 - 2.2 * lh, Black);
    const int yD = int(p.GridRows(grids[3], ReportTabs[3], yC) + 1.5 * lh);
    p.HorizontalRule(yD + 200 - 2.2 * lh, Silver);
    p.GridRows(grids[4], ReportTabs[4], yD);
    p.HorizontalRule(yA + 200 - 0.7 * lh, Silver);
    p.HorizontalRule(yC + 200 - 6.0 * lh, Silver);
    // The top of the carbonate grid's DIC row, over its species columns.
    p.PartialRule(yD - 5.5 * lh, 2500, 3470, Black);
    // Frame of the input-water columns of the conditions and element grids.
    p.VerticalRule(1200, yA, yC + 200 - 2.2 * lh, Silver);
    p.VerticalRule(3000, yA, yC + 200 - 2.2 * lh, Silver);
    // Every other text that runs past its neighbour or a rule ends with a mark.
    if (width) {
        const ReportPage drawn = p.page;
        for (ReportDrawing& d : p.page)
            if (d.kind == ReportDrawing::Text)
                d.text = ElideReportText(d.text, ReportTextLimit(drawn, d, pageWidth, lineHeight) - d.x1, width);
    }
    return p.page;
}

std::vector<ReportPage> PaginateReport(const ReportPage& drawings, int pageHeight, int lineHeight)
{
    // Where each page begins on the tall page: a page starts at the first line that does not fit
    // on the page before.
    std::vector<int> lines;
    for (const ReportDrawing& d : drawings)
        if (!IsVertical(d))
            lines.push_back(d.y1);
    std::sort(lines.begin(), lines.end());
    const int bottom = pageHeight - ReportBottomMargin;
    std::vector<int> starts{0};   // first tall-page y of each page
    std::vector<int> shifts{0};   // added to a tall-page y on that page
    for (size_t i = 0; i < lines.size(); ++i) {
        const int y = lines[i];
        const bool text = std::any_of(drawings.begin(), drawings.end(), [&](const ReportDrawing& d) {
            return d.kind == ReportDrawing::Text && d.y1 == y;
        });
        if (y + shifts.back() + (text ? lineHeight : 0) > bottom && y > starts.back()) {
            starts.push_back(y);
            shifts.push_back(ReportTop - y);
        }
    }
    std::vector<ReportPage> pages(starts.size());
    auto pageOf = [&](int y) {
        size_t k = 0;
        while (k + 1 < starts.size() && y >= starts[k + 1])
            ++k;
        return k;
    };
    for (const ReportDrawing& d : drawings) {
        if (!IsVertical(d)) {
            const size_t k = pageOf(d.y1);
            ReportDrawing moved = d;
            moved.y1 += shifts[k];
            if (moved.kind == ReportDrawing::Rule)
                moved.y2 += shifts[k];
            pages[k].push_back(moved);
            continue;
        }
        // A vertical rule is drawn on each page it passes, cut at the page's ends.
        const int top = std::min(d.y1, d.y2), end = std::max(d.y1, d.y2);
        for (size_t k = pageOf(top); k < starts.size(); ++k) {
            const int pageEnd = k + 1 < starts.size() ? starts[k + 1] : end;
            const int from = std::max(top, k == 0 ? top : starts[k]);
            const int to = std::min(end, pageEnd);
            if (from < to || (from == to && k == pageOf(top))) {
                ReportDrawing part = d;
                part.y1 = from + shifts[k];
                part.y2 = to + shifts[k];
                pages[k].push_back(part);
            }
            if (end <= pageEnd)
                break;
        }
    }
    return pages;
}
