// The windows drawn anew from the model, which every layer asks for after a change: the current
// region in the spectrum window, its dialogs hidden, and the main window's chi-square boxes, peak
// buttons and region colours.
#pragma once

#include "model/model.h"

namespace corvane {

// Shows, clears and retitles the spectrum window ("Region n"), draws the raw data and, with a
// background, the fit; then lets pending window events run.
void RedrawRegion(Model& model);

// The peak, background and constraint dialogs hidden, in that order: they belong to a region
// that is no longer shown.
void HideRegionDialogs(Model& model);

// Light green for regions that hold data, the button face for the others, light yellow for
// the current one.
void ColourRegionButtons(Model& model);
// Every region with data: its chi-square box, and with a background its peak buttons (enabled
// for the current region); then the colours. After a file has been read.
void RefreshMainWindow(Model& model);

}  // namespace corvane
