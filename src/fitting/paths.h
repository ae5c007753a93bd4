// How a trial value of one parameter of one peak is scored: the fast path (only this peak's
// curve against the rest of the region), the region path (tied peaks follow, the current region
// is recomputed) or the all-regions path (tied peaks follow, every region is recomputed).
#pragma once

#include <optional>

#include "model/model.h"
#include "model/ties.h"

namespace corvane {

enum class Path { Fast, Region, AllRegions };

// None when the parameter is tied: it follows its reference and is not optimised.
std::optional<Path> ChoosePath(Model& model, TieParam param, int p);

// The value of a trial stored in the peak, its dependants following on the region and
// all-regions paths, and its score (a float; NaN when it cannot be computed).
float ScoreTrial(Model& model, Path path, TieParam param, int p);
// The final value of a step or search made current: propagated and recomputed on the region
// and all-regions paths (with the windows written), nothing on the fast path.
void SettleValue(Model& model, Path path, TieParam param, int p);

}  // namespace corvane
