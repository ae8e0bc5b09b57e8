// The water-analysis editor: showing a water, storing the fields, units, switches, the holder of
// organic acids, and a picture of the editor with the sea water.
#include "editor_fixture.h"
#include "fedit.h"
#include "fphas.h"
#include "sol.h"

#include "test_locale.h"

#include <QCheckBox>
#include <QLocale>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTableWidget>
#include <QApplication>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace editor_test;

namespace {

class Editor : public EditorFixture {};

// Types a text into a value field as a user would: the text, then the change handler.
void Type(TFEdit& ed, QComboBox* field, const QString& text)
{
    field->setEditText(text);
    ed.EcChange(field);
}

TEST_F(Editor, SeaWaterIsShownInEveryField)
{
    Answers answers;
    TFEdit ed;
    EXPECT_TRUE(ed.Loaded);
    EXPECT_FALSE(ed.IsChanged());
    EXPECT_EQ(ed.EdInpFile->text(), "seawater");
    EXPECT_EQ(ed.EdName1->text(), "typical seawater");
    EXPECT_EQ(ed.EdpH->text(), "7.500");
    EXPECT_EQ(ed.EdT->text(), "25.0");
    EXPECT_EQ(ed.Edpe->text(), "4");
    EXPECT_EQ(ed.EcCa->currentText(), "400");
    EXPECT_EQ(ed.EcMg->currentText(), "1262");
    EXPECT_EQ(ed.EcNa->currentText(), "10556");
    EXPECT_EQ(ed.EcK->currentText(), "380");
    EXPECT_EQ(ed.EcCl->currentText(), "18980");
    EXPECT_EQ(ed.EcS6->currentText(), "2649");
    EXPECT_EQ(ed.EcSr->currentText(), "13");
    EXPECT_EQ(ed.EcBr->currentText(), "50");
    EXPECT_EQ(ed.EcB->currentText(), "4");
    EXPECT_EQ(ed.EcSi->currentText(), "1");
    EXPECT_EQ(ed.EcF->currentText(), "1");
    EXPECT_EQ(ed.CBCa->currentText(), " mg/L");
    EXPECT_EQ(ed.CarbChoice(), 1); // alkalinity, no DIC
    EXPECT_EQ(ed.EcAlk->currentText(), "2");
    EXPECT_TRUE(ed.CkElm->isChecked()); // Sr, Br, B, Si, F
    EXPECT_FALSE(ed.CkPhs->isChecked());
    EXPECT_FALSE(ed.CkMol->isChecked());
    EXPECT_TRUE(ed.RBFe2->isChecked()); // no iron at all: not the total-iron mode
    EXPECT_TRUE(answers.messages.isEmpty());

    ed.CkPhs->setChecked(false);
    const QString png = QStringLiteral(NERIX_BUILD_DIR "/editor_seawater.png");
    EXPECT_TRUE(ed.grab().save(png));
}

TEST_F(Editor, TypedValuesAreStoredInTheirUnits)
{
    Answers answers;
    TFEdit ed;
    SOL& sol = *ed.Sol;
    // 250 ppm CaCO3 of calcium: 2.49777 mmol/L, shown as 250 again
    ed.CBCa->setCurrentIndex(6);
    Type(ed, ed.EcCa, "250");
    EXPECT_TRUE(ed.Changed);
    EXPECT_NEAR(sol.Elem("Ca", UNIT_STORED), 250 / 100.0893, 1e-12);
    ed.CBCa->setCurrentIndex(1);
    ed.CBCa->setCurrentIndex(6);
    EXPECT_EQ(ed.EcCa->currentText(), "250");
    // 10 mg N/L of nitrate, 5 mg/L of phosphate (as PO4) and 5 mg P/L
    ed.CBN5->setCurrentIndex(6);
    Type(ed, ed.EcN5, "10");
    EXPECT_NEAR(sol.Elem("N(5)", UNIT_STORED), 0.713944, 5e-7);
    Type(ed, ed.EcP, "5");
    EXPECT_NEAR(sol.Elem("P", UNIT_STORED), 0.0526474, 5e-8);
    ed.CBP->setCurrentIndex(6);
    EXPECT_EQ(ed.EcP->currentText(), "1.6307"); // the same amount as phosphorus
    Type(ed, ed.EcP, "5");
    EXPECT_NEAR(sol.Elem("P", UNIT_STORED), 0.161427, 5e-7);
    // a unit change alone changes neither the record nor the change flag
    ed.Changed = false;
    const double p = sol.Elem("P", UNIT_STORED);
    ed.CBP->setCurrentIndex(4);
    EXPECT_EQ(ed.EcP->currentText(), "0.16143");
    EXPECT_EQ(sol.Elem("P", UNIT_STORED), p);
    EXPECT_FALSE(ed.Changed);
    EXPECT_EQ(ed.EcP->toolTip(), ""); // the unit hint is offered for mass units only
    ed.CBP->setCurrentIndex(1);
    EXPECT_TRUE(ed.EcP->toolTip().contains("mg P/L"));
    // an emptied field stores 0, a lone minus in the pH stores 0 and is emptied when left
    Type(ed, ed.EcK, "");
    ed.StoreToSolution();
    EXPECT_EQ(sol.Elem("K", UNIT_STORED), 0);
    ed.EdpH->setText("-");
    ed.EdChange(ed.EdpH);
    ed.StoreToSolution();
    EXPECT_EQ(sol.Const("pH"), 0);
    ed.RemoveLoneMinus(ed.EdpH);
    EXPECT_EQ(ed.EdpH->text(), "");
    // an empty temperature becomes 25 when left
    ed.EdT->setText("");
    ed.EdTExit();
    EXPECT_EQ(ed.EdT->text(), "25");
    EXPECT_EQ(sol.Const("temp"), 25);
    EXPECT_TRUE(answers.messages.isEmpty());
}

TEST_F(Editor, TextsThatAreNoNumbersAreRefused)
{
    Answers answers;
    TFEdit ed;
    // typing: the character that makes the text no number is taken back
    ed.EcNa->setEditText("12a");
    ed.EcChange(ed.EcNa);
    EXPECT_EQ(ed.EcNa->currentText(), "12");
    // a pasted text that is no number: nothing is stored, never a 0
    const double na = ed.Sol->Elem("Na", UNIT_STORED);
    ed.EcMg->setEditText("1x2");
    EXPECT_FALSE(ed.StoreToSolution());
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].contains("1x2"));
    EXPECT_EQ(ed.Sol->Elem("Na", UNIT_STORED), na);
    EXPECT_GT(ed.Sol->Elem("Mg", UNIT_STORED), 0);
    // typing elsewhere meanwhile stores nothing and asks nothing; the save names the field
    ed.EcNa->setEditText("5");
    ed.EcChange(ed.EcNa);
    EXPECT_EQ(ed.Sol->Elem("Na", UNIT_STORED), na);
    EXPECT_EQ(answers.messages.size(), 1);
    EXPECT_FALSE(ed.SaveSolution(0));
    EXPECT_EQ(answers.messages.size(), 2);
    EXPECT_FALSE(std::filesystem::exists(inp + "/seawater.tmp.sol"));
}

TEST_F(Editor, AlkalinityUnits)
{
    Answers answers;
    TFEdit ed;
    SOL& sol = *ed.Sol;
    ed.SetCarbChoice(1);
    const struct {
        int unit;
        const char* typed;
        double alk;
    } cases[] = {{1, "2.5", 0.0025}, {2, "125", 125 / 50040.0}, {3, "7", 7 / 2809.0}, {0, "4.96", 0.00496}};
    for (const auto& c : cases) {
        ed.CBAlkU->setCurrentIndex(c.unit);
        ed.EcC4->setEditText("12");
        ed.EcAlk->setEditText(c.typed);
        ed.EdAlkChange();
        EXPECT_NEAR(sol.Const("#Alk"), c.alk, 1e-15) << c.typed;
        EXPECT_EQ(sol.Text(PART_CNS, "#Alk"), "ON");
        EXPECT_EQ(ed.EcC4->currentText(), ""); // an alkalinity replaces the DIC
    }
    sol.SetConst("#Alk", 0.0025);
    ed.CBAlkU->setCurrentIndex(2);
    EXPECT_EQ(ed.EcAlk->currentText(), "125.1");
    ed.CBAlkU->setCurrentIndex(3);
    EXPECT_EQ(ed.EcAlk->currentText(), "7.0225");
    ed.EcAlk->setEditText("");
    ed.EdAlkChange();
    EXPECT_EQ(sol.Text(PART_CNS, "#Alk"), "");
    EXPECT_EQ(sol.Const("#Alk"), 0);
}

TEST_F(Editor, MolarSwitchTurnsEveryUnitBox)
{
    Answers answers;
    TFEdit ed;
    ed.Changed = false;
    ed.CkMol->setChecked(true);
    ed.CkMolClick();
    const QList<QComboBox*> boxes = {ed.CBCa, ed.CBMg, ed.CBK,  ed.CBNa, ed.CBAl, ed.CBMn, ed.CBFe,
                                     ed.CBFe2, ed.CBFe3, ed.CBP, ed.CBCl, ed.CBS6, ed.CBC4, ed.CBN5,
                                     ed.CBNH, ed.CBSi, ed.CBAs, ed.CBSr, ed.CBB, ed.CBF, ed.CBBr,
                                     ed.CBCu, ed.CBCr, ed.CBNi, ed.CBZn, ed.CBPb, ed.CBU};
    ASSERT_EQ(boxes.size(), 27);
    for (QComboBox* b : boxes)
        EXPECT_EQ(b->currentText(), " mmol/L");
    EXPECT_EQ(TFEdit::Tag(ed.EcNa), 2);
    EXPECT_EQ(ed.EcNa->currentText(), "459.16"); // 10556 mg/L / 22.99 g/mol
    EXPECT_EQ(ed.EcNa->lineEdit()->palette().color(QPalette::Base), QColor(255, 255, 225));
    EXPECT_FALSE(ed.Changed);
    EXPECT_EQ(Val("UNIT"), 0);
    ed.CkMol->setChecked(false);
    ed.CkMolClick();
    for (QComboBox* b : boxes)
        EXPECT_EQ(b->currentText(), " mg/L");
    EXPECT_EQ(ed.EcNa->currentText(), "10556");
    EXPECT_EQ(ed.EcNa->lineEdit()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(Val("UNIT"), 1);
    EXPECT_FALSE(ed.Changed);
}

TEST_F(Editor, IronModesAndTheEvaluationTemperature)
{
    Answers answers;
    WriteInp("fe.sol", "SOLUTION 1\r\n\tunits\tmmol/L\r\n\ttemp\t12\r\n\tpH\t6.5\r\n\t#temp\t0.5\r\n"
                       "Fe\t0.2\r\nC(4)\t2\r\n#Alk\t0.002\tON\r\nEND\r\n");
    // (nerix's "#temp" is read in a file as nerix's writer puts it)
    WriteInp("fe2.sol",
             "SOLUTION\t1\t# fe2\r\n\tunits\tmol/kgw\t\r\n\tpH\t6.5\r\n\t#temp\t10\r\nFe(2)\t2e-4\r\n"
             "Fe(3)\t1e-4\r\nEND\r\n");
    SetKey("FILENAME", "fe.sol");
    TFEdit ed;
    EXPECT_TRUE(ed.RBFeG->isChecked());
    EXPECT_FALSE(ed.EcFe->isHidden());
    EXPECT_TRUE(ed.EcFe2->isHidden());
    EXPECT_EQ(ed.CarbChoice(), 0); // DIC given: the DIC choice, though the alkalinity is marked
    EXPECT_FALSE(ed.CkTb->isChecked());
    EXPECT_EQ(ed.EdTb->text(), "12.0");

    SetKey("FILENAME", "fe2.sol");
    ed.LoadSolution();
    EXPECT_TRUE(ed.RBFe2->isChecked());
    EXPECT_FALSE(ed.RBFeG->isChecked());
    EXPECT_TRUE(ed.EcFe->isHidden());
    EXPECT_FALSE(ed.EcFe3->isHidden());
    EXPECT_TRUE(ed.CkTb->isChecked());
    EXPECT_EQ(ed.EdTb->text(), "10.0");
    ed.CkMol->setChecked(true);
    ed.CkMolClick();
    EXPECT_TRUE(ed.StoreToSolution());
    EXPECT_NEAR(ed.Sol->Elem("Fe(2)", UNIT_STORED), 0.2, 1e-12);
    EXPECT_NEAR(ed.Sol->Elem("Fe(3)", UNIT_STORED), 0.1, 1e-12);
    EXPECT_EQ(ed.Sol->Elem("Fe", UNIT_STORED), 0);
    EXPECT_EQ(ed.Sol->Const("#temp"), 10);
}

TEST_F(Editor, RedoxSwitchAndPeFields)
{
    Answers answers;
    TFEdit ed;
    EXPECT_FALSE(ed.CkRed->isChecked());
    EXPECT_FALSE(ed.Edpe->isEnabled());
    ed.CkRed->setChecked(true);
    EXPECT_TRUE(ed.RBpe->isChecked());
    EXPECT_TRUE(ed.Edpe->isEnabled());
    EXPECT_FALSE(ed.EdEh->isEnabled());
    EXPECT_TRUE(ed.IsChanged()); // the fixed pe differs from the load
    ed.Edpe->setText("8");
    ed.EdpeExit();
    EXPECT_EQ(ed.Sol->Const("pE"), 8);
    EXPECT_EQ(ed.EdEh->text(), "473.30"); // 298.15 K x 0.19843 x 8
    ed.RBEh->setChecked(true);
    EXPECT_TRUE(ed.EdEh->isEnabled());
    ed.EdEh->setText("236.65");
    ed.EdEhExit();
    EXPECT_EQ(ed.Edpe->text(), "4.000");
    // The pe stored from a typed Eh gives that Eh back, also where three decimals of pe do not:
    // the field shown again after a Start or a temperature reads what was typed.
    const struct {
        const char *t, *eh, *pe;
    } typed[] = {{"10.5", "150.5", "2.6739"}, {"25.0", "-87.3", "-1.4756"}, {"60.0", "412.07", "6.2334"}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.eh);
        ed.EdT->setText(c.t);
        ed.EdTExit();
        ed.EdEh->setText(c.eh);
        ed.EdEhExit();
        EXPECT_EQ(ed.Edpe->text(), c.pe);
        ASSERT_TRUE(ed.StoreToSolution());
        EXPECT_NEAR(ed.Sol->Eh(), std::stod(c.eh), 0.005);
        ed.EdpeExit();
        EXPECT_EQ(ed.EdEh->text().toDouble(), std::stod(c.eh));
    }
    ed.CkRed->setChecked(false);
    EXPECT_EQ(ed.Edpe->text(), "4"); // back to the pe of the load
    EXPECT_FALSE(ed.IsChanged() && !ed.Changed);
}

TEST_F(Editor, OrganicAcidsAndElementsWithoutFieldsSurviveAStore)
{
    Answers answers;
    WriteInp("org.sol", "SOLUTION 1\r\n\tunits\tmmol/L\r\n\tpH\t7.2\r\nCa\t1\r\nBa\t0.01\r\nCd\t0.002\r\n"
                        "Formate\t0.3\r\nAcetate\t0.05\r\nEND\r\n");
    SetKey("FILENAME", "org.sol");
    TFEdit ed;
    EXPECT_TRUE(ed.HasOrgAcids);
    EXPECT_EQ(ed.Gorg->rowCount(), 2);
    ed.EcCa->setEditText("2");
    ed.EcChange(ed.EcCa);
    EXPECT_TRUE(ed.StoreToSolution());
    ed.StoreGorgGrid();
    EXPECT_NEAR(ed.Sol->Elem("Ca", UNIT_STORED), 2 / 40.08, 1e-12); // typed in mg/L
    EXPECT_NEAR(ed.Sol->Elem("Ba", UNIT_STORED), 0.01, 1e-15);
    EXPECT_NEAR(ed.Sol->Elem("Cd", UNIT_STORED), 0.002, 1e-15);
    EXPECT_NEAR(ed.Sol->Elem("Formate", UNIT_STORED), 0.3, 1e-15);
    EXPECT_NEAR(ed.Sol->Elem("Acetate", UNIT_STORED), 0.05, 1e-15);
}

// A key that a field refuses with a message leaves the field exactly as it was: the message takes
// the focus as a real one does, and no leave handler of the field runs meanwhile (the emptied
// temperature became 25 there, and the "5" typed next made it 255). Every field that takes no
// minus, each where the user types it, its message naming it by its caption.
TEST_F(Editor, ARefusedMinusLeavesEveryFieldAsItWas)
{
    Answers answers;
    TFEdit ed;
    ed.show();
    QApplication::setActiveWindow(&ed);
    answers.other = [&ed](QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d); // the field loses the focus to the message
        QCoreApplication::processEvents();
        d.hide();
        QApplication::setActiveWindow(&ed);
        QCoreApplication::processEvents();
        return int(QDialog::Accepted);
    };
    ed.CkTb->click();
    ed.CkElm->click();
    struct Field {
        QWidget* field;
        QString caption;
    };
    std::vector<Field> fields = {{ed.EdT, "T"}, {ed.EdTb, ed.CLTb->text()}, {ed.EcAlk, ed.LbAlk->text()},
                                 {ed.CBCO2a, "CO2 partial pressure"}};
    for (const TFEdit::ElementField& f : ed.ElementFields())
        fields.push_back({f.field, f.field == ed.EcC4 ? QString("DIC") : QString()});
    for (const Field& f : fields) {
        if (f.field == ed.EcAlk)
            ed.SetCarbChoice(1);
        else if (f.field == ed.CBCO2a)
            ed.SetCarbChoice(2);
        else if (f.field == ed.EcC4)
            ed.SetCarbChoice(0);
        else if ((f.field == ed.EcFe2 || f.field == ed.EcFe3) && !ed.RBFe2->isChecked())
            ed.RBFe2->click();
        else if (f.field == ed.EcFe && !ed.RBFeG->isChecked())
            ed.RBFeG->click();
        SCOPED_TRACE(&f - fields.data());
        f.field->setFocus();
        ASSERT_TRUE(f.field->hasFocus());
        auto* edit = qobject_cast<QLineEdit*>(f.field);
        (edit ? edit : static_cast<QComboBox*>(f.field)->lineEdit())->selectAll(); // as a click does
        QTest::keyClick(f.field, Qt::Key_Backspace);
        answers.messages.clear();
        QTest::keyClicks(f.field, "-5");
        EXPECT_EQ(edit ? edit->text() : static_cast<QComboBox*>(f.field)->currentText(), "5");
        ASSERT_EQ(answers.messages.size(), 1);
        if (!f.caption.isEmpty()) {
            EXPECT_TRUE(answers.messages[0].startsWith(f.caption + " takes no negative value."))
                << answers.messages[0].toStdString();
        }
    }
    EXPECT_EQ(ed.Sol->Const("temp"), 5);
}

TEST_F(Editor, GermanNumberFormat)
{
    Answers answers;
    const QLocale old;
    {
        ScopedLocale german("de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TFEdit ed;
        EXPECT_EQ(ed.EdpH->text(), "7,500");
        ed.EcNa->setEditText("2,5");
        ed.EcChange(ed.EcNa);
        EXPECT_NEAR(ed.Sol->Elem("Na", -2), 2.5, 1e-12);
        ed.EcK->setEditText("2.5"); // the other separator is taken as the separator meant
        ed.EcChange(ed.EcK);
        EXPECT_EQ(ed.EcK->currentText(), "2,5");
        EXPECT_NEAR(ed.Sol->Elem("K", -2), 2.5, 1e-12);
        ed.EdInpFile->setText("sea2");
        ASSERT_TRUE(ed.SaveSolution(0));
        EXPECT_EQ(ed.EcNa->currentText(), "2,5");
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(inp + "/sea2.tmp.sol", bytes));
        EXPECT_EQ(bytes.find(','), std::string::npos); // files keep the point
    }
    QLocale::setDefault(old);
}

TEST_F(Editor, CaptionsInBothLanguages)
{
    Answers answers;
    SetVal("ENGL", 0);
    TFEdit de;
    EXPECT_EQ(de.CLPhs->text(), "Minerale");
    EXPECT_EQ(de.LbCl->text(), "Chlorid");
    EXPECT_EQ(de.RGcarbItems[1]->text(), "Alkalinität (KS43)");
    EXPECT_EQ(de.CLTb->text(), "mit Bewertungstemperatur [°C]");
    EXPECT_EQ(de.LbS6->toolTip(), " Sulfat S(6) ");
    EXPECT_EQ(de.CLMol->text(), "Mol");
    EXPECT_TRUE(de.CkRed->toolTip().contains("O2-Austausch"));
    SetVal("ENGL", 1);
    TFEdit en;
    EXPECT_EQ(en.CLPhs->text(), "Minerals");
    EXPECT_EQ(en.RGcarbItems[2]->text(), "Open CO2 System");
    EXPECT_EQ(en.LbNO3->toolTip(), " Total Nitrate\n [ oxidation state N(5) ] ");
    EXPECT_EQ(en.EdInpFile->toolTip(), " Name of input water (input file) ");
    EXPECT_EQ(en.LBpe->text(), "pe value");
}

} // namespace
