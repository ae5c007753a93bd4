/*
 * Builds one working state on first use, hands out copies for inputs to be read over, and checks a
 * model afterwards. The copies share one static display, so FuzzWorkingState puts its description
 * and last message back on each call. A target that reads the last message must therefore do so
 * before asking for another state.
 */
#include "fuzz_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/datafile.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/consistency.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "model_checks.h"

namespace corvane {

namespace {

// Reads NFit to size the curve, so the region's fit range must be settled before the call. Slots
// are listed in call order: region 1 ends up with 0, 4, 2.
void AddPeak(Model& m, int r, int p, float position, float area) {
    Region& g = m.Regions[r];
    g.PeakIndex[g.NPeaks++] = static_cast<std::int16_t>(p);
    Peak& k = m.Peaks[p];
    k.InUse = True;
    k.RegionIndex = static_cast<std::int16_t>(r);
    k.PeakType = 1;
    k.Position = position;
    k.Area = area;
    k.FWHM = 1.2f;
    k.GL = 30;
    AllocatePeakCurve(m, p, g.NFit);
    k.Height = AreaToHeight(m, k.Area, k.FWHM, k.GL, k.PeakType, k.TS, k.TL);
}

Model Build(NullDisplay& display) {
    Model m(display);
    InitialiseModel(m);
    for (int r : {1, 3}) {
        const int n = r == 1 ? 60 : 20;
        AllocateRegionArrays(m, r, n);
        Region& g = m.Regions[r];
        g.HasData = True;
        g.NPoints = static_cast<std::int16_t>(n);
        for (int i = 1; i <= n; ++i) {
            // Points count from 1 and X falls: 60 points run from 290 to 278.2, 20 points from 290
            // to 286.2.
            g.X[i] = static_cast<float>(290 - 0.2 * (i - 1));
            g.Y[i] = static_cast<float>(300 + 2000 * std::exp(-(g.X[i] - 285.0) * (g.X[i] - 285.0)));
        }
        g.XMax = g.X[1];
        g.XMin = g.X[n];
        // Element 0 is not a data point and could pass for an extreme, so the search starts after
        // it.
        g.YMax = *std::max_element(g.Y.begin() + 1, g.Y.end());
        g.YMin = *std::min_element(g.Y.begin() + 1, g.Y.end());
        g.AveragePoints = 1;
    }
    Region& fitted = m.Regions[1];
    fitted.BGLow = 279.0f;
    fitted.BGHigh = 289.5f;
    fitted.AveragePoints = 3;
    fitted.HasBackground = True;
    m.CurRegion = 1;
    RecalculateRegion(m);
    AddPeak(m, 1, 0, 285.0f, 3000);
    AddPeak(m, 1, 4, 286.5f, 800);
    AddPeak(m, 1, 2, 283.0f, 500);
    // The tie is stored at both ends: slot 4 refers to slot 0 with 1.5, matching 286.5 against
    // 285.0 as placed, and slot 0 names slot 4.
    m.Constraints[4].Position = {True, 0, False, 0, 0, 1.5f, False, 0, 0};
    m.Constraints[0].Position.HasDependants = True;
    m.Constraints[0].Position.Dependant = 4;
    m.Constraints[2].FWHM.RangeOn = True;
    m.Constraints[2].FWHM.Low = 0.5f;
    m.Constraints[2].FWHM.High = 2.0f;
    m.DataDescription = "fuzzing";
    display.setDescription(m.DataDescription);
    CalAllFittedRegions(m);
    return m;
}

// The region index is checked before it is used, so a wild one gives false instead of a read
// outside the table.
bool ListedByItsRegion(const Model& m, int p) {
    const int r = m.Peaks[p].RegionIndex;
    if (!ValidRegion(r)) return false;
    const Region& g = m.Regions[r];
    return std::find(g.PeakIndex.begin(), g.PeakIndex.begin() + g.NPeaks, p) != g.PeakIndex.begin() + g.NPeaks;
}

}  // namespace

NullDisplay& FuzzDisplay() {
    static NullDisplay display;
    return display;
}

Model FuzzWorkingState() {
    static const Model start = Build(FuzzDisplay());
    FuzzDisplay().setDescription(start.DataDescription);
    FuzzDisplay().lastMessage.clear();
    return start;
}

std::string FuzzStateImage(const Model& model) { return DataFileImage(model, model.DataDescription); }

void AbortUnlessSound(const Model& m) {
    if (!ValidRegion(m.CurRegion) || !ValidSlot(m.CurPeak)) std::abort();
    for (int r = 0; r < RegionCount; ++r) {
        if (!RegionConsistent(m, r)) std::abort();
    }
    for (int p = 0; p < PeakSlotCount; ++p) {
        const Peak& k = m.Peaks[p];
        // A nonzero InUse other than True aborts too. The GL range below holds for unused slots as
        // well, with 0 and 100 allowed.
        if (k.InUse && (k.InUse != True || !ListedByItsRegion(m, p))) std::abort();
        if (k.GL < 0 || k.GL > 100) std::abort();
    }
    if (!AllStoredRealsFinite(m)) std::abort();
}

}  // namespace corvane
