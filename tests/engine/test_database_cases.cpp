// The shipped database files in the engine: every named reference case with the four add-on files
// appended to the default database in the program's order (the default database alone runs every case
// in test_reference_cases; the add-ons define species the reference data lacks, which the varied waters
// with fluoride, arsenic and surfaces feel), runs that use the extension phases of the add-on data, and
// organic acids of the add-on dissolved in pure water against the pH their textbook pKa give.
#include "case_compare.h"
#include "phre33.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Lib(const std::string& name) { return std::string(NERIX_BUILD_DIR) + "/LIB/" + name; }

// The default database with all add-ons appended, each behind the separator block the program
// writes when it builds the working database.
const std::string& FullDatabase()
{
    static std::string path;
    if (path.empty()) {
        std::string text = casecmp::ReadText(Lib("wateq4f.dat"));
        for (const char* addOn : {"a_add.dat", "a_met.dat", "a_org.dat", "a_ree.dat"}) {
            std::string sep = "\n###############################################\n";
            text += sep + "#  extension from LIB\\" + addOn + sep + casecmp::ReadText(Lib(addOn)) + sep;
        }
        path = (std::filesystem::current_path() / "database_cases_full.dat").string();
        std::ofstream(path, std::ios::binary) << text;
    }
    return path;
}

struct Engine {
    int id = CreateIPhreeqc();
    explicit Engine(const std::string& db)
    {
        SetErrorStringOn(id, 1);
        SetSelectedOutputStringOn(id, 1);
        loaded = LoadDatabase(id, db.c_str());
    }
    ~Engine() { DestroyIPhreeqc(id); }
    int loaded = -1;
};

class DatabaseCase : public ::testing::TestWithParam<std::string> {};

TEST_P(DatabaseCase, WithAllAddOnsReproducesTheReference)
{
    Engine e(FullDatabase());
    ASSERT_EQ(e.loaded, 0) << GetErrorString(e.id);
    // a_add.dat defines the ion pair HCl (log K -0.67), which the reference database lacks. Where the
    // alkalinity is close to zero (acid water at pH 4.3, 1e-8 eq in the surface case) it shifts the
    // computed alkalinity by 0.15 to 2 %; every other column must still agree.
    const bool alkShiftedByHCl = GetParam() == "fix_pH_4_3_HCl" || GetParam() == "surface_hfo_metals";
    // It also defines the ion pair NaOH (Na+ + H2O = NaOH + H+, log K -14.79). In a water balanced on pH with
    // 1.3 mmol/kgw more sodium than chloride (pH 11) it takes 5.8 umol of the 1.19 mmol of hydroxide, 0.5 %:
    // the pH lies 0.0021 lower, just beyond the 0.002 of the rule. It must lie within 0.004.
    const bool pHShiftedByNaOH = GetParam() == "units_ppt";
    // In a water of sodium chloride alone, balanced on pH, the two pairs are all that moves the pH: evaporated
    // to 6.5 mol/kgw they hold 2.1e-8 and 2.6e-8 mol/kgw next to 1.5e-7 of hydroxide, and the pH lies 0.0075
    // lower (0.0033 higher at 0.5 mol/kgw). It must lie within 0.01.
    const bool pHOfNaClByPairs = GetParam() == "evaporate_nacl_99pct";
    for (const std::string& d : casecmp::RunCase(e.id, GetParam())) {
        if (alkShiftedByHCl && d.find(": Alk: ") != std::string::npos)
            continue;
        double pH = 0, reference = 0;
        if ((pHShiftedByNaOH || pHOfNaClByPairs) &&
            std::sscanf(d.c_str(), "line %*d: pH: %lf (reference %lf)", &pH, &reference) == 2 &&
            std::fabs(pH - reference) < (pHOfNaClByPairs ? 0.01 : 0.004))
            continue;
        ADD_FAILURE() << GetParam() << ": " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Data, DatabaseCase, ::testing::ValuesIn(casecmp::CaseNames(false)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return casecmp::TestName(i.param); });

// Values of one selected-output line by heading.
std::map<std::string, double> LastLine(int id)
{
    std::map<std::string, double> row;
    int n = GetSelectedOutputStringLineCount(id);
    if (n < 2)
        return row;
    std::vector<std::string> head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
    std::vector<std::string> vals = casecmp::SplitTabs(GetSelectedOutputStringLine(id, n - 1));
    for (size_t i = 0; i < head.size() && i < vals.size(); ++i)
        if (head[i] != "state")
            row[head[i]] = std::stod(vals[i]);
    return row;
}

// A magnesium silicate water. Chrysotile(e) and Sepiolite(e) carry the same reactions and log K at
// 25 C as the default data's chrysotile and sepiolite, so their saturation indices must agree;
// Al(OH)3(e) and gibbsite differ by their log K only (10.8 and 8.11).
const char* const kSilicateWater =
    "SELECTED_OUTPUT\n"
    "\t-high_precision true\n"
    "\t-s Chrysotile(e) Chrysotile Sepiolite(e) Sepiolite Tobermorite(e) Al(OH)3(e) Gibbsite\n"
    "\t-e Chrysotile(e)\n"
    "SOLUTION 0\n"
    "\tunits mol/kgw\n"
    "\ttemp 25\n"
    "\tpH 9.5\n"
    "\tMg 2e-3\n"
    "\tCa 1e-3\n"
    "\tSi 4e-4\n"
    "\tAl 1e-6\n"
    "\tCl 6e-3 charge\n"
    "EQUILIBRIUM_PHASES 1\n"
    "\tChrysotile(e) 100 0\n"
    "END\n";

TEST(DatabaseExtensionPhases, SaturationIndexOfAnExtensionPhaseIsReported)
{
    Engine e(FullDatabase());
    ASSERT_EQ(e.loaded, 0) << GetErrorString(e.id);
    ASSERT_EQ(RunString(e.id, kSilicateWater), 0) << GetErrorString(e.id);
    auto row = LastLine(e.id);
    ASSERT_TRUE(row.count("si_Chrysotile(e)"));
    double si = row["si_Chrysotile(e)"];
    EXPECT_GT(si, -50);
    EXPECT_LT(si, 50);
    EXPECT_NEAR(si, row["si_Chrysotile"], 0.005);
    EXPECT_NEAR(row["si_Sepiolite(e)"], row["si_Sepiolite"], 1e-6);
    EXPECT_NEAR(row["si_Al(OH)3(e)"] - row["si_Gibbsite"], 8.11 - 10.8, 1e-6);
    EXPECT_GT(row["si_Tobermorite(e)"], -999);
    // Held inert by its target: nothing precipitates.
    EXPECT_NEAR(row["d_Chrysotile(e)"], 0, 1e-12);
}

TEST(DatabaseExtensionPhases, RedefinitionInTheInputGivesTheSameResult)
{
    // The run's input defines the extension phases again from the program's phase data.
    std::string input = std::string("PHASES\n  Chrysotile(e)\n\tMg3Si2O5(OH)4 + 6H+ = 3Mg+2 + 2H4SiO4 + H2O\n"
                                     "\tlog_k\t32.2\n#---------------------------------------------------------\n") +
                        kSilicateWater;
    Engine a(FullDatabase()), b(FullDatabase());
    ASSERT_EQ(RunString(a.id, kSilicateWater), 0) << GetErrorString(a.id);
    ASSERT_EQ(RunString(b.id, input.c_str()), 0) << GetErrorString(b.id);
    EXPECT_NEAR(LastLine(a.id)["si_Chrysotile(e)"], LastLine(b.id)["si_Chrysotile(e)"], 1e-9);
}

TEST(DatabaseExtensionPhases, ExtensionPhaseAsEquilibriumPhaseDissolves)
{
    // Undersaturated water with Al(OH)3(e) present: it dissolves towards saturation.
    const char* input =
        "SELECTED_OUTPUT\n\t-high_precision true\n\t-e Al(OH)3(e)\n\t-s Al(OH)3(e)\n"
        "SOLUTION 0\n\tunits mol/kgw\n\tpH 5.0\n\tNa 1e-3\n\tCl 1e-3 charge\n"
        "EQUILIBRIUM_PHASES 1\n\tAl(OH)3(e) 0 1e-3\nEND\n";
    Engine e(FullDatabase());
    ASSERT_EQ(RunString(e.id, input), 0) << GetErrorString(e.id);
    auto row = LastLine(e.id);
    EXPECT_NEAR(row["si_Al(OH)3(e)"], 0, 1e-3);
    EXPECT_LT(row["d_Al(OH)3(e)"], 0); // moles that entered the solution, with a minus sign
}

// pH of an acid HnA (anion charge z) at molality c in pure water at 25 C, from its pKa (strongest first):
// the charge balance m(H+) = sum of the anions' charges + m(OH-), activity coefficients by the Davies
// equation (A = 0.5091), uncharged species ideal, the ionic strength iterated.
double TextbookPh(const std::vector<double>& pKa, int z, double c)
{
    const double A = 0.5091, Kw = 1e-14;
    const int n = static_cast<int>(pKa.size());
    const auto gamma = [&](int charge, double I) {
        const double s = std::sqrt(I);
        return std::pow(10.0, -A * charge * charge * (s / (1 + s) - 0.3 * I));
    };
    std::vector<double> logBeta{0.0}; // H_jA from A: the sum of the j weakest steps
    for (int j = 0; j < n; ++j)
        logBeta.push_back(logBeta.back() + pKa[n - 1 - j]);
    double I = 0, pH = 7;
    for (int pass = 0; pass < 30; ++pass) {
        std::vector<double> m(n + 1);
        double mH = 0, mOH = 0;
        const auto excess = [&](double p) { // positive charge left over at pH p
            const double aH = std::pow(10.0, -p);
            double sum = 0;
            for (int j = 0; j <= n; ++j)
                sum += m[j] = std::pow(10.0, logBeta[j]) * std::pow(aH, j) / gamma(z - j, I);
            double negative = 0;
            for (int j = 0; j <= n; ++j)
                negative += (z - j) * (m[j] *= c / sum);
            mH = aH / gamma(1, I);
            mOH = Kw / aH / gamma(1, I);
            return mH - negative - mOH;
        };
        double lo = 0, hi = 14;
        for (int k = 0; k < 100; ++k) {
            pH = 0.5 * (lo + hi);
            if (excess(pH) > 0)
                lo = pH;
            else
                hi = pH;
        }
        I = 0.5 * (mH + mOH);
        for (int j = 0; j <= n; ++j)
            I += 0.5 * (z - j) * (z - j) * m[j];
    }
    return pH;
}

TEST(DatabaseOrganicAcids, AcidInPureWaterGivesThePhOfItsTextbookPka)
{
    // 0.01 mol of each acid added to 1 kg of pure water. The engine's activity coefficient of H+ carries an
    // ion size (extended Debye-Hueckel) where Davies has none: up to 0.006 in pH at I = 0.01.
    struct Acid {
        const char* reagent;
        int charge; // of the fully deprotonated anion
        std::vector<double> pKa;
    };
    const Acid acids[] = {
        {"H2Oxalate", 2, {1.25, 4.27}},         {"H2Succinate", 2, {4.21, 5.64}},
        {"HLactate", 1, {3.86}},                {"H3Isocitrate", 3, {3.29, 4.71, 6.40}},
        {"HPhenolate", 1, {9.99}},              {"HMesylate", 1, {-1.9}},
        {"H2Maleate", 2, {1.92, 6.23}},
    };
    Engine e(FullDatabase());
    ASSERT_EQ(e.loaded, 0) << GetErrorString(e.id);
    for (const Acid& a : acids) {
        SCOPED_TRACE(a.reagent);
        const std::string input = std::string("SELECTED_OUTPUT\n\t-high_precision true\n"
                                              "SOLUTION 1\n\tpH 7\nREACTION 1\n\t") +
                                  a.reagent + " 0.01\nEND\n";
        ASSERT_EQ(RunString(e.id, input.c_str()), 0) << GetErrorString(e.id);
        EXPECT_NEAR(LastLine(e.id)["pH"], TextbookPh(a.pKa, a.charge, 0.01), 0.01);
    }
}

} // namespace
