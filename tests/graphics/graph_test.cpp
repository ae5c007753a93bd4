#include "graphics/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "model/redraw.h"
#include "model/xps.h"
#include "recording_display.h"
#include "recording_surface.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

using Line = RecordingSurface::Line;

class Plot : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;
    RecordingSurface surface;
    Region& region = model.Regions[0];

    // Five points from 295.1 eV down to 280.3 eV, counts 100 to 500.
    void SetUp() override { spectrum({295.1f, 291.4f, 287.7f, 284.0f, 280.3f}, {100, 300, 500, 200, 100}); }

    void spectrum(std::vector<float> x, std::vector<float> y) {
        const int n = static_cast<int>(x.size());
        AllocateRegionArrays(model, 0, n);
        region.HasData = True;
        region.NPoints = static_cast<std::int16_t>(n);
        region.Caption = "C 1s                ";
        region.XMax = region.YMax = 0;
        region.XMin = region.YMin = 1e30f;
        for (int i = 1; i <= n; ++i) {
            region.X[i] = x[i - 1];
            region.Y[i] = y[i - 1];
            region.XMax = std::max(region.XMax, x[i - 1]);
            region.XMin = std::min(region.XMin, x[i - 1]);
            region.YMax = std::max(region.YMax, y[i - 1]);
            region.YMin = std::min(region.YMin, y[i - 1]);
        }
    }

    // A window over the middle three points with a flat background of 100 and two peaks.
    void fit() {
        PutThreePointFit(region);
        for (int p : {6, 2}) {
            Peak& peak = PutPeak(model, 0, p, 0, 100, 1);
            for (int i = 1; i <= 3; ++i) peak.Curve[i] = static_cast<float>(100 + p * i);
        }
    }

    // Where the tick marks stand: the upright segments of width 1.
    std::vector<double> tickMarks() const {
        std::vector<double> x;
        for (const Line& l : surface.lines)
            if (l.width == 1 && l.x1 == l.x2) x.push_back(l.x1);
        return x;
    }

    // The texts after the caption and the axis title.
    std::vector<std::string> labels() const {
        const auto texts = surface.printed();
        return {texts.begin() + std::min<std::size_t>(2, texts.size()), texts.end()};
    }

    // Every label lies whole inside the drawing area, which x crosses falling to the right.
    void expectLabelsInside() {
        for (std::size_t i = 2; i < surface.texts.size(); ++i) {
            const RecordingSurface::Text& t = surface.texts[i];
            EXPECT_LE(t.x, surface.left) << t.text;
            EXPECT_GE(t.x - surface.textWidth(t.text), surface.right) << t.text;
        }
    }

    std::vector<Line> linesOf(int width, Pen pen) const {
        std::vector<Line> out;
        for (const Line& l : surface.lines)
            if (l.width == width && l.pen == pen) out.push_back(l);
        return out;
    }
};

// The worked geometry: xr = 14.8, yr = 400, t = 3. With 8 x 16 pixel characters on a
// 1000 x 800 device the second measurement gives w = 0.5306214, which sets the last scale's
// margins, and the third w = 0.5142599 and h = 9.08672, which place the texts; the plot box
// is x1 = 295.47, x2 = 279.93, y1 = 527.168, y2 = 72.832.
TEST_F(Plot, SpectrumLayoutWorkedByHand) {
    PlotSpectrum(model, surface);
    const double w = 0.5142599, h = 9.08672, x1 = 295.47, x2 = 279.93, y1 = 527.168, y2 = 72.832;
    EXPECT_NEAR(surface.left, x1 + 0.5306214 / 2, 1e-3);
    EXPECT_NEAR(surface.right, x2 - 0.5306214 / 2, 1e-3);
    EXPECT_NEAR(surface.top, y1, 1e-3);
    EXPECT_NEAR(surface.bottom, y2, 1e-3);

    EXPECT_EQ(surface.printed(),
              (std::vector<std::string>{"C 1s                ", "Binding Energy (eV)", "282.0", "285.0", "288.0", "291.0",
                                        "294.0"}));
    const auto& caption = surface.texts[0];
    EXPECT_TRUE(caption.bold);
    EXPECT_NEAR(caption.x, x1, 1e-3);
    EXPECT_NEAR(caption.y, y1, 1e-3);
    const auto& title = surface.texts[1];
    EXPECT_FALSE(title.bold);
    EXPECT_NEAR(title.x, x2 + 7.4 + 2 * w, 1e-3);
    EXPECT_NEAR(title.y, y2 + 1.5 * h, 1e-3);
    const auto& label = surface.texts[2];  // half a "0000" to the left of its tick
    EXPECT_NEAR(label.x, 282 + w / 2, 1e-3);
    EXPECT_NEAR(label.y, y2 + 2.5 * h, 1e-3);

    // the axis, then a mark per tick; 297 would lie wholly beyond the left edge
    ASSERT_GE(surface.lines.size(), 6u);
    const Line& axis = surface.lines[0];
    EXPECT_EQ(axis.x1, 280.3f);
    EXPECT_EQ(axis.x2, 295.1f);
    EXPECT_EQ(axis.y1, 100);
    EXPECT_EQ(axis.width, 1);
    const Line& mark = surface.lines[1];
    EXPECT_EQ(mark.x1, 282);
    EXPECT_EQ(mark.y1, 96);
    EXPECT_EQ(mark.y2, 104);

    // the raw data in blue at width 2, from a dot in the foreground colour
    const auto raw = linesOf(2, Pen::Blue);
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_EQ(raw.back().x2, 280.3f);
    ASSERT_EQ(surface.dots.size(), 1u);
    EXPECT_EQ(surface.dots[0].pen, Pen::Foreground);
    EXPECT_EQ(surface.dots[0].x1, 295.1f);

    EXPECT_NEAR(model.Run.ReadoutX, x1 - 10 * w, 1e-3);
    EXPECT_NEAR(model.Run.ReadoutY, y1, 1e-3);
    EXPECT_FALSE(surface.bold);
    EXPECT_EQ(surface.width, 2);
}

TEST_F(Plot, FitCurvesAndTheSelectedPeak) {
    fit();
    PlotSpectrum(model, surface);
    surface.lines.clear();
    surface.dots.clear();
    PlotFit(model, surface);
    // background (2 lines, width 2), two peaks (width 1), envelope (width 2)
    EXPECT_EQ(linesOf(2, Pen::Foreground).size(), 4u);
    const auto peaks = linesOf(1, Pen::Foreground);
    ASSERT_EQ(peaks.size(), 4u);
    EXPECT_EQ(peaks[0].y1, 106);  // slot 6 first, as listed
    EXPECT_EQ(peaks[2].y1, 102);
    EXPECT_EQ(surface.dots.size(), 4u);
    EXPECT_EQ(surface.width, 2);

    surface.lines.clear();
    model.CurPeak = 2;
    DrawSelectedPeak(model, surface);
    const auto red = linesOf(2, Pen::Red);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[1].y2, 106);
    EXPECT_EQ(surface.width, 1);
}

TEST_F(Plot, BackgroundWithoutPeaksHasNoEnvelope) {
    fit();
    region.NPeaks = 0;
    PlotSpectrum(model, surface);
    surface.lines.clear();
    PlotFit(model, surface);
    EXPECT_EQ(surface.lines.size(), 2u);
}

TEST_F(Plot, DamagedCurvesAreDrawnOnlyAsFarAsTheyGo) {
    fit();
    region.NFit = 4000;
    model.Peaks[6].Curve.resize(2);
    region.PeakIndex[1] = 60;
    region.NPeaks = 12;
    model.CurPeak = 6;
    PlotSpectrum(model, surface);
    PlotFit(model, surface);
    DrawSelectedPeak(model, surface);
    model.CurPeak = 77;
    DrawSelectedPeak(model, surface);
    model.CurRegion = 11;
    PlotSpectrum(model, surface);
    PlotFit(model, surface);
}

TEST_F(Plot, EmptyEnergyRangeDrawsNothing) {
    spectrum({285, 285}, {10, 20});
    model.Run.ReadoutX = 7;
    PlotSpectrum(model, surface);
    EXPECT_EQ(surface.calls, std::vector<std::string>{"clear"});
    EXPECT_EQ(model.Run.ReadoutX, 7.0f);
    fit();
    PlotFit(model, surface);
    DrawSelectedPeak(model, surface);
    EXPECT_TRUE(surface.lines.empty());
}

TEST_F(Plot, EqualCountsGiveAFiniteScale) {
    spectrum({290, 289, 288}, {50, 50, 50});
    PlotSpectrum(model, surface);
    EXPECT_TRUE(std::isfinite(surface.top) && std::isfinite(surface.bottom));
    EXPECT_GT(surface.top, surface.bottom);
    for (const auto& t : surface.texts) EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << t.text;
    for (const Line& l : surface.lines) EXPECT_TRUE(std::isfinite(l.y1) && std::isfinite(l.y2));
}

TEST_F(Plot, TickLabelsAreDrawnWholeOrNotAtAll) {
    // 635.3 to 615.3 eV: the tick at 636 stands just inside the left edge, where its label
    // would be cut to read "6.0"; its mark is drawn, its label is not.
    spectrum({635.3f, 625.3f, 615.3f}, {1, 2, 3});
    PlotSpectrum(model, surface);
    const auto marks = tickMarks();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back(), 636);
    EXPECT_LT(636, surface.left);
    EXPECT_EQ(labels(), (std::vector<std::string>{"616.0", "620.0", "624.0", "628.0", "632.0"}));
    expectLabelsInside();

    // at the low-energy edge "100000.0" is wider than the margin
    spectrum({100020, 100010, 100000}, {1, 2, 3});
    PlotSpectrum(model, surface);
    EXPECT_EQ(tickMarks().front(), 100000);
    EXPECT_EQ(labels().front(), "100004.0");
    expectLabelsInside();
}

// Whatever a model holds (one from an older file, a test), no scale or coordinate handed to
// the surface is infinite or not a number; points that are not finite are passed over.
TEST_F(Plot, NothingNonFiniteReachesTheSurface) {
    const float inf = INFINITY, nan = NAN;
    const struct {
        const char* what;
        std::function<void(Model&)> damage;
        std::size_t rawLines;  // blue lines of the raw data, of 4 for five finite points
    } cases[] = {
        {"an infinite highest energy", [&](Model& m) { m.Regions[0].XMax = inf; }, 0},
        {"a lowest energy not a number", [&](Model& m) { m.Regions[0].XMin = nan; }, 0},
        {"infinite count extremes", [&](Model& m) { m.Regions[0].YMin = -inf; }, 0},
        {"an energy not a number", [&](Model& m) { m.Regions[0].X[3] = nan; }, 3},
        {"an infinite first count", [&](Model& m) { m.Regions[0].Y[1] = inf; }, 3},
        {"extremes at the ends of the floats", [&](Model& m) {
             m.Regions[0].XMax = 3e38f;
             m.Regions[0].XMin = -3e38f;
             m.Regions[0].YMax = 3e38f;
             m.Regions[0].YMin = -3e38f;
         }, 4},
        {"fit curves with infinities", [&](Model& m) {
             m.Regions[0].FitX[2] = inf;
             m.Regions[0].BGCurve[1] = nan;
             m.Regions[0].Envelope[3] = -inf;
             m.Peaks[6].Curve[1] = inf;
         }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        region.NPeaks = 0;
        fit();
        c.damage(model);
        surface = RecordingSurface();
        model.CurPeak = 6;
        PlotSpectrum(model, surface);
        PlotFit(model, surface);
        DrawSelectedPeak(model, surface);
        EXPECT_EQ(surface.nonFinite, 0);
        EXPECT_EQ(linesOf(2, Pen::Blue).size(), c.rawLines);
    }

    // a surface whose text has no finite size (a window of no width): nothing is drawn
    struct Unmeasurable : RecordingSurface {
        double textWidth(const std::string&) override { return INFINITY; }
    } unmeasurable;
    SetUp();
    PlotSpectrum(model, unmeasurable);
    EXPECT_EQ(unmeasurable.nonFinite, 0);
    EXPECT_TRUE(unmeasurable.lines.empty());
}

TEST_F(Plot, TinySpansGetTwoDecimalLabelsHugeOnesStop) {
    spectrum({285.05f, 285.03f, 285.0f}, {1, 2, 3});  // t = 0.01
    PlotSpectrum(model, surface);
    const auto texts = surface.printed();
    const std::set<std::string> labels(texts.begin() + 2, texts.end());
    EXPECT_EQ(labels.size(), texts.size() - 2);  // no two alike
    for (auto it = texts.begin() + 2; it != texts.end(); ++it) EXPECT_EQ(it->size() - it->find('.'), 3u) << *it;

    // a spacing too fine for the floats far from zero still ends
    spectrum({5000.002f, 5000.001f, 5000.0f}, {1, 2, 3});
    PlotSpectrum(model, surface);
    EXPECT_LT(surface.texts.size(), 30u);

    spectrum({1000, 500, 0}, {1, 2, 3});  // t = 200, ticks 0 to 1000
    PlotSpectrum(model, surface);
    EXPECT_EQ(surface.printed().back(), "1000.0");
    EXPECT_EQ(surface.texts.size(), 2u + 6u);
}

TEST(TickSpacing, OneSignificantDigitBelowOneWholeNumbersAbove) {
    const struct {
        double xr, t;
    } cases[] = {{20, 4}, {1100, 220}, {4.6, 1}, {3, 0.6}, {4.4, 0.8}, {0.37, 0.07}, {14.8, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(TickSpacing(c.xr, true)) << c.xr;
        EXPECT_NEAR(*TickSpacing(c.xr, true), c.t, 1e-9) << c.xr;
        EXPECT_NEAR(*TickSpacing(c.xr, false), c.t, 1e-9) << c.xr;
    }
    for (double xr : {0.0, -3.0, double(NAN), double(INFINITY), 1e-300}) EXPECT_FALSE(TickSpacing(xr, true)) << xr;
}

TEST(FirstTick, MultiplesOfTheSpacing) {
    const struct {
        float xmin;
        double t;
        float first;
    } cases[] = {
        {280.3f, 3, 282},  {-4, 2, -2}, {-4.5f, 2, -4}, {0, 2, 0},
        {6, 2, 6},         {0.5f, 0.07, 0.56f},
    };
    for (const auto& c : cases) EXPECT_NEAR(FirstTick(c.xmin, c.t), c.first, 1e-5) << c.xmin << " by " << c.t;
    // far from zero the walk starts near the minimum, on either side of zero
    EXPECT_NEAR(FirstTick(1000.00005f, 0.0001), 1000.0001, 2e-4);
    EXPECT_NEAR(FirstTick(-1000.00005f, 0.0001), -1000.0, 2e-4);
    EXPECT_GT(FirstTick(-1000.00005f, 0.0001), -1000.00005f);
}

TEST(RedrawRegion, ShowsRetitlesDrawsAndYields) {
    ModelFixture f;
    f.model.CurRegion = 3;
    RedrawRegion(f.model);
    EXPECT_EQ(f.display.calls, (std::vector<std::string>{"show SpecForm", "clear plot", "SpecForm.title=Region 4", "yield"}));
    f.display.clear();
    f.model.Regions[3].HasData = True;
    RedrawRegion(f.model);
    EXPECT_EQ(f.display.calls[3], "PlotSpectrum");
    EXPECT_EQ(f.display.calls[4], "yield");
    f.display.clear();
    f.model.Regions[3].HasBackground = True;
    RedrawRegion(f.model);
    EXPECT_EQ(f.display.calls[4], "PlotFit");
}

}  // namespace
