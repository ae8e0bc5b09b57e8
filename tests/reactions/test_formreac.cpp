// The reaction-series window on its own: it runs its series once, and the note of a curve that
// stopped early.
#include "../app/mainwin_fixture.h"

#include "formmain.h"
#include "formreac.h"

TEST(EarlyStopNote, NamesTheAmountAndTheReactant)
{
    EXPECT_EQ(EarlyStopNoteText(true, 347.679, QStringLiteral("H2SO4")),
              "NOTE:\n\nCalculation terminates at amount of reactant:\n347.679 mM H2SO4");
    EXPECT_EQ(EarlyStopNoteText(false, 12.5, QStringLiteral("Mineral_Calcite")),
              QString::fromUtf8("HINWEIS:\nNumerische Berechnung nur bis folgende Zugabemenge möglich:\n12.500 mM "
                                "Mineral_Calcite"));
}

class FormReacTest : public FreshStart {};

// The series runs once: an activation after the graph closed runs nothing.
TEST_F(FormReacTest, SecondActivationRunsNothing)
{
    TFormMain w;
    {
        PAR par;
        par.SetStr("FILENAME", "gw.sol");
        par.PutStr("REAC_1", "HCl");
        par.SetVal("REAC_1", 2);
        par.SetVal("GRAF_RMAX", 2);
        par.SetVal("GRAF_PH", 10);
        par.SetVal("GRAF_REAC", 10);
    }
    ModalLog log;
    TFormReac series(&w);
    series.show();
    series.FormActivate();
    series.FormActivate();
    EXPECT_EQ(log.names, std::vector<std::string>{"FormGraf1"});
}

