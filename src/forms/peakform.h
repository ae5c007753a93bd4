// What the peak dialog does: the current peak shown, edited, optimised, tied, accepted, cancelled
// or deleted; and the spectrum window's "Add Peak", which opens it on a new peak.
#pragma once

#include "model/display.h"
#include "model/model.h"
#include "model/ties.h"

namespace corvane {

// Each parameter's value box, scroll bar and "Fix" box in the dialog.
struct ParamControls {
    PeakField box, bar, fix;
};
const ParamControls& ControlsOf(TieParam param);

// Peak button `index` (10 * region + place in its peak list) of the current region: that peak
// made current and backed up, the dialog filled, the region drawn, the dialog shown, the peak
// drawn in red. The constraint dialog of another peak is hidden. Any other button hides the
// dialog.
void ShowPeakDialog(Model& model, int index);
// The dialog filled again from slot p, without a backup, readout, redraw or showing.
void FillPeakDialog(Model& model, int p);
// Every box into CurPeak: the values, type, tail and "Fix" flags, the height derived anew. A
// per cent Lorentzian is taken within 0 to 100, the tail within its limits; a width of 0 or
// less, or a value beyond a float, is not taken. Each box whose value was not taken as typed is
// written back.
void ReadPeakDialog(Model& model);

// A scroll bar's change, by the user or by the dialog's own filling: its box rewritten.
void PeakScrollChange(Model& model, PeakField bar, int value);

// The dialog's buttons and its title-bar close. Each acts on CurPeak only while it is in use in
// the current region; otherwise it hides the dialog.
void PeakAcceptClick(Model& model);
void PeakReDrawClick(Model& model);
void PeakCancelClick(Model& model);
void PeakFormUnload(Model& model);
void DeletePeakClick(Model& model);
// A parameter's own "Optimise": its box taken (and, when that changed the peak, the region
// scored with it), then searched, or Newton's method for a position, area or FWHM when the
// options say so; the box shows the result.
void OptimiseParameterClick(Model& model, TieParam param);
void OptimisePeakClick(Model& model);
void PeakConstraintsClick(Model& model, TieParam param);
void PeakFixClick(Model& model, TieParam param, bool fixed);

// "Add Peak": in a region with data and a background and fewer than ten peaks, the lowest free
// slot becomes a new peak in the middle of the fit window, with its button, and the dialog
// opens on it. A full region, or no free slot, beeps.
void AddPeakCommand(Model& model);

}  // namespace corvane
