#include "fitting/fitregion.h"

#include "fitting/newton.h"
#include "fitting/optimise.h"
#include "model/calintensities.h"
#include "model/display.h"
#include "model/peaklist.h"
#include "model/redraw.h"

namespace corvane {

namespace {

bool UsesNewton(const Model& model) { return model.Options.UseNewtonMethod != 0; }

// The search method on the free parameters of one peak; false when a stop was requested.
bool SearchPeakParameters(Model& model, int p) {
    const Peak& peak = model.Peaks[p];
    for (const ParamFields& f : ParamTable) {
        if (peak.*f.fixed == 0) SearchParameter(model, f.param, p);
        if (Stopped(model)) return false;
    }
    return true;
}

// Newton's method on the free parameters of one peak, one step per used level; the per cent
// Lorentzian searched. False when a stop was requested.
bool NewtonPeakParameters(Model& model, int p) {
    Flag improved = False;
    Peak& peak = model.Peaks[p];
    for (const ParamFields& f : ParamTable) {
        if (peak.*f.fixed == 0 && f.param == TieParam::GL) {
            SearchGL(model, p);
        } else if (peak.*f.fixed == 0) {
            for (const NewtonLevel& level : model.Options.*f.newton) {
                // An area of 0 would make every step 0; a tied area is left to its reference.
                if (f.param == TieParam::Area && peak.Area == 0 && !model.Constraints[p].Area.Linked) peak.Area = 1.0f;
                if (Usable(level)) NewtonStep(model, f.param, p, LevelDelta(model, f.param, p, level), improved);
            }
        }
        model.display().yield();
        if (Stopped(model)) return false;
    }
    return true;
}

bool PeakParameters(Model& model, int p) {
    return UsesNewton(model) ? NewtonPeakParameters(model, p) : SearchPeakParameters(model, p);
}

}  // namespace

void FitRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    // While a fit runs, the windows that could write a curve or a fit window are locked: only the
    // options (whose line form every evaluation compares) and the stop request can change.
    EvaluationSession session(model);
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
        EvaluationSession session(model);  // as in FitRegion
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

}  // namespace corvane
