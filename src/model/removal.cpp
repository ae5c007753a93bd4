#include "model/removal.h"

#include <algorithm>

#include "model/calintensities.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/redraw.h"
#include "model/ties.h"

namespace corvane {

namespace {

// Closes the gap that slot p leaves in region r's list and its row of peak buttons. A slot that
// is not listed (a damaged file) leaves the list, the count and the buttons alone.
void Unlist(Model& model, int r, int p) {
    Region& region = model.Regions[r];
    const int n = PeakCount(region);
    const auto end = region.PeakIndex.begin() + n;
    const auto found = std::find(region.PeakIndex.begin(), end, static_cast<std::int16_t>(p));
    if (found == end) return;
    const int first = static_cast<int>(found - region.PeakIndex.begin());
    Display& ui = model.display();
    for (int m = first + 1; m < n; ++m) {
        region.PeakIndex[m - 1] = region.PeakIndex[m];
        ui.setPeakButtonCaption(MaxPeaksPerRegion * r + m - 1, numtext::PlainText(region.PeakIndex[m - 1]));
    }
    ui.setPeakButtonEnabled(MaxPeaksPerRegion * r + n - 1, false);
    ui.setPeakButtonCaption(MaxPeaksPerRegion * r + n - 1, "");
    region.NPeaks = static_cast<std::int16_t>(n - 1);
}

// Unties slot p in one block: from its reference (whose dependant flags are rebuilt from the
// ties that remain), and every peak tied to it.
void Untie(Model& model, ParamConstraint PeakConstraint::*block, int p) {
    ParamConstraint& own = model.Constraints[p].*block;
    if (own.Linked) {
        own.Linked = False;
        const int ref = own.RefPeak;
        if (ValidSlot(ref)) {
            ParamConstraint& reference = model.Constraints[ref].*block;
            bool found = false;
            for (int j = 0; j < PeakSlotCount; ++j) {
                const ParamConstraint& other = model.Constraints[j].*block;
                if (other.Linked && other.RefPeak == ref) {
                    reference.Dependant = static_cast<std::int16_t>(j);
                    found = true;
                }
            }
            reference.HasDependants = found ? True : False;
        }
    }
    // Whatever the flag says, no peak may stay tied to a freed slot.
    own.HasDependants = False;
    for (int j = 0; j < PeakSlotCount; ++j) {
        ParamConstraint& other = model.Constraints[j].*block;
        if (other.Linked && other.RefPeak == p) other.Linked = False;
    }
}

}  // namespace

void RemovePeak(Model& model) {
    const int p = model.CurPeak, r = model.CurRegion;
    if (!ValidSlot(p) || !ValidRegion(r)) return;
    model.Peaks[p].InUse = False;
    Unlist(model, r, p);
    for (const ParamFields& f : ParamTable) {
        Untie(model, f.block, p);
        (model.Constraints[p].*f.block).RangeOn = False;
    }
    Display& ui = model.display();
    ui.hidePeakForm();
    Region& region = model.Regions[r];
    Store(model.SumChi2, static_cast<double>(model.SumChi2) - region.Chi2);
    CalRegionFit(model);
    Store(model.SumChi2, static_cast<double>(model.SumChi2) + region.Chi2);
    ui.setSumCS(numtext::PlainText(model.SumChi2));
    ui.plotSpectrum();
    ui.plotFit();
}

void ClearRegionParameters(Model& model) {
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return;
    for (int j = 0; j < PeakSlotCount; ++j) {
        const Peak& peak = model.Peaks[j];
        if (peak.RegionIndex == r && peak.InUse) {
            model.CurPeak = static_cast<std::int16_t>(j);
            RemovePeak(model);
        }
    }
    Region& region = model.Regions[r];
    region.HasBackground = False;
    region.NPeaks = 0;
    region.Shift = 0;
    region.Chi2 = 0;
    region.Caption = std::string(TextLength, ' ');
    model.display().setChi(r, numtext::BlankText(0));
    if (region.HasData) model.display().plotSpectrum();
    CalAllRegionsShow(model);
}

void RemoveRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    ClearRegionParameters(model);
    model.Regions[model.CurRegion].HasData = False;
    HideRegionDialogs(model);
    RedrawRegion(model);
}

}  // namespace corvane
