/*
 * Checks what a file brought into a peak, constraint or region record before it may be used, and
 * fills in the tail that older peak images lack. The checks look at one record by itself; links
 * between records are left to the caller.
 */
#include "files/images.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/xps.h"

namespace corvane {

namespace {

bool Finite(std::initializer_list<float> values) {
    // The lambda is needed because std::isfinite is overloaded and cannot be passed by name.
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

void ReadPeakImage(ByteReader& in, Peak& k, PeakLayout layout) {
    PeakImage(in, k, layout);
    // Without this the peak would keep the TS and TL it held before the read.
    if (layout == PeakLayout::Old) {
        k.TS = 0;
        k.TL = 1.0f;
    }
}

bool AllFiniteValues(const FloatArray& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool PeakValuesSound(const Peak& k) {
    return k.GL >= 0 && k.GL <= 100 && Finite({k.Splitting, k.Position, k.Area, k.Height, k.FWHM, k.TS, k.TL}) &&
           AllFiniteValues(k.Curve);
}

bool ConstraintValuesSound(const PeakConstraint& c) {
    for (const ParamConstraint* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) {
        if (b->ArgType < 0 || b->ArgType > 3 || !Finite({b->Arg, b->Low, b->High})) return false;
    }
    return true;
}

bool RegionValuesSound(const Region& g) {
    if (g.NPeaks < 0 || g.NPeaks > MaxPeaksPerRegion) return false;
    // Only a region that holds data has a background or peaks; a file keeps no other.
    if (!g.HasData && (g.HasBackground || g.NPeaks > 0)) return false;
    // The whole table is checked, not just the first NPeaks entries.
    if (!std::all_of(g.PeakIndex.begin(), g.PeakIndex.end(), ValidSlot)) return false;
    // Points lie at indices 1 to NPoints, so NPoints itself must be a valid index in both arrays.
    if (g.NPoints < 0 || g.NPoints > LastIndex(g.X) || g.NPoints > LastIndex(g.Y)) return false;
    // The window's ends are raw points, high-energy end first.
    if (g.HasBackground && !(1 <= g.HighIndex && g.HighIndex <= g.LowIndex && g.LowIndex <= g.NPoints)) return false;
    if (!Finite({g.XMax, g.XMin, g.YMax, g.YMin, g.BGLow, g.BGHigh, g.BGSlope, g.NetMax, g.NetMin, g.HeightUnit, g.Chi2,
                 g.LowEndY, g.HighEndY, g.BGParam, g.Shift})) {
        return false;
    }
    for (const FloatArray* a : {&g.X, &g.Y, &g.FitX, &g.FitY, &g.BGLine, &g.BGCurve, &g.Envelope, &g.Residual}) {
        if (!AllFiniteValues(*a)) return false;
    }
    return true;
}

}  // namespace corvane
