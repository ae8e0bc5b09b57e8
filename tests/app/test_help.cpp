// The help window with its topics, the help-page addresses of every help-topic key in both
// languages (each names a page that ships with the program), and the about window's addresses.
#include "formhelp.h"
#include "forminfo.h"
#include "helppages.h"
#include "mainwin_fixture.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>

namespace {

// Records the addresses that would have opened in the browser.
class OpenedPages {
public:
    // Installs a recording opener through SetHelpOpener and keeps the opener that call returns, so
    // while this object lives each help address is appended to addresses instead of being opened.
    OpenedPages() : previous_(SetHelpOpener([this](const QString& a) { addresses.append(a); })) {}
    // Puts the kept opener back, so successive recorders unwind in reverse order and later tests
    // get the earlier opener again.
    ~OpenedPages() { SetHelpOpener(std::move(previous_)); }
    QStringList addresses;

private:
    // The opener that was in place before this recorder; the destructor moves it back.
    HelpOpener previous_;
};

// The file address of the HELP folder under NERIX_BUILD_DIR; each expected help address is this
// prefix followed by a path such as "/site/6.html".
QString BuildBase()
{
    return QUrl::fromLocalFile(QString(NERIX_BUILD_DIR) + "/HELP").toString();
}

// The help-topic keys in the order of their English page numbers.
const char* const kHelpKeys[25] = {
    "H_MAIN_EXMPL", "H_MAIN_MANUAL", "H_PHAS_TABL",  "H_TABM_STRUC", "H_TABM_RUNS",  "H_TABM_HARD", "H_TAB2_MOL",
    "H_TAB3_PHASE", "H_TAB3_DISS",   "H_TAB3_EXMPL", "H_CARB_PARAM", "H_CALC_PARAM", "H_CALC_EXMPL", "H_REAC_PARAM",
    "H_REAC_EXMPL", "H_REAC_LIST",   "H_REAC_OPEN",  "H_REAC_PHTAB", "H_PH_ADJUST",  "H_BUFF",       "H_CBE_DEF",
    "H_CBE_ADJ",    "H_SETT_EC",     "H_SETT_PHAS",  "H_SETT_REDOX"};

using HelpTest = FreshStart;

// Goes through all 25 keys in both languages: the English page is the key's position plus one
// (H_MAIN_EXMPL 1 to H_SETT_REDOX 25), and the German page is 101 plus the position (101 to 125).
TEST_F(HelpTest, EveryTopicKeyNamesAShippedPageInBothLanguages)
{
    for (bool engl : {true, false}) {
        SetEnglish(engl);
        for (int i = 0; i < 25; ++i) {
            SCOPED_TRACE(std::string(kHelpKeys[i]) + (engl ? " EN" : " DE"));
            // A new recorder and a new window for each key, so the one recorded address belongs to
            // this key's click alone.
            OpenedPages opened;
            TFormHelp help;
            AddHelpTopic(&help, 1, "English", "Deutsch", kHelpKeys[i]);
            EXPECT_EQ(help.P1->text(), engl ? "English" : "Deutsch");
            // Example: H_TABM_HARD is at index 5, which gives page 6 in English and 106 in German.
            const int page = engl ? i + 1 : 101 + i;
            EXPECT_EQ(help.P1->Tag, page);
            help.PClick(help.P1);
            ASSERT_EQ(opened.addresses.size(), 1);
            EXPECT_EQ(opened.addresses[0], BuildBase() + "/site/" + QString::number(page) + ".html");
            // The recorded file address is turned back into a local path, so the next check proves
            // the page is on disk and not only that the address is well formed.
            const QString file = QUrl(opened.addresses[0]).toLocalFile();
            EXPECT_TRUE(std::filesystem::is_regular_file(file.toStdString())) << file.toStdString();
        }
    }
}

// All five panels start hidden, and AddHelpTopic ignores panel numbers outside 1 to 5.
TEST_F(HelpTest, PanelsShowOnlyAddedTopicsAndTheLastCallForAPanelWins)
{
    TFormHelp help;
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(help.Panel(n)->isHidden());
    AddHelpTopic(&help, 1, "Charge Balance Error (CBE)", "Ionenbilanzfehler", "H_CBE_DEF");
    AddHelpTopic(&help, 2, "Charge Balance Adjustment", "Ladungsausgleich", "H_CBE_ADJ");
    AddHelpTopic(&help, 6, "outside", "außerhalb", "H_BUFF"); // no panel 6: nothing
    // Panel 0 is outside the range as well, so this call leaves every panel as it was.
    AddHelpTopic(&help, 0, "outside", "außerhalb", "H_BUFF");
    EXPECT_FALSE(help.P1->isHidden());
    EXPECT_FALSE(help.P2->isHidden());
    for (int n = 3; n <= 5; ++n)
        EXPECT_TRUE(help.Panel(n)->isHidden()) << n;
    // A second call for panel 2 replaces its caption and tag; H_BUFF is the 20th key, so its
    // English page is 20.
    AddHelpTopic(&help, 2, "Prepare Solutions", "Pufferlösungen", "H_BUFF");
    EXPECT_EQ(help.P2->text(), "Prepare Solutions");
    EXPECT_EQ(help.P2->Tag, 20);
    EXPECT_EQ(help.BtBack->text(), "<< &back");
    EXPECT_EQ(help.windowTitle(), "  Online Help");
    help.show();
    EXPECT_TRUE(help.grab().save(QString(NERIX_BUILD_DIR) + "/help_window.png"));
}

TEST_F(HelpTest, GermanPageIsNumberTwoTruncatedAndUnknownKeyGivesPageZero)
{
    {
        PAR par;
        // The first value is the English page (12) and the second is the German page (37.9), which
        // the test expects to be truncated to 37 and not rounded to 38.
        par.SetVal("H_BUFF", 12);
        par.SetVal2("H_BUFF", 37.9);
    }
    TFormHelp help;
    SetEnglish(false);
    AddHelpTopic(&help, 1, "Prepare Solutions", "Pufferlösungen", "H_BUFF");
    EXPECT_EQ(help.P1->Tag, 37);
    EXPECT_EQ(help.P1->text(), "Pufferlösungen");
    EXPECT_EQ(help.BtBack->text(), "<< &zurück");
    EXPECT_EQ(help.windowTitle(), "  Online-Hilfe");
    SetEnglish(true);
    AddHelpTopic(&help, 1, "Prepare Solutions", "Pufferlösungen", "H_BUFF");
    EXPECT_EQ(help.P1->Tag, 12);
    // A key that is not in the parameters gives tag 0, but the panel is still shown because it has
    // a caption.
    AddHelpTopic(&help, 2, "Nothing", "Nichts", "H_NO_SUCH_KEY");
    EXPECT_EQ(help.P2->Tag, 0);
    EXPECT_FALSE(help.P2->isHidden());
    // A topic without a caption in the language in use stays hidden.
    AddHelpTopic(&help, 3, "", "Nur deutsch", "H_BUFF");
    EXPECT_TRUE(help.P3->isHidden());
}

TEST_F(HelpTest, ClickingAPanelOpensItsPageAndBackOpensNothing)
{
    // The recorder is made outside both blocks, so it collects from both windows, and the count
    // staying at 1 shows that the back button opened nothing.
    OpenedPages opened;
    {
        TFormHelp help;
        AddHelpTopic(&help, 1, "Water Hardness", "Wasserhärte", "H_TABM_HARD");
        help.show();
        QTest::mouseClick(help.P1, Qt::LeftButton);
        EXPECT_FALSE(help.isVisible());
    }
    ASSERT_EQ(opened.addresses.size(), 1);
    // H_TABM_HARD is the sixth key, so its English page is 6.
    EXPECT_TRUE(opened.addresses[0].endsWith("/site/6.html"));
    {
        TFormHelp help;
        AddHelpTopic(&help, 1, "Water Hardness", "Wasserhärte", "H_TABM_HARD");
        help.show();
        help.BtBack->click();
        EXPECT_FALSE(help.isVisible());
    }
    EXPECT_EQ(opened.addresses.size(), 1);
}

// With TEST set to 1, the address starts with HelpTestServer instead of the build folder;
// H_SETT_EC is the 23rd key, which gives page 23.
TEST_F(HelpTest, TestModeUsesTheLocalTestServer)
{
    {
        PAR par;
        par.SetVal("TEST", 1);
    }
    OpenedPages opened;
    TFormHelp help;
    AddHelpTopic(&help, 1, "EC", "LF", "H_SETT_EC");
    help.PClick(help.P1);
    ASSERT_EQ(opened.addresses.size(), 1);
    EXPECT_EQ(opened.addresses[0], QString(HelpTestServer) + "/site/23.html");
}

// Manual and examples are the pages of H_MAIN_MANUAL and H_MAIN_EXMPL: 2 and 1 in English, 102 and
// 101 in German, and each language has its own home page under "/direct/".
TEST_F(HelpTest, AboutWindowAddressesInBothLanguages)
{
    struct Case {
        bool engl;
        const char* home;
        int manual, examples;
    } cases[] = {{true, "/direct/8.8.5_EN.html", 2, 1}, {false, "/direct/8.8.5_DE.html", 102, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engl ? "EN" : "DE");
        SetEnglish(c.engl);
        OpenedPages opened;
        TFormInfo info;
        EXPECT_EQ(info.Lvers->text(), "8.8.5");
        EXPECT_EQ(info.LbVERS->text(), "nerix version");
        EXPECT_EQ(info.BtEnd->text(), c.engl ? "<< &back" : "<< &zurück");
        EXPECT_EQ(info.LPhre1->text(), c.engl ? "Hydrochemistry." : "Hydrochemie.");
        // The order of the three clicks sets the order of the recorded addresses that the index
        // checks below rely on.
        info.BtHomeClick();
        info.BtManuClick();
        info.BtExmpClick();
        ASSERT_EQ(opened.addresses.size(), 3);
        EXPECT_EQ(opened.addresses[0], BuildBase() + c.home);
        EXPECT_EQ(opened.addresses[1], BuildBase() + "/site/" + QString::number(c.manual) + ".html");
        EXPECT_EQ(opened.addresses[2], BuildBase() + "/site/" + QString::number(c.examples) + ".html");
        // Every address, including the home page, must name a file that exists.
        for (const QString& a : opened.addresses)
            EXPECT_TRUE(std::filesystem::is_regular_file(QUrl(a).toLocalFile().toStdString())) << a.toStdString();
    }
}

TEST_F(HelpTest, AboutWindowGermanManualPageIsTruncatedAndEscCloses)
{
    {
        PAR par;
        par.SetVal("ENGL", 0);
        par.SetVal2("H_MAIN_MANUAL", 102.7);
    }
    TFormInfo info;
    // With ENGL at 0, the German value 102.7 of H_MAIN_MANUAL is truncated to page 102.
    EXPECT_EQ(info.ManualAddress(), BuildBase() + "/site/102.html");
    info.show();
    EXPECT_TRUE(info.Shape2->isHidden());
    EXPECT_TRUE(info.grab().save(QString(NERIX_BUILD_DIR) + "/about_window.png"));
    // An ordinary key leaves the window open, and only Escape closes it.
    QTest::keyClick(&info, Qt::Key_A);
    EXPECT_TRUE(info.isVisible());
    QTest::keyClick(&info, Qt::Key_Escape);
    EXPECT_FALSE(info.isVisible());
}

} // namespace
