// The mineral-phase settings window: the list it shows, ticks, sorting, saving for the program run
// and into the configuration list, the reset to the shipped list, leaving with and without saving,
// and the main window's command that reloads the editor. Every question and message is answered
// through the modal seam.
#include "fedit.h"
#include "formhelp.h"
#include "formmain.h"
#include "formphs.h"
#include "initsettings.h"
#include "mainwin_fixture.h"
#include "sdata.h"
#include "sol.h"
#include "sp.h"
#include "test_files.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The flag of every mineral of a list file, in file order.
std::vector<std::pair<std::string, int>> Flags(const fs::path& p)
{
    std::vector<std::pair<std::string, int>> out;
    for (const MineralRow& r : ReadMineralRows(p.string()))
        out.emplace_back(r.name, r.flag);
    return out;
}

int FlagOf(const std::vector<std::pair<std::string, int>>& flags, const std::string& name)
{
    for (const auto& [n, f] : flags)
        if (n == name)
            return f;
    return -1;
}

// The list lines its name and formula columns up with blanks: in the font the list resolves, every
// character of every row must start at a whole number of equal advances. This holds for any monospace
// font the desktop has; the font database's fixed-pitch flag does not (it calls Noto Sans Mono, whose
// characters are all equally wide, proportional).
void ExpectColumnsLineUp(const QListWidget& list)
{
    const QFontMetricsF fm(list.font());
    const qreal advance = fm.horizontalAdvance(QLatin1Char(' '));
    ASSERT_GT(advance, 0);
    for (int i = 0; i < list.count(); ++i) {
        const QString text = list.item(i)->text();
        for (int k = 1; k <= text.size(); ++k)
            ASSERT_NEAR(fm.horizontalAdvance(text.left(k)), k * advance, 0.25)
                << text.toStdString() << ": '" << text.at(k - 1).toLatin1() << "' at " << k - 1 << " in "
                << list.font().family().toStdString();
    }
}

QListWidgetItem* Item(TFormPhs& w, const std::string& name)
{
    const QString prefix = QString::fromStdString(name) + ' ';
    for (int i = 0; i < w.LBox->count(); ++i)
        if (w.LBox->item(i)->text().startsWith(prefix))
            return w.LBox->item(i);
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
}

void Tick(TFormPhs& w, const std::string& name, bool on)
{
    if (QListWidgetItem* item = Item(w, name))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool Ticked(TFormPhs& w, const std::string& name)
{
    QListWidgetItem* item = Item(w, name);
    return item && item->checkState() == Qt::Checked;
}

void Shot(QWidget* window, const std::string& name)
{
    const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
    fs::create_directories(dir);
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QString::fromStdString((dir / name).string())));
}

// Drives the window when it is shown and answers its questions in turn (OK when none is left);
// records the texts of its messages.
class PhasesUser {
public:
    explicit PhasesUser(std::function<void(TFormPhs&)> script = {})
        : script_(std::move(script)), runner_([this](QDialog& d) -> int {
              if (auto* phs = qobject_cast<TFormPhs*>(&d)) {
                  ++shown;
                  if (script_)
                      script_(*phs);
                  return phs->result();
              }
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  texts.push_back(box->text().toStdString());
                  footers.push_back(box->informativeText().toStdString());
                  if (answers.empty())
                      return QMessageBox::Ok;
                  const int a = answers.front();
                  answers.pop_front();
                  return a;
              }
              others.push_back(d.objectName().toStdString());
              return QDialog::Rejected;
          })
    {
    }
    int shown = 0;
    std::deque<int> answers;
    std::vector<std::string> texts, footers, others;

private:
    std::function<void(TFormPhs&)> script_;
    ScopedModalRunner runner_;
};

class PhasesWindow : public FreshStart {
protected:
    fs::path Tmp() const { return DataDir() / "TEMP"; }
    fs::path Config() const { return DataDir() / "CONFIG"; }
    fs::path WorkingList() const { return Tmp() / "phas.dat"; }
    fs::path ConfigList() const { return Config() / "phas.ini"; }
    fs::path WorkingCopy() const { return Config() / "phas.tmp"; }
    static std::string ShippedList() { return FileBytes(fs::path(NERIX_BUILD_DIR) / "LIB" / "phas.ini"); }
    // Whether the editor's water holds the phase as a main phase (ticked) or an extra one.
    static bool MainPhaseOfEditor(TFormMain& w, const std::string& name)
    {
        const SOL& sol = *w.Editor->Sol;
        for (int i = 0; i <= sol.LastIndex(PART_PHS); ++i)
            if (sol.NameAt(PART_PHS, i) == name)
                return i <= sol.LastMainIndex(PART_PHS);
        ADD_FAILURE() << name << " is no phase of the editor's water";
        return false;
    }
};

// A small working list of the program run, written as a start would leave it.
class PhasesFixture : public PhasesWindow {
protected:
    void SetUp() override
    {
        PhasesWindow::SetUp();
        ASSERT_TRUE(WriteFileAtomic(WorkingList().string(),
                                    "Calcite\t1\tdissolve_only\r\nGypsum\t2\r\naragonite\t1\r\nX(e)\t1\t-4.5\r\n"));
        before = FileBytes(WorkingList());
    }
    std::string before;
};

TEST_F(PhasesFixture, ShowsTheWorkingListWithFormulasAndTicks)
{
    TFormPhs w("[nerix_8.8.5]", nullptr);
    EXPECT_EQ(w.windowTitle(), "  Mineral Phases (total: 4)");
    ASSERT_EQ(w.LBox->count(), 4);
    EXPECT_EQ(w.LBox->item(0)->text(), "Calcite                  CaCO3");
    EXPECT_EQ(w.LBox->item(3)->text(), "X(e)                     0");
    EXPECT_TRUE(Ticked(w, "Calcite"));
    EXPECT_FALSE(Ticked(w, "Gypsum"));
    EXPECT_TRUE(fs::exists(WorkingCopy()));
    ExpectColumnsLineUp(*w.LBox);
    EXPECT_FALSE(w.ListChanged);
}

TEST_F(PhasesFixture, SavingWithoutChangeWritesNothingUnlessPermanent)
{
    {
        PhasesUser user;
        TFormPhs w("[nerix_8.8.5]", nullptr);
        w.BtSaveClick();
        EXPECT_EQ(user.texts, std::vector<std::string>{"There are no changes to be saved."});
        EXPECT_EQ(FileBytes(WorkingList()), before);
        EXPECT_FALSE(fs::exists(ConfigList()));
        EXPECT_FALSE(w.ListChanged);
    }
    PhasesUser user;
    TFormPhs w("[nerix_8.8.5]", nullptr);
    w.ChSave->setChecked(true);
    w.BtSaveClick();
    EXPECT_EQ(user.texts, std::vector<std::string>{"Mineral List was permanently saved."});
    EXPECT_EQ(user.footers, std::vector<std::string>{"It can be unset at any time by the 'Reset' button."});
    const std::string saved = "// [nerix_8.8.5] MODIFIED\r\nCalcite\t\t1\t\r\nGypsum\t\t2\t\r\naragonite\t\t1\t\r\n"
                              "X(e)\t\t1\t-4.5\t\r\n";
    EXPECT_EQ(FileBytes(WorkingList()), saved);
    EXPECT_EQ(FileBytes(ConfigList()), saved);
    EXPECT_TRUE(w.ListChanged);
    EXPECT_EQ(w.windowTitle(), "  Mineral Phases [list is saved]");
}

TEST_F(PhasesFixture, TicksInTheSortedListAreSavedInFileOrder)
{
    PhasesUser user;
    TFormPhs w("[nerix_8.8.5]", nullptr);
    w.ChSort->setChecked(true);
    w.ChSortClick();
    ASSERT_EQ(w.LBox->count(), 4);
    EXPECT_TRUE(w.LBox->item(0)->text().startsWith("aragonite "));
    EXPECT_TRUE(w.LBox->item(1)->text().startsWith("Calcite "));
    EXPECT_TRUE(w.LBox->item(2)->text().startsWith("Gypsum "));
    Tick(w, "Gypsum", true);
    Tick(w, "aragonite", false);
    EXPECT_EQ(w.windowTitle(), "  Mineral Phases [modified]");
    EXPECT_TRUE(w.ListChanged);
    // Back to file order: the ticks shown stay.
    w.ChSort->setChecked(false);
    w.ChSortClick();
    EXPECT_TRUE(w.LBox->item(0)->text().startsWith("Calcite "));
    EXPECT_TRUE(Ticked(w, "Gypsum"));
    EXPECT_FALSE(Ticked(w, "aragonite"));
    w.ChSort->setChecked(true);
    w.ChSortClick();
    w.BtSaveClick();
    EXPECT_EQ(user.texts, std::vector<std::string>{"Mineral List was saved."});
    EXPECT_EQ(user.footers, std::vector<std::string>{"Changes remain valid until program exit."});
    EXPECT_EQ(FileBytes(WorkingList()), "// [nerix_8.8.5] MODIFIED\r\nCalcite\t\t1\t\r\nGypsum\t\t1\t\r\naragonite\t\t2\t\r\n"
                                    "X(e)\t\t1\t-4.5\t\r\n");
    EXPECT_FALSE(fs::exists(ConfigList()));
}

TEST_F(PhasesFixture, LeavingAfterATickAsksWhetherToSave)
{
    struct Case {
        int answer;
        bool closed;
        bool saved;
    } cases[] = {{QMessageBox::Cancel, false, false}, {QMessageBox::No, true, false}, {QMessageBox::Yes, true, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(WorkingList().string(), before));
        PhasesUser user;
        user.answers = {c.answer};
        TFormPhs w("[nerix_8.8.5]", nullptr);
        w.show();
        Tick(w, "Gypsum", true);
        w.BtEndClick();
        ASSERT_FALSE(user.texts.empty());
        EXPECT_EQ(user.texts[0], "Save changes ?");
        EXPECT_EQ(w.isVisible(), !c.closed) << c.answer;
        EXPECT_EQ(fs::exists(WorkingCopy()), !c.closed) << c.answer;
        EXPECT_EQ(FlagOf(Flags(WorkingList()), "Gypsum"), c.saved ? 1 : 2) << c.answer;
        if (!c.closed) {
            EXPECT_TRUE(Ticked(w, "Gypsum")); // the window keeps its ticks
        }
        EXPECT_TRUE(w.ListChanged);
    }
}

TEST_F(PhasesFixture, TheCloseBoxDiscardsTicksButReportsTheChange)
{
    PhasesUser user;
    TFormPhs w("[nerix_8.8.5]", nullptr);
    w.show();
    Tick(w, "Gypsum", true);
    w.close();
    EXPECT_TRUE(user.texts.empty()); // no question
    EXPECT_EQ(FileBytes(WorkingList()), before);
    EXPECT_FALSE(fs::exists(WorkingCopy()));
    EXPECT_TRUE(w.ListChanged);
}

TEST_F(PhasesFixture, AListThatCannotBeWrittenIsReportedAndNothingIsTaken)
{
    struct Case {
        fs::path list; // cannot be replaced: a folder stands in its place
        bool permanent;
    };
    const Case cases[] = {{WorkingCopy(), false}, {WorkingList(), false}, {ConfigList(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.string());
        ASSERT_TRUE(WriteFileAtomic(WorkingList().string(), before));
        PhasesUser user;
        TFormPhs w("[nerix_8.8.5]", nullptr);
        Tick(w, "Gypsum", true);
        w.ChSave->setChecked(c.permanent);
        fs::remove(c.list);
        fs::create_directory(c.list);
        w.BtSaveClick();
        ASSERT_EQ(user.texts.size(), 1u);
        EXPECT_EQ(user.texts[0], "The mineral list could not be written:");
        EXPECT_EQ(user.footers[0], c.list.string());
        // The list of the runs changes only when it was written before the failure.
        if (c.list != WorkingList()) {
            EXPECT_EQ(FileBytes(WorkingList()), c.permanent ? "// [nerix_8.8.5] MODIFIED\r\nCalcite\t\t1\t\r\nGypsum\t\t1\t\r\n"
                                                          "aragonite\t\t1\t\r\nX(e)\t\t1\t-4.5\t\r\n"
                                                        : before);
        }
        EXPECT_EQ(w.windowTitle(), "  Mineral Phases [modified]");
        w.close();
        fs::remove(c.list);
    }
}

TEST_F(PhasesFixture, CaptionsAndHelpInBothLanguages)
{
    for (bool engl : {true, false}) {
        {
            PAR par;
            par.SetVal("ENGL", engl ? 1 : 0);
        }
        std::vector<std::string> helpTopics;
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* help = qobject_cast<TFormHelp*>(&d))
                for (int n = 1; n <= 2; ++n)
                    helpTopics.push_back(help->Panel(n)->text().toStdString());
            return int(QDialog::Rejected);
        });
        TFormPhs w("[nerix_8.8.5]", nullptr);
        EXPECT_EQ(w.windowTitle(), engl ? "  Mineral Phases (total: 4)" : "  Mineralphasen (total: 4)");
        EXPECT_EQ(w.L2->text(), engl ? "solid phases" : "Festphasen");
        EXPECT_EQ(w.BtEnd->text(), engl ? "<< &Back" : "<< &Zurück");
        EXPECT_EQ(w.ChSave->text(), engl ? " save changes permanently " : " Änderung dauerhaft speichern ");
        EXPECT_EQ(w.ChSave->geometry().right() + 1, 445);
        EXPECT_EQ(w.ChSave->width(), engl ? 219 : 233);
        w.BtHelpClick();
        const std::vector<std::string> topics =
            engl ? std::vector<std::string>{"Configure mineral list", "Table of Solubility Products"}
                 : std::vector<std::string>{"Konfiguration Mineralliste", "Tabelle der Löslichkeitsprodukte"};
        EXPECT_EQ(helpTopics, topics);
        Shot(&w, engl ? "formphs_en.png" : "formphs_de.png");
    }
}

// ---- The real list, from the main window ------------------------------------------------------

TEST_F(PhasesWindow, ListRoundTripsThroughTheWindowAndTheEditorTakesIt)
{
    TFormMain w;
    const std::string startList = FileBytes(WorkingList());
    const auto startFlags = Flags(WorkingList());
    ASSERT_GT(startFlags.size(), 50u);
    ASSERT_EQ(FlagOf(startFlags, "Calcite"), 1);
    // A mineral that the shipped list leaves unticked.
    std::string extra;
    for (const auto& [n, f] : startFlags)
        if (f == 2 && SP::IsTableName(PART_PHS, n)) {
            extra = n;
            break;
        }
    ASSERT_FALSE(extra.empty());
    EXPECT_TRUE(MainPhaseOfEditor(w, "Calcite"));
    EXPECT_FALSE(MainPhaseOfEditor(w, extra));

    {
        PhasesUser user([&](TFormPhs& phs) {
            EXPECT_FALSE(w.EditorArea->isVisible());
            EXPECT_FALSE(w.BtStart->isEnabled());
            phs.ChSort->setChecked(true);
            phs.ChSortClick();
            Tick(phs, "Calcite", false);
            Tick(phs, extra, true);
            Shot(&phs, "formphs_list.png");
            phs.BtSaveClick();
            phs.BtEndClick();
        });
        w.MenuPHSClick();
        EXPECT_EQ(user.shown, 1);
        EXPECT_EQ(user.texts, std::vector<std::string>{"Mineral List was saved."});
    }
    // The working list holds the new ticks in the old order; the configuration list is untouched.
    const auto saved = Flags(WorkingList());
    ASSERT_EQ(saved.size(), startFlags.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].first, startFlags[i].first);
        const int expected = saved[i].first == "Calcite" ? 2 : saved[i].first == extra ? 1 : startFlags[i].second;
        EXPECT_EQ(saved[i].second, expected) << saved[i].first;
    }
    EXPECT_EQ(FileBytes(ConfigList()).rfind("// [nerix_8.8.5]\r\n", 0), 0u);
    EXPECT_FALSE(fs::exists(WorkingCopy()));
    // The editor took the list: the window is back, Calcite is an extra phase of the water now.
    EXPECT_TRUE(w.BtStart->isEnabled());
    EXPECT_FALSE(w.EditorArea->isHidden());
    EXPECT_FALSE(MainPhaseOfEditor(w, "Calcite"));
    EXPECT_TRUE(MainPhaseOfEditor(w, extra));

    // Reopened, the window shows the saved ticks; the reset brings back the shipped list.
    {
        PhasesUser user([&](TFormPhs& phs) {
            EXPECT_FALSE(Ticked(phs, "Calcite"));
            EXPECT_TRUE(Ticked(phs, extra));
            phs.BtResetClick();
            EXPECT_TRUE(Ticked(phs, "Calcite"));
            EXPECT_FALSE(Ticked(phs, extra));
            EXPECT_EQ(phs.windowTitle(), "  Mineral Phases [default list]");
            phs.BtEndClick();
        });
        user.answers = {QMessageBox::Yes};
        w.MenuPHSClick();
        EXPECT_EQ(user.texts, (std::vector<std::string>{"Reset to default values ?", "Done: Reset to default mineral list."}));
    }
    EXPECT_EQ(FileBytes(ConfigList()), "// [nerix_8.8.5]\r\n" + ShippedList());
    // The working list is the shipped list as the start builds it: only minerals the database defines.
    EXPECT_EQ(FileBytes(WorkingList()), startList);
    EXPECT_TRUE(MainPhaseOfEditor(w, "Calcite"));
}

TEST_F(PhasesWindow, APermanentlySavedListIsTheWorkingListOfTheNextStart)
{
    std::string extra;
    {
        TFormMain w;
        for (const auto& [n, f] : Flags(WorkingList()))
            if (f == 2 && SP::IsTableName(PART_PHS, n)) {
                extra = n;
                break;
            }
        PhasesUser user([&](TFormPhs& phs) {
            Tick(phs, "Gypsum", false);
            Tick(phs, extra, true);
            phs.ChSave->setChecked(true);
            phs.BtSaveClick();
            phs.BtEndClick();
        });
        w.MenuPHSClick();
        EXPECT_EQ(user.texts, std::vector<std::string>{"Mineral List was permanently saved."});
        w.close();
    }
    EXPECT_EQ(FileBytes(ConfigList()).rfind("// [nerix_8.8.5] MODIFIED\r\n", 0), 0u);

    // The next start of nerix.
    InitSettings(NERIX_BUILD_DIR);
    {
        TFormMain w;
        const auto flags = Flags(WorkingList());
        EXPECT_EQ(FlagOf(flags, "Gypsum"), 2);
        EXPECT_EQ(FlagOf(flags, extra), 1);
        EXPECT_EQ(FlagOf(flags, "Calcite"), 1);
        EXPECT_FALSE(MainPhaseOfEditor(w, "Gypsum"));
        // Reset still brings back the shipped list, for this start and the next.
        PhasesUser user([](TFormPhs& phs) {
            phs.BtResetClick();
            phs.BtEndClick();
        });
        user.answers = {QMessageBox::Yes};
        w.MenuPHSClick();
        EXPECT_EQ(FlagOf(Flags(WorkingList()), "Gypsum"), 1);
        w.close();
    }
    InitSettings(NERIX_BUILD_DIR);
    TFormMain w;
    EXPECT_EQ(FileBytes(ConfigList()), "// [nerix_8.8.5]\r\n" + ShippedList());
    EXPECT_EQ(FlagOf(Flags(WorkingList()), "Gypsum"), 1);
    EXPECT_EQ(FlagOf(Flags(WorkingList()), extra), 2);
}

TEST_F(PhasesWindow, ResetWritesOnlyTheMineralsThatTheWorkingDatabaseDefines)
{
    {
        PAR par;
        par.SetVal("DB_ADD_MET", 0); // a database without the metals add-on lacks some shipped minerals
    }
    TFormMain w;
    const std::string startList = FileBytes(WorkingList());
    const size_t shipped = ReadMineralRows((fs::path(NERIX_BUILD_DIR) / "LIB" / "phas.ini").string()).size();
    const size_t defined = Flags(WorkingList()).size();
    ASSERT_LT(defined, shipped);
    size_t shown = 0;
    PhasesUser user([&](TFormPhs& phs) {
        Tick(phs, "Calcite", false);
        phs.BtSaveClick();
        phs.BtResetClick();
        shown = static_cast<size_t>(phs.LBox->count());
        phs.BtEndClick();
    });
    user.answers = {QMessageBox::Ok, QMessageBox::Yes};
    w.MenuPHSClick();
    EXPECT_EQ(FileBytes(WorkingList()), startList);
    EXPECT_EQ(shown, defined);
    EXPECT_EQ(FileBytes(ConfigList()), "// [nerix_8.8.5]\r\n" + ShippedList());
}

// The rows of a table part of the last run, by their first field.
std::map<std::string, std::vector<std::string>> TablePart(const fs::path& path)
{
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> lines;
    ReadTextLines(path.string(), lines);
    for (const std::string& line : lines) {
        std::vector<std::string> fields = SplitFields(line);
        if (!fields.empty())
            rows.emplace(fields[0], fields);
    }
    return rows;
}

TEST_F(PhasesWindow, TicksDecideWhichMineralsReactInTheNextRunAndEveryIndexStaysListed)
{
    {
        PAR par;
        par.SetStr("FILENAME", "gw.sol");
    }
    TFormMain w;
    auto run = [&] {
        ModalLog log; // the batch run answers its own windows
        w.BatchRun = true;
        w.BtStartClick();
        w.BatchRun = false;
        return std::pair{TablePart(Tmp() / "wa3.pun"), TablePart(Tmp() / "wa7.pun")};
    };
    // The groundwater is supersaturated with iron(III) hydroxide and hematite. With the shipped
    // list the hydroxide precipitates and output 2 ends at equilibrium with it; hematite, an extra
    // phase, only shows its index.
    auto [amounts, indices] = run();
    ASSERT_TRUE(indices.count("Fe(OH)3(a)") && indices.count("Hematite"));
    EXPECT_TRUE(amounts.count("Fe(OH)3(a)"));
    EXPECT_FALSE(amounts.count("Hematite"));
    EXPECT_GT(std::stod(indices["Fe(OH)3(a)"][3]), 0.1); // output 1
    EXPECT_NEAR(std::stod(indices["Fe(OH)3(a)"][4]), 0.0, 1e-3);
    EXPECT_GT(std::stod(indices["Hematite"][4]), 1.0);
    const std::string inputIndex = indices["Fe(OH)3(a)"][2];

    PhasesUser user([](TFormPhs& phs) {
        Tick(phs, "Fe(OH)3(a)", false);
        Tick(phs, "Hematite", true);
        phs.BtSaveClick();
        phs.BtEndClick();
    });
    w.MenuPHSClick();
    std::tie(amounts, indices) = run();
    ASSERT_TRUE(indices.count("Fe(OH)3(a)") && indices.count("Hematite"));
    EXPECT_FALSE(amounts.count("Fe(OH)3(a)"));
    EXPECT_EQ(indices["Fe(OH)3(a)"][2], inputIndex);
    EXPECT_TRUE(amounts.count("Hematite"));
    EXPECT_NEAR(std::stod(indices["Hematite"][4]), 0.0, 1e-3);
}
} // namespace
