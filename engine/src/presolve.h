// A cheap approach to a solution before Newton starts: each log activity moved toward its own balance
// with the others held (one Newton step on log10 of each component's amount, a one-dimensional solve of
// the electron and hydrogen balances for pe and pH), and the ionic strength, the activity and the mass of
// water updated from the molalities. It brings a start that is orders of magnitude off (an element that
// complexes strongly, a redox state far from its balance) within reach of Newton.
#pragma once

#include "chemical_system.h"

#include <vector>

namespace phre33 {

/// What a one-dimensional balance sums over the species.
enum class Quantity {
    Electrons,  // electrons beyond the primary master species
    Protons,    // H - 2 O beyond the master species of the elements
    // the protons less the electrons: the protons of acids and bases alone, of which the water's own
    // redox species (O2, H2: 4 H+ and 4 e- per O2 given up) carry none
    ProtonsLessElectrons,
    Charge,     // charge of the aqueous species
    Alkalinity, // alkalinity of the aqueous species
};

struct PreSolveTargets {
    /// Moles the solution is to hold of each component; components with a value <= 0 are left alone.
    std::vector<double> amounts;
    /// Balances solved one at a time for one log activity each, the amounts held. A Protons balance on
    /// H+ gives the H - 2 O of the solution as its target.
    struct Balance {
        int basis;
        Quantity quantity;
        double target;
    };
    std::vector<Balance> balances;
    /// How closely (log10 units) a one-dimensional balance places its log activity.
    double resolution = 1e-4;
    /// Whether pe may be balanced anew for each trial pH once the two creep along a valley.
    bool coupled = true;
    /// Whether each one-dimensional balance is searched on the log ratio of its quantity's positive and
    /// negative parts (fewer trial values where these span orders of magnitude) rather than on the
    /// quantity compressed by asinh.
    bool onLogRatio = true;
};

/// One step of regula falsi (Illinois) on a bracket (x0, f0), (x1, f1) of a root: the new point (x, f)
/// replaces the end of its own sign, and the other end's value is halved when the same end was replaced
/// the step before (`last` remembers which; start it at 0), so the bracket shrinks from both sides.
inline void IllinoisStep(double& x0, double& f0, double& x1, double& f1, int& last, double x, double f)
{
    if ((f > 0) == (f1 > 0)) {
        x1 = x;
        f1 = f;
        if (last == 1)
            f0 *= 0.5;
        last = 1;
    } else {
        x0 = x;
        f0 = f;
        if (last == -1)
            f1 *= 0.5;
        last = -1;
    }
}

/// Runs up to `sweeps` sweeps; stops early once every amount is met within `settle` (log10 units).
/// Returns the number of sweeps made.
int PreSolve(ChemicalSystem& chem, const PreSolveTargets& targets, int sweeps, double settle);

/// Moves one log activity so that a quantity of the solution reaches a target while the components with
/// an amount > 0 keep it (their species shift among themselves); the molalities follow. Returns the shift.
double Shift1D(ChemicalSystem& chem, const std::vector<double>& amounts, int basis, Quantity q, double target);

/// The ionic strength and the activity of water brought to the molalities, the log activities held.
void SettleIonicStrength(ChemicalSystem& chem);

/// Sets the log activity of one component so that the solution holds an amount of it, the others held.
void MatchComponent(ChemicalSystem& chem, int component, double amount);

} // namespace phre33
