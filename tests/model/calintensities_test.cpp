#include "model/calintensities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/peakfuns.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// In the GL-sum form at 100 % Lorentzian the line is H / (1 + u^2), u = 2 (x - E0) / FWHM, and
// the area factor is pi / 2: with FWHM 2 a peak of this area is 1 count high per unit of `height`.
float LorentzArea(float height) { return static_cast<float>(height * 2 * 1.57079633); }

class Evaluation : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    void SetUp() override { model.Options.UseGLSum = True; }

    Region& fitWindow(int r, std::vector<float> x, std::vector<float> y, float bg) {
        const int n = static_cast<int>(x.size());
        AllocateRegionArrays(model, r, n);
        Region& region = model.Regions[r];
        region.HasData = True;
        region.HasBackground = True;
        region.NPoints = static_cast<std::int16_t>(n);
        region.NFit = static_cast<std::int16_t>(n);
        for (int i = 1; i <= n; ++i) {
            region.X[i] = region.FitX[i] = x[i - 1];
            region.Y[i] = region.FitY[i] = y[i - 1];
            region.BGCurve[i] = bg;
        }
        return region;
    }

    Peak& lorentzian(int r, int slot, float position, float height) {
        Peak& peak = PutPeak(model, r, slot, position, LorentzArea(height), 2);
        peak.GL = 100;
        peak.TS = 0;
        peak.TL = 1;
        return peak;
    }

    // Three points, background 1; a peak 10 high at 285 (284.5 shifted by 0.5) and one 5 high
    // at 284 give the curves {6, 11, 6} and {2, 3.5, 6} and the envelope {7, 13.5, 11}.
    Region& workedRegion(int r) {
        Region& region = fitWindow(r, {286, 285, 284}, {7, 12, 0}, 1);
        region.Shift = 0.5f;
        lorentzian(r, 4, 284.5f, 10);
        lorentzian(r, 9, 283.5f, 5);
        return region;
    }
};

// Residual {0, -1.5, -11}, weights {7, 12, 1} (a zero count weighs 1): (2.25 / 12 + 121) / 3.
constexpr double WorkedChi2 = (2.25 / 12 + 121) / 3;

TEST_F(Evaluation, WorkedRegion) {
    Region& region = workedRegion(0);
    CalRegionIntensities(model);
    const float curveA[] = {6, 11, 6}, curveB[] = {2, 3.5f, 6}, envelope[] = {7, 13.5f, 11}, residual[] = {0, -1.5f, -11};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(model.Peaks[4].Curve[i], curveA[i - 1], 1e-5) << i;
        EXPECT_NEAR(model.Peaks[9].Curve[i], curveB[i - 1], 1e-5) << i;
        EXPECT_NEAR(region.Envelope[i], envelope[i - 1], 1e-5) << i;
        EXPECT_NEAR(region.Residual[i], residual[i - 1], 1e-5) << i;
    }
    EXPECT_NEAR(region.Chi2, WorkedChi2, 1e-4);
}

TEST_F(Evaluation, RegionWithoutPeaksIsItsBackground) {
    Region& region = fitWindow(0, {286, 285, 284}, {3, 5, 0}, 1);
    CalRegionIntensities(model);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(region.Envelope[i], 1.0f);
    EXPECT_FLOAT_EQ(region.Chi2, static_cast<float>((4.0 / 3 + 16.0 / 5 + 1) / 3));
}

TEST_F(Evaluation, RegionIntensitiesWritesItsBoxThenTheCorrectedTotal) {
    Region& region = workedRegion(2);
    model.CurRegion = 2;
    region.Chi2 = 100;
    model.SumChi2 = 150;
    CalRegionIntensities(model);
    const float c = region.Chi2;
    EXPECT_FLOAT_EQ(model.SumChi2, static_cast<float>(150 - 100 + static_cast<double>(c)));
    // the box first, then the total, both with a blank in front
    ASSERT_EQ(f.display.calls.size(), 2u);
    EXPECT_EQ(f.display.calls[0].rfind("chi(2)= ", 0), 0u);
    EXPECT_EQ(f.display.calls[1].rfind("SumCS= ", 0), 0u);
    EXPECT_EQ(std::stof(f.display.chi[2]), c);
    EXPECT_EQ(std::stof(f.display.sumCS), model.SumChi2);

    // a region that does not hold data has no old value to take out
    region.HasData = False;
    model.SumChi2 = 150;
    CalRegionIntensities(model);
    EXPECT_FLOAT_EQ(model.SumChi2, 150 + c);
}

TEST_F(Evaluation, RegionFitLeavesTheTotalAlone) {
    workedRegion(0);
    model.SumChi2 = 42;
    CalRegionFit(model);
    EXPECT_EQ(model.SumChi2, 42.0f);
    ASSERT_EQ(f.display.calls.size(), 1u);
    EXPECT_EQ(f.display.chi[0].front(), '4');  // plain form: no blank in front
    EXPECT_NEAR(std::stod(f.display.chi[0]), WorkedChi2, 1e-4);

    // the next full evaluation takes out what the fit left, and puts in the new value
    model.Peaks[9].Area *= 2;
    const float left = model.Regions[0].Chi2;
    CalRegionIntensities(model);
    EXPECT_FLOAT_EQ(model.SumChi2, static_cast<float>(42.0 - left + model.Regions[0].Chi2));
}

TEST_F(Evaluation, FastScoreMatchesTheFullEvaluation) {
    workedRegion(0);
    CalOthersEnvelope(model, 9);
    EXPECT_NEAR(model.Regions[0].Envelope[2], 11.0, 1e-5);  // without peak 9
    for (float area : {LorentzArea(5), LorentzArea(2), LorentzArea(8)}) {
        f.display.clear();
        model.Peaks[9].Area = area;
        const float fast = CalPeakChiSquare(model, 9);
        EXPECT_TRUE(f.display.calls.empty());
        Model full = model;
        CalRegionIntensities(full);
        EXPECT_FLOAT_EQ(fast, full.Regions[0].Chi2);
    }
}

TEST_F(Evaluation, EnvelopeDoesNotDependOnListOrder) {
    Region& region = workedRegion(0);
    CalRegionIntensities(model);
    const FloatArray before = region.Envelope;
    std::swap(region.PeakIndex[0], region.PeakIndex[1]);
    CalRegionIntensities(model);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(region.Envelope[i], before[i]);
}

TEST_F(Evaluation, AllRegionsAgainstAllFittedRegions) {
    workedRegion(0);
    fitWindow(2, {286, 285, 284}, {3, 5, 0}, 1);  // a background, no peaks
    fitWindow(5, {286, 285, 284}, {3, 5, 0}, 1).HasBackground = False;
    model.CurRegion = 7;

    CalAllRegions(model);
    const float chi0 = model.Regions[0].Chi2, chi2 = model.Regions[2].Chi2;
    EXPECT_FLOAT_EQ(model.SumChi2, chi0 + chi2);
    EXPECT_TRUE(f.display.calls.empty());

    CalAllRegionsShow(model);
    EXPECT_EQ(f.display.calls.size(), 3u);
    EXPECT_EQ(f.display.calls[2].substr(0, 6), "SumCS=");
    EXPECT_NE(f.display.sumCS.front(), ' ');  // the total in the plain form

    f.display.clear();
    CalAllFittedRegions(model);
    EXPECT_FLOAT_EQ(model.SumChi2, chi0);
    EXPECT_EQ(model.CurRegion, 7);
    EXPECT_EQ(f.display.calls.back(), "SumCS=" + f.display.sumCS);
    EXPECT_EQ(f.display.sumCS.front(), ' ');
}

TEST_F(Evaluation, NoFitPointsGiveAZeroChiSquare) {
    Region& region = fitWindow(0, {286, 285, 284}, {3, 5, 0}, 1);
    region.HasBackground = False;
    region.Chi2 = 7;
    region.NFit = 0;
    CalRegionFit(model);
    EXPECT_EQ(region.Chi2, 0.0f);
    region.Chi2 = 7;
    region.NFit = -5;
    CalRegionIntensities(model);
    EXPECT_EQ(region.Chi2, 0.0f);
    EXPECT_EQ(CalPeakChiSquare(model, 4), 0.0f);
}

TEST_F(Evaluation, ValuesBeyondAFloatAreNotStored) {
    Region& region = workedRegion(0);
    CalRegionIntensities(model);
    const FloatArray curve = model.Peaks[4].Curve;
    model.Peaks[4].Area = 3e38f;
    model.Peaks[4].FWHM = 1e-6f;
    f.display.clear();
    CalRegionIntensities(model);
    EXPECT_EQ(model.Peaks[4].Curve[2], curve[2]);  // the overflowing centre keeps its value
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(std::isfinite(model.Peaks[4].Curve[i]));
        EXPECT_TRUE(std::isfinite(region.Envelope[i]));
    }
    EXPECT_TRUE(std::isfinite(region.Chi2));
    EXPECT_TRUE(std::isfinite(model.SumChi2));
    EXPECT_EQ(f.display.calls.size(), 2u);  // both boxes are still written

    // the fast score says it has no value rather than pretend
    CalOthersEnvelope(model, 4);
    EXPECT_TRUE(std::isnan(CalPeakChiSquare(model, 4)));
}

TEST_F(Evaluation, DamagedRegionsAreNotEvaluated) {
    Region& region = workedRegion(0);
    CalRegionIntensities(model);
    const Region good = region;
    const FloatArray curve = model.Peaks[4].Curve;
    auto damage = [&](auto&& change) {
        region = good;
        model.Regions[0].PeakIndex = good.PeakIndex;
        model.Peaks[9].Curve = curve;
        change();
        region.Chi2 = 7;
        model.Peaks[4].Area *= 2;
        CalRegionIntensities(model);
        CalRegionFit(model);
        CalAllRegionsShow(model);
        CalAllFittedRegions(model);
        CalOthersEnvelope(model, 4);
        EXPECT_TRUE(std::isnan(CalPeakChiSquare(model, 4)));
        EXPECT_EQ(region.Chi2, 7.0f);
        EXPECT_EQ(model.Peaks[4].Curve, curve);
        model.Peaks[4].Area /= 2;
    };
    damage([&] { region.NFit = 3000; });              // beyond every array
    damage([&] { region.PeakIndex[1] = 60; });        // not a slot
    damage([&] { region.PeakIndex[1] = -1; });
    damage([&] { region.PeakIndex[1] = 4; });         // listed twice
    damage([&] { region.NPeaks = 11; });              // more than a region holds
    damage([&] { region.NPeaks = -3; });
    damage([&] { model.Peaks[9].Curve.resize(2); });  // a curve shorter than the window
    damage([&] { model.Peaks[9].InUse = 1; });        // "used" must be exactly -1
    damage([&] { model.Peaks[9].RegionIndex = 3; });  // owned by another region

    model.CurRegion = 12;
    CalRegionFit(model);
    CalRegionIntensities(model);
    EXPECT_TRUE(std::isnan(CalPeakChiSquare(model, 4)));
    model.CurRegion = 0;
    region = good;
    EXPECT_TRUE(std::isnan(CalPeakChiSquare(model, 51)));
}

}  // namespace
