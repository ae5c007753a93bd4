/*
 * Brackets long work with locked windows and opens them again afterwards. Each Begin needs its
 * End; locks are not counted, so an End inside another busy state would unlock the windows for
 * both. A fit also clears the stop request at both ends and re-derives the peak heights before the
 * windows open.
 */
#include "forms/busy.h"

#include "model/display.h"
#include "model/floatstore.h"
#include "model/peakfuns.h"

namespace corvane {

namespace {

void LockWorkingWindows(Display& ui, bool locked) {
    for (Window w : {Window::SpecForm, Window::XPSForm, Window::PeakForm, Window::CntForm, Window::BGForm}) {
        ui.setWindowEnabled(w, !locked);
    }
}

}  // namespace

void BeginFitting(Model& model) {
    // Cleared before the yield, so that a click on Stop Fitting during it survives.
    model.Run.StopFitting = False;
    Display& ui = model.display();
    ui.showFittingForm();
    LockWorkingWindows(ui, true);
    ui.yield();
}

void RederiveHeights(Model& model) {
    CurrentRegionScope current(model);
    for (Peak& peak : model.Peaks) {
        const int r = peak.RegionIndex;
        if (!peak.InUse || !ValidRegion(r)) continue;
        const Region& region = model.Regions[r];
        // Written so that a NaN unit is skipped too, like 0 and below.
        if (!region.HasBackground || !(region.HeightUnit > 0)) continue;
        current.select(r);  // the conversions use the current region's unit
        Store(peak.Height, AreaToHeight(model, peak.Area, peak.FWHM, peak.GL, peak.PeakType, peak.TS, peak.TL));
    }
}

void EndFitting(Model& model) {
    RederiveHeights(model);
    model.Run.StopFitting = False;
    Display& ui = model.display();
    ui.hideFittingForm();
    LockWorkingWindows(ui, false);
}

void BeginBusy(Model& model) {
    model.display().setBusyPointer(true);
    LockWorkingWindows(model.display(), true);
}

void EndBusy(Model& model) {
    model.display().setBusyPointer(false);
    LockWorkingWindows(model.display(), false);
}

void CancelFittingClick(Model& model) { model.Run.StopFitting = True; }

}  // namespace corvane
