#include "newton.h"

#include "linear_solve.h"
#include "profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace phre33 {

namespace {

double Merit(const std::vector<double>& f)
{
    double s = 0.0;
    for (double v : f)
        s += v * v;
    return s;
}

int Worst(const std::vector<double>& f)
{
    int w = 0;
    for (size_t i = 1; i < f.size(); ++i)
        if (!(std::fabs(f[i]) <= std::fabs(f[w])))
            w = static_cast<int>(i);
    return w;
}

bool Solved(const std::vector<double>& f)
{
    for (double v : f)
        if (!(std::fabs(v) <= 1.0))
            return false;
    return true;
}

// Moves the problem to x0 + scale * step, kept within its bounds (x holds the point), and gives the squared
// residual there; not finite where the equations cannot be evaluated.
double MeritAt(NewtonProblem& problem, const std::vector<double>& x0, const std::vector<double>& step, double scale,
               std::vector<double>& x, std::vector<double>& ftrial, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] = x0[i] + scale * step[i];
    problem.Bound(x0.data(), x.data());
    problem.Set(x.data());
    return problem.Evaluate(ftrial.data(), nullptr) ? Merit(ftrial) : HUGE_VAL;
}

// Whether the Newton step from the trial point, taken with the Jacobian of the start, is shorter than the step
// to it by the fraction a converging Newton iteration shortens it: where the balances' scales lie far apart
// (a balance met to picomoles next to one of moles of water and gas), the squared residual may rise on a
// step that brings every unknown nearer its solution, as the curvature of a tightly held balance outweighs
// the loosely held one it corrects. Judged on the unknowns instead, the step is taken.
bool NaturalProgress(const std::vector<double>& jac0, const std::vector<double>& ftrial, const std::vector<double>& dx,
                     double lambda, int n, std::vector<double>& lu, std::vector<double>& rhs, Workspace& room)
{
    if (n == 0)
        return false;
    lu = jac0;
    rhs.assign(ftrial.begin(), ftrial.begin() + n);
    if (SolveLinear(lu, rhs, n, room) >= 0)
        return false;
    double next = 0.0, step = 0.0;
    for (int i = 0; i < n; ++i) {
        next += rhs[i] * rhs[i];
        step += dx[i] * dx[i];
    }
    const double shrink = 1.0 - 0.25 * lambda;
    return std::isfinite(next) && next <= shrink * shrink * step;
}

// A step limited below this fraction by its largest log change is tried with each log change limited alone.
constexpr double kClipBelow = 0.05;

// A damped step that leaves more than this fraction of the squared residual counts as a stall.
constexpr double kSlowProgress = 0.9;
// The fraction of the squared residual that iterations must come down to, within so many iterations, to
// count as progress (a solve that crawls toward a hard state may take dozens of iterations to halve it).
constexpr double kNoProgress = 0.5;
constexpr int kNoProgressIterations = 60;
// Iterations in a row, each with a higher squared residual than the one before, that end a solve.
constexpr int kRisingIterations = 15;

// A step of Levenberg and Marquardt: (J'J + mu D) dx = -J'f with D the diagonal of J'J, mu rising a decade at
// a time from a step near Newton's toward one along the steepest descent of the residual, scaled per unknown.
// Where the equations are nearly singular (a direction in which no residual changes), Newton's step is
// thousands of log units long and its line search crawls: this step lowers the residual instead. Leaves the
// accepted point in x (not yet set) and true, or false when none of them lowers it.
bool TryDamped(NewtonProblem& problem, const std::vector<double>& jac, const std::vector<double>& f,
               const std::vector<double>& x0, double merit0, std::vector<double>& x, std::vector<double>& ftrial, int n,
               double& merit, Workspace& room)
{
    if (n == 0)
        return false;
    std::vector<double> jtj(static_cast<size_t>(n) * n, 0.0), g(n, 0.0), a, dx;
    for (int r = 0; r < n; ++r) {
        const double* row = jac.data() + static_cast<size_t>(r) * n;
        for (int i = 0; i < n; ++i) {
            if (row[i] == 0.0)
                continue;
            g[i] -= row[i] * f[r];
            for (int j = 0; j < n; ++j)
                jtj[static_cast<size_t>(i) * n + j] += row[i] * row[j];
        }
    }
    for (double mu = 1e-6; mu <= 1e6; mu *= 10.0) {
        a = jtj;
        for (int i = 0; i < n; ++i) {
            const double d = jtj[static_cast<size_t>(i) * n + i];
            a[static_cast<size_t>(i) * n + i] += mu * (d > 0 ? d : 1.0);
        }
        dx = g;
        if (SolveLinear(a, dx, n, room) >= 0)
            continue;
        const double lambda = std::min(1.0, problem.StepLimit(x0.data(), dx.data()));
        merit = MeritAt(problem, x0, dx, lambda, x, ftrial, n);
        if (std::isfinite(merit) && merit <= (1.0 - 1e-4) * merit0)
            return true;
    }
    problem.Set(x0.data());
    return false;
}

} // namespace

SolveResult SolveNewton(NewtonProblem& problem, const SolverOptions& options)
{
    const ProfileScope timed(SolvePart::Newton);
    SolveResult result;
    // the vectors of the iterations, kept in the instance's room from one solve to the next (or the solve's own)
    std::optional<Workspace> own;
    Workspace& room = options.workspace ? *options.workspace : own.emplace();
    const Room<Workspace::NewtonVectors>::Use use(room.newton, "Newton's vectors (a solve inside another)");
    auto& [x, f, jac, jac0, dx, x0, ftrial, xbest, dxClipped, lu, rhs] = *use;
    int stalls = 0;
    // the residual at the start of the iterations since it last fell to kNoProgress of it, their number,
    // and the number of unknowns then (a phase that joins or leaves makes another problem)
    double windowMerit = HUGE_VAL, lastMerit = HUGE_VAL;
    int sinceProgress = 0, lastSize = -1, rising = 0;
    for (int it = 0; it < options.maxIterations; ++it) {
        const int n = problem.Size();
        x.resize(n);
        f.resize(n);
        jac.resize(static_cast<size_t>(n) * n);
        problem.Get(x.data());
        result.iterations = it + 1;
        if (!problem.Evaluate(f.data(), jac.data())) {
            result.failed = "a state that cannot be computed";
            return result;
        }
        if (Solved(f)) {
            if (problem.Adjust(true))
                continue;
            result.converged = true;
            result.residual = n ? std::fabs(f[Worst(f)]) : 0.0;
            return result;
        }
        dx.assign(f.begin(), f.end());
        for (double& v : dx)
            v = -v;
        jac0 = jac;
        const int singular = SolveLinear(jac, dx, n, room);
        if (singular >= 0) {
            if (problem.Singular(singular))
                continue;
            result.failed = problem.Describe(Worst(f)) + " (singular equations)";
            result.residual = std::fabs(f[Worst(f)]);
            return result;
        }
        const double merit0 = Merit(f);
        // steps taken that bring the residual no lower for many iterations, or that raise it iteration after
        // iteration (a rising residual may be accepted where it shortens Newton's step): no progress either
        rising = n == lastSize && merit0 >= lastMerit ? rising + 1 : 0;
        lastMerit = merit0;
        if (n != lastSize || !(merit0 >= kNoProgress * windowMerit)) {
            windowMerit = merit0;
            sinceProgress = 0;
            lastSize = n;
        } else if (++sinceProgress > kNoProgressIterations || rising > kRisingIterations) {
            result.failed = problem.Describe(Worst(f));
            result.residual = std::fabs(f[Worst(f)]);
            return result;
        }
        double lambda = std::min(1.0, problem.StepLimit(x.data(), dx.data()));
        x0 = x;
        ftrial.resize(n);
        double bestMerit = HUGE_VAL;
        xbest.clear();
        bool accepted = false;
        if (lambda < kClipBelow) {
            // a step that a few unknowns make huge (pe of a water without a redox couple, a trace element)
            // would move all others by next to nothing: each log activity limited by itself instead, tried
            // first
            dxClipped = dx;
            problem.Clip(dxClipped.data());
            const double lc = std::min(1.0, problem.StepLimit(x0.data(), dxClipped.data()));
            const double merit = MeritAt(problem, x0, dxClipped, lc, x, ftrial, n);
            if (std::isfinite(merit) && merit < merit0) {
                accepted = true;
                bestMerit = merit;
                xbest = x;
            }
            if (!accepted)
                problem.Set(x0.data());
        }
        for (int k = 0; !accepted && k <= options.lineSearchHalvings; ++k) {
            const double merit = MeritAt(problem, x0, dx, lambda, x, ftrial, n);
            if (std::isfinite(merit) && merit < bestMerit) {
                bestMerit = merit;
                xbest = x;
            }
            if (std::isfinite(merit) && merit <= (1.0 - 1e-4 * lambda) * merit0) {
                accepted = true;
                break;
            }
            if (options.naturalSteps && std::isfinite(merit)
                && NaturalProgress(jac0, ftrial, dx, lambda, n, lu, rhs, room)) {
                accepted = true;
                break;
            }
            lambda *= 0.5;
        }
        double dampedMerit = HUGE_VAL;
        if (!accepted && TryDamped(problem, jac0, f, x0, merit0, x, ftrial, n, dampedMerit, room)) {
            problem.Set(x.data());
            // a damped step that hardly lowers the residual is progress too slow to wait for
            if (dampedMerit <= kSlowProgress * merit0)
                stalls = 0;
            else if (++stalls > options.maxStalls) {
                result.failed = problem.Describe(Worst(f));
                result.residual = std::fabs(f[Worst(f)]);
                return result;
            }
            problem.Adjust(false);
            continue;
        }
        if (!accepted) {
            // no step lowers the residual: take the best one tried and count it against the solve
            if (xbest.empty()) {
                problem.Set(x0.data());
                result.failed = problem.Describe(Worst(f));
                result.residual = std::fabs(f[Worst(f)]);
                return result;
            }
            problem.Set(xbest.data());
            if (++stalls > options.maxStalls) {
                result.failed = problem.Describe(Worst(f));
                result.residual = std::fabs(f[Worst(f)]);
                return result;
            }
        } else
            stalls = 0;
        problem.Adjust(false);
    }
    const int n = problem.Size();
    f.resize(n);
    problem.Evaluate(f.data(), nullptr);
    result.ranOut = true;
    result.failed = n ? problem.Describe(Worst(f)) : "no unknowns";
    result.residual = n ? std::fabs(f[Worst(f)]) : 0.0;
    return result;
}

} // namespace phre33
