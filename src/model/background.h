// The fit window of the current region and the background under it: the nearest points to the
// two limits, the averaged end levels, the straight line, and the Shirley, linear or Tougaard
// background; then the peaks' heights or areas and the evaluation.
#pragma once

#include <string_view>

#include "model/model.h"

namespace corvane {

constexpr int TougaardMaxPoints = 5000;
constexpr int TougaardTrialPoints = 10;

// The full recomputation from the region's background settings; with KeepAreas the peaks keep
// their areas, otherwise their heights. Returns false, changing nothing, when the settings give
// no sound window (too few points, a limit with no point within 100 eV, a window past the data,
// more than 5000 Tougaard points) or a background that is not finite.
bool RecalculateRegion(Model& model);
// The same after an import that brought peak heights: the areas are always derived.
bool RecalculateImportedRegion(Model& model);
// Whether the recomputation would succeed on region g as it stands; g is not changed.
bool CanRecalculate(const Region& g);

// The averaged counts at both ends of the window, which then pin its first and last points.
void AverageEndPoints(Model& model);

// The background over the present window by type, with BGParam as the Shirley slope or B1.
// False when the window is not in place or the result is not finite.
bool CalShirleyBackground(Model& model);
bool CalTougaardBackground(Model& model);
// The Tougaard background of fit points 1..min(10, NFit) only, with B1 taken from the whole
// text of the background dialog's B1 box; false when that text is not a number.
bool CalTougaardTenPoints(Model& model);
// The same with B1 from the given text (what the search has just written into the box).
bool CalTougaardTenPoints(Model& model, std::string_view b1Text);

}  // namespace corvane
