// Equilibrium states of aqueous solutions: speciation of an analysis and the batch-reaction step, and what
// the selected output and the report read of a state.
#pragma once

#include "database.h"
#include "input.h"
#include "solver_options.h"
#include "workspace.h"

#include <string>

#include "refusal.h"
#include <vector>

namespace phre33 {

/// A computed equilibrium state of one solution.
struct SolutionState {
    bool valid = false;
    int number = 0;
    std::string description;
    double tempC = 25.0;
    double pH = 7.0, pe = 4.0;
    /// The pe the redox states were distributed at, and the saturation indices are computed at: a redox
    /// couple's pe where one is given (pe then stays the one given), else pe.
    double redoxPe = 4.0;
    double mu = 0.0, aw = 1.0, massWater = 1.0;
    double alk = 0.0, charge = 0.0, pctErr = 0.0;
    std::vector<double> molal;  // per database species: molality (moles per kg of water for exchange and
                                // surface species); 0 when absent, and species beyond its size are absent
    std::vector<double> lgamma; // log10 activity coefficient per species (the size of molal)
    std::vector<int> present;   // the species with a molality other than 0
    int iterations = 0;
    // equilibrium phases after a reaction step (index into the simulation's list)
    std::vector<double> phaseMoles, phaseDelta;
    /// What a reaction step could not do although it has a result (a target missed because its reactant
    /// ran out); empty when it did all it was asked.
    std::string note;
    /// The strategies a reaction step tried, each with the Newton iterations it took (for the log).
    std::string route;
    /// A dose the step met with two states of the water, and both (for the log; empty: none seen).
    std::string twoStates;
};

/// The additions of a batch-reaction step.
struct ReactionSetup {
    std::vector<std::pair<std::string, double>> reactants; // REACTION: name or formula, moles
    std::vector<EquilibriumPhaseInput> phases;
    double surfaceArea = 0.0; // m2 of a surface with a diffuse double layer (0: none)
};

/// Speciates one SOLUTION block; false with a message on failure. A charge balance that cannot be
/// reached gives a message that begins "Charge balance impossible with <name>".
bool Speciate(const Database& db, const SolutionInput& in, SolutionState& out, Refusal& error,
              const SolverOptions& opt = {});

/// A solved state of a reaction step, kept to start another solve of the same step from (a dose next to it
/// on a reagent's titration curve). Nothing of one simulation starts another: each starts from its own input.
struct StepMemory {
    bool valid = false;
    std::vector<double> la; // log activities of the basis
    double mu = 0.0, aw = 1.0, W = 1.0;
    std::vector<double> phaseMoles;
    std::vector<char> phaseActive;
};

/// Mixes solution states with fractions and reacts them (REACTION, EQUILIBRIUM_PHASES) in one step, from the
/// mixture as it is. Where the step is refused because its dose lies past the end of the water's own state,
/// that reason alone (without the failed step around it) into `ownStateEnds` too, where one is given.
bool React(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
           const ReactionSetup& setup, SolutionState& out, Refusal& error, const SolverOptions& opt = {},
           Refusal* ownStateEnds = nullptr);

/// Saturation index of a phase in a state; false when its elements are absent.
bool SaturationIndex(const Database& db, const SolutionState& s, int phase, double& si);
/// The saturation indices of several phases at once (NaN where SaturationIndex gives none).
void SaturationIndices(const Database& db, const SolutionState& s, const std::vector<int>& phases,
                       std::vector<double>& out, Workspace& room);

/// Total of an element, valence state, exchanger or surface site (mol/kgw) in a state; 0 when unknown.
double ElementTotal(const Database& db, const SolutionState& s, const std::string& name);
/// The same by its master line (Database::FindMaster); 0 for -1.
double ElementTotal(const Database& db, const SolutionState& s, int master);
/// The totals of several master lines at once, in one pass over the species.
void ElementTotals(const Database& db, const SolutionState& s, const std::vector<int>& masters,
                   std::vector<double>& out, Workspace& room);

/// Specific conductance (µS/cm) of a state at its temperature.
double SpecificConductance(const Database& db, const SolutionState& s);

/// Element counts of a REACTION or alternative reactant name: a phase of the database or a formula.
bool ReactantElements(const Database& db, const std::string& name, ElementCounts& counts, Refusal& error);

} // namespace phre33
