#include "fitting/search.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "fitting/optimise.h"
#include "model/calintensities.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/ties.h"

namespace corvane {

namespace {

constexpr float HeightCeiling = 110;  // area trials stay below 110 height units

// The score of the stored trial value; the region and all-regions paths score the current
// region and every region, the per cent Lorentzian always the current region alone.
float Score(Model& model, Path path, TieParam param, int p) {
    return ScoreTrial(model, param == TieParam::GL && path == Path::AllRegions ? Path::Region : path, param, p);
}

// The trial value for offset d of a position or width, the limits applied to the offset, Low
// first; none when the width rule makes no trial.
std::optional<float> OffsetTrial(Model& model, TieParam param, int p, float d) {
    const float saved = ParameterOf(model.SavedPeak, param);
    if (param == TieParam::FWHM && !(F(static_cast<double>(saved) + d) > 0)) return std::nullopt;
    const ParamConstraint& block = TieBlock(model, param, p);
    float e = d;
    if (block.RangeOn && saved + static_cast<double>(e) < block.Low) e = F(static_cast<double>(block.Low) - saved);
    if (block.RangeOn && saved + static_cast<double>(e) > block.High) e = F(static_cast<double>(block.High) - saved);
    const float trial = F(static_cast<double>(saved) + e);
    // A width clipped to 0 or less cannot be drawn or scored.
    if (param == TieParam::FWHM && !(trial > 0)) return std::nullopt;
    return trial;
}

// The area for offset d: it moves the height (ten times as far off the fast path), the limits
// act on the area; none outside heights 0 to 110.
std::optional<float> AreaTrial(Model& model, Path path, int p, float d) {
    const Peak& saved = model.SavedPeak;
    const float offset = path == Path::Fast ? d : F(10.0 * d);
    const float h = F(static_cast<double>(saved.Height) + offset);
    if (!(h >= 0 && h < HeightCeiling)) return std::nullopt;
    float area = HeightToArea(model, h, saved.FWHM, saved.GL, saved.PeakType, saved.TS, saved.TL);
    const ParamConstraint& block = TieBlock(model, TieParam::Area, p);
    if (block.RangeOn && block.Low > area) area = block.Low;
    if (block.RangeOn && block.High < area) area = block.High;
    return area;
}

// The trials of one level, in order: offsets from -Range to Range in accumulated float steps;
// offset 0, and an offset the parameter's rule refuses, make no trial.
std::vector<float> LevelTrials(Model& model, TieParam param, Path path, int p, const SearchLevel& level) {
    const float range = level.Range, step = level.Step;
    std::vector<float> trials;
    for (float d = -range; !(d > range);) {
        if (d != 0) {
            const auto trial = param == TieParam::Area ? AreaTrial(model, path, p, d) : OffsetTrial(model, param, p, d);
            if (trial) trials.push_back(*trial);
        }
        const float next = F(static_cast<double>(d) + step);
        if (next == d) break;  // a step too small for the float to add
        d = next;
    }
    return trials;
}

// The trials scored in turn, the best (strictly lower than `best`, the earliest of equals) put
// in `b`. On the fast path the scores do not depend on each other and are taken as one batch.
template <typename Value>
void ScoreTrials(Model& model, Path path, TieParam param, int p, const std::vector<float>& trials, Value& b,
                 float& best) {
    std::vector<float> scores(trials.size());
    if (path == Path::Fast) {
        CalPeakChiSquares(model, p, param, trials.data(), scores.data(), static_cast<int>(trials.size()));
    } else {
        for (std::size_t t = 0; t < trials.size(); ++t) {
            if (param == TieParam::GL) {
                model.Peaks[p].GL = static_cast<std::int16_t>(trials[t]);
            } else {
                ParameterOf(model.Peaks[p], param) = trials[t];
            }
            scores[t] = Score(model, path, param, p);
        }
    }
    for (std::size_t t = 0; t < trials.size(); ++t) {
        if (scores[t] < best) {
            b = static_cast<Value>(trials[t]);
            best = scores[t];
        }
    }
}

// One level; the best value found goes to SavedPeak.
void ScanLevel(Model& model, TieParam param, Path path, int p, const SearchLevel& level, float& best) {
    float b = ParameterOf(model.SavedPeak, param);
    ScoreTrials(model, path, param, p, LevelTrials(model, param, path, p, level), b, best);
    Peak& saved = model.SavedPeak;
    ParameterOf(saved, param) = b;
    if (param == TieParam::Area) {
        saved.Height = AreaToHeight(model, saved.Area, saved.FWHM, saved.GL, saved.PeakType, saved.TS, saved.TL);
    }
}

// The per cent Lorentzian: 0 to 100 in tens, then -9 to +9 around the best.
void ScanGL(Model& model, Path path, int p, float& best) {
    const ParamConstraint& block = TieBlock(model, TieParam::GL, p);
    std::int16_t b = model.Peaks[p].GL;
    std::vector<float> trials;
    for (int g = 0; g <= 100; g += 10) {
        if (block.RangeOn && (g < block.Low || g > block.High)) continue;
        trials.push_back(static_cast<float>(g));
    }
    ScoreTrials(model, path, TieParam::GL, p, trials, b, best);
    model.SavedPeak.GL = b;
    const int centre = model.SavedPeak.GL;
    trials.clear();
    for (int k = -9; k <= 9; ++k) {
        if (k == 0 || centre + k < 0 || centre + k > 100) continue;
        float e = static_cast<float>(k);
        if (block.RangeOn && centre + e < block.Low) e = F(static_cast<double>(block.Low) - centre);
        if (block.RangeOn && centre + e > block.High) e = F(static_cast<double>(block.High) - centre);
        // Limits from a file can lie outside 0..100: the trial stays inside.
        const double g = std::clamp(numtext::RoundHalfEven(centre + static_cast<double>(e)), 0.0, 100.0);
        trials.push_back(static_cast<float>(g));
    }
    ScoreTrials(model, path, TieParam::GL, p, trials, b, best);
    model.SavedPeak.GL = b;
}

// The best score a region or all-regions search starts from and carries across its levels.
float StartingScore(Model& model, TieParam param, Path path) {
    if (path == Path::AllRegions && param != TieParam::GL) {
        CalAllRegions(model);  // a stored total can leave out regions without peaks
        return model.SumChi2;
    }
    return model.Regions[model.CurRegion].Chi2;
}

void WriteBack(Model& model, TieParam param, int p) {
    Peak& peak = model.Peaks[p];
    Peak& saved = model.SavedPeak;
    if (param == TieParam::GL) {
        peak.GL = saved.GL;
        return;
    }
    ParameterOf(peak, param) = ParameterOf(saved, param);
    if (param == TieParam::Area) peak.Height = saved.Height;
}

}  // namespace

void SearchLevels(Model& model, TieParam param, Path path, int p, float& best) {
    float score = path == Path::Fast ? best : StartingScore(model, param, path);
    // The fast path runs no window event and writes no window field until it returns.
    std::optional<EvaluationSession> session;
    if (path == Path::Fast) {
        session.emplace(model);
        CalOthersEnvelope(model, p);
    }
    if (param == TieParam::GL) {
        ScanGL(model, path, p, score);
    } else {
        // Without a height unit an area cannot follow a height: no area trial.
        const bool noHeights = param == TieParam::Area && !(model.Regions[model.CurRegion].HeightUnit > 0);
        for (const SearchLevel& level : model.Options.*FieldsOf(param).search) {
            if (Usable(level) && !noHeights) ScanLevel(model, param, path, p, level, score);
        }
    }
    WriteBack(model, param, p);
    if (path == Path::Fast) {
        CalPeakEnvelope(model, p);
        best = score;
    } else {
        SettleValue(model, path, param, p);
    }
}

void SearchPositionFast(Model& model, int p, float& best) { SearchLevels(model, TieParam::Position, Path::Fast, p, best); }
void SearchAreaFast(Model& model, int p, float& best) { SearchLevels(model, TieParam::Area, Path::Fast, p, best); }
void SearchFWHMFast(Model& model, int p, float& best) { SearchLevels(model, TieParam::FWHM, Path::Fast, p, best); }
void SearchGLFast(Model& model, int p, float& best) { SearchLevels(model, TieParam::GL, Path::Fast, p, best); }

namespace {
void SearchOnPath(Model& model, TieParam param, Path path, int p) {
    float unused = 0;
    SearchLevels(model, param, path, p, unused);
}
}  // namespace

void SearchPositionRegion(Model& model, int p) { SearchOnPath(model, TieParam::Position, Path::Region, p); }
void SearchPositionAllRegions(Model& model, int p) { SearchOnPath(model, TieParam::Position, Path::AllRegions, p); }
void SearchAreaRegion(Model& model, int p) { SearchOnPath(model, TieParam::Area, Path::Region, p); }
void SearchAreaAllRegions(Model& model, int p) { SearchOnPath(model, TieParam::Area, Path::AllRegions, p); }
void SearchFWHMRegion(Model& model, int p) { SearchOnPath(model, TieParam::FWHM, Path::Region, p); }
void SearchFWHMAllRegions(Model& model, int p) { SearchOnPath(model, TieParam::FWHM, Path::AllRegions, p); }
void SearchGLRegion(Model& model, int p) { SearchOnPath(model, TieParam::GL, Path::Region, p); }
void SearchGLAllRegions(Model& model, int p) { SearchOnPath(model, TieParam::GL, Path::AllRegions, p); }

}  // namespace corvane
