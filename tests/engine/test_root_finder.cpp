// The bracketed root finder of the reaction step on functions whose roots are known: brackets that hold
// and that do not, roots at an end, flat, steep and non-monotonic functions, points that cannot be
// evaluated, and each tolerance of the policy reached.
#include "root_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace phre33::step {
namespace {

using Outcome = RootSearch::Outcome;

const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::Root: return "Root";
    case Outcome::Closed: return "Closed";
    case Outcome::Unbracketed: return "Unbracketed";
    case Outcome::Failed: return "Failed";
    }
    return "?";
}

RootPolicy Policy(double fAbs, double xAbs, int maxSteps = 60)
{
    RootPolicy p;
    p.fAbs = fAbs;
    p.xAbs = xAbs;
    p.maxSteps = maxSteps;
    return p;
}

// A function that counts its evaluations.
struct Counted {
    std::function<double(double)> f;
    int calls = 0;
    RootFunction Fn()
    {
        return [this](double x) {
            ++calls;
            return f(x);
        };
    }
};

double NoValueFrom4To20(double x)
{
    return x >= 4 && x <= 20 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(x) - 1;
}

struct BracketCase {
    const char* what;
    std::function<double(double)> f;
    double a, b;
    RootPolicy policy;
    Outcome outcome;
    double root;      // the root the search must come to; NaN: none
    double tolerance; // how near `last` (Root) or the better end (Closed) lies to it
    int maxCalls;     // evaluations the search may take at most
};

TEST(RootFinder, BracketedSearches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = std::acos(-1.0);
    RootPolicy relative; // a balance met to a thousandth of the amount moved from 0
    relative.fPerStep = 1e-3;
    RootPolicy closeRel; // the bracket closed to 1e-8 of x
    closeRel.xRel = 1e-8;
    RootPolicy retreat = Policy(1e-12, 0);
    retreat.retreats = 3;
    const BracketCase cases[] = {
        {"a straight line", [](double x) { return x - 0.3; }, 0, 1, Policy(1e-12, 0), Outcome::Root, 0.3, 1e-12, 3},
        {"the bracket given the other way round", [](double x) { return x - 0.3; }, 1, 0, Policy(1e-12, 0),
         Outcome::Root, 0.3, 1e-12, 3},
        {"a falling curve", [](double x) { return std::exp(-x) - 0.5; }, 0, 5, Policy(1e-13, 0), Outcome::Root,
         std::log(2.0), 1e-12, 15},
        // regula falsi alone keeps one end for ever on a convex function; Illinois halves its value
        {"steep: exp(40 (x - 0.7)) - 1", [](double x) { return std::expm1(40 * (x - 0.7)); }, 0, 1,
         Policy(1e-12, 0), Outcome::Root, 0.7, 1e-12, 30},
        {"steep over decades: log10(x) + 6, from 1e-9 to 1", [](double x) { return std::log10(x) + 6; }, 1e-9, 1,
         Policy(1e-12, 0), Outcome::Root, 1e-6, 1e-16, 40},
        // |f| stays far below any sensible fAbs: the bracket decides
        {"flat: 1e-12 (x^2 - 0.2), closed to 1e-9", [](double x) { return 1e-12 * (x * x - 0.2); }, 0, 1,
         Policy(0, 1e-9), Outcome::Closed, std::sqrt(0.2), 1e-9, 60},
        {"flat around the root: (x - 0.4)^3", [](double x) { return std::pow(x - 0.4, 3); }, 0, 1, Policy(0, 1e-9),
         Outcome::Closed, 0.4, 1e-9, 60},
        {"not monotonic: three roots, the middle one between the ends",
         [](double x) { return (x - 1) * (x - 2) * (x - 3); }, 1.5, 2.8, Policy(1e-12, 0), Outcome::Root, 2, 1e-12, 30},
        {"not monotonic: sin between 2 and 4", [](double x) { return std::sin(x); }, 2, 4, Policy(1e-14, 0),
         Outcome::Root, pi, 1e-13, 10},
        // an end that meets the policy is the root (the function is left there)
        {"the root at the first end", [](double x) { return x; }, 0, 1, Policy(1e-12, 0), Outcome::Root, 0, 0, 1},
        {"the root at the second end", [](double x) { return x - 1; }, 0, 1, Policy(1e-12, 0), Outcome::Root, 1, 0, 0},
        {"an end within fAbs of the root", [](double x) { return x - 1; }, 0, 1 + 1e-13, Policy(1e-12, 0),
         Outcome::Root, 1, 1e-12, 0},
        {"tolerance: |f| within a thousandth of the step from the origin", [](double x) { return x - 0.3; }, 0, 1,
         relative, Outcome::Root, 0.3, 0.3e-3 * 1.01, 3},
        {"tolerance: the bracket closed relative to x", [](double x) { return 1e-3 * std::tanh(x - 5e3); }, 0, 1.3e4,
         closeRel, Outcome::Closed, 5e3, 1e-8 * 5e3, 60},
        {"tolerance: the steps run out with the bracket open", [](double x) { return std::expm1(40 * (x - 0.7)); }, 0,
         1, Policy(1e-12, 0, 4), Outcome::Closed, 0.7, 0.7, 4},
        // sqrt(x) - 1 has no value between 4 and 20, where the first secant step lands (at 10)
        {"a point that cannot be evaluated: the search fails there", NoValueFrom4To20, 0, 100, Policy(1e-12, 0),
         Outcome::Failed, nan, 0, 1},
        {"a point that cannot be evaluated: retreats toward the better end", NoValueFrom4To20, 0, 100, retreat,
         Outcome::Root, 1, 1e-12, 40},
    };
    for (const BracketCase& c : cases) {
        SCOPED_TRACE(c.what);
        Counted f{c.f};
        const RootSearch r = FindRoot(f.Fn(), c.a, c.f(c.a), c.b, c.f(c.b), c.policy);
        EXPECT_STREQ(Name(r.outcome), Name(c.outcome));
        EXPECT_LE(f.calls, c.maxCalls);
        if (c.outcome == Outcome::Root) {
            EXPECT_NEAR(r.last.x, c.root, c.tolerance);
            EXPECT_LE(std::fabs(r.last.f), std::max(c.policy.fAbs, c.policy.fPerStep * std::fabs(r.last.x)));
        }
        if (c.outcome == Outcome::Closed) {
            // the bracket still holds the root, with the values of the function at its ends
            EXPECT_LE(std::min(r.lo.x, r.hi.x), c.root);
            EXPECT_GE(std::max(r.lo.x, r.hi.x), c.root);
            EXPECT_EQ(r.lo.f, c.f(r.lo.x));
            EXPECT_EQ(r.hi.f, c.f(r.hi.x));
            EXPECT_NEAR(r.Better().x, c.root, c.tolerance);
        }
        if (c.outcome == Outcome::Failed) {
            EXPECT_TRUE(std::isnan(r.last.f));
        }
    }
}

// Ends whose values do not differ in sign are no bracket: the search may close on one end but never calls
// a point a root whose value misses the policy.
TEST(RootFinder, NoBracketIsNoRoot)
{
    const std::function<double(double)> fs[] = {[](double x) { return x * x + 1; }, [](double x) { return 2 - x; }};
    for (const auto& g : fs) {
        const RootSearch r = FindRoot(g, 3, g(3), 4, g(4), Policy(1e-12, 1e-9));
        EXPECT_NE(r.outcome, Outcome::Root);
        EXPECT_EQ(r.lo.f > 0, r.hi.f > 0);
    }
}

struct SeekCase {
    const char* what;
    std::function<double(double)> f;
    double x0, x1, lo, hi;
    RootPolicy policy;
    Outcome outcome;
    double root;
    int maxCalls;
};

TEST(RootFinder, SearchesFromOneSide)
{
    RootPolicy tight = Policy(1e-12, 0);
    RootPolicy slow = tight;
    slow.extrapolation = 2;
    const SeekCase cases[] = {
        {"a root ahead: secant steps, then the bracket", [](double x) { return std::sqrt(x) - 3; }, 0, 0.1, 0, 100,
         tight, Outcome::Root, 9, 30},
        {"a root behind the start, outside the room", [](double x) { return x + 1; }, 0, 0.1, 0, 100, tight,
         Outcome::Unbracketed, NAN, 60},
        {"a root beyond the end of the room", [](double x) { return x - 200; }, 0, 1, 0, 100, tight,
         Outcome::Unbracketed, NAN, 60},
        {"flat: the secant has no slope", [](double) { return 1.0; }, 0, 1, 0, 100, tight, Outcome::Unbracketed, NAN,
         2},
        {"far: each step at most twice the one before", [](double x) { return x - 1000; }, 0, 1, 0, 1e6, slow,
         Outcome::Root, 1000, 30},
        {"the first trial is the root", [](double x) { return x - 0.5; }, 0, 0.5, 0, 1, tight, Outcome::Root, 0.5, 1},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.what);
        Counted f{c.f};
        std::vector<double> xs{c.x0};
        const RootFunction counted = f.Fn();
        const RootSearch r = SeekRoot(
            [&](double x) {
                xs.push_back(x);
                return counted(x);
            },
            c.x0, c.f(c.x0), c.x1, c.lo, c.hi, c.policy);
        // until the sign changes, no step goes further than `extrapolation` times the one before
        for (size_t k = 2; k < xs.size() && (c.f(xs[k - 1]) > 0) == (c.f(c.x0) > 0); ++k)
            EXPECT_LE(std::fabs(xs[k] - xs[k - 1]), c.policy.extrapolation * std::fabs(xs[k - 1] - xs[k - 2]) * (1 + 1e-12))
                << "step " << k;
        EXPECT_STREQ(Name(r.outcome), Name(c.outcome));
        EXPECT_LE(f.calls, c.maxCalls);
        if (c.outcome == Outcome::Root) {
            EXPECT_NEAR(r.last.x, c.root, 1e-9 * std::max(1.0, c.root));
        }
        EXPECT_GE(r.last.x, c.lo);
        EXPECT_LE(r.last.x, c.hi);
    }
}

// What a policy adds to the plain steps: the value they go on, the probe next to the end moved last, the
// steps before a bracket, and the judge and witness of every point.
TEST(RootFinder, PolicyShapesTheSteps)
{
    // a quantity whose positive part grows by 10^4 a unit against a negative part of 1: its log ratio is a
    // straight line, on which the first step lands on the root; on the quantity itself the secant creeps
    const auto parts = [](double x) { return std::pow(10.0, 4.0 * (x - 3.0)) - 1.0; };
    RootPolicy plain = Policy(1e-12, 0);
    RootPolicy onRatio = plain;
    onRatio.value = [](double f) { return std::log1p(f); };
    Counted a {parts}, b {parts};
    const RootSearch rPlain = FindRoot(a.Fn(), 0, parts(0), 4, parts(4), plain);
    const RootSearch rRatio = FindRoot(b.Fn(), 0, parts(0), 4, parts(4), onRatio);
    EXPECT_STREQ(Name(rRatio.outcome), "Root");
    EXPECT_NEAR(rRatio.last.x, 3.0, 1e-12);
    EXPECT_LE(b.calls, 4);
    EXPECT_GT(a.calls, 4 * b.calls) << Name(rPlain.outcome);
    // the ends 10^10 apart: on asinh(f / s) the bracket closes in a few steps, on f it keeps the near end
    RootPolicy closing = Policy(0, 1e-6);
    RootPolicy squeezed = closing;
    squeezed.asinhInBracket = true;
    Counted c {parts}, d {parts};
    const RootSearch rF = FindRoot(c.Fn(), 2.5, parts(2.5), 5.5, parts(5.5), closing);
    const RootSearch rAsinh = FindRoot(d.Fn(), 2.5, parts(2.5), 5.5, parts(5.5), squeezed);
    EXPECT_NEAR(rAsinh.Better().x, 3.0, 1e-6);
    EXPECT_NEAR(rF.Better().x, 3.0, 1e-6);
    EXPECT_LT(d.calls, c.calls);
    // a root that regula falsi approaches from one side: the probe next to the end moved last closes the
    // bracket around it
    const auto cubic = [](double x) { return std::pow(x - 0.4, 3); };
    RootPolicy probing = closing;
    probing.xAbs = 1e-3;
    probing.probe = 0.5e-3;
    RootPolicy unprobed = probing;
    unprobed.probe = 0.0;
    Counted e {cubic}, e0 {cubic};
    const RootSearch rProbe = FindRoot(e.Fn(), 0, cubic(0), 1, cubic(1), probing);
    FindRoot(e0.Fn(), 0, cubic(0), 1, cubic(1), unprobed);
    EXPECT_STREQ(Name(rProbe.outcome), "Closed");
    EXPECT_LE(std::fabs(rProbe.hi.x - rProbe.lo.x), 1e-3);
    EXPECT_LE(std::min(rProbe.lo.x, rProbe.hi.x), 0.4);
    EXPECT_GE(std::max(rProbe.lo.x, rProbe.hi.x), 0.4);
    EXPECT_LT(e.calls, e0.calls);

    // the steps before a bracket as the policy asks (here: one unit a step); one that leaves the room ends
    // the search unevaluated; every point is seen, and judged by the policy's own test
    std::vector<double> seen;
    RootPolicy stepping;
    stepping.step = [](const RootPoint&, const RootPoint& last) { return last.x + 1.0; };
    stepping.seen = [&](const RootPoint& q) { seen.push_back(q.x); };
    stepping.met = [](double, double f) { return std::fabs(f) < 0.25; };
    Counted g {[](double x) { return x - 6.1; }};
    const RootSearch r = SeekRoot(g.Fn(), 0, -6.1, 1, 0, 100, stepping);
    EXPECT_STREQ(Name(r.outcome), "Root");
    EXPECT_DOUBLE_EQ(r.last.x, 6.0);
    EXPECT_EQ(seen, (std::vector<double> {1, 2, 3, 4, 5, 6}));
    Counted h {[](double x) { return x - 6.1; }};
    const RootSearch out = SeekRoot(h.Fn(), 0, -6.1, 1, 0, 3.5, stepping);
    EXPECT_STREQ(Name(out.outcome), "Unbracketed");
    EXPECT_EQ(h.calls, 3);
    EXPECT_DOUBLE_EQ(out.last.x, 3.0);
}

} // namespace
} // namespace phre33::step
