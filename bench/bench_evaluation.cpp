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

// One region for the whole run, in each line form.
struct Fixture {
    NullDisplay display;
    Model model{display};
    explicit Fixture(bool glSum) {
        BuildBenchRegion(model, Points, PeakCount, glSum);
        CalOthersEnvelope(model, 1);
    }
    void score() { benchmark::DoNotOptimize(CalPeakChiSquare(model, 1)); }
    void bare() {
        const Region& region = model.Regions[0];
        const Peak& p = model.Peaks[1];
        const LineShape shape(model, p.Position, p.Area, p.FWHM, p.GL, p.Splitting, p.PeakType, p.TS, p.TL);
        for (int i = 1; i <= Points; ++i) benchmark::DoNotOptimize(shape(region.FitX[i]));
    }
};

Fixture& SharedFixture(bool glSum) {
    static Fixture product(false), sum(true);
    return glSum ? sum : product;
}

const bool registered = [] {
    for (auto [form, glSum] : {std::pair{"product", false}, {"sum", true}}) {
        Fixture* f = &SharedFixture(glSum);
        const std::string score = std::string("CalPeakChiSquare/") + form;
        const std::string bare = std::string("BareLineShape/") + form;
        benchmark::RegisterBenchmark(score.c_str(), [f](benchmark::State& state) {
            for (auto _ : state) f->score();
            state.SetItemsProcessed(state.iterations() * Points);
        });
        benchmark::RegisterBenchmark(bare.c_str(), [f](benchmark::State& state) {
            for (auto _ : state) f->bare();
            state.SetItemsProcessed(state.iterations() * Points);
        });
        RegisterPairedRatio(std::string("fast score over the bare line shape, per point, GL ") + form,
                            score + "/paired", [f] { f->score(); }, [f] { f->bare(); }, 1.25);
    }
    return true;
}();

}  // namespace
