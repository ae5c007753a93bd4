// What the main window does: the region buttons make a region current, the peak buttons open
// the peak dialog.
#pragma once

#include "model/model.h"

namespace corvane {

// Makes region r current: the old region's peak buttons off, the new one's on when it has data
// and a background.
void SelectRegion(Model& model, int r);

// A region button: region r made current, the peak, background and constraint dialogs hidden,
// the region redrawn.
void RegionClick(Model& model, int r);

// A peak button, index = 10 * region + place in its peak list: that peak in the peak dialog.
void PeakButtonClick(Model& model, int index);

}  // namespace corvane
