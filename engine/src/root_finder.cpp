// The bracketed root finder of the reaction step.
#include "root_finder.h"

#include "presolve.h"

#include <algorithm>
#include <cmath>

namespace phre33::step {

namespace {

bool Met(const RootPolicy& p, double x, double f)
{
    return std::fabs(f) <= std::max(p.fAbs, p.fPerStep * std::fabs(x - p.origin));
}

bool Closed(const RootPolicy& p, double a, double b)
{
    return std::fabs(b - a) <= std::max(p.xAbs, p.xRel * std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

RootSearch FindRoot(const RootFunction& f, double a, double fa, double b, double fb, const RootPolicy& p)
{
    RootSearch r;
    r.outcome = RootSearch::Outcome::Closed;
    r.last = {b, fb};
    r.lo = {a, fa};
    r.hi = {b, fb};
    // an end that meets the policy is the root: the steps below would take an end of value 0 for one of
    // either sign and lose it; the function is left at that end
    if (Met(p, b, fb) || Met(p, a, fa)) {
        if (!Met(p, b, fb))
            r.last = {a, f(a)};
        r.outcome = RootSearch::Outcome::Root;
        return r;
    }
    // the values at the ends (regula falsi halves the value it keeps at an end that stays)
    double va = fa, vb = fb;
    int side = 0;
    for (int i = 0; i < p.maxSteps && !Closed(p, a, b); ++i) {
        double x = (a * fb - b * fa) / (fb - fa);
        if (!(x > std::min(a, b) && x < std::max(a, b)))
            x = 0.5 * (a + b);
        double fx = f(x);
        // a point that cannot be evaluated: approached from the better end in smaller steps
        for (int k = 0; k < p.retreats && !std::isfinite(fx); ++k) {
            const double from = std::fabs(fa) < std::fabs(fb) ? a : b;
            x = from > 0 && x > 0 ? std::sqrt(from * x) : 0.5 * (from + x);
            fx = f(x);
        }
        r.last = {x, fx};
        if (!std::isfinite(fx)) {
            r.outcome = RootSearch::Outcome::Failed;
            break;
        }
        if (Met(p, x, fx)) {
            r.outcome = RootSearch::Outcome::Root;
            break;
        }
        IllinoisStep(a, fa, b, fb, side, x, fx);
        (a == x ? va : vb) = fx;
    }
    r.lo = {a, va};
    r.hi = {b, vb};
    return r;
}

RootSearch SeekRoot(const RootFunction& f, double x0, double f0, double x1, double lo, double hi,
                    const RootPolicy& p)
{
    RootSearch r;
    double f1 = f(x1);
    r.last = {x1, f1};
    for (int i = 0; i < p.maxSteps; ++i) {
        if (!std::isfinite(f1)) {
            r.outcome = RootSearch::Outcome::Failed;
            return r;
        }
        if (Met(p, x1, f1)) {
            r.outcome = RootSearch::Outcome::Root;
            r.lo = {x0, f0};
            r.hi = {x1, f1};
            return r;
        }
        if ((f1 > 0) != (f0 > 0)) {
            RootPolicy rest = p;
            rest.maxSteps = p.maxSteps - i;
            return FindRoot(f, x0, f0, x1, f1, rest);
        }
        // toward the root, no further than `extrapolation` times the last step, within the room
        double x2 = (x0 * f1 - x1 * f0) / (f1 - f0);
        if (!std::isfinite(x2))
            break;
        const double far = p.extrapolation * std::fabs(x1 - x0);
        x2 = std::clamp(std::clamp(x2, x1 - far, x1 + far), lo, hi);
        if (x2 == x1)
            break;
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = f(x1);
        r.last = {x1, f1};
    }
    r.outcome = RootSearch::Outcome::Unbracketed;
    return r;
}

} // namespace phre33::step
