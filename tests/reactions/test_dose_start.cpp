// The water a dose starts from. A karst water typed as pH 7.20 whose charge is out by several per
// cent goes through the real windows: the target-pH dialog (NaOH to pH 9.0; NaOH to 8.2 and HCl to
// 8.0, between the analysed pH and the one the balance on pH gives) and "Reac" (1 mmol/L NaOH), each
// with "Check charge balance before reaction" ticked and the charge window answered as offered, on
// pH, on Cl and with no balance. A run from a balanced water starts every figure from that water and
// names it: the dosage heading from its pH, a sentence with the balance and the analysed pH under the
// dosage, under Reac's result and under a refusal. The doses, the start pH and Reac's pH are checked
// against engine runs written by hand.
#include "../app/mainwin_fixture.h"
#include "../engine/case_compare.h"

#include "fedit.h"
#include "fi1.h"
#include "fi2.h"
#include "fmmsg.h"
#include "formadd.h"
#include "formmain.h"
#include "formph.h"
#include "formruna.h"
#include "formstart.h"
#include "phre.h"
#include "phre33.h"
#include "runcomposer.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The karst water in mmol/L: 6.9 meq/L of cations against 6.1 of anions at pH 7.20.
const char* const KarstTotals[][2] = {{"Ca", "2.95"}, {"Mg", "0.45"},   {"Na", "0.4"},  {"K", "0.04"},
                                      {"Cl", "0.45"}, {"S(6)", "0.22"}, {"C(4)", "6.1"}};

std::string KarstFile()
{
    std::string s =
        "SOLUTION 1 # karst water\r\n#name1\t0\t\"karst water\"\r\n#---------------------------------\r\n"
        "\tunits\tmmol/L\t#ON\r\n\ttemp \t10\r\n\tpH   \t7.2\r\n#---------------------------------\r\n";
    for (const auto& t : KarstTotals)
        s += std::string(t[0]) + "\t" + t[1] + "\r\n";
    return s + "#---------------------------------\r\nEND\r\n";
}

// A plain engine run of the karst water written by hand: its charge balanced on `charge` ("pH", an
// element, or empty for none), then `step` (an EQUILIBRIUM_PHASES or REACTION block, or nothing).
// Returns the last selected-output line's value of `column`.
double EngineFigure(const std::string& charge, const std::string& step, const char* column)
{
    std::string input =
        "SELECTED_OUTPUT\n\t-high_precision true\n\t-e Fix_H\n"
        "PHASES\n  Fix_H\n\tH+ = H+\n\tlog_k\t0.0\n"
        "SOLUTION 1\n\tunits mmol/kgw\n\ttemp 10\n\tpH 7.2";
    input += charge == "pH" ? " charge\n" : "\n";
    for (const auto& t : KarstTotals)
        input += std::string("\t") + t[0] + " " + t[1] + (charge == t[0] ? " charge\n" : "\n");
    input += step + "END\n";
    const int id = CreateIPhreeqc();
    EXPECT_EQ(LoadDatabase(id, PHRE::DatabasePath.c_str()), 0) << PHRE::DatabasePath;
    EXPECT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
    const auto head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
    const auto last = casecmp::SplitTabs(GetSelectedOutputStringLine(id, GetSelectedOutputStringLineCount(id) - 1));
    const auto col = std::find(head.begin(), head.end(), column);
    double v = NAN;
    if (col != head.end() && size_t(col - head.begin()) < last.size())
        v = std::stod(last[col - head.begin()]);
    DestroyIPhreeqc(id);
    return v;
}

// The charge window's answers.
enum class Balance { AsOffered, OnPh, OnCl, None };

struct Seen {
    std::vector<std::string> windows;
    QString offered;            // the balance the charge window offered
    QString heading, mM, start; // the dosage frame: heading, dose in mM, the sentence on the start
    bool startShown = false;
    QString refusal;   // the message frame's lines of a refused run
    QString reacStart; // the result frame of "Reac": the sentence on the start
    bool reacStartShown = false;
    double dose = 0, reacPh = 0;
};

// The sentence on a balanced start as the windows must word it, with the pH shown (text).
QString StartSentence(bool german, const char* balance, const QString& ph)
{
    const QString analysed = german ? QStringLiteral("7,20") : QStringLiteral("7.20");
    if (ph == analysed)
        return (german ? QStringLiteral("Start: das Wasser nach Ladungsausgleich mit %1, pH %2 wie analysiert.")
                       : QStringLiteral("Start: the water after its charge balance with %1, pH %2 as analysed."))
            .arg(QString::fromLatin1(balance), ph);
    return (german ? QStringLiteral("Start: das Wasser nach Ladungsausgleich mit %1, pH %2 (analysiert: pH %3).")
                   : QStringLiteral("Start: the water after its charge balance with %1, pH %2 (analysed: pH %3)."))
        .arg(QString::fromLatin1(balance), ph, analysed);
}

// The figure after `before` in a text.
QString FigureAfter(const QString& text, const QString& before)
{
    const int at = text.indexOf(before);
    if (at < 0)
        return {};
    QString number = text.mid(at + before.size()).section(QLatin1Char(' '), 0, 0);
    while (!number.isEmpty() && !number.back().isDigit())
        number.chop(1);
    return number;
}

// A figure of a text, a decimal comma read as a point.
double Number(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace

class DoseStart : public FreshStart {
protected:
    QString initialPh_; // the target-pH dialog's "Initial pH" as the last command showed it

    void SetUp() override
    {
        FreshStart::SetUp();
        ASSERT_TRUE(WriteFileAtomic((fs::path(Str("DIR_INP")) / "karst.sol").string(), KarstFile()));
        // The working database, which the hand-written runs use too: built by the main window,
        // named by an engine instance.
        TFormMain w;
        NewEngine();
    }

    void Answer(TFormStart& start, Balance b, Seen& seen)
    {
        start.show();
        QApplication::processEvents();
        seen.offered = start.Cchrg->isChecked() ? start.CBchrg->currentText() : QStringLiteral("no");
        if (b == Balance::OnPh || b == Balance::OnCl) {
            start.Cchrg->setChecked(true);
            start.CchrgClick();
            const int i = start.CBchrg->findText(b == Balance::OnPh ? QStringLiteral("pH") : QStringLiteral("Cl"));
            ASSERT_GE(i, 0);
            start.CBchrg->setCurrentIndex(i);
        } else if (b == Balance::None) {
            start.Cchrg->setChecked(false);
            start.CchrgClick();
        }
        start.BtRunClick();
    }

    // The command (target-pH dialog or Reac) with the charge window answered as b.
    Seen Run(bool german, Balance b, const std::function<void(QDialog&)>& dialog,
             const std::function<void(TFormMain&)>& command)
    {
        const QLocale old;
        if (german)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            PAR par;
            par.SetVal("ENGL", german ? 0 : 1);
            par.SetStr("FILENAME", "karst.sol");
        }
        Seen seen;
        {
            TFormMain w;
            w.Editor->LoadSolution();
            ScopedModalRunner runner([&](QDialog& d) -> int {
                seen.windows.push_back(d.metaObject()->className());
                if (qobject_cast<TFormPh*>(&d) || qobject_cast<TFormAdd*>(&d)) {
                    d.show();
                    dialog(d);
                    return QDialog::Accepted;
                }
                if (auto* start = qobject_cast<TFormStart*>(&d)) {
                    Answer(*start, b, seen);
                    return QDialog::Accepted;
                }
                if (auto* run = qobject_cast<TFormRunA*>(&d)) {
                    run->show();
                    QApplication::processEvents();
                    seen.dose = run->Dosage();
                    if (TFMsg* msg = run->MessageFrame(); msg && msg->isVisibleTo(run))
                        seen.refusal = msg->L1->text() + QLatin1Char('\n') + msg->L2->text();
                    if (TFI2* f = run->DosageFrame()) {
                        seen.heading = f->LpH->text();
                        seen.mM = f->LRea1->text();
                        seen.start = f->LStart->text();
                        seen.startShown = f->LStart->isVisibleTo(f);
                    }
                    if (TFI1* f = run->ResultFrame()) {
                        seen.reacStart = f->LStart->text();
                        seen.reacStartShown = f->LStart->isVisibleTo(f);
                        seen.reacPh = run->Records()[1]->Const("pH");
                    }
                    const std::string name = std::string("dose_start_") + seen.windows.front()
                        + (german ? "_de_" : "_en_") + std::to_string(int(b))
                        + (seen.refusal.isEmpty() ? "" : "_refused");
                    const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
                    fs::create_directories(dir);
                    run->grab().save(QString::fromStdString((dir / (name + ".png")).string()));
                    run->BtBackClick();
                    return QDialog::Accepted;
                }
                return QDialog::Rejected;
            });
            command(w);
        }
        QLocale::setDefault(old);
        return seen;
    }

    Seen Target(bool german, Balance b, const char* target, bool acid = false)
    {
        return Run(
            german, b,
            [&](QDialog& d) {
                auto& ph = static_cast<TFormPh&>(d);
                if (acid) {
                    ph.SetDirection(1);
                    ph.RGClick();
                }
                ph.CBname->setCurrentIndex(ph.CBname->findText(acid ? QStringLiteral("HCl") : QStringLiteral("NaOH")));
                QString typed = QString::fromLatin1(target);
                if (german)
                    typed.replace(QLatin1Char('.'), QLatin1Char(','));
                ph.CBpH->setEditText(typed);
                ph.ChChrg->setChecked(true);
                initialPh_ = ph.L0->text();
                ph.BtRunClick();
            },
            [](TFormMain& w) { w.MenuPHClick(); });
    }

    Seen Reac(bool german, Balance b)
    {
        return Run(
            german, b,
            [&](QDialog& d) {
                auto& add = static_cast<TFormAdd&>(d);
                add.CBnam[1]->setCurrentIndex(add.CBnam[1]->findText(QStringLiteral("NaOH")));
                add.CbW[1]->setEditText(german ? QStringLiteral("1,0") : QStringLiteral("1.0"));
                add.ChChrg->setChecked(true);
                add.BtRunClick();
            },
            [](TFormMain& w) { w.BtReacClick(); });
    }
};

// Every charge choice, English and German: the dose to pH 9.0 and its heading, and the pH of Reac,
// each from the water the run started from, which a balanced run names.
TEST_F(DoseStart, EveryTextNamesTheWaterTheRunStartsFrom)
{
    const double onPh = EngineFigure("pH", "", "pH");
    ASSERT_GT(onPh, 7.5) << "the balance on pH moves the karst water's pH";
    const char* const fixH = "EQUILIBRIUM_PHASES\t1\n\tFix_H\t-9.0\tNaOH\n";
    const char* const reac = "REACTION 1\n\tNaOH 1.0\n\t0.001\n";
    const struct {
        Balance b;
        const char* charge; // as the hand-written run balances it
        const char* shown;  // as the sentence names it
    } cases[] = {{Balance::AsOffered, "pH", "pH"},
                 {Balance::OnPh, "pH", "pH"},
                 {Balance::OnCl, "Cl", "Cl"},
                 {Balance::None, "", ""}};
    for (const bool german : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(german ? "German, " : "English, ") + "balance " + std::to_string(int(c.b)));
            const double startPh = c.charge == std::string("pH") ? onPh : 7.2;
            const QString from = german ? QStringLiteral("von pH ") : QStringLiteral("from pH ");

            const Seen dose = Target(german, c.b, "9.0");
            ASSERT_EQ(dose.windows, (std::vector<std::string> {"TFormPh", "TFormStart", "TFormRunA"}))
                << dose.refusal.toStdString();
            if (c.b == Balance::AsOffered) {
                EXPECT_EQ(dose.offered, "pH"); // the karst water's error is well beyond the tolerance
            }
            const double expected = -1000 * EngineFigure(c.charge, fixH, "d_Fix_H");
            EXPECT_NEAR(dose.dose / expected, 1, 0.01) << dose.dose << " against " << expected;
            // The heading starts from the start water's pH (the hand-written run's within its last
            // digit), and the sentence names the same figure.
            const QString ph = FigureAfter(dose.heading, from);
            EXPECT_NEAR(Number(ph), startPh, 0.006) << dose.heading.toStdString();
            EXPECT_EQ(dose.heading.toStdString(),
                      (german ? QStringLiteral("Zugabemenge für Neutralisation von pH %1 auf 9,00:")
                              : QStringLiteral("Dosage required to neutralize from pH %1 to 9.00:"))
                          .arg(ph)
                          .toStdString());
            const QString sentence = *c.charge ? StartSentence(german, c.shown, ph) : QString();
            EXPECT_EQ(dose.startShown, !sentence.isEmpty());
            EXPECT_EQ(dose.start.toStdString(), sentence.toStdString());

            const Seen r = Reac(german, c.b);
            ASSERT_EQ(r.windows, (std::vector<std::string> {"TFormAdd", "TFormStart", "TFormRunA"}))
                << r.refusal.toStdString();
            EXPECT_NEAR(r.reacPh, EngineFigure(c.charge, reac, "pH"), 0.01);
            EXPECT_EQ(r.reacStartShown, !sentence.isEmpty());
            EXPECT_EQ(r.reacStart.toStdString(), sentence.toStdString());
        }
    }
}

// Targets between the analysed 7.20 and the pH that the balance on pH gives: NaOH to 8.2 is refused,
// naming that pH, the balance and the analysed pH; HCl to 8.0 is dosed from the balanced water (the
// dialog, which shows the analysed pH and says so, lets it pass); with no balance NaOH to 8.2 is
// dosed from 7.20.
TEST_F(DoseStart, TargetsBetweenTheAnalysedAndTheBalancedPh)
{
    const double onPh = EngineFigure("pH", "", "pH");
    ASSERT_GT(onPh, 8.25);
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        const Seen refused = Target(german, Balance::AsOffered, "8.2");
        ASSERT_EQ(refused.windows, (std::vector<std::string> {"TFormPh", "TFormStart", "TFormRunA"}));
        const QString ph = FigureAfter(refused.refusal, QStringLiteral("pH, pH "));
        EXPECT_NEAR(Number(ph), onPh, 0.006) << refused.refusal.toStdString();
        const QString sentence = StartSentence(german, "pH", ph);
        EXPECT_TRUE(refused.refusal.endsWith(QLatin1Char('\n') + sentence)) << refused.refusal.toStdString();
        EXPECT_EQ(refused.dose, 0);

        // The dialog says its pH is the analysed one, and lets a target between the analysed and
        // the balanced pH pass to the run window.
        EXPECT_EQ(initialPh_,
                  german ? QStringLiteral("Start-pH: 7,20 (analysiert)")
                         : QStringLiteral("Initial pH: 7.20 (analysed)"));
        const Seen acidified = Target(german, Balance::AsOffered, "8.0", true);
        ASSERT_EQ(acidified.windows, (std::vector<std::string> {"TFormPh", "TFormStart", "TFormRunA"}));
        EXPECT_EQ(acidified.heading.toStdString(),
                  (german ? QStringLiteral("Zugabemenge für Ansäuerung von pH %1 auf 8,00:")
                          : QStringLiteral("Dosage required to acidify from pH %1 to 8.00:"))
                      .arg(ph)
                      .toStdString());
        EXPECT_EQ(acidified.start.toStdString(), sentence.toStdString());
        const double hcl = -1000 * EngineFigure("pH", "EQUILIBRIUM_PHASES\t1\n\tFix_H\t-8.0\tHCl\n", "d_Fix_H");
        EXPECT_NEAR(acidified.dose / hcl, 1, 0.01) << acidified.dose << " against " << hcl;

        const Seen dosed = Target(german, Balance::None, "8.2");
        ASSERT_EQ(dosed.windows, (std::vector<std::string> {"TFormPh", "TFormStart", "TFormRunA"}));
        EXPECT_TRUE(dosed.refusal.isEmpty()) << dosed.refusal.toStdString();
        EXPECT_EQ(FigureAfter(dosed.heading, german ? QStringLiteral("von pH ") : QStringLiteral("from pH ")),
                  german ? QStringLiteral("7,20") : QStringLiteral("7.20"));
        const double expected = -1000 * EngineFigure("", "EQUILIBRIUM_PHASES\t1\n\tFix_H\t-8.2\tNaOH\n", "d_Fix_H");
        EXPECT_NEAR(dosed.dose / expected, 1, 0.01);
    }
}
