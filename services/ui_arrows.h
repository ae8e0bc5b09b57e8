// Arrows on a painter: a line from p1 to p2 with a head at p2, 10 pixels back and 5 aside.
#pragma once
#include <QColor>
#include <QPoint>
#include <utility>

class QPainter;

// The two ends of the head of a mostly horizontal or a mostly vertical arrow.
std::pair<QPoint, QPoint> ArrowHeadHoriz(QPoint p1, QPoint p2);
std::pair<QPoint, QPoint> ArrowHeadVert(QPoint p1, QPoint p2);

void DrawArrowHoriz(QPainter& painter, QPoint p1, QPoint p2, const QColor& color);
void DrawArrowVert(QPainter& painter, QPoint p1, QPoint p2, const QColor& color);
// Draws p1-p2, p2-a and p2-b in the colour, then sets the pen colour back to black.
void DrawArrowLines(QPainter& painter, QPoint p1, QPoint p2, QPoint a, QPoint b, const QColor& color);
