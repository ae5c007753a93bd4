// Small fitted regions for the fitting engine's tests: counts made from known peaks on a flat
// background, peaks placed on top, ties, and a probe that sees every region-path trial.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/ties.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

namespace fittest {

using namespace corvane;

// The recording display with one more hook. CalRegionIntensities writes the total last, after
// the region's Chi2 is stored, so at that moment the model holds a region-path trial's value
// and its score.
class ProbeDisplay : public RecordingDisplay {
public:
    void setSumCS(const std::string& text) override {
        RecordingDisplay::setSumCS(text);
        if (onSumCS) onSumCS();
    }
    std::function<void()> onSumCS;
};

struct Line {
    float position, area, fwhm;
    std::int16_t gl = 0;
};

struct Trial {
    float value, score;
};

inline float ValueOf(const Peak& peak, TieParam param) { return static_cast<float>(ParamValue(peak, param)); }

class FitTest : public ::testing::Test {
protected:
    FitTest() {
        InitialiseModel(model);
        model.Options.UseGLSum = True;
        display.clear();
    }

    ProbeDisplay display;
    Model model{display};

    // Region r: n points from `high` eV down in steps of `spacing`, a flat background `bg` under
    // the counts of the given lines, the height unit 1 count unless the test sets another.
    Region& spectrum(int r, const std::vector<Line>& truth, float bg = 100, int n = 41, float high = 290,
                     float spacing = 0.25f) {
        AllocateRegionArrays(model, r, n);
        Region& g = model.Regions[r];
        g.HasData = g.HasBackground = True;
        g.NPoints = g.NFit = static_cast<std::int16_t>(n);
        for (int i = 1; i <= n; ++i) {
            const float x = high - spacing * static_cast<float>(i - 1);
            double y = bg;
            for (const Line& l : truth) y += PeakFunction(model, x, l.position, l.area, l.fwhm, l.gl, 0, 1, 0, 0);
            g.X[i] = g.FitX[i] = x;
            g.Y[i] = g.FitY[i] = static_cast<float>(y);
            g.BGCurve[i] = g.BGLine[i] = bg;
        }
        g.XMax = high;
        g.XMin = g.X[n];
        g.BGHigh = g.XMax;
        g.BGLow = g.XMin;
        g.HeightUnit = 1;
        return g;
    }

    // A singlet of the given values in slot p of region r, every parameter free; its height
    // belongs to its area.
    Peak& peak(int r, int p, const Line& l) {
        Peak& k = PutPeak(model, r, p, l.position, l.area, l.fwhm);
        k.GL = l.gl;
        k.TS = k.TL = 0;
        k.PositionFixed = k.AreaFixed = k.FWHMFixed = k.GLFixed = 0;
        CurrentRegionScope current(model);
        current.select(r);
        k.Height = AreaToHeight(model, k.Area, k.FWHM, k.GL, 1, 0, 0);
        return k;
    }

    // q follows ref in one parameter: q = ref "+", "-", "*" or "/" arg (ArgType 0 to 3).
    void tie(TieParam param, int q, int ref, std::int16_t op = 0, float arg = 0) {
        TiePeak(model, param, q, ref, op, arg);
    }

    // A peak of area 0 in slot q of region r that follows p in `param`: it puts p on the region
    // path (or, in another region, the all-regions path) without changing any chi-square.
    void follower(TieParam param, int r, int q, int p) {
        const Peak& ref = model.Peaks[p];
        peak(r, q, {ref.Position, 0, ref.FWHM, ref.GL});
        if (param == TieParam::Area) {
            tie(param, q, p, 2, 0);
        } else {
            tie(param, q, p);
        }
        model.Peaks[q].Area = 0;
    }

    void limits(TieParam param, int p, float low, float high) {
        ParamConstraint& b = TieBlock(model, param, p);
        b.RangeOn = True;
        b.Low = low;
        b.High = high;
    }

    // An empty model again, the options kept: for the cases of a table.
    void fresh() {
        model.Regions = {};
        model.Peaks = {};
        model.Constraints = {};
        InitialiseModel(model);
        model.CurRegion = 0;
        model.Run.StopFitting = False;
        display.clear();
    }

    // Every region evaluated and the total made the sum, as after any engine operation.
    void settle(int current = 0) {
        model.CurRegion = static_cast<std::int16_t>(current);
        CalAllRegions(model);
        display.clear();
    }

    // What `work` tried on the region path: the value of `param` of slot p and the current
    // region's score at every recomputation of the region.
    std::vector<Trial> trials(TieParam param, int p, const std::function<void()>& work) {
        std::vector<Trial> seen;
        display.onSumCS = [&] {
            seen.push_back({ValueOf(model.Peaks[p], param), model.Regions[model.CurRegion].Chi2});
        };
        work();
        display.onSumCS = nullptr;
        return seen;
    }

    static std::vector<float> values(const std::vector<Trial>& t) {
        std::vector<float> v;
        for (const Trial& x : t) v.push_back(x.value);
        return v;
    }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(display.calls.begin(), display.calls.end(), call));
    }
    int countPrefix(const std::string& prefix) const {
        return static_cast<int>(std::count_if(display.calls.begin(), display.calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    // A search level or a Newton level.
    static SearchLevel level(float range, float step) { return {True, range, step}; }
    static NewtonLevel newton(float delta) { return {True, delta}; }

    // The chi-square of the current region as a full evaluation of a copy gives it; the display
    // is left as it was.
    float freshChi2() {
        const auto calls = display.calls;
        const auto chi = display.chi;
        Model copy = model;
        CalRegionFit(copy);
        display.calls = calls;
        display.chi = chi;
        return copy.Regions[copy.CurRegion].Chi2;
    }
};

}  // namespace fittest
