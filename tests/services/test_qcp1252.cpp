// The window boundary of 8-bit texts.
#include "qcp1252.h"

#include <gtest/gtest.h>

TEST(QCp1252, RoundTripsTheTextsOfTheWindows)
{
    // Bytes from 0x80 to 0x9F, where Windows-1252 differs from Latin-1, are included so both
    // directions are tested.
    const std::string bytes = "Gr\xF6\xDF" "e 25 \xB0" "C \x80 \x84Wasser\x93";
    const QString text = QFromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Größe 25 °C € „Wasser“"));
    EXPECT_EQ(QToCp1252(text), bytes);
    // Each character without a Windows-1252 byte becomes one '?'.
    EXPECT_EQ(QToCp1252(QString::fromUtf8("H\u2082O \u4E2D")), "H?O ?");
    EXPECT_EQ(QFromCp1252(""), QString());
}
