// Fits a two-column C 1s region with four peaks on a linear background, from the start values
// of the side-by-side comparison, and prints the wall time (reading, background and fit), the
// fit's own time, the evaluations, the reduced chi-square, the peaks and the background line
// (a0 + a1 x) that the fit kept fixed.
// Usage: corvane_fitc1s FILE newton|search TRIALS   or   corvane_fitc1s FILE OPTIONS.opa
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_region.h"
#include "files/imports.h"
#include "files/optionsfile.h"
#include "files/textinput.h"
#include "fitting/fitregion.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "null_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

struct Start {
    float position, height;  // height in counts
};

// The same start values as the peer's fit: FWHM 1.2 eV (half width 0.6), 30 % Lorentzian.
constexpr Start Starts[] = {{284.6f, 4500}, {286.5f, 1200}, {287.6f, 700}, {289.2f, 500}};

void AddPeaks(Model& model) {
    Region& region = model.Regions[0];
    for (int k = 0; k < 4; ++k) {
        Peak& peak = PutPeak(model, 0, k, Starts[k].position, 0, 1.2f);
        peak.GL = 30;
        peak.TS = 0;
        peak.TL = 1;
        peak.GLFixed = 0;
        peak.Height = Starts[k].height / region.HeightUnit;
        peak.Area = HeightToArea(model, peak.Height, peak.FWHM, peak.GL, peak.PeakType, peak.TS, peak.TL);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string method = argc > 2 ? argv[2] : "";
    const bool optionsFile = argc == 3 && method.size() > 4 && method.substr(method.size() - 4) == ".opa";
    if (argc != 4 && !optionsFile) {
        std::fprintf(stderr, "usage: %s FILE newton|search TRIALS   or   %s FILE OPTIONS.opa\n", argv[0], argv[0]);
        return 2;
    }
    const auto text = ReadWholeFile(argv[1]);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    NullDisplay display;
    Model model(display);
    InitialiseModel(model);
    model.Options.UseGLSum = True;
    if (optionsFile) {
        model.FileName = method;
        if (!ReadOptionsFile(model)) {
            std::fprintf(stderr, "cannot read %s\n", method.c_str());
            return 1;
        }
    }
    ImportAsciiText(model, *text);
    Region& region = model.Regions[0];
    region.BGLow = region.XMin;
    region.BGHigh = region.XMax;
    region.BGType = 1;
    region.AveragePoints = 9;
    if (!RecalculateRegion(model)) return 1;
    region.HasBackground = True;
    AddPeaks(model);
    CalRegionIntensities(model);
    if (!optionsFile) {
        const int trials = std::atoi(argv[3]);
        if (method == "newton") {
            UseNewtonLevels(model.Options, trials);
        } else {
            UseSearchLevels(model.Options, trials, true);
            model.Options.Tolerance = 1e-5f;
        }
    }
    model.Run.EvaluatedPoints = 0;
    const auto fitStarted = std::chrono::steady_clock::now();
    FitRegion(model);
    const auto ended = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(ended - started).count();
    const double fitSeconds = std::chrono::duration<double>(ended - fitStarted).count();
    const double curves = static_cast<double>(model.Run.EvaluatedPoints) / region.NFit;
    const std::string shown = optionsFile ? method.substr(method.find_last_of('/') + 1) : method;
    std::printf("corvane %-6s  wall %.4f s, fit %.4f s  evaluations %.0f (full 4-peak models %.0f)  reduced chi-square %.4f\n",
                shown.c_str(), seconds, fitSeconds, curves, curves / 4, region.Chi2);
    for (int k = 0; k < 4; ++k) {
        const Peak& p = model.Peaks[k];
        const float height = AreaToHeight(model, p.Area, p.FWHM, p.GL, p.PeakType, p.TS, p.TL) * region.HeightUnit;
        std::printf("  peak %d: %.3f eV, FWHM %.3f, height %.0f, %d %%L\n", k, p.Position, p.FWHM, height, p.GL);
    }
    const int n = region.NFit;
    const double a1 = (static_cast<double>(region.BGCurve[1]) - region.BGCurve[n]) / (region.FitX[1] - region.FitX[n]);
    std::printf("  background a0=%.6g a1=%.6g\n", region.BGCurve[1] - a1 * region.FitX[1], a1);
    return 0;
}
