// The mineral list of the edited water, its phase-value dialog and the phase list file; the save
// question. Every dialog is answered by the test, none blocks.
#include "editor_fixture.h"
#include "fedit.h"
#include "formq.h"
#include "formvalphs.h"
#include "fphas.h"
#include "sol.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace editor_test;

namespace {

class Minerals : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // (the amounts of phases in mol, as the engine reads them whatever the water's unit)
        WriteInp("min.sol", "SOLUTION 1\r\n\tunits\tmmol/L\r\n\tpH\t7.2\r\nCa\t2\r\nC(4)\t4\r\nS(6)\t3\r\nEND\r\n"
                            "EQUILIBRIUM_PHASES 1\r\n\tCalcite\t0\t0\r\n\tGypsum\t0\t0.0025\tdissolve_only\r\n"
                            "\tDolomite\t0.5\t0.01\tprecipitate_only\r\nEND\r\n");
        SetKey("FILENAME", "min.sol");
    }
    QStringList Row(TFPhas& f, int r)
    {
        QStringList s;
        for (int c = 0; c < 5; ++c)
            s << f.LV->topLevelItem(r)->text(c);
        return s;
    }
    std::string PhasDat()
    {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(tmp + "/phas.dat", bytes));
        return bytes;
    }
};

// Answers the phase-value dialog: sets its fields, then presses a key or a button.
std::function<int(QDialog&)> ValueDialog(const QString& amount, const QString& si, bool dissolve, int key,
                                         QString* caption = nullptr)
{
    return [=](QDialog& d) {
        auto* v = qobject_cast<TFormValPhs*>(&d);
        if (!v)
            return int(QDialog::Accepted);
        if (caption)
            *caption = v->windowTitle();
        v->EdVal->setText(amount);
        v->EdSI->setText(si);
        v->ChDiss->setChecked(dissolve);
        QTest::keyClick(v, static_cast<Qt::Key>(key));
        return v->result();
    };
}

TEST_F(Minerals, TheListShowsTheMineralsOfTheWater)
{
    Answers answers;
    TFEdit ed;
    EXPECT_TRUE(ed.CkPhs->isChecked()); // Dolomite holds an amount
    TFPhas& f = *ed.MineralFrame;
    EXPECT_FALSE(f.isHidden());
    ASSERT_EQ(f.LV->topLevelItemCount(), 3);
    EXPECT_EQ(Row(f, 0), QStringList({"Calcite", "CaCO3", "0", "0", ""}));
    EXPECT_EQ(Row(f, 1), QStringList({"Gypsum", "CaSO4:2H2O", "2.5", "0", "d"}));
    EXPECT_EQ(Row(f, 2), QStringList({"Dolomite", "CaMg(CO3)2", "10", "0.5", "p"}));
    EXPECT_EQ(f.LV->headerItem()->text(1), "Formula");
    EXPECT_EQ(f.toolTip(), "  Doubleclick to enter values  ");
    EXPECT_TRUE(ed.grab().save(QStringLiteral(NERIX_BUILD_DIR "/editor_minerals.png")));

    // sorting is textual and ignores case
    f.LV->topLevelItem(0)->setText(2, "9");
    f.LVColumnClick(2);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(0), "Dolomite"); // "10" < "2.5" < "9"
    EXPECT_EQ(f.LV->topLevelItem(1)->text(0), "Gypsum");
    EXPECT_EQ(f.LV->topLevelItem(2)->text(0), "Calcite");
    f.LV->topLevelItem(1)->setText(0, "gypsum");
    f.LVColumnClick(0);
    EXPECT_EQ(f.LV->topLevelItem(0)->text(0), "Calcite");
    EXPECT_EQ(f.LV->topLevelItem(1)->text(0), "Dolomite");
    EXPECT_EQ(f.LV->topLevelItem(2)->text(0), "gypsum");
}

TEST_F(Minerals, TheDialogEditsOneMineral)
{
    Answers answers;
    TFEdit ed;
    TFPhas& f = *ed.MineralFrame;
    QString caption;
    f.LV->setCurrentItem(f.LV->topLevelItem(0));
    answers.other = ValueDialog("1.5", "0.3", true, Qt::Key_Return, &caption);
    f.LVDblClick();
    EXPECT_EQ(caption, "  Calcite");
    EXPECT_EQ(Row(f, 0), QStringList({"Calcite", "CaCO3", "1.5", "0.3", "d"}));
    EXPECT_TRUE(f.IsChanged());
    EXPECT_TRUE(ed.IsChanged());
    EXPECT_DOUBLE_EQ(ed.Sol->PhaseValueAt(0, UNIT_STORED), 1.5);
    EXPECT_DOUBLE_EQ(ed.Sol->PhaseSIAt(0), 0.3);
    EXPECT_EQ(ed.Sol->PhaseOptionAt(0), 1);
    // the file keeps the lines it does not show and the precipitate-only option
    EXPECT_EQ(PhasDat(), "Calcite\t1\tdissolve_only\r\nGypsum\t1\tdissolve_only\r\nDolomite\t1\tprecipitate_only\r\n"
                         "Quartz\t2\t\r\nFe(OH)3(a)\t2\t\r\n");

    // Esc leaves the row as it was
    f.LV->setCurrentItem(f.LV->topLevelItem(1));
    answers.other = ValueDialog("7", "1", false, Qt::Key_Escape);
    f.LVDblClick();
    EXPECT_EQ(Row(f, 1), QStringList({"Gypsum", "CaSO4:2H2O", "2.5", "0", "d"}));

    // accepting 0, 0 and no mark still stores the row; precipitate only stays
    f.LV->setCurrentItem(f.LV->topLevelItem(2));
    answers.other = ValueDialog("0", "0", false, Qt::Key_Return);
    f.LVDblClick();
    EXPECT_EQ(Row(f, 2), QStringList({"Dolomite", "CaMg(CO3)2", "0", "0", "p"}));
    EXPECT_EQ(ed.Sol->PhaseOptionAt(2), 2);

    // an emptied field: Enter names it, the row stays, nothing is stored (never as 0)
    for (const auto& [amount, si, says] :
         {std::tuple {"", "0", "initial amount [mmol/L]: no value.\nPlease enter a number."},
          std::tuple {"1", "", "saturation index (SI): no value.\nPlease enter a number."}}) {
        answers.other = ValueDialog(amount, si, false, Qt::Key_Return);
        f.LVDblClick();
        EXPECT_EQ(Row(f, 2), QStringList({"Dolomite", "CaMg(CO3)2", "0", "0", "p"}));
        EXPECT_EQ(answers.messages, QStringList {QString::fromUtf8(says)});
        answers.messages.clear();
    }

    // ... and a value list that reaches the store with no number is refused with a message
    f.LV->topLevelItem(1)->setText(2, "");
    EXPECT_FALSE(f.StorePhaseValues());
    EXPECT_EQ(answers.messages.size(), 1);
    EXPECT_DOUBLE_EQ(ed.Sol->PhaseValueAt(0, UNIT_STORED), 1.5);

    // a water saved with the list keeps its minerals
    f.LV->topLevelItem(1)->setText(2, "2");
    ASSERT_TRUE(f.StorePhaseValues());
    ASSERT_TRUE(ed.SaveSolution(0));
    EXPECT_DOUBLE_EQ(ed.Sol->PhaseValueAt(1, UNIT_STORED), 2);
    EXPECT_EQ(ed.Sol->PhaseOptionAt(2), 2);
}

TEST(PhaseFile, MergedLines)
{
    const std::vector<std::string> old = {"Calcite\t1\t", "Gypsum\t1\t-4.58", "Quartz\t2\t", "Hematite\t1\t3.2\tdissolve_only"};
    const std::vector<PhaseFileRow> rows = {{"Gypsum", true, 1}, {"Calcite", true, 0}, {"Hematite", true, 2},
                                            {"Barite", true, 0}};
    EXPECT_EQ(MergePhaseLines(old, rows),
              std::vector<std::string>({"Calcite\t1\t", "Gypsum\t1\t-4.58\tdissolve_only", "Quartz\t2\t",
                                        "Hematite\t1\t3.2\tprecipitate_only", "Barite\t1\t"}));
    EXPECT_EQ(MergePhaseLines({}, {}), std::vector<std::string>());
    EXPECT_EQ(PhaseOptionOfMark("d"), 1);
    EXPECT_EQ(PhaseOptionOfMark("p"), 2);
    EXPECT_EQ(PhaseOptionOfMark(""), 0);
}

TEST(PhaseValueDialog, TextsKeysAndTheOkButton)
{
    for (const bool engl : {true, false}) {
        TFormValPhs d(nullptr, engl);
        EXPECT_FALSE(d.Accepted);
        EXPECT_EQ(d.LbVal->text(), engl ? "initial amount [mmol/L]" : "Startmenge [mmol/L]");
        EXPECT_EQ(d.LbSI->text(), engl ? "saturation index (SI)" : "Sättigungsindex (SI)");
        EXPECT_EQ(d.ChDiss->text(), engl ? " dissolve only (no precipitation)" : " nur Auflösung (keine Fällung)");
        EXPECT_EQ(d.EdSI->toolTip(), engl ? " SI > 0 simulates supersaturation " : " SI > 0 simuliert Übersättigung ");
        EXPECT_EQ(d.ChDiss->toolTip(), engl ? " precipitation of this mineral will be precluded "
                                            : " Ausfällung dieses Minerals wird unterbunden ");
        EXPECT_EQ(d.BtOK->text(), "OK");
    }
    TFormValPhs d(nullptr, true);
    QStringList messages;
    ScopedModalRunner answers([&](QDialog& box) {
        if (auto* m = qobject_cast<QMessageBox*>(&box))
            messages << m->text();
        return int(QDialog::Accepted);
    });
    d.EdVal->setText("1");
    d.EdSI->setText("x");
    EXPECT_EQ(d.EdSI->text(), "");       // a pasted "x" loses its last character
    QTest::keyClick(&d, Qt::Key_Return); // no number: Enter names the field and accepts nothing
    EXPECT_FALSE(d.Accepted);
    EXPECT_EQ(messages, QStringList {"saturation index (SI): no value.\nPlease enter a number."});
    // the key filters: no minus in the amount (refused with a word), a leading minus in the SI
    messages.clear();
    d.EdVal->clear();
    d.EdVal->setFocus();
    QTest::keyClicks(d.EdVal, "-2.5");
    EXPECT_EQ(d.EdVal->text(), "2.5");
    EXPECT_EQ(messages, QStringList {"initial amount [mmol/L] takes no negative value.\nThe minus was not taken."});
    d.EdSI->clear();
    QTest::keyClicks(d.EdSI, "-0.5");
    EXPECT_EQ(d.EdSI->text(), "-0.5");
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.Accepted);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.Accepted);
}

TEST(SaveQuestion, ChoosesAFileAndNeverWritesOne)
{
    QTemporaryDir dir;
    const QString proposed = dir.filePath("lake.sol");
    for (const bool engl : {true, false}) {
        TFormQ q(nullptr, proposed, engl, true);
        EXPECT_EQ(q.BtYes->text(), engl ? "&Yes" : "&Ja");
        EXPECT_EQ(q.BtNo->text(), engl ? "&No" : "&Nein");
        EXPECT_EQ(q.L1->text(), engl ? "Accept solution\nand save it in INP folder?" : "Lösung im INP-Verzeichnis speichern?");
        EXPECT_TRUE(q.BtHelp->isHidden());
        EXPECT_FALSE(q.Saved);
        EXPECT_EQ(q.GetFileName(), "");
    }
    TFormQ plain(nullptr, proposed, true, false);
    EXPECT_EQ(plain.L1->text(), proposed);

    Answers answers;
    {
        // another extension comes back as .sol in the same folder
        answers.chosen = dir.filePath("river.txt");
        TFormQ q(nullptr, proposed, true, true);
        q.DialogTitle = "Save water";
        q.RunSaveDialog();
        EXPECT_EQ(answers.proposed, proposed);
        EXPECT_TRUE(q.Saved);
        EXPECT_EQ(q.GetFileName(), dir.filePath("river.sol"));
        EXPECT_EQ(q.SaveDialog->windowTitle(), "Save water");
        EXPECT_FALSE(QFile::exists(dir.filePath("river.sol")));
        EXPECT_FALSE(QFile::exists(dir.filePath("river.txt")));
    }
    {
        // cancelled: nothing chosen
        answers.chosen.clear();
        TFormQ q(nullptr, proposed, true, true);
        q.RunSaveDialog();
        EXPECT_FALSE(q.Saved);
        EXPECT_EQ(q.GetFileName(), "");
    }
    {
        // without the ask mode no dialog opens; "No" returns nothing
        const int before = answers.fileDialogs;
        answers.chosen = dir.filePath("x.sol");
        TFormQ q(nullptr, proposed, true, false);
        q.RunSaveDialog();
        EXPECT_EQ(answers.fileDialogs, before);
        EXPECT_FALSE(q.Saved);
        TFormQ r(nullptr, proposed, true, true);
        r.BtNoClick();
        EXPECT_FALSE(r.Saved);
        EXPECT_EQ(r.GetFileName(), "");
    }
    EXPECT_EQ(WithSolExtension("/a/b.c/name"), "/a/b.c/name.sol");
    EXPECT_EQ(WithSolExtension("/a/b/x.y.txt"), "/a/b/x.y.sol");
}

} // namespace
