#include "newton.h"

#include "linear_solve.h"
#include "profile.h"

#include <algorithm>
#include <cmath>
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

// A step limited below this fraction by its largest log change is tried with each log change limited alone.
constexpr double kClipBelow = 0.05;

} // namespace

SolveResult SolveNewton(NewtonProblem& problem, const SolverOptions& options)
{
    const ProfileScope timed(SolvePart::Newton);
    SolveResult result;
    std::vector<double> x, f, jac, dx, x0, ftrial, xbest, dxClipped;
    int stalls = 0;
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
        const int singular = SolveLinear(jac, dx, n);
        if (singular >= 0) {
            if (problem.Singular(singular))
                continue;
            result.failed = problem.Describe(Worst(f)) + " (singular equations)";
            result.residual = std::fabs(f[Worst(f)]);
            return result;
        }
        const double merit0 = Merit(f);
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
            for (int i = 0; i < n; ++i)
                x[i] = x0[i] + lc * dxClipped[i];
            problem.Bound(x0.data(), x.data());
            problem.Set(x.data());
            if (problem.Evaluate(ftrial.data(), nullptr)) {
                const double merit = Merit(ftrial);
                if (std::isfinite(merit) && merit < merit0) {
                    accepted = true;
                    bestMerit = merit;
                    xbest = x;
                }
            }
            if (!accepted)
                problem.Set(x0.data());
        }
        for (int k = 0; !accepted && k <= options.lineSearchHalvings; ++k) {
            for (int i = 0; i < n; ++i)
                x[i] = x0[i] + lambda * dx[i];
            problem.Bound(x0.data(), x.data());
            problem.Set(x.data());
            if (problem.Evaluate(ftrial.data(), nullptr)) {
                const double merit = Merit(ftrial);
                if (std::isfinite(merit) && merit < bestMerit) {
                    bestMerit = merit;
                    xbest = x;
                }
                if (std::isfinite(merit) && merit <= (1.0 - 1e-4 * lambda) * merit0) {
                    accepted = true;
                    break;
                }
            }
            lambda *= 0.5;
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
    result.failed = n ? problem.Describe(Worst(f)) : "no unknowns";
    result.residual = n ? std::fabs(f[Worst(f)]) : 0.0;
    return result;
}

} // namespace phre33
