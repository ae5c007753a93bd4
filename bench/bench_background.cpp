// The full recomputation of a region with a Shirley background: it should cost the same per
// point on a long window as on a short one.
#include <benchmark/benchmark.h>

#include "bench_region.h"
#include "model/background.h"
#include "forms/bgform.h"
#include "null_display.h"
#include "ratios.h"

namespace {

using namespace corvane;

// The argument is both the region size and the item count of a round, so the reported rate is in
// points per second. Set-up stays outside the loop, and each round recomputes the same model.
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

// A region of 1000 points with its Shirley or Tougaard background applied, ready to search.
void ApplyBackground(Model& model, NullDisplay& display, int type) {
    // Rebuilding here gives each search the same starting region, not the one its predecessor left
    // with an optimised parameter.
    BuildBenchRegion(model, 1000, 4, false);
    Region& region = model.Regions[0];
    region.XMax = 295;
    region.XMin = 280;
    // The settings go into the dialog's fields first, because ApplyBackgroundSettings receives
    // only the model and is called last.
    display.setBGField(BGField::LBE, "280.5");
    display.setBGField(BGField::HBE, "294.5");
    display.setBGField(BGField::AverPt, "5");
    display.setBGField(BGField::BG, type == 0 ? "Shirley" : "Tougaard");
    display.setBGField(BGField::ShirleySlope, "0");
    display.setBGField(BGField::TouB1, "3000");
    ApplyBackgroundSettings(model);
}

// Time per trial: every trial writes its value into the dialog once.
void SearchTrials(benchmark::State& state, int type) {
    NullDisplay display;
    Model model(display);
    int trials = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ApplyBackground(model, display, type);
        // Filling the fields above must not count as trials, so the counter restarts after the
        // set-up and before the clock.
        display.fieldWrites = 0;
        state.ResumeTiming();
        if (type == 0) {
            OptimiseShirleySlope(model);
        } else {
            OptimiseTougaardB1(model);
        }
        trials += display.fieldWrites;
    }
    // Trials summed over the rounds are the items, which makes time per item the time per trial.
    // With 60 trials in 3 rounds the counter below shows 20 per search.
    state.SetItemsProcessed(trials);
    state.counters["trials"] = static_cast<double>(trials) / static_cast<double>(state.iterations());
}

// One recomputation as the unit the searches' trials are held against.
void RecalculateOnce(benchmark::State& state, int type) {
    NullDisplay display;
    Model model(display);
    ApplyBackground(model, display, type);
    for (auto _ : state) benchmark::DoNotOptimize(RecalculateRegion(model));
    state.SetItemsProcessed(state.iterations());
}

// Initialising this constant runs the registrations before main, so the benchmarks and ratio rows
// exist when main starts the run.
const bool registered = [] {
    benchmark::RegisterBenchmark("OptimiseShirleySlope/1000", SearchTrials, 0)->Unit(benchmark::kMillisecond);
    // A type other than 0 takes the Tougaard branch in ApplyBackground and SearchTrials.
    benchmark::RegisterBenchmark("OptimiseTougaardB1/1000", SearchTrials, 2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RecalculateRegion/Shirley/once", RecalculateOnce, 0);
    benchmark::RegisterBenchmark("RecalculateRegion/Tougaard/once", RecalculateOnce, 2)->Unit(benchmark::kMillisecond);
    AddRatio("Shirley search, time per trial over one Shirley recomputation (1000 points)",
             "OptimiseShirleySlope/1000", "RecalculateRegion/Shirley/once", 0);
    AddRatio("Tougaard search, time per trial over one Tougaard recomputation (1000 points)",
             "OptimiseTougaardB1/1000", "RecalculateRegion/Tougaard/once", 0);
    // Arg appends its value to the name, so this one is reported as
    // RecalculateRegion/Shirley/1000/1000, the spelling the ratio below has to use.
    benchmark::RegisterBenchmark("RecalculateRegion/Shirley/1000", RecalculateShirley)->Arg(1000);
    benchmark::RegisterBenchmark("RecalculateRegion/Shirley/5000", RecalculateShirley)->Arg(5000);
    AddRatio("Shirley recomputation, time per point on 5000 over 1000 points (1 = linear)",
             "RecalculateRegion/Shirley/5000/5000", "RecalculateRegion/Shirley/1000/1000", 0);
    return true;
}();

}  // namespace
