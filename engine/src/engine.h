// One engine instance: its database, the runs of input texts and their outputs.
#pragma once

#include "database.h"
#include "input.h"
#include "equilibrium.h"
#include "refusal.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace phre33 {

/// Switches and outputs of one instance, as the C interface sees them.
struct EngineOutput {
    std::vector<std::string> errors;
    std::vector<Refusal> refusals; // the kinds and figures of errors[i], for the lines that have them
    std::vector<std::string> selected; // line 0 = headings
    std::string log;
    std::string report;

    /// An error line of a refusal: "ERROR: " and its sentence, with its kinds.
    void Refuse(const Refusal& r)
    {
        refusals.resize(errors.size());
        errors.push_back("ERROR: " + r.text);
        refusals.push_back(r);
    }
};

/// A solved state that a run and the store of solved states share; it is not changed once solved.
using SharedState = std::shared_ptr<const SolutionState>;

/// An engine instance: loads a database and runs input texts.
class Engine {
public:
    int LoadDatabase(const std::string& path);
    int LoadDatabaseText(const std::string& text);
    int RunString(const std::string& input);

    EngineOutput out;
    bool reportOn = false;
    bool haveDatabase() const { return loaded_; }

private:
    void RunSimulation(Simulation& sim, Database*& db, Database& local, bool& localUsed,
                       std::map<int, SharedState>& saved);
    void WriteSelected(const Simulation& sim, const Database& db, const SolutionState& s, const char* state,
                       bool react, bool hasReaction);
    void ReportState(const Simulation& sim, const Database& db, const SolutionState& s, const char* what);

    Database db_;
    bool loaded_ = false;
    // the databases with the definitions of recent runs' first simulations, the latest first, reused
    // when they come again: nerix sends one of a few sets with every run (pseudo-phases, a redox buffer)
    struct Definitions {
        std::string key; // the definitions' text
        Database db;
    };
    std::list<Definitions> definitions_;
    bool Lasting(const Database* db) const;
    // states of the solutions speciated with db_ or one of definitions_, by database revision and block:
    // a series of runs (a titration) sends the same solution every time
    std::map<std::string, SharedState> speciated_;
    SelectedOutputDef sel_;
    // the names of sel_ looked up in the database of a revision: master lines of the totals, species of
    // the molalities, phases of the saturation indices
    struct SelectedLookups {
        bool valid = false;
        unsigned long long revision = 0;
        std::vector<std::string> totalNames, molalityNames, siNames;
        std::vector<int> totals, molalities, sis;
    } lookups_;
    bool headingsWritten_ = false;
    bool printOn_ = true; // PRINT -reset of the run so far
    // the scratch room of the instance's solves and selected-output lines
    Workspace workspace_;
    SolverOptions Solving()
    {
        SolverOptions o;
        o.workspace = &workspace_;
        return o;
    }
};

} // namespace phre33
