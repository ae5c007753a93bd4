// What the background dialog does on the current region: applying its settings, the searches of
// the Shirley slope and the Tougaard B1, and filling the dialog from the region.
#pragma once

#include "model/model.h"

namespace corvane {

// Validates the dialog and applies it: limits, averaging, type and parameter stored, the region
// recomputed with the peaks' areas kept, the net area shown, the background set, redrawn. A
// refused entry resets its box and beeps. False when nothing was applied.
bool ApplyBackgroundSettings(Model& model);
// For a Shirley background lying above the smoothed data somewhere: doubles the slope while it
// does, then bisects; each trial drawn, with a yield.
void OptimiseShirleySlope(Model& model);
// For a Tougaard background: applies the dialog, then three passes of 19 trial factors of B1
// scored on the first ten fit points; the best B1 stored and its whole background drawn.
void OptimiseTougaardB1(Model& model);

// The dialog's buttons. While the slope search yields, Accept and both searches only beep.
void BGAcceptClick(Model& model);
void ShirleyOptimiseClick(Model& model);
// The Tougaard search as its button runs it: checks, recomputation, search, recomputation,
// area and redraw, with the working windows locked and the busy pointer shown.
void TougaardOptimiseClick(Model& model);

// The spectrum window's "Background": shows the dialog titled with the region and fills it
// from the region's background, or with its energy range when it has none.
void FillBackgroundDialog(Model& model);

// Whether the background lies above the nine-point mean of the counts at some fit point from
// the 5th to the 5th from the end.
bool ShirleyAboveData(const Region& region);
// The counts above the background over the fit window times the energy step, all in floats.
float NetArea(const Region& region);

}  // namespace corvane
