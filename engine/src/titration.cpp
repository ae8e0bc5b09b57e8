// The titration of a held target along its reagent's curve: each dose solved as a plain reaction, from the
// solved dose nearest to it, a decade at a time from a trace of the reagent to all of it, until the target
// is passed; then the dose between; or, not passed, where the curve goes.
#include "titration.h"

#include "newton.h"
#include "root_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace phre33::step {

namespace {

// Iterations of a dose of a reactant's titration curve from the solved dose nearest to it, before the dose
// is solved afresh (a decade more of a gas dissolved by the mole is often nearer the start of the mixture).
constexpr int kNearDoseIterations = 40;

// The doses are solved with the plain line search: which of them can be solved decides the curve's
// verdict, and the steps a rising residual allows reach states the verdicts were not judged on.
class PlainSteps {
public:
    explicit PlainSteps(EquationSystem& eq) : e_(eq), was_(eq.options.naturalSteps) { e_.options.naturalSteps = false; }
    ~PlainSteps() { e_.options.naturalSteps = was_; }
    PlainSteps(const PlainSteps&) = delete;
    PlainSteps& operator=(const PlainSteps&) = delete;

private:
    EquationSystem& e_;
    bool was_;
};

/// The curve of the reactant of a phase that holds pH or pe: the held log activity less the goal, per dose.
class HeldCurve {
public:
    HeldCurve(StepSolver& s, size_t k, double start, double goal, double n0, double full)
        : s_(s), k_(k), b_(s.HeldBasis(k)), goal_(goal), n0_(n0), full_(full), s0_(start - goal),
          attempt_{s.Options().maxLogStep, false, 12, s.Options().maxIterations}, plain_(*s.eq)
    {
    }

    TitrationVerdict Follow();

private:
    using Point = std::pair<double, double>; // dose, log activity less the goal
    double At(double d);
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
    double Value(double s) const { return -(s + goal_); }
    const char* What() const { return b_ == s_.chem->iH ? "pH" : "pe"; }

    StepSolver& s_;
    const size_t k_;
    const int b_;
    const double goal_, n0_, full_, s0_;
    const Attempt attempt_;
    PlainSteps plain_;
    TitrationVerdict v_;
    // the doses solved, each with its state
    std::vector<std::pair<double, StepMemory>> solved_;
    std::vector<Point> curve_{{0.0, s0_}};
    std::vector<Point> decades_{{0.0, s0_}}; // the points a decade apart
};

double HeldCurve::At(double d)
{
    // the step with the dose d of the reactant added (held out of the assemblage): how far its log
    // activity lies from the goal, NaN where it cannot be solved
    // Each dose starts from the solved dose nearest to it (a titration step lies near the one before: the
    // redox state of a water whose nitrate or oxygen the reagent has just used up is far from the start
    // of the mixture), and afresh where that fails.
    ReactionProblem& eq = *s_.eq;
    s_.pinned.assign(eq.phases.size(), NAN);
    s_.pinned[k_] = n0_ - d;
    const StepMemory* near = nullptr;
    double gap = HUGE_VAL;
    for (auto& [dd, m] : solved_) {
        const double g = std::fabs(std::log(std::max(dd, 1e-300)) - std::log(std::max(d, 1e-300)));
        if (g < gap) {
            gap = g;
            near = &m;
        }
    }
    std::string w;
    bool cons = false;
    if (near) {
        v_.result = s_.SolveFrom(*near, kNearDoseIterations, true);
        v_.iterations += v_.result.iterations;
        cons = v_.result.converged && s_.Conserved(w);
    }
    // afresh, the dose as a reaction and then as what the reservoir gave up
    for (bool shift : {true, false}) {
        if (cons)
            break;
        s_.shiftPinned = shift;
        v_.result = s_.Solve(attempt_, 1.0, false);
        s_.shiftPinned = true;
        v_.iterations += v_.result.iterations;
        cons = v_.result.converged && s_.Conserved(w);
    }
    // and from the nearest dose with all the iterations a solve may take
    if (near && !cons) {
        v_.result = s_.SolveFrom(*near, s_.Options().maxIterations, true);
        v_.iterations += v_.result.iterations;
        cons = v_.result.converged && s_.Conserved(w);
    }
    s_.pinned.assign(eq.phases.size(), NAN);
    if (cons) {
        solved_.emplace_back(d, StepMemory{});
        s_.Keep(solved_.back().second);
    }
    return cons ? s_.chem->la[b_] - goal_ : NAN;
}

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
    StepMemory m = *near;
    m.phaseActive[k_] = 1;
    s_.pinned.assign(s_.eq->phases.size(), NAN);
    const SolveResult r = s_.SolveFrom(m, s_.Options().maxIterations);
    v_.iterations += r.iterations;
    std::string w;
    const AssemblagePhase& p = s_.eq->phases[k_];
    if (r.converged && s_.Conserved(w) && std::fabs(s_.chem->la[b_] - goal_) < 1e-7 && p.n >= n0_ - full_ &&
        p.n <= n0_) {
        v_.result = r;
        v_.reached = true;
        return true;
    }
    return false;
}

double HeldCurve::InSmallerSteps(double dose)
{
    // a decade that cannot be solved in one step: in smaller ones, each from the one before
    double s = NAN;
    double from = curve_.back().first;
    for (int round = 0; from > 0 && round < 8; ++round) {
        double step = dose;
        for (int halve = 0; halve < 6 && std::isnan(s); ++halve) {
            step = std::sqrt(from * step);
            s = At(step);
        }
        if (std::isnan(s))
            break;
        curve_.emplace_back(step, s);
        if (Passed(s))
            break;
        from = step;
        s = At(dose);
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
        if (std::isnan(s))
            return Walk::Ended;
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
    // a dose that cannot be solved from the doses around it (the curve folds nearby): approached from the
    // nearer end in smaller steps, each from the one before
    RootPolicy policy;
    policy.fAbs = 1e-10;
    policy.xAbs = 1e-15 * n0_;
    policy.maxSteps = 80;
    policy.retreats = 6;
    const RootSearch r = FindRoot([this](double d) { return At(d); }, xl, fl, xh, fh, policy);
    if (r.outcome == RootSearch::Outcome::Failed)
        HoldFrom();
    else
        v_.reached = std::fabs(r.last.f) < 1e-7;
}

bool HeldCurve::NearestBetweenDecades(size_t i)
{
    // the nearest the curve comes may lie between two decades: a golden-section search around decade i,
    // which may also find the target passed (true: the dose between is then solved)
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double lo = std::log10(decades_[i].first) - 1.0, hi = std::log10(decades_[i + 1].first);
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = At(std::pow(10.0, x1)), f2 = At(std::pow(10.0, x2));
    for (int it = 0; it < 10 && !std::isnan(f1) && !std::isnan(f2); ++it) {
        for (auto [x, f] : {std::pair{x1, f1}, std::pair{x2, f2}})
            if (Passed(f)) {
                Between(decades_[i].first, decades_[i].second, std::pow(10.0, x), f);
                return true;
            }
        curve_.emplace_back(std::pow(10.0, x1), f1);
        curve_.emplace_back(std::pow(10.0, x2), f2);
        if (std::fabs(f1) < std::fabs(f2)) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = At(std::pow(10.0, x1));
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = At(std::pow(10.0, x2));
        }
    }
    return false;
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
    double nearest = sL;
    for (auto& [d, s] : curve_)
        if (std::fabs(s) < std::fabs(nearest))
            nearest = s;
    char text[160];
    if (std::fabs(nearest) > std::fabs(s0_) - 0.01)
        std::snprintf(text, sizeof text, "more of it takes the %s away from the target: %.2f with %g mol", What(),
                      Value(lastDecade.second), lastDecade.first);
    else
        std::snprintf(text, sizeof text, "the %s comes no nearer to it than %.2f", What(), Value(nearest));
    v_.limit = text;
}

void HeldCurve::RunsOut(double sL)
{
    // all of it added and still moving toward the target: the reactant runs out before it
    if (decades_.back().first >= full_ && std::fabs(sL) < std::fabs(s0_) && !std::isnan(At(full_)))
        v_.usedUp = true;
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
        return;
    }
    const double limit = sL > 0 ? sL - rest : sL + rest;
    char text[160];
    std::snprintf(text, sizeof text, "the %s approaches %.2f as more of it is added", What(), Value(limit));
    v_.limit = text;
}

TitrationVerdict HeldCurve::Follow()
{
    if (b_ < 0 || !(full_ > 0) || !std::isfinite(full_) || !(s0_ != 0) || std::isnan(goal_))
        return v_;
    const Walk walk = WalkDecades();
    if (walk == Walk::Held)
        return v_;
    if (walk == Walk::Crossed) {
        const Point& a = curve_[curve_.size() - 2];
        const Point& b = curve_.back();
        Between(a.first, a.second, b.first, b.second);
        return v_;
    }
    // not passed: where the curve goes as more is added. A decade that could not be solved, but whose
    // smaller steps took the curve back away from the target, ends it at the furthest of them (one nearer
    // the target may lie where the water itself is used up: it decides nothing)
    const Point lastDecade = decades_.back();
    if (curve_.back().first > lastDecade.first && std::fabs(curve_.back().second) > std::fabs(lastDecade.second))
        decades_.push_back(curve_.back());
    // It must have been followed far (to 0.1 mol, or all of the reactant), over three decades at least
    const size_t n = decades_.size();
    if (n < 4 || decades_.back().first < std::min(full_, 0.1))
        return v_;
    const double sL = decades_[n - 1].second, s1 = decades_[n - 2].second, s2 = decades_[n - 3].second;
    if (std::fabs(sL) > std::fabs(s1))
        ComesNoNearer(sL, lastDecade);
    else
        Approaches(sL, s1, s2);
    return v_;
}

} // namespace

TitrationVerdict TitrateHeld(StepSolver& s, size_t k, double start, double goal, double n0, double full)
{
    return HeldCurve(s, k, start, goal, n0, full).Follow();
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
    const std::vector<double> la = chem.la;
    const double mu = chem.mu, aw = chem.aw, W = chem.W;
    const std::vector<AssemblagePhase> phases = eq.phases;
    const std::vector<char> exhausted = eq.exhausted;
    const std::vector<int> toggles = eq.toggles;
    const int maxIterations = eq.options.maxIterations;
    const double end = chem.la[b] - goal;
    p.n = p.lo + 1e-3 * room;
    eq.exhausted[k] = 1; // held at that amount
    eq.options.maxIterations = kQuickIterations;
    const SolveResult r = SolveNewton(eq, eq.options);
    iterations += r.iterations;
    const double less = chem.la[b] - goal;
    eq.options.maxIterations = maxIterations;
    chem.la = la;
    chem.mu = mu;
    chem.aw = aw;
    chem.W = W;
    eq.phases = phases;
    eq.exhausted = exhausted;
    eq.toggles = toggles;
    eq.Arrange();
    chem.ComputeMolalities();
    return r.converged && std::isfinite(less) && std::fabs(end) < std::fabs(less);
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

std::string MineralTargetBeyondReach(StepSolver& s, const StepPlan& plan, size_t k, int& iterations)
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
            return " (more would have to be taken out than the water holds)";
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
    char text[160];
    std::snprintf(text, sizeof text, " (its saturation index comes no %s than %.3f)", sign > 0 ? "higher" : "lower",
                  plan.phases[k].in->si + sign * miss);
    return text;
}

} // namespace phre33::step
