#include "model/calintensities.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "model/consistency.h"
#include "model/display.h"
#include "model/evaluationcache.h"
#include "model/floatstore.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/peaklist.h"
#include "model/wideloops.h"
#include "model/workers.h"

namespace corvane {

namespace {

constexpr float FloatMax = std::numeric_limits<float>::max();
constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();

// Points per block of the loops below: their buffers stay in the first-level cache.
constexpr int Block = 256;

// What Store refuses, as a comparison the loops can take without a call.
inline bool Finite(float f) { return std::fabs(f) <= FloatMax; }

// |y|, or 1 where y is 0; written without a branch, which keeps the loops below vector loops.
double Weight(float y) { return std::fabs(static_cast<double>(y)) + static_cast<double>(y == 0); }

// Fit points 1..n that every fit array of the region holds; a damaged model never reads past them.
int FitPoints(const Region& region) {
    int n = std::max<int>(region.NFit, 0);
    for (const FloatArray* a : {&region.FitX, &region.FitY, &region.BGCurve, &region.Envelope, &region.Residual}) {
        n = std::min(n, LastIndex(*a));
    }
    return n;
}

float CurveCentre(float position, const Region& region) {
    return static_cast<float>(static_cast<double>(position) + region.Shift);
}

LineShape ShapeOf(const Model& model, const Peak& peak, const Region& region) {
    return LineShape(model, CurveCentre(peak.Position, region), peak.Area, peak.FWHM, peak.GL, peak.Splitting,
                     peak.PeakType, peak.TS, peak.TL);
}

// The points of slot p's curve that an evaluation over n fit points computes.
int CurvePoints(const Peak& peak, int n) { return std::min(n, LastIndex(peak.Curve)); }

EvaluationCache& CacheOf(Model& model) {
    std::shared_ptr<EvaluationCache>& kept = model.Run.Memo.kept;
    if (!kept) kept = std::make_shared<EvaluationCache>();
    return *kept;
}

// Whether `kept` holds a(1..n) exactly, bit for bit.
bool Holds(const std::vector<float>& kept, const FloatArray& a, int n) {
    return static_cast<int>(kept.size()) == n &&
           (n == 0 || std::memcmp(kept.data(), a.data() + 1, static_cast<std::size_t>(n) * sizeof(float)) == 0);
}

void Keep(std::vector<float>& kept, const FloatArray& a, int n) { kept.assign(a.begin() + 1, a.begin() + 1 + n); }

// A curve's point as Store stores it: the line's value on top of the background, or, where that
// is not finite, what the point held.
inline void StorePoint(float& point, float value, float background, unsigned& refused) {
    const float y = static_cast<float>(static_cast<double>(value) + background);
    const bool stored = Finite(y);
    point = stored ? y : point;
    refused |= !stored;
}

// ---- the loops ----------------------------------------------------------------------------

// curve(1..m) := the shape on top of the background; a point that is not finite keeps what it
// held. Whether every point was stored.
CORVANE_WIDE_LOOPS bool WriteCurve(const LineShape& shape, const Region& region, float* curve, int m) {
    float v[Block];
    unsigned refused = 0;
    for (int i = 1; i <= m; i += Block) {
        const int b = std::min(Block, m - i + 1);
        shape.Values(&region.FitX[i], v, b);
        const float* background = &region.BGCurve[i];
        float* c = curve + i;
        for (int j = 0; j < b; ++j) StorePoint(c[j], v[j], background[j], refused);
    }
    return refused == 0;
}

// The fast score of a shape: its curve written into curve(1..m) as WriteCurve does, then
// (1/m) times the sum of (residual - (curve - background))^2 / weight, each term rounded to a
// float and added in point order. NaN when a point of the curve was not stored (`whole` false).
CORVANE_WIDE_LOOPS float ScoreShape(const LineShape& shape, const Region& region, float* curve, int m, bool& whole) {
    float v[Block], terms[Block];
    unsigned refused = 0;
    float sum = 0;
    for (int i = 1; i <= m; i += Block) {
        const int b = std::min(Block, m - i + 1);
        shape.Values(&region.FitX[i], v, b);
        const float* background = &region.BGCurve[i];
        const float* residual = &region.Residual[i];
        const float* counts = &region.FitY[i];
        float* c = curve + i;
        for (int j = 0; j < b; ++j) {
            StorePoint(c[j], v[j], background[j], refused);
            const double d = static_cast<double>(residual[j]) - (static_cast<double>(c[j]) - background[j]);
            terms[j] = static_cast<float>(d * d / Weight(counts[j]));
        }
        // float(double(sum) + term) is the float sum itself: a double holds the exact sum of two
        // floats closely enough that rounding it to a float rounds the sum once.
        for (int j = 0; j < b; ++j) sum += terms[j];
    }
    whole = refused == 0;
    if (refused) return NotANumber;
    return m >= 1 ? static_cast<float>(static_cast<double>(sum) / m) : 0.0f;
}

// terms(1..n) := the chi-square terms of residual(1..n), in double: residual^2 / weight.
CORVANE_WIDE_LOOPS void TermsOf(const Region& region, int n, double* terms) {
    const float* residual = region.Residual.data();
    const float* counts = region.FitY.data();
    for (int i = 1; i <= n; ++i) terms[i] = static_cast<double>(residual[i]) * residual[i] / Weight(counts[i]);
}

// The running sum of terms(1..n), each step rounded to a float and refused when beyond one;
// whether every step stored.
bool SumTerms(const double* terms, int n, float& sum) {
    unsigned refused = 0;
    sum = 0;
    for (int i = 1; i <= n; ++i) {
        const float next = static_cast<float>(terms[i] + sum);
        const bool stored = Finite(next);
        sum = stored ? next : sum;
        refused |= !stored;
    }
    return refused == 0;
}

struct Fold {
    bool stored;  // every value stored
    float sum;    // the chi-square sum, when asked for
};

// What a fold reads and writes: where it starts (the background, or an envelope part-built
// before), the curves it adds in list order, where it leaves the envelope after each of them
// (null: nowhere), the region's arrays.
struct FoldArrays {
    const float* start = nullptr;  // indexed by point; null: start from the background
    const float* curves[MaxPeaksPerRegion];
    int ends[MaxPeaksPerRegion];  // the last point of each curve
    float* states[MaxPeaksPerRegion];
    int count = 0;
    const float* background;
    const float* counts;
    float* envelope;
    float* residual;
    double small;  // terms up to this cannot take a float sum of all points beyond the float range
};

struct FoldPart {
    unsigned refused = 0, large = 0;
};

// Envelope and residual over points from..to, each step stored as the model stores it (a value
// that is not finite leaves the one before). The chi-square terms go to terms(from..to) when
// asked for; otherwise only whether one of them is large.
CORVANE_WIDE_LOOPS FoldPart FoldRange(const FoldArrays& a, int from, int to, double* terms) {
    FoldPart part;
    float e[Block];
    double t[Block], g[Block];
    for (int i = from; i <= to; i += Block) {
        const int b = std::min(Block, to - i + 1);
        for (int j = 0; j < b; ++j) g[j] = a.background[i + j];
        if (a.start) {
            for (int j = 0; j < b; ++j) e[j] = a.start[i + j];
        } else {
            for (int j = 0; j < b; ++j) {
                const float first = a.background[i + j];
                const bool stored = Finite(first);
                e[j] = stored ? first : a.envelope[i + j];
                part.refused |= !stored;
            }
        }
        for (int k = 0; k < a.count; ++k) {
            const float* c = a.curves[k] + i;
            const int top = std::clamp(a.ends[k] - i + 1, 0, b);
            for (int j = 0; j < top; ++j) {
                const float next = static_cast<float>(static_cast<double>(c[j]) + e[j] - g[j]);
                const bool stored = Finite(next);
                e[j] = stored ? next : e[j];
                part.refused |= !stored;
            }
            if (float* state = a.states[k] ? a.states[k] + i : nullptr) {
                for (int j = 0; j < b; ++j) state[j] = e[j];
            }
        }
        double* out = terms ? terms + i : t;
        for (int j = 0; j < b; ++j) {
            a.envelope[i + j] = e[j];
            const float r = static_cast<float>(static_cast<double>(a.counts[i + j]) - e[j]);
            const bool stored = Finite(r);
            a.residual[i + j] = stored ? r : a.residual[i + j];
            part.refused |= !stored;
            const float kept = a.residual[i + j];
            out[j] = static_cast<double>(kept) * kept / Weight(a.counts[i + j]);
        }
        if (!terms) {
            for (int j = 0; j < b; ++j) part.large |= !(t[j] <= a.small);
        }
    }
    return part;
}

// Points per share of a fold that runs on several threads.
constexpr int FoldShare = 512;

// The fold of `a` over points 1..n, with the chi-square sum when `summed`. Without the sum,
// whether its steps would all store is found from a bound on the terms where it can be, and by
// the sum itself where it cannot.
Fold RunFold(EvaluationCache& cache, const Region& region, const FoldArrays& a, int n, bool summed) {
    if (cache.terms.size() < static_cast<std::size_t>(n) + 1) cache.terms.resize(static_cast<std::size_t>(n) + 1);
    double* terms = summed ? cache.terms.data() : nullptr;
    FoldPart whole;
    const int shares = (n + FoldShare - 1) / FoldShare;
    if (shares > 1 && shares >= ParallelWork.foldShares && static_cast<long>(n) * (a.count + 2) >= ParallelWork.fold &&
        ParallelThreads() > 1) {
        std::array<FoldPart, 64> parts{};
        const int used = std::min<int>(shares, static_cast<int>(parts.size()));
        const int size = (n + used - 1) / used;
        RunParallel(used, [&](int k) {
            parts[static_cast<std::size_t>(k)] = FoldRange(a, 1 + k * size, std::min(n, (k + 1) * size), terms);
        });
        for (int k = 0; k < used; ++k) {
            whole.refused |= parts[static_cast<std::size_t>(k)].refused;
            whole.large |= parts[static_cast<std::size_t>(k)].large;
        }
    } else if (n >= 1) {
        whole = FoldRange(a, 1, n, terms);
    }
    float sum = 0;
    if (summed) {
        whole.refused |= !SumTerms(terms, n, sum);
    } else if (whole.large) {
        TermsOf(region, n, cache.terms.data());
        whole.refused |= !SumTerms(cache.terms.data(), n, sum);
    }
    return {whole.refused == 0, sum};
}

// ---- what is kept -------------------------------------------------------------------------

// One evaluation of region r over its n fit points, with the version of its window.
struct Scope {
    Model& model;
    EvaluationCache& cache;
    Region& region;
    int r, n;
    std::uint64_t window;
};

Scope Open(Model& model, int r) {
    EvaluationCache& cache = CacheOf(model);
    Region& region = model.Regions[r];
    const int n = FitPoints(region);
    WindowRecord& w = cache.windows[r];
    const bool checked = cache.session != 0 && w.checked == cache.session && w.points == n;
    if (!checked && (w.version == 0 || w.points != n || !Holds(w.x, region.FitX, n) ||
                     !Holds(w.counts, region.FitY, n) || !Holds(w.background, region.BGCurve, n))) {
        w.points = n;
        Keep(w.x, region.FitX, n);
        Keep(w.counts, region.FitY, n);
        Keep(w.background, region.BGCurve, n);
        w.version = cache.next();
    }
    w.checked = cache.session;
    return {model, cache, region, r, n, w.version};
}

// The version under which slot q's curve is kept, when the curve holds exactly that over this
// window; 0 otherwise.
std::uint64_t KeptVersion(const Scope& s, int q) {
    CurveRecord& c = s.cache.curves[q];
    const FloatArray& curve = s.model.Peaks[q].Curve;
    const int m = CurvePoints(s.model.Peaks[q], s.n);
    if (c.version == 0 || c.trial || c.region != s.r || c.window != s.window || c.points != m) return 0;
    if (s.cache.session != 0 && c.checked == s.cache.session) return c.version;
    if (!Holds(c.values, curve, m)) return 0;
    c.checked = s.cache.session;
    return c.version;
}

// How a curve is brought up to date: nothing to do; compare it with what is kept (and put that
// back if it differs); put back what is kept (it holds a trial); take the trial it holds; copy
// a trial of the last batches; compute it.
enum class Bring { Nothing, Compare, Restore, Adopt, Copy, Compute };

struct CurveJob {
    int q = -1, m = 0;
    Bring how = Bring::Nothing;
    std::optional<LineShape> shape;
    const float* from = nullptr;  // Copy: the trial's curve
    bool stored = true;           // Compute: every point stored
    bool unchanged = false;       // the values are the ones kept before
};

// What slot q's curve needs, from its present values: the kept curve of the same values, the
// trial just scored with them (in this session), a trial of the last batches of this peak, or
// else computing.
CurveJob Plan(Scope& s, int q) {
    Peak& peak = s.model.Peaks[q];
    const CurveRecord& c = s.cache.curves[q];
    CurveJob job;
    job.q = q;
    job.m = CurvePoints(peak, s.n);
    job.shape = ShapeOf(s.model, peak, s.region);
    const bool keptHere = c.version != 0 && c.region == s.r && c.window == s.window && c.points == job.m;
    if (keptHere && c.shape && *c.shape == *job.shape) {
        const bool checked = s.cache.session != 0 && c.checked == s.cache.session;
        job.how = c.trial ? Bring::Restore : checked ? Bring::Nothing : Bring::Compare;
    } else if (c.trial && c.trialShape && *c.trialShape == *job.shape && s.cache.session != 0 &&
               c.trialSession == s.cache.session && c.region == s.r && c.window == s.window && c.points == job.m) {
        job.how = Bring::Adopt;
    } else if ((job.from = s.cache.batch.find(q, s.r, s.window, job.m, *job.shape))) {
        job.how = Bring::Copy;
    } else {
        job.how = Bring::Compute;
    }
    return job;
}

// The work of a job, touching only its own curve and record: jobs of different peaks can run at
// once.
void Work(const Scope& s, CurveJob& job) {
    CurveRecord& c = s.cache.curves[job.q];
    FloatArray& curve = s.model.Peaks[job.q].Curve;
    switch (job.how) {
        case Bring::Nothing: return;
        case Bring::Compare:
            if (Holds(c.values, curve, job.m)) return;
            [[fallthrough]];  // written from outside: the kept values are what these give
        case Bring::Restore: std::copy(c.values.begin(), c.values.end(), curve.begin() + 1); return;
        case Bring::Copy: std::copy(job.from + 1, job.from + 1 + job.m, curve.begin() + 1); break;
        case Bring::Compute:
            job.stored = WriteCurve(*job.shape, s.region, curve.data(), job.m);
            if (!job.stored) return;
            break;
        case Bring::Adopt: break;
    }
    job.unchanged = c.version != 0 && c.region == s.r && c.window == s.window && c.points == job.m &&
                    Holds(c.values, curve, job.m);
    if (!job.unchanged) Keep(c.values, curve, job.m);
}

// The record after the work; the version the curve is kept under (0: nothing kept).
std::uint64_t Finish(Scope& s, const CurveJob& job) {
    CurveRecord& c = s.cache.curves[job.q];
    if (job.how == Bring::Compute) {
        s.model.Run.EvaluatedPoints += static_cast<std::uint64_t>(std::max(job.m, 0));
        if (!job.stored) {
            s.model.Run.EvaluationComplete = false;
            c.version = 0;
            c.trialShape.reset();  // the curve holds neither what was kept nor a trial
            return 0;
        }
    }
    const bool kept = job.how == Bring::Nothing || job.how == Bring::Compare || job.how == Bring::Restore;
    if (!kept) {
        if (!job.unchanged) c.version = s.cache.next();
        c.region = s.r;
        c.window = s.window;
        c.points = job.m;
        c.shape = job.shape;
    }
    c.trial = false;
    c.trialShape.reset();
    c.checked = s.cache.session;
    return c.version;
}

// Slot q's curve from its present values, unless it already holds what they give over this
// window; the version it is kept under (0: it was not stored whole, nothing is kept).
std::uint64_t EnsureCurve(Scope& s, int q) {
    CurveJob job = Plan(s, q);
    Work(s, job);
    return Finish(s, job);
}

// The fold of the listed curves but `excluded`, started where it can from an envelope part-built
// before: the envelopes after each of the first curves of the list are kept, and where the same
// first curves (of the same versions, over the same window) open the list again, the fold starts
// after them. It leaves what it builds of the same kind for the next one.
Fold FoldWithPrefix(Scope& s, const PeakList& peaks, const std::array<std::uint64_t, MaxPeaksPerRegion>& versions,
                    int excluded, bool summed) {
    PrefixRecord& kept = s.cache.prefixes[s.r];
    // The list as far as it goes before the one left out.
    int plain = 0;
    while (plain < peaks.count && peaks.slot[plain] != excluded) ++plain;
    int reuse = 0;
    if (kept.window == s.window && kept.points == s.n) {
        while (reuse < kept.count && reuse < plain && kept.slots[reuse] == peaks.slot[reuse] &&
               versions[reuse] != 0 && kept.versions[reuse] == versions[reuse]) {
            ++reuse;
        }
    }
    // The envelope after the next curve is kept (when its version is known): the fits go down
    // the list one peak at a time, and each next fold starts one peak further on.
    const int keep = reuse < plain && versions[reuse] != 0 ? reuse + 1 : reuse;
    const std::size_t n = static_cast<std::size_t>(s.n);
    const std::size_t room = static_cast<std::size_t>(keep) * n + 1;
    if (kept.states.size() < room) kept.states.resize(room);
    FoldArrays a;
    // The envelope after curve k at points 1..n.
    auto state = [&](int k) { return kept.states.data() + static_cast<std::size_t>(k) * n; };
    a.start = reuse > 0 ? state(reuse - 1) : nullptr;
    for (int k = reuse; k < peaks.count; ++k) {
        const int q = peaks.slot[k];
        if (q == excluded) continue;
        a.curves[a.count] = s.model.Peaks[q].Curve.data();
        a.ends[a.count] = LastIndex(s.model.Peaks[q].Curve);
        a.states[a.count++] = k < keep ? state(k) : nullptr;
    }
    a.background = s.region.BGCurve.data();
    a.counts = s.region.FitY.data();
    a.envelope = s.region.Envelope.data();
    a.residual = s.region.Residual.data();
    a.small = s.n >= 1 ? FloatMax / (2.0 * s.n) : 0;
    const Fold fold = RunFold(s.cache, s.region, a, s.n, summed);
    // A refused step leaves what came before it: then only what was reused stays good.
    kept.window = s.window;
    kept.points = s.n;
    kept.count = fold.stored ? keep : reuse;
    for (int k = 0; k < kept.count; ++k) {
        kept.slots[k] = peaks.slot[k];
        kept.versions[k] = versions[k];
    }
    return fold;
}

// The envelope and residual of the listed curves but `excluded` (-1: none), whose versions are
// given in list order, taken from what is kept where the same curves over the same window were
// folded before without a refused value.
Fold BuildEnvelope(Scope& s, const PeakList& peaks, const std::array<std::uint64_t, MaxPeaksPerRegion>& versions,
                   int excluded, bool summed) {
    FoldRecord key;
    key.window = s.window;
    key.points = s.n;
    key.excluded = excluded;
    bool known = true;
    for (int k = 0; k < peaks.count; ++k) {
        if (peaks.slot[k] == excluded) continue;
        key.slots[key.count] = peaks.slot[k];
        key.versions[key.count++] = versions[k];
        known = known && versions[k] != 0;
    }
    auto same = [&](const FoldRecord& f) {
        return f.window == key.window && f.points == key.points && f.excluded == key.excluded &&
               f.count == key.count && std::equal(f.slots.begin(), f.slots.begin() + f.count, key.slots.begin()) &&
               std::equal(f.versions.begin(), f.versions.begin() + f.count, key.versions.begin());
    };
    std::array<FoldRecord, 3>& kept = s.cache.folds[s.r];
    const std::size_t points = static_cast<std::size_t>(s.n) * sizeof(float);
    if (known) {
        for (FoldRecord& f : kept) {
            if (!same(f)) continue;
            f.used = s.cache.next();
            if (s.n >= 1) {
                std::memcpy(s.region.Envelope.data() + 1, f.envelope.data(), points);
                std::memcpy(s.region.Residual.data() + 1, f.residual.data(), points);
            }
            if (summed && !f.summed) {
                // Stored at every step, as the fold was.
                if (s.cache.terms.size() < static_cast<std::size_t>(s.n) + 1) s.cache.terms.resize(s.n + 1u);
                TermsOf(s.region, s.n, s.cache.terms.data());
                SumTerms(s.cache.terms.data(), s.n, f.sum);
                f.summed = true;
            }
            return {true, f.sum};
        }
    }
    const Fold fold = FoldWithPrefix(s, peaks, versions, excluded, summed);
    if (known && fold.stored) {
        FoldRecord& f = *std::min_element(kept.begin(), kept.end(),
                                          [](const FoldRecord& a, const FoldRecord& b) { return a.used < b.used; });
        std::vector<float> envelope = std::move(f.envelope), residual = std::move(f.residual);
        f = key;
        f.envelope = std::move(envelope);
        f.residual = std::move(residual);
        Keep(f.envelope, s.region.Envelope, s.n);
        Keep(f.residual, s.region.Residual, s.n);
        f.summed = summed;
        f.sum = fold.sum;
        f.used = s.cache.next();
    }
    return fold;
}

// Every listed curve brought up to date, on several threads where there is enough to do; their
// versions in list order.
std::array<std::uint64_t, MaxPeaksPerRegion> EnsureCurves(Scope& s, const PeakList& peaks) {
    std::array<CurveJob, MaxPeaksPerRegion> jobs;
    std::array<int, MaxPeaksPerRegion> busy{};
    int count = 0;
    long work = 0;
    for (int k = 0; k < peaks.count; ++k) {
        jobs[k] = Plan(s, peaks.slot[k]);
        if (jobs[k].how == Bring::Nothing) continue;
        busy[count++] = k;
        // In the units of ParallelWork.fold: computing a point costs some four steps of an
        // envelope, comparing or copying one a sixteenth of a step.
        work += jobs[k].how == Bring::Compute ? 4L * jobs[k].m : jobs[k].m / 16;
    }
    if (count > 1 && work >= ParallelWork.fold && ParallelThreads() > 1) {
        RunParallel(count, [&](int i) { Work(s, jobs[busy[i]]); });
    } else {
        for (int i = 0; i < count; ++i) Work(s, jobs[busy[i]]);
    }
    std::array<std::uint64_t, MaxPeaksPerRegion> versions{};
    for (int k = 0; k < peaks.count; ++k) versions[k] = Finish(s, jobs[k]);
    return versions;
}

// ---- the evaluations ----------------------------------------------------------------------

// Curves, envelope and residual of region r; returns its chi-square (0 without fit points). A
// region whose record does not hold together is not evaluated and keeps its chi-square.
float EvaluateRegion(Model& model, int r) {
    Region& region = model.Regions[r];
    if (!RegionConsistent(model, r)) return region.Chi2;
    Scope s = Open(model, r);
    const PeakList peaks = ListedPeaks(region);
    const Fold fold = BuildEnvelope(s, peaks, EnsureCurves(s, peaks), -1, true);
    if (!fold.stored) model.Run.EvaluationComplete = false;
    float chi = 0;
    if (s.n >= 1) Store(chi, static_cast<double>(fold.sum) / s.n);
    return chi;
}

void AddToTotal(Model& model, double value) { Store(model.SumChi2, model.SumChi2 + value); }

// Every region with a background, the total rebuilt as their sum.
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

// The line shape of slot p with one parameter at a trial value.
LineShape TrialShape(const Model& model, const Peak& peak, const Region& region, TieParam param, float value) {
    float position = peak.Position, area = peak.Area, fwhm = peak.FWHM;
    std::int16_t gl = peak.GL;
    switch (param) {
        case TieParam::Position: position = value; break;
        case TieParam::Area: area = value; break;
        case TieParam::FWHM: fwhm = value; break;
        case TieParam::GL: gl = static_cast<std::int16_t>(value); break;
    }
    return LineShape(model, CurveCentre(position, region), area, fwhm, gl, peak.Splitting, peak.PeakType, peak.TS,
                     peak.TL);
}

// Slot p's curve now holds a trial: what `shape` gives when every point was stored (null when
// not), in the session now open.
void HoldsTrial(EvaluationCache& cache, int p, const LineShape* shape) {
    CurveRecord& c = cache.curves[p];
    c.trial = true;
    c.trialSession = cache.session;
    if (shape) {
        c.trialShape = *shape;
    } else {
        c.trialShape.reset();
    }
}

void SetParameter(Peak& peak, TieParam param, float value) {
    if (param == TieParam::GL) {
        peak.GL = static_cast<std::int16_t>(value);
    } else {
        ParameterOf(peak, param) = value;
    }
}

}  // namespace

EvaluationSession::EvaluationSession(Model& model) : model(model) {
    EvaluationCache& cache = CacheOf(model);
    outer = cache.session;
    if (outer == 0) cache.session = cache.next();
}

EvaluationSession::~EvaluationSession() {
    if (outer == 0) CacheOf(model).session = 0;
}

void CalRegionFit(Model& model) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!ValidRegion(r)) return;
    Region& region = model.Regions[r];
    region.Chi2 = EvaluateRegion(model, r);
    model.display().setChi(r, numtext::PlainText(region.Chi2));
}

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

void CalOthersEnvelope(Model& model, int p) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r)) return;
    Scope s = Open(model, r);
    const PeakList peaks = ListedPeaks(s.region);
    if (!BuildEnvelope(s, peaks, EnsureCurves(s, peaks), p, false).stored) model.Run.EvaluationComplete = false;
}

void CalPeakEnvelope(Model& model, int p) {
    model.Run.EvaluationComplete = true;
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r) || !ValidSlot(p)) return;
    Scope s = Open(model, r);
    const std::uint64_t own = EnsureCurve(s, p);
    const PeakList peaks = ListedPeaks(s.region);
    std::array<std::uint64_t, MaxPeaksPerRegion> versions{};
    for (int k = 0; k < peaks.count; ++k) versions[k] = peaks.slot[k] == p ? own : KeptVersion(s, peaks.slot[k]);
    if (!BuildEnvelope(s, peaks, versions, -1, false).stored) model.Run.EvaluationComplete = false;
}

float CalPeakChiSquare(Model& model, int p) {
    const int r = model.CurRegion;
    if (!RegionConsistent(model, r) || !ValidSlot(p)) return NotANumber;
    const Region& region = model.Regions[r];
    Peak& peak = model.Peaks[p];
    const int m = CurvePoints(peak, FitPoints(region));
    model.Run.EvaluatedPoints += static_cast<std::uint64_t>(std::max(m, 0));
    const LineShape shape = ShapeOf(model, peak, region);
    bool whole = false;
    const float score = ScoreShape(shape, region, peak.Curve.data(), m, whole);
    HoldsTrial(CacheOf(model), p, whole ? &shape : nullptr);
    return score;
}

void CalPeakChiSquares(Model& model, int p, TieParam param, const float* values, float* scores, int count) {
    if (count <= 0) return;
    const int r = model.CurRegion;
    const bool scorable = RegionConsistent(model, r) && ValidSlot(p);
    const int m = scorable ? CurvePoints(model.Peaks[p], FitPoints(model.Regions[r])) : 0;
    if (!scorable || static_cast<long>(count) * m < ParallelWork.trials || ParallelThreads() == 1) {
        for (int t = 0; t < count; ++t) {
            if (ValidSlot(p)) SetParameter(model.Peaks[p], param, values[t]);
            scores[t] = CalPeakChiSquare(model, p);
        }
        return;
    }
    const Region& region = model.Regions[r];
    Peak& peak = model.Peaks[p];
    EvaluationCache& cache = CacheOf(model);
    TrialBatch& batch = cache.batch;
    batch.begin(p, r, Open(model, r).window, m);
    std::vector<LineShape> shapes;
    shapes.reserve(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t) shapes.push_back(TrialShape(model, peak, region, param, values[t]));
    // Each thread scores its trials into a buffer of its own and keeps the curve of its best one;
    // the last trial's curve goes to the batch, since the peak's curve is what it leaves. The
    // buffers are the model's, made ready here: what another model's batch on the same threads
    // does meanwhile cannot reach them, and no trial allocates.
    const std::size_t size = static_cast<std::size_t>(m) + 1;
    if (batch.shares.size() < static_cast<std::size_t>(ParallelThreads())) batch.shares.resize(ParallelThreads());
    for (TrialBatch::Share& share : batch.shares) {
        share.trial = -1;
        if (share.scratch.size() < size) share.scratch.resize(size);
        if (share.best.size() < size) share.best.resize(size);
    }
    static std::atomic<std::uint64_t> batches{0};
    const std::uint64_t id = ++batches;
    std::atomic<std::size_t> seats{0};
    std::vector<char> whole(static_cast<std::size_t>(count));
    std::vector<const float*> kept(static_cast<std::size_t>(count), nullptr);
    RunParallel(count, [&](int t) {
        // The share a thread took at its first trial of this batch; no more threads than shares
        // take part in one call.
        struct Seat {
            std::uint64_t batch = 0;
            TrialBatch::Share* share = nullptr;
        };
        thread_local Seat seat;
        if (seat.batch != id) {
            seat.batch = id;
            seat.share = &batch.shares[seats.fetch_add(1)];
        }
        TrialBatch::Share& own = *seat.share;
        float* curve = t == count - 1 ? batch.last.data() : own.scratch.data();
        bool stored = false;
        const float score = ScoreShape(shapes[static_cast<std::size_t>(t)], region, curve, m, stored);
        scores[t] = score;
        whole[static_cast<std::size_t>(t)] = stored;
        if (!stored || std::isnan(score) || (own.trial >= 0 && !(score < own.score))) return;
        own.trial = t;
        own.score = score;
        if (curve == own.scratch.data()) {
            std::swap(own.scratch, own.best);
        } else {
            std::copy(curve, curve + size, own.best.begin());
        }
        kept[static_cast<std::size_t>(t)] = own.best.data();
    });
    model.Run.EvaluatedPoints += static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(m);
    SetParameter(peak, param, values[count - 1]);
    // The lowest score, the earliest of equals: its thread still holds its curve.
    int top = -1;
    for (int t = 0; t < count; ++t) {
        if (kept[static_cast<std::size_t>(t)] && (top < 0 || scores[t] < scores[top])) top = t;
    }
    if (top >= 0) batch.offer(shapes[static_cast<std::size_t>(top)], scores[top], kept[static_cast<std::size_t>(top)]);
    if (whole.back()) batch.lastShape = shapes.back();
    if (std::find(whole.begin(), whole.end(), 0) != whole.end()) {
        // A point left unstored keeps what the trial before left there: the curve is what the
        // trials leave one after the other.
        for (int t = 0; t < count; ++t) {
            bool stored = false;
            ScoreShape(shapes[static_cast<std::size_t>(t)], region, peak.Curve.data(), m, stored);
        }
    } else {
        std::copy(batch.last.begin() + 1, batch.last.begin() + 1 + m, peak.Curve.begin() + 1);
    }
    HoldsTrial(cache, p, whole.back() ? &shapes.back() : nullptr);
}

void CalAllRegions(Model& model) { EvaluateAllRegions(model, false); }

void CalAllRegionsShow(Model& model) {
    EvaluateAllRegions(model, true);
    model.display().setSumCS(numtext::PlainText(model.SumChi2));
}

void CalAllFittedRegions(Model& model) {
    model.Run.EvaluationComplete = true;
    CurrentRegionScope current(model);
    auto fitted = [&](const Region& region) { return region.HasBackground && region.NPeaks >= 1; };
    for (int r = 0; r < RegionCount; ++r) {
        if (!fitted(model.Regions[r])) continue;
        current.select(r);
        CalRegionIntensities(model);
    }
    model.SumChi2 = 0;
    for (const Region& region : model.Regions) {
        if (fitted(region)) AddToTotal(model, region.Chi2);
    }
    model.display().setSumCS(numtext::BlankText(model.SumChi2));
}

}  // namespace corvane
