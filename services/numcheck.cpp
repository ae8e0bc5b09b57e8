#include "numcheck.h"

#include "numfmt.h"
#include "ui_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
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

// The line edit the user types into: the field itself, or the line edit of an editable combo box.
QLineEdit* LineOf(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

// While a field's own message is up, the focus that the message takes is no leaving of the field:
// the field's leave handlers (which complete or convert its text, as an empty temperature that
// becomes 25) would change the text that the refused key left as it was.
class FieldKeptDuringMessage : public QObject {
public:
    explicit FieldKeptDuringMessage(QWidget* control) : control_(control)
    {
        // The filter installed last sees the events first.
        if (control_)
            control_->installEventFilter(this);
    }
    ~FieldKeptDuringMessage() override
    {
        if (control_)
            control_->removeEventFilter(this);
    }
    FieldKeptDuringMessage(const FieldKeptDuringMessage&) = delete;
    FieldKeptDuringMessage& operator=(const FieldKeptDuringMessage&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::FocusOut; }

private:
    QPointer<QWidget> control_;
};

// A message about what was typed into the field, the field left exactly as it is.
void ShowFieldMessage(QWidget* control, const QString& text, int x, int y)
{
    const FieldKeptDuringMessage keep(control);
    ShowMessageAt(text, x, y);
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

bool IsNumberBeginning(const QString& text, bool minusAllowed)
{
    const QChar sep = DecimalSeparator();
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t.at(i) == QLatin1Char('-')) {
        if (!minusAllowed)
            return false;
        ++i;
    }
    int mantissaDigits = 0;
    bool seenSep = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++mantissaDigits;
        else if (c == sep && !seenSep)
            seenSep = true;
        else
            break;
    }
    if (i == t.size())
        return true;
    // An exponent follows a mantissa with a digit: "e", an optional sign, digits.
    if (mantissaDigits == 0 || (t.at(i) != QLatin1Char('e') && t.at(i) != QLatin1Char('E')))
        return false;
    ++i;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    for (; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

QString TextAfterKey(QWidget* control, QChar key)
{
    const QLineEdit* line = LineOf(control);
    if (!line)
        return QString(key);
    QString text = line->text();
    if (line->hasSelectedText())
        return text.replace(line->selectionStart(), line->selectedText().size(), key);
    return text.insert(line->cursorPosition(), key);
}

namespace {

QString MinusRefusedText(bool engl, const QString& caption)
{
    if (caption.isEmpty())
        return engl ? QStringLiteral("This field takes no negative value.\nThe minus was not taken.")
                    : QStringLiteral("Dieses Feld nimmt keinen negativen Wert an.\nDas Minus wurde nicht übernommen.");
    return (engl ? QStringLiteral("%1 takes no negative value.\nThe minus was not taken.")
                 : QStringLiteral("%1 nimmt keinen negativen Wert an.\nDas Minus wurde nicht übernommen."))
        .arg(caption);
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void NumKeyFilter(QWidget* control, QChar& key, bool engl, int x, int y, bool minusAllowed, const QString& caption)
{
    if (key == QLatin1Char(' ')) {
        key = QChar(0);
        return;
    }
    if (!key.isPrint())
        return;

    const QChar sep = DecimalSeparator();
    // A text that is no number already (pasted, or set so) is the user's to correct: digits and
    // the separator go in as they are typed, as in any field.
    const bool correcting = !IsNumberBeginning(FieldText(control), minusAllowed);
    const auto fits = [&](QChar typed) {
        const QString after = TextAfterKey(control, typed);
        return IsNumberBeginning(after, minusAllowed) || (correcting && (IsDigit(typed) || typed == sep));
    };
    if (key == OtherSeparator(sep)) {
        // Taken as the separator the user meant, so the number typed on stays the number meant;
        // left out when it would make no number (the text has its separator already). The message
        // says which.
        const bool taken = fits(sep);
        ShowFieldMessage(control, SeparatorMessage(engl, sep, taken), x, y);
        key = taken ? sep : QChar(0);
        return;
    }
    if (fits(key))
        return;
    if (key == QLatin1Char('-') && !minusAllowed && IsNumberBeginning(TextAfterKey(control, key), true))
        ShowFieldMessage(control, MinusRefusedText(engl, caption), x, y);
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
    if (minusAllowed && text == QLatin1String("-"))
        return true;
    double v = 0;
    if (LocaleToDouble(text, v))
        return minusAllowed || !text.trimmed().startsWith(QLatin1Char('-'));
    // A number still being typed, or a negative one where none is allowed, stays as it is: cut,
    // it would become another number ("1e9" was typed as "19", "-1" became "1").
    if (IsNumberBeginning(text, true))
        return false;

    // A text that is a number once its one separator of the other convention is taken as the
    // user's separator (a pasted "1,5" under a dot locale) becomes that number; anything else
    // loses its last character.
    const QChar sep = DecimalSeparator();
    const QString meant = SeparatorMeant(text, minusAllowed);
    const bool number = !meant.isEmpty();
    if (text.contains(OtherSeparator(sep)))
        ShowFieldMessage(control, SeparatorMessage(engl, sep, number), x, y);
    const QString cut = number ? meant : text.left(text.size() - 1);
    // The text written back is still the user's edit, one that a command takes (CommitFocusedEdit).
    QLineEdit* line = LineOf(control);
    const bool modified = line && line->isModified();
    {
        const QSignalBlocker block(control);
        const QSignalBlocker blockLine(line);
        if (edit)
            edit->setText(cut);
        else
            combo->setEditText(cut);
        if (line) {
            line->setCursorPosition(static_cast<int>(cut.size()));
            line->setModified(modified);
        }
    }
    return number;
}

bool CommitFocusedEdit()
{
    QWidget* focus = QApplication::focusWidget();
    auto* combo = qobject_cast<QComboBox*>(focus);
    QLineEdit* line = combo ? (combo->isEditable() ? combo->lineEdit() : nullptr) : qobject_cast<QLineEdit*>(focus);
    if (!line || !line->isModified())
        return false;
    line->setModified(false);
    // The focus leaves the field and comes back: its leave handlers run as when the user leaves it.
    const QPointer<QWidget> field(focus);
    focus->clearFocus();
    if (field && field->isVisible() && field->isEnabled() && !QApplication::focusWidget())
        field->setFocus(Qt::OtherFocusReason);
    return true;
}

bool IsFloatText(QWidget* control)
{
    double v = 0;
    return LocaleToDouble(FieldText(control), v);
}

NumFault NumTextFault(const QString& text, bool minusAllowed, const NumUse& use, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return NumFault::Empty;
    double v = 0;
    if (!LocaleToDouble(t, v))
        return NumFault::NoNumber;
    if (!minusAllowed && (v < 0 || t.startsWith(QLatin1Char('-'))))
        return NumFault::Negative;
    if (!use.zeroAllowed && !(v > 0))
        return NumFault::NotAboveZero;
    if (v > use.maximum)
        return NumFault::AboveMaximum;
    value = v;
    return NumFault::None;
}

QString NumFaultText(bool engl, const QString& caption, const QString& text, NumFault fault, const NumUse& use)
{
    const QString shown = text.trimmed();
    switch (fault) {
    case NumFault::None: break;
    case NumFault::Empty:
        return (engl ? QStringLiteral("%1: no value.\nPlease enter a number.")
                     : QStringLiteral("%1: kein Wert.\nBitte geben Sie eine Zahl ein."))
            .arg(caption);
    case NumFault::NoNumber:
        return (engl ? QStringLiteral("%1: \"%2\" is no number.\nPlease correct the value.")
                     : QStringLiteral("%1: \"%2\" ist keine Zahl.\nBitte korrigieren Sie den Wert."))
            .arg(caption, shown);
    case NumFault::Negative:
        return (engl ? QStringLiteral("%1: \"%2\" is negative.\nPlease enter a value of 0 or more.")
                     : QStringLiteral("%1: \"%2\" ist negativ.\nBitte geben Sie einen Wert von 0 oder mehr ein."))
            .arg(caption, shown);
    case NumFault::NotAboveZero:
        return (engl ? QStringLiteral("%1: \"%2\" is not above 0.\nPlease enter a value above 0.")
                     : QStringLiteral("%1: \"%2\" ist nicht größer als 0.\nBitte geben Sie einen Wert über 0 ein."))
            .arg(caption, shown);
    case NumFault::AboveMaximum: {
        const QString unit = use.unit.isEmpty() ? QString() : QLatin1Char(' ') + use.unit;
        return (engl ? QStringLiteral("%1: %2 is above the maximum of %3.")
                     : QStringLiteral("%1: %2 liegt über dem Höchstwert von %3."))
            .arg(caption, shown + unit, LocaleNumberText(use.maximum) + unit);
    }
    }
    return QString();
}

NumFieldCheck::NumFieldCheck(QWidget* field, bool engl, bool minusAllowed, std::function<QPoint()> messagePos,
                             std::function<QString()> caption, Checks checks)
    : QObject(field), field_(field), engl_(engl), minusAllowed_(minusAllowed), messagePos_(std::move(messagePos)),
      caption_(std::move(caption))
{
    setObjectName(QStringLiteral("NumFieldCheck"));
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->installEventFilter(this);
        if (checks == KeysAndChanges)
            connect(edit, &QLineEdit::textChanged, this, &NumFieldCheck::TextChanged);
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        // Typed keys reach the combo box (its line edit's focus proxy), which hands them on to its
        // line edit past that one's event filters; keys sent to the line edit itself are seen there.
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        // An inline completion would put a preset's characters into the text ("0" shown as "0.1").
        if (combo->completer())
            combo->setCompleter(nullptr);
        if (checks == KeysAndChanges)
            connect(combo, &QComboBox::editTextChanged, this, &NumFieldCheck::TextChanged);
    }
}

NumFieldCheck* NumFieldCheck::Of(const QWidget* field)
{
    return field ? field->findChild<NumFieldCheck*>(QStringLiteral("NumFieldCheck"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

QString NumFieldCheck::Caption() const
{
    return caption_ ? caption_() : QString();
}

bool NumFieldCheck::ValueForUse(double& value, const NumUse& use) const
{
    const QString text = FieldText(field_);
    const NumFault fault = NumTextFault(text, minusAllowed_, use, value);
    if (fault == NumFault::None)
        return true;
    const QPoint pos = messagePos_ ? messagePos_() : QPoint();
    QString caption = Caption();
    if (caption.isEmpty())
        caption = engl_ ? QStringLiteral("Value") : QStringLiteral("Wert");
    ShowMessageAt(NumFaultText(engl_, caption, text, fault, use), pos.x(), pos.y());
    field_->setFocus();
    return false;
}

bool NumFieldCheck::Usable(const QWidget* field, const NumUse& use)
{
    double value = 0;
    const NumFieldCheck* check = Of(field);
    return check && check->ValueForUse(value, use);
}

bool NumFieldCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const QString text = keyEvent->text();
        if (text.size() == 1) {
            QChar key = text.at(0);
            const QPoint pos = messagePos_ ? messagePos_() : QPoint();
            NumKeyFilter(field_, key, engl_, pos.x(), pos.y(), minusAllowed_, Caption());
            if (key.isNull())
                return true;
            if (key != text.at(0)) {
                // The key taken as another character (the separator meant): typed as that one, so
                // that the field takes it as every typed key.
                const int code = key == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key_Period;
                QKeyEvent typed(QEvent::KeyPress, code, keyEvent->modifiers(), QString(key));
                QCoreApplication::sendEvent(watched, &typed);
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
