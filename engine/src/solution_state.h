// A solved state written into a SolutionState.
#pragma once

#include "chemical_system.h"
#include "equilibrium.h"

#include <utility>

namespace phre33 {

/// Molalities, activity coefficients, pH, pe and the derived figures of a solved system.
void FillState(const ChemicalSystem& chem, SolutionState& out);
/// False when any figure of a state is not a finite number.
bool AllFinite(const SolutionState& s);
/// Why a state of the equations is no water, or empty where it is one. A water has a mass, and fewer moles
/// of solutes (dissolved gases included) and an ionic strength below the moles of water in its kilogram:
/// beyond, the water is no longer the solvent, no activity model describes it, and a target met there (a
/// saturation index reached with tens of moles of hydrogen pushed into a kilogram of water) is no answer.
Refusal NoWater(const ChemicalSystem& chem);
/// Why a state lies outside the stability of water, or empty where it lies inside: its pe and pH would hold
/// dissolved hydrogen (oxygen) at a partial pressure above the pressure of the water (10^logPressure atm).
/// There the water itself is reduced to hydrogen (oxidised to oxygen) before anything else is: no phase
/// fixes a pe beyond it. Empty also where the database defines neither gas.
Refusal BeyondWaterStability(const Database& db, const SolutionState& s, double logPressure);
/// The pe range of the stability of water at a state's pH, temperature and activity of water: from where its
/// dissolved hydrogen, to where its oxygen, would reach the pressure of the water (10^logPressure atm). NaN for
/// a bound whose gas the database lacks.
std::pair<double, double> WaterPeRange(const Database& db, const SolutionState& s, double logPressure);

} // namespace phre33
