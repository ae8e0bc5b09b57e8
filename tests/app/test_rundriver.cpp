// The standard run "Charge balance and water analysis" as the main window drives it: which of the
// charge-balance and run windows are shown and which only run, the switches handed to the run
// window, the charge-balance element around runs that skip the check, batch runs that never wait
// for a user, and the details window's failure. The windows are recording stand-ins.
#include "fedit.h"
#include "formmain.h"
#include "mainwin_fixture.h"
#include "rundriver.h"
#include "textfile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>
#include <QMessageBox>

#include <stdexcept>

namespace {

// Shared record of what the fake windows were given and how they should answer. The fixture's
// factories and each fake hold it by reference, so a test sets its fields before RunCalculation
// and reads them afterwards.
struct RunLog {
    std::vector<std::string> calls;
    RunWindowSwitches switches;
    QRect bounds;
    std::string memo;
    std::string chrgDuringRun;
    // FakeStart::GoOn returns this; false stands for leaving the charge-balance window with Back,
    // after which no further call is expected.
    bool goOn = true;
    int runResult = 0; // what the run window's engine runs return
    bool runThrows = false;
    bool showDetails = false;
    bool detailsThrow = false;
    bool detailsShown = false;
    std::string detailsName, startName;
    const char* chrgChosen = nullptr; // what the user chooses in the charge-balance window
};

// Charge-balance window that both runs and shows by recording the call, then writing the user's
// choice of element into CHRG and CHRG_ALIAS when chrgChosen is set.
class FakeStart : public ChargeBalanceStep {
public:
    explicit FakeStart(RunLog& log) : log_(log) {}
    void BtRunClick() override { Choose("start.run"); }
    void ShowModal() override { Choose("start.shown"); }
    bool GoOn() const override { return log_.goOn; }

private:
    // The call is logged before the choice is written, so the call order matches the order in
    // which the driver reached the window. With chrgChosen left null the stored element stays as
    // the water file set it.
    void Choose(const char* call)
    {
        log_.calls.push_back(call);
        if (log_.chrgChosen) {
            PAR par;
            par.PutStr("CHRG", log_.chrgChosen);
            par.PutStr("CHRG_ALIAS", log_.chrgChosen);
        }
    }
    RunLog& log_;
};

// Run window whose engine run logs itself and records CHRG at that moment. Tests can then compare
// the element used during the run with the one stored after it, such as "no" during a pH-target
// run and "pH" again afterwards.
class FakeRun : public RunStep {
public:
    explicit FakeRun(RunLog& log) : log_(log) {}
    int RunEquilibrium() override
    {
        log_.calls.push_back("run.equilibrium");
        // CHRG is read before the optional throw, so chrgDuringRun is filled even in the
        // failing-run test.
        log_.chrgDuringRun = Key("CHRG");
        if (log_.runThrows)
            throw std::runtime_error("out of memory");
        return log_.runResult;
    }
    void SetMemo(const QString& text) override { log_.memo = text.toStdString(); }
    void BtRunClick() override { log_.calls.push_back("run.next"); }
    void ShowModal() override { log_.calls.push_back("run.shown"); }
    bool ShowDetails() const override { return log_.showDetails; }

private:
    RunLog& log_;
};

// Installs recording factories for the three windows in place of the real ones.
// SetStandardRunWindows hands back the previous set, which TearDown puts back before the base
// fixture's own teardown, so later tests see the real windows again.
class RunDriverTest : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        StandardRunWindows windows;
        // Each call builds a new fake but keeps the bounds and water name it was given, so the
        // last charge-balance window's values stay visible to the test.
        windows.chargeBalance = [this](QWidget*, const QRect& r, const QString& name) {
            log.bounds = r;
            log.startName = name.toStdString();
            return std::make_unique<FakeStart>(log);
        };
        // The switches are copied at construction. This is the only way the tests see what the
        // driver decided for the run window.
        windows.run = [this](QWidget*, const RunWindowSwitches& s) {
            log.switches = s;
            return std::make_unique<FakeRun>(log);
        };
        // "details" is logged before the optional throw, so the batch test can see the call even
        // though it fails. `show` tells apart a shown window from one that is only built.
        windows.details = [this](QWidget*, const QString& name, bool show) {
            log.calls.push_back("details");
            log.detailsName = name.toStdString();
            log.detailsShown = show;
            if (log.detailsThrow)
                throw std::runtime_error("capacity titration failed");
        };
        previous_ = SetStandardRunWindows(std::move(windows));
    }
    void TearDown() override
    {
        SetStandardRunWindows(std::move(previous_));
        FreshStart::TearDown();
    }
    static void UseWater(const char* file) { SetKey("FILENAME", file); }
    using Calls = std::vector<std::string>;
    RunLog log;

private:
    StandardRunWindows previous_;
};

// A water that needs balancing takes the full path: the charge-balance window is shown, the engine
// runs, and the run window is shown. The charge-balance window gets the main window's geometry as
// its bounds.
TEST_F(RunDriverTest, SeaWaterShowsTheChargeBalanceAndTheRunWindow)
{
    UseWater("seawater.sol");
    TFormMain w;
    EXPECT_TRUE(w.BtStart->isEnabled());
    w.LInpFile->setText("seawater");
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.shown", "run.equilibrium", "run.shown"}));
    EXPECT_EQ(log.bounds, w.geometry());
    EXPECT_FALSE(log.switches.calciteRun);
    EXPECT_FALSE(log.switches.inputHasMinerals);
    EXPECT_FALSE(log.switches.reactionMode);
    EXPECT_FALSE(log.switches.pco2Fixed);
    EXPECT_FALSE(w.EditorArea->isHidden());
    EXPECT_TRUE(w.BtOpen->isEnabled());
    EXPECT_TRUE(w.LInpFile->isHidden());
}

// For pure water the charge-balance step still runs, as "start.run" rather than "start.shown".
TEST_F(RunDriverTest, PureWaterSkipsTheChargeBalanceWindow)
{
    UseWater("H2O.sol");
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.run", "run.equilibrium", "run.shown"}));
}

// With "no" chosen and a successful run (result 0), the driver goes straight on with the run
// window's next step instead of showing it.
TEST_F(RunDriverTest, NoChargeBalanceChosenSkipsTheRunWindow)
{
    UseWater("seawater.sol");
    log.chrgChosen = "no";
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.shown", "run.equilibrium", "run.next"}));
}

// A nonzero engine result overrides the skip from the previous case, and the run window is shown
// so its message can be read.
TEST_F(RunDriverTest, FailedRunWithoutChargeBalanceShowsTheRunWindowWithItsMessage)
{
    UseWater("seawater.sol");
    log.chrgChosen = "no";
    log.runResult = -1;
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.shown", "run.equilibrium", "run.shown"}));
}

TEST_F(RunDriverTest, BackInTheChargeBalanceWindowEndsTheRun)
{
    UseWater("seawater.sol");
    log.goOn = false;
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.shown"}));
    EXPECT_TRUE(w.BtOpen->isEnabled());
}

// CHRG is "no" only for the duration of the run. Both CHRG and CHRG_ALIAS return to "pH", and
// PhFixMode is cleared afterwards.
TEST_F(RunDriverTest, PhTargetRunWithoutChargeCheckRunsWithoutBalanceAndRestoresPh)
{
    UseWater("seawater.sol");
    TFormMain w;
    w.CheckCharge = false;
    w.PhFixMode = true;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.run", "run.equilibrium", "run.shown"}));
    EXPECT_EQ(log.chrgDuringRun, "no");
    PAR par;
    EXPECT_STREQ(par.GetStr("CHRG"), "pH");
    EXPECT_STREQ(par.GetStr("CHRG_ALIAS"), "pH");
    EXPECT_FALSE(w.PhFixMode); // one run only
}

TEST_F(RunDriverTest, PhTargetRunWithChargeCheckShowsTheChargeBalanceWindow)
{
    UseWater("seawater.sol");
    TFormMain w;
    w.CheckCharge = true;
    w.PhFixMode = true;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.shown", "run.equilibrium", "run.shown"}));
    EXPECT_EQ(log.chrgDuringRun, "pH");
}

// With BatchRun, each window is only run, and the details window is built with show=false. Its
// exception opens no dialog (ModalLog stays empty). Instead it adds a line naming "URunC" to
// DirTmp/error.txt.
TEST_F(RunDriverTest, BatchRunShowsNoWindowAtAllAndBuildsTheDetailsWindowUnshown)
{
    UseWater("seawater.sol");
    log.showDetails = true;
    log.detailsThrow = true;
    ModalLog modal;
    TFormMain w;
    w.BatchRun = true;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.run", "run.equilibrium", "run.next", "details"}));
    EXPECT_FALSE(log.detailsShown);
    // The details window's failure opened no message box for nobody to answer; it went to the log.
    EXPECT_TRUE(modal.names.empty());
    std::vector<std::string> lines;
    ReadTextLines(w.DirTmp + "/error.txt", lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("URunC"), std::string::npos) << lines.back();
}

// Outside batch mode, the same failure gives exactly one message box with that text, and the main
// window's controls come back.
TEST_F(RunDriverTest, DetailsWindowFailureIsReportedAndTheWindowComesBack)
{
    UseWater("seawater.sol");
    log.showDetails = true;
    log.detailsThrow = true;
    QStringList texts;
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            texts.append(box->text());
        return int(QDialog::Accepted);
    });
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_TRUE(log.detailsShown);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "Sorry. There is an Error in module \"URunC\".");
    EXPECT_TRUE(w.BtOpen->isEnabled());
    EXPECT_FALSE(w.EditorArea->isHidden());
}

// The exception escapes RunCalculation, yet the editor is visible, the buttons are enabled, and
// both mode flags are reset before it leaves.
TEST_F(RunDriverTest, AFailingRunGivesTheMainWindowBackAndLetsTheFailureOut)
{
    UseWater("seawater.sol");
    log.runThrows = true;
    TFormMain w;
    w.ReactionMode = true;
    w.PhFixMode = true;
    EXPECT_THROW(w.RunCalculation(1), std::runtime_error);
    EXPECT_FALSE(w.EditorArea->isHidden());
    EXPECT_TRUE(w.BtOpen->isEnabled());
    EXPECT_TRUE(w.BtStart->isEnabled());
    EXPECT_FALSE(w.ReactionMode);
    EXPECT_FALSE(w.PhFixMode);
}

// A command whose dialog fails gives the buttons back and puts back the run flags (and the
// target-pH dialog its default acid) before the failure goes on to the handler's guard.
TEST_F(RunDriverTest, ACommandWhoseDialogFailsGivesTheButtonsAndFlagsBack)
{
    // Member-function pointers let the four commands share one setup and one set of checks. REAC_1
    // is set to NaOH first so the target-pH command's reset of it to HCl is observable.
    const struct {
        const char* name;
        void (TFormMain::*command)();
    } commands[] = {{"Reac", &TFormMain::BtReacClick},
                    {"target pH", &TFormMain::MenuPHClick},
                    {"buffer", &TFormMain::MenuBufClick},
                    {"Mix", &TFormMain::BtMixClick}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        UseWater("seawater.sol");
        {
            PAR par;
            par.PutStr("REAC_1", "NaOH");
        }
        // Every dialog a command opens throws, so each command fails at its first dialog.
        ScopedModalRunner runner([](QDialog&) -> int { throw std::runtime_error("dialog failed"); });
        TFormMain w;
        EXPECT_THROW((w.*c.command)(), std::runtime_error);
        EXPECT_TRUE(w.BtOpen->isEnabled());
        EXPECT_TRUE(w.BtReac->isEnabled());
        EXPECT_TRUE(w.BtMix->isEnabled());
        EXPECT_FALSE(w.EditorArea->isHidden());
        PAR par;
        for (const char* key : {"IS_REAC_CLICK", "IS_BUFF_CLICK", "IS_PH_CLICK"})
            EXPECT_EQ(par.GetInt(key), 0) << key;
        // Comparing member pointers picks out the target-pH command. It is the only one whose
        // default acid is checked.
        if (c.command == &TFormMain::MenuPHClick) {
            EXPECT_EQ(par.Text("REAC_1"), "HCl");
        }
    }
    // Across all four failing commands no fake window was created or called, so none of them
    // reached the run driver.
    EXPECT_TRUE(log.calls.empty());
}

// The calcite command reaches the run window as calciteRun=true, and the main window's CalciteRun
// is false again once the run is over.
TEST_F(RunDriverTest, CalciteCommandSetsItsSwitchForOneRun)
{
    UseWater("seawater.sol");
    TFormMain w;
    w.MenuCalcClick();
    EXPECT_TRUE(log.switches.calciteRun);
    EXPECT_FALSE(w.CalciteRun);
}

// A nonzero first PCO2 value becomes pco2Fixed, and ReactionMode becomes reactionMode. CheckCharge
// changes neither switch, and ReactionMode is cleared after the run.
TEST_F(RunDriverTest, MineralsAndOpenCo2ReachTheRunWindowAsNamedSwitches)
{
    UseWater("seawater.sol");
    {
        PAR par;
        par.SetVal("PCO2", 1);
    }
    TFormMain w;
    w.ReactionMode = true;
    w.CheckCharge = true;
    w.RunCalculation(1);
    EXPECT_TRUE(log.switches.pco2Fixed);
    EXPECT_TRUE(log.switches.reactionMode);
    EXPECT_FALSE(log.switches.calciteRun);
    EXPECT_FALSE(w.ReactionMode);
}

// Every road to a command takes what was typed into a field whose text becomes a value only when
// the focus leaves it, although no road leaves the field: the value that the command used (the
// water it ran or saved, the partial pressure of the settings) is the one typed. The ground water
// of 11.5 °C holds pe 4 (Eh 225.93 mV); Eh = 2.303 RT/F pe = 0.19843 mV/K (T + 273.15 K) pe.
TEST_F(RunDriverTest, EveryRoadToACommandTakesTheFieldBeingTyped)
{
    TFormMain w;
    w.show();
    QApplication::setActiveWindow(&w);
    const std::string savedAs = Key("DIR_INP") + "/road.sol";
    // The file dialog is answered with road.sol in DIR_INP, so a save road writes there. Message
    // boxes get Ok, and any other dialog is refused.
    ScopedModalRunner answers([&savedAs](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(QString::fromStdString(savedAs));
            return int(QDialog::Accepted);
        }
        if (qobject_cast<QMessageBox*>(&d))
            return int(QMessageBox::Ok);
        return int(QDialog::Rejected); // the reactions dialog: back
    });
    TFEdit& ed = *w.Editor;
    // Focusing, selecting all and pressing Backspace empties the field before the text is typed.
    // An empty text therefore leaves the field blank, which the "T emptied" case needs. For a
    // combo box the selection is made in its line edit.
    const auto type = [](QWidget* field, const char* text) {
        field->setFocus();
        auto* combo = qobject_cast<QComboBox*>(field);
        (combo ? combo->lineEdit() : static_cast<QLineEdit*>(field))->selectAll(); // as a click does
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    };
    // Unchecking CkRed before checking it makes the check a real change whatever state the
    // previous case left.
    const auto fixedRedox = [&ed](QRadioButton* by) {
        ed.CkRed->setChecked(false);
        ed.CkRed->setChecked(true);
        by->setChecked(true);
    };
    // Reads back the water file named by FILENAME in DIR_INP after the command, so the check sees
    // what was written, not what the editor shows.
    const auto water = [](const char* constant) {
        SOL used;
        EXPECT_EQ(used.ReadSolFile(PAR().JoinKeyPaths("FILENAME", "DIR_INP")), 1);
        return used.Const(constant);
    };
    const struct {
        const char* field;
        std::function<void()> typeIt;
        std::function<double()> used;
        double expected, tolerance;
    } fields[] = {
        {"Eh 100 mV", [&] { fixedRedox(ed.RBEh); type(ed.EdEh, "100"); }, [&] { return water("pE"); },
         100 / (0.19843 * (11.5 + 273.15)), 0.0006},
        {"pe 2.5", [&] { fixedRedox(ed.RBpe); type(ed.Edpe, "2.5"); }, [&] { return water("pE"); }, 2.5, 1e-12},
        {"T emptied", [&] { type(ed.EdT, ""); }, [&] { return water("temp"); }, 25, 1e-12},
        {"CO2 pressure 2.5", [&] { ed.SetCarbChoice(2); type(ed.CBCO2a, "2.5"); }, [] { return PAR().GetVal2("PCO2"); },
         2.5, 1e-12},
    };
    // The Alt shortcut is sent to whichever widget holds focus, which is still the typed-in field.
    const auto altKey = [](Qt::Key key) {
        return [key] { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); };
    };
    const struct {
        const char* name;
        std::function<void()> go;
    } roads[] = {
        {"Alt+S", altKey(Qt::Key_S)},
        {"Alt+R", altKey(Qt::Key_R)},
        {"Alt+V", altKey(Qt::Key_V)},
        {"menu Run, Start", [&w] { w.MenuStart->trigger(); }},
        {"Start button", [&w] { w.BtStart->click(); }},
        {"Return, Start button",
         [&w] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             w.BtStart->click();
         }},
    };
    // Every road is tried with every field. Before each pair, gw.sol is reloaded with pe not
    // fixed, the first PCO2 value at 0 and the second at 3.5, so a stale value can never match the
    // expected one. For Eh 100 mV the expected pe is 100 / (0.19843 × 284.65) = 100 / 56.483 ≈
    // 1.7704.
    for (const auto& road : roads) {
        for (const auto& f : fields) {
            SCOPED_TRACE(std::string(road.name) + " after " + f.field);
            {
                PAR par;
                par.SetStr("FILENAME", "gw.sol");
                par.SetVal("IS_PE_FIX", 0);
                par.SetVal("PCO2", 0);
                par.SetVal2("PCO2", 3.5);
            }
            ed.LoadSolution();
            QApplication::setActiveWindow(&w);
            f.typeIt();
            // The focus must still be inside the main window. Otherwise the road would not test a
            // field that was never left.
            ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == &w);
            road.go();
            // Lets posted events such as a queued shortcut or save finish before the used value is
            // read.
            QTest::qWait(20);
            EXPECT_NEAR(f.used(), f.expected, f.tolerance);
        }
    }
}

// The charge-balance, run and carbonate windows are handed the name the user knows the water by: a
// file of the user's keeps its whole stem whatever it holds, and a working copy written by Start
// is named by the water it holds the edits of.
TEST_F(RunDriverTest, TheRunWindowsGetTheUsersNameOfTheWater)
{
    // Each case gives the water file, whether the editor changes it, the FILENAME expected after
    // Start, and the name the windows should get. For example, "a.tmp.sol" edited runs as
    // "a.tmp.tmp.sol" under the name "a.tmp".
    struct Case {
        const char* file;
        bool edit;
        const char* run; // FILENAME during the run
        const char* name;
    } cases[] = {
        {"Probe.tmp2.sol", false, "Probe.tmp2.sol", "Probe.tmp2"},
        {"Probe.tmp2.sol", true, "Probe.tmp2.tmp.sol", "Probe.tmp2"},
        {"a.tmp.sol", true, "a.tmp.tmp.sol", "a.tmp"},
        {"gw.sol", true, "gw.tmp.sol", "gw"},
    };
    log.showDetails = true;
    {
        TFormMain first; // the start writes the example waters
    }
    const std::filesystem::path inp = Key("DIR_INP");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.edit ? " edited" : ""));
        // Each case file is copied from gw.sol only if it is missing, so the second
        // "Probe.tmp2.sol" case reuses the file of the first.
        if (!std::filesystem::exists(inp / c.file))
            std::filesystem::copy_file(inp / "gw.sol", inp / c.file);
        UseWater(c.file);
        TFormMain w;
        ASSERT_TRUE(w.Editor);
        if (c.edit) {
            // Setting Ca to 40 and calling EcChange counts as an edit, so Start runs a working
            // copy rather than the user's file.
            w.Editor->EcCa->setEditText("40");
            w.Editor->EcChange(w.Editor->EcCa);
        }
        // Cleared per case, so back() and detailsName refer to this Start only.
        log.calls.clear();
        log.detailsName.clear();
        w.BtStartClick();
        EXPECT_EQ(Key("FILENAME"), c.run);
        EXPECT_EQ(log.startName, c.name);
        EXPECT_EQ(log.switches.waterName.toStdString(), c.name);
        ASSERT_EQ(log.calls.back(), "details");
        EXPECT_EQ(log.detailsName, c.name);
    }
}

// An empty window set disables both the Start button and the menu item, and a direct click reaches
// no window. The fakes are put back here so TearDown's restore still ends with the original set.
TEST_F(RunDriverTest, WithoutRunWindowsTheStartCommandIsDisabled)
{
    const StandardRunWindows saved = SetStandardRunWindows({});
    TFormMain w;
    EXPECT_FALSE(w.BtStart->isEnabled());
    EXPECT_FALSE(w.MenuStart->isEnabled());
    w.BtStartClick();
    EXPECT_TRUE(log.calls.empty());
    SetStandardRunWindows(saved);
}

} // namespace
