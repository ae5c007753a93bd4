#include "graphics/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/graph.h"
#include "model/xps.h"
#include "recording_display.h"
#include "recording_surface.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

using Line = RecordingSurface::Line;
using Text = RecordingSurface::Text;

// The region's worked page geometry: xr = 14.8, yr = 400, xm = 2.035, ym = 62.857; the last
// text metrics and the plot box, for a page whose box leaves `rows` table rows (none: PlotOnly).
struct Box {
    double h, w, x1, x2, y1, y2;
};
constexpr double X1 = 295.470007, X2 = 279.281628, Y2 = 64.384, W = 0.6482683;
constexpr Box TableBox{12.8886857, W, X1, X2, 583.104, Y2};   // three peaks: y1 = 500 + 7h
constexpr Box EmptyTableBox{12.1763657, W, X1, X2, 547.488, Y2};  // no peaks: 500 + 4h
constexpr Box PlotBox{11.9389257, W, X1, X2, 535.616, Y2};   // no table: 500 + 3h

class Page : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;
    RecordingSurface surface;
    Region& region = model.Regions[0];

    // Five points from 295.1 eV down to 280.3 eV, counts 100 to 500.
    void SetUp() override {
        static const float counts[] = {100, 300, 500, 200, 100};
        PutSpectrum(model, 0, 5, 295.1, 3.7, [](double x) { return counts[std::lround((295.1 - x) / 3.7)]; }).Caption =
            "C 1s                ";
        surface.bold = false;  // a printer's and a canvas's font start plain
    }

    // A fit window over the middle three points, a flat background of 100 and peaks in slots
    // 0, 4 and 7, listed in that order.
    void fit() {
        PutThreePointFit(region);
        const struct {
            int slot;
            float position, area, fwhm;
            std::int16_t gl;
        } peaks[] = {{0, 284.5f, 12345.6789f, 1.2f, 80}, {4, 290.0f, 0.4f, 0.85f, 5}, {7, 287.25f, 150, 2, 100}};
        for (const auto& p : peaks) {
            region.PeakIndex[region.NPeaks++] = static_cast<std::int16_t>(p.slot);
            Peak& peak = model.Peaks[p.slot];
            peak.InUse = True;
            peak.Position = p.position;
            peak.Area = p.area;
            peak.FWHM = p.fwhm;
            peak.GL = p.gl;
            AllocatePeakCurve(model, p.slot, 3);
            for (int i = 1; i <= 3; ++i) peak.Curve[i] = static_cast<float>(100 + p.slot * i);
        }
    }

    std::vector<Line> linesOf(int width) const {
        std::vector<Line> out;
        for (const Line& l : surface.lines)
            if (l.width == width) out.push_back(l);
        return out;
    }

    const Text* text(const std::string& s) const {
        for (const Text& t : surface.texts)
            if (t.text == s) return &t;
        return nullptr;
    }

    void expectAt(const std::string& s, double x, double y, bool bold) const {
        SCOPED_TRACE(s);
        const Text* t = text(s);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->x, x, 1e-4);
        EXPECT_NEAR(t->y, y, 1e-4);
        EXPECT_EQ(t->bold, bold);
    }

    // The heavy frame: four lines of width 5 around the box, dx and dy outside it.
    void expectFrame(const Box& b, double dx, double dy) const {
        const auto frame = linesOf(5);
        ASSERT_EQ(frame.size(), 4u);
        const double corners[5][2] = {{b.x2 - dx, b.y1 + dy},
                                      {b.x1 + dx, b.y1 + dy},
                                      {b.x1 + dx, b.y2 - dy},
                                      {b.x2 - dx, b.y2 - dy},
                                      {b.x2 - dx, b.y1 + dy}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(frame[i].x1, corners[i][0], 1e-4);
            EXPECT_NEAR(frame[i].y1, corners[i][1], 1e-4);
            EXPECT_NEAR(frame[i].x2, corners[i + 1][0], 1e-4);
            EXPECT_NEAR(frame[i].y2, corners[i + 1][1], 1e-4);
        }
    }
};

TEST_F(Page, WithPeakTableWorkedByHand) {
    fit();
    DrawPage(model, "Sample A", surface, PageKind::WithPeakTable);
    const Box& b = TableBox;
    const double h = b.h, w = b.w;

    // the last scale keeps the first pass's margins xm and ym around the box
    EXPECT_NEAR(surface.left, b.x1 + 2.0350025, 1e-4);
    EXPECT_NEAR(surface.right, b.x2 - 2.0350025, 1e-4);
    EXPECT_NEAR(surface.top, b.y1 + 62.8571429, 1e-4);
    EXPECT_NEAR(surface.bottom, b.y2 - 62.8571429, 1e-4);
    expectFrame(b, w / 2, h);

    expectAt("Sample A", b.x1, b.y1, true);
    expectAt("C 1s                ", b.x1, b.y1 - h, true);
    // the headings stand where they are listed: Position and Area 0.2 w right of their values,
    // FWHM and %GL right over theirs
    const double heading = b.y1 - 2 * h;
    expectAt("Peak", b.x1, heading, true);
    expectAt("Position", b.x1 - 3.2 * w, heading, true);
    expectAt("Area", b.x1 - 6.2 * w, heading, true);
    expectAt("FWHM", b.x1 - 9 * w, heading, true);
    expectAt("%GL", b.x1 - 12 * w, heading, true);

    const struct {
        const char *slot, *position, *area, *fwhm, *gl;
    } rows[] = {{" 0", "284.500eV", "12345.679", "1.200eV", "80%"},
                {" 4", "290.000eV", "0.400", "0.850eV", "5%"},
                {" 7", "287.250eV", "150.000", "2.000eV", "100%"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const double y = b.y1 - (k + 3) * h;
        expectAt(rows[k].slot, b.x1, y, false);
        expectAt(rows[k].position, b.x1 - 3 * w, y, false);
        expectAt(rows[k].area, b.x1 - 6 * w, y, false);
        expectAt(rows[k].fwhm, b.x1 - 9 * w, y, false);
        expectAt(rows[k].gl, b.x1 - 12 * w, y, false);
    }

    expectAt("Binding Energy (eV)", b.x2 + 7.4 + 4 * w, b.y2 + h, false);
    // ticks while tick / 295.1 < 1.002: 282 to 294, labels half a "0000" left of them
    const std::vector<std::string> labels = {"282.0", "285.0", "288.0", "291.0", "294.0"};
    for (size_t i = 0; i < labels.size(); ++i) expectAt(labels[i], 282 + 3.0 * i + w / 2, b.y2 + 2 * h, false);
    EXPECT_EQ(text("297.0"), nullptr);

    // everything in the foreground colour; raw data width 1, peaks 2, background and envelope 4
    for (const Line& l : surface.lines) EXPECT_EQ(l.pen, Pen::Foreground);
    for (const Line& l : surface.dots) EXPECT_EQ(l.pen, Pen::Foreground);
    const auto thin = linesOf(1);
    ASSERT_EQ(thin.size(), 1u + 5u + 4u);  // axis, tick marks, raw data
    EXPECT_EQ(thin[0].x1, 280.3f);
    EXPECT_EQ(thin[0].x2, 295.1f);
    EXPECT_EQ(thin[1].x1, 282);
    EXPECT_EQ(thin[1].y1, 96);
    EXPECT_EQ(thin[1].y2, 104);
    const auto peaks = linesOf(2);
    ASSERT_EQ(peaks.size(), 6u);
    EXPECT_EQ(peaks[0].y2, 100);  // slot 0 first, as listed
    EXPECT_EQ(peaks[2].y2, 108);  // then slot 4
    const auto heavy = linesOf(4);
    ASSERT_EQ(heavy.size(), 4u);
    EXPECT_EQ(heavy[0].y2, 100);  // the background
    EXPECT_EQ(heavy[3].y2, 250);  // the envelope
    EXPECT_EQ(surface.width, 1);
    EXPECT_FALSE(surface.bold);
}

TEST_F(Page, KindsDifferInBoxFrameAndTable) {
    const struct {
        PageKind kind;
        bool background;
        Box box;
        double dx, dy;  // in last text widths and heights
        bool table;
    } cases[] = {
        {PageKind::WithPeakTable, true, TableBox, 0.5, 1, true},
        {PageKind::Clipboard, true, TableBox, 2, 2, true},
        {PageKind::PlotOnly, true, PlotBox, 0.5, 1, false},
        // without a background: no table, yet the table's layouts keep four heights free
        {PageKind::WithPeakTable, false, EmptyTableBox, 0.5, 1, false},
        {PageKind::Clipboard, false, EmptyTableBox, 2, 2, false},
        {PageKind::PlotOnly, false, PlotBox, 0.5, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.background);
        model.Regions[0] = Region{};
        for (int p : {0, 4, 7}) model.Peaks[p] = Peak{};
        SetUp();
        if (c.background) fit();
        surface = RecordingSurface{};
        surface.bold = false;
        DrawPage(model, "", surface, c.kind);
        expectFrame(c.box, c.dx * c.box.w, c.dy * c.box.h);
        EXPECT_NEAR(surface.top, c.box.y1 + 62.8571429, 1e-4);
        EXPECT_EQ(text("Peak") != nullptr, c.table);
        EXPECT_EQ(text(" 4") != nullptr, c.table);
        EXPECT_EQ(text("290.000eV") != nullptr, c.table);
        // the empty description still takes its line; the caption is one height below it
        expectAt("", c.box.x1, c.box.y1, true);
        expectAt("C 1s                ", c.box.x1, c.box.y1 - c.box.h, true);
        EXPECT_EQ(linesOf(2).size(), c.background ? 6u : 0u);
        EXPECT_EQ(linesOf(4).size(), c.background ? 4u : 0u);
    }
}

TEST_F(Page, BackgroundWithoutPeaksHasNoTableNoEnvelope) {
    fit();
    region.NPeaks = 0;
    DrawPage(model, "d", surface, PageKind::Clipboard);
    EXPECT_EQ(text("Peak"), nullptr);
    EXPECT_EQ(linesOf(2).size(), 0u);
    EXPECT_EQ(linesOf(4).size(), 2u);  // the background alone
    EXPECT_NEAR(surface.top, EmptyTableBox.y1 + 62.8571429, 1e-4);
}

TEST_F(Page, NothingForARegionThatMakesNoPage) {
    const struct {
        const char* name;
        std::function<void(Model&)> spoil;
    } cases[] = {
        {"no data", [](Model& m) { m.Regions[0].HasData = False; }},
        {"one energy", [](Model& m) { m.Regions[0].XMin = m.Regions[0].XMax; }},
        {"infinite energy", [](Model& m) { m.Regions[0].XMax = INFINITY; }},
        {"NaN counts", [](Model& m) { m.Regions[0].YMin = NAN; }},
        {"no such region", [](Model& m) { m.CurRegion = 10; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture fresh;
        Model& m = fresh.model;
        PutSpectrum(m, 0, 5, 295.1, 3.7, [](double) { return 10; }).YMax = 20;
        EXPECT_TRUE(PageDrawable(m));
        c.spoil(m);
        EXPECT_FALSE(PageDrawable(m));
        RecordingSurface s;
        DrawPage(m, "x", s, PageKind::WithPeakTable);
        EXPECT_TRUE(s.calls.empty());
        EXPECT_TRUE(s.lines.empty() && s.dots.empty());
    }
}

TEST_F(Page, EqualCountsAndFarTicksStayFiniteAndEnd) {
    const struct {
        const char* name;
        double first, step;
        float count;
    } cases[] = {
        {"equal counts", 290, 1, 50},
        {"a spacing too fine for the energies", 5000.002, 0.001, 3},
        {"energies at and below zero", 0, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture fresh;
        PutSpectrum(fresh.model, 0, 3, c.first, c.step, [&](double) { return c.count; });
        RecordingSurface s;
        DrawPage(fresh.model, "", s, PageKind::Clipboard);
        EXPECT_TRUE(std::isfinite(s.top) && std::isfinite(s.bottom) && s.top > s.bottom);
        for (const Text& t : s.texts) EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << t.text;
        for (const Line& l : s.lines) EXPECT_TRUE(std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.y2));
        EXPECT_LT(s.texts.size(), 30u);
    }
}

TEST(FirstTickExact, FullPrecisionWalk) {
    const struct {
        double xmin, t, first;
    } cases[] = {{280.3, 3, 282}, {-4, 2, -2}, {0, 2, 0}, {0.5, 0.07, 0.56}, {1000.00005, 0.0001, 1000.0001}};
    for (const auto& c : cases) EXPECT_NEAR(FirstTickExact(c.xmin, c.t), c.first, 1e-9) << c.xmin << " by " << c.t;
}

}  // namespace
