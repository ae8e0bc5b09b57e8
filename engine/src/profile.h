// Where the time of the solves goes, for the benchmark: the parts of a speciation or a reaction step
// timed apart. Off unless switched on; a part entered inside another is counted for itself only.
#pragma once

#include <chrono>

namespace phre33 {

enum class SolvePart {
    Species,  // the species list of a system built (or taken from the database's store)
    PreSolve, // the approach before Newton: balances one at a time, a phase's first amount
    Newton,   // the Newton solve
    Other,    // the rest of a speciation or reaction step: the basis, the equations, checks of the result
};

struct SolveProfile {
    static constexpr int kParts = 4;
    bool on = false;
    double ms[kParts] = {};
    long entered[kParts] = {};
    long speciesBuilt = 0;  // species lists built
    long speciesReused = 0; // species lists taken from the store
    void Clear()
    {
        const bool was = on;
        *this = SolveProfile{};
        on = was;
    }
    // the part running now and since when
    int current = -1;
    std::chrono::steady_clock::time_point since;
};

inline thread_local SolveProfile solveProfile;

/// Counts the time from here to the end of the scope to one part (less what nested parts take).
class ProfileScope {
public:
    explicit ProfileScope(SolvePart part)
    {
        SolveProfile& p = solveProfile;
        if (!p.on)
            return;
        active_ = true;
        const auto now = std::chrono::steady_clock::now();
        if (p.current >= 0)
            p.ms[p.current] += std::chrono::duration<double, std::milli>(now - p.since).count();
        outer_ = p.current;
        p.current = static_cast<int>(part);
        ++p.entered[p.current];
        p.since = now;
    }
    ~ProfileScope()
    {
        if (!active_)
            return;
        SolveProfile& p = solveProfile;
        const auto now = std::chrono::steady_clock::now();
        if (p.current >= 0)
            p.ms[p.current] += std::chrono::duration<double, std::milli>(now - p.since).count();
        p.current = outer_;
        p.since = now;
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool active_ = false;
    int outer_ = -1;
};

} // namespace phre33
