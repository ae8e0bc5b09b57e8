// Numeric fields under English and German number settings: the number test, the key filter,
// the change check and a field typed into as a user would.
#include "numcheck.h"
#include "ui_test_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(NumCheck, LocaleToDoubleUnderEnglishAndGerman)
{
    struct Case {
        bool german;
        const char* text;
        bool ok;
        double value;
    };
    // Only the current locale's decimal separator is taken; a group separator ("1,000" in English,
    // "1.000" in German) is refused. Surrounding spaces, an exponent and a trailing separator are
    // accepted, while inf, nan, an empty text, a lone minus and trailing letters are refused.
    const Case cases[] = {
        {false, "1.5", true, 1.5},   {false, "1,5", false, 0},     {false, " 2 ", true, 2},
        {false, "1E3", true, 1000},  {false, "-3.25", true, -3.25}, {false, "1.", true, 1},
        {false, "1,000", false, 0},  {false, "inf", false, 0},     {false, "nan", false, 0},
        {false, "", false, 0},       {false, "-", false, 0},       {false, "1.5x", false, 0},
        {true, "1,5", true, 1.5},    {true, "1.5", false, 0},      {true, "1,", true, 1},
        {true, "2,5E-3", true, 2.5e-3}, {true, "1.000", false, 0}, {true, "inf", false, 0},
    };
    for (const Case& c : cases) {
        ScopedQtLocale locale(c.german);
        // v starts at -99 and is checked only when the text is accepted.
        double v = -99;
        EXPECT_EQ(LocaleToDouble(QString::fromLatin1(c.text), v), c.ok) << c.text << (c.german ? " de" : " en");
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NumCheck, IsFloatTextTrimsAndAcceptsDerivedClasses)
{
    // A local subclass shows that derived line edits are recognised, not only QLineEdit itself.
    class MyEdit : public QLineEdit {};
    for (bool german : {false, true}) {
        ScopedQtLocale locale(german);
        MyEdit edit;
        edit.setText(german ? " 3,25 " : " 3.25 ");
        EXPECT_TRUE(IsFloatText(&edit));
        edit.setText(german ? "3.25" : "3,25");
        EXPECT_FALSE(IsFloatText(&edit));
        QComboBox combo;
        combo.setEditable(true);
        combo.setEditText("1E3");
        EXPECT_TRUE(IsFloatText(&combo));
        QWidget plain;
        // A widget that is neither a line edit nor a combo box is never a float text.
        EXPECT_FALSE(IsFloatText(&plain));
    }
}

TEST(NumCheck, KeyFilterCases)
{
    // caret is the cursor position before the key, and minus says whether the field allows
    // negative values.
    struct Case {
        bool german;
        const char* text;
        int caret;
        char key;
        bool minus;
        bool passes;
        const char* message; // nullptr: none
        char becomes = 0;    // the key as it passes, when it changes
    };
    // Traces: in English, a comma with no separator yet passes as a dot with a message, and with a
    // dot already present it is refused. A second dot is refused silently. A minus passes after E
    // but not after "E-". 'e' at the front of "1." is refused. A minus passes only at position 0,
    // only when allowed and only once; otherwise it is refused with a message only where it would
    // give a negative number. A text that is already no number ("1x") does not block further keys.
    const Case cases[] = {
        {false, "12", 2, ',', false, true, "The decimal separator is the dot:\nthe comma was taken as a dot.", '.'},
        {false, "1.2", 3, ',', false, false, "The decimal separator is the dot:\nthe comma was not taken."},
        {false, "12", 2, '.', false, true, nullptr},
        {false, "1.2", 3, '.', false, false, nullptr},
        {false, "12", 2, ' ', false, false, nullptr},
        {false, "12", 2, 'a', false, false, nullptr},
        {false, "12", 2, 'E', false, true, nullptr},
        {false, "12E", 3, '-', false, true, nullptr},
        {false, "12E-", 4, '-', false, false, nullptr},
        {false, "1.", 0, 'e', false, false, nullptr},
        {false, "12", 2, '7', false, true, nullptr},
        {false, "12", 2, '\b', false, true, nullptr},
        {false, "12", 0, '-', true, true, nullptr},
        {false, "12", 1, '-', true, false, nullptr},
        {false, "-12", 0, '-', true, false, nullptr},
        {false, "12", 0, '-', false, false, "This field takes no negative value.\nThe minus was not taken."},
        {false, "12", 1, '-', false, false, nullptr}, // "1-2" is no number with a minus either
        {false, "1x", 2, '5', false, true, nullptr},  // a pasted text that is no number: the user corrects it
        {true, "12", 2, '.', false, true, "Dezimal-Trennzeichen ist das Komma:\nder Punkt wurde als Komma übernommen.",
         ','},
        {true, "1,2", 3, '.', false, false, "Dezimal-Trennzeichen ist das Komma:\nder Punkt wurde nicht übernommen."},
        {true, "12", 2, ',', false, true, nullptr},
        {true, "1,2", 1, ',', false, false, nullptr},
    };
    for (const Case& c : cases) {
        ScopedQtLocale locale(c.german);
        DialogRecorder dialogs;
        QLineEdit edit(QString::fromLatin1(c.text));
        edit.setCursorPosition(c.caret);
        QChar key = QLatin1Char(c.key);
        // The key is passed by reference: it comes back null when refused, or replaced by the
        // separator meant.
        NumKeyFilter(&edit, key, !c.german, 10, 20, c.minus);
        EXPECT_EQ(!key.isNull(), c.passes) << c.text << " key '" << c.key << "'";
        if (c.passes) {
            EXPECT_EQ(key, QLatin1Char(c.becomes ? c.becomes : c.key)) << c.text << " key '" << c.key << "'";
        }
        if (c.message) {
            ASSERT_EQ(dialogs.texts.size(), 1) << c.text << " key '" << c.key << "'";
            EXPECT_EQ(dialogs.texts[0].toStdString(), c.message);
            EXPECT_EQ(dialogs.positions[0], QPoint(10, 20));
        } else {
            EXPECT_TRUE(dialogs.texts.isEmpty()) << c.text << " key '" << c.key << "'";
        }
    }
    {
        // The key replaces the selected part: the separator typed over a selected ".1" passes, as
        // does a separator typed over the one it replaces.
        ScopedQtLocale en(false);
        DialogRecorder dialogs;
        QLineEdit edit("0.1");
        // Characters 1 and 2, ".1", are selected, so each key replaces them: "0." and "05" are
        // numbers, and "0e" is an exponent still being typed.
        edit.setSelection(1, 2);
        for (char c : {'.', '5', 'e'}) {
            QChar key = QLatin1Char(c);
            NumKeyFilter(&edit, key, true, 0, 0, false);
            EXPECT_EQ(key, QLatin1Char(c)) << c;
        }
        edit.setText("1.5");
        // Only "1" is selected, so '.' would give "..5".
        edit.setSelection(0, 1);
        QChar key = QLatin1Char('.');
        NumKeyFilter(&edit, key, true, 0, 0, false);
        EXPECT_TRUE(key.isNull()); // ".5" stays, and "..5" is no number
        edit.setText("2.5");
        edit.selectAll();
        key = QLatin1Char('-');
        // The optional last argument names the field. Here the minus is allowed and replaces the
        // whole text.
        NumKeyFilter(&edit, key, false, 0, 0, true, QStringLiteral("pe"));
        EXPECT_EQ(key, QLatin1Char('-'));
        key = QLatin1Char('-');
        // Without minus, the refusal message starts with the field's name.
        NumKeyFilter(&edit, key, false, 0, 0, false, QStringLiteral("Vol [dm³] von Wasser 1"));
        EXPECT_TRUE(key.isNull());
        EXPECT_EQ(dialogs.texts,
                  QStringList {"Vol [dm³] von Wasser 1 nimmt keinen negativen Wert an.\nDas Minus "
                               "wurde nicht übernommen."});
        EXPECT_TRUE(dialogs.texts.isEmpty() || dialogs.positions[0] == QPoint(0, 0));
    }
    // The separator follows the locale, while the language of the message follows the third
    // argument. An English locale with false gives a German message about the dot, and a German
    // locale with true gives an English message about the comma.
    ScopedQtLocale en(false);
    DialogRecorder dialogs;
    QLineEdit edit;
    QChar key = QLatin1Char(',');
    NumKeyFilter(&edit, key, false, 0, 0, false);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString("Dezimal-Trennzeichen ist der Punkt:\ndas Komma wurde als Punkt übernommen."));
    dialogs.texts.clear();
    ScopedQtLocale de(true);
    key = QLatin1Char('.');
    NumKeyFilter(&edit, key, true, 0, 0, false);
    EXPECT_EQ(dialogs.texts.value(0), QString("The decimal separator is the comma:\nthe dot was taken as a comma."));
}

TEST(NumCheck, ValidateNumEditTakesTheSeparatorMeantOrCutsTheLastCharacter)
{
    ScopedQtLocale en(false);
    DialogRecorder dialogs;
    QLineEdit edit("1,5");
    // The arguments are the widget, the message language, the dialog position and whether a minus
    // is allowed. "1,5" under English settings becomes "1.5" with one message and counts as a
    // number.
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1.5"));
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString("The decimal separator is the dot:\nthe comma was taken as a dot."));
    edit.setText("1,5,2");
    // With two separators the text is no number even after conversion, so only the last character
    // is cut, the caret goes to the end (4) and the message says the comma was not taken.
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1,5,"));
    // Not a number with one separator: not taken, and the message does not say it was.
    EXPECT_TRUE(dialogs.texts.last().endsWith(QStringLiteral("the comma was not taken.")));
    EXPECT_EQ(edit.cursorPosition(), 4);
    edit.setText("1.5,2");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1.5,"));

    dialogs.texts.clear();
    // An empty text is no number but is left as it is.
    edit.setText("");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString());
    // A number still being typed, and a minus where none is allowed, stay as they are: cut, "1e9"
    // was typed as 19 and "-1" became 1. They are no number for the field.
    for (const char* kept : {"-", "-1", "1e", "1e-", "2.5E+", "."}) {
        edit.setText(kept);
        EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false)) << kept;
        EXPECT_EQ(edit.text(), QString(kept));
    }
    edit.setText("-");
    // With minus allowed, "-" and "-1" count as accepted, as they would while typing.
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, true));
    edit.setText("-1");
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, true));
    edit.setText("4E005");
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, false));
    edit.setText("12.5");
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, false));
    // "1x5" loses its last character without a message.
    edit.setText("1x5");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1x"));
    EXPECT_TRUE(dialogs.texts.isEmpty());

    ScopedQtLocale de(true);
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("2.5");
    // An editable combo box is converted too: "2.5" becomes "2,5" under German settings.
    EXPECT_TRUE(ValidateNumEdit(&combo, false, 0, 0, false));
    EXPECT_EQ(combo.currentText(), QString("2,5"));
    EXPECT_EQ(dialogs.texts.value(0), QString("Dezimal-Trennzeichen ist das Komma:\nder Punkt wurde als Komma übernommen."));

    class MyEdit : public QLineEdit {};
    MyEdit derived;
    derived.setText("1x");
    // Under German settings "1x" is not a number and is left as it is.
    EXPECT_FALSE(ValidateNumEdit(&derived, false, 0, 0, false));
    EXPECT_EQ(derived.text(), QString("1x"));
}

// Keystrokes as a user types them, in both languages: the other convention's separator is the
// separator meant, never dropped so that the number becomes another.
TEST(NumCheck, TypedKeystrokesGiveTheNumberMeant)
{
    struct Case {
        bool german;
        const char* keys;
        bool minus;
        const char* shown;
        int messages;
    };
    // Traces: in "1,5.2x 5" the comma becomes a dot with one message, the later dot, the x and the
    // space are refused silently, and "1.525" remains. In German "-0.5" without minus, the minus
    // is refused with one message and the dot becomes a comma with another: 2 messages, "0,5".
    const Case cases[] = {
        {false, "8,2", true, "8.2", 1},
        {false, "410,5", false, "410.5", 1},
        {false, "1,5.2x 5", false, "1.525", 1},
        {false, "-7,25", true, "-7.25", 1},
        {false, "12.5", false, "12.5", 0},
        {true, "10.5", false, "10,5", 1},
        {true, "8.2", true, "8,2", 1},
        {true, "1.5,2x 5", false, "1,525", 1},
        {true, "12,5", false, "12,5", 0},
        {true, "-0.5", false, "0,5", 2},
        {false, "1e-3", false, "1e-3", 0},
        {true, "1,5e-3", false, "1,5e-3", 0},
        {false, "6.6524E-006", true, "6.6524E-006", 0},
        {false, "1e9", false, "1e9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.german ? "de " : "en ") + c.keys);
        ScopedQtLocale locale(c.german);
        DialogRecorder dialogs;
        QLineEdit edit;
        // The arguments are the field, its separator convention (English when true), whether a
        // minus is allowed and the dialog position; checked reports the outcome of each check.
        auto* check = new NumFieldCheck(&edit, !c.german, c.minus, [] { return QPoint(30, 40); });
        QList<bool> results;
        QObject::connect(check, &NumFieldCheck::checked, [&](bool ok) { results.append(ok); });
        edit.show();
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialogs.texts.size(), c.messages);
        ASSERT_FALSE(results.isEmpty());
        EXPECT_TRUE(results.last());
    }
}

TEST(NumCheck, PastedTextIsCaughtOnceByTheChangeCheck)
{
    for (bool german : {false, true}) {
        ScopedQtLocale locale(german);
        DialogRecorder dialogs;
        QLineEdit edit;
        auto* check = new NumFieldCheck(&edit, true, false, [] { return QPoint(30, 40); });
        QList<bool> results;
        QObject::connect(check, &NumFieldCheck::checked, [&](bool ok) { results.append(ok); });
        edit.setText(german ? "2.5" : "2,5");
        // setText, as a paste does, runs the check once: the other separator is converted with one
        // message and the result is true.
        EXPECT_EQ(edit.text(), german ? QString("2,5") : QString("2.5"));
        EXPECT_EQ(results, QList<bool>{true});
        EXPECT_EQ(dialogs.texts.size(), 1);
        results.clear();
        edit.setText(german ? "2.5.1" : "2,5,1");
        // Two separators cannot be one number, so the last character is cut and the check reports
        // false.
        EXPECT_EQ(edit.text(), german ? QString("2.5.") : QString("2,5,"));
        EXPECT_EQ(results, QList<bool>{false});
    }
}

// An editable combo box with presets as the dialogs have them, typed into key by key (the keys
// reach the combo box, as a user's keys do): it holds exactly what was typed, "0" included.
TEST(NumCheck, ComboBoxWithPresetsHoldsWhatWasTyped)
{
    struct Case {
        bool german;
        const char* keys;
        const char* shown;
        bool number;
    };
    const Case cases[] = {
        {false, "0.5", "0.5", true},   {false, "0.25", "0.25", true},    {false, "0.05", "0.05", true},
        {false, "0", "0", true},       {false, "2.5", "2.5", true},      {false, "12.5", "12.5", true},
        {false, "1e-3", "1e-3", true}, {false, "4E005", "4E005", true},  {false, "-1", "1", true},
        {true, "0,5", "0,5", true},    {true, "1,5e-3", "1,5e-3", true}, {false, "1e", "1e", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.german ? "de " : "en ") + c.keys);
        ScopedQtLocale locale(c.german);
        DialogRecorder dialogs;
        QComboBox box;
        box.setEditable(true);
        // NoInsert keeps typed values out of the preset list.
        box.setInsertPolicy(QComboBox::NoInsert);
        for (const char* preset : {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100"})
            box.addItem(LocaleNumberText(QString::fromLatin1(preset).toDouble()));
        box.setEditText(QStringLiteral("1"));
        auto* check = new NumFieldCheck(
            &box, !c.german, false, [] { return QPoint(30, 40); }, [] { return QStringLiteral("Vol"); });
        // The check leaves the box without a completer, so a typed "0" or "1" is not completed to
        // a preset such as "0.1" or "10".
        EXPECT_EQ(box.completer(), nullptr);
        QList<bool> results;
        QObject::connect(check, &NumFieldCheck::checked, [&](bool ok) { results.append(ok); });
        box.show();
        // The starting "1" is selected, so the first key replaces it.
        box.lineEdit()->selectAll();
        QTest::keyClicks(&box, c.keys);
        EXPECT_EQ(box.currentText(), QString::fromLatin1(c.shown));
        ASSERT_FALSE(results.isEmpty());
        EXPECT_EQ(results.last(), c.number);
        // The minus is refused with a word, nothing else is.
        EXPECT_EQ(dialogs.texts.size(), c.keys[0] == '-' ? 1 : 0);
        double v = 0;
        // ValueForUse gives a value exactly when the text shown is a number.
        EXPECT_EQ(check->ValueForUse(v), c.number);
        if (c.number) {
            EXPECT_DOUBLE_EQ(v, QString::fromLatin1(c.shown).replace(',', '.').toDouble());
        }
    }
}

// What a run is told of a field it cannot use: the field named, the text as it stands and why.
TEST(NumCheck, ValueForUseNamesTheFieldAndWhy)
{
    struct Case {
        bool german;
        const char* text;
        NumUse use;
        const char* message;
    };
    // With no settings a NumUse takes zero and has no maximum; positive refuses 0, and limited
    // caps the value at 2000 with its unit named in the message.
    NumUse positive;
    positive.zeroAllowed = false;
    NumUse limited;
    limited.maximum = 2000;
    limited.unit = QStringLiteral("mmol/L");
    // Each message names the field from the name callback, quotes the text as it stands, or gives
    // the value with its unit, and says why it cannot be used; empty or blank text gives "no
    // value".
    const Case cases[] = {
        {false, "", {}, "Vol: no value.\nPlease enter a number."},
        {true, " ", {}, "Vol: kein Wert.\nBitte geben Sie eine Zahl ein."},
        {false, "1e", {}, "Vol: \"1e\" is no number.\nPlease correct the value."},
        {true, "-", {}, "Vol: \"-\" ist keine Zahl.\nBitte korrigieren Sie den Wert."},
        {false, "-2", {}, "Vol: \"-2\" is negative.\nPlease enter a value of 0 or more."},
        {false, "0", positive, "Vol: \"0\" is not above 0.\nPlease enter a value above 0."},
        {true, "0,0", positive, "Vol: \"0,0\" ist nicht größer als 0.\nBitte geben Sie einen Wert über 0 ein."},
        {false, "3000", limited, "Vol: 3000 mmol/L is above the maximum of 2000 mmol/L."},
        {true, "4E005", limited, "Vol: 4E005 mmol/L liegt über dem Höchstwert von 2000 mmol/L."},
        {false, "2000", limited, nullptr},
        {true, "1,5e-3", positive, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.german ? "de " : "en ") + c.text);
        ScopedQtLocale locale(c.german);
        DialogRecorder dialogs;
        QWidget window;
        // The edit belongs to window and is deleted with it at the end of each pass.
        auto* edit = new QLineEdit(&window);
        edit->setText(QString::fromLatin1(c.text));
        auto* check = new NumFieldCheck(
            edit, !c.german, false, [] { return QPoint(7, 8); }, [] { return QStringLiteral("Vol"); });
        // Of finds the check attached to a widget, so code holding only the widget reaches it.
        EXPECT_EQ(NumFieldCheck::Of(edit), check);
        // v starts at -1, so an accepted value is seen to be written.
        double v = -1;
        EXPECT_EQ(check->ValueForUse(v, c.use), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(dialogs.texts, QStringList {QString::fromUtf8(c.message)});
            EXPECT_EQ(dialogs.positions.value(0), QPoint(7, 8));
        } else {
            EXPECT_TRUE(dialogs.texts.isEmpty());
        }
    }
}
