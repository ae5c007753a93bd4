// Evaluation of a fit: each peak's curve over the fit window, the envelope, the residual, the
// region's chi-square and the total, with the chi-square boxes of the main window.
#pragma once

#include "model/model.h"

namespace corvane {

// Each evaluation below sets model.Run.EvaluationComplete: false when a value beyond a float was
// left unstored (the field keeps its old value).

// The current region, writing its chi-square box in the plain form; the total is left alone.
void CalRegionFit(Model& model);
// The current region, correcting the total by the change of its chi-square; writes its box and
// the total in the blank-prefixed form.
void CalRegionIntensities(Model& model);

// The fast score of one peak p of the current region: CalOthersEnvelope(p) once brings every
// curve up to date and leaves the envelope and residual without p; then each
// CalPeakChiSquare(p) recomputes p's curve alone and returns the region's chi-square with it.
// A score that cannot be computed (a curve value or a term beyond a float) is NaN.
void CalOthersEnvelope(Model& model, int p);
float CalPeakChiSquare(Model& model, int p);

// After a search of peak p: p's curve from its present values, then the envelope and residual of
// the whole region; the chi-square, the total and the boxes are the caller's.
void CalPeakEnvelope(Model& model, int p);

// Every region with a background; the total rebuilt as the sum of their chi-squares.
void CalAllRegions(Model& model);
// As CalAllRegions, writing each region's box (blank-prefixed) and the total (plain).
void CalAllRegionsShow(Model& model);
// CalRegionIntensities on every region with a background and peaks; the total is their sum.
void CalAllFittedRegions(Model& model);

}  // namespace corvane
