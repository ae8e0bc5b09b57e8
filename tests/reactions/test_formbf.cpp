// The buffer and standard-solution dialog and its input preparation, driven offscreen: what the
// dialog reads and writes, its rows, units and densities, the worked conversion and the refusal of
// too high concentrations or of no volume at all.
#include "../services/ui_test_helpers.h"
#include "bufmix_fixture.h"
#include "formbf.h"
#include "formbf2.h"
#include "formhelp.h"
#include "ndens.h"
#include "numcheck.h"
#include "qcp1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The stored settings of one buffer row, one field per stored value; WriteRow shows which key and
// which of its values each field goes to.
struct RowKeys {
    const char* name;
    double concentration; // BUF_NAME number 1 (mmol/L); > 0 switches the row on
    const char* unit;
    double amount; // typed amount
    // The first, second and third value of the row's BUF_VOL key: the volume in mL, the density
    // and the amount in mmol.
    double volume, density, mmol;
};

// Writes row n through a fresh PAR; row n is shown in the dialog at index n - 1 of CBnam, CB, CbW,
// CbV and CbD, while MolarMass and the handlers take n itself.
void WriteRow(int n, const RowKeys& r)
{
    const std::string k = std::to_string(n);
    PAR par;
    par.PutStr("BUF_NAME_" + k, r.name);
    par.SetVal("BUF_NAME_" + k, r.concentration);
    par.PutStr("BUF_UNIT_" + k, r.unit);
    par.SetVal("BUF_UNIT_" + k, r.amount);
    par.SetVal("BUF_VOL_" + k, r.volume);
    par.SetVal2("BUF_VOL_" + k, r.density);
    par.SetVal3("BUF_VOL_" + k, r.mmol);
}

// Switches all four rows off (concentration 0) with zero amounts, so no test starts with rows
// another test wrote.
void ClearRows()
{
    for (int n = 1; n <= 4; ++n)
        WriteRow(n, {"HCl", 0, "mmol/L", 0, 0, 0, 0});
}

// Answers the input preparation with next (accept) or back, and records what it showed.
struct PreparationAnswer {
    // While this object lives, each modal TFormBf2 is counted, its Next state and step-1 texts are
    // recorded, and it is then closed with Next or Back; any other modal dialog is rejected.
    explicit PreparationAnswer(bool accept)
        : runner_([this, accept](QDialog& d) {
              if (auto* prep = qobject_cast<TFormBf2*>(&d)) {
                  ++shown;
                  // Read before answering, so it holds the state the preparation opened with.
                  nextEnabled = prep->BtRun->isEnabled();
                  for (QLabel* l : prep->LA)
                      step1 << l->text();
                  // Next is pressed only when enabled, so an accepting answer to a preparation
                  // with Next disabled still goes Back.
                  if (accept && prep->BtRun->isEnabled())
                      prep->BtRunClick();
                  else
                      prep->BtBackClick();
                  // Gives the modal call the result the pressed button left on the preparation.
                  return prep->result();
              }
              return int(QDialog::Rejected);
          })
    {
    }
    int shown = 0;
    bool nextEnabled = false;
    // Collects the step-1 lines of every preparation shown; it is never cleared.
    QStringList step1;

private:
    // Declared after the counters, so they are initialised before the runner whose callback writes
    // them.
    ScopedModalRunner runner_;
};

} // namespace

// Each test writes the rows it needs through PAR before the dialog is built, because the dialog
// reads them when shown.
class BufDialog : public WindowStart {};

TEST_F(BufDialog, ActivationShowsTheStoredRowsAndStartWritesTheSolution)
{
    ClearRows();
    {
        PAR par;
        // No water of its own, so the total volume is just 500 + 500 = 1000 mL.
        par.SetVal("BUF_VOL_0", 0);
    }
    // 500 mL each of 50 mmol/L KH2PO4 and Na2HPO4: the phosphate standard buffer in one litre.
    WriteRow(1, {"KH2PO4", 1, "mmol/L", 50, 500, 1, 0});
    // Concentration 1 switches the row on; the amount 50 is in the row's unit, mmol/L.
    WriteRow(2, {"Na2HPO4", 1, "mmol/L", 50, 500, 1, 0});
    TFormBf f(nullptr);
    f.show();
    EXPECT_EQ(f.CBnam[0]->currentText(), "KH2PO4");
    EXPECT_EQ(f.CBnam[1]->currentText(), "Na2HPO4");
    EXPECT_EQ(f.CB[0]->currentText(), "mmol/L");
    EXPECT_EQ(f.CbW[0]->currentText(), "50");
    EXPECT_EQ(f.CbV[1]->currentText(), "500");
    EXPECT_TRUE(f.Ck[0]->isChecked());
    EXPECT_FALSE(f.Ck[2]->isChecked());
    EXPECT_EQ(f.CbW[2]->currentText(), "0");
    EXPECT_FALSE(f.Ck0->isChecked());
    EXPECT_FALSE(f.CkS->isVisible());
    EXPECT_FALSE(f.BtSetup->isEnabled());
    EXPECT_FALSE(f.PanelC->isVisible());
    EXPECT_FALSE(f.ChChrg->isEnabled()); // pure water: nothing to balance before the reaction
    // MolarMass takes the 1-based row: row 1 holds KH2PO4, row 2 Na2HPO4.
    EXPECT_NEAR(f.MolarMass(1), 136.09, 0.01);
    EXPECT_NEAR(f.MolarMass(2), 141.96, 0.01);
    EXPECT_TRUE(f.windowTitle().startsWith("   Prepare solutions using "));

    // Set up before Start, since Start opens the preparation modally and waits for the answer.
    PreparationAnswer answer(true);
    f.BtRunClick();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(f.RunMode, 1);
    EXPECT_FALSE(f.CheckCharge);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    PAR par;
    // 50 mmol/L x 0.5 L = 25 mmol of each salt (BUF_VOL_n third value); over 1000 mL that is 25
    // mmol/L, written as the row's concentration and as REAC_n.
    EXPECT_DOUBLE_EQ(par.GetVal4("BUF_VOL_0"), 1000);
    EXPECT_DOUBLE_EQ(par.GetVal3("BUF_VOL_1"), 25);
    EXPECT_DOUBLE_EQ(par.GetVal("BUF_NAME_2"), 25);
    EXPECT_STREQ(par.GetStr("REAC_1"), "KH2PO4");
    EXPECT_DOUBLE_EQ(par.GetVal("REAC_1"), 25);
    EXPECT_STREQ(par.GetStr("REAC_2"), "Na2HPO4");
    EXPECT_DOUBLE_EQ(par.GetVal("REAC_2"), 25);
    EXPECT_DOUBLE_EQ(par.GetVal("REAC_3"), 0);
    EXPECT_STREQ(par.GetStr("BUF_UNIT_1"), "mmol/L");
    EXPECT_DOUBLE_EQ(par.GetVal("BUF_UNIT_1"), 50);
    // Row 1 is in mmol/L, so UNIT is 0 (see UnitKeyFollowsRowOne).
    EXPECT_EQ(par.GetInt("UNIT"), 0);
    EXPECT_EQ(par.GetInt("PCO2"), 0);
    EXPECT_EQ(par.GetInt("GRAF_PH"), 50);
}

TEST_F(BufDialog, BackFromThePreparationKeepsTheDialogOpen)
{
    ClearRows();
    // Unit mmol with 100 mL: the 7.5 typed below gives 7.5 mmol in 0.1 L, the 75 mmol/L checked
    // after Back.
    WriteRow(1, {"HCl", 1, "mmol", 1, 100, 1, 0});
    TFormBf f(nullptr);
    f.show();
    f.CbW[0]->setEditText("7.5");
    PreparationAnswer answer(false);
    f.BtRunClick();
    EXPECT_EQ(answer.shown, 1);
    // Back leaves RunMode at -1 and the dialog open with the user's text in its boxes.
    EXPECT_EQ(f.RunMode, -1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.CbW[0]->currentText(), "7.5");
    PAR par;
    EXPECT_DOUBLE_EQ(par.GetVal("REAC_1"), 75); // the keys written on Start stay written
}

TEST_F(BufDialog, RowSwitchUnitsAndTheStoredUnitText)
{
    ClearRows();
    TFormBf f(nullptr);
    f.show();
    // A row switched on with empty boxes gets 1, 100 and 1; switched off 0, 0 and, after the unit
    // change of a unit other than weight percent, density 1.
    f.CbW[1]->setEditText("");
    f.CbV[1]->setEditText("");
    f.CbD[1]->setEditText("");
    f.Ck[1]->setChecked(true);
    // The handler is called with the 1-based row 2, the row of Ck[1].
    f.CkClick(2);
    EXPECT_EQ(f.CbW[1]->currentText(), "1");
    EXPECT_EQ(f.CbV[1]->currentText(), "100");
    EXPECT_EQ(f.CbD[1]->currentText(), "1");
    EXPECT_TRUE(f.CbV[1]->isEnabled());
    f.Ck[1]->setChecked(false);
    f.CkClick(2);
    EXPECT_EQ(f.CbW[1]->currentText(), "0");
    EXPECT_EQ(f.CbV[1]->currentText(), "0");
    EXPECT_EQ(f.CbD[1]->currentText(), "1");
    EXPECT_FALSE(f.CbV[1]->isEnabled());

    // An amount of 150 becomes 1 when the unit changes to weight percent, and the user reads so.
    QStringList messages;
    // Records each message box and accepts it; non-message dialogs are accepted too.
    ScopedModalRunner answers([&messages](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            messages << box->text();
        return int(QDialog::Accepted);
    });
    f.Ck[0]->setChecked(true);
    f.CkClick(1);
    f.CbW[0]->setEditText("150");
    f.CB[0]->setCurrentIndex(BufWeightPercent);
    // The amount check belongs to the unit change: 150 is out of range for weight percent and is
    // set to 1, with one message.
    f.CBunitChange(1);
    EXPECT_EQ(f.CbW[0]->currentText(), "1");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QString("Amount of %1: 150 is above 100 wt%.\nThe amount was set to 1 wt%.")
                               .arg(f.CBnam[0]->currentText()));
    // The density box is editable for weight percent and not for mg.
    EXPECT_TRUE(f.CbD[0]->isEnabled());
    f.CB[0]->setCurrentIndex(BufMg);
    f.CBunitChange(1);
    EXPECT_FALSE(f.CbD[0]->isEnabled());
    EXPECT_EQ(f.CbW[0]->count(), 17);
}

TEST_F(BufDialog, AUnitTextOfTheOtherLanguageLeavesTheUnitUnselected)
{
    ClearRows();
    // "Gew.-%" is the German text of weight percent; the unit list does not select it here, so row
    // 1 contributes no mmol.
    WriteRow(1, {"NaOH", 1, "Gew.-%", 10, 10, 1.1, 0});
    WriteRow(2, {"HCl", 1, "mmol", 5, 90, 1, 0});
    TFormBf f(nullptr);
    f.show();
    EXPECT_EQ(f.CB[0]->currentIndex(), -1);
    f.ComputeBufAmounts();
    EXPECT_EQ(f.Amounts().mmol[0], 0.0);
    // Rows 1 and 2 give 10 + 90 = 100 mL; row 2's 5 mmol in 0.1 L make the 50 mmol/L below.
    EXPECT_DOUBLE_EQ(f.Amounts().totalVolume, 100); // its volume still counts
    EXPECT_NEAR(f.Amounts().concentration[1], 50, 1e-12);
}

TEST_F(BufDialog, UnitKeyFollowsRowOne)
{
    // UNIT is 0 for the amount units (mmol, mmol/L) and 1 for the mass units (mg, mg/L, wt%).
    const std::pair<int, int> cases[] = {{BufMmol, 0}, {BufMmolPerL, 0}, {BufMg, 1}, {BufMgPerL, 1}, {BufWeightPercent, 1}};
    for (auto [unit, expected] : cases) {
        ClearRows();
        WriteRow(1, {"HCl", 1, "mmol", 1, 100, 1, 0});
        TFormBf f(nullptr);
        f.show();
        f.CB[0]->setCurrentIndex(unit);
        // Unit change, amounts and writing are done in this order, as Start would, before UNIT is
        // read back.
        f.CBunitChange(1);
        f.ComputeBufAmounts();
        f.WriteBufSettings();
        PAR par;
        EXPECT_EQ(par.GetInt("UNIT"), expected) << unit;
    }
}

TEST_F(BufDialog, WeightPercentTakesTheTabledDensityAndKeepsATypedOne)
{
    ClearRows();
    WriteRow(1, {"HCl", 1, "mmol", 1, 1, 1, 0});
    {
        PAR par;
        // Water volume 999 mL plus the row's 1 mL gives the 1000 mL total checked below.
        par.SetVal("BUF_VOL_0", 999);
    }
    TFormBf f(nullptr);
    f.show();
    f.CbW[0]->setEditText("37");
    f.CB[0]->setCurrentIndex(BufWeightPercent);
    f.CBunitChange(1);
    double rho = 0;
    ASSERT_TRUE(LocaleToDouble(f.CbD[0]->currentText(), rho));
    EXPECT_NEAR(rho, 1.18, 0.005); // 37 % hydrochloric acid at 25 degrees C
    // The tabled density is shown with four decimals.
    EXPECT_EQ(f.CbD[0]->currentText().section('.', 1).size(), 4);
    EXPECT_FALSE(f.LDens->isHidden());
    EXPECT_EQ(f.LDens->text(), DensitySourceText(true));
    // The table's range (1 .. 40 wt%) follows the fifteen presets.
    EXPECT_EQ(f.CbW[0]->count(), 15 + 40);
    EXPECT_EQ(f.CbW[0]->itemText(f.CbW[0]->count() - 1), "40");

    // 1 mL of the acid in one litre: 11.97 mmol (11.97 mol/L stock), with the program's molar mass.
    f.ComputeBufAmounts();
    EXPECT_NEAR(f.Amounts().mmol[0], 11.97, 11.97 * 0.005);
    EXPECT_DOUBLE_EQ(f.Amounts().totalVolume, 1000);
    EXPECT_NEAR(f.Amounts().concentration[0], 11.97, 11.97 * 0.005);

    // A density the user types stays.
    f.CbD[0]->setEditText("1.17");
    EXPECT_EQ(f.CbD[0]->currentText(), "1.17");
    f.ComputeBufAmounts();
    // mmol = weight fraction x density in g/L / molar mass x volume in mL; the volume here is 1
    // mL.
    EXPECT_NEAR(f.Amounts().mmol[0], 0.37 * 1170 / f.MolarMass(1), 1e-9);

    // A chemical without a table: density 1 and the request to type one.
    const int i = f.CBnam[0]->findText("KH2PO4");
    ASSERT_GE(i, 0);
    f.CBnam[0]->setCurrentIndex(i);
    // The name handler is called directly after the index change, with row 1.
    f.CBnameChange(1);
    // With no density table the box is reset to 1 and LDens asks for a value.
    EXPECT_EQ(f.CbD[0]->currentText(), "1.0000");
    EXPECT_EQ(f.LDens->text(), "Please enter density value.");
}

TEST_F(BufDialog, NumbersInTheUsersFormat)
{
    // Decimal comma: the density is shown with a comma and commas typed in boxes are read.
    ScopedQtLocale german(true);
    ClearRows();
    WriteRow(1, {"HCl", 1, "mmol", 1, 1, 1, 0});
    TFormBf f(nullptr);
    f.show();
    f.CbW[0]->setEditText("37");
    f.CB[0]->setCurrentIndex(BufWeightPercent);
    f.CBunitChange(1);
    EXPECT_TRUE(f.CbD[0]->currentText().startsWith("1,18")) << f.CbD[0]->currentText().toStdString();
    f.CbD[0]->setEditText("1,17");
    f.CbV[0]->setEditText("0,5");
    f.ComputeBufAmounts();
    // The same formula as with a point, times the 0.5 mL typed.
    EXPECT_NEAR(f.Amounts().mmol[0], 0.37 * 1170 / f.MolarMass(1) * 0.5, 1e-9);
}

TEST_F(BufDialog, SettingsAreReadOnceSoEditsSurviveAMessageOrTheHelp)
{
    ClearRows();
    WriteRow(1, {"HCl", 1, "mmol", 1, 100, 1, 0});
    TFormBf f(nullptr);
    f.show();
    f.CbW[0]->setEditText("42");
    f.Ck[1]->setChecked(true);
    f.CkClick(2);
    int helps = 0;
    {
        ScopedModalRunner runner([&](QDialog& d) {
            helps += qobject_cast<TFormHelp*>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        f.BtHelpClick();
    }
    // Neither activation nor hide and show reads the stored rows again, so 42 and row 2 stay as
    // edited.
    f.FormActivate(); // the dialog is activated again when the help closes
    f.hide();
    f.show();
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(f.CbW[0]->currentText(), "42");
    EXPECT_TRUE(f.Ck[1]->isChecked());
}

TEST_F(BufDialog, EmptyBoxesAreNotUsedAndNumbersAreChecked)
{
    ClearRows();
    WriteRow(1, {"HCl", 1, "mmol", 1, 100, 1, 0});
    {
        PAR par;
        // A stored pe of 6; the empty pe box must leave it unchanged when the settings are
        // written.
        par.SetVal("PE_FIX", 6);
    }
    TFormBf f(nullptr);
    f.show();
    f.CbW[0]->setEditText("");
    f.CbV0->setEditText("");
    f.CBpe->setEditText("");
    f.ComputeBufAmounts();
    EXPECT_EQ(f.Amounts().mmol[0], 0.0);
    // The empty water volume adds nothing: the total is row 1's 100 mL alone.
    EXPECT_DOUBLE_EQ(f.Amounts().totalVolume, 100);
    f.WriteBufSettings();
    {
        PAR par;
        EXPECT_DOUBLE_EQ(par.GetVal("PE_FIX"), 6);
        EXPECT_DOUBLE_EQ(par.GetVal("REAC_1"), 0);
    }
    // A pasted text that is no number loses its last character. Start names a box of a switched-on
    // row (or the water) that cannot be used, with the reason, and opens nothing.
    f.CbW[0]->setEditText("2x");
    EXPECT_EQ(f.CbW[0]->currentText(), "2");
    const struct {
        QComboBox* box;
        const char* text;
        const char* says;
    } refused[] = {
        {f.CbW[0], "", "Amount of HCl: no value.\nPlease enter a number."},
        {f.CbW[0], "0", "Amount of HCl: \"0\" is not above 0.\nPlease enter a value above 0."},
        {f.CbV[0], "1e", "Volume of HCl: \"1e\" is no number.\nPlease correct the value."},
    };
    // Both boxes are reset to usable values first, so each case has exactly one box at fault.
    for (const auto& r : refused) {
        f.CbW[0]->setEditText("2.5");
        f.CbV[0]->setEditText("250");
        r.box->setEditText(QString::fromLatin1(r.text));
        QStringList messages;
        int preparations = 0;
        // Any dialog that is not a message box counts as an opened preparation, which must not
        // happen.
        ScopedModalRunner answers([&](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                messages << box->text();
            else
                ++preparations;
            return int(QDialog::Rejected);
        });
        f.BtRunClick();
        EXPECT_EQ(messages, QStringList {QString::fromLatin1(r.says)});
        EXPECT_EQ(preparations, 0);
        EXPECT_EQ(f.RunMode, -1);
    }
}

// ---- Input preparation ------------------------------------------------------------------------

class BufPreparation : public WindowStart {};

// The warning appears from a sum of 2500 mmol/L up; with no total volume there is no warning, but
// Next stays disabled.
TEST_F(BufPreparation, TheSumOfConcentrationsDecidesWhetherTheCalculationMayStart)
{
    struct Case {
        const char* what;
        std::vector<double> concentrations;
        double totalVolume;
        bool warning;
    };
    const Case cases[] = {
        {"two of 1500 each", {1500, 1500}, 1000, true},
        {"exactly 2500 alone", {2500}, 1000, true},
        {"2499.9 alone", {2499.9}, 1000, false},
        {"no volume at all", {10}, 0, false},
    };
    for (const Case& c : cases) {
        ClearRows();
        int n = 1;
        for (double conc : c.concentrations)
            WriteRow(n++, {"NaCl", conc, "mmol", conc, 0, 1, conc});
        // Total volume in mL and the molar masses of rows 1 to 4.
        TFormBf2 prep(nullptr, c.totalVolume, {58.44, 58.44, 0, 0});
        prep.show();
        EXPECT_EQ(prep.PanNote->isVisible(), c.warning) << c.what;
        EXPECT_EQ(prep.BtRun->isEnabled(), !c.warning && c.totalVolume > 0) << c.what;
        if (c.warning) {
            EXPECT_EQ(prep.LNote1->text(), "Note: Too high concentrations!");
            // The note panel sits 4 pixels below Panel2.
            EXPECT_EQ(prep.PanNote->y(), prep.Panel2->geometry().bottom() + 4);
        }
        // Two clicks go to the numbers and back; the warning must survive both.
        prep.BtDetailClick();
        prep.BtDetailClick();
        EXPECT_EQ(prep.PanNote->isVisible(), c.warning) << c.what << " after the detail view";
        // Accepted stays false until Next is pressed.
        EXPECT_FALSE(prep.Accepted);
    }
}

TEST_F(BufPreparation, StepsWithSymbolsAndWithNumbers)
{
    ClearRows();
    // 10 mL of a 10 mmol/L stock and 37 wt% HCl, in 250 mL in all; row 3 converted to nothing.
    WriteRow(1, {"org_HAcetate", 0.4, "mmol/L", 10, 10, 1, 0.1});
    // 0.37 x 10 mL x 1180 g/L / 36.46 g/mol = 119.8 mmol, and 119.8 / 0.25 L = 479.2 mmol/L; row 1
    // is 10 mM x 0.01 L = 0.1 mmol, 0.4 mmol/L.
    WriteRow(2, {"HCl", 479.2, "wt%", 37, 10, 1.18, 119.8});
    WriteRow(3, {"NaCl", 0, "mg", 0, 0, 1, 0});
    TFormBf2 prep(nullptr, 250, {60.05, 36.46, 58.44, 0});
    prep.show();
    // The "org_" prefix is not shown; names carry a leading space.
    EXPECT_EQ(prep.LNa[0]->text(), " HAcetate");
    EXPECT_EQ(prep.LRa[0]->text(), "0.100");
    EXPECT_EQ(prep.LA[0]->text(), " = 10 mM x Vol");
    EXPECT_EQ(prep.LB[0]->text(), " = 0.100 mmol / Vol_total");
    // The concentration is shown rounded to three digits, 479.2 as "479".
    EXPECT_EQ(prep.LRb[1]->text(), "479");
    EXPECT_EQ(prep.LbVol->text(), "(Vol_total = 250 mL)");
    // A row with concentration 0 hides its lines.
    EXPECT_FALSE(prep.LNa[2]->isVisible());
    EXPECT_FALSE(prep.LB[2]->isVisible());
    EXPECT_TRUE(prep.LNb[1]->isVisible());
    // 0.4 + 479.2, the row concentrations as stored.
    EXPECT_NEAR(prep.ConcentrationSum(), 479.6, 1e-9);
    EXPECT_TRUE(prep.BtRun->isEnabled());

    prep.BtDetailClick();
    EXPECT_EQ(prep.LA[0]->text(), " = 10 mM x 0.01 L");
    // The numeric view shows the density in g/L and the molar mass rounded to 36.5.
    EXPECT_EQ(prep.LA[1]->text(), " = 0.37 x 10 mL x 1180 g/L  / 36.5 g/mol");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(prep.LB[i]->text().endsWith("0.25 L")) << i;
    prep.BtDetailClick();
    EXPECT_EQ(prep.LA[0]->text(), " = 10 mM x Vol");
    EXPECT_NEAR(prep.ConcentrationSum(), 479.6, 1e-9);
    prep.BtRunClick();
    EXPECT_TRUE(prep.Accepted);
}

TEST_F(BufPreparation, ScreenshotsInBothLanguages)
{
    ClearRows();
    WriteRow(1, {"KH2PO4", 1, "mmol/L", 50, 500, 1, 0});
    WriteRow(2, {"Na2HPO4", 1, "mg", 3549, 500, 1, 0});
    WriteRow(3, {"HCl", 1, "wt%", 37, 1, 1.18, 0});
    {
        PAR par;
        par.SetVal("BUF_VOL_0", 0);
    }
    // Worked figures, from standard molar masses: 50 mM x 0.5 L = 25.0 mmol KH2PO4; 3549 mg / 141.96
    // g/mol = 25.0 mmol Na2HPO4; 37 wt% HCl, 1 mL of about 1.18 g/mL: 0.37 x 1180 mg / 36.46 g/mol
    // = 12.0 mmol; all in 500 + 500 + 1 = 1001 mL.
    const double mmol[3] = {25.0, 25.0, 0.37 * 1180 / 36.46};
    const char* names[3] = {"KH2PO4", "Na2HPO4", "HCl"};
    // Reads a label's number in either decimal format.
    auto number = [](const QLabel* l) { return l->text().trimmed().replace(',', '.').toDouble(); };
    for (bool engl : {true, false}) {
        SCOPED_TRACE(engl ? "English" : "German");
        SetEnglish(engl);
        const std::string lang = engl ? "en" : "de";
        TFormBf f(nullptr);
        f.show();
        // The weight-percent unit is chosen by index, so it is set whichever language's text the
        // list holds.
        f.CB[2]->setCurrentIndex(BufWeightPercent);
        f.CBunitChange(3);
        Shot(&f, "buffer_dialog_" + lang + ".png");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.CBnam[i]->currentText(), QString::fromLatin1(names[i]));
        EXPECT_EQ(f.CB[0]->currentText(), QStringLiteral("mmol/L"));
        EXPECT_EQ(f.CB[1]->currentText(), QStringLiteral("mg"));
        EXPECT_EQ(f.CB[2]->currentText(), engl ? QStringLiteral("wt%") : QStringLiteral("Gew.-%"));
        EXPECT_NEAR(f.CbD[2]->currentText().toDouble(), 1.18, 0.01); // 37 wt% HCl, handbook density
        f.ComputeBufAmounts();
        EXPECT_DOUBLE_EQ(f.Amounts().totalVolume, 1001);
        f.WriteBufSettings();
        std::array<double, 4> masses{};
        // Molar masses of rows 1 to 4, given to the preparation as the dialog itself would.
        for (int n = 1; n <= 4; ++n)
            masses[static_cast<size_t>(n - 1)] = f.MolarMass(n);
        TFormBf2 prep(nullptr, f.Amounts().totalVolume, masses);
        Shot(&prep, "buffer_preparation_" + lang + ".png");
        EXPECT_EQ(prep.Lhead1->text(), engl ? "Step 1:  Conversion to mmol" : "Schritt 1:  Umrechnung in mmol");
        EXPECT_EQ(prep.Lhead2->text(),
                  engl ? "Step 2:  Concentration in mmol/L" : "Schritt 2:  Konzentration in mmol/L");
        EXPECT_EQ(prep.Lhead3->text(), engl ? "Step 3:  Start Calculation" : "Schritt 3:  Rechnung starten");
        EXPECT_EQ(prep.LbVol->text(), "(Vol_total = 1001 mL)");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(prep.LNa[i]->text().trimmed(), names[i]);
            // Three shown digits: 12.0 for 11.98 stays within 0.051.
            EXPECT_NEAR(number(prep.LRa[i]), mmol[i], 0.051) << names[i];            // shown with 3 digits
            // Divided by 1.001 L, the 1001 mL total.
            EXPECT_NEAR(number(prep.LRb[i]), mmol[i] / 1.001, 0.051) << names[i];    // mmol/L
        }
        EXPECT_EQ(prep.LA[0]->text(), " = 50 mM x Vol");
        EXPECT_EQ(prep.LB[2]->text(), " = 12.0 mmol / Vol_total");
        EXPECT_TRUE(prep.BtRun->isEnabled());
        prep.BtDetailClick();
        Shot(&prep, "buffer_preparation_detail_" + lang + ".png");
        EXPECT_EQ(prep.LA[0]->text(), " = 50 mM x 0.5 L");
        EXPECT_TRUE(prep.LA[2]->text().startsWith(" = 0.37 x 1 mL x 118")) << prep.LA[2]->text().toStdString();
        EXPECT_EQ(prep.LB[1]->text(), " = 25.0 mmol / 1.001 L");
    }
    // Too high concentrations.
    SetEnglish(true);
    ClearRows();
    // 3000 mmol/L alone is above the 2500 limit, so Next stays disabled.
    WriteRow(1, {"NaCl", 3000, "mmol", 3000, 0, 1, 3000});
    TFormBf2 prep(nullptr, 1000, {58.44, 0, 0, 0});
    Shot(&prep, "buffer_preparation_too_high.png");
    EXPECT_EQ(prep.LNote1->text(), "Note: Too high concentrations!");
    EXPECT_FALSE(prep.BtRun->isEnabled());
}
