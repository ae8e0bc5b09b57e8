/*
 * Measures and fits controls and windows. It sizes a control to its contents, reads two number
 * fields, shrinks a label's font, looks up combo items and clips the shown windows to their
 * screens. FitFormsToScreen walks the application's top-level windows and applies FitRectToScreen
 * to each frame.
 */
#include "ui_layout.h"

#include "numcheck.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <algorithm>

int AutoSizeRight(QWidget* control, int gap)
{
    if (!control)
        return gap;
    control->adjustSize();
    return control->x() + control->width() + gap;
}

namespace {
double FieldNumber(QWidget* control)
{
    QString text;
    // Only line edits and combo boxes are read; any other widget gives an empty text.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        text = combo->currentText();
    double v = 0;
    return LocaleToDouble(text, v) ? v : 0.0;
}
} // namespace

double EditDifference(QWidget* a, QWidget* b)
{
    return FieldNumber(a) - FieldNumber(b);
}

void FitLabelFont(QLabel* label, int minPixels)
{
    if (!label)
        return;
    QFont font = label->font();
    // A font set in points reports a pixelSize of -1, so for a minPixels of -1 or more the loop
    // does not run.
    while (font.pixelSize() > minPixels &&
           QFontMetrics(font).horizontalAdvance(label->text()) > label->contentsRect().width()) {
        font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
    }
}

bool ComboHasItem(const QComboBox* combo, const QString& text)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return true;
    return false;
}

QRect FitRectToScreen(const QRect& window, const QRect& screen)
{
    int left = window.x(), top = window.y(), width = window.width(), height = window.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    // Example on a 1920×1080 screen at 0,0: a window at x -50 and 800 wide becomes x 0 and 750
    // wide. A window at y 700 and 600 high becomes 380 high.
    if (top < screen.y()) {
        height += top - screen.y();
        top = screen.y();
    } else if (top + height > screenBottom) {
        height = screenBottom - top;
    }
    if (left < screen.x()) {
        width += left - screen.x();
        left = screen.x();
    } else if (left + width > screenRight) {
        width = screenRight - left;
    }
    return QRect(left, top, std::max(width, 0), std::max(height, 0));
}

bool FitFormsToScreen()
{
    bool changed = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || !w->isVisible() || !w->screen())
            continue;
        const QRect frame = w->frameGeometry();
        const QRect fitted = FitRectToScreen(frame, w->screen()->geometry());
        if (fitted == frame)
            continue;
        // The frame moves; the client area shrinks by what the frame lost.
        const QSize client = w->size() - (frame.size() - fitted.size());
        // move places the frame's top-left corner and resize sets the client size. For example, an
        // 800×630 frame around an 800×600 client, fitted to 750×630, gives a 750×600 client.
        w->move(fitted.topLeft());
        w->resize(std::max(client.width(), 0), std::max(client.height(), 0));
        changed = true;
    }
    return changed;
}
