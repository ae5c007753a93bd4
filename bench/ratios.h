// Side-by-side figures printed after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// "label: numerator / denominator = r (target t)": the time per item (SetItemsProcessed) of one
// benchmark over another's, once both have run. A target of 0 prints the ratio alone.
void AddRatio(std::string label, std::string numerator, std::string denominator, double target);

// A benchmark that times `numerator` and `denominator` in alternation, round after round, and
// reports the median of the rounds' time ratios: steadier on a shared machine than two separate
// benchmarks, because both sides see the same slow and fast moments.
void RegisterPairedRatio(std::string label, std::string name, std::function<void()> numerator,
                         std::function<void()> denominator, double target);
// The same with the time per item: each side returns how many items it processed.
void RegisterPairedRatioPerItem(std::string label, std::string name, std::function<double()> numerator,
                                std::function<double()> denominator, double target);
// The same with an untimed preparation before each side's run (a fresh copy of a model, say).
void RegisterPreparedPairedRatio(std::string label, std::string name, std::function<void()> prepareNumerator,
                                 std::function<void()> numerator, std::function<void()> prepareDenominator,
                                 std::function<void()> denominator, double target);
