/*
 * Repaints the windows from the model's current state through its Display. RedrawRegion covers the
 * spectrum window; RefreshMainWindow fills the boxes and buttons of the main window and finishes
 * with ColourRegionButtons.
 */
#include "model/redraw.h"

#include "model/display.h"
#include "model/numtext.h"

namespace corvane {

void RedrawRegion(Model& model) {
    Display& ui = model.display();
    ui.showSpecForm();
    ui.clearPlot();
    // CurRegion counts from 0, the title from 1.
    ui.setSpecTitle("Region " + numtext::PlainText(model.CurRegion + 1));
    if (ValidRegion(model.CurRegion)) {
        const Region& region = model.Regions[model.CurRegion];
        if (region.HasData) {
            ui.plotSpectrum();
            if (region.HasBackground) ui.plotFit();
        }
    }
    ui.yield();
}

void HideRegionDialogs(Model& model) {
    Display& ui = model.display();
    ui.hidePeakForm();
    ui.hideBGForm();
    ui.hideCntForm();
}

void ColourRegionButtons(Model& model) {
    Display& ui = model.display();
    for (int r = 0; r < RegionCount; ++r) {
        ui.setRegionColour(r, model.Regions[r].HasData ? RegionColour::HasData : RegionColour::ButtonFace);
    }
    // Comes after the loop so that it replaces the colour just given to the current region.
    if (ValidRegion(model.CurRegion)) ui.setRegionColour(model.CurRegion, RegionColour::Current);
}

void RefreshMainWindow(Model& model) {
    Display& ui = model.display();
    for (int r = 0; r < RegionCount; ++r) {
        const Region& region = model.Regions[r];
        if (!region.HasData) continue;
        // Stays as the text for a region with data but no background.
        ui.setChi(r, "0");
        if (!region.HasBackground) continue;
        ui.setChi(r, numtext::PlainText(region.Chi2));
        for (int k = 0; k < PeakCount(region); ++k) {
            // Buttons are numbered across all regions, MaxPeaksPerRegion to each, so region r's
            // row starts at MaxPeaksPerRegion * r.
            const int button = MaxPeaksPerRegion * r + k;
            ui.setPeakButtonCaption(button, numtext::PlainText(region.PeakIndex[k]));
            if (r == model.CurRegion) ui.setPeakButtonEnabled(button, true);
        }
    }
    ColourRegionButtons(model);
}

}  // namespace corvane
