// The built-in test runs of test mode, started by their keys in the main window with the real
// windows and the real engine: the step messages and the dialogs, confirmed through the modal seam
// as a tester confirms them; the result tables the runs leave in the temporary folder; the settings
// the runs put back. Without test mode the keys start nothing.
#include "fedit.h"
#include "formadd.h"
#include "formbf.h"
#include "formbf2.h"
#include "formmain.h"
#include "formph.h"
#include "formruna.h"
#include "formstart.h"
#include "mainwin_fixture.h"
#include "sol.h"
#include "textfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kFinished = "TestRUN finished.\ncheck with:\n\nctest -R app_testruns";

// A tester who confirms every window a test run shows: the messages with OK; the reactions,
// target-pH and buffer dialogs, the buffer's input preparation, the charge-balance window and the
// run window with their forward buttons; the output table is closed. Records what was shown.
class ConfirmingTester {
public:
    struct ReactionDialog {
        std::string reactant, amount;
        bool temperature = false;
        std::string targetTemperature;
    };
    struct RunWindow {
        double ph1 = 0, ph2 = 0; // output 1 (chemical equilibrium) and output 2 (with minerals)
    };
    ConfirmingTester()
        : runner_([this](QDialog& d) -> int {
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  messages.push_back(box->text().toStdString());
                  return QMessageBox::Ok;
              }
              windows.push_back(d.metaObject()->className());
              d.show(); // the dialogs read their settings when they are activated
              if (auto* add = qobject_cast<TFormAdd*>(&d)) {
                  reactions.push_back({add->CBnam[1]->currentText().toStdString(),
                                       add->CbW[1]->currentText().toStdString(), add->CkTemp->isChecked(),
                                       add->CbT->currentText().toStdString()});
                  add->BtRunClick();
              } else if (auto* ph = qobject_cast<TFormPh*>(&d)) {
                  ph->BtRunClick();
              } else if (auto* bf = qobject_cast<TFormBf*>(&d)) {
                  bf->BtRunClick();
              } else if (auto* prep = qobject_cast<TFormBf2*>(&d)) {
                  prep->BtRunClick();
              } else if (auto* start = qobject_cast<TFormStart*>(&d)) {
                  start->BtRunClick();
              } else if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                  runs.push_back({run->Records()[1]->Const("pH"), run->Records()[2]->Const("pH")});
                  // A pH-target run shows its dosage first, then its results.
                  for (int i = 0; i < 3 && run->isVisible(); ++i)
                      run->BtRunClick();
              } else {
                  d.reject();
              }
              return d.result();
          })
    {
    }
    // The names of the windows shown that are among those given, in order.
    std::vector<std::string> Shown(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> found;
        for (const std::string& w : windows)
            for (const char* n : names)
                if (w == n)
                    found.push_back(w);
        return found;
    }
    std::vector<std::string> messages, windows;
    std::vector<ReactionDialog> reactions;
    std::vector<RunWindow> runs;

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
    // The line of a table file that begins with the given text, split at its tabs.
    static std::vector<std::string> Row(const fs::path& table, const std::string& begin)
    {
        std::vector<std::string> lines;
        EXPECT_TRUE(ReadTextLines(table.string(), lines)) << table;
        for (const std::string& line : lines)
            if (line.rfind(begin + "\t", 0) == 0) {
                std::vector<std::string> fields;
                size_t from = 0;
                for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                    fields.push_back(line.substr(from, tab - from));
                fields.push_back(line.substr(from));
                return fields;
            }
        ADD_FAILURE() << table << " has no line " << begin;
        return {};
    }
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
    ConfirmingTester tester;
    EXPECT_FALSE(w.FormKeyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_FALSE(w.FormKeyDown(Qt::Key_F3, Qt::NoModifier));
    // F1 opens the about window instead.
    EXPECT_TRUE(w.FormKeyDown(Qt::Key_F1, Qt::NoModifier));
    EXPECT_TRUE(tester.messages.empty());
    EXPECT_EQ(tester.windows, std::vector<std::string>{"TFormInfo"});
    EXPECT_TRUE(Tables(1).empty());
    EXPECT_TRUE(Tables(2).empty());
}

TEST_F(TestRuns, SecondRunWritesTheTablesOfFiveWatersNumberedTwoToSix)
{
    TFormMain w;
    ASSERT_TRUE(w.TestMode);
    ConfirmingTester tester;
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


TEST_F(TestRuns, FirstRunDosesTheIronSaltThenNeutralisesToPh82AndPutsTheKeysBack)
{
    {
        PAR par;
        par.PutStr("REA_NAME_1", "NaCl");
        par.SetVal("REA_NAME_1", 2.5);
        par.PutStr("REA_UNIT_1", "mg/L");
        par.SetVal("REA_UNIT_1", 146);
    }
    TFormMain w;
    ConfirmingTester tester;
    EXPECT_TRUE(w.FormKeyDown(Qt::Key_F1, Qt::NoModifier));

    EXPECT_EQ(tester.messages,
              (std::vector<std::string>{"C1 + reac 1 mM FeNH4(SO4)2:2H2O + save", "neut with NaOH to pH 8.2",
                                        "neut with NaOH to pH 8.2 and open system (pCO2+pe)",
                                        "neut with NaOH to pH 8.2 with precip",
                                        "neut with NaOH to pH 8.2 with precip and open system (pCO2+pe)", kFinished}));
    // The reactions dialog in the batch run, then four target-pH runs shown with their run windows.
    EXPECT_EQ(tester.Shown({"TFormAdd", "TFormPh", "TFormRunA"}),
              (std::vector<std::string>{"TFormAdd", "TFormPh", "TFormRunA", "TFormPh", "TFormRunA", "TFormPh",
                                        "TFormRunA", "TFormPh", "TFormRunA"}));
    ASSERT_EQ(tester.reactions.size(), 1u);
    EXPECT_EQ(tester.reactions[0].reactant, "FeNH4(SO4)2:2H2O");
    EXPECT_EQ(tester.reactions[0].amount, "1");
    // C1 holds no iron; 1 mmol/L of the salt brings 1 mmol/L.
    const std::vector<fs::path> reac = Tables(1);
    ASSERT_EQ(reac.size(), 1u);
    EXPECT_EQ(reac[0].filename().string().rfind("tab_reac_", 0), 0u) << reac[0];
    const std::vector<std::string> dose = Row(reac[0], "FeNH4(SO4)2:2H2O");
    ASSERT_GE(dose.size(), 4u);
    EXPECT_EQ(dose[3], "1");
    const std::vector<std::string> fe = Row(reac[0], "Fe");
    ASSERT_GE(fe.size(), 4u);
    EXPECT_EQ(fe[2], "0");
    EXPECT_NEAR(std::stod(fe[3]), 1, 0.001);
    // Without precipitation the water itself holds the target pH; with it, the water after the
    // minerals precipitated.
    ASSERT_EQ(tester.runs.size(), 4u);
    EXPECT_NEAR(tester.runs[0].ph1, 8.2, 0.005);
    EXPECT_NEAR(tester.runs[2].ph2, 8.2, 0.005);
    EXPECT_GT(tester.runs[2].ph1, 8.2);

    EXPECT_EQ(Str("FILENAME"), "gw.sol");
    EXPECT_EQ(Str("REA_NAME_1"), "NaCl");
    EXPECT_EQ(Val("REA_NAME_1"), 2.5);
    EXPECT_EQ(Str("REA_UNIT_1"), "mg/L");
    EXPECT_EQ(Val("REA_UNIT_1"), 146);
    for (const char* key : {"SHOW_ALL_REACS", "IS_PH_FIX_PRECIP", "UPH_SETUP", "UPH_PCO2", "UPH_PE_FIX"})
        EXPECT_EQ(Val(key), 0) << key;
    EXPECT_FALSE(w.BatchRun);
    EXPECT_EQ(w.Editor->EdInpFile->text(), "gw");
    EXPECT_TRUE(w.BtStart->isEnabled());
}

TEST_F(TestRuns, ThirdRunTakesC9ThroughTemperatureStandardBufferAndPhRuns)
{
    TFormMain w;
    ConfirmingTester tester;
    EXPECT_TRUE(w.FormKeyDown(Qt::Key_F3, Qt::NoModifier));

    EXPECT_EQ(tester.messages,
              (std::vector<std::string>{"1st Run: C9.sol:   REAC T_only", "2nd Run: C9.sol:   BtStart (standard)",
                                        "3rd Run: C9.sol:   buffer", "4th Run: C9.sol:   pH adjustment", kFinished}));
    // Steps 1 to 3 in the batch run show only their own dialogs; step 4 shows its run and table.
    EXPECT_EQ(tester.windows,
              (std::vector<std::string>{"TFormAdd", "TFormBf", "TFormBf2", "TFormPh", "TFormRunA", "TFormTabM"}));
    // Step 1 changes only the temperature of C9 (10 degrees C), to the one its dialog showed.
    ASSERT_EQ(tester.reactions.size(), 1u);
    EXPECT_TRUE(tester.reactions[0].temperature);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(Tables(n).size(), 1u) << "run number " << n;
    ASSERT_EQ(Tables(2).size(), 1u);
    const std::vector<std::string> t = Row(Tables(2)[0], "T");
    ASSERT_GE(t.size(), 4u);
    EXPECT_NEAR(std::stod(t[3]), std::stod(tester.reactions[0].targetTemperature), 1e-9);
    ASSERT_EQ(tester.runs.size(), 1u);
    EXPECT_NEAR(tester.runs[0].ph1, 8.2, 0.005);

    EXPECT_EQ(Str("FILENAME"), "gw.sol");
    EXPECT_EQ(Val("REAC_TEMP"), 0);
    EXPECT_FALSE(w.BatchRun);
    EXPECT_TRUE(w.BtStart->isEnabled());
}

} // namespace
