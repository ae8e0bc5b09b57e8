// The engine's refusals in the user's language and words: runs on the real engine that meet each
// refusal a user meets (a water beyond the engine's temperatures, a pH target out of the reagent's
// reach, a pe target beyond the stability of water, a brine past the activity model, a step that does not
// solve), so that the texts follow the engine's current wording, and a table of the shapes of the
// engine's reasons (unknown names among them); the texts name the reagent, the target, the water and the figures, in
// English and in German, and never the engine's internal names, solution numbers or input lines. The engine's own line
// stays in the error log.
#include "svc_start.h"

#include "engine_refusal.h"
#include "par.h"
#include "phresol.h"
#include "runcomposer.h"
#include "shownum.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QDialog>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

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
    // A water made in code and written as a file of the input folder (mmol/L).
    std::string WaterFile(const char* name, double temp, std::initializer_list<std::pair<const char*, double>> elements,
                          double pH = 7, double pe = 4)
    {
        SOL w;
        w.SetConst("temp", temp);
        w.SetConst("pH", pH);
        w.SetConst("pE", pe);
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
         {"mmol/L"}},
        // pe 20 lies above the oxygen electrode's 20.78 - pH, where the water itself turns to oxygen
        {"pe target beyond the stability of water",
         well,
         {},
         Target {20.0, "O2"},
         {},
         "The target pe 20 cannot be reached with O2 in the water \"Brunnen Süd\": pe 20.00 lies beyond the "
         "stability of water (pe ",
         "Der Ziel-pe 20 ist im Wasser \"Brunnen Süd\" mit O2 nicht erreichbar: pe 20,00 liegt außerhalb der "
         "Beständigkeit des Wassers (pe ",
         {"°C"}},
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
         "No numerical solution was found for the reactions with the water \"Brunnen Süd\". The engine says: ",
         "Für die Reaktionen mit dem Wasser \"Brunnen Süd\" wurde keine numerische Lösung gefunden. Die Berechnung "
         "meldet: ",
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

// A pH target a reagent cannot reach, as the run window asks for it: the refusal names what the user can act on,
// and every dose it names gives, as a plain reaction of the run window, the pH it names beside it (at the two
// decimals shown). The gas of an open CO2 system holds the pH whatever CO2 is dosed: no dose is named, only the
// pressure and the pH it holds (a plain reaction of any dose gives that pH). All of a reagent used up short of
// the target: the pH all of it gives. A reagent whose pH turns back before the target: the highest (lowest) pH
// and its dose, no more of it nor less giving a pH nearer the target.
TEST_F(Refusals, ATargetBeyondReachNamesWhatPlainRunsOfItsDosesGive)
{
    const std::string lime = WaterFile(
        "lime-softened", 12,
        {{"Ca", 0.9}, {"Mg", 0.3}, {"Na", 1.2}, {"K", 0.05}, {"Cl", 1.5}, {"S(6)", 0.4}, {"C(4)", 0.75}}, 9.6);
    const std::string dolomite =
        WaterFile("dolomite spring", 9,
                  {{"Ca", 2.2}, {"Mg", 1.9}, {"Na", 0.3}, {"K", 0.05}, {"Cl", 0.4}, {"S(6)", 0.3}, {"C(4)", 8.3}}, 7.3);
    const std::string sulfide =
        WaterFile("sulfide", 25, {{"Na", 3}, {"Cl", 1}, {"S(-2)", 1}, {"S(6)", 0.5}, {"C(4)", 1}}, 7.0, -3.5);
    const std::string mine = WaterFile(
        "mine", 25,
        {{"Ca", 3}, {"Mg", 1}, {"Fe(3)", 0.5}, {"Fe(2)", 2}, {"Al", 0.5}, {"Mn", 0.2}, {"Zn", 0.1}, {"S(6)", 9}}, 3.2,
        12);
    struct Case {
        const char* what;
        std::string file;
        const char* reagent;
        double target;
        std::optional<double> pco2;               // open CO2 system: -log10 of the partial pressure
        int why;                                  // the cause
        std::vector<const char*> english, german; // what the texts say, %1 the pH named, %2 the dose (mmol/L)
        std::vector<double> plain; // doses (mmol/L) whose plain reactions give the pH named; none: the dose named
    };
    const Case cases[] = {
        {"lime-softened water, CO2 to pH 8.5 in the open CO2 system",
         lime,
         "CO2",
         8.5,
         3.5,
         PHRE33_WHY_HELD_BY_PHASE,
         {"The target pH 8.5 cannot be reached with CO2 in the water \"lime-softened\": CO2(g) is held at its "
          "partial pressure (10^-3.5 atm); the gas takes up what is dosed and gives what is taken out, so no amount "
          "of it moves the pH from %1."},
         {"Der Ziel-pH 8,5 ist im Wasser \"lime-softened\" mit CO2 nicht erreichbar: CO2(g) wird bei seinem "
          "Partialdruck (10^-3,5 atm) gehalten; das Gas nimmt auf, was dosiert wird, und gibt ab, was entnommen "
          "wird, so dass keine Menge davon den pH von %1 wegbewegt."},
         {0.01, 1.0, 100.0}},
        {"dolomite spring, CO2 to pH 6.5 in the open CO2 system",
         dolomite,
         "CO2",
         6.5,
         2.0,
         PHRE33_WHY_HELD_BY_PHASE,
         {"CO2(g) is held at its partial pressure (10^-2 atm)", "so no amount of it moves the pH from %1."},
         {"CO2(g) wird bei seinem Partialdruck (10^-2 atm) gehalten", "den pH von %1 wegbewegt."},
         {0.5, 50.0}},
        {"lime-softened water, CO2 to pH 2.5",
         lime,
         "CO2",
         2.5,
         std::nullopt,
         PHRE33_ERR_TARGET_USED_UP,
         {"The target pH 2.5 is not reached in the water \"lime-softened\": all of CO2 is used up before it; the "
          "lowest pH it reaches is %1, with all %2 mmol/L."},
         {"Der Ziel-pH 2,5 wird im Wasser \"lime-softened\" nicht erreicht: CO2 ist vorher ganz verbraucht; der "
          "niedrigste pH, den es erreicht, ist %1, mit allen %2 mmol/L."},
         {}},
        {"lime-softened water, NH4Cl to pH 3",
         lime,
         "NH4Cl",
         3,
         std::nullopt,
         PHRE33_ERR_TARGET_USED_UP,
         {"all of NH4Cl is used up before it; the lowest pH it reaches is %1, with all %2 mmol/L."},
         {"NH4Cl ist vorher ganz verbraucht; der niedrigste pH, den es erreicht, ist %1, mit allen %2 mmol/L."},
         {}},
        // zinc chloride: the pH turns back up from 2.4 mol/L on
        {"lime-softened water, ZnCl2 to pH 3",
         lime,
         "ZnCl2",
         3,
         std::nullopt,
         PHRE33_WHY_NO_NEARER,
         {"the lowest pH it reaches is %1, with %2 mmol/L."},
         {"der niedrigste pH, den es erreicht, ist %1, mit %2 mmol/L."},
         {}},
        // ammonium selenate: selenate oxidises the ammonium, which takes the pH back up from 0.04 mmol/L on
        {"C4, (NH4)2SeO4 to pH 4.3",
         inp + "/C4.sol",
         "(NH4)2SeO4",
         4.3,
         std::nullopt,
         PHRE33_WHY_NO_NEARER,
         {"The target pH 4.3 cannot be reached with (NH4)2SeO4 in the water \"C4\": the lowest pH it reaches is %1, "
          "with %2 mmol/L."},
         {"Der Ziel-pH 4,3 ist im Wasser \"C4\" mit (NH4)2SeO4 nicht erreichbar: der niedrigste pH, den es erreicht, "
          "ist %1, mit %2 mmol/L."},
         {}},
        {"sulfide water, NaHCO3 to pH 8.2",
         sulfide,
         "NaHCO3",
         8.2,
         std::nullopt,
         PHRE33_WHY_NO_NEARER,
         {"The target pH 8.2 cannot be reached with NaHCO3 in the water \"sulfide\": the highest pH it reaches is "
          "%1, with %2 mmol/L."},
         {"Der Ziel-pH 8,2 ist im Wasser \"sulfide\" mit NaHCO3 nicht erreichbar: der höchste pH, den es erreicht, "
          "ist %1, mit %2 mmol/L."},
         {}},
        // an acid to a pH above the water's: its curve, followed dose by dose, lands on the sulfide water's other
        // state past the target, which no run of a dose shows; the highest pH is that with some of it taken out
        {"sulfide water, HCl to pH 9",
         sulfide,
         "HCl",
         9,
         std::nullopt,
         PHRE33_WHY_NO_PLAIN_PASS,
         {"The target pH 9 cannot be reached with HCl in the water \"sulfide\": no dose from ", " mmol/L taken out to ",
          " mmol/L takes the pH past it; the highest pH it reaches is %1, with "},
         {"Der Ziel-pH 9 ist im Wasser \"sulfide\" mit HCl nicht erreichbar: keine Dosis von ",
          " mmol/L entnommen bis ",
          " mmol/L bringt den pH darüber hinaus; der höchste pH, den es erreicht, ist %1, mit "},
         {}},
        // sulfuric acid taken out of the sulfide water raises its pH, until the water's own state folds short of
        // the target: the dose where it ends is one taken out
        {"sulfide water, H2SO4 to pH 8",
         sulfide,
         "H2SO4",
         8,
         std::nullopt,
         PHRE33_WHY_UNBALANCED_SPECIES,
         {"The target pH 8 cannot be reached with H2SO4 in the water \"sulfide\": the water's own state ends at ",
          " mmol/L taken out (pH %1); beyond it the only states found rest on S4-2, S5-2, S6-2, species whose "
          "reactions do not balance."},
         {"Der Ziel-pH 8 ist im Wasser \"sulfide\" mit H2SO4 nicht erreichbar: der eigene Zustand des Wassers endet "
          "bei ",
          " mmol/L entnommen (pH %1); darüber hinaus beruhen die einzigen gefundenen Zustände auf S4-2, S5-2, S6-2, "
          "Spezies, deren Reaktionen nicht ausgeglichen sind."},
         {}},
        // a sulfide into an acid mine water: its curve is lost past a few mmol/L, where the iron and aluminium
        // precipitate
        {"mine water, Na2S to pH 3",
         mine,
         "Na2S",
         3,
         std::nullopt,
         PHRE33_WHY_NOT_FOLLOWED,
         {"The target pH 3 cannot be reached with Na2S in the water \"mine\": its curve could be followed only from "
          "pH 3.20 without it to pH %1 with %2 mmol/L; with ",
          " mmol/L no state is found along it (a run of that dose alone gives pH ",
          "), so where the pH goes beyond is not known."},
         {"Der Ziel-pH 3 ist im Wasser \"mine\" mit Na2S nicht erreichbar: seine Kurve ließ sich nur von pH 3,20 "
          "ohne es bis pH %1 mit %2 mmol/L verfolgen; mit ",
          " mmol/L findet sich entlang der Kurve kein Zustand (eine Berechnung dieser Dosis allein ergibt pH ",
          "), daher ist unbekannt, wohin der pH danach geht."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PAR par;
            par.SetStr("FILENAME", std::filesystem::path(c.file).filename().string());
            par.PutStr("CHRG", "no");
            par.SetVal("IS_PH_FIX", c.target < 7 ? -1 : 1);
            par.SetVal("IS_PH_FIX_PRECIP", 0);
            par.PutStr("PH_FIX", c.reagent);
            par.SetVal("PH_FIX", c.target);
            par.SetVal("PCO2", c.pco2 ? 1 : 0);
            par.SetVal2("PCO2", c.pco2.value_or(3.5));
        }
        const RunSettings s = ReadRunSettings();
        SOL record0;
        ASSERT_TRUE(RunEngine(*engine, InputRun(s.inputPath), &record0).Ok());
        const double carbon = record0.Elem("C(4)", 0);
        const RunOutcome o = RunEngine(*engine, PhTargetRun(s, carbon));
        ASSERT_FALSE(o.Ok()) << "dose " << o.dosageH;
        const EngineReason& why = o.refusal.engine;
        ASSERT_TRUE(why.Has(c.why)) << o.engineError;
        const std::string value = why.Figure("value"), amount = why.Figure("amount");
        ASSERT_FALSE(value.empty()) << o.engineError;
        // the pH named is what plain reactions give: of the doses given, or of the dose named (a window doses
        // nothing taken out: a negative dose is checked by the engine's own plain reaction only); a second dose
        // named with its pH likewise
        std::vector<std::pair<double, std::string>> doses;
        for (const double dose : c.plain)
            doses.emplace_back(dose, value);
        if (doses.empty()) {
            ASSERT_FALSE(amount.empty()) << o.engineError;
            doses.emplace_back(1000 * QString::fromStdString(amount).toDouble(), value);
        }
        if (!why.Figure("amount2").empty() && !why.Figure("value2").empty())
            doses.emplace_back(1000 * QString::fromStdString(why.Figure("amount2")).toDouble(), why.Figure("value2"));
        for (const auto& [dose, named] : doses) {
            if (dose < 0)
                continue;
            RunSettings plain = s;
            plain.reactants[0] = RunReactant {c.reagent, dose};
            SOL out;
            const RunOutcome p = RunEngine(*engine, StandardPass(plain, 1, carbon, true, dose), &out);
            ASSERT_TRUE(p.Ok()) << dose << " mmol/L: " << p.engineError;
            EXPECT_EQ(S(ShowFixed(out.Const("pH"), 2, '.')), named) << dose << " mmol/L: " << o.engineError;
            // the highest (lowest) pH: a little more or less of the reagent gives none nearer the target
            if (c.why == PHRE33_WHY_NO_NEARER)
                for (const double f : {0.8, 1.25}) {
                    plain.reactants[0].amount = f * dose;
                    const RunOutcome q = RunEngine(*engine, StandardPass(plain, 1, carbon, true, f * dose), &out);
                    ASSERT_TRUE(q.Ok()) << q.engineError;
                    EXPECT_GT(std::fabs(out.Const("pH") - c.target),
                              std::fabs(QString::fromStdString(value).toDouble() - c.target) - 0.005)
                        << f << " of the dose gives pH " << out.Const("pH");
                }
        }
        for (const bool engl : {true, false}) {
            const char sep = engl ? '.' : ',';
            const QString text = RefusalText(o, engl, sep);
            QString pH = QString::fromStdString(value),
                    mmol = QString::number(1000 * QString::fromStdString(amount).toDouble(), 'g', 10);
            pH.replace(QLatin1Char('.'), QLatin1Char(sep));
            mmol.replace(QLatin1Char('.'), QLatin1Char(sep));
            for (const char* part : engl ? c.english : c.german) {
                QString expected = QString::fromUtf8(part).replace(QStringLiteral("%1"), pH);
                expected.replace(QStringLiteral("%2"), mmol);
                EXPECT_TRUE(text.contains(expected)) << S(text) << "\n  expected: " << S(expected);
            }
        }
    }
}

// A base to a pH below the water's (an acid to one above it): no dose of it moves the pH that way, and the water
// holds none of it to take out. The cause is that, not where the curve of doses added ends: in the sulfide water
// the curve of ammonia folds at 0.59 mmol/L (pH 7.94), on the other side of the water from the target.
TEST_F(Refusals, ATargetOnTheOtherSideOfTheWaterAsksToTakeOutWhatTheWaterHasNot)
{
    const std::string sulfide =
        WaterFile("sulfide", 25, {{"Na", 3}, {"Cl", 1}, {"S(-2)", 1}, {"S(6)", 0.5}, {"C(4)", 1}}, 7.0, -3.5);
    for (const double target : {3.0, 6.0, 6.9}) {
        SCOPED_TRACE(target);
        {
            PAR par;
            par.SetStr("FILENAME", "sulfide.sol");
            par.PutStr("CHRG", "no");
            par.SetVal("IS_PH_FIX", -1);
            par.SetVal("IS_PH_FIX_PRECIP", 0);
            par.PutStr("PH_FIX", "NH3");
            par.SetVal("PH_FIX", target);
            par.SetVal("PCO2", 0);
        }
        const RunSettings s = ReadRunSettings();
        SOL record0;
        ASSERT_TRUE(RunEngine(*engine, InputRun(s.inputPath), &record0).Ok());
        const double carbon = record0.Elem("C(4)", 0), start = record0.Const("pH");
        const RunOutcome o = RunEngine(*engine, PhTargetRun(s, carbon));
        ASSERT_FALSE(o.Ok()) << "dose " << o.dosageH;
        const EngineReason& why = o.refusal.engine;
        EXPECT_TRUE(why.Has(PHRE33_WHY_TAKE_OUT_TOO_MUCH)) << o.engineError;
        EXPECT_FALSE(why.Has(PHRE33_WHY_UNBALANCED_SPECIES)) << o.engineError;
        // ammonia raises the pH from the water's own, the target lies below it
        ASSERT_LT(target, start);
        for (const double dose : {0.01, 0.3}) {
            RunSettings plain = s;
            plain.reactants[0] = RunReactant {"NH3", dose};
            SOL out;
            ASSERT_TRUE(RunEngine(*engine, StandardPass(plain, 1, carbon, true, dose), &out).Ok()) << dose;
            EXPECT_GT(out.Const("pH"), start) << dose << " mmol/L";
        }
        const QString t = QString::number(target);
        EXPECT_EQ(S(RefusalText(o, true, '.')), S(QStringLiteral("The target pH %1 cannot be reached with NH3 in the "
                                                                 "water \"sulfide\": more would have to be taken out "
                                                                 "than the water holds.")
                                                      .arg(t)));
        EXPECT_EQ(S(RefusalText(o, false, ',')),
                  S(QStringLiteral("Der Ziel-pH %1 ist im Wasser \"sulfide\" mit NH3 nicht erreichbar: es müsste "
                                   "mehr entnommen werden, als das Wasser enthält.")
                        .arg(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')))));
    }
}

// The kinds of the engine's refusals, each with its figures in the user's separator. The text follows the
// kinds and figures the engine gives with its line, never its wording: every line here is worded as a
// later engine might word it, and each still reads as before. A line of no kind known here is said
// plainly with the engine's own sentence; a text that is already the user's stays as it is.
TEST(RefusalKinds, TheTextFollowsTheKindNotTheWording)
{
    RefusalContext context;
    context.waters = {"mine"};
    context.fixPh = Target {8.2, "BaI2"};
    struct Case {
        std::vector<int> kinds;
        std::vector<std::pair<std::string, std::string>> figures;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_AWAY_FROM_TARGET},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}, {"quantity", "pH"}, {"value", "3.77"}, {"amount", "10"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": more of it takes the pH away "
         "from the target (pH 3.77 with 10000 mmol/L).",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: mehr davon entfernt den pH vom Ziel (pH "
         "3,77 mit 10000 mmol/L)."},
        {{PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_ALL_USED_UP},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}, {"amount", "0.5"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": all of it (500 mmol/L) is used "
         "up before the target.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: alles davon (500 mmol/L) ist vor "
         "dem Ziel verbraucht."},
        {{PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_SI_NO_HIGHER},
         {{"phase", "Calcite"}, {"reactant", "CaCO3"}, {"value", "-0.512"}},
         "The saturation index of Calcite cannot be reached with CaCO3 in the water \"mine\": its saturation "
         "index rises no higher than -0.512.",
         "Der Sättigungsindex von Calcite ist im Wasser \"mine\" mit CaCO3 nicht erreichbar: sein "
         "Sättigungsindex steigt nicht über -0,512."},
        {{PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_TAKE_OUT_TOO_MUCH},
         {{"phase", "Fix_H"}},
         "The target pH 8.2 cannot be reached in the water \"mine\": more would have to be taken out than the "
         "water holds.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" nicht erreichbar: es müsste mehr entnommen werden, als das "
         "Wasser enthält."},
        // no plain reaction of the doses tried passes it: those doses, and the furthest they take the pH (a dose
        // taken out said so)
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NO_PLAIN_PASS},
         {{"phase", "Fix_H"},
          {"reactant", "BaI2"},
          {"quantity", "pH"},
          {"value", "7.20"},
          {"amount", "-0.0001598"},
          {"from", "-0.0001598"},
          {"to", "0.001599"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": no dose from 0.1598 mmol/L taken out "
         "to 1.599 mmol/L takes the pH past it; the highest pH it reaches is 7.20, with 0.1598 mmol/L taken out.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: keine Dosis von 0,1598 mmol/L entnommen "
         "bis 1,599 mmol/L bringt den pH darüber hinaus; der höchste pH, den es erreicht, ist 7,20, mit 0,1598 mmol/L "
         "entnommen."},
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_PLAIN_DIFFERS},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}, {"quantity", "pH"}, {"value", "10.10"}, {"amount", "0.0003"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the curve of the doses meets it with "
         "0.3 mmol/L, but a run of that dose gives the pH 10.10.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: die Kurve der Dosen trifft es mit "
         "0,3 mmol/L, aber eine Berechnung dieser Dosis ergibt den pH 10,10."},
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NO_STATE_AS_PLAIN},
         {{"phase", "Fix_H"},
          {"reactant", "BaI2"},
          {"quantity", "pH"},
          {"no_state_amount", "0.5"},
          {"value", "7.90"},
          {"amount", "0.05"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": with 500 mmol/L a run finds no state "
         "of the water, and with less no state at the target is found; the highest pH it reaches is 7.90, with "
         "50 mmol/L.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: mit 500 mmol/L findet eine Berechnung "
         "keinen Zustand des Wassers, und mit weniger findet sich kein Zustand am Ziel; der höchste pH, den es "
         "erreicht, ist 7,90, mit 50 mmol/L."},
        // a curve lost past small doses: how far it was followed, and the dose it found no state for
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NOT_FOLLOWED},
         {{"phase", "Fix_H"},
          {"reactant", "BaI2"},
          {"quantity", "pH"},
          {"start", "3.20"},
          {"value", "7.18"},
          {"amount", "0.003219"},
          {"amount2", "0.01"},
          {"value2", "11.83"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": its curve could be followed only from "
         "pH 3.20 without it to pH 7.18 with 3.219 mmol/L; with 10 mmol/L no state is found along it (a run of that "
         "dose alone gives pH 11.83), so where the pH goes beyond is not known.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: seine Kurve ließ sich nur von pH 3,20 "
         "ohne es bis pH 7,18 mit 3,219 mmol/L verfolgen; mit 10 mmol/L findet sich entlang der Kurve kein Zustand "
         "(eine Berechnung dieser Dosis allein ergibt pH 11,83), daher ist unbekannt, wohin der pH danach geht."},
        // a cause of a kind not known here: the target without it
        {{PHRE33_ERR_TARGET_UNREACHABLE, 99},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\".",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar."},
        {{PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NO_NEARER, PHRE33_WHY_LEAVES_NO_WATER},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}, {"quantity", "pH"}, {"value", "7.95"}, {"no_water_amount", "8"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the highest pH it reaches is "
         "7.95; with 8000 mmol/L it leaves no water.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: der höchste pH, den es erreicht, ist "
         "7,95; mit 8000 mmol/L bleibt kein Wasser."},
        // the reachable range: the highest pH, and the dose that gives it
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NO_NEARER},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}, {"quantity", "pH"}, {"value", "7.98"}, {"amount", "0.05806"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the highest pH it reaches is "
         "7.98, with 58.06 mmol/L.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: der höchste pH, den es erreicht, ist "
         "7,98, mit 58,06 mmol/L."},
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_AWAY_FROM_TARGET},
         {{"phase", "Fix_H"},
          {"reactant", "BaI2"},
          {"quantity", "pH"},
          {"value", "6.5"},
          {"amount", "3.975e-11"},
          {"start", "7.02"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": more of it takes the pH away from "
         "the target, from pH 7.02 without it to pH 6.5 with 3.975e-08 mmol/L.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: mehr davon entfernt den pH vom Ziel, "
         "von pH 7,02 ohne es auf pH 6,5 mit 3,975e-08 mmol/L."},
        // the pressure of the open CO2 system holds the pH: no dose of CO2 moves it
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_HELD_BY_PHASE},
         {{"phase", "Fix_H"},
          {"reactant", "CO2"},
          {"quantity", "pH"},
          {"value", "8.22"},
          {"holding_phase", "CO2(g)"},
          {"holding_si", "-3.5"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": CO2(g) is held at its partial "
         "pressure (10^-3.5 atm); the gas takes up what is dosed and gives what is taken out, so no amount of it "
         "moves the pH from 8.22.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: CO2(g) wird bei seinem Partialdruck "
         "(10^-3,5 atm) gehalten; das Gas nimmt auf, was dosiert wird, und gibt ab, was entnommen wird, so dass "
         "keine Menge davon den pH von 8,22 wegbewegt."},
        {{PHRE33_ERR_TARGET_USED_UP},
         {{"phase", "Fix_H"}, {"reactant", "BaI2"}, {"quantity", "pH"}, {"value", "8.11"}, {"amount", "10"}},
         "The target pH 8.2 is not reached in the water \"mine\": all of BaI2 is used up before it; the highest pH "
         "it reaches is 8.11, with all 10000 mmol/L.",
         "Der Ziel-pH 8,2 wird im Wasser \"mine\" nicht erreicht: BaI2 ist vorher ganz verbraucht; der höchste pH, "
         "den es erreicht, ist 8,11, mit allen 10000 mmol/L."},
        {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_PASSES_BETWEEN},
         {{"phase", "Fix_H"},
          {"reactant", "BaI2"},
          {"quantity", "pH"},
          {"amount", "0.01"},
          {"value", "8.10"},
          {"amount2", "0.02"},
          {"value2", "8.35"}},
         "The target pH 8.2 cannot be reached with BaI2 in the water \"mine\": the pH passes it between 10 mmol/L "
         "(pH 8.10) and 20 mmol/L (pH 8.35), and no state at the target is found there.",
         "Der Ziel-pH 8,2 ist im Wasser \"mine\" mit BaI2 nicht erreichbar: der pH geht zwischen 10 mmol/L "
         "(pH 8,10) und 20 mmol/L (pH 8,35) darüber, und dort findet sich kein Zustand am Ziel."},
        {{PHRE33_ERR_NO_WATER, PHRE33_WHY_IONIC_STRENGTH},
         {{"mu", "60.2"}, {"water", "55.5"}},
         "After the reactions the water \"mine\" would be no water any more: its ionic strength would reach "
         "60.2 mol/kg, beyond the moles of water itself (55.5 mol/kg).",
         "Nach den Reaktionen wäre das Wasser \"mine\" kein Wasser mehr: seine Ionenstärke erreichte "
         "60,2 mol/kg, mehr als die Mole des Wassers selbst (55,5 mol/kg)."},
        {{PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_PE_APART, PHRE33_WHY_ONLY_NO_WATER, PHRE33_WHY_SOLUTE_MOLES},
         {{"quantity", "pe"},
          {"solution", "0"},
          {"phase", "Goethite"},
          {"si", "0"},
          {"at", "-5.36"},
          {"molality", "117"},
          {"element", "H(0)"}},
         "No pe brings Goethite in the water \"mine\" to the saturation index 0: pe does not enter its "
         "dissolution here, since an element of it is given by its valence states apart; only a solution that "
         "is no water would reach it (it would hold 117 mol/kg of H(0), more moles dissolved than of water, "
         "at pe -5.36).",
         "Kein pe bringt Goethite im Wasser \"mine\" auf den Sättigungsindex 0: der pe geht hier nicht in "
         "seine Auflösung ein, da ein Element davon nach Wertigkeitsstufen getrennt angegeben ist; nur eine "
         "Lösung, die kein Wasser ist, erreichte ihn (es enthielte 117 mol/kg H(0), mehr gelöste Mole als "
         "Wasser, bei pe -5,36)."},
        // a gas over a soft water with the charge on Cl: only an acid brine below pH -1 salts it out to its index
        {{PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_NOT_IN_WATER_RANGE, PHRE33_WHY_ONLY_PH_BEYOND},
         {{"quantity", "pH"},
          {"solution", "0"},
          {"phase", "CO2(g)"},
          {"si", "1"},
          {"low", "-1"},
          {"high", "15"},
          {"direction", "up"},
          {"value", "0.08443"},
          {"at", "-1"},
          {"charge", "Cl"},
          {"beyond", "-1.211"},
          {"low", "-1"},
          {"high", "15"},
          {"charge_element", "Cl"},
          {"charge_total", "23.56"}},
         "No pH brings CO2(g) in the water \"mine\" to the saturation index 1: at no pH of water (-1 to 15) does "
         "its saturation index come up to 1: it is 0.08443 at the most (at pH -1); only pH -1.211 would reach it, "
         "outside that range, with 23.56 mol/kg of Cl balancing the charge.",
         "Kein pH bringt CO2(g) im Wasser \"mine\" auf den Sättigungsindex 1: bei keinem pH des Wassers (-1 bis 15) "
         "erreicht sein Sättigungsindex 1: er ist höchstens 0,08443 (bei pH -1); nur pH -1,211 erreichte ihn, "
         "außerhalb dieses Bereichs, mit 23,56 mol/kg Cl für den Ladungsausgleich."},
        // goethite at pH 9 with all of the water's iron: only a pe below the water's range saturates it
        {{PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_NOT_IN_WATER_RANGE, PHRE33_WHY_ONLY_PE_BEYOND, PHRE33_WHY_GAS_BEYOND},
         {{"quantity", "pe"},
          {"solution", "0"},
          {"phase", "Goethite"},
          {"si", "0"},
          {"low", "-9"},
          {"high", "12.67"},
          {"direction", "down"},
          {"value", "2.932"},
          {"at", "-9"},
          {"beyond", "-11.3"},
          {"gas", "hydrogen"},
          {"log_pressure", "4.6"},
          {"total", "61.7"},
          {"state", "H(0)"},
          {"pressure", "1"}},
         "No pe brings Goethite in the water \"mine\" to the saturation index 0: at no pe where the water is stable "
         "(-9 to 12.67) does its saturation index come down to 0: it is 2.932 at the least (at pe -9); only pe -11.3 "
         "would reach it, where the water would hold hydrogen at 10^4.6 atm (61.7 mol/kg of H(0)); beyond 1 atm "
         "the water itself is reduced to hydrogen.",
         "Kein pe bringt Goethite im Wasser \"mine\" auf den Sättigungsindex 0: bei keinem pe, bei dem das Wasser "
         "beständig ist (-9 bis 12,67), erreicht sein Sättigungsindex 0: er ist mindestens 2,932 (bei pe -9); nur "
         "pe -11,3 erreichte ihn, doch das Wasser enthielte Wasserstoff bei 10^4,6 atm (61,7 mol/kg H(0)); über "
         "1 atm wird das Wasser selbst zu Wasserstoff reduziert."},
        // the same alone: the range named
        {{PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_ONLY_PH_BEYOND},
         {{"quantity", "pH"},
          {"solution", "0"},
          {"phase", "CO2(g)"},
          {"si", "1"},
          {"beyond", "-1.211"},
          {"low", "-1"},
          {"high", "15"}},
         "No pH brings CO2(g) in the water \"mine\" to the saturation index 1: only pH -1.211 would reach it, "
         "outside the range of water (-1 to 15).",
         "Kein pH bringt CO2(g) im Wasser \"mine\" auf den Sättigungsindex 1: nur pH -1,211 erreichte ihn, "
         "außerhalb des Bereichs von Wasser (-1 bis 15)."},
        {{PHRE33_ERR_NO_WATER, PHRE33_WHY_SOLUTES_MOLES},
         {{"solution", "0"}, {"molality", "70"}, {"water", "55.5"}},
         "The analysis of the water \"mine\" describes no water: its solutes would reach 70 mol/kg, more "
         "moles than of water (55.5 mol/kg).",
         "Die Analyse des Wassers \"mine\" beschreibt kein Wasser: seine gelösten Stoffe erreichten 70 "
         "mol/kg, mehr Mole als Wasser (55,5 mol/kg)."},
        {{PHRE33_ERR_OUT_OF_RANGE},
         {{"quantity", "pH"}, {"value", "15.5"}, {"solution", "0"}, {"low", "0"}, {"high", "14"}},
         "The pH of 15.5 of the water \"mine\" lies outside the range the engine can compute (0 to 14).",
         "Der pH-Wert von 15,5 des Wassers \"mine\" liegt außerhalb des berechenbaren Bereichs (0 bis 14)."},
        // Unknown names, for a water and for a reagent (the program's lists keep the names the database
        // defines, so these come from files edited by hand).
        {{PHRE33_ERR_UNKNOWN_ELEMENT},
         {{"element", "Xq"}, {"solution", "0"}},
         "The database does not know the element Xq of the water \"mine\".",
         "Die Datenbank kennt das Element Xq des Wassers \"mine\" nicht."},
        {{PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT},
         {{"element", "Xq"}, {"reactant", "XqCl"}},
         "The database does not know the element Xq of the reagent XqCl.",
         "Die Datenbank kennt das Element Xq des Reagenzes XqCl nicht."},
        {{PHRE33_ERR_UNKNOWN_PHASE},
         {{"phase", "Gipsum"}},
         "The database does not know the mineral Gipsum.",
         "Die Datenbank kennt das Mineral Gipsum nicht."},
        // no kind known: the engine's own sentence, plainly
        {{PHRE33_ERR_STEP_FAILED},
         {},
         "No numerical solution was found for the reactions with the water \"mine\". The engine says: a sentence "
         "of tomorrow's engine: 4.2",
         "Für die Reaktionen mit dem Wasser \"mine\" wurde keine numerische Lösung gefunden. Die Berechnung meldet: "
         "a sentence of tomorrow's engine: 4.2"},
        {{},
         {},
         "No numerical solution was found for the water \"mine\". The engine says: a sentence of tomorrow's "
         "engine: 4.2",
         "Für das Wasser \"mine\" wurde keine numerische Lösung gefunden. Die Berechnung meldet: a sentence of "
         "tomorrow's engine: 4.2"},
    };
    for (const Case& c : cases) {
        RefusalContext withKinds = context;
        withKinds.engine.kinds = c.kinds;
        withKinds.engine.figures = c.figures;
        const std::string line = "ERROR: a sentence of tomorrow's engine: 4.2 (line 12)";
        EXPECT_EQ(S(EngineRefusalText(line, true, withKinds, '.')), c.english);
        EXPECT_EQ(S(EngineRefusalText(line, false, withKinds, ',')), c.german);
    }
    // the composer's reasons of a run that did not start, and a text that is already the user's
    const std::pair<const char*, const char*> own[] = {
        {"no such file: /home/u/nerix/INP/x.sol", "The water file /home/u/nerix/INP/x.sol cannot be read."},
        {"Keine numerische L\xF6sung.", "Keine numerische Lösung."},
    };
    for (const auto& [reason, text] : own)
        EXPECT_EQ(S(EngineRefusalText(reason, true, context, '.')), text);
}

// The heading above a refusal: none where the cause is known (the refusal says in its first words what cannot be
// done), the plain "No numerical solution possible." only where no cause is known.
TEST(RefusalKinds, TheHeadingIsThePlainFailureOnlyWhereNoCauseIsKnown)
{
    const std::vector<std::vector<int>> known = {
        {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NOT_FOLLOWED},
        {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, 99}, // a cause the texts do not know: the target
        {PHRE33_ERR_TARGET_USED_UP},
        {PHRE33_ERR_CHARGE_BALANCE},
        {PHRE33_ERR_OUT_OF_RANGE},
        {PHRE33_ERR_SOLUTION_FAILED, PHRE33_ERR_NO_WATER, PHRE33_WHY_OXYGEN_TAKEN_OUT},
    };
    const std::vector<std::vector<int>> unknown = {{PHRE33_ERR_STEP_FAILED, PHRE33_ERR_NONE}, {}, {99}};
    for (const bool engl : {true, false}) {
        const std::string none = engl ? "No numerical solution possible." : "Keine numerische Lösung gefunden.";
        for (const bool isKnown : {true, false})
            for (const std::vector<int>& kinds : isKnown ? known : unknown) {
                RefusalContext context;
                context.waters = {"w"};
                context.engine.kinds = kinds;
                context.engine.figures = {{"phase", "Fix_H"}, {"reactant", "NaOH"}, {"element", "Na"}};
                EXPECT_EQ(S(EngineRefusalHeading("ERROR: a sentence of tomorrow's engine", engl, context)),
                          isKnown ? "" : none)
                    << kinds.size();
            }
        // a reason of the composer's: a file that cannot be read says so itself
        EXPECT_EQ(S(EngineRefusalHeading("no such file: /tmp/x.sol", engl)), "");
        EXPECT_EQ(S(EngineRefusalHeading("no input water", engl)), none);
    }
}

// Every kind the windows translate is one the engine gives for some input, with the figures its text
// names: each input below, run on the engine, gives its kinds, and its text is the translated one (the
// engine's own sentence does not appear in it).
TEST_F(Refusals, EveryTranslatedKindComesFromAnInput)
{
    const std::string fixH = "PHASES\n Fix_H\n H+ = H+\n log_k 0\n";
    const std::string fixE = "PHASES\n Fix_e\n e- = e-\n log_k 0\n";
    const std::string sulfide = "SOLUTION 0\n units mol/kgw\n pH 7\n pe -3.5\n Na 3e-3 charge\n Cl 1e-3\n"
                                " S(-2) 1e-3\n S(6) 5e-4\n C(4) 1e-3\n";
    struct Case {
        const char* what;
        std::string input;
        std::vector<int> kinds;
        std::vector<const char*> figures; // figures the line must name
    };
    const Case cases[] = {
        {"temperature",
         "SOLUTION 0\n temp 105\n Na 1\n Cl 1\nEND\n",
         {PHRE33_ERR_OUT_OF_RANGE},
         {"quantity", "value", "low", "high", "solution"}},
        {"unknown element", "SOLUTION 0\n Xq 1\nEND\n", {PHRE33_ERR_UNKNOWN_ELEMENT}, {"element"}},
        {"unknown element of a reagent",
         "SOLUTION 0\n Na 1\nREACTION 1\n XqCl 1e-3\nEND\n",
         {PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT},
         {"element", "reactant"}},
        {"unknown mineral",
         "SOLUTION 0\n Na 1\n Cl 1\nEQUILIBRIUM_PHASES 1\n Gipsum 0\nEND\n",
         {PHRE33_ERR_UNKNOWN_PHASE},
         {"phase"}},
        {"charge", "SOLUTION 0\n Na 1 charge\n Cl 5\n Ca 4\nEND\n", {PHRE33_ERR_CHARGE_BALANCE}, {"element"}},
        {"alkalinity",
         "SOLUTION 0\n units mol/kgw\n pH 9.5\n Na 0.01\n B 0.01\n Alkalinity 0.001\nEND\n",
         {PHRE33_ERR_ALKALINITY},
         {"alkalinity", "pH", "other"}},
        {"a water that does not solve",
         "SOLUTION 0\n units mol/kgw\n Ca 25\n Cl 50\nEND\n",
         {PHRE33_ERR_SOLUTION_FAILED, PHRE33_ERR_NONE},
         {"solution"}},
        {"a step that does not solve",
         "SOLUTION 0\n units mol/kgw\n Na 1e-2\n Cl 1e-2\nREACTION 1\n NaCl 30\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_NONE},
         {}},
        {"brine",
         "SOLUTION 0\n units mol/kgw\n Na 1e-2\n Cl 1e-2\nREACTION 1\n CaCl2 20\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_BRINE},
         {"mu", "percent"}},
        {"pe by goethite of iron given apart",
         "SOLUTION 1\n units mmol/kgw\n pH 2.9\n pe 4 Goethite 0\n Ca 4\n Fe(2) 8\n Fe(3) 1\n S(6) 14 charge\nEND\n",
         {PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_PE_APART, PHRE33_WHY_NOT_IN_WATER_RANGE},
         {"quantity", "phase", "si", "low", "high", "direction", "value", "at"}},
        {"pH away from the target",
         fixH + "SOLUTION 0\n units mol/kgw\nEQUILIBRIUM_PHASES 1\n Fix_H -4 Na2SO4 10\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_AWAY_FROM_TARGET},
         {"phase", "reactant", "quantity", "value", "amount", "start"}},
        {"pH ever more slowly",
         fixH
             + "SOLUTION 0\n units mol/kgw\n pH 7.5\n Ca 2e-3\n Alkalinity 4e-3\nEQUILIBRIUM_PHASES 1\n"
               " Fix_H -4.5 ZnCl2\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_EVER_SLOWER},
         {"quantity", "value", "amount"}},
        {"pH no nearer",
         fixH + "SOLUTION 0\n units mol/kgw\nEQUILIBRIUM_PHASES 1\n Fix_H -9.5 NaHCO3\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NO_NEARER},
         {"quantity", "value", "amount"}},
        // CO2 against the gas of an open CO2 system: the pressure holds the pH
        {"pH held by a gas",
         fixH
             + "SOLUTION 0\n units mmol/kgw\n pH 9.6\n Ca 0.9\n Na 1.2\n Cl 1.5\n S(6) 0.4\n"
               " C(4) 0.75\nEQUILIBRIUM_PHASES 1\n CO2(g) -3.5 10\n Fix_H -8.5 CO2\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_HELD_BY_PHASE},
         {"quantity", "value", "holding_phase", "holding_si"}},
        // ammonium carbonate turns the redox state of a gypsum water over: its curve folds at 16.7 mmol (pH 8.08),
        // and past that dose the only states rest on the polysulfides
        {"pH past the water's own state",
         fixH
             + "SOLUTION 0\n units mol/kgw\n Ca 1.5e-2\n S(6) 1.5e-2\nEQUILIBRIUM_PHASES 1\n"
               " Fix_H -8.2 (NH4)2CO3\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_UNBALANCED_SPECIES},
         {"amount", "reactant", "value", "species"}},
        // the curve of a sulfide water folds below the target (0.37 mmol of Na2CO3, pH 7.86)
        {"pH past the fold of a sulfide water",
         fixH + sulfide + "EQUILIBRIUM_PHASES 1\n Fix_H -8 Na2CO3\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_UNBALANCED_SPECIES},
         {"amount", "reactant", "value", "species"}},
        // gypsum cannot fix the pH of a hard water: its index is -1.25 at the most at any pH of water
        {"pH by gypsum",
         "SOLUTION 0\n units mol/kgw\n temp 12\n Ca 4.5e-3\n Mg 1.5e-3\n Na 1.5e-3\n K 1e-4\n"
         " Cl 2e-3\n S(6) 1.2e-3\n C(4) 8e-3\n Si 2e-4\n pH 7 Gypsum 0\nEND\n",
         {PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_NOT_IN_WATER_RANGE},
         {"low", "high", "direction", "value", "at", "si"}},
        {"more water taken out than held",
         "SOLUTION 0\n units mol/kgw\n pH 7 charge\n Na 0.5\n Cl 0.5\nREACTION 1\n H2O -66.6096\nEQUILIBRIUM_PHASES 1\n"
         " Halite 0 0\nEND\n",
         {PHRE33_ERR_NO_WATER, PHRE33_WHY_OXYGEN_TAKEN_OUT},
         {"amount", "amount2"}},
        // CO2(g) at 10 atm over a soft water with the charge on Cl: met only at pH -1.21, with 23.6 mol/kgw of Cl
        {"pH by a gas beyond the range of water",
         "SOLUTION 0\n units mol/kgw\n pH 7 CO2(g) 1.0\n Ca 5e-4\n Mg 2e-4\n Na 8e-4\n K 5e-5\n Cl 8e-4 charge\n"
         " S(6) 2e-4\n C(4) 1.5e-3\nEND\n",
         {PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_NOT_IN_WATER_RANGE, PHRE33_WHY_ONLY_PH_BEYOND},
         {"phase", "si", "value", "at", "beyond", "charge_element", "charge_total"}},
        // goethite at pH 9 with all of the water's 10 mmol of iron: only pe -11.3, with 62 mol/kgw of hydrogen,
        // saturates it
        {"pe by a phase beyond the stability of water",
         "SOLUTION 0\n units mol/kgw\n temp 15\n pH 9\n Ca 2e-3\n Na 1e-3\n Cl 1e-3\n S(6) 3e-3 charge\n"
         " Fe 0.01\n pe 4 Goethite 0\nEND\n",
         {PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_NOT_IN_WATER_RANGE, PHRE33_WHY_ONLY_PE_BEYOND, PHRE33_WHY_GAS_BEYOND},
         {"phase", "si", "value", "at", "beyond", "gas", "log_pressure", "total", "state", "pressure"}},
        // sodium hydrosulfide into a gypsum water whose minerals may precipitate: where the sulfide has reduced
        // gypsum's sulfate, at 3.75 mmol (pH 7.86), the polysulfides fold its curve (without them in the database
        // the target is met), and the plain doses past it, followed with the minerals, end there
        {"pH past the water's own state with minerals",
         fixH
             + "SOLUTION 0\n units mol/kgw\n pH 7\n pe 4\n Ca 1.5e-2\n S(6) 1.5e-2 charge\n C(4) 1e-3\n"
               "EQUILIBRIUM_PHASES 1\n Calcite 0 10\n Gypsum 0 10\n Fe(OH)3(a) 0 0\n Fix_H -8 NaHS 10\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_UNBALANCED_SPECIES},
         {"amount", "reactant", "value", "species"}},
        // barium sulfide into a groundwater whose calcite and barite may precipitate: its curve folds near pH 8.94
        // (3.5727 mmol) and goes on from 9.22 (the polysulfides hold a part of its sulfur on both branches)
        {"pH passed between two plain doses",
         fixH
             + "SOLUTION 0\n units mol/kgw\n temp 11.5\n pH 6.9\n pe 4\n Ca 2.1033e-3\n Mg 1.0489e-3\n Na 3.593e-4\n"
               " K 2.99e-5\n Fe 4.3e-6\n Mn 5.5e-7\n C(4) 7.615e-3\n S(6) 2.311e-4\n Cl 3.61e-4\n N(5) 4.21e-5\n"
               " N(-3) 6.65e-6\n P 6.46e-7\nEQUILIBRIUM_PHASES 1\n Calcite 0 0\n Barite 0 0\n Fix_H -9 BaS\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_PASSES_BETWEEN},
         {"quantity", "amount", "value", "amount2", "value2"}},
        // a soft water at 90 C: calcite's saturation index peaks below 0 as pH rises
        {"pH by calcite",
         "SOLUTION 0\n units mol/kgw\n temp 90\n pH 7.4 Calcite 0\n Alkalinity 3.4e-4\n Ca 2.06e-4\n"
         " Mg 2.07e-5\n Na 2.19e-4 charge\n K 5.47e-5\n Cl 3.89e-4\n S(6) 2.05e-5\nEND\n",
         {PHRE33_ERR_PHASE_CANNOT_FIX, PHRE33_WHY_AT_NO_PH},
         {"direction", "value", "pH", "phase", "si"}},
        // the same kind of water near freezing: sodium hydroxide ties up its little calcium
        {"calcite with NaOH",
         "SOLUTION 0\n units mol/kgw\n temp 0\n pH 7.476\n pe 6.95\n Alkalinity 5.405e-5\n"
         " Ca 1.388e-4\n Mg 1.5185e-4 charge\n Na 2.7904e-4\n K 1.952e-5\n Cl 2.718e-4\n"
         " S(6) 2.2886e-4\n N(5) 2.673e-5\nEQUILIBRIUM_PHASES 1\n Calcite 0 NaOH\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_SI_NO_HIGHER},
         {"value", "reactant"}},
        // an acid to a pH above the sulfide water's: no plain reaction of the doses tried passes it
        {"pH passed by no plain dose",
         fixH + sulfide + "EQUILIBRIUM_PHASES 1\n Fix_H -9 HCl\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NO_PLAIN_PASS},
         {"quantity", "value", "amount", "from", "to"}},
        // a sulfide into an acid mine water: the curve is lost past a few mmol/L
        {"a curve not followed",
         fixH
             + "SOLUTION 0\n units mmol/kgw\n pH 3.2\n pe 12\n Ca 3\n Mg 1\n Fe(3) 0.5\n Fe(2) 2\n Al 0.5\n"
               " Mn 0.2\n Zn 0.1\n S(6) 9 charge\nEQUILIBRIUM_PHASES 1\n Fix_H -3 Na2S\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_NOT_FOLLOWED},
         {"quantity", "start", "value", "amount", "amount2"}},
        // calcite 0.72 in a gypsum water at pH 6.7: its 0.31 mmol of chloride are too little to take out as HCl
        // pe 16 lies above the oxygen electrode's 20.78 - pH: 10 mol of oxygen take it to 14.5 at 10^3.9 atm
        {"pe beyond the stability of water",
         fixE + "SOLUTION 0\n units mol/kgw\n pH 7.2\n Na 1e-3\n Cl 1e-3\nEQUILIBRIUM_PHASES 1\n Fix_e -16 O2\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_BEYOND_WATER},
         {"phase", "reactant", "quantity", "value", "low", "high", "pH", "temp"}},
        // 10 mol of methane take pe no lower than -5.3, within the water's range
        {"pe reagent used up",
         fixE + "SOLUTION 0\n units mol/kgw\n pH 7.2\n Na 1e-3\n Cl 1e-3\nEQUILIBRIUM_PHASES 1\n Fix_e 6 CH4\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_ALL_USED_UP},
         {"phase", "reactant", "amount", "quantity", "value"}},
        {"calcite with HCl taken out",
         "SOLUTION 0\n units mol/kgw\n temp 5.13\n pH 6.681\n Alkalinity 4.241e-3\n"
         " Ca 6.349e-3\n S(6) 7.1073e-3 charge\n Mg 1.4115e-3\n Na 2.1658e-3\n K 3.136e-5\n"
         " Cl 3.1388e-4\n Sr 2.6658e-4\nEQUILIBRIUM_PHASES 1\n Gypsum 100 0\n"
         " Calcite 100 0\n Brucite 100 0\n Calcite 0.72 HCl 10\nEND\n",
         {PHRE33_ERR_STEP_FAILED, PHRE33_ERR_TARGET_UNREACHABLE, PHRE33_WHY_TAKE_OUT_TOO_MUCH},
         {"phase"}},
    };
    const int id = engine->EngineId;
    ASSERT_GE(id, 0);
    ASSERT_EQ(LoadDatabase(id, (Lib + "/wateq4f.dat").c_str()), 0) << GetErrorString(id);
    // the composer's kind, from the engine's warning of a reagent used up (met by the run test above)
    std::set<int> met = {PHRE33_ERR_TARGET_USED_UP};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(RunString(id, c.input.c_str()), 0);
        const std::string line = GetErrorStringLine(id, 0);
        RefusalContext context;
        context.waters = {"w", "w"};
        context.engine = EngineReasonOf(id, 0);
        EXPECT_EQ(context.engine.kinds, c.kinds) << line;
        for (const char* figure : c.figures)
            EXPECT_FALSE(context.engine.Figure(figure).empty()) << figure << ": " << line;
        met.insert(context.engine.kinds.begin(), context.engine.kinds.end());
        // a run that did not solve, of no cause known here, is said with the engine's own sentence, and
        // so is one whose sentence tells more than its kinds
        const bool plain = context.engine.Has(PHRE33_ERR_NONE);
        for (const bool engl : {true, false}) {
            const QString text = EngineRefusalText(line, engl, context, '.');
            EXPECT_EQ(text.contains(QString::fromStdString(line.substr(7))), plain) << S(text);
        }
    }
    // kinds the engine raises where no input of a water engineer has been found to lead yet: a reagent's
    // state with all of it added that does not solve, a dose past the target without one short of it, a
    // saturation index with a lowest value above its target, and states that are no water by their
    // amounts (the engine stops at the activity of water before them)
    // (a pe fixed by a phase beyond the stability of water is refused by the range of water first; a curve
    // that passes the target is named by the doses of plain runs on either side of it)
    // (and a dose that meets it along the curve giving another pH as a plain reaction, where the water without the
    // reagent has no state either; a plain reaction past the target with no state, none below it found either)
    const std::set<int> noInputYet = {
        PHRE33_WHY_PASSES_WITH,     PHRE33_WHY_PASSES_BELOW,   PHRE33_WHY_SI_NO_LOWER,
        PHRE33_WHY_LEAVES_NO_WATER, PHRE33_WHY_ONLY_NO_WATER,  PHRE33_WHY_WATER_MASS,    PHRE33_WHY_SOLUTE_MOLES,
        PHRE33_WHY_SOLUTES_MOLES,   PHRE33_WHY_IONIC_STRENGTH, PHRE33_WHY_PLAIN_DIFFERS, PHRE33_WHY_NO_STATE_AS_PLAIN};
    for (const int kind : TranslatedEngineKinds())
        EXPECT_TRUE(met.count(kind) || noInputYet.count(kind)) << "no input gives the kind " << kind;
    for (const int kind : noInputYet)
        EXPECT_FALSE(met.count(kind)) << "an input gives the kind " << kind << " now: take it off the list";
}
