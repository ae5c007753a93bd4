#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

#include "ratios.h"

namespace {

struct Ratio {
    std::string label, numerator, denominator;
    double target;
};

std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

// Keeps the items per second of every benchmark as the console shows it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && it != run.counters.end()) rate[run.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        for (const Ratio& r : Ratios()) {
            const auto a = rate.find(r.numerator), b = rate.find(r.denominator);
            if (a == rate.end() || b == rate.end()) continue;
            const double ratio = b->second / a->second;  // time per item: the inverse of the rates
            std::printf("%s: %s / %s = %.3f", r.label.c_str(), r.numerator.c_str(), r.denominator.c_str(), ratio);
            if (r.target > 0) std::printf(" (target %.2f: %s)", r.target, ratio <= r.target ? "met" : "NOT met");
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> rate;
};

}  // namespace

void AddRatio(std::string label, std::string numerator, std::string denominator, double target) {
    Ratios().push_back({std::move(label), std::move(numerator), std::move(denominator), target});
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
    return 0;
}
