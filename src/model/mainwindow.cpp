/*
 * Keeps the region and peak buttons and the chi-square boxes in step with the model. The model is
 * only read here, except for the current region's number, which is changed before the colours are
 * drawn because the colouring reads it.
 */
#include "model/mainwindow.h"

#include <algorithm>

#include "model/display.h"
#include "model/numtext.h"

namespace corvane {

namespace {

int PeakCount(const Region& region) { return std::clamp<int>(region.NPeaks, 0, MaxPeaksPerRegion); }

void EnablePeakButtons(Model& model, int r, bool enabled) {
    // Buttons are numbered ten to a region, so the third peak (k = 2) of region 2 has button 22.
    for (int k = 0; k < PeakCount(model.Regions[r]); ++k) {
        model.display().setPeakButtonEnabled(MaxPeaksPerRegion * r + k, enabled);
    }
}

}  // namespace

void SelectRegion(Model& model, int r) {
    if (!ValidRegion(r)) return;
    const int old = model.CurRegion;
    // This must come before CurRegion changes. Selecting the same region again turns its buttons
    // off here and on again below.
    if (ValidRegion(old) && model.Regions[old].HasBackground) EnablePeakButtons(model, old, false);
    model.CurRegion = static_cast<std::int16_t>(r);
    ColourRegionButtons(model);
    const Region& region = model.Regions[r];
    if (region.HasBackground && region.HasData) EnablePeakButtons(model, r, true);
}

void ColourRegionButtons(Model& model) {
    Display& ui = model.display();
    for (int r = 0; r < RegionCount; ++r) {
        ui.setRegionColour(r, model.Regions[r].HasData ? RegionColour::HasData : RegionColour::ButtonFace);
    }
    // Painted last so that it replaces the colour the loop gave this region.
    if (ValidRegion(model.CurRegion)) ui.setRegionColour(model.CurRegion, RegionColour::Current);
}

void RefreshMainWindow(Model& model) {
    Display& ui = model.display();
    for (int r = 0; r < RegionCount; ++r) {
        const Region& region = model.Regions[r];
        if (!region.HasData) continue;
        // This stays only where there is no background.
        ui.setChi(r, "0");
        if (!region.HasBackground) continue;
        ui.setChi(r, numtext::PlainText(region.Chi2));
        for (int k = 0; k < PeakCount(region); ++k) {
            const int button = MaxPeaksPerRegion * r + k;
            ui.setPeakButtonCaption(button, numtext::PlainText(region.PeakIndex[k]));
            if (r == model.CurRegion) ui.setPeakButtonEnabled(button, true);
        }
    }
    ColourRegionButtons(model);
}

}  // namespace corvane
