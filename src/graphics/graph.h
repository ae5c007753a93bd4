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
// The same walk at full precision, as the printed page takes it.
double FirstTickExact(double xmin, double t);

// Pieces of the plot that the page layout shares.
// yr, the range of the counts; 1 where they are all equal, so that the scale stays finite.
double CountRange(const Region& region);
// The text metrics: h, the height of "Sample", and w, the width of "0000", in user units.
struct TextMetrics {
    double h, w;
};
TextMetrics MeasureText(Surface& surface);
// A curve as a polyline: a dot in the foreground colour at its first point, then lines up to
// point n, or as far as the arrays go. A point that is not finite is passed over; the line goes
// on from the last one drawn.
void Polyline(Surface& surface, const FloatArray& x, const FloatArray& y, int n, Pen pen);
// The energy axis's ticks: a mark and a label for each tick from `first` in steps of t while
// tick / XMax stays below `bound`, each label at half a "0000" width (w) left of its tick, its
// top at labelY; a label that would not lie whole between leftEdge and rightEdge is left out,
// its mark drawn. The walk ends once ticks lie beyond leftEdge, or where t no longer changes
// the tick.
struct TickRun {
    double first, t, bound, labelY, w, leftEdge, rightEdge;
    bool floatSteps;  // the tick held as a 32-bit float, as on the screen
};
void DrawTicks(const Region& region, Surface& surface, const TickRun& run);

// Clears the surface and draws the raw spectrum with its axis; sets the readout anchor.
void PlotSpectrum(Model& model, Surface& surface);
// Draws the background, peaks and envelope over what is there.
void PlotFit(const Model& model, Surface& surface);
// Draws CurPeak's curve in red over what is there.
void DrawSelectedPeak(const Model& model, Surface& surface);

}  // namespace corvane
