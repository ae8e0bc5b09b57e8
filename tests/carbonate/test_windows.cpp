// The carbonate window and its two panels with stand-in evaluations (the values that the engine
// runs would give): what the panels show, refusals and failures, the precision switch, the test
// dumps, and the report printed from the window: the texts of both panels and of both waters in
// the PDF, a water file that cannot be read, and pictures of the window in both languages.
#include "../app/mainwin_fixture.h"
#include "fcalc.h"
#include "fcapc.h"
#include "formhelp.h"
#include "formmain.h"
#include "formrunc.h"
#include "pdf_tools.h"
#include "sdata.h"
#include "sol.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Turns a QString into a std::string so that gtest can compare it with literals and print it when
// a check fails.
std::string S(const QString& s)
{
    return s.toStdString();
}

// The calcite values handed to each window: saturation index -0.41 at 10 °C. The panels show them
// as "corrosive", pH_C 7.62 and ionic strength 8.10 mM, and the LSI as 7.20 - 7.62 = -0.42.
CalciteValues Corrosive()
{
    CalciteValues v;
    v.tIn = v.t = 10.0;
    v.pH0 = v.pH = 7.20;
    v.pHC = 7.62;
    v.pHA = 7.55;
    v.pHL = 7.58;
    v.si = -0.41;
    // dCa 0.35 shows in the report as -0.350 mmol/L at higher precision.
    v.dCa = 0.35;
    v.ionicStrength = 8.1;
    v.mCO2 = 44.01;
    v.mCalcite = 100.09;
    v.freeCO2 = 30.0;
    v.equilibriumCO2 = 12.0;
    v.halfBoundCO2 = 180.0;
    v.firmlyBoundCO2 = 0.5;
    return v;
}

// Two capacity passes: pass[1] starts as a copy of pass[0] and differs only in minerals and kb82.
// The panel shows its 0.95 in brackets with a star, as "( 0.95 *)" beside the KB8.2 row.
CapacityValues Capacities()
{
    CapacityValues v;
    CapacityPass& n = v.pass[0];
    n.speciationSolved = true;
    n.pH = 7.2;
    n.dic = 4.8;
    n.co2 = 0.7;
    n.hco3 = 4.05;
    n.co3 = 0.004;
    n.ks43 = 4.1;
    n.kb82 = 0.72;
    n.mAlk = 4.1;
    n.th = 5.0;
    n.kh = 4.1;
    n.nch = 0.9;
    n.pCO2 = 1.6;
    v.pass[1] = n;
    v.pass[1].minerals = true;
    v.pass[1].kb82 = 0.95;
    return v;
}

// Fixture for every test here: SetUp builds the main window, writes the input water b_sol.tmp (pH
// 7.3) and the model water c_sol.tmp (pH 7.2), and swaps both evaluation hooks for lambdas that
// log each water file they get; TearDown puts the saved hooks back so later tests see the real
// evaluations.
class CarbonateWindow : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        // Built before the water files are written, and kept until TearDown releases it after the
        // hooks are restored.
        main = std::make_unique<TFormMain>(); // the start: lists, database, data files
        tmp = Str("DIR_TMP");
        pdfDir = DataDir() / "OUT_PDF";
        // The waters of a run as the run window stores them.
        WriteWater(tmp + "/b_sol.tmp", 7.3, 2.0);
        WriteWater(tmp + "/c_sol.tmp", 7.2, 2.0);
        // The values set through par are seen by windows built later in the test. FILENAME gw.sol
        // gives the headline and PDF name "gw", and NUMB 3 gives the suffix of panel_calc_3.txt.
        PAR par;
        par.SetStr("FILE_SOL_B", tmp + "/b_sol.tmp");
        par.SetStr("FILE_SOL_C", tmp + "/c_sol.tmp");
        par.SetStr("FILENAME", "gw.sol");
        par.SetVal("NUMB", 3);
        calcite = Corrosive();
        capacities = Capacities();
        // The lambda reads outcome and calcite when it is called, not when it is set. A test can
        // therefore change either one before building a window and that window gets the new
        // values.
        oldCalc = SetCalciteEvaluation([this](const std::string& file, const std::string&, bool, const std::string&) {
            files.push_back(file);
            CalciteResult r;
            r.outcome = outcome;
            r.values = calcite;
            return r;
        });
        // Returns the fixture's capacities with code 0 and logs the file, so files shows both
        // evaluations in the order they were called.
        oldCapc = SetCapacityEvaluation([this](const std::string& file, const std::string&, bool) {
            files.push_back(file);
            return CapacityResult{capacities, 0};
        });
    }
    void TearDown() override
    {
        // The saved hooks are moved back. Leaving the lambdas installed would leave them pointing
        // at a fixture object that no longer exists.
        SetCalciteEvaluation(std::move(oldCalc));
        SetCapacityEvaluation(std::move(oldCapc));
        main.reset();
        FreshStart::TearDown();
    }
    // Writes a water with the given pH and Ca, a fixed 10 °C and 4.8 mmol/L C(4). The report test
    // expects "4.800 mM" from the DIC of this water.
    static void WriteWater(const std::string& path, double pH, double ca)
    {
        SOL w;
        w.SetConst("pH", pH);
        w.SetConst("temp", 10.0);
        w.SetConst("pE", 4.0);
        w.SetElem("Ca", ca, UNIT_MMOLL);
        w.SetElem("C(4)", 4.8, UNIT_MMOLL);
        // "\xFC" and "d" are separate literals, because 'd' is a hex digit and would otherwise
        // become part of the escape. The report shows this name as "Grundwasser Süd".
        w.SetText(PART_CNS, "#name1", "Grundwasser S\xFC" "d"); // code page 1252
        // ASSERT_EQ only leaves this helper on failure; the calling test goes on unless it checks
        // HasFatalFailure.
        ASSERT_EQ(w.WriteSolFile(path, false, false), 1);
    }
    static QString Text(const QWidget* root, const char* name)
    {
        // A label that is missing records a failure, and an empty text comes back, so the
        // remaining checks still run.
        const auto* l = root->findChild<const QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    // Prints the report into file (empty: cancel); returns the messages shown.
    std::vector<std::string> Print(TFormRunC& w, const fs::path& file)
    {
        std::vector<std::string> messages;
        // Handles every modal dialog the print opens. The file dialog gets the path and is
        // accepted, or is rejected when the path is empty. Message box texts are collected. Every
        // other dialog is closed with Ok.
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                if (file.empty())
                    return int(QDialog::Rejected);
                fd->selectFile(QString::fromStdString(file.string()));
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                messages.push_back(box->text().toStdString());
            return int(QMessageBox::Ok);
        });
        w.BtPrnClick();
        return messages;
    }
    void Shot(QWidget& w, const std::string& name)
    {
        // The window is shown and its events are processed first, so layout and painting are done
        // before grab() reads the pixels.
        w.show();
        QApplication::processEvents();
        const fs::path dir = fs::path(NERIX_BUILD_DIR) / "shots";
        fs::create_directories(dir);
        EXPECT_TRUE(w.grab().save(QString::fromStdString((dir / name).string())));
    }

    std::unique_ptr<TFormMain> main;
    std::string tmp;
    fs::path pdfDir;
    CalciteValues calcite;
    CapacityValues capacities;
    // Done by default; tests that need a refusal set it before they build the window.
    CalciteOutcome outcome = CalciteOutcome::Done;
    std::vector<std::string> files;
    CalciteEvaluation oldCalc;
    CapacityEvaluation oldCapc;
};

} // namespace

TEST_F(CarbonateWindow, EvaluatesTheModelWaterInBothPanelsWhenBuilt)
{
    TFormRunC w(nullptr);
    // Building the window runs each evaluation once, and both runs get the model water c_sol.tmp,
    // not the input water b_sol.tmp.
    EXPECT_EQ(files, (std::vector<std::string>{tmp + "/c_sol.tmp", tmp + "/c_sol.tmp"}));
    EXPECT_TRUE(w.CalciteSucceeded);
    EXPECT_TRUE(w.MineralsPrecipitated);
    EXPECT_EQ(S(w.windowTitle()), "    nerix - 8.8.5");
    EXPECT_EQ(S(w.CkDig->text()), " higher precision");
    EXPECT_TRUE(w.FCalc->PanEN->isVisibleTo(&w));
    EXPECT_FALSE(w.FCalc->PanDE->isVisibleTo(&w));
    EXPECT_EQ(S(Text(w.FCalc, "LL2_EN")), "to be corrosive.");
    EXPECT_EQ(S(Text(w.FCalc, "LpHc_EN")), "7.62");
    EXPECT_EQ(S(Text(w.FCapc, "LHead")), "Carbonate System of  \"gw\"");
    EXPECT_EQ(S(Text(w.FCapc, "LS43")), "4.10 meq/L");
    EXPECT_EQ(S(Text(w.FCapc, "LB82p")), "( 0.95 *)");
    EXPECT_TRUE(w.FCapc->Find(QStringLiteral("LbFE"))->isVisibleTo(w.FCapc));
    EXPECT_EQ(S(Text(w.FCapc, "LGH")), "5.00 meq/L");

    // The precision box redraws both panels without new runs.
    w.CkDig->setChecked(true);
    // Still two entries: switching precision redraws the panels from stored values.
    EXPECT_EQ(files.size(), 2u);
    // Precision on gives three decimals (7.620), off gives two (4.80).
    EXPECT_EQ(S(Text(w.FCalc, "LpHc_EN")), "7.620");
    EXPECT_EQ(S(Text(w.FCapc, "LDIC")), "4.800");
    w.CkDig->setChecked(false);
    EXPECT_EQ(S(Text(w.FCapc, "LDIC")), "4.80");
    Shot(w, "carbonate_en.png");
}

TEST_F(CarbonateWindow, GermanPanelsAndTheirPicture)
{
    SetEnglish(false);
    TFormRunC w(nullptr);
    EXPECT_FALSE(w.FCalc->PanEN->isVisibleTo(&w));
    EXPECT_EQ(S(Text(w.FCalc, "LL2_DE")), "calcitlösend.");
    EXPECT_EQ(S(Text(w.FCalc, "LIon_DE")), "Ionenstärke = 8.10 mM");
    EXPECT_EQ(S(Text(w.FCapc, "LS43b")), "KS43 =");
    EXPECT_EQ(S(Text(w.FCapc, "LbHdType")), "\"mittel\" (8,4 bis 14 °dH)");
    EXPECT_EQ(S(w.BtEnd->text()), "&Fertig");
    EXPECT_EQ(S(w.BtPrn->text()), "Als &PDF drucken");
    Shot(w, "carbonate_de.png");
    // The German report.
    const fs::path pdf = pdfDir / "gw.pdf";
    const std::vector<std::string> messages = Print(w, pdf);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "PDF-Datei wurde gespeichert:\n" + pdf.string());
    const fs::path shots = fs::path(NERIX_BUILD_DIR) / "shots";
    fs::copy_file(pdf, shots / "carbonate_report_de.pdf", fs::copy_options::overwrite_existing);
    const std::string text = PdfText(pdf);
    for (const char* t : {"Inputfile:", "Input (Wasseranalyse)", "Modell (chem. Gleichgewicht)", "LF bei 25 °C",
                          "Kationen", "Säurekapazität", "KS43 =", "m-Wert:", "GH:", "(Gesamthärte)",
                          "Härtebereich:", "°dH)", "Calcitsättigung bei 10.0 °C:", "Das Wasser ist calcitlösend.",
                          "Calcit-Sättigungsindex:", "Calcitlöse- / -abscheidekapazität:"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
    // The German report must not contain the LSI formula line, even though the English panel dump
    // has it.
    EXPECT_EQ(text.find("LSI = pH - pH_S"), std::string::npos);
}

// The panel's headline and the proposed PDF name are the water's name as the user knows it: the
// name handed over (that of the water a working copy holds the edits of), else the whole stem of
// the water file, also where it holds ".tmp".
TEST_F(CarbonateWindow, HeadlineAndPdfNameAreTheUsersNameOfTheWater)
{
    // Each case pairs FILENAME and the name passed to the constructor with the expected name. A
    // given name wins; otherwise the whole stem of FILENAME is used, including ".tmp2" or ".tmp".
    struct Case {
        const char* file;  // FILENAME
        const char* given; // the name handed to the window
        const char* name;
    } cases[] = {
        {"Probe.tmp2.sol", "", "Probe.tmp2"},
        {"a.tmp.sol", "", "a.tmp"},
        {"Probe.tmp2.tmp.sol", "Probe.tmp2", "Probe.tmp2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        {
            // The block ends par's lifetime before the window is built from these settings.
            PAR par;
            par.SetStr("FILENAME", c.file);
        }
        TFormRunC w(nullptr, QString::fromUtf8(c.given));
        EXPECT_EQ(S(Text(w.FCapc, "LHead")), std::string("Carbonate System of  \"") + c.name + "\"");
        QString proposed;
        // Only reads the file name the dialog proposes and then rejects it, so no PDF is written.
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* fd = qobject_cast<QFileDialog*>(&d))
                proposed = QFileInfo(fd->selectedFiles().value(0)).fileName();
            return int(QDialog::Rejected);
        });
        w.BtPrnClick();
        EXPECT_EQ(S(proposed), std::string(c.name) + ".pdf");
    }
}

TEST_F(CarbonateWindow, RefusalsAndFailuresAreShownInFrontOfTheCalcitePanel)
{
    struct Case {
        CalciteOutcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {CalciteOutcome::MissingDIC, "Calculation of calcite saturation is not possible.\nSolution does not contain DIC."},
        {CalciteOutcome::MissingCa, "Calculation of calcite saturation is not possible.\nSolution does not contain Ca."},
        {CalciteOutcome::NoSolution, "Calculation of calcite saturation is not possible.\nNumerical solution fails."},
    };
    for (const Case& c : cases) {
        // Set before construction, because the window runs the calcite evaluation while it is
        // being built.
        outcome = c.outcome;
        TFormRunC w(nullptr);
        EXPECT_FALSE(w.CalciteSucceeded);
        EXPECT_TRUE(w.FCalc->LMsg_EN->isVisibleTo(w.FCalc));
        EXPECT_EQ(S(w.FCalc->LMsg_EN->text()), c.message);
        EXPECT_FALSE(w.FCalc->PanCO2_EN->isVisibleTo(w.FCalc));
        if (c.outcome == CalciteOutcome::MissingCa)
            Shot(w, "carbonate_refused.png");
    }
}

// Runs of the calcite evaluation that did not solve lengthen their rows' captions; no text of the
// panel runs into another, in either language. (A value placed into the blank gap of its row's
// caption shares that caption's box by design.)
TEST_F(CarbonateWindow, FailedRunsLeaveNoTextOfTheCalcitePanelOverlapping)
{
    // Stem pairs that may overlap, where a value sits in the blank gap of its row's caption. Both
    // orders are checked further down.
    const std::set<std::pair<std::string, std::string>> gaps = {
        {"LpH0", "LbpH0"}, {"LpH", "LbpH"}, {"LpHc", "LbpHc"}, {"LSI", "LLSI"}, {"LabLSI", "LL3"},
        {"LpHa", "LLpHa"}, {"LpHb", "LabSL"}};
    struct Case {
        bool saturation, exchange, langelier;
        bool shot;
    };
    // Each case sets which of the three calcite runs solved; the last has none. Only the
    // all-failed-but-saturation case takes a picture.
    const Case cases[] = {{true, true, true, false},
                          {true, false, true, false},
                          {true, true, false, false},
                          {true, false, false, true},
                          {false, false, false, false}};
    for (bool engl : {true, false}) {
        SetEnglish(engl);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(engl ? "EN " : "DE ") + std::to_string(c.saturation) +
                         std::to_string(c.exchange) + std::to_string(c.langelier));
            calcite = Corrosive();
            calcite.saturationSolved = c.saturation;
            calcite.co2ExchangeSolved = c.exchange;
            calcite.langelierSolved = c.langelier;
            TFormRunC w(nullptr);
            w.show();
            QApplication::processEvents();
            const QFrame* pan = engl ? w.FCalc->PanEN : w.FCalc->PanDE;
            const QString ending = engl ? QStringLiteral("_EN") : QStringLiteral("_DE");
            struct Shown {
                std::string stem;
                QRect box;
            };
            std::vector<Shown> shown;
            for (const QLabel* l : pan->findChildren<const QLabel*>()) {
                // Only labels that are visible, not blank and of the panel's language are
                // compared; hidden or empty ones cannot collide.
                if (!l->isVisibleTo(pan) || l->text().trimmed().isEmpty() || !l->objectName().endsWith(ending))
                    continue;
                // The box uses the width of the text, not of the label, since a label may be wider
                // than what it shows.
                const QRect text = l->fontMetrics().boundingRect(l->text());
                // chopped(3) removes "_EN" or "_DE" so that the stems match the gaps list in
                // either language.
                shown.push_back({S(l->objectName().chopped(3)),
                                 QRect(l->mapTo(pan, QPoint(0, 0)), QSize(text.width(), l->height()))});
                // Inside the frame of the upper area, or of the panel below it.
                const int right = l->parentWidget() == pan ? 6 + 418 - 1 : pan->width();
                EXPECT_LE(shown.back().box.right(), right) << shown.back().stem;
            }
            // Makes sure the labels were found at all, so the overlap loop below cannot pass with
            // nothing to check.
            ASSERT_GT(shown.size(), 20u);
            // Every pair is compared once, with j starting after i.
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    const auto& a = shown[i];
                    const auto& b = shown[j];
                    if (gaps.count({a.stem, b.stem}) || gaps.count({b.stem, a.stem}))
                        continue;
                    EXPECT_FALSE(a.box.intersects(b.box)) << a.stem << " runs into " << b.stem;
                }
            if (c.shot)
                Shot(w, std::string("calcite_failed_runs_") + (engl ? "en" : "de") + ".png");
        }
    }
}

TEST_F(CarbonateWindow, TestModeWritesThePanelDumps)
{
    {
        PAR par;
        // TEST 1 makes the window write its panel dumps and the report's CSV tables into DIR_TMP.
        par.SetVal("TEST", 1);
    }
    TFormRunC w(nullptr);
    std::vector<std::string> calc, capc;
    // The dump names end in 3, the NUMB set in SetUp.
    ASSERT_TRUE(ReadTextLines(tmp + "/panel_calc_3.txt", calc));
    ASSERT_TRUE(ReadTextLines(tmp + "/panel_capc_3.txt", capc));
    ASSERT_GE(calc.size(), 10u);
    // "\xB0" is split from "C" because C is a hex digit; the dump is written in a single-byte code
    // page.
    EXPECT_EQ(calc[0], "  Calcite Saturation at 10.0 \xB0"
                       "C");
    EXPECT_EQ(calc[1], std::string(21, '-'));
    EXPECT_EQ(calc[2], "pH_0\t7.20\t=            at 10.0 \xB0"
                       "C  (input water)");
    // The dump gives -0.42 from pH - pH_S = 7.20 - 7.62, not the saturation index -0.41.
    EXPECT_EQ(calc[6], "LSI = pH - pH_S = -0.42\t=           < -0.03");
    EXPECT_EQ(capc[0], "pH = 7.20");
    // The report's tables as comma text, the calcite table only after a calcite evaluation.
    Print(w, pdfDir / "gw.pdf");
    std::vector<std::string> header;
    ASSERT_TRUE(ReadTextLines(tmp + "/pdf_GH_gw.csv", header));
    EXPECT_EQ(header[0].substr(0, 20), "\"nerix 8.8.5\",,,,,,\""); // cells with a blank are quoted
    for (const char* key : {"G0", "G1", "G2", "G3"})
        EXPECT_TRUE(fs::exists(tmp + "/pdf_" + key + "_gw.csv")) << key;
    EXPECT_EQ(capc[2], "ANC to pH 4.3:\t\t4.10 meq/L\t( 4.10 *)");
    EXPECT_EQ(capc[17], "CO2\t0.70 mM");
}

TEST_F(CarbonateWindow, F1OpensTheHelpWithItsFourTopics)
{
    SetEnglish(false);
    TFormRunC w(nullptr);
    std::vector<std::string> topics;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* help = qobject_cast<TFormHelp*>(&d))
            for (int n = 1; n <= 5; ++n)
                topics.push_back(help->Panel(n)->text().toStdString());
        return int(QDialog::Rejected);
    });
    // F1 is sent to the window directly, so no keyboard focus is needed.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&w, &f1);
    EXPECT_EQ(topics, (std::vector<std::string>{"Parameter des Carbonatsystems", "Paramater zur Calcitsättigung",
                                                "Beispiele zur Calcitsättigung", "Wasserhärte", ""}));
}

TEST_F(CarbonateWindow, ReportCarriesBothWatersAndBothPanelsAtHigherPrecision)
{
    TFormRunC w(nullptr);
    const fs::path pdf = pdfDir / "gw.pdf";
    const std::vector<std::string> messages = Print(w, pdf);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "PDF file is successfully saved as\n" + pdf.string());
    EXPECT_TRUE(w.CkDig->isChecked()); // printing switched the precision on, and it stays
    const fs::path shots = fs::path(NERIX_BUILD_DIR) / "shots";
    fs::create_directories(shots);
    fs::copy_file(pdf, shots / "carbonate_report.pdf", fs::copy_options::overwrite_existing);
    const std::string text = PdfText(pdf);
    // The report holds both waters (pH 7.3 input, 7.2 model). Because printing turned precision
    // on, it holds three-decimal values such as 4.800 mM and 7.620.
    for (const char* t : {"nerix 8.8.5", "gw.sol", "Grundwasser Süd", "Input water (analytical sample)", "7.3", "7.2",
                          "ANC to pH 4.3:", "4.10 meq/L", "( 0.95 *)", "*) value for the case when minerals precipitate.",
                          "4.800 mM", "5.000 meq/L", "Ca", "DIC", "(Alk =", "Calcite Saturation at 10.0 °C:", "The water tends to be corrosive.",
                          "7.620", "-0.42", "-0.350 mmol/L"})
        EXPECT_NE(text.find(t), std::string::npos) << t;
}

TEST_F(CarbonateWindow, AWaterFileThatCannotBeReadStopsTheReportWithItsName)
{
    TFormRunC w(nullptr);
    // The first print has to succeed and produce a file, so that the failure below comes from the
    // missing water alone.
    ASSERT_FALSE(Print(w, pdfDir / "first.pdf").empty());
    ASSERT_TRUE(fs::exists(pdfDir / "first.pdf"));
    // The input water is gone before the second print: no report of the earlier values.
    fs::remove(tmp + "/b_sol.tmp");
    const std::vector<std::string> messages = Print(w, pdfDir / "second.pdf");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be read"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(tmp + "/b_sol.tmp"), std::string::npos) << messages[0];
    // The failed print leaves no PDF behind.
    EXPECT_FALSE(fs::exists(pdfDir / "second.pdf"));
}

TEST_F(CarbonateWindow, EachPrintReadsTheWatersAnew)
{
    TFormRunC w(nullptr);
    Print(w, pdfDir / "one.pdf");
    // The input water is rewritten between two prints of the same window.
    WriteWater(tmp + "/b_sol.tmp", 6.55, 2.0);
    Print(w, pdfDir / "two.pdf");
    // The second report shows the new pH 6.55 and the first does not, so each print reads the
    // water files again instead of using what was read when the window was built.
    EXPECT_NE(PdfText(pdfDir / "two.pdf").find("6.55"), std::string::npos);
    EXPECT_EQ(PdfText(pdfDir / "one.pdf").find("6.55"), std::string::npos);
}
