// A synthetic region for the benchmarks: a C 1s-like window with peaks on a linear background.
#pragma once

#include "model/model.h"

// Fills region 0 with n points from 295 eV down to 280 eV and `peaks` peaks (slots 0 up),
// evaluated once, and makes it current.
void BuildBenchRegion(corvane::Model& model, int n, int peaks, bool glSum);
