// The main window's commands of the buffer and mixing windows. Standard buffers are prepared the way
// a user prepares them: the buffer command, the buffer dialog with its input preparation, and the
// standard run with the real engine, which adds the chemicals to pure water; the pH reached is
// checked against the standard buffer tables.
#include "../app/mainwin_fixture.h"
#include "fedit.h"
#include "formbf.h"
#include "formbf2.h"
#include "formmain.h"
#include "formmix.h"
#include "formruna.h"
#include "formtabm.h"
#include "sol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Addition {
    const char* chemical;
    int unit;
    const char* amount;
    const char* volume; // mL
};

// What the user saw of one buffer command.
struct BufferRun {
    bool dialogShown = false, preparationShown = false, runShown = false, tableShown = false;
    bool tableMixMode = true;
    double ph1 = 0, ph2 = 0; // output 1 (chemicals added) and output 2 (with minerals)
    std::vector<std::string> others;
};

class BufferRoad : public FreshStart {
protected:
    // The buffer command with the dialog filled as given (no pure-water row), accepted throughout.
    BufferRun Prepare(TFormMain& w, const std::vector<Addition>& additions, bool accept = true)
    {
        BufferRun run;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* bf = qobject_cast<TFormBf*>(&d)) {
                run.dialogShown = true;
                bf->show();
                bf->Ck0->setChecked(false);
                bf->Ck0Click();
                for (int n = 1; n <= 4; ++n) {
                    const auto i = static_cast<size_t>(n - 1);
                    const bool on = n <= static_cast<int>(additions.size());
                    bf->Ck[i]->setChecked(on);
                    bf->CkClick(n);
                    if (!on)
                        continue;
                    const Addition& a = additions[i];
                    const int k = bf->CBnam[i]->findText(QString::fromLatin1(a.chemical));
                    EXPECT_GE(k, 0) << a.chemical << " is offered";
                    bf->CBnam[i]->setCurrentIndex(k);
                    bf->CBnameChange(n);
                    bf->CB[i]->setCurrentIndex(a.unit);
                    bf->CBunitChange(n);
                    bf->CbV[i]->setEditText(QString::fromLatin1(a.volume));
                    bf->CbW[i]->setEditText(QString::fromLatin1(a.amount));
                }
                if (accept)
                    bf->BtRunClick();
                else
                    bf->BtBackClick();
                return bf->result();
            }
            if (auto* prep = qobject_cast<TFormBf2*>(&d)) {
                run.preparationShown = true;
                EXPECT_TRUE(prep->BtRun->isEnabled());
                prep->BtRunClick();
                return int(QDialog::Accepted);
            }
            if (auto* ra = qobject_cast<TFormRunA*>(&d)) {
                run.runShown = true;
                ra->show();
                run.ph1 = ra->Records()[1]->Const("pH");
                run.ph2 = ra->Records()[2]->Const("pH");
                ra->BtRunClick();
                return int(QDialog::Accepted);
            }
            if (qobject_cast<TFormTabM*>(&d)) {
                run.tableShown = true;
                return int(QDialog::Rejected);
            }
            run.others.push_back(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        w.MenuBufClick();
        return run;
    }
};

} // namespace

TEST_F(BufferRoad, StandardBuffersReachTheirTabledPh)
{
    TFormMain w;
    w.show();
    ASSERT_TRUE(w.MenuBuf->isEnabled());
    struct Case {
        const char* what;
        std::vector<Addition> additions;
        double ph; // standard buffer tables, 25 degrees C
    };
    const Case cases[] = {
        // 0.025 mol KH2PO4 + 0.025 mol Na2HPO4 in 1 L: 500 mL of each 50 mmol/L stock.
        {"phosphate 1:1", {{"KH2PO4", BufMmolPerL, "50", "500"}, {"Na2HPO4", BufMmolPerL, "50", "500"}}, 6.87},
        // 0.01 mol borax in 1 L: 3813.7 mg of Na2B4O7.10H2O (381.37 g/mol) made up to 1000 mL.
        {"borax", {{"Na2B4O7:10H2O", BufMg, "3813.7", "1000"}}, 9.18},
    };
    for (const Case& c : cases) {
        const BufferRun run = Prepare(w, c.additions);
        EXPECT_TRUE(run.dialogShown && run.preparationShown && run.runShown) << c.what;
        EXPECT_TRUE(run.tableShown) << c.what;
        EXPECT_TRUE(run.others.empty()) << c.what << ": " << (run.others.empty() ? "" : run.others.front());
        EXPECT_NEAR(run.ph1, c.ph, 0.03) << c.what;
        EXPECT_NEAR(run.ph2, c.ph, 0.03) << c.what;
        PAR par;
        EXPECT_EQ(par.GetInt("IS_BUFF_CLICK"), 0) << c.what; // the run flags are reset afterwards
    }
}

TEST_F(BufferRoad, TheCommandStartsFromPureWaterAndBackRunsNothing)
{
    TFormMain w;
    w.show();
    {
        PAR par;
        par.SetStr("FILENAME", "seawater.sol");
        par.SetVal("PCO2", 1);
    }
    w.Editor->LoadSolution();
    const BufferRun run = Prepare(w, {{"HCl", BufMmol, "1", "100"}}, false);
    EXPECT_TRUE(run.dialogShown);
    EXPECT_FALSE(run.preparationShown);
    EXPECT_FALSE(run.runShown);
    EXPECT_EQ(Str("FILENAME"), "new.sol");
    PAR par;
    EXPECT_EQ(par.GetInt("PCO2"), 0);
    EXPECT_EQ(par.GetInt("IS_BUFF_CLICK"), 0);
    EXPECT_TRUE(w.BtStart->isEnabled());
}

TEST_F(BufferRoad, MixOpensTheMixingWindowWithTheButtonsOff)
{
    TFormMain w;
    w.show();
    ASSERT_TRUE(w.BtMix->isEnabled());
    int shown = 0;
    bool buttonsOff = false;
    {
        ScopedModalRunner runner([&](QDialog& d) {
            if (qobject_cast<TFormMix*>(&d)) {
                ++shown;
                buttonsOff = !w.BtStart->isEnabled() && !w.BtMix->isEnabled();
            }
            return int(QDialog::Rejected);
        });
        w.BtMixClick();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(w.BtStart->isEnabled());
    EXPECT_TRUE(w.BtMix->isEnabled());
}

// Every command that drops the water shown asks first: pure water and buffer start from a new
// water, Open loads another, End and the close box end the program. Edits not yet saved go only
// when the user agrees (Yes); No keeps the edited water and cancels the command (the program stays
// open); a water without edits is not asked for. In both languages.
TEST_F(BufferRoad, CommandsThatDropTheWaterAskBeforeTheyDiscardAnEditedWater)
{
    struct Command {
        const char* what;
        std::function<void(TFormMain&)> run;
        const char* fileAfter; // FILENAME once the water is dropped
        bool opensDialog;      // the buffer dialog
        bool ends;             // the main window closes
    };
    const Command commands[] = {{"pure water", [](TFormMain& w) { w.BtH2OClick(); }, "new.sol", false, false},
                                {"buffer", [](TFormMain& w) { w.MenuBufClick(); }, "new.sol", true, false},
                                {"Open", [](TFormMain& w) { w.BtOpenClick(); }, "gw.sol", false, false},
                                {"End", [](TFormMain& w) { w.BtEndClick(); }, "seawater.sol", false, true},
                                {"close box", [](TFormMain& w) { w.close(); }, "seawater.sol", false, true}};
    for (const bool engl : {true, false}) {
        for (const Command& c : commands) {
            for (const bool edited : {true, false}) {
                for (const bool yes : {true, false}) {
                    if (!edited && !yes)
                        continue; // nothing asked: one case suffices
                    SCOPED_TRACE(std::string(c.what) + (engl ? "" : " (German)") + (edited ? " edited" : "")
                                 + (yes ? " yes" : " no"));
                    {
                        PAR par;
                        par.SetVal("ENGL", engl ? 1 : 0);
                        par.SetStr("FILENAME", "seawater.sol");
                    }
                    TFormMain w;
                    w.show();
                    if (edited) { // typed, as a user types
                        w.Editor->EdName1->selectAll();
                        QTest::keyClicks(w.Editor->EdName1, QStringLiteral("Probe vom Montag"));
                    }
                    const QString name = w.Editor->EdName1->text();
                    QStringList questions;
                    bool dialogShown = false;
                    ScopedModalRunner runner([&](QDialog& d) -> int {
                        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                            questions << box->text();
                            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                            EXPECT_EQ(box->button(QMessageBox::Yes)->text(), engl ? "&Yes" : "&Ja");
                            EXPECT_EQ(box->button(QMessageBox::No)->text(), engl ? "&No" : "&Nein");
                            return yes ? QMessageBox::Yes : QMessageBox::No;
                        }
                        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                            files->selectFile(QString::fromStdString(w.DirInp + "/gw.sol"));
                            return int(QDialog::Accepted);
                        }
                        if (qobject_cast<TFormBf*>(&d))
                            dialogShown = true;
                        return int(QDialog::Rejected);
                    });
                    c.run(w);
                    if (edited) {
                        EXPECT_EQ(questions,
                                  QStringList {engl ? "The water \"seawater\" has changes that are not "
                                                      "saved.\nDiscard them?"
                                                    : "Das Wasser \"seawater\" hat Änderungen, die nicht "
                                                      "gespeichert sind.\nVerwerfen?"});
                    } else {
                        EXPECT_TRUE(questions.isEmpty()) << questions.join("|").toStdString();
                    }
                    const bool discarded = !edited || yes;
                    EXPECT_EQ(dialogShown, c.opensDialog && discarded);
                    EXPECT_EQ(w.isVisible(), !(c.ends && discarded));
                    if (discarded) {
                        EXPECT_EQ(Str("FILENAME"), c.fileAfter);
                    } else {
                        EXPECT_EQ(Str("FILENAME"), "seawater.sol");
                        EXPECT_EQ(w.Editor->EdName1->text(), name);
                        EXPECT_TRUE(w.Editor->IsChanged());
                        EXPECT_TRUE(w.BtEnd->isEnabled());
                    }
                    EXPECT_TRUE(w.BtStart->isEnabled());
                }
            }
        }
    }
}
