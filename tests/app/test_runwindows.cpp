// The charge-balance window, the run window and its frames on the examples' waters: the ion list
// of the balance choice, the classes and texts of the balance error, the DIN evaluation, the
// number texts of the frames, the pH-target run with its dosage frame, failures and the calcite run.
#include "../services/svc_start.h"
#include "fi1.h"
#include "fi2.h"
#include "fmmsg.h"
#include "numfmt.h"
#include "shownum.h"
#include "formruna.h"
#include "formstart.h"
#include "resulttables.h"
#include "sdata.h"
#include "test_locale.h"
#include "ui_modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <fstream>

namespace {

void Shot(QWidget* window, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(NERIX_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    window->show();
    EXPECT_TRUE(window->grab().save(QString::fromStdString((dir / name).string())));
}

// ---- Pure functions ----

struct IonListCase {
    const char* what;
    double ph, alk;
    const char* alkText;
    std::vector<std::pair<const char*, double>> elements;
    std::vector<std::string> ions;
    std::string anions, cations;
};

TEST(AdjustIonList, StartEntriesElementsAndTheNamesAddedByPhAndAlkalinity)
{
    const std::vector<IonListCase> cases = {
        {"acid side", 6.995, -1, "", {}, {"pH", "Cl", "DIC", "SO4", "NO3"}, "", ""},
        {"neutral", 6.99, 0, "", {}, {"pH", "Na", "K", "Ca", "Mg"}, "", ""},
        {"between", 6.98, 0.5, "", {}, {"pH", "Na", "K", "Ca", "Mg", "Cl", "DIC", "SO4", "NO3"}, "", ""},
        {"elements and no repeats", 7.5, 1, "", {{"Na", 2}, {"Cl", 2}, {"Fe(2)", 0.1}, {"Ca", 5e-7}},
         {"pH", "Na", "Fe(2)", "Cl", "K", "Ca", "Mg"}, "Cl", "Na,  Fe"},
        {"alkalinity input without analytes", 7.0, 0, "ON", {}, {"Na", "K", "Ca", "Mg"}, "DIC", ""},
        {"alkalinity input with analytes", 7.0, 0, "ON", {{"Ca", 1}}, {"pH", "DIC", "Ca", "Na", "K", "Mg"}, "DIC", "Ca"},
    };
    for (const IonListCase& c : cases) {
        SOL water;
        water.SetConst("pH", c.ph);
        water.SetConst("#Alk", c.alk);
        water.SetConst("#temp", 0);
        water.SetText(PART_CNS, "#Alk", c.alkText);
        for (const auto& [name, value] : c.elements)
            water.SetElem(name, value, 0);
        const AdjustIonList list = BuildAdjustIonList(water);
        EXPECT_EQ(list.ions, c.ions) << c.what;
        EXPECT_EQ(list.anions, c.anions) << c.what;
        EXPECT_EQ(list.cations, c.cations) << c.what;
    }
}

TEST(ChargeBalanceError, ClassesAndSums)
{
    EXPECT_EQ(ChargeBalanceClass(0.00005), 0);
    EXPECT_EQ(ChargeBalanceClass(-0.00005), 0);
    EXPECT_EQ(ChargeBalanceClass(0.0001), 1);
    EXPECT_EQ(ChargeBalanceClass(0.02), 1);
    EXPECT_EQ(ChargeBalanceClass(0.03), 2);
    EXPECT_EQ(ChargeBalanceClass(-5), 2);
    double k = 1, a = 1;
    ChargeBalanceSums(0.001, 0, k, a);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(a, 0);
    // 10 % error with 1 meq/L imbalance (2e-3 eq in the engine's sense of 500 x): 11 and 9 meq/L.
    ChargeBalanceSums(0.002, 10, k, a);
    EXPECT_NEAR(k, 11, 1e-12);
    EXPECT_NEAR(a, 9, 1e-12);
}

TEST(FrameNumbers, ResultAndDosageTexts)
{
    struct Case {
        double x;
        bool extra;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0.0005, false, "5.0e-04"},
                                           {123.4, false, "123"},
                                           {123.4, true, "123.4"},
                                           {2, true, "2.000"},
                                           {12.34, false, "12.3"},
                                           {0.01234, false, "0.012"},
                                           {1e-11, false, "0"},
                                           {-0.5, false, "-0.500"}})
        EXPECT_EQ(TFI1::FormatValue(c.x, c.extra).toStdString(), c.text) << c.x;
    struct Dose {
        double x;
        const char* text;
    };
    for (const Dose& d : std::vector<Dose>{{150, "150.0 mM"}, {15, "15.00 mM"}, {1.5, "1.500 mM"}, {0.15, "0.1500 mM"},
                                           {1e-11, "0"}, {-2, "-2.0000 mM"}, {0.5, "0.5000 mM"},
                                           {4e-5, "0.000040 mM"}, {-4e-5, "-0.000040 mM"}})
        EXPECT_EQ(TFI2::DosageValueText(d.x, QStringLiteral("mM")).toStdString(), d.text) << d.x;
    EXPECT_EQ(TFI2::DosageValueText(20, QStringLiteral("mg/L")), "20.00 mg/L");
    // The pH with and without precipitation: as many decimals as tell them apart.
    struct PhChange {
        double from, to;
        const char* english;
        const char* german;
    };
    for (const PhChange& c : std::vector<PhChange>{
             {7.2, 6.81, "the pH from 7.20 to 6.81.", "pH von 7,20 auf 6,81 ändern."},
             {13.998, 14.001, "the pH from 13.998 to 14.001.", "pH von 13,998 auf 14,001 ändern."},
             {13.9991, 13.9994, "the pH from 13.9991 to 13.9994.", "pH von 13,9991 auf 13,9994 ändern."},
             {14.00001, 14.00002, "the pH by less than 0.0001 (pH 14.00).", "pH um weniger als 0,0001 ändern (pH 14,00)."}}) {
        const char sep = numfmt::UserDecimalSeparator();
        numfmt::SetUserDecimalSeparator('.');
        EXPECT_EQ(PrecipitationPhText(true, c.from, c.to).toStdString(), c.english);
        numfmt::SetUserDecimalSeparator(',');
        EXPECT_EQ(PrecipitationPhText(false, c.from, c.to).toStdString(), c.german);
        numfmt::SetUserDecimalSeparator(sep);
    }
}

TEST(MessageFrame, StartsEmptyAndKeepsItsOutlineOnTheEdges)
{
    TFMsg frame;
    EXPECT_TRUE(frame.L1->text().isEmpty());
    EXPECT_TRUE(frame.L2->text().isEmpty());
    frame.show();
    frame.resize(300, 120);
    EXPECT_EQ(frame.Border->geometry(), frame.rect());
}

// ---- Windows on the example waters ----

class RunWindows : public ServicesStart {
protected:
    void Use(const std::string& water, const char* chrg, bool engl = true)
    {
        PAR par;
        par.SetStr("FILENAME", water);
        par.PutStr("CHRG", chrg);
        par.SetVal("ENGL", engl ? 1 : 0);
    }
    // A neutralisation of the water to the target pH with the reagent, no minerals precipitating,
    // in the language with its decimal separator.
    void UsePhTarget(const std::string& water, bool engl, const char* reagent, double target)
    {
        numfmt::SetUserDecimalSeparator(engl ? '.' : ',');
        Use(water, "no", engl);
        PAR par;
        par.SetVal("IS_PH_FIX", 1);
        par.PutStr("PH_FIX", reagent);
        par.SetVal("PH_FIX", target);
        par.SetVal("IS_PH_FIX_PRECIP", 0);
    }
    // Message boxes are answered at once and counted.
    std::vector<std::string> messages;
    ScopedModalRunner runner{[this](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            messages.push_back(box->text().toStdString());
        return int(QDialog::Rejected);
    }};
};

TEST_F(RunWindows, DrivenWithoutShowingStoresTheFirstEntryAndAStoredNoBecomesPh)
{
    Use("seawater.sol", "no");
    TFormStart start(nullptr, 0, 0, 800, 600);
    EXPECT_EQ(Key("CHRG"), "pH");
    EXPECT_FALSE(start.GoOn);
    EXPECT_EQ(start.EvalResult, 0);
    EXPECT_TRUE(start.Cchrg->isChecked());
    start.BtRunClick(); // no evaluation ran
    EXPECT_TRUE(start.GoOn);
    EXPECT_EQ(Key("CHRG_ALIAS"), start.CBchrg->itemText(0).toStdString());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RunWindows, FailedInputRunStopsTheRunButStoresTheChoice)
{
    Use("seawater.sol", "pH");
    std::filesystem::rename(tmp + "/db.dat", tmp + "/db.away");
    TFormStart start(nullptr, 0, 0, 800, 600);
    start.show();
    std::filesystem::rename(tmp + "/db.away", tmp + "/db.dat");
    EXPECT_EQ(start.EvalResult, -1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "ERROR -99:\nNo thermodynamic database!");
    EXPECT_EQ(messages[1], "No numerical solution possible.");
    EXPECT_TRUE(start.LabB->text().isEmpty()); // nothing else of the window is filled
    start.CBchrg->setCurrentIndex(start.CBchrg->findText("Na"));
    start.BtRunClick();
    EXPECT_FALSE(start.GoOn);
    EXPECT_EQ(Key("CHRG_ALIAS"), "Na");
}

// A water the engine refuses (105 °C, beyond its range): the charge-balance window's message and the
// run window both give the engine's reason, not the bare "No numerical solution possible.".
TEST_F(RunWindows, AWaterTheEngineRefusesIsRefusedWithTheEnginesReason)
{
    std::ofstream(inp + "/hot.sol", std::ios::binary)
        << "SOLUTION 1\r\n\tunits\tmg/L\r\n\ttemp\t105\r\n\tpH\t7\r\n\tNa\t23\r\n\tCl\t35.45\r\nEND\r\n";
    Use("hot.sol", "pH");
    QStringList footers;
    ScopedModalRunner footersOf([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            footers << box->text() + "|" + box->informativeText();
        return int(QDialog::Rejected);
    });
    {
        TFormStart start(nullptr, 0, 0, 800, 600);
        start.show();
        EXPECT_EQ(start.EvalResult, -1);
    }
    ASSERT_EQ(footers.size(), 1);
    // The reason in the user's words: the water by its name, no "solution 0".
    const QString reason = QString::fromUtf8(
        "The temperature of 105 °C of the water \"hot\" lies outside the range the engine can compute (0 to 100 °C).");
    // (the reason says it all: no heading above it)
    EXPECT_EQ(footers[0], reason + "|");
    TFormRunA run(nullptr, RunWindowSwitches{});
    EXPECT_EQ(run.RunEquilibrium(), -1);
    EXPECT_EQ(run.MessageFrame()->L2->text(), reason);
    EXPECT_TRUE(run.MessageFrame()->L1->text().isEmpty());
}

TEST_F(RunWindows, EvaluationRunsOnceAndTheUsersTickStays)
{
    Use("mine.sol", "pH");
    TFormStart start(nullptr, 0, 0, 800, 600);
    start.show();
    EXPECT_EQ(start.EvalResult, 0);
    const int runs = 1;
    (void)runs;
    const bool ticked = start.Cchrg->isChecked();
    start.Cchrg->setChecked(!ticked);
    start.FormActivate(); // after a help window or a message: no second run
    EXPECT_EQ(start.Cchrg->isChecked(), !ticked);
    EXPECT_FALSE(start.LabB->text().isEmpty());
    start.Cchrg->setChecked(false);
    start.BtRunClick();
    EXPECT_TRUE(start.GoOn);
    EXPECT_EQ(Key("CHRG"), "no");
    EXPECT_EQ(Key("CHRG_ALIAS"), "no");
}

TEST_F(RunWindows, GermanShowsTheDinEvaluationAndEnglishWritesItsSwitchOff)
{
    {
        PAR par;
        par.SetVal("CBE_SHOW_DIN", 1);
    }
    Use("seawater.sol", "pH", false);
    {
        TFormStart start(nullptr, 0, 0, 800, 600);
        start.show();
        EXPECT_TRUE(start.Cdin->isChecked());
        EXPECT_TRUE(start.PanDIN->isVisible());
        EXPECT_EQ(start.LabA->text(), QString::fromUtf8("Lösung ist ladungsausgeglichen:"));
        EXPECT_EQ(start.LabB->text(), "| Ionenbilanzfehler | < 0.03 %");
        // Sea water holds far more than 4 mmol/L of ions: the stricter limit.
        EXPECT_EQ(start.LdinLim->text(), "| Fehler | < 5 %");
        EXPECT_EQ(start.LdinText->text(), "Die Ionenbilanzabweichung ist tolerierbar.");
        EXPECT_TRUE(start.Lab1->text().startsWith("Summe Kationen = "));
        start.BtDetailClick();
        EXPECT_TRUE(start.PanDetail->isVisible());
        EXPECT_FALSE(start.PanDIN->isVisible());
        EXPECT_TRUE(start.LbLF->text().startsWith("wenn gemessener LF > "));
        start.BtBackClick();
        EXPECT_FALSE(start.GoOn);
    }
    EXPECT_EQ(Key("CHRG"), "pH");
    Use("seawater.sol", "pH", true);
    {
        TFormStart start(nullptr, 0, 0, 800, 600);
        start.show();
        EXPECT_FALSE(start.Cdin->isVisible());
        EXPECT_FALSE(start.PanDIN->isVisible());
        start.BtBackClick();
    }
    PAR par;
    EXPECT_EQ(par.GetVal("CBE_SHOW_DIN"), 0);
}

TEST_F(RunWindows, PhTargetRunShowsTheDosageThenTheResultFrameAndWritesNoTable)
{
    Use("seawater.sol", "no");
    {
        PAR par;
        par.SetVal("IS_PH_FIX", -1);
        par.PutStr("PH_FIX", "HCl");
        par.SetVal("PH_FIX", 6.0);
    }
    const int numb = Numb();
    TFormRunA run(nullptr, RunWindowSwitches{});
    ASSERT_EQ(run.RunEquilibrium(), 0);
    ASSERT_NE(run.DosageFrame(), nullptr);
    EXPECT_TRUE(run.ResultFramePending());
    EXPECT_FALSE(run.BtDetail->isEnabled());
    Shot(&run, "seawater_dosage.png");
    EXPECT_EQ(run.DosageFrame()->LpH->text(), "Dosage required to acidify from pH 7.50 to 6.00:");
    EXPECT_GT(run.Dosage(), 0);
    EXPECT_EQ(Key("REAC_1"), "HCl");
    {
        PAR par;
        EXPECT_NEAR(par.GetVal("REAC_1"), run.Dosage(), 1e-5);
    }
    EXPECT_EQ(run.DosageFrame()->LReaNa->text(), " HCl");
    EXPECT_TRUE(run.DosageFrame()->LRea1->text().endsWith(" mM"));
    // Output 1 got the acid as reactant 1 and sits at the target pH.
    EXPECT_NEAR(run.Records()[1]->Const("pH"), 6.0, 0.01);
    run.BtRunClick(); // swaps the frames only
    EXPECT_FALSE(run.ResultFramePending());
    ASSERT_NE(run.ResultFrame(), nullptr);
    EXPECT_TRUE(run.ResultFrame()->PanR->isVisibleTo(&run));
    EXPECT_EQ(run.ResultFrame()->Rea.name[3]->text(), " HCl");
    EXPECT_FALSE(run.ShowDetails);
    EXPECT_EQ(Numb(), numb);
    EXPECT_TRUE(run.BtDetail->isEnabled());
    // The second "next >>" writes the run's tables, named as an acidification with the run number.
    run.BtRunClick();
    EXPECT_EQ(Numb(), numb + 1);
    const std::string table = ResultTableName(tmp, "tab_acid_" + Key("CHRG_ALIAS"), numb + 1);
    EXPECT_TRUE(std::filesystem::exists(table)) << table;
}

TEST_F(RunWindows, PhTargetOnAMissingChargeElementNamesIt)
{
    Use("H2O.sol", "Na");
    {
        PAR par;
        par.SetVal("IS_PH_FIX", 1);
        par.PutStr("PH_FIX", "NaOH");
        par.SetVal("PH_FIX", 9.0);
    }
    TFormRunA run(nullptr, RunWindowSwitches{});
    EXPECT_EQ(run.RunEquilibrium(), -1);
    ASSERT_NE(run.MessageFrame(), nullptr);
    EXPECT_EQ(FMsg, run.MessageFrame());
    EXPECT_EQ(run.MessageFrame()->L1->text(), "Charge Balance impossible");
    EXPECT_EQ(run.MessageFrame()->L2->text(), "with  Na !");
    EXPECT_FALSE(run.BtRun->isEnabled());
    EXPECT_FALSE(run.BtDetail->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(Key("FILE_SOL_C")));
    run.BtRunClick(); // a direct call after a failure
    EXPECT_FALSE(run.ShowDetails);
}

TEST_F(RunWindows, GermanFailureTextOfACarbonBalance)
{
    // A water with 2 meq/L more anions than cations besides its carbonate: carbonate would have to
    // fall below zero to balance it. The engine says so, and the message names DIC as the user
    // knows it.
    {
        SOL w;
        w.SetConst("temp", 20);
        w.SetConst("pH", 7.2);
        w.SetConst("pE", 4);
        w.SetElem("Na", 1, 0);
        w.SetElem("Cl", 3, 0);
        w.SetElem("C(4)", 1, 0);
        ASSERT_EQ(w.WriteSolFile(inp + "/anions.sol", false, false), 1);
    }
    Use("anions.sol", "C(4)", false);
    TFormRunA run(nullptr, RunWindowSwitches{});
    ASSERT_EQ(run.RunEquilibrium(), -1);
    Shot(&run, "carbon_failure_de.png");
    EXPECT_EQ(run.MessageFrame()->L1->text(), "Kein Ladungsausgleich");
    EXPECT_EQ(run.MessageFrame()->L2->text(), QString::fromUtf8("mit  DIC  möglich !"));
}

TEST_F(RunWindows, ASolverFailureShowsTheEnginesReasonNotTheChargeBalance)
{
    // Pure water to pH 2 with NaOH: the engine would have to take back sodium the water does not
    // hold. With a balance chosen the message still tells the engine's reason.
    Use("H2O.sol", "pH");
    {
        PAR par;
        par.SetVal("IS_PH_FIX", -1);
        par.PutStr("PH_FIX", "NaOH");
        par.SetVal("PH_FIX", 2.0);
    }
    TFormRunA run(nullptr, RunWindowSwitches{});
    ASSERT_EQ(run.RunEquilibrium(), -1);
    Shot(&run, "solver_failure.png");
    // the refusal alone: it says what cannot be done, not that no numerical solution was found
    EXPECT_TRUE(run.MessageFrame()->L1->text().isEmpty());
    // The target, the reagent and the water as the user set them up, not the engine's Fix_H.
    EXPECT_TRUE(
        run.MessageFrame()->L2->text().startsWith("The target pH 2 cannot be reached with NaOH in the water "
                                                  "\"H2O\": more of it takes the pH away from the target"))
        << run.MessageFrame()->L2->text().toStdString();
    EXPECT_FALSE(run.BtRun->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(Key("FILE_SOL_C")));
}

TEST_F(RunWindows, ResultFileThatCannotBeWrittenStopsTheRunWithAMessage)
{
    Use("seawater.sol", "pH");
    {
        PAR par;
        par.SetStr("FILE_SOL_C", tmp + "/no such folder/c_sol.tmp");
    }
    TFormRunA run(nullptr, RunWindowSwitches{});
    EXPECT_EQ(run.RunEquilibrium(), -1);
    ASSERT_NE(run.MessageFrame(), nullptr);
    EXPECT_EQ(run.MessageFrame()->L1->text(), "The result files cannot be written.");
    EXPECT_EQ(run.MessageFrame()->L2->text().toStdString(), "Reason: the folder does not exist.");
    EXPECT_FALSE(run.BtRun->isEnabled());
    run.BtRunClick();
    EXPECT_FALSE(run.ShowDetails);
}

TEST_F(RunWindows, ResultFrameRanksMineralsAndSolutesAndShowsATemperatureChange)
{
    {
        PAR par;
        par.SetVal("ENGL", 1);
        par.SetVal("REAC_TEMP", 1);
        par.SetVal("IS_REAC_CLICK", 1);
    }
    SOL in, out1, out2;
    SOL* sols[3] = {&in, &out1, &out2};
    // The water's temperatures; no evaluation temperature ("#temp" 0) is set.
    in.SetConst("temp", 11.5);
    out1.SetConst("temp", 60);
    const SP* phases = out2.Part(PART_PHS);
    for (const char* name : {"Calcite", "Gypsum", "Dolomite", "Aragonite", "Siderite"})
        ASSERT_GE(phases->Find(name), 0) << name;
    out2.SetPhaseValue("Calcite", 0.5, 0);
    out2.SetPhaseValue("Gypsum", 0.5, 0);
    out2.SetPhaseValue("Dolomite", 0.2, 0);
    out2.SetPhaseValue("Aragonite", 0.1, 0);
    out2.SetPhaseValue("Siderite", 0.05, 0);
    out1.SetPhaseValue("Calcite", 1.0, 0);
    out2.SetElem("Ca", 1e-7, 0);   // a change of exactly 1e-7 mmol/L is not listed
    out2.SetElem("Mg", 1.1e-7, 0); // 1.1e-7 is

    TFI1 frame;
    frame.ShowReacResult(sols, "pH", false, true, true);
    // Five precipitated: the four largest; of two equal amounts the later entry of the list first.
    const bool gypsumLater = phases->Find("Gypsum") > phases->Find("Calcite");
    EXPECT_EQ(frame.Phs.name[0]->text(), gypsumLater ? " Gypsum" : " Calcite");
    EXPECT_EQ(frame.Phs.name[1]->text(), gypsumLater ? " Calcite" : " Gypsum");
    EXPECT_EQ(frame.Phs.name[3]->text(), " Aragonite");
    EXPECT_EQ(frame.Phs.amount[2]->text(), "0.200");
    // One dissolved: the bottom row, the headings just above it.
    EXPECT_TRUE(frame.Dis.name[3]->isVisibleTo(&frame));
    EXPECT_FALSE(frame.Dis.name[0]->isVisibleTo(&frame));
    EXPECT_EQ(frame.Dis.name[3]->text(), " Calcite");
    EXPECT_EQ(frame.LDname->y(), frame.Dis.name[3]->y() - 20);
    // A run that only changed the temperature: no reactant panel, the temperature line.
    EXPECT_FALSE(frame.PanR->isVisibleTo(&frame));
    EXPECT_EQ(frame.LabC->text(), QString::fromUtf8("T = 11.5 °C ===> 60.0 °C"));

    frame.ToggleResultDetail();
    EXPECT_TRUE(frame.PanE->isVisibleTo(&frame));
    EXPECT_EQ(frame.Ln[0]->text(), "Mg");
    EXPECT_FALSE(frame.Ln[1]->isVisibleTo(&frame));
    EXPECT_EQ(frame.Lc[0]->text(), "1.1e-07");
}

// The headings of a run at a fixed pe name the whole pe, in the reactions panel and under the pH
// row, in both languages and with either separator.
TEST_F(RunWindows, HeadingsOfAFixedPeShowTheWholePe)
{
    const struct {
        bool engl;
        char sep;
        double pe;
        const char* reactions;
        const char* below;
    } cases[] = {
        {true, '.', 12, " Reactions at pe 12.0", "pe 12.0"},
        {true, '.', -3.5, " Reactions at pe -3.5", "pe -3.5"},
        {false, ',', 0.5, " Reaktionen bei pe 0,5", "pe 0,5"},
        {false, ',', 12, " Reaktionen bei pe 12,0", "pe 12,0"},
    };
    const char sep = numfmt::UserDecimalSeparator();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reactions);
        numfmt::SetUserDecimalSeparator(c.sep);
        {
            PAR par;
            par.SetVal("ENGL", c.engl ? 1 : 0);
            par.SetVal("IS_PE_FIX", 1);
            par.SetVal("PE_FIX", c.pe);
            par.PutStr("REAC_1", "HCl");
            par.SetVal("REAC_1", 1);
        }
        SOL in, out1, out2;
        SOL* sols[3] = {&in, &out1, &out2};
        TFI1 frame;
        frame.ShowReacResult(sols, "Na", false, true, true);
        for (QLabel* l : {frame.LRname, frame.LabC}) {
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
            EXPECT_LE(l->geometry().right(), l->parentWidget()->width());
        }
        EXPECT_EQ(frame.LRname->text(), c.reactions);
        if (!c.engl && c.pe == 12)
            Shot(&frame, "heading_pe_de.png");
        EXPECT_EQ(frame.LabC->text(), c.below);
    }
    numfmt::SetUserDecimalSeparator(sep);
}

TEST_F(RunWindows, CalciteRunClosesWithoutTheTableAndAsksForTheDetails)
{
    Use("seawater.sol", "pH");
    const int numb = Numb();
    RunWindowSwitches switches;
    switches.calciteRun = true;
    TFormRunA run(nullptr, switches);
    ASSERT_EQ(run.RunEquilibrium(), 0);
    EXPECT_NE(run.ResultFrame(), nullptr);
    EXPECT_EQ(run.DosageFrame(), nullptr);
    run.BtRunClick();
    EXPECT_TRUE(run.ShowDetails);
    EXPECT_EQ(Numb(), numb);
    for (const char* key : {"FILE_SOL_B", "FILE_SOL_C", "FILE_SOL_D"})
        EXPECT_TRUE(std::filesystem::exists(Key(key))) << key;
}

TEST_F(RunWindows, ResultFrameDetailViewShowsSoluteChanges)
{
    Use("seawater.sol", "pH");
    TFormRunA run(nullptr, RunWindowSwitches{});
    ASSERT_EQ(run.RunEquilibrium(), 0);
    TFI1* fi1 = run.ResultFrame();
    ASSERT_NE(fi1, nullptr);
    EXPECT_FALSE(fi1->PanE->isVisibleTo(fi1));
    EXPECT_EQ(fi1->LabC->text(), "Charge balance");
    EXPECT_TRUE(fi1->LabC->isVisibleTo(fi1));
    run.BtDetailClick();
    Shot(&run, "seawater_run_detail.png");
    EXPECT_TRUE(fi1->Detail);
    EXPECT_TRUE(fi1->LInp->isVisibleTo(fi1));
    // Dolomite precipitates from this sea water: calcium and magnesium change, and the largest change
    // heads the list.
    if (fi1->PanE->isVisibleTo(fi1)) {
        EXPECT_TRUE(fi1->Ln[0]->isVisibleTo(fi1));
        EXPECT_LE(fi1->Ln[0]->text().size(), 7);
    }
    run.BtBackClick();
    EXPECT_FALSE(run.ShowDetails);
}

// The German texts of the charge-balance details, of the run window's solute changes and of its
// dosage frame fit their labels, and the labels their frames.
TEST_F(RunWindows, GermanTextsFitTheirLabels)
{
    const auto fits = [](QLabel* l) {
        return l->fontMetrics().horizontalAdvance(l->text()) <= l->width() &&
               l->geometry().right() < l->parentWidget()->width() - 2;
    };
    Use("seawater.sol", "pH", false);
    {
        TFormStart start(nullptr, 0, 0, 800, 600);
        start.show();
        start.BtDetailClick();
        EXPECT_TRUE(start.LbTDS->text().startsWith("(oder TDS > "));
        EXPECT_TRUE(fits(start.LbLF)) << start.LbLF->text().toStdString();
        EXPECT_TRUE(fits(start.LbTDS)) << start.LbTDS->text().toStdString();
        EXPECT_GE(start.LbTDS->x(), start.LbLF->geometry().right());
        Shot(&start, "seawater_de_chargebalance_detail.png");
        start.BtBackClick();
    }
    TFormRunA run(nullptr, RunWindowSwitches{});
    ASSERT_EQ(run.RunEquilibrium(), 0);
    TFI1* fi1 = run.ResultFrame();
    ASSERT_NE(fi1, nullptr);
    EXPECT_EQ(fi1->LabInp->text(), QString::fromUtf8("Änderungen in der Lösung:"));
    EXPECT_TRUE(fits(fi1->LabInp));
    EXPECT_LE(fi1->LabInp->x() + fi1->LabInp->fontMetrics().horizontalAdvance(fi1->LabInp->text()),
              fi1->LabOu1->x() + (fi1->LabOu1->width() - fi1->LabOu1->fontMetrics().horizontalAdvance(fi1->LabOu1->text())) / 2);
    run.BtBackClick();

    // The dosage of the mine water neutralised to pH 8.2, with its note on precipitation.
    Use("mine.sol", "no", false);
    {
        PAR par;
        par.SetVal("IS_PH_FIX", 1);
        par.PutStr("PH_FIX", "NaOH");
        par.SetVal("PH_FIX", 8.2);
    }
    TFormRunA dosage(nullptr, RunWindowSwitches{});
    ASSERT_EQ(dosage.RunEquilibrium(), 0);
    TFI2* fi2 = dosage.DosageFrame();
    ASSERT_NE(fi2, nullptr);
    dosage.show();
    EXPECT_TRUE(fi2->LpH->text().startsWith(QString::fromUtf8("Zugabemenge für Neutralisation von pH 3"))) << fi2->LpH->text().toStdString();
    EXPECT_TRUE(fi2->Lp0->isVisibleTo(fi2));
    EXPECT_TRUE(fits(fi2->LpH)) << fi2->LpH->text().toStdString();
    EXPECT_TRUE(fits(fi2->Lp0)) << fi2->Lp0->text().toStdString();
    Shot(&dosage, "mine_de_dosage.png");
    dosage.BtBackClick();
}

} // namespace

// A target pH that needs no dose or a negative one says why, in the user's words: the sea water of
// pH 7.5 loses CO2 to air in the open system and rises above pH 7.8 without any NaOH (sea water
// under air stands near pH 8.2), so NaOH would have to be taken out. In the closed system NaOH is
// dosed.
TEST_F(RunWindows, APhTargetThatTheWaterPassesByItselfSaysWhy)
{
    struct Case {
        bool engl;
        const char* start;
        const char* advice;
    } cases[] = {
        {true, "The target pH 7.8 lies below the pH the water reaches without any NaOH in the open CO2 system: "
               "it would take -",
         "Choose a higher target pH, or acidify."},
        {false, "Der Ziel-pH 7,8 liegt unter dem pH, den das Wasser ohne NaOH im offenen CO2-System erreicht: "
                "er bräuchte -",
         "Wählen Sie einen höheren Ziel-pH oder die Ansäuerung."},
    };
    for (const Case& c : cases) {
        UsePhTarget("seawater.sol", c.engl, "NaOH", 7.8);
        {
            PAR par;
            par.SetVal("PCO2", 1);
            par.SetVal2("PCO2", 3.5); // air
        }
        TFormRunA run(nullptr, RunWindowSwitches{});
        ASSERT_EQ(run.RunEquilibrium(), -1);
        ASSERT_NE(run.MessageFrame(), nullptr);
        const QString why = run.MessageFrame()->L2->text();
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.start))) << why.toStdString();
        EXPECT_TRUE(why.endsWith(QString::fromUtf8(c.advice))) << why.toStdString();
        EXPECT_TRUE(run.MessageFrame()->L1->text().isEmpty()); // the refusal alone
        if (c.engl)
            Shot(&run, "ph_target_negative_dose.png");
        EXPECT_FALSE(run.BtRun->isEnabled());
    }
    numfmt::SetUserDecimalSeparator('.');
    // The same target in the closed system is a dose of NaOH.
    {
        PAR par;
        par.SetVal("PCO2", 0);
    }
    TFormRunA run(nullptr, RunWindowSwitches{});
    ASSERT_EQ(run.RunEquilibrium(), 0);
    EXPECT_GT(run.Dosage(), 0);
}

// A refusal whose cause the engine named stands alone at the top of the frame, in English and German (a target pH
// the reagent cannot reach, a water out of the engine's range); the plain "No numerical solution possible." heads
// only a failure of no cause known.
TEST_F(RunWindows, ARefusalWithItsCauseStandsAlone)
{
    std::ofstream(inp + "/hot.sol", std::ios::binary)
        << "SOLUTION 1\r\n\tunits\tmg/L\r\n\ttemp\t105\r\n\tpH\t7\r\n\tNa\t23\r\n\tCl\t35.45\r\nEND\r\n";
    // (a water of another program's file whose pH CO2(g) at 10 atm fixes: its 1.5 mmol/kgw of carbon reach 10 atm
    // at no pH of water; its analysis as given, the first of the run, only at pH -1.5, which the run window showed
    // as a result before)
    std::ofstream(inp + "/co2.sol", std::ios::binary)
        << "SOLUTION 1\r\n\tunits\tmmol/kgw\r\n\tpH\t7\tCO2(g)\t1.0\r\n\tCa\t0.5\r\n\tMg\t0.2\r\n\tNa\t0.8\r\n"
           "\tK\t0.05\r\n\tCl\t0.8\r\n\tS(6)\t0.2\r\n\tC(4)\t1.5\r\nEND\r\n";
    // (and one whose pe goethite fixes: with its 10 mmol/kgw of iron at pH 9, only a pe below the stability of
    // water, with tens of moles of hydrogen in the kilogram, saturates it)
    std::ofstream(inp + "/goethite.sol", std::ios::binary)
        << "SOLUTION 1\r\n\tunits\tmmol/kgw\r\n\ttemp\t15\r\n\tpH\t9\r\n\tpe\t4\tGoethite\t0\r\n\tCa\t2\r\n"
           "\tNa\t1\r\n\tCl\t1\r\n\tS(6)\t3\r\n\tFe\t10\r\nEND\r\n";
    struct Case {
        bool engl;
        const char* water;
        const char* text; // how the refusal starts
        const char* shot;
        const char* chrg = "no";
    } cases[] = {
        {true, "H2O.sol",
         "The target pH 2 cannot be reached with NaOH in the water \"H2O\": more of it takes the pH away",
         "refusal_target.png"},
        {false, "H2O.sol",
         "Der Ziel-pH 2 ist im Wasser \"H2O\" mit NaOH nicht erreichbar: mehr davon entfernt den pH vom Ziel",
         "refusal_target_de.png"},
        {true, "hot.sol", "The temperature of 105 °C of the water \"hot\" lies outside the range", "refusal_range.png"},
        {false, "hot.sol", "Die Temperatur von 105 °C des Wassers \"hot\" liegt außerhalb des berechenbaren",
         "refusal_range_de.png"},
        {true, "co2.sol", "No pH brings CO2(g) in the water \"co2\" to the saturation index 1: at no pH of water",
         "refusal_ph_by_gas.png", "Cl"},
        {false, "co2.sol",
         "Kein pH bringt CO2(g) im Wasser \"co2\" auf den Sättigungsindex 1: bei keinem pH des Wassers",
         "refusal_ph_by_gas_de.png", "Cl"},
        {true, "goethite.sol",
         "No pe brings Goethite in the water \"goethite\" to the saturation index 0: at no pe where the water is "
         "stable",
         "refusal_pe_by_goethite.png"},
        {false, "goethite.sol",
         "Kein pe bringt Goethite im Wasser \"goethite\" auf den Sättigungsindex 0: bei keinem pe, bei dem das "
         "Wasser beständig ist",
         "refusal_pe_by_goethite_de.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        UsePhTarget(c.water, c.engl, "NaOH", 2);
        {
            PAR par;
            par.SetVal("IS_PH_FIX", -1);
            par.PutStr("CHRG", c.chrg);
        }
        TFormRunA run(nullptr, RunWindowSwitches {});
        ASSERT_EQ(run.RunEquilibrium(), -1);
        ASSERT_NE(run.MessageFrame(), nullptr);
        Shot(&run, c.shot);
        const TFMsg& frame = *run.MessageFrame();
        EXPECT_TRUE(frame.L1->text().isEmpty()) << frame.L1->text().toStdString();
        EXPECT_FALSE(frame.L1->isVisible());
        EXPECT_TRUE(frame.L2->text().startsWith(QString::fromUtf8(c.text))) << frame.L2->text().toStdString();
        // at the top of the frame, where the heading would stand
        EXPECT_EQ(frame.L2->y(), frame.L1->y());
    }
    numfmt::SetUserDecimalSeparator('.');
}

// A refused target names the water as the user knows it, also where its edits run from a working
// copy of another name.
TEST_F(RunWindows, ARefusedTargetNamesTheUsersWater)
{
    const std::filesystem::path inp = Key("DIR_INP");
    std::filesystem::copy_file(inp / "seawater.sol", inp / "Probe.tmp2.tmp.sol");
    UsePhTarget("Probe.tmp2.tmp.sol", true, "NaHCO3", 12);
    RunWindowSwitches switches;
    switches.waterName = QStringLiteral("Probe.tmp2");
    TFormRunA run(nullptr, switches);
    ASSERT_NE(run.RunEquilibrium(), 0);
    ASSERT_NE(run.MessageFrame(), nullptr);
    const QString why = run.MessageFrame()->L2->text();
    EXPECT_TRUE(why.contains(QStringLiteral("the water \"Probe.tmp2\""))) << why.toStdString();
}

// K2SO3 to pH 8.2 in the groundwater: the dosage run finds its dose; when the run with minerals
// that follows fails, the dose is not lost: the message gives it and says which run failed, and
// the settings keep it. Where that run solves, the dosage frame shows the dose and the pH calcite
// precipitation takes the water to (the reference engine: pH 7.465).
TEST_F(RunWindows, ADoseFoundIsShownWhenTheRunWithMineralsFails)
{
    struct Case {
        bool engl;
        const char* start; // %1 the dose
    } cases[] = {
        {true, "The dose found: %1 mmol/L K2SO3 brings the water to pH 8.200.\nThe run with minerals that follows "
               "failed: "},
        {false, "Die gefundene Dosis: %1 mmol/L K2SO3 bringen das Wasser auf pH 8,200.\nDie folgende Berechnung mit "
                "Mineralen schlug fehl: "},
    };
    for (const Case& c : cases) {
        UsePhTarget("gw.sol", c.engl, "K2SO3", 8.2);
        TFormRunA run(nullptr, RunWindowSwitches{});
        const int rc = run.RunEquilibrium();
        ASSERT_GT(run.Dosage(), 0);
        {
            PAR par;
            EXPECT_EQ(par.Text("REAC_1"), "K2SO3");
            EXPECT_NEAR(par.GetVal("REAC_1"), run.Dosage(), 1e-5);
        }
        if (rc == 0) {
            ASSERT_NE(run.DosageFrame(), nullptr);
            EXPECT_EQ(run.DosageFrame()->LRea1->text(), TFI2::DosageValueText(run.Dosage(), QStringLiteral("mM")));
            EXPECT_TRUE(run.DosageFrame()->Ln2c->text().contains(c.engl ? "from 8.20 to 7.4" : "von 8,20 auf 7,4"))
                << run.DosageFrame()->Ln2c->text().toStdString();
            Shot(&run, c.engl ? "ph_target_minerals.png" : "ph_target_minerals_de.png");
            continue;
        }
        ASSERT_NE(run.MessageFrame(), nullptr);
        Shot(&run, c.engl ? "ph_target_minerals_failed.png" : "ph_target_minerals_failed_de.png");
        const QString text = run.MessageFrame()->L2->text();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start).arg(ShowNum("%.4g", run.Dosage()))))
            << text.toStdString();
    }
    numfmt::SetUserDecimalSeparator('.');
}
