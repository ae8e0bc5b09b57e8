#include "formruna.h"

#include "engine_refusal.h"

#include "chemserv.h"
#include "fi1.h"
#include "fi2.h"
#include "fmmsg.h"
#include "formtabm.h"
#include "model_range.h"
#include "par.h"
#include "paths.h"
#include "phresol.h"
#include "qcp1252.h"
#include "resulttables.h"
#include "runcomposer.h"
#include "sdata.h"
#include "sol.h"
#include "start_note.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"
#include "ui_solfile.h"
#include "ui_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

constexpr int FrameHeight = 415;

// The hourglass while an engine run blocks the window; the arrow again on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFormRunA::TFormRunA(QWidget* owner, const RunWindowSwitches& switches)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), switches_(switches), reaction_(switches.reactionMode)
{
    FMsg = nullptr;
    setObjectName(QStringLiteral("FormRunA"));
    engine_ = NewEngine();
    for (int k = 0; k < 3; ++k) {
        records_[k] = std::make_unique<SOL>();
        recs_[k] = records_[k].get();
    }
    PaintBackground(this);
    const int w = 436;
    setFixedSize(w, FrameHeight + 44);
    BtBack = new QPushButton(this);
    BtBack->setObjectName(QStringLiteral("BtBack"));
    BtBack->setGeometry(8, FrameHeight + 8, 110, 28);
    BtDetail = new QPushButton(QStringLiteral("Details"), this);
    BtDetail->setObjectName(QStringLiteral("BtDetail"));
    BtDetail->setGeometry(126, FrameHeight + 8, 110, 28);
    BtRun = new QPushButton(this);
    BtRun->setObjectName(QStringLiteral("BtRun"));
    BtRun->setGeometry(w - 8 - 160, FrameHeight + 8, 160, 28);
    BtRun->setDefault(true);
    BtHelp = new QPushButton(this);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtHelp->hide();
    LMemo = new QLabel(this);
    LMemo->setObjectName(QStringLiteral("LMemo"));
    LMemo->hide();
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
    connect(BtBack, &QPushButton::clicked, this, [this] { BtBackClick(); });
    connect(BtDetail, &QPushButton::clicked, this, [this] { BtDetailClick(); });
    {
        PAR par;
        tmpFolder_ = par.Text("DIR_TMP");
        engl_ = par.IsSet("ENGL");
    }
    settings_ = ReadRunSettings();
    if (!switches.waterName.isEmpty())
        settings_.waterName = QToCp1252(switches.waterName); // a text of the records
    waterName_ = settings_.waterName;
    charge_ = settings_.charge.substr(0, 9);
    phTarget_ = settings_.phTarget;
    testMode_ = settings_.testMode;
    SetCaptionsNextBack(engl_, BtRun, BtBack);
    if (owner) {
        const QRect r = owner->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

TFormRunA::~TFormRunA() = default;

int TFormRunA::RunEquilibrium()
{
    std::string reason;
    RefusalContext input;
    {
        WaitCursor wait;
        RunError = RunChrgInput(*engine_, *records_[0], settings_.inputPath, waterName_, &reason, &input);
    }
    if (RunError == -2)
        return RunError; // the water file was refused with its reason
    if (RunError != 0)
        return ShowNoSolution(reason, input);
    startWanted_ = true;
    if (phTarget_)
        RunError = RunPhTarget();
    if (RunError == 0)
        RunError = RunPass(1);
    if (RunError == 0)
        RunError = RunPass(2);
    if (RunError != 0)
        return RunError;
    bool stored = true;
    for (int k = 0; k < 3; ++k)
        stored = StoreMixSol(recs_.data(), k, waterName_, charge_.c_str()) && stored;
    if (!stored) {
        // The output table and the carbonate window read these files: a run whose files could not
        // be written stops here instead of showing the results of an earlier run later.
        const int error = errno;
        TFMsg* frame = MessageFrameForFailure();
        frame->SetMessage(
            Tr(engl_, "The result files cannot be written.", "Die Ergebnisdateien können nicht geschrieben werden."),
            Tr(engl_, "Reason: %1.", "Grund: %1.").arg(SaveFailureReason(error, engl_)));
        return RunError = -1;
    }
    if (phTarget_)
        ShowDosageFrame();
    else
        ShowResultFrame();
    return 0;
}

int TFormRunA::RunPhTarget()
{
    const int k = settings_.precipitation ? 2 : 1;
    RunOutcome run;
    {
        WaitCursor wait;
        PrepareRun();
        run = RunEngine(*engine_, PhTargetRun(settings_, records_[0]->Elem("C(4)", 0)), records_[k].get());
    }
    // A refusal names the water as the user knows it, not by its file (a working copy's).
    if (!run.refusal.waters.empty())
        run.refusal.waters[0] = waterName_;
    // A charge element that the water lacks is the cause of the engine's failure too: the user is
    // told which element cannot balance the charge. Otherwise the run is judged by its own result,
    // never by an error flag of an earlier run.
    if (run.chargeElementAbsent)
        return ShowChargeBalanceFailure();
    if (!run.Ok())
        return ShowRunFailure(run);
    dosage_ = run.dosageH;
    if (dosage_ >= 10000 || dosage_ <= 0) {
        // A dose of none or less (the water gets there by itself under the run's conditions), or
        // more than any water holds: said with its reason.
        const int fixFailure = ShowPhFixFailure();
        PhTargetDose d;
        d.target = settings_.ph;
        d.dose = dosage_;
        d.raise = PAR().GetInt("IS_PH_FIX") >= 0;
        d.openCo2 = settings_.pco2.has_value();
        d.fixedPe = settings_.peFixed;
        d.minerals = settings_.precipitation;
        const QString start = StartNote();
        fmsg_->SetMessage(QString(),
                          PhTargetDoseText(d, engl_) + (start.isEmpty() ? QString() : QLatin1Char('\n') + start));
        dosage_ = 0;
        return fixFailure;
    }
    // The pass of the same dose overwrites this record; the dosage frame shows what this run reached.
    targetRun_ = DosageTargetRun{records_[k]->Const("pH"), records_[k]->Const("#ion")};
    {
        PAR par;
        par.PutStr("REAC_1", settings_.ph.reagent);
        par.SetVal("REAC_1", dosage_);
    }
    settings_.reactants[0] = RunReactant{settings_.ph.reagent.substr(0, 79), dosage_};
    if (k == 2 && std::fabs(Start().ph - records_[2]->Const("pH")) < 1e-6)
        return ShowPhFixFailure();
    reaction_ = true;
    return 0;
}

void TFormRunA::PrepareRun() const
{
    // Every record made from now on balances its charge as the user chose (the carbonate window
    // reads the stored waters with it).
    SOL::SetChargeName(settings_.charge);
    PAR par;
    WritePunHead(records_[0]->Text(PART_CNS, "#name1"), par);
}

int TFormRunA::RunPass(int k)
{
    RunOutcome run;
    EngineRun pass;
    {
        WaitCursor wait;
        PrepareRun();
        pass = StandardPass(settings_, k, records_[0]->Elem("C(4)", 0), reaction_, dosage_);
        run = RunEngine(*engine_, pass, records_[k].get());
    }
    if (!run.Ok()) {
        const int failure = ShowRunFailure(run);
        // The dose that the dosage run found is not lost with the run of the water that follows:
        // it stays in the settings (REAC_1) and the message gives it before the reason.
        if (phTarget_ && reaction_ && dosage_ > 0 && fmsg_ && run.code != RunCode::ChargeBalanceImpossible)
            fmsg_->L2->setText(
                PhTargetDoseKeptText(settings_.ph, dosage_, targetRun_.ph, k, fmsg_->L2->text(), engl_));
        return failure;
    }
    for (int i = 0; i < 4; ++i)
        reactants_[i] = Reactant{pass.reactants[i].name, run.engineNames[i], pass.reaction ? pass.reactants[i].amount : 0};
    SOL& a = *run.input;
    SOL& rec = *records_[k];
    const QString title = QFromCp1252(waterName_);
    const QString name2 = engl_ ? QStringLiteral("Chemical equilibrium for %1").arg(title)
                                : QStringLiteral("Chemisches Gleichgewicht für %1").arg(title);
    rec.SetText(PART_CNS, "#name1", a.Text(PART_CNS, "#name1"));
    rec.SetText(PART_CNS, "#name2", QToCp1252(name2));
    rec.SetText(PART_CNS, "#name3", a.Text(PART_CNS, "#name3"));
    rec.SetConst("#temp", a.Const("#temp"));
    if (reaction_)
        StoreReactantEntry(rec);
    if (testMode_) {
        a.WriteDump(JoinPath(tmpFolder_, "runA_inp.txt"));
        for (int i = 0; i < 3; ++i)
            records_[i]->WriteDump(JoinPath(tmpFolder_, "runA_sol" + std::to_string(i) + ".txt"));
    }
    return 0;
}

void TFormRunA::StoreReactantEntry(SOL& record) const
{
    for (int i = 1; i <= 4; ++i) {
        const Reactant& slot = reactants_[i - 1];
        if (!(slot.amount > 0) || slot.engine.empty())
            continue;
        const std::string key = "#reac_" + std::to_string(i);
        record.SetText(PART_CNS, key, slot.engine);
        record.SetConst(key, slot.amount);
        record.SetText(PART_REA, slot.engine, slot.display);
    }
}

TFMsg* TFormRunA::MessageFrameForFailure()
{
    if (!fmsg_) {
        fmsg_ = new TFMsg(this);
        fmsg_->setObjectName(QStringLiteral("FMsg"));
        QPalette pal = fmsg_->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Window));
        fmsg_->setPalette(pal);
        fmsg_->setGeometry(0, 43, width() - 2, fmsg_->height());
        FMsg = fmsg_;
    }
    if (fi1_)
        fi1_->hide();
    if (fi2_)
        fi2_->hide();
    fmsg_->show();
    BtRun->setEnabled(false);
    BtDetail->setEnabled(false);
    return fmsg_;
}

int TFormRunA::ShowNoSolution(const std::string& reason, const RefusalContext& context)
{
    TFMsg* frame = MessageFrameForFailure();
    // a refusal whose cause the engine named stands alone; the plain failure heads one of no cause known
    const QString heading = reason.empty()
        ? Tr(engl_, "No numerical solution possible.", "Keine numerische Lösung gefunden.")
        : EngineRefusalHeading(reason, engl_, context);
    QString text = reason.empty() ? QString() : EngineRefusalText(reason, engl_, context);
    // A run from a balanced water says so: a refusal names the pH it started from.
    if (const QString start = StartNote(); !start.isEmpty())
        text = text.isEmpty() ? start : text + QLatin1Char('\n') + start;
    frame->SetMessage(heading, text);
    return -1;
}

const RunStart& TFormRunA::Start()
{
    // A balanced water is the start of the dosage and of every pass: its pH is the one that the texts
    // of the run name. Found when a text needs it, after the runs of the passes (whose run numbers
    // stay as they were); a balance that fails fails in the passes too, which say why.
    if (startWanted_ && !startFound_) {
        startFound_ = true;
        WaitCursor wait;
        FindRunStart(*engine_, settings_, *records_[0], start_);
    }
    return start_;
}

QString TFormRunA::StartNote()
{
    const RunStart& start = Start();
    const bool ammonium = PAR().IsSet("NRED_NO_NH4");
    return StartWaterNote(start, QFromCp1252(ElemDisplayName(start.balance, ammonium)), engl_);
}

int TFormRunA::ShowRunFailure(const RunOutcome& run)
{
    // Only a balance the engine itself could not reach is told as such; any other failure shows the
    // engine's reason, so that a scarce balancing ion is not mistaken for a solver failure.
    if (run.code == RunCode::ChargeBalanceImpossible)
        return ShowChargeBalanceFailure();
    if (run.code == RunCode::SolverFailure)
        return ShowNoSolution(run.engineError, run.refusal);
    return ShowNoSolution(run.detail, run.refusal);
}

int TFormRunA::ShowPhFixFailure()
{
    return ShowNoSolution();
}

int TFormRunA::ShowChargeBalanceFailure()
{
    TFMsg* frame = MessageFrameForFailure();
    std::string name = charge_;
    if (records_[0]->HasName(PART_ELM, charge_))
        name = records_[0]->ItemText(PART_ELM, charge_, 1);
    frame->SetMessage(Tr(engl_, "Charge Balance impossible", "Kein Ladungsausgleich"),
                      engl_ ? QStringLiteral("with  %1 !").arg(QFromCp1252(name))
                            : QStringLiteral("mit  %1  möglich !").arg(QFromCp1252(name)));
    return -1;
}

void TFormRunA::ShowResultFrame()
{
    pending_ = false;
    if (!fi1_) {
        fi1_ = new TFI1(this);
        fi1_->setGeometry(0, 0, width() - 2, FrameHeight);
    }
    if (fi2_)
        fi2_->hide();
    fi1_->ShowReacResult(recs_.data(), charge_.c_str(), switches_.pco2Fixed, reaction_, switches_.inputHasMinerals);
    fi1_->ShowStartNote(reaction_ ? StartNote() : QString());
    fi1_->show();
    EnableButtons();
}

void TFormRunA::ShowDosageFrame()
{
    pending_ = true;
    if (!fi2_) {
        fi2_ = new TFI2(this);
        fi2_->setGeometry(0, 0, width() - 2, FrameHeight);
    }
    fi2_->ShowDosageResult(recs_.data(), charge_.c_str(), switches_.pco2Fixed, reaction_, &targetRun_, &Start());
    fi2_->show();
    EnableButtons();
}

void TFormRunA::EnableButtons()
{
    BtRun->setEnabled(true);
    BtDetail->setEnabled(!pending_);
}

void TFormRunA::BtRunClick()
{
    if (pending_) {
        ShowResultFrame();
        return;
    }
    ShowDetails = RunError != 0 ? false : OpenRunTable();
    close();
}

void TFormRunA::BtBackClick()
{
    ShowDetails = false;
    close();
}

void TFormRunA::BtDetailClick()
{
    if (fi1_)
        fi1_->ToggleResultDetail();
}

bool TFormRunA::OpenRunTable()
{
    if (switches_.calciteRun)
        return true;
    bool written = false;
    int error = 0;
    {
        PAR par;
        BuildTableHeads(par);
        std::string kind = reaction_ ? "reac" : "equi";
        if (phTarget_) {
            const int fix = par.GetInt("IS_PH_FIX");
            if (fix > 0)
                kind = "neut";
            else if (fix < 0)
                kind = "acid";
        }
        const std::string table = "tab_" + kind + "_" + par.Text("CHRG_ALIAS").substr(0, 39);
        par.IncKey("NUMB");
        written = WriteResultPuns(recs_.data(), 2, table, false, par);
        error = errno;
    }
    if (!written) {
        QMessageBox box(this);
        ResetTaskDialog(&box);
        box.setIcon(QMessageBox::Warning);
        box.setText(ResultsNotWrittenText(true, error, engl_));
        box.setStandardButtons(QMessageBox::Ok);
        RunModal(box);
        return false;
    }
    TFormTabM tables(this, QPathText(tmpFolder_), reaction_, false);
    if (!switches_.waterName.isEmpty())
        tables.SetWaterName(switches_.waterName);
    double dose = 0;
    for (const Reactant& r : reactants_)
        dose += r.amount;
    tables.SetHeadNote(ModelRangeNote(engl_, CheckModelRange(recs_.data(), 3, std::max(dose, dosage_))));
    tables.EnableContinue(static_cast<bool>(GetStandardRunWindows().details));
    RunModal(tables);
    return tables.IsContinue();
}

void TFormRunA::BuildTableHeads(PAR& par)
{
    SOL& r0 = *records_[0];
    SOL& r1 = *records_[1];
    SOL& r2 = *records_[2];
    r0.SetText(PART_CNS, "#head1", IsPureWaterInput(false) ? std::string("H2O") : QToCp1252(LMemo->text()));
    const std::string alias = par.Text("CHRG_ALIAS");
    if (par.Text("CHRG") != "no")
        r1.SetText(PART_CNS, "#head1",
                   QToCp1252((engl_ ? QStringLiteral("%1 adjustment") : QStringLiteral("%1 Ausgleich")).arg(QFromCp1252(alias))));
    else
        r1.SetText(PART_CNS, "#head1", QToCp1252(Tr(engl_, "chem. equilibrium", "chem. Gleichgew.")));
    r2.SetText(PART_CNS, "#head1", QToCp1252(Tr(engl_, "with minerals", "mit Mineralen")));
    if (par.IsSet("PCO2")) {
        r0.SetText(PART_CNS, "#head2", "---");
        r1.SetConst("#head2", par.GetVal2("PCO2"));
        r2.SetConst("#head2", par.GetVal2("PCO2"));
    }
    if (par.IsSet("IS_PE_FIX")) {
        r0.SetText(PART_CNS, "#head3", "---");
        r1.SetConst("#head3", par.GetVal("PE_FIX"));
        r2.SetConst("#head3", par.GetVal("PE_FIX"));
    }
}

void TFormRunA::keyPressEvent(QKeyEvent* event)
{
    if (!HandleWindowKey(event, {{}, [this] { BtBackClick(); }}))
        QDialog::keyPressEvent(event);
}

void TFormRunA::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}
