// The titration of a held target along its reagent's curve: each dose solved as a plain reaction, from the
// solved dose nearest to it, a decade at a time from a trace of the reagent to all of it, until the target
// is passed; then the dose between; or, not passed, where the curve goes.
#include "titration.h"

#include "diagnose.h"
#include "newton.h"
#include "root_finder.h"
#include "solution_state.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace phre33::step {

namespace {

// A dose of a reactant too small to move the water: the step without it.
constexpr double kTrace = 1e-12;
// Iterations of Newton after a single sweep of the pre-solve that the state with such a trace is given (else
// the quick start).
constexpr int kTraceIterations = 8;
// Distance from the target within which a dose meets it, and the part of such a dose less at which the
// curve is looked at just below it.
constexpr double kMet = 1e-6, kJustBelow = 1e-3;
// Iterations of a dose of a reactant's titration curve from the solved dose nearest to it, before the dose
// is solved afresh (a decade more of a gas dissolved by the mole is often nearer the start of the mixture).
constexpr int kNearDoseIterations = 40;
// Iterations of the fresh solve of a dose inside a bracket that a search narrows, and the doses in it that
// may fail before the search gives up.
constexpr int kLightIterations = 60;
constexpr int kFailedDosesInBracket = 6;

// A dose written with four significant digits, rounded toward none (down) or away from it (up): the dose a
// refusal names is the one its figures were computed for.
double Rounded(double dose, bool up) { return RoundedDose(dose, 4, up); }

// Plain reactions stepped away from a dose toward the target, each this many times the dose before, and the
// halvings of the bracket they close.
constexpr double kPlainSteps[] = {1.01, 1.05, 1.2, 1.5, 2.0, 4.0, 10.0, 30.0, 100.0};
constexpr int kPlainHalvings = 6;
// Distance from the target (pH, pe or saturation index) within which the plain reaction of an answered dose
// confirms it.
constexpr double kPlainMet = 1e-3;
// The smallest dose of the plain curve walked a decade at a time (mol).
constexpr double kFirstPlainDose = 1e-7;
// The part of an answered dose by which the doses on either side of it that confirm it differ from it.
constexpr double kPlainHair = 1e-6;
// The rounding of a held dose: the reservoir's remainder, an amount of up to 10 mol, carries the dose only to
// this many of its last places (1e-15 mol), and its balances are met to less.
constexpr double kHeldRounding = 256 * std::numeric_limits<double>::epsilon();
// Distance from the target within which a plain reaction of a dose found by plain reactions meets it.
constexpr double kPlainFound = 1e-7;

// The doses are solved with the plain line search: which of them can be solved decides the curve's
// verdict, and the steps a rising residual allows reach states the verdicts were not judged on.
class PlainSteps {
public:
    PlainSteps(EquationSystem& eq, bool plain) : e_(eq), was_(eq.options.naturalSteps)
    {
        e_.options.naturalSteps = was_ && !plain;
    }
    ~PlainSteps() { e_.options.naturalSteps = was_; }
    PlainSteps(const PlainSteps&) = delete;
    PlainSteps& operator=(const PlainSteps&) = delete;

private:
    EquationSystem& e_;
    bool was_;
};

/// The step with the reactant of phase k added as a plain dose (the phase held out of the assemblage at what
/// is left of it), solved dose by dose: how far the target lies at each. The state of the last solve stays in
/// the solver, its result in `result_`.
class DoseCurve {
public:
    // (plain steps: the doses solved with the plain line search; by its index: a target judged by the phase's
    // saturation index wherever that is more than the log activity of H+ or e-)
    DoseCurve(StepSolver& s, size_t k, double n0, bool plainSteps, bool byIndex = false)
        : s_(s), k_(k), b_(byIndex ? IndexBasis(s, k) : s.HeldBasis(k)), goal_(s.HeldGoal(k)),
          n0_(n0), attempt_ {s.Options().maxLogStep, false, 12, s.Options().maxIterations}, plain_(*s.eq, plainSteps)
    {
    }

protected:
    using Point = std::pair<double, double>; // dose, distance of the target
    /// The log activity a target of phase k is judged by: H+ or e- where its index is that alone (a phase that
    /// fixes pH or pe), else none, its saturation index (a redox mineral that holds pe on an attempt stands
    /// at its target only at the pe its index gives in each state: FeS(ppt) by a sulfide is saturated at a
    /// pe that falls with the dose).
    static int IndexBasis(const StepSolver& s, size_t k)
    {
        const int b = s.HeldBasis(k);
        return b >= 0 && s.eq->targets[s.eq->phases[k].target].reaction.nu.size() == 1 ? b : -1;
    }
    /// The distance of the target at dose d, NaN where it cannot be solved.
    double At(double d, bool freshFirst = false, bool light = false);
    /// The same for a dose a small step from a solved one: from the solved dose nearest to it alone, with all
    /// the iterations a solve may take (a fresh start lies further from it than that dose).
    double StepOn(double d);
    /// The solved dose nearest to dose d (on the dose or on its log), or null.
    const StepMemory* NearestSolved(double d) const;
    /// Whether the solver's last solve, of dose d, is a state of the curve (else a state that is no water is
    /// noted).
    bool OnCurve(double d);
    /// Dose d solved from a solved dose's state with up to `iterations`: whether it is a state of the curve.
    bool FromSolved(const StepMemory& near, int iterations, double d);
    /// The reservoir of phase k pinned at dose d for the solves of that dose; and, once they are done, unpinned,
    /// the state kept where one was found, and the distance of the target there (NaN: none).
    void Pin(double d);
    double Ended(double d, bool found);
    /// How far the target lies in the solver's state: the held log activity less the goal, or the phase's
    /// saturation index less its target.
    double Distance() const { return b_ >= 0 ? s_.chem->la[b_] - goal_ : s_.eq->Excess(s_.eq->phases[k_]); }
    /// What a distance means: the pH, the pe or the saturation index.
    double Value(double s) const
    {
        return b_ >= 0 ? -(s + goal_) : s + s_.eq->targets[s_.eq->phases[k_].target].si;
    }
    const char* What() const { return b_ < 0 ? "saturation index" : b_ == s_.chem->iH ? "pH" : "pe"; }
    /// The distance of the target at a value (the inverse of Value).
    double DistanceOf(double value) const
    {
        return b_ >= 0 ? -value - goal_ : value - s_.eq->targets[s_.eq->phases[k_].target].si;
    }
    /// Whether a plain reaction's value meets or lies past the target, for a curve that starts on startSide.
    bool PassesAt(double value, int startSide) const
    {
        const double f = DistanceOf(value);
        return f == 0 || (f > 0) != (startSide > 0);
    }
    /// What dose d of the reactant gives as a plain reaction of the step (the phase left out, its reactant
    /// added), solved as a step of its own: the pH, pe or saturation index a user sees for that dose, NaN
    /// where the step has no state. The figures a refusal names are these.
    double PlainValue(double d) const;
    /// The plain reaction of dose d run (PlainValue keeps what each gave).
    double RunPlain(double d) const;
    /// A dose of the curve (distance s) as a refusal names it: the dose with four significant digits, and what
    /// the plain reaction of that dose gives (the curve's figure where the plain reaction has no state).
    diagnose::Dose Named(double d, double s) const
    {
        const double x = Rounded(d, false), v = PlainValue(x);
        return {x, std::isnan(v) ? Value(s) : v};
    }
    /// Why no dose is answered where the plain reaction of dose x gives `value` (on the side of the target
    /// given by `passed`), from plain reactions of doses stepped away from x toward the target and then
    /// halved: the two doses between which the target is passed, each with what its plain reaction gives
    /// (only doses whose plain reactions were run are named). `most`: the largest dose there is.
    Refusal PlainBracket(double x, double value, bool passed, int startSide, double most) const;
    /// The solver's state kept as that of dose d.
    void Keep(double d);
    /// The state kept for dose d, or null.
    const StepMemory* Kept(double d) const;
    /// Drops the state kept for dose d.
    void Forget(double d)
    {
        std::erase_if(solved_, [d](const std::pair<double, StepMemory>& m) { return m.first == d; });
    }
    /// The target held from a kept state (the phase back in the assemblage, its amount free), taken where
    /// it is met with a dose between d0 and d1.
    bool HoldFrom(const StepMemory& from, double d0, double d1);
    /// The dose where the target lies between two doses of different sides (values f0, f1): met there (the
    /// state in the solver), missed, or a dose between that cannot be solved.
    enum class Bracketed { Met, Missed, Unsolved };
    Bracketed Between(double d0, double f0, double d1, double f1);
    /// The bracket the last Between closed in (a jump of the curve where it missed).
    RootSearch::Point jumpLo_, jumpHi_;
    /// The nearest the curve comes to the target between the doses dir 10^lx0 and dir 10^lx1: a golden-section
    /// search on the log of the dose, each dose solved added to `seen`, that stops at the first dose that
    /// passes the target (true, that dose into `hit`).
    bool Nearest(double lx0, double lx1, double dir, const std::function<bool(double)>& passes,
                 std::vector<Point>& seen, Point& hit);

    StepSolver& s_;
    const size_t k_;
    const int b_;
    const double goal_, n0_;
    const Attempt attempt_;
    PlainSteps plain_;
    SolveResult result_;
    int iterations_ = 0;
    // the smallest dose whose state was no water (HUGE_VAL: none)
    double noWater_ = HUGE_VAL;
    // the doses that could not be solved afresh
    std::vector<double> freshFailed_;
    // the doses solved, each with its state
    std::vector<std::pair<double, StepMemory>> solved_;
    // the solved dose a dose starts from is the nearest on the dose itself, not on its log
    bool nearestByDose_ = false;
};

double DoseCurve::At(double d, bool freshFirst, bool light)
{
    // Each dose starts from the solved dose nearest to it (a titration step lies near the one before: the
    // redox state of a water whose nitrate or oxygen the reagent has just used up is far from the start
    // of the mixture), and afresh where that fails. Newton takes it from there to this dose's totals in a few
    // iterations: sweeps of the pre-solve first cost more than those (the first-crossing check of a series'
    // step was two fifths of the step) and found no state Newton did not.
    // (afresh first: a dose too small to move the water lies nearer the mixture as it is than any dose)
    Pin(d);
    const StepMemory* near = NearestSolved(d);
    bool cons = near && !freshFirst && FromSolved(*near, kNearDoseIterations, d);
    auto solved = [&] { return OnCurve(d); };
    // afresh, the dose as a reaction and then as what the reservoir gave up (inside a bracket that the
    // search narrows, where the curve may jump, once: a dose next to the jump that fails from its neighbour
    // and afresh is no point to spend every fall-back on)
    // (a dose solved afresh once and failed fails so again: only a nearer start is new)
    const bool failedAfresh = std::find(freshFailed_.begin(), freshFailed_.end(), d) != freshFailed_.end();
    // (a trace of it leaves the water as it is: one sweep of the pre-solve brings its redox state from the
    // mixture's to the step's, and Newton takes it from there in a few iterations; else the quick start)
    for (const auto& [sweeps, iterations] : {std::pair {1, kTraceIterations}, std::pair {2, kQuickIterations}}) {
        if (!freshFirst || light || failedAfresh || cons)
            break;
        result_ = s_.Solve({attempt_.maxLogStep, true, sweeps, iterations}, 1.0, false);
        iterations_ += result_.iterations;
        cons = solved();
    }
    for (bool shift : {true, false}) {
        if (cons || (light && !shift) || failedAfresh)
            break;
        s_.shiftPinned = shift;
        Attempt a = attempt_;
        if (light)
            a.maxIterations = kLightIterations;
        result_ = s_.Solve(a, 1.0, false);
        s_.shiftPinned = true;
        iterations_ += result_.iterations;
        cons = solved();
    }
    if (!cons && !failedAfresh && !light)
        freshFailed_.push_back(d);
    // and from the nearest dose with all the iterations a solve may take
    if (near && !cons && !light)
        cons = FromSolved(*near, s_.Options().maxIterations, d);
    return Ended(d, cons);
}

const StepMemory* DoseCurve::NearestSolved(double d) const
{
    const StepMemory* near = nullptr;
    double gap = HUGE_VAL;
    for (auto& [dd, m] : solved_) {
        const double g = nearestByDose_
            ? std::fabs(dd - d)
            : std::fabs(std::log(std::max(std::fabs(dd), 1e-300)) - std::log(std::max(std::fabs(d), 1e-300)));
        if (g < gap) {
            gap = g;
            near = &m;
        }
    }
    return near;
}

bool DoseCurve::OnCurve(double d)
{
    if (s_.Solved(result_))
        return true;
    // a dose whose state meets the equations only beyond the water's own scale is no point of the curve;
    // the smallest such dose is kept for the verdict
    if (result_.converged && !NoWater(*s_.chem).empty())
        noWater_ = std::min(noWater_, std::fabs(d));
    return false;
}

bool DoseCurve::FromSolved(const StepMemory& near, int iterations, double d)
{
    result_ = s_.SolveFrom(near, iterations, true);
    iterations_ += result_.iterations;
    return OnCurve(d);
}

void DoseCurve::Pin(double d)
{
    s_.pinned.assign(s_.eq->phases.size(), NAN);
    s_.pinned[k_] = n0_ - d;
}

double DoseCurve::Ended(double d, bool found)
{
    s_.pinned.assign(s_.eq->phases.size(), NAN);
    if (found)
        Keep(d);
    return found ? Distance() : NAN;
}

double DoseCurve::StepOn(double d)
{
    const StepMemory* near = NearestSolved(d);
    if (!near)
        return NAN;
    Pin(d);
    return Ended(d, FromSolved(*near, s_.Options().maxIterations, d));
}

double DoseCurve::PlainValue(double d) const
{
    // (the same dose is looked at more than once: by the check of the first dose past the target and by
    // the check of the dose answered)
    for (const StepSolver::PlainRun& r : s_.plainRuns)
        if (r.phase == k_ && r.dose == d)
            return r.value;
    const double value = RunPlain(d);
    s_.plainRuns.push_back({k_, d, value});
    return value;
}

double DoseCurve::RunPlain(double d) const
{
    const StepPlan& plan = s_.Plan();
    if (!plan.setup || k_ >= plan.setup->phases.size())
        return NAN;
    ReactionSetup setup = *plan.setup;
    const EquilibriumPhaseInput& in = setup.phases[k_];
    setup.reactants.emplace_back(in.alternative, d);
    setup.phases.erase(setup.phases.begin() + static_cast<long>(k_));
    SolutionState st;
    Refusal error, ownStateEnds;
    // (the doses of one reactant in one water follow one curve: where its own state ends is found once)
    if (s_.ownStateFolds.size() <= k_)
        s_.ownStateFolds.resize(k_ + 1);
    SolverOptions options = s_.Options();
    options.ownStateFold = &s_.ownStateFolds[k_];
    if (!React(s_.Db(), plan.mix, setup, st, error, options, &ownStateEnds)) {
        // (past the end of the water's own state: that reason)
        if (!ownStateEnds.empty())
            s_.ownStateEnds = {k_, d, ownStateEnds};
        return NAN;
    }
    if (b_ >= 0)
        return b_ == s_.chem->iH ? st.pH : st.pe;
    double si = NAN;
    return SaturationIndex(s_.Db(), st, plan.phases[k_].phase, si) ? si : NAN;
}

Refusal DoseCurve::PlainBracket(double x, double value, bool passed, int startSide, double most) const
{
    auto passes = [&](double v) { return PassesAt(v, startSide); };
    double near = x, nearValue = value, far = NAN, farValue = NAN;
    // the plain dose nearest the target of those looked at, and the doses looked at
    diagnose::Dose nearest {x, value};
    double from = x, to = x;
    auto seen = [&](double d, double v) {
        from = std::min(from, d);
        to = std::max(to, d);
        if (std::fabs(DistanceOf(v)) < std::fabs(DistanceOf(nearest.value)))
            nearest = {d, v};
    };
    // the plain doses stepped from `from` by the factors (a dose past the largest there is: that one),
    // until one lies on the other side of the target from `near`
    auto step = [&](double from, bool more) {
        for (double factor : kPlainSteps) {
            double d = Rounded(more ? from * factor : from / factor, more);
            if (std::fabs(d) > std::fabs(most))
                d = std::copysign(most, d);
            if (!(std::fabs(d) > 0.0) || d == near)
                break;
            const double v = PlainValue(d);
            if (std::isnan(v))
                continue;
            if (passes(v) != passes(nearValue)) {
                far = d;
                farValue = v;
                return;
            }
            seen(d, v);
            near = d;
            nearValue = v;
        }
    };
    // short of the target: more of the reactant; past it: less
    step(x, !passed);
    if (std::isnan(far) && !passed) {
        // more of it goes no further (a dose on the side of none that takes the reactant out): the doses of
        // the other sign, a decade at a time from a hundredth of it
        for (double d = Rounded(-x * 1e-2, false); std::isnan(far) && std::fabs(d) <= std::fabs(most); d *= 10.0) {
            const double v = PlainValue(d);
            if (std::isnan(v))
                continue;
            if (passes(v) && !std::isnan(nearValue) && (near > 0) == (d > 0)) {
                far = d;
                farValue = v;
            } else if (!passes(v)) {
                near = d;
                nearValue = v;
                seen(d, v);
            }
        }
    }
    if (std::isnan(far))
        return diagnose::NoPlainPass(What(), nearest, from, to);
    for (int halving = 0; halving < kPlainHalvings; ++halving) {
        const double d = Rounded(std::copysign(std::sqrt(near * far), near), false);
        if (!(std::fabs(d) > std::min(std::fabs(near), std::fabs(far)) &&
              std::fabs(d) < std::max(std::fabs(near), std::fabs(far))))
            break;
        const double v = PlainValue(d);
        if (std::isnan(v))
            break;
        if (passes(v) == passes(nearValue)) {
            near = d;
            nearValue = v;
        } else {
            far = d;
            farValue = v;
        }
    }
    // the dose short of the target first
    const bool nearShort = !passes(nearValue);
    const double d0 = nearShort ? near : far, v0 = nearShort ? nearValue : farValue;
    const double d1 = nearShort ? far : near, v1 = nearShort ? farValue : nearValue;
    return diagnose::PassesBetween(What(), {d0, v0}, {d1, v1});
}

void DoseCurve::Keep(double d)
{
    solved_.emplace_back(d, StepMemory{});
    s_.Keep(solved_.back().second);
}

const StepMemory* DoseCurve::Kept(double d) const
{
    for (auto& [dd, m] : solved_)
        if (dd == d)
            return &m;
    return nullptr;
}

bool DoseCurve::HoldFrom(const StepMemory& from, double d0, double d1)
{
    StepMemory m = from;
    m.phaseActive[k_] = 1;
    s_.pinned.assign(s_.eq->phases.size(), NAN);
    const SolveResult r = s_.SolveFrom(m, s_.Options().maxIterations);
    iterations_ += r.iterations;
    const double dose = n0_ - s_.eq->phases[k_].n;
    if (s_.Solved(r) && std::fabs(Distance()) < 1e-7 && dose >= std::min(d0, d1) &&
        dose <= std::max(d0, d1)) {
        result_ = r;
        return true;
    }
    return false;
}

DoseCurve::Bracketed DoseCurve::Between(double d0, double f0, double d1, double f1)
{
    // a dose that cannot be solved from the doses around it (the curve folds nearby): approached from the
    // nearer end in smaller steps, each from the one before
    RootPolicy policy;
    policy.fAbs = 1e-10;
    policy.xAbs = 1e-15 * n0_;
    policy.xRel = 1e-10;
    policy.maxSteps = 80;
    policy.retreats = 6;
    // (doses next to a jump fail from both sides: after a few, the search ends there)
    int failed = 0;
    const RootSearch r = FindRoot(
        [&](double d) {
            const double f = failed < kFailedDosesInBracket ? At(d, false, true) : NAN;
            failed += std::isnan(f) ? 1 : 0;
            return f;
        },
        d0, f0, d1, f1, policy);
    jumpLo_ = r.lo;
    jumpHi_ = r.hi;
    if (r.outcome == RootSearch::Outcome::Failed)
        return Bracketed::Unsolved;
    return std::fabs(r.last.f) < 1e-7 ? Bracketed::Met : Bracketed::Missed;
}

bool DoseCurve::Nearest(double lx0, double lx1, double dir, const std::function<bool(double)>& passes,
                        std::vector<Point>& seen, Point& hit)
{
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    auto dose = [dir](double lx) { return dir * std::pow(10.0, lx); };
    double lo = lx0, hi = lx1;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = At(dose(x1)), f2 = At(dose(x2));
    for (int it = 0; it < 10 && !std::isnan(f1) && !std::isnan(f2); ++it) {
        for (auto [x, f] : {std::pair{x1, f1}, std::pair{x2, f2}})
            if (passes(f)) {
                hit = {dose(x), f};
                return true;
            }
        seen.emplace_back(dose(x1), f1);
        seen.emplace_back(dose(x2), f2);
        if (std::fabs(f1) < std::fabs(f2)) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = At(dose(x1));
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = At(dose(x2));
        }
    }
    return false;
}

/// The curve of the reactant of a phase that holds pH or pe from the water as it is (log activity `start`)
/// toward the goal: where it passes the target, or where it goes.
class HeldCurve : public DoseCurve {
public:
    HeldCurve(StepSolver& s, size_t k, double start, double n0, double full)
        : DoseCurve(s, k, n0, true), full_(full), s0_(start - goal_)
    {
    }

    /// A dose whose state is known: its solve starts there. (The state with all of the reactant, used up: the
    /// verdict is then whether the curve passes the target before, and a curve not followed says nothing.)
    void Known(double d, const StepMemory& m)
    {
        solved_.emplace_back(d, m);
        fullKnown_ = fullKnown_ || d == full_;
    }

    TitrationVerdict Follow()
    {
        Judge();
        // a curve that ends where the water does says so
        if (!v_.limit.empty() && noWater_ < HUGE_VAL)
            v_.limit = v_.limit.Then("; ", diagnose::LeavesNoWater(noWater_));
        // a curve that could not be followed far enough to tell where it goes: how far it was, and the dose
        // with no state that ended it
        if (!v_.reached && !v_.usedUp && v_.limit.empty() && !std::isnan(unsolved_) && !fullKnown_) {
            const double v0 = PlainValue(0.0);
            const double x = Rounded(unsolved_, false);
            v_.notFollowed =
                diagnose::NotFollowed(What(), std::isnan(v0) ? Value(s0_) : v0,
                                      Named(curve_.back().first, curve_.back().second), {x, PlainValue(x)});
        }
        v_.result = result_;
        v_.iterations = iterations_;
        v_.startSide = s0_ > 0 ? 1 : s0_ < 0 ? -1 : 0;
        v_.away = !v_.reached && !v_.usedUp && curve_.size() > 1 && s0_ != 0
            && std::all_of(curve_.begin() + 1, curve_.end(),
                           [this](const Point& p) { return !Passed(p.second) && std::fabs(p.second) > std::fabs(s0_); });
        return v_;
    }

private:
    void Judge();
    bool HoldFrom();
    bool Passed(double s) const { return s == 0 || (s > 0) != (s0_ > 0); }
    enum class Walk { Crossed, Held, Ended };
    Walk WalkDecades();
    double InSmallerSteps(double dose);
    void Between(double xl, double fl, double xh, double fh);
    void ComesNoNearer(double sL, const Point& lastDecade);
    bool NearestBetweenDecades(size_t i);
    void RunsOut(double sL);
    void Approaches(double sL, double s1, double s2);
    void AwayFromTarget(const Point& lastDecade);
    void NoNearerThanCurve(double sL, const Point& lastDecade);

    const double full_;
    double s0_; // the distance without the reactant
    bool heldFromNearest_ = false; // the target was held from the solved dose nearest to it, its dose free
    double unsolved_ = NAN;        // the dose with no state found that ended the walk (NaN: none)
    bool fullKnown_ = false;       // the state with all of the reactant is known
    TitrationVerdict v_;
    std::vector<Point> curve_{{0.0, s0_}};
    std::vector<Point> decades_{{0.0, s0_}}; // the points a decade apart
};

bool HeldCurve::HoldFrom()
{
    // where the curve is steep (a redox state that flips with the dose), the amounts between two doses may
    // not be solvable with the dose held, while the target held from the last solved dose is: the phase
    // back in the assemblage, its amount free within the reactant
    if (solved_.empty())
        return false;
    const StepMemory* near = &solved_.back().second;
    for (auto& [dd, m] : solved_)
        if (std::fabs(m.la[b_] - goal_) < std::fabs(near->la[b_] - goal_))
            near = &m;
    if (std::fabs(near->la[b_] - goal_) > 1.0)
        return false;
    v_.reached = DoseCurve::HoldFrom(*near, 0.0, full_);
    heldFromNearest_ = v_.reached;
    return v_.reached;
}

double HeldCurve::InSmallerSteps(double dose)
{
    // a decade that cannot be solved in one step: in smaller ones, each from the one before (the decade has
    // failed afresh: only a nearer start is new)
    double s = NAN;
    double from = curve_.back().first;
    for (int round = 0; from > 0 && round < 8; ++round) {
        double step = dose;
        for (int halve = 0; halve < 6 && std::isnan(s); ++halve) {
            step = std::sqrt(from * step);
            s = StepOn(step);
        }
        if (std::isnan(s))
            break;
        curve_.emplace_back(step, s);
        if (Passed(s))
            break;
        from = step;
        s = StepOn(dose);
        if (!std::isnan(s))
            break;
    }
    return s;
}

HeldCurve::Walk HeldCurve::WalkDecades()
{
    // a decade at a time from a trace of it to all of it, until the target is passed
    for (double d = 1e-6;; d *= 10.0) {
        const double dose = std::min(d, full_);
        double s = At(dose);
        if (std::isnan(s) && HoldFrom())
            return Walk::Held;
        if (std::isnan(s))
            s = InSmallerSteps(dose);
        // not even in smaller steps (a curve that folds back where it is steepest: polysulfides rise with
        // the pH that forming them raises, and turn a sulfide's curve back on itself), but these came
        // nearer the target: the target held from the one nearest to it
        if (std::isnan(s) && curve_.back().first != decades_.back().first && HoldFrom())
            return Walk::Held;
        if (std::isnan(s)) {
            unsolved_ = dose;
            return Walk::Ended;
        }
        if (curve_.back().first != dose && Passed(curve_.back().second))
            return Walk::Crossed;
        curve_.emplace_back(dose, s);
        decades_.emplace_back(dose, s);
        if (Passed(s))
            return Walk::Crossed;
        if (dose >= full_)
            return Walk::Ended;
    }
}

void HeldCurve::Between(double xl, double fl, double xh, double fh)
{
    // the target lies between two doses
    if (fh == 0) {
        v_.reached = true;
        return;
    }
    // the target held from the dose below, taken where it lands within the bracket (a few iterations); else
    // the dose between found on the curve
    if (const StepMemory* m = Kept(xl); m && DoseCurve::HoldFrom(*m, xl, xh)) {
        v_.reached = true;
        return;
    }
    const Bracketed b = DoseCurve::Between(xl, fl, xh, fh);
    if (b == Bracketed::Unsolved)
        HoldFrom();
    else
        v_.reached = b == Bracketed::Met;
}

bool HeldCurve::NearestBetweenDecades(size_t i)
{
    // the nearest the curve comes may lie between two decades: searched around decade i, which may also
    // find the target passed (true: the dose between is then solved)
    Point hit;
    const bool passed = Nearest(std::log10(decades_[i].first) - 1.0, std::log10(decades_[i + 1].first), 1.0,
                                [this](double f) { return Passed(f); }, curve_, hit);
    if (passed)
        Between(decades_[i].first, decades_[i].second, hit.first, hit.second);
    return passed;
}

void HeldCurve::ComesNoNearer(double sL, const Point& lastDecade)
{
    // the last decade moved it away from the target: the nearest it came is the reactant's limit
    const size_t n = decades_.size();
    size_t i = 1;
    for (size_t j = 1; j < n; ++j)
        if (std::fabs(decades_[j].second) < std::fabs(decades_[i].second))
            i = j;
    if (i + 1 < n && NearestBetweenDecades(i))
        return;
    NoNearerThanCurve(sL, lastDecade);
}

void HeldCurve::NoNearerThanCurve(double sL, const Point& lastDecade)
{
    Point nearest = lastDecade;
    nearest.second = sL;
    for (auto& [d, s] : curve_)
        if (d > 0.0 && std::fabs(s) < std::fabs(nearest.second))
            nearest = {d, s};
    if (std::fabs(nearest.second) > std::fabs(s0_) - 0.01) {
        AwayFromTarget(lastDecade);
        return;
    }
    // the nearest it comes, and with what dose
    v_.limit = diagnose::NoNearer(What(), Named(nearest.first, nearest.second));
}

void HeldCurve::AwayFromTarget(const Point& lastDecade)
{
    // where it starts without the reactant, and where more of it takes it
    const double v0 = PlainValue(0.0);
    v_.limit =
        diagnose::AwayFromTarget(What(), Named(lastDecade.first, lastDecade.second), std::isnan(v0) ? Value(s0_) : v0);
}

void HeldCurve::RunsOut(double sL)
{
    // all of it added and still moving toward the target: the reactant runs out before it
    if (decades_.back().first >= full_ && std::fabs(sL) < std::fabs(s0_) && !std::isnan(At(full_))) {
        v_.usedUp = true;
        v_.firstCrossing = true; // no dose walked past it
    }
}

void HeldCurve::Approaches(double sL, double s1, double s2)
{
    // moving toward it ever more slowly: the limit the steps of a decade add up to. A buffered water
    // moves little over the decades its buffer holds out: judged from a mole on (or all of the reactant)
    if (decades_.back().first < std::min(full_, 1.0)) {
        RunsOut(sL);
        return;
    }
    const double d1 = std::fabs(sL - s1), d2 = std::fabs(s1 - s2);
    const bool toward2 = std::fabs(s1) <= std::fabs(s2);
    double rest = NAN;
    if (d1 <= 0.02 * std::fabs(sL))
        rest = d1;
    else if (toward2 && d1 < 0.7 * d2) {
        const double r = d1 / d2;
        rest = d1 * r / (1.0 - r);
    }
    if (std::isnan(rest) || !(rest < 0.5 * std::fabs(sL))) {
        RunsOut(sL);
        // all of it followed, the curve nearer the target before its last decades than at its end (a salt whose
        // redox reaction turns the pH back): the nearest it comes
        if (!v_.usedUp && decades_.back().first >= full_)
            ComesNoNearer(sL, decades_.back());
        return;
    }
    // the refusal names the last dose followed, within the reservoir, and what it gave: no value beyond it
    const Point& last = decades_.back();
    if (std::fabs(sL) > std::fabs(s0_) - 0.01) {
        AwayFromTarget(last); // nearer at first, or back where it started
        return;
    }
    v_.limit = diagnose::EverSlower(What(), Named(last.first, last.second));
}

void HeldCurve::Judge()
{
    if (b_ < 0 || !(full_ > 0) || !std::isfinite(full_) || std::isnan(goal_))
        return;
    // the curve starts from the step without the reactant (a trace of it): the other reactants and phases
    // of the step move pH or pe too (portlandite lifts a brine held at pH 7 from its start there)
    const double none = std::max(kTrace * full_, 1e-13 * std::fabs(n0_));
    if (const double s = At(none, true); !std::isnan(s)) {
        s0_ = s;
        curve_.front().second = decades_.front().second = s;
    }
    if (!(s0_ != 0))
        return;
    const Walk walk = WalkDecades();
    if (walk == Walk::Held)
        return;
    if (walk == Walk::Crossed) {
        const Point& a = curve_[curve_.size() - 2];
        const Point& b = curve_.back();
        Between(a.first, a.second, b.first, b.second);
        // every dose walked below the bracket lay short of the target
        v_.firstCrossing = v_.reached && !heldFromNearest_;
        return;
    }
    // not passed: where the curve goes as more is added. A decade that could not be solved, but whose
    // smaller steps took the curve back away from the target, ends it at the furthest of them (one nearer
    // the target may lie where the water itself is used up: it decides nothing)
    const Point lastDecade = decades_.back();
    // a curve that ends where the water does, short of the target: the nearest it came within the water
    // is the reactant's limit
    if (noWater_ < HUGE_VAL && noWater_ <= full_) {
        NoNearerThanCurve(lastDecade.second, lastDecade);
        return;
    }
    if (curve_.back().first > lastDecade.first && std::fabs(curve_.back().second) > std::fabs(lastDecade.second))
        decades_.push_back(curve_.back());
    // It must have been followed far (to 0.1 mol, or all of the reactant), over three decades at least
    const size_t n = decades_.size();
    if (n < 4 || decades_.back().first < std::min(full_, 0.1))
        return;
    const double sL = decades_[n - 1].second, s1 = decades_[n - 2].second, s2 = decades_[n - 3].second;
    if (std::fabs(sL) > std::fabs(s1))
        ComesNoNearer(sL, lastDecade);
    else
        Approaches(sL, s1, s2);
}

/// A dose of a phase's reactant that reaches its target, or all of the reactant used up on the way: whether
/// a smaller dose reaches it first. The step without the reactant tells on which side of the target the curve
/// starts; the curve is followed back from the dose toward none (half of it, then a decade less at a time)
/// until it is within a twentieth of that start. The smallest dose past the target, if any, and the dose
/// below it bracket the first crossing; where the distance to the target grows with the dose between two
/// doses, the curve turned back there, and the nearest it comes is searched, which may pass the target.
class FirstCrossing : public DoseCurve {
public:
    FirstCrossing(StepSolver& s, size_t k, double n0, double dose) : DoseCurve(s, k, n0, false, true), dose_(dose)
    {
        // (walked back from the dose toward none, a decade at a time: below a tenth of it, the state of the
        // trace, which stands for none, lies nearer than that of the dose a decade above, and nearer the
        // start the curve is all but straight in the dose)
        nearestByDose_ = true;
    }

    CrossingVerdict Check();

private:
    bool Earlier();
    void WalkBack();
    bool Passed(double v) const { return v == 0 || (v > 0) != (start_ > 0); }
    size_t FirstPassed() const;
    bool TurnsBack();
    bool SolveBracket(size_t i);
    Refusal NoStateBetween(double lo, double hi, bool jump);
    size_t FirstPassedAsPlain();
    // doses that pass the target on the curve, checked as plain reactions at most
    static constexpr int kPlainChecks = 3;

    const double dose_;
    double atDose_ = 0.0; // the distance with the dose checked
    double start_ = 0.0;  // the distance without the reactant
    double trace_ = 0.0;  // the dose that stands for none
    Refusal unreachable_;
    std::string twoStates_;
    std::vector<Point> points_;
};

void FirstCrossing::WalkBack()
{
    constexpr double kNearStart = 0.05;
    constexpr int kDecades = 11;
    int unsolved = 0;
    for (int j = 0; j <= kDecades; ++j) {
        const double d = j == 0 ? 0.5 * dose_ : dose_ * std::pow(10.0, -j);
        if (std::fabs(d) <= 10.0 * std::fabs(trace_))
            break;
        const double v = At(d);
        if (std::isnan(v)) {
            if (++unsolved >= 2)
                break;
            continue;
        }
        points_.emplace_back(d, v);
        if (!Passed(v) && std::fabs(v - start_) <= kNearStart * std::fabs(start_))
            break;
    }
}

size_t FirstCrossing::FirstPassed() const
{
    for (size_t i = 0; i < points_.size(); ++i)
        if (Passed(points_[i].second))
            return i;
    return points_.size();
}

bool FirstCrossing::TurnsBack()
{
    // along growing doses the distance shrinks toward the target; a dose nearer the target than the doses
    // on either side of it: the curve turned back near it
    std::vector<Point> along = points_;
    along.emplace_back(dose_, atDose_);
    const double dir = dose_ > 0 ? 1.0 : -1.0;
    for (size_t j = 1; j + 1 < along.size(); ++j) {
        const double here = std::fabs(along[j].second);
        if (!(here <= std::fabs(along[j - 1].second) && here < std::fabs(along[j + 1].second)))
            continue;
        const double below = along[j - 1].first;
        Point hit;
        std::vector<Point> seen;
        const bool passed = Nearest(std::log10(std::fabs(below)), std::log10(std::fabs(along[j + 1].first)), dir,
                                    [this](double v) { return Passed(v); }, seen, hit);
        points_.insert(points_.end(), seen.begin(), seen.end());
        if (passed) {
            points_.push_back(hit);
            return true;
        }
    }
    return false;
}

bool FirstCrossing::SolveBracket(size_t i)
{
    // the target held from the dose below (a few iterations where the bracket is narrow), taken where it
    // lands within the bracket; else the dose between found on the curve
    const Point lo = points_[i - 1], hi = points_[i];
    if (const StepMemory* m = Kept(lo.first); m && HoldFrom(*m, lo.first, hi.first))
        return true;
    const Bracketed b = Between(lo.first, lo.second, hi.first, hi.second);
    if (b == Bracketed::Met)
        return true;
    if (b == Bracketed::Missed)
        for (const RootSearch::Point& end : {jumpLo_, jumpHi_})
            if (const StepMemory* m = Kept(end.x); m && HoldFrom(*m, lo.first, hi.first))
                return true;
    // no state at the target below a dose that passes it: no dose reaches it, though the curve passes it
    unreachable_ = NoStateBetween(lo.first, hi.first, b == Bracketed::Missed);
    return false;
}

Refusal FirstCrossing::NoStateBetween(double lo, double hi, bool jump)
{
    // The refusal names two doses and what each gives as a plain reaction, one short of the target and one
    // past it: a state that the curve, followed dose by dose, came to may be one that a plain reaction of
    // that dose does not reach where the water has two (the polysulfides of a sulfide water fold its curve),
    // and a figure that no run of that dose shows helps nobody. The narrowest bracket whose doses show it.
    std::vector<std::pair<double, double>> brackets;
    if (jump)
        brackets.emplace_back(jumpLo_.x, jumpHi_.x);
    brackets.emplace_back(lo, hi);
    double passing = NAN, passingValue = NAN;
    for (auto [x0, x1] : brackets) {
        x0 = Rounded(x0, false);
        x1 = Rounded(x1, true);
        double v1 = PlainValue(x1);
        if (std::isnan(v1) || !Passed(DistanceOf(v1)))
            continue;
        if (std::isnan(passing)) {
            passing = x1;
            passingValue = v1;
        }
        double v0 = PlainValue(x0);
        if (std::isnan(v0) || Passed(DistanceOf(v0)))
            continue;
        // narrowed by plain reactions, halving the bracket on the log of the dose a few times
        for (int halving = 0; halving < kPlainHalvings; ++halving) {
            const double x = Rounded(std::copysign(std::sqrt(x0 * x1), x0), false);
            if (!(std::fabs(x) > std::fabs(x0) && std::fabs(x) < std::fabs(x1)))
                break;
            const double v = PlainValue(x);
            if (std::isnan(v))
                break;
            (Passed(DistanceOf(v)) ? x1 : x0) = x;
            (Passed(DistanceOf(v)) ? v1 : v0) = v;
        }
        return diagnose::PassesBetween(What(), {std::fabs(x0), v0}, {std::fabs(x1), v1});
    }
    const int side = start_ > 0 ? 1 : -1;
    const double most = n0_ - s_.eq->phases[k_].lo;
    if (!std::isnan(passing))
        return PlainBracket(passing, passingValue, true, side, most);
    // no plain reaction of the curve's doses passes it: from the largest of them on
    const double x = Rounded(hi, true), v = PlainValue(x);
    if (!std::isnan(v))
        return PlainBracket(x, v, Passed(DistanceOf(v)), side, most);
    // the largest dose below it whose plain reaction has a state: what the reactant reaches
    diagnose::Dose below {NAN, NAN};
    for (double factor : kPlainSteps) {
        const double d = Rounded(x / factor, false), w = PlainValue(d);
        if (!std::isnan(w)) {
            below = {std::fabs(d), w};
            break;
        }
    }
    return diagnose::NoStateAsPlain(What(), std::fabs(x), below);
}

CrossingVerdict FirstCrossing::Check()
{
    CrossingVerdict v;
    v.earlier = Earlier();
    v.unreachable = unreachable_;
    v.result = result_;
    v.iterations = iterations_;
    v.startSide = start_ > 0 ? 1 : start_ < 0 ? -1 : 0;
    v.twoStates = twoStates_;
    return v;
}

bool FirstCrossing::Earlier()
{
    atDose_ = Distance();
    Keep(dose_);
    // (a trace of it: none would leave its elements out of a system built with them; a trace that the
    // amount left in the phase can tell from none)
    const double none = std::max(kTrace * std::fabs(dose_), 1e-13 * std::fabs(n0_)) * (dose_ > 0 ? 1.0 : -1.0);
    trace_ = none;
    // a dose no larger than that trace (oxygen enough for pe 11 in a water with no redox couple, 1e-14 mol):
    // no curve below it to follow, and its side is the water's own
    if (std::fabs(none) >= std::fabs(dose_))
        return false;
    start_ = At(none, true);
    if (!(start_ != 0.0) || std::isnan(start_))
        return false;
    points_.emplace_back(none, start_);
    // the curve just below a dose that meets the target: where it comes to the target from the far side
    // (a pH that a metal salt takes below the target and its fluoride brings back), the dose is a later
    // crossing, and an earlier one lies below
    if (std::fabs(atDose_) <= kMet) {
        const double below = dose_ * (1.0 - kJustBelow);
        if (const double v = At(below); !std::isnan(v))
            points_.emplace_back(below, v);
    }
    WalkBack();
    auto byDose = [](const Point& a, const Point& b) { return std::fabs(a.first) < std::fabs(b.first); };
    std::sort(points_.begin(), points_.end(), byDose);
    if (FirstPassedAsPlain() == points_.size() && !TurnsBack())
        return false;
    std::sort(points_.begin(), points_.end(), byDose);
    const size_t i = FirstPassedAsPlain();
    return i > 0 && i < points_.size() && SolveBracket(i);
}

size_t FirstCrossing::FirstPassedAsPlain()
{
    // A dose of the curve is solved from the dose next to it, and where the water has two states there
    // (a sulfide water whose polysulfides fold its curve) it may stay on the state of its neighbour that a
    // plain reaction of that dose does not reach: a dose that passes the target counts where the plain
    // reaction of it passes it too; else the plain reaction's figure stands for it, and its state is no start.
    for (int checked = 0; checked < kPlainChecks; ++checked) {
        const size_t i = FirstPassed();
        if (i >= points_.size())
            return i;
        const double v = PlainValue(points_[i].first);
        if (std::isnan(v) || Passed(DistanceOf(v)))
            return i;
        twoStates_ = "with " + Fig(std::fabs(points_[i].first), 4) + " mol the water has two states: " + What() + " "
            + Fixed(Value(points_[i].second), 2) + " along the curve, " + Fixed(v, 2) + " as a plain reaction";
        points_[i].second = DistanceOf(v);
        Forget(points_[i].first);
    }
    return FirstPassed();
}

/// A dose that reached the target of phase k, checked by the plain reaction of that dose (the phase left out,
/// the dose added), as a user runs it.
class PlainCheck : public DoseCurve {
public:
    PlainCheck(StepSolver& s, size_t k, double n0) : DoseCurve(s, k, n0, false, true) { }

    Refusal Disagrees(double dose, int startSide) const
    {
        // (the side of a curve followed by pe for a phase judged here by its index says nothing of the index)
        if (b_ != s_.HeldBasis(k_))
            startSide = 0;
        // (a plain reaction that the solver cannot bring to a state contradicts nothing)
        const double v = PlainValue(dose);
        if (std::isnan(v) || std::fabs(DistanceOf(v)) <= kPlainFound)
            return {};
        const double f = DistanceOf(v);
        const StepSolver::OwnStateEnd ownStateEnds = s_.ownStateEnds;
        // the side the curve starts on not known: that of the water without the reactant, as a plain run
        int side = startSide;
        double v0 = NAN;
        if (side == 0) {
            v0 = PlainValue(0.0);
            const double f0 = std::isnan(v0) ? NAN : DistanceOf(v0);
            side = f0 > 0 ? 1 : f0 < 0 ? -1 : 0;
        }
        // near the target, the dose is written as one whose plain reaction meets it where the rounding of the
        // held dose is what misses it (a dose that small: as part of a mole, the reservoir does not carry it)
        if (std::fabs(f) <= kPlainMet || dose == 0.0) {
            if (side != 0)
                PlainMeets(dose, side);
            s_.ownStateEnds = ownStateEnds;
            return {};
        }
        const bool passed = (f > 0) != (side > 0);
        const double most = n0_ - s_.eq->phases[k_].lo;
        // where the curve is all but vertical at the dose (a redox state that turns over at its equivalence
        // point), the figure of the dose itself rests on the rounding of the balances: the plain reactions
        // of the doses a hair's breadth on either side of it, on either side of the target, confirm it, and
        // the dose between that meets it is the one written
        if (startSide != 0) {
            const double hair = dose * (passed ? 1.0 - kPlainHair : 1.0 + kPlainHair);
            const double w = PlainValue(hair);
            if (!std::isnan(w) && (DistanceOf(w) == 0 || ((DistanceOf(w) > 0) != (startSide > 0)) != passed)) {
                PlainNarrowed(dose, std::min(dose, hair), std::max(dose, hair), startSide);
                return {};
            }
            if (PlainMeets(dose, startSide))
                return {};
            return PlainBracket(dose, v, passed, startSide, most);
        }
        if (side == 0 || std::isnan(v0))
            return diagnose::PlainDiffers(What(), {dose, v});
        if (PlainMeets(dose, side))
            return {};
        return PlainBracket(dose, v, passed, side, most);
    }

    /// Where the curve turns over within less than the rounding of the held dose (a trace of iron oxidised, and
    /// then the oxygen alone sets pe: from 7.7 to 10.7 within 1e-13 mol), the plain reactions of doses on
    /// either side of the held one, within that rounding, lie on either side of the target: the dose between
    /// is narrowed by plain reactions alone, whose doses are exact, to the one that meets the target; it is
    /// kept as the answer's dose. A fold (two states at one dose) jumps past the target however narrow.
    bool PlainMeets(double dose, int startSide) const
    {
        const double hair = kHeldRounding * std::max(std::fabs(n0_), std::fabs(dose));
        const double lo = dose - hair, hi = dose + hair;
        if (lo >= 0.0 || hi <= 0.0)
            return PlainNarrowed(dose, lo, hi, startSide);
        // a dose nearer none than that rounding (or held as none) may be one of either sign: the bracket from
        // none, whose plain reaction is the water's, on the held dose's side first
        const bool less = dose < 0.0;
        return PlainNarrowed(dose, less ? lo : 0.0, less ? 0.0 : hi, startSide)
            || PlainNarrowed(dose, less ? 0.0 : lo, less ? hi : 0.0, startSide);
    }

    /// The dose between lo and hi whose plain reaction meets the target, where theirs lie on either side of it,
    /// halved down to the doses next to each other; kept as the dose written for the held one.
    bool PlainNarrowed(double dose, double lo, double hi, int startSide) const
    {
        auto passes = [&](double v) { return PassesAt(v, startSide); };
        // (the plain reactions looked at here are no figures of a refusal: an end of the water's own state
        // one of them meets is not the step's)
        const StepSolver::OwnStateEnd ownStateEnds = s_.ownStateEnds;
        double vLo = PlainValue(lo), vHi = PlainValue(hi);
        bool met = false;
        while (!std::isnan(vLo) && !std::isnan(vHi) && passes(vLo) != passes(vHi)) {
            const double mid = 0.5 * (lo + hi);
            const double v = mid != lo && mid != hi ? PlainValue(mid) : NAN;
            if (std::isnan(v))
                break;
            if (std::fabs(DistanceOf(v)) <= kPlainFound) {
                s_.plainDose = {k_, dose, mid};
                met = true;
                break;
            }
            const bool likeLo = passes(v) == passes(vLo);
            (likeLo ? lo : hi) = mid;
            (likeLo ? vLo : vHi) = v;
        }
        s_.ownStateEnds = ownStateEnds;
        return met;
    }

    Refusal Passes() const
    {
        const double v0 = PlainValue(0.0);
        const double f0 = std::isnan(v0) ? NAN : DistanceOf(v0);
        if (!(f0 != 0.0) || std::isnan(f0))
            return {};
        const int side = f0 > 0 ? 1 : -1;
        const double most = n0_ - s_.eq->phases[k_].lo;
        double near = NAN, nearValue = NAN;
        for (double d = kFirstPlainDose; d <= most; d *= 10.0) {
            const double v = PlainValue(d);
            if (std::isnan(v))
                continue;
            const double f = DistanceOf(v);
            if (f == 0 || (f > 0) != (side > 0))
                return std::isnan(near) ? Refusal() : PlainBracket(near, nearValue, false, side, most);
            near = d;
            nearValue = v;
        }
        return {};
    }
};

} // namespace

TitrationVerdict TitrateHeld(StepSolver& s, size_t k, double start, double n0, double full, const StepMemory* atFull)
{
    HeldCurve curve(s, k, start, n0, full);
    if (atFull)
        curve.Known(full, *atFull);
    return curve.Follow();
}

Refusal PlainRunDisagrees(StepSolver& s, size_t k, double n0, double dose, int startSide)
{
    return PlainCheck(s, k, n0).Disagrees(dose, startSide);
}

Refusal PlainRunsPass(StepSolver& s, size_t k, double n0)
{
    return PlainCheck(s, k, n0).Passes();
}

CrossingVerdict EarlierCrossing(StepSolver& s, size_t k, double n0, double dose)
{
    return FirstCrossing(s, k, n0, dose).Check();
}

bool MoreMovesToward(StepSolver& s, size_t k, int& iterations)
{
    // The other phases and reactants of the step may move pH or pe the other way meanwhile (a natron that
    // dissolves with the acid that should lower the pH), so neither the water before the step nor the step
    // without the reactant tells it: the step solved once more with a little less of it dissolved does.
    ChemicalSystem& chem = *s.chem;
    ReactionProblem& eq = *s.eq;
    const int b = s.HeldBasis(k);
    const double goal = s.HeldGoal(k);
    AssemblagePhase& p = eq.phases[k];
    const double room = p.n0 - p.lo;
    if (b < 0 || std::isnan(goal) || !(room > 0) || p.active)
        return false;
    const StepSolver::State kept = s.Save();
    const int maxIterations = eq.options.maxIterations;
    const double end = chem.la[b] - goal;
    p.n = p.lo + 1e-3 * room;
    eq.exhausted[k] = 1; // held at that amount
    eq.options.maxIterations = kQuickIterations;
    const SolveResult r = SolveNewton(eq, eq.options);
    iterations += r.iterations;
    const double less = chem.la[b] - goal;
    const bool solved = s.Solved(r);
    eq.options.maxIterations = maxIterations;
    s.Restore(kept);
    return solved && std::isfinite(less) && std::fabs(end) < std::fabs(less);
}

namespace {

// What may be taken out of the mixture of phase k's reactant: as much as it holds of each of the reactant's
// elements allows.
double MostTakenOut(const StepPlan& plan, size_t k)
{
    double most = HUGE_VAL;
    for (auto& [el, cnt] : plan.phases[k].comp.elements)
        if (cnt > 0)
            most = std::min(most, plan.InMixture(el) / cnt);
    return most;
}

} // namespace

Refusal HeldStateAsWater(const StepSolver& s, size_t k, const SolutionState& st, bool usedUp)
{
    const int b = s.HeldBasis(k);
    const double goal = s.HeldGoal(k);
    if (b < 0 || std::isnan(goal))
        return {};
    const ChemicalSystem& chem = *s.chem;
    const ReactionProblem& eq = *s.eq;
    const StepPlan& plan = s.Plan();
    // the pressure of the water: 1 atm, or the highest a gas of the assemblage holds it at
    double logPressure = 0.0;
    for (size_t j = 0; j < eq.phases.size() && j < plan.phases.size(); ++j)
        if (j != k && eq.phases[j].active && plan.phases[j].in && s.Db().phases[plan.phases[j].phase].gas)
            logPressure = std::max(logPressure, plan.phases[j].in->si);
    const std::pair<double, double> range = WaterPeRange(s.Db(), st, logPressure);
    const double low = range.first, high = range.second;
    const bool pe = b == chem.iE;
    const char* what = pe ? "pe" : "pH";
    const double target = -goal, statePe = -chem.la[chem.iE], statePH = -chem.la[chem.iH];
    // (a target on the bound lies on it within the rounding of its solve)
    constexpr double kOnTheBound = 1e-6;
    auto beyond = [&](double v) { return v > high + kOnTheBound || v < low - kOnTheBound; };
    const bool targetBeyond = pe && beyond(target);
    if (targetBeyond || beyond(statePe)) {
        diagnose::BeyondWater w;
        w.quantity = what;
        w.value = targetBeyond ? target : statePe;
        w.target = target;
        w.low = low;
        w.high = high;
        w.pH = statePH;
        w.tempC = chem.tempC;
        w.statePe = statePe;
        w.gas = BeyondWaterStability(s.Db(), st, logPressure).text;
        w.usedUp = usedUp;
        return diagnose::TargetBeyondWater(w);
    }
    // A pH target whose reactant runs out is answered with all of it added, as a step with that much of it
    // as a reaction (a brine of natron that 10 mol of acid take no further than pH 7), its note telling it;
    // a pe target's reactant used up is tens of moles of a redox reagent in a kilogram of water short of
    // its target, a state a user would read as the target's: refused, naming the pe reached.
    if (!usedUp || !pe)
        return {};
    return diagnose::UsedUpBeforeTarget(plan.phases[k].in ? plan.phases[k].in->amount : 0.0, what, statePe);
}

Refusal MineralTargetBeyondReach(StepSolver& s, const StepPlan& plan, size_t k, int& iterations)
{
    // Its saturation index may rise with the dose to a highest value and fall again (calcite with sodium
    // hydroxide in a water with little carbonate: the hydroxide ties up calcium and takes the water's
    // alkalinity), and Newton stalls on the way to that value, where the equations turn singular. The dose
    // held from the stall on, a quarter more (or less) at a time, toward the target: the saturation index
    // turning back before it means no dose reaches it.
    const AssemblagePhase& p = s.eq->phases[k];
    const double n0 = p.n0, lo = p.lo, stall = p.n0 - p.n;
    if (!(std::fabs(stall) > 0.0) || !std::isfinite(stall))
        return {};
    // the distance to the target, negative, at a dose held; false where it cannot be solved
    double sign = 1.0; // +1: the target lies above the saturation index of the water before the step
    auto missAt = [&](double dose, double& miss) {
        const SolveResult r = s.SolvePinned(k, std::max(lo, n0 - dose), iterations, 1);
        miss = sign * s.eq->Excess(s.eq->phases[k]);
        return r.converged && std::isfinite(miss);
    };
    constexpr double kMissed = 1e-3, kFactor = 1.25;
    double before = 0.0;
    if (!missAt(0.0, before))
        return {};
    sign = before < 0 ? 1.0 : -1.0;
    // taken out beyond what the mixture holds of one of the reactant's elements: with all of that taken out
    // (a trace left) the target still ahead, and nearer than with a little less
    const double most = MostTakenOut(plan, k);
    double miss = 0.0, next = 0.0;
    if (stall < 0 && -stall > most) {
        if (missAt(-(1.0 - 1e-6) * most, miss) && miss < -kMissed && missAt(-0.9 * most, next) && next < miss)
            return diagnose::TakeOutTooMuch();
        return {};
    }
    double dose = stall, factor = kFactor;
    bool refused = false;
    if (missAt(dose, miss) && miss < -kMissed && missAt(dose * factor, next)) {
        if (next < miss)
            factor = 1.0 / kFactor; // the other way is nearer
        else {
            dose *= factor;
            miss = next;
        }
        for (int step = 0; step < 40 && miss < -kMissed && std::max(lo, n0 - dose * factor) != std::max(lo, n0 - dose);
             ++step) {
            if (!missAt(dose * factor, next))
                break;
            if (next < miss) {
                refused = true;
                break;
            }
            dose *= factor;
            miss = next;
        }
    }
    if (!refused)
        return {};
    return diagnose::SiNoFurther(sign > 0, plan.phases[k].in->si + sign * miss);
}

} // namespace phre33::step
