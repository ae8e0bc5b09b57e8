// What the standard run "Charge balance and water analysis" needs of its windows: the
// charge-balance window (TFormStart), the run window (TFormRunA) and the calcite-carbonate details
// window (TFormRunC). The main window drives them through these small interfaces; the windows'
// own files register a factory for each (SetStandardRunWindows), and tests register fakes.
// A command whose windows are not registered stays disabled.
#pragma once
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The four switches of the run window, named so that they cannot be swapped, in the order of its
// constructor: the calcite-carbonate command is running, the input file holds mineral phases with
// amounts, the run carries dialog reactants, and the CO2 partial pressure is fixed (open system);
// and the name of the water.
struct RunWindowSwitches {
    bool calciteRun = false;
    bool inputHasMinerals = false;
    bool reactionMode = false;
    bool pco2Fixed = false;
    // The name the user knows the water by: for a working copy, that of the water it holds the
    // edits of (never guessed from a file name, which may be the user's own "x.tmp2.sol"). Empty:
    // the stem of the water file.
    QString waterName;
};

// The charge-balance window of one run.
class ChargeBalanceStep {
public:
    virtual ~ChargeBalanceStep() = default;
    virtual void BtRunClick() = 0; // the run button, without showing the window
    virtual void ShowModal() = 0;  // the user presses run or back
    virtual bool GoOn() const = 0; // true after the run button
};

// The run window of one run.
class RunStep {
public:
    virtual ~RunStep() = default;
    virtual int RunEquilibrium() = 0;              // all engine runs; failures are shown by the window
    virtual void SetMemo(const QString& text) = 0; // its LMemo: the input-file caption
    virtual void BtRunClick() = 0;                 // "next >>", without showing the window
    virtual void ShowModal() = 0;
    virtual bool ShowDetails() const = 0; // open the details window afterwards
};

struct StandardRunWindows {
    // TFormStart(owner, left, top, width, height, waterName); waterName as in RunWindowSwitches.
    std::function<std::unique_ptr<ChargeBalanceStep>(QWidget* owner, const QRect& bounds, const QString& waterName)>
        chargeBalance;
    // TFormRunA(owner, switches).
    std::function<std::unique_ptr<RunStep>(QWidget* owner, const RunWindowSwitches& switches)> run;
    // TFormRunC(owner, waterName): builds the window (its construction runs the calculations) and
    // shows it modally when show is true. waterName as in RunWindowSwitches. May throw.
    std::function<void(QWidget* owner, const QString& waterName, bool show)> details;

    bool HasStandardRun() const { return chargeBalance && run; }
};

// The registered windows (empty until their files register them).
const StandardRunWindows& GetStandardRunWindows();
// Installs windows and returns the ones before.
StandardRunWindows SetStandardRunWindows(StandardRunWindows windows);
