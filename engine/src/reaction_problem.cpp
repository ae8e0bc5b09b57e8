// The phases of a reaction step's assemblage joining and leaving between the iterations of its solve.
#include "reaction_problem.h"

#include <algorithm>
#include <cmath>

namespace phre33::step {

namespace {

// Saturation index beyond its target at which a phase out of the assemblage joins it.
constexpr double kJoinMargin = 1e-9;
// Saturation index beyond its target at which a phase out of the assemblage makes a result wrong.
constexpr double kSettledMargin = 1e-6;
// Times a phase may join or leave in one solve before it is held where it is.
constexpr int kMaxToggles = 8;

} // namespace

bool ReactionProblem::WantsIn(size_t k) const
{
    const AssemblagePhase& p = phases[k];
    if (p.active || !p.usable || inert[k] || exhausted[k] || toggles[k] > kMaxToggles)
        return false;
    const double d = Excess(p);
    return (d > kJoinMargin && p.n < p.hi) || (d < -kJoinMargin && p.n > p.lo);
}

bool ReactionProblem::Unsettled(size_t k) const
{
    const AssemblagePhase& p = phases[k];
    if (p.active || !p.usable || inert[k] || exhausted[k])
        return false;
    const double d = Excess(p);
    return (d > kSettledMargin && p.n < p.hi) || (d < -kSettledMargin && p.n > p.lo);
}

bool ReactionProblem::Adjust(bool solved)
{
    // an amount that left its bounds: the phase leaves at the bound (dissolved, or grown to its limit)
    bool changed = false;
    for (size_t k = 0; k < phases.size(); ++k) {
        AssemblagePhase& p = phases[k];
        if (!p.active)
            continue;
        if ((p.n < p.lo || p.n > p.hi) && (solved || !leaveOnlyWhenSolved)) {
            // a phase that holds pH or pe and runs out: a reactant that lowers the saturation index
            // (a base for Fix_H, oxygen for Fix_e) leaves it short of its target with the index above
            // it, which alone would call it back in to grow, again and again
            if (p.n < p.lo && exhaustOnLeave && holding[k])
                exhausted[k] = 1;
            p.n = p.n < p.lo ? p.lo : p.hi;
            p.active = false;
            ++toggles[k];
            Left(k);
            changed = true;
        }
    }
    if (!changed && solved) {
        // the phase furthest from its target joins; one that left and is back at the very state it
        // joined at before would only go round the same way again: it stays out
        std::vector<double> state;
        int best = -1;
        double worst = 0.0;
        for (size_t k = 0; k < phases.size(); ++k)
            if (WantsIn(k) && std::fabs(Excess(phases[k])) > worst) {
                if (k < joinedAt_.size() && !joinedAt_[k].empty()) {
                    if (state.empty())
                        state = Snapshot();
                    if (Same(state, joinedAt_[k])) {
                        toggles[k] = kMaxToggles + 1;
                        continue;
                    }
                }
                worst = std::fabs(Excess(phases[k]));
                best = static_cast<int>(k);
            }
        if (best >= 0) {
            joining_.resize(phases.size());
            joining_[best] = state.empty() ? Snapshot() : state;
            phases[best].active = true;
            ++toggles[best];
            changed = true;
        }
    }
    if (changed)
        Arrange();
    return changed;
}

bool ReactionProblem::Singular(int unknown)
{
    const Unknown& u = UnknownAt(unknown);
    if (u.kind != UnknownKind::PhaseAmount)
        return false;
    const AssemblagePhase& hit = phases[u.phase];
    int leave = u.phase;
    double lowest = HUGE_VAL;
    for (size_t k = 0; k < phases.size(); ++k) {
        const AssemblagePhase& p = phases[k];
        if (!p.active || !Shares(p, hit))
            continue;
        double norm = 0.0;
        for (auto& [b, c] : targets[p.target].reaction.nu)
            if (b < static_cast<int>(chem.comps.size()))
                norm += std::fabs(c);
        const double stability = Excess(p) / std::max(norm, 1.0);
        if (stability < lowest) {
            lowest = stability;
            leave = static_cast<int>(k);
        }
    }
    AssemblagePhase& p = phases[leave];
    p.active = false;
    p.n = p.lo;
    ++toggles[leave];
    Left(static_cast<size_t>(leave));
    Arrange();
    return true;
}

std::vector<double> ReactionProblem::Snapshot() const
{
    std::vector<double> s(static_cast<size_t>(Size()));
    Get(s.data());
    for (const AssemblagePhase& p : phases) {
        s.push_back(p.n);
        s.push_back(p.active ? 1.0 : 0.0);
    }
    s.push_back(options.maxLogStep); // the steps from it
    return s;
}

void ReactionProblem::Left(size_t k)
{
    joinedAt_.resize(phases.size());
    joining_.resize(phases.size());
    joinedAt_[k] = std::move(joining_[k]);
    joining_[k].clear();
}

void ReactionProblem::ResetToggles(size_t k)
{
    toggles[k] = 0;
    if (k < joinedAt_.size())
        joinedAt_[k].clear();
    if (k < joining_.size())
        joining_[k].clear();
}

bool ReactionProblem::Same(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-8 * std::max(std::fabs(a[i]), std::fabs(b[i])) + 1e-15))
            return false;
    return true;
}

bool ReactionProblem::Shares(const AssemblagePhase& a, const AssemblagePhase& b)
{
    for (auto& [ca, na] : a.comp)
        for (auto& [cb, nb] : b.comp)
            if (ca == cb && na != 0 && nb != 0)
                return true;
    return false;
}

} // namespace phre33::step
