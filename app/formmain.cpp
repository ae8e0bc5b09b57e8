/*
 * Main window with a fixed-size editor area above a button bar and a menu bar, whose commands all
 * run through Guarded. Construct reads the settings through PAR, configures the solution and
 * engine classes, builds the working database and installs the ini files. Any failure there sets
 * CloseOnShow, so the first show closes the window. The TFEdit editor holds the water; commands
 * that would replace it first ask through MayDiscardWater. Info and settings windows run modally
 * while the main window is hidden and disabled. FormClose cleans up temporary files once, guarded
 * by closed_. An application-wide event filter turns Return and Enter into focus moves.
 */
#include "formmain.h"

#include "cstr.h"
#include "dbprep.h"
#include "examples.h"
#include "forminfo.h"
#include "formopt.h"
#include "formphs.h"
#include "helppages.h"
#include "numcheck.h"
#include "numfmt.h"
#include "paths.h"
#include "par.h"
#include "phre.h"
#include "phre33.h"
#include "phresol.h"
#include "qcp1252.h"
#include "rundriver.h"
#include "sdata.h"
#include "sol.h"
#include "sols.h"
#include "sp.h"
#include "ui_dialogs.h"
#include "ui_layout.h"
#include "ui_modal.h"
#include "ui_solfile.h"

#include "ui_window.h"
#include "workdb.h"
#include "fedit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The editor panel is 885 by 531 pixels and the button bar is 44 high below it, so the central
// widget is fixed at 885 by 575.
constexpr int kEditorWidth = 885;
constexpr int kEditorHeight = 531;
constexpr int kButtonBarHeight = 44;

// The error_code overload never throws: a missing file or a failed removal is silently ignored.
void RemoveFileQuietly(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace

QString MainTitle(const QString& version)
{
    return QStringLiteral("  nerix - ") + version;
}

// "[nerix_" and "]" take 8 characters, so up to 21 characters of version fit, e.g. "1.2" gives
// "[nerix_1.2]"; a longer version is cut to 29 characters, losing its closing bracket.
std::string MakeVersionTag(const std::string& version)
{
    std::string tag = "[nerix_" + version + "]";
    if (tag.size() > 29)
        tag.resize(29);
    return tag;
}

// Each key receives both a class name as text and a version as a number, through PutStr and SetVal
// on the same key.
void RecordClassVersions(PAR& par)
{
    struct Row {
        const char* key;
        const char* name;
        double version;
    };
    const Row rows[] = {
        {"CLAS_01", "TOOLS", 0.93},
        {"CLAS_02", "PAR", 1.15},
        {"CLAS_03", "SP", SP::Version},
        {"CLAS_04", "SOL", SOL::Version},
        {"CLAS_05", "SOLS", 1.91},
        {"CLAS_06", PHRE::ClassName, PHRE::ClassVersion},
        {"CLAS_07", PHRESOL::ClassName, PHRESOL::ClassVersion},
        {"CLAS_08", "SDATA", SDATA::Version},
        {"CLAS_09", "SDATA_E", SDATA_E::Version},
        {"CLAS_10", "SDATA_P", SDATA_P::Version},
        {"CLAS_11", "SDATA_R", SDATA_R::Version},
        {"CLAS_12", "DDAT", 0.84},
    };
    for (const Row& r : rows) {
        par.PutStr(r.key, r.name);
        par.SetVal(r.key, r.version);
    }
}

// A nonzero result from AmmNitDBase is a failure. With a fault object, 80 is recorded against
// DB_FILE (Unreadable if the file exists, Missing if not), and any other code is Unwritable
// against DB_WORK. Without a fault object, a message box is shown instead.
void SetAmmNitDBase(QWidget* window, WorkDbFault* fault)
{
    bool noNO2 = false, noN2 = false, noNH4 = false;
    std::string dbFile, dbWork;
    {
        PAR par;
        noNO2 = par.IsSet("NRED_NO_NO2");
        noN2 = par.IsSet("NRED_NO_N2");
        noNH4 = par.IsSet("NRED_NO_NH4");
        dbFile = par.Text("DB_FILE");
        dbWork = par.Text("DB_WORK");
    }
    const int r = AmmNitDBase(dbFile, dbWork, noNO2, noN2, noNH4);
    if (r != 0 && fault) {
        fault->Set(r == 80 ? (fs::exists(dbFile) ? WorkDbFault::Unreadable : WorkDbFault::Missing)
                           : WorkDbFault::Unwritable,
                   r == 80 ? dbFile : dbWork);
    } else if (r != 0) {
        QMessageBox box(window);
        box.setWindowTitle(QStringLiteral(" nerix"));
        box.setText(QStringLiteral("ERROR in SetAmmNitDBase:\nNo thdyn database!"));
        box.setStandardButtons(QMessageBox::Ok);
        RunModal(box);
    }
}

// ---------------------------------------------------------------------------------------------

TFormMain::TFormMain(QWidget* owner) : QMainWindow(owner)
{
    // Controls and menu must exist before Construct, which sets their captions and enabled states.
    setObjectName(QStringLiteral("FormMain"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    BuildControls();
    BuildMenu();
    Construct();
    // The filter sees key presses for every widget of the application; the destructor removes it.
    qApp->installEventFilter(this);
}

TFormMain::~TFormMain()
{
    qApp->removeEventFilter(this);
    // closeEvent normally runs FormClose already; closed_ keeps it from running twice.
    if (!closed_)
        FormClose();
}

void TFormMain::BuildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    setCentralWidget(central);
    central->setFixedSize(kEditorWidth, kEditorHeight + kButtonBarHeight);

    PanEd = new QFrame(central);
    PanEd->setObjectName(QStringLiteral("PanEd"));
    PanEd->setGeometry(0, 0, kEditorWidth, kEditorHeight);
    PanEd->setAutoFillBackground(true);
    PanEdCaption = new QLabel(PanEd);
    PanEdCaption->setObjectName(QStringLiteral("PanEdCaption"));
    // The caption fills the top half with bottom alignment, so its text sits just above the
    // middle; the file banner below starts at 531/2+30 = 295.
    PanEdCaption->setGeometry(0, 0, kEditorWidth, kEditorHeight / 2);
    PanEdCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    {
        QFont f = PanEdCaption->font();
        f.setPointSize(16);
        f.setBold(true);
        PanEdCaption->setFont(f);
        QPalette p = PanEdCaption->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        PanEdCaption->setPalette(p);
    }
    ShapeFile = new QFrame(PanEd);
    ShapeFile->setObjectName(QStringLiteral("ShapeFile"));
    // Centered horizontally: 885/2-200 = 242.
    ShapeFile->setGeometry(kEditorWidth / 2 - 200, kEditorHeight / 2 + 30, 400, 36);
    ShapeFile->setStyleSheet(QStringLiteral("QFrame#ShapeFile { border: 1px solid rgb(255, 255, 128); }"));
    LInpFile = new QLabel(ShapeFile);
    LInpFile->setObjectName(QStringLiteral("LInpFile"));
    LInpFile->setGeometry(4, 2, 392, 32);
    LInpFile->setAlignment(Qt::AlignCenter);
    {
        QPalette p = LInpFile->palette();
        p.setColor(QPalette::WindowText, QColor(255, 255, 128));
        LInpFile->setPalette(p);
    }
    // The file banner starts hidden.
    ShowRunBanner(false);

    Panel3 = new QFrame(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, kEditorHeight, kEditorWidth, kButtonBarHeight);
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setAutoFillBackground(true);
    // buttons, names and xs are parallel arrays indexed 0 to 6.
    QPushButton** buttons[7] = {&BtH2O, &BtOpen, &BtSave, &BtMix, &BtReac, &BtStart, &BtEnd};
    const char* names[7] = {"BtH2O", "BtOpen", "BtSave", "BtMix", "BtReac", "BtStart", "BtEnd"};
    // Button row: the file commands on the left, the calculations in the middle, the end on the right.
    const int xs[7] = {8, 98, 188, 330, 420, 510, 787};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(Panel3);
        b->setObjectName(QString::fromLatin1(names[i]));
        // The buttons never take focus, not even when clicked, so the focus stays in the editor's
        // controls.
        b->setFocusPolicy(Qt::NoFocus); // no tab stop
        b->setAutoDefault(false);
        b->setGeometry(xs[i], 8, 88, 28);
        *buttons[i] = b;
    }
    // Construct raises the bar again after the editor frame joins the same parent, because a later
    // sibling is stacked on top.
    Panel3->raise();

    // One reusable message box with Yes, No and Cancel, passed to the file dialogs.
    TD = new QMessageBox(this);
    TD->setObjectName(QStringLiteral("TD"));
    TD->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    connect(BtH2O, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtH2OClick); });
    connect(BtOpen, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtOpenClick); });
    connect(BtSave, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtSaveClick); });
    connect(BtStart, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtStartClick); });
    connect(BtReac, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtReacClick); });
    connect(BtEnd, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtEndClick); });
    connect(BtMix, &QPushButton::clicked, this, [this] { Guarded(&TFormMain::BtMixClick); });

    // The form previews the keys of all its controls.
    for (int key : {int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_F3)}) {
        auto* sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this, key] { FormKeyDown(key, Qt::NoModifier); });
    }
}

void TFormMain::BuildMenu()
{
    QMenuBar* bar = menuBar();
    MenuFile = bar->addMenu(QStringLiteral("File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    // Texts stay empty here; SetMainCaptions fills them in the chosen language.
    MenuNew = MenuFile->addAction(QString());
    MenuOpen = MenuFile->addAction(QString());
    MenuSave = MenuFile->addAction(QString());
    MenuRun = bar->addMenu(QString());
    MenuRun->setObjectName(QStringLiteral("MenuRun"));
    MenuStart = MenuRun->addAction(QString());
    MenuReac = MenuRun->addAction(QString());
    MenuMix = MenuRun->addAction(QString());
    MenuCalc = MenuRun->addAction(QString());
    Settings = bar->addMenu(QString());
    Settings->setObjectName(QStringLiteral("Settings"));
    MenuPHS = Settings->addAction(QString());
    MenuOpt = Settings->addAction(QString());
    Extra = bar->addMenu(QStringLiteral("Extras"));
    Extra->setObjectName(QStringLiteral("Extra"));
    MenuPH = Extra->addAction(QString());
    MenuBuf = Extra->addAction(QString());
    // Info is an action placed directly on the bar, with no menu below it.
    Info = bar->addAction(QStringLiteral("Info"));

    const std::pair<QAction*, const char*> named[] = {
        {MenuNew, "MenuNew"},   {MenuOpen, "MenuOpen"}, {MenuSave, "MenuSave"}, {MenuStart, "MenuStart"},
        {MenuReac, "MenuReac"}, {MenuMix, "MenuMix"},   {MenuCalc, "MenuCalc"}, {MenuPHS, "MenuPHS"},
        {MenuOpt, "MenuOpt"},   {MenuPH, "MenuPH"},     {MenuBuf, "MenuBuf"},   {Info, "Info"}};
    for (const auto& [action, name] : named)
        action->setObjectName(QString::fromLatin1(name));

    // Shortcuts of the commands: Alt and the letter shown.
    MenuNew->setShortcut(QKeySequence(Qt::ALT | Qt::Key_H));
    MenuOpen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    MenuSave->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    MenuStart->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    MenuReac->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    MenuMix->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
    MenuCalc->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    MenuPH->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    MenuBuf->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));

    // Menu commands and buttons share handlers, e.g. MenuNew and BtH2O both run BtH2OClick.
    connect(MenuNew, &QAction::triggered, this, [this] { Guarded(&TFormMain::BtH2OClick); });
    connect(MenuOpen, &QAction::triggered, this, [this] { Guarded(&TFormMain::BtOpenClick); });
    connect(MenuSave, &QAction::triggered, this, [this] { Guarded(&TFormMain::BtSaveClick); });
    connect(MenuStart, &QAction::triggered, this, [this] { Guarded(&TFormMain::BtStartClick); });
    connect(MenuCalc, &QAction::triggered, this, [this] { Guarded(&TFormMain::MenuCalcClick); });
    connect(MenuBuf, &QAction::triggered, this, [this] { Guarded(&TFormMain::MenuBufClick); });
    connect(MenuMix, &QAction::triggered, this, [this] { Guarded(&TFormMain::BtMixClick); });
    connect(MenuReac, &QAction::triggered, this, [this] { Guarded(&TFormMain::BtReacClick); });
    connect(MenuPH, &QAction::triggered, this, [this] { Guarded(&TFormMain::MenuPHClick); });
    connect(Info, &QAction::triggered, this, [this] { Guarded(&TFormMain::InfoClick); });
    connect(MenuPHS, &QAction::triggered, this, [this] { Guarded(&TFormMain::MenuPHSClick); });
    connect(MenuOpt, &QAction::triggered, this, [this] { Guarded(&TFormMain::MenuOptClick); });
}

void TFormMain::Construct()
{
    ReactionMode = PhFixMode = BatchRun = CloseOnShow = false;
    std::string basePath;
    // The database add-on switches are read inside the PAR block and used after it by
    // MakeWorkDBase.
    bool add = false, met = false, org = false, ree = false;
    {
        PAR par;
        DirCur = par.Text("DIR_CUR");
        DirInp = par.Text("DIR_INP");
        DirOut = par.Text("DIR_OUT");
        DirTmp = par.Text("DIR_TMP");
        DirConfig = par.Text("DIR_CONFIG");
        DbName = par.Text("DB_NAME");
        DbFile = par.Text("DB_FILE");
        DbWork = par.Text("DB_WORK");

        RecordClassVersions(par);

        CalciteRun = false;
        TestMode = par.IsSet("TEST");
        Engl = par.IsSet("ENGL");
        CheckCharge = par.IsSet("REAC_CHRG");

        par.SetStr("PHRE3", Dll_VERS());

        // The static settings of the solution and engine classes are set before any database is
        // built or any water is loaded.
        SOL::SetChargeName(par.Text("CHRG"));
        SOL::SetDensityOn(par.IsSet("DENS"));
        SOL::SetDensityMethod(par.GetInt("DENS_OPT"));
        SOLS::SetReportLanguage(Engl);
        SOLS::SetEcType(par.GetInt("EC_TYPE"));
        SetEngineTmpDir(DirTmp);
        SetRedoxBufferSwitch(par.IsSet("REDOX_BUF"));
        SetCalcite2012Switch(par.IsSet("CALC_2012"));
        SetCarbamateSwitch(par.IsSet("CARBAMATE"));
        // SP, SOL and the C code all write to the same error file.
        const std::string errFile = par.Text("FILE_ERR");
        SP::SetErrFile(errFile);
        SOL::SetErrFile(errFile);
        SetErrorFileC(errFile);

        // The base database lies in "LIB" of the program folder (not the current folder).
        basePath = JoinPath(JoinPath(DirCur, "LIB"), par.Text("BDAT"));
        add = par.IsSet("DB_ADD_ADD");
        met = par.IsSet("DB_ADD_MET");
        org = par.IsSet("DB_ADD_ORG");
        ree = par.IsSet("DB_ADD_REE");

        // VersionTag is later passed to InstallIniFiles and to the mineral phases window.
        VersionTag = MakeVersionTag(par.Text("VERS"));
    }
    // Display numbers use the user's decimal separator, as the fields do.
    numfmt::SetUserDecimalSeparator(static_cast<char>(DecimalSeparator().toLatin1()));

    // Each step needs the one before: the first failure is the one message, and nerix closes.
    WorkDbFault fault;
    MakeWorkDBase(basePath, DbFile, DirTmp, add, met, org, ree, &fault);
    // Runs only when the working database succeeded, so the fault keeps the first failure.
    if (!fault.Failed())
        SetAmmNitDBase(this, &fault);
    InstallIniFiles(DirConfig, VersionTag, JoinPath(DirCur, "LIB"));
    SOL::SetDataDir(DirTmp);
    ChmIniFiles(DirConfig, DirTmp, DbWork, DbName, &fault); // also clears the lists of an earlier start
    // On failure, CloseOnShow makes the first show close the window; otherwise CheckDataAccess
    // decides whether to close.
    if (fault.Failed()) {
        ShowMessage(WorkDbFaultText(Engl, fault));
        CloseOnShow = true;
    } else {
        CloseOnShow = CheckDataAccess(Engl, DirTmp);
    }

    // The example waters are written in either case.
    WriteExampleFiles(Engl, DirInp);
    if (TestMode)
        WriteTestSolHaldeD(Engl, DirInp);

    EditorArea = CreateEditorFrame(PanEd->parentWidget(), nullptr, QStringLiteral("FEdit"));

    setAutoFillBackground(true);
    // The main window and PanEd take FrameColour, while the button bar keeps the application's
    // default window colour.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(PanEd)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, FrameColour());
        w->setPalette(p);
    }
    {
        QPalette p = Panel3->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        Panel3->setPalette(p);
    }
    Panel3->raise();
    SetMainCaptions();
    UpdateMainTitle();
    if (TestMode)
        DelTestFiles(DirInp);
    // Runs after the editor exists, since every command's state depends on Editor.
    UpdateCommandStates();
    adjustSize();
}

// Returns an existing frame unchanged. Otherwise it creates a TFEdit, stores it in Editor and
// places it at (0, 0) with the full width and PanEd's height of 531. Created later in the same
// parent, it is stacked over PanEd and hides the wait caption until EnableMainWindow(false) hides
// it.
QWidget* TFormMain::CreateEditorFrame(QWidget* parent, QWidget* existing, const QString& name)
{
    if (existing)
        return existing;
    auto* frame = new TFEdit(parent);
    Editor = frame;
    frame->setParent(parent);
    frame->setObjectName(name);
    frame->setGeometry(0, 0, kEditorWidth, PanEd->height());
    frame->show();
    return frame;
}

void TFormMain::SetMainCaptions()
{
    const bool e = Engl;
    PanEdCaption->setText(e ? QStringLiteral("Program runs. Please wait ...")
                            : QStringLiteral("Programm rechnet. Bitte warten ..."));
    // The "&" marks the underlined letter of each button.
    BtH2O->setText(QStringLiteral("&H2O"));
    BtOpen->setText(QStringLiteral("&Open"));
    BtSave->setText(QStringLiteral("Sa&ve"));
    BtMix->setText(QStringLiteral("&Mix"));
    BtReac->setText(QStringLiteral("&Reac"));
    BtStart->setText(QStringLiteral("&Start"));
    BtEnd->setText(e ? QStringLiteral("&End") : QStringLiteral("&Ende"));
    // The letter a button underlines is the Alt shortcut of its menu command: the menu action holds
    // it, so that each Alt+letter runs its command once instead of being claimed twice.
    for (QPushButton* b : {BtH2O, BtOpen, BtSave, BtMix, BtReac, BtStart})
        b->setShortcut(QKeySequence());
    BtH2O->setToolTip(e ? QStringLiteral("Reset solution to \"pure H2O\"") : QStringLiteral("Zurücksetzen Inputwasser auf H2O"));
    BtOpen->setToolTip(e ? QStringLiteral("Open/Select input water") : QStringLiteral("Inputwasser öffnen"));
    BtSave->setToolTip(e ? QStringLiteral("Save input water") : QStringLiteral("Inputwasser speichern"));
    BtStart->setToolTip(e ? QStringLiteral("Charge balance, physico-chem parameters, ...")
                          : QStringLiteral("Ionenbilanz, physiko-chem. Parameter ..."));
    BtReac->setToolTip(e ? QStringLiteral("Reactions, pH Calculator, Titration curves")
                         : QStringLiteral("Reaktionen, pH-Calculator, Titrationskurven"));
    BtMix->setToolTip(e ? QStringLiteral("Mixing of waters") : QStringLiteral("Mischen von Wässern"));
    Settings->setTitle(e ? QStringLiteral("Settings") : QStringLiteral("Einstellungen"));
    MenuPHS->setText(e ? QStringLiteral("Mineral Phases") : QStringLiteral("Mineralphasen"));
    MenuOpt->setText(e ? QStringLiteral("EC and Redox") : QStringLiteral("LF und Redox"));
    MenuRun->setTitle(e ? QStringLiteral("Run") : QStringLiteral("Berechnung"));
    MenuCalc->setText(e ? QStringLiteral("Calcite-Carbonate system") : QStringLiteral("Kalk-Kohlensäure-Gleichgewicht"));
    MenuPH->setText(e ? QStringLiteral("Dosage of chemicals to attain a target pH")
                      : QStringLiteral("Chemikalien-Dosierung für Ziel-pH-Wert"));
    MenuBuf->setText(e ? QStringLiteral("Prepare solutions (Buffer Maker)")
                       : QStringLiteral("Erzeugen von Lösungen (Puffersysteme)"));
    // Menu texts copy the tooltips, so the tooltips must be set first.
    MenuStart->setText(BtStart->toolTip());
    MenuReac->setText(BtReac->toolTip());
    MenuMix->setText(BtMix->toolTip());
    MenuNew->setText(BtH2O->toolTip());
    MenuOpen->setText(BtOpen->toolTip());
    MenuSave->setText(BtSave->toolTip());
    MenuFile->setTitle(QStringLiteral("File"));
    Extra->setTitle(QStringLiteral("Extras"));
    Info->setText(QStringLiteral("Info"));
}

// Reads VERS anew on each call; ShowInfoForm calls it again after the info window closes.
void TFormMain::UpdateMainTitle()
{
    PAR par;
    setWindowTitle(MainTitle(QString::fromLocal8Bit(par.Text("VERS").c_str())));
}

// Without an editor every command here is off. With one, the file, mix and settings commands are
// on; Start, Reac, the buffer and pH commands also need a standard run, and Calc also needs its
// details. BtOpen and BtEnd are not touched here.
void TFormMain::UpdateCommandStates()
{
    const bool editor = Editor != nullptr;
    const bool run = editor && GetStandardRunWindows().HasStandardRun();
    BtH2O->setEnabled(editor);
    MenuNew->setEnabled(editor);
    BtSave->setEnabled(editor);
    MenuSave->setEnabled(editor);
    BtStart->setEnabled(run);
    MenuStart->setEnabled(run);
    MenuBuf->setEnabled(run);
    MenuCalc->setEnabled(run && GetStandardRunWindows().details != nullptr);
    BtMix->setEnabled(editor);
    MenuMix->setEnabled(editor);
    // Reactions and the target pH end in the standard run (or the reaction series).
    BtReac->setEnabled(run);
    MenuReac->setEnabled(run);
    MenuPH->setEnabled(run);
    MenuPHS->setEnabled(editor);
    MenuOpt->setEnabled(editor);
}

// Turning on enables Open and End, then takes the rest from UpdateCommandStates. Turning off
// disables all seven buttons, while the menu actions keep their states.
void TFormMain::EnableMainButtons(bool on)
{
    if (on) {
        BtOpen->setEnabled(true);
        BtEnd->setEnabled(true);
        UpdateCommandStates();
        return;
    }
    for (QPushButton* b : {BtOpen, BtSave, BtH2O, BtMix, BtReac, BtStart, BtEnd})
        b->setEnabled(false);
}

// Hiding the editor uncovers PanEd and its wait caption. pERR.txt in the temporary folder is
// removed on every call unless in test mode.
void TFormMain::EnableMainWindow(bool on)
{
    if (EditorArea)
        EditorArea->setVisible(on);
    EnableMainButtons(on);
    if (on)
        QApplication::restoreOverrideCursor();
    if (!TestMode)
        RemoveFileQuietly(JoinPath(DirTmp, "pERR.txt"));
}

void TFormMain::ShowRunBanner(bool on)
{
    LInpFile->setVisible(on);
    ShapeFile->setVisible(on);
}

// Sets the six run flags to 0 before a new water is shown.
void TFormMain::ResetRunFlags()
{
    PAR par;
    for (const char* key : {"PCO2", "IS_PE_FIX", "IS_PH_FIX", "IS_REAC_CLICK", "IS_BUFF_CLICK", "IS_PH_CLICK"})
        par.SetVal(key, 0);
}

void TFormMain::ResetReactionTemperature()
{
    PAR par;
    par.SetVal("REA_T", -1);
}

// Returns false without an editor, when the pH or pE check fails, or when a changed water cannot
// be saved.
bool TFormMain::CheckEditorInput()
{
    if (!Editor)
        return false;
    if (!Editor->CheckPH() || !Editor->CheckPE())
        return false;
    // A run computes the saved water: when the edits could not be saved (the message said why),
    // it would compute another one.
    if (Editor->IsChanged() && !Editor->SaveSolution(0))
        return false;
    return true;
}

// Returns the file dialog's result. On a refused name it sets refused and returns false without
// changing FILENAME; otherwise it stores the chosen file name and its cleaned absolute folder,
// e.g. "C:/a/./b" becomes "C:/a/b".
bool TFormMain::OpenInputWater(bool engl, bool* refused)
{
    QString inp, cur;
    {
        PAR par;
        inp = QPathText(par.Text("DIR_INP"));
        cur = QPathText(par.Text("DIR_CUR"));
    }
    // The file dialog is built when it is first needed: built at the start, it took an eighth of it.
    if (!OpenDialog) {
        OpenDialog = new QFileDialog(this);
        OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    }
    const bool ok = OpenSolFile(OpenDialog, inp, cur, engl, TD, refused);
    if (ok && !OpenDialog->selectedFiles().isEmpty()) {
        const QFileInfo chosen(OpenDialog->selectedFiles().first());
        // A name that the settings cannot keep would load another file, or none, in its place.
        const QString unkept = UnkeptNameRefusal(QPathBytes(chosen.absoluteFilePath()), engl, false);
        if (!unkept.isEmpty()) {
            ShowFileRefusal(TD, unkept);
            if (refused)
                *refused = true;
            return false;
        }
        PAR par;
        par.SetStr("FILENAME", QPathBytes(chosen.fileName()));
        par.SetStr("DIR_INP", QPathBytes(QDir::cleanPath(chosen.absolutePath())));
    }
    return ok;
}

// The info window is destroyed at the end of its block, before the main window comes back.
void TFormMain::ShowInfoForm()
{
    EnableMainWindow(false);
    ShowRunBanner(false);
    {
        TFormInfo info(this);
        RunModal(info);
    }
    UpdateMainTitle();
    EnableMainWindow(true);
    ShowRunBanner(true);
}

namespace {

// A settings window runs with the editor hidden and the buttons off, without the file banner; the
// main window comes back however the window ends.
class SettingsWindowScope {
public:
    explicit SettingsWindowScope(TFormMain& window) : window_(window)
    {
        window_.EnableMainWindow(false);
        window_.ShowRunBanner(false);
    }
    ~SettingsWindowScope()
    {
        window_.EnableMainWindow(true);
        window_.ShowRunBanner(true);
    }
    // Copying is deleted, so each scope restores the main window exactly once.
    SettingsWindowScope(const SettingsWindowScope&) = delete;
    SettingsWindowScope& operator=(const SettingsWindowScope&) = delete;

private:
    TFormMain& window_;
};

} // namespace

// ListChanged is read while the window still exists; the editor reloads before the scope's
// destructor shows it again.
void TFormMain::ShowMineralPhasesForm()
{
    SettingsWindowScope scope(*this);
    bool changed = false;
    {
        TFormPhs phases(VersionTag, this);
        RunModal(phases);
        changed = phases.ListChanged;
    }
    if (changed && Editor)
        Editor->LoadSolution();
}

// When the options change, the ammonium and nitrogen database and the ini lists are rebuilt, and
// failures are shown in a message box because no fault object is passed. The EC type is read again
// even when nothing changed.
void TFormMain::ShowOptionsForm()
{
    SettingsWindowScope scope(*this);
    bool changed = false;
    {
        TFormOpt options(this);
        RunModal(options);
        changed = options.OptionsChanged();
    }
    if (changed) {
        SetAmmNitDBase(this);
        ChmIniFiles(DirConfig, DirTmp, DbWork, DbName);
        // The editor takes the element and mineral lists of the new database.
        if (Editor)
            Editor->LoadSolution();
    }
    PAR par;
    SOLS::SetEcType(par.GetInt("EC_TYPE"));
}

// ---- Commands ------------------------------------------------------------------------------

void TFormMain::Guarded(void (TFormMain::*handler)())
{
    // Every command goes through GuardHandler, in the chosen language.
    GuardHandler(Engl, [this, handler] { (this->*handler)(); });
}

bool TFormMain::HasUnsavedWater() const
{
    if (!Editor)
        return false;
    // A water counts as unsaved when it has edits or when the editor shows a working copy.
    return Editor->IsChanged() || Editor->ShowsWorkingCopy();
}

QString TFormMain::UserWaterName() const
{
    // Without an editor, the name falls back to the stem of FILENAME.
    if (Editor)
        return QPathText(Editor->UserStem());
    PAR par;
    return QPathText(TextOf(par.FileStem("FILENAME")));
}

bool TFormMain::MayDiscardWater()
{
    // Asks only when there is something unsaved; since HasUnsavedWater is false without an editor,
    // Editor is not null past this point.
    if (BatchRun || !HasUnsavedWater())
        return true;
    const std::string stem = Editor->UserStem();
    return AskTwoWay(this, QStringLiteral("TDDiscard"), false,
                     Engl ? QStringLiteral("The water \"%1\" has changes that are not saved.\nDiscard them?")
                                .arg(QPathText(stem))
                          : QStringLiteral("Das Wasser \"%1\" hat Änderungen, die nicht gespeichert sind.\nVerwerfen?")
                                .arg(QPathText(stem)),
                     Engl ? QStringLiteral("&Yes") : QStringLiteral("&Ja"),
                     Engl ? QStringLiteral("&No") : QStringLiteral("&Nein"));
}

void TFormMain::NewPureWater()
{
    ResetRunFlags();
    ResetReactionTemperature();
    if (Editor)
        Editor->NewSolution();
}

void TFormMain::BtH2OClick()
{
    // The edits of a water would be gone without a word.
    if (MayDiscardWater())
        NewPureWater();
}

void TFormMain::BtOpenClick()
{
    // The water opened replaces the edits of the water shown: they go only when the user agrees.
    if (!MayDiscardWater())
        return;
    bool refused = false;
    // Only the refused flag is checked, not the result of OpenInputWater.
    OpenInputWater(Engl, &refused);
    if (refused) {
        // The editor keeps the water it shows, edits included, and its file: a save must never
        // overwrite the refused file with it.
        QDir::setCurrent(QPathText(DirCur));
        return;
    }
    ResetRunFlags();
    ResetReactionTemperature();
    if (Editor)
        Editor->LoadSolution();
    // Each file command ends with the program folder as the current directory.
    QDir::setCurrent(QPathText(DirCur));
}

void TFormMain::BtSaveClick()
{
    if (Editor)
        Editor->SaveSolution(1);
    QDir::setCurrent(QPathText(DirCur));
}

void TFormMain::BtEndClick()
{
    close();
}

void TFormMain::InfoClick()
{
    ShowInfoForm();
}

void TFormMain::MenuPHSClick()
{
    ShowMineralPhasesForm();
}

void TFormMain::MenuOptClick()
{
    ShowOptionsForm();
}

bool TFormMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Alt and Ctrl combinations are left unhandled, so the menu shortcuts receive them.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    switch (key) {
    case Qt::Key_F1:
        // The main window's help is its about window; in test mode F1 starts the first test run.
        return HandleWindowKey(key, modifiers,
                               {[this] { Guarded(TestMode ? &TFormMain::TestRun1 : &TFormMain::ShowInfoForm); }, {}});
    case Qt::Key_F2:
    case Qt::Key_F3:
        // In test mode F1 to F3 start the built-in test runs.
        if (TestMode)
            Guarded(key == Qt::Key_F2 ? &TFormMain::TestRun2 : &TFormMain::TestRun3);
        // F2 and F3 count as handled only in test mode.
        return TestMode;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves the focus to the next control instead of pressing a button.
        focusNextChild();
        return true;
    default:
        return false;
    }
}

void TFormMain::FormShow()
{
    if (CloseOnShow) {
        // The close is deferred to the event loop so that it happens after the show event has
        // finished.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // When FitFormsToScreen returns false, the size is bounded: an 885-wide window may grow to 973
    // (885 × 1.1, truncated) and never shrink below its current size.
    if (!FitFormsToScreen()) {
        const QSize s = size();
        setMaximumSize(static_cast<int>(s.width() * 1.1), static_cast<int>(s.height() * 1.05));
        setMinimumSize(s);
    }
}

void TFormMain::FormClose()
{
    // Set first, so that closeEvent and the destructor skip a second call.
    closed_ = true;
    // The engine's error file of the last failed run; only nerix's own temporary folder is cleaned.
    if (!DirTmp.empty())
        RemoveFileQuietly(JoinPath(DirTmp, "error.inp"));
    // The working copies that this run wrote, wherever the water lay; a file of the user's named
    // like one stays, and so does the working copy of a nerix that was killed (the only file that
    // holds its edits).
    if (Editor)
        for (const TFEdit::WorkingCopy& copy : Editor->WorkingCopies)
            RemoveFileQuietly(copy.path);
    // Frees the default names of SOL when the window closes.
    SOL::FreeDefaultNames();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // End and the close box: edits of the water that no file keeps go only when the user agrees;
    // No keeps the water and the program open.
    if (!closed_ && !MayDiscardWater()) {
        event->ignore();
        return;
    }
    // When FormClose has already run, the close is accepted without asking again.
    if (!closed_)
        FormClose();
    event->accept();
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show; later shows (e.g. after a minimize) skip it.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // The form previews the Enter key of its controls: it moves the focus to the next control.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        // watched equals the focus widget, so it is a QWidget.
        auto* w = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Limited to widgets of this window, so dialogs keep their own Enter handling; returning
        // true ends the event's delivery.
        if (w->window() == this && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
            return FormKeyDown(key->key(), key->modifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}
