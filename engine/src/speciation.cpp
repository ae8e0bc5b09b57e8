// Speciation of an initial solution: the analysis, its charge balance, alkalinity and phase targets.
#include "diagnose.h"
#include "equations.h"
#include "equilibrium.h"
#include "linear_solve.h"
#include "phre33.h"
#include "presolve.h"
#include "profile.h"
#include "root_finder.h"
#include "solution_state.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace phre33 {

namespace {

// Gram weight of the alkalinity per equivalent when no formula is given: as CaCO3.
constexpr double kAlkalinityGfw = 50.04;
// A dissolved total below this (mol/kgw) counts as none: the element the charge was balanced on has
// been driven out, so the balance needed a negative amount.
constexpr double kVanishedTotal = 1e-20;
// Moles of one element per kg of water beyond anything that dissolves (lithium chloride, the most
// soluble common salt, reaches about 20 mol/kgw).
constexpr double kMostDissolved = 20.0;
// pH range the engine computes: a pH given outside it is an input error.
constexpr double kLowestPH = -2.0, kHighestPH = 16.0;
// The range of water a pH that a balance or a phase drives may reach (a unit within the range given):
// a pH fixed by a phase is looked for there, and a state beyond it is no answer.
constexpr double kLowestWaterPH = kLowestPH + 1, kHighestWaterPH = kHighestPH - 1;

bool InWaterPHRange(double pH)
{
    return pH >= kLowestWaterPH && pH <= kHighestWaterPH;
}
// Temperatures the log K expressions and the Debye-Hueckel parameters of water are made for (liquid
// water at 1 atm).
constexpr double kLowestTempC = 0.0, kHighestTempC = 100.0;
// Densities (kg/L) of real waters, from dilute ones to the heaviest brines; anything outside is a typo
// that would scale every per-litre amount.
constexpr double kLowestDensity = PHRE33_LOWEST_DENSITY, kHighestDensity = PHRE33_HIGHEST_DENSITY;
// The pre-solve stops once every total is met within a factor of 10^0.05; Newton does the rest.
constexpr int kPreSolveSweeps = 30;
constexpr double kPreSolveSettle = 0.05;
// The charge or the alkalinity balanced in the pre-solve are placed to this many log units: a start for
// Newton, which converges from there in an iteration or two more than from a start placed to 1e-4, at a
// fraction of the pre-solve's cost.
constexpr double kPreSolveResolution = 0.03;
// A saturation index within this of its target counts as met where a value fixed by a phase is found by a
// bracketed search of plain speciations.
constexpr double kSolvedIndex = 1e-9;
// A log activity that a saturation target moves further than this after the pre-solve is followed by
// another pre-solve.
constexpr double kPreSolveFarMove = 1.0;

struct Units {
    double factor = 1.0;        // to mol or g
    bool perLitre = false;      // per litre of solution
    bool perSolution = false;   // per kg of solution (ppt, ppm, ppb, g/kgs)
    bool massUnit = false;      // grams rather than moles
    bool ok = true;
};

Units ReadUnits(const std::string& unitsIn)
{
    Units u;
    const std::string s = Lower(unitsIn);
    const size_t slash = s.find('/');
    const std::string head = s.substr(0, slash);
    const std::string per = slash == std::string::npos ? std::string() : s.substr(slash + 1);
    if (s == "ppm" || s == "ppb" || s == "ppt")
        u.perSolution = true;
    else if (per == "l")
        u.perLitre = true;
    else if (per == "kgs")
        u.perSolution = true;
    else if (per != "kgw" && per != "kg")
        u.ok = false;
    if (head == "mol" || head == "eq")
        return u;
    if (head == "mmol" || head == "meq") {
        u.factor = 1e-3;
        return u;
    }
    if (head == "umol" || head == "ueq") {
        u.factor = 1e-6;
        return u;
    }
    if (head == "nmol") {
        u.factor = 1e-9;
        return u;
    }
    // parts per thousand, million and billion of the solution's mass: g, mg and ug per kg
    u.massUnit = true;
    if (head == "g" || s == "ppt")
        u.factor = 1.0;
    else if (head == "mg" || s == "ppm")
        u.factor = 1e-3;
    else if (head == "ug" || s == "ppb")
        u.factor = 1e-6;
    else if (head == "ng")
        u.factor = 1e-9;
    else
        u.ok = false;
    return u;
}

// Gram weight of an element line: its gfw, its "as" formula, or the master species' weight.
double EntryWeight(const Database& db, const SolutionEntry& e, const MasterDef& md)
{
    if (e.gfw > 0)
        return e.gfw;
    if (!e.as.empty())
        return db.FormulaWeight(e.as);
    if (md.gfw > 0)
        return md.gfw;
    const int bm = db.BaseMaster(md.base);
    return bm >= 0 ? db.masters[bm].gfw : 0.0;
}

// Grams per equivalent of the alkalinity: its gfw, or the weight of its "as" formula over the
// equivalents the formula takes up (HCO3 61.02, CaCO3 50.05).
bool AlkalinityWeight(const Database& db, const SolutionInput& in, double& gramsPerEq, Refusal& error)
{
    // the database's weight of an equivalent where it gives one (wateq4f: 50.05)
    const int alkalinity = db.FindMaster("Alkalinity");
    gramsPerEq = alkalinity >= 0 && db.masters[alkalinity].gfw > 0 ? db.masters[alkalinity].gfw : kAlkalinityGfw;
    if (in.alkalinityGfw > 0) {
        gramsPerEq = in.alkalinityGfw;
        return true;
    }
    if (in.alkalinityAs.empty())
        return true;
    ElementCounts counts;
    double z = 0, equivalents = 0;
    const double weight = db.FormulaWeight(in.alkalinityAs);
    if (ParseSpecies(in.alkalinityAs, counts, z))
        for (auto& [el, n] : counts) {
            const int m = db.BaseMaster(el.substr(0, el.find('(')));
            if (m >= 0)
                equivalents += n * db.masters[m].alk;
        }
    if (!(weight > 0) || !(equivalents > 0)) {
        error = diagnose::AlkalinityWeightUnknown(in.alkalinityAs, in.number);
        return false;
    }
    gramsPerEq = weight / equivalents;
    return true;
}

// The components of the analysis; false with a message for an element the database lacks or one
// given twice. Amounts per kg or litre of solution become molalities with the mass of the dissolved
// solutes taken out of the kilogram (or of the litre's mass, density times one litre).
bool AddAnalysis(const Database& db, const SolutionInput& in, const Units& units, ChemicalSystem& chem,
                 Refusal& error)
{
    struct Given {
        const SolutionEntry* e;
        const MasterDef* md;
        double amount; // mol per unit of solution (kg or L, or kg of water)
    };
    std::vector<Given> given;
    given.reserve(in.entries.size());
    double soluteGrams = 0.0; // per unit of solution
    for (auto& e : in.entries) {
        const int mi = db.FindMaster(e.key);
        if (mi < 0 || db.masters[mi].sp < 0 || db.masters[mi].kind != SpeciesKind::Aqueous) {
            error = diagnose::UnknownElement(e.name, in.number);
            return false;
        }
        const MasterDef& md = db.masters[mi];
        // water's own elements: only dissolved oxygen O(0) and hydrogen H(0) are totals of their own
        const bool dissolvedGas = md.valence && (md.base == "O" || md.base == "H") &&
                                  (md.name == "O(0)" || md.name == "H(0)");
        if ((md.base == "H" || md.base == "O" || md.base == "E") && !dissolvedGas)
            continue;
        const double gfw = EntryWeight(db, e, md);
        double v = e.value * units.factor;
        if (units.massUnit) {
            if (!(gfw > 0)) {
                error = diagnose::NoGramWeight(e.name, in.number);
                return false;
            }
            soluteGrams += v;
            v /= gfw;
        } else if (gfw > 0) {
            soluteGrams += v * gfw;
        }
        if (!(v >= 0) || !std::isfinite(v)) {
            error = diagnose::InvalidAmount(e.name, in.number);
            return false;
        }
        given.push_back({&e, &md, v});
    }
    double alkalinity = 0.0;
    if (in.hasAlkalinity) {
        double gramsPerEq = kAlkalinityGfw;
        if (!AlkalinityWeight(db, in, gramsPerEq, error))
            return false;
        alkalinity = in.alkalinity * units.factor;
        if (units.massUnit) {
            soluteGrams += alkalinity;
            alkalinity /= gramsPerEq;
        }
    }
    // kg of water in the unit of solution the amounts are given per
    double water = 1.0;
    if (units.perLitre || units.perSolution) {
        water = (units.perLitre ? in.density : 1.0) - soluteGrams / 1000.0;
        if (!(water > 0.05)) {
            error = diagnose::TooLittleWater(in.number, soluteGrams, units.perLitre);
            return false;
        }
    }
    chem.comps.reserve(chem.comps.size() + given.size() + 1);
    for (const Given& g : given) {
        const SolutionEntry& e = *g.e;
        const MasterDef& md = *g.md;
        const double v = g.amount / water;
        // a total too small to matter is left out, unless it is to be adjusted
        if (v < 1e-30 && !e.charge && e.phase.empty())
            continue;
        for (const Component& other : chem.comps)
            if (other.master == md.sp || (!md.valence && other.wholeElement && other.base == md.base)) {
                error = diagnose::GivenTwice(e.name, in.number);
                return false;
            }
        Component c;
        c.master = md.sp;
        c.base = md.base;
        c.wholeElement = !md.valence;
        c.name = e.name;
        c.total = v;
        if (e.charge)
            c.role = Component::Role::Charge;
        else if (!e.phase.empty()) {
            c.role = Component::Role::PhaseTarget;
            c.phase = db.FindPhase(e.phase);
            c.si = e.si;
            if (c.phase < 0) {
                error = diagnose::UnknownPhase(e.phase, in.number);
                return false;
            }
        }
        chem.AddComponent(c);
    }
    if (in.hasAlkalinity) {
        int mi = db.FindMaster("C(4)");
        if (mi < 0)
            mi = db.FindMaster("C");
        if (mi < 0 || db.masters[mi].sp < 0) {
            error = diagnose::NoCarbonate();
            return false;
        }
        if (chem.ComponentOfMaster(db.masters[mi].sp) >= 0) {
            error = diagnose::AlkalinityAndCarbonate(in.number);
            return false;
        }
        Component c;
        c.master = db.masters[mi].sp;
        c.base = db.masters[mi].base;
        c.name = "Alkalinity";
        c.role = Component::Role::Alkalinity;
        c.total = alkalinity / water;
        chem.AddComponent(c);
    }
    return true;
}

// Moves the log activities that saturation targets fix so that each target's index is met, the other log
// activities and the activity coefficients held; returns the largest move.
double MoveOntoTargets(EquationSystem& eq)
{
    ChemicalSystem& chem = eq.chem;
    std::vector<int> rows;
    for (size_t k = 0; k < eq.equations.size(); ++k)
        if (eq.equations[k].kind == EquationKind::Saturation && eq.unknowns[k].kind == UnknownKind::LogActivity)
            rows.push_back(static_cast<int>(k));
    const int n = static_cast<int>(rows.size());
    if (n == 0)
        return 0.0;
    std::vector<double> a(static_cast<size_t>(n) * n, 0.0), move(n);
    for (int r = 0; r < n; ++r) {
        const SaturationTarget& t = eq.targets[eq.equations[rows[r]].target];
        move[r] = t.si - chem.SaturationIndex(t.reaction);
        for (int c = 0; c < n; ++c)
            for (auto& [i, nu] : t.reaction.nu)
                if (i == eq.unknowns[rows[c]].basis)
                    a[static_cast<size_t>(r) * n + c] += nu;
    }
    const std::vector<double> own = move;
    std::vector<double> diagonal(n);
    for (int r = 0; r < n; ++r)
        diagonal[r] = a[static_cast<size_t>(r) * n + r];
    std::optional<Workspace> room;
    if (SolveLinear(a, move, n, eq.options.workspace ? *eq.options.workspace : room.emplace()) >= 0) {
        // targets that no log activities meet together: each moves its own, Newton says which fails
        for (int r = 0; r < n; ++r)
            move[r] = diagonal[r] != 0.0 ? own[r] / diagonal[r] : 0.0;
    }
    double farthest = 0.0;
    for (int c = 0; c < n; ++c) {
        if (!std::isfinite(move[c]))
            return 0.0;
        chem.la[eq.unknowns[rows[c]].basis] += move[c];
        farthest = std::max(farthest, std::fabs(move[c]));
    }
    return farthest;
}

// Starting log activities: the totals as free master species; carbonate from the alkalinity as
// bicarbonate; a phase-fixed component moved onto its target.
void StartingEstimates(const SolutionInput& in, EquationSystem& eq)
{
    ChemicalSystem& chem = eq.chem;
    const Database& db = chem.db;
    chem.la[chem.iH] = -in.pH;
    chem.la[chem.iE] = -in.pe;
    chem.la[chem.iW] = 0.0;
    chem.W = 1.0;
    double ionic = 0.0, molal = 0.0;
    for (size_t c = 0; c < chem.comps.size(); ++c) {
        const Component& comp = chem.comps[c];
        const double t = std::fabs(comp.total);
        chem.la[c] = std::log10(std::max(t, 1e-30));
        if (comp.role == Component::Role::Alkalinity) {
            const int hco3 = db.FindSpecies("HCO3-");
            BasisReaction r;
            if (hco3 >= 0 && db.species[hco3].ok && chem.Express(db.species[hco3].mterms, db.species[hco3].mk, r)) {
                // log a(HCO3-) = log K + la(CO3-2) - pH
                chem.la[c] = std::log10(std::max(t, 1e-12)) - r.logk + in.pH;
            }
        }
        const double z = db.species[comp.master].z;
        ionic += 0.5 * t * z * z;
        molal += t;
    }
    chem.mu = std::max(1e-8, ionic);
    chem.aw = ActivityModel::WaterActivity(molal);
    chem.la[chem.iW] = std::log10(chem.aw);
    // the totals given, met one component at a time before Newton starts
    PreSolveTargets pre;
    for (size_t c = 0; c < chem.comps.size(); ++c) {
        const Component& comp = chem.comps[c];
        pre.amounts.push_back(comp.role == Component::Role::MassBalance ? comp.total : 0.0);
        if (comp.role == Component::Role::Charge)
            pre.balances.push_back({static_cast<int>(c), Quantity::Charge, 0.0});
        if (comp.role == Component::Role::Alkalinity)
            pre.balances.push_back({static_cast<int>(c), Quantity::Alkalinity, comp.total});
    }
    if (in.pHCharge)
        pre.balances.push_back({chem.iH, Quantity::Charge, 0.0});
    pre.resolution = kPreSolveResolution;
    PreSolve(chem, pre, kPreSolveSweeps, kPreSolveSettle);
    // unknowns and equations come in pairs: the saturation targets move their own log activities, all
    // together (each index is linear in the log activities; three totals fixed by K-mica, K-feldspar and
    // kaolinite share K, Al and Si). A move far from where the totals were met (pe fixed by O2(g), ten units
    // above the pe given, turns iron(II) into iron(III)) leaves the totals unmet by orders of magnitude:
    // they are met again at the moved values.
    for (int pass = 0; pass < 2; ++pass) {
        if (MoveOntoTargets(eq) < kPreSolveFarMove || pass == 1)
            break;
        PreSolve(chem, pre, kPreSolveSweeps, kPreSolveSettle);
    }
}

// The equation of a redox couple "A/B" (two valence states given apart, "Fe(2)/Fe(3)"): the master
// species of the one written through the other, so that pe is the couple's.
bool RedoxCouple(const ChemicalSystem& chem, const SolutionInput& in, BasisReaction& out, Refusal& error)
{
    const Database& db = chem.db;
    const size_t slash = in.redox.find('/');
    const std::string names[2] = {in.redox.substr(0, slash), in.redox.substr(slash + 1)};
    int sp[2];
    for (int k = 0; k < 2; ++k) {
        const int mi = db.FindMaster(names[k]);
        sp[k] = mi >= 0 ? db.masters[mi].sp : -1;
        if (mi < 0 || sp[k] < 0 || !db.masters[mi].valence || db.masters[mi].kind != SpeciesKind::Aqueous) {
            error = diagnose::BadRedoxCouple(in.redox, in.number, diagnose::CoupleFault::NoValenceState, names[k]);
            return false;
        }
        // the states of water itself, O(-2) and H(1), are always there
        const bool water = sp[k] == db.core.water || sp[k] == db.core.hplus;
        int c = -1;
        for (size_t j = 0; j < chem.comps.size(); ++j)
            if (chem.comps[j].master == sp[k] && !chem.comps[j].wholeElement)
                c = static_cast<int>(j);
        if (c < 0 && !water) {
            error = diagnose::BadRedoxCouple(in.redox, in.number, diagnose::CoupleFault::NotGiven, names[k]);
            return false;
        }
    }
    // the secondary master species goes down to the other
    int upper = db.species[sp[1]].primary ? 0 : 1;
    if (db.species[sp[upper]].primary || db.masters[db.species[sp[0]].master].base !=
                                             db.masters[db.species[sp[1]].master].base) {
        error = diagnose::BadRedoxCouple(in.redox, in.number, diagnose::CoupleFault::NotOneElement);
        return false;
    }
    const Species& s = db.species[sp[upper]];
    BasisReaction down;
    if (!chem.Express(s.down, s.downK, down)) {
        error = diagnose::BadRedoxCouple(in.redox, in.number, diagnose::CoupleFault::NotWritable);
        return false;
    }
    // log a(upper) - sum nu la(down terms) - log K = 0
    out = BasisReaction{};
    out.logk = down.logk;
    out.nu.emplace_back(chem.ComponentOfMaster(sp[upper]), 1.0);
    for (auto& [b, c] : down.nu)
        out.nu.emplace_back(b, -c);
    return true;
}

// The pressure of the water (log10 atm): 1 atm, or the highest partial pressure a gas fixing a value of the
// analysis holds it at.
double LogPressure(const Database& db, const SolutionInput& in)
{
    double p = 0.0;
    auto held = [&](const std::string& name, double si) {
        const int phase = name.empty() ? -1 : db.FindPhase(name);
        if (phase >= 0 && db.phases[phase].gas)
            p = std::max(p, si);
    };
    held(in.pePhase, in.peSI);
    held(in.pHPhase, in.pHSI);
    for (const SolutionEntry& e : in.entries)
        held(e.phase, e.si);
    return p;
}

// A pe (or pH) fixed by a phase, looked for by speciating the analysis with plain values of pe (pH) over the
// range of water: for pe, where the water is stable (its dissolved hydrogen and oxygen below its pressure),
// for pH the range of water. A plain value at which the analysis has no state (the element that balances the
// charge would be negative there) is no state at the target either. Either the index reaches the target
// nowhere in that range (`outOfReach` says why), or the value where it does is found by a bracketed search
// from the points of the scan, the crossing nearest the value given, and the analysis speciated with it
// (`solved`, into `out`).
struct PhaseScan {
    Refusal outOfReach;
    bool solved = false;
};

PhaseScan ScanPhaseTarget(const Database& db, const SolutionInput& in, bool pe, double logPressure,
                          const SolverOptions& opt, SolutionState& out, Refusal& error)
{
    PhaseScan scan;
    const std::string& name = pe ? in.pePhase : in.pHPhase;
    const double target = pe ? in.peSI : in.pHSI;
    const int phase = db.FindPhase(name);
    if (phase < 0)
        return scan;
    SolutionInput plain = in;
    plain.pePhase.clear();
    plain.pHPhase.clear();
    SolutionState st;
    Refusal refused;
    std::string chargeOn; // the element that balances the charge, where it would be negative at some value
    auto at = [&](double x) {
        (pe ? plain.pe : plain.pH) = x;
        refused.clear();
        if (Speciate(db, plain, st, refused, opt))
            return true;
        if (!refused.kinds.empty() && refused.kinds.front() == PHRE33_ERR_CHARGE_BALANCE)
            for (auto& [figure, value] : refused.figures)
                if (figure == "element")
                    chargeOn = value;
        return false;
    };
    double low = kLowestWaterPH, high = kHighestWaterPH;
    if (pe) {
        // the pe where hydrogen, and where oxygen, reaches the pressure of the water (the index of H2(g)
        // falls 2 per unit of pe, that of O2(g) rises 4), estimated at the pH given (the hydrogen electrode's
        // pe = -pH at 1 atm, oxygen's 20.78 - pH at 25 C) and placed by the indices there
        low = -in.pH - logPressure / 2;
        high = 20.78 - in.pH + logPressure / 4;
        if (const double b = at(low) ? WaterPeRange(db, st, logPressure).first : NAN; !std::isnan(b))
            low = b;
        if (const double b = at(high) ? WaterPeRange(db, st, logPressure).second : NAN; !std::isnan(b))
            high = b;
        if (!(low < high))
            return scan;
    }
    // the index along the range, a point every two units of pe (one of pH) or closer
    const int points = std::max(3, static_cast<int>(std::ceil((high - low) / (pe ? 2.0 : 1.0))) + 1);
    const double spacing = (high - low) / (points - 1);
    std::vector<std::pair<double, double>> seen; // value, index
    double least = HUGE_VAL, most = -HUGE_VAL, xLeast = 0.0, xMost = 0.0;
    SolutionState atMost;
    auto look = [&](double x) -> double {
        double si;
        if (!at(x) || !SaturationIndex(db, st, phase, si))
            return NAN;
        seen.emplace_back(x, si);
        if (si < least) {
            least = si;
            xLeast = x;
        }
        if (si > most) {
            most = si;
            xMost = x;
            atMost = st;
        }
        return si;
    };
    for (int k = 0; k < points; ++k)
        look(low + spacing * k);
    if (seen.empty())
        return scan;
    constexpr double kReached = 1e-3;
    auto reached = [&] { return target >= least - kReached && target <= most + kReached; };
    if (!reached()) {
        // the highest (lowest) index may lie between two points (a phase of an element whose valence states
        // turn over within a unit of pe): placed by a golden-section search on either side of the point
        const bool up = target > most;
        const double centre = up ? xMost : xLeast;
        double a = std::max(low, centre - spacing), b = std::min(high, centre + spacing);
        constexpr double kGolden = 0.381966011250105;
        constexpr int kPlacings = 16;
        double c = a + kGolden * (b - a), d = b - kGolden * (b - a);
        double fc = look(c), fd = look(d);
        for (int k = 0; k < kPlacings && !reached(); ++k) {
            // toward the larger index (the smaller, going down); a value with no state counts as the worst
            const double gc = std::isnan(fc) ? -HUGE_VAL : (up ? fc : -fc);
            const double gd = std::isnan(fd) ? -HUGE_VAL : (up ? fd : -fd);
            if (gc >= gd) {
                b = d;
                d = c;
                fd = fc;
                c = a + kGolden * (b - a);
                fc = look(c);
            } else {
                a = c;
                c = d;
                fc = fd;
                d = b - kGolden * (b - a);
                fd = look(d);
            }
        }
        std::sort(seen.begin(), seen.end());
    }
    if (reached()) {
        // the crossing nearest the value given, and the value there
        const double given = pe ? in.pe : in.pH;
        int best = -1;
        for (size_t k = 1; k < seen.size(); ++k)
            if ((seen[k - 1].second - target) * (seen[k].second - target) <= 0.0
                && (best < 0
                    || std::fabs(0.5 * (seen[k - 1].first + seen[k].first) - given)
                        < std::fabs(0.5 * (seen[best - 1].first + seen[best].first) - given)))
                best = static_cast<int>(k);
        if (best < 0)
            return scan;
        auto f = [&](double x) {
            double si;
            return at(x) && SaturationIndex(db, st, phase, si) ? si - target : NAN;
        };
        step::RootPolicy policy;
        policy.fAbs = kSolvedIndex;
        policy.xAbs = 1e-12;
        policy.retreats = 2;
        const step::RootSearch r = step::FindRoot(f, seen[best - 1].first, seen[best - 1].second - target,
                                                  seen[best].first, seen[best].second - target, policy);
        const step::RootSearch::Point& x = r.outcome == step::RootSearch::Outcome::Root ? r.last : r.Better();
        if (r.outcome == step::RootSearch::Outcome::Failed || !(std::fabs(x.f) <= kSolvedIndex))
            return scan;
        (pe ? plain.pe : plain.pH) = x.x;
        scan.solved = Speciate(db, plain, out, error, opt);
        return scan;
    }
    diagnose::WaterRangeScan figures;
    figures.pe = pe;
    figures.low = low;
    figures.high = high;
    figures.pH = in.pH;
    figures.target = target;
    figures.extreme = target > most ? most : least;
    figures.at = target > most ? xMost : xLeast;
    figures.chargeOn = chargeOn;
    if (target > most) {
        // too little of the phase's elements: name what the water holds of them
        for (auto& [element, n] : db.phases[phase].elements) {
            if (element == "H" || element == "O" || db.BaseMaster(element) < 0)
                continue;
            figures.held += (figures.held.empty() ? "" : ", ") + element + " "
                + Fig(ElementTotal(db, atMost, element), 4) + " mol/kgw";
        }
    }
    scan.outOfReach = diagnose::NotInWaterRange(figures);
    return scan;
}

// What the figures of a solution allow before anything is computed: a temperature, density and pH the
// engine computes with, units it knows, at most one charge balance.
Refusal CheckFigures(const SolutionInput& in, const Units& units)
{
    if (!(in.tempC >= kLowestTempC && in.tempC <= kHighestTempC))
        return diagnose::OutOfRange("temperature", in.tempC, kLowestTempC, kHighestTempC, "degrees C", in.number);
    if (!(in.density >= kLowestDensity && in.density <= kHighestDensity))
        return diagnose::OutOfRange("density", in.density, kLowestDensity, kHighestDensity, "kg/L", in.number);
    if (!(in.pH >= kLowestPH && in.pH <= kHighestPH))
        return diagnose::OutOfRange("pH", in.pH, kLowestPH, kHighestPH, "", in.number);
    if (!units.ok)
        return diagnose::UnknownUnits(in.units, in.number);
    int charges = in.pHCharge ? 1 : 0;
    for (auto& e : in.entries)
        if (e.charge)
            ++charges;
    if (charges > 1)
        return diagnose::SeveralCharges(in.number);
    if (in.pHCharge && in.hasAlkalinity)
        return diagnose::ChargePHWithAlkalinity(in.number);
    if (!in.pePhase.empty() && !in.redox.empty())
        return diagnose::PeByPhaseAndCouple(in.number, in.redox);
    return {};
}

// The saturation of the phase that fixes a value (pH, pe or a total), as one equation.
bool AddSaturation(const SolutionInput& in, const std::string& phaseName, double si, bool fixesPe, EquationSystem& eq,
                   Refusal& error)
{
    const Database& db = eq.chem.db;
    SaturationTarget t;
    t.name = phaseName;
    t.si = si;
    const int phase = db.FindPhase(phaseName);
    if (phase < 0) {
        error = diagnose::UnknownPhase(phaseName, in.number);
        return false;
    }
    if (!eq.chem.ExpressPhase(phase, t.reaction)) {
        error = diagnose::ElementsMissing(db.phases[phase].name, fixesPe, in.number);
        return false;
    }
    eq.targets.push_back(t);
    eq.equations.push_back({EquationKind::Saturation, -1, static_cast<int>(eq.targets.size()) - 1});
    return true;
}

// The equations of the analysis, an unknown for each: a mass balance, charge balance, alkalinity or saturation
// per component; the pH and the pe where a charge balance, a phase or a redox couple fixes them; ionic strength
// and the activity of water. `peEnters`: whether pe enters the dissolution of the phase that fixes it, written
// in the species of this solution (with an element given by valence states apart, iron as Fe(2) and Fe(3), it
// may not).
bool BuildEquations(const SolutionInput& in, EquationSystem& eq, bool& peEnters, Refusal& error)
{
    ChemicalSystem& chem = eq.chem;
    for (size_t c = 0; c < chem.comps.size(); ++c) {
        const Component& comp = chem.comps[c];
        eq.unknowns.push_back({UnknownKind::LogActivity, static_cast<int>(c), -1});
        switch (comp.role) {
        case Component::Role::MassBalance:
            eq.equations.push_back({EquationKind::MassBalance, static_cast<int>(c), -1});
            break;
        case Component::Role::Charge: eq.equations.push_back({EquationKind::ChargeBalance, -1, -1}); break;
        case Component::Role::Alkalinity:
            eq.alkalinity = comp.total;
            eq.equations.push_back({EquationKind::Alkalinity, -1, -1});
            break;
        case Component::Role::PhaseTarget:
            if (!AddSaturation(in, chem.db.phases[comp.phase].name, comp.si, false, eq, error))
                return false;
            eq.targets.back().name = comp.name;
            break;
        }
    }
    if (in.pHCharge || !in.pHPhase.empty()) {
        eq.unknowns.push_back({UnknownKind::LogActivity, chem.iH, -1});
        if (in.pHCharge)
            eq.equations.push_back({EquationKind::ChargeBalance, -1, -1});
        else if (!AddSaturation(in, in.pHPhase, in.pHSI, false, eq, error))
            return false;
    }
    peEnters = true;
    if (!in.pePhase.empty()) {
        eq.unknowns.push_back({UnknownKind::LogActivity, chem.iE, -1});
        if (!AddSaturation(in, in.pePhase, in.peSI, true, eq, error))
            return false;
        const auto& nu = eq.targets.back().reaction.nu;
        peEnters = std::any_of(nu.begin(), nu.end(),
                               [&](const std::pair<int, double>& n) { return n.first == chem.iE && n.second != 0.0; });
    } else if (!in.redox.empty()) {
        SaturationTarget t;
        if (!RedoxCouple(chem, in, t.reaction, error))
            return false;
        t.name = in.redox;
        eq.unknowns.push_back({UnknownKind::LogActivity, chem.iE, -1});
        eq.targets.push_back(t);
        eq.equations.push_back({EquationKind::Saturation, -1, static_cast<int>(eq.targets.size()) - 1});
    }
    eq.unknowns.push_back({UnknownKind::IonicStrength, -1, -1});
    eq.equations.push_back({EquationKind::IonicStrength, -1, -1});
    eq.unknowns.push_back({UnknownKind::WaterActivity, -1, -1});
    eq.equations.push_back({EquationKind::WaterActivity, -1, -1});
    eq.Prepare();
    return true;
}

// Newton from the starting estimates, again with ever smaller steps where it fails.
SolveResult SolveWithSmallerSteps(const SolutionInput& in, EquationSystem& eq, const SolverOptions& opt)
{
    SolveResult res;
    int iterations = 0;
    for (double maxStep : {opt.maxLogStep, 1.0, 0.5}) {
        eq.options.maxLogStep = maxStep;
        {
            const ProfileScope timed(SolvePart::PreSolve);
            StartingEstimates(in, eq);
        }
        res = SolveNewton(eq, eq.options);
        iterations += res.iterations;
        if (res.converged)
            break;
    }
    res.iterations = iterations;
    return res;
}

// How much of the component a state holds (mol/kgw), and the charges of its species and of all the others.
struct ChargeShare {
    double held = 0.0, own = 0.0, other = 0.0;
};

ChargeShare ShareOfCharge(const ChemicalSystem& chem, size_t c)
{
    ChargeShare s;
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        bool own = false;
        for (int k = chem.rows[i].compBegin; k < chem.rows[i].compEnd; ++k)
            if (chem.compIndex[k] == static_cast<int>(c)) {
                s.held += chem.compCount[k] * chem.m[i];
                own = true;
            }
        (own ? s.own : s.other) += chem.rows[i].z * chem.m[i];
    }
    return s;
}

// The component whose total balances the charge where the solve drove it out of the water (it would need a
// negative amount), or -1.
int VanishedChargeComponent(const ChemicalSystem& chem)
{
    for (size_t c = 0; c < chem.comps.size(); ++c)
        if (chem.comps[c].role == Component::Role::Charge && !(ShareOfCharge(chem, c).held > kVanishedTotal))
            return static_cast<int>(c);
    return -1;
}

// A pH fixed by a phase that Newton did not reach: where the alkalinity or the carbonate is given, the phase's
// saturation index rises and falls again with pH (hydroxide takes the alkalinity from carbonate), and Newton
// stalls at its highest value, where the equations are singular. With pH held at the stall and next to it: an
// extreme value on the far side of the target means no pH reaches it (the reason; else nothing).
Refusal StalledBelowTarget(const SolutionInput& in, EquationSystem& eq, const SolverOptions& opt)
{
    ChemicalSystem& chem = eq.chem;
    size_t k = 0;
    while (k < eq.unknowns.size()
           && !(eq.unknowns[k].kind == UnknownKind::LogActivity && eq.unknowns[k].basis == chem.iH))
        ++k;
    if (k >= eq.unknowns.size() || eq.equations[k].kind != EquationKind::Saturation)
        return {};
    const SaturationTarget target = eq.targets[eq.equations[k].target];
    const double stallPH = -chem.la[chem.iH];
    eq.unknowns.erase(eq.unknowns.begin() + static_cast<long>(k));
    eq.equations.erase(eq.equations.begin() + static_cast<long>(k));
    eq.Prepare();
    eq.options.maxLogStep = opt.maxLogStep;
    double si[3];
    bool solved = stallPH > kLowestPH && stallPH < kHighestPH;
    for (int j = 0; j < 3 && solved; ++j) {
        SolutionInput at = in;
        at.pH = stallPH + 0.1 * (j - 1);
        StartingEstimates(at, eq);
        solved = SolveNewton(eq, eq.options).converged;
        si[j] = chem.SaturationIndex(target.reaction);
    }
    constexpr double kMissed = 1e-3;
    const bool highest = si[1] >= si[0] && si[1] >= si[2] && si[1] < target.si - kMissed;
    const bool lowest = si[1] <= si[0] && si[1] <= si[2] && si[1] > target.si + kMissed;
    if (!solved || !(highest || lowest))
        return {};
    return diagnose::AtNoPH(highest, si[1], stallPH);
}

// Why the solve of the analysis gave no answer, or nothing (the state is the answer): in this order, the
// charge balance out of reach, the alkalinity out of reach, a pH on charge beyond water, a state that is no
// water, a pH fixed by a phase at a state outside the range of water, a pH fixed by a phase whose index comes
// no nearer (`phaseOutOfReach`: what the plain values of pH over the range of water tell, when they were looked
// at), a solve that did not converge.
Refusal Diagnose(const SolutionInput& in, EquationSystem& eq, const SolverOptions& opt, SolveResult& res,
                 const SolutionState& out, const Refusal& noWater, bool peEnters, const Refusal& phaseOutOfReach)
{
    const ChemicalSystem& chem = eq.chem;
    // a charge balance out of reach: the adjusted element vanishes, or it carries so little charge of the sign
    // the water lacks that no water could hold enough of it (carbonate at pH 3). A pH fixed by a phase that no
    // pH with a positive amount of the element brings to its index: the phase is named
    for (size_t c = 0; c < chem.comps.size(); ++c)
        if (chem.comps[c].role == Component::Role::Charge) {
            const ChargeShare s = ShareOfCharge(chem, c);
            // the total the balance needs with the charge one mole of the element carries here
            const double needed = s.own != 0.0 ? -s.other / (s.own / s.held) : HUGE_VAL;
            const bool vanished = !(s.held > kVanishedTotal);
            if (!vanished && (res.converged || (needed > 0.0 && needed < kMostDissolved)))
                continue;
            if (!in.pHPhase.empty() && !phaseOutOfReach.empty())
                return diagnose::CannotFix("pH", in.number, in.pHPhase, in.pHSI, phaseOutOfReach);
            return vanished ? diagnose::ChargeNeedsNegative(chem.comps[c].name, in.number)
                            : diagnose::ChargeTooLittle(chem.comps[c].name, in.number);
        }
    // an alkalinity out of reach: the other species of the water carry more of it than was given, so
    // carbonate would have to be negative
    for (size_t c = 0; c < chem.comps.size() && !res.converged; ++c)
        if (chem.comps[c].role == Component::Role::Alkalinity) {
            double otherAlkalinity = 0.0;
            for (size_t i = 0; i < chem.rows.size(); ++i) {
                bool own = false;
                for (int k = chem.rows[i].compBegin; k < chem.rows[i].compEnd; ++k)
                    own = own || chem.compIndex[k] == static_cast<int>(c);
                if (!own && chem.rows[i].kind == SpeciesKind::Aqueous)
                    otherAlkalinity += chem.rows[i].alk * chem.m[i];
            }
            if (otherAlkalinity < chem.comps[c].total)
                continue;
            // the pH a phase drives: the alkalinity given is out of reach on the way to its saturation
            if (!in.pHPhase.empty())
                return diagnose::PHByPhaseAlkalinity(in.number, in.pHPhase, in.pHSI, -chem.la[chem.iH], otherAlkalinity,
                                                     chem.comps[c].total);
            return diagnose::AlkalinityOutOfReach(chem.comps[c].total, in.number, in.pH, otherAlkalinity);
        }
    if (in.pHCharge && (!res.converged || !(out.pH > kLowestPH && out.pH < kHighestPH))
        && !(out.pH > kLowestWaterPH && out.pH < kHighestWaterPH))
        return diagnose::ChargePHLeavesWater(in.number);
    if (res.converged && !AllFinite(out)) {
        res.converged = false;
        res.failed = diagnose::NumbersOutOfRange();
    }
    // a state that meets the equations only beyond the water's own scale is no answer: a pe (pH) fixed by a
    // phase that it cannot bring to its target in a water (pe pushed to where tens of moles of hydrogen
    // dissolve, which take the activity of water down until the phase is saturated) is refused naming the
    // phase and why
    if (!noWater.empty() || (!res.converged && !peEnters)) {
        const bool byPe = !in.pePhase.empty();
        Refusal what;
        if (!noWater.empty())
            what = diagnose::OnlyNoWater(noWater, byPe, byPe ? out.pe : out.pH);
        if (byPe && !peEnters)
            what = what.empty() ? diagnose::PeApart() : diagnose::PeApart().Then(", and ", what);
        if (byPe || !in.pHPhase.empty())
            return diagnose::CannotFix(byPe ? "pe" : "pH", in.number, byPe ? in.pePhase : in.pHPhase,
                                       byPe ? in.peSI : in.pHSI, what);
        return diagnose::SolutionNoWater(in.number, noWater);
    }
    // a pH fixed by a phase that only a pH outside the range of water brings to its index (an acid brine of
    // the element balancing the charge, whose ionic strength salts a gas out until its index is met): what
    // the scan of the range found, and the state beyond
    if (res.converged && !in.pHPhase.empty() && !InWaterPHRange(out.pH)) {
        std::string element;
        double total = 0.0;
        for (size_t c = 0; c < chem.comps.size(); ++c)
            if (chem.comps[c].role == Component::Role::Charge) {
                element = chem.comps[c].name;
                total = ShareOfCharge(chem, c).held;
            }
        const Refusal beyond = diagnose::OnlyPHBeyond(out.pH, kLowestWaterPH, kHighestWaterPH, element, total);
        return diagnose::CannotFix("pH", in.number, in.pHPhase, in.pHSI,
                                   phaseOutOfReach.empty() ? beyond : phaseOutOfReach.Then("; ", beyond));
    }
    if (!res.converged && !in.pHPhase.empty()) {
        if (const Refusal stalled = StalledBelowTarget(in, eq, opt); !stalled.empty())
            return diagnose::CannotFix("pH", in.number, in.pHPhase, in.pHSI, stalled);
        if (!phaseOutOfReach.empty())
            return diagnose::CannotFix("pH", in.number, in.pHPhase, in.pHSI, phaseOutOfReach);
    }
    if (!res.converged) {
        const std::string overflow = chem.OverflowingLogK();
        return diagnose::SolutionFailed(in.number, overflow.empty() ? res.failed : Refusal(overflow));
    }
    return {};
}

} // namespace

bool Speciate(const Database& db, const SolutionInput& in, SolutionState& out, Refusal& error, const SolverOptions& opt)
{
    out = SolutionState {};
    out.number = in.number;
    out.description = in.description;
    // check
    const Units units = ReadUnits(in.units);
    error = CheckFigures(in, units);
    if (!error.empty())
        return false;
    // build
    ChemicalSystem chem(db, in.tempC);
    if (!AddAnalysis(db, in, units, chem, error))
        return false;
    chem.CloseBasis(false);
    chem.BuildSpecies(false);
    EquationSystem eq(chem, opt);
    bool peEnters = true;
    if (!BuildEquations(in, eq, peEnters, error))
        return false;

    // solve, with fall-backs. A pe fixed by a phase is an answer only within the stability of water. Where the
    // solve fails or lands beyond it, plain values of pe (of pH, for a pH fixed by a phase) over the range of
    // water find the value the phase fixes, or tell that it fixes none: a phase that only a pe beyond it
    // saturates (goethite at pH 9, where the pe must dissolve tens of moles of hydrogen), or no pe saturates
    // (a gas that needs more sulfur than the water holds), is refused by name. A phase whose dissolution pe
    // does not enter (an element of it given by valence states apart) is looked at so before the solve. A pH
    // fixed by a phase is looked at so where the solve gives no answer from the pH given, which is only where
    // the search starts: every start has the same outcome.
    const double logPressure = LogPressure(db, in);
    // 1: refused, 2: solved by the scan, 0: neither; `outOfReach` keeps the scan's reason
    Refusal outOfReach;
    auto scanned = [&](bool pe, const Refusal& tail) {
        const SolutionState failed = out;
        const PhaseScan scan = ScanPhaseTarget(db, in, pe, logPressure, opt, out, error);
        if (scan.solved)
            return 2;
        out = failed;
        error.clear();
        outOfReach = scan.outOfReach;
        if (outOfReach.empty())
            return 0;
        if (!tail.empty())
            outOfReach = outOfReach.Then("; ", tail);
        if (pe && !peEnters)
            outOfReach = diagnose::PeApart().Then(", and ", outOfReach);
        error = diagnose::CannotFix(pe ? "pe" : "pH", in.number, pe ? in.pePhase : in.pHPhase, pe ? in.peSI : in.pHSI,
                                    outOfReach);
        out.valid = false;
        return 1;
    };
    if (!in.pePhase.empty() && !peEnters)
        if (const int verdict = scanned(true, {}))
            return verdict == 2;
    SolveResult res = SolveWithSmallerSteps(in, eq, opt);
    FillState(chem, out);
    out.iterations = res.iterations;
    // the molalities hold for the mass of water given; a redox couple distributes the states and gives the
    // pe of the saturation indices (redoxPe), the water's pe stays the one given
    out.massWater = in.water;
    out.charge *= in.water;
    if (!in.redox.empty())
        out.pe = in.pe;
    // (a pe fixed by a phase: within the stability of water, or refused naming why; a pe given stays the
    // user's, whatever pH a phase fixes with it)
    Refusal noWater = res.converged ? NoWater(chem) : Refusal();
    if (noWater.empty() && res.converged && !in.pePhase.empty())
        noWater = BeyondWaterStability(db, out, logPressure);
    if (!in.pePhase.empty() && (!res.converged || !noWater.empty()))
        if (const int verdict = scanned(true, noWater.empty() ? Refusal() : diagnose::OnlyPeBeyond(out.pe, noWater)))
            return verdict == 2;
    outOfReach.clear();
    if (!in.pHPhase.empty()
        && (!res.converged || !noWater.empty() || !InWaterPHRange(out.pH) || VanishedChargeComponent(chem) >= 0)) {
        if (scanned(false, {}) == 2)
            return true;
        error.clear();
    }

    // diagnose
    error = Diagnose(in, eq, opt, res, out, noWater, peEnters, outOfReach);
    out.valid = out.valid && error.empty();
    return error.empty();
}

} // namespace phre33
