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
        double v = -99;
        EXPECT_EQ(LocaleToDouble(QString::fromLatin1(c.text), v), c.ok) << c.text << (c.german ? " de" : " en");
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(NumCheck, IsFloatTextTrimsAndAcceptsDerivedClasses)
{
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
        EXPECT_FALSE(IsFloatText(&plain));
    }
}

TEST(NumCheck, KeyFilterCases)
{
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
    const Case cases[] = {
        {false, "12", 2, ',', false, true, "The decimal separator is the dot:\nthe comma was taken as a dot.", '.'},
        {false, "1.2", 3, ',', false, false, "The decimal separator is the dot:\nthe comma was not taken."},
        {false, "12", 2, '.', false, true, nullptr},
        {false, "1.2", 3, '.', false, false, nullptr},
        {false, "12", 2, ' ', false, false, nullptr},
        {false, "12", 2, 'a', false, false, nullptr},
        {false, "12", 2, 'E', false, false, nullptr},
        {false, "12", 2, '7', false, true, nullptr},
        {false, "12", 2, '\b', false, true, nullptr},
        {false, "12", 0, '-', true, true, nullptr},
        {false, "12", 1, '-', true, false, nullptr},
        {false, "-12", 0, '-', true, false, nullptr},
        {false, "12", 0, '-', false, false, nullptr},
        {true, "12", 2, '.', false, true, "Dezimal-Trennzeichen ist das Komma:\nder Punkt wurde als Komma übernommen.", ','},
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
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1.5"));
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], QString("The decimal separator is the dot:\nthe comma was taken as a dot."));
    edit.setText("1,5,2");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1,5,"));
    // Not a number with one separator: not taken, and the message does not say it was.
    EXPECT_TRUE(dialogs.texts.last().endsWith(QStringLiteral("the comma was not taken.")));
    EXPECT_EQ(edit.cursorPosition(), 4);
    edit.setText("1.5,2");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1.5,"));

    dialogs.texts.clear();
    edit.setText("");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString());
    edit.setText("-");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString());
    edit.setText("-");
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, true));
    edit.setText("12.5");
    EXPECT_TRUE(ValidateNumEdit(&edit, true, 5, 6, false));
    edit.setText("1x5");
    EXPECT_FALSE(ValidateNumEdit(&edit, true, 5, 6, false));
    EXPECT_EQ(edit.text(), QString("1x"));
    EXPECT_TRUE(dialogs.texts.isEmpty());

    ScopedQtLocale de(true);
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("2.5");
    EXPECT_TRUE(ValidateNumEdit(&combo, false, 0, 0, false));
    EXPECT_EQ(combo.currentText(), QString("2,5"));
    EXPECT_EQ(dialogs.texts.value(0), QString("Dezimal-Trennzeichen ist das Komma:\nder Punkt wurde als Komma übernommen."));

    class MyEdit : public QLineEdit {};
    MyEdit derived;
    derived.setText("1x");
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
    const Case cases[] = {
        {false, "8,2", true, "8.2", 1},       {false, "410,5", false, "410.5", 1},
        {false, "1,5.2x 5", false, "1.525", 1}, {false, "-7,25", true, "-7.25", 1},
        {false, "12.5", false, "12.5", 0},    {true, "10.5", false, "10,5", 1},
        {true, "8.2", true, "8,2", 1},        {true, "1.5,2x 5", false, "1,525", 1},
        {true, "12,5", false, "12,5", 0},     {true, "-0.5", false, "0,5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.german ? "de " : "en ") + c.keys);
        ScopedQtLocale locale(c.german);
        DialogRecorder dialogs;
        QLineEdit edit;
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
        EXPECT_EQ(edit.text(), german ? QString("2,5") : QString("2.5"));
        EXPECT_EQ(results, QList<bool>{true});
        EXPECT_EQ(dialogs.texts.size(), 1);
        results.clear();
        edit.setText(german ? "2.5.1" : "2,5,1");
        EXPECT_EQ(edit.text(), german ? QString("2.5.") : QString("2,5,"));
        EXPECT_EQ(results, QList<bool>{false});
    }
}
