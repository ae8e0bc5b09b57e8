/*
 * Builds the engine's refusals: each function turns the figures a solver hands over into one
 * English sentence. Where it builds the Refusal itself, it also gives the same rounded strings as
 * named figures, so the text and the figures carry identical numbers. Other functions return only
 * a sentence, which becomes a Refusal through its conversion from a string, with no kind or named
 * figures set here. Reasons that explain an outer failure are built first and then wrapped by
 * Within under the outer kind with a lead-in, as CannotFix, SolutionFailed and TargetUnreachable
 * do. The helpers in the unnamed namespaces fix how numbers, doses and the solution number are
 * written, so every sentence reads them alike.
 */
#include "diagnose.h"

#include "textutil.h"

#include <algorithm>
#include <cmath>

namespace phre33::diagnose {

namespace {

// The figures of a water's analysis and of the indices it reaches: four significant digits.
std::string Four(double v)
{
    return Fig(v, 4);
}

// Starts with a space so it can be appended straight after a word, as in "phase X" followed by "
// in solution 2".
std::string InSolution(int solution)
{
    return " in solution " + std::to_string(solution);
}

// Shared by the four Charge* refusals further down. `on` is an element or "pH", yet it is always
// given under the figure name "element", and `why` follows a colon at the end of the sentence.
Refusal ChargeImpossible(const std::string& on, int solution, const std::string& why)
{
    return {PHRE33_ERR_CHARGE_BALANCE,
            "Charge balance impossible with " + on + InSolution(solution) + ": " + why,
            {{"element", on}, {"solution", std::to_string(solution)}}};
}

} // namespace

// The phase goes through Echo in the text but is given unchanged as the figure, so a caller
// reading "phase" gets the name as the input gave it.
Refusal UnknownPhase(const std::string& phase, int solution)
{
    return {PHRE33_ERR_UNKNOWN_PHASE,
            "phase " + Echo(phase) + InSolution(solution) + " is not defined",
            {{"phase", phase}, {"solution", std::to_string(solution)}}};
}

Refusal UnknownElement(const std::string& element, int solution)
{
    return {PHRE33_ERR_UNKNOWN_ELEMENT,
            "element " + Echo(element) + InSolution(solution) + " is not defined in the database",
            {{"element", element}, {"solution", std::to_string(solution)}}};
}

// Only the unit "degrees C" is also written right after the value; any non-empty unit is written
// after the range, preceded by a space. With an empty unit, as for pH, the sentence ends at the
// high bound.
Refusal OutOfRange(const char* quantity, double value, double low, double high, const char* unit, int solution)
{
    // Each figure is rounded once and the same string is used in the sentence and in the figures,
    // so both show identical digits.
    const std::string v = Four(value), lo = Four(low), hi = Four(high), u = unit;
    // The parentheses around " " + v make a std::string before `quantity`, a const char*, is added
    // to it; adding a pointer to another character pointer would not compile.
    return {PHRE33_ERR_OUT_OF_RANGE,
            quantity + (" " + v) + (u == "degrees C" ? " degrees C" : "") + InSolution(solution)
                + " is out of range: it must lie within " + lo + " to " + hi + (u.empty() ? "" : " ") + u,
            {{"quantity", quantity}, {"value", v}, {"solution", std::to_string(solution)}, {"low", lo}, {"high", hi}}};
}

// Like the next several functions, this returns a bare sentence converted to a Refusal; no kind or
// named figures are given here.
Refusal UnknownUnits(const std::string& units, int solution)
{
    return "unknown units " + units + InSolution(solution);
}

Refusal SeveralCharges(int solution)
{
    return "more than one charge balance" + InSolution(solution);
}

Refusal PeByPhaseAndCouple(int solution, const std::string& couple)
{
    return "pe" + InSolution(solution) + " is fixed by a phase and by the redox couple " + Echo(couple) + ": give one";
}

// The phase name goes through Echo only when it fixes pe; otherwise it is written as given.
Refusal ElementsMissing(const std::string& phase, bool fixesPe, int solution)
{
    return "phase " + (fixesPe ? Echo(phase) + " cannot fix pe" : phase + " cannot fix a value") + InSolution(solution)
        + ": its elements are missing";
}

Refusal NoGramWeight(const std::string& element, int solution)
{
    return "no gram formula weight for " + Echo(element) + InSolution(solution);
}

Refusal InvalidAmount(const std::string& element, int solution)
{
    return "negative or invalid amount of " + Echo(element) + InSolution(solution);
}

// `perLitre` only picks the word "litre" or "kg"; the weight is written with four significant
// digits.
Refusal TooLittleWater(int solution, double soluteGrams, bool perLitre)
{
    return "the solutes given" + InSolution(solution) + " weigh " + Four(soluteGrams) + " g per "
        + (perLitre ? "litre" : "kg") + " of solution: too little water is left";
}

Refusal GivenTwice(const std::string& element, int solution)
{
    return "element " + Echo(element) + " given twice" + InSolution(solution);
}

Refusal AlkalinityWeightUnknown(const std::string& as, int solution)
{
    return "Alkalinity as " + Echo(as) + InSolution(solution)
        + ": the formula's weight per equivalent cannot be computed from the database";
}

Refusal NoCarbonate()
{
    return "the database defines no carbonate for Alkalinity";
}

Refusal AlkalinityAndCarbonate(int solution)
{
    return "Alkalinity and C(4) both given" + InSolution(solution);
}

// `state` is read only by the first two faults; the default empty string is fine for the others.
Refusal BadRedoxCouple(const std::string& couple, int solution, CoupleFault fault, const std::string& state)
{
    const std::string head = "redox couple " + Echo(couple) + InSolution(solution);
    // Every fault shares the head "redox couple X in solution N".
    switch (fault) {
    case CoupleFault::NoValenceState: return head + ": " + Echo(state) + " is no valence state of the database";
    case CoupleFault::NotGiven: return head + ": " + Echo(state) + " is not given in the solution";
    case CoupleFault::NotOneElement: return head + ": two valence states of one element are needed";
    // NotWritable, and any value the cases do not match, leaves the switch and gets the sentence
    // after it.
    case CoupleFault::NotWritable: break;
    }
    return head + " cannot be written in the solution's species";
}

// The pH, the alkalinity and the other species' equivalents are each rounded once and given both
// in the text and as figures.
Refusal AlkalinityOutOfReach(double alkalinity, int solution, double pH, double other)
{
    const std::string alk = Four(alkalinity), ph = Four(pH), others = Four(other);
    return {PHRE33_ERR_ALKALINITY,
            "Alkalinity " + alk + " eq/kgw" + InSolution(solution) + " cannot be reached at pH " + ph
                + ": the water's other species carry " + others + " eq/kgw without carbonate",
            {{"alkalinity", alk}, {"solution", std::to_string(solution)}, {"pH", ph}, {"other", others}}};
}

Refusal ChargeNeedsNegative(const std::string& element, int solution)
{
    return ChargeImpossible(element, solution, "it would need a negative amount");
}

Refusal ChargeTooLittle(const std::string& element, int solution)
{
    return ChargeImpossible(element, solution, "at this pH it carries too little charge of the sign the water lacks");
}

Refusal ChargePHLeavesWater(int solution)
{
    return ChargeImpossible("pH", solution, "pH would leave the range of water");
}

Refusal ChargePHWithAlkalinity(int solution)
{
    return ChargeImpossible("pH", solution, "pH cannot be adjusted for charge balance while the alkalinity is fixed");
}

// Builds no reason of its own: `why` is wrapped under PHRE33_ERR_PHASE_CANNOT_FIX. The lead-in
// ends in ": " so the reason reads after it, and the rounded index is also given as "si".
Refusal CannotFix(const char* quantity, int solution, const std::string& phase, double si, const Refusal& why)
{
    const std::string target = Four(si);
    return why.Within(
        PHRE33_ERR_PHASE_CANNOT_FIX,
        quantity + InSolution(solution) + " cannot be fixed by " + phase + " at saturation index " + target + ": ", {},
        {{"quantity", quantity}, {"solution", std::to_string(solution)}, {"phase", phase}, {"si", target}});
}

// Carries a kind and a sentence but no figures.
Refusal PeApart()
{
    return {PHRE33_WHY_PE_APART,
            "pe does not enter its dissolution in the species of this solution (an element of "
            "it is given by valence states apart)"};
}

// Writes why a phase's index misses its target over the whole range of water. The variable is pe
// or pH, a pe range also names its pH, and a non-empty `chargeOn` adds the clause about a
// non-negative amount.
Refusal NotInWaterRange(const WaterRangeScan& scan)
{
    const char* var = scan.pe ? "pe" : "pH";
    // The direction comes from comparing target and extreme. For example, target 0 with extreme
    // -0.5 gives up = true, so the text says "come up to" and "at the most"; target -2 with
    // extreme -1 gives "down" and "at the least".
    const bool up = scan.target > scan.extreme;
    const std::string low = Four(scan.low), high = Four(scan.high), value = Four(scan.extreme), at = Four(scan.at);
    std::string why = std::string("at no ") + var + (scan.pe ? " where the water is stable (" : " of water (") + low
        + " to " + high + (scan.pe ? " at pH " + Four(scan.pH) : std::string()) + ")"
        + (scan.chargeOn.empty() ? std::string() : " with a non-negative amount of " + scan.chargeOn)
        + " does its saturation index come " + (up ? "up" : "down") + " to " + Four(scan.target) + ": it is " + value
        + (up ? " at the most" : " at the least") + " (at " + var + " " + at + ")";
    // The water's holding of the phase's elements is named only when the index fell short going
    // up.
    if (up && !scan.held.empty())
        why += ", with the water's " + scan.held;
    // `held` and the target appear only in the text; "charge" is added as a figure only when a
    // charge element is named.
    Figures figures {{"low", low}, {"high", high}, {"direction", up ? "up" : "down"}, {"value", value}, {"at", at}};
    if (!scan.chargeOn.empty())
        figures.emplace_back("charge", scan.chargeOn);
    return {PHRE33_WHY_NOT_IN_WATER_RANGE, why, std::move(figures)};
}

// `highest` picks "higher" or "lower", and the same word is the "direction" figure.
Refusal AtNoPH(bool highest, double value, double pH)
{
    const std::string direction = highest ? "higher" : "lower", v = Four(value), ph = Four(pH);
    return {PHRE33_WHY_AT_NO_PH,
            "at no pH does it come " + direction + " than " + v + " (at pH " + ph + ")",
            {{"direction", direction}, {"value", v}, {"pH", ph}}};
}

// The lead-in goes before the no-water reason and the suffix " (at pH x)" or " (at pe x)" after
// it. Only the rounded `at` is added as a figure.
Refusal OnlyNoWater(const Refusal& noWater, bool pe, double at)
{
    const std::string where = Four(at);
    return noWater.Within(PHRE33_WHY_ONLY_NO_WATER, "only a solution that is no water would reach it: ",
                          std::string(" (at ") + (pe ? "pe " : "pH ") + where + ")", {{"at", where}});
}

// The lead-in ends with "where ", so the wrapped no-water reason completes the sentence.
Refusal OnlyPeBeyond(double at, const Refusal& noWater)
{
    const std::string where = Four(at);
    return noWater.Within(PHRE33_WHY_ONLY_PE_BEYOND, "only pe " + where + " would reach it, where ", {},
                          {{"beyond", where}});
}

// The charge clause and its two figures are added only when a balancing element is named;
// `chargeTotal` is ignored otherwise.
Refusal OnlyPHBeyond(double at, double low, double high, const std::string& chargeElement, double chargeTotal)
{
    const std::string where = Four(at), lo = Four(low), hi = Four(high);
    std::string why = "only pH " + where + " would reach it, outside the range of water (" + lo + " to " + hi + ")";
    Figures figures {{"beyond", where}, {"low", lo}, {"high", hi}};
    if (!chargeElement.empty()) {
        const std::string total = Four(chargeTotal);
        why += ", with " + total + " mol/kgw of " + chargeElement + " balancing the charge";
        figures.emplace_back("charge_element", chargeElement);
        figures.emplace_back("charge_total", total);
    }
    return {PHRE33_WHY_ONLY_PH_BEYOND, why, std::move(figures)};
}

// A bare sentence: its five numbers are written into the text only, with no figures by name.
Refusal PHByPhaseAlkalinity(int solution, const std::string& phase, double si, double pH, double other,
                            double alkalinity)
{
    return "pH" + InSolution(solution) + " cannot be fixed by " + phase + " at saturation index " + Four(si)
        + ": with the alkalinity given, on the way to its saturation (pH " + Four(pH)
        + ") the water's other species carry " + Four(other) + " eq/kgw without carbonate, more than the "
        + Four(alkalinity) + " eq/kgw given";
}

// Both this function and StepNoWater wrap their reason under PHRE33_ERR_NO_WATER, and only this
// one adds the solution number.
Refusal SolutionNoWater(int solution, const Refusal& noWater)
{
    return noWater.Within(PHRE33_ERR_NO_WATER, "solution " + std::to_string(solution) + " is no water: ", {},
                          {{"solution", std::to_string(solution)}});
}

// `reason` follows the lead-in, and the solution number is the only figure added.
Refusal SolutionFailed(int solution, const Refusal& reason)
{
    return reason.Within(PHRE33_ERR_SOLUTION_FAILED, "solution " + std::to_string(solution) + " did not converge: ", {},
                         {{"solution", std::to_string(solution)}});
}

// The mass is written with three significant digits.
Refusal WaterMassFalls(double kg)
{
    const std::string m = Fig(kg, 3);
    return {PHRE33_WHY_WATER_MASS, "its mass of water would fall to " + m + " kg", {{"kg", m}}};
}

Refusal GasMoles(double molality, const std::string& state)
{
    const std::string m = Fig(molality, 3);
    return {PHRE33_WHY_SOLUTE_MOLES,
            "it would hold " + m + " mol/kgw of " + state + ", more moles dissolved than of water",
            {{"molality", m}, {"element", state}}};
}

// The molality gets three significant digits, while water's moles per kg get one fixed decimal.
Refusal SolutesMoles(double molality, double water)
{
    const std::string m = Fig(molality, 3), w = Fixed(water, 1);
    return {PHRE33_WHY_SOLUTES_MOLES,
            "its solutes would reach " + m + " mol/kgw, more moles than of water (" + w + " mol/kg)",
            {{"molality", m}, {"water", w}}};
}

Refusal IonicStrengthBeyond(double mu, double water)
{
    const std::string m = Fig(mu, 3), w = Fixed(water, 1);
    return {PHRE33_WHY_IONIC_STRENGTH,
            "its ionic strength would reach " + m + " mol/kgw, beyond the moles of water itself (" + w + " mol/kg)",
            {{"mu", m}, {"water", w}}};
}

// `si` is written with one decimal as the exponent of the pressure, and the gas and its turning
// word are inserted as given.
Refusal GasBeyondStability(const char* gas, double si, double total, const char* state, double pressure,
                           const char* turns)
{
    const std::string logPressure = Fixed(si, 1), amount = Fig(total, 3), bound = Fig(pressure, 3);
    return {PHRE33_WHY_GAS_BEYOND,
            std::string("the water would hold ") + gas + " at 10^" + logPressure + " atm (" + amount + " mol/kgw of "
                + state + "); beyond " + bound + " atm the water itself is " + turns + " to " + gas,
            {{"gas", gas}, {"log_pressure", logPressure}, {"total", amount}, {"state", state}, {"pressure", bound}}};
}

// Within is given only the kind and the lead-in; this function and StepFailed add no figures of
// their own.
Refusal StepNoWater(const Refusal& why)
{
    return why.Within(PHRE33_ERR_NO_WATER, "the reaction step leaves no water: ");
}

Refusal StepFailed(const Refusal& why)
{
    return why.Within(PHRE33_ERR_STEP_FAILED, "the reaction step did not converge: ");
}

// A bare sentence with `what` inserted as given.
Refusal BalanceNotKept(const std::string& what)
{
    return "the balance of " + what + " is not kept";
}

// A bare sentence with `which` inserted as given.
Refusal NotSettled(const std::string& which)
{
    return "the phase assemblage did not settle (" + which + ")";
}

Refusal NumbersOutOfRange()
{
    return "numbers out of range";
}

// The oxygen taken out and the oxygen held are named "amount" and "amount2", each with four
// significant digits.
Refusal OxygenTakenOut(double out, double held)
{
    const std::string o = Fig(out, 4), h = Fig(held, 4);
    return {PHRE33_WHY_OXYGEN_TAKEN_OUT,
            "its reactants take out " + o + " mol of oxygen (as water or in their formulas) where the water and its "
                "solutes hold " + h + " mol",
            {{"amount", o}, {"amount2", h}}};
}

// The element and the reactant are written as given, without Echo.
Refusal UnknownReactantElement(const std::string& element, const std::string& reactant)
{
    return {PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT,
            "element " + element + " of reactant " + reactant + " is not defined in the database",
            {{"element", element}, {"reactant", reactant}}};
}

// Has the same kind as UnknownPhase but names no solution, since a step's phase belongs to no
// analysis.
Refusal UnknownStepPhase(const std::string& phase)
{
    return {PHRE33_ERR_UNKNOWN_PHASE, "phase " + phase + " is not defined in the database", {{"phase", phase}}};
}

Refusal RemovesMore(const std::string& element)
{
    return "the reaction removes more " + element + " than the system holds";
}

// Returns a plain string rather than a Refusal, for the caller to use as a reason.
std::string LogKBeyond(const std::string& species, double logk, double tempC)
{
    return "log K of " + species + " is " + Fig(logk) + " at " + Fig(tempC)
        + " degrees C, beyond the numbers the engine computes with";
}

// `fraction` is a share from 0 to 1, written as a whole percent: 0.37 becomes 37 %. The ionic
// strength is also written with no decimals.
Refusal Brine(double mu, double fraction)
{
    const std::string m = Fixed(mu, 0), percent = Fixed(100.0 * fraction, 0);
    return {PHRE33_ERR_BRINE,
            "the ionic strength rises to " + m + " mol/kgw with " + percent
                + " % of the additions, far beyond what the activity model describes",
            {{"mu", m}, {"percent", percent}}};
}

// With phase "Calcite" and reactant "HCl", the head reads "the target of Calcite cannot be reached
// with HCl". An empty reactant drops both that clause and the "reactant" figure.
Refusal TargetUnreachable(const std::string& phase, const std::string& reactant, const Refusal& why)
{
    Figures named {{"phase", phase}};
    std::string head = "the target of " + phase + " cannot be reached";
    if (!reactant.empty()) {
        named.emplace_back("reactant", reactant);
        head += " with " + reactant;
    }
    // With no reason, the head stands alone. Otherwise the reason is wrapped in parentheses after
    // the head.
    return why.empty() ? Refusal(PHRE33_ERR_TARGET_UNREACHABLE, head, named)
                       : why.Within(PHRE33_ERR_TARGET_UNREACHABLE, head + " (", ")", named);
}

// The figures repeat "amount" and "reactant" once per dose, in the order of `doses`, so a caller
// pairs them by position. The pH and species figures come last.
Refusal OwnStateEnds(const std::vector<std::pair<std::string, double>>& doses, double pH, const std::string& species)
{
    std::string text;
    Figures named;
    for (auto& [name, moles] : doses) {
        const std::string dose = Fig(moles);
        // The separator is added only from the second dose on. For two doses the text reads "<a>
        // mol HCl, <b> mol NaOH"; with no doses it stays empty.
        text += (text.empty() ? "" : ", ") + dose + " mol " + name;
        named.emplace_back("amount", dose);
        named.emplace_back("reactant", name);
    }
    const std::string ph = Fixed(pH, 2);
    named.emplace_back("value", ph);
    named.emplace_back("species", species);
    return {PHRE33_WHY_UNBALANCED_SPECIES,
            "the water's own state ends at " + text + " (pH " + ph + "); beyond it the only states found rest on "
                + species + ", species whose reactions do not balance",
            named};
}

// A pe target is recognised by comparing the text of `quantity` with "pe"; any other quantity is
// treated as a pH target.
Refusal TargetBeyondWater(const BeyondWater& b)
{
    const bool pe = std::string(b.quantity) == "pe";
    const std::string value = Fixed(b.value, 2), lo = Fixed(b.low, 2), hi = Fixed(b.high, 2), ph = Fixed(b.pH, 2),
                      temp = Fig(b.tempC, 4);
    // For a pH target the sentence names both numbers, e.g. "at pH 8.50 its pe 14.20". For a pe
    // target only the pe value is written.
    std::string text = pe ? "pe " + value : "at pH " + Fixed(b.target, 2) + " its pe " + value;
    text += " lies beyond the stability of water (pe " + lo + " to " + hi + " at pH " + ph + " and " + temp
        + " degrees C)";
    // The gas clause appears only when `gas` is non-empty, and the used-up lead-in with `statePe`
    // only when `usedUp` is also set. Neither of these, nor the target, is a named figure.
    if (!b.gas.empty())
        text += std::string(": ") + (b.usedUp ? "with all of the reactant, at pe " + Fixed(b.statePe, 2) + ", " : "")
            + b.gas;
    return {PHRE33_WHY_BEYOND_WATER,
            text,
            {{"quantity", b.quantity}, {"value", value}, {"low", lo}, {"high", hi}, {"pH", ph}, {"temp", temp}}};
}

// std::max clamps a negative amount to 0. A NaN amount also yields 0, since the comparison is
// false and max returns its first argument.
Refusal UsedUpBeforeTarget(double amount, const char* quantity, double reached)
{
    const std::string all = Fig(std::max(0.0, amount)), at = Fixed(reached, 2);
    return {PHRE33_WHY_ALL_USED_UP,
            "all of it, " + all + " mol, is used up before the target: " + quantity + " " + at + " with all of it",
            {{"amount", all}, {"quantity", quantity}, {"value", at}}};
}

Refusal AllUsedUp(double amount)
{
    const std::string all = Fig(std::max(0.0, amount));
    return {PHRE33_WHY_ALL_USED_UP, "all of it, " + all + " mol, is used up before the target", {{"amount", all}}};
}

namespace {

// A dose as a refusal names it, and what its plain reaction gives.
std::string Amount(double mol)
{
    return DoseText(mol);
}

std::string Value(double v)
{
    return Fixed(v, 2);
}

} // namespace

// Every Dose refusal from here on writes doses through Amount and quantities through Value, so the
// same dose reads the same in each.
Refusal AwayFromTarget(const char* quantity, Dose last, double start)
{
    const std::string value = Value(last.value), amount = Amount(last.amount), s = Value(start);
    return {PHRE33_WHY_AWAY_FROM_TARGET,
            std::string("more of it takes the ") + quantity + " away from the target: " + value + " with " + amount
                + " mol, " + s + " without it",
            {{"quantity", quantity}, {"value", value}, {"amount", amount}, {"start", s}}};
}

Refusal NoNearer(const char* quantity, Dose nearest)
{
    const std::string value = Value(nearest.value), amount = Amount(nearest.amount);
    return {PHRE33_WHY_NO_NEARER,
            std::string("the ") + quantity + " comes no nearer to it than " + value + " with " + amount + " mol",
            {{"quantity", quantity}, {"value", value}, {"amount", amount}}};
}

Refusal EverSlower(const char* quantity, Dose last)
{
    const std::string value = Value(last.value), amount = Amount(last.amount);
    return {PHRE33_WHY_EVER_SLOWER,
            std::string("the ") + quantity + " moves ever more slowly toward it: " + value + " with " + amount + " mol",
            {{"quantity", quantity}, {"value", value}, {"amount", amount}}};
}

// `shortOf` and `past` are given as "amount"/"value" and "amount2"/"value2", in that order.
Refusal PassesBetween(const char* quantity, Dose shortOf, Dose past)
{
    const std::string a0 = Amount(shortOf.amount), a1 = Amount(past.amount), v0 = Value(shortOf.value),
                      v1 = Value(past.value);
    return {PHRE33_WHY_PASSES_BETWEEN,
            std::string("the ") + quantity + " passes it between " + a0 + " mol (" + v0 + ") and " + a1 + " mol (" + v1
                + "), and no state at the target is found there",
            {{"quantity", quantity}, {"amount", a0}, {"value", v0}, {"amount2", a1}, {"value2", v1}}};
}

// `from` and `to` are doses, so they are written through Amount like `nearest.amount`.
Refusal NoPlainPass(const char* quantity, Dose nearest, double from, double to)
{
    const std::string value = Value(nearest.value), amount = Amount(nearest.amount), lo = Amount(from), hi = Amount(to);
    return {PHRE33_WHY_NO_PLAIN_PASS,
            "no plain reaction of a dose from " + lo + " to " + hi + " mol passes it: the " + quantity
                + " comes no nearer to it than " + value + " with " + amount + " mol",
            {{"quantity", quantity}, {"value", value}, {"amount", amount}, {"from", lo}, {"to", hi}}};
}

Refusal PlainDiffers(const char* quantity, Dose dose)
{
    const std::string value = Value(dose.value), amount = Amount(dose.amount);
    return {PHRE33_WHY_PLAIN_DIFFERS,
            amount + " mol meet it along the curve, but give the " + quantity + " " + value + " as a plain reaction",
            {{"quantity", quantity}, {"value", value}, {"amount", amount}}};
}

// The clause about the dose below is added only when `below.amount` is a number; NaN means no such
// dose is known.
Refusal NoStateAsPlain(const char* quantity, double noState, Dose below)
{
    const std::string none = Amount(noState);
    std::string text = none + " mol as a plain reaction leave the water with no state, and no state at the target is "
                              "found with less";
    Figures figures {{"quantity", quantity}, {"no_state_amount", none}};
    // This checks only `below.amount`, so `below.value` is never read when the amount is NaN.
    if (!std::isnan(below.amount)) {
        const std::string value = Value(below.value), amount = Amount(below.amount);
        text += ": " + value + " with " + amount + " mol";
        figures.emplace_back("value", value);
        figures.emplace_back("amount", amount);
    }
    return {PHRE33_WHY_NO_STATE_AS_PLAIN, text, std::move(figures)};
}

// `unsolved.amount` is always written; its value is added, as "value2", only when the plain
// reaction had a state.
Refusal NotFollowed(const char* quantity, double start, Dose last, Dose unsolved)
{
    const std::string s = Value(start), value = Value(last.value), amount = Amount(last.amount),
                      next = Amount(unsolved.amount);
    std::string text = std::string("its curve is followed only from ") + s + " without it to " + value + " with "
        + amount + " mol: from there no state of the water is found along it with " + next + " mol";
    Figures figures {{"quantity", quantity}, {"start", s}, {"value", value}, {"amount", amount}, {"amount2", next}};
    // NaN in `unsolved.value` means the plain reaction had no state either, so that parenthesis is
    // left out.
    if (!std::isnan(unsolved.value)) {
        const std::string plain = Value(unsolved.value);
        text += " (a plain reaction of it gives " + plain + ")";
        figures.emplace_back("value2", plain);
    }
    text += std::string(", so where the ") + quantity + " goes beyond is not known";
    return {PHRE33_WHY_NOT_FOLLOWED, text, std::move(figures)};
}

// Uses DoseText directly, the same writing Amount gives the other dose refusals.
Refusal LeavesNoWater(double amount)
{
    const std::string a = DoseText(amount);
    return {PHRE33_WHY_LEAVES_NO_WATER, "with " + a + " mol it leaves no water", {{"no_water_amount", a}}};
}

// The kind as well as the word depends on `higher`; the index is written with three decimals.
Refusal SiNoFurther(bool higher, double value)
{
    const std::string v = Fixed(value, 3);
    return {higher ? PHRE33_WHY_SI_NO_HIGHER : PHRE33_WHY_SI_NO_LOWER,
            std::string("its saturation index comes no ") + (higher ? "higher" : "lower") + " than " + v,
            {{"value", v}}};
}

Refusal TakeOutTooMuch()
{
    return {PHRE33_WHY_TAKE_OUT_TOO_MUCH, "more would have to be taken out than the water holds"};
}

// The value is written with two decimals and the index with Fig's default, and both are also given
// as figures.
Refusal HeldByPhase(const char* quantity, double value, const std::string& phase, double si)
{
    const std::string v = Fixed(value, 2), index = Fig(si);
    return {PHRE33_WHY_HELD_BY_PHASE,
            std::string("the ") + quantity + " stays at " + v + " whatever the dose: the reactant goes into " + phase
                + " (at saturation index " + index + ") or comes out of it",
            {{"quantity", quantity}, {"value", v}, {"holding_phase", phase}, {"holding_si", index}}};
}

// Unlike the reasons above, this carries an error kind and names the phase and reactant, with the
// amount written through Fig rather than DoseText.
Refusal UsedUp(const std::string& phase, const std::string& reactant, const char* quantity, double value, double amount)
{
    const std::string v = Fixed(value, 2), a = Fig(amount);
    return {PHRE33_ERR_TARGET_USED_UP,
            "the target of " + phase + " is not reached: its reactant " + reactant + " is used up (" + quantity + " "
                + v + " with " + a + " mol)",
            {{"phase", phase}, {"reactant", reactant}, {"quantity", quantity}, {"value", v}, {"amount", a}}};
}

} // namespace phre33::diagnose
