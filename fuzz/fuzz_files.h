// What the targets of the program's own files share: a working state to read a file over, and
// what must hold of the model after any input.
#pragma once

#include <string>

#include "model/model.h"
#include "null_display.h"

namespace corvane {

// The display the targets write to.
NullDisplay& FuzzDisplay();

// A fresh copy of one working state, writing to FuzzDisplay() with its description box and last
// message as they were: region 1 fitted (Shirley) with three peaks, two of them tied, one
// bounded; region 3 holding data only; the current region the fitted one.
Model FuzzWorkingState();

// The working state as the data file holds it, to tell whether anything changed.
std::string FuzzStateImage(const Model& model);

// Aborts unless every region is consistent, every peak in use is listed by its region, the
// current region and peak are within their tables and every stored real of the working state
// is finite.
void AbortUnlessSound(const Model& model);

}  // namespace corvane
