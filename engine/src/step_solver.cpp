// The solve of one state of a reaction step: the system and its equations built from the plan, the totals
// of a fraction of the additions, Newton from a fresh start or from a kept state, and the balances of the
// result checked.
#include "step_solver.h"

#include "diagnose.h"
#include "newton.h"
#include "presolve.h"
#include "profile.h"
#include "water.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace phre33::step {

namespace {

// Relative error of a balance of the final state beyond which the result is refused.
constexpr double kConservationTolerance = 1e-8;

} // namespace

bool StepSolver::Build(Refusal& error)
{
    SystemContent total = plan_.solutions;
    total.Add(plan_.added, 1.0);
    for (auto& [b, t] : total.elements) {
        if (t < -1e-12 * std::max(1.0, std::fabs(plan_.InMixture(b)))) {
            error = diagnose::RemovesMore(b);
            return false;
        }
        if (t > 1e-30)
            bases_.push_back(b);
    }
    chem = std::make_unique<ChemicalSystem>(db_, plan_.tempC);
    chem->comps.reserve(bases_.size());
    for (auto& b : bases_) {
        const int mi = db_.BaseMaster(b);
        if (mi < 0 || db_.masters[mi].sp < 0)
            continue;
        Component c;
        c.master = db_.masters[mi].sp;
        c.base = b;
        c.wholeElement = true;
        c.name = b;
        chem->AddComponent(c);
    }
    chem->CloseBasis(plan_.surfaceArea > 0);
    ContentByComponent();
    eq = std::make_unique<ReactionProblem>(*chem, opt_);
    eq->surfaceArea = plan_.surfaceArea;
    SetTotals(1.0);
    chem->BuildSpecies(true);
    BuildPhases();
    BuildEquations();
    return true;
}

void StepSolver::BuildPhases()
{
    const size_t np = plan_.phases.size();
    eq->targets.reserve(np);
    eq->phases.reserve(np);
    eq->inert.reserve(np);
    eq->holding.reserve(np);
    for (const PhasePlan& pp : plan_.phases) {
        AssemblagePhase a;
        a.name = pp.in->name;
        SaturationTarget t;
        t.name = pp.in->name;
        t.si = pp.in->si;
        a.usable = chem->ExpressPhase(pp.phase, t.reaction);
        eq->targets.push_back(std::move(t));
        a.target = static_cast<int>(eq->targets.size()) - 1;
        for (auto& [b, n] : pp.comp.elements) {
            const int c = chem->ComponentOfBase(b);
            if (c >= 0)
                a.comp.emplace_back(c, n);
            else if (n != 0.0)
                a.usable = false;
        }
        a.hExcess = pp.comp.hExcess;
        a.electrons = pp.comp.electrons;
        a.oxygen = pp.comp.oxygen;
        a.n0 = std::max(0.0, pp.in->amount);
        a.lo = pp.in->precipitateOnly ? a.n0 : 0.0;
        a.hi = pp.in->dissolveOnly ? a.n0 : HUGE_VAL;
        a.n = pp.inert ? 0.0 : a.n0;
        eq->phases.push_back(std::move(a));
        eq->inert.push_back(pp.inert);
    }
    eq->toggles.assign(eq->phases.size(), 0);
    eq->exhausted.assign(eq->phases.size(), 0);
    // (no attempt has asked the redox phases to hold pe yet: these are the pseudo-phases)
    for (size_t k = 0; k < eq->phases.size(); ++k)
        eq->holding.push_back(HeldActivity(k) >= 0);
}

void StepSolver::BuildEquations()
{
    for (size_t c = 0; c < chem->comps.size(); ++c) {
        eq->unknowns.push_back({UnknownKind::LogActivity, static_cast<int>(c), -1});
        eq->equations.push_back({EquationKind::MassBalance, static_cast<int>(c), -1});
    }
    eq->unknowns.push_back({UnknownKind::LogActivity, chem->iH, -1});
    eq->equations.push_back({EquationKind::HydrogenBalance, -1, -1});
    eq->unknowns.push_back({UnknownKind::LogActivity, chem->iE, -1});
    eq->equations.push_back({EquationKind::ElectronBalance, -1, -1});
    eq->unknowns.push_back({UnknownKind::WaterMass, -1, -1});
    eq->equations.push_back({EquationKind::WaterBalance, -1, -1});
    eq->unknowns.push_back({UnknownKind::IonicStrength, -1, -1});
    eq->equations.push_back({EquationKind::IonicStrength, -1, -1});
    eq->unknowns.push_back({UnknownKind::WaterActivity, -1, -1});
    eq->equations.push_back({EquationKind::WaterActivity, -1, -1});
    if (chem->iPsi >= 0) {
        eq->unknowns.push_back({UnknownKind::LogActivity, chem->iPsi, -1});
        eq->equations.push_back({EquationKind::SurfaceCharge, -1, -1});
    }
    eq->Prepare();
}

void StepSolver::ContentByComponent()
{
    const size_t nc = chem->comps.size();
    // (what a content holds of an element, none where it is not named)
    const auto of = [](const SystemContent& content, const std::string& b) {
        const auto it = content.elements.find(b);
        return it == content.elements.end() ? 0.0 : it->second;
    };
    mixtureOf_.assign(nc, 0.0);
    addedOf_.assign(nc, 0.0);
    inAdded_.assign(nc, 0);
    phasesOf_.assign(nc, 0.0);
    for (size_t c = 0; c < nc; ++c) {
        const std::string& b = chem->comps[c].base;
        mixtureOf_[c] = of(plan_.solutions, b);
        addedOf_[c] = of(plan_.added, b);
        inAdded_[c] = plan_.added.elements.count(b) ? 1 : 0;
        phasesOf_[c] = of(phaseAmounts_, b);
    }
    // the electrons' sources: each content's elements that have a component, in the content's order
    for (auto [content, comp] : {std::pair {&plan_.solutions, &mixtureComp_}, std::pair {&plan_.added, &addedComp_},
                                 std::pair {static_cast<const SystemContent*>(&phaseAmounts_), &phasesComp_}}) {
        comp->clear();
        for (auto& [b, n] : content->elements)
            if (const int c = chem->ComponentOfBase(b); c >= 0)
                comp->emplace_back(c, n);
    }
}

void StepSolver::SetTotals(double f)
{
    if (reactantsAlone_) {
        // the mixture's amount, the phases' whole amounts and f times the reactants' (the additions less the
        // phases' amounts)
        for (size_t c = 0; c < chem->comps.size(); ++c)
            chem->comps[c].total = std::max(0.0, mixtureOf_[c] + f * addedOf_[c] + (1.0 - f) * phasesOf_[c]);
        const SystemContent &mix = plan_.solutions, &add = plan_.added, &ph = phaseAmounts_;
        eq->totalHExcess = mix.hExcess + f * add.hExcess + (1.0 - f) * ph.hExcess;
        eq->totalElectrons = mix.electrons + f * add.electrons + (1.0 - f) * ph.electrons;
        eq->totalOxygen = mix.oxygen + f * add.oxygen + (1.0 - f) * ph.oxygen;
        eq->electronSources.resize(3);
        eq->electronSources[0] = {1.0, mix.electrons, mixtureComp_};
        eq->electronSources[1] = {f, add.electrons, addedComp_};
        eq->electronSources[2] = {1.0 - f, ph.electrons, phasesComp_};
        return;
    }
    // (the mixture's amount plus f times the additions', as SystemContent::Add sums them)
    for (size_t c = 0; c < chem->comps.size(); ++c)
        chem->comps[c].total = std::max(0.0, inAdded_[c] ? mixtureOf_[c] + f * addedOf_[c] : mixtureOf_[c]);
    eq->totalHExcess = plan_.solutions.hExcess + f * plan_.added.hExcess;
    eq->totalElectrons = plan_.solutions.electrons + f * plan_.added.electrons;
    eq->totalOxygen = plan_.solutions.oxygen + f * plan_.added.oxygen;
    // the mixture's and the additions' (sources a pinned phase added after them go)
    eq->electronSources.resize(2);
    EquationSystem::ElectronSource& mixture = eq->electronSources[0];
    mixture.factor = 1.0;
    mixture.electrons = plan_.solutions.electrons;
    mixture.comp = mixtureComp_;
    EquationSystem::ElectronSource& added = eq->electronSources[1];
    added.factor = f;
    added.electrons = plan_.added.electrons;
    added.comp = addedComp_;
}

SolveResult StepSolver::Solve(const Attempt& a, double f, bool fromCurrent)
{
    const ProfileScope timed(SolvePart::PreSolve); // all but the Newton solve at its end
    // with a part of the additions, the phases hold that part of their initial amounts (their bounds
    // follow); going on from a smaller part, each phase takes up its share of what is added
    const double before = fraction_;
    SetTotals(f);
    fraction_ = f;
    for (size_t k = 0; k < eq->phases.size(); ++k) {
        AssemblagePhase& p = eq->phases[k];
        const EquilibriumPhaseInput& in = *plan_.phases[k].in;
        const double amount = std::max(0.0, in.amount);
        // dissolved whole in the stage before and still below its target (not one that holds pH or pe,
        // whose amount the target decides)
        const bool gone = fromCurrent && !p.active && p.n <= p.lo && p.usable && !eq->inert[k] &&
                          HeldActivity(k) < 0 && eq->Excess(p) < 0;
        // (where the part is the reactants' alone, each phase holds its whole amount at every part)
        const double part = reactantsAlone_ ? 1.0 : f, partBefore = reactantsAlone_ ? 1.0 : before;
        p.n0 = part * amount;
        p.lo = in.precipitateOnly ? p.n0 : 0.0;
        if (fromCurrent && !eq->inert[k])
            p.n = gone ? p.lo : p.n + (part - partBefore) * amount; // what it adds dissolves as the rest did
        p.hi = in.dissolveOnly ? p.n0 : HUGE_VAL;
        eq->ResetToggles(k); // counted per solve: a stage of the additions starts afresh
    }
    pinned.resize(eq->phases.size(), NAN);
    redoxPhasesHoldPe_ = a.redoxPhasesHoldPe;
    // (with a part of the additions only, a reactant runs out of that part)
    eq->exhaustOnLeave = trustTitration && f == 1.0;
    eq->leaveOnlyWhenSolved = a.leaveOnlyWhenSolved;
    if (!fromCurrent) {
        StartAfresh(a);
        if (a.onlyIfPlaced && !redoxPlaced_) {
            SolveResult r;
            r.failed = "pe cannot be placed at a redox phase's target";
            return r;
        }
    }
    // the assemblage to start with: phases that dissolve into a solution lacking their elements, and
    // (all at once, or one at a time as the solve proceeds) those out of equilibrium
    SettleIonicStrength(*chem);
    for (size_t k = 0; k < eq->phases.size(); ++k) {
        AssemblagePhase& p = eq->phases[k];
        if (!p.usable || eq->inert[k] || p.active || !std::isnan(pinned[k]))
            continue; // a pinned phase stays out at its amount
        const bool dissolving = p.n < p.n0 && p.n > p.lo;
        const bool holding = k < holds_.size() && holds_[k];
        if (dissolving || holding || (a.allPhasesAtOnce && eq->WantsIn(k)))
            p.active = true;
    }
    eq->Arrange();
    eq->options.maxLogStep = a.maxLogStep;
    eq->options.maxIterations = a.maxIterations;
    if (fromCurrent)
        return SolveNewton(*eq, eq->options);
    return SolveShifted();
}

void StepSolver::StartAfresh(const Attempt& a)
{
    // every phase at its initial amount (a pinned one at its pin), the mixture as it is, pre-solved, and
    // the phases that bring an element the solution lacks dissolved as far as their targets allow
    for (size_t k = 0; k < eq->phases.size(); ++k) {
        AssemblagePhase& p = eq->phases[k];
        p.n = eq->inert[k] ? 0.0 : p.n0;
        p.active = false;
        eq->ResetToggles(k);
        eq->exhausted[k] = 0;
        if (!std::isnan(pinned[k])) {
            p.n = pinned[k];
            eq->exhausted[k] = 1; // held out of the assemblage
        }
    }
    outOfReach = -1;
    PinnedIntoSolution(true);
    StartFromMixture();
    // one sweep places the start roughly; the full pre-solve places it well
    const double resolution = a.preSolveSweeps > 2 ? 1e-4 : 1e-2;
    PreSolve(a.preSolveSweeps, resolution);
    bool dissolved = false;
    for (size_t k = 0; k < eq->phases.size(); ++k)
        if (eq->phases[k].usable && !eq->inert[k] && std::isnan(pinned[k])) {
            const double before = eq->phases[k].n;
            EstimateDissolution(k);
            if (eq->phases[k].n == before && !(k < holds_.size() && holds_[k]))
                DissolveWhole(k, a.preSolveSweeps, resolution);
            dissolved = dissolved || eq->phases[k].n != before;
        }
    if (dissolved)
        PreSolve(std::max(1, a.preSolveSweeps / 2), resolution);
}

void StepSolver::PinnedIntoSolution(bool into)
{
    // A phase pinned at an amount out of the assemblage is a reaction of what it gave up: solved with that
    // dose in the totals and nothing in the phase, the balances are those of the dose (not a small
    // remainder of a reservoir of 10 mol), and then written back as the phase's amount.
    if (!shiftPinned)
        return;
    if (!into) {
        SetTotals(fraction_);
        for (size_t k = 0; k < eq->phases.size() && k < pinned.size(); ++k)
            if (!std::isnan(pinned[k]))
                eq->phases[k].n = pinned[k];
        return;
    }
    for (size_t k = 0; k < eq->phases.size() && k < pinned.size(); ++k) {
        if (std::isnan(pinned[k]))
            continue;
        AssemblagePhase& p = eq->phases[k];
        const double n = pinned[k];
        for (auto& [c, cnt] : p.comp)
            chem->comps[c].total = std::max(0.0, chem->comps[c].total - n * cnt);
        eq->totalHExcess -= n * p.hExcess;
        eq->totalElectrons -= n * p.electrons;
        eq->totalOxygen -= n * p.oxygen;
        EquationSystem::ElectronSource src;
        src.factor = -n;
        src.electrons = p.electrons;
        src.comp = p.comp;
        eq->electronSources.push_back(std::move(src));
        p.n = 0.0;
    }
}

SolveResult StepSolver::SolveShifted()
{
    const SolveResult r = SolveNewton(*eq, eq->options);
    PinnedIntoSolution(false);
    return r;
}

SolveResult StepSolver::SolveFrom(const StepMemory& m, int maxIterations, bool keepPinned, int rebalance)
{
    // the state a step of the same mixture, reactants and phases ended in, with this step's totals: the
    // next step of a titration lies near it (and the phases pinned at an amount held there)
    SetTotals(1.0);
    fraction_ = 1.0;
    outOfReach = -1;
    holds_.assign(eq->phases.size(), 0);
    held_.assign(chem->BasisSize(), 0);
    if (!keepPinned || pinned.size() != eq->phases.size())
        pinned.assign(eq->phases.size(), NAN);
    for (size_t k = 0; k < eq->phases.size(); ++k) {
        AssemblagePhase& p = eq->phases[k];
        const EquilibriumPhaseInput& in = *plan_.phases[k].in;
        p.n0 = std::max(0.0, in.amount);
        p.lo = in.precipitateOnly ? p.n0 : 0.0;
        p.hi = in.dissolveOnly ? p.n0 : HUGE_VAL;
        p.n = eq->inert[k] ? 0.0 : std::clamp(m.phaseMoles[k], p.lo, p.hi);
        p.active = m.phaseActive[k] && p.usable && !eq->inert[k];
        eq->ResetToggles(k);
        eq->exhausted[k] = 0;
        if (!std::isnan(pinned[k])) {
            p.n = pinned[k];
            p.active = false;
            eq->exhausted[k] = 1; // held out of the assemblage
        }
    }
    chem->la = m.la;
    chem->mu = m.mu;
    chem->aw = m.aw;
    chem->W = m.W;
    chem->la[chem->iW] = std::log10(chem->aw);
    PinnedIntoSolution(true);
    chem->ComputeMolalities();
    // a state of other totals (a dose a decade away) balanced to these before Newton
    if (rebalance > 0)
        BalancePreSolve(rebalance, 1e-2, 1e-2);
    eq->Arrange();
    eq->exhaustOnLeave = trustTitration;
    eq->leaveOnlyWhenSolved = false;
    eq->options.maxIterations = maxIterations;
    return SolveShifted();
}

SolveResult StepSolver::SolvePinned(size_t k, double amount, int& iterations, size_t startsTried)
{
    // (a dose of oxygen that moves a hot acid mine water far in pe needs the quick start with all phases
    // at once)
    const Attempt starts[] = {
        {opt_.maxLogStep, false, 12, opt_.maxIterations},
        {opt_.maxLogStep, true, 2, kQuickIterations},
        {opt_.maxLogStep, true, 12, opt_.maxIterations},
        {1.0, false, 12, opt_.maxIterations},
    };
    SolveResult r;
    for (size_t i = 0; i < startsTried && i < std::size(starts); ++i) {
        pinned.assign(plan_.phases.size(), NAN);
        pinned[k] = amount;
        r = Solve(starts[i], 1.0, false);
        iterations += r.iterations;
        r.converged = Solved(r);
        if (r.converged)
            break;
    }
    pinned.assign(plan_.phases.size(), NAN);
    return r;
}

void StepSolver::Keep(StepMemory& m) const
{
    m.la = chem->la;
    m.mu = chem->mu;
    m.aw = chem->aw;
    m.W = chem->W;
    m.phaseMoles.clear();
    m.phaseActive.clear();
    for (const AssemblagePhase& p : eq->phases) {
        m.phaseMoles.push_back(p.n);
        m.phaseActive.push_back(p.active ? 1 : 0);
    }
    m.valid = true;
}

void StepSolver::ReactantsAlone(bool on)
{
    // (the phases' initial amounts as a content of their own, the first time they are wanted)
    if (on && phaseAmounts_.elements.empty()) {
        for (const PhasePlan& pp : plan_.phases)
            if (pp.in->amount > 0)
                phaseAmounts_.Add(pp.comp, pp.in->amount);
        ContentByComponent();
    }
    reactantsAlone_ = on;
    SetTotals(fraction_);
}

StepSolver::State StepSolver::Save() const
{
    return State {chem->la, chem->mu, chem->aw, chem->W, eq->phases, eq->exhausted, eq->toggles, fraction_};
}

void StepSolver::Restore(const State& state)
{
    // (a state saved with another part of the additions takes its totals back too)
    if (state.fraction != fraction_) {
        SetTotals(state.fraction);
        fraction_ = state.fraction;
    }
    chem->la = state.la;
    chem->mu = state.mu;
    chem->aw = state.aw;
    chem->W = state.W;
    eq->phases = state.phases;
    eq->exhausted = state.exhausted;
    eq->toggles = state.toggles;
    eq->Arrange();
    chem->ComputeMolalities();
}

bool StepSolver::Conserved(std::string& what) const
{
    const ChemicalSystem& ch = *chem;
    const int nc = static_cast<int>(ch.comps.size());
    std::vector<double> have(nc, 0.0), scale(nc, 0.0);
    double h = 0, e = 0, o = ch.W * ch.db.core.waterPerKg, hs = 0, es = 0, os = o;
    for (size_t i = 0; i < ch.rows.size(); ++i) {
        const ChemicalSystem::Row& r = ch.rows[i];
        const double moles = ch.m[i] * (r.kind == SpeciesKind::Exchange ? 1.0 : ch.W);
        for (int k = r.compBegin; k < r.compEnd; ++k) {
            have[ch.compIndex[k]] += ch.compCount[k] * moles;
            scale[ch.compIndex[k]] += std::fabs(ch.compCount[k] * moles);
        }
        h += r.hExcess * moles;
        hs += std::fabs(r.hExcess * moles);
        e += r.electrons * moles;
        es += std::fabs(r.electrons * moles);
        o += r.oxygen * moles;
        os += std::fabs(r.oxygen * moles);
    }
    for (const AssemblagePhase& p : eq->phases) {
        for (auto& [c, cnt] : p.comp) {
            have[c] += p.n * cnt;
            scale[c] += std::fabs(p.n * cnt);
        }
        h += p.n * p.hExcess;
        hs += std::fabs(p.n * p.hExcess);
        e += p.n * p.electrons;
        es += std::fabs(p.n * p.electrons);
        o += p.n * p.oxygen;
        os += std::fabs(p.n * p.oxygen);
    }
    auto off = [](double got, double want, double s) {
        return !(std::fabs(got - want) <= kConservationTolerance * std::max({s, std::fabs(want), 1e-300}));
    };
    for (int c = 0; c < nc; ++c)
        if (off(have[c], ch.comps[c].total, scale[c])) {
            what = ch.comps[c].name;
            return false;
        }
    if (off(h, eq->totalHExcess, hs)) {
        what = "hydrogen";
        return false;
    }
    if (off(e, eq->totalElectrons, es)) {
        what = "electrons";
        return false;
    }
    if (off(o, eq->totalOxygen, os)) {
        what = "oxygen";
        return false;
    }
    return true;
}

bool StepSolver::Settled(std::string& which) const
{
    for (size_t k = 0; k < eq->phases.size(); ++k)
        if (eq->Unsettled(k)) {
            which = eq->phases[k].name;
            return false;
        }
    return true;
}

} // namespace phre33::step
