// The evaluation and the region fit as they stood before curves were kept between evaluations,
// the line shapes ran as one loop per form and trials were scored on several threads: kept here,
// frozen, so that the benchmarks time the engine against it in one run and the comparison tool
// checks that both store the very same floats. Not part of the program.
#pragma once

#include "model/model.h"

namespace today {

void CalRegionIntensities(corvane::Model& model);
void CalOthersEnvelope(corvane::Model& model, int p);
float CalPeakChiSquare(corvane::Model& model, int p);
void FitRegion(corvane::Model& model);

}  // namespace today
