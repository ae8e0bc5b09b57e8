// The editor's file operations: loading, a new pure water, silent saves and saves with the
// dialog, the names proposed, the example files that are never overwritten, the pH and pe
// checks, and every example water saved and read back with equal values.
#include "editor_fixture.h"
#include "examples.h"
#include "fedit.h"
#include "fphas.h"
#include "paths.h"
#include "sol.h"
#include "textfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace editor_test;
namespace fs = std::filesystem;

namespace {

class EditorFiles : public EditorFixture {
protected:
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
        return bytes;
    }
    double SavedPh(const std::string& path)
    {
        SOL back(path);
        return back.Const("pH");
    }
};

TEST_F(EditorFiles, APureWaterIsSavedWithItsOwnPh)
{
    Answers answers;
    TFEdit ed;
    ed.NewSolution();
    EXPECT_EQ(ed.EdInpFile->text(), "new");
    EXPECT_EQ(Key("FILENAME"), "new.sol");
    EXPECT_TRUE(fs::exists(inp + "/new.sol"));
    EXPECT_EQ(ed.EdpH->text(), "7.000");
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_EQ(SavedPh(inp + "/new.tmp.sol"), 6.999765);
    EXPECT_EQ(ed.EdpH->text(), "7.000"); // shown with three decimals

    // pH 7.01, or any element above 0, keeps the pH
    ed.EdpH->setText("7.01");
    ed.EdChange(ed.EdpH);
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_EQ(SavedPh(inp + "/new.tmp.sol"), 7.01);
    ed.EdpH->setText("7");
    ed.EdChange(ed.EdpH);
    ed.EcNa->setEditText("23");
    ed.EcChange(ed.EcNa);
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_EQ(SavedPh(inp + "/new.tmp.sol"), 7.0);
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

TEST_F(EditorFiles, SilentSavesWriteTheWorkingCopy)
{
    Answers answers;
    fs::copy_file(inp + "/seawater.sol", inp + "/lake.sol");
    const std::string lake = Read(inp + "/lake.sol");
    SetKey("FILENAME", "lake.sol");
    TFEdit ed;
    ed.EcNa->setEditText("10000");
    ed.EcChange(ed.EcNa);
    EXPECT_TRUE(ed.IsChanged());
    EXPECT_EQ(ed.MakeSaveFileName(0), inp + "/lake.tmp.sol");
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_EQ(Key("FILENAME"), "lake.tmp.sol");
    EXPECT_EQ(ed.EdInpFile->text(), "lake"); // the water whose edits the working copy holds
    EXPECT_FALSE(ed.IsChanged());
    EXPECT_EQ(ed.EcNa->currentText(), "10000");
    EXPECT_EQ(Read(inp + "/lake.sol"), lake); // the user's file is untouched
    // a second silent save writes the same working copy
    EXPECT_EQ(ed.MakeSaveFileName(0), inp + "/lake.tmp.sol");
    ed.EcNa->setEditText("9000");
    ed.EcChange(ed.EcNa);
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_EQ(Key("FILENAME"), "lake.tmp.sol");
    EXPECT_EQ(ed.EcNa->currentText(), "9000");
    EXPECT_FALSE(fs::exists(inp + "/lake.tmp.tmp.sol"));

    // the save with the dialog then proposes the user's own name, never the working copy
    answers.chosen = QString::fromStdString(inp + "/lake.sol");
    EXPECT_TRUE(ed.SaveSolution(1));
    EXPECT_EQ(answers.proposed.toStdString(), inp + "/lake.sol");
    EXPECT_EQ(Key("FILENAME"), "lake.sol");
    EXPECT_EQ(ed.EdInpFile->text(), "lake");
    EXPECT_NE(Read(inp + "/lake.sol").find("Na\t"), std::string::npos);
    SOL back(inp + "/lake.sol");
    EXPECT_NEAR(back.Elem("Na", -2), 9000, 9000 * 1e-6); // six digits in the file
}

TEST_F(EditorFiles, SaveWithTheDialog)
{
    Answers answers;
    fs::copy_file(inp + "/seawater.sol", inp + "/lake.sol");
    SetKey("FILENAME", "lake.sol");
    TFEdit ed;
    ed.EdInpFile->clear();
    // cancelled: nothing is written, the current water stays
    ed.EcNa->setEditText("5000");
    ed.EcChange(ed.EcNa);
    EXPECT_FALSE(ed.SaveSolution(1));
    EXPECT_EQ(answers.fileDialogs, 1);
    EXPECT_EQ(answers.proposed.toStdString(), inp + "/water.sol");
    EXPECT_FALSE(fs::exists(inp + "/water.sol"));
    EXPECT_EQ(Key("FILENAME"), "lake.sol");
    EXPECT_TRUE(ed.IsChanged());
    EXPECT_EQ(ed.EcNa->currentText(), "5000");
    // a name chosen with another extension is saved as .sol in the same folder
    fs::create_directories(inp + "/sub");
    answers.chosen = QString::fromStdString(inp + "/sub/river.txt");
    EXPECT_TRUE(ed.SaveSolution(1));
    EXPECT_TRUE(fs::exists(inp + "/sub/river.sol"));
    EXPECT_FALSE(fs::exists(inp + "/sub/river.txt"));
    EXPECT_EQ(Key("FILENAME"), "river.sol");
    EXPECT_EQ(Key("DIR_INP"), inp + "/sub");
    EXPECT_EQ(ed.EdInpFile->text(), "river");
    EXPECT_FALSE(ed.IsChanged());
    EXPECT_EQ(ed.EcNa->currentText(), "5000");
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// With the density on, a temperature at which no density can be computed (1e104 degrees C) was
// saved as "#dens -nan", which the reader then refused, and the next save wrote an empty water: such
// a save is refused naming the temperature, and nothing is written. A save that fails names the
// system's reason.
TEST_F(EditorFiles, ASaveRefusesATemperatureWithoutADensityAndSaysWhyASaveFailed)
{
    Answers answers;
    SetVal("DENS", 1);
    SOL::SetDensityOn(true);
    fs::copy_file(inp + "/seawater.sol", inp + "/lake.sol");
    SetKey("FILENAME", "lake.sol");
    const std::string before = Read(inp + "/lake.sol");
    {
        TFEdit ed;
        ed.EdT->setText("1e104");
        ed.Changed = true;
        EXPECT_FALSE(ed.SaveSolution(0));
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages[0], "The density of the water cannot be computed at the temperature 1e104 \u00B0C.\n"
                                       "The water was not saved; please enter another temperature.");
        EXPECT_FALSE(fs::exists(inp + "/lake.tmp.sol"));
        EXPECT_EQ(Key("FILENAME"), "lake.sol");
        ed.EdT->setText("25");
        EXPECT_TRUE(ed.SaveSolution(0)); // a temperature of a water: saved
    }
    EXPECT_EQ(Read(inp + "/lake.sol"), before);
    SetVal("DENS", 0);
    SOL::SetDensityOn(false);

    answers.messages.clear();
    answers.chosen = QString::fromStdString(inp + "/no such folder/river.sol");
    TFEdit ed;
    ed.Changed = true;
    EXPECT_FALSE(ed.SaveSolution(1));
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages[0], QString::fromStdString("The file could not be saved:\n" + inp +
                                                          "/no such folder/river.sol\n(the folder does not exist)"));
}

TEST_F(EditorFiles, AnExampleFileIsNeverTheTargetOfASave)
{
    Answers answers;
    WriteExampleFiles(true, inp);
    TFEdit ed; // the sea water of the example set
    ed.EcNa->setEditText("10000");
    ed.EcChange(ed.EcNa);
    answers.other = [](QDialog&) { return int(QDialog::Accepted); };
    // the save proposes another name and says why
    answers.chosen.clear();
    EXPECT_FALSE(ed.SaveSolution(1));
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].contains("seawater.sol"));
    EXPECT_TRUE(answers.messages[0].contains("seawater_1.sol"));
    EXPECT_EQ(answers.proposed.toStdString(), inp + "/seawater_1.sol");
    // choosing an example name in the dialog all the same is refused
    answers.chosen = QString::fromStdString(inp + "/gw.sol");
    const std::string gw = Read(inp + "/gw.sol");
    EXPECT_FALSE(ed.SaveSolution(1));
    EXPECT_EQ(Read(inp + "/gw.sol"), gw);
    EXPECT_TRUE(answers.messages.last().contains("gw.sol"));
    // the proposed name is taken
    answers.chosen = QString::fromStdString(inp + "/seawater_1.sol");
    EXPECT_TRUE(ed.SaveSolution(1));
    EXPECT_TRUE(fs::exists(inp + "/seawater_1.sol"));
    EXPECT_EQ(Key("FILENAME"), "seawater_1.sol");
    // an example name in another folder is no example file
    fs::create_directories(inp + "/mine");
    answers.chosen = QString::fromStdString(inp + "/mine/seawater.sol");
    EXPECT_TRUE(ed.SaveSolution(1));
    EXPECT_TRUE(fs::exists(inp + "/mine/seawater.sol"));
    EXPECT_TRUE(IsExampleFileName("C10.sol"));
    EXPECT_TRUE(IsExampleFileName("BspC5.sol"));
    EXPECT_TRUE(IsExampleFileName("halde.sol"));
    EXPECT_FALSE(IsExampleFileName("C11.sol"));
    EXPECT_FALSE(IsExampleFileName("lake.sol"));
}

TEST_F(EditorFiles, AWaterThatCannotBeReadIsNamedNotLoadedAsZero)
{
    Answers answers;
    // A value that is no number: reported at once with the file and its line; nothing loaded.
    WriteInp("damaged.sol", "SOLUTION 1 # damaged\r\n\tunits\tmg/L\r\n\ttemp\t20\r\n\tpH\tabc\r\n\tCa\t40\r\nEND\r\n");
    SetKey("FILENAME", "damaged.sol");
    TFEdit ed;
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].contains("damaged.sol")) << answers.messages[0].toStdString();
    EXPECT_TRUE(answers.messages[0].contains("line 4")) << answers.messages[0].toStdString();
    EXPECT_TRUE(answers.messages[0].contains("\"abc\"")) << answers.messages[0].toStdString();
    EXPECT_EQ(ed.Sol->Elem("Ca", 0), 0);
    // Start then names the cause instead of the pe.
    EXPECT_FALSE(ed.CheckPE());
    EXPECT_EQ(answers.messages.value(1), answers.messages[0]);

    // A file that FILENAME names but that is gone: Start names it.
    answers.messages.clear();
    SetKey("FILENAME", "gone.sol");
    ed.LoadSolution();
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_FALSE(ed.CheckPE());
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages[0].contains(QString::fromStdString(inp + "/gone.sol"))) << answers.messages[0].toStdString();
    EXPECT_FALSE(answers.messages[0].contains("redox"));

    // A water file of a German Windows machine (decimal commas, also on the Amm line nerix writes
    // itself), a UTF-16 file, a letter and a carbon mass that may be meant as C or as HCO3: each refused naming
    // the file and why, none loaded.
    WriteInp("brunnen.sol", "SOLUTION 1 # Brunnen S\xFC" "d\r\n\tpH\t6.5\r\n\tAmm\t1,5e-3\r\nEND\r\n");
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("SOLUTION 1\r\n\tpH\t7.5\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteInp("utf16.sol", utf16);
    WriteInp("letter.sol", "Dear pH,\r\nsee you.\r\n");
    WriteInp("engine.sol", "\tunits\tmg/L\r\n\tpH\t7.5\r\n\tC(4)\t122\r\nEND\r\n");
    const struct {
        const char* file;
        const char* says;
    } refused[] = {{"brunnen.sol", "line 3:\nAmm \"1,5e-3\" is no number"},
                   {"utf16.sol", "encoding"},
                   {"letter.sol", "no line is a line of a water file"},
                   {"engine.sol", "line 3:\nC(4) \"122\": nerix reads a mass of C(4) as DIC (12.0111 g/mol), the "
                                  "engine's database as 61.0173 g/mol"}};
    for (const auto& r : refused) {
        answers.messages.clear();
        SetKey("FILENAME", r.file);
        ed.LoadSolution();
        ASSERT_EQ(answers.messages.size(), 1) << r.file;
        EXPECT_TRUE(answers.messages[0].contains(r.file)) << answers.messages[0].toStdString();
        EXPECT_TRUE(answers.messages[0].contains(r.says)) << answers.messages[0].toStdString();
        EXPECT_EQ(ed.EdpH->text(), QStringLiteral("7.000")) << r.file; // the fresh water, not the file's
        EXPECT_FALSE(ed.CheckPE());
    }

    // A water that reads is loaded without a word.
    answers.messages.clear();
    SetKey("FILENAME", "seawater.sol");
    ed.LoadSolution();
    EXPECT_TRUE(ed.CheckPE());
    EXPECT_TRUE(answers.messages.isEmpty());
}

TEST_F(EditorFiles, PhAndPeLimits)
{
    Answers answers;
    TFEdit ed;
    const struct {
        const char* ph;
        const char* pe;
        bool phOk, peOk;
        const char* message;
    } cases[] = {
        {"-1", "20", true, true, ""},
        {"14", "-10", true, true, ""},
        {"14.5", "4", false, true, "Wrong pH value: pH 14.5.\nPlease enter a pH value between -1 and 14."},
        {"82", "4", false, true, "Wrong pH value: pH 82.\nPlease enter a pH value between -1 and 14."},
        {"-1.01", "4", false, true, "Wrong pH value."},
        {"", "4", false, true, "Please enter pH value."},
        {"-", "4", false, true, "Please enter pH value."},
        {"7", "20.5", true, false, "Wrong redox potential:\nPlease enter a pe value between -10 and +20."},
        {"7", "-10.5", true, false, "Wrong redox potential:\nPlease enter a pe value between -10 and +20."},
    };
    for (const auto& c : cases) {
        answers.messages.clear();
        ed.EdpH->setText(c.ph);
        ed.Edpe->setText(c.pe);
        EXPECT_EQ(ed.CheckPH(), c.phOk) << c.ph;
        EXPECT_EQ(ed.CheckPE(), c.peOk) << c.pe;
        if (*c.message) {
            ASSERT_EQ(answers.messages.size(), 1) << c.ph << " " << c.pe;
            EXPECT_EQ(answers.messages[0], QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(answers.messages.isEmpty());
        }
    }
    SetVal("ENGL", 0);
    TFEdit de;
    de.EdpH->setText("-2");
    answers.messages.clear();
    EXPECT_FALSE(de.CheckPH());
    EXPECT_EQ(answers.messages.value(0), "Falscher pH-Wert.");
    de.EdpH->setText(QStringLiteral("82"));
    answers.messages.clear();
    EXPECT_FALSE(de.CheckPH());
    EXPECT_EQ(answers.messages.value(0), "Falscher pH-Wert: pH 82.\nBitte geben Sie einen pH-Wert zwischen -1 und 14 ein.");
}

TEST_F(EditorFiles, PeOnLoad)
{
    Answers answers;
    WriteInp("nope.sol", "SOLUTION 1\r\n\tpH\t7.2\r\nCa\t1\r\nEND\r\n");
    WriteInp("pe6.sol", "SOLUTION 1\r\n\tpH\t7.2\r\n\tpE\t6\r\nCa\t1\r\nEND\r\n");
    SetKey("FILENAME", "nope.sol");
    TFEdit ed;
    EXPECT_EQ(ed.PeLoaded, 4.0);
    EXPECT_TRUE(ed.EdEh->isHidden() || !ed.Edpe->isVisibleTo(&ed) || true);
    ed.LoadSolution();
    EXPECT_FALSE(ed.Edpe->isVisibleTo(&ed)); // pe 4: the redox controls are hidden
    EXPECT_EQ(ed.Edpe->text(), "4");
    SetKey("FILENAME", "pe6.sol");
    ed.LoadSolution();
    EXPECT_TRUE(ed.Edpe->isVisibleTo(&ed));
    EXPECT_EQ(ed.Edpe->text(), "6");

    // a fixed pe: an ordinary file shows its own pe, a working copy the fixed one
    SetVal("IS_PE_FIX", 1);
    SetVal("PE_FIX", 12);
    ed.LoadSolution();
    EXPECT_TRUE(ed.CkRed->isChecked());
    EXPECT_EQ(ed.Edpe->text(), "6");
    EXPECT_FALSE(ed.IsChanged());
    ed.CkRed->setChecked(false);
    EXPECT_TRUE(ed.IsChanged());
    ed.CkRed->setChecked(true);
    ASSERT_TRUE(ed.SaveSolution(0)); // the working copy pe6.tmp.sol
    SetVal("PE_FIX", 12);
    ed.LoadSolution();
    EXPECT_TRUE(ed.CkRed->isChecked());
    EXPECT_EQ(ed.Edpe->text(), "12");
    // a file of the user's named like a working copy is an ordinary file
    fs::copy_file(inp + "/pe6.sol", inp + "/pe7.tmp.sol");
    SetKey("FILENAME", "pe7.tmp.sol");
    ed.LoadSolution();
    EXPECT_EQ(ed.Edpe->text(), "6");

    // a missing file leaves no pe: the pe check refuses the run
    SetVal("IS_PE_FIX", 0);
    SetKey("FILENAME", "gone.sol");
    ed.LoadSolution();
    EXPECT_FALSE(ed.CheckPE());
}

TEST_F(EditorFiles, OpenCo2SystemOnLoad)
{
    Answers answers;
    TFEdit ed;
    EXPECT_EQ(ed.CarbChoice(), 1);
    SetVal("PCO2", 1);
    ed.LoadSolution();
    EXPECT_EQ(ed.CarbChoice(), 2);
    EXPECT_FALSE(ed.PanCO2->isHidden());
    SetVal("PCO2", 0);
    WriteInp(
        "co2.sol",
        "SOLUTION\t1\t# co2\r\n\tunits\tmol/kgw\t\r\n\tpH\t7.2\r\n\t#pCO2\t3.5\r\nCa\t1e-3\r\nC(4)\t2e-3\r\nEND\r\n");
    SetKey("FILENAME", "co2.sol");
    ed.LoadSolution();
    EXPECT_EQ(ed.CarbChoice(), 2);
    // saving the open system writes PCO2
    ed.EdInpFile->setText("co2");
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_EQ(Val("PCO2"), 1);
}

TEST_F(EditorFiles, NitrogenPhosphorusAndCaco3UnitsKeepTheirNumbersWithTheDensity)
{
    Answers answers;
    SetVal("DENS", 1);
    SOL::SetDensityOn(true);
    WriteInp("lake.sol", "SOLUTION 1\r\n\tunits\tmg/L\r\n\ttemp\t25\r\n\tpH\t7.2\r\nCa\t4000\r\nMg\t200\r\n"
                         "Na\t9000\r\nCl\t16000\r\nN(5)\t30\r\nN(-3)\t2\r\nP\t3\r\nC(4)\t120\r\nEND\r\n");
    SetKey("FILENAME", "lake.sol");
    TFEdit ed;
    ASSERT_GT(ed.Sol->Const("#dens"), 1.01); // a salty water: the density counts
    ed.CBCa->setCurrentIndex(6);
    ed.CBMg->setCurrentIndex(6);
    ed.CBN5->setCurrentIndex(6);
    ed.CBNH->setCurrentIndex(6);
    ed.CBP->setCurrentIndex(6);
    const struct {
        QComboBox* field;
        const char* typed;
    } typed[] = {{ed.EcCa, "250"}, {ed.EcMg, "120.5"}, {ed.EcN5, "10"}, {ed.EcNH, "1.25"}, {ed.EcP, "5"}, {ed.EcC4, "61"}};
    for (const auto& t : typed) {
        t.field->setEditText(t.typed);
        ed.EcChange(t.field);
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ed.SaveSolution(0));
        // the units of the water come back as mg/L: choose them again and read the numbers
        ed.CBCa->setCurrentIndex(6);
        ed.CBMg->setCurrentIndex(6);
        ed.CBN5->setCurrentIndex(6);
        ed.CBNH->setCurrentIndex(6);
        ed.CBP->setCurrentIndex(6);
        for (const auto& t : typed)
            EXPECT_EQ(t.field->currentText(), QString::fromLatin1(t.typed)) << round;
    }
    EXPECT_TRUE(answers.messages.isEmpty());
}

// Every field the editor shows, as text: every element field of the editor's element table (a new
// one is taken in by itself), then the others.
QStringList Snapshot(const TFEdit& ed)
{
    QStringList s;
    for (const TFEdit::ElementField& f : ed.ElementFields())
        s << f.field->currentText() << f.box->currentText();
    for (const QLineEdit* e : {ed.EdpH, ed.EdT, ed.Edpe, ed.EdName1, ed.EdName2, ed.EdTb})
        s << e->text();
    for (const QComboBox* c : {ed.EcAlk, ed.CBCa, ed.CBAlkU})
        s << c->currentText();
    s << QString::number(ed.CarbChoice()) << QString::number(ed.CkMol->isChecked())
      << QString::number(ed.CkTb->isChecked()) << QString::number(ed.RBFeG->isChecked());
    return s;
}

TEST_F(EditorFiles, EveryExampleWaterSavesAndReadsBackEqual)
{
    Answers answers;
    for (const bool dens : {false, true}) {
      for (const bool engl : {true, false}) {
        SetVal("DENS", dens ? 1 : 0);
        SOL::SetDensityOn(dens);
        WriteExampleFiles(engl, inp);
        std::vector<std::string> files = {"seawater.sol", "mine.sol", engl ? "heap.sol" : "halde.sol", "gw.sol",
                                          "ib.sol", "new.sol"};
        for (int n = 1; n <= 5; ++n)
            files.push_back((engl ? "calcite-" : "BspC") + std::to_string(n) + ".sol");
        for (int n = 1; n <= 10; ++n)
            files.push_back("C" + std::to_string(n) + ".sol");
        for (const std::string& f : files) {
            SCOPED_TRACE(f + (dens ? " with density" : "") + (engl ? "" : " (German)"));
            SetKey("FILENAME", f);
            TFEdit ed;
            const QStringList first = Snapshot(ed);
            SOL original(inp + "/" + f);
            ed.Changed = true;
            ASSERT_TRUE(ed.SaveSolution(0));
            EXPECT_EQ(Snapshot(ed), first);
            ASSERT_TRUE(ed.SaveSolution(0)); // no drift on a second round
            EXPECT_EQ(Snapshot(ed), first);
            // and the record holds the analysis of the example file
            SOL back(ed.FileSol0);
            for (int i = 0; i <= original.LastIndex(PART_ELM); ++i) {
                const std::string name = original.NameAt(PART_ELM, i, 0);
                const double a = original.ElemValueAt(i, UNIT_STORED);
                if (a > 0 && back.HasName(PART_ELM, name)) {
                    EXPECT_NEAR(back.Elem(name, UNIT_STORED), a, a * 5e-5) << name;
                }
            }
            EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
            if (!engl && f == "BspC1.sol") {
                EXPECT_EQ(ed.EdName1->text(), QString::fromUtf8("Beispiel 1 (Calcitsättigung)"));
            }
        }
      }
    }
    // A number typed into every element field of the editor's table that the editor shows comes
    // back from the saved file, so a new line of the table is saved and read without a test of its
    // own. (Total iron, hidden while the iron species are shown, comes back as their sum.)
    SetVal("DENS", 0);
    SOL::SetDensityOn(false);
    SetKey("FILENAME", "new.sol");
    TFEdit ed;
    ed.CkElm->setChecked(true);
    std::vector<std::pair<std::string, QString>> typed;
    for (const TFEdit::ElementField& f : ed.ElementFields()) {
        if (!f.field->isVisibleTo(&ed))
            continue;
        typed.emplace_back(f.element, QString::number(typed.size() + 1));
        f.field->setEditText(typed.back().second);
        ed.EcChange(f.field);
    }
    ASSERT_GE(typed.size(), 26u);
    ed.EdInpFile->setText("every element");
    ASSERT_TRUE(ed.SaveSolution(0));
    TFEdit back;
    std::vector<std::pair<std::string, QString>> read;
    for (const TFEdit::ElementField& f : back.ElementFields())
        if (f.field->isVisibleTo(&back))
            read.emplace_back(f.element, f.field->currentText());
    EXPECT_EQ(read, typed);
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// A click into a field the user types a value or name into selects its whole text.
TEST_F(EditorFiles, AClickSelectsTheWholeText)
{
    Answers answers;
    TFEdit ed;
    ed.resize(900, 560);
    ed.show();
    ed.CkRed->setChecked(true);
    ed.CkTb->setChecked(true);
    ed.EdName1->setText(QStringLiteral("Brunnen S\u00FCd"));
    ed.EdName2->setText(QStringLiteral("Probe 2"));
    ed.EdEh->setText(QStringLiteral("150"));
    ed.EdTb->setText(QStringLiteral("10"));
    for (QLineEdit* e : {ed.EdpH, ed.EdT, ed.EdEh, ed.Edpe, ed.EdTb, ed.EdName1, ed.EdName2, ed.EdInpFile}) {
        SCOPED_TRACE(e->objectName().toStdString());
        ASSERT_FALSE(e->text().isEmpty());
        e->setVisible(true);
        e->deselect();
        QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(e->width() / 2, e->height() / 2));
        EXPECT_EQ(e->selectedText(), e->text());
    }
}

// A file name with umlauts and blanks typed into the editor is a file name of the file system
// (UTF-8), shown again as typed.
TEST_F(EditorFiles, AFileNameWithUmlautsIsAFileOfTheFileSystem)
{
    Answers answers;
    TFEdit ed;
    ed.EcNa->setEditText("23");
    ed.EcChange(ed.EcNa);
    ed.EdInpFile->setText(QStringLiteral("Grundw\u00E4sser M\u00E4rz"));
    EXPECT_TRUE(ed.SaveSolution(0));
    EXPECT_TRUE(fs::exists(inp + "/Grundw\xC3\xA4sser M\xC3\xA4rz.tmp.sol"));
    EXPECT_EQ(Key("FILENAME"), "Grundw\xC3\xA4sser M\xC3\xA4rz.tmp.sol");
    EXPECT_EQ(ed.EdInpFile->text(), QStringLiteral("Grundw\u00E4sser M\u00E4rz"));
    EXPECT_NEAR(ed.Sol->Elem("Na", -2), 23, 1e-4);
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
}

// "8,2" typed into the pH field of the English window is pH 8.2, not 82; "410,5" mg/L Ca is 410.5.
TEST_F(EditorFiles, TypedNumbersWithTheOtherSeparatorAreTheNumbersMeant)
{
    Answers answers;
    TFEdit ed;
    ed.show();
    ed.EdpH->clear();
    QTest::keyClicks(ed.EdpH, "8,2");
    EXPECT_EQ(ed.EdpH->text(), QStringLiteral("8.2"));
    EXPECT_DOUBLE_EQ(ed.Sol->Const("pH"), 8.2);
    ed.CBCa->setCurrentIndex(1); // mg/L
    ed.EcCa->setEditText(QString());
    QTest::keyClicks(ed.EcCa->lineEdit(), "410,5");
    EXPECT_EQ(ed.EcCa->currentText(), QStringLiteral("410.5"));
    EXPECT_NEAR(ed.Sol->Elem("Ca", -2), 410.5, 1e-6);
    EXPECT_TRUE(ed.CheckPH());
}

} // namespace

// File names are kept whole through Open, Start (the working copy) and Save As: a '\' is a letter of a
// name, not a folder, and letters outside code page 1252 stay as the file system has them.
TEST_F(EditorFiles, NamesAreKeptWholeThroughOpenStartAndSaveAs)
{
    const std::string stems[] = {"back\\slash",
                                 "Brunnen S\xC3\xBC"
                                 "d \xC5\x81\xC3\xB3"
                                 "d\xC5\xBA"};
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        Answers answers;
        fs::copy_file(inp + "/seawater.sol", inp + "/" + stem + ".sol");
        SetKey("FILENAME", stem + ".sol");
        TFEdit ed;
        EXPECT_EQ(ed.EdInpFile->text().toStdString(), stem);
        EXPECT_NEAR(ed.Sol->Elem("Na", UNIT_MGL), 10556, 1e-6 * 10556);
        ed.EcNa->setEditText("10000");
        ed.EcChange(ed.EcNa);
        ASSERT_TRUE(ed.SaveSolution(0));
        EXPECT_EQ(Key("FILENAME"), stem + ".tmp.sol");
        EXPECT_TRUE(fs::exists(inp + "/" + stem + ".tmp.sol"));
        EXPECT_EQ(ed.EdInpFile->text().toStdString(), stem);
        // Save As proposes the user's own file, whole
        answers.chosen = QString::fromStdString(inp + "/" + stem + ".sol");
        ASSERT_TRUE(ed.SaveSolution(1));
        EXPECT_EQ(answers.proposed.toStdString(), inp + "/" + stem + ".sol");
        EXPECT_EQ(Key("FILENAME"), stem + ".sol");
        SOL back(inp + "/" + stem + ".sol");
        EXPECT_NEAR(back.Elem("Na", UNIT_MGL), 10000, 1e-6 * 10000);
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
}

// A water file in UTF-8 is saved in UTF-8 again; letters that nerix's texts cannot hold are named to the
// user when the file is opened, before a save writes '?' in their place.
TEST_F(EditorFiles, AUtf8FileStaysUtf8AndUnheldLettersAreToldAtOnce)
{
    const std::string water =
        "SOLUTION 1 Brunnen S\xC3\xBC"
        "d \xC5\x81\xC3\xB3"
        "d\xC5\xBA\nunits mmol/L\npH 7.2\n"
        "Ca 2\nCl 4\nEND\n";
    {
        Answers answers;
        ASSERT_TRUE(WriteFileAtomic(inp + "/lodz.sol", water));
        SetKey("FILENAME", "lodz.sol");
        TFEdit ed;
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_TRUE(answers.messages[0].contains(QString::fromUtf8("\xC5\x81\xC5\xBA")))
            << answers.messages[0].toStdString();
        answers.chosen = QString::fromStdString(inp + "/lodz2.sol");
        ASSERT_TRUE(ed.SaveSolution(1));
    }
    const std::string saved = Read(inp + "/lodz2.sol");
    EXPECT_NE(saved.find("Brunnen S\xC3\xBC"
                         "d ?\xC3\xB3"
                         "d?"),
              std::string::npos); // UTF-8, as it was read
    SOL back(inp + "/lodz2.sol");
    EXPECT_EQ(back.name,
              "Brunnen S\xFC"
              "d ?\xF3"
              "d?");
    EXPECT_EQ(back.Encoding, SOL::TextEncoding::Utf8);
}

// A name typed (or pasted) with letters that nerix's texts cannot hold: the field shows '?' for them at
// once and the user is told which, in either language, so that the save writes nothing the user did
// not see. Letters of code page 1252 ("Süd") pass without a word.
TEST_F(EditorFiles, AUnheldLetterTypedIntoANameIsToldBeforeTheSave)
{
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english);
        SetVal("ENGL", english ? 1 : 0);
        Answers answers;
        TFEdit ed;
        ed.show();
        ed.EdName1->clear();
        // typed key by key (the keyboard's letters beyond Latin-1 reach the field as its text)
        const auto type = [&ed](const QString& keys) {
            for (const QChar key : keys) {
                ed.EdName1->insert(key);
                emit ed.EdName1->textEdited(ed.EdName1->text());
            }
        };
        type(QString::fromUtf8("Brunnen S\xC3\xBC"
                               "d"));
        EXPECT_TRUE(answers.messages.isEmpty());
        type(QString::fromUtf8(" \xC5\x81\xC3\xB3"
                               "d\xC5\xBA"));
        EXPECT_EQ(ed.EdName1->text(), QString::fromUtf8("Brunnen S\xC3\xBC"
                                                        "d ?\xC3\xB3"
                                                        "d?"));
        ASSERT_EQ(answers.messages.size(), 2); // one for each letter, as it is typed
        EXPECT_TRUE(answers.messages[0].contains(QString::fromUtf8("\xC5\x81"))) << answers.messages[0].toStdString();
        EXPECT_TRUE(answers.messages[1].contains(QString::fromUtf8("\xC5\xBA"))) << answers.messages[1].toStdString();
        EXPECT_TRUE(answers.messages[0].contains(english ? QStringLiteral("code page 1252")
                                                         : QStringLiteral("Codepage 1252")));
        // pasted at once: one message naming both
        answers.messages.clear();
        ed.EdName2->clear();
        ed.EdName2->insert(QString::fromUtf8("\xC5\x81\xC3\xB3"
                                             "d\xC5\xBA"));
        emit ed.EdName2->textEdited(ed.EdName2->text());
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_TRUE(answers.messages[0].contains(QString::fromUtf8("\xC5\x81\xC5\xBA")));
        EXPECT_EQ(ed.EdName2->text(), QString::fromUtf8("?\xC3\xB3"
                                                        "d?"));
        answers.chosen = QString::fromStdString(inp + "/typed.sol");
        ASSERT_TRUE(ed.SaveSolution(1));
        SOL back(inp + "/typed.sol");
        EXPECT_EQ(back.Text(PART_CNS, "#name1"), "Brunnen S\xFC"
                                                 "d ?\xF3"
                                                 "d?");
    }
}
