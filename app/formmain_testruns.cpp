// The built-in test runs of test mode (keys F1 to F3): fixed sequences of runs on the example
// waters, driven through the main window's own handlers as a user would drive them, so that the
// result tables of a known set of runs land in the temporary folder. A message announces each
// step; the last one names the check of the results.
#include "formmain.h"

#include "fedit.h"
#include "par.h"
#include "ui_dialogs.h"
#include "ui_modal.h"

#include <QMessageBox>

namespace {

// The check that reads what a test run wrote.
const char* const kFinishedText = "TestRUN finished.\ncheck with:\n\nctest -R app_testruns";

std::string Text(const PAR& par, const char* key)
{
    const char* s = par.GetStr(key);
    return s ? std::string(s) : std::string();
}

} // namespace

// What a test run changes besides the water: restored however the run ends.
class TestRunScope {
public:
    explicit TestRunScope(TFormMain& window) : window_(window)
    {
        PAR par;
        fileName_ = Text(par, "FILENAME");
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
