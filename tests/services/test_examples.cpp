// Example waters: every file byte for byte against expected files written from the tables of the
// examples, in both languages and under an English and a German locale; the test water and the
// removal of test results.
#include "examples.h"
#include "textfile.h"
#include "ui_test_helpers.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

// Reads the expected bytes of one example file from the golden folder of a language. A missing or
// unreadable file is recorded as a failure that names the file, and the empty string returned then
// also fails the later comparison.
std::string Golden(const std::string& lang, const std::string& file)
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(std::string(NERIX_TESTS_DIR) + "/services/golden/examples/" + lang + "/" + file, bytes))
        << file;
    return bytes;
}

// Collects only the names of the entries directly in the folder, not their paths and not deeper
// levels. The set makes the comparison independent of the order in which the directory is read.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

void ExpectFolderMatchesGolden(const std::string& folder, const std::string& lang)
{
    const std::string goldenDir = std::string(NERIX_TESTS_DIR) + "/services/golden/examples/" + lang;
    std::set<std::string> expected = FilesIn(goldenDir);
    // The golden folder holds a .gitattributes that is not one of the example files, so it is
    // dropped before the two name sets are compared.
    expected.erase(".gitattributes");
    // The names are compared first, so a file written too many or missing fails here even when
    // every expected file matches.
    EXPECT_EQ(FilesIn(folder), expected);
    for (const std::string& name : expected) {
        std::string written;
        // ASSERT_TRUE returns only from this helper, so the remaining files of this folder go
        // unchecked after the first unreadable one.
        ASSERT_TRUE(ReadFileBytes(folder + "/" + name, written)) << name;
        EXPECT_EQ(written, Golden(lang, name)) << lang << "/" << name;
    }
}

} // namespace

class ExampleFiles : public ::testing::TestWithParam<bool> {}; // German locale or not

TEST_P(ExampleFiles, BothLanguagesMatchTheTablesByteForByte)
{
    ScopedQtLocale locale(GetParam());
    // Each language gets a fresh temporary folder, so the name comparison sees only the files of
    // that language and not those of the other.
    for (bool engl : {true, false}) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        WriteExampleFiles(engl, folder);
        ExpectFolderMatchesGolden(folder, engl ? "en" : "de");
    }
}

TEST_P(ExampleFiles, TestWaterHasItsFortyOneLines)
{
    ScopedQtLocale locale(GetParam());
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    WriteTestSolHaldeD(false, folder);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(folder + "/haldeD.sol", bytes));
    EXPECT_EQ(bytes, Golden("test", "haldeD.sol"));
}

// Each locale runs as its own instance, named English or German after the parameter instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(Locales, ExampleFiles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "German" : "English"; });

TEST(ExampleFilesRestart, ASecondStartRewritesTheUsersChangeAndKeepsTheOtherLanguagesFiles)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    WriteExampleFiles(true, folder);
    ASSERT_TRUE(WriteFileAtomic(folder + "/seawater.sol", "changed by the user\r\n"));
    // The German start writes into the folder the English start filled. seawater.sol must come out
    // as the German golden file, so a name both languages share is written over even after the
    // user changed it.
    WriteExampleFiles(false, folder);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(folder + "/seawater.sol", bytes));
    EXPECT_EQ(bytes, Golden("de", "seawater.sol"));
    // the English-only names of the first start are neither rewritten nor removed
    EXPECT_TRUE(fs::exists(folder + "/heap.sol"));
    EXPECT_TRUE(fs::exists(folder + "/calcite-1.sol"));
    EXPECT_TRUE(fs::exists(folder + "/halde.sol"));
}

// A folder that does not exist must make WriteExampleFiles throw a filesystem_error. ADD_FAILURE
// is reached only when nothing is thrown, and any other exception type ends the test as a failure.
TEST(ExampleFilesFailure, AMissingFolderThrowsToTheCaller)
{
    QTemporaryDir dir;
    try {
        WriteExampleFiles(true, dir.path().toStdString() + "/missing");
        ADD_FAILURE() << "no exception";
    } catch (const fs::filesystem_error& e) {
        // The message names the real cause, not a disk fault.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    }
}

TEST(DelTestFiles, RemovesBothResultFilesAndPassesOverMissingOnes)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // A folder that holds no result files must pass without an exception.
    EXPECT_NO_THROW(DelTestFiles(folder));
    for (const char* n : {"haldeD_pH_1.sol", "C1_FeNH4(SO4)2_2H2O.sol", "haldeD.sol"})
        ASSERT_TRUE(WriteFileAtomic(folder + "/" + n, "x\r\n"));
    DelTestFiles(folder);
    // Both result files are gone, and the test water haldeD.sol stays.
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"haldeD.sol"});
}
