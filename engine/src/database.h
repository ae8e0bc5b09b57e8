// The thermodynamic database: master species, species, phases, exchange and surface data.
#pragma once

#include "activity_model.h"
#include "formula.h"
#include "logk.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace phre33 {

enum class SpeciesKind { Aqueous, Exchange, Surface };

/// Terms of a reaction written for one species: species = sum coef * term (indices into species).
using Terms = std::vector<std::pair<int, double>>;

/// How log K of a definition was given.
struct LogKInput {
    double logk = 0.0;
    double deltaH = 0.0; // kJ/mol
    bool hasAnalytic = false;
    double analytic[6] = {0, 0, 0, 0, 0, 0};
    LogK Make() const;
};

/// One species as defined (aqueous, exchange or surface) and what is derived from it.
struct Species {
    std::string name;
    SpeciesKind kind = SpeciesKind::Aqueous;
    ReactionLine rxn;
    LogKInput k;
    bool hasGamma = false;
    double gammaA = 0.0, gammaB = 0.0;
    double dw = 0.0;
    std::string massBalance;
    bool noCheck = false; // -no_check: the reaction need not balance
    int line = 0;         // of the reaction in the text it was read from

    // derived
    double z = 0.0;
    ElementCounts elements;     // from the formula of the name
    bool parsed = false;        // elements and parsedZ read from the name
    double parsedZ = 0.0;
    int master = -1;            // master line it is the master species of
    bool primary = false;       // identity reaction
    bool ok = false;            // derivation succeeded
    Terms mterms;               // in master species
    LogK mk;
    Terms down;                 // a master's own reaction in other master species
    LogK downK;
    Terms mcomp;                // counts per master species (mass balance), without H+, e-, H2O
    double alk = 0.0;
    // What a reaction step conserves besides the elements: H - 2 O and O of the formula, and the
    // electrons the species holds beyond the primary master species of its elements (so that charge
    // = sum over elements of (z - (H - 2 O)) of their primary masters + H - 2 O - electrons).
    double hExcess = 0.0, oxygen = 0.0, electrons = 0.0;
};

/// One SOLUTION_MASTER_SPECIES (or exchange / surface master) line.
struct MasterDef {
    std::string name;   // normalized: "Fe(3)"
    std::string base;   // "Fe"
    bool valence = false;
    std::string speciesName;
    int sp = -1;
    double alk = 0.0;
    double gfw = 0.0;        // of the master species (from gfwFormula when given as a formula)
    std::string gfwFormula;  // "Ca", "HCO3": the weight given as a formula of the elements
    double elementGfw = 0.0; // of the element
    SpeciesKind kind = SpeciesKind::Aqueous;
};

/// A phase: a mineral, a gas or a pseudo-phase, with its dissolution reaction.
struct Phase {
    std::string name;
    std::string formula;
    ReactionLine rxn;
    LogKInput k;
    bool gas = false;
    bool noCheck = false; // -no_check: the reaction need not balance (a user's activity ratio)
    int line = 0;
    // derived
    bool ok = false;
    bool parsed = false; // elements read from the formula
    ElementCounts elements;
    Terms mterms;
    LogK mk;
};

/// What a formula brings into a reaction step: its elements (other than H and O) by element name, and
/// the conserved quantities of Species.
struct Composition {
    std::vector<std::pair<std::string, double>> elements;
    double hExcess = 0.0, oxygen = 0.0, electrons = 0.0;
};

/// Index constants of the species every calculation needs.
struct CoreSpecies {
    int hplus = -1, electron = -1, water = -1;
    /// Moles of water in a kilogram, by the database's weights of hydrogen and oxygen (as every formula
    /// weight of the engine): the mass of water a reaction step leaves follows from its oxygen.
    double waterPerKg = 1.0 / 0.01801528;
};

struct SpeciesListStore;

/// The database of one engine instance (plus what an input run adds or redefines).
class Database {
public:
    std::vector<Species> species;
    std::unordered_map<std::string, int> speciesIndex;
    std::vector<MasterDef> masters;
    std::unordered_map<std::string, int> masterIndex; // normalized name
    std::vector<Phase> phases;
    std::unordered_map<std::string, int> phaseIndex;
    CoreSpecies core;
    bool derived = false;
    /// The activity model the database's data are made for: the one place it is chosen.
    ActivityLaw activityLaw = ActivityLaw::WateqDebyeHuckel;
    /// The species lists of the systems solved on this database, for the next system of the same basis
    /// (chemical_system.h); Derive starts afresh.
    mutable std::shared_ptr<SpeciesListStore> speciesLists;
    /// The species read with -no_check, in the order of `species` (Derive): the few whose reactions may not
    /// balance, looked at after every plain step without a walk over all species.
    std::vector<int> noCheckSpecies;
    /// A stamp of the definitions, new whenever they change (ReadBlock, Derive); a copy shares it, so
    /// that two databases of one stamp hold the same definitions.
    unsigned long long revision = 0;

    /// Reads database text (several files may be read one after another); errors and log lines appended.
    void Read(const std::string& text, std::vector<std::string>& errors, std::vector<std::string>& log);

    /// Reads one block of definitions (SOLUTION_SPECIES, PHASES ...) from lines; used by the input reader too.
    void ReadBlock(const std::string& keyword, const std::vector<std::pair<int, std::string>>& lines,
                   std::vector<std::string>& errors, std::vector<std::string>& log);

    /// Derives the master-species form of every reaction; errors for undefined species or cycles.
    void Derive(std::vector<std::string>& errors);

    int FindSpecies(const std::string& name) const;
    int FindPhase(const std::string& name) const;
    int FindMaster(const std::string& name) const; // normalized lookup
    bool IsElement(const std::string& base) const;
    /// Gram weight of a formula from the element weights (0 when an element has none).
    double FormulaWeight(const std::string& formula) const;
    /// Primary master line of an element base.
    int BaseMaster(const std::string& base) const;
    /// Composition of element counts of a formula with a charge; false (with a message) when an element
    /// is not defined.
    bool Compose(const ElementCounts& counts, double charge, Composition& out, std::string& error) const;

private:
    void ReadMasters(SpeciesKind kind, const std::vector<std::pair<int, std::string>>& lines,
                     std::vector<std::string>& errors);
    void ReadSpecies(const std::string& keyword, SpeciesKind kind, const std::vector<std::pair<int, std::string>>& lines,
                     std::vector<std::string>& errors, std::vector<std::string>& log);
    void ReadPhases(const std::vector<std::pair<int, std::string>>& lines, std::vector<std::string>& errors,
                    std::vector<std::string>& log);
    bool DeriveSpecies(int i, std::vector<int>& state, std::vector<std::string>& errors);
    std::unordered_set<std::string> elementNames_;
};

void AddTerm(Terms& t, int sp, double c);
/// One spelling of a species name for look-ups ("Cu+1" = "Cu+").
std::string SpeciesKey(const std::string& name);
/// Largest charge of a species: anything beyond is a typing error.
constexpr double kLargestCharge = 100.0;

} // namespace phre33
