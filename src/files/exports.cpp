/*
 * Builds the two text exports of the current region line by line in a TextOutput and hands the
 * finished text to WriteNamedFile. The spectrum has one line per raw point, with the fit values
 * added only inside the fit window; the peak table has one line per listed peak. Both texts are
 * empty when the current region index is not valid.
 */
#include "files/exports.h"

#include <algorithm>

#include "files/namedfile.h"
#include "files/textoutput.h"
#include "model/display.h"
#include "model/peaklist.h"
#include "model/peaktable.h"
#include "model/xps.h"

namespace corvane {

namespace {

constexpr int FitColumn = 40, BackgroundColumn = 60, FirstPeakColumn = 80, PeakColumnWidth = 20;

// The fit points that every array the export reads holds: at most NFit.
int ExportedFitPoints(const Model& model, const Region& g, const PeakList& peaks) {
    // The shortest array decides: with NFit 50 and one peak curve ending at index 40, the result
    // is 40. A result below 1 means that no fit values are written.
    int n = std::max<int>(g.NFit, 0);
    for (const FloatArray* a : {&g.Envelope, &g.BGCurve, &g.Residual}) n = std::min(n, LastIndex(*a));
    for (int p : peaks) n = std::min(n, LastIndex(model.Peaks[p].Curve));
    return n;
}

}  // namespace

std::string SpectrumExportText(const Model& model) {
    TextOutput out;
    if (!ValidRegion(model.CurRegion)) return out.str();
    const Region& g = model.Regions[model.CurRegion];
    const PeakList peaks = ListedPeaks(g);
    const int P = peaks.count;
    // The difference column follows the last peak: two peaks stand at 80 and 100, the difference
    // at 120.
    const int differenceColumn = FirstPeakColumn + PeakColumnWidth * P;
    out.column(1);
    out.text("B.E.(eV)");
    out.column(20);
    out.text("Raw Intensity");
    if (P > 0) {
        out.column(FitColumn);
        out.text("Peak Sum");
        out.column(BackgroundColumn);
        out.text("Background");
        for (int j = 0; j < P; ++j) {
            out.column(FirstPeakColumn + PeakColumnWidth * j);
            out.text("Peak");
            // Peaks are numbered here by their place in the region's list, from 1, whereas
            // PeakTableText shows the slot number.
            out.number(j + 1);
        }
        out.column(differenceColumn);
        out.text("difference");
    }
    out.endLine();

    // Points count from 1; NPoints is cut to what both arrays hold, so the loop cannot run past
    // either.
    const int points = std::min({static_cast<int>(g.NPoints), LastIndex(g.X), LastIndex(g.Y)});
    const int fitPoints = ExportedFitPoints(model, g, peaks);
    for (int i = 1; i <= points; ++i) {
        out.column(1);
        out.number(g.X[i]);
        out.column(20);
        out.number(g.Y[i]);
        // The fit point of raw point i, written only where the window holds one.
        const int f = i - g.HighIndex + 1;
        // With HighIndex 5, raw point 5 is fit point 1 and raw point 7 is fit point 3. The test on
        // f is needed besides the window's, because the fit arrays may end before LowIndex.
        if (P > 0 && i >= g.HighIndex && i <= g.LowIndex && f >= 1 && f <= fitPoints) {
            out.column(FitColumn);
            out.number(g.Envelope[f]);
            out.column(BackgroundColumn);
            out.number(g.BGCurve[f]);
            for (int j = 0; j < P; ++j) {
                out.column(FirstPeakColumn + PeakColumnWidth * j);
                out.number(model.Peaks[peaks.slot[j]].Curve[f]);
            }
            out.column(differenceColumn);
            out.number(g.Residual[f]);
        }
        out.endLine();
    }
    return out.str();
}

std::string PeakTableText(const Model& model) {
    TextOutput out;
    if (!ValidRegion(model.CurRegion)) return out.str();
    for (const char* heading : {"Peak", "Position (eV)", "Area", "FWHM (eV)", "%GL (%)"}) {
        out.nextZone();
        out.text(heading);
    }
    out.endLine();
    for (int s : ListedPeaks(model.Regions[model.CurRegion])) {
        const PeakRowTexts row = PeakRow(model.Peaks[s]);
        out.nextZone();
        out.number(s);
        for (const std::string* value : {&row.position, &row.area, &row.fwhm, &row.gl}) {
            out.nextZone();
            out.text(*value);
        }
        out.endLine();
    }
    return out.str();
}

bool ExportSpectrumFile(Model& model) { return WriteNamedFile(model, SpectrumExportText(model)); }

bool ExportPeakParameterFile(Model& model) { return WriteNamedFile(model, PeakTableText(model)); }

}  // namespace corvane
