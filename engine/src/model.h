// Equilibrium states of aqueous solutions: speciation of an analysis and the batch-reaction step.
#pragma once

#include "database.h"
#include "input.h"

#include <string>
#include <vector>

namespace phre33 {

/// Debye-Hückel A (kg^0.5 mol^-0.5) and B (per Å) of water at a temperature in °C.
void DebyeHuckel(double tempC, double& a, double& b);
/// Density of pure water (kg/L) and its dielectric constant at a temperature in °C.
double WaterDensity(double tempC);
double WaterDielectric(double tempC);

/// A computed equilibrium state of one solution.
struct SolutionState {
    bool valid = false;
    int number = 0;
    std::string description;
    double tempC = 25.0;
    double pH = 7.0, pe = 4.0;
    double mu = 0.0, aw = 1.0, massWater = 1.0;
    double alk = 0.0, charge = 0.0, pctErr = 0.0, sc = 0.0;
    std::vector<double> molal;  // per database species; 0 when absent
    std::vector<double> lgamma; // log10 activity coefficient per species
    int iterations = 0;
    // equilibrium phases after a reaction step (index into the simulation's list)
    std::vector<double> phaseMoles, phaseDelta;
};

/// The additions of a batch-reaction step.
struct ReactionSetup {
    std::vector<std::pair<std::string, double>> reactants; // REACTION: name or formula, moles
    std::vector<EquilibriumPhaseInput> phases;
    double surfaceArea = 0.0; // m2 of a surface with a diffuse double layer (0: none)
};

/// Options of the Newton solver.
struct SolverOptions {
    double tolerance = 1e-12;
    int maxIterations = 200;
};

/// Speciates one SOLUTION block; false with a message on failure.
bool Speciate(const Database& db, const SolutionInput& in, SolutionState& out, std::string& error,
              const SolverOptions& opt = {});

/// Mixes solution states with fractions and reacts them (REACTION, EQUILIBRIUM_PHASES) in one step.
bool React(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
           const ReactionSetup& setup, SolutionState& out, std::string& error, const SolverOptions& opt = {});

/// Saturation index of a phase in a state; false when its elements are absent.
bool SaturationIndex(const Database& db, const SolutionState& s, int phase, double& si);

/// Total of an element or valence state (mol/kgw) in a state; 0 when unknown.
double ElementTotal(const Database& db, const SolutionState& s, const std::string& name);

/// Specific conductance (µS/cm) of a state at its temperature.
double SpecificConductance(const Database& db, const SolutionState& s);

/// Element counts of a REACTION or alternative reactant name: a phase of the database or a formula.
bool ReactantElements(const Database& db, const std::string& name, ElementCounts& counts, std::string& error);

} // namespace phre33
