// Fitting the peaks of the current region, or of every region with data and a background,
// trial after trial by the method the options choose.
#pragma once

#include "model/model.h"

namespace corvane {

// The search method stops by itself when the searches of one peak lower the total chi-square
// by less than the tolerance; Newton's method runs all its trials unless stopped.
void FitRegion(Model& model);
// No tolerance stop; CurRegion is set to each region in turn and restored at the end.
void FitAllRegions(Model& model);

}  // namespace corvane
