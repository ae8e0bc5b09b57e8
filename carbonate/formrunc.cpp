/*
 * The carbonate result window: a dialog with the buffer-capacity panel on the left and the calcite
 * panel on the right, above a bar of print, precision, help and close controls. The constructor
 * reads its settings from the parameters, runs both panels on the model water FILE_SOL_C, and
 * sizes itself to the taller panel. Toggling the precision box redraws both panels from their
 * stored results. Printing checks that box, rereads the input, model and analysis waters, and
 * builds five report grids from them and the panels' high-precision texts. It then hands the grids
 * to a TFormPrint. Failures and exceptions end in a message box, and the window stays open.
 */
#include "formrunc.h"

#include "chemserv.h"
#include "cstr.h"
#include "fcalc.h"
#include "fcapc.h"
#include "formhelp.h"
#include "formprint.h"
#include "model_range.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "ui_captions.h"
#include "ui_layout.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <exception>


namespace {

} // namespace

TFormRunC::TFormRunC(QWidget* owner, const QString& waterName) : QDialog(owner), WaterName(waterName)
{
    setObjectName(QStringLiteral("FormRunC"));
    {
        PAR par;
        Engl = par.IsSet("ENGL");
        TestMode = par.IsSet("TEST");
        DirTmp = par.Text("DIR_TMP");
        FileSolB = par.Text("FILE_SOL_B");
        FileSolC = par.Text("FILE_SOL_C");
        FileStem = TextOf(par.FileStem("FILENAME"));
        if (WaterName.isEmpty())
            WaterName = QPathText(FileStem);
        FileName = par.Text("FILENAME");
        AnalysisFile = par.JoinKeyPaths("FILENAME", "DIR_INP");
        Version = par.Text("VERS");
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    // PanCp and PanCc are placeholders whose geometry the two panels copy below.
    PanCp = new QFrame(this);
    PanCp->setObjectName(QStringLiteral("PanCp"));
    PanCp->setGeometry(8, 8, 400, 470);
    PanCc = new QFrame(this);
    PanCc->setObjectName(QStringLiteral("PanCc"));
    PanCc->setGeometry(416, 8, 430, 470);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(8, 486, 838, 40);
    BtPrn = new QPushButton(QStringLiteral("&Print to PDF"), Panel3);
    BtPrn->setObjectName(QStringLiteral("BtPrn"));
    BtPrn->setGeometry(0, 6, 130, 28);
    CkDig = new QCheckBox(Panel3);
    CkDig->setObjectName(QStringLiteral("CkDig"));
    CkDig->setGeometry(150, 6, 220, 28);
    CkDig->setStyleSheet(QStringLiteral("color: white;"));
    BtHelp = new QPushButton(QStringLiteral("?"), Panel3);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    // Help sits at x 662 and Close at x 718, so both end near the right edge of the 838 px bar.
    BtHelp->setGeometry(838 - 130 - 46, 6, 36, 28);
    BtEnd = new QPushButton(Panel3);
    BtEnd->setObjectName(QStringLiteral("BtEnd"));
    BtEnd->setGeometry(838 - 120, 6, 120, 28);
    // This sets every language-dependent caption, replacing the English print caption given above.
    SetTitle();
    connect(BtPrn, &QPushButton::clicked, this, [this] { BtPrnClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
    connect(BtEnd, &QPushButton::clicked, this, [this] { BtEndClick(); });
    // toggled also fires when BtPrnClick checks the box, so a print redraws the panels at high
    // precision.
    connect(CkDig, &QCheckBox::toggled, this, [this] { CkDigClick(); });

    // The frames take the bounds of their placeholders.
    FCapc = new TFCapc(this, WaterName);
    FCapc->setGeometry(PanCp->geometry());
    FCalc = new TFCalc(this);
    FCalc->setGeometry(PanCc->geometry());

    // The capacity panel runs first and its return code is not used. Only Calculate's code decides
    // whether the calcite grid is filled, and Minerals reads the values Run has just stored.
    FCapc->Run(FileSolC, DirTmp);
    CalciteSucceeded = FCalc->Calculate(FileSolC, DirTmp) == 0;
    MineralsPrecipitated = FCapc->Minerals();

    // The buffer-capacity panel grows by its note on the balance on DIC; both panels and the
    // button bar follow it.
    const int panels = std::max(PanCp->height(), FCapc->height());
    for (QFrame* pan : {PanCp, PanCc})
        pan->resize(pan->width(), panels);
    FCapc->resize(FCapc->width(), panels);
    FCalc->resize(FCalc->width(), panels);
    Panel3->move(Panel3->x(), PanCp->y() + panels + 8);
    setFixedSize(PanCp->width() + PanCc->width() + 25, Panel3->y() + Panel3->height() + 15);
    // The dialog is centred on its owner's geometry; without an owner it keeps its position.
    if (owner) {
        const QRect r = owner->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

TFormRunC::~TFormRunC() = default;

void TFormRunC::SetTitle()
{
    setWindowTitle(QStringLiteral("    nerix - ") + QFromCp1252(Version));
    CkDig->setText(Tr(Engl, " higher precision", " 3 Dezimalstellen"));
    BtEnd->setText(Tr(Engl, "&Close", "&Fertig"));
    BtPrn->setText(Tr(Engl, "&Print to PDF", "Als &PDF drucken"));
    SetHintHelp(Engl, BtHelp);
}

void TFormRunC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The shown_ flag makes FormShow run only on the first show, not each time the window
    // reappears.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormRunC::FormShow()
{
    // When FitFormsToScreen returns true, no limits are set. Otherwise the window cannot shrink
    // and can grow by 5% at most; for example, 855×577 allows up to 897×605.
    if (FitFormsToScreen())
        return;
    setMinimumSize(size());
    setMaximumSize(int(width() * 1.05), int(height() * 1.05));
}

void TFormRunC::keyPressEvent(QKeyEvent* event)
{
    // Keys HandleWindowKey does not handle go on to QDialog's default handling.
    if (!HandleWindowKey(event, {[this] { BtHelpClick(); }, {}}))
        QDialog::keyPressEvent(event);
}

void TFormRunC::BtEndClick()
{
    accept();
}

void TFormRunC::BtHelpClick()
{
    ShowHelpTopics(this, {{"Carbonate System Parameters", "Parameter des Carbonatsystems", "H_CARB_PARAM"},
                          {"Calcite Saturation Parameters", "Paramater zur Calcitsättigung", "H_CALC_PARAM"},
                          {"Examples Calcite Saturation", "Beispiele zur Calcitsättigung", "H_CALC_EXMPL"},
                          {"Water Hardness", "Wasserhärte", "H_TABM_HARD"}});
}

void TFormRunC::CkDigClick()
{
    // Only the stored results are redrawn; no engine runs.
    FCapc->ShowResults(CkDig->isChecked());
    FCalc->ShowResults(CkDig->isChecked());
}

void TFormRunC::BtPrnClick()
{
    // If the box is already checked, toggled does not fire, but the panels already show high
    // precision then.
    CkDig->setChecked(true); // both panels show their higher-precision texts, which the report takes
    PrintResultsToPdf();
}

void TFormRunC::ShowError(const QString& text)
{
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowTitle(QStringLiteral(" nerix"));
    box.setIcon(QMessageBox::Critical);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

bool TFormRunC::LoadReportSolutions()
{
    // The chemical lists are loaded before any SOL record is read.
    LoadChemLists();
    // Fresh records for every print: nothing of an earlier print or of a file read halfway stays.
    input_ = std::make_unique<SOL>();
    model_ = std::make_unique<SOL>();
    for (auto [record, path] : {std::pair{input_.get(), &FileSolB}, std::pair{model_.get(), &FileSolC}}) {
        // ReadSolFile must return 1. An empty path or any other return value resets both records,
        // so FillReport never receives a water read halfway.
        if (path->empty() || record->ReadSolFile(*path) != 1) {
            ShowError(Tr(Engl, "The report cannot be made: the water file cannot be read:\n%1",
                           "Der Bericht kann nicht erstellt werden: die Wasserdatei kann nicht gelesen werden:\n%1")
                          .arg(QPathText(*path)));
            input_.reset();
            model_.reset();
            return false;
        }
        record->SumRedoxStates();
    }
    // The analysed values as the water's file gives them; without it the input water's run serves.
    analysis_ = std::make_unique<SOL>();
    // The analysis file is optional: when it is missing or unreadable, analysis_ is null and
    // FillReport passes null on.
    if (AnalysisFile.empty() || analysis_->ReadSolFile(AnalysisFile) != 1)
        analysis_.reset();
    else
        analysis_->SumRedoxStates();
    Reactions = ReactionsPresent(*model_);
    // Where the evaluations balanced the water on its DIC, the model column is that balanced water,
    // its DIC marked as the balance: the saturation index and the verdict follow from it, and every
    // figure beside it (sums, balance error, conductivity) is of the same water.
    balanced_.reset();
    // The balanced water is used only when the first pass made its DIC balance and its speciation
    // solved; otherwise the model column is the model file.
    if (const CapacityPass& p = FCapc->Values().pass[0]; p.dicBalance.Made() && p.speciationSolved)
        balanced_ = p.balancedWater;
    return true;
}

std::array<ReportGrid, 5> TFormRunC::FillReport() const
{
    ReportSettings s;
    s.engl = Engl;
    s.version = QFromCp1252(Version);
    s.fileName = QPathText(FileName);
    s.dateTime = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    {
        PAR par;
        // The reactant keys are numbered 1 to 4, hence n + 1.
        for (int n = 0; n < 4; ++n) {
            const std::string unitKey = "REA_UNIT_" + std::to_string(n + 1);
            const std::string nameKey = "REA_NAME_" + std::to_string(n + 1);
            s.reactants[n].amount = par.GetVal(unitKey.c_str());
            s.reactants[n].unit = QFromCp1252(par.Text(unitKey.c_str()));
            s.reactants[n].name = QFromCp1252(par.Text(nameKey.c_str()));
        }
    }
    double dose = 0;
    // Only positive amounts count toward the dose; for example, 2, −1, 0.5 and 0 give 2.5.
    for (const char* key : {"#reac_1", "#reac_2", "#reac_3", "#reac_4"})
        dose += std::max(0.0, model_->Const(key));
    const SOL& model = balanced_ ? *balanced_ : *model_;
    // The model range is checked on the balanced water's #ion when there is one, and on the model
    // file otherwise.
    s.rangeNote = ModelRangeNote(Engl, CheckModelRange(model.Const("#ion"), dose));
    // A balance on DIC that was asked for and not made: the model column is the water as analysed.
    const CapacityPass& pass = FCapc->Values().pass[0];
    // The DIC balance comes from the capacity pass when its speciation solved, otherwise from the
    // calcite result.
    const DicBalance& balance = pass.speciationSolved ? pass.dicBalance : FCalc->Result().values.dicBalance;
    s.balanceNote = DicBalanceNote(balance, Engl);
    std::array<ReportGrid, 5> grids;
    grids[0] = FillReportHeader(s, *input_, Reactions);
    grids[1] = FillReportConditions(*input_, model, Engl, Reactions);
    grids[2] = FillReportElements(*input_, model, Engl, numfmt::UserDecimalSeparator(), analysis_.get());
    grids[3] = FillReportCarbonate(FCapc->Texts(true), MineralsPrecipitated, Engl);
    // The calcite grid is filled only when Calculate returned 0; otherwise it is an empty
    // ReportGrid(10, 0).
    if (CalciteSucceeded) {
        PanelTexts calc = FCalc->Texts(true);
        if (!Engl) {
            // At higher precision the German panel repeats the verdict in its amount line; the
            // report keeps the amount of calcite dissolved or precipitated.
            const PanelTexts plain = FCalc->Texts(false);
            for (const char* name : {"Lphas_DE", "LLphas_DE"})
                calc.text[QString::fromLatin1(name)] = plain[QString::fromLatin1(name)];
        }
        grids[4] = FillReportCalcite(calc, Engl);
    } else {
        grids[4] = ReportGrid(10, 0);
    }
    return grids;
}

void TFormRunC::DumpGridCsv(const ReportGrid& grid, const char* key) const
{
    // For example, the grid with key G0 goes to DIR_TMP/pdf_G0_<stem>.csv.
    WriteFileAtomic(JoinPath(DirTmp, std::string("pdf_") + key + "_" + FileStem + ".csv"), GridCsv(grid));
}

bool TFormRunC::PrintResultsToPdf()
{
    try {
        if (!LoadReportSolutions())
            return false;
        std::array<ReportGrid, 5> grids = FillReport();
        if (TestMode) {
            // GH is the header; G0 to G3 are grids 1 to 4. G3, the calcite grid, is dumped only
            // when the calcite run succeeded.
            static const char* const keys[5] = {"GH", "G0", "G1", "G2", "G3"};
            for (int k = 0; k < 5; ++k)
                if (k < 4 || CalciteSucceeded)
                    DumpGridCsv(grids[k], keys[k]);
        }
        // A print object is made for each print and placed over this window, so its dialogs centre
        // on it.
        TFormPrint print(this, WaterName);
        print.PlaceOver(x(), y(), width(), height());
        return print.PrintToPdf(grids);
    } catch (const std::exception& e) {
        // The window stays open; the message says what happened, and why where that is known.
        ShowError(QStringLiteral("Sorry. There is an Error while creating the PDF.\n") + QString::fromLocal8Bit(e.what()));
        return false;
    } catch (...) {
    }
    // This is reached only through catch (...), so the message carries no detail.
    ShowError(QStringLiteral("Sorry. There is an Error while creating the PDF."));
    return false;
}
