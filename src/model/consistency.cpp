/*
 * Tests a region's record in steps, from index to point count to peak list to fit window, stopping
 * at the first failure, since each step indexes with what the earlier ones proved.
 */
#include "model/consistency.h"

#include <array>


namespace corvane {

namespace {

bool PeakListSound(const Model& model, const Region& region, int r) {
    if (region.NPeaks < 0 || region.NPeaks > MaxPeaksPerRegion) return false;
    std::array<bool, PeakSlotCount> listed{};
    for (int k = 0; k < region.NPeaks; ++k) {
        const int p = region.PeakIndex[k];
        // ValidSlot comes first because p then indexes listed; a slot named twice, as in 4, 7, 4,
        // fails at its second entry.
        if (!ValidSlot(p) || listed[p]) return false;
        listed[p] = true;
        if (model.Peaks[p].InUse != True || model.Peaks[p].RegionIndex != r) return false;
    }
    return true;
}

// Needs a peak list that PeakListSound has passed, as its entries index Peaks here unchecked.
bool FitWindowSound(const Model& model, const Region& region) {
    if (region.NFit < 1) return false;
    for (const FloatArray* a : {&region.FitX, &region.FitY, &region.BGLine, &region.BGCurve, &region.Envelope,
                                &region.Residual}) {
        if (region.NFit > LastIndex(*a)) return false;
    }
    for (int k = 0; k < region.NPeaks; ++k) {
        if (region.NFit > LastIndex(model.Peaks[region.PeakIndex[k]].Curve)) return false;
    }
    return true;
}

}  // namespace

bool RegionConsistent(const Model& model, int r) {
    if (!ValidRegion(r)) return false;
    const Region& region = model.Regions[r];
    if (region.NPoints < 0 || region.NPoints > LastIndex(region.X) || region.NPoints > LastIndex(region.Y)) return false;
    if (!PeakListSound(model, region, r)) return false;
    // A region with neither background nor peaks passes whatever its NFit.
    return !(region.HasBackground || region.NPeaks > 0) || FitWindowSound(model, region);
}

}  // namespace corvane
