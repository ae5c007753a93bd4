// What the evaluations keep between calls must never show: after any change, an evaluation on a
// model that has kept its curves stores the very floats that the same evaluation stores on a
// copy of it that starts afresh (a copied model keeps nothing).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/ties.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The first stored float in which two models differ, or empty.
std::string FirstDifference(const Model& a, const Model& b) {
    auto arrays = [](const std::string& name, const FloatArray& x, const FloatArray& y) -> std::string {
        if (x.size() != y.size()) return name + " size";
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!SameBits(x[i], y[i])) return name + "(" + std::to_string(i) + ")";
        }
        return {};
    };
    for (int r = 0; r < RegionCount; ++r) {
        const Region &g = a.Regions[r], &h = b.Regions[r];
        const std::string at = "region " + std::to_string(r) + " ";
        for (const std::string& d : {arrays(at + "Envelope", g.Envelope, h.Envelope),
                                     arrays(at + "Residual", g.Residual, h.Residual)}) {
            if (!d.empty()) return d;
        }
        if (!SameBits(g.Chi2, h.Chi2)) return at + "Chi2";
    }
    for (int p = 0; p < PeakSlotCount; ++p) {
        const std::string d = arrays("curve of peak " + std::to_string(p), a.Peaks[p].Curve, b.Peaks[p].Curve);
        if (!d.empty()) return d;
    }
    if (!SameBits(a.SumChi2, b.SumChi2)) return "SumChi2";
    if (a.Run.EvaluationComplete != b.Run.EvaluationComplete) return "EvaluationComplete";
    return {};
}

struct Change {
    const char* what;
    std::function<void(Model&)> apply;
};

struct Step {
    const char* what;
    std::function<void(Model&)> run;
};

// Two regions of 300 points with four and two peaks, the first peak of region 1 tied to peak 1
// of region 0 by its area; every region evaluated once.
void Build(Model& model) {
    model.Options.UseGLSum = True;
    for (int r : {0, 1}) {
        Region& g = PutSpectrum(model, r, 300, 295, 0.05, [](double x) { return 500 + 4000 * std::exp(-(x - 285) * (x - 285)); });
        g.NFit = g.NPoints;
        for (FloatArray* a : {&g.FitX, &g.FitY, &g.BGCurve, &g.BGLine, &g.Envelope, &g.Residual}) a->resize(301);
        for (int i = 1; i <= 300; ++i) {
            g.FitX[i] = g.X[i];
            g.FitY[i] = g.Y[i];
            g.BGCurve[i] = g.BGLine[i] = 500 + 2 * (295 - g.X[i]);
        }
        g.HasBackground = True;
        g.HeightUnit = 40;
    }
    const float positions[] = {283.5f, 285, 286.2f, 288};
    for (int k = 0; k < 4; ++k) {
        Peak& p = PutPeak(model, 0, k, positions[k], 2000.0f / (k + 1), 1.1f + 0.1f * k);
        p.GL = static_cast<std::int16_t>(20 * k);
        p.TS = k == 2 ? 0.3f : 0;
        p.TL = 2;
    }
    model.Peaks[3].PeakType = 2;
    model.Peaks[3].Splitting = 1.3f;
    PutPeak(model, 1, 10, 285, 1500, 1.2f).GL = 30;
    PutPeak(model, 1, 11, 287, 700, 1.0f).GL = 30;
    TiePeak(model, TieParam::Area, 10, 1, 2, 0.75f);
    CalAllRegions(model);
}

class KeptEvaluations : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    void SetUp() override { Build(model); }
};

TEST_F(KeptEvaluations, EveryEvaluationAfterEveryChangeStoresWhatAFreshOneStores) {
    const Change changes[] = {
        {"nothing", [](Model&) {}},
        {"a position", [](Model& m) { m.Peaks[1].Position += 0.05f; }},
        {"an area", [](Model& m) { m.Peaks[2].Area *= 1.5f; }},
        {"a width", [](Model& m) { m.Peaks[0].FWHM = 0.8f; }},
        {"a per cent Lorentzian", [](Model& m) { m.Peaks[3].GL = 65; }},
        {"a tail", [](Model& m) { m.Peaks[2].TL = 4; }},
        {"a splitting", [](Model& m) { m.Peaks[3].Splitting = 2; }},
        {"a peak type", [](Model& m) { m.Peaks[0].PeakType = 3; }},
        {"the region's shift", [](Model& m) { m.Regions[0].Shift = 0.25f; }},
        {"one background point", [](Model& m) { m.Regions[0].BGCurve[150] += 1; }},
        {"one energy", [](Model& m) { m.Regions[0].FitX[7] -= 0.01f; }},
        {"one count", [](Model& m) { m.Regions[0].FitY[42] = 0; }},
        {"a curve written from outside", [](Model& m) { m.Peaks[2].Curve[100] = 0; }},
        {"a curve made anew", [](Model& m) { AllocatePeakCurve(m, 1, m.Regions[0].NFit); }},
        {"the line form", [](Model& m) { m.Options.UseGLSum = False; }},
        {"the order of the list", [](Model& m) { std::swap(m.Regions[0].PeakIndex[0], m.Regions[0].PeakIndex[2]); }},
        {"a peak taken off the list", [](Model& m) { m.Regions[0].NPeaks = 3; }},
        {"a tied peak in another region", [](Model& m) { m.Peaks[1].Area = 3000; PropagateArea(m, 1); }},
        {"a trial scored and put back", [](Model& m) {
             CalOthersEnvelope(m, 1);
             const float kept = m.Peaks[1].FWHM;
             m.Peaks[1].FWHM = 2;
             CalPeakChiSquare(m, 1);
             m.Peaks[1].FWHM = kept;
         }},
        {"values beyond a float", [](Model& m) {
             m.Peaks[0].Area = 3e38f;
             m.Peaks[0].FWHM = 1e-3f;
         }},
        {"and back", [](Model& m) {
             m.Peaks[0].Area = 2000;
             m.Peaks[0].FWHM = 1.1f;
         }},
    };
    const Step steps[] = {
        {"CalRegionIntensities", [](Model& m) { CalRegionIntensities(m); }},
        {"CalRegionFit", [](Model& m) { CalRegionFit(m); }},
        {"CalOthersEnvelope then CalPeakChiSquare", [](Model& m) {
             CalOthersEnvelope(m, 2);
             m.SumChi2 = CalPeakChiSquare(m, 2);
         }},
        {"CalPeakEnvelope", [](Model& m) { CalPeakEnvelope(m, 1); }},
        {"CalAllRegions", [](Model& m) { CalAllRegions(m); }},
        {"CalAllFittedRegions", [](Model& m) { CalAllFittedRegions(m); }},
    };
    for (const Step& step : steps) {
        ModelFixture each;
        Model& kept = each.model;
        Build(kept);
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(step.what) + " after " + change.what);
            step.run(kept);  // keeps what it computes
            change.apply(kept);
            Model fresh = kept;  // keeps nothing
            step.run(kept);
            step.run(fresh);
            ASSERT_EQ(FirstDifference(fresh, kept), "");
        }
    }
}

TEST_F(KeptEvaluations, OnlyTheCurvesThatChangedAreComputed) {
    model.Run.EvaluatedPoints = 0;
    CalRegionIntensities(model);
    EXPECT_EQ(model.Run.EvaluatedPoints, 0u) << "nothing changed since CalAllRegions";
    model.Peaks[2].Position += 0.1f;
    CalRegionIntensities(model);
    EXPECT_EQ(model.Run.EvaluatedPoints, 300u) << "one curve";
    model.Regions[0].Shift = 0.1f;
    CalRegionIntensities(model);
    EXPECT_EQ(model.Run.EvaluatedPoints, 300u + 4 * 300u) << "every curve of the region";
    // A curve written from outside is put back from what is kept of the same values.
    const float before = model.Peaks[3].Curve[5];
    model.Peaks[3].Curve[5] = -1;
    CalOthersEnvelope(model, 0);
    EXPECT_EQ(model.Peaks[3].Curve[5], before);
    EXPECT_EQ(model.Run.EvaluatedPoints, 300u + 4 * 300u);
}

// A batch of trials scores, leaves the peak and its curve, and counts its work exactly as the
// same trials scored one after the other; large regions share the trials between threads, and
// a trial whose curve leaves the float range must leave behind what it does one at a time.
TEST_F(KeptEvaluations, ABatchOfTrialsIsTheTrialsOneAfterAnother) {
    struct Batch {
        const char* what;
        int points;
        TieParam param;
        std::vector<float> values;
        float area = 2500;
    };
    const Batch batches[] = {
        {"positions, small region", 300, TieParam::Position, {284.9f, 285, 285.1f, 285.2f}},
        {"positions, large region", 6000, TieParam::Position, {284.5f, 284.7f, 284.9f, 285.1f, 285.3f, 285.5f, 285.7f}},
        {"per cent Lorentzian", 6000, TieParam::GL, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"areas, some beyond a float", 6000, TieParam::Area, {1000, 3e38f, 2000, 3e38f, 1500}, 1e37f},
        {"widths, the last two beyond a float", 6000, TieParam::FWHM, {1.0f, 0.01f, 1.3f, 1e-2f, 1e-3f}, 1e37f},
    };
    for (const Batch& b : batches) {
        SCOPED_TRACE(b.what);
        Region& g = PutSpectrum(model, 2, b.points, 295, 15.0 / b.points, [](double x) { return 300 + 900 / (1 + (x - 285) * (x - 285)); });
        g.NFit = g.NPoints;
        for (FloatArray* a : {&g.FitX, &g.FitY, &g.BGCurve, &g.Envelope, &g.Residual}) a->assign(g.X.size(), 0);
        for (int i = 1; i <= b.points; ++i) {
            g.FitX[i] = g.X[i];
            g.FitY[i] = g.Y[i];
            g.BGCurve[i] = 300;
        }
        g.HasBackground = True;
        g.NPeaks = 0;
        PutPeak(model, 2, 20, 285.2f, b.param == TieParam::Area ? 2500 : b.area, 1.3f).GL = 40;
        PutPeak(model, 2, 21, 287, 900, 1.0f).GL = 20;
        model.CurRegion = 2;
        CalRegionIntensities(model);
        CalOthersEnvelope(model, 20);
        Model one = model;
        one.Run.EvaluatedPoints = model.Run.EvaluatedPoints = 0;
        std::vector<float> scores(b.values.size());
        CalPeakChiSquares(model, 20, b.param, b.values.data(), scores.data(), static_cast<int>(b.values.size()));
        for (std::size_t t = 0; t < b.values.size(); ++t) {
            if (b.param == TieParam::GL) {
                one.Peaks[20].GL = static_cast<std::int16_t>(b.values[t]);
            } else {
                ParameterOf(one.Peaks[20], b.param) = b.values[t];
            }
            const float s = CalPeakChiSquare(one, 20);
            EXPECT_TRUE(SameBits(scores[t], s)) << "trial " << t << ": " << scores[t] << " against " << s;
        }
        EXPECT_EQ(FirstDifference(one, model), "");
        EXPECT_EQ(ParamValue(model.Peaks[20], b.param), ParamValue(one.Peaks[20], b.param));
        EXPECT_EQ(model.Run.EvaluatedPoints, one.Run.EvaluatedPoints);
        // and what follows the trials finds the curves as the trials left them
        CalPeakEnvelope(model, 20);
        CalPeakEnvelope(one, 20);
        EXPECT_EQ(FirstDifference(one, model), "");
        model.CurRegion = 0;
    }
}

// Two models fitted on two threads at once share the evaluation's threads but nothing they keep:
// the curve a batch keeps of its best trial is its own model's, whatever the other batches do
// meanwhile. (A race here shows under ThreadSanitizer, scripts/tsan.sh, and only now and then as
// a wrong curve.)
TEST(KeptEvaluationsOnTwoThreads, EachModelKeepsItsOwnTrials) {
    auto fit = [](int seed, std::string& failure) {
        ModelFixture f;
        Model& model = f.model;
        model.Options.UseGLSum = True;
        const int n = 3000;
        Region& g = PutSpectrum(model, 0, n, 295, 15.0 / n, [](double x) { return 300 + 900 / (1 + (x - 285) * (x - 285)); });
        g.NFit = g.NPoints;
        for (FloatArray* a : {&g.FitX, &g.FitY, &g.BGCurve, &g.Envelope, &g.Residual}) a->assign(g.X.size(), 0);
        for (int i = 1; i <= n; ++i) {
            g.FitX[i] = g.X[i];
            g.FitY[i] = g.Y[i];
            g.BGCurve[i] = 300;
        }
        g.HasBackground = True;
        PutPeak(model, 0, 0, 285.2f, 2500, 1.3f).GL = 40;
        PutPeak(model, 0, 1, 287, 900, 1.0f).GL = 20;
        CalRegionIntensities(model);
        for (int round = 0; round < 300 && failure.empty(); ++round) {
            // The peaks in turn, so that each batch keeps a best trial of its own.
            const int p = round % 2;
            const float start = model.Peaks[p].Position;
            CalOthersEnvelope(model, p);
            std::vector<float> trials(12), scores(12);
            for (int t = 0; t < 12; ++t) trials[t] = start - 0.12f + 0.02f * static_cast<float>((t * 7 + round + seed) % 12);
            CalPeakChiSquares(model, p, TieParam::Position, trials.data(), scores.data(), 12);
            int best = 0;
            for (int t = 1; t < 12; ++t) best = scores[t] < scores[best] ? t : best;
            model.Peaks[p].Position = trials[best];
            CalPeakEnvelope(model, p);
            Model fresh = model;
            CalPeakEnvelope(fresh, p);
            failure = FirstDifference(fresh, model);
            if (!failure.empty()) failure = "round " + std::to_string(round) + ": " + failure;
            model.Peaks[p].Position = start + 0.001f * static_cast<float>(round % 3 - 1);
            CalRegionIntensities(model);
        }
    };
    std::string first, second;
    std::thread other(fit, 5, std::ref(second));
    fit(1, first);
    other.join();
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
}

}  // namespace
