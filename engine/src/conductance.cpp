// Specific conductance of a solution from the diffusion coefficients of its ions.
#include "equilibrium.h"
#include "water.h"

#include <cmath>

namespace phre33 {

double SpecificConductance(const Database& db, const SolutionState& s)
{
    if (!s.valid)
        return 0.0;
    // Nernst-Einstein at infinite dilution, the diffusion coefficients moved to T through the viscosity
    // of water, and a correction gamma^(0.6 / sqrt z) for the ionic strength.
    const double F = 96485.33212, R = 8.314462618;
    const double T = s.tempC + 273.15;
    const double visc = WaterViscosity(25.0) / WaterViscosity(s.tempC) * T / 298.15;
    const double rho = WaterDensity(s.tempC);
    double sum = 0.0;
    for (const int i : s.present) {
        const Species& sp = db.species[i];
        const double m = s.molal[i];
        if (m <= 0 || sp.dw <= 0 || sp.z == 0 || sp.kind != SpeciesKind::Aqueous)
            continue;
        const double z = std::fabs(sp.z);
        const double g = std::pow(10.0, 0.6 / std::sqrt(z) * s.lgamma[i]);
        const double c = m * rho * 1000.0; // mol/m3
        sum += z * z * sp.dw * visc * c * g;
    }
    const double sc = sum * F * F / (R * T); // S/m
    return sc * 1e4;                         // µS/cm
}

} // namespace phre33
