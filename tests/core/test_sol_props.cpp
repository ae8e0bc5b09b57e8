// Derived water properties, as a table of worked figures: density by its methods, dissolved
// solids, conductivity, alkalinity and hardness in their units, Eh, exchange capacity, ion sums
// and balance, phases by saturation state.
#include "sol_test_util.h"

#include <cmath>
#include <functional>

using soltest::ScratchDir;

namespace {

// Builds the name lists that each case's SOL works with: main[1] holds every element the cases
// set, main[2] four phases addressed by index 0 to 3 in the phase case, main[3] the species that
// Ion writes, and main[4] the two exchanger names.
soltest::Names PropNames()
{
    soltest::Names n;
    n.main[0] = soltest::AllConstants();
    n.main[1] = "Ca Mg Na Al Fe Fe(2) Fe(3) C(4) Cl S S(6) S(-2) P Se Se(6) Si";
    n.main[2] = "Calcite Gypsum Quartz Dolomite";
    n.main[3] = "H+ OH- CO2 HCO3- Ca+2 SO4-2 Al+3 AlOH+2 Al(OH)2+ Al(OH)4- PO4-3 HPO4-2 H2PO4-";
    n.main[4] = "NaY CaY2";
    return n;
}

// Pure water at 25 degrees C, from the density polynomial: 0.99984298 + 1e-6 (1637.2275 - 5351.7 + 927.890625).
constexpr double kRhoW25 = 0.997056398125;

// One row of the table: a label, an optional setup that fills a fresh SOL, a probe that returns
// the figure, and the expected value with its tolerance, where 0 demands an exact match.
struct PropCase {
    const char* what;
    // May be null, as in the pure-water balance case; the test loop then skips it.
    std::function<void(SOL&)> setup;
    std::function<double(SOL&)> value;
    double expected;
    double tolerance;
};

// Writes a species amount straight into the ion part, so cases can fix speciation without any
// equilibrium calculation.
void Ion(SOL& s, const char* species, double mmol)
{
    s.Part(PART_ION)->SetValue(species, mmol, UNIT_STORED, 1);
}

// A balanced water in mmol/L: Ca 1, Na 3, Cl 1, SO4 1, alkalinity 2 meq/L, pH 7.
void BalancedWater(SOL& s)
{
    // Charges balance at 5 meq/L plus 0.1 µeq/L each way: cations Ca 1 x 2 + Na 3 + H+ 0.0001 and
    // anions Cl 1 + SO4 1 x 2 + alkalinity 2 + OH- 0.0001.
    s.SetElem("Ca", 1, UNIT_STORED);
    s.SetElem("Na", 3, UNIT_STORED);
    s.SetElem("Cl", 1, UNIT_STORED);
    s.SetElem("S(6)", 1, UNIT_STORED);
    s.SetElem("C(4)", 2, UNIT_STORED);
    s.SetConst("#Alk", 0.002);
    Ion(s, "H+", 1e-4);
    Ion(s, "OH-", 1e-4);
}

// Each probe returns one number; where several counts are checked at once, they are packed into
// decimal places, so one mismatch shows up in a single figure.
std::vector<PropCase> PropCases()
{
    // Shared setups; tds1000 puts 1000 / 40.08 = 24.95 mmol/L of calcium in, which is 1000 mg/L at
    // that molar mass.
    auto temp25 = [](SOL& s) { s.SetConst("temp", 25); };
    auto tds1000 = [](SOL& s) {
        s.SetConst("temp", 25);
        s.SetElem("Ca", 1000 / 40.08, UNIT_STORED); // 1000 mg/L of calcium
    };
    return {
        // density
        {"method 3: pure water at 25 C", temp25, [](SOL& s) { return s.Density(3); }, kRhoW25, 1e-12},
        {"method 3 with the switch off keeps #dens 1", temp25,
         [](SOL& s) { s.Density(3); return s.Const("#dens"); }, 1, 0},
        {"method 3 with the switch on stores #dens",
         [](SOL& s) { s.SetConst("temp", 25); SOL::SetDensityOn(true); },
         [](SOL& s) { s.Density(3); return s.Const("#dens"); }, kRhoW25, 1e-12},
        {"method 2 with 1000 mg/L", tds1000, [](SOL& s) { return s.Density(2); }, 1.000775, 1e-12},
        {"method 4 with 1000 mg/L", tds1000, [](SOL& s) { return s.Density(4); }, kRhoW25 * 1.000775, 1e-12},
        {"method 5 with I = 0.1", [](SOL& s) { s.SetConst("temp", 25); s.SetConst("#ion", 0.1); },
         [](SOL& s) { return s.Density(5); }, kRhoW25 * 1.00437, 1e-12},
        {"method 6 with 1000 mg/L at 25 C", tds1000, [](SOL& s) { return s.Density(6); },
         kRhoW25 + 1000 * (-0.09675 + 0.8221 + 0.0311875) / 1e6, 1e-12},
        {"method 7 gives 1", tds1000, [](SOL& s) { return s.Density(7); }, 1, 0},
        {"UpdateDensity takes the class-wide method", [](SOL& s) { s.SetConst("temp", 25); SOL::SetDensityMethod(3); },
         [](SOL& s) { return s.UpdateDensity(); }, kRhoW25, 1e-12},
        // dissolved solids
        {"TDS of 1 mmol/L calcium", [](SOL& s) { s.SetElem("Ca", 1, UNIT_STORED); }, [](SOL& s) { return s.TDS(); },
         40.08, 1e-9},
        {"TDS of C(4) 2 mmol/L with CO2 0.5 mmol/L",
         [](SOL& s) { s.SetElem("C(4)", 2, UNIT_STORED); Ion(s, "CO2", 0.5); }, [](SOL& s) { return s.TDS(); }, 91.53,
         0.005},
        {"TDS counts the iron states, not the iron total",
         [](SOL& s) {
             // Fe is given as the total of its states, 0.2 + 0.1; the expected 0.3 x 55.847 mg/L
             // counts the 0.3 mmol once, not 0.6.
             s.SetElem("Fe", 0.3, UNIT_STORED);
             s.SetElem("Fe(2)", 0.2, UNIT_STORED);
             s.SetElem("Fe(3)", 0.1, UNIT_STORED);
         },
         [](SOL& s) { return s.TDS(); }, 0.3 * 55.847, 1e-9},
        // conductivity
        {"conductivity method 0 with I = 0.01", [](SOL& s) { s.SetConst("#ion", 0.01); },
         [](SOL& s) { return s.Conductivity(0); }, 620, 1e-9},
        {"conductivity method 1 with I = 0.01", [](SOL& s) { s.SetConst("#ion", 0.01); },
         [](SOL& s) { return s.Conductivity(1); }, 66700 * std::pow(10.0, -1.982), 1e-9},
        {"conductivity method 2 is the engine's", [](SOL& s) { s.SetConst("#ec", 450); },
         [](SOL& s) { return s.Conductivity(2); }, 450, 0},
        {"conductivity method 3 is -1000", [](SOL& s) { s.SetConst("#ion", 0.01); },
         [](SOL& s) { return s.Conductivity(3); }, -1000, 0},
        {"temperature factor at 20 C is 1.1253", [](SOL& s) { s.SetConst("temp", 20); s.SetConst("#ec", 500); },
         [](SOL& s) { return s.ConductivityAtTemp(2); }, 562.65, 1e-9},
        {"temperature factor at 25 C", [](SOL& s) { s.SetConst("temp", 25); s.SetConst("#ec", 1000); },
         [](SOL& s) { return s.ConductivityAt25(2); }, 1125.3 * std::pow(10.0, -(1.37023 * 5 + 0.000836 * 25) / 134),
         1e-9},
        // alkalinity
        {"AlkalinityIn unit 2 of 2 meq/L", [](SOL& s) { s.SetConst("#Alk", 0.002); },
         [](SOL& s) { return s.AlkalinityIn(2); }, 5.618, 1e-12},
        {"AlkalinityIn unit 3 of 2 meq/L", [](SOL& s) { s.SetConst("#Alk", 0.002); },
         [](SOL& s) { return s.AlkalinityIn(3); }, 100.08, 1e-12},
        {"AlkalinityIn unit 1 is meq/L", [](SOL& s) { s.SetConst("#Alk", 0.002); },
         [](SOL& s) { return s.AlkalinityIn(1); }, 2, 1e-12},
        {"AlkalinityIn unit 4 is 0", [](SOL& s) { s.SetConst("#Alk", 0.002); },
         [](SOL& s) { return s.AlkalinityIn(4); }, 0, 0},
        {"AlkalinityIn of a negative alkalinity is 0", [](SOL& s) { s.SetConst("#Alk", -0.001); },
         [](SOL& s) { return s.AlkalinityIn(2); }, 0, 0},
        {"Alkalinity unit 0 passes a negative value on", [](SOL& s) { s.SetConst("#Alk", -0.001); },
         [](SOL& s) { return s.Alkalinity(0); }, -1, 1e-12},
        {"Alkalinity unit 1 as CaCO3", [](SOL& s) { s.SetConst("#Alk", 0.002); },
         [](SOL& s) { return s.Alkalinity(1); }, 100.08, 1e-12},
        // hardness
        {"hardness unit 3 of Ca 1 and Mg 0.5",
         [](SOL& s) { s.SetElem("Ca", 1, UNIT_STORED); s.SetElem("Mg", 0.5, UNIT_STORED); },
         [](SOL& s) { return s.Hardness(3); }, 150.135, 1e-9},
        {"hardness unit 4 is 0", [](SOL& s) { s.SetElem("Ca", 1, UNIT_STORED); },
         [](SOL& s) { return s.Hardness(4); }, 0, 0},
        {"hardness counts Fe(3) and Al three times",
         [](SOL& s) {
             // Ca 1 mmol gives 2 meq, and Fe(3) and Al each give 0.1 x 3 = 0.3 meq, so 2.6 meq/L
             // times 2.804 is expected in unit 2.
             s.SetElem("Ca", 1, UNIT_STORED);
             s.SetElem("Fe(3)", 0.1, UNIT_STORED);
             s.SetElem("Al", 0.1, UNIT_STORED);
         },
         [](SOL& s) { return s.Hardness(2); }, (2 + 0.6) * 2.804, 1e-12},
        // carbonate hardness: the part of the total hardness that the alkalinity balances (DIN 38409)
        {"carbonate hardness is the alkalinity below the total hardness",
         [](SOL& s) { s.SetElem("Ca", 2, UNIT_STORED); s.SetConst("#Alk", 0.003); },
         [](SOL& s) { return s.CarbonateHardness(0); }, 3, 1e-12},
        {"carbonate hardness stops at the total hardness (a sodium bicarbonate water)",
         [](SOL& s) { s.SetElem("Ca", 1, UNIT_STORED); s.SetElem("Na", 5, UNIT_STORED); s.SetConst("#Alk", 0.007); },
         [](SOL& s) { return s.CarbonateHardness(0); }, 2, 1e-12},
        {"carbonate hardness of a buffer without calcium or magnesium is 0",
         [](SOL& s) { s.SetElem("Na", 25, UNIT_STORED); s.SetConst("#Alk", 0.025); },
         [](SOL& s) { return s.CarbonateHardness(0); }, 0, 0},
        {"carbonate hardness in German degrees is never above the total hardness in them",
         [](SOL& s) { s.SetElem("Ca", 1, UNIT_STORED); s.SetConst("#Alk", 0.003); },
         [](SOL& s) { return s.CarbonateHardness(2); }, 2 * 2.804, 1e-12},
        // Eh
        {"Eh at 25 C and pe 4", [](SOL& s) { s.SetConst("temp", 25); s.SetConst("pE", 4); },
         [](SOL& s) { return s.Eh(); }, 236.648, 0.0005},
        {"SetEh back to pe 4", temp25, [](SOL& s) { s.SetEh(298.15 * 0.19843 * 4); return s.Const("pE"); }, 4, 1e-12},
        // exchange
        {"exchange capacity counts the site charge",
         [](SOL& s) {
             // NaY counts 0.5 x 1 and CaY2 counts 0.25 x 2, so the expected capacity is 1.0.
             s.Part(PART_EXC)->SetValue("NaY", 0.5, UNIT_STORED, 1);
             s.Part(PART_EXC)->SetValue("CaY2", 0.25, UNIT_STORED, 1);
         },
         [](SOL& s) { return s.ExchangeCapacity(); }, 1.0, 1e-12},
        // ion sums and balance
        {"cations of a balanced water", BalancedWater, [](SOL& s) { return s.CationSum(1); }, 5.0001, 1e-9},
        {"anions of a balanced water", BalancedWater, [](SOL& s) { return s.AnionSum(1); }, 5.0001, 1e-9},
        {"balance error of a balanced water", BalancedWater, [](SOL& s) { return s.BalanceError(); }, 0, 1e-9},
        {"balance error with 0.5 meq/L sodium too much",
         [](SOL& s) { BalancedWater(s); s.SetElem("Na", 3.5, UNIT_STORED); },
         [](SOL& s) { return s.BalanceError(); }, 0.5 * 2 / 10.5002 * 100, 1e-9},
        {"balance error of pure water without ions is 0", nullptr, [](SOL& s) { return s.BalanceError(); }, 0, 0},
        {"aluminium and phosphate species in mode 1",
         [](SOL& s) {
             // Mode 1 weights the species by charge: cations 0.05 x 3 + 0.03 x 2 + 0.02 = 0.23;
             // anions 0.01 + 0.01 x 3 + 0.05 x 2 + 0.04 = 0.18, while the Al and P totals add
             // nothing more.
             s.SetElem("Al", 0.1, UNIT_STORED);
             s.SetElem("P", 0.1, UNIT_STORED);
             Ion(s, "Al+3", 0.05);
             Ion(s, "AlOH+2", 0.03);
             Ion(s, "Al(OH)2+", 0.02);
             Ion(s, "Al(OH)4-", 0.01);
             Ion(s, "PO4-3", 0.01);
             Ion(s, "HPO4-2", 0.05);
             Ion(s, "H2PO4-", 0.04);
         },
         [](SOL& s) { return s.CationSum(1) * 1000 + s.AnionSum(1); }, 0.23 * 1000 + 0.18, 1e-9},
        {"aluminium and phosphate totals in mode 0",
         [](SOL& s) {
             // Mode 0 takes the totals Al 0.1 and P 0.2 as they stand; the one Al+3 species entry
             // does not change the expected 100.2.
             s.SetElem("Al", 0.1, UNIT_STORED);
             s.SetElem("P", 0.2, UNIT_STORED);
             Ion(s, "Al+3", 0.05);
         },
         [](SOL& s) { return s.CationSum(0) * 1000 + s.AnionSum(0); }, 0.1 * 1000 + 0.2, 1e-9},
        {"sulfur and selenium totals carried by their states",
         [](SOL& s) {
             // The totals S and Se equal the sums of their states; the expected 1.8 has no room
             // for the S total at charge 2, which alone would add 2.
             s.SetElem("S", 1, UNIT_STORED);
             s.SetElem("S(6)", 0.8, UNIT_STORED);
             s.SetElem("S(-2)", 0.2, UNIT_STORED);
             s.SetElem("Se", 0.1, UNIT_STORED);
             s.SetElem("Se(6)", 0.1, UNIT_STORED);
         },
         [](SOL& s) { return s.AnionSum(1); }, 1.6 + 0.2, 1e-9},
        {"ion sum: cations, anions and the neutral elements",
         [](SOL& s) { BalancedWater(s); s.SetElem("Na", 3.5, UNIT_STORED); s.SetElem("Si", 0.2, UNIT_STORED); },
         [](SOL& s) { return s.IonSum(); }, 4.5001 + 4.0001 + 0.2, 1e-9},
        {"cations from the charge balance", [](SOL& s) { s.SetConst("#chrg", 1e-4); s.SetConst("#perc", 10); },
         [](SOL& s) { return s.CationsFromBalance(); }, 0.55, 1e-12},
        {"anions from the charge balance", [](SOL& s) { s.SetConst("#chrg", 1e-4); s.SetConst("#perc", 10); },
         [](SOL& s) { return s.AnionsFromBalance(); }, 0.45, 1e-12},
        {"cations from the charge balance with perc 0", [](SOL& s) { s.SetConst("#chrg", 1e-4); },
         [](SOL& s) { return s.CationsFromBalance(); }, 0, 0},
        {"species charge sums",
         [](SOL& s) { Ion(s, "Ca+2", 1); Ion(s, "Al+3", 0.1); Ion(s, "SO4-2", 0.5); Ion(s, "HCO3-", 2); },
         [](SOL& s) { return s.SpeciesCationSum() * 1000 + s.SpeciesAnionSum(); }, 2.3 * 1000 + 3.0, 1e-9},
        // phases by state
        {"phases in equilibrium, supersaturated, undersaturated; -999 ignored",
         [](SOL& s) {
             // Phase indices follow main[2]; targets 0, 0.5 and -0.2 fall in states 0, 1 and -1,
             // and -999 is left out of every count.
             s.SetPhaseTarget(0, 0);
             s.SetPhaseTarget(1, 0.5);
             s.SetPhaseTarget(2, -0.2);
             s.SetPhaseTarget(3, -999);
         },
         [](SOL& s) {
             // Each digit holds one count, so 1111 means one phase in each of the three states and
             // -99 returned for the unknown state 2.
             return s.CountPhasesInState(0) * 1000 + s.CountPhasesInState(1) * 100 + s.CountPhasesInState(-1) * 10 +
                    (s.CountPhasesInState(2) == -99 ? 1 : 0);
         },
         1111, 0},
    };
}

// Runs every case in isolation and checks both the figure and that nothing was written to the
// error log.
TEST(DerivedProperties, WorkedFigures)
{
    for (const PropCase& c : PropCases()) {
        SCOPED_TRACE(c.what);
        // A fresh scratch directory per case keeps one case's error log from leaking into the next
        // case's check.
        ScratchDir dir("props");
        soltest::UseNames(PropNames());
        // Density switch and method are class-wide, not per SOL; cases such as the switch-on and
        // UpdateDensity ones change them, so they are reset before the SOL is made.
        SOL::SetDensityOn(false);
        SOL::SetDensityMethod(6);
        SOL s;
        // Without a setup the SOL stays at its defaults, which the pure-water balance case relies
        // on to get 0.
        if (c.setup)
            c.setup(s);
        // For the charge-balance pair, 0.55 - 0.45 = 0.1 meq/L matches #chrg 1e-4 eq/L, and 0.1 is
        // 10 % of their sum 1.0, matching #perc 10.
        EXPECT_NEAR(c.value(s), c.expected, c.tolerance);
        EXPECT_EQ(dir.ErrorLog(), "");
        // Reset again after the case, so the class-wide state is back to the defaults even for
        // code that runs after the loop.
        SOL::SetDensityOn(false);
        SOL::SetDensityMethod(6);
    }
}

} // namespace
