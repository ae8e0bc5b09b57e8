// The built-in test runs of test mode, started by their keys in the main window with the real
// windows and the real engine: the step messages (confirmed through the modal seam), the result
// tables they leave in the temporary folder, and the settings they restore. Without test mode the
// keys start nothing.
#include "fedit.h"
#include "formmain.h"
#include "mainwin_fixture.h"
#include "textfile.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kFinished = "TestRUN finished.\ncheck with:\n\nctest -R app_testruns";

// Confirms every message and records its text; records any other window that was opened.
class Tester {
public:
    Tester()
        : runner_([this](QDialog& d) -> int {
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  messages.push_back(box->text().toStdString());
                  return QMessageBox::Ok;
              }
              windows.push_back(d.metaObject()->className());
              return QDialog::Rejected;
          })
    {
    }
    std::vector<std::string> messages, windows;

private:
    ScopedModalRunner runner_;
};

class TestRuns : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        PAR par;
        par.SetVal("TEST", 1);
        par.SetStr("FILENAME", "gw.sol");
    }
    fs::path Tmp() const { return DataDir() / "TEMP"; }
    // The result tables of the temporary folder whose name ends in "_<n>M.txt".
    std::vector<fs::path> Tables(int n) const
    {
        std::vector<fs::path> found;
        const std::string end = "_" + std::to_string(n) + "M.txt";
        for (const auto& e : fs::directory_iterator(Tmp())) {
            const std::string name = e.path().filename().string();
            if (name.rfind("tab_", 0) == 0 && name.size() > end.size() &&
                name.compare(name.size() - end.size(), end.size(), end) == 0)
                found.push_back(e.path());
        }
        return found;
    }
};

TEST_F(TestRuns, KeysStartNothingOutsideTestMode)
{
    {
        PAR par;
        par.SetVal("TEST", 0);
    }
    TFormMain w;
    Tester tester;
    EXPECT_FALSE(w.FormKeyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_FALSE(w.FormKeyDown(Qt::Key_F3, Qt::NoModifier));
    EXPECT_TRUE(tester.messages.empty());
    EXPECT_TRUE(tester.windows.empty());
    EXPECT_TRUE(Tables(2).empty());
}

TEST_F(TestRuns, SecondRunWritesTheTablesOfFiveWatersNumberedTwoToSix)
{
    TFormMain w;
    ASSERT_TRUE(w.TestMode);
    Tester tester;
    EXPECT_TRUE(w.FormKeyDown(Qt::Key_F2, Qt::NoModifier));

    EXPECT_EQ(tester.messages, (std::vector<std::string>{"1st Run: C1.sol", "2nd Run: C2.sol", "3rd Run: C3.sol",
                                                         "4th Run: C7.sol", "5th Run: C10.sol", kFinished}));
    // No window waited for the tester: the charge-balance, run and table windows were passed.
    EXPECT_TRUE(tester.windows.empty());
    const char* waters[] = {"C1", "C2", "C3", "C7", "C10"};
    for (int n = 2; n <= 6; ++n) {
        const std::vector<fs::path> tables = Tables(n);
        ASSERT_EQ(tables.size(), 1u) << "run number " << n;
        std::string mmol, mg;
        ASSERT_TRUE(ReadFileBytes(tables[0].string(), mmol));
        fs::path g = tables[0];
        g.replace_filename(g.filename().string().replace(g.filename().string().size() - 5, 1, "G"));
        ASSERT_TRUE(ReadFileBytes(g.string(), mg)) << g;
        // Each table is that of its own water.
        const std::string water = waters[n - 2];
        for (const std::string* t : {&mmol, &mg}) {
            EXPECT_NE(t->find("\t" + water + "\t"), std::string::npos) << tables[0] << " names " << water;
            for (const char* other : waters) {
                if (other != water) {
                    EXPECT_EQ(t->find("\t" + std::string(other) + "\t"), std::string::npos) << tables[0];
                }
            }
        }
    }
    EXPECT_TRUE(Tables(7).empty());
    // FILENAME names the water loaded before, and the editor shows it again.
    EXPECT_EQ(Str("FILENAME"), "gw.sol");
    EXPECT_EQ(w.Editor->EdInpFile->text(), "gw");
    EXPECT_FALSE(w.BatchRun);
    EXPECT_TRUE(w.BtStart->isEnabled());
}

} // namespace
