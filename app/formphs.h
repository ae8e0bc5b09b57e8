// TFormPhs: the mineral-phase settings (Settings > Mineral Phases). It shows the working list of
// the program run (phas.dat of the temporary folder) as a check list, one mineral per line with
// its formula: a ticked mineral is a main phase of the engine runs (it may precipitate or
// dissolve), an unticked one an extra phase (only its saturation index is listed). The user sorts
// the list, saves it for the program run or also into the configuration list (the list of the
// next starts), or resets it to the shipped list. The window computes nothing: its whole effect
// lies in the list files; ListChanged tells the main window to reload the edited water.
//
// While the window is open its working copy phas.tmp in the configuration folder holds the list
// with the ticks last shown; it is removed when the window closes.
#pragma once
#include "phaselist.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QPushButton;

class TFormPhs : public QDialog {
    Q_OBJECT
public:
    TFormPhs(const std::string& versionTag, QWidget* owner);
    ~TFormPhs() override;

    // Read by the main window after the window closed: a tick changed, or the list was saved or
    // reset.
    bool ListChanged = false;

    // ---- Handlers ----
    void LBoxClickCheck();
    void LBoxExit();
    void ChSortClick();
    void BtSaveClick();
    void BtEndClick();
    void BtResetClick();
    void BtHelpClick();
    void FormClose();

    // ---- The list ----
    // Reads the rows of a list file, in file order or sorted; returns their number.
    int ReadMineralListFile(const std::string& path, bool sorted);
    // Fills the check list from the rows and selects the item (-1: none).
    void FillMineralList(int selected);
    // The ticks of the check list into the rows.
    void TakeMineralTicks();
    // Writes the rows in file order; false (after a message) when the file cannot be written.
    bool WriteMineralListFile(const std::string& path);

    // ---- Paths ----
    std::string DefaultList, ConfigList, WorkingCopy, WorkingList;

    // ---- Controls ----
    QListWidget* LBox = nullptr;
    QCheckBox* ChSort = nullptr;
    QCheckBox* ChSave = nullptr;
    QPushButton *BtSave = nullptr, *BtReset = nullptr, *BtEnd = nullptr, *BtHelp = nullptr;
    QLabel* L2 = nullptr;
    QMessageBox* TD = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetPhasesCaptions();
    void SaveMineralList();
    int AskSaveChanges();
    // Resets the task dialog and shows it centred on the window; returns the button pressed.
    int ShowTD();
    void ReportWriteFailure(const std::string& path);
    bool CopyList(const std::string& from, const std::string& to);

    enum class State { Opened, Modified, Default, Saved };
    void SetStateCaption(State state);

    std::string versionTag_;
    std::string databasePath_;
    bool engl_ = true;
    bool modified_ = false;
    bool closed_ = false;
    std::vector<MineralRow> rows_; // in file order
    std::vector<int> shown_;       // file index of each check-list item
};
