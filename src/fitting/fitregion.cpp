#include "fitting/fitregion.h"

#include <algorithm>

#include "fitting/newton.h"
#include "fitting/optimise.h"
#include "model/busy.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/peaklist.h"
#include "model/redraw.h"

namespace corvane {

namespace {

bool Stopped(const Model& model) { return model.Run.StopFitting != False; }
bool UsesNewton(const Model& model) { return model.Options.UseNewtonMethod != 0; }

// The search method on the free parameters of one peak; false when a stop was requested.
bool SearchPeakParameters(Model& model, int p) {
    const Peak& peak = model.Peaks[p];
    const std::pair<TieParam, const std::int16_t*> order[] = {{TieParam::Position, &peak.PositionFixed},
                                                              {TieParam::Area, &peak.AreaFixed},
                                                              {TieParam::FWHM, &peak.FWHMFixed},
                                                              {TieParam::GL, &peak.GLFixed}};
    for (auto [param, fixed] : order) {
        if (*fixed == 0) SearchParameter(model, param, p);
        if (Stopped(model)) return false;
    }
    return true;
}

// Newton's method on the free parameters of one peak, one step per used level; the per cent
// Lorentzian searched. False when a stop was requested.
bool NewtonPeakParameters(Model& model, int p) {
    Display& ui = model.display();
    const FitOptions& o = model.Options;
    Flag improved = False;
    auto yieldAndGoOn = [&] {
        ui.yield();
        return !Stopped(model);
    };
    Peak& peak = model.Peaks[p];
    if (peak.PositionFixed == 0) {
        for (const NewtonLevel& level : o.PosNewton)
            if (level.Use) NewtonStepPosition(model, p, level.Delta, improved);
    }
    if (!yieldAndGoOn()) return false;
    if (peak.AreaFixed == 0) {
        for (const NewtonLevel& level : o.AreaNewton) {
            // An area of 0 would make every step 0; a tied area is left to its reference.
            if (peak.Area == 0 && !model.Constraints[p].Area.Linked) peak.Area = 1.0f;
            if (level.Use) NewtonStepArea(model, p, F(static_cast<double>(peak.Area) * level.Delta), improved);
        }
    }
    if (!yieldAndGoOn()) return false;
    if (peak.FWHMFixed == 0) {
        for (const NewtonLevel& level : o.FWHMNewton)
            if (level.Use) NewtonStepFWHM(model, p, level.Delta, improved);
    }
    if (!yieldAndGoOn()) return false;
    if (peak.GLFixed == 0) SearchGL(model, p);
    return yieldAndGoOn();
}

bool PeakParameters(Model& model, int p) {
    return UsesNewton(model) ? NewtonPeakParameters(model, p) : SearchPeakParameters(model, p);
}

}  // namespace

void FitRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    Display& ui = model.display();
    if (!UsesNewton(model)) {
        float old = model.SumChi2;
        const int trials = model.Options.SearchTrials;  // the options dialog may change it meanwhile
        for (int t = 1; t <= trials; ++t) {
            for (int p : ListedPeaks(region)) {
                if (!SearchPeakParameters(model, p)) break;
                if (BelowTolerance(old, model.SumChi2, model.Options.Tolerance)) {
                    model.Run.StopFitting = True;
                } else {
                    old = model.SumChi2;
                }
                if (Stopped(model)) break;
            }
            RedrawRegion(model);
            ui.yield();
            if (Stopped(model)) return;
        }
        RedrawRegion(model);
        return;
    }
    const int trials = model.Options.NewtonTrials;  // likewise
    for (int t = 1; t <= trials; ++t) {
        for (int p : ListedPeaks(region)) {
            if (!NewtonPeakParameters(model, p)) break;
        }
        RedrawRegion(model);
        if (Stopped(model)) return;
        ui.yield();
    }
    RedrawRegion(model);
}

void FitAllRegions(Model& model) {
    {
        CurrentRegionScope current(model);
        const int trials = UsesNewton(model) ? model.Options.NewtonTrials : model.Options.SearchTrials;
        for (int t = 1; t <= trials && !Stopped(model); ++t) {
            for (int r = 0; r < RegionCount && !Stopped(model); ++r) {
                const Region& region = model.Regions[r];
                if (!region.HasData || !region.HasBackground) continue;
                current.select(r);
                for (int p : ListedPeaks(region)) {
                    if (!PeakParameters(model, p)) break;
                }
                RedrawRegion(model);
                model.display().yield();
            }
        }
    }
    RedrawRegion(model);
}

void OptimiseRegionCommand(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    if (!region.HasData || !region.HasBackground) return;
    model.display().hidePeakForm();
    const FittingScope fitting(model);
    FitRegion(model);
}

}  // namespace corvane
