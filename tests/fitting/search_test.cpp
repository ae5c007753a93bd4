// The search method: the trial values each scan tries, the levels and their best score, the
// one-parameter searches around them, and SearchPeak with its tolerance stop.
#include "fitting/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fit_fixture.h"
#include "fitting/optimise.h"
#include "model/numtext.h"

using namespace fittest;

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class FittingScan : public FitTest {
protected:
    // One line at 285 eV; slot 1 searched, on the region path when `regionPath` (an idle
    // follower in slot 2 shows every trial).
    Peak& searched(const Line& truth, const Line& start, TieParam param, bool regionPath) {
        spectrum(0, {truth});
        Peak& p = peak(0, 1, start);
        if (regionPath) follower(param, 0, 2, 1);
        settle();
        return p;
    }

    // The area of a Gaussian of that height and width 1.5 eV, one count to the height unit.
    static float areaOfHeight(float h) { return h * 1.5f * GLSumAreaFactor(0, 0, 0); }
    float heightOf(const Peak& p) { return AreaToHeight(model, p.Area, p.FWHM, p.GL, 1, 0, 0); }

    // The trials of one search of `param` of slot 1, without the closing recomputation.
    std::vector<float> tried(TieParam param) {
        auto seen = trials(param, 1, [&] { SearchParameter(model, param, 1); });
        EXPECT_FALSE(seen.empty());
        if (!seen.empty()) {
            EXPECT_EQ(seen.back().value, ValueOf(model.Peaks[1], param));  // the best, put back
            seen.pop_back();
        }
        return values(seen);
    }
};

using FittingSearch = FittingScan;

std::vector<float> Repeated(float v, int n) { return std::vector<float>(static_cast<std::size_t>(n), v); }

std::vector<float> Shifted(float saved, std::initializer_list<double> offsets) {
    std::vector<float> v;
    for (double d : offsets) v.push_back(static_cast<float>(saved + d));
    return v;
}

TEST_F(FittingScan, PositionTrials) {
    const struct {
        const char* what;
        float saved;
        bool rangeOn;
        float low, high, range, step;
        std::vector<float> expected;
        float best;
    } cases[] = {
        {"range 2, step 0.5: offset 0 makes no trial", 285, false, 0, 0, 2, 0.5f,
         Shifted(285, {-2, -1.5, -1, -0.5, 0.5, 1, 1.5, 2}), 285},
        {"0.3 above Low: Low is scored three times", 285.3f, true, 285, 290, 1, 0.25f,
         {285, 285, 285, static_cast<float>(285.3f - 0.25), static_cast<float>(285.3f + 0.25),
          static_cast<float>(285.3f + 0.5), static_cast<float>(285.3f + 0.75), static_cast<float>(285.3f + 1.0)},
         285},
        {"Low above High: every trial ends at High", 285.3f, true, 286, 285.5f, 1, 0.25f, Repeated(285.5f, 8),
         285.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        searched({285, 1000, 1.5f}, {c.saved, 1000, 1.5f}, TieParam::Position, true);
        if (c.rangeOn) limits(TieParam::Position, 1, c.low, c.high);
        model.Options.PosSearch[0] = level(c.range, c.step);
        EXPECT_EQ(tried(TieParam::Position), c.expected);
        EXPECT_EQ(model.Peaks[1].Position, c.best);
        EXPECT_EQ(model.Peaks[2].Position, c.best);
    }
}

// The offsets are summed in floats: 0.1 drifts, +1 is never reached and the offset nearest 0 is
// an ordinary trial. Far outside the window every trial scores the same as the start, and an
// equal score never replaces the best.
TEST_F(FittingScan, AccumulatedOffsetsDrift) {
    searched({285, 1000, 1.5f}, {0, 1000, 1.5f}, TieParam::Position, true);
    model.Options.PosSearch[0] = level(1, 0.1f);
    const std::vector<float> t = tried(TieParam::Position);
    ASSERT_EQ(t.size(), 20u);
    EXPECT_EQ(t.front(), -1.0f);
    EXPECT_NEAR(t.back(), 0.9000002, 1e-7);
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](float v) { return std::fabs(v) < 1e-6f && v != 0; }), 1);
    EXPECT_EQ(model.Peaks[1].Position, 0.0f);
}

TEST_F(FittingScan, AreaTrialsMoveTheHeight) {
    const struct {
        const char* what;
        bool regionPath;
        float truth, saved;
        std::vector<float> heights;  // region path: every height tried
        float best;
    } cases[] = {
        {"fast path: 5 either side", false, 80, 20, {}, 25},
        {"fast path: no height below 0", false, -10, 3, {}, 0},
        {"fast path: no height from 110", false, 150, 107, {}, 109},
        {"region path: ten times the range and step, none below 0", true, 80, 20, {0, 10, 30, 40, 50, 60, 70}, 70},
        {"region path: none from 110", true, 80, 80, {30, 40, 50, 60, 70, 90, 100}, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Peak& p = searched({285, areaOfHeight(c.truth), 1.5f}, {285, areaOfHeight(c.saved), 1.5f}, TieParam::Area,
                           c.regionPath);
        model.Options.AreaSearch[0] = level(5, 1);
        const std::vector<float> areas = tried(TieParam::Area);
        if (c.regionPath) {
            ASSERT_EQ(areas.size(), c.heights.size());
            for (std::size_t i = 0; i < areas.size(); ++i) {
                EXPECT_NEAR(AreaToHeight(model, areas[i], 1.5f, 0, 1, 0, 0), c.heights[i], 1e-3) << i;
            }
        }
        EXPECT_NEAR(heightOf(p), c.best, 1e-3);
        EXPECT_NEAR(p.Height, c.best, 1e-3);  // the height is written back with the area
    }
}

TEST_F(FittingScan, WidthTrialsStayAboveZero) {
    searched({285, 1000, 1.5f}, {285, 1000, 0.3f}, TieParam::FWHM, true);
    model.Options.FWHMSearch[0] = level(0.5f, 0.1f);
    const std::vector<float> t = tried(TieParam::FWHM);
    // -0.5, -0.4 and about -0.3 make no trial; the offset near 0 does
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    ASSERT_EQ(t.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t[i], expected[i], 1e-6) << i;
    EXPECT_NEAR(model.Peaks[1].FWHM, 0.8, 1e-6);

    // the test is made on the offset, before a Low limit could lift the width above 0
    model.Peaks[1].FWHM = 0.3f;
    limits(TieParam::FWHM, 1, 0.25f, 5);
    const std::vector<float> limited = tried(TieParam::FWHM);
    ASSERT_EQ(limited.size(), 8u);
    EXPECT_EQ(limited[0], 0.25f);  // from about -0.2
    EXPECT_EQ(limited[1], 0.25f);  // from about -0.1
    EXPECT_NEAR(limited[2], 0.3, 1e-6);
}

TEST_F(FittingScan, PerCentLorentzianTwoStages) {
    std::vector<float> limited = {20, 30, 40, 50, 60, 51, 52, 53, 54, 55, 56, 57, 58, 59};
    limited.insert(limited.end(), 9, 60);  // +1 to +9 clipped to High, each scored
    std::vector<float> fromTop = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 91, 92, 93, 94, 95, 96, 97, 98, 99};
    const struct {
        const char* what;
        std::int16_t truth, start;
        bool rangeOn;
        float low, high;
        std::vector<float> expected;
        std::int16_t best;
    } cases[] = {
        {"limits 20 to 60", 80, 0, true, 20, 60, limited, 60},
        {"a best of 100 tries 91 to 99 only", 100, 50, false, 0, 0, fromTop, 100},
        {"limits above 100 keep the trials at 100", 40, 50, true, 105, 150, Repeated(100, 18), 50},
        {"limits below 0 keep the trials at 0", 40, 50, true, -30, -10, Repeated(0, 18), 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        searched({285, 1000, 1.5f, c.truth}, {285, 1000, 1.5f, c.start}, TieParam::GL, true);
        if (c.rangeOn) limits(TieParam::GL, 1, c.low, c.high);
        EXPECT_EQ(tried(TieParam::GL), c.expected);
        EXPECT_EQ(model.Peaks[1].GL, c.best);
        EXPECT_EQ(model.Peaks[2].GL, c.best);
    }
}

// Levels that would never end, or not start, are skipped; the others still run.
TEST_F(FittingScan, UnusableLevelsAreSkipped) {
    const struct {
        float range, step;
    } cases[] = {{0, 0.1f}, {-1, 0.1f}, {NaN, 0.1f}, {Inf, 0.1f}, {1, 0}, {1, -0.1f}, {1, NaN}, {1, Inf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " step " << c.step);
        fresh();
        searched({285, 1000, 1.5f}, {285.2f, 1000, 1.5f}, TieParam::Position, true);
        model.Options.PosSearch[0] = level(c.range, c.step);
        model.Options.PosSearch[2] = level(1, 1);
        EXPECT_EQ(tried(TieParam::Position), Shifted(285.2f, {-1, 1}));
    }
    // a step too small to move the offset: one trial, then the level ends
    fresh();
    searched({285, 1000, 1.5f}, {285.2f, 1000, 1.5f}, TieParam::Position, true);
    model.Options.PosSearch[0] = level(1, 1e-9f);
    model.Options.PosSearch[2] = {};
    EXPECT_EQ(tried(TieParam::Position), Shifted(285.2f, {-1}));
}

TEST_F(FittingScan, NoTrialWithoutAHeightUnitOrAWidthAboveZero) {
    for (float unit : {0.0f, -2.0f}) {
        for (bool regionPath : {false, true}) {
            SCOPED_TRACE(testing::Message() << "height unit " << unit << (regionPath ? ", region" : ", fast") << " path");
            fresh();
            Peak& p = searched({285, 1000, 1.5f}, {285, 700, 1.5f}, TieParam::Area, regionPath);
            model.Regions[0].HeightUnit = unit;
            p.Height = 77;
            model.Options.AreaSearch[0] = level(5, 1);
            // the region path shows only its closing recomputation; the fast path shows no trial
            // at all, but one would re-derive the height
            const auto seen = trials(TieParam::Area, 1, [&] { SearchArea(model, 1); });
            if (regionPath) {
                EXPECT_EQ(seen.size(), 1u);
            }
            EXPECT_EQ(p.Area, 700.0f);
            EXPECT_EQ(p.Height, 77.0f);
        }
    }
    // width limits that clip every trial to 0 or below
    fresh();
    searched({285, 1000, 1.5f}, {285, 1000, 1.2f}, TieParam::FWHM, true);
    limits(TieParam::FWHM, 1, -1, 0);
    model.Options.FWHMSearch[0] = level(0.5f, 0.25f);
    EXPECT_TRUE(tried(TieParam::FWHM).empty());
    EXPECT_EQ(model.Peaks[1].FWHM, 1.2f);
}

// A coarse level finds 285 with its last trial at 286; a fine level around 285 has nothing
// better. On every path the fine level must not settle for a point beside the first best.
TEST_F(FittingScan, BestScoreCarriesAcrossLevels) {
    for (Path path : {Path::Fast, Path::Region, Path::AllRegions}) {
        SCOPED_TRACE(static_cast<int>(path));
        fresh();
        spectrum(0, {{285, 1000, 1.5f}});
        peak(0, 1, {284, 1000, 1.5f});
        if (path != Path::Fast) follower(TieParam::Position, 0, 2, 1);
        if (path == Path::AllRegions) {
            spectrum(1, {{285, 1000, 1.5f}});
            peak(1, 3, {285, 1000, 1.5f});
            TieBlock(model, TieParam::Position, 3).RefPeak = 1;
        }
        settle();
        model.Options.PosSearch[0] = level(2, 1);
        model.Options.PosSearch[1] = level(0.3f, 0.3f);
        SearchPosition(model, 1);
        EXPECT_EQ(model.Peaks[1].Position, 285.0f);
    }
}

// The per cent Lorentzian of a peak tied across regions is judged on its own region alone; the
// tied peak follows every trial, and only the result is recomputed everywhere.
TEST_F(FittingSearch, PerCentLorentzianAcrossRegionsScoresTheCurrentRegion) {
    spectrum(0, {{285, 1000, 1.5f, 30}});
    spectrum(1, {{285, 1000, 1.5f, 90}});
    peak(0, 1, {285, 1000, 1.5f, 60});
    peak(1, 3, {285, 1000, 1.5f, 60});
    tie(TieParam::GL, 3, 1);
    settle();
    int followed = 0, trialsSeen = 0;
    display.onSumCS = [&] {
        ++trialsSeen;
        followed += model.Peaks[3].GL == model.Peaks[1].GL;
    };
    SearchGL(model, 1);
    display.onSumCS = nullptr;
    EXPECT_EQ(model.Peaks[1].GL, 30);
    EXPECT_EQ(model.Peaks[3].GL, 30);
    EXPECT_EQ(followed, trialsSeen);
    // every trial showed the current region's box; the end shows both regions and the plain total
    EXPECT_EQ(countPrefix("chi(0)="), trialsSeen);
    ASSERT_GE(display.calls.size(), 10u);
    const auto end = display.calls.end() - 10;  // before the redraw and the yield
    EXPECT_EQ(std::vector<std::string>(end, end + 3),
              (std::vector<std::string>{"chi(0)=" + numtext::BlankText(model.Regions[0].Chi2),
                                        "chi(1)=" + numtext::BlankText(model.Regions[1].Chi2),
                                        "SumCS=" + numtext::PlainText(model.SumChi2)}));
    EXPECT_EQ(model.SumChi2, model.Regions[0].Chi2 + model.Regions[1].Chi2);
}

// The fast path stores its best score itself: the box, the corrected total, then the region.
TEST_F(FittingSearch, FastPathShowsTheBestScoreAfterTheRedraw) {
    spectrum(0, {{285, 1000, 1.5f}});
    spectrum(4, {{285, 1000, 1.5f}});
    peak(0, 1, {284.6f, 1000, 1.5f});
    peak(4, 6, {285.5f, 1000, 1.5f});
    settle();
    model.SumChi2 += 50;  // a total that is not rebuilt, only corrected
    const float oldChi = model.Regions[0].Chi2, oldSum = model.SumChi2;
    model.Options.PosSearch[0] = level(1, 0.1f);
    SearchPosition(model, 1);
    const float c = model.Regions[0].Chi2;
    EXPECT_NEAR(model.Peaks[1].Position, 285, 1e-4);
    EXPECT_LT(c, oldChi);
    EXPECT_FLOAT_EQ(c, freshChi2());
    EXPECT_EQ(model.SumChi2, static_cast<float>(static_cast<double>(oldSum) - oldChi + c));
    const std::vector<std::string> tail(display.calls.end() - 5, display.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"PlotFit", "yield", "chi(0)=" + numtext::PlainText(c),
                                              "SumCS=" + numtext::PlainText(model.SumChi2), "yield"}));
    EXPECT_EQ(display.chi[4], "");  // the other region is not touched
}

TEST_F(FittingSearch, TiedFixedAndUnusedCases) {
    spectrum(0, {{285, 1000, 1.5f}});
    peak(0, 1, {284.6f, 1000, 1.5f});
    follower(TieParam::Position, 0, 2, 1);
    settle();
    model.Options.PosSearch[0] = level(1, 0.1f);

    // tied: nothing happens at all
    model.SavedPeak.PeakName = "untouched";
    SearchPosition(model, 2);
    EXPECT_TRUE(display.calls.empty());
    EXPECT_EQ(model.SavedPeak.PeakName, "untouched");
    EXPECT_EQ(model.Peaks[2].Position, 284.6f);

    // fixed: the one-parameter search does not look at the flag
    model.Peaks[1].PositionFixed = 1;
    SearchPosition(model, 1);
    EXPECT_NEAR(model.Peaks[1].Position, 285, 1e-4);
    EXPECT_EQ(model.Peaks[2].Position, model.Peaks[1].Position);

    // no level in use: unchanged, but recomputed and shown
    model.Options.PosSearch[0].Use = False;
    model.Peaks[1].Position = 284.6f;
    const auto seen = trials(TieParam::Position, 1, [&] { SearchPosition(model, 1); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(model.Peaks[1].Position, 284.6f);
    EXPECT_EQ(model.Peaks[2].Position, 284.6f);  // propagated
    EXPECT_EQ(model.Regions[0].Chi2, freshChi2());

    // the fast path without a level rebuilds the curve and envelope from the peak
    fresh();
    spectrum(0, {{285, 1000, 1.5f}});
    peak(0, 1, {284.6f, 1000, 1.5f});
    settle();
    Region& g = model.Regions[0];
    const FloatArray envelope = g.Envelope;
    g.Envelope[20] = -1;
    g.Residual[20] = -1;
    SearchPosition(model, 1);
    EXPECT_EQ(model.Peaks[1].Position, 284.6f);
    EXPECT_EQ(g.Envelope, envelope);
    EXPECT_EQ(g.Residual[20], g.FitY[20] - envelope[20]);
}

TEST(FittingTolerance, BelowTolerance) {
    const struct {
        float previous, now, tolerance;
        bool below;
    } cases[] = {
        {10, 9.95f, 0.01f, true},     // 0.005 of it
        {10, 9.8f, 0.01f, false},     // 0.02 of it
        {200, 199.9f, 0.001f, true},  // 0.0005 of it
        {10, 10, 0, false},           // no change goes on with a tolerance of 0
        {10, 10.5f, 0, true},         // a rise always stops
        {0, 0, 0, true},              // nothing left to lower
        {0, 0, -1e30f, true},
        {-1, -2, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BelowTolerance(c.previous, c.now, c.tolerance), c.below)
            << c.previous << " -> " << c.now << " tolerance " << c.tolerance;
    }
}

class FittingSearchPeak : public FitTest {
protected:
    void SetUp() override {
        model.Options.SearchTrials = 3;
        model.Options.PosSearch[0] = level(0.5f, 0.1f);
        model.Options.AreaSearch[0] = level(5, 1);
        model.Options.FWHMSearch[0] = level(0.3f, 0.1f);
    }
    // A search ends with a redraw, which yields, and one more yield: two per search.
    int yields() const { return count("yield"); }

    Peak& start(const Line& at) {
        spectrum(0, {{285, 1000, 1.5f, 30}});
        model.Regions[0].HeightUnit = 10;
        Peak& p = peak(0, 1, at);
        settle();
        return p;
    }
};

TEST_F(FittingSearchPeak, TrialsEndBelowTheTolerance) {
    const struct {
        const char* what;
        Line at;
        float tolerance;
        int trials;
    } cases[] = {
        {"a tolerance no trial can reach", {284.7f, 800, 1.3f, 0}, 2, 1},
        {"a tolerance no trial can miss", {284.7f, 800, 1.3f, 0}, -1e30f, 3},
        {"nothing left to lower", {285, 1000, 1.5f, 30}, -1e30f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        start(c.at);
        const float before = model.Regions[0].Chi2;
        model.Options.Tolerance = c.tolerance;
        SearchPeak(model, 1);
        EXPECT_EQ(yields(), 8 * c.trials);
        EXPECT_EQ(model.Run.StopFitting, False);  // the trials end; no stop is requested
        if (c.at.position != 285) {
            EXPECT_LT(model.Regions[0].Chi2, 0.5 * before);
        }
    }
    model.Options.SearchTrials = 0;
    display.clear();
    SearchPeak(model, 1);
    EXPECT_TRUE(display.calls.empty());
}

// Position, FWHM, area, per cent Lorentzian: a stop after the FWHM search leaves the area.
TEST_F(FittingSearchPeak, StopEndsAfterTheSearchInProgress) {
    Peak& p = start({284.7f, 800, 1.3f, 0});
    model.Options.Tolerance = -1e30f;
    int n = 0;
    display.onYield = [&] {
        if (++n == 3) model.Run.StopFitting = True;  // during the FWHM search's redraw
    };
    SearchPeak(model, 1);
    EXPECT_EQ(yields(), 4);
    EXPECT_NE(p.Position, 284.7f);
    EXPECT_NE(p.FWHM, 1.3f);
    EXPECT_EQ(p.Area, 800.0f);
    EXPECT_EQ(p.GL, 0);
}

}  // namespace
