// The batch-reaction step: a mixture of solutions with reactants added and an assemblage of phases, solved
// for the elements, H - 2 O, the electrons and the oxygen of the system, each conserved exactly. The plan of
// the step (step_plan), the solve of one state (step_solver, step_start) and the titration of a held target
// along its reagent's curve (titration) serve the driver here, which tries named strategies in order until
// one gives the state, or tells why there is none.
#include "diagnose.h"
#include "equilibrium.h"
#include "solution_state.h"
#include "step_plan.h"
#include "step_solver.h"
#include "titration.h"
#include "water.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace phre33 {

namespace step {

namespace {

// Distance of pH or pe from the target of a pseudo-phase beyond which the target counts as missed.
constexpr double kPseudoPhaseMiss = 1e-6;
// Saturation index (log units) beyond which a redox phase left by the quick attempt is far from its target.
constexpr double kFarFromTarget = 10.0;
// Iterations of the attempt with pe at the target of such a phase.
constexpr int kRedoxFirstIterations = 60;
// Electrons one atom of an element can give or take at the most (sulfur, carbon, nitrogen: 8).
constexpr double kWidestValenceChange = 8.0;
// The name in the route of the reagent's curve that the fresh starts follow where one of them ends with a phase
// held out of place (within the starts, as soon as that is seen).
constexpr const char* kHeldOutCurve = "the reagent's curve past a phase held out";
// Iterations the quick attempt may go on for where it ran out of its own.
constexpr int kGoOnIterations = 30;
// Ionic strength (mol/kgw) past which a stage of the additions tells why the whole cannot be solved: the
// activity coefficients there grow by powers of ten with each unit of ionic strength.
constexpr double kBeyondActivityModel = 20.0;
// The part of their components' amounts that species whose reactions do not balance may hold before a plain
// dose's answer counts as resting on them.
constexpr double kRestsOnUnbalanced = 1e-4;
// Change of pH or pe (log units) from one dose to the next beyond which the water's own state is not followed
// (a dose half as far on is tried), and the part of the whole dose below which a step that still jumps marks
// where that state ends.
constexpr double kOwnStateStep = 0.5;
constexpr double kOwnStateNarrowest = 1e-9;
// Change of pH or pe (log units) within which two states of one dose count as the same.
constexpr double kSameState = 1e-2;
// The part of a dose below which a step of the water's own state is short, and the iterations Newton has for
// it: from a state that near, one that exists is reached in a few (a step that fails is halved).
constexpr double kOwnStateShortStep = 1e-3;
constexpr int kOwnStateShortIterations = 10;
// Solves of the water's own state along a dose at the most.
constexpr int kOwnStateSolves = 200;
// ... and where minerals take part: on its way the pe passes the ends of the redox couples they hold (O2, the
// nitrate, the Fe(III) of a hydroxide), each a steep turn that costs some forty solves to pass.
constexpr int kOwnStateSolvesWithPhases = 400;
// The part of a dose the water's own state is followed from where the water without it cannot be solved.
constexpr double kOwnStateFirst = 1e-4;
// A dose that lies beyond a fold of the water's own state found by the follow of another dose ends there
// without a follow of its own where it lies more than this part beyond the fold (nearer, it may lie within what
// that follow resolved) and within this factor of the other dose (the follow steps by parts of its dose: one
// of a dose far larger resolves the fold more coarsely, and may take the turn for a steep one).
constexpr double kBeyondFold = 1e-3;
constexpr double kFoldReach = 10.0;

// Whether the species of a row holds other amounts of the components than its reaction brings (the
// polysulfides of wateq4f, HS- = S5-2 + H+, counted as five sulfide ions).
bool Unbalanced(const ChemicalSystem& chem, const ChemicalSystem::Row& r)
{
    if (!chem.db.species[r.sp].noCheck)
        return false;
    for (int k = r.compBegin; k < r.compEnd; ++k) {
        double brought = 0.0;
        for (int j = r.nuBegin; j < r.nuEnd; ++j)
            if (chem.nuIndex[j] == chem.compIndex[k])
                brought += chem.nuCoef[j];
        if (std::fabs(brought - chem.compCount[k]) > 1e-9)
            return true;
    }
    return false;
}

// Calls `each(row index, moles of its components)` for every aqueous row whose species holds other amounts
// of the components than its reaction brings, in the order of the rows. Only the rows of the database's
// -no_check species are looked at, found by their species (the rows follow the database's order): this is
// looked at after every plain step, and a walk over all rows cost more than the rest of the check.
template <class Each>
void ForUnbalanced(const ChemicalSystem& chem, Each&& each)
{
    auto row = chem.rows.begin();
    for (const int sp : chem.db.noCheckSpecies) {
        row = std::lower_bound(row, chem.rows.end(), sp,
                               [](const ChemicalSystem::Row& r, int s) { return r.sp < s; });
        if (row == chem.rows.end())
            return;
        const ChemicalSystem::Row& r = *row;
        if (r.sp != sp || r.kind != SpeciesKind::Aqueous || !Unbalanced(chem, r))
            continue;
        const size_t i = static_cast<size_t>(row - chem.rows.begin());
        double moles = 0.0;
        for (int k = r.compBegin; k < r.compEnd; ++k)
            moles += chem.m[i] * chem.W * chem.compCount[k];
        each(i, moles);
    }
}

// The moles of their components that species whose reactions do not balance hold, as a part of the amounts
// of those components, and the names of those that hold more than a thousandth of it.
double HeldUnbalanced(const ChemicalSystem& chem, std::string* names = nullptr)
{
    // (the components those species hold, each counted once: a few, kept without an allocation)
    std::array<int, 8> few {};
    size_t nFew = 0;
    std::vector<int> more;
    const auto firstSeen = [&](int c) {
        if (std::find(few.begin(), few.begin() + nFew, c) != few.begin() + nFew
            || std::find(more.begin(), more.end(), c) != more.end())
            return false;
        if (nFew < few.size())
            few[nFew++] = c;
        else
            more.push_back(c);
        return true;
    };
    double held = 0.0, total = 0.0;
    ForUnbalanced(chem, [&](size_t i, double moles) {
        const ChemicalSystem::Row& r = chem.rows[i];
        for (int k = r.compBegin; k < r.compEnd; ++k)
            if (const int c = chem.compIndex[k]; firstSeen(c))
                total += chem.comps[c].total;
        held += moles;
    });
    if (names)
        ForUnbalanced(chem, [&](size_t i, double moles) {
            if (moles > 1e-3 * held)
                *names += (names->empty() ? "" : ", ") + chem.db.species[chem.rows[i].sp].name;
        });
    return total > 0.0 ? held / total : 0.0;
}

// A dose as a refusal names it, six digits rounded toward none with its sign (a dose taken out is named as
// negative): what the text says is no more than the value.
double NamedDose(double x)
{
    return RoundedDose(x, 6, false);
}

class StepDriver {
public:
    StepDriver(const Database& db, const StepPlan& plan, StepSolver& solver)
        : db_(db), plan_(plan), s_(solver), opt_(solver.Options())
    {
        pseudo_.reserve(plan_.phases.size());
        for (const PhasePlan& p : plan_.phases)
            pseudo_.push_back(IsPseudoPhase(db_.phases[p.phase].name));
    }

    /// Tries the strategies in order; each looks at what those before it left.
    void Run();
    /// The state found into `out`, or the reason there is none into `error` (and into `ownStateEnds`, where
    /// given, that reason alone where it is the end of the water's own state).
    bool Finish(SolutionState& out, Refusal& error, Refusal* ownStateEnds);

private:
    void HeldByPhase();
    void Starts();
    void HeldOutCurve();
    void InStages();
    void RedoxAtTarget();
    void LeavingWhenSolved();
    void TargetEnds();
    void CurveVerdict();
    void MineralTarget();
    void FirstCrossings();
    void PlainRuns();
    void OwnState();

    struct Strategy {
        const char* name;
        void (StepDriver::*run)();
    };
    static constexpr Strategy kStrategies[] = {
        {"fresh starts", &StepDriver::Starts},
        {"additions in stages", &StepDriver::InStages},
        {"pe at a redox phase's target", &StepDriver::RedoxAtTarget},
        {"phases leaving only at a solved state", &StepDriver::LeavingWhenSolved},
        {"the reagent's two ends", &StepDriver::TargetEnds},
        {"the reagent's titration curve", &StepDriver::CurveVerdict},
        {"the mineral target's doses", &StepDriver::MineralTarget},
        {"the first crossing", &StepDriver::FirstCrossings},
        {"the plain run of the dose", &StepDriver::PlainRuns},
        {"the water's own state along the dose", &StepDriver::OwnState},
    };

    void Judge(SolveResult& r);
    void Add(const SolveResult& r) { iterations_ += r.iterations; }
    bool TryUsedUpAsDose();
    bool RedoxPhaseFarFromTarget() const;
    bool RedoxPhaseDecidesPe();
    void EndsOf(size_t k);
    /// The titration curve of the reactant of phase k (which holds pH or pe) from the water as it is.
    TitrationVerdict FollowCurve(size_t k, const StepMemory* atFull = nullptr);
    /// The state a curve reached its target at (or used its reactant up) taken as the result.
    void TakeCurve(size_t k, const TitrationVerdict& v);
    bool IsPseudo(size_t k) const { return pseudo_[k]; }
    /// Whether phase k holds a target with a reactant: a pseudo-phase, or a phase with an alternative one.
    bool HoldsTarget(size_t k) const
    {
        return (IsPseudo(k) || !In(k).alternative.empty()) && s_.eq->phases[k].usable && !s_.eq->inert[k];
    }
    const EquilibriumPhaseInput& In(size_t k) const { return *plan_.phases[k].in; }
    Refusal Unreachable(size_t k, const Refusal& why) const
    {
        return diagnose::TargetUnreachable(In(k).name, In(k).alternative, why);
    }
    double StartOf(int b) const { return b == s_.chem->iH ? -plan_.main->pH : -plan_.main->pe; }
    Refusal FailureReason() const;
    /// The water the step would leave (kg) if what the additions take out of oxygen were water.
    double WaterLeft() const
    {
        return plan_.solutions.water + std::min(0.0, plan_.added.oxygen) / db_.core.waterPerKg;
    }

    const Database& db_;
    const StepPlan& plan_;
    StepSolver& s_;
    const SolverOptions& opt_;
    // per phase: a pseudo-phase (looked at by every strategy, named once)
    std::vector<char> pseudo_;

    SolveResult res_;
    int iterations_ = 0;
    // a pseudo-phase fixes pH or pe: when its reactant is used up (or would have to be taken out beyond
    // what the water holds) the target is missed, and the state is not the one asked for
    Refusal missed_, exhausted_;
    bool outOfReach_ = false; // the pre-solve's titration found a target out of reach
    int reachOut_ = -1;       // its phase
    int reachOutSet_ = -1;    // found beyond reach by its two ends
    bool curveFollowed_ = false; // the reactant's titration curve was looked at
    Refusal beyondReach_;        // found beyond reach by the reactant's titration curve
    Refusal notFollowed_;        // the reactant's titration curve, undecided: how far it was followed
    std::string route_;          // the strategies tried, with their iterations
    std::string inner_;          // a strategy tried within the one running, with its iterations
    int innerIterations_ = 0;
    Refusal noWater_;            // why the last state that met the equations was no water
    int missedPhase_ = -1;       // the phase of missed_
    std::string twoStates_;      // a dose seen with two states of the water
    std::vector<int> startSide_; // per phase: the side of its target its curve starts on (0: not known)
    // per phase: the result's dose of its reactant is the smallest that reaches its target, as the curve
    // walked from none showed
    std::vector<char> firstKnown_;
    bool unsettled_ = false;     // the last state judged met the equations with a phase held out of place
    bool everUnsettled_ = false; // some state judged did
    // the largest part of the additions solved in stages when the whole was not, and its ionic strength
    double stageFraction_ = 0.0, stageMu_ = 0.0;
    Refusal ownStateEnds_; // a plain dose past the end of the water's own state
};

void StepDriver::Run()
{
    HeldByPhase();
    if (!beyondReach_.empty())
        return;
    for (const Strategy& st : kStrategies) {
        const int before = iterations_;
        inner_.clear();
        innerIterations_ = 0;
        (this->*st.run)();
        if (const int own = iterations_ - before - innerIterations_; own > 0)
            route_ += std::string(route_.empty() ? "" : ", ") + st.name + " " + std::to_string(own);
        if (!inner_.empty())
            route_ += (route_.empty() ? "" : ", ") + inner_;
    }
}

namespace {

/// How many times a phase's composition a reactant is, water aside (CO2 and H2CO3 are CO2(g) once); 0 where it
/// is none.
double MultipleOf(const Composition& reactant, const Composition& phase)
{
    if (phase.elements.empty() || reactant.elements.size() != phase.elements.size())
        return 0.0;
    double a = NAN;
    for (const auto& element : phase.elements) {
        const std::string& el = element.first;
        const double cnt = element.second;
        const auto it = std::find_if(reactant.elements.begin(), reactant.elements.end(),
                                     [&](const std::pair<std::string, double>& e) { return e.first == el; });
        if (it == reactant.elements.end() || !(cnt != 0.0))
            return 0.0;
        const double f = it->second / cnt;
        if (std::isnan(a))
            a = f;
        else if (std::fabs(f - a) > 1e-9 * std::fabs(a))
            return 0.0;
    }
    const double tol = 1e-9 * (1.0 + std::fabs(reactant.hExcess) + std::fabs(reactant.electrons));
    if (std::fabs(reactant.hExcess - a * phase.hExcess) > tol
        || std::fabs(reactant.electrons - a * phase.electrons) > tol)
        return 0.0;
    return a;
}

} // namespace

void StepDriver::HeldByPhase()
{
    // A reactant that is a multiple of a phase of the assemblage, water aside, only moves that phase while the
    // phase is there: CO2 dosed against CO2(g) at its partial pressure goes into the gas, and CO2 taken out
    // comes from it. The whole state is then that of the step without the reactant, whatever the dose (only
    // taking out all of the phase would move it, and a gas at its partial pressure stands for an atmosphere):
    // the target is refused naming the phase and the pH or pe it holds.
    for (size_t k = 0; k < plan_.phases.size() && beyondReach_.empty(); ++k) {
        if (!IsPseudo(k) || !HoldsTarget(k) || !plan_.setup || k >= plan_.setup->phases.size())
            continue;
        const int b = s_.HeldBasis(k);
        const double goal = s_.HeldGoal(k);
        if (b < 0 || std::isnan(goal))
            continue;
        for (size_t j = 0; j < plan_.phases.size(); ++j) {
            if (j == k || IsPseudo(j) || !In(j).alternative.empty() || In(j).dissolveOnly || plan_.phases[j].inert
                || !s_.eq->phases[j].usable || s_.eq->inert[j]
                || !(MultipleOf(plan_.phases[k].comp, plan_.phases[j].comp) > 0))
                continue;
            // the step without the reactant: the phase must be there, at its target
            ReactionSetup setup = *plan_.setup;
            setup.phases.erase(setup.phases.begin() + static_cast<long>(k));
            SolutionState st;
            Refusal error;
            const size_t jj = j > k ? j - 1 : j;
            if (!React(db_, plan_.mix, setup, st, error) || jj >= st.phaseMoles.size() || !(st.phaseMoles[jj] > 0))
                break;
            const bool ph = b == s_.chem->iH;
            const double held = ph ? st.pH : st.pe;
            if (std::fabs(held + goal) <= kPseudoPhaseMiss)
                break; // the target is where the phase holds it
            beyondReach_ = Unreachable(k, diagnose::HeldByPhase(ph ? "pH" : "pe", held, In(j).name, In(j).si));
            break;
        }
    }
}

void StepDriver::Judge(SolveResult& r)
{
    exhausted_.clear();
    if (!r.converged)
        return;
    // a solve that met its tolerances but not the balances (a remainder of large amounts) is no result:
    // the next start may find one
    if (std::string what; !s_.Conserved(what)) {
        r.converged = false;
        r.failed = diagnose::BalanceNotKept(what);
        return;
    }
    // a state beyond the water's own scale (calcium aluminate hydrated until less than half the water is
    // left, with more moles dissolved than of water) is no answer, however well it meets the equations
    if (const Refusal why = NoWater(*s_.chem); !why.empty()) {
        r.converged = false;
        r.failed = noWater_ = why;
        return;
    }
    ReactionProblem& eq = *s_.eq;
    // a phase held out after joining and leaving too often must still be where it belongs
    unsettled_ = false;
    if (std::string which; !s_.Settled(which)) {
        r.converged = false;
        r.failed = diagnose::NotSettled(which);
        unsettled_ = everUnsettled_ = true;
    }
    for (size_t p = 0; p < eq.phases.size(); ++p) {
        const AssemblagePhase& ph = eq.phases[p];
        if (!IsPseudo(p) || !ph.usable || std::fabs(eq.Excess(ph)) <= kPseudoPhaseMiss)
            continue;
        // its reactant used up on the way to the target: the state with all of it added, on the same
        // side of the target as the water it started from and nearer to it, or (where the rest of the
        // step moved it the other way) one where more of the reactant would move it toward the target
        const int b = s_.HeldBasis(p);
        const double goal = s_.HeldGoal(p);
        const double start = StartOf(b);
        const double end = b >= 0 ? s_.chem->la[b] : NAN;
        bool toward = b >= 0 && (end - goal > 0) == (start - goal > 0) &&
                      std::fabs(end - goal) <= std::fabs(start - goal) + 1e-9;
        const bool dissolved = eq.exhausted[p] && !ph.active && ph.n <= ph.lo;
        if (!toward && dissolved)
            toward = MoreMovesToward(s_, p, iterations_);
        if (eq.exhausted[p] && !toward)
            s_.trustTitration = false;
        if (dissolved && toward) {
            // (with what all of it gives, and how much that is)
            exhausted_ =
                diagnose::UsedUp(In(p).name, In(p).alternative, b == s_.chem->iH ? "pH" : "pe", -end, ph.n0 - ph.n);
            continue;
        }
        r.converged = false;
        r.failed = Unreachable(p, {});
        missed_ = r.failed;
        missedPhase_ = static_cast<int>(p);
    }
}

bool StepDriver::TryUsedUpAsDose()
{
    // a phase that holds pH or pe found used up in a solve that did not converge (it started from the
    // target, far from the state with all of its reactant): that state solved as a dose, once
    ReactionProblem& eq = *s_.eq;
    for (size_t k = 0; k < eq.phases.size() && s_.trustTitration; ++k) {
        const AssemblagePhase& p = eq.phases[k];
        if (!eq.holding[k] || !eq.exhausted[k] || p.active || p.n > p.lo)
            continue;
        res_ = s_.SolvePinned(k, p.lo, iterations_);
        if (res_.converged)
            Judge(res_);
        return true;
    }
    return false;
}

bool StepDriver::RedoxPhaseDecidesPe()
{
    // A phase with something to dissolve whose reaction takes more electrons than the rest of the system
    // could give or take (an O2(g) reservoir against a trace of pyrite; each element of the solution with
    // several valence states counted at the widest change of valence an element has) ends at its target
    // whatever else reacts, and pe with it. Where the water as it is lies far from that pe, a start from the
    // water's own pe would have Newton walk pe there a step at a time: the start with pe at that target is
    // the one to try first. (With nothing else to give or take electrons, a gas such as N2(g) only dissolves:
    // the water's own start serves.)
    const ReactionProblem& eq = *s_.eq;
    double most = 0.0, all = 0.0;
    int dominant = -1;
    for (size_t k = 0; k < eq.phases.size(); ++k) {
        const AssemblagePhase& p = eq.phases[k];
        if (!p.usable || eq.inert[k])
            continue;
        if (eq.holding[k])
            return false; // a pseudo-phase holds pH or pe: its reactant decides
        const double capacity = std::max(0.0, p.ElectronCapacity());
        all += capacity;
        if (capacity > most) {
            most = capacity;
            dominant = static_cast<int>(k);
        }
    }
    for (size_t c = 0; c < s_.chem->comps.size(); ++c) {
        const std::string& base = s_.chem->comps[c].base;
        const bool redox = std::any_of(db_.masters.begin(), db_.masters.end(),
                                       [&](const MasterDef& m) { return m.valence && m.base == base; });
        if (redox)
            all += kWidestValenceChange * std::max(0.0, eq.Held(static_cast<int>(c)));
    }
    const double rest = all - most;
    if (dominant < 0 || !(most > rest) || !(rest > 0))
        return false;
    const double far = s_.ExcessInMixture(static_cast<size_t>(dominant));
    return std::fabs(far) > kFarFromTarget;
}

bool StepDriver::RedoxPhaseFarFromTarget() const
{
    // a phase with something to dissolve whose reaction takes electrons, far from its target where the quick
    // attempt left it (O2(g) against a sulfidic water, sulfur against nitrate): it decides pe
    const ReactionProblem& eq = *s_.eq;
    for (size_t k = 0; k < eq.phases.size(); ++k) {
        const AssemblagePhase& p = eq.phases[k];
        if (p.usable && !eq.inert[k] && p.electrons != 0.0 && p.n0 > p.lo &&
            std::fabs(eq.Excess(p)) > kFarFromTarget)
            return true;
    }
    return false;
}

void StepDriver::Starts()
{
    // most of the water taken out (an evaporation to a brine): no start from the water as it was reaches the
    // brine, the stages do
    if (WaterLeft() < plan_.solutions.water / 2)
        return;
    // the ladder of fall-backs: each attempt starts afresh
    const Attempt ladder[] = {
        // one sweep of the pre-solve: a water near its new state (a titration step, a mineral near
        // saturation) needs a few Newton iterations only
        {opt_.maxLogStep, true, 2, kQuickIterations},
        {opt_.maxLogStep, true, 12, opt_.maxIterations}, // from the pre-solved state, all phases at once
        {opt_.maxLogStep, false, 12, opt_.maxIterations}, // phases join one at a time
        {1.0, false, 12, opt_.maxIterations},             // smaller steps
        {0.5, true, 12, opt_.maxIterations},
    };
    // the start with pe at a redox phase's target comes first where that phase decides pe far from the
    // water's, and next after a quick attempt that left a redox phase far from its target
    const bool decided = RedoxPhaseDecidesPe();
    bool redoxFirst = decided, redoxTried = false, triedUsedUp = false;
    int attempt = 0;
    Refusal lastUnsettled;
    for (const Attempt& a : ladder) {
        if (res_.converged)
            break;
        ++attempt;
        if (redoxFirst && !redoxTried) {
            redoxTried = true;
            // near its solution from such a start, or not at all: a short attempt
            res_ = s_.Solve({opt_.maxLogStep, decided, 12, kRedoxFirstIterations, true, decided}, 1.0, false);
            Add(res_);
            Judge(res_);
            if (res_.converged || s_.outOfReach >= 0)
                break;
        }
        res_ = s_.Solve(a, 1.0, false);
        Add(res_);
        Judge(res_);
        if (attempt == 1 && res_.ranOut) {
            // the quick attempt ran out of iterations on its way (the phases of the assemblage joining one
            // after the other): it goes on from where it stands before any start afresh
            res_ = s_.Solve({opt_.maxLogStep, true, 0, kGoOnIterations}, 1.0, true);
            Add(res_);
            Judge(res_);
        }
        // a start that met the equations with a phase held out of place where a target is held with a
        // reactant: the reagent's curve; two such starts with the same phase held out: the starts after
        // them land there too (the additions in stages are the way)
        if (unsettled_ && s_.outOfReach < 0) {
            const int before = iterations_;
            HeldOutCurve();
            if (iterations_ > before) {
                innerIterations_ += iterations_ - before;
                inner_ = std::string(kHeldOutCurve) + " " + std::to_string(iterations_ - before);
            }
            if (res_.converged)
                break;
        }
        if (unsettled_ && res_.failed == lastUnsettled)
            break;
        lastUnsettled = unsettled_ ? res_.failed : Refusal();

        if (!res_.converged && s_.outOfReach >= 0)
            break; // the titration of the reactant showed it: no other start changes that
        if (res_.converged)
            break;
        if (!triedUsedUp)
            triedUsedUp = TryUsedUpAsDose();
        if (res_.converged)
            break;
        if (attempt == 1 && !redoxTried)
            redoxFirst = RedoxPhaseFarFromTarget();
    }
    outOfReach_ = !res_.converged && s_.outOfReach >= 0;
    reachOut_ = s_.outOfReach;
}

void StepDriver::HeldOutCurve()
{
    // A target held by a reactant where the starts end with a phase held out supersaturated (calcite in a
    // water whose pH bicarbonate holds: precipitating it releases acid, which takes more of the reactant,
    // which raises the carbonate, and Newton from the start heads for the state with calcite dissolved
    // that is not there): the reactant's curve, a plain dose at a time from none, lets the phase join as
    // each dose reacts, and the target is held from the dose just short of it.
    if (res_.converged || curveFollowed_)
        return;
    for (size_t k = 0; k < plan_.phases.size() && !res_.converged; ++k) {
        if (!IsPseudo(k) || !HoldsTarget(k))
            continue;
        const int b = s_.HeldBasis(k);
        if (b < 0 || std::isnan(s_.HeldGoal(k)))
            continue;
        const TitrationVerdict v = FollowCurve(k);
        if (v.reached || v.usedUp)
            TakeCurve(k, v);
    }
}

void StepDriver::InStages()
{
    // the additions stepped up, each stage from the one before: a decade a stage from 1e-4 to 0.1, then
    // on to the whole; where that fails (a redox state that flips, as when sulfur has reduced all the
    // nitrate), again in finer stages
    // Where most of the water is taken out (an evaporation to a brine), the stages halve what is left of it,
    // each brine near the one before, down to the last percent: first these alone, then with the others.
    const double water0 = plan_.solutions.water, water1 = WaterLeft();
    const bool evaporation = water1 < water0 / 2;
    for (int stagesPerDecade : {0, 1, 4, 12}) {
        if (res_.converged || outOfReach_)
            break;
        if (stagesPerDecade == 0 && !evaporation)
            continue;
        std::vector<double> fractions;
        for (int k = 0; stagesPerDecade > 0 && k <= 3 * stagesPerDecade; ++k)
            fractions.push_back(std::pow(10.0, -4.0 + static_cast<double>(k) / stagesPerDecade));
        for (double f : {0.3, 0.6})
            if (stagesPerDecade > 0)
                fractions.push_back(f);
        fractions.push_back(1.0);
        for (double left = water0 / 2; evaporation && left > water1; left /= 2)
            fractions.push_back((water0 - left) / (water0 - water1));
        std::sort(fractions.begin(), fractions.end());
        bool first = true;
        for (double f : fractions) {
            res_ = s_.Solve({1.0, false, 12, opt_.maxIterations}, f, !first);
            Add(res_);
            if (f == 1.0)
                Judge(res_);
            first = false;
            if (!res_.converged)
                break;
            if (f < 1.0 && f > stageFraction_) {
                stageFraction_ = f;
                stageMu_ = s_.chem->mu;
            }
        }
    }
}

void StepDriver::RedoxAtTarget()
{
    // a redox state that a phase must move far (sulfur that reduces the nitrate and then itself): pe
    // placed where that phase is at its target
    if (res_.converged || outOfReach_)
        return;
    const Attempt redox[] = {
        {opt_.maxLogStep, true, 12, opt_.maxIterations, true},
        {1.0, false, 12, opt_.maxIterations, true},
    };
    for (const Attempt& a : redox) {
        res_ = s_.Solve(a, 1.0, false);
        Add(res_);
        Judge(res_);
        if (res_.converged)
            break;
    }
}

void StepDriver::LeavingWhenSolved()
{
    // A phase that joins far from the state with it (calcite at SI +0.9 in a sulfite-dosed water whose pH
    // it takes down by more than half a unit) may see its amount fall below zero in the first steps after
    // it joined, long before the amount means anything; it leaves there, the solve returns to the state it
    // joined at, and it is held out supersaturated. Where a start ended so and no strategy since solved the
    // step, the phases leave only at solved states.
    if (res_.converged || outOfReach_ || !everUnsettled_)
        return;
    Attempt a{opt_.maxLogStep, true, 12, opt_.maxIterations};
    a.leaveOnlyWhenSolved = true;
    res_ = s_.Solve(a, 1.0, false);
    Add(res_);
    Judge(res_);
}

void StepDriver::EndsOf(size_t k)
{
    const int b = s_.HeldBasis(k);
    const double goal = s_.HeldGoal(k);
    if (b < 0 || std::isnan(goal))
        return;
    const AssemblagePhase& p = s_.eq->phases[k];
    // as much taken out as the mixture holds of each of the reactant's elements, a trace left
    double hi = p.hi;
    for (auto& [el, cnt] : plan_.phases[k].comp.elements)
        if (cnt > 0)
            hi = std::min(hi, p.n0 + (1.0 - 1e-6) * plan_.InMixture(el) / cnt);
    if (!std::isfinite(hi))
        hi = p.n0; // nothing of it to take out that the phase could be limited by: not tried
    const double lo = p.lo;
    double side[2] = {NAN, NAN};
    for (int e = 0; e < 2; ++e) {
        const bool solved = s_.SolvePinned(k, e == 0 ? lo : hi, iterations_).converged;
        if (solved)
            side[e] = s_.chem->la[b] - goal;
        if (e == 0 && solved && side[0] != 0 && hi <= lo)
            break;
    }
    s_.pinned.assign(plan_.phases.size(), NAN);
    const bool both = !std::isnan(side[0]) && !std::isnan(side[1]) && (side[0] > 0) == (side[1] > 0);
    const bool onlyAdded = !std::isnan(side[0]) && std::isnan(side[1]) && hi <= lo;
    if (both && std::fabs(side[1]) < std::fabs(side[0])) {
        missed_.clear();
        reachOutSet_ = static_cast<int>(k);
    } else if (!both && !onlyAdded) {
        // neither end decides: the reactant's titration curve, a decade of it at a time
        const TitrationVerdict v = FollowCurve(k);
        if (v.reached || v.usedUp)
            TakeCurve(k, v);
        else if (!v.limit.empty()) {
            beyondReach_ = Unreachable(k, v.limit);
        } else if (v.away && v.startSide != 0
                   && (std::isnan(side[1]) ? !(hi > p.n0) : (side[1] > 0) == (v.startSide > 0))) {
            // (the curve, as far as it goes, leads away from the target, and with all the water holds of the
            // reactant taken out, or where it holds none, the target still lies ahead: more would have to be
            // taken out)
            missed_.clear();
            reachOutSet_ = static_cast<int>(k);
        } else if (!v.notFollowed.empty())
            notFollowed_ = Unreachable(k, v.notFollowed);
    } else {
        // all of it added is nearer the target: that state is the result
        res_ = s_.SolvePinned(k, lo, iterations_);
        if (res_.converged) {
            s_.eq->exhausted[k] = 1;
            Judge(res_);
        }
    }
}

TitrationVerdict StepDriver::FollowCurve(size_t k, const StepMemory* atFull)
{
    const AssemblagePhase& p = s_.eq->phases[k];
    const TitrationVerdict v = TitrateHeld(s_, k, StartOf(s_.HeldBasis(k)), p.n0, p.n0 - p.lo, atFull);
    iterations_ += v.iterations;
    curveFollowed_ = true;
    return v;
}

void StepDriver::TakeCurve(size_t k, const TitrationVerdict& v)
{
    res_ = v.result;
    Judge(res_);
    if (res_.converged && v.firstCrossing) {
        startSide_.resize(plan_.phases.size(), 0);
        firstKnown_.resize(plan_.phases.size(), 0);
        startSide_[k] = v.startSide;
        firstKnown_[k] = 1;
    }
}

void StepDriver::TargetEnds()
{
    // a target of pH or pe missed with every start: the reactant's two ends tell whether it lies beyond
    // them, the rest of the assemblage reacting as it will. All of the reactant added and the target
    // still ahead: it runs out there, and that state is the result; as much taken out as the system
    // holds and the target still behind: it cannot be reached.
    if (res_.converged || outOfReach_)
        return;
    // (once one target is found beyond its reactant, the others' curves, each with it held, tell nothing)
    for (size_t k = 0; k < plan_.phases.size() && !res_.converged && reachOutSet_ < 0 && beyondReach_.empty(); ++k)
        if (IsPseudo(k) && s_.eq->phases[k].usable)
            EndsOf(k);
}

void StepDriver::CurveVerdict()
{
    // A target refused by the reactant's two ends, or missed with all of it added: its titration curve
    // tells whether the target lies beyond the reactant whatever the dose (a bicarbonate raises the pH to
    // little above 8.3), and the refusal then says where the curve goes; where the curve passes the target
    // after all, that state is the result.
    int usedUp = -1;
    if (res_.converged && !exhausted_.empty() && !curveFollowed_)
        for (size_t p = 0; p < plan_.phases.size() && usedUp < 0; ++p) {
            const AssemblagePhase& ph = s_.eq->phases[p];
            if (IsPseudo(p) && s_.eq->exhausted[p] && !ph.active && ph.n <= ph.lo)
                usedUp = static_cast<int>(p);
        }
    const int refusedBy = !res_.converged && beyondReach_.empty() ? (outOfReach_ ? reachOut_ : reachOutSet_) : -1;
    // a step with a target held by a reactant that failed for no reason yet known (the target missed with every
    // start and by the reactant's ends, or no start solved): where the reactant's curve goes
    int missed = -1;
    if (!res_.converged && beyondReach_.empty() && !curveFollowed_) {
        missed = missed_.empty() ? -1 : missedPhase_;
        const bool noCause = res_.failed.kinds.empty() && noWater_.empty() && s_.runsOut < 0;
        for (size_t p = 0; p < plan_.phases.size() && missed < 0 && noCause; ++p)
            if (IsPseudo(p) && HoldsTarget(p))
                missed = static_cast<int>(p);
    }
    const int k = refusedBy >= 0 ? refusedBy : usedUp >= 0 ? usedUp : missed;
    if (k < 0)
        return;
    const int b = s_.HeldBasis(k);
    const double goal = s_.HeldGoal(k);
    if (b < 0 || std::isnan(goal))
        return;
    StepMemory kept;
    s_.Keep(kept);
    const double lo = s_.eq->phases[k].lo;
    // (the state with all of it added, where it ran out, starts that dose of the curve)
    const TitrationVerdict v = FollowCurve(k, usedUp >= 0 ? &kept : nullptr);
    if (v.reached || v.usedUp) {
        missed_.clear();
        TakeCurve(k, v);
    } else if (!v.limit.empty()) {
        beyondReach_ = Unreachable(k, v.limit);
        res_.converged = false;
        exhausted_.clear();
    } else if (usedUp < 0 && !v.notFollowed.empty()) {
        notFollowed_ = Unreachable(k, v.notFollowed);
    } else if (usedUp >= 0) {
        // undecided: the state with all of it added stands
        s_.pinned.assign(plan_.phases.size(), NAN);
        s_.pinned[k] = lo;
        res_ = s_.SolveFrom(kept, opt_.maxIterations, true);
        Add(res_);
        s_.pinned.assign(plan_.phases.size(), NAN);
        Judge(res_);
    }
}

void StepDriver::MineralTarget()
{
    // a mineral's target reached with another reactant, missed with every start: whether any dose reaches it
    if (res_.converged || !beyondReach_.empty() || outOfReach_ || reachOutSet_ >= 0)
        return;
    for (size_t k = 0; k < plan_.phases.size() && beyondReach_.empty(); ++k) {
        if (In(k).alternative.empty() || IsPseudo(k) || !s_.eq->phases[k].usable)
            continue;
        const Refusal why = MineralTargetBeyondReach(s_, plan_, k, iterations_);
        if (!why.empty())
            beyondReach_ = Unreachable(k, why);
    }
}

void StepDriver::FirstCrossings()
{
    // A target is reached by the smallest dose that reaches it: a titration curve may pass the target and
    // come back (a bicarbonate, a hydrolysing metal salt, a polysulfide), and Newton may land on the later
    // crossing. The same for a reagent used up on the way, which may have passed the target before.
    if (!res_.converged)
        return;
    for (size_t k = 0; k < plan_.phases.size() && res_.converged; ++k) {
        if (!HoldsTarget(k))
            continue;
        const AssemblagePhase& p = s_.eq->phases[k];
        const double n0 = p.n0, dose = p.n0 - p.n;
        const bool reached = p.active || (IsPseudo(k) && std::fabs(s_.eq->Excess(p)) <= kPseudoPhaseMiss);
        const bool usedUp = !p.active && p.n <= p.lo && (!IsPseudo(k) || s_.eq->exhausted[k]);
        if (!(dose != 0.0) || !(reached || usedUp) || (k < firstKnown_.size() && firstKnown_[k]))
            continue;
        const StepSolver::State kept = s_.Save();
        const CrossingVerdict v = EarlierCrossing(s_, k, n0, dose);
        iterations_ += v.iterations;
        startSide_.resize(plan_.phases.size(), 0);
        startSide_[k] = v.startSide;
        if (!v.twoStates.empty())
            twoStates_ = v.twoStates;
        if (!v.unreachable.empty()) {
            // the later dose is no answer
            res_.converged = false;
            exhausted_.clear();
            beyondReach_ = Unreachable(k, v.unreachable);
            return;
        }
        if (!v.earlier) {
            s_.Restore(kept);
        } else {
            res_ = v.result;
            missed_.clear();
            Judge(res_);
        }
    }
}

void StepDriver::PlainRuns()
{
    // A target refused as needing more taken out than the water holds, because the titration of the start
    // said so: where plain reactions of the reactant pass the target after all (a sulfide water whose state
    // at the target lies on the other fold of its curve), the refusal names those doses instead.
    if (!res_.converged && beyondReach_.empty() && (outOfReach_ || reachOutSet_ >= 0)) {
        const size_t k = static_cast<size_t>(outOfReach_ ? reachOut_ : reachOutSet_);
        if (const Refusal why = PlainRunsPass(s_, k, s_.eq->phases[k].n0); !why.empty())
            beyondReach_ = Unreachable(k, why);
    }
    // An answered dose is one whose plain reaction reaches the target: where the water has two states at a
    // dose (the polysulfides of a sulfide water fold its curve), a target held may land on the one that no
    // run of that dose as a reaction shows. (A dose held as none too: the water as it is may need a trace
    // that the reservoir's remainder does not tell from none.)
    for (size_t k = 0; k < plan_.phases.size() && res_.converged; ++k) {
        if (!HoldsTarget(k))
            continue;
        const AssemblagePhase& p = s_.eq->phases[k];
        const double dose = p.n0 - p.n;
        const bool reached = p.active || (IsPseudo(k) && std::fabs(s_.eq->Excess(p)) <= kPseudoPhaseMiss);
        if (!reached)
            continue;
        const Refusal why = PlainRunDisagrees(s_, k, p.n0, dose, k < startSide_.size() ? startSide_[k] : 0);
        // (a dose whose plain reaction lies past the end of the water's own state: that reason)
        const StepSolver::OwnStateEnd& end = s_.ownStateEnds;
        if (why.empty() && !end.why.empty() && end.phase == k && end.dose == dose) {
            res_.converged = false;
            exhausted_.clear();
        }
        if (!why.empty()) {
            res_.converged = false;
            exhausted_.clear();
            beyondReach_ = Unreachable(k, why);
        }
    }
}

void StepDriver::OwnState()
{
    // A plain dose whose answer rests on species whose reactions do not balance (the polysulfides of a
    // sulfide water: counted as sulfide ions, formed from one each) may be a state that only they make: the
    // water then has a second state, in which they hold most of the sulfur and sulfate vanishes with no
    // electron donor, and Newton may land there. The water's own state is the one the dose reaches from the
    // water as it is, a part at a time, each from the one before. Where a step, however small, lands far from
    // the state before it, the curve either turns steeply (a redox couple used up: one state at every dose,
    // followed on from the state beyond) or folds (the state beyond reaches back to doses the water's own
    // state holds: two states at one dose); past a fold the dose is refused. Where the water's own state
    // reaches the whole dose, it is the answer. With minerals in the step, the water as it is stands with
    // them, and the dose is followed with each phase at its whole amount (joining, growing or dissolving as
    // the dose goes on).
    if (!res_.converged || !plan_.setup || plan_.setup->reactants.empty())
        return;
    bool withPhases = false;
    for (size_t k = 0; k < plan_.phases.size(); ++k) {
        if (HoldsTarget(k))
            return; // a held target follows its own curve
        withPhases = withPhases || (s_.eq->phases[k].usable && !s_.eq->inert[k]);
    }
    if (!(HeldUnbalanced(*s_.chem) > kRestsOnUnbalanced))
        return;
    // (the part of the additions solved is a part of the reactants alone, until the follow ends)
    struct ReactantsAlone {
        StepSolver& s;
        const bool on;
        ReactantsAlone(StepSolver& solver, bool alone) : s(solver), on(alone)
        {
            if (on)
                s.ReactantsAlone(true);
        }
        ~ReactantsAlone()
        {
            if (on)
                s.ReactantsAlone(false);
        }
    } alone(s_, withPhases);
    const StepSolver::State answered = s_.Save();
    const int iH = s_.chem->iH, iE = s_.chem->iE;
    // the dose refused where the water's own state ends (its reactants at `moles` and the pH there), naming
    // the species the answer rests on
    const auto endsAt = [&](const std::vector<double>& moles, double pH, const std::string& names) {
        std::vector<std::pair<std::string, double>> doses;
        for (size_t i = 0; i < moles.size(); ++i)
            doses.emplace_back(plan_.setup->reactants[i].first, NamedDose(moles[i]));
        ownStateEnds_ = diagnose::OwnStateEnds(doses, pH, names);
        res_.converged = false;
        res_.failed = ownStateEnds_;
    };
    // (a plain reaction of the same water and reactant followed its own state to a fold before: a dose
    // beyond it ends there too)
    OwnStateFold* const fold = plan_.setup->reactants.size() == 1 ? opt_.ownStateFold : nullptr;
    if (fold && fold->found) {
        const double moles = plan_.setup->reactants[0].second;
        std::string names;
        if ((moles > 0.0) == (fold->moles > 0.0) && std::fabs(moles) > std::fabs(fold->moles) * (1.0 + kBeyondFold)
            && std::fabs(moles) <= std::fabs(fold->from) * kFoldReach) {
            HeldUnbalanced(*s_.chem, &names);
            if (!names.empty()) {
                endsAt({fold->moles}, fold->pH, names);
                return;
            }
        }
    }
    // how far the state solved lies from a saved one (pH or pe), and whether within a step
    const auto apart = [&](const StepSolver::State& x) {
        return std::max(std::fabs(s_.chem->la[iH] - x.la[iH]), std::fabs(s_.chem->la[iE] - x.la[iE]));
    };
    const auto near = [&](const StepSolver::State& x) { return apart(x) <= kOwnStateStep; };
    const Attempt next {1.0, true, 0, kQuickIterations};
    const Attempt shortNext {1.0, true, 0, kOwnStateShortIterations};
    const Attempt afresh {1.0, false, 12, opt_.maxIterations};
    // from the water as it is, or (where an element enters with the reactants only, and the water without
    // them has no balance of it) from the first ten-thousandth of the dose
    double f = -1.0; // (f < 0: no start solved, nothing followed)
    SolveResult r;
    int solves = 0;
    const int budget = withPhases ? kOwnStateSolvesWithPhases : kOwnStateSolves;
    bool onlyAdded = false; // an element that only the reactants bring
    // (the phases' amounts are no part of the dose where the reactants alone are followed)
    const SystemContent& phases = s_.PhaseAmounts();
    for (auto& [element, n] : plan_.added.elements) {
        const auto phase = phases.elements.find(element);
        const double held = withPhases && phase != phases.elements.end() ? phase->second : 0.0;
        onlyAdded = onlyAdded || (n - held > 0.0 && !(plan_.InMixture(element) + held > 0.0));
    }
    // (a rough pre-solve first, the full one where Newton does not get on from there)
    const Attempt rough {1.0, false, 2, kQuickIterations};
    for (const double from : {0.0, kOwnStateFirst}) {
        if (from == 0.0 && onlyAdded)
            continue;
        ++solves;
        for (const Attempt& a : {rough, afresh}) {
            r = s_.Solve(a, from, false);
            Add(r);
            if (s_.Solved(r))
                break;
        }
        if (s_.Solved(r)) {
            f = from;
            break;
        }
    }
    // follows the state solved (at part `at` of the dose) toward part `end`, each step from the one before
    // and no further than the state moves by a step; returns the part reached (`to`: the nearest beyond it
    // tried; `far`: the state Newton found there, where it found one)
    bool farSolved = false;
    StepSolver::State far;
    const auto follow = [&](double at, double end, double& to, bool whole = false) {
        StepSolver::State here = s_.Save();
        double step = 0.125;
        to = at;
        farSolved = false;
        while (at != end && solves < budget) {
            to = whole ? end : end > at ? std::min(end, at + step) : std::max(end, at - step);
            r = s_.Solve(step < kOwnStateShortStep ? shortNext : next, to, true);
            Add(r);
            ++solves;
            if (s_.Solved(r) && near(here)) {
                at = to;
                here = s_.Save();
                step *= 2.0;
                continue;
            }
            farSolved = s_.Solved(r);
            if (farSolved)
                far = s_.Save();
            s_.Restore(here);
            if (std::exchange(whole, false))
                continue; // (the whole of it in one step did not stay near: in steps from the first)
            if (step <= kOwnStateNarrowest)
                break;
            step *= 0.5;
        }
        return at;
    };
    double to = 0.0;
    StepSolver::State last = s_.Save();
    // (an answer within a step of the water as it is: the whole dose tried in one step first)
    bool whole = f >= 0.0 && near(answered);
    while (f >= 0.0 && f < 1.0 && solves < budget) {
        f = follow(f, 1.0, to, std::exchange(whole, false));
        last = s_.Save();
        if (f == 1.0 || solves >= budget)
            break;
        // No step this small stays near: the state at the dose beyond (the one Newton from here landed on,
        // else one a solve of that dose finds) and whether it reaches back: a dose short of this one with a
        // state nearer that one than the water's own has two states.
        // (Newton from here to that dose was the last step tried: where it found a state, that one)
        bool solved = farSolved;
        ++solves;
        if (solved)
            s_.Restore(far);
        else {
            r = s_.Solve(next, to, true);
            Add(r);
            solved = s_.Solved(r);
        }
        if (!solved) {
            r = s_.Solve(afresh, to, false);
            Add(r);
            ++solves;
            solved = s_.Solved(r);
        }
        bool folds = true;
        if (solved) {
            const StepSolver::State beyond = s_.Save();
            const double fromOwn = apart(last);
            const SolveResult back = s_.Solve(next, std::max(0.0, f - (to - f)), true);
            Add(back);
            ++solves;
            folds = fromOwn > kOwnStateStep && s_.Solved(back) && apart(beyond) < apart(last);
            if (!folds) {
                s_.Restore(beyond); // a steep turn (or a step Newton missed): on from the state beyond
                f = to;
                continue;
            }
        } else {
            // (no state found beyond: the answer's own curve followed back to this dose)
            s_.Restore(answered);
            double short_ = 0.0;
            if (follow(1.0, f, short_) == f && apart(last) <= kSameState) {
                s_.Restore(answered); // the answer's curve comes down to the water's own state
                f = 1.0;
                last = answered;
                break;
            }
        }
        // the curve folds here: the answer lies on another state, which those species make
        std::string names;
        s_.Restore(answered);
        HeldUnbalanced(*s_.chem, &names);
        if (names.empty())
            break;
        std::vector<double> moles;
        for (auto& [name, n] : plan_.setup->reactants)
            moles.push_back(f * n);
        if (fold)
            *fold = {true, moles[0], -last.la[iH], plan_.setup->reactants[0].second};
        endsAt(moles, -last.la[iH], names);
        return;
    }
    if (f == 1.0 && apart(answered) > 1e-3) {
        // the answer was another state of the water than its own at this dose
        res_ = r;
        Judge(res_);
        if (res_.converged)
            return;
    }
    s_.Restore(answered);
    res_.converged = true;
}

Refusal StepDriver::FailureReason() const
{
    if (!ownStateEnds_.empty())
        return ownStateEnds_;
    // a held target that plain reactions of its reactant meet only past the end of the water's own state; not
    // where only taking the reactant out would bring the target nearer: the end that doses added show lies on
    // the other side of the water from it (ammonia to a pH below the water's)
    const int takenOut = outOfReach_ ? reachOut_ : reachOutSet_;
    if (const StepSolver::OwnStateEnd& end = s_.ownStateEnds; !end.why.empty() && HoldsTarget(end.phase)
        && !(takenOut == static_cast<int>(end.phase) && end.dose > 0.0 && beyondReach_.empty()))
        return Unreachable(end.phase, end.why);
    if (!beyondReach_.empty())
        return beyondReach_;
    if (takenOut >= 0)
        return Unreachable(takenOut, diagnose::TakeOutTooMuch());
    if (s_.runsOut >= 0 && missed_.empty()) {
        // the titration of the reactant ran out before the target; the state with all of it added
        // could not be solved
        return Unreachable(s_.runsOut, diagnose::AllUsedUp(In(s_.runsOut).amount));
    }
    if (missed_.empty() && stageMu_ > kBeyondActivityModel) {
        // the additions in part already make a brine beyond any activity model: the whole is no water
        return diagnose::Brine(stageMu_, stageFraction_);
    }
    // a target missed, or a step failed, for no cause known, where the reactant's curve could not be followed
    // far enough to tell where it goes: how far it was
    if (!notFollowed_.empty() && (!missed_.empty() || res_.failed.kinds.empty()))
        return notFollowed_;
    return missed_.empty() ? res_.failed : missed_;
}

bool StepDriver::Finish(SolutionState& out, Refusal& error, Refusal* ownStateEnds)
{
    const ReactionProblem& eq = *s_.eq;
    FillState(*s_.chem, out);
    out.iterations = iterations_;
    out.route = route_;
    out.twoStates = twoStates_;
    std::string what;
    if (res_.converged && !s_.Conserved(what)) {
        res_.converged = false;
        res_.failed = diagnose::BalanceNotKept(what);
    }
    if (res_.converged && !AllFinite(out)) {
        res_.converged = false;
        res_.failed = diagnose::NumbersOutOfRange();
    }
    if (const Refusal why = res_.converged ? NoWater(*s_.chem) : Refusal(); !why.empty()) {
        res_.converged = false;
        res_.failed = noWater_ = why;
    }
    // a state answered for a target of pH or pe is judged as a water, and a reactant used up short of the
    // target is no answer
    // (a pe held first: the pe of a state is that target's, whatever pH another holds)
    for (size_t j = 0; j < 2 * eq.phases.size() && res_.converged; ++j) {
        const size_t k = j % eq.phases.size();
        if (!IsPseudo(k) || !eq.phases[k].usable || eq.inert[k]
            || (s_.HeldBasis(k) == s_.chem->iE) != (j < eq.phases.size()))
            continue;
        const bool usedUp = std::fabs(eq.Excess(eq.phases[k])) > kPseudoPhaseMiss;
        if (const Refusal why = HeldStateAsWater(s_, k, out, usedUp); !why.empty()) {
            res_.converged = false;
            beyondReach_ = Unreachable(k, why);
        }
    }
    if (!res_.converged) {
        const std::string overflow = s_.chem->OverflowingLogK();
        const Refusal why = overflow.empty() ? FailureReason() : Refusal(overflow);
        error = why == noWater_ ? diagnose::StepNoWater(why) : diagnose::StepFailed(why);
        // (the end of the water's own state: of this step's dose, or of a held target's plain run)
        const StepSolver::OwnStateEnd& end = s_.ownStateEnds;
        if (ownStateEnds && !why.empty() && why == ownStateEnds_)
            *ownStateEnds = ownStateEnds_;
        else if (ownStateEnds && !end.why.empty() && why == Unreachable(end.phase, end.why))
            *ownStateEnds = end.why;
        out.valid = false;
        return false;
    }
    out.number = plan_.mix.front().first->number;
    out.note = exhausted_.text;
    out.phaseMoles.resize(eq.phases.size());
    out.phaseDelta.resize(eq.phases.size());
    for (size_t p = 0; p < eq.phases.size(); ++p) {
        out.phaseMoles[p] = eq.phases[p].n;
        out.phaseDelta[p] = eq.phases[p].n - eq.phases[p].n0;
    }
    // (a dose narrowed by plain reactions below what the reservoir's remainder can tell: that dose)
    if (const StepSolver::PlainDose& d = s_.plainDose;
        d.phase < eq.phases.size() && eq.phases[d.phase].n0 - eq.phases[d.phase].n == d.held)
        out.phaseDelta[d.phase] = -d.plain;
    return true;
}

} // namespace

} // namespace step

bool React(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
           const ReactionSetup& setup, SolutionState& out, Refusal& error, const SolverOptions& opt,
           Refusal* ownStateEnds)
{
    out = SolutionState{};
    step::StepPlan plan;
    if (!step::MakePlan(db, mix, setup, plan, error))
        return false;
    step::StepSolver solver(db, plan, opt);
    if (!solver.Build(error))
        return false;
    step::StepDriver driver(db, plan, solver);
    driver.Run();
    return driver.Finish(out, error, ownStateEnds);
}

} // namespace phre33
