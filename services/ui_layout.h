// Small layout and measuring helpers of the windows.
#pragma once
#include <QRect>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

// Sizes the control to its contents and returns the x position for the next control of a row
// (its left edge + its width + gap).
int AutoSizeRight(QWidget* control, int gap);

// Number in a's text minus number in b's text (line edits or combo boxes), each read in the
// user's number format; a text that is no number counts as 0.
double EditDifference(QWidget* a, QWidget* b);

// Makes the font of a one-line label smaller, a pixel at a time down to minPixels, until its text
// fits the label's width (a label whose text fits keeps its font).
void FitLabelFont(QLabel* label, int minPixels);

// True when one item of the combo box equals the text exactly.
bool ComboHasItem(const QComboBox* combo, const QString& text);

// A window rectangle (frame, screen pixels) clipped to a screen: an edge above or left of the
// screen moves to it and the size shrinks by the overshoot, else an edge beyond the screen's
// bottom or right shrinks the size to end there. Sizes never become negative.
QRect FitRectToScreen(const QRect& window, const QRect& screen);

// Clips every shown top-level window of the application to its own screen; true when any changed.
bool FitFormsToScreen();
