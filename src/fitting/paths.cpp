#include "fitting/paths.h"

#include <limits>

#include "model/calintensities.h"

namespace corvane {

std::optional<Path> ChoosePath(Model& model, TieParam param, int p) {
    const ParamConstraint& block = TieBlock(model, param, p);
    if (block.Linked) return std::nullopt;
    if (!block.HasDependants) return Path::Fast;
    // A dependant elsewhere (tied or not: only the reference is looked at) makes it all regions.
    bool elsewhere = false;
    for (int j = 0; j < PeakSlotCount; ++j) {
        elsewhere = elsewhere || (model.Peaks[j].InUse && TieBlock(model, param, j).RefPeak == p &&
                                  model.Peaks[j].RegionIndex != model.CurRegion);
    }
    return elsewhere ? Path::AllRegions : Path::Region;
}

float ScoreTrial(Model& model, Path path, TieParam param, int p) {
    if (path == Path::Fast) return CalPeakChiSquare(model, p);
    Propagate(model, param, p);
    if (path == Path::Region) {
        CalRegionIntensities(model);
    } else {
        CalAllRegions(model);
    }
    // Curves left over from before the trial would make a score that is no score of it.
    if (!model.Run.EvaluationComplete) return std::numeric_limits<float>::quiet_NaN();
    return path == Path::Region ? model.Regions[model.CurRegion].Chi2 : model.SumChi2;
}

void SettleValue(Model& model, Path path, TieParam param, int p) {
    if (path == Path::Fast) return;
    Propagate(model, param, p);
    if (path == Path::Region) {
        CalRegionIntensities(model);
    } else {
        CalAllRegionsShow(model);
    }
}

}  // namespace corvane
