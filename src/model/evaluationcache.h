// What the evaluations of a model keep between calls (its Run.Memo): each peak's curve with the
// values it was made from, each region's fit window as last seen, and the envelopes and
// residuals built lately. A kept result is used only where computing it again would store the
// very same floats: its inputs are unchanged, and every value it stored was finite (a value
// that is not finite is not stored, and then the result depends on what the arrays held).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/model.h"
#include "model/peakfuns.h"

namespace corvane {

// FitX, FitY and BGCurve of a region over its fit points as last seen; the version changes
// whenever one of them does.
struct WindowRecord {
    int points = -1;
    std::vector<float> x, counts, background;
    std::uint64_t version = 0;
    std::uint64_t checked = 0;  // the session in which they were last found the same
};

// A peak's curve as the evaluations last stored it in full.
struct CurveRecord {
    int region = -1;
    std::uint64_t window = 0;  // the version of the window it was computed over
    int points = 0;
    std::optional<LineShape> shape;
    std::vector<float> values;  // Curve(1..points)
    std::uint64_t version = 0;  // 0: nothing kept; otherwise changes whenever the values do
    bool trial = false;         // the curve holds a trial's values meanwhile, not these
    std::uint64_t checked = 0;  // the session in which the curve was last found to hold them
    // The trial the curve holds, when it stored every point, and the session it was scored in.
    std::optional<LineShape> trialShape;
    std::uint64_t trialSession = 0;
};

// An envelope and residual built from the curves of given versions, one peak left out or none.
struct FoldRecord {
    std::uint64_t window = 0;  // 0: nothing kept
    int points = 0;
    int excluded = -1;
    int count = 0;
    std::array<int, MaxPeaksPerRegion> slots{};
    std::array<std::uint64_t, MaxPeaksPerRegion> versions{};
    std::vector<float> envelope, residual;
    bool summed = false;  // whether `sum` holds the chi-square sum
    float sum = 0;
    std::uint64_t used = 0;  // when last used, to replace the oldest
};

// The envelope after each of the first curves of a region's list, of given versions, in list
// order: a fold of the same first curves starts after them.
struct PrefixRecord {
    std::uint64_t window = 0;  // 0: nothing kept
    int points = 0;
    int count = 0;
    std::array<int, MaxPeaksPerRegion> slots{};
    std::array<std::uint64_t, MaxPeaksPerRegion> versions{};
    std::vector<float> states;  // envelope k at point i in states[k * points + i], i from 1
};

// Of the batches of trials of one peak over one window: the trial with the lowest score so far
// (the earliest of equals) and the last trial of the last batch, each with its curve stored
// whole. The value a scan ends on is one of them, or the value it started from: its curve is
// found here rather than computed again.
struct TrialBatch {
    int slot = -1, region = -1, points = 0;
    std::uint64_t window = 0;
    std::optional<LineShape> bestShape, lastShape;
    float bestScore = 0;
    std::vector<float> best, last;  // points + 1 floats, point i at i

    // What each thread scoring a batch keeps: its best trial so far with its curve, and room
    // for the next one's curve.
    struct Share {
        int trial = -1;
        float score = 0;
        std::vector<float> scratch, best;
    };
    std::vector<Share> shares;

    // A new batch for slot p; what is kept of batches of another peak or window goes.
    void begin(int p, int r, std::uint64_t w, int m) {
        if (p != slot || r != region || w != window || m != points) bestShape.reset();
        slot = p;
        region = r;
        window = w;
        points = m;
        lastShape.reset();
        last.resize(static_cast<std::size_t>(m) + 1);
    }
    // The batch's best trial, kept if it beats the best before.
    void offer(const LineShape& shape, float score, const float* curve) {
        if (bestShape && !(score < bestScore)) return;
        bestShape = shape;
        bestScore = score;
        best.assign(curve, curve + points + 1);
    }
    // The curve of `shape` for slot p over this window and points, when one is here.
    const float* find(int p, int r, std::uint64_t w, int m, const LineShape& shape) const {
        if (p != slot || r != region || w != window || m != points) return nullptr;
        if (bestShape && *bestShape == shape) return best.data();
        return lastShape && *lastShape == shape ? last.data() : nullptr;
    }
};

struct EvaluationCache {
    std::array<WindowRecord, RegionCount> windows;
    std::array<CurveRecord, PeakSlotCount> curves;
    std::array<std::array<FoldRecord, 3>, RegionCount> folds;
    std::array<PrefixRecord, RegionCount> prefixes;
    std::vector<double> terms;  // room for the chi-square terms of a fold
    TrialBatch batch;
    std::uint64_t session = 0;  // the EvaluationSession open, 0 for none
    std::uint64_t counter = 0;  // the last version handed out

    std::uint64_t next() { return ++counter; }
};

}  // namespace corvane
