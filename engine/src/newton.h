// Newton-Raphson on a set of equations, with step limits, a backtracking line search and a problem
// that may change its unknowns between iterations (phases that join or leave an assemblage).
#pragma once

#include "solve_result.h"
#include "solver_options.h"

#include <string>

namespace phre33 {

class NewtonProblem {
public:
    virtual ~NewtonProblem() = default;
    virtual int Size() const = 0;
    virtual void Get(double* x) const = 0;
    virtual void Set(const double* x) = 0;
    /// Residuals divided by their tolerances (solved when every one lies within [-1, 1]) and, when
    /// jacobian is not null, their derivatives, row by row. False when the state cannot be evaluated.
    virtual bool Evaluate(double* f, double* jacobian) = 0;
    /// Largest fraction of the step dx (in (0, 1]) that the log activities and amounts may take.
    virtual double StepLimit(const double* x, const double* dx) const = 0;
    /// Limits each change of a log activity in a step to the largest the options allow, the others as
    /// they are.
    virtual void Clip(double* dx) const { (void)dx; }
    /// Keeps a trial point x, reached from x0, within the valid range of each unknown.
    virtual void Bound(const double* x0, double* x) const
    {
        (void)x0;
        (void)x;
    }
    /// After each accepted step, and when solved: true when the set of unknowns changed.
    virtual bool Adjust(bool solved)
    {
        (void)solved;
        return false;
    }
    /// The equations are singular in an unknown: true when the problem took that unknown out.
    virtual bool Singular(int unknown)
    {
        (void)unknown;
        return false;
    }
    /// What an equation balances, e.g. "the mass balance of Ca".
    virtual std::string Describe(int equation) const = 0;
};

SolveResult SolveNewton(NewtonProblem& problem, const SolverOptions& options);

} // namespace phre33
