// The species of one state being solved, written on a basis of log activities: the components (master
// species of the elements or valence states present), then H+, e-, H2O and, with a diffuse-layer surface,
// its potential. Holds the log activities, the ionic strength, the activity and the mass of water, and
// computes the molalities of every species from them.
#pragma once

#include "activity_model.h"
#include "database.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace phre33 {

/// A log-activity unknown of the basis: the master species of an element (or of one valence state).
struct Component {
    enum class Role {
        MassBalance, // its total is given
        Charge,      // its total is adjusted to balance the charge
        Alkalinity,  // its total follows from the alkalinity (carbonate)
        PhaseTarget, // its total follows from a phase at a saturation index
    };
    int master = -1;        // master species (database index)
    std::string base;       // element name
    bool wholeElement = false; // every valence state of the element, in redox equilibrium through pe
    std::string name;       // as the input wrote it
    Role role = Role::MassBalance;
    double total = 0.0;     // mol/kgw in an initial solution, moles of the system in a reaction step
    int phase = -1;         // Role::PhaseTarget: database phase and its target
    double si = 0.0;
};

/// A reaction in the basis: sum of nu times log activity minus log K.
struct BasisReaction {
    std::vector<std::pair<int, double>> nu; // basis index, coefficient
    double logk = 0.0;
};

/// Species lists built on one database, kept by the basis they were built for (see BuildSpecies).
struct SpeciesListStore;
/// What the equations of a system derive from its species list (equations.h).
struct EquationLayout;

class ChemicalSystem {
public:
    ChemicalSystem(const Database& db, double tempC);
    ~ChemicalSystem();
    ChemicalSystem(const ChemicalSystem&) = delete;
    ChemicalSystem& operator=(const ChemicalSystem&) = delete;

    const Database& db;
    const double tempC, tk;

    // ---- basis
    std::vector<Component> comps;
    int iH = -1, iE = -1, iW = -1, iPsi = -1;
    int AddComponent(const Component& c);
    int ComponentOfMaster(int masterSpecies) const;
    int ComponentOfBase(const std::string& base) const;
    /// Closes the basis: H+, e-, H2O and, when asked, a surface potential follow the components.
    void CloseBasis(bool surfacePotential);
    int BasisSize() const { return static_cast<int>(la.size()); }
    /// Writes master-species terms with a log K in the basis; false when a term has no place in it.
    bool Express(const Terms& terms, const LogK& k, BasisReaction& out) const;
    /// The dissolution of a phase in the basis (SI = sum nu la - log K); false when it has no place.
    bool ExpressPhase(int phase, BasisReaction& out) const;

    // ---- species
    /// Takes up every species of the database whose elements all have a component (exchange and surface
    /// species too when asked; the total of an exchange component is its capacity). The list depends on
    /// the basis, the temperature and the exchange capacities only: a list built for the same ones on the
    /// same database (the next step of a titration, the next water of a series) is taken from the
    /// database's store instead of being built again, and goes back to it with this system.
    void BuildSpecies(bool exchangeAndSurface);
    /// The first species of the system whose own reaction (as its definition writes it) has a log K at
    /// this temperature that no double holds the power of, named with it; empty when there is none. A
    /// failed solve names it instead of saying only that it did not converge.
    std::string OverflowingLogK() const;
    /// The layouts of equations derived from the species list, by the key of the equations: they depend on
    /// the list and that key only, and go to the store and come back with the list.
    std::shared_ptr<const EquationLayout> FindLayout(const std::string& key) const;
    void KeepLayout(const std::string& key, std::shared_ptr<const EquationLayout> layout);
    struct Row {
        int sp = -1;
        SpeciesKind kind = SpeciesKind::Aqueous;
        double logk = 0.0;
        int nuBegin = 0, nuEnd = 0;     // into nuIndex / nuCoef (basis)
        int compBegin = 0, compEnd = 0; // into compIndex / compCount (components, mass balance)
        double z = 0.0, alk = 0.0, hExcess = 0.0, oxygen = 0.0, electrons = 0.0;
        int gammaClass = -1; // -1: no activity coefficient (exchange, surface)
        double amountPerActivity = 1.0; // exchange: capacity per site of the species
    };
    std::vector<Row> rows; // in the order of the database's species
    std::vector<int> nuIndex, compIndex;
    std::vector<double> nuCoef, compCount;
    /// Atoms of a component in a row's species (0 when the species holds none).
    double Atoms(const Row& r, int component) const
    {
        double n = 0.0;
        for (int k = r.compBegin; k < r.compEnd; ++k)
            if (compIndex[k] == component)
                n += compCount[k];
        return n;
    }

    /// A species row that holds a basis entry: its atoms of it (a component) and its exponent in the row.
    struct Member {
        int row;
        bool perWater; // its amount is the molality times the mass of water (all but exchange species)
        // the exponent when it is a whole number of at most kWholeExponent (a row scales by a power of
        // one factor), else kNotWhole
        signed char whole;
        double count, nu;
        static constexpr int kWholeExponent = 8;
        static constexpr signed char kNotWhole = 127;
    };
    /// The rows that hold a basis entry, in the order of the rows; and the same rows by how their molality
    /// follows the entry's log activity: those of exponent 1, and the others with an exponent other than 0.
    struct Members {
        std::vector<Member> all;
        std::vector<int> unit;
        std::vector<Member> power;
        bool allPerWater = true; // every row of `all` is per water (no exchange species among them)
    };
    const std::vector<Member>& MembersOf(int basis) const { return members_[basis].all; }
    const Members& MembersByExponent(int basis) const { return members_[basis]; }

    // ---- state
    std::vector<double> la;
    double mu = 1e-7, aw = 1.0, W = 1.0;
    std::vector<double> m;     // per row: molality (aqueous, surface), moles (exchange)
    std::vector<double> lgRow; // per row: log10 gamma
    std::vector<double> dlgRow; // per row: d log10 gamma / dI
    /// Activity coefficients and molalities from the log activities, the ionic strength and aw. Where
    /// these and the molalities are as the last call left them (the Jacobian at the point the line search
    /// ended on), nothing is computed again.
    void ComputeMolalities();
    /// The molality of row i from the log activities, with the activity coefficient it was last computed
    /// with.
    double RowMolality(size_t i) const;
    double SaturationIndex(const BasisReaction& r) const;

private:
    std::unique_ptr<ActivityModel> activity_;
    std::vector<GammaParams> classes_;
    std::vector<Members> members_; // per basis entry
    // what the last ComputeMolalities started from and gave
    std::vector<double> lastLa_, lastM_;
    double lastMu_ = 0.0;
    // where the species list goes when this system ends, and under which key
    std::shared_ptr<SpeciesListStore> store_;
    std::string storeKey_;
    std::vector<std::pair<std::string, std::shared_ptr<const EquationLayout>>> layouts_;
    std::string ListKey(bool exchangeAndSurface) const;
    void ReturnList();
    void FindMembers();
    std::vector<LogGamma> classGamma_;
    // the ionic strength classGamma_ holds the coefficients of (none while gammaKnown_ is false)
    double gammaMu_ = 0.0;
    bool gammaKnown_ = false;
    // component of a master species (database index): its own, or that of its whole element
    std::vector<int> directComp_, wholeComp_;
    bool ExpressTerms(const Terms& terms, double factor, BasisReaction& out, int depth) const;
    int GammaClass(const GammaParams& p);
};

} // namespace phre33
