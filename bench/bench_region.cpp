/*
 * Builds the synthetic region the benchmarks share and sets the fit levels for either method.
 * BuildBenchRegion resets the model, fills the one-based arrays with a Gaussian on a sloping line,
 * places the peaks and then evaluates them. The two level functions touch only the options passed
 * to them.
 */
#include "bench_region.h"

#include <cmath>

#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "synthetic_region.h"

using namespace corvane;

void BuildBenchRegion(Model& model, int n, int peaks, bool glSum) {
    InitialiseModel(model);
    model.Options.UseGLSum = glSum ? True : False;
    model.CurRegion = 0;
    AllocateRegionArrays(model, 0, n);
    Region& region = model.Regions[0];
    region.HasData = region.HasBackground = True;
    // Counts are stored in 16 bits, so n may not exceed 32767; the energy step below also needs n
    // to be at least 2.
    region.NPoints = region.NFit = static_cast<std::int16_t>(n);
    for (int i = 1; i <= n; ++i) {
        const float x = static_cast<float>(295.0 - 15.0 * (i - 1) / (n - 1));
        region.X[i] = region.FitX[i] = x;
        region.BGCurve[i] = region.BGLine[i] = static_cast<float>(300 + 20 * (x - 280));
        region.Y[i] = region.FitY[i] =
            static_cast<float>(region.BGCurve[i] + 5000 * std::exp(-std::pow((x - 284.8) / 0.66, 2)));
    }
    region.NPeaks = 0;  // a model built before keeps its peak list through the reset
    for (int k = 0; k < peaks; ++k) {
        // Peaks stand 1.2 apart with falling size: 284.8 with 6000, 286.0 with 3000, 287.2 with
        // 2000. A tenth lies at 295.6, just past the end of the axis.
        Peak& peak = PutPeak(model, 0, k, static_cast<float>(284.8 + 1.2 * k), static_cast<float>(6000.0 / (k + 1)), 1.2f);
        peak.GL = 20;
        peak.TS = glSum ? 0.2f : 0.0f;
        peak.TL = 2;
    }
    CalRegionIntensities(model);
}

void UseSearchLevels(FitOptions& o, int trials, bool fine) {
    o.UseNewtonMethod = 0;
    o.SearchTrials = static_cast<std::int16_t>(trials);
    o.PosSearch[0] = {True, 0.2f, 0.05f};
    o.AreaSearch[0] = {True, 4, 1};
    o.FWHMSearch[0] = {True, 0.2f, 0.05f};
    // The second level then keeps whatever it held before; it is not switched off.
    if (!fine) return;
    o.PosSearch[1] = {True, 0.04f, 0.01f};
    o.AreaSearch[1] = {True, 0.8f, 0.2f};
    o.FWHMSearch[1] = {True, 0.04f, 0.01f};
}

void UseNewtonLevels(FitOptions& o, int trials) {
    o.UseNewtonMethod = 1;
    o.NewtonTrials = static_cast<std::int16_t>(trials);
    o.PosNewton[0] = {True, 0.01f};
    o.AreaNewton[0] = {True, 0.01f};
    o.FWHMNewton[0] = {True, 0.01f};
}
