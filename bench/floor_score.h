// The floor of the fast score: the same arithmetic as CalPeakChiSquare for one singlet (its curve
// over the fit window stored, the chi-square against the residual summed), written as plainly as
// the compiler can vectorise it and built with relaxed floating-point rules (-ffast-math: the
// compiler's vectorised exp, sums in any order). The benchmarks time the engine beside it.
#pragma once

struct FloorLine {
    double E0, width, H, m;    // centre, width (FWHM, or the product form's half width), height, GL/100
    double HTS = 0, TL = 1;   // GL sum: the tail's height and length; HTS 0 for none
};

// x, background, residual, counts and curve over points 0..n-1; returns the chi-square.
float FloorScoreProduct(const FloorLine& line, const float* x, const float* background, const float* residual,
                        const float* counts, float* curve, int n);
float FloorScoreSum(const FloorLine& line, const float* x, const float* background, const float* residual,
                    const float* counts, float* curve, int n);
