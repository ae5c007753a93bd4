#include "model/background.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/calintensities.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/peaklist.h"
#include "model/xps.h"

namespace corvane {

namespace {

constexpr float NearestStart = 10000;  // a squared distance of 100 eV
constexpr int ShirleyPasses = 30;
constexpr double TougaardC = 1643;     // eV^2, the universal cross-section

// Where the fit window lies: its limits in order, their raw points, its number of points.
struct FitWindow {
    float low, high;
    std::int16_t lowIndex, highIndex, nfit;
};

// The raw point nearest each limit (the first of two equally near) and the number of fit points
// from the span and the mean spacing, checked whole before anything is stored.
std::optional<FitWindow> FindFitWindow(const Region& g) {
    const int n = g.NPoints;
    if (n < 2 || n > LastIndex(g.X) || n > LastIndex(g.Y)) return std::nullopt;
    FitWindow w{g.BGLow, g.BGHigh, 0, 0, 0};
    if (w.low > w.high) std::swap(w.low, w.high);
    float lowBest = NearestStart, highBest = NearestStart;
    for (int i = 1; i <= n; ++i) {
        const float dl = F(static_cast<double>(g.X[i]) - w.low);
        if (F(static_cast<double>(dl) * dl) < lowBest) {
            lowBest = F(static_cast<double>(dl) * dl);
            w.lowIndex = static_cast<std::int16_t>(i);
        }
        const float dh = F(static_cast<double>(g.X[i]) - w.high);
        if (F(static_cast<double>(dh) * dh) < highBest) {
            highBest = F(static_cast<double>(dh) * dh);
            w.highIndex = static_cast<std::int16_t>(i);
        }
    }
    if (w.lowIndex == 0 || w.highIndex == 0) return std::nullopt;
    const double quotient = (static_cast<double>(w.high) - w.low) * (n - 1) / (static_cast<double>(g.X[1]) - g.X[n]);
    const double nfit = numtext::RoundHalfEven(std::fabs(quotient) + 1);
    if (!(nfit >= 2 && nfit <= 32767)) return std::nullopt;
    w.nfit = static_cast<std::int16_t>(nfit);
    if (w.highIndex + w.nfit - 1 > n) return std::nullopt;
    for (const FloatArray* a : {&g.FitX, &g.FitY, &g.BGLine, &g.BGCurve, &g.Envelope, &g.Residual}) {
        if (w.nfit > LastIndex(*a)) return std::nullopt;
    }
    if (g.BGType == 2 && w.nfit > TougaardMaxPoints) return std::nullopt;
    return w;
}

// A window in place: at least two fit points, all within the fit arrays.
bool WindowInPlace(const Region& g) {
    if (g.NFit < 2) return false;
    for (const FloatArray* a : {&g.FitX, &g.FitY, &g.BGLine, &g.BGCurve}) {
        if (g.NFit > LastIndex(*a)) return false;
    }
    return true;
}

bool AllFinite(const FloatArray& a, int from, int to) {
    return std::all_of(a.begin() + from, a.begin() + to + 1, [](float v) { return std::isfinite(v); });
}

void AverageEnds(Region& g) {
    g.LowEndY = 0;
    g.HighEndY = 0;
    if (g.AveragePoints <= 0) g.AveragePoints = 1;
    const int h = g.AveragePoints / 2;
    for (int j = -h; j <= h; ++j) {
        // Near the ends of the data the end point counts again in place of the missing ones.
        const int a = std::clamp(g.LowIndex + j, 1, static_cast<int>(g.NPoints));
        const int b = std::clamp(g.HighIndex + j, 1, static_cast<int>(g.NPoints));
        g.LowEndY = F(static_cast<double>(g.LowEndY) + g.Y[a]);
        g.HighEndY = F(static_cast<double>(g.HighEndY) + g.Y[b]);
    }
    // Divided by the points summed: an even count from a file sums one point more than itself.
    const int summed = 2 * h + 1;
    g.LowEndY = F(static_cast<double>(g.LowEndY) / summed);
    g.HighEndY = F(static_cast<double>(g.HighEndY) / summed);
    g.FitY[1] = g.HighEndY;
    g.FitY[g.NFit] = g.LowEndY;
}

// Where the high-energy end lies below the low-energy one, the background is the straight line.
bool StraightLineFallback(Region& g, int points) {
    if (!(g.BGLine[1] < g.BGLine[g.NFit])) return false;
    std::copy(g.BGLine.begin() + 1, g.BGLine.begin() + points + 1, g.BGCurve.begin() + 1);
    return true;
}

// Each stored quantity (D, V, A, S, k and the background) is worked out in doubles from the
// stored ones and rounded to a float once, as it is stored.
void Shirley(Region& g) {
    const int N = g.NFit;
    if (StraightLineFallback(g, N)) return;
    const double s = g.BGParam;
    const float dE = F(static_cast<double>(g.FitX[1]) - g.FitX[2]);
    const double L = g.BGLine[N];
    FloatArray D(N + 1), V(N + 1), A(N + 1), S(N + 1);
    for (int i = 1; i <= N; ++i) {
        D[i] = F(g.FitY[i] - L);
        V[i] = F(D[i] - (N - i) * s);
    }
    float k = 0;
    for (int pass = 0; pass < ShirleyPasses; ++pass) {
        for (int i = 2; i <= N; ++i) A[i] = F(static_cast<double>(V[i - 1]) * dE);
        S[N] = 0;
        for (int i = N - 1; i >= 1; --i) S[i] = F(static_cast<double>(S[i + 1]) + A[i + 1]);
        // With no integral there is nothing to scale: k keeps the last pass's value.
        if (S[1] != 0) Store(k, (D[1] - N * s) / S[1]);
        for (int i = 1; i <= N; ++i) V[i] = F(D[i] - static_cast<double>(k) * S[i] - (N - i) * s);
    }
    for (int i = 1; i <= N; ++i) g.BGCurve[i] = F(static_cast<double>(D[i]) - V[i] + L);
}

// The one-pass Tougaard background of fit points 1..points, each a sum over all later points.
void Tougaard(Region& g, int points, float B1) {
    const int N = g.NFit;
    if (StraightLineFallback(g, points)) return;
    const float dE = F(static_cast<double>(g.FitX[1]) - g.FitX[2]);
    const float end = g.FitY[N];
    for (int i = 1; i <= points; ++i) {
        float T = 0;
        for (int j = i + 1; j <= N; ++j) {
            const float d = F(static_cast<double>(j - i) * dE);
            const double D = F(static_cast<double>(d) * d + TougaardC);
            const float loss = F(F(static_cast<double>(d) * dE) * static_cast<double>(F(static_cast<double>(g.FitY[j]) - end)));
            T = F(T + static_cast<double>(F(F(loss / D) / D)));
        }
        g.BGCurve[i] = F(end + static_cast<double>(B1) * T);
    }
}

bool BackgroundByType(Region& g) {
    switch (g.BGType) {
        case 0: Shirley(g); break;
        case 1: std::copy(g.BGLine.begin() + 1, g.BGLine.begin() + g.NFit + 1, g.BGCurve.begin() + 1); break;
        case 2: Tougaard(g, g.NFit, g.BGParam); break;
        default: break;  // an unknown type leaves the background as it was
    }
    return AllFinite(g.BGCurve, 1, g.NFit);
}

// Fit points, end levels, straight line, background and net range of a region whose window
// fields are set; false when a result is not finite.
bool BuildFitWindow(Region& g) {
    const int N = g.NFit;
    for (int i = 1; i <= N; ++i) {
        g.FitX[i] = g.X[g.HighIndex + i - 1];
        g.FitY[i] = g.Y[g.HighIndex + i - 1];
    }
    AverageEnds(g);
    g.BGSlope = F((static_cast<double>(g.LowEndY) - g.HighEndY) / (N - 1));
    for (int i = 1; i <= N; ++i) g.BGLine[i] = F(g.HighEndY + static_cast<double>(F(static_cast<double>(g.BGSlope) * (i - 1))));
    if (!AllFinite(g.BGLine, 1, N) || !BackgroundByType(g)) return false;
    g.NetMax = 0;
    g.NetMin = 10000000;
    for (int i = 1; i <= N; ++i) {
        const float net = F(static_cast<double>(g.FitY[i]) - g.BGCurve[i]);
        if (net > g.NetMax) g.NetMax = net;
        if (net < g.NetMin) g.NetMin = net;
    }
    g.HeightUnit = F((static_cast<double>(g.NetMax) - g.NetMin) / 100);
    return std::isfinite(g.HeightUnit) && std::isfinite(g.BGSlope);
}

// The region with its fit window and background rebuilt from its settings; none when they give
// no sound window.
std::optional<Region> Rebuilt(const Region& g) {
    const std::optional<FitWindow> window = FindFitWindow(g);
    if (!window) return std::nullopt;
    Region staged = g;
    staged.BGLow = window->low;
    staged.BGHigh = window->high;
    staged.LowIndex = window->lowIndex;
    staged.HighIndex = window->highIndex;
    staged.NFit = window->nfit;
    if (!BuildFitWindow(staged)) return std::nullopt;
    return staged;
}

bool Recalculate(Model& model, bool keepAreasStep) {
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return false;
    Region& live = model.Regions[r];
    std::optional<Region> staged = Rebuilt(live);
    if (!staged) return false;
    live = std::move(*staged);

    const PeakList peaks = ListedPeaks(live);
    for (int p : peaks) AllocatePeakCurve(model, p, live.NFit);
    // A flat window has no height unit: heights and areas then stay as they are.
    const bool keepBoth = keepAreasStep && model.KeepAreas && live.HeightUnit == 0;
    if (keepAreasStep && model.KeepAreas && !keepBoth) {
        for (int p : peaks) {
            Peak& pk = model.Peaks[p];
            Store(pk.Height, AreaToHeight(model, pk.Area, pk.FWHM, pk.GL, pk.PeakType, pk.TS, pk.TL));
        }
    }
    if (peaks.count == 0) return true;
    if (!keepBoth) {
        for (int p : peaks) {
            Peak& pk = model.Peaks[p];
            Store(pk.Area, HeightToArea(model, pk.Height, pk.FWHM, pk.GL, pk.PeakType, pk.TS, pk.TL));
        }
    }
    CalRegionIntensities(model);
    return true;
}

Region* CurrentWindow(Model& model) {
    if (!ValidRegion(model.CurRegion)) return nullptr;
    Region& g = model.Regions[model.CurRegion];
    return WindowInPlace(g) ? &g : nullptr;
}

}  // namespace

bool RecalculateRegion(Model& model) { return Recalculate(model, true); }

bool RecalculateImportedRegion(Model& model) { return Recalculate(model, false); }

bool CanRecalculate(const Region& g) { return Rebuilt(g).has_value(); }

void AverageEndPoints(Model& model) {
    if (Region* g = CurrentWindow(model); g && g->NPoints >= 1 && g->NPoints <= LastIndex(g->Y)) AverageEnds(*g);
}

bool CalShirleyBackground(Model& model) {
    Region* g = CurrentWindow(model);
    if (!g) return false;
    Shirley(*g);
    return AllFinite(g->BGCurve, 1, g->NFit);
}

bool CalTougaardBackground(Model& model) {
    Region* g = CurrentWindow(model);
    if (!g || g->NFit > TougaardMaxPoints) return false;
    Tougaard(*g, g->NFit, g->BGParam);
    return AllFinite(g->BGCurve, 1, g->NFit);
}

bool CalTougaardTenPoints(Model& model) { return CalTougaardTenPoints(model, model.display().bgField(BGField::TouB1)); }

bool CalTougaardTenPoints(Model& model, std::string_view b1Text) {
    Region* g = CurrentWindow(model);
    if (!g) return false;
    const std::optional<double> text = numtext::WholeNumber(b1Text);
    if (!text || !std::isfinite(F(*text))) return false;
    const int points = std::min<int>(TougaardTrialPoints, g->NFit);
    Tougaard(*g, points, F(*text));
    return AllFinite(g->BGCurve, 1, points);
}

}  // namespace corvane
