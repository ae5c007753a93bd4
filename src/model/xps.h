// Resetting and sizing the model.
#pragma once

#include "model/model.h"

namespace corvane {

// Returns the model to its empty state: no region holds data or a background, every peak slot
// is free with its reset values, every tie and search limit is off, the peak buttons disabled.
void ResetData(Model& model);
// The same without touching the windows: what a file is read into before it replaces the model.
void ResetWorkingState(Model& model);

// Fresh zeroed curves with indices 0 to n for slot p and its backup.
void AllocatePeakCurve(Model& model, int p, int n);

// Fresh zeroed raw and fit arrays with indices 0 to n for region r.
void AllocateRegionArrays(Model& model, int r, int n);
void AllocateRegionArrays(Region& region, int n);

// The core's part of start-up: the GL tables, the reset, the marks and switches.
void InitialiseModel(Model& model);

}  // namespace corvane
