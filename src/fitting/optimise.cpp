/*
 * Optimises one peak, a parameter at a time, by scanning trial values or by repeated Newton steps,
 * and supplies the loops, redraws and stop tests around SearchLevels and NewtonStep, which do the
 * scoring. Both methods change the model's peak in place, so each call starts from the values the
 * last one left. A fast-path search hands back its best score, from which the region's chi-square
 * and the total are brought up to date here.
 */
#include "fitting/optimise.h"

#include <cmath>

#include "fitting/newton.h"
#include "fitting/paths.h"
#include "fitting/search.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/redraw.h"

namespace corvane {

namespace {

// NewtonStep refuses a width that is not above six deltas, so these passes need widths over about
// 0.3 and 0.12.
constexpr std::array<float, 2> ClosingFWHMSteps = {0.05f, 0.02f};

const std::array<NewtonLevel, LevelCount>& NewtonLevels(const Model& model, TieParam param) {
    return model.Options.*FieldsOf(param).newton;
}

std::int16_t Fixed(const Peak& peak, TieParam param) { return peak.*FieldsOf(param).fixed; }

// Steps with one delta while they improve, at most NewtonTrials; each improvement is drawn.
// False when a stop was requested (and `honourStop`).
bool StepWhileImproving(Model& model, TieParam param, int p, float delta, bool honourStop) {
    // NewtonStep leaves the flag untouched for a tied parameter, so the False set here is what
    // ends the loop after one call.
    Flag improved = False;
    // An equal score counts as improved, so on a flat chi-square this limit ends the loop.
    const int trials = model.Options.NewtonTrials;
    for (int t = 0; t < trials; ++t) {
        NewtonStep(model, param, p, delta, improved);
        if (!improved) return true;
        RedrawRegion(model);
        model.display().yield();
        if (honourStop && Stopped(model)) return false;
    }
    return true;
}

void NewtonOptimise(Model& model, TieParam param, int p) {
    if (Fixed(model.Peaks[p], param) == 1) return;
    for (int L = 0; L < LevelCount; ++L) {
        const NewtonLevel& level = NewtonLevels(model, param)[L];
        // The delta is worked out once per level, so an area step keeps its size while the area
        // changes under it.
        if (Usable(level) && !StepWhileImproving(model, param, p, LevelDelta(model, param, p, level), true)) break;
        // A step without improvement returns true even with a stop pending, hence this second
        // test.
        if (Stopped(model)) break;
    }
    if (param != TieParam::FWHM) return;
    // The closing passes run even after a stop request.
    for (float delta : ClosingFWHMSteps) StepWhileImproving(model, param, p, delta, false);
}

}  // namespace

bool Usable(const SearchLevel& level) {
    // The comparisons already fail for NaN; isfinite keeps out infinity.
    return level.Use && level.Range > 0 && level.Step > 0 && std::isfinite(level.Range) && std::isfinite(level.Step);
}

bool Usable(const NewtonLevel& level) { return level.Use && level.Delta > 0 && std::isfinite(level.Delta); }

float LevelDelta(const Model& model, TieParam param, int p, const NewtonLevel& level) {
    // A Delta of 0.01 on an area of 500 gives 5; an area of 0 gives 0, which NewtonStep refuses.
    return param == TieParam::Area ? F(static_cast<double>(level.Delta) * model.Peaks[p].Area) : level.Delta;
}

bool BelowTolerance(float previous, float now, float tolerance) {
    if (!(previous > 0)) return true;
    // From 200 to 199 the fall is 0.005, below a tolerance of 0.01; a rise gives a negative fall,
    // below it too.
    return F((static_cast<double>(previous) - now) / previous) < tolerance;
}

void SearchParameter(Model& model, TieParam param, int p) {
    const std::optional<Path> path = ChoosePath(model, param, p);
    if (!path) return;
    // Trials are offsets from SavedPeak and the result is copied back from it, so it must hold
    // this peak before SearchLevels runs.
    model.SavedPeak = model.Peaks[p];
    Display& ui = model.display();
    if (*path != Path::Fast) {
        float unused = 0;
        SearchLevels(model, param, *path, p, unused);
        RedrawRegion(model);
        ui.yield();
        return;
    }
    Region& region = model.Regions[model.CurRegion];
    float c = region.Chi2;
    SearchLevels(model, param, Path::Fast, p, c);
    RedrawRegion(model);
    ui.setChi(model.CurRegion, numtext::PlainText(c));
    // Swaps the region's old share of the total for the new one, so it must precede the assignment
    // to region.Chi2: 10 with a share falling from 4 to 3 becomes 9.
    Store(model.SumChi2, static_cast<double>(model.SumChi2) - region.Chi2 + c);
    ui.setSumCS(numtext::PlainText(model.SumChi2));
    region.Chi2 = c;
    ui.yield();
}

void SearchPosition(Model& model, int p) { SearchParameter(model, TieParam::Position, p); }
void SearchArea(Model& model, int p) { SearchParameter(model, TieParam::Area, p); }
void SearchFWHM(Model& model, int p) { SearchParameter(model, TieParam::FWHM, p); }
void SearchGL(Model& model, int p) { SearchParameter(model, TieParam::GL, p); }

void SearchPeak(Model& model, int p) {
    const Region& region = model.Regions[model.CurRegion];
    float previous = region.Chi2;
    const int trials = model.Options.SearchTrials;
    for (int t = 1; t <= trials; ++t) {
        for (TieParam param : {TieParam::Position, TieParam::FWHM, TieParam::Area, TieParam::GL}) {
            if (Fixed(model.Peaks[p], param) == 0) SearchParameter(model, param, p);
            if (Stopped(model)) return;
        }
        if (BelowTolerance(previous, region.Chi2, model.Options.Tolerance)) return;
        previous = region.Chi2;
    }
}

void NewtonOptimisePosition(Model& model, int p) { NewtonOptimise(model, TieParam::Position, p); }
void NewtonOptimiseArea(Model& model, int p) { NewtonOptimise(model, TieParam::Area, p); }
void NewtonOptimiseFWHM(Model& model, int p) { NewtonOptimise(model, TieParam::FWHM, p); }

void NewtonOptimisePeak(Model& model, int p) {
    Display& ui = model.display();
    Flag improved = False;
    const int trials = model.Options.NewtonTrials;
    for (int t = 1; t <= trials; ++t) {
        for (int L = 0; L < LevelCount && !Stopped(model); ++L) {
            for (TieParam param : {TieParam::Position, TieParam::Area, TieParam::FWHM, TieParam::GL}) {
                const Peak& peak = model.Peaks[p];
                // Not tied to the level: an unfixed GL is searched once for each level, even an
                // unusable one.
                if (param == TieParam::GL) {
                    if (peak.GLFixed == 0) SearchGL(model, p);
                } else {
                    const NewtonLevel& level = NewtonLevels(model, param)[L];
                    if (Usable(level) && Fixed(peak, param) == 0) {
                        NewtonStep(model, param, p, LevelDelta(model, param, p, level), improved);
                    }
                }
                ui.yield();
                if (Stopped(model)) break;
            }
        }
        RedrawRegion(model);
        if (Stopped(model)) return;
    }
}

}  // namespace corvane
