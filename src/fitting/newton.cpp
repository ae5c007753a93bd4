#include "fitting/newton.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "fitting/paths.h"
#include "model/calintensities.h"
#include "model/floatstore.h"

namespace corvane {

namespace {

constexpr double AreaFloor = 0.1;

// The trial offsets in the order they are scored, in steps of delta.
constexpr std::array<int, 12> Offsets = {6, 5, 4, 3, 2, 1, -1, -2, -3, -4, -5, -6};

float ReferenceScore(Model& model, Path path, int p) {
    switch (path) {
        case Path::Fast: return CalPeakChiSquare(model, p);
        case Path::Region: return model.Regions[model.CurRegion].Chi2;
        case Path::AllRegions: break;
    }
    // After a data file is read the stored total covers only regions with peaks: start afresh.
    CalAllRegions(model);
    return model.SumChi2;
}

// The clip of a step to the search limits, Low first; the differences are floats.
double Clip(const ParamConstraint& block, float P0, double s) {
    if (!block.RangeOn) return s;
    if (P0 + s < block.Low) s = F(static_cast<double>(block.Low) - P0);
    if (P0 + s > block.High) s = F(static_cast<double>(block.High) - P0);
    return s;
}

}  // namespace

void NewtonStep(Model& model, TieParam param, int p, float d, Flag& Improved) {
    if (param == TieParam::GL) return;  // an integer: searched, never stepped
    const std::optional<Path> path = ChoosePath(model, param, p);
    if (!path) return;
    // The fast path runs no window event until its closing CalRegionIntensities.
    std::optional<EvaluationSession> session;
    if (*path == Path::Fast) {
        session.emplace(model);
        CalOthersEnvelope(model, p);
    }
    model.SavedPeak = model.Peaks[p];
    const float P0 = ParameterOf(model.SavedPeak, param);
    float& value = ParameterOf(model.Peaks[p], param);
    const ParamConstraint& block = TieBlock(model, param, p);

    auto finish = [&](bool improved) {
        Improved = improved ? True : False;
        if (*path == Path::Fast) CalRegionIntensities(model);
    };
    auto restore = [&] {
        value = P0;
        SettleValue(model, *path, param, p);
    };

    const float F0 = ReferenceScore(model, *path, p);
    // No step to take: a zero or unusable delta, a start that cannot be scored, or a width whose
    // trials would reach 0.
    const bool widthTooNarrow = param == TieParam::FWHM && !(P0 - 6.0 * std::fabs(d) > 0);
    if (!(d != 0) || !std::isfinite(d) || !std::isfinite(F0) || widthTooNarrow) return finish(false);

    std::array<double, 13> at{};  // at[6 + k]: the score of P0 + k d
    at[6] = F0;
    std::array<float, Offsets.size()> trials, scores;
    for (std::size_t t = 0; t < Offsets.size(); ++t) trials[t] = F(P0 + static_cast<double>(Offsets[t]) * d);
    if (*path == Path::Fast) {
        // Scores against the same residual, independent of each other: one batch.
        CalPeakChiSquares(model, p, param, trials.data(), scores.data(), static_cast<int>(trials.size()));
    } else {
        for (std::size_t t = 0; t < Offsets.size(); ++t) {
            value = trials[t];
            scores[t] = ScoreTrial(model, *path, param, p);
        }
    }
    for (std::size_t t = 0; t < Offsets.size(); ++t) at[6 + Offsets[t]] = scores[t];
    const double A = at[12] - 18 * at[11] + 171 * at[10] - 810 * at[9] + 1935 * at[8] + 828 * at[7] - 4214 * at[6];
    const double B = at[0] - 18 * at[1] + 171 * at[2] - 810 * at[3] + 1935 * at[4] + 828 * at[5];
    const float D2 = F((A + B) / (3600.0 * d * d));
    const double D1 = (at[9] - 9 * at[8] + 45 * at[7] - 45 * at[5] + 9 * at[4] - at[3]) / (60.0 * d);
    double s = -D1 / D2;
    if (D2 == 0 || !std::isfinite(D2) || !std::isfinite(D1) || !std::isfinite(s)) {
        restore();
        return finish(false);
    }
    s = Clip(block, P0, s);
    if (param == TieParam::Area && P0 + s < AreaFloor) s = AreaFloor - P0;
    value = F(P0 + s);
    if (!std::isfinite(value) || (param == TieParam::FWHM && !(value > 0))) {
        restore();
        return finish(false);
    }
    float Fnew;
    if (*path == Path::AllRegions) {
        SettleValue(model, *path, param, p);
        Fnew = model.Run.EvaluationComplete ? model.SumChi2 : std::numeric_limits<float>::quiet_NaN();
    } else {
        Fnew = ScoreTrial(model, *path, param, p);
    }
    // An equal score counts as better; one that cannot be computed never does.
    if (!(Fnew <= F0)) {
        restore();
        return finish(false);
    }
    finish(true);
}

void NewtonStepPosition(Model& model, int p, float delta, Flag& Improved) {
    NewtonStep(model, TieParam::Position, p, delta, Improved);
}

void NewtonStepArea(Model& model, int p, float delta, Flag& Improved) {
    NewtonStep(model, TieParam::Area, p, delta, Improved);
}

void NewtonStepFWHM(Model& model, int p, float delta, Flag& Improved) {
    NewtonStep(model, TieParam::FWHM, p, delta, Improved);
}

}  // namespace corvane
