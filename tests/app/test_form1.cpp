// The drawing test form: its controls after construction, the key filter of its number edit, its
// task dialog, and what it draws (grabbed to a PNG under the build folder).
#include "form1.h"
#include "../services/ui_test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(DrawingTestForm, ControlsAfterConstruction)
{
    ScopedQtLocale locale(false);
    TForm1 f;
    EXPECT_EQ(f.Eh->text(), "4.23");
    EXPECT_EQ(f.L3->text(), "TEST");
    EXPECT_EQ(f.M->text(), "0.");
    EXPECT_EQ(f.L1->text(), f.M->text());
    EXPECT_EQ(f.Bt->text(), "Click here");
    EXPECT_EQ(f.BtDraw->text(), "Draw");
}

TEST(DrawingTestForm, NumberEditTakesDigitsOneSeparatorTwoDecimalsAndALeadingMinus)
{
    for (bool german : {false, true}) {
        ScopedQtLocale locale(german);
        const QChar sep = german ? ',' : '.';
        const QChar other = german ? '.' : ',';
        struct Case {
            QString text;
            int caret;
            QChar key;
            bool taken;
        } cases[] = {
            {"", 0, '-', true},      {"1", 1, '-', false},   {"-1", 0, '-', false},
            {"1", 1, sep, true},     {"1" + QString(sep), 2, sep, false},
            {"1", 1, other, false},  {"1" + QString(sep) + "2", 3, '3', true},
            {"1" + QString(sep) + "23", 4, '4', false}, // a third decimal
            {"1" + QString(sep) + "23", 0, '4', true},  // a digit in front of the separator
            {"12", 2, 'a', false},   {"12", 2, ' ', false},  {"12", 2, QChar(8), true},
        };
        TForm1 f;
        for (const Case& c : cases) {
            f.Eh->blockSignals(true);
            f.Eh->setText(c.text);
            f.Eh->setCursorPosition(c.caret);
            f.Eh->blockSignals(false);
            EXPECT_EQ(f.EhKeyPress(c.key), c.taken) << c.text.toStdString() << " + " << QString(c.key).toStdString();
        }
        f.Eh->setText("2" + QString(sep) + "50");
        EXPECT_EQ(f.L3->text(), "1");
        EXPECT_EQ(f.L2->text(), "2" + QString(sep) + "5");
    }
}

TEST(DrawingTestForm, TaskDialogAnsweredWithOk)
{
    std::vector<QString> texts;
    ScopedModalRunner runner([&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box)
            return int(QDialog::Rejected);
        texts.push_back(box->text());
        if (box->objectName() == "TD") {
            box->button(QMessageBox::Ok)->click(); // the button pressed, as a user does
            return int(QMessageBox::Ok);
        }
        return int(QMessageBox::Ok);
    });
    TForm1 f;
    f.BtClick();
    EXPECT_EQ(texts, (std::vector<QString>{"", "okay for the click", "okay."}));
}

TEST(DrawingTestForm, DrawsLinesArrowsAndText)
{
    TForm1 f;
    f.show();
    f.BtDrawClick();
    const QImage& c = f.Canvas();
    EXPECT_EQ(c.pixelColor(20, 10), QColor(Qt::black));   // polyline, first segment
    EXPECT_EQ(c.pixelColor(200, 250), QColor(Qt::black));  // vertical arrow
    EXPECT_EQ(c.pixelColor(400, 100).alpha(), 0);           // nothing elsewhere
    // The horizontal line is red first and then drawn back in black; the red head stays at (350, 200).
    bool redHead = false;
    for (int x = 338; x < 350 && !redHead; ++x)
        for (int y = 193; y < 208 && !redHead; ++y)
            redHead = c.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(redHead);
    EXPECT_EQ(c.pixelColor(275, 200), QColor(Qt::black));
    bool text = false;
    for (int x = 600; x < 640 && !text; ++x)
        for (int y = 385; y < 402 && !text; ++y)
            text = c.pixelColor(x, y).alpha() > 0;
    EXPECT_TRUE(text) << "Hallo at (600, 400)";

    const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
    fs::create_directories(dir);
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QString::fromStdString((dir / "form1_draw.png").string())));
}

} // namespace
