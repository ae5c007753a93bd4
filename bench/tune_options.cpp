// The measurements behind the shipped options file: "Optimise Region" on the C 1s, O 1s, N 1s
// and Pb 4f regions of the real spectra and on the synthetic C 1s region of the fityk
// side-by-side, each from the same start values, with several option sets; for each the reduced
// chi-square reached, its excess over the lowest any set reached and the wall time; then the
// same from nine start values around those, to see which sets do not depend on them. With
// --write it writes the shipped set with the program's own writer.
// Usage: corvane_tuneoptions [SYNTHETIC_C1S_FILE]   or   corvane_tuneoptions --write default.opa
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/imports.h"
#include "files/optionsfile.h"
#include "files/textinput.h"
#include "fitting/fitregion.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "null_display.h"
#include "shipped_options.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

struct StartPeak {
    float position, fwhm;
    float height;  // a fraction of the region's net count range, as read off the plot
    std::int16_t type = 1;
    float splitting = 0;
};

// A region as a user sets it up: the file and its block, the background, rough start values.
struct Case {
    const char* name;
    std::string file;
    int region;
    std::int16_t bgType;
    float low, high;
    std::int16_t averaging;
    std::vector<StartPeak> peaks;
};

struct Candidate {
    const char* name;
    FitOptions options;
};

std::vector<Case> RealCases() {
    const std::string data = CORVANE_TESTDATA;
    const std::string peg = data + "/vamas/surfacespectra_peg_be_4blocks.vms";
    const std::string kratos = data + "/vamas/kratos_ups_xps_9blocks.vms";
    const std::string csv = data + "/ascii/twocol_c1s_be_header.csv";
    return {
        {"PEG C 1s", peg, 1, 0, 282.5f, 291.5f, 5, {{286.5f, 1.2f, 0.9f}, {285.0f, 1.2f, 0.05f}, {288.0f, 1.2f, 0.02f}}},
        {"PEG O 1s", peg, 2, 0, 529, 537, 5, {{532.9f, 1.5f, 0.95f}}},
        {"Kratos Pb 4f", kratos, 2, 0, 134, 148.5f, 3, {{138.8f, 0.9f, 0.9f, 4, 4.87f}, {137.0f, 0.9f, 0.05f, 4, 4.87f}}},
        {"Kratos O 1s", kratos, 3, 0, 528, 540, 3, {{533.0f, 1.5f, 0.8f}, {534.5f, 1.5f, 0.4f}}},
        {"Kratos N 1s", kratos, 4, 0, 396, 404, 3, {{401.0f, 1.6f, 0.9f}}},
        {"Kratos C 1s", kratos, 5, 0, 283, 292, 3,
         {{288.9f, 1.0f, 0.9f}, {285.2f, 1.2f, 0.35f}, {286.6f, 1.2f, 0.12f}, {290.0f, 1.2f, 0.05f}}},
        {"CSV C 1s", csv, 0, 0, 278, 297, 5, {{284.8f, 1.5f, 0.9f}, {286.3f, 1.5f, 0.1f}, {288.7f, 1.5f, 0.05f}}},
    };
}

// The side-by-side's region: a linear background between 9-point averaged ends, and the four
// start values it gives fityk (heights in counts there; here fractions of the net range).
Case SyntheticCase(const std::string& file) {
    return {"synthetic C 1s", file, 0, 1, 0, 0, 9,
            {{284.6f, 1.2f, 0.9f}, {286.5f, 1.2f, 0.24f}, {287.6f, 1.2f, 0.14f}, {289.2f, 1.2f, 0.1f}}};
}

FitOptions Search(int trials, float tolerance, int levels) {
    FitOptions o = ShippedOptions();
    o.SearchTrials = static_cast<std::int16_t>(trials);
    o.Tolerance = tolerance;
    for (int L = levels; L < LevelCount; ++L) o.PosSearch[L].Use = o.AreaSearch[L].Use = o.FWHMSearch[L].Use = False;
    return o;
}

FitOptions Newton(int trials, int levels) {
    FitOptions o = ShippedOptions();
    o.UseNewtonMethod = 1;
    o.NewtonTrials = static_cast<std::int16_t>(trials);
    for (int L = levels; L < LevelCount; ++L) o.PosNewton[L].Use = o.AreaNewton[L].Use = o.FWHMNewton[L].Use = False;
    return o;
}

FitOptions Product() {
    FitOptions o = ShippedOptions();
    o.UseGLSum = False;
    return o;
}

std::vector<Candidate> Candidates() {
    return {
        {"shipped", ShippedOptions()},
        {"tolerance 1e-6", Search(200, 1e-6f, 4)},
        {"tolerance 1e-5", Search(200, 1e-5f, 4)},
        {"50 trials tol 1e-6", Search(50, 1e-6f, 4)},
        {"50 trials", Search(50, 0, 4)},
        {"3 levels", Search(200, 0, 3)},
        {"2 levels", Search(200, 0, 2)},
        {"GL product", Product()},
        {"Newton 4 levels", Newton(200, 4)},
        {"Newton 2 levels", Newton(200, 2)},
        {"Newton 1 level", Newton(200, 1)},
        {"Newton 50, 2 levels", Newton(50, 2)},
    };
}

struct Result {
    double chi2 = 0, seconds = 0, points = 0;
    bool ok = false;
};

// One region set up from its case, its peaks with GL 30 free, fitted with the given options.
Result Fit(const Case& c, const FitOptions& options) {
    const auto text = ReadWholeFile(c.file);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", c.file.c_str());
        return {};
    }
    NullDisplay display;
    Model model(display);
    InitialiseModel(model);
    model.Options = options;
    if (c.file.find(".vms") != std::string::npos) {
        ImportVAMASText(model, *text);
    } else {
        ImportAsciiText(model, *text);
    }
    model.CurRegion = static_cast<std::int16_t>(c.region);
    Region& g = model.Regions[c.region];
    g.BGType = c.bgType;
    g.BGLow = c.low ? c.low : g.XMin;
    g.BGHigh = c.high ? c.high : g.XMax;
    g.AveragePoints = c.averaging;
    g.BGParam = 0;
    if (!g.HasData || !RecalculateRegion(model)) return {};
    g.HasBackground = True;
    for (std::size_t k = 0; k < c.peaks.size(); ++k) {
        const StartPeak& s = c.peaks[k];
        Peak& p = PutPeak(model, c.region, static_cast<int>(k), s.position, 0, s.fwhm);
        p.PeakType = s.type;
        p.Splitting = s.splitting;
        p.GL = 30;
        p.GLFixed = 0;
        p.TS = 0;
        p.TL = 1;
        p.Height = 100 * s.height;
        p.Area = HeightToArea(model, p.Height, p.FWHM, p.GL, p.PeakType, p.TS, p.TL);
    }
    CalRegionIntensities(model);
    model.Run.EvaluatedPoints = 0;
    const auto started = std::chrono::steady_clock::now();
    FitRegion(model);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    r.chi2 = g.Chi2;
    r.points = static_cast<double>(model.Run.EvaluatedPoints);
    r.ok = true;
    return r;
}

// The same region from other start values: widths 0.8, 1 and 1.3 times, positions 0.3 eV lower,
// as placed and higher.
std::vector<Case> Perturbed(const Case& c) {
    std::vector<Case> out;
    for (float width : {0.8f, 1.0f, 1.3f}) {
        for (float shift : {-0.3f, 0.0f, 0.3f}) {
            Case v = c;
            for (StartPeak& p : v.peaks) {
                p.fwhm *= width;
                p.position += shift;
            }
            out.push_back(v);
        }
    }
    return out;
}

void Measure(const std::vector<Case>& cases) {
    const std::vector<Candidate> candidates = Candidates();
    // results[candidate][case][start]; the lowest of each case and start over the candidates of
    // the same line shape (the two shapes reach different minima: the raw values compare them)
    std::vector<std::vector<std::vector<Result>>> results(candidates.size());
    std::vector<std::vector<double>> lowest[2];
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<Case> starts = Perturbed(cases[i]);
        for (auto& shape : lowest) shape.emplace_back(starts.size(), 1e300);
        for (std::size_t j = 0; j < candidates.size(); ++j) {
            results[j].emplace_back();
            auto& best = lowest[candidates[j].options.UseGLSum != False][i];
            for (std::size_t s = 0; s < starts.size(); ++s) {
                results[j][i].push_back(Fit(starts[s], candidates[j].options));
                if (results[j][i][s].ok) best[s] = std::min(best[s], results[j][i][s].chi2);
            }
        }
    }
    auto excess = [&](std::size_t j, std::size_t i, std::size_t s) {
        return 100 * (results[j][i][s].chi2 / lowest[candidates[j].options.UseGLSum != False][i][s] - 1);
    };
    // One table: a title, a column per region, a row per candidate with one cell per region.
    auto table = [&](const char* title, const std::function<void(std::size_t j, std::size_t i)>& cell) {
        std::printf("%s\n%-20s", title, "");
        for (const Case& c : cases) std::printf(" %25s", c.name);
        std::printf("\n");
        for (std::size_t j = 0; j < candidates.size(); ++j) {
            std::printf("%-20s", candidates[j].name);
            for (std::size_t i = 0; i < cases.size(); ++i) cell(j, i);
            std::printf("\n");
        }
    };
    const std::size_t asPlaced = 4;  // width 1, no shift
    table("From the start values as placed: reduced chi-square (excess over the lowest any set of the same line\n"
          "shape reached), seconds",
          [&](std::size_t j, std::size_t i) {
              const Result& r = results[j][i][asPlaced];
              std::printf("  %9.4g (%+6.1f%%) %4.2fs", r.chi2, excess(j, i, asPlaced), r.seconds);
          });
    table("\nFrom nine start values each (widths x0.8, x1, x1.3; positions -0.3, 0, +0.3 eV): largest and mean excess",
          [&](std::size_t j, std::size_t i) {
              double largest = 0, sum = 0;
              for (std::size_t s = 0; s < results[j][i].size(); ++s) {
                  largest = std::max(largest, excess(j, i, s));
                  sum += excess(j, i, s);
              }
              std::printf("  %9.1f%% %6.1f%%       ", largest, sum / results[j][i].size());
          });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        NullDisplay display;
        Model model(display);
        model.Options = ShippedOptions();
        model.FileName = argv[2];
        return SaveOptionsFile(model) ? 0 : 1;
    }
    std::vector<Case> cases = RealCases();
    if (argc == 2) cases.push_back(SyntheticCase(argv[1]));
    Measure(cases);
    return 0;
}
