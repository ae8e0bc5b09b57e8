// Variations of reference cases (another temperature, amounts scaled, pH moved, salt added) that once did not
// converge. Each must now solve, and its result must keep what a reaction step conserves: the charge of the
// water (every reactant and phase is neutral) and the moles of each element listed, which change only by
// what the reactants add and the phases take up or give (their d_ columns).
#include "case_compare.h"

#include "../../engine/sweep/perturb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Balance {
    std::string element;
    double added = 0.0; // moles the reactants bring
    // phases whose amount changes it: moles of the element per mole of the phase
    std::vector<std::pair<std::string, double>> phases;
};

struct Varied {
    const char* name;
    perturb::Variation variation;
    std::vector<std::string> phases; // of the assemblage, for their d_ columns
    std::vector<Balance> balances;
    // columns of the step whose value is known beforehand: a pH target reached, a reservoir used up
    std::vector<std::pair<std::string, double>> values = {};
};

Balance B(const char* element, double added = 0.0, std::vector<std::pair<std::string, double>> phases = {})
{
    return {element, added, std::move(phases)};
}

// Fe2(SO4)3 of the sulfide case, mol
constexpr double kFerric = 4.490129390019e-04;

const std::vector<Varied>& Table()
{
    using K = perturb::Kind;
    static const std::vector<Varied> table = {
        // the reagent of a pH target used up, its reservoir and the mineral's ten times larger
        {"fix_pH_reagent_exhausted",
         {K::Amounts, 10},
         {"Natron", "Fix_H"},
         {B("N", 0, {{"Fix_H", 1}}), B("Na", 0, {{"Natron", 2}}), B("C", 0, {{"Natron", 1}})}},
        // the same where the dissolving natron leaves the pH above that of the water before (cold, less of
        // both, a water one pH unit lower): still all of the acid and all of the natron
        {"fix_pH_reagent_exhausted",
         {K::Temperature, 0},
         {"Natron", "Fix_H"},
         {B("N", 0, {{"Fix_H", 1}}), B("Na", 0, {{"Natron", 2}})},
         {{"d_Fix_H", -10}, {"d_Natron", -10}}},
        {"fix_pH_reagent_exhausted",
         {K::Temperature, 10},
         {"Natron", "Fix_H"},
         {B("N", 0, {{"Fix_H", 1}}), B("Na", 0, {{"Natron", 2}})},
         {{"d_Fix_H", -10}, {"d_Natron", -10}}},
        {"fix_pH_reagent_exhausted",
         {K::Amounts, 0.1},
         {"Natron", "Fix_H"},
         {B("N", 0, {{"Fix_H", 1}}), B("Na", 0, {{"Natron", 2}})},
         {{"d_Fix_H", -1}, {"d_Natron", -1}}},
        {"fix_pH_reagent_exhausted",
         {K::PH, -1},
         {"Natron", "Fix_H"},
         {B("N", 0, {{"Fix_H", 1}}), B("Na", 0, {{"Natron", 2}})},
         {{"d_Fix_H", -10}, {"d_Natron", -10}}},
        // acid mine water with sodium sulfate, hot: ten phases, hematite and ferrihydrite among them
        {"random/r2026_082_react_mine",
         {K::Temperature, 70},
         {},
         {B("Ca"), B("Mg"), B("Cl"), B("Mn"), B("F"), B("N"), B("Na", 2 * 2.368108428654e-03)}},
        {"random/r2026_082_react_mine",
         {K::Temperature, 90},
         {},
         {B("Ca"), B("Mg"), B("Cl"), B("Mn"), B("F"), B("N"), B("Na", 2 * 2.368108428654e-03)}},
        // calcite reached with sodium hydroxide from a soft water one pH unit higher
        {"random/r2026_362_target_fresh",
         {K::PH, 1},
         {"Calcite"},
         {B("Ca"), B("Cl"), B("K"), B("S"), B("Na", 0, {{"Calcite", 1}})}},
        // iron sulfide against an O2(g) reservoir: ionic strength near 20 at the end
        {"sulfide_o2_reservoir",
         {K::Temperature, 0},
         {"FeS(ppt)", "O2(g)"},
         {B("Ca"), B("C"), B("Fe", 2 * kFerric, {{"FeS(ppt)", 1}}), B("S", 3 * kFerric, {{"FeS(ppt)", 1}})}},
        {"sulfide_o2_reservoir",
         {K::Temperature, 90},
         {"FeS(ppt)", "O2(g)"},
         {B("Ca"), B("C"), B("Fe", 2 * kFerric, {{"FeS(ppt)", 1}}), B("S", 3 * kFerric, {{"FeS(ppt)", 1}})}},
        {"sulfide_o2_reservoir",
         {K::Amounts, 0.1},
         {"FeS(ppt)", "O2(g)"},
         {B("Ca"), B("C"), B("Fe", 0.2 * kFerric, {{"FeS(ppt)", 1}}), B("S", 0.3 * kFerric, {{"FeS(ppt)", 1}})}},
        {"sulfide_o2_reservoir",
         {K::Salt, 0.8},
         {"FeS(ppt)", "O2(g)"},
         {B("Ca"), B("C"), B("Na", 0.8), B("Cl", 0.8), B("Fe", 2 * kFerric, {{"FeS(ppt)", 1}})}},
    };
    return table;
}

// The input with its selected output replaced by the columns the checks read.
std::string WithColumns(const std::string& input, const Varied& v)
{
    std::string columns = "SELECTED_OUTPUT\n\t-high_precision true\n\t-charge_balance true\n\t-water true\n"
                          "\t-ionic_strength true\n\t-totals";
    for (const Balance& b : v.balances)
        columns += " " + b.element;
    columns += "\n";
    if (!v.phases.empty()) {
        columns += "\t-equilibrium_phases";
        for (const std::string& p : v.phases)
            columns += " " + p;
        columns += "\n";
    }
    std::istringstream in(input);
    std::string line, out;
    bool skipping = false;
    while (std::getline(in, line)) {
        const bool keyword = !line.empty() && std::isupper(static_cast<unsigned char>(line[0]));
        if (keyword)
            skipping = casecmp::StartsWith(line, "SELECTED_OUTPUT");
        if (keyword && skipping)
            out += columns;
        if (!skipping)
            out += line + "\n";
    }
    return out;
}

TEST(VariedInputs, OnceFailingVariationsSolveAndConserve)
{
    const int id = CreateIPhreeqc();
    ASSERT_GE(id, 0);
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, (std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat").c_str()), 0) << GetErrorString(id);
    for (const Varied& v : Table()) {
        const std::string label = std::string(v.name) + " [" + v.variation.Name() + "]";
        SCOPED_TRACE(label);
        const std::string input =
            perturb::Apply(casecmp::ReadText(casecmp::CasesDir() + "/" + v.name + ".pqi"), v.variation);
        ASSERT_FALSE(input.empty());
        ASSERT_EQ(RunString(id, WithColumns(input, v).c_str()), 0) << GetErrorString(id);
        std::vector<std::map<std::string, std::string>> rows;
        const std::vector<std::string> head = casecmp::SplitTabs(GetSelectedOutputStringLine(id, 0));
        for (int l = 1; l < GetSelectedOutputStringLineCount(id); ++l) {
            const std::vector<std::string> cells = casecmp::SplitTabs(GetSelectedOutputStringLine(id, l));
            std::map<std::string, std::string> row;
            for (size_t c = 0; c < head.size() && c < cells.size(); ++c)
                row[head[c]] = cells[c];
            rows.push_back(row);
        }
        const std::map<std::string, std::string>* start = nullptr;
        const std::map<std::string, std::string>* end = nullptr;
        for (const auto& r : rows) {
            if (r.count("state") && r.at("state") == "i_soln" && !start)
                start = &r;
            if (r.count("state") && r.at("state") == "react")
                end = &r;
        }
        ASSERT_TRUE(start && end) << "no initial solution and reaction step in the output";
        auto num = [](const std::map<std::string, std::string>& r, const std::string& col) {
            return r.count(col) ? std::stod(r.at(col)) : NAN;
        };
        const double w0 = num(*start, "mass_H2O"), w1 = num(*end, "mass_H2O");
        // the charge of the water: what the step adds is neutral
        const double scale = std::max(1.0, num(*end, "mu") * w1);
        EXPECT_NEAR(num(*end, "charge"), num(*start, "charge"), 1e-9 * scale) << "charge";
        for (const Balance& b : v.balances) {
            double expected = num(*start, b.element) * w0 + b.added, size = std::fabs(expected);
            for (auto& [phase, per] : b.phases) {
                const double d = num(*end, "d_" + phase);
                ASSERT_FALSE(std::isnan(d)) << "d_" << phase;
                expected -= per * d;
                size = std::max(size, std::fabs(per * d));
            }
            const double got = num(*end, b.element) * w1;
            EXPECT_NEAR(got, expected, 1e-7 * std::max(size, 1e-12)) << "moles of " << b.element;
        }
        for (auto& [column, value] : v.values)
            EXPECT_NEAR(num(*end, column), value, 1e-6 * std::max(1.0, std::fabs(value))) << column;
    }
    DestroyIPhreeqc(id);
}

} // namespace

// Targets no amount reaches, at the far side of a highest saturation index: a pH fixed by calcite with the
// alkalinity given, hot (hydroxide takes so much of the alkalinity that calcite's saturation index rises and
// falls again with pH, below 0), and calcite reached with sodium hydroxide from a soft water near freezing
// (the hydroxide ties up calcium, the little carbonate runs out), or a target that needs more of an element
// taken out than the water holds (a pH target on the far side of an acid). Each must be refused with its
// reason (the highest saturation index, below the target; the pH the acid brings) instead of a solve that
// did not converge; the source cases solve.
TEST(VariedInputs, TargetsBeyondTheHighestSaturationIndexAreRefusedWithAReason)
{
    struct Refused {
        const char* name;
        perturb::Variation variation;
        const char* says;
        // the figure after the text: the highest saturation index, a few hundredths below the target of 0
        // (the varied water is near it), or a pH
        double low = -0.1, high = 0.0;
    };
    const Refused table[] = {
        {"random/r2026_350_series_fresh", {perturb::Kind::Temperature, 90},
         "pH in solution 0 cannot be fixed by Calcite at saturation index 0: at no pH does it come higher than "},
        {"random/r2026_362_target_fresh", {perturb::Kind::Temperature, 0},
         "the target of Calcite cannot be reached with NaOH (its saturation index comes no higher than "},
        // calcite 0.72 reached with HCl taken out, from a gypsum water one pH unit lower: its 0.31 mmol of
        // chloride are not enough
        {"random/r2026_218_target_gypsum", {perturb::Kind::PH, -1},
         "the target of Calcite cannot be reached with HCl (more would have to be taken out than the water holds)"},
        // pH 6.64 asked with HCl of a reduced groundwater one pH unit lower (5.70): adding the acid lowers the
        // pH, and taking out all of its 0.93 mmol of chloride as HCl raises its alkalinity from 1.3 to 2.2 mmol
        // of its 9.5 mmol of carbonate only, pH about 6.0 (pK1 6.5 at 6 C). With 10 mol of HCl in a kilogram
        // of water the pH is near -1.
        {"random/r2026_064_fixpe_anoxic", {perturb::Kind::PH, -1},
         "the target of Fix_H cannot be reached with HCl (more of it takes the pH away from the target: ", -1.5,
         -0.5},
    };
    const int id = CreateIPhreeqc();
    ASSERT_GE(id, 0);
    SetErrorStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, (std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat").c_str()), 0) << GetErrorString(id);
    for (const Refused& r : table) {
        SCOPED_TRACE(std::string(r.name) + " [" + r.variation.Name() + "]");
        const std::string source = casecmp::ReadText(casecmp::CasesDir() + "/" + r.name + ".pqi");
        EXPECT_EQ(RunString(id, source.c_str()), 0) << GetErrorString(id);
        const std::string varied = perturb::Apply(source, r.variation);
        ASSERT_FALSE(varied.empty());
        EXPECT_NE(RunString(id, varied.c_str()), 0);
        const std::string error = GetErrorString(id);
        const size_t p = error.find(r.says);
        ASSERT_NE(p, std::string::npos) << error;
        if (r.says[std::strlen(r.says) - 1] == ')')
            continue;
        const double figure = std::stod(error.substr(p + std::strlen(r.says)));
        EXPECT_LT(figure, r.high) << error;
        EXPECT_GT(figure, r.low) << error;
    }
    DestroyIPhreeqc(id);
}
