// TFormRunA: the run window of the standard run "Charge balance and water analysis". For one
// input water it makes the result triple: record 0 the water as analysed (input run "Chrg_inp"),
// record 1 the water balanced on the chosen element with the run's reactants and without mineral
// equilibria, record 2 the same with mineral equilibria ("Chrg_out"). A pH-target run
// ("pH_fix_out") first finds the dosage that reaches the target pH. The window stores the three
// waters, shows the dosage frame, the result frame or the failure message, and on "next >>"
// writes the run's result tables and opens the output table.
#pragma once
#include "fi2.h"
#include "rundriver.h"
#include "runcomposer.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class PAR;
class PHRESOL;
class SOL;
class TFI1;
class TFMsg;

class TFormRunA : public QDialog {
    Q_OBJECT
public:
    TFormRunA(QWidget* owner, const RunWindowSwitches& switches);
    ~TFormRunA() override;

    // All engine runs of the standard run, storing of the three waters and the first frame; 0 on
    // success, -1 after a failure (the window shows it).
    int RunEquilibrium();
    void BtRunClick();
    void BtBackClick();
    void BtDetailClick();

    bool ShowDetails = false;
    int RunError = -1;
    QLabel* LMemo = nullptr;
    QPushButton *BtBack = nullptr, *BtDetail = nullptr, *BtRun = nullptr, *BtHelp = nullptr;

    // The frames, created on first use (null before).
    TFI1* ResultFrame() const { return fi1_; }
    TFI2* DosageFrame() const { return fi2_; }
    TFMsg* MessageFrame() const { return fmsg_; }
    SOL* const* Records() const { return recs_.data(); }
    double Dosage() const { return dosage_; }
    // The state the dosage run reached (pH, ionic strength), before the passes ran the dose again.
    const DosageTargetRun& TargetRunState() const { return targetRun_; }
    // The water the run starts from: the analysed one, or that water balanced as CHRG says.
    const RunStart& Start();
    bool ResultFramePending() const { return pending_; }

protected:
    void closeEvent(class QCloseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    int RunPhTarget();
    int RunPass(int k);
    void PrepareRun() const;
    void StoreReactantEntry(SOL& record) const;
    TFMsg* MessageFrameForFailure();
    // reason: the engine's (or the composer's) reason, shown in the user's words (engine_refusal.h).
    int ShowNoSolution(const std::string& reason = std::string(), const RefusalContext& context = {});
    int ShowRunFailure(const RunOutcome& run);
    int ShowPhFixFailure();
    int ShowChargeBalanceFailure();
    // The sentence on a balanced start water (start_note.h), empty for the analysed water.
    QString StartNote();
    void ShowResultFrame();
    void ShowDosageFrame();
    void EnableButtons();
    bool OpenRunTable();
    void BuildTableHeads(PAR& par);

    struct Reactant {
        std::string display;
        std::string engine;
        double amount = 0;
    };

    RunWindowSwitches switches_;
    bool reaction_ = false;
    std::unique_ptr<PHRESOL> engine_;
    std::array<std::unique_ptr<SOL>, 3> records_;
    std::array<SOL*, 3> recs_{};
    TFI1* fi1_ = nullptr;
    TFI2* fi2_ = nullptr;
    TFMsg* fmsg_ = nullptr;
    RunSettings settings_; // the run's settings, read once at construction
    std::string tmpFolder_, waterName_, charge_;
    bool engl_ = true;
    bool phTarget_ = false;
    bool testMode_ = false;
    bool pending_ = false;
    std::array<Reactant, 4> reactants_;
    double dosage_ = 0;
    DosageTargetRun targetRun_;
    RunStart start_;
    bool startWanted_ = false; // the water as analysed was run: the start can be found
    bool startFound_ = false;
};
