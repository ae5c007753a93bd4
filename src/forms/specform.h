// What the spectrum window does: its commands, and its plot drawn again.
#pragma once

#include "model/model.h"

namespace corvane {

// "Optimise Region": for a region with data and a background, FitRegion inside the fitting busy
// state, the peak dialog hidden first.
void OptimiseRegionCommand(Model& model);

// The plot of the current region drawn again as it stands, without retitling or yielding: the
// raw data, and with a background the fit.
void ReplotRegion(Model& model);

}  // namespace corvane
