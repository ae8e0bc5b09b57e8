// The reaction step as a Newton problem: the equations of the system with the phases of its assemblage,
// which join and leave between iterations.
#pragma once

#include "equations.h"

#include <vector>

namespace phre33::step {

class ReactionProblem : public EquationSystem {
public:
    using EquationSystem::EquationSystem;

    std::vector<bool> inert;
    std::vector<int> toggles;
    // per phase: it holds pH or pe with a reactant that runs out before the target: dissolved whole, it
    // stays out of the assemblage
    std::vector<char> exhausted;
    // per phase: it holds pH or pe with its reactant (a pseudo-phase)
    std::vector<char> holding;
    // a phase that holds pH or pe and leaves dissolved whole is taken as used up on the way to its target
    bool exhaustOnLeave = false;
    // a phase whose amount passes a bound leaves only at a solved state: on the way there (the first steps
    // after it joined, far from the state with it) its amount says nothing of where it belongs
    bool leaveOnlyWhenSolved = false;

    /// How far the saturation index of a phase lies above its target.
    double Excess(const AssemblagePhase& p) const
    {
        return chem.SaturationIndex(targets[p.target].reaction) - targets[p.target].si;
    }

    /// Whether a phase out of the assemblage would join it: supersaturated with room to grow, or
    /// undersaturated with something to dissolve.
    bool WantsIn(size_t k) const;
    /// A phase out of the assemblage that is not where it belongs: saturated beyond its target with room
    /// to grow, or below it with something to dissolve.
    bool Unsettled(size_t k) const;

    bool Adjust(bool solved) override;
    /// Phases whose saturations depend on one another (calcite and aragonite, hematite and goethite)
    /// cannot all be at their targets: the least stable of them leaves and gives back what it holds.
    bool Singular(int unknown) override;

    /// A new solve: the phases join and leave afresh.
    void ResetToggles(size_t k);

private:
    /// The state the equations are at: the unknowns, every phase's amount and place in the assemblage, and
    /// the largest step.
    std::vector<double> Snapshot() const;
    void Left(size_t k);
    static bool Same(const std::vector<double>& a, const std::vector<double>& b);
    static bool Shares(const AssemblagePhase& a, const AssemblagePhase& b);

    // per phase: the state it last joined at in this solve, once it has left again (empty: none)
    std::vector<std::vector<double>> joinedAt_, joining_;
};

} // namespace phre33::step
