// Spectra written by a formula into a region slot, for tests that need data without a file.
#pragma once

#include <algorithm>
#include <functional>

#include "model/model.h"
#include "model/xps.h"

// Region r gets n points from `first` eV down in steps of `step`, counts from `counts(x)`, and
// holds data with its extremes set as an import sets them.
inline corvane::Region& PutSpectrum(corvane::Model& model, int r, int n, double first, double step,
                                    const std::function<double(double)>& counts) {
    corvane::AllocateRegionArrays(model, r, n);
    corvane::Region& g = model.Regions[r];
    g.HasData = corvane::True;
    g.NPoints = static_cast<std::int16_t>(n);
    g.XMax = g.YMax = 0;
    g.XMin = g.YMin = 1e7f;
    for (int i = 1; i <= n; ++i) {
        g.X[i] = static_cast<float>(first - step * (i - 1));
        g.Y[i] = static_cast<float>(counts(g.X[i]));
        g.XMax = std::max(g.XMax, g.X[i]);
        g.XMin = std::min(g.XMin, g.X[i]);
        g.YMax = std::max(g.YMax, g.Y[i]);
        g.YMin = std::min(g.YMin, g.Y[i]);
    }
    return g;
}
