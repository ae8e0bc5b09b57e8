// The plan of a reaction step: the mixture's content, the reactants' and phases' compositions.
#include "step_plan.h"

#include "diagnose.h"
#include "water.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace phre33 {

bool ReactantElements(const Database& db, const std::string& name, ElementCounts& counts, Refusal& error)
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
            error = diagnose::UnknownReactantElement(el, name);
            return false;
        }
    }
    return true;
}

namespace step {

namespace {

bool IsHOE(const std::string& base) { return base == "H" || base == "O" || base == "E"; }

void AddSolution(const Database& db, const SolutionState& s, double frac, SystemContent& t)
{
    const double wk = frac * s.massWater;
    t.water += wk;
    t.tempSum += wk * s.tempC;
    t.oxygen += wk * db.core.waterPerKg;
    // each element's sum is kept by master line (the lines of one element share it) and written back once:
    // the same terms added in the same order as into the content itself
    constexpr int kUnseen = -1, kWater = -2;
    std::vector<int> sumOfMaster(db.masters.size(), kUnseen);
    std::vector<std::pair<const std::string*, double>> sums;
    for (const int i : s.present) {
        const double m = s.molal[i];
        const Species& sp = db.species[i];
        const double moles = wk * m;
        for (auto& [msp, cnt] : sp.mcomp) {
            const int master = db.species[msp].master;
            int& k = sumOfMaster[master];
            if (k == kUnseen) {
                const std::string& base = db.masters[master].base;
                k = IsHOE(base) ? kWater : static_cast<int>(sums.size());
                for (size_t j = 0; j < sums.size() && k >= 0; ++j)
                    if (*sums[j].first == base)
                        k = static_cast<int>(j);
                if (k == static_cast<int>(sums.size())) {
                    const auto held = t.elements.find(base);
                    sums.emplace_back(&base, held == t.elements.end() ? 0.0 : held->second);
                }
            }
            if (k >= 0)
                sums[k].second += cnt * moles;
        }
        t.hExcess += sp.hExcess * moles;
        t.electrons += sp.electrons * moles;
        t.oxygen += sp.oxygen * moles;
    }
    for (auto& [base, n] : sums)
        t.elements[*base] = n;
}

bool AddMixture(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix, StepPlan& plan,
                Refusal& error)
{
    if (mix.empty()) {
        error = "no solution to react";
        return false;
    }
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
    return true;
}

// The compositions of reactants and phases' formulas found before, by the definitions they were found on
// (a database's revision: a database of that revision holds the same definitions) and the text they were
// found from. Only compositions are kept: a text that cannot be used is looked at afresh.
class KnownCompositions {
public:
    static KnownCompositions& Instance()
    {
        static KnownCompositions known;
        return known;
    }
    static std::string Key(const Database& db, char kind, const std::string& text)
    {
        std::string k(reinterpret_cast<const char*>(&db.revision), sizeof db.revision);
        k += kind;
        k += text;
        return k;
    }
    bool Find(const Database& db, const std::string& key, Composition& out)
    {
        if (db.revision == 0) // (definitions made by hand, not read)
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = known_.find(key);
        if (it == known_.end())
            return false;
        out = it->second;
        return true;
    }
    void Keep(const Database& db, const std::string& key, const Composition& c)
    {
        if (db.revision == 0)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (known_.size() >= kKept)
            known_.clear();
        known_.emplace(key, c);
    }

private:
    static constexpr size_t kKept = 1024;
    std::mutex mutex_;
    std::unordered_map<std::string, Composition> known_;
};

/// The composition of a reactant (a phase's name or a formula); `kind` and `owner` name what it is the
/// reactant of in a message ("reactant ", the name; "phase ", the phase).
bool ReactantComposition(const Database& db, const std::string& name, const char* kind, const std::string& owner,
                         Composition& comp, Refusal& error)
{
    KnownCompositions& known = KnownCompositions::Instance();
    const std::string key = KnownCompositions::Key(db, 'r', name);
    if (known.Find(db, key, comp))
        return true;
    ElementCounts counts;
    if (!ReactantElements(db, name, counts, error))
        return false;
    if (std::string why; !db.Compose(counts, 0.0, comp, why)) {
        error = kind + owner + ": " + why;
        return false;
    }
    known.Keep(db, key, comp);
    return true;
}

bool AddReactants(const Database& db, const ReactionSetup& setup, StepPlan& plan, Refusal& error)
{
    for (auto& [name, amount] : setup.reactants) {
        Composition comp;
        if (!ReactantComposition(db, name, "reactant ", name, comp, error))
            return false;
        plan.added.Add(comp, amount);
    }
    return true;
}

bool AddPhase(const Database& db, const EquilibriumPhaseInput& p, StepPlan& plan, Refusal& error)
{
    PhasePlan pp;
    pp.in = &p;
    pp.phase = db.FindPhase(p.name);
    if (pp.phase < 0) {
        error = diagnose::UnknownStepPhase(p.name);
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
    if (!p.alternative.empty()) {
        if (!ReactantComposition(db, p.alternative, "phase ", p.name, pp.comp, error))
            return false;
    } else {
        KnownCompositions& known = KnownCompositions::Instance();
        const std::string key = KnownCompositions::Key(db, 'f', ph.formula);
        if (!known.Find(db, key, pp.comp)) {
            ElementCounts counts;
            double z = 0;
            std::string e2;
            if (!ParseSpecies(ph.formula, counts, z, &e2)) {
                error = "phase " + p.name + " has a formula that cannot be read: " + e2;
                return false;
            }
            if (std::string why; !db.Compose(counts, 0.0, pp.comp, why)) {
                error = "phase " + p.name + ": " + why;
                return false;
            }
            known.Keep(db, key, pp.comp);
        }
    }
    pp.inert = p.si >= kInertTarget && p.alternative.empty();
    if (p.amount > 0)
        plan.added.Add(pp.comp, p.amount);
    plan.phases.push_back(pp);
    return true;
}

} // namespace

bool IsPseudoPhase(const std::string& name)
{
    return name == "Fix_H" || name == "Fix_e" || name == "Fix_pH" || name == "Fix_pe";
}

bool MakePlan(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
              const ReactionSetup& setup, StepPlan& plan, Refusal& error)
{
    if (!AddMixture(db, mix, plan, error))
        return false;
    plan.setup = &setup;
    plan.surfaceArea = setup.surfaceArea;
    if (!AddReactants(db, setup, plan, error))
        return false;
    for (auto& p : setup.phases)
        if (!AddPhase(db, p, plan, error))
            return false;
    // water is what is left of the oxygen: reactants that take out as much as the mixture holds (more water
    // removed than there is) leave none, whatever the step does
    const double oxygen = plan.solutions.oxygen + plan.added.oxygen;
    if (!(oxygen > 0)) {
        error = diagnose::StepNoWater(diagnose::OxygenTakenOut(-plan.added.oxygen, plan.solutions.oxygen));
        return false;
    }
    return true;
}

} // namespace step
} // namespace phre33
