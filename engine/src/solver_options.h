// Options of the Newton solver.
#pragma once

namespace phre33 {

struct Workspace;

/// Where the water's own state, followed from the water as it is along a plain dose of a single reactant, ends
/// at a fold of its curve: the plain reactions of one reactant in one water that a held target looks at share
/// it (each would follow the same curve to the same fold).
struct OwnStateFold {
    bool found = false;
    double moles = 0.0; // the dose of the reactant the own state was followed to
    double pH = 0.0;    // and its pH there
    double from = 0.0;  // the dose whose follow found it
};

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
    /// The fold of the water's own state that plain reactions of the same water and reactant found before,
    /// and where a fold found is written (null: each plain reaction follows its own).
    OwnStateFold* ownStateFold = nullptr;
};

} // namespace phre33
