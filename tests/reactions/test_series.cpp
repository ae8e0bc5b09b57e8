// Reaction series with the real engine and the program's own database: titration and reaction
// curves, temperature profiles, and series that cannot run.
#include "reac_fixture.h"

#include "fdat.h"
#include "phre.h"
#include "phresol.h"
#include "reacseries.h"
#include "runcomposer.h"
#include "sdata.h"
#include "textfile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const SeriesTables[] = {"t_elm_M.txt", "t_elm_G.txt", "t_ion_M.txt",
                                    "t_ion_G.txt", "t_phs_M.txt", "t_phs_G.txt"};

// A column of a series table as numbers, from row 2 on (rows 0 and 1 hold names and units).
std::vector<double> Column(const std::string& path, const std::string& name)
{
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(path, lines)) << path;
    std::vector<double> values;
    if (lines.size() < 3)
        return values;
    const std::vector<std::string> head = SplitFields(lines[0]);
    const auto col = std::find(head.begin(), head.end(), name);
    EXPECT_NE(col, head.end()) << name;
    if (col == head.end())
        return values;
    for (size_t r = 2; r < lines.size(); ++r)
        values.push_back(std::stod(SplitFields(lines[r])[col - head.begin()]));
    return values;
}

} // namespace

class SeriesTest : public ReacStart {
protected:
    SeriesSettings Settings()
    {
        PAR par;
        return ReadSeriesSettings(par);
    }
    void Curve(const char* water, const char* reactant, double max, int steps)
    {
        SetInputFile(water);
        SetVal("REAC_1", max, reactant);
        SetVal("GRAF_RMAX", max);
        SetVal("GRAF_PH", steps);
        SetVal("GRAF_REAC", steps);
        SetVal("PLOT_TEMP", 0);
    }
    void Profile(const char* water, double from, double to)
    {
        SetInputFile(water);
        PAR par;
        par.SetVal("PLOT_TEMP", 1);
        par.SetVal2("PLOT_TEMP", from);
        par.SetVal3("PLOT_TEMP", to);
    }
    void RemoveTables()
    {
        for (const char* t : SeriesTables)
            fs::remove(tmp + "/" + t);
    }
    void ExpectTables(size_t rows)
    {
        for (const char* t : SeriesTables) {
            std::vector<std::string> lines;
            ASSERT_TRUE(ReadTextLines(tmp + "/" + t, lines)) << t;
            EXPECT_EQ(lines.size(), rows + 2) << t;
        }
    }
};

// NaOH up to 20 mmol/L takes the groundwater (pH 6.9, 7.6 mmol/L carbonate) past pH 10: pH steps
// with the dosage of each step found by the engine. Each step agrees with a single run that adds
// the same amount, and the last dosage is the curve maximum.
TEST_F(SeriesTest, NaOhTitrationOfTheGroundwater)
{
    Curve("gw.sol", "NaOH", 20, 20);
    RemoveTables();
    const SeriesSettings s = Settings();
    // The lines of the engine input that list the phases, as the steps compose them.
    std::vector<std::string> phaseLines;
    PHRE::SetExecObserver([&](const std::string& text, double) {
        std::string lines;
        for (const char* option : {"\n\t-e ", "\n\t-s "})
            if (const size_t at = text.find(option); at != std::string::npos)
                lines += text.substr(at, text.find('\n', at + 1) - at);
        phaseLines.push_back(lines);
    });
    const SeriesOutcome o = RunSeries(s, {});
    PHRE::SetExecObserver({});
    ASSERT_EQ(o.result, SeriesResult::Done) << o.firstError;
    // Every step lists the same phases in the same line, the last as the first.
    ASSERT_EQ(phaseLines.size(), 23u);
    EXPECT_NE(phaseLines[2].find("CO2(g)"), std::string::npos);
    for (size_t i = 3; i < phaseLines.size(); ++i)
        EXPECT_EQ(phaseLines[i], phaseLines[2]) << "step " << i - 2;
    EXPECT_EQ(o.mode, StepMode::PhSteps);
    ASSERT_EQ(o.records.size(), 21u);
    EXPECT_EQ(o.errors, 0);
    EXPECT_EQ(o.score, 0);
    EXPECT_NEAR(o.startPh, 6.9, 0.05);
    EXPECT_GT(o.endPh, 10);
    EXPECT_NEAR(o.step, (o.endPh - o.startPh) / 20, 1e-12);

    std::unique_ptr<PHRESOL> engine = NewEngine();
    double last = -1;
    for (int i = 0; i <= 20; ++i) {
        const SOL& step = *o.records[i];
        const double ph = step.Const("pH");
        EXPECT_GT(ph, last) << i;
        last = ph;
        const double amount = step.ReacValue("NaOH", 0);
        EXPECT_EQ(step.Text(PART_REA, "NaOH"), "NaOH");
        EngineRun single;
        single.label = "single";
        single.water.file = s.inputPath;
        single.charge = "no";
        single.carbon = o.startCarbon;
        single.reaction = true;
        single.reactants[0] = RunReactant{"NaOH", amount};
        const RunOutcome r = RunEngine(*engine, single);
        ASSERT_TRUE(r.Ok()) << i << " " << r.engineError;
        EXPECT_NEAR(r.result->Const("pH"), ph, 0.002) << "step " << i << ", " << amount << " mmol/L";
    }
    EXPECT_NEAR(o.records.back()->ReacValue("NaOH", 0), 20, 0.2);
    EXPECT_NEAR(o.acceptedAmount, 20, 0.2);
    EXPECT_FALSE(StoppedEarly(s, o));

    EXPECT_EQ(Key("GRAF_TYPE"), "PH");
    EXPECT_EQ(Key("GRAF_PH_NAME"), "NaOH");
    EXPECT_NEAR(Val("GRAF_PH", 2), o.step, 1e-6);
    EXPECT_NEAR(Val("GRAF_PH", 3), o.startPh, 1e-5);
    EXPECT_NEAR(Val("GRAF_PH", 4), o.endPh, 1e-5);
    EXPECT_EQ(Val("GRAF_PH"), 20); // the number of steps stays
    EXPECT_GE(Val("RUN_TIME"), 0);
    ExpectTables(21);
    const std::vector<double> ph = Column(tmp + "/t_elm_M.txt", "pH");
    ASSERT_EQ(ph.size(), 21u);
    EXPECT_TRUE(std::is_sorted(ph.begin(), ph.end()));
    EXPECT_GT(ph.back(), 10);
    const std::vector<double> naoh = Column(tmp + "/t_elm_M.txt", "reac_NaOH");
    ASSERT_EQ(naoh.size(), 21u);
    EXPECT_NEAR(naoh.back(), 20, 0.2);
}

// Chemicals whose curve the engine steps by amount: 0 at the start, then rmax / 100000 growing by
// the same factor to rmax; the keys of the curve's kind.
TEST_F(SeriesTest, AmountStepsAndTheirKeys)
{
    struct Case {
        const char* reactant;
        double max;
        const char* engineName;
        const char* type;
        const char* nameKey;
        const char* stepKey;
    };
    const Case cases[] = {
        {"NaHCO3", 100, "NaHCO3", "REAC", "GRAF_REAC_NAME", "GRAF_REAC"}, // listed chemical
        {"Mineral_Calcite", 10, "Reac_Phas_01", "REAC", "GRAF_REAC_NAME", "GRAF_REAC"}, // pH moves < 0.5
        {"K2Cr2O7", 1, "K2Cr2O7", "PH", "GRAF_PH_NAME", "GRAF_PH"}, // amounts, drawn over the pH
    };
    for (const Case& c : cases) {
        Curve("gw.sol", c.reactant, c.max, 10);
        const SeriesSettings s = Settings();
        const SeriesOutcome o = RunSeries(s, {});
        ASSERT_EQ(o.result, SeriesResult::Done) << c.reactant << " " << o.firstError;
        EXPECT_EQ(o.mode, StepMode::AmountSteps) << c.reactant;
        EXPECT_EQ(o.engineName, c.engineName);
        ASSERT_EQ(o.records.size(), 11u) << c.reactant;
        EXPECT_EQ(o.records[0]->ReacValue(c.engineName, 0), 0) << c.reactant;
        for (int i = 1; i <= 10; ++i)
            EXPECT_NEAR(o.records[i]->ReacValue(c.engineName, 0) / (c.max / 1e5 * std::pow(1e5, i / 10.0)), 1, 1e-9)
                << c.reactant << " " << i;
        EXPECT_EQ(o.records[5]->Text(PART_REA, c.engineName), c.reactant);
        EXPECT_EQ(Key("GRAF_TYPE"), c.type) << c.reactant;
        EXPECT_EQ(Key(c.nameKey), c.reactant);
        EXPECT_NEAR(Val(c.stepKey, 2), std::log(1e5) / 10, 1e-6) << c.reactant;
        EXPECT_NEAR(Val(c.stepKey, 3), o.startPh, 1e-5);
        EXPECT_NEAR(Val(c.stepKey, 4), o.endPh, 1e-5);
    }
    EXPECT_EQ(SeriesReagentKey("Mineral_Calcite", "Reac_Phas_01"), "Calcite");
}

// Heated from 10 to 60 degrees C the groundwater keeps its own carbon in every one of 51 steps
// (closed, no minerals). With minerals, calcite reaches saturation on the way (dolomite later);
// what then precipitates takes carbonate and calcium plus magnesium in equal amounts.
TEST_F(SeriesTest, TemperatureProfileKeepsTheWatersCarbon)
{
    const double dic = 91.464 / 12.011; // mmol/L: the analysis gives 91.464 mg/L of carbonate carbon
    Profile("gw.sol", 10, 60);
    SetVal("PHASES_OFF", 1);
    RemoveTables();
    SeriesOutcome o = RunSeries(Settings(), {});
    ASSERT_EQ(o.result, SeriesResult::Done) << o.firstError;
    ASSERT_EQ(o.records.size(), 51u);
    for (int j = 0; j <= 50; ++j) {
        EXPECT_DOUBLE_EQ(o.records[j]->Const("temp"), 10 + j);
        EXPECT_NEAR(o.records[j]->Elem("C(4)", 0) / dic, 1, 0.001) << 10 + j << " degrees C";
    }
    EXPECT_EQ(Key("GRAF_TYPE"), "TEMP");
    ExpectTables(51);

    SetVal("PHASES_OFF", 0);
    o = RunSeries(Settings(), {});
    ASSERT_EQ(o.result, SeriesResult::Done) << o.firstError;
    const SOL& first = *o.records[0];
    for (int j = 0; j <= 50; ++j) {
        const SOL& r = *o.records[j];
        const double lostC = dic - r.Elem("C(4)", 0);
        const double lostMetals = first.Elem("Ca", 0) - r.Elem("Ca", 0) + first.Elem("Mg", 0) - r.Elem("Mg", 0);
        if (r.PhaseSI("Calcite") < -0.001)
            EXPECT_NEAR(lostC / dic, 0, 0.001) << 10 + j;
        else
            EXPECT_NEAR(lostMetals, lostC, 0.01 * lostC + 1e-4) << 10 + j;
    }
    EXPECT_GE(o.records.back()->PhaseSI("Calcite"), -0.001); // saturated at 60 degrees C
}

// Pure water follows the ion product of water: neutral pH 7.47 at 0, 7.00 at 25 and 6.63 at
// 50 degrees C (pKw 14.94, 14.00, 13.26).
TEST_F(SeriesTest, TemperatureProfileOfPureWater)
{
    Profile("H2O.sol", 0, 50);
    const SeriesOutcome o = RunSeries(Settings(), {});
    ASSERT_EQ(o.result, SeriesResult::Done) << o.firstError;
    ASSERT_EQ(o.records.size(), 51u);
    EXPECT_NEAR(o.records[0]->Const("pH"), 7.47, 0.02);
    EXPECT_NEAR(o.records[25]->Const("pH"), 7.00, 0.02);
    EXPECT_NEAR(o.records[50]->Const("pH"), 6.63, 0.02);
}

// A pe of 20 held with oxygen cannot be reached: every step of a profile fails and the profile is
// abandoned after seven, with nothing written; a curve fails already in its initial check.
TEST_F(SeriesTest, SeriesThatCannotBeSolved)
{
    SetVal("IS_PE_FIX", 1);
    SetVal("PE_FIX", 20, "O2");
    Profile("gw.sol", 10, 60);
    RemoveTables();
    SetVal("GRAF_TYPE", 0, "none");
    std::vector<int> steps;
    SeriesOutcome o = RunSeries(Settings(), [&](int step, int) { steps.push_back(step); });
    EXPECT_EQ(o.result, SeriesResult::Abandoned);
    EXPECT_EQ(o.errors, SeriesErrorLimit);
    EXPECT_NE(o.firstError.find("Fix_e"), std::string::npos) << o.firstError;
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(o.records.empty());
    EXPECT_EQ(Key("GRAF_TYPE"), "none");
    for (const char* t : SeriesTables)
        EXPECT_FALSE(fs::exists(tmp + "/" + t)) << t;

    Curve("gw.sol", "NaOH", 20, 20);
    o = RunSeries(Settings(), {});
    EXPECT_EQ(o.result, SeriesResult::InitialCheckFailed);
    EXPECT_EQ(Key("GRAF_TYPE"), "none");
}

TEST_F(SeriesTest, CurveMaximumNotAboveZeroRunsNothing)
{
    Curve("gw.sol", "NaOH", 0, 20);
    int calls = 0;
    const SeriesOutcome o = RunSeries(Settings(), [&](int, int) { ++calls; });
    EXPECT_EQ(o.result, SeriesResult::BadCurveMaximum);
    EXPECT_EQ(calls, 0);
}

// The redox-buffer species are part of every run of a series; the setting comes back afterwards.
TEST_F(SeriesTest, RedoxBufferDuringTheSeriesOnly)
{
    Curve("gw.sol", "HCl", 1, 10);
    SetVal("REDOX_BUF", 0);
    SetRedoxBufferSwitch(false);
    bool during = true;
    const SeriesOutcome o = RunSeries(Settings(), [&](int, int) { during = during && PHRE::RedoxBuffer; });
    EXPECT_EQ(o.result, SeriesResult::Done) << o.firstError;
    EXPECT_TRUE(during);
    EXPECT_FALSE(PHRE::RedoxBuffer);
}

// Each step is judged by its own run: a pe of 11.7 held with oxygen lies beyond the stability of water
// at the hottest steps of a profile from 60 down to 10 degrees C (the pe where oxygen reaches 1 atm falls
// with temperature: 20.78 - pH at 25, 11.5 at 60 degrees C at this water's pH of 6.7); the cooler steps
// after them are solved and hold that pe.
TEST_F(SeriesTest, FailedStepsDoNotMarkTheStepsAfterThem)
{
    SetVal("IS_PE_FIX", 1);
    SetVal("PE_FIX", 11.7, "O2");
    Profile("gw.sol", 60, 10);
    const SeriesOutcome o = RunSeries(Settings(), {});
    ASSERT_EQ(o.result, SeriesResult::Done) << o.firstError;
    EXPECT_GE(o.errors, 1);
    EXPECT_EQ(o.records[0]->name, "no_convergence");
    int failed = 0;
    for (int j = 0; j <= 50; ++j) {
        const SOL& r = *o.records[j];
        if (r.name == "no_convergence") {
            ++failed;
            EXPECT_GT(60 - j, 50) << "a cool step failed";
            continue;
        }
        EXPECT_NEAR(r.Const("pE"), 11.7, 1e-6) << 60 - j;
        EXPECT_DOUBLE_EQ(r.Const("temp"), 60 - j);
    }
    EXPECT_EQ(failed, o.errors);
}
