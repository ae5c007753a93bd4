// A frozen copy of the engine's evaluation and region fit before curves were kept, the line
// forms ran as one loop each and trials went to several threads (see todays_engine.h). Only what
// the region fit reaches is here; ties, conversions, redraws and the model records are shared
// with the program, which did not change them.
#include "todays_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "model/consistency.h"
#include "model/display.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/peaklist.h"
#include "model/redraw.h"
#include "model/ties.h"

namespace today {

using namespace corvane;

namespace {

// ---- line shapes --------------------------------------------------------------------------

constexpr double Ln2 = 0.6931471806;

// Keeps GL within the 0 to 100 entries of the product form's tables, so a GL of 120 reads entry
// 100.
int TableIndex(std::int16_t GL) { return std::clamp<int>(GL, 0, 100); }

// The fraction is rounded to single precision before it is widened again, so 30 gives about
// 0.300000012, not the double nearest 0.3.
double Fraction(int gl) { return static_cast<float>(gl / 100.0); }

struct Shares {
    double first, second;
};

// Splits a peak's area between its two lines in the ratios 2:1, 3:2 and 4:3 for types 2, 3 and 4.
// The shares of types 1 to 4 add up to 1, so the split keeps the total area.
Shares LineShares(std::int16_t type) {
    switch (type) {
        case 1: return {1.0, 0.0};
        case 2: return {2.0 / 3.0, 1.0 / 3.0};
        case 3: return {0.6, 0.4};
        case 4: return {4.0 / 7.0, 3.0 / 7.0};
        default: return {0.0, 0.0};
    }
}

// A peak's curve without background, prepared once and then evaluated point by point. The
// constructor does the area-to-height work, so the call operator needs just the one or two
// prepared lines. With count 0 it is zero everywhere.
class LineShape {
public:
    LineShape(const Model& model, float E0, float Area, float FWHM, std::int16_t GL, float Splitting,
              std::int16_t PeakType, float TS, float TL);

    float operator()(float x) const {
        if (count == 2) return static_cast<float>(static_cast<double>(Value(lines[0], x)) + Value(lines[1], x));
        return count == 1 ? Value(lines[0], x) : 0.0f;
    }

private:
    // None is the default and evaluates to zero, so a line that MakeLine gives up on adds nothing
    // to the curve.
    enum class Form { None, Sum, Gaussian, Lorentzian, Product };
    struct Line {
        Form form = Form::None;
        double E0 = 0, width = 1, H = 0, m = 0;
        bool tail = false;
        double HTS = 0, TL = 1;
    };
    static Line MakeLine(const Model& model, float E0, float Area, float FWHM, std::int16_t GL, float TS, float TL);
    static float Value(const Line& line, float x);

    Line lines[2];
    int count = 0;
};

LineShape::Line LineShape::MakeLine(const Model& model, float E0, float Area, float FWHM, std::int16_t GL,
                                    float TS, float TL) {
    Line line;
    line.E0 = E0;
    // The negated test also catches a NaN width, which would pass a plain FWHM <= 0.
    if (!(FWHM > 0)) return line;
    if (model.Options.UseGLSum) {
        // The factor k relates area to height for a line of unit width, so dividing by FWHM and k
        // gives the height. A zero factor leaves the form at None instead of dividing by zero.
        const double k = GLSumAreaFactor(GL, TS, TL);
        if (k == 0) return line;
        line.form = Form::Sum;
        line.width = FWHM;
        line.H = (static_cast<double>(Area) / FWHM) / k;
        line.m = Fraction(GL);
        line.tail = TS > 0 && TL > 0;
        line.HTS = line.H * TS;
        line.TL = TL;
        return line;
    }
    const int g = TableIndex(GL);
    line.form = g == 0 ? Form::Gaussian : g == 100 ? Form::Lorentzian : Form::Product;
    // In the product forms width is a scaled half width, not the FWHM that the sum form keeps: a
    // FWHM of 1.2 gives 0.6 before the table's ratio divides it. Value relies on this difference,
    // so the two must change together.
    line.width = static_cast<float>(FWHM / 2.0) / model.GLFWHMRatio[g];
    line.H = (static_cast<double>(Area) / line.width) / model.GLProductArea[g];
    line.m = Fraction(g);
    return line;
}

// Height of one line at x. In the sum form a point half a FWHM from the centre has u = 1 and G =
// 0.5, so both the Gaussian and the Lorentzian part are halved and the result is H / 2 for any m,
// before a tail is added.
float LineShape::Value(const Line& l, float x) {
    switch (l.form) {
        case Form::None: return 0;
        case Form::Sum: {
            const double u = 2 * (static_cast<double>(x) - l.E0) / l.width;
            const double G = std::exp(-Ln2 * (u * u));
            double y = l.H * ((1 - l.m) * G + l.m / (1 + u * u));
            // The factor 1 - G is zero at the centre, so the tail starts there without a step in
            // the curve.
            if (l.tail && x > l.E0) y = y + l.HTS * (1 - G) * std::exp(-6.9 * (u * u) / l.TL);
            return static_cast<float>(y);
        }
        default: break;
    }
    // Here the distance from the centre is rounded to float before the division; the sum form
    // above keeps it in double. Merging the two expressions would change the last digits of the
    // results.
    const double t = static_cast<float>(static_cast<double>(x) - l.E0) / l.width;
    switch (l.form) {
        case Form::Gaussian: return static_cast<float>(l.H * std::exp(-Ln2 * (t * t)));
        case Form::Lorentzian: return static_cast<float>(l.H / (1 + t * t));
        default: return static_cast<float>(l.H * std::exp(-(1 - l.m) * Ln2 * (t * t)) / (1 + l.m * t * t));
    }
}

// A type outside 1 to 4 leaves count at 0, hence a flat zero shape. A type 2 peak of area 300
// becomes a line of 200 at E0 and one of 100 at E0 + Splitting, both with the same width and
// mixing.
LineShape::LineShape(const Model& model, float E0, float Area, float FWHM, std::int16_t GL, float Splitting,
                     std::int16_t PeakType, float TS, float TL) {
    if (PeakType < 1 || PeakType > 4) return;
    const Shares share = LineShares(PeakType);
    if (PeakType == 1) {
        lines[0] = MakeLine(model, E0, Area, FWHM, GL, TS, TL);
        count = 1;
        return;
    }
    const float E1 = static_cast<float>(static_cast<double>(E0) + Splitting);
    lines[0] = MakeLine(model, E0, static_cast<float>(Area * share.first), FWHM, GL, TS, TL);
    lines[1] = MakeLine(model, E1, static_cast<float>(Area * share.second), FWHM, GL, TS, TL);
    count = 2;
}

// ---- evaluation ---------------------------------------------------------------------------

double Weight(float y) { return y == 0 ? 1.0 : std::fabs(static_cast<double>(y)); }

// The highest index that can be used in all five region arrays, at most NFit. The loops run from 1
// to this value, so a short array shortens the evaluation instead of being overrun.
int FitPoints(const Region& region) {
    int n = std::max<int>(region.NFit, 0);
    for (const FloatArray* a : {&region.FitX, &region.FitY, &region.BGCurve, &region.Envelope, &region.Residual}) {
        n = std::min(n, LastIndex(*a));
    }
    return n;
}

// Peaks keep their position without the region's shift; it is added here, just before the shape is
// built.
float CurveCentre(const Peak& peak, const Region& region) {
    return static_cast<float>(static_cast<double>(peak.Position) + region.Shift);
}

LineShape ShapeOf(const Model& model, const Peak& peak, const Region& region) {
    return LineShape(model, CurveCentre(peak, region), peak.Area, peak.FWHM, peak.GL, peak.Splitting, peak.PeakType,
                     peak.TS, peak.TL);
}

// Stored curves include the background. BuildEnvelope and CalPeakChiSquare subtract it again, so
// all three must agree on this.
double CurvePoint(const LineShape& shape, const Region& region, int i) {
    return static_cast<double>(shape(region.FitX[i])) + region.BGCurve[i];
}

// What StoreCurve did: how many points it wrote, and whether every Store call succeeded.
struct StoredCurve {
    int points;
    bool stored;
};

// Fills the peak's curve from point 1, up to n or the end of the curve array. A failed Store does
// not end the loop; it is remembered and reported to the caller. EvaluatedPoints grows by the
// points computed, which makes it a measure of work across the whole fit.
StoredCurve StoreCurve(Model& model, const Region& region, int p, int n) {
    Peak& peak = model.Peaks[p];
    const LineShape shape = ShapeOf(model, peak, region);
    const int m = std::min(n, LastIndex(peak.Curve));
    bool stored = true;
    for (int i = 1; i <= m; ++i) stored &= Store(peak.Curve[i], CurvePoint(shape, region, i));
    model.Run.EvaluatedPoints += static_cast<std::uint64_t>(std::max(m, 0));
    return {m, stored};
}

void ComputeCurve(Model& model, const Region& region, int p, int n) {
    if (!StoreCurve(model, region, p, n).stored) model.Run.EvaluationComplete = false;
}

// Starts from the background and adds each listed peak's curve less the background it contains:
// with background 100 and curves of 150 and 130 the envelope goes 100, 150, 180. Leaves the
// residual (data minus envelope) for later scoring and returns the weighted sum of squares, not
// yet divided by n. An excluded value of -1 matches no peak.
float BuildEnvelope(Model& model, Region& region, const PeakList& peaks, int n, int excluded) {
    float sum = 0;
    bool stored = true;
    for (int i = 1; i <= n; ++i) {
        float& envelope = region.Envelope[i];
        stored &= Store(envelope, region.BGCurve[i]);
        for (int k = 0; k < peaks.count; ++k) {
            const int q = peaks.slot[k];
            const FloatArray& curve = model.Peaks[q].Curve;
            // A curve shorter than the region adds nothing beyond its own end.
            if (q == excluded || i > LastIndex(curve)) continue;
            stored &= Store(envelope, static_cast<double>(curve[i]) + envelope - region.BGCurve[i]);
        }
        float& residual = region.Residual[i];
        stored &= Store(residual, static_cast<double>(region.FitY[i]) - envelope);
        stored &= Store(sum, static_cast<double>(residual) * residual / Weight(region.FitY[i]) + sum);
    }
    if (!stored) model.Run.EvaluationComplete = false;
    return sum;
}

// Recomputes every listed curve, then the envelope, and returns the mean weighted square. It does
// not write region.Chi2, because callers need the old value to correct the total. An inconsistent
// region returns its old score unchanged, and one with no points scores 0. EvaluationComplete is
// only ever cleared on this path, so callers set it first.
float EvaluateRegion(Model& model, int r) {
    Region& region = model.Regions[r];
    if (!RegionConsistent(model, r)) return region.Chi2;
    const PeakList peaks = ListedPeaks(region);
    const int n = FitPoints(region);
    for (int k = 0; k < peaks.count; ++k) ComputeCurve(model, region, peaks.slot[k], n);
    const float sum = BuildEnvelope(model, region, peaks, n, -1);
    float chi = 0;
    if (n >= 1) Store(chi, static_cast<double>(sum) / n);
    return chi;
}

void AddToTotal(Model& model, double value) { Store(model.SumChi2, model.SumChi2 + value); }

// Rebuilds the total from zero, which also removes rounding drift from the running corrections
// made elsewhere. Regions without a background are left out.
void EvaluateAllRegions(Model& model, bool showEach) {
    model.Run.EvaluationComplete = true;
    model.SumChi2 = 0;
    for (int r = 0; r < RegionCount; ++r) {
        Region& region = model.Regions[r];
        if (!region.HasBackground) continue;
        region.Chi2 = EvaluateRegion(model, r);
        AddToTotal(model, region.Chi2);
        if (showEach) model.display().setChi(r, numtext::BlankText(region.Chi2));
    }
}

// Recomputes p's curve alone and takes the other peaks' curves as they are stored, so those must
// be current. This puts p back into the envelope and residual after CalOthersEnvelope left it out.
void CalPeakEnvelope(Model& model, int p) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r) || !ValidSlot(p)) return;
    Region& region = model.Regions[r];
    const int n = FitPoints(region);
    ComputeCurve(model, region, p, n);
    BuildEnvelope(model, region, ListedPeaks(region), n, -1);
}

void CalAllRegions(Model& model) { EvaluateAllRegions(model, false); }

void CalAllRegionsShow(Model& model) {
    EvaluateAllRegions(model, true);
    model.display().setSumCS(numtext::PlainText(model.SumChi2));
}

// ---- evaluation paths ---------------------------------------------------------------------

enum class Path { Fast, Region, AllRegions };

// Decides how much must be recomputed when this parameter moves. A linked parameter gets no path,
// so it is not fitted by itself. Without dependants p's own curve is enough; with dependants the
// current region is scored, or all regions if one of them lies in another region.
std::optional<Path> ChoosePath(Model& model, TieParam param, int p) {
    const ParamConstraint& block = TieBlock(model, param, p);
    if (block.Linked) return std::nullopt;
    if (!block.HasDependants) return Path::Fast;
    bool elsewhere = false;
    for (int j = 0; j < PeakSlotCount; ++j) {
        elsewhere = elsewhere || (model.Peaks[j].InUse && TieBlock(model, param, j).RefPeak == p &&
                                  model.Peaks[j].RegionIndex != model.CurRegion);
    }
    return elsewhere ? Path::AllRegions : Path::Region;
}

// The fast path measures against the residual without p, so CalOthersEnvelope must have run first.
// The other paths push the trial value to the dependants before they evaluate. An incomplete
// evaluation becomes NaN, which loses every comparison with the best score.
float ScoreTrial(Model& model, Path path, TieParam param, int p) {
    if (path == Path::Fast) return today::CalPeakChiSquare(model, p);
    Propagate(model, param, p);
    if (path == Path::Region) {
        today::CalRegionIntensities(model);
    } else {
        CalAllRegions(model);
    }
    if (!model.Run.EvaluationComplete) return std::numeric_limits<float>::quiet_NaN();
    return path == Path::Region ? model.Regions[model.CurRegion].Chi2 : model.SumChi2;
}

// Makes dependants and scores match the value finally kept. The fast path has no dependants, and
// its callers restore the envelope themselves.
void SettleValue(Model& model, Path path, TieParam param, int p) {
    if (path == Path::Fast) return;
    Propagate(model, param, p);
    if (path == Path::Region) {
        today::CalRegionIntensities(model);
    } else {
        CalAllRegionsShow(model);
    }
}

// ---- search scans -------------------------------------------------------------------------

constexpr float HeightCeiling = 110;

// Range and step must be positive and finite because ScanLevel walks from -Range to Range by Step;
// a zero or infinite value gives no usable scan.
bool Usable(const SearchLevel& level) {
    return level.Use && level.Range > 0 && level.Step > 0 && std::isfinite(level.Range) && std::isfinite(level.Step);
}

bool Usable(const NewtonLevel& level) { return level.Use && level.Delta > 0 && std::isfinite(level.Delta); }

// GL is scored on the current region even if dependants lie elsewhere. StartingScore makes the
// same choice, so trial and starting scores stay comparable.
float Score(Model& model, Path path, TieParam param, int p) {
    return ScoreTrial(model, param == TieParam::GL && path == Path::AllRegions ? Path::Region : path, param, p);
}

// Returns the saved value plus d, pulled back to the limits: 285 with High 285.5 and d = 1 gives
// 285.5. A width that d would take to zero or below is dropped before the limits are looked at, so
// it is not raised to Low.
std::optional<float> OffsetTrial(Model& model, TieParam param, int p, float d) {
    const float saved = ParameterOf(model.SavedPeak, param);
    if (param == TieParam::FWHM && !(F(static_cast<double>(saved) + d) > 0)) return std::nullopt;
    const ParamConstraint& block = TieBlock(model, param, p);
    float e = d;
    if (block.RangeOn && saved + static_cast<double>(e) < block.Low) e = F(static_cast<double>(block.Low) - saved);
    if (block.RangeOn && saved + static_cast<double>(e) > block.High) e = F(static_cast<double>(block.High) - saved);
    const float trial = F(static_cast<double>(saved) + e);
    if (param == TieParam::FWHM && !(trial > 0)) return std::nullopt;
    return trial;
}

// Steps in height, then converts to area with the saved width and shape. On the tied paths d
// counts tenfold, so d = 2 moves the height by 20 instead of 2. Heights outside 0 up to, but not
// including, the ceiling are skipped; the limits apply to the area, not the height.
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

// Tries offsets around the saved value and keeps the one with the lowest score. Range 10 and Step
// 2 give -10, -8 up to 10 without 0, ten trials in all. The winner goes into SavedPeak, so the
// next level is centred on it; the live peak is left at its last trial until WriteBack.
void ScanLevel(Model& model, TieParam param, Path path, int p, const SearchLevel& level, float& best) {
    const float range = level.Range, step = level.Step;
    float& value = ParameterOf(model.Peaks[p], param);
    float b = ParameterOf(model.SavedPeak, param);
    for (float d = -range; !(d > range);) {
        if (d != 0) {
            const auto trial = param == TieParam::Area ? AreaTrial(model, path, p, d) : OffsetTrial(model, param, p, d);
            if (trial) {
                value = *trial;
                const float s = Score(model, path, param, p);
                if (s < best) {
                    b = value;
                    best = s;
                }
            }
        }
        const float next = F(static_cast<double>(d) + step);
        // A step too small to change d in single precision would otherwise loop for ever.
        if (next == d) break;
        d = next;
    }
    Peak& saved = model.SavedPeak;
    ParameterOf(saved, param) = b;
    // AreaTrial offsets the saved height, so the height must follow the new area before the next
    // level.
    if (param == TieParam::Area) {
        saved.Height = AreaToHeight(model, saved.Area, saved.FWHM, saved.GL, saved.PeakType, saved.TS, saved.TL);
    }
}

// Scans GL in tens, then by single units up to 9 either side of the winner: after 30 it tries 21
// to 39. The present GL stays unless a trial scores strictly lower. The coarse pass skips values
// outside the limits, while the fine pass pulls them to the limit.
void ScanGL(Model& model, Path path, int p, float& best) {
    Peak& peak = model.Peaks[p];
    const ParamConstraint& block = TieBlock(model, TieParam::GL, p);
    std::int16_t b = peak.GL;
    auto tryValue = [&](std::int16_t g) {
        peak.GL = g;
        const float s = Score(model, path, TieParam::GL, p);
        if (s < best) {
            b = g;
            best = s;
        }
    };
    for (int g = 0; g <= 100; g += 10) {
        if (block.RangeOn && (g < block.Low || g > block.High)) continue;
        tryValue(static_cast<std::int16_t>(g));
    }
    model.SavedPeak.GL = b;
    const int centre = model.SavedPeak.GL;
    for (int k = -9; k <= 9; ++k) {
        if (k == 0 || centre + k < 0 || centre + k > 100) continue;
        float e = static_cast<float>(k);
        if (block.RangeOn && centre + e < block.Low) e = F(static_cast<double>(block.Low) - centre);
        if (block.RangeOn && centre + e > block.High) e = F(static_cast<double>(block.High) - centre);
        const double g = std::clamp(numtext::RoundHalfEven(centre + static_cast<double>(e)), 0.0, 100.0);
        tryValue(static_cast<std::int16_t>(g));
    }
    model.SavedPeak.GL = b;
}

// The score that trials must beat, measured over the same regions as they are. The total is
// recomputed here rather than read, since it may hold rounding from earlier corrections.
float StartingScore(Model& model, TieParam param, Path path) {
    if (path == Path::AllRegions && param != TieParam::GL) {
        CalAllRegions(model);
        return model.SumChi2;
    }
    return model.Regions[model.CurRegion].Chi2;
}

// The live peak still holds the last trial, not the best one, until this copy. An area brings its
// matching height along.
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

// Runs all levels for one parameter and settles the result. On the fast path p is taken out of the
// residual first and put back at the end, around the trials that depend on its absence. There best
// carries the score in and out; on the other paths it is untouched and the region's own score is
// updated.
void SearchLevels(Model& model, TieParam param, Path path, int p, float& best) {
    float score = path == Path::Fast ? best : StartingScore(model, param, path);
    if (path == Path::Fast) today::CalOthersEnvelope(model, p);
    if (param == TieParam::GL) {
        ScanGL(model, path, p, score);
    } else {
        // Area trials step in height units, so without a positive unit they are skipped and the
        // old area is written back.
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

// ---- Newton step --------------------------------------------------------------------------

constexpr double AreaFloor = 0.1;
// Offset 0 is missing because its score is already known as F0.
constexpr std::array<int, 12> Offsets = {6, 5, 4, 3, 2, 1, -1, -2, -3, -4, -5, -6};

float ReferenceScore(Model& model, Path path, int p) {
    switch (path) {
        case Path::Fast: return today::CalPeakChiSquare(model, p);
        case Path::Region: return model.Regions[model.CurRegion].Chi2;
        case Path::AllRegions: break;
    }
    CalAllRegions(model);
    return model.SumChi2;
}

// Shortens the step so that P0 + s lands within the limits: P0 = 1.5, Low = 1 and s = -2 give s =
// -0.5.
double Clip(const ParamConstraint& block, float P0, double s) {
    if (!block.RangeOn) return s;
    if (P0 + s < block.Low) s = F(static_cast<double>(block.Low) - P0);
    if (P0 + s > block.High) s = F(static_cast<double>(block.High) - P0);
    return s;
}

// One Newton step on one parameter: thirteen scores at P0 - 6d to P0 + 6d give the slope and
// curvature, and the step goes to the minimum of the parabola they describe. The new value is kept
// if the score does not rise; otherwise P0 is restored. Improved is left as it was for GL and for
// linked parameters.
void NewtonStep(Model& model, TieParam param, int p, float d, Flag& Improved) {
    if (param == TieParam::GL) return;
    const std::optional<Path> path = ChoosePath(model, param, p);
    if (!path) return;
    if (*path == Path::Fast) today::CalOthersEnvelope(model, p);
    model.SavedPeak = model.Peaks[p];
    const float P0 = ParameterOf(model.SavedPeak, param);
    float& value = ParameterOf(model.Peaks[p], param);
    const ParamConstraint& block = TieBlock(model, param, p);

    // On the fast path the residual still lacks p here, so every exit after CalOthersEnvelope must
    // come through this full recomputation.
    auto finish = [&](bool improved) {
        Improved = improved ? True : False;
        if (*path == Path::Fast) today::CalRegionIntensities(model);
    };
    auto restore = [&] {
        value = P0;
        SettleValue(model, *path, param, p);
    };

    const float F0 = ReferenceScore(model, *path, p);
    // The lowest trial lies six steps below P0 and must still be a positive width: P0 = 1 with d =
    // 0.25 would reach -0.5 and is refused. No trial has run yet, so nothing needs restoring.
    const bool widthTooNarrow = param == TieParam::FWHM && !(P0 - 6.0 * std::fabs(d) > 0);
    if (!(d != 0) || !std::isfinite(d) || !std::isfinite(F0) || widthTooNarrow) return finish(false);

    std::array<double, 13> at{};
    at[6] = F0;
    for (int k : Offsets) {
        value = F(P0 + static_cast<double>(k) * d);
        at[6 + k] = ScoreTrial(model, *path, param, p);
    }
    // These weights are the first-derivative formula for D1 applied twice, hence the divisor 3600
    // = 60 * 60. They add up to zero with those of B, so a constant score gives no curvature.
    const double A = at[12] - 18 * at[11] + 171 * at[10] - 810 * at[9] + 1935 * at[8] + 828 * at[7] - 4214 * at[6];
    const double B = at[0] - 18 * at[1] + 171 * at[2] - 810 * at[3] + 1935 * at[4] + 828 * at[5];
    const float D2 = F((A + B) / (3600.0 * d * d));
    const double D1 = (at[9] - 9 * at[8] + 45 * at[7] - 45 * at[5] + 9 * at[4] - at[3]) / (60.0 * d);
    // For a score (P - 3)^2 at P0 = 1 the slope is -4 and the curvature 2, so s = 2 lands on 3.
    // Negative curvature would step towards a maximum, which the comparison with F0 then rejects.
    // A NaN among the trials makes the derivatives NaN and ends in a restore.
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
    // SettleValue evaluates the same regions as a trial would and also updates the display, so an
    // accepted value needs no second pass.
    if (*path == Path::AllRegions) {
        SettleValue(model, *path, param, p);
        Fnew = model.Run.EvaluationComplete ? model.SumChi2 : std::numeric_limits<float>::quiet_NaN();
    } else {
        Fnew = ScoreTrial(model, *path, param, p);
    }
    // Written as a negation so that a NaN score is rejected too; an equal score is accepted.
    if (!(Fnew <= F0)) {
        restore();
        return finish(false);
    }
    finish(true);
}

// ---- one peak and the region fit ----------------------------------------------------------

bool Stopped(const Model& model) { return model.Run.StopFitting != False; }

// An area's delta is relative: 0.05 at an area of 2000 gives a step of 100. The other parameters
// use it as an absolute step.
float LevelDelta(const Model& model, TieParam param, int p, const NewtonLevel& level) {
    return param == TieParam::Area ? F(static_cast<double>(level.Delta) * model.Peaks[p].Area) : level.Delta;
}

// Compares the relative fall: from 2 to 1.5 is 0.25. With a tolerance of 0 an unchanged score does
// not count as below it. A previous score that is zero, negative or NaN does, which also avoids
// dividing by it.
bool BelowTolerance(float previous, float now, float tolerance) {
    if (!(previous > 0)) return true;
    return F((static_cast<double>(previous) - now) / previous) < tolerance;
}

// Copies the peak to SavedPeak, which the scans use as their centre, then runs the levels. On tied
// paths the scores are updated on the way; on the fast path this method does it.
void SearchParameter(Model& model, TieParam param, int p) {
    const std::optional<Path> path = ChoosePath(model, param, p);
    if (!path) return;
    model.SavedPeak = model.Peaks[p];
    Display& ui = model.display();
    if (*path != Path::Fast) {
        float unused = 0;
        SearchLevels(model, param, *path, p, unused);
        RedrawRegion(model);
        ui.yield();
        return;
    }
    Region& region = model.Regions[model.CurRegion];
    float c = region.Chi2;
    SearchLevels(model, param, Path::Fast, p, c);
    RedrawRegion(model);
    ui.setChi(model.CurRegion, numtext::PlainText(c));
    // Swaps the region's old score for the new one within the total, so it must come before
    // region.Chi2 is overwritten: 5 with a region going from 2 to 1.5 becomes 4.5.
    Store(model.SumChi2, static_cast<double>(model.SumChi2) - region.Chi2 + c);
    ui.setSumCS(numtext::PlainText(model.SumChi2));
    region.Chi2 = c;
    ui.yield();
}

bool UsesNewton(const Model& model) { return model.Options.UseNewtonMethod != 0; }

bool SearchPeakParameters(Model& model, int p) {
    const Peak& peak = model.Peaks[p];
    for (const ParamFields& f : ParamTable) {
        if (peak.*f.fixed == 0) SearchParameter(model, f.param, p);
        if (Stopped(model)) return false;
    }
    return true;
}

// GL is a whole number and NewtonStep refuses it, so it is searched even here. Returns false once
// a stop is requested, leaving the later parameters untouched.
bool NewtonPeakParameters(Model& model, int p) {
    Flag improved = False;
    Peak& peak = model.Peaks[p];
    for (const ParamFields& f : ParamTable) {
        if (peak.*f.fixed == 0 && f.param == TieParam::GL) {
            SearchParameter(model, TieParam::GL, p);
        } else if (peak.*f.fixed == 0) {
            for (const NewtonLevel& level : model.Options.*f.newton) {
                // The delta is a fraction of the area, so an area of zero would give a zero step
                // and could never grow. A linked area is left alone.
                if (f.param == TieParam::Area && peak.Area == 0 && !model.Constraints[p].Area.Linked) peak.Area = 1.0f;
                if (Usable(level)) NewtonStep(model, f.param, p, LevelDelta(model, f.param, p, level), improved);
            }
        }
        model.display().yield();
        if (Stopped(model)) return false;
    }
    return true;
}

}  // namespace

// Full evaluation of the current region. With data present the old score is replaced in the total;
// otherwise the new one is added. Either way region.Chi2 is overwritten afterwards, because the
// replacement needs its old value.
void CalRegionIntensities(Model& model) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return;
    Region& region = model.Regions[r];
    const float c = EvaluateRegion(model, r);
    model.display().setChi(r, numtext::BlankText(c));
    if (region.HasData) {
        Store(model.SumChi2, static_cast<double>(model.SumChi2) - region.Chi2 + c);
    } else {
        AddToTotal(model, c);
    }
    region.Chi2 = c;
    model.display().setSumCS(numtext::BlankText(model.SumChi2));
}

// Recomputes all curves but leaves p out of the envelope, so the residual becomes what p alone has
// to explain. CalPeakChiSquare depends on this, and the residual stays this way until an
// evaluation that includes p.
void CalOthersEnvelope(Model& model, int p) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r)) return;
    Region& region = model.Regions[r];
    const PeakList peaks = ListedPeaks(region);
    const int n = FitPoints(region);
    for (int k = 0; k < peaks.count; ++k) ComputeCurve(model, region, peaks.slot[k], n);
    BuildEnvelope(model, region, peaks, n, p);
}

// Scores p by computing its curve alone. Failure is returned as NaN and EvaluationComplete is not
// touched.
float CalPeakChiSquare(Model& model, int p) {
    constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r) || !ValidSlot(p)) return NotANumber;
    const Region& region = model.Regions[r];
    const auto [n, stored] = StoreCurve(model, region, p, FitPoints(region));
    const float* curve = model.Peaks[p].Curve.data();
    const float* residual = region.Residual.data();
    const float* background = region.BGCurve.data();
    const float* counts = region.FitY.data();
    float sum = 0;
    for (int i = 1; i <= n; ++i) {
        // The curve holds background plus peak, and the residual already has the background
        // removed, so just the peak's part is subtracted.
        const double d = static_cast<double>(residual[i]) - (static_cast<double>(curve[i]) - background[i]);
        sum = static_cast<float>(static_cast<double>(sum) + static_cast<float>(d * d / Weight(counts[i])));
    }
    if (!stored) return NotANumber;
    return n >= 1 ? static_cast<float>(static_cast<double>(sum) / n) : 0.0f;
}

// Fits the current region peak by peak, for at most the set number of rounds. The search method
// also tests the tolerance after every peak; Newton's rounds end early on a stop request alone.
// StopFitting is not cleared here, so a flag already set ends the fit in the first round.
void FitRegion(Model& model) {
    if (!ValidRegion(model.CurRegion)) return;
    const Region& region = model.Regions[model.CurRegion];
    Display& ui = model.display();
    if (!UsesNewton(model)) {
        float old = model.SumChi2;
        const int trials = model.Options.SearchTrials;
        for (int t = 1; t <= trials; ++t) {
            for (int p : ListedPeaks(region)) {
                if (!SearchPeakParameters(model, p)) break;
                if (BelowTolerance(old, model.SumChi2, model.Options.Tolerance)) {
                    // The tolerance uses the same flag as any other stop, so the loop still
                    // redraws before it returns.
                    model.Run.StopFitting = True;
                } else {
                    old = model.SumChi2;
                }
                if (Stopped(model)) break;
            }
            RedrawRegion(model);
            ui.yield();
            if (Stopped(model)) return;
        }
        RedrawRegion(model);
        return;
    }
    const int trials = model.Options.NewtonTrials;
    for (int t = 1; t <= trials; ++t) {
        for (int p : ListedPeaks(region)) {
            if (!NewtonPeakParameters(model, p)) break;
        }
        RedrawRegion(model);
        if (Stopped(model)) return;
        ui.yield();
    }
    RedrawRegion(model);
}

}  // namespace today
