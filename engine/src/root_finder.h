// The one bracketed root finder of the engine: every search for an amount, dose or log activity at which
// something reaches its target (a phase's amount that balances the protons, a reactant's dose at a pH, a
// mineral's first amount dissolved, the pre-solve's pe and pH on their balances) goes through it. Its
// tolerances, the value its steps go on and its steps before a bracket is found are a small policy.
#pragma once

#include <functional>

namespace phre33::step {

/// A point of a search: where, the function's value there, and the value the search's steps go on
/// (the function's value itself unless the policy compresses it).
struct RootPoint {
    double x = 0.0, f = 0.0, v = 0.0;
};

/// How a search judges its points and its bracket.
struct RootPolicy {
    /// A point is the root where |f| is at most fAbs, or at most fPerStep times its distance from `origin`
    /// (a balance met to a share of the amount moved).
    double fAbs = 0.0;
    double fPerStep = 0.0;
    double origin = 0.0;
    /// Where set, judges whether a point is the root in place of fAbs and fPerStep.
    std::function<bool(double x, double f)> met;
    /// The bracket is closed once its width is at most xAbs, or xRel times |x| at its second end.
    double xAbs = 0.0;
    double xRel = 0.0;
    /// Evaluations of the function in one search (the first points given excepted).
    int maxSteps = 60;
    /// Before a bracket is found: a secant step goes at most this many times the step before it.
    double extrapolation = 10.0;
    /// Before a bracket is found, where set: the next trial from the point before and the last one, in place
    /// of the secant step; a trial outside the room (or no number) ends the search.
    std::function<double(const RootPoint& before, const RootPoint& last)> step;
    /// The value the steps go on, from the function's value at a point just evaluated (a compressed value
    /// with the function's sign); the function's value itself where not set.
    std::function<double(double f)> value;
    /// Within a bracket the steps go on asinh(f / s), s the smaller |f| of the bracket's ends where it is
    /// first found: where these lie orders of magnitude apart, the secant point on f itself lands next to
    /// the near end, and halving the far end's value would take longer than the search allows.
    bool asinhInBracket = false;
    /// A step within the bracket that lands within `probe` of the end moved last is taken `probe` from that
    /// end toward the other (the bracket wider than twice that): where the root lies between, the next
    /// step closes the bracket. 0: none.
    double probe = 0.0;
    /// A point where the function cannot be evaluated (NaN) is tried again this many times nearer the end
    /// of the bracket where |f| is smaller (half way there in the log where both are positive); 0: the
    /// search fails there.
    int retreats = 0;
    /// Where set, told of every point the search evaluates (the state at the best one kept, the slope the
    /// next search starts from).
    std::function<void(const RootPoint&)> seen;
};

struct RootSearch {
    enum class Outcome {
        Root,        // `last` met the policy
        Closed,      // the bracket closed, or the steps ran out with a bracket: see lo, hi
        Unbracketed, // no change of sign within the room, or the secant stalled
        Failed,      // the function could not be evaluated at `last.x`
    };
    Outcome outcome = Outcome::Unbracketed;
    using Point = RootPoint;
    Point last;   // the last point evaluated: the state the function left behind
    Point lo, hi; // the bracket at the end (Closed, Root), with the function's values there
    /// The end of the bracket with the smaller |f|.
    const Point& Better() const { return (lo.f < 0 ? -lo.f : lo.f) <= (hi.f < 0 ? -hi.f : hi.f) ? lo : hi; }
};

using RootFunction = std::function<double(double)>;

/// A root of f between a and b, whose values fa and fb (already evaluated) differ in sign: regula falsi
/// (Illinois), a step outside the bracket replaced by its midpoint.
RootSearch FindRoot(const RootFunction& f, double a, double fa, double b, double fb, const RootPolicy& p);

/// A root of f from x0 (with f0, not the root) and a first trial x1, by secant steps within [lo, hi]
/// (each at most `extrapolation` times the one before) until the sign changes, then as FindRoot.
RootSearch SeekRoot(const RootFunction& f, double x0, double f0, double x1, double lo, double hi,
                    const RootPolicy& p);

/// As SeekRoot from two points already evaluated (with their values for the steps, `v`).
/// The first point given is taken as judged: not the root (as the second one is, where the sign changes).
RootSearch SeekRoot(const RootFunction& f, const RootPoint& p0, const RootPoint& p1, double lo, double hi,
                    const RootPolicy& p);

} // namespace phre33::step
