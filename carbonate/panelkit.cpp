/*
 * Builds the labels, navy panels and outline shapes of the result panels, and finds labels again
 * by object name to set their texts, hints and captions and to place values beside row texts.
 * Every widget is created with a parent, so Qt's parent ownership frees it. Apply, Caption,
 * PlaceInGap and Dump depend on the object names that Label, MakePanel and MakeShape set.
 */
#include "panelkit.h"

#include "qcp1252.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

namespace panelkit {

QLabel* Label(QWidget* parent, const QString& name, int x, int y, const QColor& colour, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(x, y);
    QFont font = label->font();
    font.setPointSize(10);
    font.setBold(bold);
    label->setFont(font);
    SetColour(label, colour);
    return label;
}

void SetColour(QLabel* label, const QColor& colour)
{
    // The colour is set through a style sheet, and the transparent background lets the navy panel
    // behind the label show through.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

QFrame* MakePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // Without auto-fill, the Window colour set in the palette would not be painted.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, NavyColour());
    panel->setPalette(pal);
    return panel;
}

QFrame* MakeShape(QWidget* parent, const QString& name, const QRect& r, const QColor& colour)
{
    auto* shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setGeometry(r);
    // The selector matches only this frame's object name, so the border does not spread to child
    // frames.
    shape->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; background: transparent; }").arg(name, colour.name()));
    // Lowered to the bottom of its siblings, so the outline stays behind labels placed over it.
    shape->lower();
    return shape;
}

void Apply(QWidget* root, const PanelTexts& texts)
{
    for (const auto& [name, text] : texts.text)
        if (auto* label = root->findChild<QLabel*>(name)) {
            label->setText(text);
            // Labels are positioned by hand rather than laid out, so adjustSize is what keeps each
            // label as wide as its new text.
            label->adjustSize();
        }
    for (const auto& [name, hint] : texts.hint)
        if (auto* w = root->findChild<QWidget*>(name))
            w->setToolTip(hint);
}

QString Caption(const QWidget* root, const QString& name)
{
    const auto* label = root->findChild<const QLabel*>(name);
    return label ? label->text() : QString();
}

void PlaceInGap(QLabel* value, const QLabel* row)
{
    if (!value || !row)
        return;
    const QString text = row->text();
    // The gap runs from just after the first '=' to the last blank that follows it. For example,
    // with row text "pH =     mol", the value is centred between the pixel widths of "pH =" and
    // "pH =     ", measured in the row's font.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    qsizetype end = eq + 1;
    while (end < text.size() && text.at(end) == QLatin1Char(' '))
        ++end;
    const QFontMetrics fm(row->font());
    const int from = row->x() + fm.horizontalAdvance(text.left(eq + 1));
    const int to = row->x() + fm.horizontalAdvance(text.left(end));
    value->adjustSize();
    value->move(from + (to - from - value->width()) / 2, row->y());
}

void PlaceRightOf(QLabel* label, const QLabel* left, int gap)
{
    if (!label || !left)
        return;
    label->adjustSize();
    label->move(left->x() + left->width() + gap, label->y());
}

std::string Dump(const QWidget* root, const std::vector<std::vector<QString>>& rows)
{
    std::string out;
    for (const auto& row : rows) {
        if (row.size() == 1 && row[0] == QStringLiteral("---")) {
            out += std::string(21, '-') + "\r\n";
            continue;
        }
        QString line;
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QLatin1Char('\t');
            // Each '+'-separated part of a cell is either a quoted literal, copied without its
            // quotes, or a label name replaced by its caption, and the parts are concatenated.
            for (const QString& part : row[c].split(QLatin1Char('+'))) {
                if (part.startsWith(QLatin1Char('"')))
                    line += part.mid(1, part.size() - 2);
                else
                    line += Caption(root, part);
            }
        }
        out += QToCp1252(line) + "\r\n";
    }
    return out;
}

} // namespace panelkit
