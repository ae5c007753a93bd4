#include "forms/xpsform.h"

#include "forms/peakform.h"
#include "model/display.h"
#include "model/redraw.h"

namespace corvane {

namespace {

void EnablePeakButtons(Model& model, int r, bool enabled) {
    for (int k = 0; k < PeakCount(model.Regions[r]); ++k) {
        model.display().setPeakButtonEnabled(MaxPeaksPerRegion * r + k, enabled);
    }
}

}  // namespace

void SelectRegion(Model& model, int r) {
    if (!ValidRegion(r)) return;
    const int old = model.CurRegion;
    if (ValidRegion(old) && model.Regions[old].HasBackground) EnablePeakButtons(model, old, false);
    model.CurRegion = static_cast<std::int16_t>(r);
    ColourRegionButtons(model);
    const Region& region = model.Regions[r];
    if (region.HasBackground && region.HasData) EnablePeakButtons(model, r, true);
}

void RegionClick(Model& model, int r) {
    SelectRegion(model, r);
    HideRegionDialogs(model);
    RedrawRegion(model);
}

void PeakButtonClick(Model& model, int index) { ShowPeakDialog(model, index); }

}  // namespace corvane
