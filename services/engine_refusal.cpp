#include "engine_refusal.h"
#include "ui_captions.h"

#include "qcp1252.h"
#include "shownum.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A figure of the engine's text with the user's separator (the engine writes "." or, under a
// German C locale, ",").
QString Figure(const QString& number, char sep)
{
    QString n = number;
    n.replace(QLatin1Char(','), QLatin1Char(sep)).replace(QLatin1Char('.'), QLatin1Char(sep));
    return n;
}

const QString Num = QStringLiteral("(-?[0-9]+(?:[.,][0-9]+)?(?:e[-+]?[0-9]+)?)");

struct Shape {
    QRegularExpression re;
    const char* english;
    const char* german;
};

struct Words {
    bool engl;
    char sep;
    const RefusalContext& context;

    QString Tr(const char* english, const char* german) const { return ::Tr(engl, english, german); }

    // The water of a solution number of the engine ("" for none known), quoted.
    QString Water(int number) const
    {
        if (number < 0 && context.waters.size() == 1)
            number = 0;
        if (number < 0 || number >= int(context.waters.size()) || context.waters[size_t(number)].empty())
            return QString();
        return QStringLiteral("\"%1\"").arg(QFromCp1252(context.waters[size_t(number)]));
    }
    QString InWater(int number) const
    {
        const QString w = Water(number);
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
            return t ? QLatin1Char(' ') + ShowNum("%g", t->value, sep) : QString();
        };
        if (phase == QStringLiteral("Fix_H"))
            return Tr("The target pH", "Der Ziel-pH") + value(context.fixPh);
        if (phase == QStringLiteral("Fix_e"))
            return Tr("The target pe", "Der Ziel-pe") + value(context.fixPe);
        const QString si = phase == QStringLiteral("Calcite") ? value(context.fixCalcite) : QString();
        return Tr("The saturation index%1 of %2", "Der Sättigungsindex%1 von %2").arg(si, phase);
    }
    // The reagent as the user chose it (the engine names rewritten formulas).
    QString Reagent(const QString& phase, const QString& engineName) const
    {
        if (phase == QStringLiteral("Fix_H") && context.fixPh && !context.fixPh->reagent.empty())
            return QFromCp1252(context.fixPh->reagent);
        if (phase == QStringLiteral("Fix_e") && context.fixPe && !context.fixPe->reagent.empty())
            return QFromCp1252(context.fixPe->reagent);
        return engineName;
    }
    QString Quantity(const QString& q) const
    {
        return q == QStringLiteral("saturation index") ? Tr("saturation index", "Sättigungsindex") : q;
    }

    // The first shape that the text has, translated with its captures in order (a quantity in the
    // user's words, a figure with the user's separator); empty when it has none of them.
    template <size_t N> QString FirstShape(const Shape (&shapes)[N], const QString& text) const
    {
        for (const Shape& shape : shapes) {
            const QRegularExpressionMatch m = shape.re.match(text);
            if (!m.hasMatch())
                continue;
            QString out = Tr(shape.english, shape.german);
            for (int k = 1; k <= m.lastCapturedIndex(); ++k) {
                const QString part = m.captured(k);
                const bool number =
                    QRegularExpression(QStringLiteral("^") + Num + QStringLiteral("$")).match(part).hasMatch();
                out = out.arg(number ? Figure(part, sep) : Quantity(part));
            }
            return out;
        }
        return QString();
    }

    // Why a target lies beyond reach, from the engine's text in brackets; empty when its shape is
    // not known (the error log keeps it).
    QString WhyBeyondReach(QString why) const
    {
        // A curve that ends where the water does says so at its end.
        QString noWater;
        static const QRegularExpression LeavesNoWater(QStringLiteral("; with %1 mol it leaves no water$").arg(Num));
        if (const QRegularExpressionMatch m = LeavesNoWater.match(why); m.hasMatch()) {
            noWater = Tr("; with %1 mol/L it leaves no water", "; mit %1 mol/L bleibt kein Wasser")
                          .arg(Figure(m.captured(1), sep));
            why.truncate(m.capturedStart());
        }
        static const QString Q = QStringLiteral("(pH|pe|saturation index)");
        static const Shape shapes[] = {
            {QRegularExpression(
                 QStringLiteral("^more of it takes the %1 away from the target: %2 with %3 mol$").arg(Q, Num, Num)),
             "more of it takes the %1 away from the target (%1 %2 with %3 mol/L)",
             "mehr davon entfernt den %1 vom Ziel (%1 %2 mit %3 mol/L)"},
            {QRegularExpression(QStringLiteral("^the %1 comes no nearer to it than %2$").arg(Q, Num)),
             "the %1 comes no nearer to it than %2", "der %1 kommt ihm nicht näher als %2"},
            {QRegularExpression(
                 QStringLiteral("^the %1 moves ever more slowly toward it: %2 with %3 mol$").arg(Q, Num, Num)),
             "the %1 approaches it ever more slowly (%1 %2 with %3 mol/L)",
             "der %1 nähert sich ihm immer langsamer (%1 %2 mit %3 mol/L)"},
            {QRegularExpression(QStringLiteral("^all of it, %1 mol, is used up before the target$").arg(Num)),
             "all of it (%1 mol/L) is used up before the target", "alles davon (%1 mol/L) ist vor dem Ziel verbraucht"},
            {QRegularExpression(QStringLiteral("^the %1 passes it between %2 mol \\(%3\\) and %4 mol \\(%5\\), and no "
                                               "state at the target is found there$")
                                    .arg(Q, Num, Num, Num, Num)),
             "the %1 passes it between %2 mol/L (%1 %3) and %4 mol/L (%1 %5), and no state at the target is found "
             "there",
             "der %1 geht zwischen %2 mol/L (%1 %3) und %4 mol/L (%1 %5) darüber, und dort findet sich kein Zustand am "
             "Ziel"},
            {QRegularExpression(QStringLiteral("^%1 mol take the %2 past it \\(to %3\\), and no state at the target is "
                                               "found with less$")
                                    .arg(Num, Q, Num)),
             "%1 mol/L take the %2 past it (to %3), and with less no state at the target is found",
             "%1 mol/L bringen den %2 darüber hinaus (auf %3), und mit weniger findet sich kein Zustand am Ziel"},
            {QRegularExpression(
                 QStringLiteral("^the %1 passes it on its curve below %2 mol, and no state at the target "
                                "is found with less$")
                     .arg(Q, Num)),
             "the %1 passes it below %2 mol/L, and with less no state at the target is found",
             "der %1 geht unterhalb von %2 mol/L darüber, und mit weniger findet sich kein Zustand am Ziel"},
            {QRegularExpression(
                 QStringLiteral("^the %1 jumps past it with %2 mol, from %3 to %4$").arg(Q, Num, Num, Num)),
             "the %1 jumps past it with %2 mol/L, from %3 to %4", "der %1 springt mit %2 mol/L darüber, von %3 auf %4"},
            {QRegularExpression(
                 QStringLiteral("^%1 mol take the %2 past it, and no state at the target is found with less$")
                     .arg(Num, Q)),
             "%1 mol/L take the %2 past it, and with less no state at the target is found",
             "%1 mol/L bringen den %2 darüber hinaus, und mit weniger findet sich kein Zustand am Ziel"},
            {QRegularExpression(QStringLiteral("^its saturation index comes no higher than %1$").arg(Num)),
             "its saturation index rises no higher than %1", "sein Sättigungsindex steigt nicht über %1"},
            {QRegularExpression(QStringLiteral("^its saturation index comes no lower than %1$").arg(Num)),
             "its saturation index falls no lower than %1", "sein Sättigungsindex fällt nicht unter %1"},
            {QRegularExpression(QStringLiteral("^more would have to be taken out than the water holds$")),
             "more would have to be taken out than the water holds",
             "es müsste mehr entnommen werden, als das Wasser enthält"},
        };
        const QString text = FirstShape(shapes, why);
        return text.isEmpty() ? QString() : text + noWater;
    }

    // Why a state is no water (its mass of water gone, more moles dissolved than of water); empty
    // when its shape is not known.
    QString WhyNoWater(const QString& why) const
    {
        static const Shape shapes[] = {
            {QRegularExpression(QStringLiteral("^its mass of water would fall to %1 kg$").arg(Num)),
             "its mass of water would fall to %1 kg", "seine Wassermasse fiele auf %1 kg"},
            {QRegularExpression(
                 QStringLiteral("^it would hold %1 mol/kgw of (\\S+), more moles dissolved than of water$").arg(Num)),
             "it would hold %1 mol/kg of %2, more moles dissolved than of water",
             "es enthielte %1 mol/kg %2, mehr gelöste Mole als Wasser"},
            {QRegularExpression(
                 QStringLiteral("^its solutes would reach %1 mol/kgw, more moles than of water \\(%2 mol/kg\\)$")
                     .arg(Num, Num)),
             "its solutes would reach %1 mol/kg, more moles than of water (%2 mol/kg)",
             "seine gelösten Stoffe erreichten %1 mol/kg, mehr Mole als Wasser (%2 mol/kg)"},
            {QRegularExpression(QStringLiteral("^its ionic strength would reach %1 mol/kgw, beyond the moles of water "
                                               "itself \\(%2 mol/kg\\)$")
                                    .arg(Num, Num)),
             "its ionic strength would reach %1 mol/kg, beyond the moles of water itself (%2 mol/kg)",
             "seine Ionenstärke erreichte %1 mol/kg, mehr als die Mole des Wassers selbst (%2 mol/kg)"},
        };
        return FirstShape(shapes, why);
    }
};

// The engine's reason without its "ERROR: " and line numbers.
QString Bare(const std::string& reason)
{
    QString text = QFromCp1252(WithoutEngineLines(reason)).trimmed();
    if (text.startsWith(QStringLiteral("ERROR: ")))
        text = text.mid(7).trimmed();
    return text;
}

} // namespace

QString EngineRefusalText(const std::string& reason, bool engl, const RefusalContext& context, char sep)
{
    const bool fromEngine = reason.rfind("ERROR:", 0) == 0;
    QString text = Bare(reason);
    const Words w {engl, sep, context};
    auto match = [&text](const QString& pattern) {
        return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(text);
    };

    // The composer's reasons of a run that did not start.
    if (!fromEngine) {
        if (QRegularExpressionMatch m = match(QStringLiteral("(?:no such file|cannot read the water file): (.*)"));
            m.hasMatch())
            return w.Tr("The water file %1 cannot be read.", "Die Wasserdatei %1 kann nicht gelesen werden.")
                .arg(m.captured(1));
        if (text == QStringLiteral("no input water") || text == QStringLiteral("bad range of input records"))
            return w.Tr("The run had no water to compute.", "Die Berechnung hatte kein Wasser.");
        return text; // already the user's words
    }

    // A reaction step or a water that did not solve, and why where the engine says it.
    int solution = -1;
    bool step = false;
    if (QRegularExpressionMatch m = match(QStringLiteral("the reaction step did not converge: (.*)")); m.hasMatch()) {
        step = true;
        text = m.captured(1);
    } else if (QRegularExpressionMatch n = match(QStringLiteral("solution ([0-9]+) did not converge: (.*)"));
               n.hasMatch()) {
        solution = n.captured(1).toInt();
        text = n.captured(2);
    }

    if (QRegularExpressionMatch m =
            match(QStringLiteral("the target of (\\S+) cannot be reached(?: with (\\S+))?(?: \\((.*)\\))?"));
        m.hasMatch()) {
        const QString phase = m.captured(1);
        const QString reagent = m.captured(2).isEmpty() ? QString() : w.Reagent(phase, m.captured(2));
        QString why = w.WhyBeyondReach(m.captured(3));
        why = why.isEmpty() ? QString() : QStringLiteral(": ") + why;
        if (reagent.isEmpty())
            return w.Tr("%1 cannot be reached%2%3.", "%1 ist%2 nicht erreichbar%3.")
                .arg(w.Target(phase), w.InWater(solution), why);
        return w.Tr("%1 cannot be reached with %2%3%4.", "%1 ist%3 mit %2 nicht erreichbar%4.")
            .arg(w.Target(phase), reagent, w.InWater(solution), why);
    }
    if (QRegularExpressionMatch m =
            match(QStringLiteral("the target of (\\S+) is not reached: its reactant (\\S+) is used up"));
        m.hasMatch()) {
        const QString phase = m.captured(1);
        return w
            .Tr("%1 is not reached%3: all of %2 is used up before it.",
                "%1 wird%3 nicht erreicht: %2 ist vorher ganz verbraucht.")
            .arg(w.Target(phase), w.Reagent(phase, m.captured(2)), w.InWater(solution));
    }
    if (QRegularExpressionMatch m = match(QStringLiteral("the ionic strength rises to %1 mol/kgw with %1 % of the "
                                                         "additions, far beyond what the activity model describes")
                                              .arg(Num));
        m.hasMatch())
        return w
            .Tr("The additions make a brine%3: with %2 % of them the ionic strength rises to %1 mol/kg, far "
                "beyond what the activity model describes.",
                "Die Zugaben machen das Wasser%3 zur Sole: mit %2 % davon steigt die Ionenstärke auf %1 mol/kg, "
                "weit über das hinaus, was das Aktivitätsmodell beschreibt.")
            .arg(Figure(m.captured(1), sep), Figure(m.captured(2), sep),
                 w.Water(solution).isEmpty() ? QString()
                                             : (engl ? w.OfWater(solution) : QLatin1Char(' ') + w.Water(solution)));
    if (QRegularExpressionMatch m = match(QStringLiteral("(temperature|pH|density) %1(?: degrees C)? in solution "
                                                         "([0-9]+) is out of range: it must lie within %1 to %1"
                                                         "(?: degrees C| kg/L)?")
                                              .arg(Num));
        m.hasMatch()) {
        const QString what = m.captured(1);
        const int number = m.captured(3).toInt();
        const QString unit = what == QStringLiteral("temperature") ? QStringLiteral(" °C")
            : what == QStringLiteral("density")                    ? QStringLiteral(" kg/L")
                                                                   : QString();
        const QString name = what == QStringLiteral("temperature") ? w.Tr("The temperature", "Die Temperatur")
            : what == QStringLiteral("density")                    ? w.Tr("The density", "Die Dichte")
                                                                   : w.Tr("The pH", "Der pH-Wert");
        return w
            .Tr("%1 of %3%4%2 lies outside the range the engine can compute (%5 to %6%4).",
                "%1 von %3%4%2 liegt außerhalb des berechenbaren Bereichs (%5 bis %6%4).")
            .arg(name, w.OfWater(number), Figure(m.captured(2), sep), unit, Figure(m.captured(4), sep),
                 Figure(m.captured(5), sep));
    }
    if (QRegularExpressionMatch m =
            match(QStringLiteral("element (\\S+) in solution ([0-9]+) is not defined in the database"));
        m.hasMatch())
        return w.Tr("The database does not know the element %1%2.", "Die Datenbank kennt das Element %1%2 nicht.")
            .arg(m.captured(1), w.OfWater(m.captured(2).toInt()));
    if (QRegularExpressionMatch m =
            match(QStringLiteral("element (\\S+) of reactant (\\S+) is not defined in the database"));
        m.hasMatch())
        return w
            .Tr("The database does not know the element %1 of the reagent %2.",
                "Die Datenbank kennt das Element %1 des Reagenzes %2 nicht.")
            .arg(m.captured(1), m.captured(2));
    if (QRegularExpressionMatch m =
            match(QStringLiteral("phase (\\S+)(?: in solution [0-9]+)? is not defined(?: in the database)?"));
        m.hasMatch())
        return w.Tr("The database does not know the mineral %1.", "Die Datenbank kennt das Mineral %1 nicht.")
            .arg(m.captured(1));
    if (QRegularExpressionMatch m =
            match(QStringLiteral("Charge balance impossible with (\\S+) in solution ([0-9]+).*"));
        m.hasMatch())
        return w.Tr("The charge cannot be balanced with %1%2.", "Mit %1 ist%2 kein Ladungsausgleich möglich.")
            .arg(m.captured(1), w.InWater(m.captured(2).toInt()));
    if (QRegularExpressionMatch m =
            match(QStringLiteral("Alkalinity %1 eq/kgw in solution ([0-9]+) cannot be reached at "
                                 "pH %1: the water's other species carry %1 eq/kgw without carbonate")
                      .arg(Num));
        m.hasMatch()) {
        auto meq = [&](const QString& eq) {
            return ShowNum("%.3g", 1000 * QString(eq).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), sep);
        };
        return w
            .Tr("The alkalinity of %1 meq/L%2 cannot be reached at pH %3: the water's other species carry %4 "
                "meq/L without carbonate.",
                "Die Alkalinität von %1 meq/L%2 ist bei pH %3 nicht erreichbar: die übrigen Spezies des Wassers "
                "tragen ohne Carbonat schon %4 meq/L.")
            .arg(meq(m.captured(1)), w.OfWater(m.captured(2).toInt()), Figure(m.captured(3), sep), meq(m.captured(4)));
    }
    // A pH or pe fixed by a phase that no pH (pe) of a water brings to its target.
    if (QRegularExpressionMatch m = match(QStringLiteral("(pH|pe) in solution ([0-9]+) cannot be fixed by (\\S+) at "
                                                         "saturation index %1: (.*)")
                                              .arg(Num));
        m.hasMatch()) {
        const QString q = m.captured(1), phase = m.captured(3);
        QString rest = m.captured(5);
        QStringList why;
        if (QRegularExpressionMatch n =
                QRegularExpression(QStringLiteral("^at no pH does it come (higher|lower) than %1 "
                                                  "\\(at pH %1\\)$")
                                       .arg(Num))
                    .match(rest);
            n.hasMatch()) {
            why << (n.captured(1) == QStringLiteral("higher")
                        ? w.Tr("it rises no higher than %1 (at pH %2)", "er steigt nicht über %1 (bei pH %2)")
                        : w.Tr("it falls no lower than %1 (at pH %2)", "er fällt nicht unter %1 (bei pH %2)"))
                       .arg(Figure(n.captured(2), sep), Figure(n.captured(3), sep));
            rest.clear();
        }
        static const QString Apart = QStringLiteral(
            "pe does not enter its dissolution in the species of this solution "
            "(an element of it is given by valence states apart)");
        if (rest.startsWith(Apart)) {
            why << w.Tr(
                "pe does not enter its dissolution here, since an element of it is given by its valence states apart",
                "der pe geht hier nicht in seine Auflösung ein, da ein Element davon nach Wertigkeitsstufen "
                "getrennt angegeben ist");
            rest = rest.mid(Apart.size());
            if (rest.startsWith(QStringLiteral(", and ")))
                rest = rest.mid(6);
        }
        if (QRegularExpressionMatch n = QRegularExpression(QStringLiteral("^only a solution that is no water would "
                                                                          "reach it: (.*?)(?: \\(at (?:pH|pe) %1\\))?$")
                                                               .arg(Num))
                                            .match(rest);
            n.hasMatch()) {
            const QString noWater = w.WhyNoWater(n.captured(1));
            const QString at = n.captured(2).isEmpty()
                ? QString()
                : w.Tr(", at %1 %2", ", bei %1 %2").arg(q, Figure(n.captured(2), sep));
            why << w.Tr("only a solution that is no water would reach it",
                        "nur eine Lösung, die kein Wasser ist, erreichte ihn")
                    + (noWater.isEmpty() && at.isEmpty()
                           ? QString()
                           : QStringLiteral(" (") + (noWater.isEmpty() ? at.mid(2) : noWater + at) + QLatin1Char(')'));
            rest.clear();
        }
        const QString head = q == QStringLiteral("pH")
            ? w.Tr("No pH brings %1%2 to the saturation index %3", "Kein pH bringt %1%2 auf den Sättigungsindex %3")
            : w.Tr("No pe brings %1%2 to the saturation index %3", "Kein pe bringt %1%2 auf den Sättigungsindex %3");
        return head.arg(phase, w.InWater(m.captured(2).toInt()), Figure(m.captured(4), sep))
            + (why.isEmpty() ? QString() : QStringLiteral(": ") + why.join(QStringLiteral("; "))) + QLatin1Char('.');
    }
    // A state that is no water: of the analysis, or after the reactions.
    if (QRegularExpressionMatch m = match(QStringLiteral("(?:the reaction step leaves no water|solution ([0-9]+) is no "
                                                         "water): (.*)"));
        m.hasMatch()) {
        const bool analysis = !m.captured(1).isEmpty();
        const int number = analysis ? m.captured(1).toInt() : solution;
        const QString water = w.Water(number);
        const QString why = w.WhyNoWater(m.captured(2));
        QString head;
        if (analysis)
            head = water.isEmpty() ? w.Tr("The analysis describes no water", "Die Analyse beschreibt kein Wasser")
                                   : w.Tr("The analysis of the water %1 describes no water",
                                          "Die Analyse des Wassers %1 beschreibt kein Wasser")
                                         .arg(water);
        else
            head = water.isEmpty() ? w.Tr("After the reactions the water would be no water any more",
                                          "Nach den Reaktionen wäre das Wasser kein Wasser mehr")
                                   : w.Tr("After the reactions the water %1 would be no water any more",
                                          "Nach den Reaktionen wäre das Wasser %1 kein Wasser mehr")
                                         .arg(water);
        return head + (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QLatin1Char('.');
    }
    // Any other reason: said plainly; the engine's words are in the error log.
    const QString water = w.Water(solution);
    QString what;
    if (step)
        what = water.isEmpty() ? w.Tr("No numerical solution was found for the reactions.",
                                      "Für die Reaktionen wurde keine numerische Lösung gefunden.")
                               : w.Tr("No numerical solution was found for the reactions with the water %1.",
                                      "Für die Reaktionen mit dem Wasser %1 wurde keine numerische Lösung gefunden.")
                                     .arg(water);
    else
        what = water.isEmpty() ? w.Tr("No numerical solution was found.", "Es wurde keine numerische Lösung gefunden.")
                               : w.Tr("No numerical solution was found for the water %1.",
                                      "Für das Wasser %1 wurde keine numerische Lösung gefunden.")
                                     .arg(water);
    return what + QLatin1Char(' ')
        + w.Tr("The engine's own message is in the error log (error.txt).",
               "Die Meldung der Berechnung steht im Fehlerprotokoll (error.txt).");
}

QString RefusalText(const RunOutcome& run, bool engl, char sep)
{
    return EngineRefusalText(run.engineError.empty() ? run.detail : run.engineError, engl, run.refusal, sep);
}

QString PhTargetDoseText(const PhTargetDose& d, bool engl, char sep)
{
    const QString reagent = QFromCp1252(d.target.reagent);
    const QString target = ShowNum("%g", d.target.value, sep);
    const QString dose = ShowNum("%.4g", d.dose, sep);
    if (d.dose > 0)
        return Tr(engl, "The target pH %1 would take %2 mmol/L of %3, more than a water can hold.",
                  "Der Ziel-pH %1 bräuchte %2 mmol/L %3, mehr als ein Wasser aufnehmen kann.")
            .arg(target, dose, reagent);
    // The conditions under which the water reaches its own pH without the reagent.
    QStringList conditions;
    if (d.openCo2)
        conditions << Tr(engl, "in the open CO2 system", "im offenen CO2-System");
    if (d.fixedPe)
        conditions << Tr(engl, "at the fixed pe", "beim fixierten pe");
    if (d.minerals)
        conditions << Tr(engl, "with the precipitation of minerals", "mit Mineralfällung");
    QString under;
    if (!conditions.isEmpty()) {
        const QString last = conditions.takeLast();
        under = QLatin1Char(' ')
            + (conditions.isEmpty() ? last
                                    : conditions.join(QStringLiteral(", ")) + Tr(engl, " and ", " und ") + last);
    }
    if (d.dose > -1e-9)
        return Tr(engl, "The water reaches the target pH %1 without any %2%3: no dose is needed.",
                  "Das Wasser erreicht den Ziel-pH %1 ohne %2%3: es ist keine Dosis nötig.")
            .arg(target, reagent, under);
    if (d.raise)
        return Tr(engl,
                  "The target pH %1 lies below the pH the water reaches without any %3%4: it would take %2 mmol/L "
                  "of %3, that is %3 taken out of the water. Choose a higher target pH, or acidify.",
                  "Der Ziel-pH %1 liegt unter dem pH, den das Wasser ohne %3%4 erreicht: er bräuchte %2 mmol/L "
                  "%3, also %3, das dem Wasser entnommen würde. Wählen Sie einen höheren Ziel-pH oder die "
                  "Ansäuerung.")
            .arg(target, dose, reagent, under);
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
    const QString found = Tr(engl, "The dose found: %1 mmol/L %2 brings the water to pH %3.",
                             "Die gefundene Dosis: %1 mmol/L %2 bringen das Wasser auf pH %3.")
                              .arg(ShowNum("%.4g", dose, sep), QFromCp1252(target.reagent),
                                   ShowNum("%.3f", reachedPh, sep));
    const QString failed = pass == 2 ? Tr(engl, "The run with minerals that follows failed",
                                          "Die folgende Berechnung mit Mineralen schlug fehl")
                                     : Tr(engl, "The run of the water with this dose failed",
                                          "Die Berechnung des Wassers mit dieser Dosis schlug fehl");
    return found + QLatin1Char('\n') + failed + (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
}
