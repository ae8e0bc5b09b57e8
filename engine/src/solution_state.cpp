#include "solution_state.h"

#include "diagnose.h"
#include "water.h"

#include <algorithm>
#include <cmath>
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
    out.present.reserve(chem.rows.size());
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
    if (!(chem.W > 0) || !std::isfinite(chem.W))
        return diagnose::WaterMassFalls(chem.W);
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
        if (g.sp >= 0 && g.total / g.atoms > 0.5 * solutes)
            return diagnose::GasMoles(g.total, g.name);
        return diagnose::SolutesMoles(solutes, kWaterMolesPerKg);
    }
    if (!(chem.mu <= kWaterMolesPerKg))
        return diagnose::IonicStrengthBeyond(chem.mu, kWaterMolesPerKg);
    return {};
}

Refusal BeyondWaterStability(const Database& db, const SolutionState& s, double logPressure)
{
    const struct {
        const char *phase, *gas, *state, *turns;
    } gases[] = {{"H2(g)", "hydrogen", "H(0)", "reduced"}, {"O2(g)", "oxygen", "O(0)", "oxidised"}};
    for (const auto& g : gases) {
        double si = 0.0;
        // (a gas held at that pressure itself lies on the bound, within the rounding of its target)
        if (!SaturationIndex(db, s, db.FindPhase(g.phase), si) || !(si > logPressure + 1e-6))
            continue;
        return diagnose::GasBeyondStability(g.gas, si, ElementTotal(db, s, g.state), g.state,
                                            std::pow(10.0, logPressure), g.turns);
    }
    return {};
}

namespace {

// The log activities of a state's species as saturation indices read them, each computed once for all the
// phases asked about (a selected-output line asks about dozens of phases that share their species).
class ActivityLogs {
public:
    ActivityLogs(const SolutionState& s, Workspace& room)
        : s_(s), tk_(s.tempC + 273.15), logTk_(std::log10(tk_)), use_(room.activityLogs, "log activities of a state"),
          known_(use_->known), logs_(use_->logs)
    {
    }
    ActivityLogs(const ActivityLogs&) = delete;
    ActivityLogs& operator=(const ActivityLogs&) = delete;
    ~ActivityLogs()
    {
        for (const int sp : touched_)
            known_[static_cast<size_t>(sp)] = 0;
    }
    double Tk() const { return tk_; }
    double LogTk() const { return logTk_; }
    /// log10 of the activity of water.
    double Water()
    {
        if (!waterKnown_) {
            water_ = std::log10(s_.aw);
            waterKnown_ = true;
        }
        return water_;
    }
    /// The log activity of a species, or false when it is absent.
    bool Species(int sp, double& la)
    {
        if (sp >= static_cast<int>(s_.molal.size()) || !(s_.molal[sp] > 0))
            return false;
        const auto i = static_cast<size_t>(sp);
        if (known_.size() <= i) {
            known_.resize(s_.molal.size(), 0);
            logs_.resize(s_.molal.size());
        }
        if (!known_[i]) {
            logs_[i] = std::log10(s_.molal[i]) + s_.lgamma[i];
            known_[i] = 1;
            touched_.push_back(sp);
        }
        la = logs_[i];
        return true;
    }

private:
    const SolutionState& s_;
    const double tk_, logTk_;
    bool waterKnown_ = false;
    double water_ = 0.0;
    std::vector<int> touched_;
    // (the room is the instance's, kept from state to state; what is known is cleared after each)
    const Room<Workspace::ActivityLogs>::Use use_;
    std::vector<char>& known_;
    std::vector<double>& logs_;
};

// The same computed afresh for a single saturation index.
class PlainLogs {
public:
    explicit PlainLogs(const SolutionState& s) : s_(s) {}
    double Tk() const { return s_.tempC + 273.15; }
    double LogTk() const { return std::log10(Tk()); }
    double Water() const { return std::log10(s_.aw); }
    bool Species(int sp, double& la) const
    {
        if (sp >= static_cast<int>(s_.molal.size()) || !(s_.molal[sp] > 0))
            return false;
        la = std::log10(s_.molal[sp]) + s_.lgamma[sp];
        return true;
    }

private:
    const SolutionState& s_;
};

template <class Logs>
bool SaturationIndexOf(const Database& db, const SolutionState& s, int phase, Logs& logs, double& si)
{
    if (phase < 0 || !s.valid)
        return false;
    const Phase& p = db.phases[phase];
    if (!p.ok)
        return false;
    double v = -p.mk.At(logs.Tk(), logs.LogTk());
    for (auto& [sp, c] : p.mterms) {
        double la;
        if (sp == db.core.hplus)
            la = -s.pH;
        else if (sp == db.core.electron)
            la = -s.redoxPe;
        else if (sp == db.core.water)
            la = logs.Water();
        else if (!logs.Species(sp, la))
            return false;
        v += c * la;
    }
    if (!std::isfinite(v))
        return false;
    si = v;
    return true;
}

} // namespace

bool SaturationIndex(const Database& db, const SolutionState& s, int phase, double& si)
{
    PlainLogs logs(s);
    return SaturationIndexOf(db, s, phase, logs, si);
}

std::pair<double, double> WaterPeRange(const Database& db, const SolutionState& s, double logPressure)
{
    // the index of H2(g) falls 2 per unit of pe, that of O2(g) rises 4 (the activity of e- is 10^-pe): each
    // bound lies where its gas's index reaches the pressure
    double low = NAN, high = NAN, si;
    if (SaturationIndex(db, s, db.FindPhase("H2(g)"), si))
        low = s.redoxPe + (si - logPressure) / 2;
    if (SaturationIndex(db, s, db.FindPhase("O2(g)"), si))
        high = s.redoxPe - (si - logPressure) / 4;
    return {low, high};
}

void SaturationIndices(const Database& db, const SolutionState& s, const std::vector<int>& phases,
                       std::vector<double>& out, Workspace& room)
{
    out.assign(phases.size(), NAN);
    ActivityLogs logs(s, room);
    for (size_t k = 0; k < phases.size(); ++k) {
        double si;
        if (SaturationIndexOf(db, s, phases[k], logs, si))
            out[k] = si;
    }
}

double ElementTotal(const Database& db, const SolutionState& s, const std::string& name)
{
    return ElementTotal(db, s, db.FindMaster(name));
}

double ElementTotal(const Database& db, const SolutionState& s, int mi)
{
    std::vector<double> total;
    Workspace room;
    ElementTotals(db, s, {mi}, total, room);
    return total[0];
}

void ElementTotals(const Database& db, const SolutionState& s, const std::vector<int>& masters,
                   std::vector<double>& out, Workspace& room)
{
    out.assign(masters.size(), 0.0);
    if (!s.valid || masters.empty())
        return;
    // one pass over the species: what they hold of each master line, apart by the kind of species
    constexpr int kKinds = 3;
    using Held = Workspace::Held;
    // (the room of the lists is the instance's, kept from call to call; the index is cleared after each)
    const Room<Workspace::Totals>::Use use(room.totals, "totals of a state");
    auto& [held, at] = *use;
    held.clear();
    if (at.size() < db.masters.size() * kKinds)
        at.resize(db.masters.size() * kKinds, -1);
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
    for (const Held& h : held)
        at[static_cast<size_t>(h.master) * kKinds + static_cast<int>(h.kind)] = -1;
    for (size_t c = 0; c < masters.size(); ++c) {
        const int mi = masters[c];
        if (mi < 0 || db.masters[mi].sp < 0)
            continue;
        const MasterDef& md = db.masters[mi];
        for (const Held& h : held)
            if (h.kind == md.kind &&
                (md.valence ? db.masters[h.master].sp == md.sp : h.master == mi || db.masters[h.master].base == md.base))
                out[c] += h.amount;
    }
}

} // namespace phre33
