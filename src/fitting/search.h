// The search method on one parameter of one peak: trial values on a grid around the saved
// value, level after level, the best kept in SavedPeak and put back into the peak at the end.
// One scanner serves every parameter and path; the differences between them are the rules of
// the parameters (the area moves the height, the width stays above 0, the per cent Lorentzian
// has a fixed two-stage scan) and of the paths (how a trial is scored).
#pragma once

#include "fitting/paths.h"
#include "model/model.h"

namespace corvane {

// The levels of the parameter's search settings on the given path. `best` is the fast path's
// score to beat on entry and the best score found on return (unused on the other paths).
void SearchLevels(Model& model, TieParam param, Path path, int p, float& best);

void SearchPositionFast(Model& model, int p, float& best);
void SearchPositionRegion(Model& model, int p);
void SearchPositionAllRegions(Model& model, int p);
void SearchAreaFast(Model& model, int p, float& best);
void SearchAreaRegion(Model& model, int p);
void SearchAreaAllRegions(Model& model, int p);
void SearchFWHMFast(Model& model, int p, float& best);
void SearchFWHMRegion(Model& model, int p);
void SearchFWHMAllRegions(Model& model, int p);
void SearchGLFast(Model& model, int p, float& best);
void SearchGLRegion(Model& model, int p);
void SearchGLAllRegions(Model& model, int p);

}  // namespace corvane
