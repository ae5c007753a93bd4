// The fast score of one peak against a bare loop over the same line shape: the score should add
// little beyond the line-shape evaluations themselves.
#include <benchmark/benchmark.h>

#include "bench_region.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "null_display.h"
#include "ratios.h"

using namespace corvane;

namespace {

constexpr int Points = 1000;
constexpr int PeakCount = 4;

void PeakChiSquare(benchmark::State& state, bool glSum) {
    NullDisplay display;
    Model model(display);
    BuildBenchRegion(model, Points, PeakCount, glSum);
    CalOthersEnvelope(model, 1);
    for (auto _ : state) benchmark::DoNotOptimize(CalPeakChiSquare(model, 1));
    state.SetItemsProcessed(state.iterations() * Points);
}

void BareLineShape(benchmark::State& state, bool glSum) {
    NullDisplay display;
    Model model(display);
    BuildBenchRegion(model, Points, PeakCount, glSum);
    const Region& region = model.Regions[0];
    const Peak& p = model.Peaks[1];
    for (auto _ : state) {
        for (int i = 1; i <= Points; ++i) {
            benchmark::DoNotOptimize(
                PeakFunction(model, region.FitX[i], p.Position, p.Area, p.FWHM, p.GL, p.Splitting, p.PeakType, p.TS, p.TL));
        }
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

const bool registered = [] {
    for (auto [form, glSum] : {std::pair{"product", false}, {"sum", true}}) {
        const std::string score = std::string("CalPeakChiSquare/") + form;
        const std::string bare = std::string("BareLineShape/") + form;
        benchmark::RegisterBenchmark(score.c_str(), PeakChiSquare, glSum);
        benchmark::RegisterBenchmark(bare.c_str(), BareLineShape, glSum);
        AddRatio(std::string("fast score per point, GL ") + form, score, bare, 1.25);
    }
    return true;
}();

}  // namespace
