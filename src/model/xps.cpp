/*
 * Puts the model into its empty state and sizes the arrays of regions and peaks. InitialiseModel
 * builds the GL tables and calls ResetData, which resets the working state and then disables the
 * peak buttons through the display. Resetting only clears flags and values; the arrays keep their
 * size until one of the allocation functions replaces them.
 */
#include "model/xps.h"

#include <algorithm>

#include "model/display.h"
#include "model/peakfuns.h"
#include "model/ties.h"

namespace corvane {

namespace {

// One element more than n, because indices run from 0 to n inclusive: n = 200 gives 201 zeros. A
// negative n still gives one element.
FloatArray ZeroArray(int n) { return FloatArray(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0f); }

void ResetPeak(Peak& peak) {
    // Name, owning region, curve and tail stay: a slot used again inherits them.
    peak.InUse = False;
    peak.PeakType = 0;
    peak.Splitting = 0;
    peak.Position = 0;
    peak.Area = 100;
    peak.Height = 100;
    peak.FWHM = 1;
    peak.GL = 80;
    peak.PositionFixed = 0;
    peak.FWHMFixed = 0;
    peak.AreaFixed = 0;
    // The per cent Lorentzian is the one parameter that starts out fixed, at 80.
    peak.GLFixed = 1;
}

void ResetBlock(ParamConstraint& block) {
    // The limit values stay stored; only their use is switched off.
    const float low = block.Low, high = block.High;
    block = ParamConstraint{};
    block.Low = low;
    block.High = high;
}

}  // namespace

void ResetData(Model& model) {
    ResetWorkingState(model);
    for (int i = 0; i < PeakButtonCount; ++i) model.display().setPeakButtonEnabled(i, false);
}

void ResetWorkingState(Model& model) {
    model.SumChi2 = 0;
    for (Region& region : model.Regions) {
        region.HasData = False;
        region.HasBackground = False;
        region.Shift = 0;
    }
    model.TotalPeaks = 0;
    for (int p = 0; p < PeakSlotCount; ++p) {
        ResetPeak(model.Peaks[p]);
        for (const ParamFields& f : ParamTable) ResetBlock(model.Constraints[p].*f.block);
    }
}

void AllocatePeakCurve(Model& model, int p, int n) {
    if (!ValidSlot(p)) return;
    model.Peaks[p].Curve = ZeroArray(n);
    // The backup gets the same length, so both curves accept the same indices.
    model.PeakBackups[p].Curve = ZeroArray(n);
}

void AllocateRegionArrays(Model& model, int r, int n) {
    if (ValidRegion(r)) AllocateRegionArrays(model.Regions[r], n);
}

void AllocateRegionArrays(Region& region, int n) {
    for (FloatArray* array : {&region.X, &region.Y, &region.FitX, &region.FitY, &region.BGLine,
                              &region.BGCurve, &region.Envelope, &region.Residual}) {
        *array = ZeroArray(n);
    }
}

void InitialiseModel(Model& model) {
    InitialiseGLTables(model);
    ResetData(model);
    model.BlankMark = ChangeMark{};
    model.SumChi2 = 0;
    model.KeepAreas = False;
    model.FileName = "default.opa";
}

}  // namespace corvane
