// A full redraw of a long region with ten peaks on the Qt surface, into the spectrum window's
// backing image: it should stay well inside one frame at 60 per second (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_region.h"
#include "model/background.h"
#include "model/redraw.h"
#include "shell/app.h"
#include "shell/specform.h"

namespace {

using namespace corvane;

// Made once and never destroyed: a QApplication torn down among the static destructors after
// main has returned would crash the program at exit.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "corvane_bench_plot";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

void FullRedraw(benchmark::State& state) {
    Application();
    App app;
    app.start();
    Model& model = app.model();
    BuildBenchRegion(model, 5000, 10, false);
    Region& region = model.Regions[0];
    region.XMax = 295;
    region.XMin = 280;
    region.YMax = 0;
    region.YMin = 1e30f;
    for (int i = 1; i <= region.NPoints; ++i) {
        region.YMax = std::max(region.YMax, region.Y[i]);
        region.YMin = std::min(region.YMin, region.Y[i]);
    }
    app.specForm().resize(1000, 700);
    for (auto _ : state) RedrawRegion(model);
}

BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
