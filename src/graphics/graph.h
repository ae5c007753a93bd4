// The plot of the current region: caption, energy axis with ticks and labels, raw data, and
// with a background the background, every peak and the envelope.
#pragma once

#include <optional>

#include "graphics/surface.h"
#include "model/model.h"

namespace corvane {

// The tick spacing for an energy range: one significant digit below 1, whole numbers above;
// none for a range that is empty or too small to mark.
std::optional<double> TickSpacing(double xr, bool floatSteps);
// The first tick: the first multiple of t not below xmin, or for xmin <= 0 the smallest
// multiple above it, walked in float steps from 0 as the labels will show it.
float FirstTick(float xmin, double t);

// Clears the surface and draws the raw spectrum with its axis; sets the readout anchor.
void PlotSpectrum(Model& model, Surface& surface);
// Draws the background, peaks and envelope over what is there.
void PlotFit(const Model& model, Surface& surface);
// Draws CurPeak's curve in red over what is there.
void DrawSelectedPeak(const Model& model, Surface& surface);

}  // namespace corvane
