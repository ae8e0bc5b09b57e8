#include "formruna.h"

#include "chemserv.h"
#include "fi1.h"
#include "fi2.h"
#include "fmmsg.h"
#include "formtabm.h"
#include "par.h"
#include "paths.h"
#include "phresol.h"
#include "qcp1252.h"
#include "resulttables.h"
#include "sdata.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"


#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace {

const QColor WindowColour(0, 64, 128);
constexpr int FrameHeight = 415;

QString Tr(bool engl, const char* english, const char* german)
{
    return engl ? QString::fromUtf8(english) : QString::fromUtf8(german);
}

std::string Str(const char* text)
{
    return text ? std::string(text) : std::string();
}

// The hourglass while an engine run blocks the window; the arrow again on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The two local copies of the input water that a run starts from: A as stored, B without phase
// amounts.
struct InputCopies {
    SOL a, b;
    explicit InputCopies(const std::string& path) : a(path), b(path) { b.ScalePhases(0); }
};

} // namespace

TFormRunA::TFormRunA(QWidget* owner, const RunWindowSwitches& switches)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), switches_(switches), reaction_(switches.reactionMode)
{
    FMsg = nullptr;
    setObjectName(QStringLiteral("FormRunA"));
    engine_ = std::make_unique<PHRESOL>();
    SetReacPhasKeys();
    for (int k = 0; k < 3; ++k) {
        records_[k] = std::make_unique<SOL>();
        recs_[k] = records_[k].get();
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WindowColour);
    setPalette(pal);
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
        tmpFolder_ = Str(par.GetStr("DIR_TMP"));
        inputPath_ = Str(par.JoinKeyPaths("FILENAME", "DIR_INP"));
        waterName_ = Str(par.FileStem("FILENAME"));
        charge_ = Str(par.GetStr("CHRG")).substr(0, 9);
        phTarget_ = par.IsSet("IS_PH_FIX");
        withPrecipitation_ = par.IsSet("IS_PH_FIX_PRECIP");
        testMode_ = par.IsSet("TEST");
        engl_ = par.IsSet("ENGL");
    }
    SetCaptionsNextBack(engl_, BtRun, BtBack);
    if (owner) {
        const QRect r = owner->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

TFormRunA::~TFormRunA() = default;

int TFormRunA::RunEquilibrium()
{
    {
        WaitCursor wait;
        RunError = RunChrgInput(*engine_, *records_[0], inputPath_, waterName_);
    }
    if (RunError != 0)
        return ShowNoSolution();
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
        TFMsg* frame = MessageFrameForFailure();
        frame->L1->setText(Tr(engl_, "The result files cannot be written.",
                              "Die Ergebnisdateien können nicht geschrieben werden."));
        frame->L2->clear();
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
    const int k = withPrecipitation_ ? 2 : 1;
    int r = 0;
    bool chargeMissing = false;
    {
        WaitCursor wait;
        PAR par;
        SOL::SetChargeName(Str(par.GetStr("CHRG")));
        InputCopies copies(inputPath_);
        WritePunHead(copies.a.Text(PART_CNS, "#name1"), par);
        engine_->SetSiOutput(true);
        engine_->SetEquiPhases(true);
        engine_->SetReaction(false);
        SOL& input = k == 1 ? copies.b : copies.a;
        if (k == 1)
            copies.b.InitPhaseTargets();
        engine_->SetFixH(par.GetVal("PH_FIX"), par.GetStr("PH_FIX"));
        if (par.IsSet("IS_PE_FIX"))
            engine_->SetFixE(par.GetVal("PE_FIX"), par.GetStr("PE_FIX"));
        if (par.IsSet("PCO2")) {
            copies.a.SetPco2(-par.GetVal2("PCO2"));
            copies.b.SetPco2(-par.GetVal2("PCO2"));
        }
        const double c4 = records_[0]->Elem("C(4)", 0);
        copies.a.SetElem("C(4)", c4, 0);
        copies.b.SetElem("C(4)", c4, 0);
        if (testMode_) {
            engine_->SetInpPrint("runA_pH");
            engine_->SetOutPrint("runA_pH");
        }
        r = engine_->Run(*records_[k], &input, 0, 0, "pH_fix_out");
        chargeMissing = copies.a.HasName(PART_ELM, charge_) && copies.a.Elem(charge_, 0) <= 0;
    }
    // A charge element that the water lacks is the cause of the engine's failure too: the user is
    // told which element cannot balance the charge. Otherwise the run is judged by its own result,
    // never by an error flag of an earlier run.
    if (chargeMissing)
        return ShowChargeBalanceFailure();
    if (r != 0)
        return ShowPhFixFailure();
    dosage_ = engine_->FixHDosage(*records_[k]);
    if (dosage_ >= 10000 || dosage_ <= 0)
        return ShowPhFixFailure();
    {
        PAR par;
        const std::string chemical = Str(par.GetStr("PH_FIX"));
        par.PutStr("REAC_1", chemical);
        par.SetVal("REAC_1", dosage_);
    }
    engine_->ResetFixH();
    if (k == 2 && std::fabs(records_[0]->Const("pH") - records_[2]->Const("pH")) < 1e-6)
        return ShowPhFixFailure();
    reaction_ = true;
    return 0;
}

void TFormRunA::FloorChargeElement(SOL& copy) const
{
    if (copy.HasName(PART_ELM, charge_) && copy.Elem(charge_, 0) <= 0)
        copy.SetElem(charge_, 1e-8, 0);
}

int TFormRunA::RunPass(int k)
{
    int r = 0;
    std::unique_ptr<InputCopies> copies;
    {
        WaitCursor wait;
        PAR par;
        SOL::SetChargeName(Str(par.GetStr("CHRG")));
        copies = std::make_unique<InputCopies>(inputPath_);
        WritePunHead(copies->a.Text(PART_CNS, "#name1"), par);
        SOL& a = copies->a;
        SOL& b = copies->b;
        a.SetName(waterName_);
        b.SetName(waterName_);
        const bool tempOnly = par.IsSet("REAC_TEMP") && par.IsSet("IS_REAC_CLICK");
        const bool peFix = par.IsSet("IS_PE_FIX");
        const bool pco2 = par.IsSet("PCO2");
        const bool reactionOn = reaction_ && !tempOnly;
        engine_->SetSiOutput(true);
        engine_->SetEquiPhases(k == 2 || peFix || pco2);
        engine_->SetReaction(reactionOn);
        if (k == 1)
            b.InitPhaseTargets();
        if (peFix)
            engine_->SetFixE(par.GetVal("PE_FIX"), par.GetStr("PE_FIX"));
        if (pco2) {
            a.SetPco2(-par.GetVal2("PCO2"));
            b.SetPco2(-par.GetVal2("PCO2"));
        }
        if (reactionOn) {
            for (int i = 1; i <= 4; ++i) {
                const std::string key = "REAC_" + std::to_string(i);
                Reactant& slot = reactants_[i - 1];
                slot.display = Str(par.GetStr(key)).substr(0, 79);
                slot.amount = par.GetVal(key);
                if (i == 1 && phTarget_)
                    slot.amount = dosage_;
                slot.engine.clear();
                if (slot.amount > 0) {
                    AddReactant(a, slot.engine, slot.display, slot.amount, i);
                    AddReactant(b, slot.engine, slot.display, slot.amount, i);
                    if (i == 1 &&
                        (slot.display.find("SO") != std::string::npos || slot.display.find("Na2S") != std::string::npos ||
                         slot.display.find("NaHS") != std::string::npos) &&
                        a.HasName(PART_ELM, "S")) {
                        // Sulfur of the reactant needs a trace of total S in the water to start from.
                        a.SetElem("S", 1e-12, 0);
                        b.SetElem("S", 1e-12, 0);
                    }
                }
            }
        }
        if (tempOnly && par.GetVal("REA_T") >= 0) {
            a.SetConst("temp", par.GetVal("REA_T"));
            b.SetConst("temp", par.GetVal("REA_T"));
        }
        const double c4 = records_[0]->Elem("C(4)", 0);
        a.SetElem("C(4)", c4, 0);
        b.SetElem("C(4)", c4, 0);
        FloorChargeElement(a);
        FloorChargeElement(b);
        if (testMode_) {
            engine_->SetInpPrint("runA");
            engine_->SetOutPrint("runA");
        }
        r = engine_->Run(*records_[k], k == 1 ? &b : &a, 0, 0, "Chrg_out");
    }
    if (r != 0) {
        if (phTarget_)
            return ShowPhFixFailure();
        if (charge_ == "no")
            return ShowNoSolution();
        return ShowChargeBalanceFailure();
    }
    SOL& a = copies->a;
    SOL& rec = *records_[k];
    std::string title = waterName_;
    if (const auto pos = title.find(".tmp"); pos != std::string::npos)
        title.erase(pos, 4);
    const QString name2 = engl_ ? QStringLiteral("Chemical equilibrium for %1").arg(QFromCp1252(title))
                                : QStringLiteral("Chemisches Gleichgewicht für %1").arg(QFromCp1252(title));
    rec.SetText(PART_CNS, "#name1", a.Text(PART_CNS, "#name1"));
    rec.SetText(PART_CNS, "#name2", QToCp1252(name2));
    rec.SetText(PART_CNS, "#name3", a.Text(PART_CNS, "#name3"));
    rec.SetConst("#temp", a.Const("#temp"));
    if (reaction_)
        StoreReactantEntry(rec);
    bool peFix = false;
    {
        PAR par;
        peFix = par.IsSet("IS_PE_FIX");
    }
    if (peFix)
        engine_->FixEDosage(rec);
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

int TFormRunA::ShowNoSolution()
{
    TFMsg* frame = MessageFrameForFailure();
    frame->L1->setText(Tr(engl_, "No numerical solution possible.", "Keine numerische Lösung gefunden."));
    frame->L2->clear();
    return -1;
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
    frame->L1->setText(Tr(engl_, "Charge Balance impossible", "Kein Ladungsausgleich"));
    frame->L2->setText(engl_ ? QStringLiteral("with  %1 !").arg(QFromCp1252(name))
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
    fi2_->ShowDosageResult(recs_.data(), charge_.c_str(), switches_.pco2Fixed, reaction_);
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
        const std::string table = "tab_" + kind + "_" + Str(par.GetStr("CHRG_ALIAS")).substr(0, 39);
        par.IncKey("NUMB");
        written = WriteResultPuns(recs_.data(), 2, table, false, par);
    }
    if (!written) {
        QMessageBox box(this);
        ResetTaskDialog(&box);
        box.setIcon(QMessageBox::Warning);
        box.setText(Tr(engl_, "The result tables cannot be written.",
                       "Die Ergebnistabellen können nicht geschrieben werden."));
        box.setStandardButtons(QMessageBox::Ok);
        RunModal(box);
        return false;
    }
    TFormTabM tables(this, QFromCp1252(tmpFolder_), reaction_, false);
    RunModal(tables);
    return tables.IsContinue();
}

void TFormRunA::BuildTableHeads(PAR& par)
{
    SOL& r0 = *records_[0];
    SOL& r1 = *records_[1];
    SOL& r2 = *records_[2];
    r0.SetText(PART_CNS, "#head1", IsPureWaterInput(false) ? std::string("H2O") : QToCp1252(LMemo->text()));
    const std::string alias = Str(par.GetStr("CHRG_ALIAS"));
    if (Str(par.GetStr("CHRG")) != "no")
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
    if (event->key() == Qt::Key_Escape) {
        BtBackClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormRunA::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}
