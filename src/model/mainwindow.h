// The main window as a display of the model: the current region, its colours, and the refresh
// of the chi-square boxes and peak buttons after a file has been read.
#pragma once

#include "model/model.h"

namespace corvane {

// Makes region r current: the old region's peak buttons off, the new one's on when it has data
// and a background.
void SelectRegion(Model& model, int r);
// Light green for regions that hold data, the button face for the others, light yellow for
// the current one.
void ColourRegionButtons(Model& model);
// Every region with data: its chi-square box, and with a background its peak buttons (enabled
// for the current region); then the colours.
void RefreshMainWindow(Model& model);

}  // namespace corvane
