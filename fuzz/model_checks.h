// What must hold of the model after any input to a reader.
#pragma once

#include "model/model.h"

namespace corvane {

// Every real the model stores is finite: no reader may leave an infinity or a NaN behind.
bool AllStoredRealsFinite(const Model& model);
// Highest energy first, each point below the one before: what the fit window and the plot rely on.
bool Falling(const Region& region);

}  // namespace corvane
