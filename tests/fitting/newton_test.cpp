// The Newton step on a peak's position, area and FWHM, the choice of how its trials are scored,
// and Newton's method on one parameter or one peak.
#include "fitting/newton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "fit_fixture.h"
#include "fitting/fitregion.h"
#include "fitting/optimise.h"
#include "fitting/paths.h"
#include "model/numtext.h"

using namespace fittest;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr int StepOrder[] = {6, 5, 4, 3, 2, 1, -1, -2, -3, -4, -5, -6};

using FittingNewton = FitTest;
using FittingPaths = FitTest;

// The chi-square is quadratic in the area (the curve is linear in it), so the finite differences
// are exact and one step lands on the least-squares area.
TEST_F(FittingNewton, AreaStepLandsOnTheMinimumOfAQuadratic) {
    spectrum(0, {{285, 1000, 1.5f}});
    Peak& p = peak(0, 1, {285, 600, 1.5f});
    settle();
    const float height = p.Height;
    Flag improved = 5;
    NewtonStepArea(model, 1, 30, improved);
    EXPECT_EQ(improved, True);
    EXPECT_NEAR(p.Area, 1000, 0.5);
    EXPECT_EQ(p.Height, height);  // the old height stays until the fit ends
    EXPECT_EQ(model.SavedPeak.Area, 600.0f);
    // the fast path ends with the region recomputed and shown
    EXPECT_EQ(model.Regions[0].Chi2, freshChi2());
    EXPECT_LT(model.Regions[0].Chi2, 1e-3);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"chi(0)=" + numtext::BlankText(model.Regions[0].Chi2),
                                                        "SumCS=" + numtext::BlankText(model.SumChi2)}));
}

// The step recomputed here from the scores the region path showed: the seven-point first
// difference, and that difference applied twice for the second.
TEST_F(FittingNewton, StepIsTheZeroOfTheDifferencesOfTheThirteenScores) {
    spectrum(0, {{285, 1000, 1.5f}});
    Peak& p = peak(0, 1, {284.7f, 1000, 1.5f});
    follower(TieParam::Position, 0, 2, 1);
    settle();
    const float P0 = p.Position, d = 0.05f;
    std::map<int, double> F{{0, model.Regions[0].Chi2}};
    Flag improved = False;
    const auto seen = trials(TieParam::Position, 1, [&] { NewtonStepPosition(model, 1, d, improved); });
    ASSERT_EQ(seen.size(), 13u);  // twelve trials and the new value
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(seen[i].value, static_cast<float>(P0 + StepOrder[i] * static_cast<double>(d))) << i;
        F[StepOrder[i]] = seen[i].score;
    }
    const double w[] = {-1, 9, -45, 0, 45, -9, 1};  // offsets -3 to +3, over 60 d
    double D1 = 0, D2 = 0;
    for (int i = 0; i < 7; ++i) {
        D1 += w[i] * F[i - 3];
        for (int j = 0; j < 7; ++j) D2 += w[i] * w[j] * F[(i - 3) + (j - 3)];
    }
    D1 /= 60.0 * d;
    D2 = static_cast<float>(D2 / (3600.0 * d * d));
    const float expected = static_cast<float>(P0 - D1 / D2);
    EXPECT_NEAR(p.Position, expected, 2e-5);
    EXPECT_EQ(seen[12].value, p.Position);
    EXPECT_EQ(improved, True);
    EXPECT_NEAR(p.Position, 285, 0.02);
    EXPECT_EQ(model.Peaks[2].Position, p.Position);
}

TEST_F(FittingNewton, SearchLimitsClipTheNewValue) {
    const struct {
        const char* what;
        bool rangeOn;
        float low, high;
    } cases[] = {
        {"no limits: the step goes past 285", false, 0, 0},
        {"limits 284 to 285", true, 284, 285},
        {"Low above High gives High", true, 290, 285.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        spectrum(0, {{285.6f, 1000, 2}});
        Peak& p = peak(0, 1, {284.9f, 1000, 2});
        if (c.rangeOn) limits(TieParam::Position, 1, c.low, c.high);
        settle();
        Flag improved = False;
        NewtonStepPosition(model, 1, 0.05f, improved);
        EXPECT_EQ(improved, True);
        if (c.rangeOn) {
            EXPECT_EQ(p.Position, c.high);
        } else {
            EXPECT_GT(p.Position, 285.3f);
        }
    }
}

TEST_F(FittingNewton, AreaNeverEndsBelowOneTenth) {
    const struct {
        const char* what;
        float truth;
        bool rangeOn;
        float low, high;
    } cases[] = {
        {"a minimum at -300", -300, false, 0, 0},
        {"a minimum at 0.05 inside limits from 0", 0.05f, true, 0, 1000},
        {"the floor wins over High", -300, true, -1000, -500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        spectrum(0, {{285, c.truth, 1.5f}}, 1000);
        Peak& p = peak(0, 1, {285, 200, 1.5f});
        if (c.rangeOn) limits(TieParam::Area, 1, c.low, c.high);
        settle();
        Flag improved = False;
        NewtonStepArea(model, 1, 10, improved);
        EXPECT_EQ(p.Area, 0.1f);
        EXPECT_EQ(improved, True);
    }
}

TEST_F(FittingNewton, TiedParameterIsLeftAlone) {
    spectrum(0, {{285, 1000, 1.5f}});
    peak(0, 1, {284.7f, 900, 1.4f});
    peak(0, 2, {285.5f, 300, 1.2f});
    for (TieParam param : {TieParam::Position, TieParam::Area, TieParam::FWHM}) tie(param, 2, 1, 0, 0.5f);
    settle();
    const Peak before = model.Peaks[2];
    model.SavedPeak.PeakName = "untouched";
    for (auto step : {NewtonStepPosition, NewtonStepArea, NewtonStepFWHM}) {
        Flag improved = 7;
        step(model, 2, 0.05f, improved);
        EXPECT_EQ(improved, 7);
    }
    EXPECT_EQ(model.Peaks[2].Position, before.Position);
    EXPECT_EQ(model.Peaks[2].Area, before.Area);
    EXPECT_EQ(model.Peaks[2].FWHM, before.FWHM);
    EXPECT_EQ(model.SavedPeak.PeakName, "untouched");
    EXPECT_TRUE(display.calls.empty());
}

// A peak far outside the window adds nothing anywhere: all scores equal, no second difference.
TEST_F(FittingNewton, ParameterWithoutEffectIsPutBack) {
    spectrum(0, {{285, 1000, 1.5f}});
    Peak& p = peak(0, 1, {1000, 1000, 1.5f});
    settle();
    Flag improved = True;
    NewtonStepPosition(model, 1, 0.05f, improved);
    EXPECT_EQ(improved, False);
    EXPECT_EQ(p.Position, 1000.0f);
    EXPECT_EQ(display.calls.size(), 2u);  // the fast path still ends with the region shown

    // on the region path the start value is stored, propagated and recomputed
    follower(TieParam::Position, 0, 2, 1);
    settle();
    improved = True;
    const auto seen = trials(TieParam::Position, 1, [&] { NewtonStepPosition(model, 1, 0.05f, improved); });
    EXPECT_EQ(improved, False);
    ASSERT_EQ(seen.size(), 13u);  // the trials, then the start value back
    EXPECT_EQ(seen.back().value, 1000.0f);
    EXPECT_EQ(model.Peaks[2].Position, 1000.0f);
}

// A step clipped back onto its start scores exactly the start's chi-square: it counts as kept.
TEST_F(FittingNewton, EqualScoreCountsAsImproved) {
    for (bool regionPath : {false, true}) {
        SCOPED_TRACE(regionPath ? "region path" : "fast path");
        fresh();
        spectrum(0, {{285, 1000, 1.5f}});
        Peak& p = peak(0, 1, {284.7f, 1000, 1.5f});
        if (regionPath) follower(TieParam::Position, 0, 2, 1);
        limits(TieParam::Position, 1, 284.7f, 284.7f);
        settle();
        const float before = model.Regions[0].Chi2;
        Flag improved = False;
        NewtonStepPosition(model, 1, 0.05f, improved);
        EXPECT_EQ(improved, True);
        EXPECT_EQ(p.Position, 284.7f);
        EXPECT_EQ(model.Regions[0].Chi2, before);
    }
}

// Far beyond the inflection of the chi-square the step heads for its maximum and is refused.
TEST_F(FittingNewton, RefusedStepOnTheRegionPathRestoresAndRecomputes) {
    spectrum(0, {{285, 1000, 1.5f}});
    Peak& p = peak(0, 1, {286.6f, 1000, 1.5f});
    follower(TieParam::Position, 0, 2, 1);
    settle();
    const float before = model.Regions[0].Chi2;
    Flag improved = True;
    const auto seen = trials(TieParam::Position, 1, [&] { NewtonStepPosition(model, 1, 0.05f, improved); });
    EXPECT_EQ(improved, False);
    ASSERT_EQ(seen.size(), 14u);  // trials, the refused value, the start value back
    EXPECT_GT(seen[12].score, before);
    EXPECT_EQ(seen[13].value, 286.6f);
    EXPECT_EQ(p.Position, 286.6f);
    EXPECT_EQ(model.Peaks[2].Position, 286.6f);
    EXPECT_EQ(model.Regions[0].Chi2, before);
    EXPECT_EQ(model.Regions[0].Chi2, freshChi2());
}

TEST_F(FittingNewton, NoStepForADeltaOrStartThatCannotBeUsed) {
    auto start = [&](bool regionPath) -> Peak& {
        fresh();
        spectrum(0, {{285, 1000, 1.5f}});
        Peak& p = peak(0, 1, {284.7f, 1000, 1.5f});
        if (regionPath) follower(TieParam::Position, 0, 2, 1);
        settle();
        return p;
    };
    for (bool regionPath : {false, true}) {
        for (float delta : {0.0f, NaN, Inf, -Inf}) {
            SCOPED_TRACE(testing::Message() << delta << (regionPath ? " region path" : " fast path"));
            Peak& p = start(regionPath);
            Flag improved = True;
            NewtonStepPosition(model, 1, delta, improved);
            EXPECT_EQ(improved, False);
            EXPECT_EQ(p.Position, 284.7f);
            if (regionPath) {
                EXPECT_TRUE(display.calls.empty());  // not one trial
            } else {
                // the fast path's closing recomputation, and nothing else
                EXPECT_EQ(display.calls.size(), 2u);
                EXPECT_EQ(countPrefix("chi(0)="), 1);
            }
        }
    }

    // a start whose curve leaves the float range has no score on the fast path
    Peak& p = start(false);
    p.Area = 3e38f;
    p.FWHM = 1e-6f;
    p.Position = 285;
    Flag improved = True;
    NewtonStepArea(model, 1, 1e36f, improved);
    EXPECT_EQ(improved, False);
    EXPECT_EQ(p.Area, 3e38f);
    EXPECT_EQ(display.calls.size(), 2u);

    // a stored region score that is not finite: no trial at all on the region path
    Peak& q = start(true);
    model.Regions[0].Chi2 = Inf;
    improved = True;
    NewtonStepPosition(model, 1, 0.05f, improved);
    EXPECT_EQ(improved, False);
    EXPECT_EQ(q.Position, 284.7f);
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(FittingNewton, TrialsOrResultsThatCannotBeScoredAreRefused) {
    const struct {
        const char* what;
        TieParam param;
        float start, delta;
        bool rangeOn;
        float low, high;
        bool regionPath;  // where the trials can be seen
    } cases[] = {
        {"a width whose lowest trial would not be above 0", TieParam::FWHM, 0.5f, 0.1f, false, 0, 0, true},
        {"the same with a negative delta", TieParam::FWHM, 0.5f, -0.1f, false, 0, 0, true},
        {"a new width of 0", TieParam::FWHM, 1.2f, 0.05f, true, -5, 0, true},
        {"a new width below 0", TieParam::FWHM, 1.2f, 0.05f, true, -5, -1, true},
        {"a new area whose curve leaves the float range", TieParam::Area, 800, 10, true, 3e38f, 3e38f, false},
        {"area trials beyond the float range", TieParam::Area, 800, 1e38f, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        spectrum(0, {{285, 1000, 1.5f}});
        Peak& p = peak(0, 1, {285, 1000, 0.5f});
        (c.param == TieParam::FWHM ? p.FWHM : p.Area) = c.start;
        if (c.regionPath) follower(c.param, 0, 2, 1);
        if (c.rangeOn) limits(c.param, 1, c.low, c.high);
        settle();
        const float chi = model.Regions[0].Chi2;
        Flag improved = True;
        const auto seen = trials(c.param, 1, [&] { NewtonStep(model, c.param, 1, c.delta, improved); });
        EXPECT_EQ(improved, False);
        EXPECT_EQ(ValueOf(p, c.param), c.start);
        EXPECT_EQ(model.Regions[0].Chi2, chi);
        if (c.regionPath && c.start - 6 * std::fabs(c.delta) <= 0) {
            EXPECT_TRUE(seen.empty());  // not one trial
        } else if (c.regionPath) {
            ASSERT_EQ(seen.size(), 13u);  // the trials; the width is put back unscored
            EXPECT_EQ(seen.back().value, c.start);
        }
    }
}

TEST_F(FittingNewton, AnOverflowOnTheRegionPathIsNoScore) {
    // The recomputation keeps the old curve where the new one leaves the float range; the step
    // must not take the score made with it for the new value's.
    // The last trial (1060 - 6 x 10) is the true area, so the curve left behind scores best.
    spectrum(0, {{285, 1000, 1.5f}});
    Peak& p = peak(0, 1, {285, 1060, 1.5f});
    follower(TieParam::Area, 0, 2, 1);
    limits(TieParam::Area, 1, 3e38f, 3e38f);
    settle();
    const float chi = model.Regions[0].Chi2;
    Flag improved = True;
    NewtonStep(model, TieParam::Area, 1, 10, improved);
    EXPECT_EQ(improved, False);
    EXPECT_EQ(p.Area, 1060.0f);
    EXPECT_EQ(model.Regions[0].Chi2, chi);
    EXPECT_TRUE(model.Run.EvaluationComplete);
}

TEST_F(FittingPaths, NoDependantsScoresThePeakAlone) {
    spectrum(0, {{285, 1000, 1.5f}});
    peak(0, 1, {284.7f, 1000, 1.5f});
    peak(0, 2, {287, 300, 1.5f});
    TieBlock(model, TieParam::Position, 2).RefPeak = 1;  // named, but p has no dependants flag
    settle();
    Flag improved = False;
    NewtonStepPosition(model, 1, 0.05f, improved);
    EXPECT_EQ(improved, True);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"chi(0)=" + numtext::BlankText(model.Regions[0].Chi2),
                                                        "SumCS=" + numtext::BlankText(model.SumChi2)}));
}

TEST_F(FittingPaths, DependantInTheRegionShowsEveryTrial) {
    spectrum(0, {{285, 1000, 1.5f}});
    spectrum(3, {{285, 500, 1.5f}});
    peak(0, 1, {284.7f, 1000, 1.5f});
    peak(0, 2, {286, 200, 1.5f});
    tie(TieParam::Position, 2, 1, 0, 1.3f);
    peak(3, 5, {285, 500, 1.5f});  // another region, naming nobody
    settle();
    Flag improved = False;
    const auto seen = trials(TieParam::Position, 1, [&] { NewtonStepPosition(model, 1, 0.05f, improved); });
    ASSERT_EQ(seen.size(), 13u);
    ASSERT_EQ(display.calls.size(), 26u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(display.calls[2 * i], "chi(0)=" + numtext::BlankText(seen[i].score)) << i;
        EXPECT_EQ(display.calls[2 * i + 1].rfind("SumCS=", 0), 0u);
    }
    EXPECT_EQ(model.Peaks[2].Position, static_cast<float>(model.Peaks[1].Position + 1.3));
}

// A peak of another region that names p as its reference, even with its tie switched off,
// makes every region part of the score; no box changes until the new value is known.
TEST_F(FittingPaths, ReferenceFromAnotherRegionRecomputesAllRegionsQuietly) {
    spectrum(0, {{285, 1000, 1.5f}});
    spectrum(1, {{285, 700, 1.5f}});
    spectrum(2, {{285, 700, 1.5f}}).HasBackground = False;
    peak(0, 1, {285, 600, 1.5f});
    follower(TieParam::Area, 0, 2, 1);
    peak(1, 3, {285, 700, 1.5f});
    TieBlock(model, TieParam::Area, 3).RefPeak = 1;
    settle();
    Flag improved = False;
    NewtonStepArea(model, 1, 30, improved);
    EXPECT_EQ(improved, True);
    EXPECT_NEAR(model.Peaks[1].Area, 1000, 0.5);
    EXPECT_EQ(model.Peaks[3].Area, 700.0f);  // its tie is off
    EXPECT_EQ(display.calls, (std::vector<std::string>{"chi(0)=" + numtext::BlankText(model.Regions[0].Chi2),
                                                        "chi(1)=" + numtext::BlankText(model.Regions[1].Chi2),
                                                        "SumCS=" + numtext::PlainText(model.SumChi2)}));
}

TEST_F(FittingPaths, RuleCases) {
    spectrum(0, {{285, 1000, 1.5f}});
    spectrum(1, {{285, 1000, 1.5f}});
    peak(0, 1, {285, 1000, 1.5f});
    peak(0, 2, {285, 1000, 1.5f});
    peak(1, 3, {285, 1000, 1.5f});
    ParamConstraint& own = TieBlock(model, TieParam::FWHM, 1);
    ParamConstraint& there = TieBlock(model, TieParam::FWHM, 3);
    ParamConstraint& here = TieBlock(model, TieParam::FWHM, 2);
    const struct {
        const char* what;
        Flag linked, hasDependants;
        int hereRef, thereRef;
        Flag thereInUse;
        std::optional<Path> path;
    } cases[] = {
        {"tied", True, True, 1, 1, True, std::nullopt},
        {"no dependants", False, False, 1, 1, True, Path::Fast},
        {"named in its own region only", False, True, 1, 9, True, Path::Region},
        {"named in another region", False, True, 9, 1, True, Path::AllRegions},
        {"named by a free slot of another region", False, True, 1, 1, False, Path::Region},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        own.Linked = c.linked;
        own.HasDependants = c.hasDependants;
        here.RefPeak = static_cast<std::int16_t>(c.hereRef);
        there.RefPeak = static_cast<std::int16_t>(c.thereRef);
        model.Peaks[3].InUse = c.thereInUse;
        EXPECT_EQ(ChoosePath(model, TieParam::FWHM, 1), c.path);
    }
}

// Steps at one level while they improve, with the delta of the level's start; a step that does
// not improve ends the level without a redraw.
TEST_F(FittingNewton, OptimiseStepsWhileImproving) {
    spectrum(0, {{285, 1000, 1.5f}});
    Peak& p = peak(0, 1, {285, 600, 1.5f});
    follower(TieParam::Area, 0, 2, 1);
    settle();
    model.Options.NewtonTrials = 4;
    model.Options.AreaNewton[0] = newton(0.05f);
    std::vector<double> firstOffsets;  // each step's first trial: 6 deltas above its start
    float saved = -1;
    display.onSumCS = [&] {
        if (model.SavedPeak.Area != saved || firstOffsets.empty()) {
            saved = model.SavedPeak.Area;
            firstOffsets.push_back(static_cast<double>(p.Area) - saved);
        }
    };
    NewtonOptimiseArea(model, 1);
    display.onSumCS = nullptr;
    EXPECT_NEAR(p.Area, 1000, 0.5);
    ASSERT_GE(firstOffsets.size(), 2u);
    for (double off : firstOffsets) EXPECT_NEAR(off, 6 * 30.0, 1e-3);  // 0.05 of 600, not of 1000
    EXPECT_EQ(count("yield"), 2 * count("show SpecForm"));  // each redraw and its yield

    // a stop after the first improving step ends the level there, and the levels after it
    p.Area = 600;
    settle();
    model.Options.AreaNewton[1] = newton(0.01f);
    display.onYield = [&] { model.Run.StopFitting = True; };
    NewtonOptimiseArea(model, 1);
    EXPECT_NEAR(p.Area, 1000, 0.5);
    EXPECT_EQ(count("show SpecForm"), 1);
    model.Run.StopFitting = False;
    display.onYield = nullptr;

    // a step that does not improve: one step, no redraw
    fresh();
    spectrum(0, {{285, 1000, 1.5f}});
    peak(0, 1, {1000, 1000, 1.5f});
    settle();
    model.Options.PosNewton[0] = newton(0.05f);
    model.Options.PosNewton[1] = newton(0.02f);
    NewtonOptimisePosition(model, 1);
    EXPECT_EQ(display.calls.size(), 2 * 2u);  // one step per level, each ending with the boxes
    EXPECT_EQ(count("yield"), 0);

    // fixed: nothing; tied: one call per level that changes nothing
    model.Peaks[1].Position = 284.7f;
    model.Peaks[1].PositionFixed = 1;
    display.clear();
    NewtonOptimisePosition(model, 1);
    EXPECT_TRUE(display.calls.empty());
    model.Peaks[1].PositionFixed = 0;
    peak(0, 2, {285, 500, 1.5f});
    tie(TieParam::Position, 1, 2);
    NewtonOptimisePosition(model, 1);
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(model.Peaks[1].Position, 285.0f);
}

// An options file is read as stored: a level whose delta is not finite and above 0 takes no
// step, in a one-parameter, a one-peak or a region fit.
TEST_F(FittingNewton, ALevelWithoutAUsableDeltaIsSkipped) {
    for (float delta : {-0.05f, NaN, Inf, -Inf}) {
        SCOPED_TRACE(delta);
        fresh();
        spectrum(0, {{285, 1000, 1.5f}});
        Peak& p = peak(0, 1, {285.2f, 600, 1.5f});
        p.GLFixed = 1;
        settle();
        model.Options.NewtonTrials = 3;
        model.Options.UseNewtonMethod = 1;
        model.Options.AreaNewton[0] = {True, delta};
        model.Options.PosNewton[0] = {True, delta};
        model.Options.FWHMNewton[0] = {True, delta};
        display.clear();
        NewtonOptimiseArea(model, 1);
        NewtonOptimisePosition(model, 1);
        EXPECT_TRUE(display.calls.empty());
        NewtonOptimisePeak(model, 1);
        FitRegion(model);
        EXPECT_EQ(p.Area, 600.0f);
        EXPECT_EQ(p.Position, 285.2f);
    }
}

// Without a Newton level in use, each trial still searches a free per cent Lorentzian once per
// level, and redraws at its end.
TEST_F(FittingNewton, OptimisePeakSearchesThePerCentLorentzianAtEveryLevel) {
    spectrum(0, {{285, 1000, 1.5f, 40}});
    peak(0, 1, {285, 1000, 1.5f, 0});
    settle();
    model.Options.NewtonTrials = 2;
    NewtonOptimisePeak(model, 1);
    EXPECT_EQ(model.Peaks[1].GL, 40);
    EXPECT_EQ(count("show SpecForm"), 2 * (4 + 1));
    EXPECT_EQ(count("yield"), 2 * (4 * (3 + 2 + 1) + 1));  // a yield after each parameter

    // a stop at the first yield ends the levels; the trial's redraw still comes
    display.clear();
    display.onYield = [&] { model.Run.StopFitting = True; };
    NewtonOptimisePeak(model, 1);
    EXPECT_EQ(count("show SpecForm"), 1);
    EXPECT_EQ(count("yield"), 2);

    model.Options.NewtonTrials = 0;
    model.Run.StopFitting = False;
    display.clear();
    NewtonOptimisePeak(model, 1);
    EXPECT_TRUE(display.calls.empty());
}

// The deltas of the steps taken are read off the region path's trials: each step starts with
// saved + 6 delta, then saved + 5 delta.
TEST_F(FittingNewton, FWHMClosingPassesRunAfterAStop) {
    spectrum(0, {{285, 1000, 1.5f}});
    peak(0, 1, {285, 1000, 1.2f});
    follower(TieParam::FWHM, 0, 2, 1);
    settle();
    model.Options.NewtonTrials = 1;
    model.Options.FWHMNewton[0] = newton(0.1f);
    model.Options.FWHMNewton[1] = newton(0.1f);  // a level the stop must cut off
    std::vector<double> offsets;  // trial value minus the step's start value
    display.onSumCS = [&] {
        offsets.push_back(static_cast<double>(model.Peaks[1].FWHM) - model.SavedPeak.FWHM);
    };
    // the stop comes at the redraw after the first level's improving step
    display.onYield = [&] { model.Run.StopFitting = True; };
    NewtonOptimiseFWHM(model, 1);
    display.onSumCS = nullptr;
    std::vector<double> deltas;
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
        const double a = offsets[i] / 6, b = offsets[i + 1] / 5;
        if (a > 0 && std::fabs(a - b) < 1e-6) deltas.push_back(a);
    }
    ASSERT_EQ(deltas.size(), 3u);
    EXPECT_NEAR(deltas[0], 0.1, 1e-6);
    EXPECT_NEAR(deltas[1], 0.05, 1e-6);
    EXPECT_NEAR(deltas[2], 0.02, 1e-6);
    EXPECT_NEAR(model.Peaks[1].FWHM, 1.5, 0.01);
    EXPECT_EQ(model.Peaks[2].FWHM, model.Peaks[1].FWHM);

    // no trials: neither levels nor passes
    model.Options.NewtonTrials = 0;
    model.Peaks[1].FWHM = 1.2f;
    display.clear();
    NewtonOptimiseFWHM(model, 1);
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(model.Peaks[1].FWHM, 1.2f);
}

}  // namespace
