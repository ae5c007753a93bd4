/*
 * Handles two small dialogs, for the caption and the energy shift of a region. Each opening
 * command stores CurRegion in model.Run, and the matching button handler reads that index back and
 * checks it before touching the region, so the opening command has to run first.
 */
#include "forms/regionforms.h"

#include "files/textinput.h"
#include "forms/specform.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"

namespace corvane {

void RegionCaptionCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    model.Run.CaptionRegion = model.CurRegion;
    Display& ui = model.display();
    ui.setRegionDialogText(RegionDialog::RCaptionForm, model.Regions[model.CurRegion].Caption);
    ui.showRegionDialog(RegionDialog::RCaptionForm);
}

void RCaptioOKClick(Model& model) {
    const int r = model.Run.CaptionRegion;
    if (!ValidRegion(r)) return;
    Display& ui = model.display();
    model.Regions[r].Caption = FixedText(ui.regionDialogText(RegionDialog::RCaptionForm));
    ui.hideRegionDialog(RegionDialog::RCaptionForm);
    // ReplotRegion draws CurRegion, so a caption stored for another region calls for no redraw.
    if (r == model.CurRegion) ReplotRegion(model);
}

void RegionShiftCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    model.Run.ShiftRegion = model.CurRegion;
    Display& ui = model.display();
    ui.showRegionDialog(RegionDialog::RegionShiftForm);
    ui.setRegionDialogText(RegionDialog::RegionShiftForm, numtext::PlainText(model.Regions[model.CurRegion].Shift));
}

void RegionShiftAcceptClick(Model& model) {
    const int r = model.Run.ShiftRegion;
    if (!ValidRegion(r)) return;
    Display& ui = model.display();
    Region& region = model.Regions[r];
    // Store reports false for a number beyond a float and leaves region.Shift as it was, which is
    // why the box can be refilled from it.
    if (!Store(region.Shift, numtext::LeadingNumber(ui.regionDialogText(RegionDialog::RegionShiftForm)))) {
        ui.setRegionDialogText(RegionDialog::RegionShiftForm, numtext::PlainText(region.Shift));
        return ui.beep();
    }
    ui.hideRegionDialog(RegionDialog::RegionShiftForm);
}

}  // namespace corvane
