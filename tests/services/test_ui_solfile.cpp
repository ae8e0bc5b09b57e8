// Saving a solution under a new name: the keys follow a copy that worked, and only such a copy.
#include "par.h"
#include "textfile.h"
#include "ui_solfile.h"
#include "ui_test_helpers.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Each test gets a fresh temporary root with "tmp" and "out" folders, a settings file whose
// FILENAME and DIR_INP hold old values to compare against, and a source solution "pH 7" to copy.
class SolCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path().toStdString();
        fs::create_directories(root + "/tmp");
        fs::create_directories(root + "/out");
        // The key list is set before the settings file is bound by SetParFile, so every PAR made
        // later in a test reads these keys from kv.ini.
        PAR::SetKeyList("VERS ENGL TEST FILENAME DIR_INP DIR_TMP");
        // TEST follows testMode, and DIR_TMP points at root/tmp, where a successful copy is
        // expected to leave a second copy of the saved file.
        ASSERT_TRUE(WriteFileAtomic(root + "/kv.ini", "ENGL\t1\r\nTEST\t" + std::string(testMode ? "1" : "0")
                                                          + "\r\nFILENAME\t\"old.sol\"\r\nDIR_INP\t\"/old\"\r\nDIR_TMP\t\""
                                                          + root + "/tmp\"\r\n"));
        PAR::SetParFile(root + "/kv.ini", root + "/nerix.par");
        ASSERT_TRUE(WriteFileAtomic(root + "/src.sol", "pH 7\r\n"));
    }
    QTemporaryDir dir;
    std::string root;
    bool testMode = true;
};

TEST_F(SolCopy, ACopyThatWorkedRecordsNameAndFolder)
{
    DialogRecorder dialogs;
    {
        // The PAR lives in its own block, so the keys are checked by a fresh PAR made after this
        // one is gone.
        PAR par;
        EXPECT_TRUE(CopySolFile(root + "/src.sol", root + "/out/new.sol", par));
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(root + "/out/new.sol", bytes));
    EXPECT_EQ(bytes, "pH 7\r\n");
    EXPECT_TRUE(fs::exists(root + "/tmp/new.sol"));
    PAR par;
    EXPECT_STREQ(par.GetStr("FILENAME"), "new.sol");
    // DIR_INP takes the target's folder without a trailing separator, here root + "/out".
    EXPECT_EQ(std::string(par.GetStr("DIR_INP")), root + "/out");
    EXPECT_TRUE(dialogs.texts.isEmpty());
}

TEST_F(SolCopy, AFailedCopyIsReportedAndWritesNoKey)
{
    DialogRecorder dialogs;
    {
        PAR par;
        // Two failures: a target folder that does not exist and a source that does not exist; each
        // must return false and leave both keys unchanged.
        EXPECT_FALSE(CopySolFile(root + "/src.sol", root + "/no/such/folder/new.sol", par));
        EXPECT_FALSE(CopySolFile(root + "/missing.sol", root + "/out/new.sol", par));
    }
    EXPECT_FALSE(fs::exists(root + "/out/new.sol"));
    PAR par;
    EXPECT_STREQ(par.GetStr("FILENAME"), "old.sol");
    EXPECT_STREQ(par.GetStr("DIR_INP"), "/old");
    // One message per failed copy; the first names the target file.
    ASSERT_EQ(dialogs.texts.size(), 2);
    EXPECT_TRUE(dialogs.texts[0].startsWith("The file could not be saved:"));
    EXPECT_TRUE(dialogs.texts[0].contains("new.sol"));
    EXPECT_FALSE(CopyFileIfExists(root + "/missing.sol", root + "/out/x.sol", FileOf::User));
}
