// What every window of nerix shares: the colour of its run windows and result frames, and the two
// keys it answers alike.
#pragma once
#include <QColor>
#include <Qt>
#include <functional>

class QKeyEvent;
class QWidget;

// The colour of the run windows and the result frames on them: 8404992, a dark blue (red 0,
// green 64, blue 128).
QColor FrameColour();

// Navy (red 0, green 0, blue 128): the splash window, the message frame, the panels of the
// carbonate window, the progress bar of a series, and dark text on light windows.
QColor NavyColour();

// Fills the widget's background (its Window colour) with the colour.
void PaintBackground(QWidget* widget, const QColor& colour = FrameColour());

// Draws the widget's text (its WindowText colour) in the colour, over the background of its
// parent: the palette, not a style sheet (a style sheet on each label of a window was a tenth of
// the time a run spends in its windows).
void PaintText(QWidget* widget, const QColor& colour);

// F1 opens the window's help, Esc takes the window back (it closes without acting). Pressed with
// Shift, Ctrl or Alt they are other keys. A window without help or without a way back leaves that
// action empty, and its key is then not taken.
struct WindowKeys {
    std::function<void()> help;
    std::function<void()> back;
};

// True when the key was taken: its action has run and the window passes the key on no further.
bool HandleWindowKey(int key, Qt::KeyboardModifiers modifiers, const WindowKeys& keys);
bool HandleWindowKey(const QKeyEvent* event, const WindowKeys& keys);
