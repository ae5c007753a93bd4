/*
 * Draws the current region as a page in one pen. DrawPage first checks PageDrawable, then Layout
 * sets the surface's scale and returns the box and text sizes from which the frame, texts, ticks
 * and table take their places, so it has to run before anything is drawn. Energy falls to the
 * right: adding to x moves left, subtracting moves right.
 */
#include "graphics/page.h"

#include <cmath>
#include <optional>

#include "graphics/graph.h"
#include "model/numtext.h"
#include "model/peaklist.h"

namespace corvane {

namespace {

// The page's plot box and the text metrics that place its texts and frame.
struct PageBox {
    double xr, yr;
    std::optional<double> t;
    double h, w, x1, x2, y1, y2;
    double left, right;  // the drawing area's edges
};

// Text sizes are in user units and change with the scale, while the scale has to leave room for
// the text. So the scale is set, the text measured, the box refitted and the scale set again,
// twice over. A negative tableRows means no table; 0 still reserves the heading's space.
PageBox Layout(const Region& g, Surface& s, int tableRows) {
    PageBox b{};
    b.xr = static_cast<double>(g.XMax) - g.XMin;
    b.yr = CountRange(g);
    b.t = TickSpacing(b.xr, false);
    b.x1 = g.XMax + b.xr / 20;
    b.x2 = g.XMin - b.xr / 20;
    b.y1 = g.YMax + b.yr / 20;
    b.y2 = g.YMin - b.yr / 20;
    // The margins around the plot box, fixed by the first pass for the whole page.
    const double xm = (b.x1 - b.x2) / 8, ym = (b.y1 - b.y2) / 7;
    // Captures by reference, so each call takes the box as it then stands, while xm and ym keep
    // their first values. For a range of 80 eV the first box is 88 wide and xm is 11.
    const auto scale = [&] {
        b.left = b.x1 + xm;
        b.right = b.x2 - xm;
        s.setScale(b.left, b.y1 + ym, b.right, b.y2 - ym);
    };
    scale();
    for (int pass = 1; pass <= 3; ++pass) {
        const TextMetrics m = MeasureText(s);
        b.h = m.h;
        b.w = m.w;
        // The third pass only measures, so that h and w belong to the final scale.
        if (pass == 3) break;
        // With four peaks the second pass puts y1 eight text heights above YMax: description,
        // caption, heading and four rows take seven, and one stays free.
        b.x1 = g.XMax + b.xr / 40;
        b.x2 = g.XMin - b.w - b.xr / 40;
        b.y2 = g.YMin - 3 * b.h;
        // The second pass leaves room above the data for the description, the caption, the
        // table's heading and one row per peak.
        b.y1 = g.YMax + (pass == 2 && tableRows >= 0 ? tableRows + 4 : 3) * b.h;
        scale();
    }
    return b;
}

void Frame(Surface& s, const PageBox& b, PageKind kind) {
    const double dx = kind == PageKind::Clipboard ? 2 * b.w : b.w / 2;
    const double dy = kind == PageKind::Clipboard ? 2 * b.h : b.h;
    s.setLineWidth(5);
    // Starts at the top right and runs left, down, right and up; each lineTo goes on from the last
    // corner, so the order matters.
    s.segment(b.x2 - dx, b.y1 + dy, b.x1 + dx, b.y1 + dy, Pen::Foreground);
    s.lineTo(b.x1 + dx, b.y2 - dy, Pen::Foreground);
    s.lineTo(b.x2 - dx, b.y2 - dy, Pen::Foreground);
    s.lineTo(b.x2 - dx, b.y1 + dy, Pen::Foreground);
    s.setLineWidth(1);
}

void Write(Surface& s, double x, double y, const std::string& text) {
    s.setTextPosition(x, y);
    s.print(text);
}

// The heading in bold, then one row per listed peak, each text starting at its column.
void PeakTable(const Model& model, Surface& s, const PageBox& b, const PeakList& peaks) {
    const double x1 = b.x1, w = b.w;
    const double y = b.y1 - 2 * b.h;
    Write(s, x1, y, "Peak");
    Write(s, x1 - 3.2 * w, y, "Position");
    Write(s, x1 - 6.2 * w, y, "Area");
    Write(s, x1 - 9 * w, y, "FWHM");
    Write(s, x1 - 12 * w, y, "%GL");
    // The heading takes its bold from DrawPage; the rows are plain.
    s.setBold(false);
    // Counts text heights below y1: 0 is the description, 1 the caption, 2 the heading.
    int row = 3;
    for (int p : peaks) {
        const Peak& peak = model.Peaks[p];
        const double yk = b.y1 - row++ * b.h;
        // The number shown is the peak's index in model.Peaks, not its row in the table.
        Write(s, x1, yk, numtext::BlankText(p));
        Write(s, x1 - 3 * w, yk, numtext::PatternText(peak.Position, "#0.000") + "eV");
        Write(s, x1 - 6 * w, yk, numtext::PatternText(peak.Area, "#######0.000"));
        Write(s, x1 - 9 * w, yk, numtext::PatternText(peak.FWHM, "0.000") + "eV");
        Write(s, x1 - 12 * w, yk, numtext::PatternText(static_cast<double>(peak.GL), "#0") + "%");
    }
}

}  // namespace

bool PageDrawable(const Model& model) {
    // Comes before the lookup, since CurRegion may lie outside the array.
    if (model.CurRegion < 0 || model.CurRegion >= RegionCount) return false;
    const Region& g = model.Regions[model.CurRegion];
    const bool finite = std::isfinite(g.XMax) && std::isfinite(g.XMin) && std::isfinite(g.YMax) && std::isfinite(g.YMin);
    return g.HasData && finite && g.XMax > g.XMin;
}

void DrawPage(const Model& model, const std::string& description, Surface& s, PageKind kind) {
    if (!PageDrawable(model)) return;
    const Region& g = model.Regions[model.CurRegion];
    const PeakList peaks = ListedPeaks(g);
    const bool withTable = kind != PageKind::PlotOnly;
    const PageBox b = Layout(g, s, withTable ? peaks.count : -1);

    Frame(s, b, kind);
    s.setBold(true);
    Write(s, b.x1, b.y1, description);
    Write(s, b.x1, b.y1 - b.h, g.Caption);
    if (withTable && g.HasBackground && peaks.count >= 1) PeakTable(model, s, b, peaks);
    // Needed when no table was drawn; PeakTable has otherwise switched bold off already.
    s.setBold(false);

    s.segment(g.XMin, g.YMin, g.XMax, g.YMin, Pen::Foreground);
    Write(s, b.x2 + b.xr / 2 + 4 * b.w, b.y2 + b.h, "Binding Energy (eV)");
    // The bound lets ticks run slightly past XMax: at 600 eV, up to just below 601.2. No spacing
    // means no ticks.
    if (b.t) DrawTicks(g, s, {FirstTickExact(g.XMin, *b.t), *b.t, 1.002, b.y2 + 2 * b.h, b.w, b.left, b.right, false});

    s.setLineWidth(1);
    Polyline(s, g.X, g.Y, g.NPoints, Pen::Foreground);
    if (g.HasBackground) {
        s.setLineWidth(4);
        Polyline(s, g.FitX, g.BGCurve, g.NFit, Pen::Foreground);
        // Without listed peaks the envelope is left out too, and the background stands alone.
        if (peaks.count >= 1) {
            s.setLineWidth(2);
            for (int p : peaks) Polyline(s, g.FitX, model.Peaks[p].Curve, g.NFit, Pen::Foreground);
            s.setLineWidth(4);
            Polyline(s, g.FitX, g.Envelope, g.NFit, Pen::Foreground);
        }
        s.setLineWidth(1);
    }
}

}  // namespace corvane
