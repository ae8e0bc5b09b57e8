// Fitting windows to their screen, the difference of two fields and the combo lookup.
#include "ui_layout.h"
#include "ui_test_helpers.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(UiLayout, FitRectToScreenCases)
{
    const QRect screen(0, 0, 1000, 800);
    struct Case {
        QRect in, out;
    };
    const Case cases[] = {
        {{-20, 100, 300, 200}, {0, 100, 280, 200}},   // left edge off: narrower, at 0
        {{100, 650, 300, 200}, {100, 650, 300, 150}}, // bottom 50 below: 50 lower
        {{100, -30, 300, 200}, {100, 0, 300, 170}},   // top off
        {{900, 100, 300, 200}, {900, 100, 100, 200}}, // right edge off
        {{100, 100, 300, 200}, {100, 100, 300, 200}}, // inside: unchanged
        {{1200, 900, 300, 200}, {1200, 900, 0, 0}},   // beyond the screen: never a negative size
        {{-500, -400, 300, 200}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectToScreen(c.in, screen), c.out) << c.in.x() << "," << c.in.y();
    // A second screen to the right of the first: its own edges count.
    EXPECT_EQ(FitRectToScreen({900, 100, 300, 200}, {1000, 0, 1000, 800}), QRect(1000, 100, 200, 200));
}

TEST(UiLayout, FitFormsToScreenChangesOnlyWindowsOffTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget inside, off;
    inside.setGeometry(screen.x() + 10, screen.y() + 10, 200, 100);
    off.setGeometry(screen.x() + 20, screen.y() + 30, 200, screen.height());
    inside.show();
    off.show();
    EXPECT_TRUE(FitFormsToScreen());
    EXPECT_EQ(off.frameGeometry().bottom(), screen.bottom());
    EXPECT_EQ(inside.geometry(), QRect(screen.x() + 10, screen.y() + 10, 200, 100));
    EXPECT_FALSE(FitFormsToScreen());
}

TEST(UiLayout, EditDifferenceReadsTheUserFormat)
{
    QLineEdit a, b;
    {
        ScopedQtLocale en(false);
        a.setText("7.5");
        b.setText("2.25");
        EXPECT_DOUBLE_EQ(EditDifference(&a, &b), 5.25);
        a.setText("1,5"); // not read as 1
        EXPECT_DOUBLE_EQ(EditDifference(&a, &b), -2.25);
    }
    ScopedQtLocale de(true);
    a.setText("7,5");
    b.setText("x");
    EXPECT_DOUBLE_EQ(EditDifference(&a, &b), 7.5);
    QComboBox c;
    c.setEditable(true);
    c.setEditText("0,5");
    EXPECT_DOUBLE_EQ(EditDifference(&a, &c), 7.0);
}

TEST(UiLayout, ComboHasItemAndAutoSizeRight)
{
    QComboBox combo;
    combo.addItems({"HCl", "NaOH", "Größe"});
    EXPECT_TRUE(ComboHasItem(&combo, "NaOH"));
    EXPECT_TRUE(ComboHasItem(&combo, "Größe"));
    EXPECT_FALSE(ComboHasItem(&combo, "naoh"));
    EXPECT_FALSE(ComboHasItem(nullptr, "HCl"));
    QLabel label("a rather long caption");
    label.move(40, 10);
    label.resize(5, 5);
    const int next = AutoSizeRight(&label, 8);
    EXPECT_GT(label.width(), 5);
    EXPECT_EQ(next, 40 + label.width() + 8);
}
