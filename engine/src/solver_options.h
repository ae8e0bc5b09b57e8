// Options of the Newton solver.
#pragma once

namespace phre33 {

struct Workspace;

struct SolverOptions {
    /// Relative residual of the balances at which a state counts as solved.
    double tolerance = 1e-12;
    int maxIterations = 200;
    /// Largest change of a log activity in one iteration (orders of magnitude).
    double maxLogStep = 2.0;
    /// Halvings of a step that does not lower the residual before the solver takes it anyway.
    int lineSearchHalvings = 8;
    /// Iterations in a row without progress after which the solver gives up.
    int maxStalls = 25;
    /// A step that raises the squared residual is taken where it shortens the Newton step from the trial
    /// point enough (see SolveNewton).
    bool naturalSteps = true;
    /// The scratch room of the engine instance that runs the solve (null: the solve takes its own).
    Workspace* workspace = nullptr;
};

} // namespace phre33
