// Spectra written by a formula into a region slot, and peaks put on them, for tests that need
// data without a file.
#pragma once

#include <algorithm>
#include <functional>

#include "model/background.h"
#include "model/model.h"
#include "model/peakfuns.h"
#include "model/ties.h"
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

// Slot p listed as region r's next peak, in use and owned by r: a singlet at `position` eV of the
// given area and FWHM, its curve sized to the region's fit window. The slot's other values (GL,
// tail, fixed flags, height) stay as they were.
inline corvane::Peak& PutPeak(corvane::Model& model, int r, int p, float position, float area, float fwhm) {
    corvane::Region& g = model.Regions[r];
    g.PeakIndex[g.NPeaks++] = static_cast<std::int16_t>(p);
    corvane::Peak& peak = model.Peaks[p];
    peak.InUse = corvane::True;
    peak.RegionIndex = static_cast<std::int16_t>(r);
    peak.PeakType = 1;
    peak.Position = position;
    peak.Area = area;
    peak.FWHM = fwhm;
    corvane::AllocatePeakCurve(model, p, g.NFit);
    return peak;
}

// Region r's fit window from `low` to `high` eV with a linear background under it, without
// averaging, as the background dialog sets it; false when the window cannot be made.
inline bool PutLinearBackground(corvane::Model& model, int r, float low, float high) {
    corvane::Region& g = model.Regions[r];
    g.BGLow = low;
    g.BGHigh = high;
    g.BGType = 1;
    g.AveragePoints = 1;
    corvane::CurrentRegionScope current(model);
    current.select(r);
    if (!corvane::RecalculateRegion(model)) return false;
    g.HasBackground = corvane::True;
    return true;
}

// A singlet without tail in `slot`, 100 height units high, added to the current region's peak
// list over its fit window. The region's curves are left to be computed.
inline void PutPeakOfHeight100(corvane::Model& model, int slot, float position, float fwhm, std::int16_t gl) {
    corvane::Peak& p = PutPeak(model, model.CurRegion, slot, position, 0, fwhm);
    p.GL = gl;
    p.Height = 100;
    p.Area = corvane::HeightToArea(model, p.Height, p.FWHM, p.GL, p.PeakType, 0, 1);
}

// A fit window over three points from 291.4 eV down in steps of 3.7 eV, with a flat background
// of 100 and an envelope of 150, 200 and 250; no peaks.
inline void PutThreePointFit(corvane::Region& g) {
    g.HasBackground = corvane::True;
    g.NFit = 3;
    for (corvane::FloatArray* a : {&g.FitX, &g.BGCurve, &g.Envelope}) a->resize(4);
    for (int i = 1; i <= 3; ++i) {
        g.FitX[i] = static_cast<float>(291.4 - 3.7 * (i - 1));
        g.BGCurve[i] = 100;
        g.Envelope[i] = 100 + 50.0f * i;
    }
}

// Slot q follows ref in one parameter, q = ref "+", "-", "*" or "/" arg (ArgType 0 to 3), as the
// constraint dialog sets a tie, and takes its tied value.
inline void TiePeak(corvane::Model& model, corvane::TieParam param, int q, int ref, std::int16_t op, float arg) {
    corvane::ParamConstraint& b = corvane::TieBlock(model, param, q);
    b.Linked = corvane::True;
    b.RefPeak = static_cast<std::int16_t>(ref);
    b.ArgType = op;
    b.Arg = arg;
    corvane::TieBlock(model, param, ref).HasDependants = corvane::True;
    corvane::TieBlock(model, param, ref).Dependant = static_cast<std::int16_t>(q);
    corvane::ApplyConstraint(model, param, ref, q);
}
