// The full recomputation of a region with a Shirley background: it should cost the same per
// point on a long window as on a short one.
#include <benchmark/benchmark.h>

#include "bench_region.h"
#include "model/background.h"
#include "null_display.h"
#include "ratios.h"

namespace {

using namespace corvane;

void RecalculateShirley(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    NullDisplay display;
    Model model(display);
    BuildBenchRegion(model, points, 4, false);
    Region& region = model.Regions[0];
    region.BGType = 0;
    region.BGLow = 280;
    region.BGHigh = 295;
    region.AveragePoints = 5;
    for (auto _ : state) benchmark::DoNotOptimize(RecalculateRegion(model));
    state.SetItemsProcessed(state.iterations() * points);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("RecalculateRegion/Shirley/1000", RecalculateShirley)->Arg(1000);
    benchmark::RegisterBenchmark("RecalculateRegion/Shirley/5000", RecalculateShirley)->Arg(5000);
    AddRatio("Shirley recomputation, time per point on 5000 over 1000 points (1 = linear)",
             "RecalculateRegion/Shirley/5000/5000", "RecalculateRegion/Shirley/1000/1000", 0);
    return true;
}();

}  // namespace
