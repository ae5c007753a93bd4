#include "forms/specform.h"

#include "fitting/fitregion.h"
#include "forms/busy.h"
#include "model/display.h"

namespace corvane {

void OptimiseRegionCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    if (!region.HasData || !region.HasBackground) return;
    model.display().hidePeakForm();
    const FittingScope fitting(model);
    FitRegion(model);
}

void ReplotRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    if (!region.HasData) return;
    model.display().plotSpectrum();
    if (region.HasBackground) model.display().plotFit();
}

}  // namespace corvane
