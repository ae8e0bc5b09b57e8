// The solve of one state of a reaction step: the system built from the plan, its start (the mixture as it
// is, pre-solved, with the phases that hold pH or pe placed at their targets), and Newton on it, with the
// additions in full or in part, or with a phase pinned at an amount out of the assemblage.
#pragma once

#include "chemical_system.h"
#include "diagnose.h"
#include "reaction_problem.h"
#include "solution_state.h"
#include "solve_result.h"
#include "step_plan.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace phre33::step {

// Iterations of the first, quick attempt from the mixture as it is before the pre-solved attempts.
constexpr int kQuickIterations = 30;

/// How one attempt starts and solves: with the additions scaled by a fraction, from the main solution.
struct Attempt {
    double maxLogStep = 2.0;
    bool allPhasesAtOnce = true;
    int preSolveSweeps = 12;  // sweeps of the pre-solve before Newton
    int maxIterations = 200;
    // a phase with something to dissolve whose reaction takes electrons (sulfur, a gas such as O2(g))
    // places pe at its target in the pre-solve, as a phase that fixes pe does
    bool redoxPhasesHoldPe = false;
    // such an attempt is given up before Newton where no amount of that phase places pe at its target (it
    // dissolves whole, or would have to grow past what the water holds): the start is not the one meant
    bool onlyIfPlaced = false;
    // a phase that joined leaves only at a solved state, not where its amount passes a bound on the way
    bool leaveOnlyWhenSolved = false;
};

class StepSolver {
public:
    StepSolver(const Database& db, const StepPlan& plan, const SolverOptions& opt)
        : db_(db), plan_(plan), opt_(opt)
    {
    }

    bool Build(Refusal& error);
    /// Solves the step with a fraction of the additions, afresh or going on from the state of a smaller
    /// fraction. Returns the Newton result; the solved state is left in chem and eq.
    SolveResult Solve(const Attempt& a, double addedFraction, bool fromCurrent);
    /// Solves the step from the state a step of the same mixture, reactants and phases ended in (the phases
    /// pinned kept, or not); with `rebalance` sweeps of the pre-solve that bring it to this step's totals.
    SolveResult SolveFrom(const StepMemory& m, int maxIterations, bool keepPinned = false, int rebalance = 0);
    /// The step with phase k pinned at an amount out of the assemblage (its reactant a plain dose), with
    /// the starts a step with that dose as a reaction would get (the first `startsTried` of them). The
    /// iterations of every start are added to `iterations`.
    SolveResult SolvePinned(size_t k, double amount, int& iterations, size_t startsTried = 4);
    void Keep(StepMemory& m) const;
    /// The solver's state (log activities, ionic strength, water, the phases of the assemblage), to be put
    /// back exactly after solves that only looked around.
    struct State {
        std::vector<double> la;
        double mu = 0.0, aw = 1.0, W = 1.0;
        std::vector<AssemblagePhase> phases;
        std::vector<char> exhausted;
        std::vector<int> toggles;
        double fraction = 1.0; // of the additions in the system
    };
    State Save() const;
    /// On: the part of the additions a solve is given is a part of the reactants alone, the phases holding
    /// their whole initial amounts at every part (a dose followed in a water with its minerals). Off (as
    /// built): a part of both. Sets the totals of the present part anew.
    void ReactantsAlone(bool on);
    /// What the phases' initial amounts add (known once a solve was given a part of the reactants alone).
    const SystemContent& PhaseAmounts() const { return phaseAmounts_; }
    void Restore(const State& state);
    /// Whether every balance of the solved state is kept; else the name of one that is not.
    bool Conserved(std::string& what) const;
    /// Whether every phase out of the assemblage is where it belongs (Newton holds one out that joined and
    /// left too often, whatever its saturation index); else the name of one that is not.
    bool Settled(std::string& which) const;
    /// Whether a solve gave a state of the step: converged, its balances kept, its phases settled and a water.
    bool Solved(const SolveResult& r) const
    {
        std::string w;
        return r.converged && Conserved(w) && Settled(w) && NoWater(*chem).empty();
    }

    /// How far the saturation index of phase k lies above its target in the mixture as it is, with all the
    /// additions (its own amount not dissolved).
    double ExcessInMixture(size_t k);
    /// The log activity a phase that holds pH or pe aims at, or NaN.
    double HeldGoal(size_t k) const;
    /// The basis entry (H+ or e-) whose activity phase k holds, or -1.
    int HeldBasis(size_t k) const { return HeldActivity(k); }
    const SolverOptions& Options() const { return opt_; }
    const StepPlan& Plan() const { return plan_; }
    const Database& Db() const { return db_; }

    std::unique_ptr<ChemicalSystem> chem;
    std::unique_ptr<ReactionProblem> eq;
    /// A phase that holds pH or pe whose reactant would have to be taken out beyond what the system
    /// holds of one of its elements (NaOH out of a water with too little sodium), or -1.
    int outOfReach = -1;
    /// A phase that holds pH or pe whose reactant the titration of the whole step found used up before
    /// the target, or -1.
    int runsOut = -1;
    /// False once a solved step contradicted the titration of the pre-solve (the reactant did not run
    /// out where it said): the attempts after it let Newton place the amounts of the holding phases.
    bool trustTitration = true;
    /// Per phase: an amount it is held at, out of the assemblage (NaN: none).
    std::vector<double> pinned;
    /// Pinned phases solved as a reaction of what they gave up (else as the phase's amount).
    bool shiftPinned = true;
    /// The plain reactions of a phase's reactant run for this step: the phase, the dose, and the pH, pe or
    /// saturation index it gives (each a step of its own, computed from the plan and the dose alone).
    struct PlainRun {
        size_t phase;
        double dose, value;
    };
    std::vector<PlainRun> plainRuns;
    /// A plain reaction of a phase's reactant found where the water's own state ends (past it, only states
    /// that rest on species whose reactions do not balance): the phase and why.
    struct OwnStateEnd {
        size_t phase = 0;
        double dose = 0.0;
        Refusal why;
    } ownStateEnds;
    /// The dose of a held target as its plain reactions find it, where the held amount of the reservoir carries
    /// it too coarsely for a curve that steep (a redox state turning over at its equivalence point): the phase,
    /// the dose held (the remainder of the reservoir) and the dose the plain reactions meet the target with.
    struct PlainDose {
        size_t phase = 0;
        double held = NAN, plain = NAN;
    } plainDose;
    /// Per phase: where the water's own state ends along the plain reactions of its reactant (the last of
    /// them that followed it there found it).
    std::vector<OwnStateFold> ownStateFolds;

private:
    void BuildPhases();
    void BuildEquations();
    void ContentByComponent();
    void SetTotals(double addedFraction);
    void PinnedIntoSolution(bool into);
    SolveResult SolveShifted();
    void StartAfresh(const Attempt& a);
    void StartFromMixture();
    void StartFromSpecies(std::vector<char>& known);
    void PreSolve(int sweeps, double resolution);
    void BalancePreSolve(int sweeps, double resolution, double settle);
    enum class Holding { Placed, Exhausted, OutOfReach };
    Holding PlaceHoldingAmount(size_t k, int sweeps, double resolution);
    Holding TitrateHoldingAmount(size_t k, double n0, int sweeps, double resolution);
    double HoldingMaximum(size_t k) const;
    void EstimateDissolution(size_t k);
    void DissolveWhole(size_t k, int sweeps, double resolution);
    int HeldActivity(size_t k) const;
    void PlaceAtTarget(size_t k, int b);
    double BalancingAmount(size_t k, bool electrons) const;

    // per phase: it holds the activity of H+ or e- at its target from the start
    std::vector<char> holds_;
    std::vector<char> held_; // per basis entry: its activity is held at a target
    double fraction_ = 1.0;  // of the additions in the system
    bool redoxPhasesHoldPe_ = false;
    bool redoxPlaced_ = true; // the redox phase asked to hold pe was placed at its target

    const Database& db_;
    const StepPlan& plan_;
    const SolverOptions& opt_;
    std::vector<std::string> bases_;
    // per component: what the mixture and the additions hold of its element (the additions: whether they
    // hold any); each content's components with their amounts, for its electrons
    std::vector<double> mixtureOf_, addedOf_;
    std::vector<char> inAdded_;
    std::vector<std::pair<int, double>> mixtureComp_, addedComp_;
    // the additions' part that the phases' initial amounts are, and whether a part scales the reactants alone
    SystemContent phaseAmounts_;
    std::vector<double> phasesOf_;
    std::vector<std::pair<int, double>> phasesComp_;
    bool reactantsAlone_ = false;
};

} // namespace phre33::step
