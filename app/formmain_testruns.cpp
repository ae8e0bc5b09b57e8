// The built-in test runs of test mode (keys F1 to F3): fixed sequences of runs on the example
// waters, driven through the main window's own handlers as a user would drive them, so that the
// result tables of a known set of runs land in the temporary folder. A message announces each
// step; the last one names the check of the results.
#include "formmain.h"

#include "fedit.h"
#include "par.h"
#include "reacamount.h"
#include "ui_dialogs.h"
#include "ui_modal.h"

#include <QMessageBox>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// The check that reads what a test run wrote.
const char* const kFinishedText = "TestRUN finished.\ncheck with:\n\nctest -R app_testruns";

void SetKeys(std::initializer_list<const char*> keys, double value)
{
    PAR par;
    for (const char* key : keys)
        par.SetVal(key, value);
}

// The texts and first numbers of some keys, put back however the run ends.
class SavedKeys {
public:
    enum Number { AsItWas, WholeNumber };
    explicit SavedKeys(std::initializer_list<const char*> keys, Number number = AsItWas)
    {
        PAR par;
        for (const char* key : keys) {
            const char* text = par.GetStr(key);
            const double value = par.GetVal(key);
            saved_.push_back({key, text ? std::optional<std::string>(text) : std::nullopt,
                              number == WholeNumber ? static_cast<double>(par.GetInt(key)) : value});
        }
    }
    ~SavedKeys()
    {
        PAR par;
        for (const Saved& s : saved_) {
            if (s.text)
                par.PutStr(s.key, *s.text);
            par.SetVal(s.key, s.value);
        }
    }
    SavedKeys(const SavedKeys&) = delete;
    SavedKeys& operator=(const SavedKeys&) = delete;

private:
    struct Saved {
        const char* key;
        std::optional<std::string> text;
        double value;
    };
    std::vector<Saved> saved_;
};

} // namespace

// What a test run changes besides the water: restored however the run ends.
class TestRunScope {
public:
    explicit TestRunScope(TFormMain& window) : window_(window)
    {
        PAR par;
        fileName_ = par.Text("FILENAME");
        window_.BatchRun = true;
    }
    ~TestRunScope()
    {
        {
            PAR par;
            par.SetStr("FILENAME", fileName_);
        }
        window_.BatchRun = false;
        // The editor shows the water that a run of the user takes again.
        if (window_.Editor)
            window_.Editor->LoadSolution();
    }
    TestRunScope(const TestRunScope&) = delete;
    TestRunScope& operator=(const TestRunScope&) = delete;

private:
    TFormMain& window_;
    std::string fileName_;
};

void TFormMain::TestRunMessage(const QString& text)
{
    QMessageBox box(this);
    ResetTaskDialog(&box);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

void TFormMain::TestRunStep(const char* message, const char* file, int number, void (TFormMain::*handler)())
{
    TestRunMessage(QString::fromUtf8(message));
    {
        PAR par;
        if (file)
            par.SetStr("FILENAME", file);
        if (number > 0)
            par.SetVal("NUMB", number);
    }
    if (Editor)
        Editor->LoadSolution();
    (this->*handler)();
}

void TFormMain::TestRun1()
{
    {
        TestRunScope scope(*this);
        // The first step adds 1 mmol/L of FeNH4(SO4)2:2H2O. The reactions dialog takes its amount from
        // REA_UNIT_1 and offers that reactant only in its list of all reactants, so both are set for
        // the step too; all of them, and the options of the target-pH dialog, are put back at the end.
        SavedKeys saved({"REA_NAME_1", "REA_UNIT_1", "SHOW_ALL_REACS"});
        struct OptionsOff {
            ~OptionsOff() { SetKeys({"IS_PH_FIX_PRECIP", "UPH_SETUP", "UPH_PCO2", "UPH_PE_FIX"}, 0); }
        } optionsOff;
        {
            PAR par;
            par.PutStr("REA_NAME_1", "FeNH4(SO4)2:2H2O");
            par.SetVal("REA_NAME_1", 1);
            par.PutStr("REA_UNIT_1", UnitMmol);
            par.SetVal("REA_UNIT_1", 1);
            par.SetVal("SHOW_ALL_REACS", 1);
        }

        TestRunStep("C1 + reac 1 mM FeNH4(SO4)2:2H2O + save", "C1.sol", 0, &TFormMain::BtReacClick);
        BatchRun = false;
        TestRunStep("neut with NaOH to pH 8.2", nullptr, 0, &TFormMain::MenuPHClick);
        SetKeys({"UPH_SETUP", "UPH_PCO2", "UPH_PE_FIX"}, 1);
        TestRunStep("neut with NaOH to pH 8.2 and open system (pCO2+pe)", nullptr, 0, &TFormMain::MenuPHClick);
        SetKeys({"IS_PH_FIX_PRECIP"}, 1);
        SetKeys({"UPH_SETUP", "UPH_PCO2", "UPH_PE_FIX"}, 0);
        TestRunStep("neut with NaOH to pH 8.2 with precip", nullptr, 0, &TFormMain::MenuPHClick);
        SetKeys({"IS_PH_FIX_PRECIP", "UPH_SETUP", "UPH_PCO2", "UPH_PE_FIX"}, 1);
        TestRunStep("neut with NaOH to pH 8.2 with precip and open system (pCO2+pe)", nullptr, 0,
                    &TFormMain::MenuPHClick);
    }
    TestRunMessage(QString::fromUtf8(kFinishedText));
}

void TFormMain::TestRun2()
{
    {
        TestRunScope scope(*this);
        struct Step {
            const char* message;
            const char* file;
            int number;
        };
        const Step steps[] = {{"1st Run: C1.sol", "C1.sol", 1},
                              {"2nd Run: C2.sol", "C2.sol", 2},
                              {"3rd Run: C3.sol", "C3.sol", 3},
                              {"4th Run: C7.sol", "C7.sol", 4},
                              {"5th Run: C10.sol", "C10.sol", 5}};
        for (const Step& s : steps)
            TestRunStep(s.message, s.file, s.number, &TFormMain::BtStartClick);
    }
    TestRunMessage(QString::fromUtf8(kFinishedText));
}

void TFormMain::TestRun3()
{
    {
        TestRunScope scope(*this);
        // The reactions dialog of the first step opens with "change of temperature" ticked.
        SavedKeys saved({"REAC_TEMP"}, SavedKeys::WholeNumber);
        SetKeys({"REAC_TEMP"}, 1);

        TestRunStep("1st Run: C9.sol:   REAC T_only", "C9.sol", 1, &TFormMain::BtReacClick);
        TestRunStep("2nd Run: C9.sol:   BtStart (standard)", "C9.sol", 2, &TFormMain::BtStartClick);
        TestRunStep("3rd Run: C9.sol:   buffer", "C9.sol", 3, &TFormMain::MenuBufClick);
        BatchRun = false;
        TestRunStep("4th Run: C9.sol:   pH adjustment", "C9.sol", 4, &TFormMain::MenuPHClick);
    }
    TestRunMessage(QString::fromUtf8(kFinishedText));
}
