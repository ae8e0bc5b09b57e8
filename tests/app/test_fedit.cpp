// The water-analysis editor: showing a water, storing the fields, units, switches, the holder of
// organic acids, and a picture of the editor with the sea water.
#include "editor_fixture.h"
#include "fedit.h"
#include "fphas.h"
#include "sol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTableWidget>
#include <cmath>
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

} // namespace
