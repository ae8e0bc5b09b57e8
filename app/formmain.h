// TFormMain: the program's main window. Its construction is the second half of the start: it
// records the versions of the core classes and of the engine in the settings, pushes the settings
// into the core's class-wide switches, builds the working database and the list files, checks that
// the data folder is usable, writes the example waters and embeds the water-analysis editor. It
// holds the menu and the row of seven buttons from which every calculation starts; while a
// calculation or a settings window runs, the editor is hidden and a banner says that the program
// runs. Closing it removes the editor's working copies and ends the program.
#pragma once
#include <QMainWindow>
#include <QString>

#include <functional>
#include <string>

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class TFEdit;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* owner = nullptr);
    ~TFormMain() override;

    // ---- Window operations ----
    QWidget* CreateEditorFrame(QWidget* parent, QWidget* existing, const QString& name);
    void SetMainCaptions();
    void UpdateMainTitle();
    void EnableMainButtons(bool on);
    void EnableMainWindow(bool on);
    void ShowRunBanner(bool on);
    void ResetRunFlags();
    void ResetReactionTemperature();
    bool CheckEditorInput();
    // True when the editor holds edits that no file of the user's keeps: changed since the load, or
    // saved only into a working copy (".tmp.sol"), which the end of the program removes.
    bool HasUnsavedWater() const;
    // The name the user knows the current water by: for a working copy, that of the water it holds
    // the edits of.
    QString UserWaterName() const;
    // Asks whether such edits may be discarded (Yes discards, No keeps them and cancels the
    // command); true when there are none or they may go. A batch run never asks. Asked by the
    // pure-water, buffer and open commands, End and the close box.
    bool MayDiscardWater();
    // The editor reset to pure water, with the run flags (the new-water command without its question).
    void NewPureWater();
    // True when a water was chosen and can be read; `refused` is set when one was chosen but
    // refused (its reason was shown).
    bool OpenInputWater(bool engl, bool* refused = nullptr);
    void ShowInfoForm();
    void ShowMineralPhasesForm();
    void ShowOptionsForm();
    // Enables the commands whose windows exist; the others stay disabled.
    void UpdateCommandStates();

    // ---- Commands ----
    void BtH2OClick();
    void BtOpenClick();
    void BtSaveClick();
    void BtStartClick();
    void MenuCalcClick();
    void MenuBufClick();
    void BtMixClick();
    void BtEndClick();
    void InfoClick();
    void MenuPHSClick();
    void MenuOptClick();
    void FormShow();
    // F1: about window, or in test mode the first test run; Enter: next control. True when handled.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The close clean-up: error.inp, the editor's working copies in the input folder.
    void FormClose();

    // ---- Standard run ----
    void RunCalculation(int mode);
    void RunWaterAnalysis();
    void ShowDetailsForm();
    void MarkBuffClicked();

    // ---- Reactions and target pH ----
    void BtReacClick();
    void MenuPHClick();
    void ShowReactionForm();
    void MarkReacClicked();
    void MarkPhClicked();
    void SetDefaultAcid();
    // The road of the buffer, reactions and target-pH commands: the main buttons (wholeWindow: the
    // editor too) are off while askDialog shows the dialog and a run it asks for (a run mode above
    // 0) goes on; they come back, after putBack (when given) and with the run flags reset, however
    // the command ends; the editor then shows the input water again.
    void RunDialogCommand(bool wholeWindow, const std::function<int()>& askDialog,
                          const std::function<void()>& putBack = {});

    // ---- Built-in test runs (test mode) ----
    void TestRun1();
    void TestRun2();
    void TestRun3();
    // A message to the tester.
    void TestRunMessage(const QString& text);
    // One step: its message; FILENAME := file and NUMB := number where given; the editor reloads
    // the water; then the handler.
    void TestRunStep(const char* message, const char* file, int number, void (TFormMain::*handler)());

    // ---- State ----
    std::string DirCur, DirInp, DirOut, DirTmp, DirConfig, DbName, DbFile, DbWork;
    std::string VersionTag;
    bool Engl = true;
    bool ReactionMode = false;
    bool CheckCharge = false;
    bool CalciteRun = false;
    bool PhFixMode = false;
    bool BatchRun = false;
    bool TestMode = false;
    bool CloseOnShow = false;
    TFEdit* Editor = nullptr;
    // The editor frame as a plain widget (the area hidden while a window runs).
    QWidget* EditorArea = nullptr;

    // ---- Controls ----
    QFrame* PanEd = nullptr;
    QLabel* PanEdCaption = nullptr;
    QFrame* ShapeFile = nullptr;
    QLabel* LInpFile = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton *BtOpen = nullptr, *BtSave = nullptr, *BtH2O = nullptr, *BtMix = nullptr, *BtReac = nullptr,
                *BtStart = nullptr, *BtEnd = nullptr;
    QMenu *MenuFile = nullptr, *MenuRun = nullptr, *Settings = nullptr, *Extra = nullptr;
    QAction *MenuNew = nullptr, *MenuOpen = nullptr, *MenuSave = nullptr;
    QAction *MenuStart = nullptr, *MenuReac = nullptr, *MenuMix = nullptr, *MenuCalc = nullptr;
    QAction *MenuPHS = nullptr, *MenuOpt = nullptr, *MenuPH = nullptr, *MenuBuf = nullptr;
    QAction* Info = nullptr;
    QFileDialog* OpenDialog = nullptr; // built when a file is first opened (FileOpenDialog)
    QMessageBox* TD = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void Construct();
    // Runs a command so that no exception leaves the event handler.
    void Guarded(void (TFormMain::*handler)());
    bool closed_ = false;
    bool shownOnce_ = false;
};

// The title of the main window: "  nerix - " + version.
QString MainTitle(const QString& version);
// The version tag of the configuration lists: "[nerix_" + version + "]", at most 29 characters.
std::string MakeVersionTag(const std::string& version);
// Writes the class names and versions CLAS_01..CLAS_12 into the settings.
void RecordClassVersions(class PAR& par);
// Rewrites the working database DB_WORK from DB_FILE with the nitrogen redox states that the
// settings decouple (NRED_NO_NO2, NRED_NO_N2, NRED_NO_NH4); a failure shows a message over the window.
struct WorkDbFault;
// Writes the working database with the nitrogen switches of the settings; a failure is shown, or,
// when fault is given, put there.
void SetAmmNitDBase(QWidget* window, WorkDbFault* fault = nullptr);
