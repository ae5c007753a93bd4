// Where sharing the evaluations between threads starts to pay: a batch of twelve trials of one
// peak, and an envelope rebuilt from its curves, each timed on the calling thread alone and on
// the threads of the pool, region sizes side by side. The thresholds in ParallelWork
// (calintensities.h) sit where the ratio falls below 1.
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "bench_region.h"
#include "model/calintensities.h"
#include "null_display.h"
#include "ratios.h"

namespace {

using namespace corvane;

struct Region {
    NullDisplay display;
    Model model{display};
    std::vector<float> trials, scores;
    float at[2];
    int turn = 0;

    Region(int points, int peaks) : trials(12), scores(12) {
        BuildBenchRegion(model, points, peaks, false);
        CalOthersEnvelope(model, 1);
        for (int t = 0; t < 12; ++t) trials[static_cast<std::size_t>(t)] = model.Peaks[1].Position + 0.01f * (t - 6);
        at[0] = model.Peaks[0].Position;
        at[1] = at[0] + 0.01f;
    }
    void batch(long threshold) {
        ParallelWork.trials = threshold;
        CalPeakChiSquares(model, 1, TieParam::Position, trials.data(), scores.data(), 12);
        ParallelWork = ParallelThresholds{};
    }
    // The first peak of the list moved, so that the whole envelope is built again.
    void envelope(long threshold) {
        ParallelWork.fold = threshold;
        if (threshold == 0) ParallelWork.foldShares = 2;
        model.Peaks[0].Position = at[turn ^= 1];
        CalPeakEnvelope(model, 0);
        ParallelWork = ParallelThresholds{};
    }
};

const bool registered = [] {
    static std::vector<std::unique_ptr<Region>> regions;
    for (int n : {50, 100, 200, 400, 800, 1600, 3200, 6400}) {
        Region* g = regions.emplace_back(std::make_unique<Region>(n, 4)).get();
        RegisterPairedRatio("12 trials on the threads over one thread, " + std::to_string(n) + " points",
                            "TrialBatch/" + std::to_string(n), [g] { g->batch(0); }, [g] { g->batch(LONG_MAX); }, 0);
    }
    for (int n : {1000, 2000, 4000, 8000}) {
        for (int k : {2, 4, 10}) {
            Region* g = regions.emplace_back(std::make_unique<Region>(n, k)).get();
            const std::string at = std::to_string(n) + " points, " + std::to_string(k) + " curves";
            RegisterPairedRatio("envelope on the threads over one thread, " + at,
                                "Fold/" + std::to_string(n) + "x" + std::to_string(k), [g] { g->envelope(0); },
                                [g] { g->envelope(LONG_MAX); }, 0);
        }
    }
    return true;
}();

}  // namespace
