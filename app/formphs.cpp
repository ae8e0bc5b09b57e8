/*
 * Edits the mineral list through two views of one set of rows: rows_ keeps the file order that
 * every write uses, and shown_ maps each check-list item to its row, so sorting changes only
 * shown_. The ticks go from the check list into rows_ and the working copy whenever the list loses
 * focus or the sort changes. Saving copies the working copy on to the run's working list, and also
 * to the configuration list when asked. Resetting rebuilds the configuration list and the working
 * list from the shipped list and reads the working copy again from them. Closing removes the
 * working copy once, guarded by closed_.
 */
#include "formphs.h"

#include "dbprep.h"
#include "formhelp.h"
#include "par.h"
#include "paths.h"
#include "phre.h"
#include "qcp1252.h"
#include "textfile.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"
#include "ui_window.h"
#include "workdb.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <filesystem>

namespace {

// Base size of the window; the maximum lets it grow by 10% in width and 5% in height, e.g. 460 *
// 1.1 = 506 and 530 * 1.05 = 556.5, which becomes 556.
constexpr int kWidth = 460;
constexpr int kHeight = 530;

} // namespace

TFormPhs::TFormPhs(const std::string& versionTag, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPhs"));
    // The tag is limited to 29 characters because it goes into the header of every list file this
    // window writes.
    versionTag_ = versionTag.substr(0, 29);
    ListChanged = false;
    modified_ = false;
    BuildControls();
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(static_cast<int>(kWidth * 1.1), static_cast<int>(kHeight * 1.05));
    resize(kWidth, kHeight);
    if (owner) {
        const QRect r = owner->geometry();
        move(CenteredPos(r.x(), r.y(), r.width(), r.height(), size()));
    }

    {
        PAR par;
        const std::string config = par.Text("DIR_CONFIG");
        const std::string tmp = par.Text("DIR_TMP");
        // The shipped list lies in "LIB" of the program folder.
        DefaultList = JoinPath(JoinPath(par.Text("DIR_CUR"), "LIB"), "phas.ini");
        ConfigList = JoinPath(config, "phas.ini");
        WorkingCopy = JoinPath(config, "phas.tmp");
        WorkingList = JoinPath(tmp, "phas.dat");
        databasePath_ = par.Text("DB_WORK");
        engl_ = par.IsSet("ENGL");
    }
    // The window edits only this copy; the run's working list changes only on Save or Reset.
    CopyList(WorkingList, WorkingCopy);
    // The list opens in file order, matching the unticked sort box.
    ReadMineralListFile(WorkingCopy, false);
    FillMineralList(-1);
    SetPhasesCaptions();
}

TFormPhs::~TFormPhs()
{
    // Removes the working copy only if done() has not already done so.
    if (!closed_)
        FormClose();
}

void TFormPhs::BuildControls()
{
    L2 = new QLabel(this);
    L2->setObjectName(QStringLiteral("L2"));
    L2->setGeometry(12, 8, 300, 20);
    ChSort = new QCheckBox(QStringLiteral("sort"), this);
    ChSort->setObjectName(QStringLiteral("ChSort"));
    ChSort->setGeometry(kWidth - 90, 8, 80, 20);

    LBox = new QListWidget(this);
    LBox->setObjectName(QStringLiteral("LBox"));
    LBox->setGeometry(10, 32, kWidth - 20, 420);
    LBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter see the list losing focus, which is when the ticks are written.
    LBox->installEventFilter(this);

    ChSave = new QCheckBox(this);
    ChSave->setObjectName(QStringLiteral("ChSave"));
    // Right edge fixed at 445; SetPhasesCaptions widens the box for German, e.g. x = 445 - 233 =
    // 212.
    ChSave->setGeometry(445 - 219, 460, 219, 22);

    auto button = [this](const char* name, int x, int width) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 492, width, 28);
        // Without auto-default a focused button does not become the default, so Enter does not
        // press it.
        b->setAutoDefault(false);
        return b;
    };
    BtEnd = button("BtEnd", 10, 110);
    BtHelp = button("BtHelp", 128, 32);
    BtHelp->setText(QStringLiteral("?"));
    BtReset = button("BtReset", kWidth - 215, 95);
    BtSave = button("BtSave", kWidth - 110, 95);

    TD = new QMessageBox(this);
    TD->setObjectName(QStringLiteral("TD"));

    // itemChanged also fires while the list is refilled; FillMineralList blocks signals so a
    // refill does not mark the list modified.
    connect(LBox, &QListWidget::itemChanged, this, [this] { LBoxClickCheck(); });
    connect(ChSort, &QCheckBox::clicked, this, [this] { ChSortClick(); });
    connect(BtSave, &QPushButton::clicked, this, [this] { BtSaveClick(); });
    connect(BtEnd, &QPushButton::clicked, this, [this] { BtEndClick(); });
    connect(BtReset, &QPushButton::clicked, this, [this] { BtResetClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
}

void TFormPhs::SetPhasesCaptions()
{
    const bool e = engl_;
    SetStateCaption(State::Opened);
    L2->setText(Tr(e, "solid phases", "Festphasen"));
    BtEnd->setText(Tr(e, "<< &Back", "<< &Zurück"));
    BtEnd->setToolTip(Tr(e, " Closes the window ", " Schließt das Fenster "));
    BtSave->setText(QStringLiteral("&Save"));
    BtSave->setToolTip(Tr(e, " Saves the mineral list ", " Speichert aktuelle Mineral-Liste "));
    BtReset->setText(QStringLiteral("&Reset"));
    BtReset->setToolTip(Tr(e, " Resets mineral list to default values ", " Mineral-Liste auf Standardwerte zurücksetzen "));
    ChSave->setText(Tr(e, " save changes permanently ", " Änderung dauerhaft speichern "));
    const int w = e ? 219 : 233;
    ChSave->setGeometry(445 - w, ChSave->y(), w, ChSave->height());
    ChSort->setToolTip(Tr(e, " Sort minerals in alphabetical order ", " Sortiert Minerale alphabetisch "));
    SetHintHelp(e, BtHelp);
}

void TFormPhs::SetStateCaption(State state)
{
    const bool e = engl_;
    switch (state) {
    case State::Opened:
        // The opening title gives the number of rows read, which may differ from the count of
        // ticked ones.
        setWindowTitle(Tr(e, "  Mineral Phases", "  Mineralphasen") + QStringLiteral(" (total: %1)").arg(rows_.size()));
        break;
    case State::Modified:
        setWindowTitle(Tr(e, "  Mineral Phases [modified]", "  Mineralphasen [Liste modifiziert]"));
        break;
    case State::Default:
        setWindowTitle(Tr(e, "  Mineral Phases [default list]", "  Mineralphasen [Standardliste]"));
        break;
    case State::Saved:
        setWindowTitle(Tr(e, "  Mineral Phases [list is saved]", "  Mineralphasen [Liste gespeichert]"));
        break;
    }
}

// ---- The list ----------------------------------------------------------------------------------

int TFormPhs::ReadMineralListFile(const std::string& path, bool sorted)
{
    std::vector<std::string> lines;
    // The raw lines come back as well, only to compute the sorted order.
    rows_ = ReadMineralRows(path, &lines);
    if (sorted) {
        shown_ = SortedLineOrder(lines);
    } else {
        // Unsorted: item i shows row i.
        shown_.resize(rows_.size());
        for (size_t i = 0; i < shown_.size(); ++i)
            shown_[i] = static_cast<int>(i);
    }
    return static_cast<int>(rows_.size());
}

void TFormPhs::FillMineralList(int selected)
{
    // Without the blocker each new item's check state would call LBoxClickCheck and set modified_.
    const QSignalBlocker block(LBox);
    LBox->clear();
    for (int index : shown_) {
        const MineralRow& row = rows_[static_cast<size_t>(index)];
        auto* item = new QListWidgetItem(MineralItemText(row), LBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(row.flag == 1 ? Qt::Checked : Qt::Unchecked);
    }
    // A row out of range, e.g. one kept from a longer list before a reset, selects nothing.
    LBox->setCurrentRow(selected >= 0 && selected < LBox->count() ? selected : -1);
}

void TFormPhs::TakeMineralTicks()
{
    // Only items with both a list entry and a mapping are read.
    const int n = std::min(LBox->count(), static_cast<int>(shown_.size()));
    for (int k = 0; k < n; ++k)
        rows_[static_cast<size_t>(shown_[static_cast<size_t>(k)])].flag =
            LBox->item(k)->checkState() == Qt::Checked ? 1 : 2;
}

bool TFormPhs::WriteMineralListFile(const std::string& path)
{
    // Rows are written in file order whatever the shown order.
    if (WriteFileAtomic(path, MineralListText(versionTag_, rows_)))
        return true;
    ReportWriteFailure(path);
    return false;
}

// ---- Messages ----------------------------------------------------------------------------------

int TFormPhs::ShowTD()
{
    TD->adjustSize();
    // Sized first so its size hint is current, then centred on this window.
    TD->move(CenteredPos(x(), y(), width(), height(), TD->sizeHint()));
    return RunModal(*TD);
}

void TFormPhs::ReportWriteFailure(const std::string& path)
{
    ResetTaskDialog(TD);
    TD->setIcon(QMessageBox::Warning);
    TD->setText(Tr(engl_, "The mineral list could not be written:", "Die Mineral-Liste konnte nicht geschrieben werden:"));
    TD->setInformativeText(QPathText(path));
    TD->setStandardButtons(QMessageBox::Ok);
    ShowTD();
}

bool TFormPhs::CopyList(const std::string& from, const std::string& to)
{
    try {
        // Only a filesystem_error is turned into a message and false; any other exception passes
        // on.
        PAR::CopyFile(from, to);
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        ReportWriteFailure(to);
        return false;
    }
}

// ---- Handlers ----------------------------------------------------------------------------------

void TFormPhs::LBoxClickCheck()
{
    // Any tick change counts, even one that undoes an earlier change.
    ListChanged = true;
    modified_ = true;
    SetStateCaption(State::Modified);
}

void TFormPhs::LBoxExit()
{
    TakeMineralTicks();
    WriteMineralListFile(WorkingCopy);
}

void TFormPhs::ChSortClick()
{
    // The ticks shown go to the working copy first, which is then read in the new order.
    LBoxExit();
    // The refill clears the selection.
    ReadMineralListFile(WorkingCopy, ChSort->isChecked());
    FillMineralList(-1);
}

void TFormPhs::SaveMineralList()
{
    ResetTaskDialog(TD);
    TD->setIcon(QMessageBox::Information);
    // Nothing is written unless a tick changed or the permanent box is ticked.
    if (modified_ || ChSave->isChecked()) {
        TakeMineralTicks();
        // Each step stops the save at its first failure, after its own message, leaving modified_
        // set.
        if (!WriteMineralListFile(WorkingCopy) || !CopyList(WorkingCopy, WorkingList))
            return;
        // The run's list has already changed here, so the main window must reload even if the
        // permanent copy then fails.
        ListChanged = true;
        if (ChSave->isChecked() && !CopyList(WorkingCopy, ConfigList))
            return;
        modified_ = false;
        SetStateCaption(State::Saved);
        ResetTaskDialog(TD);
        TD->setIcon(QMessageBox::Information);
        if (ChSave->isChecked()) {
            TD->setText(Tr(engl_, "Mineral List was permanently saved.", "Mineral-Liste wurde dauerhaft gespeichert."));
            TD->setInformativeText(Tr(engl_, "It can be unset at any time by the 'Reset' button.",
                                      "Kann mit Taste 'Reset' jederzeit zurückgesetzt werden."));
        } else {
            TD->setText(Tr(engl_, "Mineral List was saved.", "Mineral-Liste wurde gespeichert."));
            TD->setInformativeText(Tr(engl_, "Changes remain valid until program exit.",
                                      "Änderungen bleiben bis zum Programmende gültig."));
        }
    } else {
        TD->setText(Tr(engl_, "There are no changes to be saved.", "Es gibt keine Änderungen zum Speichern."));
    }
    ShowTD();
}

void TFormPhs::BtSaveClick()
{
    SaveMineralList();
}

int TFormPhs::AskSaveChanges()
{
    ResetTaskDialog(TD);
    TD->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    TD->setText(Tr(engl_, "Save changes ?", "Änderungen speichern ?"));
    return ShowTD();
}

void TFormPhs::BtEndClick()
{
    // An unchanged list closes without a question.
    if (!modified_) {
        accept();
        return;
    }
    switch (AskSaveChanges()) {
    case QMessageBox::Yes:
        // The window closes after the save and its message, whatever their outcome.
        SaveMineralList();
        accept();
        break;
    case QMessageBox::No:
        accept();
        break;
    default:
        break; // Cancel, or the question closed: the window stays open
    }
}

void TFormPhs::BtResetClick()
{
    ResetTaskDialog(TD);
    TD->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    TD->setText(Tr(engl_, "Reset to default values ?", "Auf Standard-Einstellung\nzurücksetzen ?"));
    if (ShowTD() != QMessageBox::Yes)
        return;

    // Kept so the same row stays selected after the list is refilled.
    const int selected = LBox->currentRow();
    // The shipped list replaces the configuration list, so the reset also holds for the next
    // starts.
    if (!CopyIniWithHeader(DefaultList, ConfigList, versionTag_)) {
        ReportWriteFailure(ConfigList);
        return;
    }
    // The runs read only minerals that the working database defines, as at a start; the window
    // then shows the working list it wrote.
    if (PHRE::FilterDataFile(ConfigList, WorkingList, databasePath_) < 0) {
        ReportWriteFailure(WorkingList);
        return;
    }
    ListChanged = true;
    // The working copy follows the filtered list and is read in the current sort order.
    if (!CopyList(WorkingList, WorkingCopy))
        return;
    ReadMineralListFile(WorkingCopy, ChSort->isChecked());
    FillMineralList(selected);
    // The reset list counts as unchanged until the next tick.
    modified_ = false;
    SetStateCaption(State::Default);

    ResetTaskDialog(TD);
    TD->setIcon(QMessageBox::Information);
    TD->setText(Tr(engl_, "Done: Reset to default mineral list.", "Auf Standard-Mineralliste zurückgesetzt."));
    ShowTD();
}

void TFormPhs::BtHelpClick()
{
    ShowHelpTopics(this, {{"Configure mineral list", "Konfiguration Mineralliste", "H_SETT_PHAS"},
                          {"Table of Solubility Products", "Tabelle der Löslichkeitsprodukte", "H_PHAS_TABL"}});
}

void TFormPhs::FormClose()
{
    closed_ = true;
    std::error_code ec;
    // The error_code overload does not throw; a missing file is simply ignored.
    std::filesystem::remove(WorkingCopy, ec);
}

void TFormPhs::done(int result)
{
    // Hiding the window takes the focus from the check list, which writes the working copy: it is
    // removed afterwards.
    QDialog::done(result);
    // Hiding may already have written the copy through the focus-out; removing it afterwards
    // leaves no file behind, and closed_ stops the destructor from repeating it.
    if (!closed_)
        FormClose();
}

void TFormPhs::keyPressEvent(QKeyEvent* event)
{
    // Keys that HandleWindowKey does not take go to the default dialog handling.
    if (!HandleWindowKey(event, {[this] { BtHelpClick(); }, {}}))
        QDialog::keyPressEvent(event);
}

bool TFormPhs::eventFilter(QObject* watched, QEvent* event)
{
    // Skipped after closing so that a late focus-out does not write the removed working copy
    // again.
    if (watched == LBox && event->type() == QEvent::FocusOut && !closed_)
        LBoxExit();
    return QDialog::eventFilter(watched, event);
}
