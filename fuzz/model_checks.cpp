/*
 * Tells whether a model's stored floats are finite and whether a region's X values strictly fall,
 * changing nothing. The first check goes down through the Finite overloads, from regions, peaks
 * and constraints to single floats, and stops at the first NaN or infinity.
 */
#include "model_checks.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

bool Finite(float v) { return std::isfinite(v); }

// An empty array passes. Element 0 is tested too, though points count from 1.
bool Finite(const FloatArray& a) { return std::all_of(a.begin(), a.end(), [](float v) { return std::isfinite(v); }); }

bool Finite(const Peak& p) {
    return Finite(p.Splitting) && Finite(p.Position) && Finite(p.Area) && Finite(p.Height) && Finite(p.FWHM) &&
           Finite(p.TS) && Finite(p.TL) && Finite(p.Curve);
}

bool Finite(const Region& g) {
    for (float v : {g.XMax, g.XMin, g.YMax, g.YMin, g.BGLow, g.BGHigh, g.BGSlope, g.NetMax, g.NetMin, g.HeightUnit,
                    g.Chi2, g.LowEndY, g.HighEndY, g.BGParam, g.Shift}) {
        if (!Finite(v)) return false;
    }
    for (const FloatArray* a : {&g.X, &g.Y, &g.FitX, &g.FitY, &g.BGLine, &g.BGCurve, &g.Envelope, &g.Residual}) {
        if (!Finite(*a)) return false;
    }
    return true;
}

bool Finite(const ParamConstraint& c) { return Finite(c.Arg) && Finite(c.Low) && Finite(c.High); }

}  // namespace

bool AllStoredRealsFinite(const Model& model) {
    if (!Finite(model.SumChi2) || !Finite(model.ScaleArea) || !Finite(model.SavedPeak)) return false;
    for (const Region& g : model.Regions) {
        if (!Finite(g)) return false;
    }
    // Unused slots are not skipped, so a bad value left in one, or in its backup or constraints,
    // fails the model.
    for (int p = 0; p < PeakSlotCount; ++p) {
        const PeakConstraint& c = model.Constraints[p];
        if (!Finite(model.Peaks[p]) || !Finite(model.PeakBackups[p]) || !Finite(c.Position) || !Finite(c.Area) ||
            !Finite(c.FWHM) || !Finite(c.GL)) {
            return false;
        }
    }
    return true;
}

// Equal neighbours fail, and so does a NaN, because the comparison is negated. Fewer than two
// points pass, so a caller needing two must test NPoints itself.
bool Falling(const Region& g) {
    for (int i = 2; i <= g.NPoints; ++i)
        if (!(g.X[i] < g.X[i - 1])) return false;
    return true;
}

}  // namespace corvane
