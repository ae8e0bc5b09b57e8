// The main window: its construction on a fresh start (title, class and engine versions, example
// waters), its keys, its commands, the clean-up at close, and the start-up of the program.
#include "formmain.h"
#include "formzero.h"
#include "fedit.h"
#include <QLineEdit>
#include "helppages.h"
#include "../services/ui_test_helpers.h"
#include "mainwin_fixture.h"
#include "numfmt.h"
#include "rundriver.h"
#include "start_saves_only.h"
#include "test_files.h"
#include "par.h"
#include "startup.h"
#include "textfile.h"
#include "test_start_program.h"

#include <QAction>
#include <functional>
#include <memory>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

using MainWindowTest = FreshStart;

// Writes a tiny file and replaces any earlier content; the tests use it to create files that the
// code must keep or remove, and to put a file where a folder is expected.
void Touch(const fs::path& p)
{
    std::ofstream(p) << "x\r\n";
}

TEST_F(MainWindowTest, FreshStartRecordsVersionsAndWritesTheExampleWaters)
{
    TFormMain w;
    // The title and the tag both come from version 8.8.5; MakeVersionTag and MainTitle are tested
    // on their own further down.
    EXPECT_EQ(w.windowTitle(), "  nerix - 8.8.5");
    EXPECT_EQ(w.VersionTag, "[nerix_8.8.5]");
    EXPECT_TRUE(w.Engl);
    EXPECT_FALSE(w.TestMode);
    EXPECT_FALSE(w.CloseOnShow);

    // Each row gives a parameter key, the class name stored as its text and the class version
    // stored as its value, twelve classes in all.
    struct Row {
        const char* key;
        const char* name;
        double version;
    } rows[] = {{"CLAS_01", "TOOLS", 0.93},   {"CLAS_02", "PAR", 1.15},     {"CLAS_03", "SP", 2.38},
                {"CLAS_04", "SOL", 4.16},     {"CLAS_05", "SOLS", 1.91},    {"CLAS_06", "PHRE", 2.04},
                {"CLAS_07", "PHRESOL", 3.25}, {"CLAS_08", "SDATA", 0.31},   {"CLAS_09", "SDATA_E", 0.78},
                {"CLAS_10", "SDATA_P", 0.6},  {"CLAS_11", "SDATA_R", 0.8},  {"CLAS_12", "DDAT", 0.84}};
    PAR par;
    for (const Row& r : rows) {
        // GetStr returns a C string, so the names are compared by content with EXPECT_STREQ.
        EXPECT_STREQ(par.GetStr(r.key), r.name) << r.key;
        EXPECT_DOUBLE_EQ(par.GetVal(r.key), r.version) << r.key;
    }
    // Only the presence of the engine version is checked, not its value.
    ASSERT_NE(par.GetStr("PHRE3"), nullptr);
    EXPECT_STRNE(par.GetStr("PHRE3"), "");
    // The parameter file holds them, too (text of the class unquoted, engine version quoted).
    std::vector<std::string> lines;
    // The parameter file is read back to show that the values in memory were also written to disk.
    ReadTextLines(PAR::ParFile(), lines);
    bool clas = false, phre = false;
    for (const std::string& l : lines) {
        // The line is tab-separated: key, version, then the class name without quotes.
        clas = clas || l == "CLAS_07\t3.25\tPHRESOL";
        // "PHRE3", a tab and the opening quote come to 7 characters, so more than 9 means at least
        // three characters after the opening quote.
        phre = phre || (l.rfind("PHRE3\t\"", 0) == 0 && l.size() > 9);
    }
    EXPECT_TRUE(clas);
    EXPECT_TRUE(phre);

    const fs::path inp = DataDir() / "INP";
    // A fresh start is expected to write all nine example waters into the INP folder of the data
    // folder.
    for (const char* f : {"new.sol", "H2O.sol", "seawater.sol", "gw.sol", "mine.sol", "heap.sol", "ib.sol",
                          "calcite-1.sol", "C10.sol"})
        EXPECT_TRUE(fs::is_regular_file(inp / f)) << f;
}

// ENGL is set before each window is built, and each language gets a new window.
TEST_F(MainWindowTest, CaptionsMenuAndCommandStatesInBothLanguages)
{
    for (bool engl : {true, false}) {
        {
            PAR par;
            par.SetVal("ENGL", engl ? 1 : 0);
        }
        TFormMain w;
        EXPECT_EQ(w.BtEnd->text(), engl ? "&End" : "&Ende");
        EXPECT_EQ(w.BtStart->text(), "&Start");
        EXPECT_EQ(w.PanEdCaption->text(),
                  engl ? "Program runs. Please wait ..." : "Programm rechnet. Bitte warten ...");
        EXPECT_EQ(w.MenuRun->title(), engl ? "Run" : "Berechnung");
        // In both languages the Start menu command shows the same text as the Start button's
        // tooltip.
        EXPECT_EQ(w.MenuStart->text(), w.BtStart->toolTip());
        EXPECT_EQ(w.MenuNew->text(), engl ? "Reset solution to \"pure H2O\"" : "Zurücksetzen Inputwasser auf H2O");
        EXPECT_EQ(w.MenuFile->title(), "File");
        EXPECT_EQ(w.Info->text(), "Info");
        EXPECT_EQ(w.MenuPHS->text(), engl ? "Mineral Phases" : "Mineralphasen");
        EXPECT_EQ(w.MenuOpt->text(), engl ? "EC and Redox" : "LF und Redox");
        // On a fresh start every calculation command is enabled.
        for (QAction* a : {w.MenuPHS, w.MenuOpt, w.MenuBuf, w.MenuCalc, w.MenuMix, w.MenuReac, w.MenuPH})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(w.BtReac->isEnabled());
        EXPECT_TRUE(w.BtMix->isEnabled());
        EXPECT_TRUE(w.BtOpen->isEnabled());
        EXPECT_TRUE(w.BtEnd->isEnabled());
        EXPECT_TRUE(w.Info->isEnabled());
    }
}

TEST_F(MainWindowTest, F1OpensTheAboutWindowOnlyOutsideTestMode)
{
    {
        TFormMain w;
        // ModalLog records the object name and title of each modal window and closes it at once,
        // so F1 does not block.
        ModalLog log;
        // FormKeyDown returns true only for keys it handles; F2 and F3 are not handled here and
        // return false.
        EXPECT_TRUE(w.FormKeyDown(Qt::Key_F1, Qt::NoModifier));
        ASSERT_EQ(log.names.size(), 1u);
        EXPECT_EQ(log.names[0], "FormInfo");
        EXPECT_EQ(log.titles[0], " Info");
        // The window is back afterwards.
        EXPECT_TRUE(w.BtOpen->isEnabled());
        EXPECT_FALSE(w.EditorArea->isHidden());
        EXPECT_FALSE(w.FormKeyDown(Qt::Key_F2, Qt::NoModifier));
        EXPECT_FALSE(w.FormKeyDown(Qt::Key_F3, Qt::NoModifier));
    }
    {
        PAR par;
        par.SetVal("TEST", 1);
    }
    TFormMain w;
    // With TEST at 1 the same key must not open the about window at all.
    ModalLog log; // in test mode F1 starts the first test run (its own test reads what that does)
    EXPECT_TRUE(w.FormKeyDown(Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "FormInfo"), 0);
}

TEST_F(MainWindowTest, EnterMovesTheFocusToTheNextControl)
{
    TFormMain w;
    w.show();
    // The window has to be active for focusWidget to report the focus that setFocus gave.
    QApplication::setActiveWindow(&w);
    w.Editor->EdpH->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.Editor->EdpH);
    QTest::keyClick(w.Editor->EdpH, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w.Editor->EdpH);
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}

TEST_F(MainWindowTest, RunBannerAndButtonsWhileAWindowRuns)
{
    TFormMain w;
    // pERR.txt in the temporary folder is created so the test can show that disabling the main
    // window deletes it.
    const fs::path perr = fs::path(w.DirTmp) / "pERR.txt";
    Touch(perr);
    // Disabling hides the editor, disables the seven buttons and is expected to remove pERR.txt;
    // enabling undoes the first two.
    w.EnableMainWindow(false);
    EXPECT_TRUE(w.EditorArea->isHidden());
    for (QPushButton* b : {w.BtOpen, w.BtSave, w.BtH2O, w.BtMix, w.BtReac, w.BtStart, w.BtEnd})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(fs::exists(perr));
    w.EnableMainWindow(true);
    EXPECT_FALSE(w.EditorArea->isHidden());
    EXPECT_TRUE(w.BtOpen->isEnabled());
    EXPECT_TRUE(w.BtEnd->isEnabled());
    // The banner shows the input file label and its frame, and false hides them again.
    w.ShowRunBanner(true);
    EXPECT_FALSE(w.LInpFile->isHidden());
    EXPECT_FALSE(w.ShapeFile->isHidden());
    w.ShowRunBanner(false);
    EXPECT_TRUE(w.LInpFile->isHidden());
}

TEST_F(MainWindowTest, RunFlagsAndReactionTemperatureAreReset)
{
    {
        PAR par;
        // All six flags are set to 1 and REA_T to 40, so each reset has to clear a value that is
        // really set.
        for (const char* k : {"PCO2", "IS_PE_FIX", "IS_PH_FIX", "IS_REAC_CLICK", "IS_BUFF_CLICK", "IS_PH_CLICK"})
            par.SetVal(k, 1);
        par.SetVal("REA_T", 40);
    }
    TFormMain w;
    w.ResetRunFlags();
    w.ResetReactionTemperature();
    PAR par;
    for (const char* k : {"PCO2", "IS_PE_FIX", "IS_PH_FIX", "IS_REAC_CLICK", "IS_BUFF_CLICK", "IS_PH_CLICK"})
        EXPECT_EQ(par.GetVal(k), 0) << k;
    EXPECT_EQ(par.GetVal("REA_T"), -1);
    // GetVal2 reads the second value of PCO2, which the resets must leave at 3.408.
    EXPECT_EQ(par.GetVal2("PCO2"), 3.408); // the pCO2 itself stays
}

TEST_F(MainWindowTest, CloseRemovesTheWorkingCopiesAndTheEnginesErrorFileOnly)
{
    struct Case {
        const char* file;
        bool removed;
    } cases[] = {{"water.tmp.sol", true}, {"new.tmp1.sol", false}, {"new.tmp.sol", false},
                 {"water.sol", false},    {"new.sol", false},      {"newer.tmp.txt", false},
                 {"new.tmpx.txt", false}, {"tmp.sol.bak", false}};
    // nerix started from a folder with a file of the user's named like the engine's error file:
    // that file stays; the engine's own in the temporary folder goes.
    const fs::path cwd = fs::current_path();
    // The process's current folder becomes root, so a file named error.inp there belongs to the
    // user; the current folder is restored once the window is closed.
    fs::current_path(root);
    Touch(root / "error.inp");
    TFormMain w;
    const fs::path inp(w.DirInp);
    // Every file except water.tmp.sol is created by the test; water.tmp.sol must come only from
    // the save below, so it is the one working copy of this run.
    for (const Case& c : cases)
        if (std::string(c.file) != "water.tmp.sol")
            Touch(inp / c.file);
    Touch(fs::path(w.DirTmp) / "error.inp");
    // The one working copy that nerix wrote (water.tmp.sol) goes; files of the user's named like
    // working copies (new.tmp1.sol, new.tmp.sol) stay.
    fs::copy_file(inp / "gw.sol", inp / "water.sol", fs::copy_options::overwrite_existing);
    {
        PAR par;
        par.SetStr("FILENAME", "water.sol");
    }
    w.Editor->LoadSolution();
    w.Editor->EcNa->setEditText("100");
    w.Editor->EcChange(w.Editor->EcNa);
    // After Na is changed, SaveSolution(0) is expected to write the working copy water.tmp.sol
    // that closing then removes.
    ASSERT_TRUE(w.Editor->SaveSolution(0));
    // Every question asked while closing is answered Yes, which agrees to drop the unsaved edits.
    ScopedModalRunner discard([](QDialog&) { return int(QMessageBox::Yes); });
    w.close();
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(root / "error.inp"));
    EXPECT_FALSE(fs::exists(fs::path(w.DirTmp) / "error.inp"));
    // Of all the cases, only water.tmp.sol is expected to be gone.
    for (const Case& c : cases)
        EXPECT_EQ(!fs::exists(inp / c.file), c.removed) << c.file;
}

// A water opened from a folder of the user's and changed before a run: its working copy goes
// when nerix closes; a file of the user's with a like name stays.
TEST_F(MainWindowTest, CloseRemovesTheWorkingCopiesWrittenOutsideTheInputFolder)
{
    // A user folder outside the data folder, whose name has a blank and a non-ASCII character.
    const fs::path own = root / "Eigene W\xC3\xA4sser";
    fs::create_directories(own);
    // A user's file named like a working copy that is there before nerix starts; it must survive
    // the close.
    Touch(own / "brunnen.tmp.sol");
    TFormMain w;
    ASSERT_TRUE(w.Editor);
    fs::copy_file(fs::path(w.DirInp) / "seawater.sol", own / "see.sol");
    {
        PAR par;
        par.SetStr("FILENAME", "see.sol");
        // DIR_INP points at the user's folder, so the working copy is written beside see.sol as
        // see.tmp.sol.
        par.SetStr("DIR_INP", own.string());
    }
    w.Editor->LoadSolution();
    w.Editor->EcNa->setEditText("10000");
    w.Editor->EcChange(w.Editor->EcNa);
    ASSERT_TRUE(w.Editor->SaveSolution(0));
    ASSERT_TRUE(fs::exists(own / "see.tmp.sol"));
    {
        // The edits kept only in the working copy go when the user agrees.
        ScopedModalRunner yes([](QDialog&) { return int(QMessageBox::Yes); });
        w.close();
    }
    EXPECT_FALSE(fs::exists(own / "see.tmp.sol"));
    EXPECT_TRUE(fs::exists(own / "see.sol"));
    EXPECT_TRUE(fs::exists(own / "brunnen.tmp.sol"));
}

// Only the working copies that a silent save of this run wrote are working copies. A file of the
// user's, whatever its name, is opened as it stands (nothing to save), is never written over by a
// Start, is the name that a save proposes, and stays when nerix ends; the working copy of its
// edits goes.
TEST_F(MainWindowTest, AUsersFileOfAnyNameIsNeverTakenForAWorkingCopy)
{
    // The run windows are swapped for ones that only save on Start, so no calculation runs; the
    // earlier set is put back at the end of the test.
    const StandardRunWindows before = SetStandardRunWindows(StartThatOnlySaves());
    // The working copy's name is the water's stem plus ".tmp.sol" (Probe.tmp2.sol gives
    // Probe.tmp2.tmp.sol); when the user already has lake.tmp.sol, the copy becomes lake.tmp1.sol.
    struct Case {
        const char* file;   // the user's water
        const char* beside; // a file of the user's under the name of its working copy
        const char* copy;   // the working copy of a Start
    } cases[] = {
        {"Probe.tmp2.sol", nullptr, "Probe.tmp2.tmp.sol"},
        {"Probe.tmp.sol", nullptr, "Probe.tmp.tmp.sol"},
        {"new.tmp1.sol", nullptr, "new.tmp1.tmp.sol"},
        {"lake.sol", "lake.tmp.sol", "lake.tmp1.sol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new window for each case, because each case ends by closing its window.
        auto w = std::make_unique<TFormMain>();
        const fs::path inp(w->DirInp);
        fs::copy_file(inp / "gw.sol", inp / c.file);
        // The bytes are kept to prove that neither the Start nor the close writes over the user's
        // file.
        const std::string bytes = FileBytes(inp / c.file);
        if (c.beside)
            fs::copy_file(inp / "seawater.sol", inp / c.beside);
        const std::string besideBytes = c.beside ? FileBytes(inp / c.beside) : std::string();
        QStringList questions;
        QString proposed;
        // The save dialog records the file it proposes and is cancelled, the open dialog selects
        // the user's file, and each message box text is collected and answered Yes.
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                if (fd->acceptMode() == QFileDialog::AcceptSave) {
                    proposed = fd->selectedFiles().value(0);
                    return int(QDialog::Rejected);
                }
                fd->selectFile(QString::fromStdString((inp / c.file).string()));
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                questions << box->text();
            return int(QMessageBox::Yes);
        });
        w->BtOpenClick();
        EXPECT_EQ(Str("FILENAME"), c.file);
        // A file that has just been opened has nothing to save.
        EXPECT_FALSE(w->HasUnsavedWater());
        w->Editor->EcCa->setEditText("40");
        w->Editor->EcChange(w->Editor->EcCa);
        // Start with an edit must ask nothing and leave the user's file as it was, and FILENAME
        // switches to the working copy.
        w->BtStartClick();
        EXPECT_TRUE(questions.isEmpty()) << questions.join("|").toStdString();
        EXPECT_EQ(FileBytes(inp / c.file), bytes);
        if (c.beside) {
            EXPECT_EQ(FileBytes(inp / c.beside), besideBytes);
        }
        EXPECT_EQ(Str("FILENAME"), c.copy);
        EXPECT_TRUE(w->HasUnsavedWater()); // the edits are only in the working copy
        // Save proposes the user's own file and not the working copy; the dialog is cancelled, so
        // nothing is written.
        w->BtSaveClick();
        EXPECT_EQ(proposed.toStdString(), (inp / c.file).string());
        w->close();
        // Closing asks exactly one question, which names the stem (Probe.tmp2.sol gives
        // Probe.tmp2); answering Yes removes the working copy and leaves the user's files as they
        // were.
        ASSERT_EQ(questions.size(), 1);
        const std::string stem = fs::path(c.file).stem().string();
        EXPECT_TRUE(questions[0].startsWith(QString::fromStdString("The water \"" + stem + "\" has changes")))
            << questions[0].toStdString();
        EXPECT_FALSE(fs::exists(inp / c.copy));
        EXPECT_EQ(FileBytes(inp / c.file), bytes);
        if (c.beside) {
            EXPECT_EQ(FileBytes(inp / c.beside), besideBytes);
        }
    }
    SetStandardRunWindows(before);
}

TEST_F(MainWindowTest, SizeLimitsAfterTheFirstShowOnlyWhenTheWindowFitsItsScreen)
{
    TFormMain w;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    w.show();
    const QSize s = w.size();
    // Limits are checked only when the whole frame fits the available screen area; the minimum is
    // the shown size, and the maximum is 110 % of the width and 105 % of the height, truncated
    // (800 by 600 gives 880 by 630).
    if (screen.contains(w.frameGeometry())) {
        EXPECT_EQ(w.minimumSize(), s);
        EXPECT_EQ(w.maximumWidth(), static_cast<int>(s.width() * 1.1));
        EXPECT_EQ(w.maximumHeight(), static_cast<int>(s.height() * 1.05));
    } else {
        // The window had to be fitted to the screen: no size limits.
        EXPECT_EQ(w.maximumWidth(), QWIDGETSIZE_MAX);
        // QWIDGETSIZE_MAX on both axes means the width and height are not limited.
        EXPECT_EQ(w.maximumHeight(), QWIDGETSIZE_MAX);
    }
}

TEST_F(MainWindowTest, DisplayNumbersTakeTheUsersDecimalSeparator)
{
    {
        // Each window is built while its Qt locale is in force: German gives a comma and English
        // gives a point.
        ScopedQtLocale german(true);
        TFormMain w;
        EXPECT_EQ(numfmt::UserDecimalSeparator(), ',');
    }
    ScopedQtLocale english(false);
    TFormMain w;
    EXPECT_EQ(numfmt::UserDecimalSeparator(), '.');
}

TEST_F(MainWindowTest, OpenCommandStoresTheChosenWaterAndCancelKeepsIt)
{
    const fs::path other = root / "other folder";
    fs::create_directories(other);
    TFormMain w;
    fs::copy_file(fs::path(w.DirInp) / "gw.sol", other / "my water.sol");
    // Sets values that opening a water must reset: PCO2 and IS_PH_CLICK to 0, and REA_T to -1.
    auto flagsSet = [] {
        PAR par;
        par.SetVal("PCO2", 1);
        par.SetVal("IS_PH_CLICK", 1);
        par.SetVal("REA_T", 30);
    };
    auto flagsReset = [] {
        PAR par;
        return par.GetVal("PCO2") == 0 && par.GetVal("IS_PH_CLICK") == 0 && par.GetVal("REA_T") == -1;
    };
    // Builds a dialog answer: an empty name cancels the file dialog, any other name is selected
    // and accepted, and every other dialog is accepted.
    auto answer = [&](const QString& file) {
        return [file](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                if (file.isEmpty())
                    return int(QDialog::Rejected);
                fd->selectFile(file);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Accepted);
        };
    };
    flagsSet();
    {
        ScopedModalRunner runner(answer(QString::fromStdString((other / "my water.sol").string())));
        w.BtOpenClick();
    }
    // The file name and its folder are stored separately, and the current folder becomes DirCur.
    EXPECT_EQ(Str("FILENAME"), "my water.sol");
    EXPECT_EQ(Str("DIR_INP"), other.string());
    EXPECT_TRUE(flagsReset());
    EXPECT_EQ(fs::current_path(), fs::path(w.DirCur));

    // Cancelling the dialog keeps the stored water but still resets the run flags.
    flagsSet();
    {
        ScopedModalRunner runner(answer(QString()));
        w.BtOpenClick();
    }
    EXPECT_EQ(Str("FILENAME"), "my water.sol");
    EXPECT_TRUE(flagsReset());
}

// A working database that cannot be made is one message, naming the file and why, and the window
// closes when first shown: no later step reports what only follows from it.
TEST_F(MainWindowTest, AWorkingDatabaseThatCannotBeMadeIsOneMessageAndTheWindowCloses)
{
    namespace fs = std::filesystem;
    // A program folder whose name has a non-ASCII character; its LIB holds only the base database,
    // so any add-on database is missing there.
    const fs::path program = root / "program folder ä";
    fs::create_directories(program / "LIB");
    fs::copy_file(fs::path(NERIX_BUILD_DIR) / "LIB" / "wateq4f.dat", program / "LIB" / "wateq4f.dat");
    const std::string tmp = (DataDir() / "TEMP").string();
    struct Case {
        const char* what;
        std::function<void(PAR&)> set;
        std::string file;
        const char *english, *german;
    };
    // The three causes: a base database (BDAT) that is not in the build's LIB, an add-on
    // (DB_ADD_MET set to 1) missing beside the base, and a DB_FILE in a folder that does not
    // exist.
    const Case cases[] = {
        {"no base database", [](PAR& par) { par.SetStr("BDAT", "no_such_database.dat"); },
         (fs::path(NERIX_BUILD_DIR) / "LIB" / "no_such_database.dat").string(), "does not exist.", "existiert nicht."},
        {"an add-on missing beside the base",
         [&](PAR& par) {
             par.SetStr("DIR_CUR", program.string());
             par.SetVal("DB_ADD_ADD", 0);
             par.SetVal("DB_ADD_MET", 1);
         },
         (program / "LIB" / "a_met.dat").string(), "does not exist.", "existiert nicht."},
        {"a database that cannot be written",
         [&](PAR& par) { par.SetStr("DB_FILE", tmp + "/no folder/db_0.dat"); }, tmp + "/no folder/db_0.dat",
         "cannot be written.", "kann nicht geschrieben werden."},
    };
    // Each cause runs in both languages, so there are six starts in all.
    for (const bool engl : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (engl ? "" : " (German)"));
            // The lock is released and the settings start again, so each case begins from fresh
            // parameters before its own values are set.
            ReleaseDataFolderLock();
            InitSettings(NERIX_BUILD_DIR);
            {
                PAR par;
                par.SetVal("ENGL", engl ? 1 : 0);
                c.set(par);
            }
            QStringList messages;
            std::unique_ptr<TFormMain> w;
            {
                // Only the window's construction is watched; each message box is recorded and
                // rejected.
                ScopedModalRunner runner([&](QDialog& d) {
                    if (auto* box = qobject_cast<QMessageBox*>(&d))
                        messages << box->text();
                    return int(QDialog::Rejected);
                });
                w = std::make_unique<TFormMain>();
            }
            EXPECT_TRUE(w->CloseOnShow);
            // Exactly one message: the file named in quotes as %1 and the reason in the user's
            // language as %2.
            ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
            const QString expected =
                engl ? QString("ERROR: the working database could not be made.\n\n\"%1\"\n%2\n\nnerix closes.")
                     : QString("FEHLER: die Arbeitsdatenbank konnte nicht erstellt werden.\n\n\"%1\"\n%2\n\n"
                               "nerix wird beendet.");
            EXPECT_EQ(messages[0], expected.arg(QString::fromStdString(c.file), QString::fromUtf8(engl ? c.english : c.german)));
            // With CloseOnShow set, the first show is expected to close the window again.
            w->show();
            QCoreApplication::processEvents();
            EXPECT_FALSE(w->isVisible());
            // The window is destroyed and the lock released before the next case calls
            // InitSettings.
            w.reset();
            ReleaseDataFolderLock();
        }
    }
}

// Each Alt+letter of the main window runs exactly one command: the menu command that holds it, or
// the end button. A letter claimed twice would run nothing ("Ambiguous shortcut overload").
TEST_F(MainWindowTest, EachAltLetterRunsExactlyOneCommand)
{
    TFormMain w;
    w.show();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    std::map<std::string, int> fired;
    // Each named action counts its triggers and each button counts its clicks, keyed by object
    // name, so a key that fires two commands or none shows up in the map.
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            QObject::connect(a, &QAction::triggered, &w, [&fired, a] { ++fired[a->objectName().toStdString()]; });
    for (QPushButton* b : w.findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, &w, [&fired, b] { ++fired[b->objectName().toStdString()]; });
    // Alt with each letter against the one command it must run; Alt+E is the end button and not a
    // menu command.
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_H, "MenuNew"},   {Qt::Key_O, "MenuOpen"}, {Qt::Key_V, "MenuSave"}, {Qt::Key_S, "MenuStart"},
        {Qt::Key_R, "MenuReac"},  {Qt::Key_M, "MenuMix"},  {Qt::Key_C, "MenuCalc"}, {Qt::Key_P, "MenuPH"},
        {Qt::Key_B, "MenuBuf"},   {Qt::Key_E, "BtEnd"}};
    for (const auto& [key, command] : keys) {
        fired.clear();
        ModalLog log; // the windows the commands open are closed at once
        // The key goes to the widget that has the focus, or to the window when no widget has it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(focus, key, Qt::AltModifier);
        // A button's own letter clicks it after its press animation.
        for (int i = 0; i < 50 && fired.empty(); ++i)
            QTest::qWait(10);
        // After the first command fires (or 50 waits of 10 ms pass), a further 150 ms lets any
        // second firing be counted.
        QTest::qWait(150);
        EXPECT_EQ(fired, (std::map<std::string, int>{{command, 1}})) << "Alt+" << char(key);
        // The window is made active again, because a window opened by the command may have taken
        // the active state.
        QApplication::setActiveWindow(&w);
    }
    EXPECT_FALSE(w.isVisible()); // Alt+E ended the program's window
}

TEST(GuardedHandler, AnExceptionBecomesAMessageInTheUsersLanguage)
{
    for (bool engl : {true, false}) {
        QStringList texts;
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                texts.append(box->text() + "|" + box->informativeText());
            return int(QDialog::Accepted);
        });
        // GuardHandler returns false when the callable throws and true when it does not; only the
        // throwing call shows a message, with the exception's text as the informative text.
        EXPECT_FALSE(GuardHandler(engl, [] { throw std::runtime_error("disk full"); }));
        EXPECT_TRUE(GuardHandler(engl, [] {}));
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0], engl ? "The command could not be completed.|disk full"
                                 : "Der Befehl konnte nicht ausgeführt werden.|disk full");
    }
}

TEST_F(MainWindowTest, ScreenshotWithTheSeaWater)
{
    {
        PAR par;
        par.SetStr("FILENAME", "seawater.sol");
    }
    TFormMain w;
    w.show();
    const QString file = QString(NERIX_BUILD_DIR) + "/mainwin_seawater.png";
    EXPECT_TRUE(w.grab().save(file));
    // And while a run goes on: the banner with the input file instead of the editor.
    w.EnableMainWindow(false);
    w.LInpFile->setText("seawater");
    w.ShowRunBanner(true);
    EXPECT_TRUE(w.grab().save(QString(NERIX_BUILD_DIR) + "/mainwin_running.png"));
    w.EnableMainWindow(true);
}

TEST(SplashWindow, ShowsTheProgramsName)
{
    TFormZero z;
    z.SetColour(QColor(0, 64, 128));
    EXPECT_EQ(z.L1->text(), "nerix ");
    EXPECT_TRUE(z.grab().save(QString(NERIX_BUILD_DIR) + "/splash.png"));
    // Only the horizontal bits of the alignment are compared, so vertical alignment does not
    // matter.
    EXPECT_EQ(z.L1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(z.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(z.windowFlags() & Qt::FramelessWindowHint);
}

TEST(VersionTag, IsCutToTwentyNineCharacters)
{
    // The tag wraps the version in "[nerix_" and "]", and a version of 40 digits gives a tag cut
    // to 29 characters.
    EXPECT_EQ(MakeVersionTag("8.8.5"), "[nerix_8.8.5]");
    EXPECT_EQ(MakeVersionTag(std::string(40, '9')).size(), 29u);
    EXPECT_EQ(MainTitle("8.8.5"), "  nerix - 8.8.5");
}

using StartUpTest = FreshStart;

// A program folder without the template: no window is returned, both global window pointers stay
// null, and the one message names kv.ini.
TEST_F(StartUpTest, MissingTemplateShowsAReadableMessageAndOpensNoWindow)
{
    const fs::path prog = root / "prog";
    fs::create_directories(prog);
    QStringList texts;
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            texts.append(box->text());
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(StartProgram(prog.string()), nullptr);
    EXPECT_EQ(FormMain, nullptr);
    EXPECT_EQ(FormZero, nullptr);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(texts[0].trimmed().isEmpty());
    EXPECT_TRUE(texts[0].contains("kv.ini")) << texts[0].toStdString();
}

TEST_F(StartUpTest, DataFolderThatCannotBeMadeShowsTheFolderError)
{
    const fs::path blocker = root / "blocked";
    // HOME points at a plain file, so the data folder under it cannot be made, and the single
    // message carries ERROR 101.
    Touch(blocker); // a file where the home folder should be
    Save("HOME", blocker.string().c_str());
    QStringList texts;
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            texts.append(box->text());
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(StartProgram(NERIX_BUILD_DIR), nullptr);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("ERROR 101:")) << texts[0].toStdString();
}

// What the user sees when the data folder cannot be nerix's for this run: another nerix holds it,
// or its temporary folder is a link to a folder of the user's. The boxes are saved as pictures to
// look at.
TEST_F(StartUpTest, RefusedDataFolderShowsWhyAndOpensNoWindow)
{
    // Two refusals in turn: first the data folder is locked by another holder, then its TEMP is a
    // link to the user's Documents.
    const fs::path other = root / "other";
    const fs::path tmp = other / "nerix" / "TEMP";
    const fs::path docs = other / "Documents";
    fs::create_directories(tmp);
    Save("HOME", other.string().c_str());
    QStringList texts;
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            texts.append(box->text());
            box->show();
            QApplication::processEvents();
            box->grab().save(QString(NERIX_BUILD_DIR) + "/start_refused_" + QString::number(texts.size()) + ".png");
        }
        return int(QDialog::Accepted);
    });
    {
        // The lock is taken in this process without waiting and held until the end of the block,
        // which covers the whole first StartProgram call.
        QLockFile held(QString::fromStdString((other / "nerix" / "nerix.lock").string()));
        ASSERT_TRUE(held.tryLock(0));
        EXPECT_EQ(StartProgram(NERIX_BUILD_DIR), nullptr);
    }
    EXPECT_EQ(FormMain, nullptr);
    EXPECT_EQ(FormZero, nullptr);
    // TEMP is replaced by a link to Documents; the start must refuse, leave thesis.txt in place
    // and write no nerix.par through the link.
    fs::remove_all(tmp);
    fs::create_directories(docs);
    Touch(docs / "thesis.txt");
    fs::create_directory_symlink(docs, tmp);
    EXPECT_EQ(StartProgram(NERIX_BUILD_DIR), nullptr);
    EXPECT_TRUE(fs::exists(docs / "thesis.txt"));
    // One message for each refusal, in the order the refusals happened.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("nerix is already running with the data folder " +
                                  QString::fromStdString((other / "nerix").string())))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("is a link to the folder " + QString::fromStdString(docs.string())))
        << texts[1].toStdString();
    EXPECT_FALSE(fs::exists(docs / "nerix.par"));
}

TEST_F(StartUpTest, NormalStartGivesTheMainWindowAndDropsTheSplash)
{
    TFormMain* w = StartProgram(NERIX_BUILD_DIR);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FormMain, w);
    EXPECT_EQ(FormZero, nullptr);
    EXPECT_EQ(w->windowTitle(), "  nerix - 8.8.5");
    // The editor shows the current water.
    ASSERT_NE(w->Editor, nullptr);
    EXPECT_EQ(w->Editor->EdInpFile->text(), "H2O");
    EXPECT_EQ(w->Editor->objectName(), "FEdit");
    // The window is deleted and the global pointer cleared, so later tests do not see a pointer to
    // a deleted window.
    delete w;
    FormMain = nullptr;
}

TEST_F(StartUpTest, ProgramStartsOnAnEmptyHomeFolder)
{
    // The program runs as a separate process, so this process's hold on the data folder must be
    // released first.
    ReleaseDataFolderLock(); // the fixture's start of settings in this process holds the folder
    QProcess proc;
    StartProgramAt(proc, home, root);
    ASSERT_TRUE(proc.waitForStarted(10000));
    const fs::path sea = DataDir() / "INP" / "seawater.sol";
    // Waits up to 200 times 50 ms, 10 s in all, for the start to write the example sea water.
    for (int i = 0; i < 200 && !fs::exists(sea); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Still running: the main window is up and the message loop runs.
    EXPECT_FALSE(proc.waitForFinished(800)) << proc.readAllStandardError().toStdString();
    proc.kill();
    proc.waitForFinished(5000);
    EXPECT_TRUE(fs::exists(sea));
    std::vector<std::string> lines;
    // The child process's parameter file must hold the DDAT class line, the last of the twelve
    // class records.
    ReadTextLines((DataDir() / "TEMP" / "nerix.par").string(), lines);
    bool clas = false;
    for (const std::string& l : lines)
        clas = clas || l == "CLAS_12\t0.84\tDDAT";
    EXPECT_TRUE(clas);
}

} // namespace
