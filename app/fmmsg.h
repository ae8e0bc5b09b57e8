// TFMsg: the message frame of the run window. When a run fails the run window shows one or two
// short lines in a red outline inside its own area instead of a result frame; it writes the texts
// into L1 (the message) and L2 (a second line such as the element named, empty otherwise).
#pragma once
#include <QFrame>

class QLabel;

class TFMsg : public QFrame {
    Q_OBJECT
public:
    explicit TFMsg(QWidget* owner = nullptr);

    QFrame* Border = nullptr; // red outline over the whole client area
    QLabel* L1 = nullptr;
    QLabel* L2 = nullptr;

    /// Shows `heading` in L1 and `text` in L2 below it; an empty heading leaves L1 out and the text takes
    /// its place at the top.
    void SetMessage(const QString& heading, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The frame of the run window shown last; a new run window starts again from null.
extern TFMsg* FMsg;
