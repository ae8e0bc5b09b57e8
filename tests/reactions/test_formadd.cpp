// The reactions dialog offscreen: what it shows for the stored settings, what Start writes for
// single runs, temperature changes and series, the units and the maximum of the amounts.
#include "reac_fixture.h"

#include "formadd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

int Index(QComboBox* box, const char* text)
{
    return box->findText(QString::fromUtf8(text));
}

void Choose(QComboBox* box, const char* text)
{
    const int i = Index(box, text);
    ASSERT_GE(i, 0) << text;
    box->setCurrentIndex(i);
}

// The user picks a unit (the handler runs on a user's choice only).
void ChooseUnit(TFormAdd& d, int row, const char* unit)
{
    d.CB[row]->setCurrentIndex(Index(d.CB[row], unit));
    d.CBunitChange(row);
}

} // namespace

class FormAddTest : public ReacStart {};

TEST_F(FormAddTest, SettingsAsWrittenAtStart)
{
    SetInputFile("H2O.sol");
    TFormAdd d(nullptr);
    d.show();
    EXPECT_EQ(d.CBnam[1]->currentText(), "HCl");
    EXPECT_EQ(d.CbW[1]->currentText(), "1");
    EXPECT_EQ(d.CB[1]->currentText(), "mmol/L");
    EXPECT_EQ(d.CbStep->currentText(), "50");
    EXPECT_FALSE(d.CkMore->isChecked());
    for (int n = 2; n <= 4; ++n) {
        EXPECT_FALSE(d.Ck[n]->isChecked()) << n;
        EXPECT_EQ(d.CbW[n]->currentText(), "0") << n;
    }
    EXPECT_NEAR(d.MolarMass(1), 36.46, 0.01); // HCl
    EXPECT_EQ(d.windowTitle(), QStringLiteral("   Reactions with %1 chemicals").arg(d.CBnam[1]->count()));
    // REA_T -1: the target of a temperature change is the water's temperature + 20.
    d.CkTemp->setChecked(true);
    EXPECT_EQ(d.CbT->currentText(), "45");
    EXPECT_FALSE(d.ChChrg->isEnabled()); // pure water has no charge balance to check
}

TEST_F(FormAddTest, StoredRowsComeBackTickedOrNot)
{
    SetInputFile("gw.sol");
    SetVal("REA_NAME_2", 0, "NaOH");
    SetVal("REA_UNIT_2", 5, "mmol/L");
    SetVal("REA_NAME_3", 2, "NaCl");
    SetVal("REA_UNIT_3", 0, "mmol/L");
    TFormAdd d(nullptr);
    d.show();
    EXPECT_TRUE(d.CkMore->isChecked());
    EXPECT_FALSE(d.Ck[2]->isChecked());
    EXPECT_EQ(d.CbW[2]->currentText(), "0");
    EXPECT_TRUE(d.Ck[3]->isChecked());
    EXPECT_EQ(d.CbW[3]->currentText(), "1");
    EXPECT_EQ(d.CBnam[3]->currentText(), "NaCl");
    EXPECT_TRUE(d.ChChrg->isEnabled());
}

// 3000 mmol/L with a maximum of 2000: Start stays pressable, the message names the box, the amount
// typed and the maximum; the run goes on with 2000, the box shows it, and the amount as typed is
// kept for the next opening.
TEST_F(FormAddTest, AmountAboveTheMaximumIsLimitedAtStart)
{
    SetInputFile("gw.sol");
    TFormAdd d(nullptr);
    d.show();
    d.CbW[1]->setEditText("3000");
    EXPECT_TRUE(d.BtRun->isEnabled());
    ModalAnswers answers;
    {
        ScopedModalRunner shot([&](QDialog& box) {
            answers.messages.push_back(static_cast<QMessageBox&>(box).text());
            Shot(&box, "reac_above_maximum_message.png");
            return int(QMessageBox::Ok);
        });
        d.BtRunClick();
    }
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0],
              "Amount of HCl: 3000 mmol/L is above the maximum of 2000 mmol/L.\n"
              "Reset to maximum value 2000 mM.");
    EXPECT_EQ(d.RunMode, 1);
    EXPECT_EQ(Val("REAC_1"), 2000);
    EXPECT_EQ(Val("REA_NAME_1"), 2000);
    EXPECT_EQ(Val("REA_UNIT_1"), 3000);
    EXPECT_EQ(d.CbW[1]->currentText(), "2000");
    EXPECT_EQ(Key("REAC_1"), "HCl");
}

// Sodium chloride 58.443 g/mol: 1168.86 mg/L are 20 mmol/L.
TEST_F(FormAddTest, AmountInMgPerLitre)
{
    SetInputFile("gw.sol");
    TFormAdd d(nullptr);
    d.show();
    Choose(d.CBnam[1], "NaCl");
    EXPECT_NEAR(d.MolarMass(1), 58.443, 0.002);
    ChooseUnit(d, 1, "mg/L");
    d.CbW[1]->setEditText("1168.86");
    ModalAnswers answers;
    d.BtRunClick();
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(Key("REA_UNIT_1"), "mg/L");
    EXPECT_EQ(Val("REA_UNIT_1"), 1168.86);
    EXPECT_NEAR(Val("REAC_1"), 20, 0.001);
    EXPECT_EQ(Key("REAC_1"), "NaCl");
    EXPECT_EQ(Val("UNIT"), 1);
}

TEST_F(FormAddTest, UnitSwitchConvertsAndReturns)
{
    SetInputFile("gw.sol");
    TFormAdd d(nullptr);
    d.show();
    Choose(d.CBnam[1], "NaCl");
    d.CbW[1]->setEditText("2");
    ChooseUnit(d, 1, "mg/L");
    EXPECT_EQ(d.CbW[1]->currentText().left(6), "116.88");
    ChooseUnit(d, 1, "mg/L"); // the same unit again converts nothing
    EXPECT_EQ(d.CbW[1]->currentText().left(6), "116.88");
    ChooseUnit(d, 1, "mmol/L");
    EXPECT_EQ(d.CbW[1]->currentText(), "2");
}

// The limit is held in mmol/L: 100 g/L of NaCl are 1711 mmol/L, within 2000; 117 g/L are above it,
// and the message names the maximum in the row's unit (2000 mmol/L x 58.4428 g/mol), told once.
TEST_F(FormAddTest, LimitInMmolNamedInTheRowsUnit)
{
    SetInputFile("gw.sol");
    for (const bool german : {false, true}) {
        SetVal("ENGL", german ? 0 : 1);
        TFormAdd d(nullptr);
        d.show();
        Choose(d.CBnam[1], "NaCl");
        ChooseUnit(d, 1, "mg/L");
        d.CbW[1]->setEditText("100000");
        ModalAnswers answers;
        d.BtRunClick();
        EXPECT_TRUE(answers.messages.empty());
        EXPECT_NEAR(Val("REAC_1"), 1711.07, 0.01);
        TFormAdd again(nullptr);
        again.show();
        Choose(again.CBnam[1], "NaCl");
        ChooseUnit(again, 1, "mg/L");
        again.CbW[1]->setEditText("117000");
        again.BtRunClick();
        ASSERT_EQ(answers.messages.size(), 1u) << answers.messages.back().toStdString();
        EXPECT_EQ(answers.messages[0],
                  german ? "Menge an NaCl: 117000 mg/L liegt über dem Höchstwert von 116885.6 mg/L.\n"
                           "Zurückgesetzt auf Maximalwert 2000 mM."
                         : "Amount of NaCl: 117000 mg/L is above the maximum of 116885.6 mg/L.\n"
                           "Reset to maximum value 2000 mM.");
        EXPECT_DOUBLE_EQ(Val("REAC_1"), 2000);
    }
}

// A chemical without a molar mass (here a name of the user's list of main reactants that no table
// holds) cannot be given in mg/L: the unit is not offered and an amount shown in mg/L goes back to
// mmol/L, with no division by 0 for the amount or the curve maximum.
TEST_F(FormAddTest, NoMassUnitWithoutAMolarMass)
{
    SetInputFile("gw.sol");
    std::ofstream(config + "/main_reacs.ini", std::ios::app) << "Unobtainium\r\n";
    TFormAdd d(nullptr);
    d.show();
    Choose(d.CBnam[1], "NaCl");
    ChooseUnit(d, 1, "mg/L");
    d.CbW[1]->setEditText("50");
    auto* units = qobject_cast<QStandardItemModel*>(d.CB[1]->model());
    ASSERT_TRUE(units);
    EXPECT_TRUE(units->item(1)->isEnabled());
    Choose(d.CBnam[1], "Unobtainium");
    EXPECT_LE(d.MolarMass(1), 0);
    EXPECT_EQ(d.CB[1]->currentText(), "mmol/L");
    EXPECT_FALSE(units->item(1)->isEnabled());
    EXPECT_EQ(d.ReactantAmountMmol(1), 50);
    d.CkPlot->setChecked(true);
    d.CbW[1]->setEditText("50");
    d.BtRunClick();
    EXPECT_EQ(Val("GRAF_RMAX"), 50);
    EXPECT_EQ(Key("REA_UNIT_1"), "mmol/L");
}

TEST_F(FormAddTest, CurvesWriteTheSeriesSettings)
{
    SetInputFile("gw.sol");
    TFormAdd d(nullptr);
    d.show();
    d.CkMore->setChecked(true);
    d.Ck[2]->setChecked(true);
    d.CkPlot->setChecked(true); // unticks the rows 2..4
    EXPECT_FALSE(d.CkMore->isChecked());
    EXPECT_EQ(d.CbW[1]->currentText(), "500"); // the stored curve maximum
    EXPECT_TRUE(d.ChPHS->isEnabled());
    EXPECT_FALSE(d.ChChrg->isVisible());
    Choose(d.CBnam[1], "NaOH");
    d.CbW[1]->setEditText("20");
    Choose(d.CbStep, "100");
    d.ChPHS->setChecked(true);
    d.BtRunClick();
    EXPECT_EQ(d.RunMode, 2);
    EXPECT_EQ(Val("GRAF_RMAX"), 20);
    EXPECT_EQ(Key("REAC_1"), "NaOH");
    for (const char* key : {"REAC_2", "REAC_3", "REAC_4"})
        EXPECT_EQ(Val(key), 0) << key;
    EXPECT_EQ(Val("REA_T"), -1);
    EXPECT_EQ(Val("PLOT_TEMP"), 0);
    EXPECT_EQ(Val("GRAF_PH"), 100);
    EXPECT_EQ(Val("GRAF_REAC"), 100);
    EXPECT_EQ(Val("PHASES_OFF"), 1);
}

TEST_F(FormAddTest, CurveMaximumInMgPerLitreAndNotAboveZero)
{
    SetInputFile("gw.sol");
    {
        TFormAdd d(nullptr);
        d.show();
        d.CkPlot->setChecked(true);
        Choose(d.CBnam[1], "NaCl");
        ChooseUnit(d, 1, "mg/L");
        d.CbW[1]->setEditText("584.43");
        d.BtRunClick();
        EXPECT_EQ(d.RunMode, 2);
        EXPECT_NEAR(Val("GRAF_RMAX"), 10, 1e-4);
    }
    SetVal("GRAF_RMAX", 33);
    TFormAdd d(nullptr);
    d.show();
    d.CkPlot->setChecked(true);
    d.CbW[1]->setEditText("0");
    ModalAnswers answers;
    d.BtRunClick();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], "The maximum amount of the curve must be greater than zero.");
    EXPECT_EQ(d.RunMode, -1);
    EXPECT_EQ(Val("GRAF_RMAX"), 33); // nothing written
}

TEST_F(FormAddTest, TemperatureChangeAndProfile)
{
    SetInputFile("gw.sol"); // 11.5 degrees C
    {
        TFormAdd d(nullptr);
        d.show();
        d.CkTemp->setChecked(true);
        EXPECT_TRUE(d.PanelT->isVisible());
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_EQ(d.CbT0->currentText(), "11.5");
        // A target that cannot be used is named at Start, and nothing is written.
        const struct {
            const char* text;
            const char* says;
        } refused[] = {
            {"11.5",
             "Target temperature: 11.5 °C is the temperature of the water itself.\nPlease enter another "
             "temperature."},
            {"101", "Target temperature: 101 °C is above the maximum of 100 °C."},
            {"", "Target temperature: no value.\nPlease enter a number."},
        };
        for (const auto& r : refused) {
            d.CbT->setEditText(QString::fromUtf8(r.text));
            ModalAnswers answers;
            d.BtRunClick();
            EXPECT_EQ(answers.messages, std::vector<QString> {QString::fromUtf8(r.says)});
            EXPECT_EQ(d.RunMode, -1);
            EXPECT_EQ(Val("REAC_TEMP"), 0);
        }
        d.CbT->setEditText("40");
        d.BtRunClick();
        EXPECT_EQ(d.RunMode, 1);
        EXPECT_EQ(Val("REA_T"), 40);
        EXPECT_EQ(Val("PLOT_TEMP"), 0);
        EXPECT_EQ(Val("REAC_TEMP"), 1);
    }
    TFormAdd d(nullptr);
    d.show();
    EXPECT_TRUE(d.CkTemp->isChecked()); // kept from the last Start
    d.CkPlot->setChecked(true);
    EXPECT_TRUE(d.CbT0->isEnabled());
    d.CbT0->setEditText("10");
    d.CbT->setEditText("60");
    d.BtRunClick();
    EXPECT_EQ(d.RunMode, 2);
    EXPECT_EQ(Val("PLOT_TEMP"), 1);
    EXPECT_EQ(Val("PLOT_TEMP", 2), 10);
    EXPECT_EQ(Val("PLOT_TEMP", 3), 60);
    EXPECT_EQ(Val("REA_T"), -1);
}

TEST_F(FormAddTest, OptionsTitleAndWrittenFlags)
{
    SetInputFile("gw.sol");
    TFormAdd d(nullptr);
    d.show();
    EXPECT_FALSE(d.OptionsOpen());
    d.BtSetupClick();
    EXPECT_TRUE(d.OptionsOpen());
    d.ChCO2->setChecked(true);
    d.ChPE->setChecked(true);
    EXPECT_EQ(d.windowTitle(), "   Reactions | pCO2 fixed | pe fixed");
    EXPECT_TRUE(d.CBpe->isVisible());
    EXPECT_EQ(d.CBpe->currentText(), "4"); // the water's pe
    d.ChChrg->setChecked(true);
    d.BtRunClick();
    EXPECT_TRUE(d.CheckCharge);
    for (const char* key : {"PCO2", "IS_PE_FIX", "REAC_SETUP", "REAC_PCO2", "REAC_PE_FIX", "REAC_CHRG"})
        EXPECT_EQ(Val(key), 1) << key;
    EXPECT_EQ(Val("PE_FIX"), 4);
}

// Coming back from the help window keeps what the user changed: the settings are read once.
TEST_F(FormAddTest, HelpWindowKeepsTheEdits)
{
    SetInputFile("gw.sol");
    TFormAdd d(nullptr);
    d.show();
    Choose(d.CBnam[1], "NaOH");
    d.CbW[1]->setEditText("7.5");
    {
        ModalAnswers answers;
        d.BtHelpClick();
        EXPECT_EQ(answers.windows, std::vector<std::string>{"TFormHelp"});
    }
    d.FormActivate();
    EXPECT_EQ(d.CBnam[1]->currentText(), "NaOH");
    EXPECT_EQ(d.CbW[1]->currentText(), "7.5");
}

TEST_F(FormAddTest, CaptionsInBothLanguagesAndPictures)
{
    SetInputFile("gw.sol");
    for (bool engl : {true, false}) {
        SetVal("ENGL", engl ? 1 : 0);
        SetVal("REAC_SETUP", 1);
        TFormAdd d(nullptr);
        d.show();
        EXPECT_EQ(d.CkPlot->text(), engl ? "plot titration curves, etc." : "Titrationskurven etc.");
        EXPECT_EQ(d.LbStep->text(), engl ? "Number of reaction steps" : "Anzahl Reaktionsschritte");
        Shot(&d, engl ? "formadd_en.png" : "formadd_de.png");
        d.CkMore->setChecked(true);
        d.Ck[2]->setChecked(true);
        Shot(&d, engl ? "formadd_more_en.png" : "formadd_more_de.png");
        d.CkMore->setChecked(false);
        d.CkPlot->setChecked(true);
        d.CkTemp->setChecked(true);
        Shot(&d, engl ? "formadd_profile_en.png" : "formadd_profile_de.png");
    }
}
