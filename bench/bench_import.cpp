// Reading the largest VAMAS fixture: the import should cost a small multiple of reading the
// file's bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/imports.h"
#include "files/textinput.h"
#include "null_display.h"
#include "ratios.h"

namespace {

using namespace corvane;

const std::string Largest = std::string(CORVANE_TESTDATA) + "/vamas/kratos_ups_xps_9blocks.vms";

void ReadBytes(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = ReadWholeFile(Largest);
        if (!bytes) {
            // Without the file there is nothing to time; the error marks the benchmark as skipped
            // and the return leaves the loop.
            state.SkipWithError("no test data");
            return;
        }
        size = bytes->size();
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    // Bytes are also reported as items, because the ratio table works from items per second and
    // both benchmarks must count the same unit.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void ImportVamas(benchmark::State& state) {
    NullDisplay display;
    Model model(display);
    model.FileName = Largest;
    // Read once outside the timing, only for the byte count and to find out early that the file is
    // missing.
    const auto bytes = ReadWholeFile(Largest);
    if (!bytes) {
        state.SkipWithError("no test data");
        return;
    }
    for (auto _ : state) {
        // Every round starts from region 0 again, so an import does not begin at the region the
        // last one left current.
        model.CurRegion = 0;
        ImportVAMASFile(model);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ReadFile/kratos_9blocks", ReadBytes);
    benchmark::RegisterBenchmark("ImportVAMASFile/kratos_9blocks", ImportVamas);
    AddRatio("VAMAS import, time per byte over reading the file", "ImportVAMASFile/kratos_9blocks",
             "ReadFile/kratos_9blocks", 0);
    return true;
}();

}  // namespace
