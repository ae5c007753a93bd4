// The fast score of one peak against a bare loop over the same line shape (the score should add
// little beyond the line-shape evaluations themselves), against its floor (the same arithmetic
// vectorised with relaxed floating-point rules, floor_score.h) and against the score as it
// stood before (todays_engine.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_region.h"
#include "floor_score.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "null_display.h"
#include "ratios.h"
#include "todays_engine.h"

using namespace corvane;

namespace {

constexpr int PeakCount = 4;

// One region for the whole run, in each line form and size; today's score on a copy.
struct Fixture {
    NullDisplay display;
    // Both models are constructed from display, so it has to be declared before them.
    Model model{display}, before{display};
    int points;
    FloorLine line{};
    std::vector<float> curve;

    Fixture(bool glSum, int n) : points(n), curve(static_cast<std::size_t>(n)) {
        BuildBenchRegion(model, n, PeakCount, glSum);
        // The copy is taken before the envelope of the other peaks is built, so each engine builds
        // that envelope for its own model.
        before = model;
        CalOthersEnvelope(model, 1);
        today::CalOthersEnvelope(before, 1);
        const Peak& p = model.Peaks[1];
        if (glSum) {
            // The area is turned into a height once, here, so the floor loop gets ready numbers. A
            // GL of 20 becomes a share of 0.2, and a TS of 0.2 makes the tail term a fifth of the
            // height.
            const double k = GLSumAreaFactor(p.GL, p.TS, p.TL);
            line = {p.Position, p.FWHM, p.Area / p.FWHM / k, p.GL / 100.0, p.Area / p.FWHM / k * p.TS, p.TL};
        } else {
            // In the product form the half width is divided by the ratio tabulated for this GL, so
            // an FWHM of 1.2 gives 0.6 over that ratio. The height is then the area over this
            // width and the GLProductArea entry.
            const double w = p.FWHM / 2.0 / model.GLFWHMRatio[p.GL];
            line = {p.Position, w, p.Area / w / model.GLProductArea[p.GL], p.GL / 100.0};
        }
    }
    void score() { benchmark::DoNotOptimize(CalPeakChiSquare(model, 1)); }
    void todayScore() { benchmark::DoNotOptimize(today::CalPeakChiSquare(before, 1)); }
    void floor() {
        const Region& g = model.Regions[0];
        auto plain = model.Options.UseGLSum ? FloorScoreSum : FloorScoreProduct;
        // The model's arrays count points from 1, so the floor gets the address of element 1 and a
        // count; curve is its own zero-based buffer.
        benchmark::DoNotOptimize(plain(line, &g.FitX[1], &g.BGCurve[1], &g.Residual[1], &g.FitY[1], curve.data(), points));
    }
    void bare() {
        const Region& region = model.Regions[0];
        const Peak& p = model.Peaks[1];
        const LineShape shape(model, p.Position, p.Area, p.FWHM, p.GL, p.Splitting, p.PeakType, p.TS, p.TL);
        for (int i = 1; i <= points; ++i) benchmark::DoNotOptimize(shape(region.FitX[i]));
    }
};

void PerPoint(const std::string& name, Fixture* f, void (Fixture::*run)()) {
    benchmark::RegisterBenchmark(name.c_str(), [f, run](benchmark::State& state) {
        for (auto _ : state) (f->*run)();
        state.SetItemsProcessed(state.iterations() * f->points);
    });
}

const bool registered = [] {
    for (auto [form, glSum] : {std::pair{"product", false}, {"sum", true}}) {
        for (int n : {1000, 5000}) {
            // The registered lambdas run later, from main, and hold raw pointers. Static storage
            // keeps the fixtures alive until then, and unique_ptr keeps each at its address when
            // the vector grows.
            static std::vector<std::unique_ptr<Fixture>> fixtures;
            Fixture* f = fixtures.emplace_back(std::make_unique<Fixture>(glSum, n)).get();
            const std::string at = std::string(form) + "/" + std::to_string(n);
            PerPoint("CalPeakChiSquare/" + at, f, &Fixture::score);
            PerPoint("TodaysCalPeakChiSquare/" + at, f, &Fixture::todayScore);
            PerPoint("FloorScore/" + at, f, &Fixture::floor);
            RegisterPairedRatio("fast score over its floor, per point, GL " + at, "CalPeakChiSquare/" + at + "/floor",
                                [f] { f->score(); }, [f] { f->floor(); }, 2.0);
            // Here the older engine is the numerator, so a value above 1 means the present engine
            // is faster; a target of 0 prints no verdict.
            RegisterPairedRatio("today's fast score over the engine's, per point, GL " + at,
                                "CalPeakChiSquare/" + at + "/today", [f] { f->todayScore(); }, [f] { f->score(); }, 0);
            if (n != 1000) continue;
            PerPoint("BareLineShape/" + at, f, &Fixture::bare);
            RegisterPairedRatio("fast score over the bare line shape, per point, GL " + at,
                                "CalPeakChiSquare/" + at + "/bare", [f] { f->score(); }, [f] { f->bare(); }, 1.25);
        }
    }
    return true;
}();

}  // namespace
