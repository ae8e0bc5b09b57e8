// The start of a reaction step's solve: the log activities from the mixture as it is, the pre-solve that
// balances them one at a time, the amounts of the phases that hold pH or pe at their targets (found along
// their reactant's curve), and the first amounts of the phases that dissolve into a solution lacking their
// elements.
#include "step_solver.h"

#include "presolve.h"
#include "root_finder.h"

#include <algorithm>
#include <cmath>

namespace phre33::step {

namespace {

// Rounds of the pre-solve in which a phase that holds pH or pe and the totals its reactant shares with
// the solution settle together.
constexpr int kHoldingRounds = 4;
// Saturation index below its target by which a phase dissolved whole in the start must stay: nearer the
// target, whether it dissolves whole is Newton's to find from its initial amount.
constexpr double kWellBelowTarget = 0.5;
// Saturation index above its target that a phase's bound after dissolving whole must pass for the pre-solve
// of that start to be left out: the bound leaves out what complexes and the pH take up.
constexpr double kClearlyNotBelow = 3.0;
// Settling of the pre-solve at each trial amount of a phase that holds pH or pe (log units), and the share
// of the amount moved to which its balance is met: the pre-solve places the log activities no closer than
// that, so the balance at a finer share is noise of the sweeps (a secant step that moves the amount by a
// millionth costs a pre-solve and changes nothing Newton does not take in its stride).
constexpr double kHoldingSettle = 1e-3;
constexpr double kHoldingAmountMet = 1e-3;
// The share of the amount moved to which the balance of the first placing of a holding amount is met: the
// amount only starts Newton, which balances what is left of it in its stride (a secant step that moves the
// amount by a few thousandths costs a pre-solve of several sweeps and saves Newton nothing).
constexpr double kHoldingAmountClose = 1e-2;
// Settling of the pre-solve at each trial amount of that first placing (log units), as the other starts
// settle: the amount it balances is met only to the share above, and the sweeps that would settle the log
// activities ten times closer at each trial move the amount by less than that.
constexpr double kPlacingSettle = 1e-2;
constexpr double kLn10 = 2.302585092994046;
// The amount (mol) at which the pre-solve holds a component that the solution does not hold: none, as far
// as any balance can tell.
constexpr double kVanishing = 1e-30;

} // namespace

void StepSolver::StartFromMixture()
{
    ChemicalSystem& ch = *chem;
    const SolutionState& g = *plan_.main;
    ch.W = plan_.solutions.water;
    ch.mu = std::max(1e-9, g.mu);
    ch.aw = g.aw;
    ch.la[ch.iH] = -g.pH;
    ch.la[ch.iE] = -g.pe;
    ch.la[ch.iW] = std::log10(ch.aw);
    if (ch.iPsi >= 0)
        ch.la[ch.iPsi] = 0.0;
    const int nc = static_cast<int>(ch.comps.size());
    std::vector<char> known(nc, 0);
    // a master species present in a solution of the mixture gives its activity there
    for (int c = 0; c < nc; ++c) {
        const int sp = ch.comps[c].master;
        double best = -HUGE_VAL;
        for (auto& [s, frac] : plan_.mix) {
            if (!s || sp >= static_cast<int>(s->molal.size()) || !(s->molal[sp] > 0) || !(frac > 0))
                continue;
            const double la = std::log10(s->molal[sp] * frac * s->massWater / ch.W) + s->lgamma[sp];
            best = std::max(best, la);
        }
        if (best > -HUGE_VAL) {
            ch.la[c] = best;
            known[c] = 1;
        }
    }
    StartFromSpecies(known);
    // what the additions bring: matched to the amount the solution holds
    for (int c = 0; c < nc; ++c) {
        const double held = eq->Held(c);
        if (!known[c])
            ch.la[c] = std::log10(std::max(held, 1e-30) / ch.W);
    }
    for (int c = 0; c < nc; ++c) {
        const double held = eq->Held(c);
        if (!known[c] && held > 0)
            MatchComponent(*chem, c, held);
    }
}

double StepSolver::ExcessInMixture(size_t k)
{
    SetTotals(1.0);
    fraction_ = 1.0;
    StartFromMixture();
    return eq->Excess(eq->phases[k]);
}

void StepSolver::StartFromSpecies(std::vector<char>& known)
{
    ChemicalSystem& ch = *chem;
    const SolutionState& g = *plan_.main;
    const int nc = static_cast<int>(ch.comps.size());
    // an element present only in other valence states or complexes: its master from its most abundant
    // species through that species' mass action at the solution's pH and pe
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 0; c < nc; ++c) {
            if (known[c])
                continue;
            int bestRow = -1;
            double bestMoles = 0.0;
            for (size_t i = 0; i < ch.rows.size(); ++i) {
                const ChemicalSystem::Row& r = ch.rows[i];
                const double cnt = ch.Atoms(r, c);
                if (cnt == 0.0 || r.kind != SpeciesKind::Aqueous || r.sp >= static_cast<int>(g.molal.size()))
                    continue;
                bool others = true;
                for (int k = r.nuBegin; k < r.nuEnd; ++k) {
                    const int b = ch.nuIndex[k];
                    if (b < nc && b != c && !known[b])
                        others = false;
                }
                double moles = 0.0;
                for (auto& [s, frac] : plan_.mix)
                    if (s && r.sp < static_cast<int>(s->molal.size()))
                        moles += cnt * s->molal[r.sp] * frac * s->massWater;
                if (others && moles > bestMoles) {
                    bestMoles = moles;
                    bestRow = static_cast<int>(i);
                }
            }
            if (bestRow < 0)
                continue;
            const ChemicalSystem::Row& r = ch.rows[bestRow];
            double nuC = 0.0, rest = r.logk;
            for (int k = r.nuBegin; k < r.nuEnd; ++k) {
                const int b = ch.nuIndex[k];
                if (b == c)
                    nuC += ch.nuCoef[k];
                else
                    rest += ch.nuCoef[k] * ch.la[b];
            }
            if (nuC == 0.0)
                continue;
            double laSpecies = -HUGE_VAL;
            for (auto& [s, frac] : plan_.mix)
                if (s && r.sp < static_cast<int>(s->molal.size()) && s->molal[r.sp] > 0 && frac > 0)
                    laSpecies = std::max(laSpecies, std::log10(s->molal[r.sp] * frac * s->massWater / ch.W) +
                                                        s->lgamma[r.sp]);
            ch.la[c] = (laSpecies - rest) / nuC;
            known[c] = 1;
        }
}

double StepSolver::HeldGoal(size_t k) const
{
    const int b = HeldActivity(k);
    if (b < 0)
        return NAN;
    const SaturationTarget& t = eq->targets[eq->phases[k].target];
    double nu = 0.0;
    for (auto& [e, c] : t.reaction.nu)
        if (e == b)
            nu += c;
    return (t.si + t.reaction.logk) / nu;
}

int StepSolver::HeldActivity(size_t k) const
{
    // a phase whose saturation index is the log activity of H+ or of e- alone (a pseudo-phase that fixes
    // pH or pe with its reactant); on an attempt that asks for it, also a phase with something to
    // dissolve whose reaction takes electrons
    const AssemblagePhase& p = eq->phases[k];
    if (!p.usable || eq->inert[k])
        return -1;
    const BasisReaction& r = eq->targets[p.target].reaction;
    if (r.nu.size() == 1 && r.nu[0].second != 0.0)
        return r.nu[0].first == chem->iH || r.nu[0].first == chem->iE ? r.nu[0].first : -1;
    if (redoxPhasesHoldPe_ && p.electrons != 0.0 && p.n0 > p.lo)
        for (auto& [b, c] : r.nu)
            if (b == chem->iE && c != 0.0)
                return b;
    return -1;
}

void StepSolver::PlaceAtTarget(size_t k, int b)
{
    // the log activity of basis entry b at which phase k is at its target, the others as they are
    const SaturationTarget& t = eq->targets[eq->phases[k].target];
    double rest = t.si + t.reaction.logk, nu = 0.0;
    for (auto& [e, c] : t.reaction.nu)
        if (e == b)
            nu += c;
        else
            rest -= c * chem->la[e];
    chem->la[b] = rest / nu;
}

double StepSolver::BalancingAmount(size_t k, bool electrons) const
{
    // what phase k must hold for the electrons (or H - 2 O) to balance with the species and the other
    // phases as they are
    const ChemicalSystem& ch = *chem;
    double rest = electrons ? eq->totalElectrons : eq->totalHExcess;
    for (size_t i = 0; i < ch.rows.size(); ++i) {
        const ChemicalSystem::Row& r = ch.rows[i];
        rest -= (electrons ? r.electrons : r.hExcess) * ch.m[i] * (r.kind == SpeciesKind::Exchange ? 1.0 : ch.W);
    }
    for (size_t j = 0; j < eq->phases.size(); ++j) {
        const AssemblagePhase& p = eq->phases[j];
        if (j != k)
            rest -= p.n * (electrons ? p.electrons : p.hExcess);
    }
    const AssemblagePhase& p = eq->phases[k];
    return rest / (electrons ? p.electrons : p.hExcess);
}

void StepSolver::BalancePreSolve(int sweeps, double resolution, double settle)
{
    // the components matched to what the solution holds, pe and pH to the electrons and H - 2 O the
    // phases leave over; a phase that holds pH or pe keeps its activity at the target
    for (size_t k = 0; k < holds_.size(); ++k)
        if (holds_[k])
            PlaceAtTarget(k, HeldActivity(k));
    PreSolveTargets t;
    t.resolution = resolution;
    // (a component the solution does not hold, an element of a reservoir none of which has dissolved, is
    // held at a vanishing amount: left alone, its species would follow its master's start through every
    // move of pe and pH, and a reduced one among them, N2 of a nitrate master at 10^-30 in a water at pe
    // -3.5, stands at 10^130 mol and carries the electrons of the water)
    for (size_t c = 0; c < chem->comps.size(); ++c)
        t.amounts.push_back(std::max(eq->Held(static_cast<int>(c)), kVanishing));
    double electrons = eq->totalElectrons, hExcess = eq->totalHExcess;
    for (const AssemblagePhase& p : eq->phases) {
        electrons -= p.n * p.electrons;
        hExcess -= p.n * p.hExcess;
    }
    // pH and pe balanced together only in a step without a target of pH or pe: such a step follows its
    // reagent's titration curve, each dose from the one before, and a start that balances pe anew for each
    // trial pH may land on another root where that curve folds (the polysulfides of a sulfide water)
    t.coupled = std::all_of(pinned.begin(), pinned.end(), [](double n) { return std::isnan(n); });
    for (size_t k = 0; k < eq->phases.size() && t.coupled; ++k)
        t.coupled = HeldActivity(k) < 0;
    // pe, then pH, then pe again: the redox state follows a pH that an acid or base moved far. pH balances
    // the protons less the electrons: O2 and H2 carry as many of each, and where they hold the electrons
    // (oxygen or hydrogen dissolved by the mole) the protons alone would only move them back and forth
    // with pe, the acids and bases of the water out of sight. In a step without a target, whose pH
    // balance hardly depends on pe for that reason, the first pe balance is left out: it would place pe
    // at the start's pH, and the one after the pH balance moves it again (a water whose pe was given,
    // far from its redox couples, and a base: pe up by nine units and back by four)
    if (!held_[chem->iE] && !t.coupled)
        t.balances.push_back({chem->iE, Quantity::Electrons, electrons});
    if (!held_[chem->iH])
        t.balances.push_back({chem->iH, Quantity::ProtonsLessElectrons, hExcess - electrons});
    if (!held_[chem->iE])
        t.balances.push_back({chem->iE, Quantity::Electrons, electrons});
    // (a step that holds a target with a reactant keeps the search on the quantity compressed by asinh: its
    // start decides on which side of a fold of the reactant's curve Newton lands, and the verdicts on its
    // doses were built with that search)
    t.onLogRatio = t.coupled;
    phre33::PreSolve(*chem, t, sweeps, settle);
    chem->ComputeMolalities();
}

StepSolver::Holding StepSolver::PlaceHoldingAmount(size_t k, int sweeps, double resolution)
{
    // The amount of a phase that holds pH or pe is where the balance of protons (or electrons) is met
    // with the activity at the target and the solution holding what the phase leaves: each trial amount
    // brings the reactant's elements into the solution (an acid's sulfate, a base's ammonia), so the
    // balance is a function of the amount, nearly linear at a fixed pH: secant steps, bracketed once the
    // sign changes. The first step is the amount the balance asks for with the species as they are.
    // Where these steps leave the phase's bounds, the titration curve decides (TitrateHoldingAmount).
    AssemblagePhase& p = eq->phases[k];
    const bool pe = HeldActivity(k) == chem->iE;
    const double n0 = p.n;
    const double nMax = HoldingMaximum(k), nMin = p.lo;
    auto h = [&](double n) {
        p.n = n;
        BalancePreSolve(sweeps, resolution, kPlacingSettle);
        return BalancingAmount(k, pe) - n;
    };
    const double h0 = h(n0);
    if (!std::isfinite(h0))
        return TitrateHoldingAmount(k, n0, sweeps, resolution);
    if (std::fabs(h0) <= 1e-21)
        return Holding::Placed;
    // first trial: the amount the balance asks for, up to the bound it passes; from that bound, as far
    // the other way
    double x1 = std::clamp(n0 + h0, nMin, nMax);
    if (x1 == n0)
        x1 = std::clamp(n0 - h0, nMin, nMax);
    if (x1 == n0)
        return TitrateHoldingAmount(k, n0, sweeps, resolution);
    // extrapolating toward the root no further than ten times the last step, within bounds
    RootPolicy policy;
    policy.fAbs = 1e-21;
    policy.fPerStep = kHoldingAmountClose;
    policy.origin = n0;
    policy.xRel = 1e-8;
    policy.maxSteps = 40;
    policy.extrapolation = 10.0;
    const RootSearch r = SeekRoot(h, n0, h0, x1, nMin, nMax, policy);
    if (r.outcome == RootSearch::Outcome::Failed || r.outcome == RootSearch::Outcome::Unbracketed)
        return TitrateHoldingAmount(k, n0, sweeps, resolution);
    if (r.outcome == RootSearch::Outcome::Closed)
        h(r.Better().x);
    return Holding::Placed;
}

double StepSolver::HoldingMaximum(size_t k) const
{
    // what a holding phase may come to hold: no more of its reactant can be taken out of the solution
    // than the system holds of each of the reactant's elements
    const AssemblagePhase& p = eq->phases[k];
    double nMax = p.hi;
    bool bounded = false;
    for (auto& [c, cnt] : p.comp)
        if (cnt > 0) {
            nMax = std::min(nMax, p.n + std::max(eq->Held(c), 0.0) / cnt);
            bounded = true;
        }
    if (!bounded && !std::isfinite(nMax))
        nMax = p.n + std::max(1.0, p.n);
    return nMax;
}

StepSolver::Holding StepSolver::TitrateHoldingAmount(size_t k, double n0, int sweeps, double resolution)
{
    // The titration curve of the reactant: pH (or pe) balanced as any other with the phase at a trial
    // amount, which moves it monotonically toward the target or away from it. The reactant dissolved
    // whole and the target still beyond: it runs out (the phase stays at its lower bound); taken out as
    // far as the system allows and the target still beyond: out of reach. Otherwise the amount between,
    // found on the log of the amount dissolved or taken out.
    AssemblagePhase& p = eq->phases[k];
    const int b = HeldActivity(k);
    const double goal = HeldGoal(k);
    held_[b] = 0;
    holds_[k] = 0;
    p.n = n0;
    const double nMax = HoldingMaximum(k), nMin = p.lo;
    auto phi = [&](double n) {
        p.n = n;
        BalancePreSolve(sweeps, resolution, kHoldingSettle);
        return chem->la[b] - goal;
    };
    const double f0 = phi(n0);
    if (!std::isfinite(f0))
        return Holding::OutOfReach;
    if (std::fabs(f0) < 1e-9) {
        holds_[k] = 1;
        held_[b] = 1;
        return Holding::Placed;
    }
    // the side of the root: the reactant dissolved, or taken out
    double bound = 0.0, fBound = 0.0;
    bool found = false;
    for (const double end : {nMin, nMax}) {
        if (!(std::fabs(end - n0) > 0) || !std::isfinite(end))
            continue;
        const double f = phi(end);
        if (std::isfinite(f) && (f > 0) != (f0 > 0)) {
            bound = end;
            fBound = f;
            found = true;
            break;
        }
        if (end == nMin && std::isfinite(f) && std::fabs(f) < std::fabs(f0) && !(nMax > n0)) {
            // dissolving moves toward the target, and nothing can be taken out: it runs out
            phi(nMin);
            return Holding::Exhausted;
        }
        if (end == nMin && std::isfinite(f) && std::fabs(f) < std::fabs(f0)) {
            bound = end;
            fBound = f; // remembered: the reactant runs out unless taking it out reaches the target
        }
    }
    if (!found) {
        if (bound == nMin && fBound != 0.0) {
            phi(nMin);
            return Holding::Exhausted;
        }
        p.n = n0;
        BalancePreSolve(sweeps, resolution, 1e-2);
        return Holding::OutOfReach;
    }
    // on log10 of the amount moved, from 1e-13 of the room to the bound
    const double room = std::fabs(bound - n0), dir = bound > n0 ? 1.0 : -1.0;
    auto at = [&](double lx) { return phi(n0 + dir * std::pow(10.0, lx)); };
    const double a = std::log10(room) - 13.0, fa = at(a);
    if ((fa > 0) == (fBound > 0)) {
        // the whole room is needed up to a hair: take the bound
        phi(bound);
    } else {
        // (the pre-solve settles the held log activity no closer than kHoldingSettle, nor the amount closer
        // than that share)
        RootPolicy policy;
        policy.fAbs = kHoldingSettle;
        policy.xAbs = kHoldingAmountMet / kLn10;
        policy.maxSteps = 60;
        const RootSearch r = FindRoot(at, a, fa, std::log10(room), fBound, policy);
        const double lx = r.outcome == RootSearch::Outcome::Root ? r.last.x : 0.5 * (r.lo.x + r.hi.x);
        p.n = n0 + dir * std::pow(10.0, lx);
    }
    holds_[k] = 1;
    held_[b] = 1;
    BalancePreSolve(sweeps, resolution, kHoldingSettle);
    return Holding::Placed;
}

void StepSolver::PreSolve(int sweeps, double resolution)
{
    // A phase that holds pH or pe (Fix_H, Fix_e) places its activity at the target from the start, and
    // its amount is the one that balances the protons or electrons with the solution holding what the
    // phase leaves (PlaceHoldingAmount): balancing pe or pH with the phase at its initial amount would
    // start Newton from a state far from the one the target brings (nitrate that a fixed pe turns to
    // nitrogen), and the mass balances cannot follow a step of pe that size. Where no amount within the
    // phase's bounds balances, the phase stays at the bound and its pH or pe is balanced as any other.
    holds_.assign(eq->phases.size(), 0);
    held_.assign(chem->BasisSize(), 0);
    redoxPlaced_ = true;
    // (where several phases with something to dissolve take electrons, the one that can give or take the
    // most of them places pe: an O2(g) reservoir against a trace of pyrite)
    std::vector<size_t> order(eq->phases.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    auto capacity = [&](size_t k) { return eq->holding[k] ? HUGE_VAL : eq->phases[k].ElectronCapacity(); };
    if (redoxPhasesHoldPe_)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return capacity(a) > capacity(b); });
    for (size_t k : order) {
        const int b = HeldActivity(k);
        if (b < 0 || held_[b] || (k < pinned.size() && !std::isnan(pinned[k])))
            continue;
        // a reactant that brings no protons (electrons) of its own moves pH (pe) only through the
        // species it forms (FeCl3 through the hydroxo complexes of iron): Newton places its amount
        const AssemblagePhase& p = eq->phases[k];
        if ((b == chem->iE ? p.electrons : p.hExcess) == 0.0)
            continue;
        holds_[k] = 1;
        held_[b] = 1;
    }
    if (!trustTitration) {
        holds_.assign(eq->phases.size(), 0);
        held_.assign(chem->BasisSize(), 0);
    }
    const int holding = static_cast<int>(std::count(holds_.begin(), holds_.end(), 1));
    if (holding == 0) {
        BalancePreSolve(sweeps, resolution, 1e-2);
        return;
    }
    const int inner = std::max(sweeps, 6);
    // Two holding phases (pH and pe fixed together) settle in turns. What the titration of one says while
    // the other holds its activity is only as good as that target: a pe held where its reactant cannot
    // bring it (oxygen beyond what a hot water holds) drags the pH with it, and the base that would reach
    // the pH seems to run out. Such a verdict is tried again in the next round; the last one counts.
    const std::vector<char> holding0 = holds_;
    std::vector<Holding> verdict(eq->phases.size(), Holding::Placed);
    std::vector<char> again(eq->phases.size(), 0);
    for (int round = 0; round < (holding > 1 ? kHoldingRounds : 1); ++round)
        for (size_t k = 0; k < eq->phases.size(); ++k) {
            if (!holding0[k] || (!holds_[k] && !again[k]))
                continue;
            if (!holds_[k])
                eq->phases[k].n = eq->phases[k].n0; // tried again from the start
            const int b = HeldActivity(k);
            holds_[k] = 1;
            held_[b] = 1;
            again[k] = 0;
            for (size_t j = 0; j < holds_.size(); ++j)
                again[k] = again[k] || (j != k && holds_[j]);
            verdict[k] = PlaceHoldingAmount(k, inner, resolution);
            if (verdict[k] == Holding::Placed)
                continue;
            holds_[k] = 0;
            held_[b] = 0;
            BalancePreSolve(sweeps, resolution, 1e-2);
        }
    // (a mineral that holds pe for an attempt only places the start: where it stands is Newton's to say)
    for (size_t k = 0; k < eq->phases.size(); ++k) {
        if (!eq->holding[k]) {
            redoxPlaced_ = redoxPlaced_ && (!holding0[k] || verdict[k] == Holding::Placed);
            continue;
        }
        if (verdict[k] == Holding::OutOfReach)
            outOfReach = static_cast<int>(k); // it would have to be taken out beyond what is there
        else if (verdict[k] == Holding::Exhausted && fraction_ == 1.0) {
            // (with a part of the additions only, it runs out of that part)
            eq->exhausted[k] = 1;
            runsOut = static_cast<int>(k);
        }
    }
}

void StepSolver::EstimateDissolution(size_t k)
{
    // a phase that brings an element the solution lacks dissolves until it reaches its target or is gone:
    // the amount x is found on log10 x, with the new elements matched to what x brings
    AssemblagePhase& p = eq->phases[k];
    const double room = p.n - p.lo;
    if (!(room > 0))
        return;
    std::vector<int> fresh;
    for (auto& [c, cnt] : p.comp)
        if (cnt > 0 && eq->Held(c) <= 1e-30 * std::max(1.0, chem->comps[c].total))
            fresh.push_back(c);
    if (fresh.empty())
        return;
    const double n0 = p.n;
    auto excessAt = [&](double lx) {
        p.n = n0 - std::pow(10.0, lx);
        for (int c : fresh)
            MatchComponent(*chem, c, eq->Held(c));
        chem->ComputeMolalities();
        return eq->Excess(p);
    };
    const double hiLx = std::log10(room);
    const double e = excessAt(hiLx);
    if (e <= 0.0)
        return; // it dissolves completely: the assemblage takes it out
    // what the phase holds less by a fraction below the precision of its amount is no change of it
    const double loLx = hiLx - 13.0, eLo = excessAt(loLx);
    if (eLo > 0.0)
        return;
    RootPolicy policy;
    policy.xAbs = 0.01;
    policy.maxSteps = 40;
    const RootSearch r = FindRoot(excessAt, loLx, eLo, hiLx, e, policy);
    // the amount on the side below the target
    excessAt(r.outcome == RootSearch::Outcome::Root ? r.last.x : r.lo.f <= 0 ? r.lo.x : r.hi.x);
}

void StepSolver::DissolveWhole(size_t k, int sweeps, double resolution)
{
    // a phase below its target even with all it may give up in the solution (lime against a pH that a
    // reagent holds, a gas that a reduced water takes up whole) starts dissolved: from its initial amount,
    // Newton would take the solution through states that hold it at its target with activities of millions
    // (a phase that holds a target with a reagent adds the reagent: how much, the target says)
    AssemblagePhase& p = eq->phases[k];
    if (eq->holding[k] || !plan_.phases[k].in->alternative.empty() || !(p.n > p.lo) || !(eq->Excess(p) < 0))
        return;
    // a bound first, without a pre-solve: what it gives up raises the activity of each of its components by
    // about the growth of the component's amount in the solution; where that raises its saturation index
    // past the margin by far (ten moles of calcite against a millimole of calcium), it does not start
    // dissolved whole
    double rise = 0.0;
    for (auto& [b, nu] : eq->targets[p.target].reaction.nu) {
        if (b >= static_cast<int>(chem->comps.size()) || nu <= 0.0)
            continue;
        double atoms = 0.0;
        for (auto& [c, cnt] : p.comp)
            if (c == b)
                atoms += cnt;
        const double held = eq->Held(b);
        if (atoms > 0.0 && held > 0.0)
            rise += nu * std::log10((held + (p.n - p.lo) * atoms) / held);
    }
    if (eq->Excess(p) + rise > kClearlyNotBelow)
        return;
    const State kept = Save();
    p.n = p.lo;
    BalancePreSolve(sweeps, resolution, 1e-2);
    if (!(eq->Excess(p) < -kWellBelowTarget))
        Restore(kept);
}

} // namespace phre33::step
