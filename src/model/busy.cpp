/*
 * Switches the working windows off for long work and on again afterwards, alongside a progress
 * window or busy pointer; no nesting count is kept here, so an inner End call re-enables them for
 * the outer one too.
 */
#include "model/busy.h"

#include "model/display.h"

namespace corvane {

namespace {

void LockWorkingWindows(Display& ui, bool locked) {
    for (Window w : {Window::SpecForm, Window::XPSForm, Window::PeakForm, Window::CntForm, Window::BGForm}) {
        ui.setWindowEnabled(w, !locked);
    }
}

}  // namespace

void BeginFitting(Model& model) {
    // Cleared first, so a stop request left from earlier work cannot end this fit.
    model.StopFitting = False;
    Display& ui = model.display();
    ui.showFittingForm();
    LockWorkingWindows(ui, true);
    // Comes last, so whatever runs during the yield finds the windows already locked.
    ui.yield();
}

void EndFitting(Model& model) {
    model.StopFitting = False;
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

}  // namespace corvane
