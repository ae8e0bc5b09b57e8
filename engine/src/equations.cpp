#include "equations.h"

#include "water.h"
#include "workspace.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>

namespace phre33 {

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kFaraday = 96485.33212;         // C/mol
constexpr double kGasConstant = 8.314462618;     // J/(mol K)
constexpr double kVacuumPermittivity = 8.8541878128e-12; // F/m

// A mass balance held by a solution beside phases out of the assemblage (a reservoir of 10 mol of which a
// trace is dissolved) is met to its tolerance of what is dissolved, and to this fraction of the reservoir: its
// rounding lies well below (double precision over the solver's tolerance).
constexpr double kFixedRounding = 1e-3;

// A scale below this counts as empty: the residual of an equation without terms is zero.
constexpr double kTinyScale = 1e-300;
// Fraction of the other side at which an empty side of the electrons is counted (log form of the balance).
constexpr double kNoSide = 1e-12;

// Bounds of one step of the ionic strength, the activity and the mass of water: fractions of the
// present value that a Newton step may remove, and the highest activity of water.
constexpr double kKeepIonicStrength = 0.1;
constexpr double kKeepWaterActivity = 0.5;
constexpr double kMaxWaterActivity = 1.2;
constexpr double kKeepWaterMass = 0.2;
// The phases together take up at most this fraction of what the solution holds in one step.
constexpr double kMaxUptake = 0.9;
// Smallest fraction of a step that the uptake of the phases limits it to.
constexpr double kLeastUptakeStep = 1e-3;

} // namespace

EquationSystem::EquationSystem(ChemicalSystem& c, const SolverOptions& o) : chem(c), options(o) {}

/// What Prepare derives from the species list and the fixed part of the equations.
struct EquationLayout {
    std::vector<int> basisCol;
    int muCol = -1, awCol = -1, wCol = -1;
    std::vector<int> termBegin, slopeBegin;
    std::vector<EquationSystem::Term> terms;
    std::vector<EquationSystem::Slope> slopes;
    // the rows whose activity coefficient has a slope by the ionic strength (an unknown), and the rows
    // whose reaction holds H2O (the activity of water an unknown) with its coefficient
    std::vector<int> muRows;
    std::vector<std::pair<int, double>> awRows;
    // the rows of one component, by whose amounts the reference valences are chosen
    struct OneComponent {
        int row, component;
        double count;
        bool perWater;
    };
    std::vector<OneComponent> oneComponent;
    std::vector<double> masterH, masterO;
    std::vector<double> rowElectrons; // per species row: its electrons
};

std::string EquationSystem::LayoutKey() const
{
    // everything Prepare reads besides the species list: the unknowns, the equations and the surface
    std::string k;
    k.reserve(sizeof surfaceArea + 1 + 3 * sizeof(int) * (unknowns.size() + equations.size()));
    auto put = [&k](const void* p, size_t n) { k.append(static_cast<const char*>(p), n); };
    put(&surfaceArea, sizeof surfaceArea);
    for (const Unknown& u : unknowns) {
        const int v[3] = {static_cast<int>(u.kind), u.basis, u.phase};
        put(v, sizeof v);
    }
    k += '|';
    for (const Equation& q : equations) {
        const int v[3] = {static_cast<int>(q.kind), q.component, q.target};
        put(v, sizeof v);
    }
    return k;
}

void EquationSystem::Prepare()
{
    // the layout depends on the species list and the fixed part of the equations only: one derived for
    // the same ones before is taken as it is
    const std::string key = LayoutKey();
    if (std::shared_ptr<const EquationLayout> kept = chem.FindLayout(key)) {
        UseLayout(std::move(kept));
        return;
    }
    auto made = std::make_shared<EquationLayout>();
    EquationLayout& l = *made;
    l.basisCol.assign(chem.BasisSize(), -1);
    for (size_t k = 0; k < unknowns.size(); ++k) {
        const Unknown& u = unknowns[k];
        const int col = static_cast<int>(k);
        switch (u.kind) {
        case UnknownKind::LogActivity: l.basisCol[u.basis] = col; break;
        case UnknownKind::IonicStrength: l.muCol = col; break;
        case UnknownKind::WaterActivity: l.awCol = col; break;
        case UnknownKind::WaterMass: l.wCol = col; break;
        case UnknownKind::PhaseAmount: break;
        }
    }
    const size_t nrows = chem.rows.size();
    // the terms are found species by species and kept equation by equation
    std::vector<int> touchBegin(nrows + 1, 0);
    std::vector<Touch> touches;
    l.slopeBegin.assign(nrows + 1, 0);
    l.slopes.clear();
    l.muRows.clear();
    l.awRows.clear();
    l.oneComponent.clear();
    // the hydrogen and oxygen balances count what lies beyond the master species of the components: the
    // protons and the oxygen of sulfate or carbonate themselves follow the mass balances of S and C, and
    // counted in full they would make these balances a copy of those, with the mass balances' errors in
    // them
    const size_t nc = chem.comps.size();
    l.masterH.assign(nc, 0.0);
    l.masterO.assign(nc, 0.0);
    for (size_t c = 0; c < nc; ++c)
        if (chem.comps[c].master >= 0) {
            l.masterH[c] = chem.db.species[chem.comps[c].master].hExcess;
            l.masterO[c] = chem.db.species[chem.comps[c].master].oxygen;
        }
    auto beyond = [&](const ChemicalSystem::Row& r, const std::vector<double>& master, double v) {
        for (int k = r.compBegin; k < r.compEnd; ++k)
            v -= chem.compCount[k] * master[chem.compIndex[k]];
        return std::fabs(v) < 1e-12 ? 0.0 : v;
    };
    const double surfaceFactor = surfaceArea > 0 ? kFaraday / surfaceArea : 0.0;
    // the mass balance of each component, found from a row's own components rather than by asking every
    // equation of every row
    std::vector<int> massBalanceOf(nc, -1);
    bool oneEach = true; // no component with two mass balances
    for (size_t e = 0; e < equations.size(); ++e)
        if (equations[e].kind == EquationKind::MassBalance) {
            const int c = equations[e].component;
            if (c < 0 || c >= static_cast<int>(nc) || massBalanceOf[c] >= 0)
                oneEach = false;
            else
                massBalanceOf[c] = static_cast<int>(e);
        }
    std::vector<double> atoms(equations.size(), 0.0);
    // where every component has one mass balance, a row's mass balances are found from its own components;
    // the other equations are asked of every row (the order of a row's terms changes no sum: each term
    // goes to an equation of its own)
    std::vector<int> asked;
    asked.reserve(equations.size());
    for (size_t e = 0; e < equations.size(); ++e)
        if (!oneEach || equations[e].kind != EquationKind::MassBalance)
            asked.push_back(static_cast<int>(e));
    touches.reserve(nrows * 4);
    for (size_t i = 0; i < nrows; ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        const bool aqueous = r.kind == SpeciesKind::Aqueous;
        const bool perWater = r.kind != SpeciesKind::Exchange;
        touchBegin[i] = static_cast<int>(touches.size());
        if (oneEach) {
            for (int k = r.compBegin; k < r.compEnd; ++k) {
                const int c = chem.compIndex[k];
                if (c >= 0 && c < static_cast<int>(nc) && massBalanceOf[c] >= 0)
                    atoms[massBalanceOf[c]] += chem.compCount[k];
            }
            for (int k = r.compBegin; k < r.compEnd; ++k) {
                const int c = chem.compIndex[k];
                if (c < 0 || c >= static_cast<int>(nc) || massBalanceOf[c] < 0)
                    continue;
                const int e = massBalanceOf[c];
                if (atoms[e] != 0.0)
                    touches.push_back({e, atoms[e], perWater});
                atoms[e] = 0.0;
            }
        }
        for (const int e : asked) {
            const Equation& q = equations[e];
            double coef = 0.0;
            bool molesTerm = perWater;
            switch (q.kind) {
            case EquationKind::MassBalance: coef = chem.Atoms(r, q.component); break;
            case EquationKind::ChargeBalance: coef = aqueous ? r.z : 0.0; break;
            case EquationKind::Alkalinity: coef = aqueous ? r.alk : 0.0; break;
            case EquationKind::HydrogenBalance: coef = beyond(r, l.masterH, r.hExcess); break;
            case EquationKind::ElectronBalance: coef = r.electrons != 0.0 || r.compEnd > r.compBegin ? 1.0 : 0.0; break;
            case EquationKind::WaterBalance: coef = beyond(r, l.masterO, r.oxygen); break;
            case EquationKind::IonicStrength:
                coef = aqueous ? -0.5 * r.z * r.z : 0.0;
                molesTerm = false;
                break;
            case EquationKind::WaterActivity:
                coef = aqueous ? ActivityModel::kWaterActivitySlope : 0.0;
                molesTerm = false;
                break;
            case EquationKind::SurfaceCharge:
                coef = r.kind == SpeciesKind::Surface ? r.z * surfaceFactor : 0.0;
                break;
            case EquationKind::Saturation: break;
            }
            if (coef != 0.0)
                touches.push_back({e, coef, molesTerm});
        }
        l.slopeBegin[i] = static_cast<int>(l.slopes.size());
        for (int k = r.nuBegin; k < r.nuEnd; ++k) {
            const int b = chem.nuIndex[k];
            if (b == chem.iW) {
                if (l.awCol >= 0 && chem.nuCoef[k] != 0.0)
                    l.awRows.emplace_back(static_cast<int>(i), chem.nuCoef[k]);
            } else if (l.basisCol[b] >= 0)
                l.slopes.push_back({l.basisCol[b], kLn10 * chem.nuCoef[k]});
        }
    }
    l.rowElectrons.resize(nrows);
    for (size_t i = 0; i < nrows; ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        l.rowElectrons[i] = r.electrons;
        if (l.muCol >= 0 && r.gammaClass >= 0)
            l.muRows.push_back(static_cast<int>(i));
        if (r.compEnd - r.compBegin == 1)
            l.oneComponent.push_back({static_cast<int>(i), chem.compIndex[r.compBegin], chem.compCount[r.compBegin],
                                      r.kind != SpeciesKind::Exchange});
    }
    touchBegin[nrows] = static_cast<int>(touches.size());
    l.slopeBegin[nrows] = static_cast<int>(l.slopes.size());
    l.termBegin.assign(equations.size() + 1, 0);
    for (const Touch& t : touches)
        ++l.termBegin[t.row + 1];
    for (size_t e = 0; e < equations.size(); ++e)
        l.termBegin[e + 1] += l.termBegin[e];
    std::vector<int> next(l.termBegin.begin(), l.termBegin.end() - 1);
    l.terms.resize(touches.size());
    for (size_t i = 0; i < nrows; ++i)
        for (int k = touchBegin[i]; k < touchBegin[i + 1]; ++k)
            l.terms[next[touches[k].row]++] = {l.slopes.data() + l.slopeBegin[i], l.slopes.data() + l.slopeBegin[i + 1],
                                               touches[k].coef, static_cast<int>(i), touches[k].perWater,
                                               touches[k].perWater && l.wCol >= 0};
    chem.KeepLayout(key, made);
    UseLayout(std::move(made));
}

void EquationSystem::UseLayout(std::shared_ptr<const EquationLayout> layout)
{
    layout_ = std::move(layout);
    muAw_.clear();
    const EquationLayout& l = *layout_;
    basisCol_ = l.basisCol.data();
    muCol_ = l.muCol;
    awCol_ = l.awCol;
    wCol_ = l.wCol;
    termBegin_ = l.termBegin.data();
    terms_ = l.terms.data();
    termRows_ = static_cast<int>(l.termBegin.size()) - 1;
    masterH_ = l.masterH.data();
    masterO_ = l.masterO.data();
    refE_.assign(chem.comps.size(), 0.0);
    rowE_ = l.rowElectrons;
    Arrange();
}

void EquationSystem::Arrange()
{
    activeUnknowns_ = unknowns;
    activeEquations_ = equations;
    phaseCol_.assign(phases.size(), -1);
    for (size_t p = 0; p < phases.size(); ++p)
        if (phases[p].active) {
            phaseCol_[p] = static_cast<int>(activeUnknowns_.size());
            activeUnknowns_.push_back({UnknownKind::PhaseAmount, -1, static_cast<int>(p)});
            activeEquations_.push_back({EquationKind::Saturation, -1, phases[p].target});
        }
    logForm_.assign(activeEquations_.size(), 0);
    rowScale_.assign(activeEquations_.size(), 1.0);
    electronRow_ = -1;
    for (size_t r = 0; r < activeEquations_.size(); ++r)
        if (activeEquations_[r].kind == EquationKind::ElectronBalance)
            electronRow_ = static_cast<int>(r);
    const size_t nc = chem.comps.size();
    phasesOfBegin_.assign(nc + 1, 0);
    phasesOf_.clear();
    for (size_t c = 0; c < nc; ++c) {
        phasesOfBegin_[c] = static_cast<int>(phasesOf_.size());
        for (size_t p = 0; p < phases.size(); ++p)
            for (auto& [cc, cnt] : phases[p].comp)
                if (cc == static_cast<int>(c))
                    phasesOf_.emplace_back(static_cast<int>(p), cnt);
    }
    phasesOfBegin_[nc] = static_cast<int>(phasesOf_.size());
    TakePhaseTerms(false);
}

void EquationSystem::TakePhaseTerms(bool electronsOnly)
{
    const size_t np = phases.size();
    phaseE_.resize(np);
    for (size_t p = 0; p < np; ++p)
        phaseE_[p] = PhaseTerm(phases[p], EquationKind::ElectronBalance);
    if (electronsOnly)
        return;
    phaseH_.resize(np);
    phaseO_.resize(np);
    for (size_t p = 0; p < np; ++p) {
        phaseH_[p] = PhaseTerm(phases[p], EquationKind::HydrogenBalance);
        phaseO_[p] = PhaseTerm(phases[p], EquationKind::WaterBalance);
    }
}

double EquationSystem::PhaseTerm(const AssemblagePhase& p, EquationKind kind) const
{
    // what one mole of a phase adds to the hydrogen, electron or oxygen balance, beyond the master species
    // of its components
    if (kind == EquationKind::ElectronBalance) {
        double v = p.electrons;
        for (auto& [c, cnt] : p.comp)
            v -= cnt * refE_[c];
        return std::fabs(v) < 1e-12 * std::fabs(p.electrons) ? 0.0 : v;
    }
    const bool h = kind == EquationKind::HydrogenBalance;
    double v = h ? p.hExcess : p.oxygen;
    for (auto& [c, cnt] : p.comp)
        v -= cnt * (h ? masterH_[c] : masterO_[c]);
    return v;
}

void EquationSystem::Get(double* x) const
{
    for (size_t k = 0; k < activeUnknowns_.size(); ++k) {
        const Unknown& u = activeUnknowns_[k];
        switch (u.kind) {
        case UnknownKind::LogActivity: x[k] = chem.la[u.basis]; break;
        case UnknownKind::IonicStrength: x[k] = chem.mu; break;
        case UnknownKind::WaterActivity: x[k] = chem.aw; break;
        case UnknownKind::WaterMass: x[k] = chem.W; break;
        case UnknownKind::PhaseAmount: x[k] = phases[u.phase].n; break;
        }
    }
}

void EquationSystem::Set(const double* x)
{
    for (size_t k = 0; k < activeUnknowns_.size(); ++k) {
        const Unknown& u = activeUnknowns_[k];
        switch (u.kind) {
        case UnknownKind::LogActivity: chem.la[u.basis] = x[k]; break;
        case UnknownKind::IonicStrength: chem.mu = x[k]; break;
        case UnknownKind::WaterActivity: chem.aw = x[k]; break;
        case UnknownKind::WaterMass: chem.W = x[k]; break;
        case UnknownKind::PhaseAmount: phases[u.phase].n = x[k]; break;
        }
    }
    if (chem.aw > 0)
        chem.la[chem.iW] = std::log10(chem.aw);
}

double EquationSystem::Dissolved(int component) const
{
    double s = 0.0;
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        for (int k = r.compBegin; k < r.compEnd; ++k)
            if (chem.compIndex[k] == component)
                s += chem.compCount[k] * chem.m[i] * (r.kind == SpeciesKind::Exchange ? 1.0 : chem.W);
    }
    return s;
}

double EquationSystem::Held(int component) const
{
    double held = chem.comps[component].total;
    for (const AssemblagePhase& p : phases)
        for (auto& [c, cnt] : p.comp)
            if (c == component)
                held -= p.n * cnt;
    return held;
}

bool EquationSystem::Evaluate(double* f, double* jac)
{
    chem.ComputeMolalities();
    const int n = Size();
    const double tol = options.tolerance;
    sum_.assign(n, 0.0);
    absSum_.assign(n, 0.0);
    if (jac) {
        std::fill(jac, jac + static_cast<size_t>(n) * n, 0.0);
        absRow_.assign(n, 0.0);
    }
    if (jac && electronRow_ >= 0)
        ChooseReferenceValences();
    const double W = chem.W;
    const double* mv = chem.m.data();
    const double* rowE = rowE_.data();
    const double perWater[2] = {1.0, W}; // the factor of a term by whether it counts moles
    const size_t nrows = chem.rows.size();
    // the slopes of each species by the ionic strength (activity coefficient) and the activity of water,
    // the same for all the equations it enters
    // (a species without molality has none: 0, and the terms below that it gives are +-0 and leave every
    // sum as it is, as do those of a slope 0, as long as the Jacobian is read at all: a term that is not
    // finite makes its row's residual not finite)
    const MuAwSlope* muAw = nullptr;
    if (jac) {
        // the rows of neither list keep no slopes from one evaluation to the next: the table is cleared only
        // when the layout changes
        if (muAw_.size() != nrows)
            muAw_.assign(nrows, MuAwSlope{});
        for (const int i : layout_->muRows)
            muAw_[i].dMu = mv[i] != 0.0 ? -kLn10 * chem.dlgRow[i] : 0.0;
        for (const auto& [i, c] : layout_->awRows)
            muAw_[i].dAw = mv[i] != 0.0 ? c / chem.aw : 0.0;
        muAw = muAw_.data();
    }
    const bool byW = wCol_ >= 0;
    // where each row of the Jacobian starts, read from a table: written as jac + e n in the loop, the
    // compiler keeps the matrix and the offset apart and adds the two at every entry
    double* const* rowAt = nullptr;
    if (jac) {
        rowAt_.resize(n);
        for (int e = 0; e < n; ++e)
            rowAt_[e] = jac + static_cast<size_t>(e) * n;
        rowAt = rowAt_.data();
    }
    // the sums of the terms of each equation (in the order of the species) and, with the Jacobian, their
    // derivatives; compiled apart with and without the Jacobian and for the electron balance (whose terms
    // take the electrons of each row beyond the reference valences, and which keeps the derivatives of
    // the sum of its terms' magnitudes besides). The columns of the ionic strength, the activity and the
    // mass of water take a term of every species: summed apart and written once.
    const auto pass = [&](int e, auto withJacobian, auto withElectrons) {
        constexpr bool kJacobian = decltype(withJacobian)::value;
        constexpr bool kElectrons = decltype(withElectrons)::value;
        const Term* t0 = terms_ + termBegin_[e];
        const Term* t1 = terms_ + termBegin_[e + 1];
        double value = 0.0, scale = 0.0;
        if constexpr (!kJacobian) {
            for (const Term* t = t0; t < t1; ++t) {
                const double m = mv[t->species];
                const double coef = kElectrons ? rowE[t->species] : t->coef;
                const double v = coef * m * perWater[t->perWater];
                value += v;
                // (the scales of the other rows are held from the last Jacobian: only the electrons' ratio
                // takes the magnitudes of its terms at a trial point)
                if constexpr (kElectrons)
                    scale += std::fabs(v);
            }
        } else {
            double* row = rowAt[e];
            // the columns of the ionic strength, the activity and the mass of water of a row
            struct Apart {
                double mu = 0.0, aw = 0.0, w = 0.0;
            } apart, absApart;
            // the derivatives of one term, base = coef m (W), into a row
            const auto addTerm = [&](double* into, Apart& sums, const Term* t, const MuAwSlope& d, double base,
                                     double coefM) {
                for (const Slope* sl = t->slopeBegin; sl < t->slopeEnd; ++sl)
                    into[sl->col] += base * sl->dlnm;
                sums.mu += base * d.dMu;
                sums.aw += base * d.dAw;
                if (t->byWater)
                    sums.w += coefM;
            };
            // (each of these columns is apart from the log activities' and starts from zero)
            const auto putApart = [&](double* into, const Apart& sums) {
                if (muCol_ >= 0)
                    into[muCol_] = sums.mu;
                if (awCol_ >= 0)
                    into[awCol_] = sums.aw;
                if (byW)
                    into[wCol_] = sums.w;
            };
            for (const Term* t = t0; t < t1; ++t) {
                const int i = t->species;
                const double m = mv[i];
                const double coef = kElectrons ? rowE[i] : t->coef;
                const double base = coef * m * perWater[t->perWater];
                value += base;
                scale += std::fabs(base);
                if (kElectrons && coef == 0.0) // (the other terms have a coefficient)
                    continue;
                addTerm(row, apart, t, muAw[i], base, coef * m);
                if constexpr (kElectrons) // the same derivatives of the sum of the terms' magnitudes
                    addTerm(absRow_.data(), absApart, t, muAw[i], std::fabs(base), std::fabs(coef) * m);
            }
            putApart(row, apart);
            if constexpr (kElectrons)
                putApart(absRow_.data(), absApart);
        }
        sum_[e] = value;
        absSum_[e] = scale;
    };
    const int rowsWithTerms = std::min(termRows_, n);
    for (int e = 0; e < rowsWithTerms; ++e) {
        const bool electrons = e == electronRow_;
        if (jac && electrons)
            pass(e, std::true_type{}, std::true_type{});
        else if (jac)
            pass(e, std::true_type{}, std::false_type{});
        else if (electrons)
            pass(e, std::false_type{}, std::true_type{});
        else
            pass(e, std::false_type{}, std::false_type{});
    }
    for (int r = 0; r < n; ++r) {
        const Equation& q = activeEquations_[r];
        double* row = jac ? jac + static_cast<size_t>(r) * n : nullptr;
        auto scaleRow = [&](double factor) {
            if (row)
                for (int j = 0; j < n; ++j)
                    row[j] *= factor;
        };
        double value = sum_[r], scale = absSum_[r];
        // the scale of a row is taken where the derivatives are, and held for the trial points of the line
        // search: the residual is then a fixed multiple of the balance and the derivatives are exact
        auto frozen = [&](double computed) {
            if (jac)
                rowScale_[r] = computed;
            return rowScale_[r];
        };
        switch (q.kind) {
        case EquationKind::MassBalance: {
            const double total = chem.comps[q.component].total;
            const bool known = q.component >= 0 && q.component + 1 < static_cast<int>(phasesOfBegin_.size());
            const std::pair<int, double>* h0 = phasesOf_.data() + (known ? phasesOfBegin_[q.component] : 0);
            const std::pair<int, double>* h1 = phasesOf_.data() + (known ? phasesOfBegin_[q.component + 1] : 0);
            double inPhases = 0.0, absPhases = 0.0, absFixed = 0.0;
            for (const std::pair<int, double>* h = h0; h < h1; ++h) {
                const AssemblagePhase& p = phases[h->first];
                inPhases += p.n * h->second;
                (p.active ? absPhases : absFixed) += std::fabs(p.n * h->second);
            }
            const double held = total - inPhases;
            // the log form where no phase of the assemblage takes part: an amount that a phase changes enters
            // linearly, and log10 of a small remainder of two large amounts is far from linear in it
            if (jac) {
                bool phaseTerm = false;
                for (const std::pair<int, double>* h = h0; h < h1 && !phaseTerm; ++h)
                    phaseTerm = phaseCol_[h->first] >= 0 && h->second != 0.0;
                logForm_[r] = value > 0 && held > 0 && !phaseTerm;
            }
            if (logForm_[r]) {
                // written as log10(dissolved / held), nearly linear in the log activity of the component, and
                // weighted so that it is met when the balance is met to its tolerance of the largest amount
                // in it (what the phases hold may dwarf what is dissolved)
                if (!(value > 0 && held > 0))
                    return false;
                // what phases out of the assemblage hold is fixed: it counts only by the rounding of held
                const double w = frozen(held * kLn10 / (tol * std::max({value, held, std::fabs(total - inPhases) + absPhases,
                                                                        kFixedRounding * (std::fabs(total) + absFixed)})));
                f[r] = std::log10(value / held) * w;
                scaleRow(w / (value * kLn10));
                if (row)
                    for (const std::pair<int, double>* h = h0; h < h1; ++h)
                        if (phaseCol_[h->first] >= 0)
                            row[phaseCol_[h->first]] += h->second * w / (held * kLn10);
            } else {
                absPhases += absFixed;
                const double s = frozen(tol * std::max({scale + absPhases, std::fabs(total), kTinyScale}));
                f[r] = (value + inPhases - total) / s;
                scaleRow(1.0 / s);
                if (row)
                    for (const std::pair<int, double>* h = h0; h < h1; ++h)
                        if (phaseCol_[h->first] >= 0)
                            row[phaseCol_[h->first]] += h->second / s;
            }
            break;
        }
        case EquationKind::ChargeBalance: {
            const double s = frozen(tol * std::max(scale, kTinyScale));
            f[r] = value / s;
            scaleRow(1.0 / s);
            break;
        }
        case EquationKind::Alkalinity: {
            const double s = frozen(tol * std::max(scale + std::fabs(alkalinity), kTinyScale));
            f[r] = (value - alkalinity) / s;
            scaleRow(1.0 / s);
            break;
        }
        case EquationKind::ElectronBalance:
            if (ElectronsAsRatio(r, value, scale, f, row))
                break;
            [[fallthrough]];
        case EquationKind::HydrogenBalance:
        case EquationKind::WaterBalance: {
            const bool water = q.kind == EquationKind::WaterBalance;
            const double* master = q.kind == EquationKind::HydrogenBalance ? masterH_
                                   : water                                 ? masterO_
                                                                           : refE_.data();
            double total = q.kind == EquationKind::HydrogenBalance   ? totalHExcess
                           : q.kind == EquationKind::ElectronBalance ? totalElectrons
                                                                     : totalOxygen;
            double extra = 0.0, absExtra = 0.0, rounding = 0.0;
            if (q.kind == EquationKind::ElectronBalance) {
                // the electrons beyond the reference valences are a small remainder: only its rounding
                // error counts toward the scale
                total = ElectronTarget(rounding);
            } else
                for (size_t c = 0; c < chem.comps.size(); ++c) {
                    total -= chem.comps[c].total * master[c];
                    absExtra += std::fabs(chem.comps[c].total * master[c]);
                }
            const double* per = q.kind == EquationKind::HydrogenBalance ? phaseH_.data()
                                : water                                 ? phaseO_.data()
                                                                        : phaseE_.data();
            for (size_t p = 0; p < phases.size(); ++p) {
                extra += phases[p].n * per[p];
                absExtra += std::fabs(phases[p].n * per[p]);
            }
            if (water) {
                extra += W * chem.db.core.waterPerKg;
                absExtra += W * chem.db.core.waterPerKg;
            }
            const double s =
                frozen(tol * std::max({scale + absExtra, std::fabs(total), kTinyScale}) + 1e-14 * rounding);
            f[r] = (value + extra - total) / s;
            if (row && water && wCol_ >= 0)
                row[wCol_] += chem.db.core.waterPerKg;
            scaleRow(1.0 / s);
            if (row)
                for (size_t p = 0; p < phases.size(); ++p)
                    if (phaseCol_[p] >= 0)
                        row[phaseCol_[p]] += per[p] / s;
            break;
        }
        case EquationKind::IonicStrength: {
            const double s = frozen(tol * std::max({chem.mu, scale, kTinyScale}));
            f[r] = (chem.mu + value) / s;
            if (row && muCol_ >= 0)
                row[muCol_] += 1.0;
            scaleRow(1.0 / s);
            break;
        }
        case EquationKind::WaterActivity: {
            f[r] = (chem.aw - 1.0 + value) / tol;
            if (row && awCol_ >= 0)
                row[awCol_] += 1.0;
            scaleRow(1.0 / tol);
            break;
        }
        case EquationKind::Saturation: {
            const SaturationTarget& t = targets[q.target];
            f[r] = (chem.SaturationIndex(t.reaction) - t.si) / tol;
            if (row) {
                for (auto& [b, c] : t.reaction.nu) {
                    if (b == chem.iW) {
                        if (awCol_ >= 0)
                            row[awCol_] += c / (kLn10 * chem.aw * tol);
                    } else if (basisCol_[b] >= 0)
                        row[basisCol_[b]] += c / tol;
                }
            }
            break;
        }
        case EquationKind::SurfaceCharge: {
            // Gouy-Chapman: sigma = sqrt(8000 eps eps0 R T I) sinh(F psi / 2RT), with log10 of the
            // potential's Boltzmann factor as the unknown: la_psi = -F psi / (R T ln 10)
            const double eps = WaterDielectric(chem.tempC);
            const double I = std::max(chem.mu, 1e-12);
            const double k = std::sqrt(8000.0 * eps * kVacuumPermittivity * kGasConstant * chem.tk * I);
            const double x = -kLn10 * chem.la[chem.iPsi] / 2.0;
            const double s = frozen(tol * std::max(scale + std::fabs(k * std::sinh(x)), kTinyScale));
            f[r] = (value - k * std::sinh(x)) / s;
            if (row) {
                if (basisCol_[chem.iPsi] >= 0)
                    row[basisCol_[chem.iPsi]] += k * std::cosh(x) * kLn10 / 2.0;
                if (muCol_ >= 0)
                    row[muCol_] -= 0.5 * k / I * std::sinh(x);
            }
            scaleRow(1.0 / s);
            break;
        }
        }
        if (!std::isfinite(f[r]))
            return false;
    }
    return true;
}

bool EquationSystem::ElectronsAsRatio(int r, double value, double scale, double* f, double* row)
{
    // The electrons are a sum of terms that each go with a power of the activity of e- (reduced species
    // up, oxidised ones down): the balance P - N = T written as log10((P + T-) / (N + T+)) is nearly linear
    // in pe where one species of each side dominates, so Newton reaches a pe many units away in a few
    // steps. Taken where no phase of the assemblage carries electrons (their amounts enter linearly).
    const double tol = options.tolerance;
    double rounding = 0.0;
    double target = ElectronTarget(rounding), fixedPhases = 0.0;
    for (size_t p = 0; p < phases.size(); ++p) {
        const double per = phaseE_[p];
        if (per == 0.0)
            continue;
        if (phaseCol_[p] >= 0) {
            if (row)
                logForm_[r] = 0;
            return false;
        }
        fixedPhases += std::fabs(phases[p].n * per);
        target -= phases[p].n * per;
    }
    const double pos = 0.5 * (scale + value), neg = 0.5 * (scale - value);
    double a = pos + std::max(-target, 0.0), b = neg + std::max(target, 0.0);
    // a water with no species left on one side (every reduced one below the smallest number, as in an
    // unpoised water taken to a high pe): that side counts as a trace far below the other, so that the
    // next step moves pe toward where both are present
    if (!(a > 0) && b > 0)
        a = kNoSide * b;
    else if (!(b > 0) && a > 0)
        b = kNoSide * a;
    if (row)
        logForm_[r] = a > 0 && b > 0;
    if (!logForm_[r])
        return false;
    if (!(a > 0 && b > 0))
        return false;
    const double w = row ? (rowScale_[r] = b * kLn10 / (tol * std::max(scale + fixedPhases + std::fabs(target), 1e-300)))
                         : rowScale_[r];
    f[r] = std::log10(a / b) * w;
    if (row) {
        const int n = Size();
        for (int j = 0; j < n; ++j) {
            const double dPos = 0.5 * (absRow_[j] + row[j]), dNeg = 0.5 * (absRow_[j] - row[j]);
            row[j] = w * (dPos / a - dNeg / b) / kLn10;
        }
    }
    return true;
}

double EquationSystem::ElectronTarget(double& rounding) const
{
    // the electrons the system holds beyond the reference valences, taken where they come from
    rounding = 0.0;
    if (electronSources.empty()) {
        double t = totalElectrons;
        for (size_t c = 0; c < chem.comps.size(); ++c) {
            t -= chem.comps[c].total * refE_[c];
            rounding += std::fabs(chem.comps[c].total * refE_[c]);
        }
        return t;
    }
    double t = 0.0;
    for (const ElectronSource& src : electronSources) {
        double beyond = src.electrons, size = std::fabs(src.electrons);
        for (auto& [c, cnt] : src.comp) {
            beyond -= cnt * refE_[c];
            size += std::fabs(cnt * refE_[c]);
        }
        t += src.factor * beyond;
        rounding += std::fabs(src.factor) * size;
    }
    return t;
}

void EquationSystem::ChooseReferenceValences()
{
    // The electrons of a species are counted from the master species of its elements: where an element
    // is nearly all in another valence state (ammonium with nitrate as master, sulfide with sulfate), the
    // electron balance is its mass balance times a constant, and what decides pe (the traces of the other
    // valence states, of O2 and H2) is lost in the difference. Counted beyond the valence state that holds
    // most of each element, the balance keeps only those traces; it equals the plain balance wherever the
    // mass balances hold.
    const size_t nc = chem.comps.size();
    // (called at every Jacobian: the vectors are the instance's, or the system's own where it has none)
    std::optional<Workspace> own;
    const Room<Workspace::Valences>::Use use((options.workspace ? *options.workspace : own.emplace()).valences,
                                             "valences of the electron balance");
    auto& [most, ref] = *use;
    most.assign(nc, 0.0);
    ref.assign(nc, 0.0);
    const double W = chem.W;
    for (const EquationLayout::OneComponent& o : layout_->oneComponent) {
        const int c = o.component;
        const double cnt = o.count;
        const double amount = std::fabs(cnt * chem.m[o.row]) * (o.perWater ? W : 1.0);
        if (cnt != 0.0 && amount > most[c]) {
            most[c] = amount;
            ref[c] = chem.rows[o.row].electrons / cnt;
        }
    }
    if (ref == refE_)
        return;
    refE_ = ref;
    TakePhaseTerms(true);
    for (size_t i = 0; i < chem.rows.size(); ++i) {
        const ChemicalSystem::Row& r = chem.rows[i];
        double v = r.electrons;
        for (int k = r.compBegin; k < r.compEnd; ++k)
            v -= chem.compCount[k] * refE_[chem.compIndex[k]];
        rowE_[i] = std::fabs(v) < 1e-12 ? 0.0 : v;
    }
}

double EquationSystem::StepLimit(const double* /*x*/, const double* dx) const
{
    double lambda = 1.0;
    const int n = Size();
    for (int k = 0; k < n; ++k) {
        const double d = dx[k];
        if (d == 0.0)
            continue;
        switch (activeUnknowns_[k].kind) {
        case UnknownKind::LogActivity:
            if (std::fabs(d) * lambda > options.maxLogStep)
                lambda = options.maxLogStep / std::fabs(d);
            break;
        case UnknownKind::IonicStrength:
        case UnknownKind::WaterActivity:
        case UnknownKind::WaterMass: break;
        case UnknownKind::PhaseAmount: break;
        }
    }
    return std::max(lambda, 1e-12);
}

void EquationSystem::Clip(double* dx) const
{
    const int n = Size();
    for (int k = 0; k < n; ++k)
        if (activeUnknowns_[k].kind == UnknownKind::LogActivity)
            dx[k] = std::clamp(dx[k], -options.maxLogStep, options.maxLogStep);
}

void EquationSystem::Bound(const double* x0, double* x) const
{
    const int n = Size();
    for (int k = 0; k < n; ++k) {
        switch (activeUnknowns_[k].kind) {
        case UnknownKind::IonicStrength: x[k] = std::max(x[k], kKeepIonicStrength * x0[k]); break;
        case UnknownKind::WaterActivity:
            x[k] = std::clamp(x[k], kKeepWaterActivity * x0[k], std::max(kMaxWaterActivity, x0[k]));
            break;
        case UnknownKind::WaterMass: x[k] = std::max(x[k], kKeepWaterMass * x0[k]); break;
        case UnknownKind::LogActivity:
        case UnknownKind::PhaseAmount: break;
        }
    }
    // The phases together take up at most a fraction of what the solution holds of a component in one
    // step: the amounts of the phases that take it up are cut back, every other unknown keeps its step.
    // Scaling the whole step instead lets a trace (iron of Fe(OH)3(a) in a water that also precipitates
    // calcite) hold back the major ions and pH for iteration after iteration. (Not where the phases trade
    // far more than the solution holds: a phase that replaces another, Al(OH)3 turned to jurbanite with a
    // trace of Al dissolved, would take a tenth of the step after another as the trace shrinks, until
    // rounding takes it to zero.)
    if (std::none_of(phaseCol_.begin(), phaseCol_.end(), [](int col) { return col >= 0; }))
        return;
    for (size_t c = 0; c < chem.comps.size(); ++c) {
        const std::pair<int, double>* h0 = phasesOf_.data() + phasesOfBegin_[c];
        const std::pair<int, double>* h1 = phasesOf_.data() + phasesOfBegin_[c + 1];
        double uptake = 0.0, held = chem.comps[c].total;
        for (const std::pair<int, double>* h = h0; h < h1; ++h) {
            const int col = phaseCol_[h->first];
            held -= h->second * (col >= 0 ? x0[col] : phases[h->first].n);
            if (col >= 0)
                uptake += h->second * (x[col] - x0[col]);
        }
        if (!(held > 0) || uptake <= kMaxUptake * held || kMaxUptake * held < kLeastUptakeStep * uptake)
            continue;
        const double scale = kMaxUptake * held / uptake;
        // each phase that takes the component up is cut back once
        int cut = -1;
        for (const std::pair<int, double>* h = h0; h < h1; ++h) {
            const int col = phaseCol_[h->first];
            if (col < 0 || h->first == cut)
                continue;
            if (h->second * (x[col] - x0[col]) > 0) {
                x[col] = x0[col] + scale * (x[col] - x0[col]);
                cut = h->first;
            }
        }
    }
}

std::string EquationSystem::Describe(int equation) const
{
    if (equation < 0 || equation >= static_cast<int>(activeEquations_.size()))
        return "the equations";
    const Equation& q = activeEquations_[equation];
    switch (q.kind) {
    case EquationKind::MassBalance: return "the mass balance of " + chem.comps[q.component].name;
    case EquationKind::ChargeBalance: return "the charge balance";
    case EquationKind::Alkalinity: return "the alkalinity";
    case EquationKind::Saturation: return "the saturation index of " + targets[q.target].name;
    case EquationKind::HydrogenBalance: return "the hydrogen balance";
    case EquationKind::ElectronBalance: return "the electron balance (redox)";
    case EquationKind::WaterBalance: return "the water balance";
    case EquationKind::IonicStrength: return "the ionic strength";
    case EquationKind::WaterActivity: return "the activity of water";
    case EquationKind::SurfaceCharge: return "the surface charge";
    }
    return "the equations";
}

} // namespace phre33
