// The computations of a reaction series without the engine: stepping mode, step amounts, the
// temperatures of a profile and the judge of the steps.
#include "reacseries.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ReacSeries, StepModeByPhChangeAndChemical)
{
    struct Case {
        double startPh, endPh;
        bool openCo2;
        const char* reagent;
        StepMode mode;
    };
    const Case cases[] = {
        {7.0, 2.0, false, "HCl", StepMode::PhSteps},       // HCl moves the pH and is no listed chemical
        {7.0, 8.3, false, "NaHCO3", StepMode::AmountSteps}, // listed: amounts whatever the pH does
        {7.0, 10.0, false, "K2Cr2O7", StepMode::AmountSteps},
        {7.0, 7.45, false, "NaOH", StepMode::AmountSteps},  // below 0.5
        {7.0, 6.3, true, "HCl", StepMode::AmountSteps},     // below 0.9 with the open CO2 system
        {7.0, 6.3, false, "HCl", StepMode::PhSteps},
        {7.0, 12.0, false, "Ca(OH)2", StepMode::AmountSteps},
        {7.0, 12.0, false, "Calcite", StepMode::PhSteps},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStepMode(c.startPh, c.endPh, c.openCo2, c.reagent), c.mode) << c.reagent;
    EXPECT_TRUE(KeepsPhAxis("K2Cr2O7"));
    EXPECT_FALSE(KeepsPhAxis("NaHCO3"));
    EXPECT_FALSE(NeedsAmountStepping("nahco3")); // the formulas match exactly
}

// 50 amount steps up to 500 mmol/L: 0.005 * 100000^(i/50), and 0 at i = 0.
TEST(ReacSeries, AmountStepsGrowLogarithmically)
{
    EXPECT_EQ(SeriesAmount(0, 50, 500), 0);
    for (int i : {1, 10, 25, 49, 50})
        EXPECT_NEAR(SeriesAmount(i, 50, 500) / (0.005 * std::pow(100000.0, i / 50.0)), 1, 1e-12) << i;
    EXPECT_NEAR(SeriesAmount(50, 50, 500), 500, 1e-9);
    EXPECT_NEAR(SeriesStep(StepMode::AmountSteps, 50, 7, 9, 500), std::log(100000.0) / 50, 1e-12);
    EXPECT_NEAR(SeriesStep(StepMode::PhSteps, 50, 7.0, 2.0, 500), -0.1, 1e-12);
    EXPECT_EQ(SeriesStep(StepMode::PhSteps, 0, 7.0, 2.0, 500), 0);
}

TEST(ReacSeries, ProfileTemperatures)
{
    const std::vector<double> up = ProfileTemperatures(10, 60);
    ASSERT_EQ(up.size(), 51u);
    EXPECT_EQ(up.front(), 10);
    EXPECT_EQ(up[1], 11);
    EXPECT_EQ(up.back(), 60);
    const std::vector<double> down = ProfileTemperatures(60, 10);
    ASSERT_EQ(down.size(), 51u);
    EXPECT_EQ(down[1], 59);
    EXPECT_EQ(down.back(), 10);
    const std::vector<double> part = ProfileTemperatures(10, 25.5);
    ASSERT_EQ(part.size(), 16u);
    EXPECT_EQ(part.back(), 25);
    EXPECT_EQ(ProfileTemperatures(20, 20).size(), 1u);
}

TEST(ReacSeries, ProgressBarGrowsAndEndsFull)
{
    EXPECT_EQ(ProgressWidth(0, 100, 363), 0);
    EXPECT_EQ(ProgressWidth(4, 100, 363), 12);
    EXPECT_EQ(ProgressWidth(96, 100, 363), 288);
    EXPECT_EQ(ProgressWidth(100, 100, 363), 363);
    EXPECT_EQ(ProgressWidth(3, 0, 363), 363);
}

// Each rule of the judge on a step that follows accepted steps of 1, 2 and 4 mmol/L (pe 4).
TEST(ReacSeries, JudgeScoresEachKindOfStep)
{
    struct Case {
        const char* what;
        int engineResult;
        double amount, pe;
        bool o2;
        double score;
    };
    const Case cases[] = {
        {"accepted", 0, 8, 4.1, false, 0},
        {"engine failure", 3, 8, 4, false, 1},
        {"beyond 1.1 times the maximum", 0, 110, 4, false, 1},
        {"negative", 0, -1e-9, 4, false, 1},
        {"did not move", 0, 4, 4, false, 1},
        {"jump", 0, 4 + 12 * 4 + 0.1, 4, false, 1},
        {"pe turned its sign", 0, 8, -3, false, 0.5},
        {"pe of oxygen", 0, 8, -3, true, 0},
    };
    for (const Case& c : cases) {
        StepJudge judge(100, c.o2);
        ASSERT_EQ(judge.Score(0, 0, 0, 4), 0);
        ASSERT_EQ(judge.Score(1, 0, 1, 4), 0);
        ASSERT_EQ(judge.Score(2, 0, 2, 4), 0);
        ASSERT_EQ(judge.Score(3, 0, 4, 4), 0);
        EXPECT_EQ(judge.Score(4, c.engineResult, c.amount, c.pe), c.score) << c.what;
        EXPECT_EQ(judge.AcceptedAmount(), c.score == 0 ? c.amount : 4) << c.what;
        EXPECT_EQ(judge.AcceptedStep(), c.score == 0 ? 4 : 3) << c.what;
    }
}

TEST(ReacSeries, JudgeAtTheStartOfACurve)
{
    StepJudge judge(500, false);
    EXPECT_EQ(judge.Score(0, 0, 0, 4), 0); // nothing dosed yet is accepted
    EXPECT_EQ(judge.Score(1, 0, 0.5, -4), 0); // no pe trend before two accepted steps
    EXPECT_EQ(judge.Score(2, 0, 0.5, -4), 1); // did not move
    EXPECT_EQ(judge.Score(3, 0, 0, -4), 1);   // nothing dosed after the start
    EXPECT_EQ(judge.AcceptedAmount(), 0.5);
}

// The early-stop note is about the last accepted step: a step that the engine solved but the judge
// rejected does not count.
TEST(ReacSeries, StoppedEarlyByTheLastAcceptedStep)
{
    SeriesSettings s;
    s.curveMax = 2000;
    SeriesOutcome o;
    o.reachedAmount = 2000;
    o.acceptedAmount = 347.679;
    EXPECT_TRUE(StoppedEarly(s, o));
    o.acceptedAmount = 1999.95;
    EXPECT_FALSE(StoppedEarly(s, o));
    o.acceptedAmount = 1999.85;
    EXPECT_TRUE(StoppedEarly(s, o));
    o.profile = true;
    o.acceptedAmount = 0;
    EXPECT_FALSE(StoppedEarly(s, o));
}
