// The reaction-series window on its own: it runs its series once, and the note of a curve that
// stopped early.
#include "../app/mainwin_fixture.h"

#include "formexport.h"
#include "formgraf1.h"
#include "formmain.h"
#include "formreac.h"

#include <filesystem>

#include <QMessageBox>

TEST(EarlyStopNote, NamesTheAmountAndTheReactant)
{
    EXPECT_EQ(EarlyStopNoteText(true, 347.679, QStringLiteral("H2SO4")),
              "NOTE:\n\nCalculation terminates at amount of reactant:\n347.679 mM H2SO4");
    EXPECT_EQ(EarlyStopNoteText(false, 12.5, QStringLiteral("Mineral_Calcite")),
              QString::fromUtf8("HINWEIS:\nNumerische Berechnung nur bis folgende Zugabemenge möglich:\n12.500 mM "
                                "Mineral_Calcite"));
}

class FormReacTest : public FreshStart {};

// A series of gw.sol with up to `mmol` mmol/L of one chemical in 10 steps.
void WriteSeries(PAR& par, const char* chemical, double mmol)
{
    par.SetStr("FILENAME", "gw.sol");
    par.PutStr("REAC_1", chemical);
    par.SetVal("REAC_1", mmol);
    par.SetVal("GRAF_RMAX", mmol);
    par.SetVal("GRAF_PH", 10);
    par.SetVal("GRAF_REAC", 10);
}

// The series runs once: an activation after the graph closed runs nothing.
TEST_F(FormReacTest, SecondActivationRunsNothing)
{
    TFormMain w;
    {
        PAR par;
        WriteSeries(par, "HCl", 2);
    }
    ModalLog log;
    TFormReac series(&w);
    series.show();
    series.FormActivate();
    series.FormActivate();
    EXPECT_EQ(log.names, std::vector<std::string>{"FormGraf1"});
}

// The export of the graph is proposed under the name the user knows the water by, which the opener
// hands over (a working copy's is that of the water it holds the edits of); unset, under the whole
// stem of the water file.
TEST_F(FormReacTest, TheGraphsExportIsNamedAfterTheUsersWater)
{
    TFormMain w;
    const std::filesystem::path inp = Str("DIR_INP");
    std::filesystem::copy_file(inp / "gw.sol", inp / "Probe.tmp2.tmp.sol");
    struct Case {
        const char* given;
        const char* proposed;
    } cases[] = {{"Probe.tmp2", "Probe.tmp2_reac_"}, {"", "Probe.tmp2.tmp_reac_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        {
            PAR par;
            WriteSeries(par, "HCl", 2);
            par.SetStr("FILENAME", "Probe.tmp2.tmp.sol");
        }
        QString proposed;
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* graph = qobject_cast<TFormGraf1*>(&d))
                graph->ExportDataClick();
            if (auto* form = qobject_cast<TFormExport*>(&d))
                proposed = form->TargetName();
            return int(QDialog::Rejected);
        });
        TFormReac series(&w);
        series.SetWaterName(QString::fromUtf8(c.given));
        series.show();
        series.FormActivate();
        EXPECT_TRUE(proposed.startsWith(QString::fromUtf8(c.proposed))) << proposed.toStdString();
    }
}

// A series that cannot be solved (a pe of 20 held with oxygen) says so with the engine's reason below.
TEST_F(FormReacTest, ASeriesThatCannotBeSolvedSaysTheEnginesReason)
{
    TFormMain w;
    {
        PAR par;
        WriteSeries(par, "NaOH", 5);
        par.SetVal("IS_PE_FIX", 1);
        par.PutStr("PE_FIX", "O2");
        par.SetVal("PE_FIX", 20);
    }
    QStringList texts, footers;
    ScopedModalRunner runner([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            texts << box->text();
            footers << box->informativeText();
        }
        return int(QDialog::Rejected);
    });
    TFormReac series(&w);
    series.show();
    series.FormActivate();
    ASSERT_EQ(texts.size(), 1);
    // The engine's reason in the user's words, alone (no "No numerical solution possible." above the cause): the
    // pe target, the water and the reagent, no "Fix_e".
    // (pe 20 lies above the oxygen electrode's 20.78 - pH, where the water itself turns to oxygen)
    const std::string beyond = ": pe 20.00 lies beyond the stability of water (pe ";
    EXPECT_EQ(
        texts[0].toStdString().rfind("The target pe 20 cannot be reached with O2 in the water \"gw\"" + beyond, 0), 0u)
        << texts[0].toStdString();
    EXPECT_TRUE(footers[0].isEmpty());

    // The water named as the opener hands it over (the water whose edits a working copy holds).
    TFormReac named(&w);
    named.SetWaterName(QStringLiteral("Brunnen.tmp2"));
    named.show();
    named.FormActivate();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1].toStdString().rfind(
                  "The target pe 20 cannot be reached with O2 in the water \"Brunnen.tmp2\"" + beyond, 0),
              0u)
        << texts[1].toStdString();
}
