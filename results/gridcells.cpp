/*
 * Paints result-grid cells from the look each window supplies and sets the options every result
 * grid shares.
 */
#include "gridcells.h"
#include "ui_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QToolTip>

void ResultGridPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The window's look function decides colours and alignment per cell, at each paint.
    const CellLook look = look_(index.row(), index.column());
    const QRect rect = option.rect;
    painter->save();
    painter->fillRect(rect, look.background);
    // A selected cell keeps its own background under a translucent navy layer with alpha 40.
    if (option.state & QStyle::State_Selected) {
        QColor shade = NavyColour();
        shade.setAlpha(40);
        painter->fillRect(rect, shade);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // Rows four pixels high or less are drawn without text.
    if (!text.isEmpty() && rect.height() > 4) {
        painter->setFont(option.font);
        painter->setPen(look.text);
        // Left-aligned text starts at the look's indent; centred text keeps 2 pixels on each side.
        const QRect area = rect.adjusted(look.leftAligned ? look.indent : 2, 0, -2, 0);
        const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
        painter->drawText(area, Qt::AlignVCenter | (look.leftAligned ? Qt::AlignLeft : Qt::AlignHCenter)
                                    | Qt::TextSingleLine,
                          shown);
    }
    painter->restore();
}

void SetupResultGrid(QTableWidget* grid, int rowHeight)
{
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // A minimum of one pixel lets single rows be set lower than the default height.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setWordWrap(false);
    grid->setMouseTracking(true);
    // A right-click shows the actions added to the grid, such as a copy action.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QColor TooltipBackground()
{
    return QToolTip::palette().color(QPalette::ToolTipBase);
}
