// Painting of the result grids: every cell is drawn by its window, which decides its background,
// text colour and alignment; the text stays on one line, centred vertically, cut with an ellipsis
// when it does not fit.
#pragma once
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

class QTableWidget;

// Light blue of the fixed cells of every result grid.
inline const QColor kFixedCellColor(136, 196, 255);

struct CellLook {
    QColor background;
    QColor text = Qt::black;
    bool leftAligned = false;
    int indent = 0;
};

class ResultGridPainter : public QStyledItemDelegate {
public:
    using LookFunction = std::function<CellLook(int row, int column)>;
    ResultGridPainter(QObject* parent, LookFunction look) : QStyledItemDelegate(parent), look_(std::move(look)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    LookFunction look_;
};

// A result grid: no headers, one row per item when scrolling, rows of `rowHeight` pixels.
void SetupResultGrid(QTableWidget* grid, int rowHeight);

// The system's tooltip background, the colour of the result cells.
QColor TooltipBackground();
