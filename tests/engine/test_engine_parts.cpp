// The parts of the engine one at a time, against published figures: the Debye-Hueckel parameters of
// water, activity coefficients, log K at other temperatures, reactions rewritten into master species,
// the saturation of sea water with calcite, and what the solver says when it fails.
#include "activity_model.h"
#include "database.h"
#include "linear_solve.h"
#include "newton.h"
#include "phre33.h"
#include "textutil.h"
#include "water.h"
#include "workspace.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace phre33 {
namespace {

const std::string kProjectDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";

// Debye-Hueckel A (kg^0.5 mol^-0.5) and B (per Angstrom) of water at 1 atm, Helgeson (1969), the
// values the WATEQ activity model is built on. Other tabulations (Manov et al. 1943, Robinson and
// Stokes) differ from these by up to 0.003 in A at 0 C.
TEST(DebyeHuckel, AAndBOfWaterFollowTheTabulatedValues)
{
    const struct {
        double tempC, a, b;
    } cases[] = {{0, 0.4913, 0.3247}, {25, 0.5092, 0.3283}, {100, 0.5998, 0.3422}};
    for (const auto& c : cases) {
        double a = 0, b = 0;
        DebyeHuckel(c.tempC, a, b);
        EXPECT_NEAR(a, c.a, 0.003) << c.tempC << " C";
        EXPECT_NEAR(b, c.b, 0.002) << c.tempC << " C";
        // the models take the same parameters
        EXPECT_DOUBLE_EQ(WateqDebyeHuckelModel(c.tempC).A(), a);
        EXPECT_DOUBLE_EQ(WateqDebyeHuckelModel(c.tempC).B(), b);
        EXPECT_DOUBLE_EQ(DaviesModel(c.tempC).A(), a);
    }
}

struct GammaCase {
    const char* what;
    GammaParams p;
    double ionicStrength;
    double gamma; // published activity coefficient
    double tolerance;
};

// The extended Debye-Hueckel law with ion-size parameters: Kielland (1937), 25 C, given to 2-3 digits.
const GammaCase kKielland[] = {
    {"H+ (9 A)", {1, true, 9, 0}, 0.001, 0.967, 0.003}, {"H+ (9 A)", {1, true, 9, 0}, 0.01, 0.914, 0.003},
    {"H+ (9 A)", {1, true, 9, 0}, 0.1, 0.83, 0.006},    {"Na+ (4 A)", {1, true, 4, 0}, 0.01, 0.901, 0.003},
    {"Na+ (4 A)", {1, true, 4, 0}, 0.1, 0.77, 0.006},   {"Ca+2 (6 A)", {2, true, 6, 0}, 0.001, 0.870, 0.003},
    {"Ca+2 (6 A)", {2, true, 6, 0}, 0.01, 0.675, 0.003}, {"Ca+2 (6 A)", {2, true, 6, 0}, 0.1, 0.405, 0.006},
    {"SO4-2 (4 A)", {-2, true, 4, 0}, 0.1, 0.355, 0.006}, {"Al+3 (9 A)", {3, true, 9, 0}, 0.01, 0.445, 0.003},
    {"Al+3 (9 A)", {3, true, 9, 0}, 0.1, 0.18, 0.006},
};

// The Davies equation at I = 0.1 (Stumm and Morgan, Aquatic Chemistry, table of activity coefficients).
const GammaCase kDavies[] = {
    {"z = 1", {1, false, 0, 0}, 0.1, 0.78, 0.006},
    {"z = -2", {-2, false, 0, 0}, 0.1, 0.37, 0.006},
    {"z = 3", {3, false, 0, 0}, 0.1, 0.11, 0.006},
};

TEST(ActivityCoefficients, WateqFollowsKiellandsTable)
{
    const WateqDebyeHuckelModel model(25);
    for (const GammaCase& c : kKielland)
        EXPECT_NEAR(std::pow(10.0, model.Species(c.p, c.ionicStrength).value), c.gamma, c.tolerance)
            << c.what << " at I = " << c.ionicStrength;
}

TEST(ActivityCoefficients, DaviesFollowsTheTextbook)
{
    const DaviesModel davies(25);
    const WateqDebyeHuckelModel wateq(25); // an ion without an ion size falls back to Davies
    for (const GammaCase& c : kDavies) {
        EXPECT_NEAR(std::pow(10.0, davies.Species(c.p, c.ionicStrength).value), c.gamma, c.tolerance) << c.what;
        EXPECT_NEAR(std::pow(10.0, wateq.Species(c.p, c.ionicStrength).value), c.gamma, c.tolerance) << c.what;
    }
}

// Neutral species: log gamma = 0.1 I (salting out) unless the database gives -gamma a b, which
// makes it b I (SrCO3 carries -gamma 5 0 in the WATEQ data: no salting out).
TEST(ActivityCoefficients, NeutralSpecies)
{
    const DaviesModel davies(25);
    const WateqDebyeHuckelModel wateq(25);
    const struct {
        const char* what;
        const ActivityModel& model;
        GammaParams p;
        double logGammaAtI1;
    } cases[] = {
        {"Davies", davies, {0, false, 0, 0}, 0.1},
        {"WATEQ without -gamma", wateq, {0, false, 0, 0}, 0.1},
        {"WATEQ -gamma 5 0", wateq, {0, true, 5, 0}, 0.0},
        {"WATEQ -gamma 0 0.2", wateq, {0, true, 0, 0.2}, 0.2},
    };
    for (const auto& c : cases)
        for (double I : {0.01, 1.0, 3.0})
            EXPECT_NEAR(c.model.Species(c.p, I).value, c.logGammaAtI1 * I, 1e-12) << c.what << " at I = " << I;
}

// The derivative by the ionic strength feeds the Jacobian: it must be the derivative of the value.
TEST(ActivityCoefficients, DerivativeByTheIonicStrengthMatchesTheValue)
{
    const DaviesModel davies(25);
    const WateqDebyeHuckelModel wateq(25);
    const GammaParams ions[] = {{1, true, 9, 0}, {2, true, 5, 0.165}, {-2, false, 0, 0}, {0, true, 5, 0.1}, {0, false, 0, 0}};
    for (const ActivityModel* model : {static_cast<const ActivityModel*>(&davies), static_cast<const ActivityModel*>(&wateq)})
        for (const GammaParams& p : ions)
            for (double I : {1e-4, 0.01, 0.7, 5.0}) {
                const double h = 1e-6 * I;
                const double numeric = (model->Species(p, I + h).value - model->Species(p, I - h).value) / (2 * h);
                EXPECT_NEAR(model->Species(p, I).dI, numeric, 1e-5 * (1 + std::fabs(numeric)))
                    << "z " << p.z << " a " << p.a << " b " << p.b << " I " << I;
            }
}

// A species or phase of a loaded database with its log K in master species.
class WithDatabase : public ::testing::Test {
protected:
    static void Load(Database& db, const std::string& text)
    {
        std::vector<std::string> errors, log;
        db.Read(text, errors, log);
        if (errors.empty())
            db.Derive(errors);
        std::string all;
        for (auto& e : errors)
            all += e + "\n";
        ASSERT_EQ(all, "");
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // master-species terms of a species by name
    static std::map<std::string, double> Terms(const Database& db, const std::string& name)
    {
        std::map<std::string, double> t;
        const int i = db.FindSpecies(name);
        if (i >= 0)
            for (auto& [sp, c] : db.species[i].mterms)
                if (std::fabs(c) > 1e-12)
                    t[db.species[sp].name] += c;
        return t;
    }
};

constexpr double kKelvin = 273.15;

// log K against temperature from the analytic expressions of the project's database, checked with
// measured constants: the ion product of water (Harned and Owen; Marshall and Franck 1981), the
// carbonic acid constants (Harned and Davis 1943, Harned and Scholes 1941), calcite (Plummer and
// Busenberg 1982).
TEST_F(WithDatabase, LogKOfTheAnalyticExpressionFollowsMeasuredConstants)
{
    Database db;
    Load(db, ReadFile(kProjectDatabase));
    auto species = [&](const char* n) { return db.species[db.FindSpecies(n)].mk; };
    const LogK oh = species("OH-"), hco3 = species("HCO3-"), co2 = species("CO2");
    const LogK calcite = db.phases[db.FindPhase("Calcite")].mk;
    const struct {
        const char* what;
        double tempC;
        double value; // published
        double computed;
    } cases[] = {
        {"log Kw", 0, -14.944, oh.At(kKelvin)},
        {"log Kw", 25, -13.995, oh.At(kKelvin + 25)},
        {"log Kw", 50, -13.262, oh.At(kKelvin + 50)},
        {"log Kw", 100, -12.26, oh.At(kKelvin + 100)},
        {"log K1 carbonic acid", 0, -6.579, hco3.At(kKelvin) - co2.At(kKelvin)},
        {"log K1 carbonic acid", 25, -6.352, hco3.At(kKelvin + 25) - co2.At(kKelvin + 25)},
        {"log K1 carbonic acid", 50, -6.285, hco3.At(kKelvin + 50) - co2.At(kKelvin + 50)},
        {"log K2 carbonic acid", 0, -10.625, -hco3.At(kKelvin)},
        {"log K2 carbonic acid", 25, -10.329, -hco3.At(kKelvin + 25)},
        {"log K2 carbonic acid", 50, -10.172, -hco3.At(kKelvin + 50)},
        {"log Ksp calcite", 0, -8.38, calcite.At(kKelvin)},
        {"log Ksp calcite", 25, -8.48, calcite.At(kKelvin + 25)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.computed, c.value, 0.02) << c.what << " at " << c.tempC << " C";
}

// A small database: the species needed for the rewriting cases and a van 't Hoff reaction.
const char* const kSmallDatabase = R"(SOLUTION_MASTER_SPECIES
H        H+             -1.0    H               1.008
H(0)     H2             0.0     H
H(1)     H+             -1.0    0.0
E        e-             0.0     0.0             0.0
O        H2O            0.0     O               16.00
O(0)     O2             0.0     O
O(-2)    H2O            0.0     0.0
C        CO3-2          2.0     HCO3            12.011
N        NH4+           0.0     N               14.007
X        X+             0.0     X               10.0
SOLUTION_SPECIES
H+ = H+
e- = e-
H2O = H2O
2H+ + 2e- = H2
    log_k -3.15
2H2O = O2 + 4H+ + 4e-
    log_k -86.08
CO3-2 = CO3-2
NH4+ = NH4+
X+ = X+
CO3-2 + H+ = HCO3-
    log_k 10.329
NH4+ = NH3 + H+
    log_k -9.252
# carbamate, written with species that are not master species
NH3 + HCO3- = NH2CO2- + H2O
    log_k 0.558
# the redox buffer: water that takes up a hundredth of an electron
H2O + 0.01e- = H2O-0.01
    log_k -9.0
# van 't Hoff: the same reaction enthalpy in kJ and in kcal
X+ + H2O = XOH + H+
    log_k -10.0
    delta_h 50.0 kJ
X+ + 2H2O = X(OH)2- + 2H+
    log_k -10.0
    delta_h 11.95 kcal
)";

// log K(T) = log K(25 C) - dH / (R ln 10) (1/T - 1/298.15): log K -10 and 50 kJ/mol (11.95 kcal)
// give -10.8017 at 0 C, -9.3223 at 50 C and -8.2394 at 100 C (computed by hand).
TEST_F(WithDatabase, LogKOfVantHoff)
{
    Database db;
    Load(db, kSmallDatabase);
    for (const char* name : {"XOH", "X(OH)2-"}) {
        const LogK k = db.species[db.FindSpecies(name)].mk;
        EXPECT_NEAR(k.At(kKelvin + 25), -10.0, 1e-9) << name;
        EXPECT_NEAR(k.At(kKelvin), -10.8017, 2e-4) << name;
        EXPECT_NEAR(k.At(kKelvin + 50), -9.3223, 2e-4) << name;
        EXPECT_NEAR(k.At(kKelvin + 100), -8.2394, 2e-4) << name;
    }
}

// Reactions written with other species are rewritten into master species; log K adds up.
TEST_F(WithDatabase, ReactionsAreRewrittenIntoMasterSpecies)
{
    Database db;
    Load(db, kSmallDatabase);
    const struct {
        const char* species;
        std::map<std::string, double> terms;
        double logK25; // summed by hand
        double charge;
    } cases[] = {
        // NH3 + HCO3- = NH2CO2- + H2O with NH3 = NH4+ - H+ and HCO3- = CO3-2 + H+:
        // NH4+ + CO3-2 - H2O, log K 0.558 - 9.252 + 10.329
        {"NH2CO2-", {{"NH4+", 1}, {"CO3-2", 1}, {"H2O", -1}}, 1.635, -1},
        {"NH3", {{"NH4+", 1}, {"H+", -1}}, -9.252, 0},
        {"H2O-0.01", {{"H2O", 1}, {"e-", 0.01}}, -9.0, -0.01},
    };
    for (const auto& c : cases) {
        const int i = db.FindSpecies(c.species);
        ASSERT_GE(i, 0) << c.species;
        EXPECT_EQ(Terms(db, c.species), c.terms) << c.species;
        EXPECT_NEAR(db.species[i].mk.At(kKelvin + 25), c.logK25, 1e-9) << c.species;
        EXPECT_DOUBLE_EQ(db.species[i].z, c.charge) << c.species;
    }
}

TEST_F(WithDatabase, FaultyReactionsAreErrors)
{
    const struct {
        const char* what;
        const char* block;
        const char* says;
    } cases[] = {
        {"a cycle", "SOLUTION_SPECIES\nXOH2+ = XO- + 2H+\n log_k -12\nXO- + 2H+ = XOH2+\n log_k 12\n", "circular"},
        {"an undefined species", "SOLUTION_SPECIES\nY+2 + H2O = YOH+ + H+\n log_k -8\n", "Y+2"},
    };
    for (const auto& c : cases) {
        Database db;
        std::vector<std::string> errors, log;
        db.Read(std::string(kSmallDatabase) + c.block, errors, log);
        if (errors.empty())
            db.Derive(errors);
        std::string all;
        for (auto& e : errors)
            all += e + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << c.what << ": " << all;
    }
}

// Sea water of Nordstrom et al. (1979) at pH 8.22 and 25 C, in mol/kgw: about 5.7 times saturated
// with calcite (saturation index 0.76), as ion-association models and the oceanographic solubility
// product (Mucci 1983) agree.
TEST(SeaWater, IsSupersaturatedWithCalcite)
{
    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    ASSERT_EQ(LoadDatabase(id, kProjectDatabase.c_str()), 0) << GetErrorString(id);
    const char* input = "SELECTED_OUTPUT\n -reset false\n -s Calcite\n"
                        "SOLUTION 1\n units mol/kgw\n temp 25\n pH 8.22\n pe 8.451\n"
                        " Ca 1.0662e-2\n Mg 5.508e-2\n Na 4.854e-1\n K 1.058e-2\n Si 1.579e-4\n"
                        " Cl 5.657e-1\n S(6) 2.926e-2\n Alkalinity 2.406e-3\nEND\n";
    ASSERT_EQ(RunString(id, input), 0) << GetErrorString(id);
    ASSERT_EQ(GetSelectedOutputStringLineCount(id), 2);
    EXPECT_NEAR(std::stod(GetSelectedOutputStringLine(id, 1)), 0.76, 0.03);
    DestroyIPhreeqc(id);
}

// Equations x_i^2 = target_i, residuals in units of a tolerance of 1e-6, from x_i = 1.5 (a start from
// which Newton on x^2 = -1 wanders without reaching a singular point); Describe names the balance of each.
class Squares : public NewtonProblem {
public:
    explicit Squares(std::vector<double> targets) : t_(std::move(targets)), x_(t_.size(), 1.5) {}
    int Size() const override { return static_cast<int>(x_.size()); }
    void Get(double* x) const override { std::copy(x_.begin(), x_.end(), x); }
    void Set(const double* x) override { std::copy(x, x + x_.size(), x_.begin()); }
    bool Evaluate(double* f, double* jacobian) override
    {
        const size_t n = x_.size();
        for (size_t i = 0; i < n; ++i) {
            f[i] = (x_[i] * x_[i] - t_[i]) * 1e6;
            if (jacobian)
                for (size_t j = 0; j < n; ++j)
                    jacobian[i * n + j] = i == j ? 2e6 * x_[i] : 0.0;
        }
        return true;
    }
    double StepLimit(const double*, const double*) const override { return 1.0; }
    std::string Describe(int equation) const override { return "the mass balance of E" + std::to_string(equation); }

private:
    std::vector<double> t_, x_;
};

// A solve that fails says which balance it could not meet; one that succeeds says nothing.
TEST(Solver, FailureNamesTheBalanceThatFailed)
{
    const struct {
        std::vector<double> targets;
        bool converged;
        const char* failed;
    } cases[] = {
        {{4.0, 9.0}, true, ""},
        {{4.0, -1.0}, false, "the mass balance of E1"},
        {{-1.0, 2.0}, false, "the mass balance of E0"},
    };
    for (const auto& c : cases) {
        Squares problem(c.targets);
        const SolveResult r = SolveNewton(problem, SolverOptions{});
        EXPECT_EQ(r.converged, c.converged) << c.targets[0] << " " << c.targets[1];
        EXPECT_EQ(r.failed, c.failed) << c.targets[0] << " " << c.targets[1];
        EXPECT_GT(r.iterations, 0);
    }
}

// Solves in one instance's workspace: one after another they share its vectors and give what solves of their
// own give; a solve started inside another (here from the equations of the outer one) is refused loudly
// instead of overwriting the vectors the outer one iterates on, and the workspace is free again afterwards.
TEST(Solver, WorkspaceIsSharedInTurnNeverAtOnce)
{
    class Nesting : public Squares {
    public:
        Nesting(std::vector<double> targets, const SolverOptions& o) : Squares(std::move(targets)), o_(o) { }
        bool Evaluate(double* f, double* jacobian) override
        {
            Squares inner({4.0});
            SolveNewton(inner, o_);
            return Squares::Evaluate(f, jacobian);
        }

    private:
        SolverOptions o_;
    };
    Workspace room;
    SolverOptions shared;
    shared.workspace = &room;
    for (const std::vector<double>& targets : {std::vector<double> {4.0, 9.0}, {2.0}, {4.0, -1.0}, {1.0, 2.0, 3.0}}) {
        Squares own(targets), inRoom(targets);
        const SolveResult a = SolveNewton(own, SolverOptions {});
        const SolveResult b = SolveNewton(inRoom, shared);
        EXPECT_EQ(a.converged, b.converged);
        EXPECT_EQ(a.iterations, b.iterations);
        EXPECT_EQ(a.failed, b.failed);
    }
    Nesting nested({4.0, 9.0}, shared);
    EXPECT_THROW(SolveNewton(nested, shared), NestedUse);
    Squares after({4.0, 9.0});
    EXPECT_TRUE(SolveNewton(after, shared).converged);
    // every part of the room alike: the scales of a linear system while another holds them
    std::vector<double> a {1.0}, b {1.0};
    const Room<std::vector<double>>::Use held(room.columns, "scales");
    EXPECT_THROW(SolveLinear(a, b, 1, room), NestedUse);
}

// The statements of an input text: each with the number of the line it stands on, whatever ends the
// lines; comments and blank statements left out; tabs and the other control blanks made blanks.
TEST(InputText, StatementsKeepTheirLineNumbers)
{
    struct Case {
        std::string text;
        bool stripComments;
        std::vector<std::pair<int, std::string>> statements;
    };
    const std::vector<Case> cases = {
        {"A\nB\r\nC\rD", true, {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}},
        {"A\n\rB\n\n", true, {{1, "A"}, {3, "B"}}},
        {"\xEF\xBB\xBF" "SOLUTION 1\n", true, {{1, "SOLUTION 1"}}},
        {" a ; b;;c # d ; e\n f", true, {{1, "a"}, {1, "b"}, {1, "c"}, {2, "f"}}},
        {"#only a comment\n\t x\ty\v\fz \t\r\n", true, {{2, "x y  z"}}},
        {std::string("a\0b \0", 5), true, {{1, "a b"}}},
        {"a # b ; c\n", false, {{1, "a # b ; c"}}},
        {"", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.text, c.stripComments), c.statements) << c.text;
}

// A statement keeps its last byte wherever it ends: numbers of every length at every offset from the start of
// the text, before each kind of end (the scan takes several bytes at a time, and a statement that ended one
// byte short would read "Ca 10.5" as "Ca 10.").
TEST(InputText, StatementsEndAtTheirLastByteAtEveryOffset)
{
    const struct {
        const char* end;
        bool sameLine; // the statement after it stands on the same line
        bool comment;  // what follows the end on its line is a comment
    } ends[] = {{"\n", false, false},   {"\r\n", false, false},  {"\r", false, false}, {";", true, false},
                {"#c\n", false, false}, {" \t\n", false, false}, {"\v;", true, false}, {"", false, true}};
    for (const char* body : {"Ca 10.5", "Ca 10.55", "Ca 10.555", "Ca 10.5555", "x", "5"})
        for (size_t lead = 0; lead < 9; ++lead) {
            for (const auto& e : ends) {
                const std::string text = std::string(lead, ' ') + body + e.end + (e.comment ? "" : "Mg 2");
                std::vector<std::pair<int, std::string>> want = {{1, body}};
                if (!e.comment)
                    want.emplace_back(e.sameLine ? 1 : 2, "Mg 2");
                EXPECT_EQ(SplitLines(text, true), want) << ::testing::PrintToString(text);
            }
            // read as a file's lines (no comments stripped), the same statement
            const std::string line = std::string(lead, ' ') + body + "\n";
            EXPECT_EQ(SplitLines(line, false), (std::vector<std::pair<int, std::string>> {{1, body}})) << line;
        }
}

// The selected output's numbers: the fast writer gives the very digits of std::to_chars, on the rounding
// boundaries too (ties of the shortest digits, carries into a new decade, zeros, the ends of the range).
TEST(NumberText, ScientificDigitsAreThoseOfTheExactWriter)
{
    const auto text = [](double v, int precision, bool fast) {
        char buf[64];
        char* end = fast ? ScientificText(buf, buf + sizeof buf, v, precision)
                         : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision).ptr;
        return std::string(buf, end);
    };
    std::vector<double> values = {0.0, -0.0, 1.0, 7.5, -999.999, 0.1, 2.5, 9.9999999999995, 9.99999999999949,
                                  9.9999999999994999, 1234567890123.5, 1234567890124.5, 1e-300, 5e-324,
                                  std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 1e15,
                                  999999999999999.9, 1.4130000000000e3, 5.5e-7};
    std::mt19937_64 random(54);
    std::uniform_real_distribution<double> decades(-40, 16);
    std::uniform_int_distribution<long long> fourteen(10000000000000LL, 99999999999999LL);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(std::pow(10.0, decades(random)));
        // ties at the 13th digit, and the doubles either side of them
        const double tie = static_cast<double>(fourteen(random) / 10 * 10 + 5) * std::pow(10.0, decades(random) - 13);
        values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
    }
    int wrong = 0;
    for (const double v : values)
        for (const double s : {v, -v})
            for (const int precision : {12, 4, 0, 14, 16, 1, 5, 7, 8})
                if (text(s, precision, true) != text(s, precision, false) && ++wrong <= 5)
                    ADD_FAILURE() << text(s, precision, true) << " written for " << text(s, precision, false);
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace phre33
