/*
 * Gives each arrowhead two points 10 px back from p2 along the axis and 5 px to either side of it,
 * then draws the shaft and both head strokes in the given colour.
 */
#include "ui_arrows.h"

#include <QPainter>

std::pair<QPoint, QPoint> ArrowHeadHoriz(QPoint p1, QPoint p2)
{
    // The sign of d follows the drawing direction: from x 0 to x 100 the head points are (90, y+5)
    // and (90, y-5). Equal x counts as a leftward arrow.
    const int d = p2.x() > p1.x() ? 10 : -10;
    return {QPoint(p2.x() - d, p2.y() + 5), QPoint(p2.x() - d, p2.y() - 5)};
}

std::pair<QPoint, QPoint> ArrowHeadVert(QPoint p1, QPoint p2)
{
    const int d = p2.y() > p1.y() ? 10 : -10;
    return {QPoint(p2.x() + 5, p2.y() - d), QPoint(p2.x() - 5, p2.y() - d)};
}

void DrawArrowHoriz(QPainter& painter, QPoint p1, QPoint p2, const QColor& color)
{
    const auto [a, b] = ArrowHeadHoriz(p1, p2);
    DrawArrowLines(painter, p1, p2, a, b, color);
}

void DrawArrowVert(QPainter& painter, QPoint p1, QPoint p2, const QColor& color)
{
    const auto [a, b] = ArrowHeadVert(p1, p2);
    DrawArrowLines(painter, p1, p2, a, b, color);
}

void DrawArrowLines(QPainter& painter, QPoint p1, QPoint p2, QPoint a, QPoint b, const QColor& color)
{
    QPen pen = painter.pen();
    pen.setColor(color);
    painter.setPen(pen);
    painter.drawLine(p1, p2);
    painter.drawLine(p2, a);
    painter.drawLine(p2, b);
    // The pen is set back to black, not to its earlier colour; its other settings stay as they
    // were.
    pen.setColor(Qt::black);
    painter.setPen(pen);
}
