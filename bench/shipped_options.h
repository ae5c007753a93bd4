// The fitting options shipped in the repository's "default.opa", which start-up reads from the
// working directory: chosen by bench/tune_options.cpp's measurements, written by it with
// --write, and checked byte for byte by the options file's tests.
#pragma once

#include "model/model.h"

inline corvane::FitOptions ShippedOptions() {
    using corvane::True;
    corvane::FitOptions o;
    o.UseNewtonMethod = 0;  // the search method: Newton's method stalls from some start values
    o.SearchTrials = 200;
    o.NewtonTrials = 200;
    // No tolerance stop: it tests the fall after each peak, and a small peak that has settled
    // ends the fit while the others still move.
    o.Tolerance = 0;
    // Each level scans -Range..Range around the best value of the one before, ten trials a level:
    // coarse to fine. Newton's levels likewise, for a user who switches to it.
    const float position[4][2] = {{0.5f, 0.1f}, {0.1f, 0.02f}, {0.02f, 0.004f}, {0.004f, 0.001f}};
    const float area[4][2] = {{10, 2}, {2, 0.4f}, {0.4f, 0.1f}, {0.1f, 0.02f}};  // height units
    const float delta[4][3] = {{0.05f, 0.05f, 0.05f}, {0.01f, 0.01f, 0.01f}, {0.002f, 0.002f, 0.002f},
                               {0.0005f, 0.0005f, 0.0005f}};
    for (int L = 0; L < corvane::LevelCount; ++L) {
        o.PosSearch[L] = {True, position[L][0], position[L][1]};
        o.AreaSearch[L] = {True, area[L][0], area[L][1]};
        o.FWHMSearch[L] = {True, position[L][0], position[L][1]};
        o.PosNewton[L] = {True, delta[L][0]};
        o.AreaNewton[L] = {True, delta[L][1]};
        o.FWHMNewton[L] = {True, delta[L][2]};
    }
    o.UseGLSum = True;
    return o;
}
