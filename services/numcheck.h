// Numeric fields: every window keeps its number fields (line edits and editable combo boxes)
// numeric with the same checks. Numbers in fields use the decimal separator of the user's locale
// (QLocale()); the separator of the other convention is refused with a message.
#pragma once
#include <QChar>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <limits>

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

// A text that a number field may hold while the user types it: a number, or the beginning of one
// ("", "0", "0.", "1e", "1e-", and "-" where a minus is allowed), in the user's format. Blanks
// around it are allowed; a minus stands first or right after the exponent's "e" only.
bool IsNumberBeginning(const QString& text, bool minusAllowed);

// The text that a typed character makes of the field's text: the selected part replaced by it, or
// it inserted at the caret (a line edit, or the line edit of an editable combo box; for other
// controls the character appended to the empty text).
QString TextAfterKey(QWidget* control, QChar key);

// Key filter of a numeric field: key is the typed character, set to 0 when it is refused. It
// judges the text the key produces (a selected part, as an inline completion of a combo box, is
// replaced by the key): the key passes when that text is a number or the beginning of one,
// exponents ("1e-3", "4E005") included. Blanks are refused. The other convention's separator gives
// a message at (x, y) and is taken as the user's separator when that makes such a text (refused
// when the text holds a separator already). A leading minus where the field allows none is refused
// with a message that names the field (caption; "This field" when empty). Other refused keys go
// without a word. Keys that are no printable characters (backspace, delete, copy, paste, cut)
// pass; so do digits and separators typed into a text that the field cannot take already (a
// pasted one), which the user corrects.
void NumKeyFilter(QWidget* control, QChar& key, bool engl, int x, int y, bool minusAllowed,
                  const QString& caption = QString());

// True when the text is no number (a lone "-" counts as a number while minus is allowed); a text
// holding the other convention's separator is reported at (x, y).
bool CheckDecSep(const QString& text, bool engl, int x, int y, bool minusAllowed);

// Change check of a QLineEdit or QComboBox (exactly those classes): true when the text is a number
// the field takes (a lone "-" while minus is allowed counts, as the user goes on typing). A text
// that is a number once its one separator of the other convention is read as the user's (pasted
// "1,5" under a dot locale) is written back so, with a message, and the result is true. A number
// still being typed ("", "1e", "1e-", "2.") and a negative number where no minus is allowed stay
// as they are, and the result is false: a run names such a field (NumFieldCheck::ValueForUse).
// Any other text (pasted) loses its last character, the caret goes to its end and the result is
// false. Writing the text back raises no change signal, so the check never runs within itself.
bool ValidateNumEdit(QWidget* control, bool engl, int x, int y, bool minusAllowed);

// The pH values a water can have, as the editor and the target-pH dialog accept them: -1 to 14.
constexpr double MinPh = -1;
constexpr double MaxPh = 14;
bool PhInRange(double ph);
// The message for a pH outside that range (a mistyped 82 for 8.2, or 15), naming the value.
QString PhOutOfRangeText(bool engl, double ph);

// Takes the edit of the field that has the focus as the focus leaving it would: the field's leave
// handlers run (a typed Eh becomes the pe, an emptied temperature 25), and the focus stays in the
// field. Every command runs it first, however it was started (button, Alt letter, menu entry,
// function key): a command that the keyboard starts leaves no field. Only a line edit or an
// editable combo box whose text the user changed since the last such take counts; true when one did.
bool CommitFocusedEdit();

// True when the trimmed text of a line edit or combo box (or a class derived from one) is a number.
bool IsFloatText(QWidget* control);

// Why the text of a number field cannot be used by a run, and the bounds it is held to.
enum class NumFault { None, Empty, NoNumber, Negative, NotAboveZero, AboveMaximum };
struct NumUse {
    // A number above 0; with the maximum and its unit, when one is given.
    static NumUse Positive(double maximum = std::numeric_limits<double>::infinity(), QString unit = {})
    {
        return {false, maximum, std::move(unit)};
    }
    bool zeroAllowed = true;                                  // false: the number must be above 0
    double maximum = std::numeric_limits<double>::infinity(); // in the field's unit
    QString unit;                                             // named after the numbers, when not empty
};

// The fault of a field's text for a run; value holds the number when there is none.
NumFault NumTextFault(const QString& text, bool minusAllowed, const NumUse& use, double& value);

// The message for a fault: it names the field (caption), the text as it stands and why it cannot
// be used, the maximum with it when the number is above it; in English or German.
QString NumFaultText(bool engl, const QString& caption, const QString& text, NumFault fault, const NumUse& use = {});

// The one check of every number field of nerix, so that no window differs: the field holds exactly
// the characters the user typed (an editable combo box completes nothing inline: its presets stay
// in its list, chosen by click or arrow keys), typed keys go through NumKeyFilter (an event
// filter), and, unless only the keys are checked, every change of the text through
// ValidateNumEdit, whose result is signalled. The object is a child of the field. messagePos gives
// the message position at the time; caption the field's name in messages (it may follow the
// window, as the chemical of a row), in the window's language.
class NumFieldCheck : public QObject {
    Q_OBJECT
public:
    enum Checks { KeysAndChanges, KeysOnly };
    NumFieldCheck(QWidget* field, bool engl, bool minusAllowed, std::function<QPoint()> messagePos,
                  std::function<QString()> caption = {}, Checks checks = KeysAndChanges);

    // The check of a field; null when it has none.
    static NumFieldCheck* Of(const QWidget* field);

    QString Caption() const;

    // The field's number for a run: true with it in value; otherwise false after a message at the
    // message position that names the field and says why its text cannot be used (no value, no
    // number, negative, not above 0, above the maximum), and the field has the focus.
    bool ValueForUse(double& value, const NumUse& use = {}) const;
    // The same for a field with a check, when only whether it can be used counts.
    static bool Usable(const QWidget* field, const NumUse& use = {});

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
    std::function<QString()> caption_;
};
