// Controls of the buffer and mixing windows, built alike: named as the handlers and tests know
// them, placed at a fixed position, and buttons that Enter never presses by default.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

inline QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int width,
                               const QString& text = {})
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(x, y, width, 28);
    button->setAutoDefault(false);
    return button;
}

inline QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, width, height);
    return label;
}

// An editable box takes typed text but adds nothing to its list.
inline QComboBox* MakeComboBox(QWidget* parent, const QString& name, int x, int y, int width, int height,
                               bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, width, height);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}
