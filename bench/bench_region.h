// A synthetic region for the benchmarks: a C 1s-like window with peaks on a linear background.
#pragma once

#include "model/model.h"

// Fills region 0 with n points from 295 eV down to 280 eV and `peaks` peaks (slots 0 up),
// evaluated once, and makes it current.
void BuildBenchRegion(corvane::Model& model, int n, int peaks, bool glSum);

// The search method with `trials` trials: one level of 0.2 eV in steps of 0.05 eV for positions
// and widths and 4 in steps of 1 height unit for areas, and with `fine` a second level of a fifth
// of those.
void UseSearchLevels(corvane::FitOptions& o, int trials, bool fine);
// Newton's method with `trials` trials, one level: 0.01 eV, a hundredth of the area, 0.01 eV.
void UseNewtonLevels(corvane::FitOptions& o, int trials);
