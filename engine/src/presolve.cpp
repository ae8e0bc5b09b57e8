#include "presolve.h"

#include <algorithm>
#include <cmath>

namespace phre33 {

namespace {

// Largest move of a log activity in one step of a sweep.
constexpr double kMaxSweepStep = 50.0;
// Resolution of a one-dimensional solve, log10 units.
constexpr double kShiftResolution = 1e-4;

double Moles(const ChemicalSystem& chem, size_t i)
{
    return chem.m[i] * (chem.rows[i].kind == SpeciesKind::Exchange ? 1.0 : chem.W);
}

double NuOf(const ChemicalSystem& chem, const ChemicalSystem::Row& r, int basis)
{
    double nu = 0.0;
    for (int k = r.nuBegin; k < r.nuEnd; ++k)
        if (chem.nuIndex[k] == basis)
            nu += chem.nuCoef[k];
    return nu;
}

// What a species contributes to the quantity a one-dimensional solve balances.
double Contribution(const ChemicalSystem& chem, const ChemicalSystem::Row& r, Quantity q)
{
    switch (q) {
    case Quantity::Electrons: return r.electrons;
    case Quantity::Protons: {
        // the protons beyond those of the master species of its elements
        double p = r.hExcess;
        for (int k = r.compBegin; k < r.compEnd; ++k)
            p -= chem.compCount[k] * chem.db.species[chem.comps[chem.compIndex[k]].master].hExcess;
        return std::fabs(p) < 1e-12 ? 0.0 : p;
    }
    case Quantity::Charge: return r.kind == SpeciesKind::Aqueous ? r.z : 0.0;
    case Quantity::Alkalinity: return r.kind == SpeciesKind::Aqueous ? r.alk : 0.0;
    }
    return 0.0;
}

// Scales the molalities of the rows that hold a basis entry after its log activity moved by d.
void Rescale(ChemicalSystem& chem, int basis, double d)
{
    if (d == 0.0)
        return;
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        const double nu = NuOf(chem, chem.rows[i], basis);
        if (nu != 0.0 && chem.m[i] != 0.0)
            chem.m[i] *= std::pow(10.0, std::min(nu * d, 300.0));
    }
}

// The species rows holding each component: row, atoms of the component, and the exponent of its log
// activity in the row.
struct Member {
    int row;
    double count, nu;
};

std::vector<std::vector<Member>> Members(const ChemicalSystem& chem)
{
    std::vector<std::vector<Member>> members(chem.comps.size());
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        for (int k = r.compBegin; k < r.compEnd; ++k) {
            const int c = chem.compIndex[k];
            members[c].push_back({static_cast<int>(i), chem.compCount[k], NuOf(chem, r, c)});
        }
    }
    return members;
}

// One sweep over the components, one at a time: a Newton step on log10 of each component's amount (exact
// for a component held by one kind of species), the molalities of its rows rescaled at once so the next
// component sees it. Returns the largest gap, in log10 units, met on the way.
double BalancePass(ChemicalSystem& chem, const std::vector<std::vector<Member>>& members,
                   const std::vector<double>& amounts)
{
    double gap = 0.0;
    for (size_t c = 0; c < members.size(); ++c) {
        const double want = c < amounts.size() ? amounts[c] : 0.0;
        if (!(want > 0))
            continue;
        double have = 0.0, slope = 0.0;
        for (const Member& mb : members[c]) {
            const double v = mb.count * Moles(chem, mb.row);
            have += v;
            slope += v * mb.nu;
        }
        double d;
        if (!(have > 0) || !std::isfinite(have)) {
            d = have > 0 ? -kMaxSweepStep : kMaxSweepStep;
            gap = HUGE_VAL;
        } else if (slope > 0) {
            const double g = std::log10(want / have);
            gap = std::max(gap, std::fabs(g));
            d = std::clamp(g / (slope / have), -kMaxSweepStep, kMaxSweepStep);
        } else
            continue;
        chem.la[c] += d;
        for (const Member& mb : members[c])
            if (chem.m[mb.row] != 0.0)
                chem.m[mb.row] *= std::pow(10.0, std::min(mb.nu * d, 300.0));
    }
    return gap;
}

// The ionic strength and the activity of water from the molalities; a large change of the ionic strength
// is taken half-way (on its logarithm), so that the activity coefficients do not swing back and forth.
void UpdateWater(ChemicalSystem& chem)
{
    double sumz2 = 0.0, summ = 0.0;
    for (size_t i = 0; i < chem.rows.size(); ++i)
        if (chem.rows[i].kind == SpeciesKind::Aqueous) {
            sumz2 += chem.rows[i].z * chem.rows[i].z * chem.m[i];
            summ += chem.m[i];
        }
    const double mu = std::clamp(0.5 * sumz2, 1e-9, 20.0);
    chem.mu = (mu > 3 * chem.mu || mu < chem.mu / 3) ? std::sqrt(mu * chem.mu) : mu;
    chem.aw = std::max(0.5, 1.0 - ActivityModel::kWaterActivitySlope * summ);
    chem.la[chem.iW] = std::log10(chem.aw);
}

} // namespace

double Shift1D(ChemicalSystem& chem, const std::vector<double>& amounts, int basis, Quantity q, double target)
{
    // The quantity as a function of the log activity with every held amount met: each trial value moves
    // the log activity, rebalances the components (a few sweeps, each exact for a component held by one
    // kind of species) and sums the quantity. A titration curve, monotonic in the log activity; its root
    // is bracketed and then found by regula falsi.
    const auto members = Members(chem);
    const double la0 = chem.la[basis];
    const std::vector<double> start = chem.la;
    const std::vector<double> m0 = chem.m;
    auto F = [&](double dx) {
        chem.la = start;
        chem.m = m0;
        chem.la[basis] = la0 + dx;
        Rescale(chem, basis, dx);
        for (int k = 0; k < 8; ++k)
            if (BalancePass(chem, members, amounts) < 1e-4)
                break;
        double f = -target;
        for (size_t i = 0; i < chem.rows.size(); ++i)
            if (chem.m[i] != 0.0)
                f += Contribution(chem, chem.rows[i], q) * Moles(chem, i);
        return f;
    };
    const double f0 = F(0.0);
    if (f0 == 0.0 || !std::isfinite(f0))
        return 0.0;
    std::vector<double> bestLa = chem.la, bestM = chem.m;
    double bestX = 0.0, bestF = std::fabs(f0);
    auto keep = [&](double x, double fx) {
        if (std::isfinite(fx) && std::fabs(fx) < bestF) {
            bestF = std::fabs(fx);
            bestX = x;
            bestLa = chem.la;
            bestM = chem.m;
        }
    };
    // bracket the root: steps growing away from zero, first the way the quantity falls for a rising
    // log activity of a positive count, then the other way
    double a = 0.0, fa = f0, b = 0.0, fb = f0;
    bool bracketed = false;
    for (const double dir : {f0 > 0 ? -1.0 : 1.0, f0 > 0 ? 1.0 : -1.0}) {
        double x = 0.0, step = 0.25;
        a = 0.0;
        fa = f0;
        for (int k = 0; k < 24; ++k) {
            x += dir * step;
            step *= 2.0;
            const double fx = F(x);
            keep(x, fx);
            if (!std::isfinite(fx) || std::fabs(x) > 60.0)
                break;
            if ((fx > 0) != (f0 > 0)) {
                b = x;
                fb = fx;
                bracketed = true;
                break;
            }
            a = x;
            fa = fx;
        }
        if (bracketed)
            break;
    }
    if (bracketed) {
        // regula falsi (Illinois): the end that stays is halved in weight
        int side = 0;
        for (int it = 0; it < 60 && std::fabs(b - a) > kShiftResolution; ++it) {
            const double x = (a * fb - b * fa) / (fb - fa);
            const double fx = F(x);
            keep(x, fx);
            if (!std::isfinite(fx))
                break;
            if (fx == 0.0)
                break;
            if ((fx > 0) == (fa > 0)) {
                a = x;
                fa = fx;
                if (side == -1)
                    fb *= 0.5;
                side = -1;
            } else {
                b = x;
                fb = fx;
                if (side == 1)
                    fa *= 0.5;
                side = 1;
            }
            if (bestF <= 1e-10 * std::fabs(f0))
                break;
        }
    }
    chem.la = bestLa;
    chem.m = bestM;
    return bestX;
}

void MatchComponent(ChemicalSystem& chem, int c, double amount)
{
    if (!(amount > 0))
        return;
    std::vector<double> amounts(chem.comps.size(), 0.0);
    amounts[c] = amount;
    const auto members = Members(chem);
    chem.ComputeMolalities();
    for (int it = 0; it < 30; ++it)
        if (BalancePass(chem, members, amounts) < 1e-6)
            break;
}

int PreSolve(ChemicalSystem& chem, const PreSolveTargets& t, int sweeps, double settle)
{
    const int nc = static_cast<int>(chem.comps.size());
    const auto members = Members(chem);
    int s = 0;
    for (; s < sweeps; ++s) {
        chem.ComputeMolalities();
        double gap = BalancePass(chem, members, t.amounts);
        // the one-dimensional balances: each moves its own log activity, the totals held
        for (const PreSolveTargets::Balance& b : t.balances) {
            if (b.quantity == Quantity::Protons && b.basis == chem.iH) {
                // the protons beyond the master species: H - 2 O less that of the masters at their totals
                double protons = b.target;
                for (int c = 0; c < nc && c < static_cast<int>(t.amounts.size()); ++c)
                    protons -= std::max(t.amounts[c], 0.0) * chem.db.species[chem.comps[c].master].hExcess;
                gap = std::max(gap, std::fabs(Shift1D(chem, t.amounts, b.basis, b.quantity, protons)));
            } else
                gap = std::max(gap, std::fabs(Shift1D(chem, t.amounts, b.basis, b.quantity, b.target)));
            gap = std::max(gap, BalancePass(chem, members, t.amounts));
        }
        UpdateWater(chem);
        if (gap <= settle)
            return s + 1;
    }
    return s;
}

} // namespace phre33
