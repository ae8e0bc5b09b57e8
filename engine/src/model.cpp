/*
 * Solves for the equilibrium state of a solution and of a reaction step by Newton-Raphson over the
 * log activities of master species, with ionic strength, water activity and, in a reaction, the
 * mass of water and phase amounts as further unknowns. Speciate and React turn their input into
 * totals and components, add them to a System before its Build, and set start activities. They
 * then pair each unknown with one equation, run PreIterate and Newton, and copy the result out
 * with FillState. React wraps Newton in a loop that adds or removes equilibrium phases until none
 * is out of bounds or out of equilibrium. SaturationIndex, ElementTotal and SpecificConductance
 * read a finished SolutionState.
 */
#include "model.h"

#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace phre33 {

namespace {

constexpr double kLn10 = 2.302585092994046;
// Moles of water in one kg: 1 / 0.01801528 kg/mol, about 55.51.
constexpr double kMolesPerKgWater = 1.0 / 0.01801528;
constexpr double kFaraday = 96485.33212;

// 10^x through exp(ln10 * x).
inline double Exp10(double x) { return std::exp(kLn10 * x); }

/// A mass-balance unknown: the activity of a master species.
struct Comp {
    // The kind picks the equation this unknown's log activity answers in Speciate: its mass
    // balance (EMb), the charge balance (ECharge), the alkalinity (EAlk) or a phase's saturation
    // index (ESi). In a reaction every comp is MassBalance.
    enum Kind { MassBalance, Charge, Alkalinity, PhaseTarget };
    // Index of the master species in the database; the comp's own index is its place in comps,
    // which is also its index in la.
    int sp = -1;
    std::string base;
    // True when the comp stands for every valence state of its element, so that CompOfMaster finds
    // it through baseComp by element name.
    bool baseTotal = false;
    Kind kind = MassBalance;
    // Per kg of water in Speciate; a reaction keeps its totals in System::T instead. For Charge
    // and PhaseTarget kinds it is only a start value.
    double total = 0.0;
    // Phase and saturation index that fix a PhaseTarget comp; unused for the other kinds.
    int phase = -1;
    double si = 0.0;
    std::string name;
};

/// A species taking part in the current state.
struct Act {
    int sp = -1;
    // log K of the species' formation from the basis at this temperature, the log K of any
    // expanded secondary masters included.
    double logk = 0.0;
    std::vector<std::pair<int, double>> nu; // log-activity index, coefficient
    double z = 0.0;
    // The activity-coefficient model chosen in Build from the species' charge and whether it has
    // WATEQ parameters.
    int gtype = 0; // 0 neutral, 1 WATEQ, 2 Davies
    // WATEQ ion-size and b parameters, read only when gtype is 1.
    double ga = 0.0, gb = 0.0;
    // Comp index and count of each element the species holds, for the mass balances; H, O and e-
    // are left out because the proton, electron and water balances carry them.
    std::vector<std::pair<int, double>> comp;
    double alk = 0.0;
    // Coefficients of H+, e- and H2O in the species' expression in primary species, summed into
    // the proton, electron and water balances of a reaction.
    double pH = 0.0, pE = 0.0, pW = 0.0;
    // log10 of the activity coefficient, its derivative by ionic strength, and the molality (for
    // an exchange species, moles).
    double lg = 0.0, dlg = 0.0, m = 0.0;
    bool surf = false;     // a surface species: molality without activity coefficient, charge on the surface
    bool exch = false;     // an exchange species: m holds moles, its activity is the equivalent fraction
    double exchScale = 1.0; // exchange capacity per exchange site of the species
};

/// An equilibrium phase of a reaction step.
struct EqPhase {
    int phase = -1;
    // log-activity index and coefficient; the phase's log K in the same basis is logk.
    std::vector<std::pair<int, double>> nu; // SI in log activities
    double logk = 0.0;
    // Saturation index the phase is held at while it is in the active set.
    double target = 0.0;
    // Moles of each comp per mole of phase; phiH, phiE and phiW are the same for H+, e- and H2O.
    std::vector<std::pair<int, double>> phi; // composition per comp
    double phiH = 0.0, phiE = 0.0, phiW = 0.0;
    // Start amount, current amount, and the bounds set from precipitate-only (not below n0) and
    // dissolve-only (not above n0).
    double n0 = 0.0, n = 0.0, lo = 0.0, hi = 1e300;
    // In the active set: its amount is an unknown and its saturation index an equation. Out of it,
    // its amount stays fixed.
    bool in = false;
    // False when the phase cannot be written in this basis, or when it holds an element that has
    // no comp here while its start amount is positive.
    bool usable = true;
};

// Kinds of unknowns: a log activity (of a comp, H+, e- or the surface potential term), the ionic
// strength, the water activity, the mass of water and a phase amount.
enum VarKind { VLa, VMu, VAw, VW, VPhase };
enum EqKind { EMb, ECharge, EAlk, ESi, EProton, EElectron, EWater, EMu, EAw, ESurf };

// idx is an index into la for VLa and into eph for VPhase; the other kinds ignore it.
struct Var {
    VarKind kind;
    int idx;
};
struct Eq {
    EqKind kind;
    // For ESi, a value of 0 or more is an equilibrium phase; -1 - c is comp c's phase target;
    // -1000 is the phase that fixes pH.
    int idx;    // comp or phase
    int la = 0; // for ESi of a comp/pH: log-activity index of the phase (unused)
};

/// One state being solved: species, unknowns and equations.
class System {
public:
    // The Debye-Hückel A and B of the solution's temperature are filled in here, so every activity
    // coefficient of this System uses the one temperature.
    System(const Database& db, double tempC) : db_(db), tempC_(tempC), tk_(tempC + 273.15)
    {
        DebyeHuckel(tempC, A_, B_);
    }

    const Database& db_;
    double tempC_, tk_;
    double A_ = 0.509, B_ = 0.328;
    std::vector<Comp> comps;
    // Master species index to comp index; each AddComp sets it.
    std::unordered_map<int, int> spComp;
    // Element name to the comp that holds its whole total, only for comps with baseTotal.
    std::unordered_map<std::string, int> baseComp;
    // Places in la after the comps, set by Build. iPsi stays -1 unless a diffuse-layer surface is
    // present.
    int iH = 0, iE = 0, iW = 0, iPsi = -1;
    double surfaceArea = 0.0; // m2 of the surface with a diffuse layer
    // log10 activities: one per comp, then H+, e- and water. With a surface, one more term follows
    // whose value is -F psi / (RT ln10).
    std::vector<double> la;
    // Ionic strength, activity of water and kg of water. W is an unknown only in a reaction; in
    // Speciate it stays 1, so moles and molalities agree there.
    double mu = 1e-7, aw = 1.0, W = 1.0;
    std::vector<Act> act;
    std::vector<EqPhase> eph;
    // A reaction step: exchange and surface species take part, mass balances use T, and proton,
    // electron and water balances replace fixed pH and pe.
    bool reaction = false;
    // pH fixed or solved
    bool pHUnknown = false;
    Comp::Kind pHKind = Comp::Charge;
    int pHPhase = -1;
    double pHSI = 0.0;
    double alkTarget = 0.0;
    // reaction totals
    std::vector<double> T;
    double TH = 0, TE = 0, TW = 0;

    std::vector<Var> vars;
    std::vector<Eq> eqs;
    // Residuals, a per-equation size used to judge them relatively, and the moles of each comp
    // found in species at the last Evaluate.
    std::vector<double> f, scale, dissolved;
    // Jacobian, row-major, one row per equation and one column per unknown.
    std::vector<double> J;
    // Counts Newton iterations over every call on this System, the active-set rounds of a reaction
    // included.
    int iterations = 0;

    // Must be called before Build, because Build places H+, e- and water after the comps that
    // exist then.
    void AddComp(const Comp& c)
    {
        comps.push_back(c);
        int k = static_cast<int>(comps.size()) - 1;
        spComp[c.sp] = k;
        if (c.baseTotal)
            baseComp[c.base] = k;
    }

    // Expands master species terms into the log-activity basis; false when a master is not in this state.
    bool Expand(const Terms& terms, const LogK& k, std::vector<std::pair<int, double>>& nu, double& logk,
                int depth) const
    {
        // The caller's log K is added first; terms that need expanding add their own log K scaled
        // by their coefficient below.
        logk += k.At(tk_);
        for (auto& [sp, c] : terms) {
            int idx = -1;
            // H+, e- and H2O map straight to their fixed places; any other species maps only if it
            // is the master of a comp.
            if (sp == db_.core.hplus)
                idx = iH;
            else if (sp == db_.core.electron)
                idx = iE;
            else if (sp == db_.core.water)
                idx = iW;
            else {
                auto it = spComp.find(sp);
                if (it != spComp.end())
                    idx = it->second;
            }
            // Merging keeps one entry per log-activity index, so the species' exponent on that
            // activity is a single sum.
            if (idx >= 0) {
                bool merged = false;
                for (auto& p : nu)
                    if (p.first == idx) {
                        p.second += c;
                        merged = true;
                    }
                if (!merged)
                    nu.emplace_back(idx, c);
                continue;
            }
            const Species& m = db_.species[sp];
            // Fails for a species that is no master, a primary master without a comp, or a chain
            // of expansions deeper than 10.
            if (m.master < 0 || m.primary || depth > 10)
                return false;
            const std::string& base = db_.masters[m.master].base;
            // A secondary master is usable only when its element has a whole-element comp here, or
            // is H, O or e-.
            if (!(baseComp.count(base) || base == "H" || base == "O" || base == "E"))
                return false;
            std::vector<std::pair<int, double>> sub;
            double subk = 0.0;
            // The master's reaction down to the primary species is expanded the same way. Its
            // coefficients are multiplied by this term's: 2 of the master with 1 of comp k in its
            // expansion gives 2 of k.
            if (!Expand(m.down, m.downK, sub, subk, depth + 1))
                return false;
            for (auto& [i2, c2] : sub) {
                bool merged = false;
                for (auto& p : nu)
                    if (p.first == i2) {
                        p.second += c * c2;
                        merged = true;
                    }
                if (!merged)
                    nu.emplace_back(i2, c * c2);
            }
            logk += c * subk;
        }
        return true;
    }

    // A phase's dissolution in this basis: SI = sum nu * la - logk.
    bool ExpandPhase(const Phase& ph, std::vector<std::pair<int, double>>& nu, double& logk) const
    {
        // Expand adds the log K it is given, so the phase's log K goes in negated and the sum is
        // flipped back. logk ends as the phase's log K less the log K of any expanded masters
        // times their coefficients, which keeps SI = sum nu * la - logk.
        LogK neg;
        neg.Add(ph.mk, -1.0);
        double lk = 0.0;
        nu.clear();
        if (!ph.ok || !Expand(ph.mterms, neg, nu, lk, 0))
            return false;
        logk = -lk;
        return true;
    }

    // The comp whose balance counts this master: its own comp first, else the comp holding its
    // element's total. Returns -1 when the element has no balance in this state.
    int CompOfMaster(int msp) const
    {
        auto it = spComp.find(msp);
        if (it != spComp.end())
            return it->second;
        const Species& m = db_.species[msp];
        if (m.master < 0)
            return -1;
        auto bt = baseComp.find(db_.masters[m.master].base);
        return bt == baseComp.end() ? -1 : bt->second;
    }

    // Sets the fixed places in la and collects every species that can be written in the current
    // comps. Must follow all AddComp calls and, in a reaction, the filling of T and surfaceArea;
    // la comes back zero-filled for the caller to start.
    void Build()
    {
        int nc = static_cast<int>(comps.size());
        iH = nc;
        iE = nc + 1;
        iW = nc + 2;
        la.resize(nc + 3, 0.0);
        // The surface potential is an unknown only with a surface area, since the Gouy-Chapman
        // equation in Evaluate divides by it.
        if (surfaceArea > 0) {
            iPsi = nc + 3;
            la.resize(nc + 4, 0.0);
        }
        act.clear();
        for (size_t i = 0; i < db_.species.size(); ++i) {
            const Species& s = db_.species[i];
            // Aqueous species always; exchange and surface species only in a reaction step.
            if (!s.ok || (s.kind != SpeciesKind::Aqueous && !reaction))
                continue;
            // the free exchange site is the unknown only: the sites are all occupied
            if (s.kind == SpeciesKind::Exchange && s.master >= 0)
                continue;
            int si = static_cast<int>(i);
            // Electron and water are unknowns of their own (iE, iW), not species with molalities.
            if (si == db_.core.electron || si == db_.core.water)
                continue;
            Act a;
            a.sp = si;
            // A species whose reaction cannot be written in this basis is left out.
            if (!Expand(s.mterms, s.mk, a.nu, a.logk, 0))
                continue;
            // every element of the species must have its balance here
            bool ok = true;
            for (auto& [msp, cnt] : s.mcomp) {
                const Species& m = db_.species[msp];
                const std::string& base = db_.masters[m.master].base;
                if (base == "H" || base == "O" || base == "E")
                    continue;
                int c = CompOfMaster(msp);
                // A species holding an element with no balance here would create mass from
                // nothing, so it is dropped.
                if (c < 0) {
                    ok = false;
                    break;
                }
                bool merged = false;
                for (auto& p : a.comp)
                    if (p.first == c) {
                        p.second += cnt;
                        merged = true;
                    }
                if (!merged)
                    a.comp.emplace_back(c, cnt);
            }
            if (!ok)
                continue;
            a.z = s.z;
            if (s.kind == SpeciesKind::Exchange) {
                // Gaines-Thomas: activity = equivalent fraction; moles = fraction * capacity / sites
                a.exch = true;
                double sites = 0.0, capacity = 0.0;
                for (auto& [c, cnt] : a.comp)
                    if (db_.species[comps[c].sp].kind == SpeciesKind::Exchange) {
                        sites += cnt;
                        // The exchange capacity is the total of the exchange comp, in moles.
                        capacity = T[c];
                    }
                if (sites <= 0 || capacity <= 0)
                    continue;
                // For example, a capacity of 0.1 mol and CaX2 taking 2 sites gives a scale of
                // 0.05. An equivalent fraction of 0.5 then becomes 0.025 mol CaX2, which holds
                // 0.05 mol of sites, half the capacity.
                a.exchScale = capacity / sites;
                // An exchange species is treated as uncharged in this model; its charge sits on
                // the exchanger.
                a.z = 0.0;
            }
            if (s.kind == SpeciesKind::Surface) {
                a.surf = true;
                // The potential term with the species' charge as exponent puts the electrostatic
                // factor exp(-z F psi / RT) into its activity.
                if (iPsi >= 0 && s.z != 0)
                    a.nu.emplace_back(iPsi, s.z);
            }
            if (std::fabs(s.z) < 1e-12)
                a.gtype = 0;
            else if (s.hasGamma) {
                a.gtype = 1;
                a.ga = s.gammaA;
                a.gb = s.gammaB;
            } else
                a.gtype = 2;
            a.alk = s.alk;
            // Only the H+, e- and H2O coefficients are kept here; the element counts come from
            // mcomp above.
            for (auto& [sp, c] : s.pterms) {
                if (sp == db_.core.hplus)
                    a.pH += c;
                else if (sp == db_.core.electron)
                    a.pE += c;
                else if (sp == db_.core.water)
                    a.pW += c;
            }
            act.push_back(a);
        }
    }

    void Gammas()
    {
        // The ionic strength can turn negative during a Newton trial step; it is clamped to zero.
        double I = std::max(mu, 0.0);
        double s = std::sqrt(I);
        // Keeps the derivative, which divides by sqrt(I), finite at zero ionic strength.
        double sd = std::max(s, 1e-10);
        for (auto& a : act) {
            double z2 = a.z * a.z;
            if (a.exch || a.surf) {
                a.lg = 0.0;
                a.dlg = 0.0;
                continue;
            }
            switch (a.gtype) {
            case 0:
                a.lg = 0.1 * I;
                a.dlg = 0.1;
                break;
            case 1: {
                // WATEQ Debye-Hückel: log gamma = -A z² √I / (1 + B a √I) + b I; dlg is its
                // derivative by I.
                double d = 1.0 + B_ * a.ga * s;
                a.lg = -A_ * z2 * s / d + a.gb * I;
                a.dlg = -A_ * z2 / (2.0 * sd * d * d) + a.gb;
                break;
            }
            default: {
                // Davies: log gamma = -A z² (√I / (1 + √I) - 0.3 I).
                double d = 1.0 + s;
                a.lg = -A_ * z2 * (s / d - 0.3 * I);
                a.dlg = -A_ * z2 * (1.0 / (2.0 * sd * d * d) - 0.3);
                break;
            }
            }
        }
    }

    // log m = log K + sum nu * la - log gamma, for every species after the activity coefficients
    // are refreshed at the current ionic strength.
    void Molalities()
    {
        Gammas();
        for (auto& a : act) {
            double lm = a.logk - a.lg;
            for (auto& [i, c] : a.nu)
                lm += c * la[i];
            // The clamp keeps 10^lm finite. Below -330 the value would be under the smallest
            // double, so it is set to zero and the species is skipped in Evaluate.
            if (lm > 200)
                lm = 200;
            a.m = lm < -330 ? 0.0 : Exp10(lm);
            // An exchange species' 10^lm is its equivalent fraction; the scale turns it into
            // moles.
            if (a.exch)
                a.m *= a.exchScale;
        }
    }

    // Uses the phase's basis form stored in EqPhase, so only la is read.
    double PhaseSI(const EqPhase& p) const
    {
        double si = -p.logk;
        for (auto& [i, c] : p.nu)
            si += c * la[i];
        return si;
    }

    // Expands the phase afresh in this basis. Returns -999 when that is impossible, which Speciate
    // tests as at most -998.
    double CompSI(int phase, double& logk, std::vector<std::pair<int, double>>& nu) const
    {
        nu.clear();
        logk = 0;
        const Phase& ph = db_.phases[phase];
        if (!ExpandPhase(ph, nu, logk))
            return -999.0;
        double si = -logk;
        for (auto& [i, c] : nu)
            si += c * la[i];
        return si;
    }

    // Residuals (and Jacobian); the variables and equations are set up by the caller.
    void Evaluate(bool withJ)
    {
        Molalities();
        size_t n = vars.size();
        f.assign(eqs.size(), 0.0);
        scale.assign(eqs.size(), 0.0);
        if (withJ)
            J.assign(eqs.size() * n, 0.0);
        // index maps
        std::vector<int> laVar(la.size(), -1);
        int muVar = -1, awVar = -1, wVar = -1;
        std::vector<int> phVar(eph.size(), -1);
        for (size_t v = 0; v < n; ++v) {
            switch (vars[v].kind) {
            case VLa: laVar[vars[v].idx] = static_cast<int>(v); break;
            case VMu: muVar = static_cast<int>(v); break;
            case VAw: awVar = static_cast<int>(v); break;
            case VW: wVar = static_cast<int>(v); break;
            case VPhase: phVar[vars[v].idx] = static_cast<int>(v); break;
            }
        }
        std::vector<int> mbEq(comps.size(), -1);
        int chargeEq = -1, alkEq = -1, protonEq = -1, electronEq = -1, waterEq = -1, muEq = -1, awEq = -1,
            surfEq = -1;
        for (size_t e = 0; e < eqs.size(); ++e) {
            switch (eqs[e].kind) {
            case EMb: mbEq[eqs[e].idx] = static_cast<int>(e); break;
            case ECharge: chargeEq = static_cast<int>(e); break;
            case EAlk: alkEq = static_cast<int>(e); break;
            case EProton: protonEq = static_cast<int>(e); break;
            case EElectron: electronEq = static_cast<int>(e); break;
            case EWater: waterEq = static_cast<int>(e); break;
            case EMu: muEq = static_cast<int>(e); break;
            case EAw: awEq = static_cast<int>(e); break;
            case ESurf: surfEq = static_cast<int>(e); break;
            case ESi: break;
            }
        }
        std::vector<std::pair<int, double>> dm; // variable, dm/dvar
        std::vector<std::pair<int, double>> touch; // equation, coefficient (times W where needed)
        dissolved.assign(comps.size(), 0.0);
        for (auto& a : act) {
            if (a.m == 0.0)
                continue;
            double m = a.m;
            // Moles of each comp in species: molality times kg of water, except exchange species
            // whose m is already moles.
            for (auto& [c, cnt] : a.comp)
                dissolved[c] += cnt * m * (a.exch ? 1.0 : W);
            touch.clear();
            const double wf = a.exch ? 1.0 : W;
            for (auto& [c, cnt] : a.comp)
                if (mbEq[c] >= 0)
                    touch.emplace_back(mbEq[c], cnt * wf);
            if (protonEq >= 0 && a.pH != 0)
                touch.emplace_back(protonEq, a.pH * wf);
            if (electronEq >= 0 && a.pE != 0)
                touch.emplace_back(electronEq, a.pE * wf);
            if (waterEq >= 0 && a.pW != 0)
                touch.emplace_back(waterEq, a.pW * wf);
            if (a.surf) {
                if (surfEq >= 0 && a.z != 0)
                    touch.emplace_back(surfEq, a.z * W * kFaraday / surfaceArea);
            } else if (!a.exch) {
                if (chargeEq >= 0 && a.z != 0)
                    touch.emplace_back(chargeEq, a.z * W);
                // Alkalinity is balanced per kg of water, matching alkTarget, so it is not scaled
                // by W.
                if (alkEq >= 0 && a.alk != 0)
                    touch.emplace_back(alkEq, a.alk);
                // With f += mu below, this equation reads mu - 0.5 sum z² m = 0.
                if (muEq >= 0 && a.z != 0)
                    touch.emplace_back(muEq, -0.5 * a.z * a.z);
                // With aw - 1 added below, this reads aw = 1 - 0.017 sum m over every aqueous
                // species, neutral ones included.
                if (awEq >= 0)
                    touch.emplace_back(awEq, 0.017);
            }
            for (auto& [e, c] : touch) {
                f[e] += c * m;
                // The absolute terms make scale, so a residual is judged against the largest
                // amounts that make it up, not against its net value.
                scale[e] += std::fabs(c * m);
            }
            if (!withJ)
                continue;
            dm.clear();
            // dm/dla = ln10 * m * nu for a log-activity unknown. Water enters through aw: m goes
            // as aw^nu, so dm/daw = nu * m / aw.
            for (auto& [i, c] : a.nu) {
                if (i == iW) {
                    if (awVar >= 0)
                        dm.emplace_back(awVar, m * c / aw);
                } else if (laVar[i] >= 0)
                    dm.emplace_back(laVar[i], kLn10 * m * c);
            }
            // dm/dmu = -ln10 * m * dlg, through the activity coefficient.
            if (muVar >= 0)
                dm.emplace_back(muVar, -kLn10 * m * a.dlg);
            for (auto& [e, c] : touch) {
                double* row = &J[e * n];
                for (auto& [v, d] : dm)
                    row[v] += c * d;
                // Equations whose coefficients carry a factor W get the derivative c / W * m by W;
                // alkalinity, ionic strength and water activity are per kg and do not.
                if (wVar >= 0 && !a.exch && (eqs[e].kind == EMb || eqs[e].kind == EProton || eqs[e].kind == EElectron ||
                                  eqs[e].kind == EWater || eqs[e].kind == ECharge || eqs[e].kind == ESurf))
                    row[wVar] += c / W * m;
            }
        }
        // constants, phases and the other equations
        for (size_t e = 0; e < eqs.size(); ++e) {
            const Eq& q = eqs[e];
            double* row = withJ ? &J[e * n] : nullptr;
            switch (q.kind) {
            case EMb: {
                const Comp& c = comps[q.idx];
                // Reaction: dissolved + sum of phase amount * composition - system total.
                // Speciation: dissolved - the given total per kg.
                if (reaction) {
                    for (size_t p = 0; p < eph.size(); ++p)
                        for (auto& [ci, v] : eph[p].phi)
                            if (ci == q.idx && eph[p].n != 0.0) {
                                f[e] += eph[p].n * v;
                                scale[e] += std::fabs(eph[p].n * v);
                            }
                    if (withJ)
                        for (size_t p = 0; p < eph.size(); ++p)
                            if (phVar[p] >= 0)
                                for (auto& [ci, v] : eph[p].phi)
                                    if (ci == q.idx)
                                        row[phVar[p]] += v;
                    f[e] -= T[q.idx];
                    scale[e] = std::max(scale[e], std::fabs(T[q.idx]));
                } else {
                    f[e] -= c.total;
                    scale[e] = std::max(scale[e], c.total);
                }
                break;
            }
            case EAlk:
                f[e] -= alkTarget;
                scale[e] += std::fabs(alkTarget);
                break;
            case EProton:
            case EElectron:
            case EWater: {
                // Species part plus phase amounts times their H+, e- or H2O content, less the
                // system total.
                double tot = q.kind == EProton ? TH : q.kind == EElectron ? TE : TW;
                for (size_t p = 0; p < eph.size(); ++p) {
                    double v = q.kind == EProton ? eph[p].phiH : q.kind == EElectron ? eph[p].phiE : eph[p].phiW;
                    if (v == 0.0)
                        continue;
                    f[e] += eph[p].n * v;
                    scale[e] += std::fabs(eph[p].n * v);
                    if (withJ && phVar[p] >= 0)
                        row[phVar[p]] += v;
                }
                if (q.kind == EWater) {
                    // The solvent itself adds 55.51 mol of H2O per kg, so the water balance fixes
                    // W.
                    f[e] += W * kMolesPerKgWater;
                    scale[e] += W * kMolesPerKgWater;
                    if (withJ && wVar >= 0)
                        row[wVar] += kMolesPerKgWater;
                }
                f[e] -= tot;
                scale[e] = std::max(scale[e], std::fabs(tot));
                break;
            }
            case EMu:
                f[e] += mu;
                scale[e] = std::max(scale[e], mu);
                if (withJ && muVar >= 0)
                    row[muVar] += 1.0;
                break;
            case EAw:
                f[e] += aw - 1.0;
                scale[e] = 1.0;
                if (withJ && awVar >= 0)
                    row[awVar] += 1.0;
                break;
            case ESi: {
                // idx >= 0: an equilibrium phase of a reaction; idx < 0: -1 - comp, or pH (-1000)
                const std::vector<std::pair<int, double>>* nu = nullptr;
                double logk = 0, target = 0;
                std::vector<std::pair<int, double>> tmp;
                if (q.idx >= 0) {
                    nu = &eph[q.idx].nu;
                    logk = eph[q.idx].logk;
                    target = eph[q.idx].target;
                } else {
                    int phase = q.idx == -1000 ? pHPhase : comps[-1 - q.idx].phase;
                    target = q.idx == -1000 ? pHSI : comps[-1 - q.idx].si;
                    CompSI(phase, logk, tmp);
                    nu = &tmp;
                }
                // f becomes SI - target. The row gets d SI / d la = nu, and for water d la / d aw
                // = 1 / (ln10 aw).
                double si = -logk - target;
                for (auto& [i, c] : *nu) {
                    si += c * la[i];
                    if (withJ) {
                        if (i == iW) {
                            if (awVar >= 0)
                                row[awVar] += c / (kLn10 * aw);
                        } else if (laVar[i] >= 0)
                            row[laVar[i]] += c;
                    }
                }
                // Assigned, not added: no species loop touches an ESi row, so its scale is fixed
                // at one and its tolerance is absolute.
                f[e] = si;
                scale[e] = 1.0;
                break;
            }
            case ESurf: {
                // Gouy-Chapman: sigma = sqrt(8000 eps eps0 R T I) sinh(F psi / 2RT), la_psi = -F psi / (RT ln10)
                const double R = 8.314462618, eps0 = 8.8541878128e-12;
                double eps = WaterDielectric(tempC_);
                double I = std::max(mu, 1e-12);
                double k = std::sqrt(8000.0 * eps * eps0 * R * tk_ * I);
                // x = F psi / 2RT follows from the definition of la[iPsi]. The derivative of -k
                // sinh(x) by la[iPsi] is k cosh(x) ln10 / 2, and by mu it is -sinh(x) k / (2 I),
                // since k goes as √I.
                double x = -kLn10 * la[iPsi] / 2.0;
                f[e] -= k * std::sinh(x);
                scale[e] += std::fabs(k * std::sinh(x));
                if (withJ) {
                    if (laVar[iPsi] >= 0)
                        row[laVar[iPsi]] += k * std::cosh(x) * kLn10 / 2.0;
                    if (muVar >= 0)
                        row[muVar] -= 0.5 * k / I * std::sinh(x);
                }
                break;
            }
            case ECharge:
                // The charge balance has only the species terms, summing to zero when met.
                break;
            }
            // An equation with no terms would divide by zero in Merit and Converged.
            if (scale[e] <= 0)
                scale[e] = 1e-30;
        }
    }

    // Sum of squared relative residuals; the line search in Newton accepts a step that lowers it.
    double Merit() const
    {
        double s = 0;
        for (size_t e = 0; e < f.size(); ++e) {
            double r = f[e] / scale[e];
            s += r * r;
        }
        return s;
    }

    bool Converged(double tol) const
    {
        for (size_t e = 0; e < f.size(); ++e) {
            // Saturation indices need 1e-10 in absolute terms (their scale is one); the electron
            // balance needs at least 1e-10 relative; the rest take the caller's tolerance. A
            // residual below 1e-300 passes in any case.
            double t = eqs[e].kind == ESi ? 1e-10 : eqs[e].kind == EElectron ? std::max(tol, 1e-10) : tol;
            if (std::fabs(f[e]) > t * scale[e] && std::fabs(f[e]) > 1e-300)
                return false;
        }
        return true;
    }

    // The unknowns in the order of vars; Set writes them back in the same order.
    std::vector<double> Get() const
    {
        std::vector<double> x(vars.size());
        for (size_t v = 0; v < vars.size(); ++v) {
            switch (vars[v].kind) {
            case VLa: x[v] = la[vars[v].idx]; break;
            case VMu: x[v] = mu; break;
            case VAw: x[v] = aw; break;
            case VW: x[v] = W; break;
            case VPhase: x[v] = eph[vars[v].idx].n; break;
            }
        }
        return x;
    }

    void Set(const std::vector<double>& x)
    {
        for (size_t v = 0; v < vars.size(); ++v) {
            switch (vars[v].kind) {
            case VLa: la[vars[v].idx] = x[v]; break;
            case VMu: mu = x[v]; break;
            case VAw: aw = x[v]; break;
            case VW: W = x[v]; break;
            case VPhase: eph[vars[v].idx].n = x[v]; break;
            }
        }
        // Water's log activity is read by the species through la[iW], so it must follow aw after
        // each step.
        if (iW < static_cast<int>(la.size()))
            la[iW] = std::log10(aw);
    }

    // Gaussian elimination with partial pivoting on a and b in place, b ending as the solution. A
    // pivot column with nothing above 1e-300 gets that value so elimination can go on; such a case
    // typically surfaces as a non-finite result, which returns false.
    static bool SolveLinear(std::vector<double>& a, std::vector<double>& b, size_t n)
    {
        std::vector<size_t> perm(n);
        for (size_t i = 0; i < n; ++i)
            perm[i] = i;
        for (size_t k = 0; k < n; ++k) {
            size_t p = k;
            double best = std::fabs(a[k * n + k]);
            for (size_t i = k + 1; i < n; ++i)
                if (std::fabs(a[i * n + k]) > best) {
                    best = std::fabs(a[i * n + k]);
                    p = i;
                }
            if (!(best > 1e-300)) {
                a[k * n + k] = 1e-300;
                best = 1e-300;
            }
            if (p != k) {
                for (size_t j = 0; j < n; ++j)
                    std::swap(a[k * n + j], a[p * n + j]);
                std::swap(b[k], b[p]);
            }
            double piv = a[k * n + k];
            for (size_t i = k + 1; i < n; ++i) {
                double fct = a[i * n + k] / piv;
                if (fct == 0.0)
                    continue;
                for (size_t j = k; j < n; ++j)
                    a[i * n + j] -= fct * a[k * n + j];
                b[i] -= fct * b[k];
            }
        }
        for (size_t k = n; k-- > 0;) {
            double s = b[k];
            for (size_t j = k + 1; j < n; ++j)
                s -= a[k * n + j] * b[j];
            b[k] = s / a[k * n + k];
            if (!std::isfinite(b[k]))
                return false;
        }
        return true;
    }

    // Newton-Raphson with step limits and a backtracking line search.
    bool Newton(double tol, int maxIt, std::string& why)
    {
        size_t n = vars.size();
        if (eqs.size() != n) {
            why = "internal: unknowns and equations differ";
            return false;
        }
        for (int it = 0; it < maxIt; ++it) {
            ++iterations;
            Evaluate(true);
            if (Converged(tol))
                return true;
            // Each row is divided by its equation's scale, so the linear system solves for a step
            // against relative residuals.
            std::vector<double> a = J;
            std::vector<double> b(n);
            for (size_t e = 0; e < n; ++e) {
                double s = 1.0 / scale[e];
                b[e] = -f[e] * s;
                for (size_t j = 0; j < n; ++j)
                    a[e * n + j] *= s;
            }
            if (!SolveLinear(a, b, n)) {
                why = "singular equations";
                return false;
            }
            // step limits
            double lambda = 1.0;
            for (size_t v = 0; v < n; ++v) {
                double d = b[v];
                switch (vars[v].kind) {
                case VLa:
                    // A log activity moves at most 2 log units: a full step of 5 gives lambda 0.4.
                    if (std::fabs(d) * lambda > 2.0)
                        lambda = 2.0 / std::fabs(d);
                    break;
                case VMu:
                    // The ionic strength may fall at most to a tenth of its value in one step.
                    if (mu + lambda * d < 0.1 * mu)
                        lambda = 0.9 * mu / std::fabs(d);
                    break;
                case VAw:
                    // The water activity stays between half its value and 1.2; the mass of water
                    // may fall at most to a fifth.
                    if (aw + lambda * d < 0.5 * aw)
                        lambda = 0.5 * aw / std::fabs(d);
                    if (aw + lambda * d > 1.2)
                        lambda = std::max(0.0, (1.2 - aw) / d);
                    break;
                case VW:
                    if (W + lambda * d < 0.2 * W)
                        lambda = 0.8 * W / std::fabs(d);
                    break;
                case VPhase:
                    break;
                }
            }
            // the phases together cannot take up more than the solution holds; what one phase gives up as
            // another grows (two iron minerals trading the little iron there is) is no uptake
            std::vector<double> uptake(comps.size(), 0.0);
            for (size_t v = 0; v < n; ++v)
                if (vars[v].kind == VPhase)
                    for (auto& [c, phi] : eph[vars[v].idx].phi)
                        uptake[c] += b[v] * phi;
            // what the solution holds once its balance is met: a phase that just dissolved (its amount
            // back in the balance, the activities not yet) gives it all
            std::vector<double> avail = dissolved;
            // dissolved - f is the system total less what the phases hold, the amount the balance
            // gives the solution. It can exceed the dissolved amount just after a phase left the
            // active set.
            for (size_t e = 0; e < n; ++e)
                if (eqs[e].kind == EMb && reaction && eqs[e].idx < static_cast<int>(avail.size()))
                    avail[eqs[e].idx] = std::max(avail[eqs[e].idx], dissolved[eqs[e].idx] - f[e]);
            // Total uptake is held to 90% of what is there: with 1e-5 mol available and an uptake
            // of 2e-5 mol per unit step, lambda becomes 0.45.
            for (size_t c = 0; c < comps.size(); ++c)
                if (uptake[c] > 0 && avail[c] >= 0 && uptake[c] * lambda > 0.9 * avail[c])
                    lambda = 0.9 * avail[c] / uptake[c];
            std::vector<double> x0 = Get();
            double merit0 = Merit();
            std::vector<double> x(n);
            // Halves the step up to seven times until the merit falls. The eighth try is taken
            // whatever its merit, so the state always moves.
            for (int ls = 0; ls < 8; ++ls) {
                for (size_t v = 0; v < n; ++v)
                    x[v] = x0[v] + lambda * b[v];
                Set(x);
                Evaluate(false);
                double m1 = Merit();
                if (std::isfinite(m1) && (m1 < merit0 || ls == 7))
                    break;
                lambda *= 0.5;
            }
            for (double v : x)
                if (!std::isfinite(v)) {
                    why = "numbers out of range";
                    return false;
                }
        }
        // The last step of the loop is checked here, since the loop tests convergence only before
        // stepping.
        Evaluate(false);
        if (Converged(tol))
            return true;
        why = "no convergence";
        return false;
    }

    // Solves the proton (which 0) or electron (which 1) balance for one log activity, the others held;
    // the sum is monotonic in it. Returns the shift.
    double Solve1D(int idx, int which, double target)
    {
        // A species' contribution is coefficient * m * 10^(nu dx) when the log activity shifts by
        // dx, the others held.
        struct Term {
            double m, coef, nu;
        };
        std::vector<Term> terms;
        for (auto& a : act) {
            double coef = which == 0 ? a.pH : a.pE;
            if (coef == 0.0 || a.m == 0.0)
                continue;
            double nu = 0;
            for (auto& [i, c] : a.nu)
                if (i == idx)
                    nu = c;
            terms.push_back({a.m, coef, nu});
        }
        if (terms.empty())
            return 0.0;
        // Residual of the per-kg balance after a shift dx. The exponents are clamped so 10^e stays
        // within doubles.
        auto F = [&](double dx) {
            double f = -target;
            for (auto& t : terms) {
                double e = t.nu * dx;
                f += t.coef * t.m * (e > 200 ? 1e200 : e < -300 ? 0.0 : Exp10(e));
            }
            return f;
        };
        double lo = 0, hi = 0, flo = F(0);
        if (flo == 0)
            return 0;
        // Moves away from zero toward the root, in steps growing by half each time (0.5, 0.75,
        // 1.125, ...), until the sign changes. No sign change within 80 steps or 60 log units
        // returns no shift.
        double step = flo > 0 ? -0.5 : 0.5;
        double x = 0, fx = flo;
        int k = 0;
        while (k++ < 80 && (fx > 0) == (flo > 0)) {
            x += step;
            fx = F(x);
            step *= 1.5;
            if (std::fabs(x) > 60)
                return 0.0;
        }
        if ((fx > 0) == (flo > 0))
            return 0.0;
        lo = 0;
        hi = x;
        // Bisection of the bracket to 1e-3 log units; the midpoint is applied to la.
        for (int it = 0; it < 60 && std::fabs(hi - lo) > 1e-3; ++it) {
            double mid = 0.5 * (lo + hi);
            double fm = F(mid);
            if ((fm > 0) == (flo > 0)) {
                lo = mid;
                flo = fm;
            } else
                hi = mid;
        }
        double dx = 0.5 * (lo + hi);
        la[idx] += dx;
        return dx;
    }

    // A few sweeps that move each master activity toward its balance before Newton starts
    // (one-dimensional Newton on the log of each total, the others held).
    void PreIterate(int sweeps)
    {
        std::vector<double> have(comps.size()), slope(comps.size());
        for (int s = 0; s < sweeps; ++s) {
            Molalities();
            double sumz2 = 0, summ = 0;
            for (auto& a : act) {
                if (a.exch || a.surf)
                    continue;
                sumz2 += a.z * a.z * a.m;
                summ += a.m;
            }
            std::fill(have.begin(), have.end(), 0.0);
            std::fill(slope.begin(), slope.end(), 0.0);
            for (auto& a : act)
                for (auto& [c, cnt] : a.comp) {
                    // have is the moles of the comp in species; slope is d have / d la_c divided
                    // by ln10.
                    double v = cnt * a.m * (a.exch ? 1.0 : W);
                    have[c] += v;
                    for (auto& [i, nu] : a.nu)
                        if (i == c)
                            slope[c] += v * nu;
                }
            bool done = true;
            for (size_t c = 0; c < comps.size(); ++c) {
                // The amount the solution must hold: the given total, or in a reaction the system
                // total less what the phases hold.
                double target = reaction ? T[c] : comps[c].total;
                if (reaction)
                    for (auto& e : eph)
                        for (auto& [ci, phi] : e.phi)
                            if (ci == static_cast<int>(c))
                                target -= e.n * phi;
                // Alkalinity and phase-target comps of a speciation have no mass target, so they
                // are left to Newton.
                bool massLike = reaction || comps[c].kind == Comp::MassBalance || comps[c].kind == Comp::Charge;
                if (!massLike || target <= 0 || !(have[c] > 0) || !(slope[c] > 0) || !std::isfinite(have[c]))
                    continue;
                // Newton on log10(have) as a function of la_c, whose slope is slope / have. For
                // example, have 2e-3, target 1e-3 and a free species with nu 1 give g = -0.301 and
                // a step of -0.301; steps are clamped to ±5.
                double g = std::log10(target / have[c]);
                if (std::fabs(g) > 1e-4)
                    done = false;
                double d = g / (slope[c] / have[c]);
                la[c] += std::max(-5.0, std::min(5.0, d));
            }
            // Estimates from the current molalities, clamped so that Newton starts in range.
            mu = std::max(1e-9, std::min(20.0, 0.5 * sumz2));
            aw = std::max(0.5, 1.0 - 0.017 * summ);
            la[iW] = std::log10(aw);
            if (reaction) {
                Molalities();
                double tE = TE, tH = TH, tW = TW;
                for (auto& e : eph) {
                    tE -= e.n * e.phiE;
                    tH -= e.n * e.phiH;
                    tW -= e.n * e.phiW;
                }
                // Electron and proton balances are solved per kg, each for its own log activity
                // with the rest held.
                double shiftE = Solve1D(iE, 1, tE / W);
                double shiftH = Solve1D(iH, 0, tH / W);
                if (std::fabs(shiftE) > 2e-3 || std::fabs(shiftH) > 2e-3)
                    done = false;
                Molalities();
                double pw = 0;
                for (auto& a : act)
                    pw += a.pW * a.m;
                // The water balance per kg of solvent is 55.51 mol plus water bound in species, so
                // W = total water / that. An estimate more than 20 times off from the current W is
                // ignored.
                double w = tW / (kMolesPerKgWater + pw);
                if (w > 0.05 * W && w < 20 * W)
                    W = w;
            }
            if (done && s > 2)
                break;
        }
    }
};

// Returns the factor to moles (or grams, with isMassUnit set) per unit. perMass tells per kg from
// per litre; ok is false for an unknown unit. For example, "mg/L" gives 1e-3, a mass unit, per
// litre.
double UnitFactor(const std::string& unitsIn, bool& perMass, bool& isMassUnit, bool& ok)
{
    std::string u = Lower(unitsIn);
    ok = true;
    perMass = u.find("kgw") != std::string::npos || u.find("kgs") != std::string::npos || u.find("/kg") != std::string::npos;
    isMassUnit = false;
    if (u == "ppm" || u == "ppb" || u == "ppt")
        perMass = true;
    std::string head = u.substr(0, u.find('/'));
    if (head == "mol" || head == "eq")
        return 1.0;
    if (head == "mmol" || head == "meq")
        return 1e-3;
    if (head == "umol" || head == "ueq")
        return 1e-6;
    if (head == "nmol")
        return 1e-9;
    isMassUnit = true;
    if (head == "g")
        return 1.0;
    if (head == "mg" || u == "ppm")
        return 1e-3;
    if (head == "ug" || u == "ppb")
        return 1e-6;
    if (head == "ng" || u == "ppt")
        return 1e-9;
    ok = false;
    return 1.0;
}

// Grams per mole from the element counts of a formula; valence marks are dropped from element
// names. Returns zero when the formula cannot be read or an element has no master.
double FormulaWeight(const Database& db, const std::string& formula)
{
    ElementCounts counts;
    double z = 0;
    if (!ParseSpecies(formula, counts, z))
        return 0.0;
    double w = 0;
    for (auto& [el, n] : counts) {
        std::string base = el.substr(0, el.find('('));
        int m = db.BaseMaster(base);
        if (m < 0)
            return 0.0;
        w += n * db.masters[m].elementGfw;
    }
    return w;
}

// Copies the solved state out, indexed by database species. Exchange moles become per kg of water;
// surface species keep m and have no activity coefficient.
void FillState(const System& sys, SolutionState& out)
{
    const Database& db = sys.db_;
    out.molal.assign(db.species.size(), 0.0);
    out.lgamma.assign(db.species.size(), 0.0);
    double cat = 0, an = 0, alk = 0, charge = 0;
    for (auto& a : sys.act) {
        if (a.exch) {
            out.molal[a.sp] = a.m / sys.W;
            continue;
        }
        if (a.surf) {
            out.molal[a.sp] = a.m;
            continue;
        }
        out.molal[a.sp] = a.m;
        out.lgamma[a.sp] = a.lg;
        alk += a.alk * a.m;
        charge += a.z * a.m;
        if (a.z > 0)
            cat += a.z * a.m;
        else
            an += a.z * a.m;
    }
    out.pH = -sys.la[sys.iH];
    out.pe = -sys.la[sys.iE];
    out.mu = sys.mu;
    out.aw = sys.aw;
    out.massWater = sys.W;
    out.alk = alk;
    // The charge is given in moles for the solution's water, not per kg.
    out.charge = charge * sys.W;
    // Percent error of the aqueous charge balance: cations 3.0 and anions -2.9 give 100 * 0.1 /
    // 5.9, about 1.7.
    out.pctErr = (cat + std::fabs(an)) > 0 ? 100.0 * (cat - std::fabs(an)) / (cat + std::fabs(an)) : 0.0;
    out.tempC = sys.tempC_;
    out.iterations = sys.iterations;
    out.valid = true;
}

bool AllFinite(const SolutionState& s)
{
    if (!std::isfinite(s.pH) || !std::isfinite(s.pe) || !std::isfinite(s.mu) || !std::isfinite(s.massWater) ||
        !std::isfinite(s.alk) || !std::isfinite(s.charge))
        return false;
    for (double m : s.molal)
        if (!std::isfinite(m))
            return false;
    return true;
}

} // namespace

// Speciates one SOLUTION block. On failure error names the cause and out.valid is false. Out still
// holds the last state when the failure came after the solve.
bool Speciate(const Database& db, const SolutionInput& in, SolutionState& out, std::string& error,
              const SolverOptions& opt)
{
    out = SolutionState{};
    out.number = in.number;
    out.description = in.description;
    if (!(in.tempC >= -5 && in.tempC <= 350)) {
        error = "temperature out of range in solution " + std::to_string(in.number);
        return false;
    }
    System sys(db, in.tempC);
    bool perMass = true, massUnit = false, unitOk = true;
    double factor = UnitFactor(in.units, perMass, massUnit, unitOk);
    if (!unitOk) {
        error = "unknown units " + in.units + " in solution " + std::to_string(in.number);
        return false;
    }
    // Counts the charge balances asked for: pH by charge and each element adjusted by charge.
    int charges = in.pHCharge ? 1 : 0;
    for (auto& e : in.entries)
        if (e.charge)
            ++charges;
    if (charges > 1) {
        error = "more than one charge balance in solution " + std::to_string(in.number);
        return false;
    }
    if (in.pHCharge && in.hasAlkalinity) {
        error = "Charge balance impossible with pH in solution " + std::to_string(in.number) +
                ": pH cannot be adjusted for charge balance while the alkalinity is fixed";
        return false;
    }
    // Per-litre amounts become per kg by the density: 1.02 kg/L gives 0.980 L per kg. The density
    // is floored at 0.1.
    double volumeToMass = 1.0 / std::max(0.1, in.density); // L of solution per kg, roughly per kgw
    for (auto& e : in.entries) {
        int mi = db.FindMaster(e.key);
        if (mi < 0 || db.masters[mi].sp < 0 || db.masters[mi].kind != SpeciesKind::Aqueous) {
            error = "element " + e.name + " in solution " + std::to_string(in.number) + " is not defined in the database";
            return false;
        }
        const MasterDef& md = db.masters[mi];
        // H and O come from pH and water, e- from pe, so they are not comps of a speciation.
        if (md.base == "H" || md.base == "O" || md.base == "E")
            continue;
        double v = e.value * factor;
        if (massUnit) {
            // Gram formula weight in order of precedence: the entry's own, that of its "as"
            // formula, the master's, then the master of its element.
            double gfw = e.gfw > 0 ? e.gfw : !e.as.empty() ? FormulaWeight(db, e.as) : 0.0;
            if (gfw <= 0) {
                int bm = db.BaseMaster(md.base);
                gfw = md.gfw > 0 ? md.gfw : bm >= 0 ? db.masters[bm].gfw : 0.0;
            }
            if (gfw <= 0) {
                error = "no gram formula weight for " + e.name;
                return false;
            }
            v /= gfw;
        }
        if (!perMass)
            v *= volumeToMass;
        if (!(v >= 0) || !std::isfinite(v)) {
            error = "negative or invalid amount of " + e.name + " in solution " + std::to_string(in.number);
            return false;
        }
        // A zero amount needs no comp, unless it is adjusted by charge or a phase, where the
        // amount is only a start.
        if (v < 1e-30 && !e.charge && e.phase.empty())
            continue;
        // Rejects an entry whose master already has a comp, or a whole-element total when another
        // whole-element total of that element exists.
        if (sys.spComp.count(md.sp) || (!md.valence && sys.baseComp.count(md.base))) {
            error = "element " + e.name + " given twice in solution " + std::to_string(in.number);
            return false;
        }
        Comp c;
        c.sp = md.sp;
        c.base = md.base;
        c.baseTotal = !md.valence;
        c.name = e.name;
        c.total = v;
        if (e.charge) {
            c.kind = Comp::Charge;
            // Floors keep the start log activity of an adjusted amount finite.
            c.total = std::max(v, 1e-10);
        } else if (!e.phase.empty()) {
            c.kind = Comp::PhaseTarget;
            c.phase = db.FindPhase(e.phase);
            c.si = e.si;
            if (c.phase < 0) {
                error = "phase " + e.phase + " in solution " + std::to_string(in.number) + " is not defined";
                return false;
            }
            c.total = std::max(v, 1e-6);
        }
        sys.AddComp(c);
    }
    if (in.hasAlkalinity) {
        int mi = db.FindMaster("C(4)");
        if (mi < 0)
            mi = db.FindMaster("C");
        if (mi < 0 || db.masters[mi].sp < 0) {
            error = "the database defines no carbonate for Alkalinity";
            return false;
        }
        if (sys.spComp.count(db.masters[mi].sp)) {
            error = "Alkalinity and C(4) both given in solution " + std::to_string(in.number);
            return false;
        }
        double alk = in.alkalinity * factor;
        // A mass unit of alkalinity is converted with 50.04 g per equivalent.
        if (massUnit)
            alk /= 50.04;
        if (!perMass)
            alk *= volumeToMass;
        Comp c;
        c.sp = db.masters[mi].sp;
        c.base = db.masters[mi].base;
        c.baseTotal = false;
        c.name = "Alkalinity";
        c.kind = Comp::Alkalinity;
        // The carbonate comp's total is only a start; its equation is the alkalinity.
        c.total = std::fabs(alk) > 0 ? std::fabs(alk) : 1e-10;
        sys.alkTarget = alk;
        sys.AddComp(c);
    }
    // Build must follow all comps; the start values can only go into la after it.
    sys.Build();
    sys.la[sys.iH] = -in.pH;
    sys.la[sys.iE] = -in.pe;
    sys.la[sys.iW] = 0.0;
    double ionic = 0;
    for (size_t c = 0; c < sys.comps.size(); ++c) {
        const Species& m = db.species[sys.comps[c].sp];
        double t = sys.comps[c].total;
        if (sys.comps[c].kind == Comp::Alkalinity) {
            // carbonate as bicarbonate: CO3 activity from the alkalinity and pH
            double logk = 0;
            std::vector<std::pair<int, double>> nu;
            int hco3 = db.FindSpecies("HCO3-");
            if (hco3 >= 0 && db.species[hco3].ok)
                sys.Expand(db.species[hco3].mterms, db.species[hco3].mk, nu, logk, 0);
            // log a(HCO3-) = logk + la(CO3) - pH is set equal to the log of the alkalinity, giving
            // la(CO3) = log alk - logk + pH.
            sys.la[c] = std::log10(std::max(t, 1e-12)) - logk + in.pH;
        } else
            sys.la[c] = std::log10(std::max(t, 1e-30));
        // The ionic strength start comes from the totals with the charges of their master species.
        ionic += 0.5 * t * m.z * m.z;
    }
    sys.mu = std::max(1e-8, ionic);
    // unknowns and equations
    for (size_t c = 0; c < sys.comps.size(); ++c) {
        sys.vars.push_back({VLa, static_cast<int>(c)});
        switch (sys.comps[c].kind) {
        case Comp::MassBalance: sys.eqs.push_back({EMb, static_cast<int>(c)}); break;
        case Comp::Charge: sys.eqs.push_back({ECharge, static_cast<int>(c)}); break;
        case Comp::Alkalinity: sys.eqs.push_back({EAlk, static_cast<int>(c)}); break;
        case Comp::PhaseTarget: sys.eqs.push_back({ESi, -1 - static_cast<int>(c)}); break;
        }
    }
    // pH is an unknown only with a charge balance or a phase; otherwise it and pe stay as given,
    // with no equation.
    if (in.pHCharge || !in.pHPhase.empty()) {
        sys.vars.push_back({VLa, sys.iH});
        if (in.pHCharge)
            sys.eqs.push_back({ECharge, -1});
        else {
            sys.pHPhase = db.FindPhase(in.pHPhase);
            sys.pHSI = in.pHSI;
            if (sys.pHPhase < 0) {
                error = "phase " + in.pHPhase + " in solution " + std::to_string(in.number) + " is not defined";
                return false;
            }
            sys.eqs.push_back({ESi, -1000});
        }
    }
    // the phase of a phase-fixed unknown must be computable
    for (auto& e : sys.eqs)
        if (e.kind == ESi) {
            int phase = e.idx == -1000 ? sys.pHPhase : sys.comps[-1 - e.idx].phase;
            double logk;
            std::vector<std::pair<int, double>> nu;
            if (sys.CompSI(phase, logk, nu) <= -998.0) {
                error = "phase " + db.phases[phase].name + " cannot fix a value in solution " +
                        std::to_string(in.number) + ": its elements are missing";
                return false;
            }
        }
    // The ionic strength and water activity are always solved; the mass of water is not (W stays
    // 1).
    sys.vars.push_back({VMu, 0});
    sys.eqs.push_back({EMu, 0});
    sys.vars.push_back({VAw, 0});
    sys.eqs.push_back({EAw, 0});
    int chargeCount = 0;
    for (auto& e : sys.eqs)
        if (e.kind == ECharge)
            ++chargeCount;
    (void)chargeCount;

    sys.PreIterate(40);
    std::string why;
    bool ok = sys.Newton(opt.tolerance, opt.maxIterations, why);
    // Filled even on failure, so a caller sees the last state reached.
    FillState(sys, out);
    if (ok) {
        // a charge balance that needs a negative amount ends at a vanishing total
        for (size_t c = 0; c < sys.comps.size(); ++c)
            if (sys.comps[c].kind == Comp::Charge && sys.la[c] < -30)
                ok = false;
    }
    // A failed solve is explained as an impossible charge balance when an adjusted element fell
    // below -20.
    for (size_t c = 0; c < sys.comps.size(); ++c)
        if (!ok && sys.comps[c].kind == Comp::Charge && sys.la[c] < -20) {
            error = "Charge balance impossible with " + sys.comps[c].name + " in solution " +
                    std::to_string(in.number) + ": it would need a negative amount";
            out.valid = false;
            return false;
        }
    if (ok && !AllFinite(out)) {
        ok = false;
        why = "numbers out of range";
    }
    if (!ok) {
        error = "solution " + std::to_string(in.number) + " did not converge: " + why;
        out.valid = false;
        return false;
    }
    return true;
}

// SI = sum of coefficient * log activity - log K, with the phase's reaction in its own terms and
// activities from the stored molality and activity coefficient. Fails when a species it needs has
// zero molality or is out of range.
bool SaturationIndex(const Database& db, const SolutionState& s, int phase, double& si)
{
    if (phase < 0 || !s.valid)
        return false;
    const Phase& p = db.phases[phase];
    if (!p.ok)
        return false;
    double tk = s.tempC + 273.15;
    double v = -p.mk.At(tk);
    for (auto& [sp, c] : p.mterms) {
        double la;
        if (sp == db.core.hplus)
            la = -s.pH;
        else if (sp == db.core.electron)
            la = -s.pe;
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

// Molal total of a master (one valence state) or, for a name without valence, of every master of
// its element, summed over aqueous species only. Returns zero for an unknown name or an invalid
// state.
double ElementTotal(const Database& db, const SolutionState& s, const std::string& name)
{
    int mi = db.FindMaster(name);
    if (mi < 0 || !s.valid)
        return 0.0;
    const MasterDef& md = db.masters[mi];
    if (md.sp < 0)
        return 0.0;
    double t = 0;
    for (size_t i = 0; i < db.species.size() && i < s.molal.size(); ++i) {
        double m = s.molal[i];
        if (m == 0.0 || db.species[i].kind != SpeciesKind::Aqueous)
            continue;
        for (auto& [msp, cnt] : db.species[i].mcomp) {
            if (md.valence) {
                if (msp == md.sp)
                    t += cnt * m;
            } else {
                int ml = db.species[msp].master;
                if (ml >= 0 && db.masters[ml].base == md.base)
                    t += cnt * m;
            }
        }
    }
    return t;
}

// A name that is a phase stands for its formula; otherwise it is read as a formula. Every element
// must have a master and be an element of the database, e- excepted.
bool ReactantElements(const Database& db, const std::string& name, ElementCounts& counts, std::string& error)
{
    int p = db.FindPhase(name);
    std::string formula = p >= 0 ? db.phases[p].formula : name;
    double z = 0;
    std::string e;
    if (!ParseSpecies(formula, counts, z, &e)) {
        error = "reactant " + name + " is neither a phase nor a formula: " + e;
        return false;
    }
    for (auto& [el, n] : counts) {
        if (db.FindMaster(el) < 0 || (!db.IsElement(el.substr(0, el.find('('))) && el != "E")) {
            error = "element " + el + " of reactant " + name + " is not defined in the database";
            return false;
        }
    }
    return true;
}

namespace {

/// Composition of reactant element counts in primary master species with H+, e-, H2O.
bool PrimaryComposition(const Database& db, const ElementCounts& counts, std::unordered_map<int, double>& prim,
                        double& h, double& e, double& w, std::string& error)
{
    prim.clear();
    double oSum = 0, hSum = 0, zSum = 0;
    double oF = 0, hF = 0;
    Terms masters;
    for (auto& [el, n] : counts) {
        // O and H are set aside; what the masters do not hold becomes water and H+.
        if (el == "O") {
            oF += n;
            continue;
        }
        if (el == "H") {
            hF += n;
            continue;
        }
        int mi = db.FindMaster(el);
        if (mi < 0 || db.masters[mi].sp < 0) {
            error = "element " + el + " is not defined in the database";
            return false;
        }
        const Species& ms = db.species[db.masters[mi].sp];
        // Moles of master per mole of reactant: element count over atoms of the element in the
        // master species, 1 when none are listed.
        double atoms = 1.0;
        auto it = ms.elements.find(db.masters[mi].base);
        if (it != ms.elements.end() && it->second > 0)
            atoms = it->second;
        double k = n / atoms;
        AddTerm(masters, db.masters[mi].sp, k);
        oSum += k * (ms.elements.count("O") ? ms.elements.at("O") : 0.0);
        hSum += k * (ms.elements.count("H") ? ms.elements.at("H") : 0.0);
        zSum += k * ms.z;
    }
    // Oxygen left is water. H left after water's two each is H+. e- closes the charge: e = sum z +
    // H+, since electrons count -1. If Fe's master were Fe+2, FeO would give one H2O, -2 H+ and no
    // e-.
    w = oF - oSum;
    double hp = hF - hSum - 2.0 * w;
    double el = zSum + hp;
    h = hp;
    e = el;
    // secondary masters in primary species
    for (auto& [sp, k] : masters) {
        const Species& s = db.species[sp];
        for (auto& [p2, c2] : s.pterms) {
            if (p2 == db.core.hplus)
                h += k * c2;
            else if (p2 == db.core.electron)
                e += k * c2;
            else if (p2 == db.core.water)
                w += k * c2;
            else
                prim[p2] += k * c2;
        }
    }
    return true;
}

} // namespace

// Mixes the solutions by fraction, adds reactants and equilibrium phases to the totals, and solves
// the reaction step. Phase amounts and their changes go into out in the order of setup.phases.
bool React(const Database& db, const std::vector<std::pair<const SolutionState*, double>>& mix,
           const ReactionSetup& setup, SolutionState& out, std::string& error, const SolverOptions& opt)
{
    out = SolutionState{};
    if (mix.empty()) {
        error = "no solution to react";
        return false;
    }
    // totals of the system in primary master species
    std::unordered_map<std::string, double> baseTotals;
    double TH = 0, TE = 0, TW = 0, W0 = 0, tsum = 0;
    const SolutionState* guess = mix.front().first;
    double bestFrac = -1;
    for (auto& [s, frac] : mix) {
        if (!s || !s->valid) {
            error = "a solution to react is missing";
            return false;
        }
        // The solution with the largest fraction gives the start values; ties keep the first.
        if (frac > bestFrac) {
            bestFrac = frac;
            guess = s;
        }
        // Each solution contributes its water mass times its fraction. Moles follow as that water
        // times molality, and the temperature is averaged by water mass.
        double wk = frac * s->massWater;
        W0 += wk;
        tsum += wk * s->tempC;
        // Water itself counts 55.51 mol per kg in the water total; bound water from species is
        // added below.
        TW += wk * kMolesPerKgWater;
        for (size_t i = 0; i < db.species.size() && i < s->molal.size(); ++i) {
            double m = s->molal[i];
            if (m == 0.0)
                continue;
            const Species& sp = db.species[i];
            for (auto& [msp, cnt] : sp.mcomp) {
                int ml = db.species[msp].master;
                const std::string& base = db.masters[ml].base;
                if (base == "H" || base == "O" || base == "E")
                    continue;
                baseTotals[base] += wk * cnt * m;
            }
            for (auto& [p2, c2] : sp.pterms) {
                if (p2 == db.core.hplus)
                    TH += wk * c2 * m;
                else if (p2 == db.core.electron)
                    TE += wk * c2 * m;
                else if (p2 == db.core.water)
                    TW += wk * c2 * m;
            }
        }
    }
    if (!(W0 > 0)) {
        error = "the mixture holds no water";
        return false;
    }
    double tempC = tsum / W0;
    System sys(db, tempC);
    sys.reaction = true;
    // Adds amount moles of a reactant's composition to the system totals.
    auto addPrimary = [&](const std::unordered_map<int, double>& prim, double h, double e, double w, double amount) {
        for (auto& [sp, c] : prim) {
            const Species& s = db.species[sp];
            baseTotals[db.masters[s.master].base] += amount * c;
        }
        TH += amount * h;
        TE += amount * e;
        TW += amount * w;
    };
    for (auto& [name, amount] : setup.reactants) {
        ElementCounts counts;
        if (!ReactantElements(db, name, counts, error))
            return false;
        std::unordered_map<int, double> prim;
        double h, e, w;
        if (!PrimaryComposition(db, counts, prim, h, e, w, error)) {
            error = "reactant " + name + ": " + error;
            return false;
        }
        addPrimary(prim, h, e, w, amount);
    }
    struct PhaseSetup {
        int phase;
        std::unordered_map<int, double> prim;
        double h, e, w;
        const EquilibriumPhaseInput* in;
    };
    std::vector<PhaseSetup> ps;
    for (auto& p : setup.phases) {
        int pi = db.FindPhase(p.name);
        if (pi < 0) {
            error = "phase " + p.name + " is not defined in the database";
            return false;
        }
        if (!db.phases[pi].ok) {
            error = "phase " + p.name + " has a reaction that cannot be used";
            return false;
        }
        PhaseSetup s{pi, {}, 0, 0, 0, &p};
        // An alternative reactant gives the composition that moves in and out, in place of the
        // phase's formula.
        std::string reactant = p.alternative.empty() ? db.phases[pi].formula : p.alternative;
        const std::string& nm = db.phases[pi].name;
        if (p.alternative.empty() && (nm == "Fix_H" || nm == "Fix_e" || nm == "Fix_pH" || nm == "Fix_pe")) {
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
            if (!ParseSpecies(reactant, counts, z, &e2)) {
                error = "phase " + p.name + " has a formula that cannot be read: " + e2;
                return false;
            }
        }
        if (!PrimaryComposition(db, counts, s.prim, s.h, s.e, s.w, error)) {
            error = "phase " + p.name + ": " + error;
            return false;
        }
        // The start amount joins the totals, since the mass balances count a phase's amount n
        // against them.
        if (p.amount > 0 && !(p.si >= 50 && p.alternative.empty()))
            addPrimary(s.prim, s.h, s.e, s.w, p.amount);
        else if (p.amount > 0)
            addPrimary(s.prim, s.h, s.e, s.w, p.amount); // inert target: it dissolves completely below
        ps.push_back(s);
    }
    // components: every element with a positive total
    std::vector<std::string> bases;
    for (auto& [b, t] : baseTotals)
        if (t > 1e-30)
            bases.push_back(b);
    std::sort(bases.begin(), bases.end());
    for (auto& b : bases) {
        int mi = db.BaseMaster(b);
        if (mi < 0 || db.masters[mi].sp < 0)
            continue;
        Comp c;
        c.sp = db.masters[mi].sp;
        c.base = b;
        c.baseTotal = true;
        c.name = b;
        sys.AddComp(c);
        sys.T.push_back(baseTotals[b]);
    }
    // Needed before Build, which decides on the surface potential unknown from it.
    sys.surfaceArea = setup.surfaceArea;
    sys.TH = TH;
    sys.TE = TE;
    sys.TW = TW;
    sys.Build();
    // equilibrium phases in this basis
    for (auto& s : ps) {
        EqPhase e;
        e.phase = s.phase;
        e.target = s.in->si;
        e.n0 = std::max(0.0, s.in->amount);
        const Phase& ph = db.phases[s.phase];
        if (!sys.ExpandPhase(ph, e.nu, e.logk))
            e.usable = false;
        // The composition is mapped onto the comps.
        for (auto& [sp, c] : s.prim) {
            int ci = sys.CompOfMaster(sp);
            if (ci >= 0)
                e.phi.emplace_back(ci, c);
            else if (std::fabs(c) > 0 && e.n0 > 0)
                e.usable = false;
        }
        e.phiH = s.h;
        e.phiE = s.e;
        e.phiW = s.w;
        e.lo = s.in->precipitateOnly ? e.n0 : 0.0;
        e.hi = s.in->dissolveOnly ? e.n0 : 1e300;
        e.n = e.n0;
        sys.eph.push_back(e);
    }
    // start from the state of the (main) solution
    sys.W = W0;
    sys.mu = std::max(1e-9, guess->mu);
    sys.aw = guess->aw;
    sys.la[sys.iH] = -guess->pH;
    sys.la[sys.iE] = -guess->pe;
    sys.la[sys.iW] = std::log10(sys.aw);
    for (size_t c = 0; c < sys.comps.size(); ++c) {
        int sp = sys.comps[c].sp;
        if (sp < static_cast<int>(guess->molal.size()) && guess->molal[sp] > 0)
            sys.la[c] = std::log10(guess->molal[sp]) + guess->lgamma[sp];
        else
            sys.la[c] = std::log10(std::max(sys.T[c] / W0, 1e-30)) - 1.0;
    }
    for (auto& e : sys.eph) {
        if (!e.usable) {
            e.in = false;
            e.n = e.n0;
            continue;
        }
        bool isAlt = !setup.phases[&e - &sys.eph[0]].alternative.empty();
        // A target of 50 or more without alternative cannot be reached: the phase's whole start
        // amount, already in the totals, dissolves.
        if (e.target >= 50 && !isAlt) {
            e.in = false;
            e.n = 0.0; // never reachable: an inert phase dissolves what it holds
            continue;
        }
        // the solution settles first; phases join where they are out of equilibrium
        e.in = false;
        (void)isAlt;
    }
    sys.PreIterate(20);
    std::string why;
    bool ok = false;
    // Pairs each unknown with its equation in a fixed order: comp balances, H+, e-, water mass,
    // ionic strength, water activity, surface potential, then each phase in the active set.
    auto buildEquations = [&]() {
        sys.vars.clear();
        sys.eqs.clear();
        for (size_t c = 0; c < sys.comps.size(); ++c) {
            sys.vars.push_back({VLa, static_cast<int>(c)});
            sys.eqs.push_back({EMb, static_cast<int>(c)});
        }
        sys.vars.push_back({VLa, sys.iH});
        sys.eqs.push_back({EProton, 0});
        sys.vars.push_back({VLa, sys.iE});
        sys.eqs.push_back({EElectron, 0});
        sys.vars.push_back({VW, 0});
        sys.eqs.push_back({EWater, 0});
        sys.vars.push_back({VMu, 0});
        sys.eqs.push_back({EMu, 0});
        sys.vars.push_back({VAw, 0});
        sys.eqs.push_back({EAw, 0});
        if (sys.iPsi >= 0) {
            sys.vars.push_back({VLa, sys.iPsi});
            sys.eqs.push_back({ESurf, 0});
        }
        for (size_t p = 0; p < sys.eph.size(); ++p)
            if (sys.eph[p].in) {
                sys.vars.push_back({VPhase, static_cast<int>(p)});
                sys.eqs.push_back({ESi, static_cast<int>(p)});
            }
    };
    // the state after the last solve that converged, to go back to when a phase joins and the solve fails
    struct Snapshot {
        std::vector<double> la;
        double mu = 0, aw = 1, W = 1;
        std::vector<EqPhase> eph;
    } good;
    auto save = [&]() { good = {sys.la, sys.mu, sys.aw, sys.W, sys.eph}; };
    auto restore = [&]() {
        sys.la = good.la;
        sys.mu = good.mu;
        sys.aw = good.aw;
        sys.W = good.W;
        sys.eph = good.eph;
    };
    auto shareComponent = [&](const EqPhase& a, const EqPhase& b) {
        for (auto& [ca, pa] : a.phi)
            for (auto& [cb, pb] : b.phi)
                if (ca == cb && pa != 0 && pb != 0)
                    return true;
        return false;
    };
    int joined = -1;
    // Up to 30 rounds: solve, then move the single worst phase into or out of the active set,
    // until no phase violates its bounds or its saturation.
    for (int round = 0; round < 30; ++round) {
        buildEquations();
        ok = sys.Newton(opt.tolerance, opt.maxIterations, why);
        // Only a failure right after a phase joined is retried, each time from the last converged
        // state.
        if (!ok && joined >= 0) {
            // two phases that fix the same activities cannot both stay (hematite and an iron hydroxysulfate
            // over the little iron of a groundwater): the one that joined stays, a phase that shares its
            // elements dissolves back to its lower bound; the active set below takes it up again if the
            // solution turns out supersaturated with it after all
            std::string firstWhy = why;
            for (size_t q = 0; q < good.eph.size() && !ok; ++q) {
                if (static_cast<int>(q) == joined || !good.eph[q].in || !shareComponent(good.eph[q], good.eph[joined]))
                    continue;
                restore();
                sys.eph[joined].in = true;
                sys.eph[q].in = false;
                sys.eph[q].n = sys.eph[q].lo;
                buildEquations();
                ok = sys.Newton(opt.tolerance, opt.maxIterations, why);
            }
            // The first failure's reason is kept when no retry succeeds.
            if (!ok)
                why = firstWhy;
        }
        if (!ok)
            break;
        save();
        joined = -1;
        // active set: the worst violation changes, then solve again
        int worst = -1;
        double worstVal = 0;
        bool toIn = false;
        for (size_t p = 0; p < sys.eph.size(); ++p) {
            EqPhase& e = sys.eph[p];
            if (!e.usable)
                continue;
            if (e.in) {
                // A phase in the set leaves it when its amount fell below lo or rose above hi by
                // more than 1e-14 times its start (at least 1).
                double below = e.lo - e.n, above = e.n - e.hi;
                double v = std::max(below, above);
                if (v > 1e-14 * std::max(1.0, e.n0) && v > worstVal) {
                    worst = static_cast<int>(p);
                    worstVal = v;
                    toIn = false;
                }
            } else {
                if (e.target >= 50 && setup.phases[p].alternative.empty())
                    continue;
                double si = sys.PhaseSI(e) - e.target;
                bool canGrow = e.n < e.hi - 1e-300 && !(e.n >= e.hi);
                bool canShrink = e.n > e.lo;
                if ((si > 1e-9 && canGrow) || (si < -1e-9 && canShrink)) {
                    // Saturation misfits are weighed against amount violations by a factor 1e-6:
                    // an SI off by 0.5 counts as 5e-7. Among phases outside the set, the largest
                    // misfit wins.
                    double v = std::fabs(si) * 1e-6;
                    if (worst < 0 || (!toIn && false) || v > worstVal) {
                        worst = static_cast<int>(p);
                        worstVal = v;
                        toIn = true;
                    }
                }
            }
        }
        if (worst < 0)
            break;
        EqPhase& e = sys.eph[worst];
        if (toIn) {
            e.in = true;
            joined = worst;
        } else {
            e.in = false;
            // A leaving phase is pinned at the bound it crossed.
            e.n = e.n < e.lo ? e.lo : e.hi;
        }
        if (round == 29) {
            ok = false;
            why = "the phase assemblage did not settle";
        }
    }
    FillState(sys, out);
    if (ok && !AllFinite(out)) {
        ok = false;
        why = "numbers out of range";
    }
    if (!ok) {
        // A negative amount of a phase with an alternative reactant means the target needs a
        // reactant that is not there.
        for (size_t p = 0; p < sys.eph.size(); ++p)
            if (sys.eph[p].in && !setup.phases[p].alternative.empty() && sys.eph[p].n < 0)
                why = "the target of " + setup.phases[p].name + " cannot be reached with " + setup.phases[p].alternative;
        error = "the reaction step did not converge: " + why;
        out.valid = false;
        return false;
    }
    out.number = mix.front().first->number;
    out.phaseMoles.resize(sys.eph.size());
    out.phaseDelta.resize(sys.eph.size());
    for (size_t p = 0; p < sys.eph.size(); ++p) {
        out.phaseMoles[p] = sys.eph[p].n;
        // Positive when the phase grew during the step, negative when it dissolved.
        out.phaseDelta[p] = sys.eph[p].n - sys.eph[p].n0;
    }
    return true;
}

double WaterViscosity(double tempC)
{
    // Vogel equation, Pa s
    double T = tempC + 273.15;
    // At 25 °C: 247.8 / 158.15 = 1.567, 10^1.567 ≈ 36.9, times 2.414e-5 gives about 8.9e-4 Pa s.
    return 2.414e-5 * Exp10(247.8 / (T - 140.0));
}

double SpecificConductance(const Database& db, const SolutionState& s)
{
    if (!s.valid)
        return 0.0;
    // Nernst-Einstein at infinite dilution, diffusion coefficients moved to T through the viscosity of
    // water, and a correction with the activity coefficient for the ionic strength.
    const double F = 96485.33212, R = 8.314462618;
    double T = s.tempC + 273.15;
    // Stokes-Einstein: a diffusion coefficient scales as T / viscosity, relative to 25 °C.
    double visc = WaterViscosity(25.0) / WaterViscosity(s.tempC) * T / 298.15;
    double rho = WaterDensity(s.tempC);
    double sum = 0.0;
    for (size_t i = 0; i < db.species.size() && i < s.molal.size(); ++i) {
        const Species& sp = db.species[i];
        double m = s.molal[i];
        if (m <= 0 || sp.dw <= 0 || sp.z == 0 || sp.kind != SpeciesKind::Aqueous)
            continue;
        double z = std::fabs(sp.z);
        // Activity correction gamma^(0.6 / √|z|), for example gamma^0.42 for a divalent ion.
        double alpha = 0.6 / std::sqrt(z);
        double g = Exp10(alpha * s.lgamma[i]);
        double c = m * rho * 1000.0; // mol/m3
        sum += z * z * sp.dw * visc * c * g;
    }
    // Sum of z² D c over ions times F² / RT gives S/m; 1 S/m is 1e4 µS/cm.
    double sc = sum * F * F / (R * T); // S/m
    return sc * 1e4;                   // uS/cm
}

} // namespace phre33
