/*
 * Computes peak curves and converts between peak area and height, for two line models chosen by
 * Options.UseGLSum: a weighted sum of Gaussian and Lorentzian with an optional tail, and a product
 * of the two normalised through tables. A LineShape turns the parameters into one or two lines
 * with ready heights, then evaluates them point by point through Value or in blocks through
 * Values. Both paths repeat the same arithmetic and the same roundings to float, so a change to
 * one has to be made in the other. The product model reads its tables from the Model, so
 * InitialiseGLTables has to run before it is used.
 */
#include "model/peakfuns.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "model/display.h"
#include "model/expblock.h"
#include "model/numtext.h"
#include "model/wideloops.h"

namespace corvane {

namespace {

// Makes exp(-Ln2 * t * t) one half at t = 1, so distances are scaled by a half width.
constexpr double Ln2 = 0.6931471806;

// Width at half maximum over the width parameter of the product line, per cent Lorentzian 0-100.
constexpr std::array<double, GLTableSize> FWHMRatioTable = {
    1,        0.997828, 0.995741, 0.993733, 0.991801, 0.989942, 0.988153, 0.986432, 0.984776, 0.983183,
    0.98165,  0.980171, 0.978759, 0.977397, 0.976088, 0.97483,  0.973618, 0.972461, 0.971352, 0.970289,
    0.969271, 0.968297, 0.967365, 0.966476, 0.965628, 0.964819, 0.964051, 0.963321, 0.962629, 0.961975,
    0.961357, 0.960776, 0.960231, 0.959722, 0.959247, 0.958801, 0.958393, 0.958018, 0.957676, 0.957367,
    0.957089, 0.956844, 0.95663,  0.956448, 0.956296, 0.956176, 0.956087, 0.956028, 0.955999, 0.956001,
    0.956033, 0.956096, 0.956188, 0.95631,  0.956463, 0.956645, 0.956858, 0.9571,   0.957373, 0.957676,
    0.958009, 0.958372, 0.958766, 0.95919,  0.959646, 0.960132, 0.96065,  0.961199, 0.961779, 0.962392,
    0.963037, 0.963714, 0.964424, 0.965168, 0.965945, 0.966756, 0.967602, 0.968483, 0.969399, 0.970351,
    0.97134,  0.972361, 0.973425, 0.974527, 0.975668, 0.976849, 0.97807,  0.979334, 0.980639, 0.981988,
    0.983381, 0.984819, 0.986304, 0.987836, 0.989417, 0.991048, 0.99273,  0.994464, 0.996253, 0.998098,
    1};

// Area of the unit-height product line over t = -25 to 25.
constexpr std::array<float, GLTableSize> ProductAreaTable = {
    2.128934f, 2.124398f, 2.120194f, 2.116295f, 2.112679f, 2.109326f, 2.10622f,  2.103347f, 2.100693f,
    2.098248f, 2.096001f, 2.093944f, 2.09207f,  2.090369f, 2.088838f, 2.087469f, 2.086258f, 2.0852f,
    2.084291f, 2.083527f, 2.082906f, 2.082423f, 2.082076f, 2.081863f, 2.081782f, 2.081831f, 2.082008f,
    2.082312f, 2.082741f, 2.083295f, 2.083974f, 2.084775f, 2.0857f,   2.086747f, 2.087918f, 2.089211f,
    2.090627f, 2.092167f, 2.093831f, 2.095621f, 2.097537f, 2.09958f,  2.101751f, 2.104053f, 2.106487f,
    2.109054f, 2.111758f, 2.1146f,   2.117583f, 2.120709f, 2.123981f, 2.127404f, 2.13098f,  2.134713f,
    2.138608f, 2.142668f, 2.146898f, 2.151305f, 2.155892f, 2.160667f, 2.165636f, 2.170805f, 2.176182f,
    2.181776f, 2.187595f, 2.193649f, 2.199948f, 2.206503f, 2.213326f, 2.220432f, 2.227834f, 2.235549f,
    2.243593f, 2.251987f, 2.260752f, 2.26991f,  2.279489f, 2.289518f, 2.300028f, 2.311058f, 2.322648f,
    2.334846f, 2.347706f, 2.36129f,  2.375671f, 2.390932f, 2.407174f, 2.424515f, 2.443098f, 2.463099f,
    2.484738f, 2.508291f, 2.53412f,  2.562709f, 2.594726f, 2.631149f, 2.673492f, 2.724332f, 2.78876f,
    2.88f,     3.061635f};

// A GL outside 0..100 (from a tie or a file) must not index the product tables out of bounds.
int TableIndex(std::int16_t GL) { return std::clamp<int>(GL, 0, 100); }

// The quotient passes through float: GL 30 gives 0.3f widened to a double (0.300000012), not the
// double 0.3. Both evaluation paths take this same rounded value.
double Fraction(int gl) { return static_cast<float>(gl / 100.0); }

// Shares of the area in the first and second line, by doublet type (s, p, d, f).
struct Shares {
    // For types 1 to 4 the two add up to 1, so the lines of a doublet together hold the whole
    // area.
    double first, second;
};

// A type outside 1 to 4 has no share in either line, which makes its height 0 in AreaToHeight.
Shares LineShares(std::int16_t type) {
    switch (type) {
        case 1: return {1.0, 0.0};
        case 2: return {2.0 / 3.0, 1.0 / 3.0};
        case 3: return {0.6, 0.4};
        case 4: return {4.0 / 7.0, 3.0 / 7.0};
        default: return {0.0, 0.0};
    }
}

// Total area over first-line area, by doublet type.

double TotalOverFirstLine(std::int16_t type) {
    // The reciprocal of LineShares' first share: type 3 has 0.6 there and 1 / 0.6 = 1.6667 here.
    // The two must change together, or an area turned into a height and back would come out
    // different.
    switch (type) {
        case 1: return 1.0;
        case 2: return 1.5;
        case 3: return 1.6666666666666667;
        case 4: return 1.75;
        default: return 0.0;
    }
}

// Without a valid current region the unit is 0; AreaToHeight then returns 0 through its zero
// check, and HeightToArea gives an area of 0.
double HeightUnitOf(const Model& model) {
    return ValidRegion(model.CurRegion) ? model.Regions[model.CurRegion].HeightUnit : 0.0;
}

}  // namespace

// MakeLine and the height conversions divide by and multiply with these copies in the model, not
// the constants above.
void InitialiseGLTables(Model& model) {
    model.GLFWHMRatio = FWHMRatioTable;
    model.GLProductArea = ProductAreaTable;
}

// Turns the area into a height once, so that evaluating a point needs no table or option. The
// early returns leave the form at None, which evaluates to 0 everywhere.
LineShape::Line LineShape::MakeLine(const Model& model, float E0, float Area, float FWHM, std::int16_t GL,
                                    float TS, float TL) {
    Line line;
    line.E0 = E0;
    // Written as a negation so that a NaN width is caught as well.
    if (!(FWHM > 0)) return line;  // a width of 0 or less has no shape
    if (model.Options.UseGLSum) {
        const double k = GLSumAreaFactor(GL, TS, TL);
        if (k == 0) return line;
        line.form = Form::Sum;
        line.width = FWHM;
        line.H = (static_cast<double>(Area) / FWHM) / k;
        line.m = Fraction(GL);
        // Both must be positive: TL divides the tail's exponent, and a TS of 0 would add nothing.
        line.tail = TS > 0 && TL > 0;
        line.HTS = line.H * TS;
        line.TL = TL;
        return line;
    }
    const int g = TableIndex(GL);
    // The two ends get forms of their own because one factor of the product is 1 there: the
    // denominator at GL 0, the exponential at GL 100.
    line.form = g == 0 ? Form::Gaussian : g == 100 ? Form::Lorentzian : Form::Product;
    // The bare product is narrower than its width parameter, so the half width is enlarged by the
    // ratio: GL 50 with FWHM 2 gives 1 / 0.956033 = 1.046.
    line.width = static_cast<float>(FWHM / 2.0) / model.GLFWHMRatio[g];
    // The table holds the area at unit height and unit width, so GL 0 with FWHM 2 (width 1) and an
    // area of 2.128934 gives a height of 1.
    line.H = (static_cast<double>(Area) / line.width) / model.GLProductArea[g];
    line.m = Fraction(g);
    return line;
}

float LineShape::Value(const Line& l, float x) {
    switch (l.form) {
        case Form::None: return 0;
        case Form::Sum: {
            // At half of FWHM from E0, u is 1 and both the Gaussian and the Lorentzian part are
            // one half, so without a tail any mix keeps the width FWHM.
            const double u = 2 * (static_cast<double>(x) - l.E0) / l.width;
            const double G = Exp(-Ln2 * (u * u));
            // The tail's factor 1 - G is 0 at E0, so adding it on one side leaves no step at the
            // centre.
            double y = l.H * ((1 - l.m) * G + l.m / (1 + u * u));
            // The tail lies on the high binding-energy side only.
            if (l.tail && x > l.E0) y = y + l.HTS * (1 - G) * Exp(-6.9 * (u * u) / l.TL);
            return static_cast<float>(y);
        }
        default: break;
    }
    // Here the difference is rounded to float before the division, unlike in the sum form.
    // ProductDistances rounds at the same place, and Values can only match point by point while
    // both do.
    const double t = static_cast<float>(static_cast<double>(x) - l.E0) / l.width;
    switch (l.form) {
        case Form::Gaussian: return static_cast<float>(l.H * Exp(-Ln2 * (t * t)));
        case Form::Lorentzian: return static_cast<float>(l.H / (1 + t * t));
        default: return static_cast<float>(l.H * Exp(-(1 - l.m) * Ln2 * (t * t)) / (1 + l.m * t * t));
    }
}

namespace {

// Points per block of the loops below: their buffers stay in the first-level cache.
constexpr int Block = 64;

// The GL sum over one block: each step as LineShape::Value takes it, for every point at once.
CORVANE_WIDE_LOOPS void SumBlock(const float* x, float* v, int n, double E0, double width, double H, double m,
                                 bool tail, double HTS, double TL) {
    // The buffers hold Block points, so n must not exceed that; Values cuts its range accordingly.
    double uu[Block], G[Block], y[Block], T[Block];
    int side[Block];
    for (int j = 0; j < n; ++j) {
        const double u = 2 * (static_cast<double>(x[j]) - E0) / width;
        uu[j] = u * u;
        G[j] = -Ln2 * uu[j];
    }
    // G holds the exponents before this call and the exponentials after it.
    ExpBlock(G, n);
    for (int j = 0; j < n; ++j) y[j] = H * ((1 - m) * G[j] + m / (1 + uu[j]));
    if (tail) {
        // The tail lies on the high binding-energy side only: there the second exponential. Those
        // points usually open or close the block (energies run one way): then all at once.
        for (int j = 0; j < n; ++j) {
            T[j] = -6.9 * uu[j] / TL;
            // Kept as 0 or 1 so that the tail points can be counted by adding.
            side[j] = static_cast<double>(x[j]) > E0;
        }
        // If the first or the last count points are all tail points, they form one run. For sides
        // 0 0 1 1 1 the count is 3, leading 1 and trailing 3, so the run starts at 5 - 3 = 2. A
        // block without tail points has leading equal to count at 0 and adds nothing.
        int count = 0, leading = 0, trailing = 0;
        for (int j = 0; j < n; ++j) count += side[j];
        for (int j = 0; j < count; ++j) leading += side[j];
        for (int j = n - count; j < n; ++j) trailing += side[j];
        if (leading == count || trailing == count) {
            const int first = leading == count ? 0 : n - count;
            ExpBlock(T + first, count);
            for (int j = first; j < first + count; ++j) y[j] = y[j] + HTS * (1 - G[j]) * T[j];
        } else {
            // Tail points scattered through the block, as with unordered energies: their exponents
            // are packed into e, and index remembers where each belongs. Sides 1 0 1 give index 0
            // 2 and k = 2.
            int index[Block];
            double e[Block];
            int k = 0;
            for (int j = 0; j < n; ++j) {
                if (side[j]) {
                    index[k] = j;
                    e[k++] = T[j];
                }
            }
            ExpBlock(e, k);
            for (int i = 0; i < k; ++i) {
                const int j = index[i];
                y[j] = y[j] + HTS * (1 - G[j]) * e[i];
            }
        }
    }
    // Rounded to float only here, after the tail is added, as in Value.
    for (int j = 0; j < n; ++j) v[j] = static_cast<float>(y[j]);
}

// The width-scaled distance of the product form, as LineShape::Value rounds it.
void ProductDistances(const float* x, int n, double E0, double width, double* t) {
    for (int j = 0; j < n; ++j) t[j] = static_cast<float>(static_cast<double>(x[j]) - E0) / width;
}

CORVANE_WIDE_LOOPS void GaussianBlock(const float* x, float* v, int n, double E0, double width, double H) {
    double t[Block], e[Block];
    ProductDistances(x, n, E0, width, t);
    for (int j = 0; j < n; ++j) e[j] = -Ln2 * (t[j] * t[j]);
    ExpBlock(e, n);
    for (int j = 0; j < n; ++j) v[j] = static_cast<float>(H * e[j]);
}

CORVANE_WIDE_LOOPS void LorentzianBlock(const float* x, float* v, int n, double E0, double width, double H) {
    double t[Block];
    ProductDistances(x, n, E0, width, t);
    for (int j = 0; j < n; ++j) v[j] = static_cast<float>(H / (1 + t[j] * t[j]));
}

CORVANE_WIDE_LOOPS void ProductBlock(const float* x, float* v, int n, double E0, double width, double H, double m) {
    double t[Block], e[Block];
    ProductDistances(x, n, E0, width, t);
    // Grouped as Value's expression evaluates from left to right, so taking it out of the loop
    // changes no rounding.
    const double c = -(1 - m) * Ln2;
    for (int j = 0; j < n; ++j) e[j] = c * (t[j] * t[j]);
    ExpBlock(e, n);
    for (int j = 0; j < n; ++j) v[j] = static_cast<float>(H * e[j] / (1 + m * t[j] * t[j]));
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to one with the same bits.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

// Chooses the form once per block rather than once per point; n may be at most Block.
void LineShape::LineValues(const Line& l, const float* x, float* v, int n) {
    switch (l.form) {
        case Form::None: std::fill(v, v + n, 0.0f); return;
        case Form::Sum: return SumBlock(x, v, n, l.E0, l.width, l.H, l.m, l.tail, l.HTS, l.TL);
        case Form::Gaussian: return GaussianBlock(x, v, n, l.E0, l.width, l.H);
        case Form::Lorentzian: return LorentzianBlock(x, v, n, l.E0, l.width, l.H);
        case Form::Product: return ProductBlock(x, v, n, l.E0, l.width, l.H, l.m);
    }
}

void LineShape::Values(const float* x, float* v, int n) const {
    for (int i = 0; i < n; i += Block) {
        // The last block takes what is left: 150 points go as 64, 64 and 22.
        const int b = std::min(Block, n - i);
        if (count == 0) {
            std::fill(v + i, v + i + b, 0.0f);
        } else if (count == 1) {
            LineValues(lines[0], x + i, v + i, b);
        } else {
            // The first line's values already stand in v, so the second needs its own buffer. The
            // sum is taken in double and rounded once, as in operator().
            float second[Block];
            LineValues(lines[0], x + i, v + i, b);
            LineValues(lines[1], x + i, second, b);
            for (int j = 0; j < b; ++j) v[i + j] = static_cast<float>(static_cast<double>(v[i + j]) + second[j]);
        }
    }
}

// Covers every field of Line; a field added there has to be added here, or lines that differ in it
// would pass as equal.
bool LineShape::Same(const Line& a, const Line& b) {
    return a.form == b.form && a.tail == b.tail && SameBits(a.E0, b.E0) && SameBits(a.width, b.width) &&
           SameBits(a.H, b.H) && SameBits(a.m, b.m) && SameBits(a.HTS, b.HTS) && SameBits(a.TL, b.TL);
}

bool LineShape::operator==(const LineShape& other) const {
    if (count != other.count) return false;
    // Only the lines in use are compared, in order; two shapes without lines are equal, both being
    // 0 everywhere.
    for (int k = 0; k < count; ++k) {
        if (!Same(lines[k], other.lines[k])) return false;
    }
    return true;
}

LineShape::LineShape(const Model& model, float E0, float Area, float FWHM, std::int16_t GL, float Splitting,
                     std::int16_t PeakType, float TS, float TL) {
    // Leaves count at 0, so the shape is 0 at every energy.
    if (PeakType < 1 || PeakType > 4) return;
    const Shares share = LineShares(PeakType);
    if (PeakType == 1) {
        lines[0] = MakeLine(model, E0, Area, FWHM, GL, TS, TL);
        count = 1;
        return;
    }
    // A positive splitting puts the second line at higher energy. Both lines share width, GL and
    // tail, and differ in place and area: type 3 with an area of 300 gives 180 and 120.
    const float E1 = static_cast<float>(static_cast<double>(E0) + Splitting);
    lines[0] = MakeLine(model, E0, static_cast<float>(Area * share.first), FWHM, GL, TS, TL);
    lines[1] = MakeLine(model, E1, static_cast<float>(Area * share.second), FWHM, GL, TS, TL);
    count = 2;
}

float PeakFunctionS(const Model& model, float x, float E0, float Area, float FWHM, std::int16_t GL, float TS,
                    float TL) {
    // Type 1 gives the whole area to one line, so the splitting of 0 is not used.
    return LineShape(model, E0, Area, FWHM, GL, 0, 1, TS, TL)(x);
}

float PeakFunction(const Model& model, float x, float E0, float Area, float FWHM, std::int16_t GL,
                   float Splitting, std::int16_t PeakType, float TS, float TL) {
    // Builds the shape anew for each point; a curve of many points is cheaper with one LineShape
    // and Values.
    return LineShape(model, E0, Area, FWHM, GL, Splitting, PeakType, TS, TL)(x);
}

float GLSumAreaFactor(std::int16_t GL, float TS, float TL) {
    // Linear in GL between two known areas for unit height and FWHM: 1.0645 for the Gaussian at GL
    // 0, and 1.5708 (pi / 2) for the Lorentzian at GL 100.
    double k = 1.06446702 + 0.0050632931 * GL;
    // A tail without a positive length has no extent, and no part in the area.
    if (TS != 0 && TL > 0) {
        // 27.6 is 4 times the 6.9 in the tail's exponent, because u there is twice the distance
        // over FWHM.
        const double a = 27.6 / TL;
        k = k + TS * (1.77245385 / std::sqrt(a) - 1.77245385 / std::sqrt(a + 2.77258872));
    }
    return static_cast<float>(k);
}

float AreaToHeight(const Model& model, float Area, float FWHM, std::int16_t GL, std::int16_t PeakType, float TS,
                   float TL) {
    // The height belongs to the first line, so only its share counts. Type 2 with an area of 300
    // gives 200; for the GL sum with GL 0, no tail, FWHM 2 and a unit of 10, the height is 200 /
    // 21.289 = 9.394.
    const float A1 = static_cast<float>(Area * LineShares(PeakType).first);
    const double U = HeightUnitOf(model);
    double unitArea;  // area of a first line of height 1 unit
    if (model.Options.UseGLSum) {
        unitArea = (GLSumAreaFactor(GL, TS, TL) * static_cast<double>(FWHM)) * U;
    } else {
        const int g = TableIndex(GL);
        unitArea = (((FWHM / 2.0) / model.GLFWHMRatio[g]) * model.GLProductArea[g]) * U;
    }
    if (unitArea == 0) return 0;  // a flat window or a zero width has no height scale
    return static_cast<float>(A1 / unitArea);
}

float HeightToArea(const Model& model, double Height, float FWHM, std::int16_t GL, std::int16_t PeakType,
                   float TS, float TL) {
    // Runs AreaToHeight backwards: first the area of the first line, then the total over both
    // lines. Nothing is divided by the unit, so a unit of 0 needs no check.
    const double U = HeightUnitOf(model);
    double A1;
    if (model.Options.UseGLSum) {
        A1 = ((Height * U) * FWHM) * GLSumAreaFactor(GL, TS, TL);
    } else {
        const int g = TableIndex(GL);
        A1 = (((Height * U) * FWHM) / 2) / model.GLFWHMRatio[g] * model.GLProductArea[g];
    }
    return static_cast<float>(static_cast<float>(A1) * TotalOverFirstLine(PeakType));
}

void ShowActualFWHM(Model& model, int p) {
    if (!ValidSlot(p)) return;
    const Peak& pk = model.Peaks[p];
    auto value = [&](float x) {
        return PeakFunction(model, x, pk.Position, pk.Area, pk.FWHM, pk.GL, pk.Splitting, pk.PeakType, pk.TS,
                            pk.TL);
    };
    // For a doublet this is half of the summed curve at the first line, including what the second
    // line adds there.
    const double half = 0.5 * value(pk.Position);
    // Walk out on the high binding-energy side; for a doublet, beyond its second line.
    const bool doublet = pk.PeakType >= 2 && pk.PeakType <= 4;
    const double offset = doublet ? pk.Splitting : 0.0;
    double lo = pk.Position + offset;
    double hi = pk.Position + 3.0 * pk.FWHM + offset;
    float mid = static_cast<float>(0.5 * (lo + hi));
    double prev = lo;
    int n = 0;
    // Bisection, which takes the curve to fall through half height once between lo and hi. Each
    // round halves the step of the midpoint: a single line with FWHM 1 starts at 1.5 and is below
    // 0.0002 after about 13 rounds.
    while (static_cast<float>(std::fabs(mid - prev)) > 0.0002f && n < 1000) {
        if (value(mid) > half) {
            lo = mid;
        } else {
            hi = mid;
        }
        prev = mid;
        mid = static_cast<float>(0.5 * (lo + hi));
        ++n;
    }
    if (n >= 1000) {
        model.display().setPeakField(PeakField::ActFWHM, "---           ");
        return;
    }
    // Only the high side is searched; the low side, which has no tail, counts as half the FWHM
    // parameter. A crossing 0.9 above the position with FWHM 1.2 gives 1.5. For a doublet the
    // distance includes the splitting.
    const float W = static_cast<float>((prev - pk.Position) + 0.5 * pk.FWHM);
    model.display().setPeakField(PeakField::ActFWHM, numtext::PatternText(W, "0.000") + "eV   ");
}

}  // namespace corvane
