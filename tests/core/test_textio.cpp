/*
 * Tests the text helpers: conversion between the single-byte code page and UTF-8, numbers written
 * and read with '.' whatever the locale, atomic file writes, and line splitting and CR LF
 * conversion.
 */
#include "cp1252.h"
#include "filenum.h"
#include "test_locale.h"
#include "textfile.h"

#include <filesystem>
#include <utility>
#include <unistd.h>
#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsDegreeSignEuroAndUmlauts)
{
    const std::string bytes = "25 \xB0" "C \x80 \xE4\xF6\xFC\xDF";
    const std::string utf8 = Cp1252ToUtf8(bytes);
    EXPECT_EQ(utf8, "25 \u00B0C \u20AC \u00E4\u00F6\u00FC\u00DF");
    // The bytes come back unchanged, and a character the code page cannot hold becomes "?".
    EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
    EXPECT_EQ(Utf8ToCp1252("\u4E2D"), "?");
}

TEST(FileNum, UsesPointUnderGermanLocale)
{
    // The locale uses a decimal comma for the scope; filenum must still write and read '.'.
    ScopedLocale de("de_DE.UTF-8");
    EXPECT_EQ(filenum::General(7.5, 12), "7.5");
    EXPECT_EQ(filenum::Scientific(7.5, 12), "7.500000000000e+00");
    // 0.125 is exact in binary, and the tie rounds to 0.12.
    EXPECT_EQ(filenum::Fixed(0.125, 2), "0.12");
    double v = 0;
    // Surrounding blanks are allowed; a comma, "inf" or trailing text make Parse fail.
    EXPECT_TRUE(filenum::Parse(" 1.5e-3 ", v));
    EXPECT_DOUBLE_EQ(v, 1.5e-3);
    EXPECT_FALSE(filenum::Parse("1,5", v));
    EXPECT_FALSE(filenum::Parse("inf", v));
    EXPECT_DOUBLE_EQ(filenum::Atof("8.2 NaOH"), 8.2);
    // one sign at most, as the engine reads a number
    for (const char* bad : {"+-4", "-+4", "++4", "--4", "+", "-", "1.5.3"})
        EXPECT_FALSE(filenum::Parse(bad, v)) << bad;
    EXPECT_TRUE(filenum::Parse("+4", v));
    EXPECT_DOUBLE_EQ(v, 4);
    // Atof reads a leading number and stops at the rest, giving 0 when there is none.
    EXPECT_DOUBLE_EQ(filenum::Atof("+-4"), 0);
    EXPECT_DOUBLE_EQ(filenum::Atof("+4.5"), 4.5);
}

TEST(TextFile, AtomicWriteAndLinesWithCrLfOrLf)
{
    // The process id keeps parallel runs from sharing the folder.
    auto dir = std::filesystem::temp_directory_path() / ("nerix_textio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.txt").string();
    ASSERT_TRUE(WriteFileAtomic(path, "one\r\ntwo\nthree"));
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    // The write fails when the parent folder does not exist.
    EXPECT_FALSE(WriteFileAtomic((dir / "missing" / "b.txt").string(), "x"));
    std::filesystem::remove_all(dir);
}

TEST(TextFile, LinesEndAtCrLfLfOrCrAlone)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\rtwo\rthree", {"one", "two", "three"}}, // old Mac files
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n\r", {"", ""}},
    };
    // CR LF, LF or a lone CR each end a line, and a final terminator adds no empty line. So
    // "a\r\r\nb" is a, "", b: a CR, then a CR LF.
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST(TextFile, LineFeedsBecomeCrLfOnce)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"one", "one"},
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"one\r\ntwo\n", "one\r\ntwo\r\n"}, // engine text that already ends its lines with CR LF
        {"a\rb", "a\rb"},
    };
    // An LF gains a CR only when none precedes it; a lone CR stays as it is.
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(ToCrLf(text), bytes) << ::testing::PrintToString(text);
}
