// The output table window over the parts of a sea-water run: its name, texts, units and digits,
// the species and mineral tables it opens, the export and the way it closes; and a picture of it.
#include "../services/ui_test_helpers.h"
#include "formexport.h"
#include "formhelp.h"
#include "formtab2.h"
#include "formtab3.h"
#include "examples.h"
#include "formtabm.h"
#include "par.h"
#include "results_fixtures.h"
#include "test_settings.h"
#include "ui_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Returns an empty string for a cell with no item, so unset cells compare without null checks.
QString Cell(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* item = g->item(r, c);
    return item ? item->text() : QString();
}

// Fixture that builds tmp, inp and out under a temporary root. It fills tmp with a run's result
// parts and writes settings; Tables() is the tmp folder every window is given.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept as std::string because it is spliced into both filesystem paths and the settings
        // text.
        root = dir.path().toStdString();
        for (const char* sub : {"/tmp", "/inp", "/out"})
            std::filesystem::create_directories(root + sub);
        fixture::WriteRunParts(root + "/tmp");
        // Defaults: English, water seawater.sol, charge alias pH, molar units.
        WriteSettings(true, "seawater.sol", "pH", false);
    }
    void WriteSettings(bool engl, const char* file, const char* alias, bool massUnits)
    {
        // Every key written below appears in this list; VERS is listed but not written.
        PAR::SetKeyList("VERS ENGL TEST UNIT FILENAME CHRG_ALIAS NUMB REAC_1 DIR_INP DIR_OUT DIR_CUR DIR_TMP "
                        "FILE_SOL_C FILE_SOL_D H_TABM_STRUC H_TABM_RUNS H_TABM_HARD H_SETT_EC H_TAB2_MOL H_TAB3_PHASE "
                        "H_TAB3_DISS H_TAB3_EXMPL");
        // These values shape what the tests expect. FILENAME, the alias and NUMB build
        // "seawater_pH_3", and REAC_1 gives the reaction name. FILE_SOL_C and FILE_SOL_D are the
        // two output waters that Save1 and Save2 copy.
        const std::string kv = std::string("ENGL\t") + (engl ? "1" : "0") + "\r\nTEST\t0\r\nUNIT\t"
                               + (massUnits ? "1" : "0") + "\r\nFILENAME\t\"" + file + "\"\r\nCHRG_ALIAS\t0\t" + alias
                               + "\r\nNUMB\t3\r\nREAC_1\t1\tNaOH:CO2\r\nDIR_INP\t\"" + root + "/inp\"\r\nDIR_OUT\t\""
                               + root + "/out\"\r\nDIR_CUR\t\"" + root + "\"\r\nDIR_TMP\t\"" + root
                               + "/tmp\"\r\nFILE_SOL_C\t\"" + root + "/tmp/c_sol.tmp\"\r\nFILE_SOL_D\t\"" + root
                               + "/tmp/d_sol.tmp\"\r\nH_TABM_STRUC\t4\t104\r\nH_TABM_RUNS\t5\t105\r\nH_TABM_HARD\t6\t106\r\n"
                                 "H_SETT_EC\t23\t123\r\nH_TAB2_MOL\t7\t107\r\nH_TAB3_PHASE\t8\t108\r\nH_TAB3_DISS\t9\t109\r\n"
                                 "H_TAB3_EXMPL\t10\t110\r\n";
        ASSERT_TRUE(WriteFileAtomic(root + "/kv.ini", kv));
        PAR::SetParFile(root + "/kv.ini", root + "/nerix.par");
    }
    QString Tables() const { return QString::fromStdString(root + "/tmp"); }
    QTemporaryDir dir;
    std::string root;
};

TEST_F(Windows, OutputTableOfASeaWaterRun)
{
    // The third argument selects the reaction name and the fourth the mix-water mode, as
    // ReactionModeNames and MixModeAndGermanTexts show.
    TFormTabM form(nullptr, Tables(), false, false);
    // Built from the stem of FILENAME, the CHRG_ALIAS value and NUMB: seawater, pH, 3.
    EXPECT_EQ(form.OutputName(), "seawater_pH_3");
    EXPECT_EQ(form.windowTitle(), "    Results");
    EXPECT_TRUE(form.ChMol->isChecked());
    EXPECT_EQ(form.CBdig->currentText(), "3");
    // In the molar view the element block starts at row 13. It moves to row 3 once mass units are
    // chosen below.
    EXPECT_EQ(form.ElementRow(), 13);
    EXPECT_EQ(form.SeparatorCount(), 2);
    EXPECT_EQ(Cell(form.Gd, 0, 2), "Input");
    EXPECT_EQ(Cell(form.Gd, 2, 0), "Calcite");
    EXPECT_EQ(Cell(form.Gd, 14, 2), "10.7");
    EXPECT_EQ(form.Gd->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Digits, then the mass units.
    form.CBdig->setCurrentText("5");
    EXPECT_EQ(Cell(form.Gd, 14, 2), "10.66");
    // Unchecking the molar box switches to mass units, so Ca in row 4 reads 422.4 mg/L.
    form.ChMol->click();
    EXPECT_EQ(Cell(form.Gd, 4, 0), "Ca");
    EXPECT_EQ(Cell(form.Gd, 4, 1), "mg/L");
    EXPECT_EQ(Cell(form.Gd, 4, 4), "422.4");
    EXPECT_EQ(form.ElementRow(), 3);

    // The save proposes the solution file that the save writes.
    EXPECT_EQ(form.SaveProposal(1), QString::fromStdString(root + "/inp/seawater_pH_3.sol"));
    EXPECT_EQ(form.SaveProposal(2), QString::fromStdString(root + "/inp/seawater_pH_3b.sol"));

    // Run sets the continue flag and Back clears it again.
    form.BtRunClick();
    EXPECT_TRUE(form.IsContinue());
    form.BtBackClick();
    EXPECT_FALSE(form.IsContinue());
}

TEST_F(Windows, SavingAnOutputWaterRefusesTheExamplesNamesAndNextWaitsForItsWindow)
{
    ASSERT_TRUE(WriteFileAtomic(root + "/tmp/c_sol.tmp", "output 1\r\n"));
    ASSERT_TRUE(WriteFileAtomic(root + "/inp/seawater.sol", "example\r\n"));
    TFormTabM form(nullptr, Tables(), false, false);
    QString answer;
    QStringList texts;
    // Answers each file dialog with the current answer, and records and rejects each message box.
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            fd->selectFile(answer);
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            texts << box->text();
        return int(QDialog::Rejected);
    });
    // An example water in the input folder is written anew at every start: refused, untouched.
    answer = QString::fromStdString(root + "/inp/seawater.sol");
    // The example name is refused with one message, and the example file keeps its bytes.
    form.BtSave1Click();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], ExampleRefusedText(true, "seawater.sol"));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(root + "/inp/seawater.sol", bytes));
    EXPECT_EQ(bytes, "example\r\n");
    // A name of the user's own is written.
    answer = QString::fromStdString(root + "/inp/my sea.sol");
    // The user's name gets the bytes of c_sol.tmp, and no second message appears.
    form.BtSave1Click();
    ASSERT_TRUE(ReadFileBytes(root + "/inp/my sea.sol", bytes));
    EXPECT_EQ(bytes, "output 1\r\n");
    EXPECT_EQ(texts.size(), 1);

    // "next >>" leads to the carbonate window: disabled, hint kept, until the window is there.
    EXPECT_FALSE(form.BtRun->isEnabled());
    EXPECT_FALSE(form.BtRun->toolTip().isEmpty());
    // In the normal mode EnableContinue enables "next >>". In the mix mode the same call leaves it
    // disabled.
    form.EnableContinue(true);
    EXPECT_TRUE(form.BtRun->isEnabled());
    TFormTabM mix(nullptr, Tables(), false, true);
    mix.EnableContinue(true);
    EXPECT_FALSE(mix.BtRun->isEnabled());
}

TEST_F(Windows, MixModeAndGermanTexts)
{
    // German, the charge alias "no", and mass units, in the mix mode.
    WriteSettings(false, "seawater.sol", "no", true);
    TFormTabM form(nullptr, Tables(), false, true);
    // The mix mode ignores FILENAME and the alias but still appends NUMB.
    EXPECT_EQ(form.OutputName(), "mix_water_3");
    EXPECT_EQ(form.windowTitle(), "    Ergebnisse");
    EXPECT_FALSE(form.ChMol->isChecked()); // UNIT set: mass units first
    EXPECT_FALSE(form.BtRun->isEnabled());
    EXPECT_TRUE(form.BtSave1->isHidden());
    // The caption stays English while the tooltip is German.
    EXPECT_EQ(form.BtSave2->text(), "Save Mix Water");
    EXPECT_EQ(form.BtSave2->toolTip(), QString::fromUtf8(" speichert Mischwasser "));
    EXPECT_EQ(form.BtIons->text(), "&Ionen");
    EXPECT_EQ(form.BtPhas->toolTip(), QString::fromUtf8(" Ausgefallene/Aufgelöste Festphasen (Minerale) und SI "));
    EXPECT_EQ(Cell(form.Gd, 0, 2), "Wasser 1");
    EXPECT_EQ(Cell(form.Gd, 0, 4), "Mischwasser");
    // In the mix mode the second proposal gets no "b".
    EXPECT_EQ(form.SaveProposal(2), QString::fromStdString(root + "/inp/mix_water_3.sol"));
}

TEST_F(Windows, ReactionModeNames)
{
    WriteSettings(true, "new.sol", "pH", false);
    TFormTabM form(nullptr, Tables(), true, false);
    // The colon of REAC_1 becomes an underscore, and NUMB is not appended.
    EXPECT_EQ(form.OutputName(), "NaOH_CO2");
}

TEST_F(Windows, OpensSpeciesMineralAndExportWindows)
{
    TFormTabM form(nullptr, Tables(), false, false);
    QStringList seen;
    QString speciesFirst, mineralsPanel;
    int exported = 0;
    // Accepts each dialog, noting its title and one value from it. The export dialog writes into
    // out under its own target name.
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* t2 = qobject_cast<TFormTab2*>(&d)) {
            seen << t2->windowTitle();
            speciesFirst = Cell(t2->Gd, 1, 0);
        } else if (auto* t3 = qobject_cast<TFormTab3*>(&d)) {
            seen << t3->windowTitle();
            mineralsPanel = t3->PanelPHS->text();
        } else if (auto* ex = qobject_cast<TFormExport*>(&d)) {
            seen << ex->windowTitle();
            exported = ex->WriteExport(QString::fromStdString(root + "/out/" + ex->TargetName().toStdString()));
        }
        return static_cast<int>(QDialog::Accepted);
    });
    form.BtIonsClick();
    form.BtPhasClick();
    form.BtExpoClick();
    // The titles come in the order the buttons were clicked.
    EXPECT_EQ(seen, (QStringList{" Aqueous Species (Ions & Complexes) ",
                                 " Precipitated & Dissolved Minerals (Solid Phases) and SI ", " Export Data"}));
    EXPECT_EQ(speciesFirst, "H+");
    EXPECT_EQ(mineralsPanel, "   Amount of Minerals in mmol per Liter solution:");
    EXPECT_TRUE(exported);
    // The export name is "tab_" plus OutputName plus ".txt".
    EXPECT_TRUE(std::filesystem::exists(root + "/out/tab_seawater_pH_3.txt"));
}

TEST_F(Windows, SpeciesTableViews)
{
    // With the short species part, the window starts on wh2.pun and a single cation/anion choice.
    TFormTab2 form(nullptr, true, Tables() + "/wa2.pun", false);
    // A short species-by-element part: cations and anions share one view.
    EXPECT_TRUE(form.RbAni->isHidden());
    EXPECT_EQ(form.RbCat->text(), "Cations/Anions [meq/L]");
    EXPECT_EQ(form.ShownPath(), Tables() + "/wh2.pun");
    EXPECT_EQ(Cell(form.Gd, 0, 2), "Input");
    EXPECT_EQ(Cell(form.Gd, 4, 2), "9.46");

    form.RbCat->setChecked(true);
    // Checking the radio button alone does not switch the view; RbIonsClick is called to apply it.
    // The cation choice shows wd2.pun.
    form.RbIonsClick(form.RbCat);
    EXPECT_EQ(form.ShownPath(), Tables() + "/wd2.pun");
    EXPECT_EQ(form.CationRow(), 1);
    EXPECT_EQ(form.AnionRow(), 8);
    EXPECT_EQ(form.NeutralRow(), 14);
    EXPECT_EQ(form.SeparatorCount(), 5);
    EXPECT_EQ(Cell(form.Gd, 2, 0), "Na+");

    // The unit switch moves the cation view to we2.pun.
    form.ChMol->click();
    EXPECT_EQ(form.ShownPath(), Tables() + "/we2.pun");
    EXPECT_EQ(Cell(form.Gd, 2, 1), "meq/L");

    // A missing variant shows the plain species part.
    std::filesystem::remove(root + "/tmp/wi2.pun");
    TFormTab2 fallback(nullptr, false, Tables() + "/wa2.pun", true);
    fallback.ChMol->click();
    EXPECT_EQ(fallback.ShownPath(), Tables() + "/wa2.pun");
    EXPECT_EQ(Cell(fallback.Gd, 0, 4), "Mischwasser");
    EXPECT_EQ(fallback.BtEnd->text(), QString::fromUtf8("Schließen"));
}

TEST_F(Windows, SpeciesTableWithSeparateAnions)
{
    std::string lines = fixture::Wh2();
    // Forty lines give 54 line feeds, and the anions get their own view. Thirty-nine lines give
    // 53, and they do not. So the split starts between 53 and 54.
    for (int i = 0; i < 40; ++i)
        lines += "X" + std::to_string(i) + "\tmmol/L\t1\t1\t1\t\r\n"; // 54 line feeds
    WriteFileAtomic(root + "/tmp/wh2.pun", lines);
    TFormTab2 form(nullptr, true, Tables() + "/wa2.pun", false);
    EXPECT_FALSE(form.RbAni->isHidden());
    EXPECT_EQ(form.RbCat->text(), "Cations [meq/L]");
    form.RbAni->setChecked(true);
    form.RbIonsClick(form.RbAni);
    // The anion view's spinner cannot go below the anion row, 8.
    EXPECT_EQ(form.UpDown->minimum(), 8);

    std::string fewer = fixture::Wh2();
    for (int i = 0; i < 39; ++i)
        fewer += "X\tmmol/L\t1\t1\t1\t\r\n"; // 53 line feeds
    WriteFileAtomic(root + "/tmp/wh2.pun", fewer);
    TFormTab2 shorter(nullptr, true, Tables() + "/wa2.pun", false);
    EXPECT_TRUE(shorter.RbAni->isHidden());
}

TEST_F(Windows, MineralTableOrdersAndUnits)
{
    // Arguments: the English flag, the minerals part, the saturation-index part and the mix flag.
    TFormTab3 form(nullptr, true, Tables() + "/wa3.pun", Tables() + "/wa7.pun", false);
    EXPECT_TRUE(form.MineralsPresent());
    EXPECT_TRUE(form.ChMol->isEnabled());
    EXPECT_EQ(form.Gd1->rowCount(), 5);
    EXPECT_EQ(form.Gd2->rowCount(), 20);
    EXPECT_EQ(Cell(form.Gd1, 1, 4), "0.123");
    // In the default order the index grid is grouped into rows 1, 3 and 5: equilibrium,
    // supersaturated, undersaturated.
    EXPECT_EQ(form.EquilibriumRow(), 1);
    EXPECT_EQ(form.SupersaturatedRow(), 3);
    EXPECT_EQ(form.UndersaturatedRow(), 5);
    EXPECT_EQ(form.PanelSI->text(), "   Saturation Indices (SI)");

    form.RbName->setChecked(true);
    // Name order reads wb7.pun, which has no equilibrium group, so its row is -1.
    form.RbSortClick();
    EXPECT_EQ(form.IndexPath(), Tables() + "/wb7.pun");
    EXPECT_EQ(form.EquilibriumRow(), -1);
    EXPECT_EQ(Cell(form.Gd2, 3, 0), "Gypsum");
    form.RbDefault->setChecked(true);
    // Going back to the default order restores the groups.
    form.RbSortClick();
    EXPECT_EQ(form.UndersaturatedRow(), 5);

    form.ChMol->click();
    EXPECT_EQ(form.PanelPHS->text(), "   Amount of Minerals in mg per Liter solution:");
    // Mass units rewrite the minerals grid (0.123 becomes 12.4) but leave the index grid's groups
    // as they were.
    EXPECT_EQ(Cell(form.Gd1, 1, 4), "12.4");
    EXPECT_EQ(form.UndersaturatedRow(), 5);
}

TEST_F(Windows, NoMineralsMeansNoUnitChoice)
{
    // Rewrites the parts without minerals.
    fixture::WriteRunParts(root + "/tmp", false);
    TFormTab3 form(nullptr, false, Tables() + "/wa3.pun", Tables() + "/wa7.pun", false);
    EXPECT_FALSE(form.MineralsPresent());
    // With nothing precipitated the unit switch is disabled and the panel says so in German.
    EXPECT_FALSE(form.ChMol->isEnabled());
    EXPECT_EQ(form.PanelPHS->text(), QString::fromUtf8("   Keine Fällung von Mineralphasen."));
    EXPECT_EQ(Cell(form.Gd1, 1, 0), "");
}

// Answers the save dialog of the save question with a file (or cancels it), every message with OK.
struct SaveWater {
    explicit SaveWater(const QString& file)
        : runner([this, file](QDialog& d) {
              if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                  // Reads the preselected file before the answer replaces it; an empty answer
                  // cancels.
                  proposed = fd->selectedFiles().value(0);
                  title = fd->windowTitle();
                  if (file.isEmpty())
                      return static_cast<int>(QDialog::Rejected);
                  fd->selectFile(file);
                  return static_cast<int>(QDialog::Accepted);
              }
              if (auto* box = qobject_cast<QMessageBox*>(&d))
                  messages << box->text();
              return static_cast<int>(QDialog::Accepted);
          })
    {
    }
    QString proposed, title;
    QStringList messages;
    ScopedModalRunner runner;
};

TEST_F(Windows, SavingAnOutputWaterMakesItTheInputWater)
{
    WriteFileAtomic(root + "/tmp/c_sol.tmp", "output 1\r\n");
    WriteFileAtomic(root + "/tmp/d_sol.tmp", "output 2\r\n");
    TFormTabM form(nullptr, Tables(), false, false);
    {
        SaveWater save(QString::fromStdString(root + "/out/sea2.txt"));
        // The answer has a .txt name, yet sea2.sol is written, and that file becomes the input
        // water: FILENAME and DIR_INP both change.
        form.BtSave2Click();
        EXPECT_TRUE(save.proposed.endsWith("seawater_pH_3b.sol")) << save.proposed.toStdString();
        EXPECT_EQ(save.title, " Save Output_2 as aqueous solution ");
        EXPECT_TRUE(save.messages.isEmpty());
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(root + "/out/sea2.sol", bytes));
    EXPECT_EQ(bytes, "output 2\r\n");
    EXPECT_EQ(Key("FILENAME"), "sea2.sol");
    EXPECT_EQ(Key("DIR_INP"), root + "/out");

    // Cancelled: nothing is copied and no key changes.
    {
        SaveWater save{QString()};
        form.BtSave1Click();
    }
    EXPECT_EQ(Key("FILENAME"), "sea2.sol");

    // Into the temporary folder, which the next start clears: refused with a message, nothing copied.
    {
        // A target in the temporary folder is refused and nothing is written.
        SaveWater save(QString::fromStdString(root + "/tmp/kept.sol"));
        form.BtSave1Click();
        ASSERT_EQ(save.messages.size(), 1);
        EXPECT_TRUE(save.messages[0].startsWith("\"kept.sol\" would lie in the temporary folder "
                                                + QString::fromStdString(root + "/tmp") + ", which nerix clears"))
            << save.messages[0].toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/tmp/kept.sol"));
    EXPECT_EQ(Key("FILENAME"), "sea2.sol");

    // A copy that fails is reported with its reason and leaves the keys as they were: a folder
    // that is gone, the run's water that is gone.
    {
        // A missing folder gives a message ending in its reason, and the keys stay as they were.
        SaveWater save(QString::fromStdString(root + "/gone/lost.sol"));
        form.BtSave1Click();
        ASSERT_EQ(save.messages.size(), 1);
        EXPECT_TRUE(save.messages[0].endsWith("(the folder does not exist)")) << save.messages[0].toStdString();
    }
    // With the run's output 1 gone, the save reports the missing source and writes nothing.
    std::filesystem::remove(root + "/tmp/c_sol.tmp");
    {
        SaveWater save(QString::fromStdString(root + "/inp/lost.sol"));
        form.BtSave1Click();
        ASSERT_EQ(save.messages.size(), 1);
        EXPECT_TRUE(save.messages[0].endsWith("(the water to be saved is missing: " + QString::fromStdString(root)
                                              + "/tmp/c_sol.tmp)"))
            << save.messages[0].toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/inp/lost.sol"));
    EXPECT_EQ(Key("FILENAME"), "sea2.sol");
}

TEST_F(Windows, HelpTopicsOfTheTables)
{
    QStringList captions;
    // Collects the captions of panels 1 to 5 from each help window, then closes it.
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* help = qobject_cast<TFormHelp*>(&d))
            for (int n = 1; n <= 5; ++n)
                captions << help->Panel(n)->text();
        return static_cast<int>(QDialog::Rejected);
    });
    TFormTabM form(nullptr, Tables(), false, false);
    form.BtHelpClick();
    // The output window fills four panels and leaves the fifth empty.
    EXPECT_EQ(captions, (QStringList{"Structure of the Output Table", "Two Calculation Pathways", "Water Hardness",
                                     "EC - Electrical Conductivity", ""}));
    captions.clear();
    TFormTab2 species(nullptr, true, Tables() + "/wa2.pun", false);
    species.BtHelpClick();
    EXPECT_EQ(captions.value(0), "Concentration units");
    captions.clear();
    TFormTab3 minerals(nullptr, true, Tables() + "/wa3.pun", Tables() + "/wa7.pun", false);
    minerals.BtHelpClick();
    EXPECT_EQ(captions.mid(0, 3), (QStringList{"Mineral Solubility and SI", "Dissolution and Precipitation",
                                              "Example: Dissolution of Calcite"}));
}

// F1 in a table window's grid opens its help, as the window's own key handler answers it; Shift+F1
// is another key.
TEST_F(Windows, F1InEachTableGridOpensTheHelp)
{
    int helps = 0;
    ScopedModalRunner runner([&](QDialog& d) {
        helps += qobject_cast<TFormHelp*>(&d) != nullptr;
        return static_cast<int>(QDialog::Rejected);
    });
    TFormTabM output(nullptr, Tables(), false, false);
    TFormTab2 species(nullptr, true, Tables() + "/wa2.pun", false);
    TFormTab3 minerals(nullptr, true, Tables() + "/wa3.pun", Tables() + "/wa7.pun", false);
    const struct {
        const char* name;
        QTableWidget* grid;
    } grids[] = {{"output", output.Gd}, {"species", species.Gd}, {"minerals", minerals.Gd1}, {"phases", minerals.Gd2}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.name);
        // Reset for each grid, so each F1 must open exactly one help.
        helps = 0;
        QTest::keyClick(g.grid, Qt::Key_F1);
        EXPECT_EQ(helps, 1);
        // Shift+F1 must open nothing, so the count stays at 1.
        QTest::keyClick(g.grid, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_EQ(helps, 1);
    }
}

TEST_F(Windows, AMissingPartIsReportedNotShownAsAnEmptyTable)
{
    // wh2.pun goes too, yet the species window reports only wa2.pun: one message for it, 1 to 2.
    std::filesystem::remove(root + "/tmp/wa1.pun");
    std::filesystem::remove(root + "/tmp/wa2.pun");
    std::filesystem::remove(root + "/tmp/wh2.pun");
    std::filesystem::remove(root + "/tmp/wa7.pun");
    DialogRecorder dialogs;
    TFormTabM output(nullptr, Tables(), false, false);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_EQ(dialogs.texts[0], "Result table " + Tables() + "/wa1.pun not found.");
    // The mass-unit part still exists, so switching to it adds no message.
    output.ChMol->click(); // the mass-unit part is there
    EXPECT_EQ(dialogs.texts.size(), 1);
    TFormTab2 species(nullptr, false, Tables() + "/wa2.pun", false);
    ASSERT_EQ(dialogs.texts.size(), 2);
    EXPECT_EQ(dialogs.texts[1], "Ergebnistabelle " + Tables() + "/wa2.pun nicht gefunden.");
    TFormTab3 minerals(nullptr, true, Tables() + "/wa3.pun", Tables() + "/wa7.pun", false);
    ASSERT_EQ(dialogs.texts.size(), 3);
    EXPECT_TRUE(dialogs.texts[2].contains("wa7.pun"));
}

TEST_F(Windows, PictureOfTheOutputTable)
{
    TFormTabM form(nullptr, Tables(), false, false);
    form.show();
    // Lets the shown window lay out and paint before grab captures it.
    QApplication::processEvents();
    const QString png = QString::fromLatin1(NERIX_BUILD_DIR) + "/screenshots/output_table_seawater.png";
    std::filesystem::create_directories(std::string(NERIX_BUILD_DIR) + "/screenshots");
    EXPECT_TRUE(form.grab().save(png));

    TFormTab2 species(nullptr, true, Tables() + "/wa2.pun", false);
    species.RbCat->setChecked(true);
    // The species picture is taken in the cation view.
    species.RbIonsClick(species.RbCat);
    species.show();
    QApplication::processEvents();
    EXPECT_TRUE(species.grab().save(QString::fromLatin1(NERIX_BUILD_DIR) + "/screenshots/species_table.png"));
    TFormTab3 minerals(nullptr, true, Tables() + "/wa3.pun", Tables() + "/wa7.pun", false);
    minerals.show();
    QApplication::processEvents();
    EXPECT_TRUE(minerals.grab().save(QString::fromLatin1(NERIX_BUILD_DIR) + "/screenshots/mineral_table.png"));
}

TEST_F(Windows, CopyKeyAndLineButton)
{
    TFormTabM form(nullptr, Tables(), false, false);
    {
        DialogRecorder dialogs;
        // Ctrl+C in the grid copies the whole grid, header row included, and shows the English
        // message.
        QTest::keyClick(form.Gd, Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(dialogs.texts.size(), 1);
        EXPECT_EQ(dialogs.texts[0], "Table copied to clipboard.");
        const QStringList lines = QApplication::clipboard()->text().split("\r\n");
        // The header row starts with two empty cells, above the name and unit columns.
        EXPECT_EQ(lines.value(0), "\t\tInput\tOutput 1\tOutput 2");
        EXPECT_EQ(lines.value(14), "Ca\tmmol/L\t10.7\t10.7\t10.5");
    }
    EXPECT_EQ(form.BtLine->text(), "To Bottom");
    form.BtLineClick();
    EXPECT_EQ(form.Gd->currentRow(), form.Gd->rowCount() - 1);
    EXPECT_EQ(form.BtLine->text(), "To Top");
    form.BtLineClick();
    // "To Top" goes back to row 2, not row 0, and the caption flips back.
    EXPECT_EQ(form.Gd->currentRow(), 2);
    EXPECT_EQ(form.BtLine->text(), "To Bottom");
}

TEST_F(Windows, GermanSpeciesHeadings)
{
    // The German species part must give the same group rows as the English one.
    WriteFileAtomic(root + "/tmp/wd2.pun", fixture::Wd2(true));
    TFormTab2 form(nullptr, false, Tables() + "/wa2.pun", false);
    form.RbCat->setChecked(true);
    form.RbIonsClick(form.RbCat);
    EXPECT_EQ(form.CationRow(), 1);
    EXPECT_EQ(form.AnionRow(), 8);
    EXPECT_EQ(form.NeutralRow(), 14);
    EXPECT_EQ(form.RbCat->text(), "Kationen/Anionen [meq/L]");
    // The spinner starts at the cation row.
    EXPECT_EQ(form.UpDown->value(), 1);
}

} // namespace
