// Numeric fields: every window keeps its number fields (line edits and editable combo boxes)
// numeric with the same checks. Numbers in fields use the decimal separator of the user's locale
// (QLocale()); the separator of the other convention is refused with a message.
#pragma once
#include <QChar>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

// The decimal separator of the program's number format: that of QLocale().
QChar DecimalSeparator();

// Reads a number typed in a field with the user's locale: blanks around it allowed, an exponent
// allowed, no group separators (so "1,5" is no number under an English locale and "1.5" none
// under a German one), a trailing separator allowed ("1," while typing), nothing non-finite.
bool LocaleToDouble(const QString& text, double& value);

// A number as a field shows it: the general format with up to 15 significant digits and the user's
// decimal separator (0.5, 1000, 1E-6).
QString LocaleNumberText(double value);

// The message about a separator of the other convention (sep is the user's): that it was taken
// as the user's separator, or that it was not (the number has one already, or the text is no
// number with it).
QString SeparatorMessage(bool engl, QChar sep, bool taken);

// The text with its one separator of the other convention read as the user's (a pasted "1,5"
// under a dot locale gives "1.5"), when that makes it a number; else empty.
QString SeparatorMeant(const QString& text, bool minusAllowed);

// Key filter of a numeric field: key is the typed character, set to 0 when it is refused. Blanks
// and non-digits are refused; the other convention's separator gives a message at (x, y) and is
// taken as the user's separator (refused when the text holds one already, as a second separator
// is); "-" unless minus is allowed, the caret is at 0 and the text holds none yet.
// Keys below 32 (backspace, copy, paste, cut) pass.
void NumKeyFilter(QWidget* control, QChar& key, bool engl, int x, int y, bool minusAllowed);

// True when the text is no number (a lone "-" counts as a number while minus is allowed); a text
// holding the other convention's separator is reported at (x, y).
bool CheckDecSep(const QString& text, bool engl, int x, int y, bool minusAllowed);

// Change check of a QLineEdit or QComboBox (exactly those classes): true when the text is a
// number. A text that is a number once its one separator of the other convention is read as the
// user's (pasted "1,5" under a dot locale) is written back so, and the result is true; otherwise
// the text loses its last character, the caret goes to its end and the result is false. Writing the text back raises no change signal, so the check never runs within itself.
bool ValidateNumEdit(QWidget* control, bool engl, int x, int y, bool minusAllowed);

// The pH values a water can have, as the editor and the target-pH dialog accept them: -1 to 14.
constexpr double MinPh = -1;
constexpr double MaxPh = 14;
bool PhInRange(double ph);
// The message for a pH outside that range (a mistyped 82 for 8.2, or 15), naming the value.
QString PhOutOfRangeText(bool engl, double ph);

// True when the trimmed text of a line edit or combo box (or a class derived from one) is a number.
bool IsFloatText(QWidget* control);

// Wires the checks to one field as the windows use them: typed keys through NumKeyFilter (an
// event filter), every change of the text through ValidateNumEdit, whose result is signalled.
// Parent of the object is the field; messagePos gives the message position at the time.
class NumFieldCheck : public QObject {
    Q_OBJECT
public:
    NumFieldCheck(QWidget* field, bool engl, bool minusAllowed, std::function<QPoint()> messagePos);

signals:
    void checked(bool isNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextChanged();

    QWidget* field_;
    bool engl_;
    bool minusAllowed_;
    std::function<QPoint()> messagePos_;
};
