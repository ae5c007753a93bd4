// The region fit: the engine should add little around the evaluations it asks for, a long
// region with many peaks should fit in a time a user can wait for, many times faster than the
// engine as it stood before (todays_engine.h), and its cost should grow with the peaks hardly
// faster than their number.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench_region.h"
#include "fitting/fitregion.h"
#include "model/calintensities.h"
#include "null_display.h"
#include "ratios.h"
#include "todays_engine.h"

namespace {

using namespace corvane;

// A region ready to fit, kept whole so that every round starts from the same state.
struct FitFixture {
    NullDisplay display;
    Model start{display}, model{display};
    FitFixture(int points, int peaks, int trials, bool newton = false) {
        BuildBenchRegion(start, points, peaks, false);
        for (int k = 0; k < peaks; ++k) {
            start.Peaks[k].Position += 0.15f;
            start.Peaks[k].GLFixed = 0;
        }
        CalRegionIntensities(start);
        if (newton) {
            UseNewtonLevels(start.Options, trials);
        } else {
            UseSearchLevels(start.Options, trials, false);
        }
    }
    // One fit from the start; the line-shape points it evaluated.
    double fit() {
        prepare();
        return run();
    }
    // The start made ready as a fit finds it in the program, the region just evaluated (a copy of
    // a model keeps none of its evaluations), then the fit alone, by the engine or by today's.
    void prepare() {
        model = start;
        CalRegionIntensities(model);
        model.Run.EvaluatedPoints = 0;
    }
    double run() {
        FitRegion(model);
        return static_cast<double>(model.Run.EvaluatedPoints);
    }
    void runToday() { today::FitRegion(model); }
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

// One fit by the engine and one by today's, timed in turn, each from a fresh copy of the start.
void Beside(const std::string& label, const std::string& name, FitFixture* f, double target) {
    RegisterPreparedPairedRatio(
        label, name, [f] { f->prepare(); }, [f] { f->run(); }, [f] { f->prepare(); }, [f] { f->runToday(); }, target);
}

// The same fit on two regions, timed in turn.
void Growth(const std::string& label, const std::string& name, FitFixture* more, FitFixture* fewer, bool today,
            double target) {
    auto run = [today](FitFixture* f) {
        if (today) {
            f->runToday();
        } else {
            f->run();
        }
    };
    RegisterPreparedPairedRatio(
        label, name, [more] { more->prepare(); }, [more, run] { run(more); }, [fewer] { fewer->prepare(); },
        [fewer, run] { run(fewer); }, target);
}

const bool registered = [] {
    static FitFixture small(1000, 4, 2);
    RegisterPairedRatioPerItem("FitRegion per evaluated point over CalPeakChiSquare per point (1000 points, 4 peaks)",
                               "FitRegion/1000x4/paired", [] { return small.fit(); }, [] { return small.scores(); },
                               1.25);
    benchmark::RegisterBenchmark("FitRegion/5000x10", LongFit)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

    static FitFixture search4(5000, 4, 2), search10(5000, 10, 2), newton4(5000, 4, 2, true), newton10(5000, 10, 2, true);
    Beside("search fit, 5000 points, 10 peaks: the engine's time over today's (at least 4 times faster)",
           "FitRegion/5000x10/search/today", &search10, 0.25);
    Beside("search fit, 5000 points, 4 peaks: the engine's time over today's", "FitRegion/5000x4/search/today",
           &search4, 0);
    Beside("Newton fit, 5000 points, 10 peaks: the engine's time over today's", "FitRegion/5000x10/newton/today",
           &newton10, 0);
    Beside("Newton fit, 5000 points, 4 peaks: the engine's time over today's", "FitRegion/5000x4/newton/today",
           &newton4, 0);
    // Growth with the peaks: 10 over 4 peaks at most 2.5^1.1.
    const double k11 = std::pow(2.5, 1.1);
    Growth("search fit, 5000 points: 10 peaks over 4 (at most 2.5^1.1 = 2.74)", "FitRegion/5000/10over4", &search10,
           &search4, false, k11);
    Growth("search fit, 5000 points, today's engine: 10 peaks over 4", "FitRegion/5000/10over4/today", &search10,
           &search4, true, 0);
    Growth("Newton fit, 5000 points: 10 peaks over 4", "FitRegion/5000/10over4/newton", &newton10, &newton4, false, 0);
    Growth("Newton fit, 5000 points, today's engine: 10 peaks over 4", "FitRegion/5000/10over4/newton/today",
           &newton10, &newton4, true, 0);
    return true;
}();

}  // namespace
