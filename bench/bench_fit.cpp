// The region fit: the engine should add little around the evaluations it asks for, and a long
// region with many peaks should fit in a time a user can wait for.
#include <benchmark/benchmark.h>

#include "bench_region.h"
#include "fitting/fitregion.h"
#include "model/calintensities.h"
#include "null_display.h"
#include "ratios.h"

namespace {

using namespace corvane;

void SearchLevels(FitOptions& o, int trials) {
    o.UseNewtonMethod = 0;
    o.SearchTrials = static_cast<std::int16_t>(trials);
    o.PosSearch[0] = {True, 0.2f, 0.05f};
    o.AreaSearch[0] = {True, 4, 1};
    o.FWHMSearch[0] = {True, 0.2f, 0.05f};
}

// A region ready to fit, kept whole so that every round starts from the same state.
struct FitFixture {
    NullDisplay display;
    Model start{display}, model{display};
    FitFixture(int points, int peaks, int trials) {
        BuildBenchRegion(start, points, peaks, false);
        for (int k = 0; k < peaks; ++k) {
            start.Peaks[k].Position += 0.15f;
            start.Peaks[k].GLFixed = 0;
        }
        CalRegionIntensities(start);
        SearchLevels(start.Options, trials);
    }
    // One fit from the start; the line-shape points it evaluated.
    double fit() {
        model = start;
        model.Run.EvaluatedPoints = 0;
        FitRegion(model);
        return static_cast<double>(model.Run.EvaluatedPoints);
    }
    // The fast score of one peak over the same region, for comparison per point.
    double scores() {
        CalOthersEnvelope(start, 1);
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(CalPeakChiSquare(start, 1));
        return 100.0 * start.Regions[0].NFit;
    }
};

void LongFit(benchmark::State& state) {
    FitFixture f(5000, 10, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(f.fit());
    state.counters["trials"] = static_cast<double>(state.range(0));
    state.counters["s_per_trial"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    static FitFixture small(1000, 4, 2);
    RegisterPairedRatioPerItem("FitRegion per evaluated point over CalPeakChiSquare per point (1000 points, 4 peaks)",
                               "FitRegion/1000x4/paired", [] { return small.fit(); }, [] { return small.scores(); },
                               1.25);
    benchmark::RegisterBenchmark("FitRegion/5000x10", LongFit)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);
    return true;
}();

}  // namespace
