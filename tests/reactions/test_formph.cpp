// The target-pH dialog offscreen: what it shows for the stored settings and the input water, what
// Start writes, and the targets it refuses.
#include "reac_fixture.h"

#include "formph.h"
#include "numcheck.h"
#include "numfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A water at 20 °C and pH 7.2 with a little NaCl. The cases below turn on 7.2: a neutralization
// target must lie above it and an acidification target below it. The label shows it with two
// decimals, as 7.20.
const char* WaterPh72 = "SOLUTION 1 # test water\r\n\ttemp\t20\r\n\tpH\t7.2\r\nNa\t1\r\nCl\t1\r\nEND\r\n";

// Returns the texts of all items in the box, in list order, so a test can check the first or last
// preset and how many there are.
QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class FormPhTest : public ReacStart {};

TEST_F(FormPhTest, DirectionTargetsAndChemicalsFollowTheStoredSettings)
{
    UseWater("ph72.sol", WaterPh72);
    struct Case {
        int isPhFix;
        double storedTarget;
        const char* storedChemical;
        int direction;
        QString target, chemical;
    };
    // IS_PH_FIX of 1 or 0 opens on neutralization (direction 0) and -1 opens on acidification
    // (direction 1). For example, 9.5 is above 7.2 and stays, while 7.0 is not above it and falls
    // back to the default 8. In the last case the target 9 stays but org_HAcetate, which
    // acidifies, falls back to NaOH.
    const Case cases[] = {
        {1, 9.5, "KOH", 0, "9.5", "KOH"},     // a stored target above the input pH is kept
        {0, 7.0, "NaOH", 0, "8", "NaOH"},     // not above it: the default target
        {-1, 4.3, "HCl", 1, "6", "HCl"},      // acidifying always opens on the default target
        {-1, 4.3, "NaOH", 1, "6", "HCl"},     // a base is no chemical for acidification
        {1, 9.0, "org_HAcetate", 0, "9", "NaOH"},
    };
    // Settings are written before each dialog is built, because the dialog takes them when it is
    // shown.
    for (const Case& c : cases) {
        SetVal("IS_PH_FIX", c.isPhFix);
        // PH_FIX holds both the target value and the chemical, the chemical as its text.
        SetVal("PH_FIX", c.storedTarget, c.storedChemical);
        TFormPh dialog(nullptr);
        dialog.show();
        EXPECT_EQ(dialog.Direction(), c.direction) << c.storedChemical;
        EXPECT_EQ(dialog.CBpH->currentText(), c.target) << c.storedChemical;
        EXPECT_EQ(dialog.CBname->currentText(), c.chemical) << c.storedChemical;
        EXPECT_EQ(dialog.L0->text(), "Initial pH: 7.20");
        EXPECT_FALSE(dialog.Lname->text().isEmpty());
        const QStringList presets = Items(dialog.CBpH);
        // The neutralization presets start at 7.5 and the acidification presets end at 7; both
        // lists hold 14 entries.
        if (c.direction == 0)
            EXPECT_EQ(presets.front(), "7.5");
        else
            EXPECT_EQ(presets.back(), "7");
        EXPECT_EQ(presets.size(), 14);
    }
}

TEST_F(FormPhTest, SwitchingTheDirectionRefillsChemicalsAndTargets)
{
    UseWater("ph72.sol", WaterPh72);
    TFormPh dialog(nullptr);
    dialog.show();
    // SetDirection alone does not refill the boxes; the RGClick that follows does, so the two
    // calls go together in this order.
    dialog.SetDirection(1);
    dialog.RGClick();
    EXPECT_EQ(dialog.CBname->currentText(), "HCl");
    EXPECT_EQ(dialog.CBpH->currentText(), "6");
    EXPECT_GE(dialog.CBname->findText("org_HAcetate"), 0); // organic acids acidify
    EXPECT_LT(dialog.CBname->findText("NaOH"), 0);
    dialog.SetDirection(0);
    dialog.RGClick();
    EXPECT_EQ(dialog.CBname->currentText(), "NaOH");
    EXPECT_EQ(dialog.CBpH->currentText(), "8");
    EXPECT_LT(dialog.CBname->findText("HCl"), 0);
}

TEST_F(FormPhTest, StartWritesTheTargetRun)
{
    UseWater("ph72.sol", WaterPh72);
    TFormPh dialog(nullptr);
    dialog.show();
    dialog.SetDirection(1);
    dialog.RGClick();
    // An organic acid is chosen so the test can show that Start stores its name without the org_
    // prefix.
    dialog.CBname->setCurrentIndex(dialog.CBname->findText("org_HAcetate"));
    dialog.CBpH->setEditText("4.5");
    dialog.ChPrecip->setChecked(true);
    dialog.ChChrg->setChecked(true);
    dialog.ChPE->setChecked(true);
    dialog.CBpe->setEditText("2");
    ASSERT_TRUE(dialog.BtRun->isEnabled());
    dialog.BtRunClick();
    EXPECT_EQ(dialog.RunMode, 1);
    EXPECT_TRUE(dialog.PhFixMode);
    EXPECT_TRUE(dialog.CheckCharge);
    // A value of -1 records the acidifying direction, the same sign the cases above read back.
    EXPECT_EQ(Val("IS_PH_FIX"), -1);
    EXPECT_EQ(Key("PH_FIX"), "HAcetate"); // without the organic prefix
    EXPECT_EQ(Val("PH_FIX"), 4.5);
    EXPECT_EQ(Val("IS_PH_FIX_PRECIP"), 1);
    EXPECT_EQ(Val("IS_PE_FIX"), 1);
    EXPECT_EQ(Val("UPH_PE_FIX"), 1);
    EXPECT_EQ(Val("PE_FIX"), 2);
    EXPECT_EQ(Val("REAC_CHRG"), 1);
    // No pCO2 option was touched, so PCO2 is written as 0.
    EXPECT_EQ(Val("PCO2"), 0);
}

// A target on the other side of the water's pH is refused with a message; nothing is written.
TEST_F(FormPhTest, TargetOnTheWrongSideIsRefused)
{
    UseWater("ph72.sol", WaterPh72);
    struct Case {
        int direction;
        const char* target;
        const char* says;
        bool german = false; // German texts with the decimal comma
    };
    // 7.2 equals the initial pH and is refused too, so the target must be strictly beyond it. The
    // German case expects 7,20 with the decimal comma.
    const Case cases[] = {{0, "6.5", "higher than the initial pH of 7.20"},
                          {0, "7.2", "higher than the initial pH of 7.20"},
                          {1, "8", "lower than the initial pH of 7.20"},
                          {1, "8", "unter dem Start-pH von 7,20 liegen", true}};
    for (const Case& c : cases) {
        // The language and the decimal separator are switched together so that the message and the
        // number format match.
        SetVal("ENGL", c.german ? 0 : 1);
        numfmt::SetUserDecimalSeparator(c.german ? ',' : '.');
        SetVal("IS_PH_FIX", 0);
        TFormPh dialog(nullptr);
        dialog.show();
        dialog.SetDirection(c.direction);
        dialog.RGClick();
        dialog.CBpH->setEditText(c.target);
        // A fresh ModalAnswers for each case, so that the count of one message belongs to this
        // Start alone.
        ModalAnswers answers;
        dialog.BtRunClick();
        ASSERT_EQ(answers.messages.size(), 1u) << c.target;
        EXPECT_TRUE(answers.messages[0].contains(c.says)) << answers.messages[0].toStdString();
        EXPECT_EQ(dialog.RunMode, -1);
        EXPECT_FALSE(dialog.PhFixMode);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Val("IS_PH_FIX"), 0);
    }
    // Puts the separator back so that later tests read and write numbers with a point.
    numfmt::SetUserDecimalSeparator('.');
}

// A target that is not above 0, or no number, is named at Start; nothing is written.
TEST_F(FormPhTest, TargetBoxAcceptsOnlyNumbersAboveZero)
{
    UseWater("ph72.sol", WaterPh72);
    TFormPh dialog(nullptr);
    dialog.show();
    // Start stays enabled for text it cannot use; the check happens only at Start, with one
    // message each time and nothing stored.
    for (const auto& [text, says] : {std::pair {"0", "Target pH: \"0\" is not above 0.\nPlease enter a value above 0."},
                                     std::pair {"", "Target pH: no value.\nPlease enter a number."},
                                     std::pair {"9e", "Target pH: \"9e\" is no number.\nPlease correct the value."}}) {
        dialog.CBpH->setEditText(QString::fromLatin1(text));
        ModalAnswers answers;
        dialog.BtRunClick();
        EXPECT_EQ(answers.messages, std::vector<QString> {QString::fromLatin1(says)});
        EXPECT_EQ(dialog.RunMode, -1);
        EXPECT_EQ(Val("IS_PH_FIX"), 0);
    }
    // 9.1 lies above 7.2 on the default neutralization side, so Start takes it.
    dialog.CBpH->setEditText("9.1");
    EXPECT_TRUE(dialog.BtRun->isEnabled());
    ModalAnswers answers;
    dialog.BtRunClick();
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(dialog.RunMode, 1);
    EXPECT_DOUBLE_EQ(Val("PH_FIX"), 9.1);
}

// Coming back from the help window keeps what the user changed: the settings are read once.
TEST_F(FormPhTest, HelpWindowKeepsTheEdits)
{
    UseWater("ph72.sol", WaterPh72);
    TFormPh dialog(nullptr);
    dialog.show();
    dialog.CBpH->setEditText("10.5");
    dialog.ChPrecip->setChecked(true);
    {
        ModalAnswers answers;
        dialog.BtHelpClick();
        EXPECT_EQ(answers.windows, std::vector<std::string>{"TFormHelp"});
    }
    // FormActivate is called as it would be when the help window closes; the edits must survive
    // it.
    dialog.FormActivate();
    EXPECT_EQ(dialog.CBpH->currentText(), "10.5");
    EXPECT_TRUE(dialog.ChPrecip->isChecked());
}

TEST_F(FormPhTest, ChargeCheckOnlyForAnalysedWaters)
{
    // With H2O.sol the charge check is disabled, and with gw.sol it is enabled. The inner scope
    // destroys the first dialog before the settings change.
    SetInputFile("H2O.sol");
    {
        TFormPh dialog(nullptr);
        dialog.show();
        EXPECT_FALSE(dialog.ChChrg->isEnabled());
    }
    SetInputFile("gw.sol");
    TFormPh dialog(nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.ChChrg->isEnabled());
}

TEST_F(FormPhTest, CaptionsInBothLanguagesAndPictures)
{
    SetInputFile("mine.sol");
    for (bool engl : {true, false}) {
        SetVal("ENGL", engl ? 1 : 0);
        // With these two settings the title gains the pCO2 suffix, the options start open and the
        // CO2 box is shown.
        SetVal("UPH_SETUP", 1);
        SetVal("UPH_PCO2", 1);
        TFormPh dialog(nullptr);
        dialog.show();
        EXPECT_EQ(dialog.RG0->text(), engl ? "Neutralization (to increase pH)" : "pH-Anhebung (Neutralisation)");
        EXPECT_EQ(dialog.L1->text(), engl ? "Target pH:" : "Ziel-pH:");
        EXPECT_EQ(dialog.windowTitle(), engl ? "   Dosing of Chemicals | pCO2 fixed"
                                             : "   Chemikalien-Dosierung | pCO2 fixiert");
        EXPECT_TRUE(dialog.OptionsOpen());
        EXPECT_TRUE(dialog.CBCO2->isVisible());
        Shot(&dialog, engl ? "formph_en.png" : "formph_de.png");
    }
}
