// The one bracketed root finder of the reaction step: every search for an amount or dose at which something
// reaches its target (a phase's amount that balances the protons, a reactant's dose at a pH, a mineral's
// first amount dissolved) goes through it. Its tolerances and extrapolation limit are a small policy.
#pragma once

#include <functional>

namespace phre33::step {

/// How a search judges its points and its bracket.
struct RootPolicy {
    /// A point is the root where |f| is at most fAbs, or at most fPerStep times its distance from `origin`
    /// (a balance met to a share of the amount moved).
    double fAbs = 0.0;
    double fPerStep = 0.0;
    double origin = 0.0;
    /// The bracket is closed once its width is at most xAbs, or xRel times |x| at its second end.
    double xAbs = 0.0;
    double xRel = 0.0;
    /// Evaluations of the function in one search (the first points given excepted).
    int maxSteps = 60;
    /// Before a bracket is found: a secant step goes at most this many times the step before it.
    double extrapolation = 10.0;
    /// A point where the function cannot be evaluated (NaN) is tried again this many times nearer the end
    /// of the bracket where |f| is smaller (half way there in the log where both are positive); 0: the
    /// search fails there.
    int retreats = 0;
};

struct RootSearch {
    enum class Outcome {
        Root,        // `last` met the policy
        Closed,      // the bracket closed, or the steps ran out with a bracket: see lo, hi
        Unbracketed, // no change of sign within the room, or the secant stalled
        Failed,      // the function could not be evaluated at `last.x`
    };
    Outcome outcome = Outcome::Unbracketed;
    struct Point {
        double x = 0.0, f = 0.0;
    };
    Point last;   // the last point evaluated: the state the function left behind
    Point lo, hi; // the bracket at the end (Closed, Root), with the function's values there
    /// The end of the bracket with the smaller |f|.
    const Point& Better() const { return (lo.f < 0 ? -lo.f : lo.f) <= (hi.f < 0 ? -hi.f : hi.f) ? lo : hi; }
};

using RootFunction = std::function<double(double)>;

/// A root of f between a and b, whose values fa and fb (already evaluated) differ in sign: regula falsi
/// (Illinois), a step outside the bracket replaced by its midpoint.
RootSearch FindRoot(const RootFunction& f, double a, double fa, double b, double fb, const RootPolicy& p);

/// A root of f from x0 (with f0) and a first trial x1, by secant steps within [lo, hi] (each at most
/// `extrapolation` times the one before) until the sign changes, then as FindRoot.
RootSearch SeekRoot(const RootFunction& f, double x0, double f0, double x1, double lo, double hi,
                    const RootPolicy& p);

} // namespace phre33::step
