// What a solve of the Newton solver ended with.
#pragma once

#include "refusal.h"

namespace phre33 {

struct SolveResult {
    bool converged = false;
    int iterations = 0;
    /// When not converged: what failed, e.g. "the mass balance of Ca" or "the saturation of Calcite".
    Refusal failed;
    /// Largest residual at the end, in units of its tolerance (1 = just converged).
    double residual = 0.0;
    /// Not converged only because the iterations the solve was given ran out.
    bool ranOut = false;
};

} // namespace phre33
