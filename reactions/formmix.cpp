/*
 * Lets the user pick two water files and their volumes, mixes them through the engine and shows
 * the result tables. FormActivate fills the two panels once, from the stored MIX_ settings or, for
 * water 1, from the editor's file. SelectWaterFile replaces a water only after CheckReadable has
 * test-read it. Start checks both waters again; MixWaters then computes each water alone, mixes
 * the two by their volume shares, stores the mixture and hands the three records to
 * ShowMixResults, which writes and opens the tables. Only a run that returns 0 saves the choices
 * and closes with Accepted.
 */
#include "formmix.h"

#include "chemserv.h"
#include "engine_refusal.h"
#include "formhelp.h"
#include "formparts.h"
#include "formtabm.h"
#include "numcheck.h"
#include "par.h"
#include "phresol.h"
#include "qcp1252.h"
#include "resulttables.h"
#include "runcomposer.h"
#include "sdata.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"
#include "ui_solfile.h"
#include "ui_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <memory>

namespace {

const QColor FoundColour(0xA6, 0xCA, 0xF0);
const QColor MissingColour(192, 192, 192);
constexpr int PanelWidth = 420, PanelHeight = 48;

// The hourglass while the engine runs; the arrow again on every way out.
struct WaitCursor {
    // Scoped, so every return from the engine block in MixWaters, early or not, restores the
    // cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// An empty box, or a text that LocaleToDouble does not accept, reads as 0; the callers treat that
// as no usable volume.
double BoxNumber(const QComboBox* box)
{
    double v = 0;
    return LocaleToDouble(box->currentText().trimmed(), v) ? v : 0;
}

} // namespace

TFormMix::TFormMix(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormMix"));
    engl_ = true;
    {
        PAR par;
        tmpFolder_ = QPathText(par.Text("DIR_TMP"));
        editorPath_ = QPathText(par.JoinKeyPaths("FILENAME", "DIR_INP"));
        engl_ = par.IsSet("ENGL");
        testMode_ = par.IsSet("TEST");
    }
    BuildControls();
    // SetCaptions must come before files_ is filled, because it sets noFile_, the placeholder that
    // marks a water as not chosen.
    SetCaptions();
    files_ = {noFile_, noFile_};
    // Width is the panel plus equal side margins, 420 + 2 × 10 = 440; the user may widen the
    // dialog by a tenth and make it taller by a twentieth.
    const int w = Panel1->width() + 2 * Panel1->x();
    const int h = BtRun->geometry().bottom() + 13;
    resize(w, h);
    setMinimumSize(w, h);
    setMaximumSize(static_cast<int>(w * 1.1), static_cast<int>(h * 1.05));
}

TFormMix::~TFormMix() = default;

void TFormMix::BuildControls()
{
    LVol = MakeLabel(this, QStringLiteral("LVol"), PanelWidth - 90, 6, 90, 20);
    QFrame** panels[] = {&Panel1, &Panel2};
    QPushButton** buttons[] = {&B1, &B2};
    QLabel** labels[] = {&L1, &L2};
    QComboBox** boxes[] = {&CB1, &CB2};
    for (int k = 0; k < 2; ++k) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAutoFillBackground(true);
        panel->setGeometry(10, 28 + k * (PanelHeight + 10), PanelWidth, PanelHeight);
        QPushButton* button = MakeButton(panel, QStringLiteral("B%1").arg(k + 1), 8, 10, 90);
        QLabel* label = MakeLabel(panel, QStringLiteral("L%1").arg(k + 1), 108, 10, 200, 28);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        QComboBox* box = MakeComboBox(panel, QStringLiteral("CB%1").arg(k + 1), PanelWidth - 98, 12, 88, 24, true);
        for (double v : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0})
            box->addItem(QLocale().toString(v, 'g', 15));
        // No preset is selected, so the field stays empty until FormActivate or a file choice
        // writes a volume into it.
        box->setCurrentIndex(-1);
        *panels[k] = panel;
        *buttons[k] = button;
        *labels[k] = label;
        *boxes[k] = box;
        // The services' checks of a number field: keys filtered, every change checked.
        new NumFieldCheck(
            box, engl_, false, [this] { return QPoint(x() + 10, y() + 20); },
            [this, k] {
                return (engl_ ? QStringLiteral("Volume of water %1") : QStringLiteral("Volumen von Wasser %1"))
                    .arg(k + 1);
            });
    }
    const int y = Panel2->geometry().bottom() + 12;
    BtEsc = MakeButton(this, QStringLiteral("BtEsc"), 10, y, 110);
    BtHelp = MakeButton(this, QStringLiteral("BtHelp"), 130, y, 32, QStringLiteral("?"));
    BtRun = MakeButton(this, QStringLiteral("BtRun"), 10 + PanelWidth - 130, y, 130);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    TD = new QMessageBox(this);
    TD->setObjectName(QStringLiteral("TD"));
    TDconv = new QMessageBox(this);
    TDconv->setObjectName(QStringLiteral("TDconv"));

    connect(B1, &QPushButton::clicked, this, [this] { B1Click(); });
    connect(B2, &QPushButton::clicked, this, [this] { B2Click(); });
    connect(BtRun, &QPushButton::clicked, this, [this] { BtRunClick(); });
    connect(BtEsc, &QPushButton::clicked, this, [this] { BtEscClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
}

void TFormMix::SetCaptions()
{
    setWindowTitle(Tr(engl_, "  Mixing of Waters", "  Mischen von 2 Wässern"));
    noFile_ = Tr(engl_, "Please Select File ...", "Bitte File öffnen ...");
    B1->setText(Tr(engl_, "water 1", "Wasser 1"));
    B2->setText(Tr(engl_, "water 2", "Wasser 2"));
    LVol->setText(QStringLiteral("Vol [dm³]"));
    SetCaptionsRunBack(engl_, BtEsc, BtRun);
    SetHintHelp(engl_, BtHelp);
    TD->setWindowTitle(QStringLiteral("nerix"));
    TDconv->setWindowTitle(QStringLiteral("nerix"));
}

// ---- Activation and the water panels -----------------------------------------------------------

void TFormMix::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormMix::FormActivate()
{
    // Read once: a message or the file chooser activates the window again, and the user's choice
    // must survive it.
    if (activated_)
        return;
    activated_ = true;
    files_ = {noFile_, noFile_};
    const bool pure = IsPureWaterInput(true);
    double vol1 = 0, vol2 = 0;
    {
        PAR par;
        vol1 = par.GetVal("MIX_VOL_1");
        vol2 = par.GetVal("MIX_VOL_2");
        // Water 1 is taken from the settings only when both a file and a volume above 0 were
        // saved. Otherwise, unless IsPureWaterInput reports true, the editor's own file is offered
        // with 1 dm³. Water 2 has no such fallback and stays unchosen.
        if (par.HasStr("MIX_FILE_1") && vol1 > 0) {
            files_[0] = QPathText(par.Text("MIX_FILE_1"));
        } else if (!pure) {
            vol1 = 1.0;
            files_[0] = QPathText(par.JoinKeyPaths("FILENAME", "DIR_INP"));
        }
        if (par.HasStr("MIX_FILE_2") && vol2 > 0)
            files_[1] = QPathText(par.Text("MIX_FILE_2"));
    }
    ShowWaterPanel(files_[0], vol1, Panel1, L1, CB1);
    ShowWaterPanel(files_[1], vol2, Panel2, L2, CB2);
}

void TFormMix::SetEditorWaterName(const QString& name)
{
    editorName_ = name;
}

QString TFormMix::WaterName(const QString& path) const
{
    // Two QFileInfo objects are equal when they name the same file, so the editor's water keeps
    // the editor's name. Any other file is named by its name without the last suffix, e.g.
    // well.2.sol gives well.2.
    if (!editorName_.isEmpty() && QFileInfo(path) == QFileInfo(editorPath_))
        return editorName_;
    return QFileInfo(path).completeBaseName();
}

void TFormMix::ShowWaterPanel(const QString& path, double volume, QFrame* panel, QLabel* label, QComboBox* box)
{
    const QFileInfo file(path);
    // A file counts as present only if it is not the placeholder and is an existing regular file.
    // Its volume box is enabled only when the volume is also above 0; otherwise the box shows 0.
    const bool exists = path != noFile_ && file.isFile();
    label->setText(exists ? WaterName(path) : noFile_);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, exists ? NavyColour() : QColor(Qt::white));
    label->setPalette(text);
    QPalette back = panel->palette();
    back.setColor(QPalette::Window, exists ? FoundColour : MissingColour);
    panel->setPalette(back);
    const bool usable = exists && volume > 0;
    box->setEditText(usable ? QLocale().toString(volume, 'g', 15) : QStringLiteral("0"));
    box->setEnabled(usable);
}

void TFormMix::SelectWaterFile(int i)
{
    QString folder;
    {
        PAR par;
        folder = QPathText(par.Text("DIR_INP"));
    }
    // Cancelled or refused: the water chosen before stays (a refused file is named by the message).
    if (!OpenSolFileMix(OpenDialog, folder, engl_, TD) || OpenDialog->selectedFiles().isEmpty())
        return;
    const QString chosen = OpenDialog->selectedFiles().first();
    // A refused file leaves files_ untouched; a newly chosen water always starts at 1 dm³,
    // whatever volume the panel showed before.
    if (!CheckReadable(chosen))
        return;
    const auto k = static_cast<size_t>(i - 1);
    files_[k] = chosen;
    if (i == 1)
        ShowWaterPanel(files_[k], 1.0, Panel1, L1, CB1);
    else
        ShowWaterPanel(files_[k], 1.0, Panel2, L2, CB2);
}

void TFormMix::B1Click()
{
    SelectWaterFile(1);
}

void TFormMix::B2Click()
{
    SelectWaterFile(2);
}

bool TFormMix::IsWaterValid(int i) const
{
    const QComboBox* box = i == 1 ? CB1 : CB2;
    const QString& path = files_[static_cast<size_t>(i - 1)];
    return BoxNumber(box) > 0 && !path.isEmpty() && path != noFile_;
}

bool TFormMix::CheckTwoWaters()
{
    for (const QString& path : files_)
        if (path.isEmpty() || path == noFile_) {
            ShowMessageAt(Tr(engl_, "Please enter TWO waters.", "Bitte zwei Wässer vorgeben."), x() + 50, y() + 50);
            return false;
        }
    // Both chosen: a volume that cannot be used is named, with the reason.
    return NumFieldCheck::Usable(CB1, NumUse::Positive()) && NumFieldCheck::Usable(CB2, NumUse::Positive());
}

bool TFormMix::CheckReadable(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        ShowInputFileError(TD, engl_, path);
        return false;
    }
    // Read as the run will read it, and judged as Start judges the editor's water: a file the run
    // cannot read or compute is refused now, naming line and reason.
    SOL probe;
    const std::string file = QPathBytes(path);
    // The range check runs only after the file was read without a refusal; an empty reason from
    // both checks means the file is accepted.
    QString why = WaterFileRefusal(probe, file, engl_);
    if (why.isEmpty())
        why = WaterRangeRefusal(probe, file, engl_);
    if (why.isEmpty())
        return true;
    ShowFileRefusal(TD, why);
    return false;
}

// ---- Keys and buttons --------------------------------------------------------------------------

bool TFormMix::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The help and back actions are handed to HandleWindowKey; its result tells keyPressEvent
    // whether to pass the key on to QDialog.
    return HandleWindowKey(key, modifiers, {[this] { BtHelpClick(); }, [this] { BtEscClick(); }});
}

void TFormMix::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

void TFormMix::BtHelpClick()
{
    // The manual describes the mixing; the output table that a mixing opens has its own topics.
    ShowHelpTopics(this,
                   {{"Manual", "Handbuch", "H_MAIN_MANUAL"},
                    {"Structure of the Output Table", "zur Tabellenstruktur", "H_TABM_STRUC"}});
}

void TFormMix::BtEscClick()
{
    done(QDialog::Rejected);
}

void TFormMix::BtRunClick()
{
    if (!CheckTwoWaters())
        return;
    // A file that went missing or cannot be read since it was chosen is named; the window stays
    // open so that another one can be chosen.
    if (!CheckReadable(files_[0]) || !CheckReadable(files_[1]))
        return;
    // Both volumes are known to be positive here, and MixWaters relies on that when it divides by
    // their sum.
    const double v1 = BoxNumber(CB1);
    const double v2 = BoxNumber(CB2);
    lastRun_ = MixWaters(files_[0], v1, files_[1], v2, mixName_);
    // Only a run that returns 0 counts and saves the choices; any other outcome still closes the
    // dialog, as Rejected, after its message has been shown.
    if (lastRun_ == 0) {
        {
            PAR par;
            par.IncKey("NUMB");
        }
        SaveMixSettings();
    }
    done(lastRun_ == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void TFormMix::SaveMixSettings()
{
    // A water that is not valid is saved as an empty file with volume 0, which FormActivate later
    // reads as not chosen.
    const bool ok1 = IsWaterValid(1), ok2 = IsWaterValid(2);
    PAR par;
    par.SetStr("MIX_FILE_1", ok1 ? QPathBytes(files_[0]) : std::string());
    par.SetStr("MIX_FILE_2", ok2 ? QPathBytes(files_[1]) : std::string());
    par.SetVal("MIX_VOL_1", ok1 ? BoxNumber(CB1) : 0);
    par.SetVal("MIX_VOL_2", ok2 ? BoxNumber(CB2) : 0);
}

// ---- The mixing run ----------------------------------------------------------------------------

int TFormMix::MixWaters(const QString& file1, double v1, const QString& file2, double v2, const std::string& mixName)
{
    // Returns -1 without running anything when a file or the mixture's name is empty.
    if (file1.isEmpty() || file2.isEmpty() || mixName.empty())
        return -1;
    std::unique_ptr<PHRESOL> engine = NewEngine();
    // The unique_ptrs own the three records, so every return frees them; the plain array is the
    // form that RunEngine, StoreMixSol and ShowMixResults take. Index 0 and 1 are the waters, 2
    // the mixture.
    std::array<std::unique_ptr<SOL>, 3> owned;
    SOL* records[3];
    for (int k = 0; k < 3; ++k) {
        owned[k] = std::make_unique<SOL>();
        records[k] = owned[k].get();
    }
    // Each water as analysed, then the two mixed in proportion to their volumes, in the engine's
    // MIX by their "#frac"; no charge balance and no mineral equilibria in any of the three runs.
    RunOutcome mixed;
    {
        WaitCursor wait;
        std::string reason1, reason2;
        RefusalContext refusal1, refusal2;
        const int r1 = RunChrgInput(*engine, *records[0], QPathBytes(file1), QToCp1252(WaterName(file1)), &reason1, &refusal1);
        const int r2 = RunChrgInput(*engine, *records[1], QPathBytes(file2), QToCp1252(WaterName(file2)), &reason2, &refusal2);
        // After a refusal the reason has already been shown, so only -1 is passed on. Any other
        // failure shows the engine's refusal for the first failing water and returns whatever
        // ShowEngineRefusal returns.
        if (r1 == -2 || r2 == -2)
            return -1; // a water file was refused with its reason
        if (r1 != 0 || r2 != 0)
            return r1 != 0 ? ShowEngineRefusal(TDconv, engl_, reason1, refusal1)
                           : ShowEngineRefusal(TDconv, engl_, reason2, refusal2);
        const double v = v1 + v2;
        records[0]->SetConst("#Vol", v1);
        records[1]->SetConst("#Vol", v2);
        EngineRun run;
        run.label = "MixWater";
        run.water.record = records[0];
        // The fractions are the volume shares, e.g. 1 and 3 dm³ give 0.25 and 0.75.
        run.water.frac = v1 / v;
        run.mixWith.record = records[1];
        run.mixWith.frac = v2 / v;
        run.charge = "no";
        run.equiPhases = false;
        if (testMode_)
            run.printName = "mix";
        mixed = RunEngine(*engine, run, records[2]);
    }
    if (!mixed.Ok())
        return ShowEngineRefusal(TDconv, engl_, mixed.engineError.empty() ? mixed.detail : mixed.engineError,
                                 mixed.refusal);
    SOL& mix = *records[2];
    // The mixture is stored as a single water of the summed volume, so its fraction is set to 1
    // and its charge balance cleared.
    mix.ClearChargeBalance();
    mix.SetConst("#Vol", v1 + v2);
    mix.SetConst("#frac", 1);
    if (!StoreMixSol(records, 2, mixName, nullptr)) {
        // errno is read at once, before the message calls can change it, and is turned into the
        // not-written text.
        const int error = errno;
        ResetTaskDialog(TD);
        TD->setIcon(QMessageBox::Warning);
        TD->setText(ResultsNotWrittenText(false, error, engl_));
        TD->setStandardButtons(QMessageBox::Ok);
        RunModal(*TD);
        return -1;
    }
    ShowMixResults(records, file1, file2);
    return 0;
}

void TFormMix::ShowMixResults(SOL* const records[], const QString& file1, const QString& file2)
{
    // Each record's table head is the display name of its water; the mixture's head is mixName_.
    records[0]->SetText(PART_CNS, "#head1", QToCp1252(WaterName(file1)));
    records[1]->SetText(PART_CNS, "#head1", QToCp1252(WaterName(file2)));
    records[2]->SetText(PART_CNS, "#head1", mixName_);
    bool written = false;
    int error = 0;
    {
        PAR par;
        par.IncKey("NUMB");
        // The head of the tables is this run's, written before the tables are joined.
        written = WritePunHead("", par) && WriteResultPuns(records, 2, "mix", true, par);
        // errno is taken inside the block, straight after the writes and before the settings
        // object goes out of scope.
        error = errno;
    }
    if (!written) {
        ResetTaskDialog(TD);
        TD->setIcon(QMessageBox::Warning);
        TD->setText(ResultsNotWrittenText(true, error, engl_));
        TD->setStandardButtons(QMessageBox::Ok);
        RunModal(*TD);
        return;
    }
    // The table window opens modally on the temporary folder, so this method returns only when
    // that window is closed.
    TFormTabM tables(this, tmpFolder_, false, true);
    RunModal(tables);
}
