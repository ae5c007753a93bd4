// The full redraw of the current region in the spectrum window.
#pragma once

#include "model/model.h"

namespace corvane {

// Shows, clears and retitles the spectrum window ("Region n"), draws the raw data and, with a
// background, the fit; then lets pending window events run.
void RedrawRegion(Model& model);

}  // namespace corvane
