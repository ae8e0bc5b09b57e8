// The bracketed root finder of the engine.
#include "root_finder.h"

#include "presolve.h"

#include <algorithm>
#include <cmath>

namespace phre33::step {

namespace {

bool Met(const RootPolicy& p, double x, double f)
{
    if (p.met)
        return p.met(x, f);
    return std::fabs(f) <= std::max(p.fAbs, p.fPerStep * std::fabs(x - p.origin));
}

bool Closed(const RootPolicy& p, double a, double b)
{
    return std::fabs(b - a) <= std::max(p.xAbs, p.xRel * std::max(std::fabs(a), std::fabs(b)));
}

double Value(const RootPolicy& p, double f)
{
    return p.value ? p.value(f) : f;
}

RootPoint Evaluate(const RootFunction& f, const RootPolicy& p, double x)
{
    RootPoint q {x, f(x), 0.0};
    q.v = Value(p, q.f);
    if (p.seen)
        p.seen(q);
    return q;
}

// Regula falsi (Illinois) on the steps' values of a bracket whose ends differ in sign; `judged`: the ends
// were judged as they were evaluated, and neither is the root.
RootSearch Bracketed(const RootFunction& f, RootPoint a, RootPoint b, const RootPolicy& p, bool judged)
{
    RootSearch r;
    r.outcome = RootSearch::Outcome::Closed;
    r.last = b;
    r.lo = a;
    r.hi = b;
    // an end that meets the policy is the root: the steps below would take an end of value 0 for one of
    // either sign and lose it; the function is left at that end
    if (!judged && (Met(p, b.x, b.f) || Met(p, a.x, a.f))) {
        if (!Met(p, b.x, b.f))
            r.last = Evaluate(f, p, a.x);
        r.outcome = RootSearch::Outcome::Root;
        return r;
    }
    double squeeze = 0.0;
    if (p.asinhInBracket) {
        squeeze = std::max(std::min(std::fabs(a.f), std::fabs(b.f)), 1e-300);
        a.v = std::asinh(a.f / squeeze);
        b.v = std::asinh(b.f / squeeze);
    }
    // the steps' values at the ends (regula falsi halves the value it keeps at an end that stays); the
    // points keep the function's values
    double xa = a.x, va = a.v, xb = b.x, vb = b.v;
    int side = 0;
    for (int i = 0; i < p.maxSteps && !Closed(p, xa, xb); ++i) {
        double x = (xa * vb - xb * va) / (vb - va);
        if (!(x > std::min(xa, xb) && x < std::max(xa, xb)))
            x = 0.5 * (xa + xb);
        if (p.probe > 0.0 && side != 0) {
            const double kept = side == 1 ? xa : xb, moved = side == 1 ? xb : xa;
            if (std::fabs(x - moved) < p.probe && std::fabs(kept - moved) > 2.0 * p.probe)
                x = moved + (kept > moved ? p.probe : -p.probe);
        }
        RootPoint q = Evaluate(f, p, x);
        // a point that cannot be evaluated: approached from the better end in smaller steps
        for (int k = 0; k < p.retreats && !std::isfinite(q.f); ++k) {
            const double from = std::fabs(va) < std::fabs(vb) ? xa : xb;
            q = Evaluate(f, p, from > 0 && q.x > 0 ? std::sqrt(from * q.x) : 0.5 * (from + q.x));
        }
        r.last = q;
        if (!std::isfinite(q.f)) {
            r.outcome = RootSearch::Outcome::Failed;
            break;
        }
        if (Met(p, q.x, q.f)) {
            r.outcome = RootSearch::Outcome::Root;
            break;
        }
        if (p.asinhInBracket)
            q.v = std::asinh(q.f / squeeze);
        IllinoisStep(xa, va, xb, vb, side, q.x, q.v);
        (xa == q.x ? a : b) = q;
    }
    r.lo = a;
    r.hi = b;
    return r;
}

} // namespace

RootSearch FindRoot(const RootFunction& f, double a, double fa, double b, double fb, const RootPolicy& p)
{
    return Bracketed(f, {a, fa, Value(p, fa)}, {b, fb, Value(p, fb)}, p, false);
}

RootSearch SeekRoot(const RootFunction& f, double x0, double f0, double x1, double lo, double hi,
                    const RootPolicy& p)
{
    return SeekRoot(f, {x0, f0, Value(p, f0)}, Evaluate(f, p, x1), lo, hi, p);
}

RootSearch SeekRoot(const RootFunction& f, const RootPoint& p0, const RootPoint& p1, double lo, double hi,
                    const RootPolicy& p)
{
    RootSearch r;
    RootPoint a = p0, b = p1;
    r.last = b;
    for (int i = 0; i < p.maxSteps; ++i) {
        if (!std::isfinite(b.f)) {
            r.outcome = RootSearch::Outcome::Failed;
            return r;
        }
        if (Met(p, b.x, b.f)) {
            r.outcome = RootSearch::Outcome::Root;
            r.lo = a;
            r.hi = b;
            return r;
        }
        if ((b.f > 0) != (a.f > 0)) {
            RootPolicy rest = p;
            rest.maxSteps = p.maxSteps - i;
            return Bracketed(f, a, b, rest, true);
        }
        double x2;
        if (p.step) {
            x2 = p.step(a, b);
            if (!(x2 >= lo && x2 <= hi))
                break;
        } else {
            // toward the root, no further than `extrapolation` times the last step, within the room
            x2 = (a.x * b.v - b.x * a.v) / (b.v - a.v);
            if (!std::isfinite(x2))
                break;
            const double far = p.extrapolation * std::fabs(b.x - a.x);
            x2 = std::clamp(std::clamp(x2, b.x - far, b.x + far), lo, hi);
        }
        if (x2 == b.x)
            break;
        a = b;
        b = Evaluate(f, p, x2);
        r.last = b;
    }
    r.outcome = RootSearch::Outcome::Unbracketed;
    return r;
}

} // namespace phre33::step
