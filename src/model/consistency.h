// Whether a region's record can be worked on safely: what a damaged file may break.
#pragma once

#include "model/model.h"

namespace corvane {

// Counts within range; the listed slots distinct, in use and owned by r; and, for a region with
// a background or peaks, 1 <= NFit <= the size of every fit array and of every listed curve.
bool RegionConsistent(const Model& model, int r);

}  // namespace corvane
