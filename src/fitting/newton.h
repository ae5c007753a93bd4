// One Newton's-method step on a peak's position, area or FWHM: twelve trial values around the
// present one, the first and second differences, a move to the zero of the first, clipped to
// the search limits, kept when the chi-square has not risen.
#pragma once

#include "model/model.h"
#include "model/ties.h"

namespace corvane {

// Improved := -1 when the new value was kept, 0 when it was not or no step was taken; a tied
// parameter, and the per cent Lorentzian, are left alone, Improved included.
void NewtonStep(Model& model, TieParam param, int p, float delta, Flag& Improved);
void NewtonStepPosition(Model& model, int p, float delta, Flag& Improved);
void NewtonStepArea(Model& model, int p, float delta, Flag& Improved);  // never below 0.1
void NewtonStepFWHM(Model& model, int p, float delta, Flag& Improved);

}  // namespace corvane
