/*
 * Provides the shared window colours and palette painters, and hands the F1 and Esc keys to a
 * window's help and back actions. The event overload only unpacks the key and modifiers for the
 * int overload, which decides.
 */
#include "ui_window.h"

#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

QColor FrameColour()
{
    return QColor(0, 64, 128);
}

QColor NavyColour()
{
    return QColor(0, 0, 128);
}

void PaintBackground(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    // The current palette is copied and changed in one role, so the widget's other colours stay as
    // they were.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

void PaintText(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(false);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

bool HandleWindowKey(int key, Qt::KeyboardModifiers modifiers, const WindowKeys& keys)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Only F1 and Esc map to an action. Any other key gives null and is passed on untaken.
    const std::function<void()>* action = key == Qt::Key_F1 ? &keys.help : key == Qt::Key_Escape ? &keys.back : nullptr;
    if (!action || !*action)
        return false;
    (*action)();
    return true;
}

bool HandleWindowKey(const QKeyEvent* event, const WindowKeys& keys)
{
    return HandleWindowKey(event->key(), event->modifiers(), keys);
}
