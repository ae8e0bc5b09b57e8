#include "presolve.h"

#include "root_finder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace phre33 {

namespace {

constexpr double kLn10 = 2.302585092994046;
// Largest move of a log activity in one step of a sweep.
constexpr double kMaxSweepStep = 50.0;
// A one-dimensional solve stops when its log activity is known to the resolution asked for, or its
// quantity is met to this fraction of the sum of its terms; a balance met to the second fraction at the
// start is left to Newton. The components are rebalanced to the resolution for each trial value.
constexpr double kShiftTolerance = 1e-7;
constexpr double kShiftNotNeeded = 1e-6;
constexpr int kRebalancePasses = 3;
// A component whose amount is met within this fraction is left as it is by the passes of the
// one-dimensional searches: most components of a water are untouched by a move of pe or pH, and rescaling
// their species by a factor within a ten-thousandth of one costs a pass half its time (the pre-solve
// places nothing that finely: Newton takes the rest).
constexpr double kMetAmount = 1e-4;
// The decades of a double's range.
constexpr double kBeyondDouble = 300.0;
// A shift of pH (log10 units) in a sweep of the pre-solve beyond which pH counts as still on its way.
constexpr double kCreepingShift = 0.01;

double Moles(const ChemicalSystem& chem, size_t i)
{
    return chem.m[i] * (chem.rows[i].kind == SpeciesKind::Exchange ? 1.0 : chem.W);
}

// What a species contributes to the quantity a one-dimensional solve balances.
double Contribution(const ChemicalSystem& chem, const ChemicalSystem::Row& r, Quantity q)
{
    switch (q) {
    case Quantity::Electrons: return r.electrons;
    case Quantity::Protons:
    case Quantity::ProtonsLessElectrons: {
        // the protons beyond those of the master species of its elements
        double p = r.hExcess;
        for (int k = r.compBegin; k < r.compEnd; ++k)
            p -= chem.compCount[k] * chem.db.species[chem.comps[chem.compIndex[k]].master].hExcess;
        if (q == Quantity::ProtonsLessElectrons)
            p -= r.electrons;
        return std::fabs(p) < 1e-12 ? 0.0 : p;
    }
    case Quantity::Charge: return r.kind == SpeciesKind::Aqueous ? r.z : 0.0;
    case Quantity::Alkalinity: return r.kind == SpeciesKind::Aqueous ? r.alk : 0.0;
    }
    return 0.0;
}

// The species rows holding one basis entry: row, atoms (for a component) and exponent in the row.
using Member = ChemicalSystem::Member;

// Moves a basis entry's log activity by d and scales the molalities of its rows with it: by 10^(nu d), for
// the small whole exponents of most reactions as powers of 10^d, for others (and beyond 10^300) by exp.
void Move(ChemicalSystem& chem, int basis, double d)
{
    if (d == 0.0)
        return;
    chem.la[basis] += d;
    const double factor = std::exp(kLn10 * std::clamp(d, -300.0, 300.0));
    double* m = chem.m.data();
    const ChemicalSystem::Members& members = chem.MembersByExponent(basis);
    // (an absent species stays absent: 0 times a factor is 0, unless the step was no number)
    if (std::isnan(factor)) {
        for (int row : members.unit)
            if (m[row] != 0.0)
                m[row] = factor;
    } else {
        for (int row : members.unit)
            m[row] *= factor;
    }
    if (members.power.empty())
        return;
    constexpr int kPowers = Member::kWholeExponent;
    double power[2 * kPowers + 1]; // power[kPowers + k] = factor^k
    const bool wholePowers = std::fabs(d) * kPowers <= 300.0;
    if (wholePowers) {
        power[kPowers] = 1.0;
        for (int j = 1; j <= kPowers; ++j) {
            power[kPowers + j] = power[kPowers + j - 1] * factor;
            power[kPowers - j] = 1.0 / power[kPowers + j];
        }
    }
    for (const Member& mb : members.power) {
        double& v = m[mb.row];
        if (v == 0.0)
            continue;
        if (wholePowers && mb.whole != Member::kNotWhole)
            v *= power[kPowers + mb.whole];
        else
            v *= std::exp(kLn10 * std::min(mb.nu * d, 300.0));
    }
}

// One sweep over the components, one at a time: a Newton step on log10 of each component's amount (exact
// for a component held by one kind of species), its rows rescaled at once so the next component sees it.
// Returns the largest gap, in log10 units, met on the way.
// A component whose amount is met within the fraction `leave` is left as it is.
double BalancePass(ChemicalSystem& chem, const std::vector<double>& amounts, double leave = 0.0)
{
    double gap = 0.0;
    for (size_t c = 0; c < chem.comps.size(); ++c) {
        const double want = c < amounts.size() ? amounts[c] : 0.0;
        if (!(want > 0))
            continue;
        const ChemicalSystem::Members& members = chem.MembersByExponent(static_cast<int>(c));
        double have = 0.0, slope = 0.0;
        const double* m = chem.m.data();
        const double W = chem.W;
        // (compiled apart where every row is per water, so that the loop need not ask each row)
        const auto sum = [&](auto perWater) {
            for (const Member& mb : members.all) {
                const double v = mb.count * m[mb.row] * perWater(mb);
                have += v;
                slope += v * mb.nu;
            }
        };
        if (members.allPerWater)
            sum([W](const Member&) { return W; });
        else
            sum([W](const Member& mb) { return mb.perWater ? W : 1.0; });
        double d;
        if (!(have > 0) || !std::isfinite(have)) {
            d = have > 0 ? -kMaxSweepStep : kMaxSweepStep;
            gap = HUGE_VAL;
        } else if (slope > 0) {
            const double ratio = want / have;
            if (std::fabs(ratio - 1.0) <= leave) {
                gap = std::max(gap, std::fabs(ratio - 1.0) / kLn10);
                continue; // met: left as it is
            }
            const double g = std::log(ratio) / kLn10; // log10, by the quicker natural logarithm
            gap = std::max(gap, std::fabs(g));
            d = std::clamp(g / (slope / have), -kMaxSweepStep, kMaxSweepStep);
        } else
            continue;
        Move(chem, static_cast<int>(c), d);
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
    chem.aw = ActivityModel::WaterActivity(summ);
    chem.la[chem.iW] = std::log10(chem.aw);
}

// The quantity as a function of the shift of one log activity with every held amount met: each trial
// value moves the log activity from the last one, rebalances the components and sums the quantity. A
// titration curve, monotonic in the log activity. Returns the shift that meets the target.
// With an inner balance, each trial value also moves that balance's log activity to meet it (pe balanced
// for each trial pH): the quantity is then the titration curve with the inner balance kept.
double Titrate(ChemicalSystem& chem, const std::vector<double>& amounts, int basis, Quantity q, double target,
               double resolution, bool byLogRatio, const PreSolveTargets::Balance* inner = nullptr,
               double* gSlope = nullptr)
{
    const std::vector<Member>& rows = chem.MembersOf(basis);
    std::vector<double> contribution(chem.rows.size());
    std::vector<size_t> terms; // the rows that contribute, in their order
    terms.reserve(chem.rows.size());
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        contribution[i] = Contribution(chem, chem.rows[i], q);
        if (contribution[i] != 0.0)
            terms.push_back(i);
    }
    // the quantity's positive and negative parts (the target included) at the last trial value, and their
    // sum, the scale
    double at = 0.0, scale = 0.0, positive = 0.0, negative = 0.0;
    // (a trial step beyond the range of a double that took a species below the smallest one, N2 by 10^-320
    // in a step of 32 units of pe, leaves it none when the search comes back: the trial value after it
    // computes such species afresh from the log activities)
    double most = 0.0;
    for (const Member& mb : rows)
        most = std::max(most, std::fabs(mb.nu));
    bool lost = false;
    auto F = [&](double x) {
        const bool before = lost;
        Move(chem, basis, x - at);
        lost = std::fabs(x - at) * most > kBeyondDouble;
        if (before)
            for (const Member& mb : rows)
                if (chem.m[mb.row] < DBL_MIN)
                    chem.m[mb.row] = chem.RowMolality(static_cast<size_t>(mb.row));
        at = x;
        for (int k = 0; k < kRebalancePasses; ++k)
            if (BalancePass(chem, amounts, kMetAmount) < resolution)
                break;
        if (inner)
            Titrate(chem, amounts, inner->basis, inner->quantity, inner->target, resolution, byLogRatio);
        double f = -target;
        scale = std::fabs(target);
        positive = std::max(-target, 0.0);
        negative = std::max(target, 0.0);
        for (size_t i : terms)
            if (chem.m[i] != 0.0) {
                const double v = contribution[i] * Moles(chem, i);
                f += v;
                scale += std::fabs(v);
                (v > 0 ? positive : negative) += std::fabs(v);
            }
        return f;
    };
    // The log ratio g = ln(P / N) of the quantity's positive and negative parts at the last trial value:
    // P + N is the scale and P - N the quantity, so g = 2 atanh(f / scale), but where one part is below the
    // rounding of the other (electrons of oxygen at 10^15 of the target) f / scale is 1 and g is taken from
    // the parts themselves; no number (infinite) only where one part is absent.
    auto logRatio = [&](double f) {
        const double r = f / scale;
        return std::fabs(r) < 1.0 ? 2.0 * std::atanh(r) : std::log(positive / negative);
    };
    const std::vector<double> la0 = chem.la, m0 = chem.m;
    const double x0 = 0.0, f0 = F(0.0);
    const double g0 = logRatio(f0);
    if (!std::isfinite(f0) || std::fabs(f0) <= kShiftNotNeeded * scale)
        return 0.0;
    const std::vector<double> laAt0 = chem.la, mAt0 = chem.m;
    double best = 0.0, bestF = std::fabs(f0);
    // step the way that brings the quantity toward its target, by secant steps no more than doubling,
    // until the root is bracketed; then regula falsi (Illinois)
    // the way the quantity goes with the log activity: with the components' amounts held, the electrons
    // rise with pe's log activity and the protons and the charge with pH's (each species moves by its own
    // count); for the log activity of a component adjusted alone, as its own species go
    double slope = 1.0;
    if (basis != chem.iH && basis != chem.iE) {
        slope = 0.0;
        for (const Member& mb : rows)
            slope += contribution[mb.row] * mb.nu * chem.m[mb.row];
    }
    double dir = (f0 > 0) == (slope >= 0) ? -1.0 : 1.0;
    // the first step: a quarter unit; with the slope of the log ratio from this balance's search in the
    // sweep before, as far as that slope puts the root and a little beyond, and none where the root lies
    // well within the resolution
    double first = 0.25;
    if (gSlope && std::isfinite(*gSlope) && *gSlope != 0.0) {
        const double reach = -g0 / *gSlope;
        if (std::isfinite(reach) && (reach > 0) == (dir > 0)) {
            if (std::fabs(reach) < 0.25 * resolution)
                return 0.0;
            first = std::min(first, 1.25 * std::fabs(reach) + 0.5 * resolution);
        }
    }
    double x1 = dir * first, f1 = F(x1);
    // without a slope to go by (the log activity's species are all absent) the first step tells the way
    if (slope == 0.0 && std::isfinite(f1) && (f1 > 0) == (f0 > 0) && std::fabs(f1) > std::fabs(f0)) {
        dir = -dir;
        x1 = dir * first;
        f1 = F(x1);
    }
    // The steps go on a compressed value with the quantity's sign. Before the root is bracketed, and on
    // the log ratio throughout: g. Where each part is a sum of species that grow or fade by powers of ten
    // with the log activity (oxygen against the rest of the electrons, 10^4 per unit of pe), g is near a
    // straight line, so that secant steps land near the root from the first, and it tells how far the
    // root lies. Otherwise, within the bracket, asinh(f / s), s the smaller of the bracket's two ends when
    // it closes.
    const double g1 = logRatio(f1);
    // the last two values of g (before any halving) give the slope that the next sweep starts from; on the
    // log ratio the state at the best point is kept as it is reached (not reached afresh); on the
    // quantity compressed by asinh (a step that holds a target) it is reached afresh from the start: the
    // state kept differs within the resolution, and where the reagent's curve folds that decides on which
    // side Newton lands (Fe(HS)2 to pH 8.2 in a Ca-HCO3 water fails from the state kept)
    std::vector<double> laBest, mBest;
    auto keepBest = [&](double x, double f) {
        bestF = std::fabs(f);
        best = x;
        if (byLogRatio && at == x) {
            laBest = chem.la;
            mBest = chem.m;
        } else {
            laBest.clear(); // (not the state at the best point: reached afresh below)
            mBest.clear();
        }
    };
    if (std::isfinite(f1) && std::fabs(f1) < bestF)
        keepBest(x1, f1);
    double xLast = x0, gLast = g0, xNow = x1, gNow = g1;
    step::RootPolicy policy;
    policy.maxSteps = 60;
    policy.met = [&](double, double f) { return std::fabs(f) <= kShiftTolerance * scale; };
    policy.xAbs = resolution;
    policy.value = logRatio;
    policy.asinhInBracket = !byLogRatio;
    // a point that lands next to the end moved last is followed by a probe half the resolution toward the
    // other end, which closes the bracket where the root lies between
    policy.probe = byLogRatio ? 0.5 * resolution : 0.0;
    policy.seen = [&](const step::RootPoint& q) {
        if (std::fabs(q.f) < bestF)
            keepBest(q.x, q.f);
        // (g of the point just evaluated, also where the steps go on asinh within the bracket)
        xLast = xNow;
        gLast = gNow;
        xNow = q.x;
        gNow = logRatio(q.f);
    };
    // step the way that brings the quantity toward its target until the root is bracketed: a little beyond
    // the secant's root on g, at most eight times as far as the last step (twice where g is no number: one
    // part absent or vanishing); on the quantity compressed by asinh, the secant on the quantity itself, at
    // most twice as far as the last step
    policy.step = [&](const step::RootPoint& p0, const step::RootPoint& p1) -> double {
        const double last = std::fabs(p1.x - p0.x);
        if (last < resolution)
            return NAN;
        const bool finite = std::isfinite(p0.v) && std::isfinite(p1.v) && p1.v != p0.v;
        const double stepMaxOnG = (finite ? 8.0 : 2.0) * last;
        double step = finite ? -p1.v * (p1.x - p0.x) / (p1.v - p0.v) : dir * stepMaxOnG;
        if (!std::isfinite(step) || step * dir <= 0)
            step = dir * stepMaxOnG;
        const double onG = p1.x + dir * std::min(1.25 * std::fabs(step) + 0.5 * resolution, stepMaxOnG);
        if (byLogRatio)
            return onG;
        double x2 = (p0.x * p1.f - p1.x * p0.f) / (p1.f - p0.f);
        const double stepMax = 2.0 * last;
        if (!std::isfinite(x2) || (x2 - p1.x) * dir <= 0 || std::fabs(x2 - p1.x) > stepMax)
            x2 = p1.x + dir * stepMax;
        // where the quantity shrinks by a large factor from step to step (a species far too abundant for
        // the trial activity: electrons at 10^200 of the target), the secant on the quantity itself goes no
        // further than the step before, and would take dozens of such steps to the root: the step the log
        // ratio asks for, where it goes four times as far. Not where one part is absent (g no number): there
        // the longest step overshoots into trial activities that have no state (NH4Cl to pH 4.3 in a sulfide
        // water), and the secant's own step is kept.
        if (finite && (onG - p1.x) * dir > 4.0 * (x2 - p1.x) * dir)
            x2 = onG;
        return x2;
    };
    // (no log activity moves further than 80 units)
    step::SeekRoot(F, {x0, f0, g0}, {x1, f1, g1}, -80.0, 80.0, policy);
    if (gSlope) {
        const double g = (gNow - gLast) / (xNow - xLast);
        *gSlope = std::isfinite(g) ? g : NAN;
    }
    if (at != best && !laBest.empty() && byLogRatio) {
        chem.la = laBest;
        chem.m = mBest;
        at = best;
    }
    // the best point found, reached afresh from the start unless the search stands on it (the start's
    // own value is the state kept from it: the same as reached afresh)
    if (at != best && best == 0.0) {
        chem.la = laAt0;
        chem.m = mAt0;
        at = 0.0;
    }
    if (at != best) {
        chem.la = la0;
        chem.m = m0;
        at = 0.0;
        lost = false;
        F(best);
    }
    return best;
}

} // namespace

void SettleIonicStrength(ChemicalSystem& chem)
{
    // with the log activities held, the molalities follow the activity coefficients and these the ionic
    // strength: a few passes bring the two together (a start whose ionic strength lags far behind its
    // molalities sends Newton the wrong way: at a low ionic strength the molalities rise faster with it
    // than it does itself)
    chem.ComputeMolalities();
    for (int pass = 0; pass < 8; ++pass) {
        const double mu0 = chem.mu;
        double sumz2 = 0.0, summ = 0.0;
        for (size_t i = 0; i < chem.rows.size(); ++i)
            if (chem.rows[i].kind == SpeciesKind::Aqueous) {
                sumz2 += chem.rows[i].z * chem.rows[i].z * chem.m[i];
                summ += chem.m[i];
            }
        if (!std::isfinite(sumz2) || !std::isfinite(summ))
            return;
        chem.mu = std::clamp(0.5 * sumz2, 1e-9, 20.0);
        chem.aw = std::max(0.5, 1.0 - ActivityModel::kWaterActivitySlope * summ);
        chem.la[chem.iW] = std::log10(chem.aw);
        chem.ComputeMolalities();
        if (std::fabs(chem.mu - mu0) <= 1e-3 * chem.mu)
            return;
    }
}

void MatchComponent(ChemicalSystem& chem, int c, double amount)
{
    if (!(amount > 0))
        return;
    std::vector<double> amounts(chem.comps.size(), 0.0);
    amounts[c] = amount;
    chem.ComputeMolalities();
    for (int it = 0; it < 30; ++it)
        if (BalancePass(chem, amounts) < 1e-6)
            break;
}

double Shift1D(ChemicalSystem& chem, const std::vector<double>& amounts, int basis, Quantity q, double target)
{
    return Titrate(chem, amounts, basis, q, target, 1e-4, false);
}

int PreSolve(ChemicalSystem& chem, const PreSolveTargets& t, int sweeps, double settle)
{
    const int nc = static_cast<int>(chem.comps.size());
    // pH and pe balanced one after the other creep along a valley where a redox couple ties them (iron(II)
    // and iron(III), which hydrolyse differently, with nitrate, in an acid water that a base lifts to pH 8:
    // each sweep moves pH up by a fifth of a unit and pe down by a third). Once pH has moved the same way by
    // no less than 0.7 of its step before, two sweeps running, pe is balanced anew for each trial pH.
    const PreSolveTargets::Balance* electrons = nullptr;
    for (const PreSolveTargets::Balance& b : t.balances)
        if (b.basis == chem.iE && b.quantity == Quantity::Electrons)
            electrons = &b;
    double lastShift = 0.0;
    int creeping = 0;
    std::vector<double> gSlope(t.balances.size(), NAN); // each balance's slope on its log ratio
    // (pe balanced twice in a sweep: each of the two keeps its own)
    bool coupled = false;
    int s = 0;
    for (; s < sweeps; ++s) {
        chem.ComputeMolalities();
        double gap = BalancePass(chem, t.amounts, t.onLogRatio ? kMetAmount : 0.0);
        double phShift = 0.0;
        // the one-dimensional balances: each moves its own log activity, the totals held
        for (size_t bi = 0; bi < t.balances.size(); ++bi) {
            const PreSolveTargets::Balance& b = t.balances[bi];
            double target = b.target;
            const bool ph = (b.quantity == Quantity::Protons || b.quantity == Quantity::ProtonsLessElectrons) &&
                            b.basis == chem.iH;
            if (ph) {
                // the protons beyond the master species: H - 2 O less that of the masters at their totals
                for (int c = 0; c < nc && c < static_cast<int>(t.amounts.size()); ++c)
                    target -= std::max(t.amounts[c], 0.0) * chem.db.species[chem.comps[c].master].hExcess;
            }
            const double shift = Titrate(chem, t.amounts, b.basis, b.quantity, target, t.resolution, t.onLogRatio,
                                         ph && coupled ? electrons : nullptr, &gSlope[bi]);
            if (ph)
                phShift += shift;
            gap = std::max(gap, std::fabs(shift));
        }
        UpdateWater(chem);
        if (gap <= settle)
            return s + 1;
        if (electrons && !coupled) {
            const bool onward = std::fabs(phShift) > kCreepingShift && lastShift != 0.0 &&
                                (phShift > 0) == (lastShift > 0) && std::fabs(phShift) >= 0.7 * std::fabs(lastShift);
            creeping = onward ? creeping + 1 : 0;
            coupled = creeping >= 2 && t.coupled;
            lastShift = phShift;
        }
    }
    return s;
}

} // namespace phre33
