// Side-by-side figures: after the run, the time per item of one benchmark over another's.
#pragma once

#include <string>

// Prints "label: numerator / denominator = r (target t)" once both benchmarks have run; the
// times are per item (SetItemsProcessed). A target of 0 prints the ratio alone.
void AddRatio(std::string label, std::string numerator, std::string denominator, double target);
