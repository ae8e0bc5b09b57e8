/*
 * Turns a refused run into a sentence for the user, in English or German. EngineRefusalText first
 * separates the composer's own reasons, which lack an "ERROR:" prefix, from the engine's. For an
 * engine reason it asks Words::Known to phrase the first kind the engine reported. Known follows
 * reason.After into the WhyBeyondReach, WhyNoWater and WhyCannotFix explanations and fills in
 * figures the engine named through reason.Figure. When the first kind has no phrasing, a generic
 * "no numerical solution" sentence quotes the engine's bare words. EngineRefusalHeading supplies a
 * heading only for that generic case.
 */
#include "engine_refusal.h"
#include "ui_captions.h"

#include "qcp1252.h"
#include "shownum.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A figure of the engine with the user's separator (the engine writes a point).
QString Figure(const std::string& number, char sep)
{
    // The figure is taken as it stands, and only points are swapped. With ',' the figure "7.25"
    // becomes "7,25", and an empty figure gives empty text.
    QString n = QString::fromStdString(number);
    n.replace(QLatin1Char('.'), QLatin1Char(sep));
    return n;
}

// A dose with that many significant digits, without an exponent where the number is neither tiny nor huge.
QString Plain(double v, int digits, char sep)
{
    const double size = std::fabs(v);
    // Zero, non-finite values, and magnitudes below 1e-3 or from 1e7 up go to a %g pattern built
    // with the digit count, such as "%.4g". That pattern may use an exponent.
    if (!std::isfinite(v) || v == 0.0 || size < 1e-3 || size >= 1e7)
        return ShowNum(QStringLiteral("%.%1g").arg(digits).toLatin1().constData(), v, sep);
    // The number of decimals follows from the decimal exponent. 0.1234 has magnitude -1, so 4
    // digits need 4-1-(-1) = 4 decimals. 1234.5 has magnitude 3 and gets none. The count is never
    // negative.
    const int magnitude = int(std::floor(std::log10(size)));
    QString text = ShowFixed(v, std::max(0, digits - 1 - magnitude), sep);
    // (as %g: no zeros after the last digit that counts)
    if (text.contains(QLatin1Char(sep))) {
        // Trimming runs only when the separator is present, so "1000" keeps its zeros while
        // "12.50" becomes "12.5" and "3.00" becomes "3".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char(sep)))
            text.chop(1);
    }
    return text;
}

// An amount in mol/L as mmol/L, the unit of a dose in the windows, with the significant digits the figure
// has (so that the dose named is the dose the engine computed its pH for), written without an exponent
// where the number is neither tiny nor huge: "10" mol/L is "10000", never "1e+04".
QString Mmol(const std::string& molPerL, char sep)
{
    // The trimmed text is both parsed and handed to SignificantDigits, so surrounding spaces
    // affect neither step. A figure that does not parse is shown as the engine wrote it, in mol/L,
    // with only its separator swapped.
    const QString text = QString::fromStdString(molPerL).trimmed();
    bool ok = false;
    const double v = 1000.0 * text.toDouble(&ok); // (a point, whatever the locale)
    if (!ok)
        return Figure(molPerL, sep);
    // At least one significant digit is requested even if SignificantDigits returns 0. For
    // example, "0.00016" counted as two digits becomes 0.16 mmol/L. Plain then gives 2-1-(-1) = 2
    // decimals, "0.16".
    return Plain(v, std::max(SignificantDigits(text), 1), sep);
}

// Bundles the language, separator, run context and engine reason so each phrasing helper can read
// figures and translate without passing them along. It holds references to the context and its
// reason, so a Words value must not outlive the RefusalContext it was built from.
struct Words {
    bool engl;
    char sep;
    const RefusalContext& context;
    const EngineReason& reason;

    // The :: qualifier reaches the free Tr function; unqualified, the call would name this member
    // itself.
    QString Tr(const char* english, const char* german) const { return ::Tr(engl, english, german); }

    // A figure the engine's line names, with the user's separator; a name as it stands.
    QString F(const char* name) const { return Figure(reason.Figure(name), sep); }
    // An amount the line names (mol), as mmol/L.
    QString Dose(const char* name) const { return Mmol(reason.Figure(name), sep); }
    // A dose the line names with its unit, a negative one as that much taken out of the water.
    QString Dosed(const char* name) const
    {
        // The sign is read from the formatted text, so a figure of -0.00016 mol/L reads "0.16
        // mmol/L taken out", not a negative amount.
        QString dose = Dose(name);
        if (!dose.startsWith(QLatin1Char('-')))
            return Tr("%1 mmol/L", "%1 mmol/L").arg(dose);
        return Tr("%1 mmol/L taken out", "%1 mmol/L entnommen").arg(dose.mid(1));
    }
    // The furthest the quantity gets, with the dose named by "amount" ("the highest pH it reaches is 7.20, with
    // 0.16 mmol/L taken out"); without a target, how near it comes.
    QString FurthestWith(const QString& phase) const
    {
        // When Extreme gives nothing, the sentence says how near the value comes instead. That
        // happens when the run set no pH or pe target for this phase, or when the "value" figure
        // does not parse. The dose is always appended after it.
        QString extreme = Extreme(phase);
        if (extreme.isEmpty())
            extreme = Tr("the %1 comes no nearer to it than %2", "der %1 kommt ihm nicht näher als %2")
                          .arg(Quantity(), F("value"));
        return extreme + Tr(", with %1", ", mit %1").arg(Dosed("amount"));
    }
    // The value of the target the line is about (pH, pe), when the run named one.
    std::optional<double> TargetValue(const QString& phase) const
    {
        // Only the Fix_H and Fix_e pseudo-phases map to a target here. Any mineral phase yields
        // nullopt, and so does a pseudo-phase whose target the run did not set.
        const std::optional<::Target>& t = phase == QStringLiteral("Fix_H") ? context.fixPh
            : phase == QStringLiteral("Fix_e")                              ? context.fixPe
                                                                            : std::nullopt;
        return t ? std::optional<double>(t->value) : std::nullopt;
    }
    // "the highest pH it reaches is %1" when the value named lies below the target, "the lowest" above it.
    QString Extreme(const QString& phase) const
    {
        const std::optional<double> target = TargetValue(phase);
        bool ok = false;
        // The figure is parsed with a point whatever the locale. Comparing it with the target
        // picks the wording: pH 7.2 against a target of 8.5 lies below it, so 7.2 is the highest
        // pH reached.
        const double value = QString::fromStdString(reason.Figure("value")).toDouble(&ok);
        if (!target || !ok)
            return QString();
        return value < *target ? Tr("the highest %1 it reaches is %2", "der höchste %1, den es erreicht, ist %2")
                                     .arg(Quantity(), F("value"))
                               : Tr("the lowest %1 it reaches is %2", "der niedrigste %1, den es erreicht, ist %2")
                                     .arg(Quantity(), F("value"));
    }
    // Names are decoded with QFromCp1252 as they stand; unlike figures, they get no separator
    // swapping.
    QString Name(const char* name) const { return QFromCp1252(reason.Figure(name)); }
    int Solution() const
    {
        // A missing solution figure gives -1, which Water treats as unknown unless the run has a
        // single water. std::stoi throws on text that does not start with a number.
        const std::string n = reason.Figure("solution");
        return n.empty() ? -1 : std::stoi(n);
    }
    // The quantity the engine names, in the user's words.
    QString Quantity() const
    {
        // Only "saturation index" is translated; pH, pe and any other name the engine uses pass
        // through unchanged in both languages.
        const std::string q = reason.Figure("quantity");
        return q == "saturation index" ? Tr("saturation index", "Sättigungsindex") : QString::fromStdString(q);
    }

    // The water of a solution number of the engine ("" for none known), quoted.
    QString Water(int number) const
    {
        // With a single water, an unnamed solution can only be that one, so -1 maps to index 0.
        if (number < 0 && context.waters.size() == 1)
            number = 0;
        // Numbers outside the list and waters with an empty name give empty text. InWater and
        // OfWater then add no phrase at all.
        if (number < 0 || number >= int(context.waters.size()) || context.waters[size_t(number)].empty())
            return QString();
        // The decoded name is put in double quotes, so a water named Tap appears as "Tap" in the
        // sentence.
        return QStringLiteral("\"%1\"").arg(QFromCp1252(context.waters[size_t(number)]));
    }
    QString InWater(int number) const
    {
        const QString w = Water(number);
        // The leading space belongs to the phrase, so patterns can place the marker directly after
        // a word, as in "cannot be reached%2".
        return w.isEmpty() ? QString() : Tr(" in the water %1", " im Wasser %1").arg(w);
    }
    QString OfWater(int number) const
    {
        const QString w = Water(number);
        return w.isEmpty() ? QString() : Tr(" of the water %1", " des Wassers %1").arg(w);
    }
    // What the engine names a target by: its pseudo-phases of pH and pe, or a mineral.
    QString Target(const QString& phase) const
    {
        auto value = [&](const std::optional<::Target>& t) {
            // The %g format writes the target's value after a leading space, for example " 8.5". A
            // missing target adds nothing, so the sentence reads just "The target pH".
            return t ? QLatin1Char(' ') + ShowNum("%g", t->value, sep) : QString();
        };
        if (phase == QStringLiteral("Fix_H"))
            return Tr("The target pH", "Der Ziel-pH") + value(context.fixPh);
        if (phase == QStringLiteral("Fix_e"))
            return Tr("The target pe", "Der Ziel-pe") + value(context.fixPe);
        // Only Calcite has a saturation-index target in the context. Any other mineral is named
        // without a value, giving "The saturation index of Gypsum".
        const QString si = phase == QStringLiteral("Calcite") ? value(context.fixCalcite) : QString();
        return Tr("The saturation index%1 of %2", "Der Sättigungsindex%1 von %2").arg(si, phase);
    }
    // The reagent as the user chose it (the engine names rewritten formulas).
    QString Reagent(const QString& phase, const QString& engineName) const
    {
        // The user's reagent name replaces the engine's only when the run set a non-empty reagent
        // for that pH or pe target. Mineral targets always use the engine's name.
        if (phase == QStringLiteral("Fix_H") && context.fixPh && !context.fixPh->reagent.empty())
            return QFromCp1252(context.fixPh->reagent);
        if (phase == QStringLiteral("Fix_e") && context.fixPe && !context.fixPe->reagent.empty())
            return QFromCp1252(context.fixPe->reagent);
        return engineName;
    }

    // Why a target lies beyond reach; empty for a cause of no known kind. The doses are those of the
    // engine's plain reactions, in mmol/L.
    QString WhyBeyondReach(int kind, const QString& phase) const
    {
        QString why;
        switch (kind) {
        // kind is the one the engine listed after the unreachable-target kind. Each case fills its
        // markers from figures the engine named. The start-free wording is used when the engine
        // gave no "start" figure.
        case PHRE33_WHY_AWAY_FROM_TARGET:
            // from where it starts without the reagent to where more of it takes it
            why = reason.Figure("start").empty()
                ? Tr("more of it takes the %1 away from the target (%1 %2 with %3 mmol/L)",
                     "mehr davon entfernt den %1 vom Ziel (%1 %2 mit %3 mmol/L)")
                      .arg(Quantity(), F("value"), Dose("amount"))
                : Tr("more of it takes the %1 away from the target, from %1 %4 without it to %1 %2 with %3 mmol/L",
                     "mehr davon entfernt den %1 vom Ziel, von %1 %4 ohne es auf %1 %2 mit %3 mmol/L")
                      .arg(Quantity(), F("value"), Dose("amount"), F("start"));
            break;
        case PHRE33_WHY_NO_NEARER: {
            // the nearest it comes, and with what dose
            const QString extreme = Extreme(phase);
            // Without a pH or pe target, only the nearest value is given. The dose is appended
            // only when the engine named an amount, so the clause never shows an empty dose.
            if (extreme.isEmpty())
                why = Tr("the %1 comes no nearer to it than %2", "der %1 kommt ihm nicht näher als %2")
                          .arg(Quantity(), F("value"));
            else
                why = extreme;
            if (!reason.Figure("amount").empty())
                why += Tr(", with %1 mmol/L", ", mit %1 mmol/L").arg(Dose("amount"));
            break;
        }
        case PHRE33_WHY_EVER_SLOWER:
            // Quantity fills both %1 markers: QString::arg replaces every occurrence of the
            // lowest-numbered marker, so one name serves both places.
            why = Tr("the %1 approaches it ever more slowly (%1 %2 with %3 mmol/L)",
                     "der %1 nähert sich ihm immer langsamer (%1 %2 mit %3 mmol/L)")
                      .arg(Quantity(), F("value"), Dose("amount"));
            break;
        // After the used-up amount, the furthest value reached is added only for a pH or pe target
        // whose value parses, separated by a semicolon.
        case PHRE33_WHY_ALL_USED_UP:
            why = Tr("all of it (%1 mmol/L) is used up before the target",
                     "alles davon (%1 mmol/L) ist vor dem Ziel verbraucht")
                      .arg(Dose("amount"));
            // and how far all of it takes the quantity
            if (const QString extreme = Extreme(phase); !extreme.isEmpty())
                why += QStringLiteral("; ") + extreme;
            break;
        case PHRE33_WHY_PASSES_BETWEEN:
            // Both ends of the interval are given as a dose with the value it produced, from the
            // figure pairs amount/value and amount2/value2.
            why = Tr("the %1 passes it between %2 mmol/L (%1 %3) and %4 mmol/L (%1 %5), and no state at the "
                     "target is found there",
                     "der %1 geht zwischen %2 mmol/L (%1 %3) und %4 mmol/L (%1 %5) darüber, und dort findet sich "
                     "kein Zustand am Ziel")
                      .arg(Quantity(), Dose("amount"), F("value"), Dose("amount2"), F("value2"));
            break;
        case PHRE33_WHY_PASSES_WITH:
            // This case and the next name a single dose past the target, below which no state at
            // the target was found. Only this one also quotes the value that dose reached.
            why = Tr("%1 mmol/L take the %2 past it (to %3), and with less no state at the target is found",
                     "%1 mmol/L bringen den %2 darüber hinaus (auf %3), und mit weniger findet sich kein Zustand am "
                     "Ziel")
                      .arg(Dose("amount"), Quantity(), F("value"));
            break;
        case PHRE33_WHY_PASSES_BELOW:
            why = Tr("the %1 passes it below %2 mmol/L, and with less no state at the target is found",
                     "der %1 geht unterhalb von %2 mmol/L darüber, und mit weniger findet sich kein Zustand am Ziel")
                      .arg(Quantity(), Dose("amount"));
            break;
        case PHRE33_WHY_UNBALANCED_SPECIES:
            // the plain dose past the fold of a sulfide water's curve lands on a state of the polysulfides (the
            // fold of a dose taken out, one taken out)
            why = Tr("the water's own state ends at %1 (pH %2); beyond it the only states found rest on %3, "
                     "species whose reactions do not balance",
                     "der eigene Zustand des Wassers endet bei %1 (pH %2); darüber hinaus beruhen die "
                     "einzigen gefundenen Zustände auf %3, Spezies, deren Reaktionen nicht ausgeglichen sind")
                      .arg(Dosed("amount"), F("value"), Name("species"));
            break;
        case PHRE33_WHY_HELD_BY_PHASE: {
            // the reagent only goes into a phase that holds the pH (CO2 against the gas of an open CO2 system)
            const QString holder = Name("holding_phase");
            // A holding phase whose name ends in "(g)" is worded as a gas held at its partial
            // pressure. Any other holding phase is worded as a mineral held at its saturation
            // index.
            if (holder.endsWith(QStringLiteral("(g)")))
                why =
                    Tr("%2 is held at its partial pressure (10^%3 atm); the gas takes up what is dosed and gives "
                       "what is taken out, so no amount of it moves the %1 from %4",
                       "%2 wird bei seinem Partialdruck (10^%3 atm) gehalten; das Gas nimmt auf, was dosiert wird, "
                       "und gibt ab, was entnommen wird, so dass keine Menge davon den %1 von %4 wegbewegt");
            else
                why =
                    Tr("%2 stays at its saturation index %3; what is dosed precipitates as %2 and what is taken "
                       "out dissolves from it, so no amount of it moves the %1 from %4",
                       "%2 bleibt bei seinem Sättigungsindex %3; was dosiert wird, fällt als %2 aus, und was "
                       "entnommen wird, löst sich daraus, so dass keine Menge davon den %1 von %4 wegbewegt");
            // The arguments are applied once after either pattern is chosen, since both patterns
            // use %1 to %4 in the same roles.
            why = why.arg(Quantity(), holder, F("holding_si"), F("value"));
            break;
        }
        case PHRE33_WHY_SI_NO_HIGHER:
            // The two saturation-index limits quote only the extreme index reached, taken from the
            // "value" figure.
            why = Tr("its saturation index rises no higher than %1", "sein Sättigungsindex steigt nicht über %1")
                      .arg(F("value"));
            break;
        case PHRE33_WHY_SI_NO_LOWER:
            why = Tr("its saturation index falls no lower than %1", "sein Sättigungsindex fällt nicht unter %1")
                      .arg(F("value"));
            break;
        case PHRE33_WHY_BEYOND_WATER:
            // A pe quantity names itself in the sentence, while any other quantity gets "its pe",
            // so the sentence is about pe either way.
            why =
                (reason.Figure("quantity") == "pe"
                     ? Tr("pe %1 lies beyond the stability of water (pe %2 to %3 at pH %4 and %5 °C)",
                          "pe %1 liegt außerhalb der Beständigkeit des Wassers (pe %2 bis %3 bei pH %4 und %5 °C)")
                     : Tr(
                         "its pe %1 lies beyond the stability of water (pe %2 to %3 at pH %4 and %5 °C)",
                         "sein pe %1 liegt außerhalb der Beständigkeit des Wassers (pe %2 bis %3 bei pH %4 und %5 °C)"))
                    .arg(F("value"), F("low"), F("high"), F("pH"), F("temp"));
            break;
        // "from" and "to" go through Dosed, so a negative bound reads as an amount taken out. The
        // furthest reach then always follows after a semicolon.
        case PHRE33_WHY_NO_PLAIN_PASS:
            // the doses run as plain reactions, and the furthest they take it
            why = Tr("no dose from %1 to %2 takes the %3 past it; %4",
                     "keine Dosis von %1 bis %2 bringt den %3 "
                     "darüber hinaus; %4")
                      .arg(Dosed("from"), Dosed("to"), Quantity(), FurthestWith(phase));
            break;
        case PHRE33_WHY_PLAIN_DIFFERS:
            why = Tr("the curve of the doses meets it with %1, but a run of that dose gives the %2 %3",
                     "die Kurve der Dosen trifft es mit %1, aber eine Berechnung dieser Dosis ergibt den %2 %3")
                      .arg(Dosed("amount"), Quantity(), F("value"));
            break;
        case PHRE33_WHY_NO_STATE_AS_PLAIN:
            why = Tr("with %1 a run finds no state of the water, and with less no state at the target is found",
                     "mit %1 findet eine Berechnung keinen Zustand des Wassers, und mit weniger findet sich kein "
                     "Zustand am Ziel")
                      .arg(Dosed("no_state_amount"));
            // The furthest reach is added only when the engine named an amount, because
            // FurthestWith quotes that dose.
            if (!reason.Figure("amount").empty())
                why += QStringLiteral("; ") + FurthestWith(phase);
            break;
        // The sixth marker carries an optional clause. An empty value2 leaves it empty, so "along
        // it" is followed directly by the comma.
        case PHRE33_WHY_NOT_FOLLOWED:
            // how far the curve was followed, and why no further
            why = Tr("its curve could be followed only from %1 %2 without it to %1 %3 with %4; with %5 no state "
                     "is found along it%6, so where the %1 goes beyond is not known",
                     "seine Kurve ließ sich nur von %1 %2 ohne es bis %1 %3 mit %4 verfolgen; mit %5 findet sich "
                     "entlang der Kurve kein Zustand%6, daher ist unbekannt, wohin der %1 danach geht")
                      .arg(Quantity(), F("start"), F("value"), Dosed("amount"), Dosed("amount2"),
                           reason.Figure("value2").empty() ? QString()
                                                           : Tr(" (a run of that dose alone gives %1 %2)",
                                                                " (eine Berechnung dieser Dosis allein ergibt %1 %2)")
                                                                 .arg(Quantity(), F("value2")));
            break;
        case PHRE33_WHY_TAKE_OUT_TOO_MUCH:
            why = Tr("more would have to be taken out than the water holds",
                     "es müsste mehr entnommen werden, als das Wasser enthält");
            break;
        // A kind without a case gives empty text. Known then passes that up, and EngineRefusalText
        // falls back to the engine's own words.
        default: return QString();
        }
        // a curve that ends where the water does says so at its end
        if (reason.Has(PHRE33_WHY_LEAVES_NO_WATER))
            why += Tr("; with %1 mmol/L it leaves no water", "; mit %1 mmol/L bleibt kein Wasser")
                       .arg(Dose("no_water_amount"));
        return why;
    }

    // Why a state is no water; empty for a cause of no known kind.
    QString WhyNoWater(int kind) const
    {
        // Serves both the no-water error and the "only ... beyond" clauses of WhyCannotFix. An
        // empty result for an unknown kind lets those callers use a general phrase instead.
        switch (kind) {
        case PHRE33_WHY_WATER_MASS:
            return Tr("its mass of water would fall to %1 kg", "seine Wassermasse fiele auf %1 kg").arg(F("kg"));
        case PHRE33_WHY_SOLUTE_MOLES:
            return Tr("it would hold %1 mol/kg of %2, more moles dissolved than of water",
                      "es enthielte %1 mol/kg %2, mehr gelöste Mole als Wasser")
                .arg(F("molality"), Name("element"));
        case PHRE33_WHY_SOLUTES_MOLES:
            return Tr("its solutes would reach %1 mol/kg, more moles than of water (%2 mol/kg)",
                      "seine gelösten Stoffe erreichten %1 mol/kg, mehr Mole als Wasser (%2 mol/kg)")
                .arg(F("molality"), F("water"));
        case PHRE33_WHY_IONIC_STRENGTH:
            return Tr("its ionic strength would reach %1 mol/kg, beyond the moles of water itself (%2 mol/kg)",
                      "seine Ionenstärke erreichte %1 mol/kg, mehr als die Mole des Wassers selbst (%2 mol/kg)")
                .arg(F("mu"), F("water"));
        case PHRE33_WHY_OXYGEN_TAKEN_OUT:
            return Tr("its reagents take out %1 mol/L of oxygen (as water or in their formulas), where the water "
                      "holds %2 mol/L",
                      "seine Reagenzien entnehmen %1 mol/L Sauerstoff (als Wasser oder in ihren Formeln), wo das "
                      "Wasser %2 mol/L enthält")
                .arg(F("amount"), F("amount2"));
        case PHRE33_WHY_GAS_BEYOND: {
            // (the water itself turns to the gas beyond the pressure it is held at)
            const bool hydrogen = reason.Figure("gas") == "hydrogen";
            const QString gas = hydrogen ? Tr("hydrogen", "Wasserstoff") : Tr("oxygen", "Sauerstoff");
            return (hydrogen ? Tr("the water would hold %1 at 10^%2 atm (%3 mol/kg of %4); beyond %5 atm the water "
                                  "itself is reduced to %1",
                                  "das Wasser enthielte %1 bei 10^%2 atm (%3 mol/kg %4); über %5 atm wird das Wasser "
                                  "selbst zu %1 reduziert")
                             : Tr("the water would hold %1 at 10^%2 atm (%3 mol/kg of %4); beyond %5 atm the water "
                                  "itself is oxidised to %1",
                                  "das Wasser enthielte %1 bei 10^%2 atm (%3 mol/kg %4); über %5 atm wird das Wasser "
                                  "selbst zu %1 oxidiert"))
                .arg(gas, F("log_pressure"), F("total"), Name("state"), F("pressure"));
        }
        default: return QString();
        }
    }

    // Why no pH (pe) brings a phase to its saturation index, each cause the line names.
    QStringList WhyCannotFix(const QString& q) const
    {
        // Every flag present adds its own clause, in this fixed order. The caller joins the
        // clauses with semicolons, and an empty list leaves the heading to stand alone.
        QStringList why;
        // A direction of "higher" is worded as rising; any other value is worded as falling.
        if (reason.Has(PHRE33_WHY_AT_NO_PH))
            why << (reason.Figure("direction") == "higher"
                        ? Tr("it rises no higher than %1 (at pH %2)", "er steigt nicht über %1 (bei pH %2)")
                        : Tr("it falls no lower than %1 (at pH %2)", "er fällt nicht unter %1 (bei pH %2)"))
                       .arg(F("value"), F("pH"));
        if (reason.Has(PHRE33_WHY_PE_APART))
            why << Tr("pe does not enter its dissolution here, since an element of it is given by its valence states "
                      "apart",
                      "der pe geht hier nicht in seine Auflösung ein, da ein Element davon nach Wertigkeitsstufen "
                      "getrennt angegeben ist");
        if (reason.Has(PHRE33_WHY_NOT_IN_WATER_RANGE)) {
            // A direction of "up" means the index must rise to the target; any other value is
            // worded as coming down to it.
            const bool up = reason.Figure("direction") == "up";
            // q is the engine's quantity, pH or pe. It picks the range wording and is also the
            // unit placed before the "at" figure.
            const QString range = q == QStringLiteral("pe")
                ? Tr("at no pe where the water is stable (%1 to %2)", "bei keinem pe, bei dem das Wasser beständig ist (%1 bis %2),")
                : Tr("at no pH of water (%1 to %2)", "bei keinem pH des Wassers (%1 bis %2)");
            why << range.arg(F("low"), F("high")) + QLatin1Char(' ')
                    + (up ? Tr("does its saturation index come up to %1: it is %2 at the most (at %3 %4)",
                               "erreicht sein Sättigungsindex %1: er ist höchstens %2 (bei %3 %4)")
                          : Tr("does its saturation index come down to %1: it is %2 at the least (at %3 %4)",
                               "erreicht sein Sättigungsindex %1: er ist mindestens %2 (bei %3 %4)"))
                          .arg(F("si"), F("value"), q, F("at"));
        }
        // WhyNoWater gets the kind listed after this flag. When that kind is unknown, a general
        // "would be no water" clause stands in its place.
        if (reason.Has(PHRE33_WHY_ONLY_PE_BEYOND)) {
            // (a pe beyond the stability of water, or a state of tens of moles of hydrogen)
            const QString noWater = WhyNoWater(reason.After(PHRE33_WHY_ONLY_PE_BEYOND));
            why << Tr("only pe %1 would reach it", "nur pe %1 erreichte ihn").arg(F("beyond"))
                    + (noWater.isEmpty() ? Tr(", where the water would be no water", ", wo das Wasser kein Wasser wäre")
                                         : Tr(", where %1", ", doch %1").arg(noWater));
        }
        // If the not-in-water-range clause is already present, the range is not repeated. The
        // charge clause appears only when the engine named the element balancing the charge.
        if (reason.Has(PHRE33_WHY_ONLY_PH_BEYOND)) {
            // (the acid brine of the element balancing the charge that would reach it)
            why << (reason.Has(PHRE33_WHY_NOT_IN_WATER_RANGE)
                        ? Tr("only pH %1 would reach it, outside that range", "nur pH %1 erreichte ihn, außerhalb dieses Bereichs")
                              .arg(F("beyond"))
                        : Tr("only pH %1 would reach it, outside the range of water (%2 to %3)",
                             "nur pH %1 erreichte ihn, außerhalb des Bereichs von Wasser (%2 bis %3)")
                              .arg(F("beyond"), F("low"), F("high")))
                    + (reason.Figure("charge_element").empty()
                           ? QString()
                           : Tr(", with %1 mol/kg of %2 balancing the charge", ", mit %1 mol/kg %2 für den Ladungsausgleich")
                                 .arg(F("charge_total"), Name("charge_element")));
        }
        if (reason.Has(PHRE33_WHY_ONLY_NO_WATER)) {
            const QString noWater = WhyNoWater(reason.After(PHRE33_WHY_ONLY_NO_WATER));
            // The position clause starts with ", " in both languages. When no cause is known,
            // mid(2) drops that prefix, so the parenthesis reads "(at pH 3.1)".
            const QString at = reason.Figure("at").empty() ? QString() : Tr(", at %1 %2", ", bei %1 %2").arg(q, F("at"));
            why << Tr("only a solution that is no water would reach it",
                      "nur eine Lösung, die kein Wasser ist, erreichte ihn")
                    + (noWater.isEmpty() && at.isEmpty()
                           ? QString()
                           : QStringLiteral(" (") + (noWater.isEmpty() ? at.mid(2) : noWater + at) + QLatin1Char(')'));
        }
        return why;
    }

    // The text of the first kind of the line that is known; empty when none is.
    QString Known(int kind) const
    {
        // Step and solution failures only wrap a more specific kind, so the kind listed after them
        // is phrased recursively. Any kind without a case here gives empty text, which callers
        // treat as unknown.
        switch (kind) {
        case PHRE33_ERR_STEP_FAILED:
        case PHRE33_ERR_SOLUTION_FAILED: return Known(reason.After(kind));
        case PHRE33_ERR_TARGET_UNREACHABLE: {
            const QString phase = Name("phase");
            // The reagent phrase is empty when the engine named no reactant, and that selects the
            // sentence without "with ...".
            const QString reagent = reason.Figure("reactant").empty() ? QString() : Reagent(phase, Name("reactant"));
            QString why = WhyBeyondReach(reason.After(kind), phase);
            // A non-empty cause gets its ": " here, so both sentences can append it directly
            // before the closing period.
            why = why.isEmpty() ? QString() : QStringLiteral(": ") + why;
            if (reagent.isEmpty())
                return Tr("%1 cannot be reached%2%3.", "%1 ist%2 nicht erreichbar%3.")
                    .arg(Target(phase), InWater(Solution()), why);
            // The German pattern places %3 before %2, so both languages share one arg call with
            // the same argument order.
            return Tr("%1 cannot be reached with %2%3%4.", "%1 ist%3 mit %2 nicht erreichbar%4.")
                .arg(Target(phase), reagent, InWater(Solution()), why);
        }
        case PHRE33_ERR_TARGET_USED_UP: {
            // with what all of it gives, the furthest it reaches
            const QString phase = Name("phase");
            // The extreme is asked for only when the engine named the used-up amount, since the
            // clause quotes that amount alongside it.
            const QString extreme = reason.Figure("amount").empty() ? QString() : Extreme(phase);
            const QString reached = extreme.isEmpty()
                ? QString()
                : Tr("; %1, with all %2 mmol/L", "; %1, mit allen %2 mmol/L").arg(extreme, Dose("amount"));
            // In German, the water (%3) follows "wird" and the reached clause (%4) closes the
            // sentence. The markers let one argument list fit both word orders.
            return Tr("%1 is not reached%3: all of %2 is used up before it%4.",
                      "%1 wird%3 nicht erreicht: %2 ist vorher ganz verbraucht%4.")
                .arg(Target(phase), Reagent(phase, Name("reactant")), InWater(Solution()), reached);
        }
        case PHRE33_ERR_BRINE: {
            const QString water = Water(Solution());
            // In English, %3 is the whole "of the water" phrase. In German it is only a space and
            // the quoted name after "das Wasser". Without a known water, both get nothing.
            return Tr("The additions make a brine%3: with %2 % of them the ionic strength rises to %1 mol/kg, far "
                      "beyond what the activity model describes.",
                      "Die Zugaben machen das Wasser%3 zur Sole: mit %2 % davon steigt die Ionenstärke auf %1 mol/kg, "
                      "weit über das hinaus, was das Aktivitätsmodell beschreibt.")
                .arg(F("mu"), F("percent"),
                     water.isEmpty() ? QString() : (engl ? OfWater(Solution()) : QLatin1Char(' ') + water));
        }
        case PHRE33_ERR_OUT_OF_RANGE: {
            const std::string what = reason.Figure("quantity");
            // Only temperature and density carry a unit. Any other quantity is named as the pH,
            // and the empty unit disappears from both the value and the range.
            const QString unit = what == "temperature" ? QStringLiteral(" °C")
                : what == "density"                    ? QStringLiteral(" kg/L")
                                                       : QString();
            const QString name = what == "temperature" ? Tr("The temperature", "Die Temperatur")
                : what == "density"                    ? Tr("The density", "Die Dichte")
                                                       : Tr("The pH", "Der pH-Wert");
            return Tr("%1 of %3%4%2 lies outside the range the engine can compute (%5 to %6%4).",
                      "%1 von %3%4%2 liegt außerhalb des berechenbaren Bereichs (%5 bis %6%4).")
                .arg(name, OfWater(Solution()), F("value"), unit, F("low"), F("high"));
        }
        case PHRE33_ERR_UNKNOWN_ELEMENT:
            return Tr("The database does not know the element %1%2.", "Die Datenbank kennt das Element %1%2 nicht.")
                .arg(Name("element"), OfWater(Solution()));
        case PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT:
            return Tr("The database does not know the element %1 of the reagent %2.",
                      "Die Datenbank kennt das Element %1 des Reagenzes %2 nicht.")
                .arg(Name("element"), Name("reactant"));
        case PHRE33_ERR_UNKNOWN_PHASE:
            return Tr("The database does not know the mineral %1.", "Die Datenbank kennt das Mineral %1 nicht.")
                .arg(Name("phase"));
        case PHRE33_ERR_CHARGE_BALANCE:
            return Tr("The charge cannot be balanced with %1%2.", "Mit %1 ist%2 kein Ladungsausgleich möglich.")
                .arg(Name("element"), InWater(Solution()));
        case PHRE33_ERR_ALKALINITY: {
            auto meq = [&](const char* eq) {
                return ShowNum("%.3g", 1000 * QString::fromStdString(reason.Figure(eq)).toDouble(), sep);
            };
            return Tr("The alkalinity of %1 meq/L%2 cannot be reached at pH %3: the water's other species carry %4 "
                      "meq/L without carbonate.",
                      "Die Alkalinität von %1 meq/L%2 ist bei pH %3 nicht erreichbar: die übrigen Spezies des Wassers "
                      "tragen ohne Carbonat schon %4 meq/L.")
                .arg(meq("alkalinity"), OfWater(Solution()), F("pH"), meq("other"));
        }
        case PHRE33_ERR_PHASE_CANNOT_FIX: {
            const QString q = QString::fromStdString(reason.Figure("quantity"));
            const QStringList why = WhyCannotFix(q);
            // Any quantity other than exactly "pH" takes the pe heading.
            const QString head = q == QStringLiteral("pH")
                ? Tr("No pH brings %1%2 to the saturation index %3", "Kein pH bringt %1%2 auf den Sättigungsindex %3")
                : Tr("No pe brings %1%2 to the saturation index %3", "Kein pe bringt %1%2 auf den Sättigungsindex %3");
            // The causes follow the heading after a colon, joined by semicolons, and a period
            // closes the sentence either way.
            return head.arg(Name("phase"), InWater(Solution()), F("si"))
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why.join(QStringLiteral("; ")))
                + QLatin1Char('.');
        }
        case PHRE33_ERR_NO_WATER: {
            // of the analysis (a solution named), or after the reactions
            const bool analysis = !reason.Figure("solution").empty();
            const QString water = Water(Solution());
            const QString why = WhyNoWater(reason.After(kind));
            QString head;
            if (analysis)
                head = water.isEmpty() ? Tr("The analysis describes no water", "Die Analyse beschreibt kein Wasser")
                                       : Tr("The analysis of the water %1 describes no water",
                                            "Die Analyse des Wassers %1 beschreibt kein Wasser")
                                             .arg(water);
            else
                head = water.isEmpty() ? Tr("After the reactions the water would be no water any more",
                                            "Nach den Reaktionen wäre das Wasser kein Wasser mehr")
                                       : Tr("After the reactions the water %1 would be no water any more",
                                            "Nach den Reaktionen wäre das Wasser %1 kein Wasser mehr")
                                             .arg(water);
            // The cause, when WhyNoWater knows one, follows a colon; a period ends the sentence
            // either way.
            return head + (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QLatin1Char('.');
        }
        default: return QString();
        }
    }
};

// The engine's reason without its "ERROR: " and line numbers.
QString Bare(const std::string& reason)
{
    // The engine's line markers are removed before decoding and trimming. Then the "ERROR: "
    // prefix and any spaces after it are cut. Text without that prefix is kept whole.
    QString text = QFromCp1252(WithoutEngineLines(reason)).trimmed();
    if (text.startsWith(QStringLiteral("ERROR: ")))
        text = text.mid(7).trimmed();
    return text;
}

} // namespace

const std::vector<int>& TranslatedEngineKinds()
{
    // The list is built once on the first call, and the same vector is returned after that. It
    // holds the kinds that Known and its helpers phrase, and PHRE33_ERR_NONE is not among them.
    static const std::vector<int> kinds = {
        PHRE33_ERR_STEP_FAILED,
        PHRE33_ERR_SOLUTION_FAILED,
        PHRE33_ERR_TARGET_UNREACHABLE,
        PHRE33_ERR_TARGET_USED_UP,
        PHRE33_ERR_BRINE,
        PHRE33_ERR_OUT_OF_RANGE,
        PHRE33_ERR_UNKNOWN_ELEMENT,
        PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT,
        PHRE33_ERR_UNKNOWN_PHASE,
        PHRE33_ERR_CHARGE_BALANCE,
        PHRE33_ERR_ALKALINITY,
        PHRE33_ERR_PHASE_CANNOT_FIX,
        PHRE33_ERR_NO_WATER,
        PHRE33_WHY_AWAY_FROM_TARGET,
        PHRE33_WHY_NO_NEARER,
        PHRE33_WHY_EVER_SLOWER,
        PHRE33_WHY_ALL_USED_UP,
        PHRE33_WHY_PASSES_BETWEEN,
        PHRE33_WHY_PASSES_WITH,
        PHRE33_WHY_PASSES_BELOW,
        PHRE33_WHY_UNBALANCED_SPECIES,
        PHRE33_WHY_SI_NO_HIGHER,
        PHRE33_WHY_SI_NO_LOWER,
        PHRE33_WHY_TAKE_OUT_TOO_MUCH,
        PHRE33_WHY_LEAVES_NO_WATER,
        PHRE33_WHY_BEYOND_WATER,
        PHRE33_WHY_HELD_BY_PHASE,
        PHRE33_WHY_NO_PLAIN_PASS,
        PHRE33_WHY_PLAIN_DIFFERS,
        PHRE33_WHY_NO_STATE_AS_PLAIN,
        PHRE33_WHY_NOT_FOLLOWED,
        PHRE33_WHY_AT_NO_PH,
        PHRE33_WHY_PE_APART,
        PHRE33_WHY_ONLY_NO_WATER,
        PHRE33_WHY_NOT_IN_WATER_RANGE,
        PHRE33_WHY_ONLY_PH_BEYOND,
        PHRE33_WHY_ONLY_PE_BEYOND,
        PHRE33_WHY_WATER_MASS,
        PHRE33_WHY_SOLUTE_MOLES,
        PHRE33_WHY_SOLUTES_MOLES,
        PHRE33_WHY_IONIC_STRENGTH,
        PHRE33_WHY_OXYGEN_TAKEN_OUT,
        PHRE33_WHY_GAS_BEYOND,
    };
    return kinds;
}

QString EngineRefusalText(const std::string& reason, bool engl, const RefusalContext& context, char sep)
{
    // Only a reason starting with "ERROR:" is the engine's. rfind from position 0 tests just that
    // prefix.
    const bool fromEngine = reason.rfind("ERROR:", 0) == 0;
    const QString text = Bare(reason);
    // Words refers into context and context.engine, so it is built and used only within this call.
    const Words w {engl, sep, context, context.engine};

    // The composer's reasons of a run that did not start.
    if (!fromEngine) {
        // Both prefixes are followed by the file name. That name is cut off after the prefix and
        // decoded with QFromCp1252 for the sentence.
        static const std::string NoFile = "no such file: ", Unreadable = "cannot read the water file ";
        for (const std::string& head : {NoFile, Unreadable})
            if (reason.rfind(head, 0) == 0)
                return w.Tr("The water file %1 cannot be read.", "Die Wasserdatei %1 kann nicht gelesen werden.")
                    .arg(QFromCp1252(reason.substr(head.size())));
        // These two composer reasons both mean no water reached the engine, and they share one
        // sentence.
        if (reason == "no input water" || reason == "bad range of input records")
            return w.Tr("The run had no water to compute.", "Die Berechnung hatte kein Wasser.");
        return text; // already the user's words
    }

    // (a part of the sentence of no kind, PHRE33_ERR_NONE among the kinds: the engine's words follow)
    const std::vector<int>& kinds = context.engine.kinds;
    // Only the engine's first kind decides the sentence. If its phrasing is empty, control falls
    // through to the generic text below, and the ERR_NONE note is not added.
    if (!kinds.empty())
        if (const QString known = w.Known(kinds.front()); !known.isEmpty())
            return context.engine.Has(PHRE33_ERR_NONE)
                ? known + QLatin1Char(' ') + w.Tr("The engine says: %1", "Die Berechnung meldet: %1").arg(text)
                : known;
    // A reason of no kind known here: said plainly, with the engine's own words.
    const int solution = w.Solution();
    const QString water = w.Water(solution);
    // When the first kind is a failed step, the generic sentence speaks of the reactions rather
    // than of the water alone, even though the kind after it had no phrasing.
    const bool step = !kinds.empty() && kinds.front() == PHRE33_ERR_STEP_FAILED;
    QString what;
    if (step)
        what = water.isEmpty() ? w.Tr("No numerical solution was found for the reactions",
                                      "Für die Reaktionen wurde keine numerische Lösung gefunden")
                               : w.Tr("No numerical solution was found for the reactions with the water %1",
                                      "Für die Reaktionen mit dem Wasser %1 wurde keine numerische Lösung gefunden")
                                     .arg(water);
    else
        what = water.isEmpty() ? w.Tr("No numerical solution was found", "Es wurde keine numerische Lösung gefunden")
                               : w.Tr("No numerical solution was found for the water %1",
                                      "Für das Wasser %1 wurde keine numerische Lösung gefunden")
                                     .arg(water);
    // The engine's bare reason follows after the sentence's own period, in both languages.
    return what + w.Tr(". The engine says: %1", ". Die Berechnung meldet: %1").arg(text);
}

QString EngineRefusalHeading(const std::string& reason, bool engl, const RefusalContext& context)
{
    // A refusal whose cause is known says what cannot be done and why in its first words ("The target pH 8.5
    // cannot be reached with CO2 ..."): it stands alone, where a heading would only say it twice or, as the
    // plain failure, say something else. A file that cannot be read says so itself.
    if (reason.rfind("no such file: ", 0) == 0 || reason.rfind("cannot read the water file ", 0) == 0)
        return QString();
    // Only whether Known returns text matters here, so the separator passed has no effect on the
    // result.
    const Words w {engl, '.', context, context.engine};
    const std::vector<int>& kinds = context.engine.kinds;
    // This repeats the test EngineRefusalText uses, so the heading appears exactly when that text
    // falls back to the generic failure. Composer reasons other than unreadable files also get the
    // heading.
    const bool known = reason.rfind("ERROR:", 0) == 0 && !kinds.empty() && !w.Known(kinds.front()).isEmpty();
    return known ? QString() : Tr(engl, "No numerical solution possible.", "Keine numerische Lösung gefunden.");
}

QString RefusalText(const RunOutcome& run, bool engl, char sep)
{
    // The engine's own error is preferred. The run's detail is used only when the engine reported
    // none.
    return EngineRefusalText(run.engineError.empty() ? run.detail : run.engineError, engl, run.refusal, sep);
}

QString PhTargetDoseText(const PhTargetDose& d, bool engl, char sep)
{
    const QString reagent = QFromCp1252(d.target.reagent);
    const QString target = ShowNum("%g", d.target.value, sep);
    // The dose is shown with four significant digits and no exponent in the normal range, so -0.5
    // becomes "-0.5", with its trailing zeros dropped.
    const QString dose = Plain(d.dose, 4, sep);
    // Any positive dose is worded as more than a water can hold. Zero and negative doses go on to
    // the cases below.
    if (d.dose > 0)
        return Tr(engl, "The target pH %1 would take %2 mmol/L of %3, more than a water can hold.",
                  "Der Ziel-pH %1 bräuchte %2 mmol/L %3, mehr als ein Wasser aufnehmen kann.")
            .arg(target, dose, reagent);
    // The conditions under which the water reaches its own pH without the reagent.
    QStringList conditions;
    // Each flag adds one condition under which the water reaches its own pH without the reagent.
    if (d.openCo2)
        conditions << Tr(engl, "in the open CO2 system", "im offenen CO2-System");
    if (d.fixedPe)
        conditions << Tr(engl, "at the fixed pe", "beim fixierten pe");
    if (d.minerals)
        conditions << Tr(engl, "with the precipitation of minerals", "mit Mineralfällung");
    QString under;
    // The conditions are joined as "a, b and c". The last is taken off and added after the
    // translated "and", so two conditions give "x and y" and one gives just itself.
    if (!conditions.isEmpty()) {
        const QString last = conditions.takeLast();
        under = QLatin1Char(' ')
            + (conditions.isEmpty() ? last
                                    : conditions.join(QStringLiteral(", ")) + Tr(engl, " and ", " und ") + last);
    }
    // Doses down to -1e-9 count as none, so a value only just below zero is reported as needing no
    // dose.
    if (d.dose > -1e-9)
        return Tr(engl, "The water reaches the target pH %1 without any %2%3: no dose is needed.",
                  "Das Wasser erreicht den Ziel-pH %1 ohne %2%3: es ist keine Dosis nötig.")
            .arg(target, reagent, under);
    // Both remaining sentences describe the negative dose as reagent taken out of the water. raise
    // only chooses which side of the target the water lies on and the advice given.
    if (d.raise)
        return Tr(engl,
                  "The target pH %1 lies below the pH the water reaches without any %3%4: it would take %2 mmol/L "
                  "of %3, that is %3 taken out of the water. Choose a higher target pH, or acidify.",
                  "Der Ziel-pH %1 liegt unter dem pH, den das Wasser ohne %3%4 erreicht: er bräuchte %2 mmol/L "
                  "%3, also %3, das dem Wasser entnommen würde. Wählen Sie einen höheren Ziel-pH oder die "
                  "Ansäuerung.")
            .arg(target, dose, reagent, under);
    // When raise is false, the advice is a lower target pH or neutralisation.
    return Tr(engl,
              "The target pH %1 lies above the pH the water reaches without any %3%4: it would take %2 mmol/L "
              "of %3, that is %3 taken out of the water. Choose a lower target pH, or neutralize.",
              "Der Ziel-pH %1 liegt über dem pH, den das Wasser ohne %3%4 erreicht: er bräuchte %2 mmol/L "
              "%3, also %3, das dem Wasser entnommen würde. Wählen Sie einen niedrigeren Ziel-pH oder die "
              "Neutralisation.")
        .arg(target, dose, reagent, under);
}

QString PhTargetDoseKeptText(const Target& target, double dose, double reachedPh, int pass, const QString& reason,
                             bool engl, char sep)
{
    // The reached pH always shows three decimals, while the dose keeps four significant digits
    // through Plain.
    const QString found = Tr(engl, "The dose found: %1 mmol/L %2 brings the water to pH %3.",
                             "Die gefundene Dosis: %1 mmol/L %2 bringen das Wasser auf pH %3.")
                              .arg(Plain(dose, 4, sep), QFromCp1252(target.reagent), ShowNum("%.3f", reachedPh, sep));
    // Pass 2 is the follow-up run with minerals; any other pass is worded as the run of the water
    // with the dose found.
    const QString failed = pass == 2 ? Tr(engl, "The run with minerals that follows failed",
                                          "Die folgende Berechnung mit Mineralen schlug fehl")
                                     : Tr(engl, "The run of the water with this dose failed",
                                          "Die Berechnung des Wassers mit dieser Dosis schlug fehl");
    // The found dose and the failure go on separate lines. An empty reason ends the second line
    // with a period, and any other reason follows a colon.
    return found + QLatin1Char('\n') + failed + (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
}
