/*
 * Scores one line against a residual in a single pass: the line's value plus background goes into
 * curve, while the weighted squared misfit is summed and divided by n. The two functions differ in
 * the line form and keep no state between calls. With n = 0 the mean is 0/0, so callers need at
 * least one point.
 */
#include "floor_score.h"

#include <cmath>

#include "model/wideloops.h"

// Below this the compiler's vectorised exp leaves its vector path for one lane at a time; the
// results there are below 1e-304, nothing to a score.
constexpr double Lowest = -700;

CORVANE_WIDE_LOOPS float FloorScoreProduct(const FloorLine& l, const float* x, const float* background,
                                           const float* residual, const float* counts, float* curve, int n) {
    // At m = 0 a point with t = 1 gets exp(c) = 0.5, half the height; at m = 1, c is zero and the
    // Lorentzian divisor alone remains.
    const double c = -(1 - l.m) * 0.6931471806;
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const double t = (x[i] - l.E0) / l.width;
        const double v = l.H * std::exp(std::fmax(c * t * t, Lowest)) / (1 + l.m * t * t);
        curve[i] = static_cast<float>(v + background[i]);
        const double d = residual[i] - v;
        const double w = counts[i] == 0 ? 1.0 : std::fabs(counts[i]);
        sum += static_cast<float>(d * d / w);
    }
    return sum / n;
}

CORVANE_WIDE_LOOPS float FloorScoreSum(const FloorLine& l, const float* x, const float* background,
                                       const float* residual, const float* counts, float* curve, int n) {
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const double u = 2 * (x[i] - l.E0) / l.width;
        const double G = std::exp(std::fmax(-0.6931471806 * u * u, Lowest));
        double v = l.H * ((1 - l.m) * G + l.m / (1 + u * u));
        const double tail = l.HTS * (1 - G) * std::exp(std::fmax(-6.9 * u * u / l.TL, Lowest));
        // The tail is computed at every point and dropped at or below E0, which keeps the loop
        // free of a branch.
        v += x[i] > l.E0 ? tail : 0.0;
        curve[i] = static_cast<float>(v + background[i]);
        const double d = residual[i] - v;
        const double w = counts[i] == 0 ? 1.0 : std::fabs(counts[i]);
        sum += static_cast<float>(d * d / w);
    }
    return sum / n;
}
