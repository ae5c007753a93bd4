// Taking peaks and regions out of the model, with their ties, totals, buttons and redraws.
#pragma once

#include "model/model.h"

namespace corvane {

// Deletes CurPeak from the current region: frees the slot, closes the gap in the peak list and
// its buttons, unties every tie that involves it, recomputes the region and redraws.
void RemovePeak(Model& model);
// Removes every peak of the current region and its background, shift, chi-square and caption.
void ClearRegionParameters(Model& model);
// Empties the current region slot.
void RemoveRegion(Model& model);

}  // namespace corvane
