#include "numcheck.h"

#include "numfmt.h"
#include "ui_modal.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <typeinfo>

namespace {

QChar OtherSeparator(QChar sep)
{
    return sep == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
}

// Text of a line edit or a combo box (or a class derived from one); empty for anything else.
QString FieldText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    return {};
}

int CaretPosition(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->cursorPosition();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0;
    return 0;
}

} // namespace

QChar DecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

bool LocaleToDouble(const QString& text, double& value)
{
    const QChar sep = DecimalSeparator();
    if (sep.unicode() > 127)
        return false;
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return numfmt::Parse(text.toLatin1().toStdString(), sep.toLatin1(), value);
}

QString LocaleNumberText(double value)
{
    return QString::fromStdString(numfmt::General(value, 15, 0, DecimalSeparator().toLatin1()));
}

QString SeparatorMessage(bool engl, QChar sep, bool taken)
{
    const bool comma = sep == QLatin1Char(',');
    if (engl) {
        const QString head = comma ? QStringLiteral("The decimal separator is the comma:\n")
                                   : QStringLiteral("The decimal separator is the dot:\n");
        if (taken)
            return head + (comma ? QStringLiteral("the dot was taken as a comma.") : QStringLiteral("the comma was taken as a dot."));
        return head + (comma ? QStringLiteral("the dot was not taken.")
                             : QStringLiteral("the comma was not taken."));
    }
    const QString head = comma ? QStringLiteral("Dezimal-Trennzeichen ist das Komma:\n")
                               : QStringLiteral("Dezimal-Trennzeichen ist der Punkt:\n");
    if (taken)
        return head + (comma ? QStringLiteral("der Punkt wurde als Komma übernommen.")
                             : QStringLiteral("das Komma wurde als Punkt übernommen."));
    return head + (comma ? QStringLiteral("der Punkt wurde nicht übernommen.")
                         : QStringLiteral("das Komma wurde nicht übernommen."));
}

QString SeparatorMeant(const QString& text, bool minusAllowed)
{
    const QChar sep = DecimalSeparator();
    if (text.contains(sep) || text.count(OtherSeparator(sep)) != 1)
        return QString();
    QString converted = text;
    converted.replace(OtherSeparator(sep), sep);
    double meant = 0;
    return LocaleToDouble(converted, meant) && (minusAllowed || meant >= 0) ? converted : QString();
}

void NumKeyFilter(QWidget* control, QChar& key, bool engl, int x, int y, bool minusAllowed)
{
    if (key == QLatin1Char(' ')) {
        key = QChar(0);
        return;
    }
    if (key.unicode() < 32)
        return;

    const QString text = FieldText(control);
    const QChar sep = DecimalSeparator();
    if (key == OtherSeparator(sep)) {
        // Taken as the separator the user meant, so the number typed on stays the number meant;
        // left out when the text already has its separator. The message says which.
        const bool taken = !text.contains(sep);
        ShowMessageAt(SeparatorMessage(engl, sep, taken), x, y);
        key = taken ? sep : QChar(0);
        return;
    }
    if (key == sep) {
        if (text.contains(sep))
            key = QChar(0);
        return;
    }
    if (key == QLatin1Char('-')) {
        if (!minusAllowed || CaretPosition(control) != 0 || text.contains(QLatin1Char('-')))
            key = QChar(0);
        return;
    }
    if (key < QLatin1Char('0') || key > QLatin1Char('9'))
        key = QChar(0);
}

bool CheckDecSep(const QString& text, bool engl, int x, int y, bool minusAllowed)
{
    if (minusAllowed && text == QLatin1String("-"))
        return false;
    double v = 0;
    if (LocaleToDouble(text, v))
        return false;
    const QChar sep = DecimalSeparator();
    if (text.contains(OtherSeparator(sep)))
        ShowMessageAt(SeparatorMessage(engl, sep, !SeparatorMeant(text, minusAllowed).isEmpty()), x, y);
    return true;
}

bool ValidateNumEdit(QWidget* control, bool engl, int x, int y, bool minusAllowed)
{
    if (!control)
        return false;
    // Exactly these two classes: a field of a class derived from them is left to its own checks.
    auto* edit = typeid(*control) == typeid(QLineEdit) ? static_cast<QLineEdit*>(control) : nullptr;
    auto* combo = typeid(*control) == typeid(QComboBox) ? static_cast<QComboBox*>(control) : nullptr;
    if (!edit && !combo)
        return false;

    const QString text = edit ? edit->text() : combo->currentText();
    if (!CheckDecSep(text, engl, x, y, minusAllowed))
        return true;

    // A text that is a number once its one separator of the other convention is taken as the
    // user's separator (a pasted "1,5" under a dot locale) becomes that number; anything else
    // loses its last character.
    const QString meant = SeparatorMeant(text, minusAllowed);
    const bool number = !meant.isEmpty();
    const QString cut = number ? meant : text.left(text.size() - 1);
    if (edit) {
        const QSignalBlocker block(edit);
        edit->setText(cut);
        edit->setCursorPosition(static_cast<int>(cut.size()));
    } else {
        const QSignalBlocker block(combo);
        QLineEdit* line = combo->lineEdit();
        const QSignalBlocker blockLine(line);
        combo->setEditText(cut);
        if (line)
            line->setCursorPosition(static_cast<int>(cut.size()));
    }
    return number;
}

bool IsFloatText(QWidget* control)
{
    double v = 0;
    return LocaleToDouble(FieldText(control), v);
}

NumFieldCheck::NumFieldCheck(QWidget* field, bool engl, bool minusAllowed, std::function<QPoint()> messagePos)
    : QObject(field), field_(field), engl_(engl), minusAllowed_(minusAllowed), messagePos_(std::move(messagePos))
{
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &NumFieldCheck::TextChanged);
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::editTextChanged, this, &NumFieldCheck::TextChanged);
    }
}

bool NumFieldCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const QString text = keyEvent->text();
        if (text.size() == 1) {
            QChar key = text.at(0);
            const QPoint pos = messagePos_ ? messagePos_() : QPoint();
            NumKeyFilter(field_, key, engl_, pos.x(), pos.y(), minusAllowed_);
            if (key.isNull())
                return true;
            if (key != text.at(0)) {
                // The key taken as another character (the separator meant): typed as that one.
                QLineEdit* line = qobject_cast<QLineEdit*>(field_);
                if (auto* combo = qobject_cast<QComboBox*>(field_))
                    line = combo->lineEdit();
                if (line)
                    line->insert(QString(key));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void NumFieldCheck::TextChanged()
{
    const QPoint pos = messagePos_ ? messagePos_() : QPoint();
    emit checked(ValidateNumEdit(field_, engl_, pos.x(), pos.y(), minusAllowed_));
}

bool PhInRange(double ph)
{
    return ph >= MinPh && ph <= MaxPh;
}

QString PhOutOfRangeText(bool engl, double ph)
{
    const QString shown = LocaleNumberText(ph);
    return engl ? QStringLiteral("Wrong pH value: pH %1.\nPlease enter a pH value between -1 and 14.").arg(shown)
                : QStringLiteral("Falscher pH-Wert: pH %1.\nBitte geben Sie einen pH-Wert zwischen -1 und 14 ein.").arg(shown);
}
