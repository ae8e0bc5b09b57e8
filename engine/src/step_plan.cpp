// The plan of a reaction step: the mixture's content, the reactants' and phases' compositions.
#include "step_plan.h"

#include "water.h"

#include <cstdio>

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
            error = Refusal(PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT,
                            "element " + el + " of reactant " + name + " is not defined in the database",
                            {{"element", el}, {"reactant", name}});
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

bool AddReactants(const Database& db, const ReactionSetup& setup, StepPlan& plan, Refusal& error)
{
    for (auto& [name, amount] : setup.reactants) {
        ElementCounts counts;
        Composition comp;
        if (!ReactantElements(db, name, counts, error))
            return false;
        if (std::string why; !db.Compose(counts, 0.0, comp, why)) {
            error = "reactant " + name + ": " + why;
            return false;
        }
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
        error = Refusal(PHRE33_ERR_UNKNOWN_PHASE, "phase " + p.name + " is not defined in the database",
                        {{"phase", p.name}});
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
    if (std::string why; !db.Compose(counts, 0.0, pp.comp, why)) {
        error = "phase " + p.name + ": " + why;
        return false;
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
        const std::string out = Fig(-plan.added.oxygen, 4), held = Fig(plan.solutions.oxygen, 4);
        error = Refusal(PHRE33_WHY_OXYGEN_TAKEN_OUT,
                        "its reactants take out " + out + " mol of oxygen (as water or in their formulas) where the "
                        "water and its solutes hold " + held + " mol",
                        {{"amount", out}, {"amount2", held}})
                    .Within(PHRE33_ERR_NO_WATER, "the reaction step leaves no water: ");
        return false;
    }
    return true;
}

} // namespace step
} // namespace phre33
