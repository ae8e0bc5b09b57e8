#include "presolve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    struct Term {
        double moles, coef, atoms, nu;
    };
    const int nc = static_cast<int>(chem.comps.size());
    // terms by the component whose amount is held; the last list: terms taken as they are
    std::vector<std::vector<Term>> byComp(nc + 1);
    bool any = false;
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        if (chem.m[i] == 0.0)
            continue;
        const double coef = Contribution(chem, r, q);
        // a species goes with the first element of it whose amount is held (so that a complex of a trace
        // metal cannot outgrow the metal), else it is taken as it is
        int c = nc;
        double atoms = 0.0;
        for (int k = r.compBegin; k < r.compEnd && c == nc; ++k) {
            const int ck = chem.compIndex[k];
            if (ck != basis && ck < static_cast<int>(amounts.size()) && amounts[ck] > 0) {
                c = ck;
                atoms = chem.compCount[k];
            }
        }
        const double nu = NuOf(chem, r, basis);
        if (coef == 0.0 && c == nc)
            continue;
        any = any || (coef != 0.0 && nu != 0.0);
        byComp[c].push_back({Moles(chem, i), coef, atoms, nu});
    }
    if (!any)
        return 0.0;
    auto F = [&](double dx) {
        double f = -target;
        for (int c = 0; c <= nc; ++c) {
            double sum = 0.0, atoms = 0.0;
            for (const Term& t : byComp[c]) {
                const double e = t.nu * dx;
                const double w = t.moles * (e > 300 ? 1e300 : e < -300 ? 0.0 : std::pow(10.0, e));
                sum += t.coef * w;
                atoms += t.atoms * w;
            }
            if (c == nc)
                f += sum;
            else if (atoms > 0)
                f += amounts[c] * sum / atoms;
        }
        return f;
    };
    const double f0 = F(0.0);
    if (std::getenv("PHRE33_DEBUG"))
    {
        std::fprintf(stderr, "  shift basis %d quantity %d target %g f0 %g\n", basis, (int)q, target, f0);
        for (int c = 0; c <= nc; ++c) {
            double sum = 0.0, atoms = 0.0;
            for (const Term& t : byComp[c]) { sum += t.coef * t.moles; atoms += t.atoms * t.moles; }
            std::fprintf(stderr, "     group %d amount %g sum %g atoms %g\n", c, c < nc ? amounts[c] : 0.0, sum, atoms);
        }
        for (size_t i = 0; i < chem.rows.size(); ++i) {
            double v = Contribution(chem, chem.rows[i], q) * Moles(chem, i);
            if (std::fabs(v) > 1e-3 * std::fabs(f0)) std::fprintf(stderr, "     %s m %g contrib %g\n", chem.db.species[chem.rows[i].sp].name.c_str(), chem.m[i], v);
        }
    }
    if (f0 == 0.0 || !std::isfinite(f0))
        return 0.0;
    // bracket the root, trying the way that lowers the quantity first, then bisect
    for (const double dir : {f0 > 0 ? -1.0 : 1.0, f0 > 0 ? 1.0 : -1.0}) {
        double lo = 0.0, hi = 0.0, step = 0.5, fhi = f0;
        for (int k = 0; k < 40 && (fhi > 0) == (f0 > 0); ++k) {
            lo = hi;
            hi += dir * step;
            step *= 1.6;
            fhi = F(hi);
            if (std::fabs(hi) > 80.0 || !std::isfinite(fhi))
                break;
        }
        if ((fhi > 0) == (f0 > 0) || !std::isfinite(fhi))
            continue;
        for (int it = 0; it < 60 && std::fabs(hi - lo) > kShiftResolution; ++it) {
            const double mid = 0.5 * (lo + hi);
            if ((F(mid) > 0) == (f0 > 0))
                lo = mid;
            else
                hi = mid;
        }
        const double dx = 0.5 * (lo + hi);
        if (std::getenv("PHRE33_DEBUG")) std::fprintf(stderr, "   shift dx %g dir %g\n", dx, dir);
        chem.la[basis] += dx;
        Rescale(chem, basis, dx);
        return dx;
    }
    return 0.0;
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
        if (std::getenv("PHRE33_DEBUG"))
            std::fprintf(stderr, "presolve sweep %d gap %g pH %g pe %g mu %g\n", s, gap, -chem.la[chem.iH], -chem.la[chem.iE], chem.mu);
        if (gap <= settle)
            return s + 1;
    }
    return s;
}

} // namespace phre33
