// The engine's refusals in the user's language and words: runs on the real engine that meet each
// refusal a user meets (a water beyond the engine's temperatures, a pH target out of the reagent's
// reach, a pe target whose reagent is used up, a brine past the activity model, a step that does not
// solve), so that the texts follow the engine's current wording, and a table of the shapes of the
// engine's reasons (unknown names among them); the texts name the reagent, the target, the water and the figures, in
// English and in German, and never the engine's internal names, solution numbers or input lines. The engine's own line
// stays in the error log.
#include "svc_start.h"

#include "engine_refusal.h"
#include "phresol.h"
#include "runcomposer.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QDialog>
#include <QRegularExpression>

#include <optional>

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

class Refusals : public ServicesStart {
protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        engine = NewEngine();
    }
    // A water made in code and written as a file of the input folder: pH 7, pe 4, mmol/L.
    std::string WaterFile(const char* name, double temp, std::initializer_list<std::pair<const char*, double>> elements)
    {
        SOL w;
        w.SetConst("temp", temp);
        w.SetConst("pH", 7);
        w.SetConst("pE", 4);
        for (const auto& [element, value] : elements)
            w.SetElem(element, value, 0);
        const std::string path = inp + "/" + name + ".sol";
        EXPECT_EQ(w.WriteSolFile(path, false, false), 1);
        return path;
    }
    std::unique_ptr<PHRESOL> engine;
    ScopedModalRunner runner {[](QDialog&) { return int(QDialog::Rejected); }};
};

} // namespace

TEST_F(Refusals, EachRefusalInTheUsersWordsInBothLanguages)
{
    const std::string well = WaterFile("Brunnen Süd", 25, {{"Na", 10}, {"Cl", 10}});
    const std::string hot = WaterFile("hot", 105, {{"Na", 1}, {"Cl", 1}});
    struct Case {
        const char* name;
        const std::string& water;
        std::optional<Target> fixPh, fixPe;
        RunReactant reactant;          // mmol/L
        const char* english;           // the start of the English text
        const char* german;            // the start of the German text
        std::vector<const char*> both; // figures and names both texts hold
    };
    const Case cases[] = {
        {"temperature out of range",
         hot,
         {},
         {},
         {},
         "The temperature of 105 °C of the water \"hot\" lies outside the range the engine can compute (0 to 100 °C).",
         "Die Temperatur von 105 °C des Wassers \"hot\" liegt außerhalb des berechenbaren Bereichs (0 bis 100 °C).",
         {}},
        // NaOH raises the pH: pH 2 lies the other way.
        {"pH target beyond the reagent",
         well,
         Target {2.0, "NaOH"},
         {},
         {},
         "The target pH 2 cannot be reached with NaOH in the water \"Brunnen Süd\": ",
         "Der Ziel-pH 2 ist im Wasser \"Brunnen Süd\" mit NaOH nicht erreichbar: ",
         {"mol/L"}},
        {"pe target whose reagent is used up",
         well,
         {},
         Target {20.0, "O2"},
         {},
         "The target pe 20 is not reached in the water \"Brunnen Süd\": all of O2 is used up before it.",
         "Der Ziel-pe 20 wird im Wasser \"Brunnen Süd\" nicht erreicht: O2 ist vorher ganz verbraucht.",
         {}},
        // 20 mol/L of CaCl2: an ionic strength of 3 x 20 f mol/kg for a part f of it.
        {"brine past the activity model",
         well,
         {},
         {},
         {"CaCl2", 20000.0},
         "The additions make a brine of the water \"Brunnen Süd\": with ",
         "Die Zugaben machen das Wasser \"Brunnen Süd\" zur Sole: mit ",
         {"mol/kg", "% "}},
        {"a step that does not solve",
         well,
         {},
         {},
         {"NaCl", 30000.0},
         "No numerical solution was found for the reactions with the water \"Brunnen Süd\". The engine's own message "
         "is in the error log (error.txt).",
         "Für die Reaktionen mit dem Wasser \"Brunnen Süd\" wurde keine numerische Lösung gefunden. Die Meldung der "
         "Berechnung steht im Fehlerprotokoll (error.txt).",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRun r = InputRun(c.water);
        r.charge.reset();
        r.equiPhases = c.fixPh || c.fixPe;
        r.fixPh = c.fixPh;
        r.fixPe = c.fixPe;
        r.reaction = c.reactant.amount > 0;
        r.reactants[0] = c.reactant;
        const RunOutcome o = RunEngine(*engine, r);
        ASSERT_FALSE(o.Ok());
        ASSERT_FALSE(o.engineError.empty()) << o.detail;
        if (r.reaction && c.reactant.name == "CaCl2") {
            // The figures of the brine as the hand sum gives them: I = 3 x 20 f.
            const QString text = RefusalText(o, true, '.');
            const QRegularExpressionMatch m =
                QRegularExpression(
                    QStringLiteral("with ([0-9.]+) % of them the ionic strength rises to ([0-9.]+) mol/kg"))
                    .match(text);
            ASSERT_TRUE(m.hasMatch()) << S(text);
            EXPECT_NEAR(m.captured(2).toDouble(), 3 * 20 * m.captured(1).toDouble() / 100, 1.5) << S(text);
        }
        for (const bool engl : {true, false}) {
            const QString text = RefusalText(o, engl, engl ? '.' : ',');
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(engl ? c.english : c.german)))
                << S(text) << "\n  engine: " << o.engineError;
            for (const char* part : c.both)
                EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << S(text);
            for (const char* internal : {"Fix_H", "Fix_e", "solution 0", "(line", "ERROR", "mol/kgw", "degrees"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(internal))) << S(text);
        }
        // The engine's own line stays in the error log.
        std::string log;
        ASSERT_TRUE(ReadFileBytes(PHRE::ErrorFilePath, log));
        EXPECT_NE(log.find(o.engineError.substr(7)), std::string::npos) << o.engineError;
    }
}

// The shapes of the engine's reasons beyond a target, each with its figures in the user's separator
// (the engine writes "." or, under a German C locale, ","); one the program does not know keeps
// only the sentence it can say; a text that is already the user's stays as it is.
TEST(RefusalShapes, EveryReasonBeyondATargetKeepsItsFigures)
{
    RefusalContext context;
    context.waters = {"mine"};
    context.fixPh = Target {8.2, "BaI2"};
    struct Case {
        const char* engine;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"ERROR: the reaction step did not converge: the target of Fix_H cannot be reached with BaI2 (more of "
         "it takes the pH away from the target: 3,77 with 10 mol)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": more of it takes the pH away "
         "from the target (pH 3.77 with 10 mol/L).",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: mehr davon entfernt den pH vom Ziel (pH "
         "3,77 mit 10 mol/L)."},
        {"ERROR: the target of Fix_H cannot be reached with BaI2 (the pH comes no nearer to it than 7.95)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the pH comes no nearer to it than 7.95.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: der pH kommt ihm nicht näher als "
         "7,95."},
        {"ERROR: the target of Fix_H cannot be reached with BaI2 (all of it, 0.5 mol, is used up before the target)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": all of it (0.5 mol/L) is used "
         "up before the target.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: alles davon (0,5 mol/L) ist vor "
         "dem Ziel verbraucht."},
        {"ERROR: the target of Calcite cannot be reached with CaCO3 (its saturation index comes no higher than -0.512)",
         "The saturation index of Calcite cannot be reached with CaCO3 in the water \"mine\": its saturation "
         "index rises no higher than -0.512.",
         "Der Sättigungsindex von Calcite ist im Wasser \"mine\" mit CaCO3 nicht erreichbar: sein "
         "Sättigungsindex steigt nicht über -0,512."},
        {"ERROR: the target of Fix_H cannot be reached (more would have to be taken out than the water holds)",
         "The target pH 8.2 cannot be reached in the water \"mine\": more would have to be taken out than the "
         "water holds.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" nicht erreichbar: es müsste mehr entnommen werden, als das "
         "Wasser enthält."},
        {"ERROR: the target of Fix_H cannot be reached with BaI2 (a reason of tomorrow's engine: 4.2)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\".",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar."},
        {"ERROR: the target of Fix_H cannot be reached with BaI2 (the pH comes no nearer to it than 7.95; "
         "with 8 mol it leaves no water)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the pH comes no nearer to it "
         "than 7.95; with 8 mol/L it leaves no water.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: der pH kommt ihm nicht näher als "
         "7,95; mit 8 mol/L bleibt kein Wasser."},
        {"ERROR: the reaction step did not converge: the target of Fix_H cannot be reached with BaI2 (the pH "
         "passes it between 0.01 mol (8.10) and 0.02 mol (8.35), and no state at the target is found there)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the pH passes it between 0.01 mol/L "
         "(pH 8.10) and 0.02 mol/L (pH 8.35), and no state at the target is found there.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: der pH geht zwischen 0,01 mol/L "
         "(pH 8,10) und 0,02 mol/L (pH 8,35) darüber, und dort findet sich kein Zustand am Ziel."},
        {"ERROR: the target of Fix_H cannot be reached with BaI2 (0.02 mol take the pH past it (to 8.35), and "
         "no state at the target is found with less)",
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": 0.02 mol/L take the pH past it (to "
         "8.35), and with less no state at the target is found.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: 0,02 mol/L bringen den pH darüber "
         "hinaus (auf 8,35), und mit weniger findet sich kein Zustand am Ziel."},
        {"ERROR: the reaction step leaves no water: its ionic strength would reach 60.2 mol/kgw, beyond the "
         "moles of water itself (55.5 mol/kg)",
         "After the reactions the water \"mine\" would be no water any more: its ionic strength would reach "
         "60.2 mol/kg, beyond the moles of water itself (55.5 mol/kg).",
         "Nach den Reaktionen wäre das Wasser \"mine\" kein Wasser mehr: seine Ionenstärke erreichte "
         "60,2 mol/kg, mehr als die Mole des Wassers selbst (55,5 mol/kg)."},
        {"ERROR: pe in solution 0 cannot be fixed by Goethite at saturation index 0: pe does not enter its "
         "dissolution in the species of this solution (an element of it is given by valence states apart), "
         "and only a solution that is no water would reach it: it would hold 117 mol/kgw of H(0), more moles "
         "dissolved than of water (at pe -5.36)",
         "No pe brings Goethite in the water \"mine\" to the saturation index 0: pe does not enter its "
         "dissolution here, since an element of it is given by its valence states apart; only a solution that "
         "is no water would reach it (it would hold 117 mol/kg of H(0), more moles dissolved than of water, "
         "at pe -5.36).",
         "Kein pe bringt Goethite im Wasser \"mine\" auf den Sättigungsindex 0: der pe geht hier nicht in "
         "seine Auflösung ein, da ein Element davon nach Wertigkeitsstufen getrennt angegeben ist; nur eine "
         "Lösung, die kein Wasser ist, erreichte ihn (es enthielte 117 mol/kg H(0), mehr gelöste Mole als "
         "Wasser, bei pe -5,36)."},
        {"ERROR: solution 0 is no water: its solutes would reach 70 mol/kgw, more moles than of water (55.5 mol/kg)",
         "The analysis of the water \"mine\" describes no water: its solutes would reach 70 mol/kg, more "
         "moles than of water (55.5 mol/kg).",
         "Die Analyse des Wassers \"mine\" beschreibt kein Wasser: seine gelösten Stoffe erreichten 70 "
         "mol/kg, mehr Mole als Wasser (55,5 mol/kg)."},
        {"ERROR: pH 15.5 in solution 0 is out of range: it must lie within 0 to 14",
         "The pH of 15.5 of the water \"mine\" lies outside the range the engine can compute (0 to 14).",
         "Der pH-Wert von 15,5 des Wassers \"mine\" liegt außerhalb des berechenbaren Bereichs (0 bis 14)."},
        // Unknown names, as the engine words them for a water and for a reagent (the program's lists
        // keep the names the database defines, so these come from files edited by hand).
        {"ERROR: element Xq in solution 0 is not defined in the database",
         "The database does not know the element Xq of the water \"mine\".",
         "Die Datenbank kennt das Element Xq des Wassers \"mine\" nicht."},
        {"ERROR: element Xq of reactant XqCl is not defined in the database",
         "The database does not know the element Xq of the reagent XqCl.",
         "Die Datenbank kennt das Element Xq des Reagenzes XqCl nicht."},
        {"ERROR: phase Gipsum in solution 0 is not defined (line 12)", "The database does not know the mineral Gipsum.",
         "Die Datenbank kennt das Mineral Gipsum nicht."},
        {"no such file: /home/u/nerix/INP/x.sol", "The water file /home/u/nerix/INP/x.sol cannot be read.",
         "Die Wasserdatei /home/u/nerix/INP/x.sol kann nicht gelesen werden."},
        {"Keine numerische L\xF6sung.", "Keine numerische Lösung.", "Keine numerische Lösung."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(EngineRefusalText(c.engine, true, context, '.')), c.english);
        EXPECT_EQ(S(EngineRefusalText(c.engine, false, context, ',')), c.german);
    }
}
