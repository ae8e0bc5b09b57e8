// TFormZero: the splash window that shows the program's name while the program starts. It has no
// handlers of its own; the start-up creates it, shows and repaints it, and destroys it once the
// main window exists.
#pragma once
#include <QWidget>

class QFrame;
class QLabel;

class TFormZero : public QWidget {
    Q_OBJECT
public:
    explicit TFormZero(QWidget* owner = nullptr);

    // Sets the window's background colour.
    void SetColour(const QColor& colour);

    QFrame* Shape1 = nullptr;
    QLabel* L1 = nullptr;
};
