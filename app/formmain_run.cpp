// The standard run "Charge balance and water analysis": the charge-balance window, the run window
// and, on request, the calcite-carbonate details window, driven from the main window.
#include "formmain.h"

#include "par.h"
#include "rundriver.h"
#include "textfile.h"
#include "ui_modal.h"

#include "chemserv.h"
#include "fedit.h"
#include "formadd.h"
#include "formbf.h"
#include "formmix.h"
#include "formph.h"
#include "formreac.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <utility>

namespace {

// Shows the dialog of a reaction run (buffer, chemical addition) and takes its charge check; a
// run mode above zero is a reaction run. Returns the run mode (0 or less: no run).
template <class Dialog>
int AskReactionRun(QWidget* owner, bool& checkCharge, bool& reactionMode)
{
    Dialog dialog(owner);
    RunModal(dialog);
    checkCharge = dialog.CheckCharge;
    reactionMode = dialog.RunMode > 0;
    return dialog.RunMode;
}

// Runs its action when the scope ends, by return or by an exception: what a command of the main
// window puts back after its dialog or run (buttons, editor, run flags) comes back in every case,
// and an exception goes on to the handler's guard, which reports it.
template <class Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action action_;
};

// While a batch run goes on no modal window may wait for a user: a dialog that would open is
// answered at once with its default (a message box: its escape or first button) and its text
// goes to the error log of the temporary folder.
class BatchDialogGuard {
public:
    BatchDialogGuard(bool active, std::string logFile)
    {
        if (!active)
            return;
        active_ = true;
        previous_ = SetModalRunner([log = std::move(logFile)](QDialog& d) {
            QString text = d.windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                text = box->text();
            AppendLine(log, "batch run: dialog not shown: " + text.simplified().toStdString());
            return int(QDialog::Rejected);
        });
    }
    ~BatchDialogGuard()
    {
        if (active_)
            SetModalRunner(std::move(previous_));
    }
    BatchDialogGuard(const BatchDialogGuard&) = delete;
    BatchDialogGuard& operator=(const BatchDialogGuard&) = delete;

private:
    bool active_ = false;
    ModalRunner previous_;
};

} // namespace

void TFormMain::BtStartClick()
{
    if (!GetStandardRunWindows().HasStandardRun())
        return;
    if (CheckEditorInput())
        RunCalculation(1);
}

void TFormMain::MenuCalcClick()
{
    CalciteRun = true;
    ScopeExit reset([this] { CalciteRun = false; });
    BtStartClick();
}

void TFormMain::MarkBuffClicked()
{
    PAR par;
    par.SetVal("IS_BUFF_CLICK", 1);
    par.SetVal("REAC_TEMP", 0);
}

void TFormMain::MenuBufClick()
{
    if (!GetStandardRunWindows().HasStandardRun())
        return;
    // A buffer is always made from pure water: edits of the water shown go only when the user
    // agrees (and are then neither checked nor saved); a water without edits is checked as before
    // every run.
    if (HasUnsavedWater() ? !MayDiscardWater() : !CheckEditorInput())
        return;
    NewPureWater();
    RunDialogCommand(true, [this] {
        MarkBuffClicked();
        return AskReactionRun<TFormBf>(this, CheckCharge, ReactionMode);
    });
}

void TFormMain::RunDialogCommand(bool wholeWindow, const std::function<int()>& askDialog,
                                 const std::function<void()>& putBack)
{
    {
        if (wholeWindow)
            EnableMainWindow(false);
        else
            EnableMainButtons(false);
        ScopeExit restore([&] {
            if (wholeWindow)
                EnableMainWindow(true);
            else
                EnableMainButtons(true);
            if (putBack)
                putBack();
            ResetRunFlags();
        });
        const int mode = askDialog();
        if (mode > 0)
            RunCalculation(mode);
    }
    if (Editor)
        Editor->LoadSolution();
}

void TFormMain::BtMixClick()
{
    if (!CheckEditorInput())
        return;
    EnableMainButtons(false);
    ScopeExit restore([this] { EnableMainButtons(true); });
    TFormMix mix(this);
    mix.SetEditorWaterName(UserWaterName());
    RunModal(mix);
}

void TFormMain::RunCalculation(int mode)
{
    EnableMainWindow(false);
    if (Editor)
        LInpFile->setText(Editor->EdInpFile->text());
    ShowRunBanner(true);
    ScopeExit restore([this] {
        EnableMainWindow(true);
        ReactionMode = false;
        PhFixMode = false;
    });
    BatchDialogGuard guard(BatchRun, DirTmp.empty() ? std::string("error.txt") : DirTmp + "/error.txt");
    if (mode == 1)
        RunWaterAnalysis();
    else if (mode == 2)
        ShowReactionForm();
}

void TFormMain::RunWaterAnalysis()
{
    const StandardRunWindows& windows = GetStandardRunWindows();
    if (!windows.HasStandardRun())
        return;
    bool goOn = false;
    const bool skipCheck = !CheckCharge && (ReactionMode || PhFixMode);
    {
        std::unique_ptr<ChargeBalanceStep> start = windows.chargeBalance(this, geometry(), UserWaterName());
        const bool pure = IsPureWaterInput(true);
        if (pure || skipCheck || BatchRun)
            start->BtRunClick();
        else
            start->ShowModal();
        goOn = start->GoOn();
    }
    if (skipCheck)
        SetChrgElement(false, "");

    bool showDetails = false;
    if (goOn) {
        RunWindowSwitches switches;
        bool chargeOn = false;
        {
            PAR par;
            chargeOn = par.Text("CHRG").find("no") == std::string::npos;
            switches.inputHasMinerals = SolFileHasPhases(par.JoinKeyPaths("FILENAME", "DIR_INP"));
            switches.pco2Fixed = par.IsSet("PCO2");
        }
        switches.calciteRun = CalciteRun;
        switches.reactionMode = ReactionMode;
        switches.waterName = UserWaterName();
        std::unique_ptr<RunStep> run = windows.run(this, switches);
        const int runResult = run->RunEquilibrium(); // the window shows its own failures
        run->SetMemo(LInpFile->text());
        ShowRunBanner(false);
        // A failed run is always shown, so that its message reaches the user.
        const bool showWindow = runResult != 0 || chargeOn || switches.pco2Fixed || ReactionMode ||
                                switches.inputHasMinerals || PhFixMode;
        if (BatchRun || !showWindow)
            run->BtRunClick();
        else
            run->ShowModal();
        showDetails = run->ShowDetails();
    }
    if (skipCheck)
        SetChrgElement(true, "pH");
    if (showDetails)
        ShowDetailsForm();
    if (Editor)
        Editor->LoadSolution();
}

void TFormMain::ShowDetailsForm()
{
    const StandardRunWindows& windows = GetStandardRunWindows();
    if (!windows.details)
        return;
    PanEd->repaint();
    try {
        windows.details(this, UserWaterName(), !BatchRun);
    } catch (...) {
        QMessageBox box(this);
        box.setWindowTitle(QStringLiteral(" nerix"));
        box.setIcon(QMessageBox::Critical);
        box.setText(QStringLiteral("Sorry. There is an Error in module \"URunC\"."));
        box.setStandardButtons(QMessageBox::Ok);
        RunModal(box); // in a batch run the guard logs it instead
    }
}

// ---- Reactions and target pH ----------------------------------------------------------------

void TFormMain::MarkReacClicked()
{
    PAR par;
    par.SetVal("IS_REAC_CLICK", 1);
}

void TFormMain::MarkPhClicked()
{
    PAR par;
    par.SetVal("IS_PH_CLICK", 1);
    par.SetVal("REAC_TEMP", 0);
}

void TFormMain::SetDefaultAcid()
{
    // Unquoted, as the template holds it: a quoted key keeps only its text in the file.
    PAR par;
    par.PutStr("REAC_1", "HCl");
    par.SetVal("REAC_1", 1);
}

void TFormMain::BtReacClick()
{
    if (!GetStandardRunWindows().HasStandardRun() || !CheckEditorInput())
        return;
    RunDialogCommand(false, [this] {
        MarkReacClicked();
        return AskReactionRun<TFormAdd>(this, CheckCharge, ReactionMode);
    });
}

void TFormMain::MenuPHClick()
{
    if (!GetStandardRunWindows().HasStandardRun() || !CheckEditorInput())
        return;
    RunDialogCommand(
        false,
        [this] {
            MarkPhClicked();
            TFormPh dialog(this);
            RunModal(dialog);
            CheckCharge = dialog.CheckCharge;
            PhFixMode = dialog.PhFixMode;
            ReactionMode = false;
            return dialog.RunMode;
        },
        [this] { SetDefaultAcid(); });
}

void TFormMain::ShowReactionForm()
{
    ShowRunBanner(false);
    PanEd->repaint();
    {
        // The series runs inside the window's first activation and shows its graph from there.
        TFormReac series(this);
        series.SetWaterName(UserWaterName());
        series.show();
        series.FormActivate();
    }
    ShowRunBanner(true);
}
