// The keyword input of a run, read into plain data.
#pragma once

#include "phre33.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace phre33 {

/// One element line of a SOLUTION block.
struct SolutionEntry {
    std::string name;   // as written ("Fe(+3)")
    std::string key;    // normalized ("Fe(3)")
    double value = 0.0; // in the block's units
    bool charge = false;
    std::string phase;
    double si = 0.0;
    std::string as;
    double gfw = 0.0;
    int line = 0;
};

/// A SOLUTION block.
struct SolutionInput {
    int number = 1;
    std::string description;
    std::string units = "mmol/kgw";
    double tempC = 25.0;
    double pH = 7.0;
    double pe = 4.0;
    std::string pePhase; // pe fixed by a phase at a saturation index
    double peSI = 0.0;
    std::string redox;   // "Fe(2)/Fe(3)": the couple whose pe distributes the redox states
    double water = 1.0;  // kg
    bool pHCharge = false;
    std::string pHPhase;
    double pHSI = 0.0;
    bool hasAlkalinity = false;
    double alkalinity = 0.0;
    std::string alkalinityAs;
    double alkalinityGfw = 0.0; // g per equivalent, when given
    double density = 1.0;
    std::vector<SolutionEntry> entries;
    /// The block as read (its lines without comments): what its speciation depends on besides the database.
    std::string source;
};

/// One line of EQUILIBRIUM_PHASES.
struct EquilibriumPhaseInput {
    std::string name;
    double si = 0.0;
    double amount = 10.0;
    std::string alternative;
    bool dissolveOnly = false;
    bool precipitateOnly = false;
    int line = 0;
};

/// EXCHANGE or SURFACE line: a name and an amount (moles), surface extras.
struct SiteInput {
    std::string name;
    double amount = 0.0;
    double area = 0.0;
    double mass = 0.0;
};

/// Which columns SELECTED_OUTPUT asks for.
struct SelectedOutputDef {
    bool defined = false;
    bool highPrecision = false;
    // the identifier columns written, by phre33_selected_column
    std::array<bool, PHRE33_COL_COUNT> on = {
#define PHRE33_COLUMN_ON(id, heading, option, byDefault) byDefault != 0,
        PHRE33_SELECTED_COLUMNS(PHRE33_COLUMN_ON)
#undef PHRE33_COLUMN_ON
    };
    std::vector<std::string> totals, molalities, phases, sis;
};

/// One simulation: everything up to END.
struct Simulation {
    int number = 0;
    std::string title;
    bool printReset = false;
    bool printSet = false;
    std::vector<SolutionInput> solutions;
    bool hasMix = false;
    int mixNumber = 1;
    std::vector<std::pair<int, double>> mix;
    int useSolution = -1; // USE solution n: the reaction step starts from solution n as it was left
    bool hasReaction = false;
    std::vector<std::pair<std::string, double>> reaction;
    bool hasEquilibriumPhases = false;
    std::vector<EquilibriumPhaseInput> equilibriumPhases;
    bool hasExchange = false;
    std::vector<SiteInput> exchange;
    bool hasSurface = false;
    std::vector<SiteInput> surface;
    SelectedOutputDef selected;
    // definition blocks in order: keyword and its lines
    std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> definitions;
    std::vector<std::string> errors;
};

/// Reads a whole input text into simulations; errors name the line.
std::vector<Simulation> ReadInput(const std::string& text, std::vector<std::string>& errors);

} // namespace phre33
