/*
 * Runs the registered benchmarks and then prints a table of time ratios between them. Other files
 * add rows during static initialisation, either naming two ordinary benchmarks through AddRatio or
 * registering one paired benchmark that times two callables in turn and leaves their ratio in a
 * counter. While the library runs, RatioReporter collects rates and counters by benchmark name and
 * passes the results on to the console. PrintRatios can join the rows with those numbers only once
 * the run has ended, so main calls it afterwards.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "ratios.h"

namespace {

// A ratio of two benchmarks' rates, or (no denominator) the "ratio" counter of a paired one.
struct Ratio {
    std::string label, numerator, denominator;
    double target;
};

// Other source files add rows while their own statics are being initialised, in an order the
// language leaves open between files; a local static is built on first use and so exists in time.
std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

// Keeps the items per second of every benchmark as the console shows it: of a single run, or
// the median of repeated runs, which is steadier on a shared machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (const auto paired = run.counters.find("ratio"); paired != run.counters.end()) {
                // Mean and deviation rows can carry the counter too and are passed over. With
                // repetitions the median arrives after the single runs under the same name and
                // replaces them.
                if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") pairedRatio[name] = paired->second;
            }
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                median[name] = it->second;
            } else if (run.run_type == Run::RT_Iteration) {
                single[name] = it->second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        for (const Ratio& r : Ratios()) {
            double ratio = 0;
            if (r.denominator.empty()) {
                const auto it = pairedRatio.find(r.numerator);
                if (it == pairedRatio.end()) continue;
                ratio = it->second;
            } else {
                const double a = Rate(r.numerator), b = Rate(r.denominator);
                if (a == 0 || b == 0) continue;
                // With 2 million items a second for the numerator and 8 million for the
                // denominator the ratio is 4: the numerator takes four times as long per item.
                ratio = b / a;  // time per item: the inverse of the rates
            }
            std::printf("%s: %.3f", r.label.c_str(), ratio);
            if (r.target > 0) std::printf(" (target %.2f: %s)", r.target, ratio <= r.target ? "met" : "NOT met");
            std::printf("\n");
        }
    }

private:
    double Rate(const std::string& name) const {
        if (const auto it = median.find(name); it != median.end()) return it->second;
        const auto it = single.find(name);
        return it == single.end() ? 0 : it->second;
    }

    std::map<std::string, double> single, median, pairedRatio;
};

}  // namespace

void AddRatio(std::string label, std::string numerator, std::string denominator, double target) {
    Ratios().push_back({std::move(label), std::move(numerator), std::move(denominator), target});
}

void RegisterPairedRatio(std::string label, std::string name, std::function<void()> numerator,
                         std::function<void()> denominator, double target) {
    RegisterPairedRatioPerItem(
        std::move(label), std::move(name), [numerator] { return numerator(), 1.0; },
        [denominator] { return denominator(), 1.0; }, target);
}

namespace {

// Each round: prepare and time one side, then the other; the median of the rounds' ratios.
void RegisterRounds(std::string label, std::string name, std::function<void()> prepareNumerator,
                    std::function<double()> numerator, std::function<void()> prepareDenominator,
                    std::function<double()> denominator, double target) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        using Clock = std::chrono::steady_clock;
        std::vector<double> ratios;
        for (auto _ : state) {
            // Preparation is kept out of both clocks. Timing the two sides back to back lets slow
            // changes in machine load fall on both.
            state.PauseTiming();
            if (prepareNumerator) prepareNumerator();
            state.ResumeTiming();
            const auto t0 = Clock::now();
            const double a = numerator();
            const auto t1 = Clock::now();
            state.PauseTiming();
            if (prepareDenominator) prepareDenominator();
            state.ResumeTiming();
            const auto t2 = Clock::now();
            const double b = denominator();
            const auto t3 = Clock::now();
            // Seconds per item on each side: 6 ms for 2 items against 4 ms for 4 items is 3 over
            // 1, a ratio of 3.
            ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / a /
                             (std::chrono::duration<double>(t3 - t2).count() / b));
        }
        // Only the middle element needs its sorted place. With 5 rounds that is index 2; with 4 it
        // is also index 2, the upper of the two middle values.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        state.counters["ratio"] = ratios[ratios.size() / 2];
    });
    // The empty denominator marks the row as paired. The name may be moved only now, since the
    // registration above still had to read and copy it.
    Ratios().push_back({std::move(label), std::move(name), "", target});
}

}  // namespace

void RegisterPairedRatioPerItem(std::string label, std::string name, std::function<double()> numerator,
                                std::function<double()> denominator, double target) {
    RegisterRounds(std::move(label), std::move(name), nullptr, std::move(numerator), nullptr, std::move(denominator),
                   target);
}

void RegisterPreparedPairedRatio(std::string label, std::string name, std::function<void()> prepareNumerator,
                                 std::function<void()> numerator, std::function<void()> prepareDenominator,
                                 std::function<void()> denominator, double target) {
    RegisterRounds(
        std::move(label), std::move(name), std::move(prepareNumerator), [numerator] { return numerator(), 1.0; },
        std::move(prepareDenominator), [denominator] { return denominator(), 1.0; }, target);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    std::printf("\n");
    reporter.PrintRatios();
    benchmark::Shutdown();
    // A missed target is only printed; the exit code stays 0.
    return 0;
}
