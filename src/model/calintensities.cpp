#include "model/calintensities.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/consistency.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/peaklist.h"

namespace corvane {

namespace {

double Weight(float y) { return y == 0 ? 1.0 : std::fabs(static_cast<double>(y)); }

// Fit points 1..n that every fit array of the region holds; a damaged model never reads past them.
int FitPoints(const Region& region) {
    int n = std::max<int>(region.NFit, 0);
    for (const FloatArray* a : {&region.FitX, &region.FitY, &region.BGCurve, &region.Envelope, &region.Residual}) {
        n = std::min(n, LastIndex(*a));
    }
    return n;
}

float CurveCentre(const Peak& peak, const Region& region) {
    return static_cast<float>(static_cast<double>(peak.Position) + region.Shift);
}

LineShape ShapeOf(const Model& model, const Peak& peak, const Region& region) {
    return LineShape(model, CurveCentre(peak, region), peak.Area, peak.FWHM, peak.GL, peak.Splitting, peak.PeakType,
                     peak.TS, peak.TL);
}

double CurvePoint(const LineShape& shape, const Region& region, int i) {
    return static_cast<double>(shape(region.FitX[i])) + region.BGCurve[i];
}

struct StoredCurve {
    int points;   // fit points 1..points computed
    bool stored;  // false when a value beyond a float was left unstored
};

// Slot p's curve from its present values over fit points 1..n, as far as the curve goes.
StoredCurve StoreCurve(Model& model, const Region& region, int p, int n) {
    Peak& peak = model.Peaks[p];
    const LineShape shape = ShapeOf(model, peak, region);
    const int m = std::min(n, LastIndex(peak.Curve));
    bool stored = true;
    for (int i = 1; i <= m; ++i) stored &= Store(peak.Curve[i], CurvePoint(shape, region, i));
    model.Run.EvaluatedPoints += static_cast<std::uint64_t>(std::max(m, 0));
    return {m, stored};
}

void ComputeCurve(Model& model, const Region& region, int p, int n) {
    if (!StoreCurve(model, region, p, n).stored) model.Run.EvaluationComplete = false;
}

// Envelope and residual over points 1..n, leaving out slot `excluded` (-1: none); returns the
// chi-square sum of the residual.
float BuildEnvelope(Model& model, Region& region, const PeakList& peaks, int n, int excluded) {
    float sum = 0;
    bool stored = true;
    for (int i = 1; i <= n; ++i) {
        float& envelope = region.Envelope[i];
        stored &= Store(envelope, region.BGCurve[i]);
        for (int k = 0; k < peaks.count; ++k) {
            const int q = peaks.slot[k];
            const FloatArray& curve = model.Peaks[q].Curve;
            if (q == excluded || i > LastIndex(curve)) continue;
            stored &= Store(envelope, static_cast<double>(curve[i]) + envelope - region.BGCurve[i]);
        }
        float& residual = region.Residual[i];
        stored &= Store(residual, static_cast<double>(region.FitY[i]) - envelope);
        stored &= Store(sum, static_cast<double>(residual) * residual / Weight(region.FitY[i]) + sum);
    }
    if (!stored) model.Run.EvaluationComplete = false;
    return sum;
}

// Curves, envelope and residual of region r; returns its chi-square (0 without fit points). A
// region whose record does not hold together is not evaluated and keeps its chi-square.
float EvaluateRegion(Model& model, int r) {
    Region& region = model.Regions[r];
    if (!RegionConsistent(model, r)) return region.Chi2;
    const PeakList peaks = ListedPeaks(region);
    const int n = FitPoints(region);
    for (int k = 0; k < peaks.count; ++k) ComputeCurve(model, region, peaks.slot[k], n);
    const float sum = BuildEnvelope(model, region, peaks, n, -1);
    float chi = 0;
    if (n >= 1) Store(chi, static_cast<double>(sum) / n);
    return chi;
}

void AddToTotal(Model& model, double value) { Store(model.SumChi2, model.SumChi2 + value); }

// Every region with a background, the total rebuilt as their sum.
void EvaluateAllRegions(Model& model, bool showEach) {
    model.Run.EvaluationComplete = true;
    model.SumChi2 = 0;
    for (int r = 0; r < RegionCount; ++r) {
        Region& region = model.Regions[r];
        if (!region.HasBackground) continue;
        region.Chi2 = EvaluateRegion(model, r);
        AddToTotal(model, region.Chi2);
        if (showEach) model.display().setChi(r, numtext::BlankText(region.Chi2));
    }
}

}  // namespace

void CalRegionFit(Model& model) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return;
    Region& region = model.Regions[r];
    region.Chi2 = EvaluateRegion(model, r);
    model.display().setChi(r, numtext::PlainText(region.Chi2));
}

void CalRegionIntensities(Model& model) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return;
    Region& region = model.Regions[r];
    const float c = EvaluateRegion(model, r);
    model.display().setChi(r, numtext::BlankText(c));
    if (region.HasData) {
        Store(model.SumChi2, static_cast<double>(model.SumChi2) - region.Chi2 + c);
    } else {
        AddToTotal(model, c);
    }
    region.Chi2 = c;
    model.display().setSumCS(numtext::BlankText(model.SumChi2));
}

void CalOthersEnvelope(Model& model, int p) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r)) return;
    Region& region = model.Regions[r];
    const PeakList peaks = ListedPeaks(region);
    const int n = FitPoints(region);
    for (int k = 0; k < peaks.count; ++k) ComputeCurve(model, region, peaks.slot[k], n);
    BuildEnvelope(model, region, peaks, n, p);
}

void CalPeakEnvelope(Model& model, int p) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r) || !ValidSlot(p)) return;
    Region& region = model.Regions[r];
    const int n = FitPoints(region);
    ComputeCurve(model, region, p, n);
    BuildEnvelope(model, region, ListedPeaks(region), n, -1);
}

float CalPeakChiSquare(Model& model, int p) {
    constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r) || !ValidSlot(p)) return NotANumber;
    const Region& region = model.Regions[r];
    const auto [n, stored] = StoreCurve(model, region, p, FitPoints(region));
    // Summed apart from the line shapes, so that the sum's chain of roundings does not hold them up.
    const float* curve = model.Peaks[p].Curve.data();
    const float* residual = region.Residual.data();
    const float* background = region.BGCurve.data();
    const float* counts = region.FitY.data();
    float sum = 0;
    for (int i = 1; i <= n; ++i) {
        const double d = static_cast<double>(residual[i]) - (static_cast<double>(curve[i]) - background[i]);
        sum = static_cast<float>(static_cast<double>(sum) + static_cast<float>(d * d / Weight(counts[i])));
    }
    // A trial whose curve left the float range has no honest score.
    if (!stored) return NotANumber;
    return n >= 1 ? static_cast<float>(static_cast<double>(sum) / n) : 0.0f;
}

void CalAllRegions(Model& model) { EvaluateAllRegions(model, false); }

void CalAllRegionsShow(Model& model) {
    EvaluateAllRegions(model, true);
    model.display().setSumCS(numtext::PlainText(model.SumChi2));
}

void CalAllFittedRegions(Model& model) {
    model.Run.EvaluationComplete = true;
    CurrentRegionScope current(model);
    auto fitted = [&](const Region& region) { return region.HasBackground && region.NPeaks >= 1; };
    for (int r = 0; r < RegionCount; ++r) {
        if (!fitted(model.Regions[r])) continue;
        current.select(r);
        CalRegionIntensities(model);
    }
    model.SumChi2 = 0;
    for (const Region& region : model.Regions) {
        if (fitted(region)) AddToTotal(model, region.Chi2);
    }
    model.display().setSumCS(numtext::BlankText(model.SumChi2));
}

}  // namespace corvane
