#include "solution_state.h"

#include "water.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace phre33 {

void FillState(const ChemicalSystem& chem, SolutionState& out)
{
    // (up to the last species of the system: the database's species after it are absent, and a database
    // holds hundreds of them, which each state would otherwise clear)
    int last = -1;
    for (const ChemicalSystem::Row& r : chem.rows)
        last = std::max(last, r.sp);
    out.molal.assign(static_cast<size_t>(last + 1), 0.0);
    out.lgamma.assign(static_cast<size_t>(last + 1), 0.0);
    out.present.clear();
    double cations = 0, anions = 0, alk = 0, charge = 0;
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        const double m = chem.m[i];
        if (m != 0.0)
            out.present.push_back(r.sp);
        if (r.kind == SpeciesKind::Exchange) {
            out.molal[r.sp] = m / chem.W;
            continue;
        }
        out.molal[r.sp] = m;
        if (r.kind == SpeciesKind::Surface)
            continue;
        out.lgamma[r.sp] = chem.lgRow[i];
        alk += r.alk * m;
        charge += r.z * m;
        if (r.z > 0)
            cations += r.z * m;
        else
            anions += r.z * m;
    }
    out.pH = -chem.la[chem.iH];
    out.pe = -chem.la[chem.iE];
    out.redoxPe = out.pe;
    out.mu = chem.mu;
    out.aw = chem.aw;
    out.massWater = chem.W;
    out.alk = alk;
    out.charge = charge * chem.W;
    const double eq = cations + std::fabs(anions);
    out.pctErr = eq > 0 ? 100.0 * (cations - std::fabs(anions)) / eq : 0.0;
    out.tempC = chem.tempC;
    out.valid = true;
}

bool AllFinite(const SolutionState& s)
{
    if (!std::isfinite(s.pH) || !std::isfinite(s.pe) || !std::isfinite(s.redoxPe) || !std::isfinite(s.mu) || !std::isfinite(s.massWater) ||
        !std::isfinite(s.alk) || !std::isfinite(s.charge))
        return false;
    // a species outside the list of those present has a molality of 0
    for (const int sp : s.present)
        if (!std::isfinite(s.molal[static_cast<size_t>(sp)]))
            return false;
    return true;
}

Refusal NoWater(const ChemicalSystem& chem)
{
    const std::string water = Fixed(kWaterMolesPerKg, 1);
    if (!(chem.W > 0) || !std::isfinite(chem.W)) {
        const std::string kg = Fig(chem.W, 3);
        return {PHRE33_WHY_WATER_MASS, "its mass of water would fall to " + kg + " kg", {{"kg", kg}}};
    }
    // the solutes, and what of them is hydrogen or oxygen that pe has taken out of the water (H(0), O(0))
    const Database& db = chem.db;
    double solutes = 0.0;
    struct Gas {
        const char* name;
        int sp = -1;
        double atoms = 0.0, total = 0.0;
    } gases[] = {{"H(0)"}, {"O(0)"}};
    for (Gas& g : gases) {
        const int mi = db.FindMaster(g.name);
        g.sp = mi >= 0 ? db.masters[mi].sp : -1;
        if (g.sp >= 0)
            for (auto& [el, n] : db.species[g.sp].elements)
                g.atoms += n;
    }
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        if (chem.rows[i].kind != SpeciesKind::Aqueous)
            continue;
        solutes += chem.m[i];
        for (Gas& g : gases)
            if (chem.rows[i].sp == g.sp)
                g.total += g.atoms * chem.m[i];
    }
    if (solutes >= kWaterMolesPerKg || !std::isfinite(solutes)) {
        const Gas& g = gases[0].total >= gases[1].total ? gases[0] : gases[1];
        if (g.sp >= 0 && g.total / g.atoms > 0.5 * solutes) {
            const std::string m = Fig(g.total, 3);
            return {PHRE33_WHY_SOLUTE_MOLES,
                    "it would hold " + m + " mol/kgw of " + g.name + ", more moles dissolved than of water",
                    {{"molality", m}, {"element", g.name}}};
        }
        const std::string m = Fig(solutes, 3);
        return {PHRE33_WHY_SOLUTES_MOLES,
                "its solutes would reach " + m + " mol/kgw, more moles than of water (" + water + " mol/kg)",
                {{"molality", m}, {"water", water}}};
    }
    if (!(chem.mu <= kWaterMolesPerKg)) {
        const std::string mu = Fig(chem.mu, 3);
        return {PHRE33_WHY_IONIC_STRENGTH,
                "its ionic strength would reach " + mu + " mol/kgw, beyond the moles of water itself (" + water +
                    " mol/kg)",
                {{"mu", mu}, {"water", water}}};
    }
    return {};
}

std::string BeyondWaterStability(const Database& db, const SolutionState& s, double logPressure)
{
    const struct {
        const char *phase, *gas, *state, *turns;
    } gases[] = {{"H2(g)", "hydrogen", "H(0)", "reduced"}, {"O2(g)", "oxygen", "O(0)", "oxidised"}};
    for (const auto& g : gases) {
        double si = 0.0;
        // (a gas held at that pressure itself lies on the bound, within the rounding of its target)
        if (!SaturationIndex(db, s, db.FindPhase(g.phase), si) || !(si > logPressure + 1e-6))
            continue;
        char why[200];
        std::snprintf(why, sizeof why, "the water would hold %s at 10^%.1f atm (%.3g mol/kgw of %s); beyond %.3g atm "
                      "the water itself is %s to %s", g.gas, si, ElementTotal(db, s, g.state), g.state,
                      std::pow(10.0, logPressure), g.turns, g.gas);
        return why;
    }
    return {};
}

bool SaturationIndex(const Database& db, const SolutionState& s, int phase, double& si)
{
    if (phase < 0 || !s.valid)
        return false;
    const Phase& p = db.phases[phase];
    if (!p.ok)
        return false;
    double v = -p.mk.At(s.tempC + 273.15);
    for (auto& [sp, c] : p.mterms) {
        double la;
        if (sp == db.core.hplus)
            la = -s.pH;
        else if (sp == db.core.electron)
            la = -s.redoxPe;
        else if (sp == db.core.water)
            la = std::log10(s.aw);
        else {
            if (sp >= static_cast<int>(s.molal.size()) || !(s.molal[sp] > 0))
                return false;
            la = std::log10(s.molal[sp]) + s.lgamma[sp];
        }
        v += c * la;
    }
    if (!std::isfinite(v))
        return false;
    si = v;
    return true;
}

double ElementTotal(const Database& db, const SolutionState& s, const std::string& name)
{
    return ElementTotal(db, s, db.FindMaster(name));
}

double ElementTotal(const Database& db, const SolutionState& s, int mi)
{
    std::vector<double> total;
    ElementTotals(db, s, {mi}, total);
    return total[0];
}

void ElementTotals(const Database& db, const SolutionState& s, const std::vector<int>& masters, std::vector<double>& out)
{
    out.assign(masters.size(), 0.0);
    if (!s.valid || masters.empty())
        return;
    // one pass over the species: what they hold of each master line, apart by the kind of species
    constexpr int kKinds = 3;
    struct Held {
        int master;
        SpeciesKind kind;
        double amount;
    };
    std::vector<Held> held;
    std::vector<int> at(db.masters.size() * kKinds, -1);
    for (const int i : s.present) {
        const double m = s.molal[i];
        const SpeciesKind kind = db.species[i].kind;
        for (auto& [msp, cnt] : db.species[i].mcomp) {
            const int ml = db.species[msp].master;
            if (ml < 0)
                continue;
            int& k = at[static_cast<size_t>(ml) * kKinds + static_cast<int>(kind)];
            if (k < 0) {
                k = static_cast<int>(held.size());
                held.push_back({ml, kind, 0.0});
            }
            held[k].amount += cnt * m;
        }
    }
    for (size_t c = 0; c < masters.size(); ++c) {
        const int mi = masters[c];
        if (mi < 0 || db.masters[mi].sp < 0)
            continue;
        const MasterDef& md = db.masters[mi];
        for (const Held& h : held)
            if (h.kind == md.kind && (md.valence ? db.masters[h.master].sp == md.sp : db.masters[h.master].base == md.base))
                out[c] += h.amount;
    }
}

} // namespace phre33
