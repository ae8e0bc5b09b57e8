// A solved state written into a SolutionState.
#pragma once

#include "chemical_system.h"
#include "equilibrium.h"

namespace phre33 {

/// Molalities, activity coefficients, pH, pe and the derived figures of a solved system.
void FillState(const ChemicalSystem& chem, SolutionState& out);
/// False when any figure of a state is not a finite number.
bool AllFinite(const SolutionState& s);

} // namespace phre33
