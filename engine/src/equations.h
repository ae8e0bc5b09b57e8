// The unknowns and equations of a state being solved, their residuals and Jacobian: mass balances, charge
// balance, alkalinity, saturation targets, the hydrogen, electron and water balances of a reaction step,
// the ionic strength and the activity of water, the surface charge, and the amounts of the phases of an
// assemblage.
#pragma once

#include "chemical_system.h"
#include "newton.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace phre33 {

enum class UnknownKind {
    LogActivity,   // log10 activity of a basis entry (component, H+, e-, surface potential)
    IonicStrength, // mol/kgw
    WaterActivity,
    WaterMass,     // kg
    PhaseAmount,   // moles of a phase of the assemblage
};

struct Unknown {
    UnknownKind kind = UnknownKind::LogActivity;
    int basis = -1; // LogActivity
    int phase = -1; // PhaseAmount: index into EquationSystem::phases
};

enum class EquationKind {
    MassBalance,     // of a component
    ChargeBalance,   // of the solution (initial solution)
    Alkalinity,      // of the solution (initial solution)
    Saturation,      // a saturation target: SI = target
    HydrogenBalance, // H - 2 O of the system (reaction step)
    ElectronBalance, // electrons of the system (reaction step)
    WaterBalance,    // oxygen of the system: the mass of water (reaction step)
    IonicStrength,
    WaterActivity,
    SurfaceCharge,   // charge of a diffuse-layer surface against its potential
};

struct Equation {
    EquationKind kind = EquationKind::MassBalance;
    int component = -1; // MassBalance
    int target = -1;    // Saturation: index into EquationSystem::targets
};

/// A phase (or pseudo-phase) held at a saturation index.
struct SaturationTarget {
    std::string name;
    BasisReaction reaction;
    double si = 0.0;
};

/// A phase of an assemblage: an amount that enters the balances and, while active, an unknown whose
/// equation is its saturation target.
struct AssemblagePhase {
    std::string name;
    int target = -1;
    bool usable = true; // its reaction has a place in the basis
    bool active = false;
    // what one mole adds to the system: components, and the conserved quantities
    std::vector<std::pair<int, double>> comp;
    double hExcess = 0.0, electrons = 0.0, oxygen = 0.0;
    double n = 0.0, n0 = 0.0, lo = 0.0, hi = HUGE_VAL;

    /// The electrons its reaction can give or take with what it has to dissolve (negative where it has less
    /// than its bound).
    double ElectronCapacity() const { return (n0 - lo) * std::fabs(electrons); }
};

class EquationSystem : public NewtonProblem {
public:
    EquationSystem(ChemicalSystem& chem, const SolverOptions& options);

    ChemicalSystem& chem;
    SolverOptions options;

    // what the equations balance besides the component totals (ChemicalSystem::comps)
    double alkalinity = 0.0;
    double totalHExcess = 0.0, totalElectrons = 0.0, totalOxygen = 0.0;
    double surfaceArea = 0.0; // m2 of a surface with a diffuse layer
    std::vector<SaturationTarget> targets;
    std::vector<AssemblagePhase> phases;
    /// The electrons of the system by where they come from (the mixture, the additions times a factor),
    /// each with its amounts of the components: the electrons beyond the reference valences are counted
    /// per source, where they cancel exactly (an ammonium salt adds none beyond ammonium). Empty: taken
    /// from totalElectrons and the components' totals.
    struct ElectronSource {
        double factor = 1.0, electrons = 0.0;
        std::vector<std::pair<int, double>> comp;
    };
    std::vector<ElectronSource> electronSources;

    /// The fixed part of the system; the active phases follow it.
    std::vector<Unknown> unknowns;
    std::vector<Equation> equations;
    /// Lays out the derivatives of each species; call once the fixed part is complete.
    void Prepare();
    /// Places the active phases after the fixed part; call when phases join or leave.
    void Arrange();

    /// The amount of a component dissolved (aqueous, exchange and surface species), moles.
    double Dissolved(int component) const;
    /// What the solution must hold of a component: its total less what the phases hold.
    double Held(int component) const;

    int Size() const override { return static_cast<int>(activeUnknowns_.size()); }
    void Get(double* x) const override;
    void Set(const double* x) override;
    bool Evaluate(double* f, double* jacobian) override;
    double StepLimit(const double* x, const double* dx) const override;
    void Bound(const double* x0, double* x) const override;
    void Clip(double* dx) const override;
    std::string Describe(int equation) const override;

    const Equation& EquationAt(int row) const { return activeEquations_[row]; }
    const Unknown& UnknownAt(int col) const { return activeUnknowns_[col]; }

private:
    friend struct EquationLayout;
    /// The key of the fixed part of the equations, for the layout kept with the species list.
    std::string LayoutKey() const;
    struct Touch {
        int row;
        double coef;
        bool perWater; // the term counts moles: molality times the mass of water
    };
    /// A species' term in an equation (the terms of an equation in the order of the species).
    struct Slope {
        int col;
        double dlnm; // d ln m / d unknown
    };
    struct Term {
        const Slope* slopeBegin; // the species' slopes by the log activities (in the layout)
        const Slope* slopeEnd;
        double coef;
        int species;
        bool perWater;
        bool byWater; // perWater, with the mass of water an unknown
    };
    std::vector<Unknown> activeUnknowns_;
    std::vector<Equation> activeEquations_;
    // the layout of the species list's terms and derivatives, shared by the systems of that list and
    // equations; the arrays below point into it
    std::shared_ptr<const EquationLayout> layout_;
    void UseLayout(std::shared_ptr<const EquationLayout> layout);
    const int* termBegin_ = nullptr; // per equation of the fixed part (and one past the last) into terms_
    const Term* terms_ = nullptr;
    int termRows_ = 0; // the equations with terms: the fixed part
    const double* masterH_ = nullptr; // per component: H - 2 O of its master species (in the layout)
    const double* masterO_ = nullptr; // and its O
    // per component: electrons per atom of its most abundant valence state, and per species row the
    // electrons beyond those (the electron balance counts these); taken where the derivatives are
    std::vector<double> refE_, rowE_;
    void ChooseReferenceValences();
    double ElectronTarget(double& rounding) const;
    double PhaseTerm(const AssemblagePhase& p, EquationKind kind) const;
    // per phase: what one mole adds to the hydrogen, oxygen and electron balances (PhaseTerm), taken when
    // the phases are arranged and, for the electrons, when the reference valences change
    std::vector<double> phaseH_, phaseO_, phaseE_;
    void TakePhaseTerms(bool electronsOnly);
    // per component: the phases that hold it and their atoms of it, in the order of the phases and of
    // their compositions
    std::vector<int> phasesOfBegin_;
    std::vector<std::pair<int, double>> phasesOf_;
    const int* basisCol_ = nullptr; // per basis entry: its column (in the layout)
    int muCol_ = -1, awCol_ = -1, wCol_ = -1;
    std::vector<int> phaseCol_;
    // per row of the last evaluation with derivatives: mass balances written as log10(dissolved / held)
    std::vector<char> logForm_;
    std::vector<double> rowScale_;
    std::vector<double> sum_, absSum_;
    // per species row, at the point of the last evaluation with derivatives: d ln m / d ionic strength and
    // d ln m / d activity of water (0 where the row has none, or no molality)
    struct MuAwSlope {
        double dMu, dAw;
    };
    std::vector<MuAwSlope> muAw_;
    std::vector<double*> rowAt_; // where each row of the Jacobian starts, at the last evaluation with it
    // the electron balance as a ratio of its positive and negative terms
    int electronRow_ = -1;
    std::vector<double> absRow_;
    bool ElectronsAsRatio(int row, double value, double scale, double* f, double* jacobianRow);
};

} // namespace phre33
