// The main road from end to end with the real windows and the real engine: a water from the input
// folder, "Charge balance and water analysis" from the main window, the charge balance accepted on
// a chosen ion (or pH), the run window with its result frame, the stored result triple and the
// result tables of the run; and a balance that cannot be reached.
#include "../engine/case_compare.h"
#include "fedit.h"
#include "fi1.h"
#include "fmmsg.h"
#include "formmain.h"
#include "formruna.h"
#include "formstart.h"
#include "formtabm.h"
#include "mainwin_fixture.h"
#include "par.h"
#include "sdata.h"
#include "sol.h"
#include "test_locale.h"

#include "resulttables.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>

namespace fs = std::filesystem;

namespace {

// The reference values of an engine case, by column heading (its first value line).
std::map<std::string, std::string> ReferenceLine(const std::string& name)
{
    std::istringstream in(casecmp::ReadText(casecmp::CasesDir() + "/" + name + ".sel"));
    std::string head, values;
    std::getline(in, head);
    std::getline(in, values);
    const auto h = casecmp::SplitTabs(head);
    const auto v = casecmp::SplitTabs(values);
    std::map<std::string, std::string> out;
    for (size_t i = 0; i < h.size() && i < v.size(); ++i)
        out.emplace(h[i], v[i]);
    return out;
}

std::string Num(double v)
{
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

// What the user sees and does in the two windows of one run.
struct RoadResult {
    bool startShown = false, runShown = false;
    QString cbeText, headline;
    QString phInput, phOut1, phOut2;
    QString message1, message2;
    QString title;       // the heading of the equilibrium records, naming the water
    QString memo;        // the run window's name of the input water
    QString outputName;  // the output table's stem of exports
    QString saveProposal; // the file its save of output 1 proposes
    bool runButtonEnabled = false;
    double perc0 = 0, ion0 = 0, ph0 = 0, siCalcite0 = 0;
    double perc1 = 0, ph1 = 0, na1 = 0;
    std::vector<std::string> otherDialogs;
};

class MainRoad : public FreshStart {
protected:
    // Runs "Charge balance and water analysis" on the water, accepting the balance on choice.
    RoadResult Run(TFormMain& w, const std::string& water, const QString& choice, const std::string& shotPrefix = {},
                   bool engl = true)
    {
        {
            PAR par;
            par.SetStr("FILENAME", water);
            par.SetVal("ENGL", engl ? 1 : 0);
        }
        if (w.Editor)
            w.Editor->LoadSolution(); // the user opened the water
        if (w.Editor && editBeforeStart)
            editBeforeStart(*w.Editor);
        RoadResult road;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* start = qobject_cast<TFormStart*>(&d)) {
                road.startShown = true;
                start->show(); // the evaluation runs when the window is shown
                QApplication::processEvents();
                road.cbeText = start->LabB->text();
                road.headline = start->LabA->text();
                const SOL& r = start->Result();
                road.perc0 = r.Const("#perc");
                road.ion0 = r.Const("#ion");
                road.ph0 = r.Const("pH");
                road.siCalcite0 = r.PhaseSI("Calcite");
                start->Cchrg->setChecked(true);
                const int i = start->CBchrg->findText(choice);
                EXPECT_GE(i, 0) << choice.toStdString();
                start->CBchrg->setCurrentIndex(i);
                if (!shotPrefix.empty())
                    Shot(start, shotPrefix + "_chargebalance.png");
                start->BtRunClick();
                return QDialog::Accepted;
            }
            if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                road.runShown = true;
                run->show();
                QApplication::processEvents();
                if (TFI1* fi1 = run->ResultFrame()) {
                    road.phInput = fi1->L1a->text();
                    road.phOut1 = fi1->L1b->text();
                    road.phOut2 = fi1->L1c->text();
                }
                road.perc1 = run->Records()[1]->Const("#perc");
                road.ph1 = run->Records()[1]->Const("pH");
                road.na1 = run->Records()[1]->Elem("Na", 1);
                road.title = QString::fromStdString(run->Records()[1]->Text(PART_CNS, "#name2"));
                road.memo = run->LMemo->text();
                if (TFMsg* msg = run->MessageFrame()) {
                    road.message1 = msg->L1->text();
                    road.message2 = msg->L2->text();
                }
                road.runButtonEnabled = run->BtRun->isEnabled();
                if (!shotPrefix.empty())
                    Shot(run, shotPrefix + "_run.png");
                if (run->BtRun->isEnabled())
                    run->BtRunClick();
                else
                    run->BtBackClick();
                return QDialog::Accepted;
            }
            if (auto* table = qobject_cast<TFormTabM*>(&d)) {
                road.outputName = table->OutputName();
                road.saveProposal = QFileInfo(table->SaveProposal(1)).fileName();
            }
            road.otherDialogs.push_back(d.metaObject()->className());
            if (!shotPrefix.empty()) {
                d.show();
                QApplication::processEvents();
                Shot(&d, shotPrefix + "_" + d.metaObject()->className() + ".png");
            }
            return QDialog::Rejected;
        });
        if (w.Editor)
            w.BtStartClick();
        else
            w.RunCalculation(1);
        return road;
    }

    // What the user types into the editor after opening the water, before Start.
    std::function<void(TFEdit&)> editBeforeStart;

    static void Shot(QWidget* window, const std::string& name)
    {
        const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
        fs::create_directories(dir);
        EXPECT_TRUE(window->grab().save(QString::fromStdString((dir / name).string())));
    }

    static std::string Key(const char* key)
    {
        return PAR().Text(key);
    }

    static void RemoveTriple()
    {
        for (const char* key : {"FILE_SOL_B", "FILE_SOL_C", "FILE_SOL_D"})
            fs::remove(Key(key));
    }

    static void ExpectTripleWritten()
    {
        for (const char* key : {"FILE_SOL_B", "FILE_SOL_C", "FILE_SOL_D"}) {
            const std::string text = casecmp::ReadText(Key(key));
            EXPECT_NE(text.find("pH"), std::string::npos) << key << " " << Key(key);
        }
    }

    static void ExpectTables(const std::string& name)
    {
        int numb = 0;
        {
            PAR par;
            numb = par.GetInt("NUMB");
        }
        const std::string molar = ResultTableName(Key("DIR_TMP"), name, numb);
        EXPECT_TRUE(fs::exists(molar)) << molar;
        EXPECT_TRUE(fs::exists(MassTableName(molar))) << MassTableName(molar);
    }

    static void ExpectMainWindowBack(TFormMain& w)
    {
        EXPECT_TRUE(w.BtOpen->isEnabled());
        EXPECT_TRUE(w.BtEnd->isEnabled());
        EXPECT_FALSE(w.LInpFile->isVisible() && w.LInpFile->text().isEmpty());
    }
};

TEST_F(MainRoad, SeaWaterBalancedOnSodium)
{
    TFormMain w;
    w.show();
    RemoveTriple();
    const RoadResult road = Run(w, "seawater.sol", QStringLiteral("Na"), "seawater");
    ASSERT_TRUE(road.startShown);
    ASSERT_TRUE(road.runShown);
    // The sea water of the examples is balanced within 0.03 %: the tick box comes unticked and the
    // user ticks it to balance on sodium all the same.
    EXPECT_EQ(road.headline, "Solution is charge-balanced:");
    EXPECT_EQ(road.cbeText, "| Charge Balance Error | < 0.03 %");

    // The input run against the engine's reference case of this sea water.
    const auto ref = ReferenceLine("seawater");
    EXPECT_EQ(casecmp::CompareValue("pH", ref.at("pH"), Num(road.ph0)), "");
    EXPECT_EQ(casecmp::CompareValue("mu", ref.at("mu"), Num(road.ion0)), "");
    EXPECT_EQ(casecmp::CompareValue("pct_err", ref.at("pct_err"), Num(road.perc0)), "");
    EXPECT_EQ(casecmp::CompareValue("si_Calcite", ref.at("si_Calcite"), Num(road.siCalcite0)), "");

    // Output 1 is balanced on sodium: no charge-balance error left, more sodium than the input.
    EXPECT_NEAR(road.perc1, 0.0, 0.01);
    EXPECT_EQ(road.phInput, "7.50");
    EXPECT_FALSE(road.phOut2.isEmpty());
    EXPECT_EQ(Key("CHRG"), "Na");
    EXPECT_EQ(Key("CHRG_ALIAS"), "Na");
    ExpectTripleWritten();
    ExpectTables("tab_equi_Na");
    // "next >>" reached the output table of the run.
    EXPECT_EQ(road.otherDialogs, std::vector<std::string>{"TFormTabM"});
    ExpectMainWindowBack(w);
}

TEST_F(MainRoad, SeaWaterBalancedOnPh)
{
    TFormMain w;
    RemoveTriple();
    const RoadResult road = Run(w, "seawater.sol", QStringLiteral("pH"));
    ASSERT_TRUE(road.runShown);
    EXPECT_NEAR(road.perc1, 0.0, 0.01);
    EXPECT_NE(road.phOut1, road.phInput); // the pH moved to balance the charge
    EXPECT_EQ(road.phOut1, QString::asprintf("%.2f", road.ph1));
    EXPECT_EQ(Key("CHRG"), "pH");
    ExpectTripleWritten();
    ExpectTables("tab_equi_pH");
    ExpectMainWindowBack(w);
}

TEST_F(MainRoad, GermanUserUnderAGermanLocale)
{
    ScopedLocale locale("de_DE.UTF-8");
    TFormMain w;
    RemoveTriple();
    const RoadResult road = Run(w, "seawater.sol", QStringLiteral("Na"), "seawater_de", false);
    ASSERT_TRUE(road.runShown);
    EXPECT_EQ(road.headline, QString::fromUtf8("Lösung ist ladungsausgeglichen:"));
    EXPECT_EQ(road.cbeText, "| Ionenbilanzfehler | < 0.03 %");
    EXPECT_EQ(road.phInput, "7.50");
    EXPECT_NEAR(road.perc1, 0.0, 0.01);
    ExpectTripleWritten();
    ExpectTables("tab_equi_Na");
    ExpectMainWindowBack(w);
}

// A German user on a German desktop: numbers with the decimal comma in every window, and a water
// whose file name has umlauts and blanks (the suite's temporary folder has them too).
TEST_F(MainRoad, GermanNumbersAndAWaterNamedWithUmlauts)
{
    ScopedLocale locale("de_DE.UTF-8");
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        PAR par;
        par.SetVal("ENGL", 0);
    }
    {
        TFormMain w;
        const fs::path inp = Key("DIR_INP");
        fs::copy_file(inp / "seawater.sol", inp / "Meerwasser M\xC3\xA4rz.sol");
        RemoveTriple();
        const RoadResult road = Run(w, "Meerwasser M\xC3\xA4rz.sol", QStringLiteral("Na"), "german_umlaut", false);
        ASSERT_TRUE(road.runShown);
        EXPECT_EQ(road.cbeText, "| Ionenbilanzfehler | < 0,03 %");
        EXPECT_EQ(road.phInput, "7,50");
        EXPECT_TRUE(road.phOut1.contains(QLatin1Char(','))) << road.phOut1.toStdString();
        EXPECT_NEAR(road.perc1, 0.0, 0.01);
        ExpectTripleWritten();
        ExpectTables("tab_equi_Na");
        ASSERT_TRUE(w.Editor);
        EXPECT_EQ(w.Editor->EdInpFile->text(), QString::fromUtf8("Meerwasser M\xC3\xA4rz"));
        EXPECT_EQ(w.Editor->EdpH->text(), "7,500");
        Shot(w.Editor, "german_umlaut_editor.png");
    }
    QLocale::setDefault(old);
}

TEST_F(MainRoad, GroundwaterBalancedOnSodiumAgreesWithTheEngineReference)
{
    TFormMain w;
    const RoadResult road = Run(w, "gw.sol", QStringLiteral("Na"));
    ASSERT_TRUE(road.runShown);
    const auto ref = ReferenceLine("charge_on_Na_gw");
    EXPECT_EQ(casecmp::CompareValue("pH", ref.at("pH"), Num(road.ph1)), "");
    EXPECT_EQ(casecmp::CompareValue("Na", ref.at("Na"), Num(road.na1)), "");
    EXPECT_NEAR(road.perc1, 0.0, 0.01);
    // Output 2 holds the mineral equilibria of the water (several iron phases compete for little iron).
    EXPECT_TRUE(road.message1.isEmpty()) << road.message1.toStdString();
    ExpectTripleWritten();
    ExpectTables("tab_equi_Na");
    ExpectMainWindowBack(w);
}

// The results are headed by the water's own name, and the output table proposes its files under
// it: a file of the user's named like a working copy keeps its whole stem, also when its edits run
// from the working copy that Start writes.
TEST_F(MainRoad, ResultsNameTheUsersWaterAsTheUserNamedIt)
{
    TFormMain w;
    const fs::path inp = Key("DIR_INP");
    fs::copy_file(inp / "gw.sol", inp / "Probe.tmp2.sol");
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        editBeforeStart = [edit](TFEdit& editor) {
            if (edit) {
                editor.EcCa->setEditText("40");
                editor.EcChange(editor.EcCa);
            }
        };
        const RoadResult road = Run(w, "Probe.tmp2.sol", QStringLiteral("Na"));
        ASSERT_TRUE(road.runShown);
        EXPECT_EQ(Key("FILENAME"), edit ? "Probe.tmp2.tmp.sol" : "Probe.tmp2.sol");
        EXPECT_EQ(road.title, "Chemical equilibrium for Probe.tmp2");
        EXPECT_EQ(road.memo, "Probe.tmp2"); // heads the input column of the output table
        EXPECT_EQ(w.Editor->EdInpFile->text(), "Probe.tmp2");
        const QString numb = QString::number(PAR().GetInt("NUMB"));
        EXPECT_EQ(road.outputName, "Probe.tmp2_Na_" + numb);
        EXPECT_EQ(road.saveProposal, "Probe.tmp2_Na_" + numb + ".sol");
    }
    editBeforeStart = nullptr;
}

TEST_F(MainRoad, BalanceThatCannotBeReachedNamesTheElement)
{
    TFormMain w;
    RemoveTriple();
    // Sea water has more anions than cations: fluoride would have to become negative.
    const RoadResult road = Run(w, "seawater.sol", QStringLiteral("F"));
    ASSERT_TRUE(road.runShown);
    EXPECT_EQ(road.message1, "Charge Balance impossible");
    EXPECT_EQ(road.message2, "with  F !");
    EXPECT_FALSE(road.runButtonEnabled);
    for (const char* key : {"FILE_SOL_B", "FILE_SOL_C", "FILE_SOL_D"})
        EXPECT_FALSE(fs::exists(Key(key))) << key;
    ExpectMainWindowBack(w);
}

// Links under the names of nerix's own files, placed by anyone who may write into its folders, each
// leading to a file of the user's outside them (or to a name there that is no file yet): the start
// and a run replace or remove the links and never write through them. No outside file changes, none
// is made. A lock file that is a link is refused, naming it, and written neither.
TEST_F(MainRoad, LinksUnderNerixsNamesNeverLeadItsWritesOutside)
{
    const fs::path outside = root / "outside";
    const fs::path temp = DataDir() / "TEMP";
    const fs::path inp = DataDir() / "INP";
    const fs::path links[] = {
        temp / "nerix.par", temp / "db.dat",      temp / "db_0.dat",   temp / "elem.dat",    temp / "ions.dat",
        temp / "phas.dat",  temp / "cnst.dat",    temp / "exch.dat",   temp / ".nerix-temp", temp / "error.txt",
        temp / "error.inp", temp / "phre.log",    temp / "phre",       temp / "0_sol.tmp",   temp / "a_sol.tmp",
        temp / "b_sol.tmp", temp / "c_sol.tmp",   temp / "d_sol.tmp",  temp / "head.pun",    temp / "wa1.pun",
        inp / "gw.sol",     inp / "gw.tmp.sol",   DataDir() / "error.txt",
    };
    // What the outside folder holds, name by name.
    const auto listing = [&outside] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(outside))
            files[e.path().filename().string()] = casecmp::ReadText(e.path().string());
        return files;
    };
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling links" : "links to files");
        fs::remove_all(outside);
        fs::create_directories(outside);
        int n = 0;
        for (const fs::path& link : links) {
            const fs::path target = outside / ("thesis_" + std::to_string(++n) + ".txt");
            if (!dangling) {
                std::ofstream(target, std::ios::binary) << "chapter " << n << "\n";
                fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
            }
            fs::remove(link);
            fs::create_symlink(target, link);
        }
        const auto before = listing();
        InitSettings(NERIX_BUILD_DIR); // the next start, in the same process
        {
            TFormMain w;
            editBeforeStart = [](TFEdit& editor) {
                editor.EcNa->setEditText("30"); // typed: Start saves the working copy
                editor.EcChange(editor.EcNa);
            };
            const RoadResult road = Run(w, "gw.sol", QStringLiteral("Na"));
            editBeforeStart = nullptr;
            EXPECT_TRUE(road.runShown);
        }
        EXPECT_EQ(listing(), before);
        for (const auto& e : fs::directory_iterator(outside))
            EXPECT_EQ(fs::status(e.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        // A link of the user's under the name of a working copy is no working copy of nerix's: it
        // stays as it is, and the edits go into a working copy beside it.
        for (const fs::path& link : links)
            EXPECT_EQ(fs::is_symlink(link), link == inp / "gw.tmp.sol") << link;
    }

    // The lock of the data folder: refused, whether its link leads to a file or to none.
    ReleaseDataFolderLock();
    const fs::path lock = DataDir() / "nerix.lock";
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a dangling lock" : "a lock leading to a file");
        const fs::path target = outside / "lock_target.txt";
        fs::remove(target);
        if (!dangling)
            std::ofstream(target, std::ios::binary) << "the user's notes\n";
        fs::remove(lock);
        fs::create_symlink(target, lock);
        try {
            InitSettings(NERIX_BUILD_DIR);
            ADD_FAILURE() << "the start went on with a lock that is a link";
        } catch (const SettingsError& e) {
            EXPECT_TRUE(e.Message().contains("The lock file " + QString::fromStdString(lock.string())))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("symbolic link to " + QString::fromStdString(target.string())))
                << e.Message().toStdString();
        }
        EXPECT_EQ(fs::exists(target), !dangling);
        if (!dangling) {
            EXPECT_EQ(casecmp::ReadText(target.string()), "the user's notes\n");
        }
    }
    fs::remove(lock);
    InitSettings(NERIX_BUILD_DIR);
}

} // namespace
