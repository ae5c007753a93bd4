#include "graphics/graph.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/numtext.h"
#include "model/peaklist.h"

namespace corvane {

namespace {

// Beyond this many steps from 0 the first tick's walk starts at a multiple near the minimum.
constexpr double FarWalk = 100000;

// The region's geometry on the screen: ranges, tick spacing, text metrics, plot box and the
// drawing area's left and right edges in the last scale.
struct Frame {
    double xr, yr;
    std::optional<double> t;
    double h, w, x1, x2, y1, y2;
    double left, right;
};

void MeasureText(Surface& s, Frame& f) {
    const TextMetrics m = MeasureText(s);
    f.h = m.h;
    f.w = m.w;
}

bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// None when a surface's text metrics leave no finite scale: then nothing is drawn.
std::optional<Frame> ScreenFrame(const Region& g, Surface& s) {
    Frame f{};
    f.xr = static_cast<double>(g.XMax) - g.XMin;
    f.yr = CountRange(g);
    f.t = TickSpacing(f.xr, true);
    s.setScale(g.XMax + f.xr / 20, g.YMax + f.yr / 20, g.XMin - f.xr / 20, g.YMin - f.yr / 20);
    MeasureText(s, f);
    for (int pass = 1; pass <= 2; ++pass) {
        f.x1 = g.XMax + f.xr / 40;
        f.x2 = pass == 1 ? g.XMin - f.w - f.xr / 40 : g.XMin - f.xr / 40;
        f.y1 = g.YMax + 3 * f.h;
        f.y2 = g.YMin - 3 * f.h;
        f.left = f.x1 + f.w / 2;
        f.right = f.x2 - f.w / 2;
        if (!Finite({f.left, f.right, f.y1, f.y2})) return std::nullopt;
        s.setScale(f.left, f.y1, f.right, f.y2);
        MeasureText(s, f);
    }
    if (!Finite({f.h, f.w})) return std::nullopt;
    return f;
}

void Ticks(const Region& g, Surface& s, const Frame& f) {
    if (!f.t) return;
    DrawTicks(g, s, {FirstTick(g.XMin, *f.t), *f.t, 1.01, f.y2 + 2.5 * f.h, f.w, f.left, f.right, true});
}

// The walk from 0 to the first tick, each step rounded to a float where the ticks are floats.
double WalkToFirstTick(double xmin, double t, bool floatSteps) {
    const auto step = [floatSteps](double v) { return floatSteps ? static_cast<double>(static_cast<float>(v)) : v; };
    const bool far = std::fabs(xmin) / t > FarWalk;
    if (xmin > 0) {
        double tick = far ? step(std::floor(xmin / t) * t) : 0.0;
        while (tick < xmin) {
            const double next = step(tick + t);
            if (next == tick) break;
            tick = next;
        }
        return tick;
    }
    double tick = far ? step((std::floor(xmin / t) + 2) * t) : 0.0;
    while (step(tick - t) > xmin) {
        const double next = step(tick - t);
        if (next == tick) break;
        tick = next;
    }
    return tick;
}

// Extremes that a scale can be made from, whatever a damaged model holds.
bool HasRange(const Region& g) { return g.XMax > g.XMin && Finite({g.XMax, g.XMin, g.YMax, g.YMin}); }

}  // namespace

std::optional<double> TickSpacing(double xr, bool floatSteps) {
    if (!(xr > 0) || !std::isfinite(xr)) return std::nullopt;
    float f32 = 1;
    double f64 = 1;
    for (;;) {
        const double f = floatSteps ? f32 : f64;
        if (!std::isfinite(f)) return std::nullopt;
        const double t = std::floor(xr * f / 5 + 0.1) / f;
        if (t != 0) return t;
        f32 = static_cast<float>(f32 * 10.0);
        f64 = f64 * 10;
    }
}

float FirstTick(float xmin, double t) { return static_cast<float>(WalkToFirstTick(xmin, t, true)); }

double FirstTickExact(double xmin, double t) { return WalkToFirstTick(xmin, t, false); }

double CountRange(const Region& g) {
    const double yr = static_cast<double>(g.YMax) - g.YMin;
    return yr > 0 ? yr : 1;  // all counts equal: a range of 1 keeps the scale finite
}

TextMetrics MeasureText(Surface& s) { return {std::fabs(s.textHeight("Sample")), std::fabs(s.textWidth("0000"))}; }

void Polyline(Surface& s, const FloatArray& x, const FloatArray& y, int n, Pen pen) {
    n = std::min({n, LastIndex(x), LastIndex(y)});
    bool started = false;
    for (int i = 1; i <= n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        if (started) {
            s.lineTo(x[i], y[i], pen);
        } else {
            s.point(x[i], y[i], Pen::Foreground);
            started = true;
        }
    }
}

void DrawTicks(const Region& g, Surface& s, const TickRun& run) {
    const double yr = CountRange(g);
    // Below 0.1 eV neighbouring labels would read alike with one decimal.
    const char* pattern = run.t < 0.1 ? "#0.00" : "#0.0";
    for (double tick = run.first; tick / static_cast<double>(g.XMax) < run.bound;) {
        // Past the left edge this mark and every later one are out of sight.
        if (tick > run.leftEdge) break;
        // x falls to the right: a label runs from half a "0000" left of its tick to lower energies.
        const std::string label = numtext::PatternText(tick, pattern);
        const double start = tick + run.w / 2, end = start - s.textWidth(label);
        s.segment(tick, g.YMin - yr / 100, tick, g.YMin + yr / 100, Pen::Foreground);
        // A label cut at an edge would read as another energy ("636.0" as "6.0").
        if (start <= run.leftEdge && end >= run.rightEdge) {
            s.setTextPosition(start, run.labelY);
            s.print(label);
        }
        const double next = run.floatSteps ? static_cast<float>(tick + run.t) : tick + run.t;
        if (next == tick) break;  // a spacing the tick can no longer add
        tick = next;
    }
}

void PlotSpectrum(Model& model, Surface& s) {
    s.clear();
    s.setLineWidth(1);
    if (model.CurRegion < 0 || model.CurRegion >= RegionCount) return;
    const Region& g = model.Regions[model.CurRegion];
    if (!HasRange(g)) return;
    const std::optional<Frame> frame = ScreenFrame(g, s);
    if (!frame) return;
    const Frame& f = *frame;

    s.setBold(true);
    s.setTextPosition(f.x1, f.y1);
    s.print(g.Caption);
    s.setBold(false);
    s.segment(g.XMin, g.YMin, g.XMax, g.YMin, Pen::Foreground);
    s.setTextPosition(f.x2 + f.xr / 2 + 2 * f.w, f.y2 + 1.5 * f.h);
    s.print("Binding Energy (eV)");
    Ticks(g, s, f);

    s.setLineWidth(2);
    Polyline(s, g.X, g.Y, g.NPoints, Pen::Blue);

    model.Run.ReadoutY = f.y1;
    model.Run.ReadoutX = static_cast<float>(f.x1 - 10 * f.w);
    s.setTextPosition(model.Run.ReadoutX, model.Run.ReadoutY);
}

void PlotFit(const Model& model, Surface& s) {
    if (model.CurRegion < 0 || model.CurRegion >= RegionCount) return;
    const Region& g = model.Regions[model.CurRegion];
    if (!HasRange(g)) return;
    s.setLineWidth(2);
    Polyline(s, g.FitX, g.BGCurve, g.NFit, Pen::Foreground);
    if (g.NPeaks < 1) return;
    s.setLineWidth(1);
    for (int p : ListedPeaks(g)) Polyline(s, g.FitX, model.Peaks[p].Curve, g.NFit, Pen::Foreground);
    s.setLineWidth(2);
    Polyline(s, g.FitX, g.Envelope, g.NFit, Pen::Foreground);
}

void DrawSelectedPeak(const Model& model, Surface& s) {
    if (model.CurRegion < 0 || model.CurRegion >= RegionCount) return;
    if (model.CurPeak < 0 || model.CurPeak >= PeakSlotCount) return;
    const Region& g = model.Regions[model.CurRegion];
    if (!HasRange(g)) return;
    s.setLineWidth(2);
    Polyline(s, g.FitX, model.Peaks[model.CurPeak].Curve, g.NFit, Pen::Red);
    s.setLineWidth(1);
}

}  // namespace corvane
