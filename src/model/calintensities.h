// Evaluation of a fit: each peak's curve over the fit window, the envelope, the residual, the
// region's chi-square and the total, with the chi-square boxes of the main window. A curve is
// computed again only when its peak (by a tie too), the region's window, background or shift has
// changed; one written from elsewhere meanwhile is put back from what was kept of it. Envelopes
// are rebuilt from the stored curves, from where the same first curves left them before. What is
// kept lives in the model's Run.Memo; every stored float is the one a fresh evaluation stores.
#pragma once

#include "model/model.h"
#include "model/ties.h"

namespace corvane {

// Each evaluation below sets model.Run.EvaluationComplete: false when a value beyond a float was
// left unstored (the field keeps its old value).

// The current region, writing its chi-square box in the plain form; the total is left alone.
void CalRegionFit(Model& model);
// The current region, correcting the total by the change of its chi-square; writes its box and
// the total in the blank-prefixed form.
void CalRegionIntensities(Model& model);

// The fast score of one peak p of the current region: CalOthersEnvelope(p) once brings every
// curve up to date and leaves the envelope and residual without p; then each
// CalPeakChiSquare(p) recomputes p's curve alone and returns the region's chi-square with it.
// A score that cannot be computed (a curve value or a term beyond a float) is NaN.
void CalOthersEnvelope(Model& model, int p);
float CalPeakChiSquare(Model& model, int p);
// The scores of `count` trial values of one parameter of p, each what CalPeakChiSquare(p) returns
// with that value stored in p, the values taken in turn: p ends holding the last value and the
// curve the last call leaves. Trials are scored on several threads where the region is large
// enough for that to pay; the scores are the same.
void CalPeakChiSquares(Model& model, int p, TieParam param, const float* values, float* scores, int count);

// The least work that the evaluations share between threads: below it the threads' start and
// wait cost more than they save (bench: the TrialBatch and Fold crossings, where the benchmarks
// move these to time both sides). Trials times points for a batch of trials, points times
// curves for an envelope, and the shares of an envelope: two shares of 512 points did not pay
// with ten curves, four did with two.
struct ParallelThresholds {
    long trials = 1500;
    long fold = 8000;
    int foldShares = 4;
};
inline ParallelThresholds ParallelWork;

// While one is open, nothing but the evaluations writes the curves or the fit windows, so that
// what they have found unchanged once they need not compare again. The fast path of a search or
// a Newton step opens one from its CalOthersEnvelope to its last evaluation, where no window
// event can run, and the region fits one for the whole fit, whose windows are locked meanwhile.
// Sessions nest; the outermost one counts.
class EvaluationSession {
public:
    explicit EvaluationSession(Model& model);
    ~EvaluationSession();
    EvaluationSession(const EvaluationSession&) = delete;
    EvaluationSession& operator=(const EvaluationSession&) = delete;

private:
    Model& model;
    std::uint64_t outer = 0;
};

// After a search of peak p: p's curve from its present values, then the envelope and residual of
// the whole region; the chi-square, the total and the boxes are the caller's.
void CalPeakEnvelope(Model& model, int p);

// Every region with a background; the total rebuilt as the sum of their chi-squares.
void CalAllRegions(Model& model);
// As CalAllRegions, writing each region's box (blank-prefixed) and the total (plain).
void CalAllRegionsShow(Model& model);
// CalRegionIntensities on every region with a background and peaks; the total is their sum.
void CalAllFittedRegions(Model& model);

}  // namespace corvane
