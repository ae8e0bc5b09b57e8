// The mixing window offscreen with the real engine: sea water and groundwater mixed 1 : 3 against
// the volume-weighted mean and against the engine's own MIX of the two analysed waters; the files
// and volumes remembered; what the window does with no file, a cancelled or refused choice, a file
// gone before Start and a water the engine cannot compute.
#include "bufmix_fixture.h"
#include "formmix.h"
#include "formtabm.h"
#include "phre33.h"
#include "qcp1252.h"
#include "resulttables.h"
#include "sol.h"
#include "test_files.h"
#include "textfile.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Answers the windows the mixing opens: the file chooser with a given file (or cancel), message
// boxes with OK (their texts recorded), the output table (its column heads recorded).
class MixAnswers {
public:
    MixAnswers()
        : runner_([this](QDialog& d) -> int {
              if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                  if (nextFile.isEmpty())
                      return int(QDialog::Rejected);
                  fd->setOption(QFileDialog::DontUseNativeDialog);
                  fd->selectFile(nextFile);
                  return int(QDialog::Accepted);
              }
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  messages << box->text();
                  footers << box->informativeText();
                  return int(QMessageBox::Ok);
              }
              if (auto* table = qobject_cast<TFormTabM*>(&d)) {
                  table->show();
                  columns = table->Gd->columnCount();
                  for (int c = 2; c < columns; ++c)
                      heads << (table->Gd->item(0, c) ? table->Gd->item(0, c)->text() : QString());
                  tableName = table->OutputName();
                  for (int c = 2; c < columns; ++c) // the row under the heads names the waters
                      names << (table->Gd->item(1, c) ? table->Gd->item(1, c)->text() : QString());
                  if (!tableShot.empty())
                      WindowStart::Shot(table, tableShot);
                  return int(QDialog::Rejected);
              }
              others << d.metaObject()->className();
              return int(QDialog::Rejected);
          })
    {
    }
    QString nextFile;
    QStringList messages, footers, heads, others, names;
    QString tableName;
    int columns = -1;
    std::string tableShot; // a grab of the output table to look at

private:
    ScopedModalRunner runner_;
};

// The selected output of one engine input on a fresh engine instance with the working database,
// by column heading (last line).
std::map<std::string, double> EngineLastLine(const std::string& database, const std::string& input)
{
    const int id = CreateIPhreeqc();
    EXPECT_GE(id, 0);
    EXPECT_EQ(LoadDatabase(id, database.c_str()), 0);
    SetSelectedOutputStringOn(id, 1);
    EXPECT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
    std::map<std::string, double> out;
    const int n = GetSelectedOutputStringLineCount(id);
    if (n >= 2) {
        std::istringstream head(GetSelectedOutputStringLine(id, 0));
        std::istringstream values(GetSelectedOutputStringLine(id, n - 1));
        std::string h, v;
        while (head >> h && values >> v)
            out[h] = std::atof(v.c_str());
    }
    DestroyIPhreeqc(id);
    return out;
}

} // namespace

class MixWindow : public WindowStart {
protected:
    void StoreMixing(const std::string& file1, double v1, const std::string& file2, double v2)
    {
        PAR par;
        par.SetStr("MIX_FILE_1", file1);
        par.SetVal("MIX_VOL_1", v1);
        par.SetStr("MIX_FILE_2", file2);
        par.SetVal("MIX_VOL_2", v2);
    }
    std::string Inp(const char* name) const { return inp + "/" + name; }
};

TEST_F(MixWindow, SeaWaterAndGroundwaterOneToThree)
{
    {
        PAR par;
        par.SetVal("TEST", 1); // the mixing run's engine input is printed
    }
    StoreMixing(Inp("seawater.sol"), 1, Inp("gw.sol"), 3);
    // A head file of an earlier run must not head this run's tables.
    ASSERT_TRUE(WriteFileAtomic(tmp + "/head.pun", "A0\tEARLIER_RUN\r\n\r\n"));
    const int numb = Numb();
    MixAnswers answers;
    answers.tableShot = "mix_table_en.png";
    {
        TFormMix mix(nullptr);
        mix.show();
        EXPECT_EQ(mix.L1->text(), "seawater");
        EXPECT_EQ(mix.L2->text(), "gw");
        EXPECT_EQ(mix.CB1->currentText(), "1");
        EXPECT_EQ(mix.CB2->currentText(), "3");
        mix.BtRunClick();
        EXPECT_EQ(mix.LastRun(), 0) << answers.messages.join(" | ").toStdString();
        EXPECT_FALSE(mix.isVisible());
    }
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join(" | ").toStdString();
    EXPECT_TRUE(answers.others.isEmpty());

    // The output table in its mix mode: two waters and the mixture.
    EXPECT_EQ(answers.columns, 5);
    EXPECT_EQ(answers.heads, (QStringList{"Water 1", "Water 2", "Mix Water"}));
    EXPECT_EQ(answers.tableName, QStringLiteral("mix_water_%1").arg(numb + 1));
    const std::string table = ResultTableName(tmp, "mix", numb + 1);
    ASSERT_TRUE(fs::exists(table));
    EXPECT_EQ(FileBytes(table).find("EARLIER_RUN"), std::string::npos);
    EXPECT_EQ(Numb(), numb + 2); // before the tables and after the output table

    // The engine mixed the two waters with the fractions of their volumes.
    std::string print;
    for (const auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().rfind("p_mix_", 0) == 0 && e.path().extension() == ".inp")
            print = FileBytes(e.path().string());
    ASSERT_FALSE(print.empty());
    const auto mixAt = print.find("MIX");
    ASSERT_NE(mixAt, std::string::npos);
    std::istringstream mixLines(print.substr(mixAt));
    std::string word, first, second;
    std::getline(mixLines, word);
    std::getline(mixLines, first);
    std::getline(mixLines, second);
    double n1 = 0, f1 = 0, n2 = 0, f2 = 0;
    std::istringstream(first) >> n1 >> f1;
    std::istringstream(second) >> n2 >> f2;
    EXPECT_NEAR(f1, 0.25, 1e-12);
    EXPECT_NEAR(f2, 0.75, 1e-12);

    // The mixture as stored.
    const std::string mixFile = Key("FILE_SOL_D");
    ASSERT_TRUE(fs::exists(mixFile));
    SOL mixture(mixFile);
    EXPECT_NE(FileBytes(mixFile).find("mix_water"), std::string::npos);
    EXPECT_DOUBLE_EQ(mixture.Const("#Vol"), 4);
    EXPECT_DOUBLE_EQ(mixture.Const("#frac"), 1);

    // Against the volume-weighted mean of the analyses: the engine mixes by mass of water, so the
    // saline water departs from the volume mean by a few tenths of a per cent.
    const SOL sea(Inp("seawater.sol")), gw(Inp("gw.sol"));
    for (const char* element : {"Cl", "Na"}) {
        const double mean = 0.25 * sea.Elem(element, -2) + 0.75 * gw.Elem(element, -2);
        EXPECT_NEAR(mixture.Elem(element, -2), mean, 0.015 * mean) << element;
    }

    // Against the engine's own MIX of the two waters as analysed (no charge balance, as the input
    // runs take them).
    SOL w1(Inp("seawater.sol")), w2(Inp("gw.sol"));
    w1.ClearChargeBalance();
    w2.ClearChargeBalance();
    std::ostringstream in;
    w1.WriteSolutionBlock(in, 1);
    w2.WriteSolutionBlock(in, 2);
    in << "MIX 3\n 1 0.25\n 2 0.75\nSELECTED_OUTPUT\n -high_precision true\n -totals Cl Na\nEND\n";
    const auto engine = EngineLastLine(tmp + "/db.dat", in.str());
    ASSERT_TRUE(engine.count("Cl") && engine.count("Na") && engine.count("pH"));
    EXPECT_NEAR(mixture.Elem("Cl", 0), 1000 * engine.at("Cl"), 0.001 * 1000 * engine.at("Cl"));
    EXPECT_NEAR(mixture.Elem("Na", 0), 1000 * engine.at("Na"), 0.001 * 1000 * engine.at("Na"));
    EXPECT_NEAR(mixture.Const("pH"), engine.at("pH"), 0.001 * engine.at("pH"));

    // Remembered: the next opening shows the two files with their volumes.
    {
        PAR par;
        EXPECT_EQ(std::string(par.GetStr("MIX_FILE_2")), Inp("gw.sol"));
        EXPECT_DOUBLE_EQ(par.GetVal("MIX_VOL_2"), 3);
    }
    TFormMix again(nullptr);
    again.show();
    EXPECT_EQ(again.L1->text(), "seawater");
    EXPECT_EQ(again.CB2->currentText(), "3");
    Shot(&again, "mix_window_en.png");
}

TEST_F(MixWindow, WaterOneDefaultsToTheCurrentInputWater)
{
    struct Case {
        const char* input;
        QString label1;
        QString volume1;
    };
    const Case cases[] = {{"seawater.sol", "seawater", "1"}, {"H2O.sol", "Please Select File ...", "0"}};
    for (const Case& c : cases) {
        {
            PAR par;
            par.SetStr("FILENAME", c.input);
        }
        TFormMix mix(nullptr);
        mix.show();
        EXPECT_EQ(mix.L1->text(), c.label1) << c.input;
        EXPECT_EQ(mix.CB1->currentText(), c.volume1) << c.input;
        EXPECT_EQ(mix.L2->text(), "Please Select File ...");
        EXPECT_FALSE(mix.CB2->isEnabled());
    }
}

// The editor's water, when a working copy holds its edits, is named in the panel and the output
// table as the water the user knows; any other file by its whole stem, whatever it holds.
TEST_F(MixWindow, TheEditorsWaterIsNamedAsTheUserKnowsIt)
{
    fs::copy_file(Inp("seawater.sol"), Inp("Probe.tmp2.tmp.sol"));
    fs::copy_file(Inp("gw.sol"), Inp("a.tmp.sol"));
    {
        PAR par;
        par.SetStr("FILENAME", "Probe.tmp2.tmp.sol");
    }
    StoreMixing(Inp("Probe.tmp2.tmp.sol"), 1, Inp("a.tmp.sol"), 1);
    MixAnswers answers;
    TFormMix mix(nullptr);
    mix.SetEditorWaterName(QStringLiteral("Probe.tmp2"));
    mix.show();
    EXPECT_EQ(mix.L1->text(), "Probe.tmp2");
    EXPECT_EQ(mix.L2->text(), "a.tmp");
    mix.BtRunClick();
    ASSERT_EQ(mix.LastRun(), 0) << answers.messages.join(" | ").toStdString();
    EXPECT_EQ(answers.names, (QStringList{"Probe.tmp2", "a.tmp", "mix_water"}));
}

TEST_F(MixWindow, AStoredFileThatIsGoneIsNotUsable)
{
    StoreMixing(Inp("gone.sol"), 2, Inp("gw.sol"), 1);
    const int numb = Numb();
    MixAnswers answers;
    TFormMix mix(nullptr);
    mix.show();
    EXPECT_EQ(mix.L1->text(), "Please Select File ...");
    EXPECT_EQ(mix.CB1->currentText(), "0");
    EXPECT_FALSE(mix.CB1->isEnabled());
    EXPECT_EQ(mix.Panel1->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(mix.Panel2->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    mix.BtRunClick();
    EXPECT_TRUE(mix.isVisible());
    EXPECT_EQ(mix.LastRun(), 1);
    EXPECT_EQ(Numb(), numb);
}

TEST_F(MixWindow, ACancelledChoiceKeepsTheWaterChosenBefore)
{
    MixAnswers answers;
    TFormMix mix(nullptr);
    mix.show();
    answers.nextFile = QString::fromStdString(Inp("gw.sol"));
    mix.B2Click();
    EXPECT_EQ(mix.L2->text(), "gw");
    EXPECT_EQ(mix.CB2->currentText(), "1");
    mix.CB2->setEditText("2.5");
    answers.nextFile.clear(); // the user cancels the next choice
    mix.B2Click();
    // The window is activated again when the chooser or a message closes; the settings are not
    // read again, so the choice and the typed volume stay.
    mix.FormActivate();
    mix.hide();
    mix.show();
    EXPECT_TRUE(mix.isVisible());
    EXPECT_EQ(mix.WaterPath(2), QString::fromStdString(Inp("gw.sol")));
    EXPECT_EQ(mix.L2->text(), "gw");
    EXPECT_EQ(mix.CB2->currentText(), "2.5");
    EXPECT_TRUE(mix.IsWaterValid(2));
    EXPECT_TRUE(answers.messages.isEmpty());
}

TEST_F(MixWindow, AFileThatCannotBeReadIsNamed)
{
    ASSERT_TRUE(WriteFileAtomic(inp + "/nodata.sol", "SOLUTION 1\r\n\ttemp\t25\r\nEND\r\n"));
    ASSERT_TRUE(WriteFileAtomic(inp + "/spare.sol", FileBytes(Inp("gw.sol"))));
    StoreMixing(Inp("seawater.sol"), 1, Inp("spare.sol"), 1);
    const int numb = Numb();
    MixAnswers answers;
    TFormMix mix(nullptr);
    mix.show();
    // Chosen: refused with its name and reason, the water before stays.
    answers.nextFile = QString::fromStdString(Inp("nodata.sol"));
    mix.B2Click();
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages[0],
              QString::fromStdString("The water file \"" + Inp("nodata.sol")
                                     + "\":\nno line gives the pH.\nThe water was not loaded."));
    EXPECT_EQ(mix.L2->text(), "spare");
    EXPECT_TRUE(mix.IsWaterValid(2));

    // Gone between the choice and Start: named, nothing run, the window stays open.
    fs::remove(Inp("spare.sol"));
    mix.BtRunClick();
    ASSERT_EQ(answers.messages.size(), 2);
    EXPECT_EQ(answers.messages[1], "Input file cannot be read.");
    EXPECT_TRUE(answers.footers[1].endsWith("spare.sol"));
    EXPECT_TRUE(mix.isVisible());
    EXPECT_EQ(mix.LastRun(), 1);
    EXPECT_EQ(Numb(), numb);
}

// What Start refuses in the editor is not mixed either: a pH or pe beyond the editor's limits is
// named with the file when it is chosen and when Start is pressed; nothing runs.
TEST_F(MixWindow, AWaterStartWouldRefuseIsNotMixed)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"\tpH\t15", "\":\nwrong pH value: pH 15.\nnerix computes waters of pH -1 to 14."},
        {"\tpH\t-1.2", "\":\nwrong pH value: pH -1.2.\nnerix computes waters of pH -1 to 14."},
        {"\tpH\t7\r\n\tpE\t25", "\":\nwrong redox potential: pe 25.\nnerix computes waters of pe -10 to +20."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string wrong = Inp("wrong.sol");
        ASSERT_TRUE(WriteFileAtomic(
            wrong, std::string("SOLUTION 1\r\n\ttemp\t25\r\n") + c.line + "\r\n\tNa\t10\r\n\tCl\t10\r\nEND\r\n"));
        const QString expected = QString::fromStdString("The water file \"" + wrong + c.message);
        StoreMixing(Inp("seawater.sol"), 1, wrong, 1);
        const int numb = Numb();
        MixAnswers answers;
        TFormMix mix(nullptr);
        mix.show();
        mix.BtRunClick();
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages[0], expected);
        EXPECT_TRUE(mix.isVisible());
        EXPECT_EQ(mix.LastRun(), 1);
        EXPECT_EQ(Numb(), numb);

        answers.nextFile = QString::fromStdString(wrong);
        mix.B1Click(); // chosen: refused, sea water stays water 1
        ASSERT_EQ(answers.messages.size(), 2);
        EXPECT_EQ(answers.messages[1], expected);
        EXPECT_EQ(mix.L1->text(), "seawater");
    }
}

TEST_F(MixWindow, AWaterTheEngineCannotComputeChangesNothing)
{
    // 150 °C is beyond the engine's temperatures.
    ASSERT_TRUE(WriteFileAtomic(inp + "/wrong.sol",
                                "SOLUTION 1\r\n\tunits\tmmol/L\r\n\ttemp\t150\r\n\tpH\t7\r\n"
                                "\tNa\t10\r\n\tCl\t10\r\nEND\r\n"));
    StoreMixing(Inp("seawater.sol"), 1, Inp("wrong.sol"), 1);
    const int numb = Numb();
    fs::remove(Key("FILE_SOL_D"));
    MixAnswers answers;
    TFormMix mix(nullptr);
    mix.show();
    mix.CB1->setEditText("2");
    mix.BtRunClick();
    EXPECT_EQ(mix.LastRun(), -1);
    EXPECT_FALSE(mix.isVisible()); // the window closes after the message
    ASSERT_EQ(answers.messages.size(), 1);
    // the cause alone, no "No numerical solution possible." above it
    EXPECT_TRUE(answers.messages[0].startsWith(QString::fromUtf8("The temperature of 150 °C of the water")))
        << answers.messages[0].toStdString();
    EXPECT_EQ(answers.columns, -1);
    EXPECT_FALSE(fs::exists(Key("FILE_SOL_D")));
    EXPECT_EQ(Numb(), numb);
    PAR par;
    EXPECT_DOUBLE_EQ(par.GetVal("MIX_VOL_1"), 1); // the settings as they were
}

TEST_F(MixWindow, StartNeedsTwoWatersAndNumbers)
{
    MixAnswers answers;
    TFormMix mix(nullptr);
    mix.show();
    answers.nextFile = QString::fromStdString(Inp("gw.sol"));
    mix.B1Click();
    mix.BtRunClick();
    EXPECT_TRUE(mix.isVisible());
    EXPECT_EQ(mix.LastRun(), 1);
    EXPECT_EQ(answers.messages, QStringList{"Please enter TWO waters."});
    // Both waters chosen: a volume that cannot be used is named, with the reason; nothing runs.
    answers.nextFile = QString::fromStdString(Inp("seawater.sol"));
    mix.B2Click();
    const std::pair<const char*, const char*> refused[] = {
        {"", "Volume of water 1: no value.\nPlease enter a number."},
        {"0", "Volume of water 1: \"0\" is not above 0.\nPlease enter a value above 0."},
        {"2e", "Volume of water 1: \"2e\" is no number.\nPlease correct the value."},
    };
    for (const auto& [text, says] : refused) {
        answers.messages.clear();
        mix.CB1->setEditText(QString::fromLatin1(text));
        EXPECT_TRUE(mix.BtRun->isEnabled());
        mix.BtRunClick();
        EXPECT_EQ(answers.messages, QStringList {QString::fromLatin1(says)});
        EXPECT_TRUE(mix.isVisible());
        EXPECT_EQ(mix.LastRun(), 1);
    }
    mix.CB1->setEditText("0.5");
    EXPECT_TRUE(mix.FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(mix.isVisible());
}

TEST_F(MixWindow, GermanScreenshot)
{
    SetEnglish(false);
    StoreMixing(Inp("seawater.sol"), 1, Inp("gone.sol"), 3);
    TFormMix mix(nullptr);
    mix.show();
    EXPECT_EQ(mix.windowTitle(), "  Mischen von 2 Wässern");
    EXPECT_EQ(mix.L2->text(), "Bitte File öffnen ...");
    Shot(&mix, "mix_window_de.png");
}

// "0.5 : 1" typed key by key into the volume box (a box with presets, given the focus as a click
// gives it): the box holds 0.5, the mixture is one of 0.5 and 1 dm3. An emptied volume is named
// at Start, in both languages. F1 opens the window's help, as the help button does.
TEST_F(MixWindow, TypedVolumesAndTheMessageOfAnEmptyOne)
{
    StoreMixing(Inp("seawater.sol"), 1, Inp("gw.sol"), 1);
    for (const bool engl : {true, false}) {
        SetEnglish(engl);
        QStringList messages, windows;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                messages << box->text();
                Shot(box, engl ? "mix_empty_volume_message.png" : "mix_empty_volume_message_de.png");
                return int(QMessageBox::Ok);
            }
            windows << d.metaObject()->className();
            return int(QDialog::Rejected);
        });
        TFormMix mix(nullptr);
        mix.show();
        QApplication::setActiveWindow(&mix);
        mix.CB1->setFocus();
        mix.CB1->lineEdit()->selectAll();
        QTest::keyClicks(mix.CB1, "0.5");
        EXPECT_EQ(mix.CB1->currentText(), "0.5");
        EXPECT_EQ(mix.CB2->currentText(), "1");
        if (engl)
            Shot(&mix, "mix_typed_0_5_to_1.png");
        EXPECT_TRUE(mix.BtHelp->isVisibleTo(&mix));
        QTest::keyClick(&mix, Qt::Key_F1);
        EXPECT_EQ(windows, QStringList {"TFormHelp"});
        mix.CB2->lineEdit()->selectAll();
        QTest::keyClick(mix.CB2, Qt::Key_Backspace);
        EXPECT_EQ(mix.CB2->currentText(), "");
        mix.BtRunClick();
        EXPECT_EQ(messages,
                  QStringList {engl ? "Volume of water 2: no value.\nPlease enter a number."
                                    : "Volumen von Wasser 2: kein Wert.\nBitte geben Sie eine Zahl ein."});
        EXPECT_TRUE(mix.isVisible());
        QTest::keyClick(mix.CB2, Qt::Key_1);
        mix.BtRunClick();
        ASSERT_EQ(mix.LastRun(), 0);
        const SOL water(Key("FILE_SOL_D"));
        EXPECT_DOUBLE_EQ(water.Const("#Vol"), 1.5);
    }
}
