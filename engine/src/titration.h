// The titration of a held target along its reagent's curve: a phase that holds pH or pe (or a mineral's
// saturation index) with a reactant, the reactant added as a plain dose, solved dose by dose from the water
// as it is outward, to tell where the target is reached, or why it cannot be.
#pragma once

#include "step_solver.h"

#include <string>

namespace phre33::step {

/// What the titration curve of a reactant that holds pH or pe says of its target.
struct TitrationVerdict {
    bool reached = false; // the state at the target is in the solver, its result below
    SolveResult result;
    Refusal limit; // why the target lies beyond the reactant's reach, or empty: undecided
    // undecided, where the curve could not be followed far enough to tell: how far it was, and why no further
    Refusal notFollowed;
    // the curve was followed to all of the reactant, still moving toward the target: the state with all
    // of it added is in the solver, its result below
    bool usedUp = false;
    // the state below is the first the curve comes to: the target reached between the first two doses on
    // either side of it, or all of it used up, every dose walked below short of the target (as far as a
    // walk a decade at a time can tell)
    bool firstCrossing = false;
    int startSide = 0; // the side of the target the curve starts on (0: not known)
    // every dose followed took it further from the target than none did: the target lies on the other side of
    // the water as it is from where the reactant moves it
    bool away = false;
    int iterations = 0;
};

/// Follows the curve of the reactant of phase k (which holds pH or pe, `full` moles of it at hand, n0 in
/// the phase) from the water as it is, whose log activity is `start`, toward its goal. `atFull`, when
/// given, is the state with all of it added, solved already.
TitrationVerdict TitrateHeld(StepSolver& s, size_t k, double start, double n0, double full,
                             const StepMemory* atFull = nullptr);

/// What following the curve back from a dose that reaches a target (or uses up its reactant) found.
struct CrossingVerdict {
    bool earlier = false; // a smaller dose reaches the target: its state is in the solver, its result below
    SolveResult result;
    int iterations = 0;
    /// A smaller dose passes the target, but no state at the target is found there (the curve jumps past
    /// it): why no dose reaches it. Empty otherwise.
    Refusal unreachable;
    /// The side of the target the curve starts on: the sign of its distance without the reactant (0: not
    /// known).
    int startSide = 0;
    /// Where a dose of the curve, followed dose by dose, has another state than the same dose as a plain
    /// reaction: the dose and the two (empty: none seen).
    std::string twoStates;
};

/// Whether `dose` of the reactant of phase k (which holds a target with it; n0 in the phase) is the smallest
/// that reaches the target, the curve followed back from it toward the water as it is. The solver's state is
/// that of the last dose solved.
CrossingVerdict EarlierCrossing(StepSolver& s, size_t k, double n0, double dose);

/// Whether the plain reaction of `dose` of the reactant of phase k (the phase left out, the dose added; n0 in
/// the phase), a dose that met the target, reaches it too: empty where it does; else why no dose is answered,
/// naming only doses whose plain reactions were run. `startSide`: the side of the target the curve starts on
/// (0: not known). The solver's state is left as it is.
Refusal PlainRunDisagrees(StepSolver& s, size_t k, double n0, double dose, int startSide);

/// Whether plain reactions of the reactant of phase k (n0 in the phase), a decade of doses at a time from
/// none to all of it, pass its target: where one does, the refusal's text naming the doses between which
/// the target is passed, each with what its plain reaction gives; empty where none does.
Refusal PlainRunsPass(StepSolver& s, size_t k, double n0);

/// A phase that holds pH or pe, its reactant dissolved whole: whether more of it would move the held
/// activity toward the goal (false where that cannot be told). The solver's state is restored.
bool MoreMovesToward(StepSolver& s, size_t k, int& iterations);

/// A state answered for phase k, which holds pH or pe, judged as a water (the state in `st`, filled from the
/// solver's): why it is no answer, or empty. A target beyond the stability of water at the state's pH and
/// temperature (dissolved hydrogen or oxygen above the pressure of the water) is refused naming the target and
/// the water's pe range there; so is a state beyond it; and a reactant used up on the way (`usedUp`) is a
/// refusal naming the pH or pe it reached, never the target reached.
Refusal HeldStateAsWater(const StepSolver& s, size_t k, const SolutionState& st, bool usedUp);

/// A mineral's target reached with another reactant that Newton stalled on the way to: why no dose
/// reaches it, or empty where that is not shown.
Refusal MineralTargetBeyondReach(StepSolver& s, const StepPlan& plan, size_t k, int& iterations);

} // namespace phre33::step
