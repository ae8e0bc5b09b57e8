// The standard run "Charge balance and water analysis" as the main window drives it: which of the
// charge-balance and run windows are shown and which only run, the switches handed to the run
// window, the charge-balance element around runs that skip the check, batch runs that never wait
// for a user, and the details window's failure. The windows are recording stand-ins.
#include "formmain.h"
#include "mainwin_fixture.h"
#include "rundriver.h"
#include "textfile.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>

#include <stdexcept>

namespace {

struct RunLog {
    std::vector<std::string> calls;
    RunWindowSwitches switches;
    QRect bounds;
    std::string memo;
    std::string chrgDuringRun;
    bool goOn = true;
    int runResult = 0; // what the run window's engine runs return
    bool runThrows = false;
    bool showDetails = false;
    bool detailsThrow = false;
    bool detailsShown = false;
    const char* chrgChosen = nullptr; // what the user chooses in the charge-balance window
};

class FakeStart : public ChargeBalanceStep {
public:
    explicit FakeStart(RunLog& log) : log_(log) {}
    void BtRunClick() override { Choose("start.run"); }
    void ShowModal() override { Choose("start.shown"); }
    bool GoOn() const override { return log_.goOn; }

private:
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

class FakeRun : public RunStep {
public:
    explicit FakeRun(RunLog& log) : log_(log) {}
    int RunEquilibrium() override
    {
        log_.calls.push_back("run.equilibrium");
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

class RunDriverTest : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        StandardRunWindows windows;
        windows.chargeBalance = [this](QWidget*, const QRect& r) {
            log.bounds = r;
            return std::make_unique<FakeStart>(log);
        };
        windows.run = [this](QWidget*, const RunWindowSwitches& s) {
            log.switches = s;
            return std::make_unique<FakeRun>(log);
        };
        windows.details = [this](QWidget*, bool show) {
            log.calls.push_back("details");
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

TEST_F(RunDriverTest, PureWaterSkipsTheChargeBalanceWindow)
{
    UseWater("H2O.sol");
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.run", "run.equilibrium", "run.shown"}));
}

TEST_F(RunDriverTest, NoChargeBalanceChosenSkipsTheRunWindow)
{
    UseWater("seawater.sol");
    log.chrgChosen = "no";
    TFormMain w;
    w.RunCalculation(1);
    EXPECT_EQ(log.calls, (Calls{"start.shown", "run.equilibrium", "run.next"}));
}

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
        if (c.command == &TFormMain::MenuPHClick) {
            EXPECT_EQ(par.Text("REAC_1"), "HCl");
        }
    }
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(RunDriverTest, CalciteCommandSetsItsSwitchForOneRun)
{
    UseWater("seawater.sol");
    TFormMain w;
    w.MenuCalcClick();
    EXPECT_TRUE(log.switches.calciteRun);
    EXPECT_FALSE(w.CalciteRun);
}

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
