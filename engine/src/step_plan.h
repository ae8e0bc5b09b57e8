// The plan of a reaction step: what the mixture holds, what the reactants and the phases' initial amounts
// add, and each phase of the assemblage as the step needs it. Every attempt to solve the step starts from it.
#pragma once

#include "database.h"
#include "equilibrium.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace phre33::step {

/// A target this high (nerix writes 100) keeps a phase inert: it never precipitates, and what it holds
/// dissolves.
constexpr double kInertTarget = 50.0;

/// What the system holds: elements by name, H - 2 O, electrons and oxygen in moles, and the water.
struct SystemContent {
    std::map<std::string, double> elements;
    double hExcess = 0.0, electrons = 0.0, oxygen = 0.0;
    double water = 0.0, tempSum = 0.0;

    /// Adds f times a composition or another content (water and temperature excepted).
    template <class Content>
    void Add(const Content& c, double f)
    {
        for (auto& [b, n] : c.elements)
            elements[b] += f * n;
        hExcess += f * c.hExcess;
        electrons += f * c.electrons;
        oxygen += f * c.oxygen;
    }
};

/// Whether a phase name is one of the pseudo-phases that fix pH or pe with a reactant.
bool IsPseudoPhase(const std::string& name);

/// A phase of the input as the step needs it.
struct PhasePlan {
    int phase = -1;
    const EquilibriumPhaseInput* in = nullptr;
    Composition comp;
    bool inert = false;
};

/// Everything a reaction step is built from; the attempts of the fall-back ladder each start from it.
struct StepPlan {
    SystemContent solutions; // the mixture
    SystemContent added;     // reactants and the phases' initial amounts
    std::vector<PhasePlan> phases;
    const SolutionState* main = nullptr;
    std::vector<std::pair<const SolutionState*, double>> mix;
    const ReactionSetup* setup = nullptr; // what the plan was made of
    double tempC = 25.0;
    double surfaceArea = 0.0;

    /// What the mixture holds of an element (0 when none).
    double InMixture(const std::string& element) const
    {
        const auto it = solutions.elements.find(element);
        return it == solutions.elements.end() ? 0.0 : it->second;
    }
};

/// The plan of a step of a mixture with the reactants and phases of a setup; false with a message when a
/// solution is missing or a reactant or phase cannot be used.
bool MakePlan(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
              const ReactionSetup& setup, StepPlan& plan, Refusal& error);

} // namespace phre33::step
