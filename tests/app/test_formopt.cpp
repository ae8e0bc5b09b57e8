// The options window (conductivity method and nitrogen redox transitions): what it writes and when
// it reports a change, and the main window's command, which rebuilds the working database with the
// decoupled nitrogen states and reloads the editor.
#include "fedit.h"
#include "formhelp.h"
#include "formmain.h"
#include "formopt.h"
#include "mainwin_fixture.h"
#include "sdata.h"
#include "sol.h"
#include "sols.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

struct Keys {
    int noNO2, noN2, noNH4, ec;
    bool operator==(const Keys&) const = default;
};

Keys ReadKeys()
{
    PAR par;
    return {par.GetInt("NRED_NO_NO2"), par.GetInt("NRED_NO_N2"), par.GetInt("NRED_NO_NH4"), par.GetInt("EC_TYPE")};
}

void WriteKeys(const Keys& k)
{
    PAR par;
    par.SetVal("NRED_NO_NO2", k.noNO2);
    par.SetVal("NRED_NO_N2", k.noN2);
    par.SetVal("NRED_NO_NH4", k.noNH4);
    par.SetVal("EC_TYPE", k.ec);
}

void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

using OptionsWindow = FreshStart;

TEST_F(OptionsWindow, WritesItsKeysOnlyAfterOkAndReportsOnlyANitrogenChange)
{
    const Keys start{0, 1, 0, 2};
    struct Case {
        const char* what;
        std::function<void(TFormOpt&)> act;
        bool changed;
        Keys keys;
    } cases[] = {
        {"OK without a change", [](TFormOpt& w) { w.BtOKClick(); }, false, start},
        {"another conductivity method only",
         [](TFormOpt& w) {
             w.RgECItems[1]->setChecked(true);
             w.BtOKClick();
         },
         false, {0, 1, 0, 1}},
        {"NO3 <==> NH4 switched off",
         [](TFormOpt& w) {
             w.CBNA->setChecked(false);
             w.BtOKClick();
         },
         true, {0, 1, 1, 2}},
        {"denitrification allowed",
         [](TFormOpt& w) {
             w.CBN0->setChecked(true);
             w.BtOKClick();
         },
         true, {0, 0, 0, 2}},
        {"a box switched off and on again",
         [](TFormOpt& w) {
             w.CBN3->setChecked(false);
             w.CBN3->setChecked(true);
             w.BtOKClick();
         },
         false, start},
        {"Esc button",
         [](TFormOpt& w) {
             w.CBN3->setChecked(false);
             w.RgECItems[0]->setChecked(true);
             w.BtEscClick();
         },
         false, start},
        {"Esc key",
         [](TFormOpt& w) {
             w.CBN3->setChecked(false);
             PressKey(&w, Qt::Key_Escape);
         },
         false, start},
        {"close box",
         [](TFormOpt& w) {
             w.CBN3->setChecked(false);
             w.close();
         },
         false, start},
    };
    for (const Case& c : cases) {
        WriteKeys(start);
        TFormOpt w(nullptr);
        w.show();
        EXPECT_TRUE(w.CBN3->isChecked());
        EXPECT_FALSE(w.CBN0->isChecked());
        EXPECT_TRUE(w.CBNA->isChecked());
        EXPECT_EQ(w.EcItemIndex(), 2);
        c.act(w);
        EXPECT_FALSE(w.isVisible()) << c.what;
        EXPECT_EQ(w.OptionsChanged(), c.changed) << c.what;
        EXPECT_EQ(ReadKeys(), c.keys) << c.what;
    }
}

TEST_F(OptionsWindow, AStoredMethodOutsideTheListIsKeptUnlessOneIsChosen)
{
    WriteKeys({0, 1, 0, 7});
    {
        TFormOpt w(nullptr);
        EXPECT_EQ(w.EcItemIndex(), -1);
        w.BtOKClick();
    }
    EXPECT_EQ(ReadKeys().ec, 7);
    TFormOpt w(nullptr);
    w.RgECItems[0]->setChecked(true);
    w.BtOKClick();
    EXPECT_EQ(ReadKeys().ec, 0);
}

TEST_F(OptionsWindow, CaptionsHelpAndTheTestButtonInBothLanguages)
{
    for (bool engl : {true, false}) {
        {
            PAR par;
            par.SetVal("ENGL", engl ? 1 : 0);
            par.SetVal("TEST", engl ? 0 : 1);
        }
        std::vector<std::string> texts;
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* help = qobject_cast<TFormHelp*>(&d))
                for (int n = 1; n <= 2; ++n)
                    texts.push_back(help->Panel(n)->text().toStdString());
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                texts.push_back(box->text().toStdString());
            return int(QDialog::Rejected);
        });
        TFormOpt w(nullptr);
        EXPECT_EQ(w.windowTitle(), engl ? "  Settings" : "  Einstellungen");
        EXPECT_EQ(w.LbN->text(), engl ? " Redox Reactions of Nitrogen" : " Redox-Reaktionen mit Stickstoff");
        EXPECT_EQ(w.CBN0->text(), engl ? " NO3 <==> N2 (denitrification)" : " NO3 <==> N2 (Denitrifikation)");
        EXPECT_EQ(w.CBN0->toolTip(), engl ? " allows transitions between redox states N(5) and N(0) \n(default: No denitrification) "
                                          : " erlaubt Übergänge zwischen Redoxzuständen N(5) und N(0) \n(im Standardfall: Keine Denitrifikation) ");
        EXPECT_EQ(w.RgECItems[0]->text(), engl ? "linear (proportional to ionic strength)" : "linear (proportional zur Ionenstärke)");
        EXPECT_EQ(w.BtOK->text(), "OK");
        // The test button exists in test mode only.
        EXPECT_EQ(w.BtTest->isVisibleTo(&w), !engl);
        w.BtHelpClick();
        w.BtTestClick();
        const std::vector<std::string> expected =
            engl ? std::vector<std::string>{"Electrical Conductivity", "Redox Reactions of Nitrogen", "Test"}
                 : std::vector<std::string>{"Elektrische Leitfähigkeit", "Redox-Reaktionen mit Stickstoff", "Test"};
        EXPECT_EQ(texts, expected);
        const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
        fs::create_directories(dir);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString::fromStdString((dir / (engl ? "formopt_en.png" : "formopt_de.png")).string())));
    }
}

// ---- From the main window, with the real database ---------------------------------------------

class OptionsCommand : public FreshStart {
protected:
    // Runs the main window's command with the window answered by act.
    static void Run(TFormMain& w, const std::function<void(TFormOpt&)>& act)
    {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* opt = qobject_cast<TFormOpt*>(&d)) {
                EXPECT_FALSE(w.EditorArea->isVisible());
                act(*opt);
                return opt->result();
            }
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
            return QDialog::Rejected;
        });
        w.MenuOptClick();
    }
    std::string Tmp(const char* file) const { return (DataDir() / "TEMP" / file).string(); }
    // First words of the lines of a file.
    static std::vector<std::string> FirstWords(const std::string& path)
    {
        std::vector<std::string> lines, words;
        ReadTextLines(path, lines);
        for (const std::string& l : lines) {
            const auto w = SplitWords(l);
            if (!w.empty())
                words.push_back(w[0]);
        }
        return words;
    }
    static bool Has(const std::vector<std::string>& words, const std::string& w)
    {
        return std::find(words.begin(), words.end(), w) != words.end();
    }
};

TEST_F(OptionsCommand, DecouplingNitrogenRebuildsTheDatabaseAndTheEditorShowsTheNewStates)
{
    {
        PAR par;
        par.SetStr("FILENAME", "gw.sol"); // groundwater with 2.61 mg/L nitrate and 0.12 mg/L ammonium
    }
    TFormMain w;
    w.Editor->LoadSolution();
    EXPECT_EQ(w.Editor->EcNH->currentText(), "0.12");
    EXPECT_TRUE(w.Editor->Sol->HasName(PART_ELM, "N(-3)"));
    EXPECT_TRUE(Has(FirstWords(Tmp("db.dat")), "N(-3)"));
    // The shipped settings start without denitrification: N2 is decoupled from the start.
    EXPECT_TRUE(Has(FirstWords(Tmp("db.dat")), "Nzero"));
    EXPECT_FALSE(Has(FirstWords(Tmp("db.dat")), "N(0)"));

    Run(w, [](TFormOpt& o) {
        EXPECT_FALSE(o.CBN0->isChecked()); // NO3 <==> N2, as the hint says
        o.CBN0->setChecked(true);
        o.CBN3->setChecked(false); // NO3 <==> NO2
        o.CBNA->setChecked(false); // NO3 <==> NH4
        o.BtOKClick();
    });
    // Nitrite and ammonium are master species of their own in the working database ...
    const auto db = FirstWords(Tmp("db.dat"));
    for (const char* name : {"Amm", "Nitrite", "N(0)"})
        EXPECT_TRUE(Has(db, name)) << name;
    for (const char* name : {"N(-3)", "N(+3)"})
        EXPECT_FALSE(Has(db, name)) << name;
    // ... and in the element list that the runs and the editor read.
    const auto elem = FirstWords(Tmp("elem.dat"));
    for (const char* name : {"Amm", "Nitrite", "N(5)"})
        EXPECT_TRUE(Has(elem, name)) << name;
    for (const char* name : {"N(-3)", "N(3)"})
        EXPECT_FALSE(Has(elem, name)) << name;
    // The editor shows the water's ammonium as the decoupled element.
    EXPECT_TRUE(w.Editor->AmmDecoupled);
    EXPECT_TRUE(w.Editor->Sol->HasName(PART_ELM, "Amm"));
    EXPECT_TRUE(w.Editor->Sol->HasName(PART_ELM, "Nitrite"));
    EXPECT_TRUE(w.Editor->EcNH->isEnabled());
    EXPECT_EQ(w.Editor->EcNH->currentText(), "0.12");
    EXPECT_FALSE(w.EditorArea->isHidden());

    // A run with the rebuilt database keeps the ammonium: as an element of its own it has no
    // redox partner and no mineral here, so output 2 holds what the water held.
    {
        ModalLog log; // the batch run answers its own windows
        w.BatchRun = true;
        w.BtStartClick();
        w.BatchRun = false;
    }
    SOL out2(Tmp("d_sol.tmp"));
    EXPECT_NEAR(out2.Elem("Amm", UNIT_MGL), 0.12, 0.12 * 1e-3);

    // Coupled again: the database and the editor are back at the standard states.
    Run(w, [](TFormOpt& o) {
        o.CBN3->setChecked(true);
        o.CBNA->setChecked(true);
        o.BtOKClick();
    });
    EXPECT_TRUE(Has(FirstWords(Tmp("db.dat")), "N(-3)"));
    EXPECT_FALSE(Has(FirstWords(Tmp("elem.dat")), "Amm"));
    EXPECT_FALSE(w.Editor->AmmDecoupled);
    EXPECT_TRUE(w.Editor->Sol->HasName(PART_ELM, "N(-3)"));
    EXPECT_EQ(w.Editor->EcNH->currentText(), "0.12");
}

TEST_F(OptionsCommand, TheConductivityMethodReachesTheCoreAfterEveryClose)
{
    TFormMain w;
    ASSERT_EQ(SOLS::GetEcType(), 2);
    Run(w, [](TFormOpt& o) {
        o.RgECItems[0]->setChecked(true);
        o.BtOKClick();
    });
    EXPECT_EQ(SOLS::GetEcType(), 0);
    Run(w, [](TFormOpt& o) {
        o.RgECItems[1]->setChecked(true);
        o.BtEscClick();
    });
    EXPECT_EQ(SOLS::GetEcType(), 0);
}

} // namespace
