// Fits the same regions with the engine and with the copy of the engine as it stood before
// (todays_engine.h), and compares every stored float of the two models bit for bit (regions,
// peaks with their curves, SavedPeak, the total) and every window field each wrote, in order.
// The regions: the benchmarks' synthetic ones and every block of the real spectra in the test
// data, in both line forms, by the search method and by Newton's method, with ties between peaks
// and with values beyond a float. Prints what differs; exits 1 if anything does.
// Usage: corvane_compare [quick]
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_region.h"
#include "files/imports.h"
#include "fitting/fitregion.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/ties.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"
#include "todays_engine.h"

using namespace corvane;

namespace {

// One tally runs through the whole comparison. The differing count takes in floats, whole numbers,
// size mismatches and missing files alike; together with differingCalls it decides the exit code.
struct Tally {
    long floats = 0, differing = 0, calls = 0, differingCalls = 0, fits = 0;
};

// Counts the floats compared and reports the first few that differ.
class Comparer {
public:
    Comparer(Tally& tally, std::string scenario) : tally(tally), scenario(std::move(scenario)) {}

    void value(const std::string& where, float a, float b) {
        ++tally.floats;
        // Comparing bits is stricter than ==: 0 and -0 count as different, while two NaNs with the
        // same bits count as equal.
        if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b)) return;
        // The limit of 20 holds for the whole run, since the scenarios share the tally; further
        // differences are still counted.
        if (++tally.differing <= 20) {
            std::printf("DIFFERS %s: %s today %.9g now %.9g\n", scenario.c_str(), where.c_str(), a, b);
        }
    }
    void array(const std::string& where, const FloatArray& a, const FloatArray& b) {
        // Arrays of unequal length have no point-by-point match, so they count as one difference
        // and their contents are not compared.
        if (a.size() != b.size()) {
            ++tally.differing;
            std::printf("DIFFERS %s: %s sizes %zu and %zu\n", scenario.c_str(), where.c_str(), a.size(), b.size());
            return;
        }
        for (std::size_t i = 0; i < a.size(); ++i) value(where + "(" + std::to_string(i) + ")", a[i], b[i]);
    }
    void whole(const std::string& where, long a, long b) {
        if (a == b) return;
        ++tally.differing;
        std::printf("DIFFERS %s: %s today %ld now %ld\n", scenario.c_str(), where.c_str(), a, b);
    }
    void peak(const std::string& where, const Peak& a, const Peak& b) {
        for (auto [name, x, y] : {std::tuple{"Position", a.Position, b.Position}, {"Area", a.Area, b.Area},
                                  {"Height", a.Height, b.Height}, {"FWHM", a.FWHM, b.FWHM},
                                  {"Splitting", a.Splitting, b.Splitting}, {"TS", a.TS, b.TS}, {"TL", a.TL, b.TL}}) {
            value(where + "." + name, x, y);
        }
        whole(where + ".GL", a.GL, b.GL);
        whole(where + ".InUse", a.InUse, b.InUse);
        array(where + ".Curve", a.Curve, b.Curve);
    }
    void models(const Model& a, const Model& b) {
        for (int r = 0; r < RegionCount; ++r) {
            const Region &g = a.Regions[r], &h = b.Regions[r];
            const std::string at = "region " + std::to_string(r);
            for (auto [name, x, y] :
                 {std::tuple{"FitX", &g.FitX, &h.FitX}, {"FitY", &g.FitY, &h.FitY}, {"BGCurve", &g.BGCurve, &h.BGCurve},
                  {"Envelope", &g.Envelope, &h.Envelope}, {"Residual", &g.Residual, &h.Residual}}) {
                array(at + "." + name, *x, *y);
            }
            value(at + ".Chi2", g.Chi2, h.Chi2);
            value(at + ".HeightUnit", g.HeightUnit, h.HeightUnit);
        }
        // Every slot is compared, in use or not, so a stray write to an unused peak also shows.
        for (int p = 0; p < PeakSlotCount; ++p) peak("peak " + std::to_string(p), a.Peaks[p], b.Peaks[p]);
        peak("SavedPeak", a.SavedPeak, b.SavedPeak);
        value("SumChi2", a.SumChi2, b.SumChi2);
        whole("CurRegion", a.CurRegion, b.CurRegion);
        whole("StopFitting", a.Run.StopFitting, b.Run.StopFitting);
        whole("EvaluationComplete", a.Run.EvaluationComplete, b.Run.EvaluationComplete);
    }
    void calls(const std::vector<std::string>& a, const std::vector<std::string>& b) {
        tally.calls += static_cast<long>(a.size());
        if (a == b) return;
        ++tally.differingCalls;
        // Finds the first call that differs. If one list is the start of the other, i stops at the
        // shorter length: with 5 calls against the same first 4 it is 4, and the shorter side
        // prints (none).
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        std::printf("DIFFERS %s: window call %zu of %zu/%zu: today \"%s\" now \"%s\"\n", scenario.c_str(), i, a.size(),
                    b.size(), i < a.size() ? a[i].c_str() : "(none)", i < b.size() ? b[i].c_str() : "(none)");
    }

private:
    Tally& tally;
    std::string scenario;
};

// One start model, fitted by both engines with both methods.
void CompareFits(Tally& tally, const std::string& name, RecordingDisplay& display, const Model& start) {
    for (float method : {0.0f, 1.0f}) {
        const std::string scenario = name + (method == 0 ? " search" : " Newton");
        // Each engine gets its own copy of the start, so neither sees the other's result and the
        // second method does not continue from the first.
        Model a = start, b = start;
        a.Options.UseNewtonMethod = b.Options.UseNewtonMethod = method;
        // Both copies write to this one display. Its record is emptied before each fit, and
        // today's calls must be copied out before the second clear.
        display.clear();
        today::FitRegion(a);
        const std::vector<std::string> callsA = display.calls;
        display.clear();
        FitRegion(b);
        Comparer compare(tally, scenario);
        compare.models(a, b);
        compare.calls(callsA, display.calls);
        ++tally.fits;
    }
}

// Fills in the levels for both methods at once, because CompareFits switches only UseNewtonMethod
// between its two rounds; the value UseNewtonLevels leaves there is overwritten.
void SetLevels(FitOptions& o, int trials) {
    UseSearchLevels(o, trials, true);
    UseNewtonLevels(o, trials);
    o.Tolerance = 0;
    // Widths get a second, finer level, 0.003 after 0.01, so that the Newton comparison has more
    // than one level to work with.
    o.FWHMNewton[1] = {True, 0.003f};
}

void BenchRegions(Tally& tally, RecordingDisplay& display, bool quick) {
    // The full run makes 3 sizes times 3 peak counts times 2 forms, 18 starts and so 36 fits; the
    // quick one makes 24 fits.
    const std::vector<int> sizes = quick ? std::vector<int>{300, 2000} : std::vector<int>{300, 1000, 5000};
    for (int n : sizes) {
        for (int k : {1, 4, 10}) {
            for (bool glSum : {false, true}) {
                Model start(display);
                BuildBenchRegion(start, n, k, glSum);
                for (int q = 0; q < k; ++q) {
                    // Moved off by 0.15 and with GL released, the peaks give the fit something to
                    // correct. The region is evaluated again afterwards so that its curves match
                    // the moved peaks.
                    start.Peaks[q].Position += 0.15f;
                    start.Peaks[q].GLFixed = 0;
                }
                CalRegionIntensities(start);
                SetLevels(start.Options, 2);
                CompareFits(tally, "bench " + std::to_string(n) + "x" + std::to_string(k) + (glSum ? " sum" : " product"),
                            display, start);
            }
        }
    }
}

// Peaks of every type on every block of every real spectrum, over a background of each kind.
void RealSpectra(Tally& tally, RecordingDisplay& display, bool quick) {
    const std::string root = CORVANE_TESTDATA;
    const std::vector<std::string> files = {"vamas/omicron_eis_be_6blocks.vms", "vamas/surfacespectra_peg_be_4blocks.vms",
                                            "vamas/specs_prodigy_ke_1block.vms", "vamas/kratos_ups_xps_9blocks.vms",
                                            "ascii/twocol_c1s_be_header.csv"};
    for (const std::string& file : files) {
        // A missing file counts as a difference, so the program cannot report success on spectra
        // it did not compare. The remaining files are still run.
        if (!std::filesystem::is_regular_file(root + "/" + file)) {
            std::printf("MISSING %s/%s\n", root.c_str(), file.c_str());
            ++tally.differing;
            continue;
        }
        Model imported(display);
        InitialiseModel(imported);
        imported.FileName = root + "/" + file;
        if (file.ends_with(".csv")) {
            ImportAsciiFile(imported);
        } else {
            ImportVAMASFile(imported);
        }
        for (int r = 0; r < RegionCount; ++r) {
            if (!imported.Regions[r].HasData) continue;
            for (int form = 0; form < (quick ? 1 : 2); ++form) {
                for (std::int16_t bgType : {std::int16_t{0}, std::int16_t{1}}) {
                    // A fresh copy of the import for each combination keeps the background and
                    // peaks of one out of the next.
                    Model start = imported;
                    start.Options.UseGLSum = form == 1 ? True : False;
                    start.CurRegion = static_cast<std::int16_t>(r);
                    Region& g = start.Regions[r];
                    // The background window leaves out a tenth of the span at each end: a region
                    // from 280 to 295 gets 281.5 to 293.5.
                    const float span = g.XMax - g.XMin;
                    g.BGLow = g.XMin + 0.1f * span;
                    g.BGHigh = g.XMax - 0.1f * span;
                    g.BGType = bgType;
                    g.AveragePoints = 5;
                    // RecalculateRegion takes no region number, which is why CurRegion is set
                    // first. When it returns false the combination is skipped without counting as
                    // a difference.
                    if (!RecalculateRegion(start)) continue;
                    g.HasBackground = True;
                    // The largest net count, and lines either side of it.
                    int top = 1;
                    for (int i = 1; i <= g.NFit; ++i) {
                        if (g.FitY[i] - g.BGCurve[i] > g.FitY[top] - g.BGCurve[top]) top = i;
                    }
                    const float centre = g.FitX[top];
                    // Two hundredths of the span, but at least 0.3: a span of 100 gives 2, while
                    // one of 10 gives 0.3 rather than 0.2.
                    const float width = std::max(0.02f * span, 0.3f);
                    const std::int16_t types[] = {1, 2, 3};
                    for (int k = 0; k < 3; ++k) {
                        // The three peaks stand one width below, at and one width above the
                        // maximum, with types 1, 2 and 3 and GL 20, 50 and 80. Their size is 0
                        // until the height is set below.
                        Peak& peak = PutPeak(start, r, k, centre + static_cast<float>(k - 1) * width, 0, width);
                        peak.PeakType = types[k];
                        peak.Splitting = 0.8f * width;
                        peak.GL = static_cast<std::int16_t>(20 + 30 * k);
                        peak.GLFixed = 0;
                        peak.TS = form == 1 && k == 1 ? 0.3f : 0;
                        peak.TL = 2;
                        peak.Height = 40;
                        // The area comes last because HeightToArea takes the width, GL, type and
                        // tail values set above; changing one of them afterwards would leave area
                        // and height out of step.
                        peak.Area = HeightToArea(start, peak.Height, peak.FWHM, peak.GL, peak.PeakType, peak.TS, peak.TL);
                    }
                    CalRegionIntensities(start);
                    SetLevels(start.Options, quick ? 1 : 2);
                    CompareFits(tally,
                                file + " block " + std::to_string(r + 1) + (form ? " sum" : " product") +
                                    (bgType ? " linear" : " Shirley"),
                                display, start);
                }
            }
        }
    }
}

// Ties within the region (the region path) and to a peak of another region (all regions).
void Ties(Tally& tally, RecordingDisplay& display) {
    for (bool glSum : {false, true}) {
        Model start(display);
        BuildBenchRegion(start, 1000, 4, glSum);
        Region& other = PutSpectrum(start, 1, 200, 292, 0.05, [](double x) { return 400 + 900 * std::exp(-(x - 286) * (x - 286)); });
        {
            // Region 1 has to be the current one while its background is computed and its peak
            // evaluated. The braces end the scope before work on region 0 goes on.
            CurrentRegionScope scope(start);
            scope.select(1);
            other.BGLow = other.XMin + 0.5f;
            other.BGHigh = other.XMax - 0.5f;
            other.BGType = 1;
            other.AveragePoints = 3;
            RecalculateRegion(start);
            other.HasBackground = True;
            PutPeak(start, 1, 20, 286, 1500, 1.1f).GL = 30;
            CalRegionIntensities(start);
        }
        for (int q = 0; q < 4; ++q) {
            start.Peaks[q].Position += 0.1f;
            start.Peaks[q].GLFixed = 0;
        }
        TiePeak(start, TieParam::FWHM, 1, 0, 0, 0.0f);
        TiePeak(start, TieParam::Area, 2, 0, 2, 0.5f);
        TiePeak(start, TieParam::GL, 3, 0, 0, 5.0f);
        TiePeak(start, TieParam::Position, 20, 1, 0, -1.0f);  // a dependant in region 1
        start.CurRegion = 0;
        // All fitted regions are evaluated here, not just the current one, since the last tie
        // reaches from one region into the other.
        CalAllFittedRegions(start);
        SetLevels(start.Options, 2);
        CompareFits(tally, std::string("ties") + (glSum ? " sum" : " product"), display, start);
    }
}

// Values that take curves and sums beyond a float, so that stores are refused.
void BeyondFloats(Tally& tally, RecordingDisplay& display) {
    for (bool glSum : {false, true}) {
        Model start(display);
        BuildBenchRegion(start, 3000, 3, glSum);
        // A float ends near 3.4e38. This area still fits, but over a width of 0.001 it needs a
        // height of the order of 1e41, which does not.
        start.Peaks[0].Area = 3e38f;
        start.Peaks[0].FWHM = 1e-3f;
        // This value fits in a float, but its square, 1e74, does not.
        start.Peaks[1].Area = 1e37f;
        start.Peaks[2].GLFixed = 0;
        for (int i = 1; i <= 20; ++i) start.Regions[0].FitY[i * 7] = 0;
        CalRegionIntensities(start);
        SetLevels(start.Options, 1);
        CompareFits(tally, std::string("beyond floats") + (glSum ? " sum" : " product"), display, start);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is looked at, and it must be exactly quick; anything else gives the
    // full run.
    const bool quick = argc > 1 && std::string(argv[1]) == "quick";
    RecordingDisplay display;
    Tally tally;
    BenchRegions(tally, display, quick);
    RealSpectra(tally, display, quick);
    Ties(tally, display);
    BeyondFloats(tally, display);
    std::printf("%ld fits compared: %ld stored floats, %ld differing; %ld window calls, %ld sequences differing\n",
                tally.fits, tally.floats, tally.differing, tally.calls, tally.differingCalls);
    // Success needs both counts at zero: equal floats with a different order of window writes
    // still exit 1.
    return tally.differing == 0 && tally.differingCalls == 0 ? 0 : 1;
}
