// The batch-reaction step: a mixture of solutions with reactants added and an assemblage of phases, solved
// for the elements, H - 2 O, the electrons and the oxygen of the system, each conserved exactly.
#include "equations.h"
#include "equilibrium.h"
#include "presolve.h"
#include "profile.h"
#include "solution_state.h"
#include "water.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

namespace phre33 {

namespace {

// A target this high (nerix writes 100) keeps a phase inert: it never precipitates, and what it holds
// dissolves.
constexpr double kInertTarget = 50.0;
// Saturation index beyond its target at which a phase out of the assemblage joins it.
constexpr double kJoinMargin = 1e-9;
// Saturation index beyond its target at which a phase out of the assemblage makes a result wrong.
constexpr double kSettledMargin = 1e-6;
// Times a phase may join or leave in one solve before it is held where it is.
constexpr int kMaxToggles = 8;
// Distance of pH or pe from the target of a pseudo-phase beyond which the target counts as missed.
constexpr double kPseudoPhaseMiss = 1e-6;
// Saturation index (log units) beyond which a redox phase left by the quick attempt is far from its target.
constexpr double kFarFromTarget = 10.0;
// Iterations of the attempt with pe at the target of such a phase.
constexpr int kRedoxFirstIterations = 60;
// Iterations of the first, quick attempt from the mixture as it is before the pre-solved attempts.
constexpr int kQuickIterations = 30;
// Iterations of an attempt from the state of the step before (the next step of a titration).
constexpr int kWarmIterations = 15;
// Iterations of a dose of a reactant's titration curve from the solved dose nearest to it, before the dose
// is solved afresh (a decade more of a gas dissolved by the mole is often nearer the start of the mixture).
constexpr int kNearDoseIterations = 40;
// Relative error of a balance of the final state beyond which the result is refused.
constexpr double kConservationTolerance = 1e-8;
// Rounds of the pre-solve in which a phase that holds pH or pe and the totals its reactant shares with
// the solution settle together.
constexpr int kHoldingRounds = 4;

bool IsHOE(const std::string& base) { return base == "H" || base == "O" || base == "E"; }

/// What the system holds: elements by name, H - 2 O, electrons and oxygen in moles, and the water.
struct SystemContent {
    std::map<std::string, double> elements;
    double hExcess = 0.0, electrons = 0.0, oxygen = 0.0;
    double water = 0.0, tempSum = 0.0;

    /// Adds f times a composition or another content (water and temperature excepted).
    template <class Content>
    void Add(const Content& c, double f)
    {
        for (auto& [b, n] : c.elements)
            elements[b] += f * n;
        hExcess += f * c.hExcess;
        electrons += f * c.electrons;
        oxygen += f * c.oxygen;
    }
};

void AddSolution(const Database& db, const SolutionState& s, double frac, SystemContent& t)
{
    const double wk = frac * s.massWater;
    t.water += wk;
    t.tempSum += wk * s.tempC;
    t.oxygen += wk * kWaterMolesPerKg;
    for (const int i : s.present) {
        const double m = s.molal[i];
        const Species& sp = db.species[i];
        const double moles = wk * m;
        for (auto& [msp, cnt] : sp.mcomp) {
            const std::string& base = db.masters[db.species[msp].master].base;
            if (!IsHOE(base))
                t.elements[base] += cnt * moles;
        }
        t.hExcess += sp.hExcess * moles;
        t.electrons += sp.electrons * moles;
        t.oxygen += sp.oxygen * moles;
    }
}

bool IsPseudoPhase(const std::string& name)
{
    return name == "Fix_H" || name == "Fix_e" || name == "Fix_pH" || name == "Fix_pe";
}

/// A phase of the input as the step needs it.
struct PhasePlan {
    int phase = -1;
    const EquilibriumPhaseInput* in = nullptr;
    Composition comp;
    bool inert = false;
};

/// The reaction step as a Newton problem: the phases of the assemblage join and leave between iterations.
class ReactionProblem : public EquationSystem {
public:
    using EquationSystem::EquationSystem;

    std::vector<bool> inert;
    std::vector<int> toggles;
    // per phase: it holds pH or pe with a reactant that runs out before the target: dissolved whole, it
    // stays out of the assemblage
    std::vector<char> exhausted;
    // per phase: it holds pH or pe with its reactant (a pseudo-phase)
    std::vector<char> holding;
    // a phase that holds pH or pe and leaves dissolved whole is taken as used up on the way to its target
    bool exhaustOnLeave = false;

    double Excess(const AssemblagePhase& p) const { return chem.SaturationIndex(targets[p.target].reaction) - targets[p.target].si; }

    /// Whether a phase out of the assemblage would join it: supersaturated with room to grow, or
    /// undersaturated with something to dissolve.
    bool WantsIn(size_t k) const
    {
        const AssemblagePhase& p = phases[k];
        if (p.active || !p.usable || inert[k] || exhausted[k] || toggles[k] > kMaxToggles)
            return false;
        const double d = Excess(p);
        return (d > kJoinMargin && p.n < p.hi) || (d < -kJoinMargin && p.n > p.lo);
    }

    /// A phase out of the assemblage that is not where it belongs: saturated beyond its target with room
    /// to grow, or below it with something to dissolve.
    bool Unsettled(size_t k) const
    {
        const AssemblagePhase& p = phases[k];
        if (p.active || !p.usable || inert[k] || exhausted[k])
            return false;
        const double d = Excess(p);
        return (d > kSettledMargin && p.n < p.hi) || (d < -kSettledMargin && p.n > p.lo);
    }

    bool Adjust(bool solved) override
    {
        // an amount that left its bounds: the phase leaves at the bound (dissolved, or grown to its limit)
        bool changed = false;
        for (size_t k = 0; k < phases.size(); ++k) {
            AssemblagePhase& p = phases[k];
            if (!p.active)
                continue;
            if (p.n < p.lo || p.n > p.hi) {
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

    /// Phases whose saturations depend on one another (calcite and aragonite, hematite and goethite)
    /// cannot all be at their targets: the least stable of them leaves and gives back what it holds.
    bool Singular(int unknown) override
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

    /// The state the equations are at: the unknowns, every phase's amount and place in the assemblage, and
    /// the largest step.
    std::vector<double> Snapshot() const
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
    // per phase: the state it last joined at in this solve, once it has left again (empty: none)
    std::vector<std::vector<double>> joinedAt_, joining_;
    void Left(size_t k)
    {
        joinedAt_.resize(phases.size());
        joining_.resize(phases.size());
        joinedAt_[k] = std::move(joining_[k]);
        joining_[k].clear();
    }
    /// A new solve: the phases join and leave afresh.
    void ResetToggles(size_t k)
    {
        toggles[k] = 0;
        if (k < joinedAt_.size())
            joinedAt_[k].clear();
        if (k < joining_.size())
            joining_[k].clear();
    }
    static bool Same(const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(std::fabs(a[i] - b[i]) <= 1e-8 * std::max(std::fabs(a[i]), std::fabs(b[i])) + 1e-15))
                return false;
        return true;
    }

    static bool Shares(const AssemblagePhase& a, const AssemblagePhase& b)
    {
        for (auto& [ca, na] : a.comp)
            for (auto& [cb, nb] : b.comp)
                if (ca == cb && na != 0 && nb != 0)
                    return true;
        return false;
    }
};

} // namespace

bool ReactantElements(const Database& db, const std::string& name, ElementCounts& counts, std::string& error)
{
    const int p = db.FindPhase(name);
    const std::string formula = p >= 0 ? db.phases[p].formula : name;
    double z = 0;
    std::string e;
    if (!ParseSpecies(formula, counts, z, &e)) {
        error = "reactant " + name + " is neither a phase nor a formula: " + e;
        return false;
    }
    for (auto& [el, n] : counts) {
        if (db.FindMaster(el) < 0 || (!db.IsElement(el.substr(0, el.find('('))) && el != "E")) {
            error = "element " + el + " of reactant " + name + " is not defined in the database";
            return false;
        }
    }
    return true;
}

namespace {

/// Everything a reaction step is built from; the attempts of the fall-back ladder each start from it.
struct StepPlan {
    SystemContent solutions; // the mixture
    SystemContent added;     // reactants and the phases' initial amounts
    std::vector<PhasePlan> phases;
    const SolutionState* main = nullptr;
    std::vector<std::pair<const SolutionState*, double>> mix;
    double tempC = 25.0;
    double surfaceArea = 0.0;
};

/// One attempt: builds the system with the additions scaled by a fraction, starts it from the main
/// solution and solves it. Returns the Newton result; the solved state is left in chem and eq.
struct Attempt {
    double maxLogStep = 2.0;
    bool allPhasesAtOnce = true;
    int preSolveSweeps = 12;  // sweeps of the pre-solve before Newton
    int maxIterations = 200;
    // a phase with something to dissolve whose reaction takes electrons (sulfur, a gas such as O2(g))
    // places pe at its target in the pre-solve, as a phase that fixes pe does
    bool redoxPhasesHoldPe = false;
};

/// What the titration curve of a reactant that holds pH or pe says of its target.
struct TitrationVerdict {
    bool reached = false; // the state at the target is in the solver, its result below
    SolveResult result;
    std::string limit; // why the target lies beyond the reactant's reach, or empty: undecided
    // the curve was followed to all of the reactant, still moving toward the target: the state with all
    // of it added is in the solver, its result below
    bool usedUp = false;
    int iterations = 0;
};

class StepSolver {
public:
    StepSolver(const Database& db, const StepPlan& plan, const SolverOptions& opt)
        : db_(db), plan_(plan), opt_(opt)
    {
    }

    bool Build(std::string& error);
    SolveResult Solve(const Attempt& a, double addedFraction, bool fromCurrent);
    SolveResult SolveFrom(const StepMemory& m, int maxIterations, bool keepPinned = false);
    void Keep(StepMemory& m) const;
    bool Conserved(std::string& what) const;
    TitrationVerdict TitrateHeld(size_t k, double start, double goal, double n0, double full);
    bool MoreMovesToward(size_t k, int& iterations);

    std::unique_ptr<ChemicalSystem> chem;
    std::unique_ptr<ReactionProblem> eq;
    /// A phase that holds pH or pe whose reactant would have to be taken out beyond what the system
    /// holds of one of its elements (NaOH out of a water with too little sodium), or -1.
    int outOfReach = -1;
    /// A phase that holds pH or pe whose reactant the titration of the whole step found used up before
    /// the target, or -1.
    int runsOut = -1;
    /// False once a solved step contradicted the titration of the pre-solve (the reactant did not run
    /// out where it said): the attempts after it let Newton place the amounts of the holding phases.
    bool trustTitration = true;

private:
    void SetTotals(double addedFraction);
    void PinnedIntoSolution(bool into);
    bool shiftPinned_ = true; // pinned phases solved as a reaction of what they gave up
    SolveResult SolveShifted();
    void StartFromMixture();
    void PreSolve(int sweeps, double resolution);
    void BalancePreSolve(int sweeps, double resolution, double settle);
    enum class Holding { Placed, Exhausted, OutOfReach };
    Holding PlaceHoldingAmount(size_t k, int sweeps, double resolution);
    Holding TitrateHoldingAmount(size_t k, double n0, int sweeps, double resolution);
    double HoldingMaximum(size_t k) const;
    void EstimateDissolution(size_t k);
    int HeldActivity(size_t k) const;
    void PlaceAtTarget(size_t k, int b);
    double BalancingAmount(size_t k, bool electrons) const;

    // per phase: it holds the activity of H+ or e- at its target from the start
    std::vector<char> holds_;
    std::vector<char> held_; // per basis entry: its activity is held at a target
    double fraction_ = 1.0;  // of the additions in the system
public:
    /// Per phase: an amount it is held at, out of the assemblage (NaN: none).
    std::vector<double> pinned;
    /// The log activity a phase that holds pH or pe aims at, or NaN.
    double HeldGoal(size_t k) const;
    int HeldBasis(size_t k) const { return HeldActivity(k); }
    double MaximumOf(size_t k) const { return HoldingMaximum(k); }

private:
    bool redoxPhasesHoldPe_ = false;

    const Database& db_;
    const StepPlan& plan_;
    const SolverOptions& opt_;
    std::vector<std::string> bases_;
};

bool StepSolver::Build(std::string& error)
{
    SystemContent total = plan_.solutions;
    total.Add(plan_.added, 1.0);
    for (auto& [b, t] : total.elements) {
        if (t < -1e-12 * std::max(1.0, std::fabs(plan_.solutions.elements.count(b) ? plan_.solutions.elements.at(b) : 0.0))) {
            error = "the reaction removes more " + b + " than the system holds";
            return false;
        }
        if (t > 1e-30)
            bases_.push_back(b);
    }
    chem = std::make_unique<ChemicalSystem>(db_, plan_.tempC);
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
    eq = std::make_unique<ReactionProblem>(*chem, opt_);
    eq->surfaceArea = plan_.surfaceArea;
    SetTotals(1.0);
    chem->BuildSpecies(true);
    for (const PhasePlan& pp : plan_.phases) {
        AssemblagePhase a;
        a.name = pp.in->name;
        SaturationTarget t;
        t.name = pp.in->name;
        t.si = pp.in->si;
        a.usable = chem->ExpressPhase(pp.phase, t.reaction);
        eq->targets.push_back(t);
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
        eq->phases.push_back(a);
        eq->inert.push_back(pp.inert);
    }
    eq->toggles.assign(eq->phases.size(), 0);
    eq->exhausted.assign(eq->phases.size(), 0);
    // (no attempt has asked the redox phases to hold pe yet: these are the pseudo-phases)
    for (size_t k = 0; k < eq->phases.size(); ++k)
        eq->holding.push_back(HeldActivity(k) >= 0);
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
    return true;
}

void StepSolver::SetTotals(double f)
{
    SystemContent total = plan_.solutions;
    total.Add(plan_.added, f);
    for (Component& c : chem->comps)
        c.total = std::max(0.0, total.elements[c.base]);
    eq->totalHExcess = total.hExcess;
    eq->totalElectrons = total.electrons;
    eq->totalOxygen = total.oxygen;
    eq->electronSources.clear();
    for (auto [content, factor] : {std::pair{&plan_.solutions, 1.0}, std::pair{&plan_.added, f}}) {
        EquationSystem::ElectronSource src;
        src.factor = factor;
        src.electrons = content->electrons;
        for (auto& [b, n] : content->elements)
            if (const int c = chem->ComponentOfBase(b); c >= 0)
                src.comp.emplace_back(c, n);
        eq->electronSources.push_back(std::move(src));
    }
}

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
                if (s && s->molal[r.sp] > 0 && frac > 0)
                    laSpecies = std::max(laSpecies, std::log10(s->molal[r.sp] * frac * s->massWater / ch.W) +
                                                        s->lgamma[r.sp]);
            ch.la[c] = (laSpecies - rest) / nuC;
            known[c] = 1;
        }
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
    for (size_t c = 0; c < chem->comps.size(); ++c)
        t.amounts.push_back(eq->Held(static_cast<int>(c)));
    double electrons = eq->totalElectrons, hExcess = eq->totalHExcess;
    for (const AssemblagePhase& p : eq->phases) {
        electrons -= p.n * p.electrons;
        hExcess -= p.n * p.hExcess;
    }
    // pe, then pH, then pe again: the redox state follows a pH that an acid or base moved far. pH balances
    // the protons less the electrons: O2 and H2 carry as many of each, and where they hold the electrons
    // (oxygen or hydrogen dissolved by the mole) the protons alone would only move them back and forth
    // with pe, the acids and bases of the water out of sight
    if (!held_[chem->iE])
        t.balances.push_back({chem->iE, Quantity::Electrons, electrons});
    if (!held_[chem->iH])
        t.balances.push_back({chem->iH, Quantity::ProtonsLessElectrons, hExcess - electrons});
    if (!held_[chem->iE])
        t.balances.push_back({chem->iE, Quantity::Electrons, electrons});
    // pH and pe balanced together only in a step without a target of pH or pe: such a step follows its
    // reagent's titration curve, each dose from the one before, and a start that balances pe anew for each
    // trial pH may land on another root where that curve folds (the polysulfides of a sulfide water)
    t.coupled = std::all_of(pinned.begin(), pinned.end(), [](double n) { return std::isnan(n); });
    for (size_t k = 0; k < eq->phases.size() && t.coupled; ++k)
        t.coupled = HeldActivity(k) < 0;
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
        BalancePreSolve(sweeps, resolution, 1e-3);
        return BalancingAmount(k, pe) - n;
    };
    double x0 = n0, h0 = h(n0);
    auto met = [&](double n, double hv) { return std::fabs(hv) <= 1e-9 * std::max(std::fabs(n - n0), 1e-12); };
    if (!std::isfinite(h0))
        return TitrateHoldingAmount(k, n0, sweeps, resolution);
    if (met(n0, h0))
        return Holding::Placed;
    // first trial: the amount the balance asks for, up to the bound it passes; from that bound, as far
    // the other way
    double x1 = std::clamp(n0 + h0, nMin, nMax);
    if (x1 == x0)
        x1 = std::clamp(n0 - h0, nMin, nMax);
    if (x1 == x0)
        return TitrateHoldingAmount(k, n0, sweeps, resolution);
    double h1 = h(x1);
    bool bracketed = false;
    int side = 0;
    for (int it = 0; it < 40; ++it) {
        if (!std::isfinite(h1))
            return TitrateHoldingAmount(k, n0, sweeps, resolution);
        if (met(x1, h1))
            return Holding::Placed;
        if ((h1 > 0) != (h0 > 0))
            bracketed = true;
        double x2 = (x0 * h1 - x1 * h0) / (h1 - h0);
        if (!bracketed) {
            if (!std::isfinite(x2))
                break;
            // extrapolating toward the root: no further than ten times the last step, within bounds
            const double far = 10.0 * std::fabs(x1 - x0);
            x2 = std::clamp(x2, x1 - far, x1 + far);
            x2 = std::clamp(x2, nMin, nMax);
            if (x2 == x1)
                return TitrateHoldingAmount(k, n0, sweeps, resolution);
            x0 = x1;
            h0 = h1;
            x1 = x2;
            h1 = h(x1);
            continue;
        }
        if (std::fabs(x1 - x0) <= 1e-12 * std::max(std::fabs(x1), 1e-300))
            break;
        IllinoisStep(x0, h0, x1, h1, side, x2, h(x2));
    }
    if (!bracketed)
        return TitrateHoldingAmount(k, n0, sweeps, resolution);
    if (std::fabs(h1) > std::fabs(h0))
        std::swap(x0, x1);
    h(x1);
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
    const double goal = [&] {
        const SaturationTarget& t = eq->targets[p.target];
        double nu = 0.0;
        for (auto& [e, c] : t.reaction.nu)
            if (e == b)
                nu += c;
        return (t.si + t.reaction.logk) / nu;
    }();
    held_[b] = 0;
    holds_[k] = 0;
    p.n = n0;
    const double nMax = HoldingMaximum(k), nMin = p.lo;
    auto phi = [&](double n) {
        p.n = n;
        BalancePreSolve(sweeps, resolution, 1e-3);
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
    // regula falsi (Illinois) on log10 of the amount moved, from 1e-13 of the room to the bound
    const double room = std::fabs(bound - n0), dir = bound > n0 ? 1.0 : -1.0;
    auto at = [&](double lx) { return phi(n0 + dir * std::pow(10.0, lx)); };
    double a = std::log10(room) - 13.0, fa = at(a);
    double c = std::log10(room), fc = fBound;
    if ((fa > 0) == (fc > 0)) {
        // the whole room is needed up to a hair: take the bound
        phi(bound);
    } else {
        int side = 0;
        for (int it = 0; it < 60 && c - a > 1e-6; ++it) {
            double m = (a * fc - c * fa) / (fc - fa);
            if (!(m > a && m < c))
                m = 0.5 * (a + c);
            const double fm = at(m);
            if (!std::isfinite(fm))
                break;
            if (std::fabs(fm) < 1e-7) {
                a = c = m;
                break;
            }
            IllinoisStep(c, fc, a, fa, side, m, fm);
        }
        p.n = n0 + dir * std::pow(10.0, 0.5 * (a + c));
    }
    holds_[k] = 1;
    held_[b] = 1;
    BalancePreSolve(sweeps, resolution, 1e-3);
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
    for (size_t k = 0; k < eq->phases.size(); ++k) {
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
    for (size_t k = 0; k < eq->phases.size(); ++k) {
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
    double lx = hiLx;
    double e = excessAt(lx);
    if (e <= 0.0)
        return; // it dissolves completely: the assemblage takes it out
    // what the phase holds less by a fraction below the precision of its amount is no change of it
    double lo = hiLx - 13.0, hi = hiLx;
    lx = hiLx - 6.0;
    for (int it = 0; it < 40 && hi - lo > 0.01; ++it) {
        e = excessAt(lx);
        if (e > 0)
            hi = lx;
        else
            lo = lx;
        lx = 0.5 * (lo + hi);
    }
    excessAt(lo);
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
        p.n0 = f * amount;
        p.lo = in.precipitateOnly ? p.n0 : 0.0;
        if (fromCurrent && !eq->inert[k])
            p.n = gone ? p.lo : p.n + (f - before) * amount; // what it adds dissolves as the rest did
        p.hi = in.dissolveOnly ? p.n0 : HUGE_VAL;
        eq->ResetToggles(k); // counted per solve: a stage of the additions starts afresh
    }
    pinned.resize(eq->phases.size(), NAN);
    redoxPhasesHoldPe_ = a.redoxPhasesHoldPe;
    // (with a part of the additions only, a reactant runs out of that part)
    eq->exhaustOnLeave = trustTitration && f == 1.0;
    if (!fromCurrent) {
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
                dissolved = dissolved || eq->phases[k].n != before;
            }
        if (dissolved)
            PreSolve(std::max(1, a.preSolveSweeps / 2), resolution);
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

void StepSolver::PinnedIntoSolution(bool into)
{
    // A phase pinned at an amount out of the assemblage is a reaction of what it gave up: solved with that
    // dose in the totals and nothing in the phase, the balances are those of the dose (not a small
    // remainder of a reservoir of 10 mol), and then written back as the phase's amount.
    if (!shiftPinned_)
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

SolveResult StepSolver::SolveFrom(const StepMemory& m, int maxIterations, bool keepPinned)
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
    eq->Arrange();
    eq->exhaustOnLeave = trustTitration;
    eq->options.maxIterations = maxIterations;
    return SolveShifted();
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

bool StepSolver::Conserved(std::string& what) const
{
    const ChemicalSystem& ch = *chem;
    const int nc = static_cast<int>(ch.comps.size());
    std::vector<double> have(nc, 0.0), scale(nc, 0.0);
    double h = 0, e = 0, o = ch.W * kWaterMolesPerKg, hs = 0, es = 0, os = o;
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

} // namespace

bool StepSolver::MoreMovesToward(size_t k, int& iterations)
{
    // A phase that holds pH or pe, its reactant dissolved whole: whether more of it would move the held
    // activity toward the goal (false where that cannot be told). The other phases and
    // reactants of the step may move pH or pe the other way meanwhile (a natron that dissolves with the acid
    // that should lower the pH), so neither the water before the step nor the step without the reactant
    // tells it: the step solved once more with a little less of it dissolved does. The state is restored.
    const int b = HeldActivity(k);
    const double goal = HeldGoal(k);
    AssemblagePhase& p = eq->phases[k];
    const double room = p.n0 - p.lo;
    if (b < 0 || std::isnan(goal) || !(room > 0) || p.active)
        return false;
    const std::vector<double> la = chem->la;
    const double mu = chem->mu, aw = chem->aw, W = chem->W;
    const std::vector<AssemblagePhase> phases = eq->phases;
    const std::vector<char> exhausted = eq->exhausted;
    const std::vector<int> toggles = eq->toggles;
    const int maxIterations = eq->options.maxIterations;
    const double end = chem->la[b] - goal;
    p.n = p.lo + 1e-3 * room;
    eq->exhausted[k] = 1; // held at that amount
    eq->options.maxIterations = kQuickIterations;
    const SolveResult r = SolveNewton(*eq, eq->options);
    iterations += r.iterations;
    const double less = chem->la[b] - goal;
    eq->options.maxIterations = maxIterations;
    chem->la = la;
    chem->mu = mu;
    chem->aw = aw;
    chem->W = W;
    eq->phases = phases;
    eq->exhausted = exhausted;
    eq->toggles = toggles;
    eq->Arrange();
    chem->ComputeMolalities();
    return r.converged && std::isfinite(less) && std::fabs(end) < std::fabs(less);
}

TitrationVerdict StepSolver::TitrateHeld(size_t k, double start, double goal, double n0, double full)
{
    TitrationVerdict v;
    const int b = HeldActivity(k);
    const double s0 = start - goal;
    if (b < 0 || !(full > 0) || !std::isfinite(full) || !(s0 != 0) || std::isnan(goal))
        return v;
    const bool pH = b == chem->iH;
    const Attempt a{opt_.maxLogStep, false, 12, opt_.maxIterations};
    // the doses are solved with the plain line search: which of them can be solved decides the curve's
    // verdict, and the steps a rising residual allows reach states the verdicts were not judged on
    struct PlainSteps {
        EquationSystem& e;
        bool was;
        explicit PlainSteps(EquationSystem& eq) : e(eq), was(eq.options.naturalSteps) { e.options.naturalSteps = false; }
        ~PlainSteps() { e.options.naturalSteps = was; }
    } plainSteps(*eq);
    // the step with the dose d of the reactant added (held out of the assemblage): how far its log
    // activity lies from the goal, NaN where it cannot be solved
    // Each dose starts from the solved dose nearest to it (a titration step lies near the one before: the
    // redox state of a water whose nitrate or oxygen the reagent has just used up is far from the start
    // of the mixture), and afresh where that fails.
    std::vector<std::pair<double, StepMemory>> solved;
    auto at = [&](double d) {
        pinned.assign(eq->phases.size(), NAN);
        pinned[k] = n0 - d;
        const StepMemory* near = nullptr;
        double gap = HUGE_VAL;
        for (auto& [dd, m] : solved) {
            const double g = std::fabs(std::log(std::max(dd, 1e-300)) - std::log(std::max(d, 1e-300)));
            if (g < gap) {
                gap = g;
                near = &m;
            }
        }
        std::string w;
        bool cons = false;
        if (near) {
            v.result = SolveFrom(*near, kNearDoseIterations, true);
            v.iterations += v.result.iterations;
            cons = v.result.converged && Conserved(w);
        }
        // afresh, the dose as a reaction and then as what the reservoir gave up
        for (bool shift : {true, false}) {
            if (cons)
                break;
            shiftPinned_ = shift;
            v.result = Solve(a, 1.0, false);
            shiftPinned_ = true;
            v.iterations += v.result.iterations;
            cons = v.result.converged && Conserved(w);
        }
        // and from the nearest dose with all the iterations a solve may take
        if (near && !cons) {
            v.result = SolveFrom(*near, opt_.maxIterations, true);
            v.iterations += v.result.iterations;
            cons = v.result.converged && Conserved(w);
        }
        pinned.assign(eq->phases.size(), NAN);
        if (cons) {
            solved.emplace_back(d, StepMemory{});
            Keep(solved.back().second);
        }
        return cons ? chem->la[b] - goal : NAN;
    };
    auto value = [&](double s) { return -(s + goal); };
    // where the curve is steep (a redox state that flips with the dose), the amounts between two doses may
    // not be solvable with the dose held, while the target held from the last solved dose is: the phase
    // back in the assemblage, its amount free within the reactant
    auto holdFrom = [&]() {
        if (solved.empty())
            return false;
        const StepMemory* near = &solved.back().second;
        for (auto& [dd, m] : solved)
            if (std::fabs(m.la[b] - goal) < std::fabs(near->la[b] - goal))
                near = &m;
        if (std::fabs(near->la[b] - goal) > 1.0)
            return false;
        StepMemory m = *near;
        m.phaseActive[k] = 1;
        pinned.assign(eq->phases.size(), NAN);
        const SolveResult r = SolveFrom(m, opt_.maxIterations);
        v.iterations += r.iterations;
        std::string w;
        const AssemblagePhase& p = eq->phases[k];
        if (r.converged && Conserved(w) && std::fabs(chem->la[b] - goal) < 1e-7 && p.n >= n0 - full && p.n <= n0) {
            v.result = r;
            v.reached = true;
            return true;
        }
        return false;
    };
    // a decade at a time from a trace of it to all of it, until the target is passed
    std::vector<std::pair<double, double>> curve{{0.0, s0}};
    std::vector<std::pair<double, double>> decades{{0.0, s0}}; // the points a decade apart
    bool crossed = false;
    for (double d = 1e-6;; d *= 10.0) {
        const double dose = std::min(d, full);
        double s = at(dose);
        if (std::isnan(s) && holdFrom())
            return v;
        // a decade that cannot be solved in one step: in smaller ones, each from the one before
        double from = curve.back().first;
        for (int round = 0; std::isnan(s) && from > 0 && round < 8; ++round) {
            double step = dose;
            for (int halve = 0; halve < 6 && std::isnan(s); ++halve) {
                step = std::sqrt(from * step);
                s = at(step);
            }
            if (std::isnan(s))
                break;
            curve.emplace_back(step, s);
            if (s == 0 || (s > 0) != (s0 > 0))
                break;
            from = step;
            s = at(dose);
        }
        // not even in smaller steps (a curve that folds back where it is steepest: polysulfides rise with
        // the pH that forming them raises, and turn a sulfide's curve back on itself), but these came
        // nearer the target: the target held from the one nearest to it
        if (std::isnan(s) && curve.back().first != decades.back().first && holdFrom())
            return v;
        if (std::isnan(s))
            break;
        if (!curve.empty() && curve.back().first != dose && (curve.back().second == 0 ||
                                                             (curve.back().second > 0) != (s0 > 0))) {
            crossed = true;
            break;
        }
        curve.emplace_back(dose, s);
        decades.emplace_back(dose, s);
        if (s == 0 || (s > 0) != (s0 > 0)) {
            crossed = true;
            break;
        }
        if (dose >= full)
            break;
    }
    // the target lies between two doses: regula falsi (Illinois) on the dose
    auto between = [&](double xl, double fl, double xh, double fh) {
        if (fh == 0) {
            v.reached = true;
            return;
        }
        int kept = 0;
        for (int i = 0; i < 80; ++i) {
            double x = (xl * fh - xh * fl) / (fh - fl);
            if (!(x > std::min(xl, xh) && x < std::max(xl, xh)))
                x = 0.5 * (xl + xh);
            double f = at(x);
            // a dose that cannot be solved from the doses around it (the curve folds nearby): approached
            // from the nearer end in smaller steps, each from the one before
            for (int halve = 0; halve < 6 && std::isnan(f); ++halve) {
                const double from = std::fabs(fl) < std::fabs(fh) ? xl : xh;
                x = from > 0 ? std::sqrt(from * x) : 0.5 * x;
                f = at(x);
            }
            if (std::isnan(f)) {
                holdFrom();
                return;
            }
            if (std::fabs(f) < 1e-10 || std::fabs(xh - xl) <= 1e-15 * n0) {
                v.reached = std::fabs(f) < 1e-7;
                return;
            }
            IllinoisStep(xl, fl, xh, fh, kept, x, f);
        }
    };
    if (crossed) {
        between(curve[curve.size() - 2].first, curve[curve.size() - 2].second, curve.back().first,
                curve.back().second);
        return v;
    }
    // not passed: where the curve goes as more is added. A decade that could not be solved, but whose
    // smaller steps took the curve back away from the target, ends it at the furthest of them (one nearer
    // the target may lie where the water itself is used up: it decides nothing)
    const std::pair<double, double> lastDecade = decades.back();
    if (curve.back().first > lastDecade.first && std::fabs(curve.back().second) > std::fabs(lastDecade.second))
        decades.push_back(curve.back());
    // It must have been followed far (to 0.1 mol, or all of the reactant), over three decades at least
    const size_t n = decades.size();
    if (n < 4 || decades.back().first < std::min(full, 0.1))
        return v;
    const double sL = decades[n - 1].second, s1 = decades[n - 2].second, s2 = decades[n - 3].second;
    const char* what = pH ? "pH" : "pe";
    char text[160];
    if (std::fabs(sL) > std::fabs(s1)) {
        // the last decade moved it away from the target: the nearest it came is the reactant's limit. That
        // may lie between two decades: a golden-section search around the nearest decade, which may also
        // find the target passed
        size_t i = 1;
        for (size_t j = 1; j < n; ++j)
            if (std::fabs(decades[j].second) < std::fabs(decades[i].second))
                i = j;
        if (i + 1 < n) {
            const double g = 0.5 * (std::sqrt(5.0) - 1.0);
            double lo = std::log10(decades[i].first) - 1.0, hi = std::log10(decades[i + 1].first);
            double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            double f1 = at(std::pow(10.0, x1)), f2 = at(std::pow(10.0, x2));
            for (int it = 0; it < 10 && !std::isnan(f1) && !std::isnan(f2); ++it) {
                for (auto [x, f] : {std::pair{x1, f1}, std::pair{x2, f2}})
                    if (f == 0 || (f > 0) != (s0 > 0)) {
                        between(decades[i].first, decades[i].second, std::pow(10.0, x), f);
                        return v;
                    }
                curve.emplace_back(std::pow(10.0, x1), f1);
                curve.emplace_back(std::pow(10.0, x2), f2);
                if (std::fabs(f1) < std::fabs(f2)) {
                    hi = x2;
                    x2 = x1;
                    f2 = f1;
                    x1 = hi - g * (hi - lo);
                    f1 = at(std::pow(10.0, x1));
                } else {
                    lo = x1;
                    x1 = x2;
                    f1 = f2;
                    x2 = lo + g * (hi - lo);
                    f2 = at(std::pow(10.0, x2));
                }
            }
        }
        double nearest = sL;
        for (auto& [d, s] : curve)
            if (std::fabs(s) < std::fabs(nearest))
                nearest = s;
        if (std::fabs(nearest) > std::fabs(s0) - 0.01) {
            std::snprintf(text, sizeof text, "more of it takes the %s away from the target: %.2f with %g mol", what,
                          value(lastDecade.second), lastDecade.first);
        } else {
            std::snprintf(text, sizeof text, "the %s comes no nearer to it than %.2f", what, value(nearest));
        }
        v.limit = text;
        return v;
    }
    // all of it added and still moving toward the target: the reactant runs out before it
    auto runsOut = [&]() {
        if (decades.back().first >= full && std::fabs(sL) < std::fabs(s0) && !std::isnan(at(full)))
            v.usedUp = true;
        return v;
    };
    // moving toward it ever more slowly: the limit the steps of a decade add up to. A buffered water
    // moves little over the decades its buffer holds out: judged from a mole on (or all of the reactant)
    if (decades.back().first < std::min(full, 1.0))
        return runsOut();
    const double d1 = std::fabs(sL - s1), d2 = std::fabs(s1 - s2);
    const bool toward2 = std::fabs(s1) <= std::fabs(s2);
    double rest = NAN;
    if (d1 <= 0.02 * std::fabs(sL))
        rest = d1;
    else if (toward2 && d1 < 0.7 * d2) {
        const double r = d1 / d2;
        rest = d1 * r / (1.0 - r);
    }
    if (std::isnan(rest) || !(rest < 0.5 * std::fabs(sL)))
        return runsOut();
    const double limit = sL > 0 ? sL - rest : sL + rest;
    std::snprintf(text, sizeof text, "the %s approaches %.2f as more of it is added", what, value(limit));
    v.limit = text;
    return v;
}

bool React(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
           const ReactionSetup& setup, SolutionState& out, std::string& error, const SolverOptions& opt,
           StepMemory* memory)
{
    out = SolutionState{};
    if (mix.empty()) {
        error = "no solution to react";
        return false;
    }
    StepPlan plan;
    plan.mix = mix;
    double bestFrac = -1;
    for (auto& [s, frac] : mix) {
        if (!s || !s->valid) {
            error = "a solution to react is missing";
            return false;
        }
        if (frac > bestFrac) {
            bestFrac = frac;
            plan.main = s;
        }
        AddSolution(db, *s, frac, plan.solutions);
    }
    if (!(plan.solutions.water > 0)) {
        error = "the mixture holds no water";
        return false;
    }
    plan.tempC = plan.solutions.tempSum / plan.solutions.water;
    plan.surfaceArea = setup.surfaceArea;
    for (auto& [name, amount] : setup.reactants) {
        ElementCounts counts;
        Composition comp;
        if (!ReactantElements(db, name, counts, error))
            return false;
        if (!db.Compose(counts, 0.0, comp, error)) {
            error = "reactant " + name + ": " + error;
            return false;
        }
        plan.added.Add(comp, amount);
    }
    for (auto& p : setup.phases) {
        PhasePlan pp;
        pp.in = &p;
        pp.phase = db.FindPhase(p.name);
        if (pp.phase < 0) {
            error = "phase " + p.name + " is not defined in the database";
            return false;
        }
        const Phase& ph = db.phases[pp.phase];
        if (!ph.ok) {
            error = "phase " + p.name + " has a reaction that cannot be used";
            return false;
        }
        if (p.alternative.empty() && IsPseudoPhase(ph.name)) {
            error = "pseudo-phase " + p.name + " needs an alternative reactant";
            return false;
        }
        ElementCounts counts;
        if (!p.alternative.empty()) {
            if (!ReactantElements(db, p.alternative, counts, error))
                return false;
        } else {
            double z = 0;
            std::string e2;
            if (!ParseSpecies(ph.formula, counts, z, &e2)) {
                error = "phase " + p.name + " has a formula that cannot be read: " + e2;
                return false;
            }
        }
        if (!db.Compose(counts, 0.0, pp.comp, error)) {
            error = "phase " + p.name + ": " + error;
            return false;
        }
        pp.inert = p.si >= kInertTarget && p.alternative.empty();
        if (p.amount > 0)
            plan.added.Add(pp.comp, p.amount);
        plan.phases.push_back(pp);
    }

    StepSolver solver(db, plan, opt);
    if (!solver.Build(error))
        return false;
    // the ladder of fall-backs: each attempt starts afresh
    SolveResult res;
    int iterations = 0;
    // a pseudo-phase fixes pH or pe: when its reactant is used up (or would have to be taken out beyond
    // what the water holds) the target is missed, and the state is not the one asked for
    std::string missed, exhausted;
    auto targetsMet = [&](SolveResult& r) {
        exhausted.clear();
        if (!r.converged)
            return;
        // a solve that met its tolerances but not the balances (a remainder of large amounts) is no result:
        // the next start may find one
        if (std::string what; !solver.Conserved(what)) {
            r.converged = false;
            r.failed = "the balance of " + what + " is not kept";
            return;
        }
        // a phase held out after joining and leaving too often must still be where it belongs
        for (size_t p = 0; p < solver.eq->phases.size(); ++p)
            if (solver.eq->Unsettled(p)) {
                r.converged = false;
                r.failed = "the phase assemblage did not settle (" + setup.phases[p].name + ")";
            }
        for (size_t p = 0; p < solver.eq->phases.size(); ++p) {
            const AssemblagePhase& ph = solver.eq->phases[p];
            if (!IsPseudoPhase(db.phases[plan.phases[p].phase].name) || !ph.usable ||
                std::fabs(solver.eq->Excess(ph)) <= kPseudoPhaseMiss)
                continue;
            // its reactant used up on the way to the target: the state with all of it added, on the same
            // side of the target as the water it started from and nearer to it, or (where the rest of the
            // step moved it the other way) one where more of the reactant would move it toward the target
            const int b = solver.HeldBasis(p);
            const double goal = solver.HeldGoal(p);
            const double start = b == solver.chem->iH ? -plan.main->pH : -plan.main->pe;
            const double end = b >= 0 ? solver.chem->la[b] : NAN;
            bool toward = b >= 0 && (end - goal > 0) == (start - goal > 0) &&
                          std::fabs(end - goal) <= std::fabs(start - goal) + 1e-9;
            if (!toward && solver.eq->exhausted[p] && !ph.active && ph.n <= ph.lo)
                toward = solver.MoreMovesToward(p, iterations);
            if (solver.eq->exhausted[p] && !toward)
                solver.trustTitration = false;
            if (solver.eq->exhausted[p] && !ph.active && ph.n <= ph.lo && toward) {
                exhausted = "the target of " + setup.phases[p].name + " is not reached: its reactant " +
                            setup.phases[p].alternative + " is used up";
                continue;
            }
            {
                r.converged = false;
                r.failed = "the target of " + setup.phases[p].name + " cannot be reached with " +
                           setup.phases[p].alternative;
                missed = r.failed;
            }
        }
    };
    const Attempt ladder[] = {
        // one sweep of the pre-solve: a water near its new state (a titration step, a mineral near
        // saturation) needs a few Newton iterations only
        {opt.maxLogStep, true, 2, kQuickIterations},
        {opt.maxLogStep, true, 12, opt.maxIterations}, // from the pre-solved state, all phases at once
        {opt.maxLogStep, false, 12, opt.maxIterations}, // phases join one at a time
        {1.0, false, 12, opt.maxIterations},            // smaller steps
        {0.5, true, 12, opt.maxIterations},
    };
    // a step like the one before (the same mixture, reactants and phases: the next step of a titration)
    // starts where that one ended
    std::vector<double> key;
    std::vector<std::string> names;
    if (memory) {
        for (auto& [s, frac] : mix) {
            key.push_back(frac);
            key.push_back(s->tempC);
            key.push_back(s->massWater);
            key.insert(key.end(), s->molal.begin(), s->molal.end());
        }
        for (const Component& c : solver.chem->comps)
            names.push_back(c.name);
        names.push_back("|");
        for (const auto& p : setup.phases)
            names.push_back(p.name + " " + p.alternative + (p.dissolveOnly ? " d" : "") + (p.precipitateOnly ? " p" : ""));
        names.push_back("|");
        for (const auto& r : setup.reactants)
            names.push_back(r.first);
        if (memory->valid && memory->key == key && memory->names == names &&
            memory->la.size() == solver.chem->la.size() && memory->phaseMoles.size() == setup.phases.size()) {
            res = solver.SolveFrom(*memory, kWarmIterations);
            iterations += res.iterations;
            targetsMet(res);
        }
        memory->valid = false;
    }
    // The step with a phase that holds pH or pe pinned at an amount: its reactant is then a plain dose,
    // and the step gets the starts a step with that dose as a reaction would get (a dose of oxygen that
    // moves a hot acid mine water far in pe needs the quick start with all phases at once).
    // (the first start alone where only a few are asked for)
    auto solvePinned = [&](size_t k, double amount, size_t startsTried = 4) {
        const Attempt starts[] = {
            {opt.maxLogStep, false, 12, opt.maxIterations},
            {opt.maxLogStep, true, 2, kQuickIterations},
            {opt.maxLogStep, true, 12, opt.maxIterations},
            {1.0, false, 12, opt.maxIterations},
        };
        SolveResult r;
        for (size_t i = 0; i < startsTried && i < std::size(starts); ++i) {
            const Attempt& a = starts[i];
            solver.pinned.assign(plan.phases.size(), NAN);
            solver.pinned[k] = amount;
            r = solver.Solve(a, 1.0, false);
            iterations += r.iterations;
            std::string w;
            if (r.converged && !solver.Conserved(w))
                r.converged = false;
            if (r.converged)
                break;
        }
        solver.pinned.assign(plan.phases.size(), NAN);
        return r;
    };
    // a phase with something to dissolve whose reaction takes electrons, far from its target where the quick
    // attempt left it (O2(g) against a sulfidic water, sulfur against nitrate): it decides pe, and the start
    // with pe at its target comes right after the quick attempt
    bool redoxFirst = false, triedUsedUp = false;
    int attempt = 0;
    for (const Attempt& a : ladder) {
        if (res.converged)
            break;
        if (attempt++ == 1 && redoxFirst) {
            // near its solution from such a start, or not at all: a short attempt
            res = solver.Solve({opt.maxLogStep, false, 12, kRedoxFirstIterations, true}, 1.0, false);
            iterations += res.iterations;
            targetsMet(res);
            if (res.converged || solver.outOfReach >= 0)
                break;
        }
        res = solver.Solve(a, 1.0, false);
        iterations += res.iterations;
        targetsMet(res);
        if (!res.converged && solver.outOfReach >= 0)
            break; // the titration of the reactant showed it: no other start changes that
        if (res.converged)
            break;
        // a phase that holds pH or pe found used up in a solve that did not converge (it started from the
        // target, far from the state with all of its reactant): that state solved as a dose, once
        for (size_t k = 0; k < solver.eq->phases.size() && !triedUsedUp && solver.trustTitration; ++k) {
            const AssemblagePhase& p = solver.eq->phases[k];
            if (!solver.eq->holding[k] || !solver.eq->exhausted[k] || p.active || p.n > p.lo)
                continue;
            triedUsedUp = true;
            res = solvePinned(k, p.lo);
            if (res.converged)
                targetsMet(res);
        }
        if (res.converged)
            break;
        if (attempt == 1)
            for (size_t k = 0; k < solver.eq->phases.size(); ++k) {
                const AssemblagePhase& p = solver.eq->phases[k];
                if (p.usable && !solver.eq->inert[k] && p.electrons != 0.0 && p.n0 > p.lo &&
                    std::fabs(solver.eq->Excess(p)) > kFarFromTarget)
                    redoxFirst = true;
            }
    }
    // the additions stepped up, each stage from the one before: a decade a stage from 1e-4 to 0.1, then
    // on to the whole; where that fails (a redox state that flips, as when sulfur has reduced all the
    // nitrate), again in finer stages
    const bool outOfReach = !res.converged && solver.outOfReach >= 0;
    const int reachOut = solver.outOfReach;
    int reachOutSet = -1; // found beyond reach by its two ends
    bool curveFollowed = false; // the reactant's titration curve was looked at
    std::string beyondReach; // found beyond reach by the reactant's titration curve
    for (int stagesPerDecade : {1, 4, 12}) {
        if (res.converged || outOfReach)
            break;
        std::vector<double> fractions;
        for (int k = 0; k <= 3 * stagesPerDecade; ++k)
            fractions.push_back(std::pow(10.0, -4.0 + static_cast<double>(k) / stagesPerDecade));
        for (double f : {0.3, 0.6, 1.0})
            fractions.push_back(f);
        bool first = true;
        for (double f : fractions) {
            res = solver.Solve({1.0, false, 12, opt.maxIterations}, f, !first);
            iterations += res.iterations;
            if (f == 1.0)
                targetsMet(res);
            first = false;
            if (!res.converged)
                break;
        }
    }
    // a redox state that a phase must move far (sulfur that reduces the nitrate and then itself): pe
    // placed where that phase is at its target
    if (!res.converged && !outOfReach) {
        const Attempt redox[] = {
            {opt.maxLogStep, true, 12, opt.maxIterations, true},
            {1.0, false, 12, opt.maxIterations, true},
        };
        for (const Attempt& a : redox) {
            res = solver.Solve(a, 1.0, false);
            iterations += res.iterations;
            targetsMet(res);
            if (res.converged)
                break;
        }
    }
    // a target of pH or pe missed with every start: the reactant's two ends tell whether it lies beyond
    // them, the rest of the assemblage reacting as it will. All of the reactant added and the target
    // still ahead: it runs out there, and that state is the result; as much taken out as the system
    // holds and the target still behind: it cannot be reached.
    if (!res.converged && !outOfReach) {
        for (size_t k = 0; k < plan.phases.size() && !res.converged; ++k) {
            if (!IsPseudoPhase(db.phases[plan.phases[k].phase].name) || !solver.eq->phases[k].usable)
                continue;
            const int b = solver.HeldBasis(k);
            const double goal = solver.HeldGoal(k);
            if (b < 0 || std::isnan(goal))
                continue;
            const AssemblagePhase& p = solver.eq->phases[k];
            // as much taken out as the mixture holds of each of the reactant's elements, a trace left
            double hi = p.hi;
            for (auto& [el, cnt] : plan.phases[k].comp.elements) {
                if (!(cnt > 0))
                    continue;
                const auto have = plan.solutions.elements.find(el);
                const double there = have == plan.solutions.elements.end() ? 0.0 : have->second;
                hi = std::min(hi, p.n0 + (1.0 - 1e-6) * there / cnt);
            }
            if (!std::isfinite(hi))
                hi = p.n0; // nothing of it to take out that the phase could be limited by: not tried
            const double lo = p.lo;
            double side[2] = {NAN, NAN};
            SolveResult end[2];
            for (int e = 0; e < 2; ++e) {
                end[e] = solvePinned(k, e == 0 ? lo : hi);
                if (end[e].converged)
                    side[e] = solver.chem->la[b] - goal;
                if (e == 0 && end[0].converged && side[0] != 0 && hi <= lo)
                    break;
            }
            solver.pinned.assign(plan.phases.size(), NAN);
            const bool both = !std::isnan(side[0]) && !std::isnan(side[1]) && (side[0] > 0) == (side[1] > 0);
            const bool onlyAdded = !std::isnan(side[0]) && std::isnan(side[1]) && hi <= lo;
            if (both && std::fabs(side[1]) < std::fabs(side[0])) {
                missed.clear();
                reachOutSet = static_cast<int>(k);
            } else if (!both && !onlyAdded) {
                // neither end decides: the reactant's titration curve, a decade of it at a time
                const double start = b == solver.chem->iH ? -plan.main->pH : -plan.main->pe;
                const TitrationVerdict v = solver.TitrateHeld(k, start, goal, p.n0, p.n0 - lo);
                iterations += v.iterations;
                curveFollowed = true;
                if (v.reached || v.usedUp) {
                    res = v.result;
                    targetsMet(res);
                } else if (!v.limit.empty()) {
                    beyondReach = "the target of " + setup.phases[k].name + " cannot be reached with " +
                                  setup.phases[k].alternative + " (" + v.limit + ")";
                }
            } else if (both || onlyAdded) {
                // all of it added is nearer the target: that state is the result
                res = solvePinned(k, lo);
                if (res.converged) {
                    solver.eq->exhausted[k] = 1;
                    targetsMet(res);
                }
            }
        }
    }
    // A target refused by the reactant's two ends, or missed with all of it added: its titration curve
    // tells whether the target lies beyond the reactant whatever the dose (a bicarbonate raises the pH to
    // little above 8.3), and the refusal then says where the curve goes; where the curve passes the target
    // after all, that state is the result.
    int usedUp = -1;
    if (res.converged && !exhausted.empty() && !curveFollowed)
        for (size_t p = 0; p < plan.phases.size() && usedUp < 0; ++p) {
            const AssemblagePhase& ph = solver.eq->phases[p];
            if (IsPseudoPhase(db.phases[plan.phases[p].phase].name) && solver.eq->exhausted[p] && !ph.active &&
                ph.n <= ph.lo)
                usedUp = static_cast<int>(p);
        }
    const int refusedBy = !res.converged && beyondReach.empty() ? (outOfReach ? reachOut : reachOutSet) : -1;
    if (const int k = refusedBy >= 0 ? refusedBy : usedUp; k >= 0) {
        const int b = solver.HeldBasis(k);
        const double goal = solver.HeldGoal(k);
        if (b >= 0 && !std::isnan(goal)) {
            StepMemory kept;
            solver.Keep(kept);
            const double n0 = solver.eq->phases[k].n0, lo = solver.eq->phases[k].lo;
            const double start = b == solver.chem->iH ? -plan.main->pH : -plan.main->pe;
            const TitrationVerdict v = solver.TitrateHeld(k, start, goal, n0, n0 - lo);
            iterations += v.iterations;
            if (v.reached || v.usedUp) {
                res = v.result;
                missed.clear();
                targetsMet(res);
            } else if (!v.limit.empty()) {
                beyondReach = "the target of " + setup.phases[k].name + " cannot be reached with " +
                              setup.phases[k].alternative + " (" + v.limit + ")";
                res.converged = false;
                exhausted.clear();
            } else if (usedUp >= 0) {
                // undecided: the state with all of it added stands
                solver.pinned.assign(plan.phases.size(), NAN);
                solver.pinned[k] = lo;
                res = solver.SolveFrom(kept, opt.maxIterations, true);
                iterations += res.iterations;
                solver.pinned.assign(plan.phases.size(), NAN);
                targetsMet(res);
            }
        }
    }
    // A mineral's target reached with another reactant: its saturation index may rise with the dose to a
    // highest value and fall again (calcite with sodium hydroxide in a water with little carbonate: the
    // hydroxide ties up calcium and takes the water's alkalinity), and Newton stalls on the way to that value,
    // where the equations turn singular. The dose held from the stall on, a quarter more (or less) at a time,
    // toward the target: the saturation index turning back before it means no dose reaches it.
    if (!res.converged && beyondReach.empty() && !outOfReach && reachOutSet < 0)
        for (size_t k = 0; k < plan.phases.size() && beyondReach.empty(); ++k) {
            const AssemblagePhase& p = solver.eq->phases[k];
            if (setup.phases[k].alternative.empty() || IsPseudoPhase(db.phases[plan.phases[k].phase].name) ||
                !p.usable)
                continue;
            const double n0 = p.n0, lo = p.lo, stall = p.n0 - p.n;
            if (!(std::fabs(stall) > 0.0) || !std::isfinite(stall))
                continue;
            // the distance to the target, negative, at a dose held; false where it cannot be solved
            double sign = 1.0; // +1: the target lies above the saturation index of the water before the step
            auto missAt = [&](double dose, double& miss) {
                const SolveResult s = solvePinned(k, std::max(lo, n0 - dose), 1);
                miss = sign * solver.eq->Excess(solver.eq->phases[k]);
                return s.converged && std::isfinite(miss);
            };
            constexpr double kMissed = 1e-3, kFactor = 1.25;
            double before = 0.0;
            if (!missAt(0.0, before))
                continue;
            sign = before < 0 ? 1.0 : -1.0;
            // taken out beyond what the mixture holds of one of the reactant's elements: with all of that
            // taken out (a trace left) the target still ahead, and nearer than with a little less
            double most = HUGE_VAL;
            for (auto& [el, cnt] : plan.phases[k].comp.elements) {
                if (!(cnt > 0))
                    continue;
                const auto have = plan.solutions.elements.find(el);
                most = std::min(most, (have == plan.solutions.elements.end() ? 0.0 : have->second) / cnt);
            }
            double miss = 0.0, next = 0.0;
            if (stall < 0 && -stall > most) {
                if (missAt(-(1.0 - 1e-6) * most, miss) && miss < -kMissed && missAt(-0.9 * most, next) && next < miss)
                    beyondReach = "the target of " + setup.phases[k].name + " cannot be reached with " +
                                  setup.phases[k].alternative + " (more would have to be taken out than the water holds)";
                continue;
            }
            double dose = stall, factor = kFactor;
            bool refused = false;
            if (missAt(dose, miss) && miss < -kMissed && missAt(dose * factor, next)) {
                if (next < miss)
                    factor = 1.0 / kFactor; // the other way is nearer
                else {
                    dose *= factor;
                    miss = next;
                }
                for (int step = 0; step < 40 && miss < -kMissed && std::max(lo, n0 - dose * factor) != std::max(lo, n0 - dose); ++step) {
                    if (!missAt(dose * factor, next))
                        break;
                    if (next < miss) {
                        refused = true;
                        break;
                    }
                    dose *= factor;
                    miss = next;
                }
            }
            if (refused) {
                char text[160];
                std::snprintf(text, sizeof text, " (its saturation index comes no %s than %.3f)",
                              sign > 0 ? "higher" : "lower", setup.phases[k].si + sign * miss);
                beyondReach = "the target of " + setup.phases[k].name + " cannot be reached with " +
                              setup.phases[k].alternative + text;
            }
        }
    ChemicalSystem& chem = *solver.chem;
    ReactionProblem& eq = *solver.eq;
    FillState(chem, out);
    out.iterations = iterations;
    std::string what;
    if (res.converged && !solver.Conserved(what)) {
        res.converged = false;
        res.failed = "the balance of " + what + " is not kept";
    }
    if (res.converged && !AllFinite(out)) {
        res.converged = false;
        res.failed = "numbers out of range";
    }
    if (!res.converged) {
        if (!beyondReach.empty()) {
            missed = beyondReach;
        } else if (outOfReach || reachOutSet >= 0) {
            const EquilibriumPhaseInput& p = setup.phases[outOfReach ? reachOut : reachOutSet];
            missed = "the target of " + p.name + " cannot be reached" +
                     (p.alternative.empty() ? std::string() : " with " + p.alternative) +
                     " (more would have to be taken out than the water holds)";
        } else if (solver.runsOut >= 0 && missed.empty()) {
            // the titration of the reactant ran out before the target; the state with all of it added
            // could not be solved
            const EquilibriumPhaseInput& p = setup.phases[solver.runsOut];
            char amount[32];
            std::snprintf(amount, sizeof amount, "%g", std::max(0.0, p.amount));
            missed = "the target of " + p.name + " cannot be reached with " + p.alternative + " (all of it, " +
                     amount + " mol, is used up before the target)";
        }
        error = "the reaction step did not converge: " + (missed.empty() ? res.failed : missed);
        out.valid = false;
        return false;
    }
    out.number = mix.front().first->number;
    out.note = exhausted;
    if (memory && exhausted.empty()) {
        memory->key = std::move(key);
        memory->names = std::move(names);
        solver.Keep(*memory);
    }
    out.phaseMoles.resize(eq.phases.size());
    out.phaseDelta.resize(eq.phases.size());
    for (size_t p = 0; p < eq.phases.size(); ++p) {
        out.phaseMoles[p] = eq.phases[p].n;
        out.phaseDelta[p] = eq.phases[p].n - eq.phases[p].n0;
    }
    return true;
}

} // namespace phre33
