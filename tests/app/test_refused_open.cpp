// A water file that cannot be read is refused when it is opened, in the editor and in the mixing
// window, naming the file, the line and the reason. The editor keeps the water it showed (an
// unsaved edit included) and its file, so that the next save never overwrites the refused file.
#include "fedit.h"
#include "formmain.h"
#include "formmix.h"
#include "mainwin_fixture.h"
#include "par.h"
#include "qcp1252.h"
#include "rundriver.h"
#include "start_saves_only.h"
#include "examples.h"
#include "sol.h"
#include "test_files.h"
#include "test_saved_waters.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Refusal {
    const char* what;
    std::string bytes;
    const char* english; // what the message says of the file, in each language
    const char* german;
};

std::vector<Refusal> Refusals()
{
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("SOLUTION 1\r\n\tpH\t7.5\r\n\tCa\t2\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string water = "SOLUTION 1 # Quelle\r\n\tunits\tmg/L\r\n\tpH\t7.8\r\n\tCa\t40.08\r\n";
    return {
        {"decimal commas", "SOLUTION 1 # Quelle\r\n\tunits\tmg/L\r\n\tpH\t7,8\r\n\tCa\t40,08\r\nEND\r\n",
         "line 3:\npH \"7,8\" is no number.", "Zeile 3:\npH \"7,8\" ist keine Zahl."},
        {"UTF-16", utf16, "line 1:\nthe file is in an encoding", "Zeile 1:\ndie Datei hat eine Kodierung"},
        {"no line of a water", "pH-Messung am Montag\r\nalles in Ordnung\r\n", "no line is a line of a water file",
         "keine Zeile ist die Zeile einer Wasserdatei"},
        {"a value that is no number", water + "\tMg\tviel\r\nEND\r\n", "line 5:\nMg \"viel\" is no number.",
         "Zeile 5:\nMg \"viel\" ist keine Zahl."},
        {"byte-order mark and a NUL", "\xEF\xBB\xBF" + water + std::string("\tMg\t1\0\r\nEND\r\n", 12),
         "line 5:\nthe line holds a NUL byte", "Zeile 5:\ndie Zeile enth\u00E4lt ein NUL-Byte"},
        {"a unit nerix does not read", "SOLUTION 1 # Quelle\r\n\tunits\tmg/m3\r\n\tpH\t7.8\r\n\tCa\t2\r\nEND\r\n",
         "line 2:\nnerix does not read the unit \"mg/m3\".\nnerix reads the units of the engine: mol, mmol, umol, "
         "nmol, "
         "eq, meq, ueq, g, mg, ug and ng per L, kgw or kgs, and ppt, ppm, ppb.\nThe water was not loaded.",
         "Zeile 2:\ndie Einheit \"mg/m3\" liest nerix nicht.\nnerix liest die Einheiten der Rechnung: mol, mmol, umol, "
         "nmol, eq, meq, ueq, g, mg, ug und ng je L, kgw oder kgs, sowie ppt, ppm, ppb.\nDas Wasser wurde nicht "
         "geladen."},
        {"a negative amount", water + "\tMg\t-0.5\r\nEND\r\n", "line 5:\nMg \"-0.5\" is a negative amount.",
         "Zeile 5:\nMg \"-0.5\" ist eine negative Menge."},
        {"a density of no water", "SOLUTION 1\r\n\tunits\tmg/L\r\n\tdensity\t0\r\n\tpH\t7.8\r\nEND\r\n",
         "line 3:\ndensity \"0\" is no density of a water: a litre of water weighs 0.5 to 3 kg",
         "Zeile 3:\ndensity \"0\" ist keine Dichte eines Wassers: ein Liter Wasser wiegt 0,5 bis 3 kg"},
        {"a pH without its number", "SOLUTION 1\r\n\tunits\tmg/L\r\n\tpH\r\n\tCa\t40.08\r\nEND\r\n",
         "line 3:\npH has no value.", "Zeile 3:\npH hat keinen Wert."},
        {"an option nerix does not read", "SOLUTION 1\r\n\tunits\tmg/L\r\n\t-pHx\t6.9\r\n\tCa\t40.08\r\nEND\r\n",
         "line 3:\nnerix does not read the option \"-pHx\"", "Zeile 3:\ndie Angabe \"-pHx\" liest nerix nicht"},
        // The engine computes it at pH 7; the editor showed 7 and computed it at 0.
        {"no pH line", "SOLUTION 1\r\n\tunits\tmg/L\r\n\tCa\t40.08\r\nEND\r\n", "no line gives the pH",
         "keine Zeile gibt den pH-Wert an"},
        {"a unit on an element line", water + "\tMg\t2.1\tmmol/L\r\nEND\r\n",
         "line 5:\nMg \"mmol/L\": nerix reads no unit after a value",
         "Zeile 5:\nMg \"mmol/L\": nerix liest keine Einheit nach einem Wert"},
        {"an element in another case", water + "\tmg\t2.1\r\nEND\r\n",
         "line 5:\n\"mg\" is no word of a water file that nerix reads",
         "Zeile 5:\n\"mg\" ist kein Wort einer Wasserdatei, das nerix liest"},
        {"two waters", water + "SOLUTION 2\r\n\tpH\t8\r\nEND\r\n", "line 5:\na second water (SOLUTION) begins here",
         "Zeile 5:\nhier beginnt ein zweites Wasser (SOLUTION)"},
        {"an element twice", water + "\tCa\t2\r\nEND\r\n", "line 5:\nCa is given a second time (first in line 4)",
         "Zeile 5:\nCa steht ein zweites Mal da (zuerst in Zeile 4)"},
        // No SOLUTION line and none of nerix's keys: 244 mg/L of C(4) may be 20.3 mmol/L or 4.0.
        {"a mass on no basis", "\tunits\tmg/L\r\n\tpH\t7.8\r\n\tC(4)\t244\r\nEND\r\n",
         "line 3:\nC(4) \"244\": nerix reads a mass of C(4) as DIC (12.0111 g/mol), the engine's database as 61.0173 "
         "g/mol, and the file does not show which it means.\nPlease write \"gfw 12.0111\" (as nerix) or \"gfw "
         "61.0173\" (as the database) after the value, or \"as\" and the formula the mass is given as.",
         "Zeile 3:\nC(4) \"244\": nerix liest eine Masse von C(4) als DIC (12.0111 g/mol), die Datenbank der Rechnung "
         "mit 61.0173 g/mol"},
        {"a mineral nerix's list lacks", water + "EQUILIBRIUM_PHASES 1\r\n\tArtinite\t0\t0\r\nEND\r\n",
         "line 6:\nthe mineral \"Artinite\" is not in nerix's list of mineral phases",
         "Zeile 6:\ndas Mineral \"Artinite\" steht nicht in der Mineralliste von nerix"},
    };
}

// What the editor shows and which file it names.
std::vector<QString> EditorState(const TFEdit& e)
{
    return {e.EdInpFile->text(),
            e.EdpH->text(),
            e.EdT->text(),
            e.EcCa->currentText(),
            e.EcCl->currentText(),
            e.EdName1->text(),
            QString::fromStdString(PAR().Text("FILENAME")),
            QString::fromStdString(PAR().Text("DIR_INP"))};
}

class RefusedOpen : public FreshStart {
protected:
    // Answers the file choosers with `chosen` (a save dialog with the name it proposes), records the
    // messages, and grabs the first message over the main window when `shot` is set.
    ModalRunner Answer(TFormMain& w)
    {
        return [this, &w](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                if (fd->acceptMode() == QFileDialog::AcceptSave) {
                    saved = fd->selectedFiles().value(0);
                    return int(QDialog::Accepted);
                }
                fd->selectFile(chosen);
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                messages << box->text();
                if (!shot.isEmpty())
                    Shot(w, *box);
            }
            return int(QDialog::Accepted);
        };
    }
    // The message centred over the main window, as the user sees it.
    void Shot(TFormMain& w, QMessageBox& box)
    {
        box.adjustSize();
        box.show();
        QPixmap screen = w.grab();
        const QPixmap message = box.grab();
        QPainter painter(&screen);
        painter.drawPixmap((screen.width() - message.width()) / 2, (screen.height() - message.height()) / 3, message);
        painter.end();
        box.hide();
        const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
        fs::create_directories(dir);
        EXPECT_TRUE(screen.save(QString::fromStdString((dir / shot.toStdString()).string())));
        shot.clear();
    }

    QString chosen, saved, shot;
    QStringList messages;
};

TEST_F(RefusedOpen, TheEditorKeepsItsWaterAndASaveNeverTargetsTheRefusedFile)
{
    for (const bool engl : {true, false}) {
        {
            PAR par;
            par.SetVal("ENGL", engl ? 1 : 0);
        }
        TFormMain w;
        w.show();
        ScopedModalRunner runner(Answer(w));
        const fs::path inp = w.DirInp;
        const fs::path mine = inp / "Brunnen 1.sol";
        fs::copy_file(inp / "gw.sol", mine, fs::copy_options::overwrite_existing);
        chosen = QString::fromStdString(mine.string());
        messages.clear();
        w.BtOpenClick();
        ASSERT_EQ(PAR().Text("FILENAME"), "Brunnen 1.sol");
        ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        TFEdit& editor = *w.Editor;
        editor.EdName1->setText(QStringLiteral("Probe vom Montag")); // an edit not saved yet

        for (const Refusal& r : Refusals()) {
            for (const bool mixing : {false, true}) {
                SCOPED_TRACE(std::string(r.what) + (mixing ? " in the mixing window" : " in the editor")
                             + (engl ? "" : " (German)"));
                const fs::path refused = inp / (std::string("Analyse ") + r.what + ".sol");
                ASSERT_TRUE(WriteFileAtomic(refused.string(), r.bytes));
                const std::vector<QString> before = EditorState(editor);
                messages.clear();
                chosen = QString::fromStdString(refused.string());
                if (r.what == std::string("decimal commas") && !mixing)
                    shot = engl ? "refused_open_en.png" : "refused_open_de.png";
                if (mixing) {
                    TFormMix mix(&w);
                    mix.show();
                    const QString water1 = mix.WaterPath(1);
                    mix.B1Click();
                    EXPECT_EQ(mix.WaterPath(1), water1);
                    mix.BtEscClick();
                } else {
                    w.BtOpenClick();
                }
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages[0].contains(QString::fromStdString(refused.string())))
                    << messages[0].toStdString();
                EXPECT_TRUE(messages[0].contains(QString::fromUtf8(engl ? r.english : r.german)))
                    << messages[0].toStdString();
                EXPECT_EQ(EditorState(editor), before);

                saved.clear();
                w.BtSaveClick();
                EXPECT_EQ(saved, QString::fromStdString(mine.string()));
                EXPECT_EQ(FileBytes(refused), r.bytes);
                EXPECT_NE(FileBytes(mine).find("Probe vom Montag"), std::string::npos);
                EXPECT_EQ(EditorState(editor), before);
            }
        }
    }
}

// A name that the settings cannot keep (a line break in the file's name or its folder's) would load
// another water or an empty one in its place: it is refused at Open, naming it, and the editor keeps
// its water and its file; a save under such a name is refused as well, writing nothing.
TEST_F(RefusedOpen, ANameWithALineBreakIsRefusedAtOpenAndAtSave)
{
    TFormMain w;
    ScopedModalRunner runner(Answer(w));
    const fs::path inp = w.DirInp;
    const fs::path mine = inp / "Brunnen 5.sol";
    fs::copy_file(inp / "gw.sol", mine);
    chosen = QString::fromStdString(mine.string());
    w.BtOpenClick();
    TFEdit& editor = *w.Editor;
    editor.EdName1->setText(QStringLiteral("Probe vom Dienstag")); // an edit not saved yet
    const std::vector<QString> before = EditorState(editor);
    const fs::path names[] = {inp / "Brunnen\n6.sol", inp / "Brunnen\r6.sol", inp / "Alt\nNeu" / "Brunnen 6.sol"};
    for (const fs::path& name : names) {
        SCOPED_TRACE(name.string());
        fs::create_directories(name.parent_path());
        fs::copy_file(inp / "gw.sol", name);
        chosen = QString::fromStdString(name.string());
        messages.clear();
        w.BtOpenClick();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("holds a line break (\u21B5) in its name, which nerix cannot keep in its "
                                         "settings.\nThe water was not loaded"))
            << messages[0].toStdString();
        EXPECT_EQ(EditorState(editor), before);
    }
    // Saved under such a name: refused, nothing written, the water and its file kept.
    const fs::path broken = inp / "Brunnen\n7.sol";
    ScopedModalRunner save([&](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            fd->selectFile(QString::fromStdString(broken.string()));
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            messages << box->text();
        return int(QDialog::Accepted);
    });
    messages.clear();
    EXPECT_FALSE(editor.SaveSolution(1));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("The water was not saved; please choose another name."))
        << messages[0].toStdString();
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_EQ(EditorState(editor), before);
}

// A water file that the start (or any reload) cannot read leaves the editor without its analysis:
// a save proposes another name, and the refused file chosen all the same is refused.
TEST_F(RefusedOpen, AFileRefusedAtLoadingIsNeverSavedOver)
{
    const fs::path inp = DataDir() / "INP";
    const fs::path refused = inp / "Messung 3.sol";
    const std::string bytes = Refusals()[0].bytes;
    ASSERT_TRUE(WriteFileAtomic(refused.string(), bytes));
    {
        PAR par;
        par.SetStr("FILENAME", "Messung 3.sol");
    }
    messages.clear();
    std::unique_ptr<TFormMain> started;
    {
        ScopedModalRunner atStart([&](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                messages << box->text();
            return int(QDialog::Accepted);
        });
        started = std::make_unique<TFormMain>();
    }
    TFormMain& w = *started;
    ScopedModalRunner runner(Answer(w));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("line 3:\npH \"7,8\" is no number.")) << messages[0].toStdString();
    w.Editor->EdpH->setText("8"); // no decimal separator: the same on a German desktop
    w.Editor->Edpe->setText("4");

    // Proposed: a name of its own beside it.
    messages.clear();
    w.BtSaveClick();
    EXPECT_EQ(saved, QString::fromStdString((inp / "Messung 3_1.sol").string()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_TRUE(fs::exists(inp / "Messung 3_1.sol"));
    EXPECT_EQ(FileBytes(refused), bytes);

    // Chosen all the same: refused, nothing written, the file name kept.
    w.Editor->LoadSolution();
    {
        PAR par;
        par.SetStr("FILENAME", "Messung 3.sol");
    }
    w.Editor->LoadSolution();
    messages.clear();
    ScopedModalRunner choose([&](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            fd->selectFile(QString::fromStdString(refused.string()));
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            messages << box->text();
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(w.Editor->SaveSolution(1));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("\"Messung 3.sol\" could not be read when it was loaded"))
        << messages[0].toStdString();
    EXPECT_EQ(FileBytes(refused), bytes);
    EXPECT_EQ(PAR().Text("FILENAME"), "Messung 3.sol");
}

// A file refused at loading stays refused when a Start saves the edited water to its working copy and
// reloads it: the next save proposes another name, and choosing the refused file asks, naming it as
// the file that could not be read (No writes nothing; Replace writes it).
TEST_F(RefusedOpen, ARefusalLastsThroughTheWorkingCopyOfAStart)
{
    const StandardRunWindows before = SetStandardRunWindows(StartThatOnlySaves());

    const fs::path inp = DataDir() / "INP";
    const fs::path refused = inp / "Messung 4.sol";
    const std::string bytes = Refusals()[0].bytes; // decimal commas
    ASSERT_TRUE(WriteFileAtomic(refused.string(), bytes));
    {
        PAR par;
        par.SetStr("FILENAME", "Messung 4.sol");
    }
    std::unique_ptr<TFormMain> started;
    {
        ScopedModalRunner atStart([](QDialog&) { return int(QDialog::Accepted); });
        started = std::make_unique<TFormMain>();
    }
    TFormMain& w = *started;
    TFEdit& editor = *w.Editor;
    ScopedModalRunner runner(Answer(w));
    editor.EdpH->setText("8"); // numbers without a decimal separator: the same on a German desktop
    editor.Edpe->setText("4");
    editor.EcCa->setEditText("40");
    editor.EcChange(editor.EcCa);

    messages.clear();
    w.BtStartClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(PAR().Text("FILENAME"), "Messung 4.tmp.sol"); // the working copy, read back
    EXPECT_EQ(FileBytes(refused), bytes);

    saved.clear();
    w.BtSaveClick();
    EXPECT_EQ(saved, QString::fromStdString((inp / "Messung 4_1.sol").string()));
    EXPECT_EQ(FileBytes(refused), bytes);

    // The refused file chosen all the same: asked by name.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        QStringList asked;
        ScopedModalRunner choose([&](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                fd->selectFile(QString::fromStdString(refused.string()));
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                asked << box->text();
                return int(replace ? QMessageBox::Yes : QMessageBox::No);
            }
            return int(QDialog::Accepted);
        });
        editor.EcCa->setEditText("20");
        editor.EcChange(editor.EcCa);
        EXPECT_EQ(editor.SaveSolution(1), replace);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith("\"Messung 4.sol\" could not be read when it was loaded"))
            << asked[0].toStdString();
        EXPECT_TRUE(asked[0].contains("Replace \"Messung 4.sol\" all the same?")) << asked[0].toStdString();
        if (!replace) {
            EXPECT_EQ(FileBytes(refused), bytes);
        } else {
            EXPECT_NE(FileBytes(refused).find("Ca\t4.99002"), std::string::npos) << FileBytes(refused);
        }
    }
    SetStandardRunWindows(before);
}

// The reader refuses what the engine would read otherwise, but no example water that nerix writes:
// each, in either language and with the lists of a start, reads as its lines stand (every element
// line in the file's unit, pH, temperature and pe) and back from a file nerix writes of it.
TEST_F(RefusedOpen, EveryExampleWaterReadsAsItsLinesStand)
{
    TFormMain w; // the working database and the element, phase and exchange lists of a start
    const fs::path folder = root / "examples";
    for (const bool engl : {true, false}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteExampleFiles(engl, folder.string());
        WriteTestSolHaldeD(engl, folder.string());
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            ++files;
            ExpectWaterReadsBack(e.path());
            SOL water;
            ASSERT_EQ(water.ReadSolFile(e.path().string()), 1) << e.path();
            // The file's own lines, read word by word: "name number".
            std::vector<std::string> lines;
            ASSERT_TRUE(ReadTextLines(e.path().string(), lines));
            int unit = UNIT_MMOLL;
            size_t values = 0;
            for (const std::string& line : lines) {
                std::istringstream words(line);
                std::string name, number;
                words >> name >> number;
                if (name == "units")
                    unit = number == "mg/L" ? UNIT_MGL : number.rfind("mol/", 0) == 0 ? UNIT_MOLL : UNIT_MMOLL;
                double v = 0;
                if (number.empty() || !(std::istringstream(number) >> v))
                    continue;
                const std::string key = name == "pE" ? "pE" : name;
                if (key == "pH" || key == "temp" || key == "pE") {
                    EXPECT_DOUBLE_EQ(water.Const(key), v) << e.path() << " " << line;
                    ++values;
                } else if (water.HasName(PART_ELM, name)) {
                    EXPECT_NEAR(water.Elem(name, unit), v, v * 1e-9) << e.path() << " " << line;
                    ++values;
                }
            }
            EXPECT_GE(values, 2u) << e.path();
        }
        EXPECT_GE(files, 23u);
    }
}

// The temporary folder is cleared at every start: a water is not saved there, in either language.
TEST_F(RefusedOpen, ASaveIntoTheTemporaryFolderIsRefused)
{
    for (const bool engl : {true, false}) {
        ASSERT_TRUE(WriteFileAtomic((DataDir() / "INP" / "Brunnen 2.sol").string(),
                                    "SOLUTION 1\r\n\tpH\t7.5\r\n\tCa\t2\r\n\tCl\t4\r\nEND\r\n"));
        {
            PAR par;
            par.SetVal("ENGL", engl ? 1 : 0);
            par.SetStr("FILENAME", "Brunnen 2.sol");
        }
        const fs::path temp = DataDir() / "TEMP";
        messages.clear();
        ScopedModalRunner choose([&](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                fd->selectFile(QString::fromStdString((temp / "Brunnen.sol").string()));
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                messages << box->text();
            return int(QDialog::Accepted);
        });
        TFormMain w;
        w.Editor->EdName1->setText("Probe");
        EXPECT_FALSE(w.Editor->SaveSolution(1));
        ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
        const QString start = engl ? "\"Brunnen.sol\" would lie in the temporary folder "
                                   : "\"Brunnen.sol\" l\u00E4ge im tempor\u00E4ren Verzeichnis ";
        EXPECT_TRUE(messages[0].startsWith(start + QString::fromStdString(temp.string()))) << messages[0].toStdString();
        EXPECT_FALSE(fs::exists(temp / "Brunnen.sol"));
        EXPECT_EQ(PAR().Text("FILENAME"), "Brunnen 2.sol");
        EXPECT_EQ(w.Editor->EdName1->text(), "Probe");
    }
}

// The run computes the saved water: when the edits cannot be saved (a file name of 252 to 255
// bytes leaves no room for ".tmp.sol"), Start says so and computes nothing, instead of the water as
// it was before the edits.
TEST_F(RefusedOpen, AFailedSaveStopsTheRunThatNeededIt)
{
    std::vector<std::string> calls;
    struct Start : ChargeBalanceStep {
        std::vector<std::string>& calls;
        explicit Start(std::vector<std::string>& c) : calls(c) { }
        void BtRunClick() override { calls.push_back("start.run"); }
        void ShowModal() override { calls.push_back("start.shown"); }
        bool GoOn() const override { return false; }
    };
    StandardRunWindows fake;
    fake.chargeBalance = [&](QWidget*, const QRect&, const QString&) { return std::make_unique<Start>(calls); };
    fake.run = [](QWidget*, const RunWindowSwitches&) -> std::unique_ptr<RunStep> { return nullptr; };
    const StandardRunWindows saved = SetStandardRunWindows(fake);

    struct Case {
        size_t nameBytes;
        bool runs;
    };
    for (const Case c : {Case {255, false}, Case {252, false}, Case {247, true}}) {
        SCOPED_TRACE(c.nameBytes);
        const std::string name = std::string(c.nameBytes - 4, 'w') + ".sol";
        ASSERT_TRUE(WriteFileAtomic((DataDir() / "INP" / name).string(),
                                    "SOLUTION 1\r\n\tpH\t7.5\r\n\tCa\t2\r\n\tCl\t4\r\nEND\r\n"));
        {
            PAR par;
            par.SetStr("FILENAME", name);
        }
        calls.clear();
        messages.clear();
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                messages << box->text();
            return int(QDialog::Accepted);
        });
        TFormMain w;
        w.Editor->EcNa->setEditText("777"); // typed, not saved
        w.Editor->EcChange(w.Editor->EcNa);
        w.BtStartClick();
        if (c.runs) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
            EXPECT_EQ(calls, std::vector<std::string> {"start.shown"});
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith("The file could not be saved:")) << messages[0].toStdString();
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(PAR().Text("FILENAME"), name);
        }
    }
    SetStandardRunWindows(saved);
}

} // namespace
