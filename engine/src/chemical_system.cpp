#include "chemical_system.h"

#include "diagnose.h"
#include "profile.h"
#include "refusal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace phre33 {

struct SpeciesListStore {
    struct List {
        std::vector<ChemicalSystem::Row> rows;
        std::vector<int> nuIndex, compIndex;
        std::vector<double> nuCoef, compCount;
        std::vector<GammaParams> classes;
        std::vector<ChemicalSystem::Members> members;
        std::vector<std::pair<std::string, std::shared_ptr<const EquationLayout>>> layouts;
        // in use by a system: the list is there, not here
        bool lent = false;
    };
    std::mutex mutex;
    // per key, the lists of that key (a second system of the same basis while the first is in use builds its
    // own, and keeps it here afterwards: a step and the plain run that checks it, built side by side)
    std::unordered_map<std::string, std::vector<List>> lists;
    // the master species of each element (Fe: Fe+2, Fe+3), by element name
    std::unordered_map<std::string, std::vector<int>> mastersOfElement;
};

namespace {

constexpr double kLn10 = 2.302585092994046;

// Deepest chain of master species written through one another (Fe+3 -> Fe+2 is one step).
constexpr int kMaxExpressDepth = 10;

// log10 molality above which a species is held: beyond it the state is far from any solution and the
// step control brings it back; below the lower one a species counts as absent.
constexpr double kLogMolalityCeiling = 200.0;
constexpr double kLogMolalityFloor = -330.0;

// The log10 molality of a row from the log activities and its log activity coefficient, held at the
// ceiling.
inline double LogMolality(const ChemicalSystem::Row& r, double lg, const double* la, const int* nuIdx,
                          const double* nuC)
{
    double lm = r.logk - lg;
    for (int k = r.nuBegin; k < r.nuEnd; ++k)
        lm += nuC[k] * la[nuIdx[k]];
    if (lm > kLogMolalityCeiling)
        lm = kLogMolalityCeiling;
    return lm;
}

// The molality of a row from its log10 molality.
inline double MolalityOfLog(const ChemicalSystem::Row& r, double lm)
{
    return lm < kLogMolalityFloor ? 0.0 : std::exp(kLn10 * lm) * r.amountPerActivity;
}

// Species lists a database keeps (keys, and lists of one key); beyond it the store starts afresh.
constexpr size_t kListsKept = 32;
constexpr size_t kListsPerKey = 4;
// Layouts of equations a species list keeps; beyond it the list starts afresh.
constexpr size_t kLayoutsKept = 8;

// The vectors of a species list traded between a system and the store.
template <class A, class B>
void Trade(A& system, B& list)
{
    std::swap(system.rows, list.rows);
    std::swap(system.nuIndex, list.nuIndex);
    std::swap(system.nuCoef, list.nuCoef);
    std::swap(system.compIndex, list.compIndex);
    std::swap(system.compCount, list.compCount);
}

bool IsHOE(const std::string& base) { return base == "H" || base == "O" || base == "E"; }

void Add(std::vector<std::pair<int, double>>& v, int i, double c)
{
    for (auto& p : v)
        if (p.first == i) {
            p.second += c;
            return;
        }
    v.emplace_back(i, c);
}

} // namespace

ChemicalSystem::ChemicalSystem(const Database& d, double t)
    : db(d), tempC(t), tk(t + 273.15), activity_(MakeActivityModel(d.activityLaw, t))
{
}

ChemicalSystem::~ChemicalSystem() { ReturnList(); }

void ChemicalSystem::ReturnList()
{
    if (!store_)
        return;
    const std::shared_ptr<SpeciesListStore> store = std::move(store_);
    store_.reset();
    // a list lent out comes back to a place of its key that is lent (every list of a key is the same list);
    // one built while every list of its key was in use stays beside them
    std::lock_guard<std::mutex> lock(store->mutex);
    auto it = store->lists.find(storeKey_);
    if (it == store->lists.end()) {
        if (store->lists.size() >= kListsKept)
            store->lists.clear();
        it = store->lists.emplace(storeKey_, std::vector<SpeciesListStore::List> {}).first;
    }
    std::vector<SpeciesListStore::List>& same = it->second;
    auto place = std::find_if(same.begin(), same.end(), [](const SpeciesListStore::List& l) { return l.lent; });
    if (place == same.end()) {
        if (same.size() >= kListsPerKey)
            return;
        place = same.emplace(same.end());
        place->lent = true;
    }
    SpeciesListStore::List& l = *place;
    Trade(*this, l);
    std::swap(classes_, l.classes);
    std::swap(members_, l.members);
    std::swap(layouts_, l.layouts);
    l.lent = false;
}

std::string ChemicalSystem::ListKey(bool exchangeAndSurface) const
{
    // what the list depends on: the kinds of species, the basis (each component's master, whether it
    // stands for its whole element), the temperature of the log Ks and the capacity of an exchanger
    std::string k;
    auto put = [&k](const void* p, size_t n) { k.append(static_cast<const char*>(p), n); };
    k += exchangeAndSurface ? 'x' : 'a';
    k += iPsi >= 0 ? 'p' : '-';
    put(&tk, sizeof tk);
    for (const Component& c : comps) {
        put(&c.master, sizeof c.master);
        k += c.wholeElement ? 'w' : 'm';
        k += c.base;
        k += '\0';
        if (db.species[c.master].kind == SpeciesKind::Exchange)
            put(&c.total, sizeof c.total);
    }
    return k;
}

int ChemicalSystem::AddComponent(const Component& c)
{
    comps.push_back(c);
    const int k = static_cast<int>(comps.size()) - 1;
    // the tables reach up to the highest master species of the components (the masters come early in a
    // database's species; one past the end of a table means no component)
    const auto reach = [this](int sp) {
        if (sp < static_cast<int>(directComp_.size()))
            return;
        const size_t size = std::min(db.species.size(), std::max<size_t>(sp + 1, 2 * directComp_.size()));
        directComp_.resize(size, -1);
        wholeComp_.resize(size, -1);
    };
    reach(c.master);
    directComp_[c.master] = k;
    if (c.wholeElement) {
        // every master species of the element (Fe+2, Fe+3) belongs to it unless one has its own
        if (!db.speciesLists)
            db.speciesLists = std::make_shared<SpeciesListStore>();
        SpeciesListStore& store = *db.speciesLists;
        std::lock_guard<std::mutex> lock(store.mutex);
        auto it = store.mastersOfElement.find(c.base);
        if (it == store.mastersOfElement.end()) {
            std::vector<int> sp;
            for (const MasterDef& m : db.masters)
                if (m.sp >= 0 && m.base == c.base)
                    sp.push_back(m.sp);
            it = store.mastersOfElement.emplace(c.base, std::move(sp)).first;
        }
        for (int sp : it->second) {
            reach(sp);
            wholeComp_[sp] = k;
        }
    }
    return k;
}

int ChemicalSystem::ComponentOfMaster(int msp) const
{
    if (msp < 0 || msp >= static_cast<int>(directComp_.size()))
        return -1;
    return directComp_[msp] >= 0 ? directComp_[msp] : wholeComp_[msp];
}

int ChemicalSystem::ComponentOfBase(const std::string& base) const
{
    // the last component that stands for the whole element (a system has a few components)
    for (size_t k = comps.size(); k-- > 0;)
        if (comps[k].wholeElement && comps[k].base == base)
            return static_cast<int>(k);
    return -1;
}

void ChemicalSystem::CloseBasis(bool surfacePotential)
{
    const int nc = static_cast<int>(comps.size());
    iH = nc;
    iE = nc + 1;
    iW = nc + 2;
    iPsi = surfacePotential ? nc + 3 : -1;
    la.assign(surfacePotential ? nc + 4 : nc + 3, 0.0);
}

bool ChemicalSystem::ExpressTerms(const Terms& terms, double factor, BasisReaction& out, int depth) const
{
    for (auto& [sp, c0] : terms) {
        const double c = c0 * factor;
        int idx = -1;
        if (sp == db.core.hplus)
            idx = iH;
        else if (sp == db.core.electron)
            idx = iE;
        else if (sp == db.core.water)
            idx = iW;
        else if (sp < static_cast<int>(directComp_.size()))
            idx = directComp_[sp];
        if (idx >= 0) {
            Add(out.nu, idx, c);
            continue;
        }
        // a secondary master (Fe+3, H2, O2) goes through its own reaction when its element is here whole
        const Species& m = db.species[sp];
        if (m.master < 0 || m.primary || depth > kMaxExpressDepth)
            return false;
        const bool whole = sp < static_cast<int>(wholeComp_.size()) && wholeComp_[sp] >= 0;
        if (!(whole || IsHOE(db.masters[m.master].base)))
            return false;
        out.logk += c * m.downK.At(tk);
        if (!ExpressTerms(m.down, c, out, depth + 1))
            return false;
    }
    return true;
}

bool ChemicalSystem::Express(const Terms& terms, const LogK& k, BasisReaction& out) const
{
    out = BasisReaction{};
    out.logk = k.At(tk);
    return ExpressTerms(terms, 1.0, out, 0);
}

bool ChemicalSystem::ExpressPhase(int phase, BasisReaction& out) const
{
    out = BasisReaction{};
    if (phase < 0)
        return false;
    const Phase& ph = db.phases[phase];
    if (!ph.ok)
        return false;
    // mterms are the products of the dissolution: log IAP = sum nu la + (log K of the secondary masters
    // written through their primary ones), SI = log IAP - log K
    if (!ExpressTerms(ph.mterms, 1.0, out, 0))
        return false;
    out.logk = ph.mk.At(tk) - out.logk;
    return true;
}

std::string ChemicalSystem::OverflowingLogK() const
{
    // Written through the masters, log Ks of several hundred are common (a trace species held through
    // e-); the reaction a definition writes stays far below this.
    constexpr double kLargestLogK = 300.0;
    for (const Row& r : rows) {
        const Species& s = db.species[r.sp];
        const double logk = s.k.Make().At(tk);
        if (!(logk <= kLargestLogK))
            return diagnose::LogKBeyond(s.name, logk, tempC);
    }
    return {};
}

std::shared_ptr<const EquationLayout> ChemicalSystem::FindLayout(const std::string& key) const
{
    for (auto& [k, layout] : layouts_)
        if (k == key)
            return layout;
    return nullptr;
}

void ChemicalSystem::KeepLayout(const std::string& key, std::shared_ptr<const EquationLayout> layout)
{
    // (a list of no key is not the store's: what is derived from it goes with this system)
    if (!store_)
        return;
    if (layouts_.size() >= kLayoutsKept)
        layouts_.clear();
    layouts_.emplace_back(key, std::move(layout));
}

int ChemicalSystem::GammaClass(const GammaParams& p)
{
    for (size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i] == p)
            return static_cast<int>(i);
    classes_.push_back(p);
    return static_cast<int>(classes_.size()) - 1;
}

void ChemicalSystem::BuildSpecies(bool exchangeAndSurface)
{
    const ProfileScope timed(SolvePart::Species);
    ReturnList(); // a list built before, on another basis
    if (!db.speciesLists)
        db.speciesLists = std::make_shared<SpeciesListStore>();
    store_ = db.speciesLists;
    storeKey_ = ListKey(exchangeAndSurface);
    {
        std::lock_guard<std::mutex> lock(store_->mutex);
        SpeciesListStore::List* free = nullptr;
        if (auto it = store_->lists.find(storeKey_); it != store_->lists.end())
            for (SpeciesListStore::List& l : it->second)
                if (!l.lent && !free)
                    free = &l;
        if (free) {
            SpeciesListStore::List& l = *free;
            Trade(*this, l);
            std::swap(classes_, l.classes);
            std::swap(members_, l.members);
            std::swap(layouts_, l.layouts);
            l.lent = true;
            ++solveProfile.speciesReused;
            classGamma_.assign(classes_.size(), LogGamma{});
            gammaKnown_ = false;
            lastM_.clear();
            m.assign(rows.size(), 0.0);
            lgRow.assign(rows.size(), 0.0);
            dlgRow.assign(rows.size(), 0.0);
            return;
        }
    }
    ++solveProfile.speciesBuilt;
    rows.clear();
    nuIndex.clear();
    nuCoef.clear();
    compIndex.clear();
    compCount.clear();
    classes_.clear();
    layouts_.clear();
    BasisReaction r;
    std::vector<std::pair<int, double>> comp;
    for (size_t i = 0; i < db.species.size(); ++i) {
        const Species& s = db.species[i];
        const int si = static_cast<int>(i);
        if (!s.ok || si == db.core.electron || si == db.core.water)
            continue;
        if (s.kind != SpeciesKind::Aqueous && !exchangeAndSurface)
            continue;
        // the free exchange site only carries the unknown: the sites are all occupied
        if (s.kind == SpeciesKind::Exchange && s.master >= 0)
            continue;
        // every element of the species must have its balance here
        comp.clear();
        bool ok = true;
        for (auto& [msp, cnt] : s.mcomp) {
            const Species& ms = db.species[msp];
            const int c = ComponentOfMaster(msp);
            // water's elements have no balance of their own, unless dissolved O2 or H2 was given
            if (IsHOE(db.masters[ms.master].base) && c < 0)
                continue;
            if (c < 0) {
                ok = false;
                break;
            }
            Add(comp, c, cnt);
        }
        if (!ok || !Express(s.mterms, s.mk, r))
            continue;
        Row row;
        row.sp = si;
        row.kind = s.kind;
        row.logk = r.logk;
        row.z = s.z;
        row.alk = s.alk;
        row.hExcess = s.hExcess;
        row.oxygen = s.oxygen;
        row.electrons = s.electrons;
        if (s.kind == SpeciesKind::Exchange) {
            // Gaines-Thomas: the activity is the equivalent fraction; moles = fraction * capacity / sites
            double sites = 0.0, capacity = 0.0;
            for (auto& [c, cnt] : comp)
                if (db.species[comps[c].master].kind == SpeciesKind::Exchange) {
                    sites += cnt;
                    capacity = comps[c].total;
                }
            if (sites <= 0 || capacity <= 0)
                continue;
            row.amountPerActivity = capacity / sites;
            // with -gamma the species' activity is its equivalent fraction times the activity coefficient
            // of the ion it holds (charge: the sites it takes up)
            if (s.hasGamma) {
                GammaParams g;
                g.z = sites;
                g.ionSize = true;
                g.a = s.gammaA;
                g.b = s.gammaB;
                row.gammaClass = GammaClass(g);
            }
        } else if (s.kind == SpeciesKind::Surface) {
            if (iPsi >= 0 && s.z != 0)
                Add(r.nu, iPsi, s.z);
        } else {
            GammaParams g;
            g.z = s.z;
            g.ionSize = s.hasGamma;
            g.a = s.gammaA;
            g.b = s.gammaB;
            row.gammaClass = GammaClass(g);
        }
        row.nuBegin = static_cast<int>(nuIndex.size());
        for (auto& [b, c] : r.nu) {
            nuIndex.push_back(b);
            nuCoef.push_back(c);
        }
        row.nuEnd = static_cast<int>(nuIndex.size());
        row.compBegin = static_cast<int>(compIndex.size());
        for (auto& [c, cnt] : comp) {
            compIndex.push_back(c);
            compCount.push_back(cnt);
        }
        row.compEnd = static_cast<int>(compIndex.size());
        rows.push_back(row);
    }
    FindMembers();
    classGamma_.assign(classes_.size(), LogGamma{});
    gammaKnown_ = false;
    lastM_.clear();
    m.assign(rows.size(), 0.0);
    lgRow.assign(rows.size(), 0.0);
    dlgRow.assign(rows.size(), 0.0);
}

void ChemicalSystem::FindMembers()
{
    members_.assign(la.size(), {});
    std::vector<double> count(la.size(), 0.0), nu(la.size(), 0.0);
    std::vector<int> touched;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        touched.clear();
        for (int k = r.compBegin; k < r.compEnd; ++k) {
            count[compIndex[k]] += compCount[k];
            touched.push_back(compIndex[k]);
        }
        for (int k = r.nuBegin; k < r.nuEnd; ++k) {
            nu[nuIndex[k]] += nuCoef[k];
            touched.push_back(nuIndex[k]);
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (int b : touched) {
            if (count[b] != 0.0 || nu[b] != 0.0) {
                const double v = nu[b];
                const bool whole = v == std::trunc(v) && std::fabs(v) <= Member::kWholeExponent;
                members_[b].all.push_back({static_cast<int>(i), r.kind != SpeciesKind::Exchange,
                                           whole ? static_cast<signed char>(v) : Member::kNotWhole, count[b], v});
            }
            count[b] = 0.0;
            nu[b] = 0.0;
        }
    }
    for (Members& b : members_)
        for (const Member& mb : b.all) {
            b.allPerWater = b.allPerWater && mb.perWater;
            if (mb.whole == 1)
                b.unit.push_back(mb.row);
            else if (mb.whole != 0)
                b.power.push_back(mb);
        }
}

void ChemicalSystem::ComputeMolalities()
{
    // (compared bit for bit: the same inputs give the same molalities)
    if (!lastM_.empty() && lastMu_ == mu && std::signbit(lastMu_) == std::signbit(mu) && lastLa_.size() == la.size() &&
        lastM_.size() == m.size() && std::memcmp(lastLa_.data(), la.data(), la.size() * sizeof(double)) == 0 &&
        std::memcmp(lastM_.data(), m.data(), m.size() * sizeof(double)) == 0)
        return;
    // the activity coefficients depend on the species only through a few parameter sets, and on the state
    // only through the ionic strength
    if (!(gammaKnown_ && gammaMu_ == mu && std::signbit(gammaMu_) == std::signbit(mu))) {
        activity_->Species(classes_, mu, classGamma_);
        gammaMu_ = mu;
        gammaKnown_ = true;
    }
    const double* lav = la.data();
    const int* nuIdx = nuIndex.data();
    const double* nuC = nuCoef.data();
    const LogGamma* gamma = classGamma_.data();
    const size_t nrows = rows.size();
    for (size_t i = 0; i < nrows; ++i) {
        const Row& r = rows[i];
        double lg = 0.0, dlg = 0.0;
        if (r.gammaClass >= 0) {
            lg = gamma[r.gammaClass].value;
            dlg = gamma[r.gammaClass].dI;
        }
        lgRow[i] = lg;
        dlgRow[i] = dlg;
        m[i] = LogMolality(r, lg, lav, nuIdx, nuC);
    }
    // the powers apart: around the call of exp the loop keeps only what it reads from memory anyway
    double* mv = m.data();
    const Row* rv = rows.data();
    for (size_t i = 0; i < nrows; ++i)
        mv[i] = MolalityOfLog(rv[i], mv[i]);
    lastLa_ = la;
    lastM_ = m;
    lastMu_ = mu;
}

double ChemicalSystem::RowMolality(size_t i) const
{
    return MolalityOfLog(rows[i], LogMolality(rows[i], lgRow[i], la.data(), nuIndex.data(), nuCoef.data()));
}

double ChemicalSystem::SaturationIndex(const BasisReaction& r) const
{
    double si = -r.logk;
    for (auto& [b, c] : r.nu)
        si += c * la[b];
    return si;
}

} // namespace phre33
