// What the two result panels of the carbonate window share: labels in the panels' colours,
// setting the texts and hints of a panel by its labels' names, placing a value into the blank gap
// that a row text leaves after its "=", and the text dump of a panel in test mode.
#pragma once
#include "paneltexts.h"
#include "ui_window.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QWidget;

namespace panelkit {

inline const QColor Cyan(0, 255, 255);
inline const QColor Yellow(255, 255, 0);

// Where a label stands: its name (without a language ending), its position, and whether it is a
// value (yellow) or a caption (cyan).
struct Place {
    const char* name;
    int x, y;
    bool value;
    bool bold = false;
};

// The labels of a table of places, each name followed by suffix ("_EN", "_DE" or nothing).
template <size_t N>
void Labels(QWidget* parent, const Place (&places)[N], const QString& suffix = QString());

// Replaces an installable function (an evaluation) and returns the one before.
template <class Function>
Function Replace(Function& slot, Function next)
{
    Function previous = std::move(slot);
    slot = std::move(next);
    return previous;
}

// A transparent label with its object name at (x, y), sized to its text as it changes.
QLabel* Label(QWidget* parent, const QString& name, int x, int y, const QColor& colour, bool bold = false);
// A panel in the panels' navy.
QFrame* MakePanel(QWidget* parent, const QString& name);
// A framing shape: a rectangle outline.
QFrame* MakeShape(QWidget* parent, const QString& name, const QRect& r, const QColor& colour);
void SetColour(QLabel* label, const QColor& colour);

// Sets the text of every label of root named in texts, and the tool tip of every widget named in
// texts.hint; each label is sized to its text.
void Apply(QWidget* root, const PanelTexts& texts);

// The caption of a label below root; empty when there is none.
QString Caption(const QWidget* root, const QString& name);

// Puts value into the blank run that follows the first "=" of row's text (the row's text keeps
// the blanks for it), centred there.
void PlaceInGap(QLabel* value, const QLabel* row);
// Puts label `gap` pixels right of the end of `left`.
void PlaceRightOf(QLabel* label, const QLabel* left, int gap);

// The dump of a panel: one line per row of label captions; a row's names are joined by TAB, a
// name may carry a prefix ("  " + name) or a join ("A+B" joins two captions with " ");
// "---" is a line of 21 dashes. Written in code page 1252 with CR LF.
std::string Dump(const QWidget* root, const std::vector<std::vector<QString>>& rows);

template <size_t N>
void Labels(QWidget* parent, const Place (&places)[N], const QString& suffix)
{
    for (const Place& p : places)
        Label(parent, QString::fromLatin1(p.name) + suffix, p.x, p.y, p.value ? Yellow : Cyan, p.bold);
}

} // namespace panelkit
