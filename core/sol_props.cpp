// Derived water properties of a solution record: density, dissolved solids, conductivity,
// alkalinity, hardness, Eh, exchange capacity, ion sums and balance, phases by saturation state.
// All are computed on demand from the record's current values; only the density is stored back.
#include "sol.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Density of pure water in kg/L at T in degrees Celsius.
double WaterDensity(double t)
{
    // At t = 25 the terms give 0.99984298 - 0.0027866, about 0.99706.
    return 0.99984298 + 1e-6 * (65.4891 * t - 8.56272 * t * t + 0.059385 * t * t * t);
}

// A dissolved species in mol/L; 0 when the record's species list does not hold it.
double SpeciesMol(const SOL& s, const char* species)
{
    // A species the list lacks yields 0 without reaching Ion.
    return s.HasName(PART_ION, species) ? s.Ion(species, UNIT_MOLL) : 0.0;
}

} // namespace

// Methods 2 to 6 each pick a formula from TDS(), pure water at the record's temperature or the
// ionic strength constant; any other method, 0 and 1 included, gives 1. Method 2 with TDS() at
// 1000 gives 1 + 1000 * 0.775 / 1000000 = 1.000775.
double SOL::Density(int method)
{
    const double t = Const("temp");
    double d = 1;
    switch (method) {
    case 2:
        d = 1 + TDS() * 0.775 / 1000000;
        break;
    case 3:
        d = WaterDensity(t);
        break;
    case 4:
        d = WaterDensity(t) * (1 + TDS() * 0.775 / 1000000);
        break;
    case 5:
        d = WaterDensity(t) * (1 + 0.0437 * Const("#ion"));
        break;
    case 6:
        d = WaterDensity(t) + TDS() * (-0.00387 * t + 0.8221 + 4.99e-5 * t * t) / 1000000;
        break;
    default:
        d = 1;
    }
    // "#dens" takes d only while bDENS is set, else 1; the caller gets d either way.
    SetConst("#dens", bDENS ? d : 1.0);
    return d;
}

double SOL::UpdateDensity()
{
    // ReadSelOutStrings calls this after assigning all values, so the stored density follows them.
    return Density(iDENS);
}

double SOL::TDS() const
{
    const SP& elm = parts_[PART_ELM];
    // Without C(4), c4 and k are 0 and CO2 is never divided by zero; c4 = 2 and CO2 = 0.5 give k =
    // 0.75 * 5.0802 = 3.81.
    const double c4 = elm.HasName("C(4)") ? elm.Value("C(4)", UNIT_MOLL, 1.0) : 0.0;
    const double co2 = SpeciesMol(*this, "CO2");
    // Dissolved inorganic carbon counted as hydrogen carbonate, less its dissolved CO2 share.
    const double k = c4 > 0 ? (1 - co2 / c4) * 5.0802 : 0.0;
    double sum = 0;
    for (int i = 0; i <= elm.LastIndex(); ++i) {
        // A redox-split total is left to its valence-state entries so that it is not counted
        // twice.
        if (IsRedoxSplit(i))
            continue;
        const double f = elm.name(i, 0) == "C(4)" ? k : 1.0;
        sum += elm.out(i, UNIT_MOLL, 1.0) * elm.mass(i) * f;
    }
    return sum * 1000;
}

double SOL::Conductivity(int method) const
{
    // Methods 0 and 1 scale "#ion" (0.01 gives 620 with method 0), method 2 returns the stored
    // "#ec", and any other method gives -1000.
    switch (method) {
    case 0:
        return Const("#ion") * 62000;
    case 1:
        return std::pow(Const("#ion"), 0.991) * 66700;
    case 2:
        return Const("#ec");
    default:
        return -1000;
    }
}

double SOL::ConductivityAtTemp(int method) const
{
    const double t = Const("temp");
    const double k = t - 20;
    // At t = 20 the factor is 1.1253; at t = 25 the exponent is -6.87205 / 134 and the factor
    // about 0.99997.
    return Conductivity(method) * 1.1253 * std::pow(10.0, -(1.37023 * k + 0.000836 * k * k) / (t + 109));
}

double SOL::AlkalinityIn(int unit) const
{
    double a = Const("#Alk") * 1000;
    // !(a > 0) also catches NaN, so a negative or missing alkalinity reads as 0.
    if (!(a > 0))
        a = 0;
    switch (unit) {
    case 0:
    case 1:
        return a;
    case 2:
        return a * 2.809;
    case 3:
        return a * 50.04;
    default:
        return 0;
    }
}

double SOL::Alkalinity(int unit) const
{
    // Unlike AlkalinityIn, a negative value passes through; units other than 0 and 1 give 0.
    const double a = Const("#Alk") * 1000;
    if (unit == 0)
        return a;
    if (unit == 1)
        return a * 50.04;
    return 0;
}

double SOL::Hardness(int unit) const
{
    const SP& elm = parts_[PART_ELM];
    auto c = [&](const char* e) { return elm.HasName(e) ? elm.Value(e, UNIT_STORED, 1.0) : 0.0; };
    double h = 0;
    for (const char* e : {"Ca", "Mg", "Ba", "Sr", "Mn", "Cu", "Ni", "Zn", "Fe(2)"})
        h += 2 * c(e);
    // Values are in the stored unit and a missing element adds 0; Ca 1 and Mg 0.5 give h = 3,
    // which unit 3 turns into 150.135.
    h += 3 * (c("Fe(3)") + c("Al"));
    switch (unit) {
    case 0:
        return h * 1.0;
    case 1:
        return h * 2.0;
    case 2:
        return h * 2.804;
    case 3:
        return h * 50.045;
    default:
        return 0;
    }
}

double SOL::CarbonateHardness(int unit) const
{
    // Both calls get the same unit code, and the smaller result wins.
    return std::min(AlkalinityIn(unit), Hardness(unit));
}

double SOL::PeToEh(double pe) const
{
    // At 25 degrees C, pe 1 gives 298.15 * 0.19843, about 59.16.
    return (Const("temp") + 273.15) * 0.19843 * pe;
}

double SOL::Eh() const
{
    return PeToEh(Const("pE"));
}

double SOL::SetEh(double eh)
{
    // Inverts PeToEh at the current temperature and stores the result as "pE".
    const double pe = eh / ((Const("temp") + 273.15) * 0.19843);
    SetConst("pE", pe);
    return pe;
}

double SOL::ExchangeCapacity() const
{
    const SP& exc = parts_[PART_EXC];
    double sum = 0;
    for (int i = 0; i <= exc.LastIndex(); ++i)
        sum += exc.out(i, UNIT_STORED, 1.0) * exc.type(i);
    return sum;
}

double SOL::CationSum(int mode) const
{
    const SP& elm = parts_[PART_ELM];
    // Mode 1 sums charge equivalents and other modes sum plain amounts; only main elements are
    // visited, and z is F1 truncated, so an element with F1 below 1 is not counted as a cation.
    double s = SpeciesMol(*this, "H+");
    for (int i = 0; i <= elm.LastMainIndex(); ++i) {
        if (IsRedoxSplit(i))
            continue;
        const double c = elm.out(i, UNIT_MOLL, 1.0);
        const int z = static_cast<int>(elm.F1(i));
        if (elm.name(i, 0) == "Al") {
            // Al counts in either mode whatever its F1: in mode 1 as 3 * Al+3 + 2 * AlOH+2 +
            // Al(OH)2+.
            if (mode == 1)
                s += 3 * SpeciesMol(*this, "Al+3") + 2 * SpeciesMol(*this, "AlOH+2") + SpeciesMol(*this, "Al(OH)2+");
            else
                s += c;
        } else if (z > 0) {
            s += mode == 1 ? c * z : c;
        }
    }
    return s * 1000;
}

double SOL::AnionSum(int mode) const
{
    const SP& elm = parts_[PART_ELM];
    double s = SpeciesMol(*this, "OH-");
    if (mode == 1)
        s += SpeciesMol(*this, "Al(OH)4-");
    for (int i = 0; i <= elm.LastMainIndex(); ++i) {
        // A redox-split total is carried by its states (S by S(6) and S(-2), Se by Se(4) and Se(6)).
        if (IsRedoxSplit(i))
            continue;
        const std::string e = elm.name(i, 0);
        const double c = elm.out(i, UNIT_MOLL, 1.0);
        const int z = static_cast<int>(elm.F1(i));
        // C(4) adds the alkalinity constant in both modes rather than its total; P mirrors the Al
        // rule.
        if (e == "C(4)") {
            s += Const("#Alk");
        } else if (e == "P") {
            if (mode == 1)
                s += 3 * SpeciesMol(*this, "PO4-3") + 2 * SpeciesMol(*this, "HPO4-2") + SpeciesMol(*this, "H2PO4-");
            else
                s += c;
        } else if (z < 0) {
            s += mode == 1 ? c * -z : c;
        }
    }
    return s * 1000;
}

double SOL::BalanceError() const
{
    const double k = CationSum(1);
    const double a = AnionSum(1);
    if (k + a == 0)
        return 0; // no ions at all: nothing is out of balance
    // Cations 5 and anions 4.8 give 0.2 * 2 / 9.8 * 100 = 4.08.
    return (k - a) * 2 / (k + a) * 100;
}

double SOL::IonSum() const
{
    const SP& elm = parts_[PART_ELM];
    double neutral = 0;
    // Elements whose truncated F1 is 0 add their totals to the mode-0 sums.
    for (int i = 0; i <= elm.LastMainIndex(); ++i)
        if (static_cast<int>(elm.F1(i)) == 0 && !IsRedoxSplit(i))
            neutral += elm.out(i, UNIT_MOLL, 1.0);
    return CationSum(0) + AnionSum(0) + 1000 * neutral;
}

double SOL::CationsFromBalance() const
{
    const double perc = Const("#perc");
    if (perc == 0)
        return 0;
    // "#chrg" 0.0001 and "#perc" 2 give 2.55 here and 2.45 in AnionsFromBalance, which differ by
    // 1000 * "#chrg"; a zero "#perc" returns 0.
    return Const("#chrg") * 500 * (100 / perc + 1);
}

double SOL::AnionsFromBalance() const
{
    const double perc = Const("#perc");
    if (perc == 0)
        return 0;
    return Const("#chrg") * 500 * (100 / perc - 1);
}

double SOL::SpeciesCationSum() const
{
    const SP& ion = parts_[PART_ION];
    double sum = 0;
    for (int i = 0; i <= ion.LastIndex(); ++i) {
        // The charge comes from the species name, and extra entries count too.
        const int z = SP::Charge(ion.name(i, 0));
        if (z > 0)
            sum += ion.out(i, UNIT_STORED, 1.0) * z;
    }
    return sum;
}

double SOL::SpeciesAnionSum() const
{
    const SP& ion = parts_[PART_ION];
    double sum = 0;
    for (int i = 0; i <= ion.LastIndex(); ++i) {
        const int z = SP::Charge(ion.name(i, 0));
        if (z < 0)
            sum += ion.out(i, UNIT_STORED, 1.0) * -z;
    }
    return sum;
}

int SOL::CountPhasesInState(int state) const
{
    if (state < -1 || state > 1)
        return -99;
    const SP& phs = parts_[PART_PHS];
    int count = 0;
    for (int i = 0; i <= phs.LastIndex(); ++i) {
        const double si = phs.ou3(i);
        // Below -900 the phase has no index and fits no state.
        if (si < -900)
            continue;
        // An si of 5e-9 counts as state 0, and 2e-8 as state 1.
        if ((state == 0 && std::fabs(si) < 1e-8) || (state == 1 && si >= 1e-8) || (state == -1 && si <= -1e-8))
            ++count;
    }
    return count;
}
