// One peak: one parameter or all its free parameters, by the search method or Newton's method,
// with the redraws, yields and stop-request tests of a fit that the user can watch and stop.
#pragma once

#include "model/model.h"
#include "model/ties.h"

namespace corvane {

// The search method on one parameter, whether or not it is fixed; a tied one is left alone.
// Ends with a redraw and a yield.
void SearchParameter(Model& model, TieParam param, int p);
void SearchPosition(Model& model, int p);
void SearchArea(Model& model, int p);
void SearchFWHM(Model& model, int p);
void SearchGL(Model& model, int p);

// Every free parameter, trial after trial, until a trial lowers the region's chi-square by less
// than the tolerance, the trials run out or a stop is requested.
void SearchPeak(Model& model, int p);

// Newton's method on one parameter unless it is fixed: at each used level, steps while they
// improve. The FWHM ends with two passes of fixed steps, 0.05 and 0.02 eV.
void NewtonOptimisePosition(Model& model, int p);
void NewtonOptimiseArea(Model& model, int p);
void NewtonOptimiseFWHM(Model& model, int p);
// Every free parameter, one step per used level and trial; the per cent Lorentzian searched.
void NewtonOptimisePeak(Model& model, int p);

// Whether a stop of the fit has been requested ("Stop Fitting" or the tolerance stop).
inline bool Stopped(const Model& model) { return model.Run.StopFitting != False; }

// Whether a level takes part: in use, with its range and step, or its delta, finite and above 0.
// An options file is read as stored, so a level can hold anything.
bool Usable(const SearchLevel& level);
bool Usable(const NewtonLevel& level);

// The step of a Newton level for parameter `param` of slot p: an area step is a fraction of the
// present area.
float LevelDelta(const Model& model, TieParam param, int p, const NewtonLevel& level);

// Whether the relative fall from `previous` to `now` is below the tolerance; a previous score of
// 0 or less (nothing left to lower) counts as below it.
bool BelowTolerance(float previous, float now, float tolerance);

}  // namespace corvane
