// Why the engine refuses: one function per kind of refusal, each writing its sentence and its figures
// once. The solvers find out what went wrong and hand over the figures; the words are written here only,
// every number through Fig or Fixed (a point whatever the locale), and each figure a sentence tells is
// also given by name, so that a caller reads the kinds and figures instead of parsing the words.
#pragma once

#include "refusal.h"

#include <string>
#include <utility>
#include <vector>

namespace phre33::diagnose {

// ---- the analysis of a solution (solution = its number in the input)

/// A phase named by the solution that the database does not define.
Refusal UnknownPhase(const std::string& phase, int solution);
/// An element of the analysis that the database does not define.
Refusal UnknownElement(const std::string& element, int solution);
/// Temperature, density or pH out of the range the engine computes; `unit` "degrees C", "kg/L" or "".
Refusal OutOfRange(const char* quantity, double value, double low, double high, const char* unit, int solution);
/// Units the engine does not know.
Refusal UnknownUnits(const std::string& units, int solution);
/// More than one charge balance in one solution.
Refusal SeveralCharges(int solution);
/// pe fixed both by a phase and by a redox couple.
Refusal PeByPhaseAndCouple(int solution, const std::string& couple);
/// A phase that fixes a value (pe, or pH or a total) whose elements the solution lacks.
Refusal ElementsMissing(const std::string& phase, bool fixesPe, int solution);
/// The element (or alkalinity) in mass units without a gram weight to convert it.
Refusal NoGramWeight(const std::string& element, int solution);
/// An amount of the analysis that is negative or no number.
Refusal InvalidAmount(const std::string& element, int solution);
/// Solutes given per kg or litre of solution that weigh so much that too little water is left.
Refusal TooLittleWater(int solution, double soluteGrams, bool perLitre);
/// An element given twice (or as a whole and as a valence state).
Refusal GivenTwice(const std::string& element, int solution);
/// "Alkalinity as" a formula whose weight per equivalent the database cannot give.
Refusal AlkalinityWeightUnknown(const std::string& as, int solution);
/// Alkalinity given with a database that has no carbonate.
Refusal NoCarbonate();
/// Alkalinity and C(4) both given.
Refusal AlkalinityAndCarbonate(int solution);
/// A redox couple "A/B" that cannot give the pe: `state` is the valence state at fault where one is.
enum class CoupleFault { NoValenceState, NotGiven, NotOneElement, NotWritable };
Refusal BadRedoxCouple(const std::string& couple, int solution, CoupleFault fault, const std::string& state = {});
/// An alkalinity the water's other species already exceed at the pH given.
Refusal AlkalinityOutOfReach(double alkalinity, int solution, double pH, double other);

// ---- a charge balance on an element (or "pH") that no state meets

/// The element balanced would need a negative amount.
Refusal ChargeNeedsNegative(const std::string& element, int solution);
/// At the pH reached, the element carries too little charge of the sign the water lacks.
Refusal ChargeTooLittle(const std::string& element, int solution);
/// The pH balancing the charge would leave the range of water.
Refusal ChargePHLeavesWater(int solution);
/// pH balancing the charge while the alkalinity is fixed.
Refusal ChargePHWithAlkalinity(int solution);

// ---- a pH or pe fixed by a phase that no state of the water meets

/// The outer refusal: `quantity` ("pH" or "pe") of the solution cannot be fixed by the phase at that
/// index, for the reason `why` (one of the reasons below).
Refusal CannotFix(const char* quantity, int solution, const std::string& phase, double si, const Refusal& why);
/// Reason: pe does not enter the phase's dissolution written in the solution's species.
Refusal PeApart();
/// Reason: over the range of water (low..high of pH, or of pe at the pH given) the phase's index never
/// comes up (down) to the target; `extreme` is its highest (lowest) value there, at `at`. `held` names
/// what the water holds of the phase's elements ("Ca 0.0005 mol/kgw"), or is empty. `chargeOn` names the
/// element that balances the charge where it would be negative at some values of the range (those have no
/// state), or is empty.
struct WaterRangeScan {
    bool pe = false;
    double low = 0, high = 0, pH = 0; // pH: where a pe range was taken
    double target = 0, extreme = 0, at = 0;
    std::string held;
    std::string chargeOn;
};
Refusal NotInWaterRange(const WaterRangeScan& scan);
/// Reason: the index comes no higher (lower) than `value`, at pH `pH`.
Refusal AtNoPH(bool highest, double value, double pH);
/// Reason: the state that would reach it is no water (`noWater` says why), at pH or pe `at`.
Refusal OnlyNoWater(const Refusal& noWater, bool pe, double at);
/// Reason that follows a scan's: only pe `at` would reach it, where the water is no water (`noWater` says why).
Refusal OnlyPeBeyond(double at, const Refusal& noWater);
/// Reason: only pH `at`, outside the range of water (`low` to `high`), would reach it; `chargeElement` (or
/// empty) the element balancing the charge, of which the state there holds `chargeTotal` mol/kgw.
Refusal OnlyPHBeyond(double at, double low, double high, const std::string& chargeElement, double chargeTotal);
/// The alkalinity given is out of reach on the way to the phase's saturation.
Refusal PHByPhaseAlkalinity(int solution, const std::string& phase, double si, double pH, double other,
                            double alkalinity);

// ---- a solution that no solve brings to a state

/// The state of the analysis is no water.
Refusal SolutionNoWater(int solution, const Refusal& noWater);
/// The solve of the analysis did not converge, for the reason given.
Refusal SolutionFailed(int solution, const Refusal& reason);

// ---- why a state is no water (of the analysis, or after a reaction step)

/// Its mass of water would fall to `kg`.
Refusal WaterMassFalls(double kg);
/// It would hold `molality` mol/kgw of the gas `state` (H(0), O(0)) that pe took out of the water, more moles
/// than of water.
Refusal GasMoles(double molality, const std::string& state);
/// Its solutes would reach `molality` mol/kgw, more moles than of water (`water` mol/kg).
Refusal SolutesMoles(double molality, double water);
/// Its ionic strength would reach `mu`, beyond the moles of water (`water` mol/kg).
Refusal IonicStrengthBeyond(double mu, double water);
/// A state beyond the stability of water: it would hold `gas` ("hydrogen", "oxygen") at 10^`si` atm, `total`
/// mol/kgw of `state` (H(0), O(0)), where beyond `pressure` atm the water itself `turns` ("reduced",
/// "oxidised") to that gas.
Refusal GasBeyondStability(const char* gas, double si, double total, const char* state, double pressure,
                           const char* turns);

// ---- a reaction step that gives no answer

/// The step leaves no water, for the reason `why` (one of the reasons above, or the reactants' oxygen).
Refusal StepNoWater(const Refusal& why);
/// The step did not converge, for the reason `why`.
Refusal StepFailed(const Refusal& why);
/// Reason: the solve met its tolerances but not the balance of `what` (hydrogen, oxygen, electrons, an element).
Refusal BalanceNotKept(const std::string& what);
/// Reason: a phase kept joining and leaving (`which`).
Refusal NotSettled(const std::string& which);
/// Reason: a figure of the state is no finite number.
Refusal NumbersOutOfRange();
/// Reason of a step: its reactants take out `out` mol of oxygen where the water and its solutes hold `held`.
Refusal OxygenTakenOut(double out, double held);
/// The element `element` of the reactant `reactant` is not in the database.
Refusal UnknownReactantElement(const std::string& element, const std::string& reactant);
/// The phase `phase` of a step is not in the database.
Refusal UnknownStepPhase(const std::string& phase);
/// The reaction takes out more of the element `element` than the water and the reactants hold.
Refusal RemovesMore(const std::string& element);
/// Reason: the log K of `species` is `logk` at `tempC`, beyond the numbers the engine computes with.
std::string LogKBeyond(const std::string& species, double logk, double tempC);
/// The additions, in part (`fraction` of them), already make a brine of ionic strength `mu`, far beyond the
/// activity model.
Refusal Brine(double mu, double fraction);
/// The target held by `phase` (with its reactant `reactant`, or none) cannot be reached, for the reason `why`
/// (or none known).
Refusal TargetUnreachable(const std::string& phase, const std::string& reactant, const Refusal& why);
/// Reason: the water's own state along a dose ends at the doses given (reactant, mol each, rounded as the
/// dose the text shall name: six significant digits), at `pH`; beyond it the only states found rest on
/// `species`, whose reactions do not balance.
Refusal OwnStateEnds(const std::vector<std::pair<std::string, double>>& doses, double pH, const std::string& species);

// ---- a target held with a reagent (Fix_H, Fix_e) whose answered state is no answer

/// Reason: a pe target (`quantity` "pe": `value` the target) or the pe of the state at a pH target
/// (`quantity` "pH": `value` that pe, `target` the pH) lies beyond the stability of water, whose pe runs
/// from `low` to `high` at pH `pH` and `tempC`; `gas` tells what the state would hold (or is empty), and
/// `usedUp` that the reagent is all added there, at pe `statePe`.
struct BeyondWater {
    const char* quantity = "pe";
    double value = 0, target = 0, low = 0, high = 0, pH = 0, tempC = 25, statePe = 0;
    std::string gas;
    bool usedUp = false;
};
Refusal TargetBeyondWater(const BeyondWater& b);
/// Reason: all `amount` mol of the reagent are used up short of the target, at `quantity` `reached`.
Refusal UsedUpBeforeTarget(double amount, const char* quantity, double reached);

// ---- a target held by a reactant (a pseudo-phase of pH or pe, `quantity` "pH" or "pe")

/// Reason: all `amount` mol of the reactant are used up before the target (the state with all of it added
/// was not solved, so what it gives is not known).
Refusal AllUsedUp(double amount);

// ---- where a reactant's curve goes short of its target (`quantity` "pH", "pe" or "saturation index")

/// A dose of the reactant (mol, as the refusal writes it: four significant digits) and what a plain reaction
/// of that dose gives (the quantity, two decimals).
struct Dose {
    double amount = 0, value = 0;
};
/// Reason: more of it takes the quantity away from the target: `last` the furthest dose followed, `start` the
/// quantity without the reactant.
Refusal AwayFromTarget(const char* quantity, Dose last, double start);
/// Reason: the quantity comes no nearer to the target than with the dose `nearest`.
Refusal NoNearer(const char* quantity, Dose nearest);
/// Reason: the quantity moves ever more slowly toward the target; `last` the furthest dose followed.
Refusal EverSlower(const char* quantity, Dose last);
/// Reason: the quantity passes the target between two doses (`shortOf` it and `past` it), and no state at the
/// target is found between them.
Refusal PassesBetween(const char* quantity, Dose shortOf, Dose past);
/// Reason: the curve, followed dose by dose, passes the target, but no plain reaction of a dose from `from` to
/// `to` mol does; `nearest` is the plain dose of these that comes nearest to it.
Refusal NoPlainPass(const char* quantity, Dose nearest, double from, double to);
/// Reason: the dose that meets the target along the curve gives `dose.value` as a plain reaction.
Refusal PlainDiffers(const char* quantity, Dose dose);
/// Reason: the plain reaction of `noState` mol, past the target along the curve, leaves the water with no
/// state, and no state at the target is found with less; `below` is the largest dose below it with a state
/// (amount NaN: none known).
Refusal NoStateAsPlain(const char* quantity, double noState, Dose below);
/// Reason: the curve could be followed only from `start` (the quantity without the reactant) to the dose `last`,
/// short of the target: at the next dose `unsolved` it finds no state from the doses before (what a plain
/// reaction of that dose gives in its value, NaN where it has no state either), so where the quantity goes
/// past it is not known.
Refusal NotFollowed(const char* quantity, double start, Dose last, Dose unsolved);
/// The curve ends where the water does: with `amount` mol it leaves no water (appended to the reason).
Refusal LeavesNoWater(double amount);
/// Reason: a mineral's saturation index comes no higher (lower) than `value`.
Refusal SiNoFurther(bool higher, double value);
/// Reason: more of the reactant would have to be taken out than the water holds.
Refusal TakeOutTooMuch();

/// Reason: the reactant only goes into (or comes out of) `phase`, held at its saturation index `si`, so the
/// quantity stays at `value` (that of the step without the reactant) whatever the dose.
Refusal HeldByPhase(const char* quantity, double value, const std::string& phase, double si);
/// The target of `phase` is not reached: all of `reactant` (`amount` mol) is used up, the quantity at `value`.
Refusal UsedUp(const std::string& phase, const std::string& reactant, const char* quantity, double value,
               double amount);

} // namespace phre33::diagnose
