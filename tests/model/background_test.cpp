#include "model/background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/peakfuns.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

class Background : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;
    Region& region = model.Regions[0];

    // Ten raw points, 290 eV down to 281 eV in steps of 1, falling like a peak's low side.
    void SetUp() override { spectrum({120, 118, 110, 90, 60, 45, 42, 40, 41, 39}, 290, 1); }

    void spectrum(const std::vector<float>& counts, float first, float step) {
        const int n = static_cast<int>(counts.size());
        AllocateRegionArrays(model, 0, n);
        region.NPoints = static_cast<std::int16_t>(n);
        region.HasData = True;
        for (int i = 1; i <= n; ++i) {
            region.X[i] = static_cast<float>(first - step * (i - 1));
            region.Y[i] = counts[i - 1];
        }
        settings(282, 289, 1, 1, 0);
    }

    void settings(float low, float high, std::int16_t type, std::int16_t average, float param) {
        region.BGLow = low;
        region.BGHigh = high;
        region.BGType = type;
        region.AveragePoints = average;
        region.BGParam = param;
    }

    Peak& peak(int slot, float position, float area) {
        Peak& p = PutPeak(model, 0, slot, position, area, 1.5f);
        p.GL = 30;
        return p;
    }

    void expectCurve(const FloatArray& a, std::vector<float> expected) {
        ASSERT_GE(LastIndex(a), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(a[i + 1], expected[i]) << "point " << i + 1;
    }
};

TEST_F(Background, LinearWindowWorkedByHand) {
    ASSERT_TRUE(RecalculateRegion(model));
    // 289 eV is raw point 2 and 282 eV point 9: eight fit points from 289 down.
    EXPECT_EQ(region.HighIndex, 2);
    EXPECT_EQ(region.LowIndex, 9);
    EXPECT_EQ(region.NFit, 8);
    EXPECT_EQ(region.FitX[1], 289.0f);
    EXPECT_EQ(region.FitX[8], 282.0f);
    EXPECT_EQ(region.HighEndY, 118.0f);
    EXPECT_EQ(region.LowEndY, 41.0f);
    EXPECT_EQ(region.BGSlope, -11.0f);
    expectCurve(region.BGLine, {118, 107, 96, 85, 74, 63, 52, 41});
    expectCurve(region.BGCurve, {118, 107, 96, 85, 74, 63, 52, 41});
    // net counts 0, 3, -6, -25, -29, -21, -12, 0
    EXPECT_EQ(region.NetMax, 3.0f);
    EXPECT_EQ(region.NetMin, -29.0f);
    EXPECT_FLOAT_EQ(region.HeightUnit, 0.32f);
}

TEST_F(Background, ShirleyWorkedTable) {
    settings(282, 289, 0, 1, 0);
    ASSERT_TRUE(RecalculateRegion(model));
    expectCurve(region.BGCurve, {118, 118, 111.9399185180664f, 95.32217407226562f, 68.57090759277344f,
                                 50.72456359863281f, 44.121070861816406f, 41});
    // with a slope the background starts one step below the first count and still ends at L
    region.BGParam = 2;
    ASSERT_TRUE(RecalculateRegion(model));
    expectCurve(region.BGCurve, {116, 115.09233093261719f, 110.31108093261719f, 97.21788024902344f,
                                 74.89077758789062f, 56.565486907958984f, 46.610328674316406f, 41});
}

// Each Shirley quantity is worked out in doubles and rounded to a float once, when stored. A
// window of four points 1 eV apart, L = BGLine(4) = 0, slope s = 0.1 (as a float
// 0.100000001490116), counts D = 0.001, 0.02, 0.579, 0:
//   V(1) = 0.001 - 3s = -0.298999995 (with 3s rounded to a float first, -0.299000025)
//   V(2) = 0.02 - 2s = -0.180000007, V(3) = 0.579 - s = 0.479000002, V(4) = 0
//   S(3) = 0.479000002, S(2) = 0.298999995, S(1) = S(2) + V(1) = 0
// With no integral k stays 0 in every pass, V never changes, and the background is the ramp
// D(i) - V(i) + L. V(1) rounded twice leaves an integral, and then a k, that is not 0.
TEST_F(Background, ShirleyRoundsEachStoredValueOnce) {
    region.NFit = 4;
    for (FloatArray* a : {&region.FitX, &region.FitY, &region.BGLine, &region.BGCurve}) a->assign(5, 0);
    const float fitY[] = {0.001f, 0.02f, 0.579f, 0};
    for (int i = 1; i <= 4; ++i) {
        region.FitX[i] = static_cast<float>(294 - i);
        region.FitY[i] = fitY[i - 1];
    }
    region.BGLine[1] = 0.001f;  // above the low end: no straight-line fallback
    region.BGParam = 0.1f;
    ASSERT_TRUE(CalShirleyBackground(model));
    const float expected[] = {0.29999998211860657f, 0.20000000298023224f, 0.09999999403953552f, 0};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(region.BGCurve[i], expected[i - 1]) << "point " << i;
}

TEST_F(Background, TougaardWorkedTable) {
    settings(282, 289, 2, 1, 3000);
    ASSERT_TRUE(RecalculateRegion(model));
    expectCurve(region.BGCurve, {41.264076232910156f, 41.10857391357422f, 41.028873443603516f, 41.003353118896484f,
                                 40.998897552490234f, 40.9988899230957f, 41, 41});
    region.BGParam = 0;  // no loss: flat at the low-end count
    ASSERT_TRUE(RecalculateRegion(model));
    expectCurve(region.BGCurve, {41, 41, 41, 41, 41, 41, 41, 41});
}

TEST_F(Background, RisingDataFallBackToTheStraightLine) {
    spectrum({39, 41, 40, 42, 45, 60, 90, 110, 118, 120}, 290, 1);
    for (std::int16_t type : {0, 2}) {
        settings(282, 289, type, 1, 3000);
        ASSERT_TRUE(RecalculateRegion(model));
        for (int i = 1; i <= region.NFit; ++i) EXPECT_EQ(region.BGCurve[i], region.BGLine[i]) << i;
    }
}

TEST_F(Background, UnknownTypeLeavesTheBackground) {
    settings(282, 289, 3, 1, 0);
    for (int i = 1; i <= 10; ++i) region.BGCurve[i] = 7;
    ASSERT_TRUE(RecalculateRegion(model));
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(region.BGCurve[i], 7.0f);
}

TEST_F(Background, LimitsAndFitPointCount) {
    const struct {
        float low, high;
        int highIndex, lowIndex, nfit;
    } cases[] = {
        {289, 282, 2, 9, 8},        // given the wrong way round: exchanged and kept so
        {284.5f, 287.5f, 3, 6, 4},  // both halfway: the point at higher binding energy; 3 + 1 = 4
        {284, 285.5f, 5, 7, 2},     // 1.5 spacings + 1 = 2.5: to the even 2
        {284, 286.5f, 4, 7, 4},     // 2.5 spacings + 1 = 3.5: to the even 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        settings(c.low, c.high, 1, 1, 0);
        ASSERT_TRUE(RecalculateRegion(model));
        EXPECT_EQ(region.HighIndex, c.highIndex);
        EXPECT_EQ(region.LowIndex, c.lowIndex);
        EXPECT_EQ(region.NFit, c.nfit);
        EXPECT_LE(region.BGLow, region.BGHigh);
    }
}

TEST_F(Background, EndAveraging) {
    const struct {
        float low, high;
        std::int16_t average;
        float highEnd, lowEnd;
        std::int16_t stored;
    } cases[] = {
        {282, 289, 0, 118, 41, 1},                  // 0 counts and is stored as 1
        {282, 289, -3, 118, 41, 1},
        {282, 289, 3, (120 + 118 + 110) / 3.0f, (40 + 41 + 39) / 3.0f, 3},
        // at the ends of the data the end point stands in for the missing ones
        {281, 290, 5, (3 * 120 + 118 + 110) / 5.0f, (40 + 41 + 3 * 39) / 5.0f, 5},
        // an even count from a file sums 2h + 1 points and divides by as many
        {282, 289, 4, (90 + 110 + 118 + 120 + 120) / 5.0f, (42 + 40 + 41 + 39 + 39) / 5.0f, 4},
        // far more than the data holds: still only real points, each counted as the clamp says
        {282, 289, 31, (15 * 120 + 118 + 110 + 90 + 60 + 45 + 42 + 40 + 41 + 39 + 7 * 39) / 31.0f,
         (7 * 120 + 120 + 118 + 110 + 90 + 60 + 45 + 42 + 40 + 41 + 39 + 14 * 39) / 31.0f, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "AveragePoints " << c.average);
        settings(c.low, c.high, 1, c.average, 0);
        ASSERT_TRUE(RecalculateRegion(model));
        EXPECT_FLOAT_EQ(region.HighEndY, c.highEnd);
        EXPECT_FLOAT_EQ(region.LowEndY, c.lowEnd);
        EXPECT_EQ(region.FitY[1], region.HighEndY);
        EXPECT_EQ(region.FitY[region.NFit], region.LowEndY);
        EXPECT_EQ(region.AveragePoints, c.stored);
    }
}

TEST_F(Background, FailedWindowsChangeNothing) {
    settings(282, 289, 1, 1, 0);
    ASSERT_TRUE(RecalculateRegion(model));
    const struct {
        const char* what;
        float low, high;
        std::int16_t type;
        int points;
    } cases[] = {
        {"past the last raw point", 282, 289, 1, 7},
        {"one fit point", 285, 285.2f, 1, 10},
        {"no point within 100 eV of the low limit", 100, 289, 1, 10},
        {"no point within 100 eV of either", 900, 1000, 1, 10},
        {"limits that are not numbers", NAN, 289, 1, 10},
        {"a single raw point", 282, 289, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Region before = region;
        settings(c.low, c.high, c.type, 1, 0);
        region.NPoints = static_cast<std::int16_t>(c.points);
        f.display.clear();
        EXPECT_FALSE(RecalculateRegion(model));
        EXPECT_EQ(region.NFit, before.NFit);
        EXPECT_EQ(region.HighIndex, before.HighIndex);
        EXPECT_EQ(region.BGCurve, before.BGCurve);
        EXPECT_TRUE(f.display.calls.empty());
        region.NPoints = 10;
    }
    // equal end energies give no spacing
    spectrum({5, 6, 7}, 290, 0);
    EXPECT_FALSE(RecalculateRegion(model));
    // a spacing so fine that the window would need more fit points than 16 bits count
    spectrum({5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 290, 0.0001f);
    settings(200.1f, 289.99f, 1, 1, 0);
    EXPECT_FALSE(RecalculateRegion(model));
}

TEST_F(Background, TougaardIsBoundedShirleyIsNot) {
    std::vector<float> counts(6000);
    for (int i = 0; i < 6000; ++i) counts[i] = static_cast<float>(2000 - i * 0.2);
    spectrum(counts, 1200, 0.1f);
    settings(700, 1199, 2, 1, 3000);  // 4991 fit points
    EXPECT_TRUE(RecalculateRegion(model));
    settings(600.5f, 1199, 2, 1, 3000);  // 5986 fit points
    EXPECT_FALSE(RecalculateRegion(model));
    EXPECT_EQ(region.NFit, 4991);
    settings(600.5f, 1199, 0, 1, 0);
    ASSERT_TRUE(RecalculateRegion(model));
    EXPECT_EQ(region.NFit, 5986);
    EXPECT_FLOAT_EQ(region.BGCurve[5986], region.BGLine[5986]);
    EXPECT_FLOAT_EQ(region.BGCurve[1], region.FitY[1]);
}

TEST_F(Background, TenPointTrials) {
    settings(282, 289, 2, 1, 3000);
    ASSERT_TRUE(RecalculateRegion(model));
    const FloatArray full = region.BGCurve;
    f.display.bgText[static_cast<int>(BGField::TouB1)] = "3000";
    for (int i = 1; i <= 8; ++i) region.BGCurve[i] = 0;
    // fewer than ten fit points: only the window's own
    ASSERT_TRUE(CalTougaardTenPoints(model));
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(region.BGCurve[i], full[i]) << i;
    EXPECT_EQ(region.BGCurve[9], full[9]);

    for (const char* text : {"3000x", "", "inf", "1e40"}) {
        f.display.bgText[static_cast<int>(BGField::TouB1)] = text;
        EXPECT_FALSE(CalTougaardTenPoints(model)) << '"' << text << '"';
    }
}

TEST_F(Background, KeepAreasKeepsAreasOtherwiseHeights) {
    model.Options.UseGLSum = True;
    settings(282, 289, 0, 1, 0);
    peak(3, 287, 500);
    peak(8, 285, 200);
    model.KeepAreas = True;
    ASSERT_TRUE(RecalculateRegion(model));
    const float unit = region.HeightUnit;
    EXPECT_NEAR(model.Peaks[3].Area, 500, 500 * 3e-7);
    EXPECT_NEAR(model.Peaks[8].Area, 200, 200 * 3e-7);
    EXPECT_FLOAT_EQ(model.Peaks[3].Height, AreaToHeight(model, 500, 1.5f, 30, 1, 0, 0));
    const float height = model.Peaks[3].Height;
    EXPECT_EQ(LastIndex(model.Peaks[3].Curve), region.NFit);
    EXPECT_EQ(f.display.calls.size(), 2u);  // the region's box and the total

    // keeping heights: doubling the net range doubles every area
    model.KeepAreas = False;
    for (int i = 1; i <= 10; ++i) region.Y[i] = 2 * region.Y[i];
    ASSERT_TRUE(RecalculateRegion(model));
    EXPECT_FLOAT_EQ(region.HeightUnit, 2 * unit);
    EXPECT_EQ(model.Peaks[3].Height, height);
    EXPECT_NEAR(model.Peaks[3].Area, 1000, 1000 * 3e-6);
    EXPECT_NEAR(model.Peaks[8].Area, 400, 400 * 3e-6);

    // the imported path never converts areas to heights
    model.KeepAreas = True;
    model.Peaks[3].Height = 10;
    ASSERT_TRUE(RecalculateImportedRegion(model));
    EXPECT_EQ(model.Peaks[3].Height, 10.0f);
    EXPECT_FLOAT_EQ(model.Peaks[3].Area, HeightToArea(model, 10, 1.5f, 30, 1, 0, 0));
}

TEST_F(Background, FlatWindowKeepsHeightsAndAreas) {
    spectrum({50, 50, 50, 50, 50, 50, 50, 50, 50, 50}, 290, 1);
    peak(2, 286, 700).Height = 33;
    model.KeepAreas = True;
    ASSERT_TRUE(RecalculateRegion(model));
    EXPECT_EQ(region.HeightUnit, 0.0f);
    EXPECT_EQ(model.Peaks[2].Area, 700.0f);
    EXPECT_EQ(model.Peaks[2].Height, 33.0f);
    EXPECT_TRUE(std::isfinite(region.Chi2));
    EXPECT_EQ(f.display.calls.size(), 2u);  // still evaluated
}

TEST_F(Background, RegionWithoutPeaksIsNotEvaluated) {
    region.Chi2 = 5;
    model.SumChi2 = 9;
    ASSERT_TRUE(RecalculateRegion(model));
    EXPECT_EQ(region.Chi2, 5.0f);
    EXPECT_EQ(model.SumChi2, 9.0f);
    EXPECT_TRUE(f.display.calls.empty());
}

TEST_F(Background, NetRangeStartsAtZeroAndTenMillion) {
    spectrum({5e7f, 5e7f, 5e7f, 5e7f}, 290, 1);
    settings(287, 290, 1, 1, 0);
    ASSERT_TRUE(RecalculateRegion(model));
    EXPECT_EQ(region.NetMax, 0.0f);         // every net count is 0
    EXPECT_EQ(region.NetMin, 0.0f);
    for (int i = 1; i <= 4; ++i) region.BGCurve[i] = -2e7f;
    region.BGType = 3;
    ASSERT_TRUE(RecalculateRegion(model));
    EXPECT_EQ(region.NetMin, 10000000.0f);  // every net count above ten million
    EXPECT_EQ(region.NetMax, 7e7f);
}

}  // namespace
