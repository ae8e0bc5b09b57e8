// One engine instance: its database, the runs of input texts and their outputs.
#pragma once

#include "database.h"
#include "input.h"
#include "equilibrium.h"

#include <map>
#include <string>
#include <vector>

namespace phre33 {

/// Switches and outputs of one instance, as the C interface sees them.
struct EngineOutput {
    std::vector<std::string> errors;
    std::vector<std::string> selected; // line 0 = headings
    std::string log;
    std::string report;
};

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
                       std::map<int, SolutionState>& saved);
    void WriteSelected(const Simulation& sim, const Database& db, const SolutionState& s, const char* state,
                       bool react, bool hasReaction);
    void ReportState(const Simulation& sim, const Database& db, const SolutionState& s, const char* what);

    Database db_;
    bool loaded_ = false;
    // the database with the definitions of the last run's first simulation, reused when they repeat
    std::string cacheKey_;
    Database cacheDb_;
    bool cacheValid_ = false;
    // states of the solutions speciated with db_ or cacheDb_, by database generation and block: a series
    // of runs (a titration) sends the same solution every time
    std::map<std::string, SolutionState> speciated_;
    unsigned generation_ = 0; // of db_ and cacheDb_: changes whenever either changes
    SelectedOutputDef sel_;
    // the names of sel_ looked up in the database of a revision: master lines of the totals, species of
    // the molalities, phases of the saturation indices
    struct SelectedLookups {
        bool valid = false;
        unsigned long long revision = 0;
        std::vector<int> totals, molalities, sis;
    } lookups_;
    StepMemory lastStep_; // the last reaction step solved, where the next step of a titration starts
    bool headingsWritten_ = false;
    bool printOn_ = true; // PRINT -reset of the run so far
};

} // namespace phre33
