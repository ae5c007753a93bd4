// Fitting a region and all regions: the trials and their order, the stop request and the
// tolerance stop, the area of 0 under Newton's method, the heights after a fit, a tied pair
// fitted across regions, and fits that converge on made and measured spectra.
#include "fitting/fitregion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "files/imports.h"
#include "fit_fixture.h"
#include "fitting/newton.h"
#include "fitting/optimise.h"
#include "model/background.h"
#include "forms/busy.h"

using namespace fittest;

namespace {

class FittingRegion : public FitTest {
protected:
    void SetUp() override {
        FitOptions& o = model.Options;
        o.SearchTrials = 3;
        o.NewtonTrials = 3;
        o.PosSearch[0] = level(0.5f, 0.1f);
        o.AreaSearch[0] = level(5, 1);
        o.FWHMSearch[0] = level(0.3f, 0.1f);
        o.PosNewton[0] = newton(0.05f);
        o.AreaNewton[0] = newton(0.02f);
        o.FWHMNewton[0] = newton(0.02f);
    }

    // Lines at 284, 287 and 289.5 eV; the peaks in slots 1, 2, 3 from the given starts.
    void lines(std::initializer_list<Line> starts, int r = 0, int firstSlot = 1) {
        spectrum(r, {{284, 1000, 1.5f, 30}, {287, 800, 1.5f, 30}, {289.5f, 600, 1.5f, 50}}, 100, 61, 292);
        model.Regions[r].HeightUnit = 10;
        int slot = firstSlot;
        for (const Line& l : starts) peak(r, slot++, l);
    }

    static void fixAll(Peak& p) { p.PositionFixed = p.AreaFixed = p.FWHMFixed = p.GLFixed = 1; }

    int yields() const { return count("yield"); }

    // The regions redrawn, in order, each run of redraws of one region counted once.
    std::vector<std::string> redrawn() const {
        std::vector<std::string> out;
        const std::string title = "SpecForm.title=";
        for (const std::string& c : display.calls) {
            if (c.rfind(title, 0) != 0) continue;
            if (out.empty() || out.back() != c.substr(title.size())) out.push_back(c.substr(title.size()));
        }
        return out;
    }
};

using FittingAllRegions = FittingRegion;

const Line Off1{283.7f, 800, 1.3f, 0}, Off2{287.3f, 600, 1.7f, 0}, Off3{289.2f, 500, 1.3f, 0};
const Line True1{284, 1000, 1.5f, 30}, True2{287, 800, 1.5f, 30}, True3{289.5f, 600, 1.5f, 50};

// Four searches of two yields each per peak; the end of a trial redraws and yields once more.
TEST_F(FittingRegion, SearchMethodStopsBelowTheTolerance) {
    const struct {
        const char* what;
        Line second;
        bool secondFixed;
        float tolerance;
        int yields;
        Flag stopped;
    } cases[] = {
        {"a peak with nothing free lowers nothing", True2, true, 0.001f, 8 + 2, True},
        {"with tolerance 0 no change goes on", True2, true, 0, 3 * (8 + 2) + 1, False},
        {"the first peak lowers too little", Off2, false, 2, 8 + 2, True},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        lines({Off1, c.second});
        if (c.secondFixed) fixAll(model.Peaks[2]);
        settle();
        model.Options.Tolerance = c.tolerance;
        FitRegion(model);
        EXPECT_EQ(yields(), c.yields);
        EXPECT_EQ(model.Run.StopFitting, c.stopped);
        EXPECT_NE(model.Peaks[1].Position, Off1.position);
        EXPECT_EQ(model.Peaks[2].Position, c.second.position);
    }
    // a total of 0 has nothing left to lower: the first peak ends the fit, whatever the tolerance
    fresh();
    lines({True1, True2, True3});
    settle();
    model.Regions[0].FitY = model.Regions[0].Envelope;  // the peaks fit the counts exactly
    settle();
    ASSERT_EQ(model.SumChi2, 0.0f);
    model.Peaks[2].Position = 287.2f;  // searched only if the fit went on
    model.Options.Tolerance = -1e30f;
    FitRegion(model);
    EXPECT_EQ(yields(), 8 + 2);
    EXPECT_EQ(model.Run.StopFitting, True);
    EXPECT_EQ(model.Peaks[2].Position, 287.2f);
}

TEST_F(FittingRegion, NewtonMethodRunsEveryTrial) {
    lines({Off1, True2, True3});
    model.Peaks[1].GLFixed = 1;
    fixAll(model.Peaks[2]);
    fixAll(model.Peaks[3]);
    settle();
    const float before = model.SumChi2;
    model.Options.UseNewtonMethod = 1;
    model.Options.Tolerance = 2;
    FitRegion(model);
    // a yield after each of the four parameters, fixed or not; a redraw and a yield per trial
    EXPECT_EQ(yields(), 3 * (3 * 4 + 2) + 1);
    EXPECT_EQ(model.Run.StopFitting, False);
    EXPECT_LT(model.SumChi2, 0.1 * before);
    EXPECT_NEAR(model.Peaks[1].Position, 284, 0.02);
}

TEST_F(FittingRegion, StopTakesEffectAtTheNextTest) {
    lines({Off1, Off2, Off3});
    settle();
    model.Options.Tolerance = -1e30f;
    // peaks 1 and 2: 16 yields; peak 3: position 17-18, area 19-20
    int n = 0;
    display.onYield = [&] {
        if (++n == 19) model.Run.StopFitting = True;
    };
    FitRegion(model);
    EXPECT_EQ(yields(), 20 + 2);
    EXPECT_NE(model.Peaks[3].Area, Off3.area);  // the search in progress completes
    EXPECT_EQ(model.Peaks[3].FWHM, Off3.fwhm);  // the next is not started
    EXPECT_EQ(model.Peaks[3].GL, Off3.gl);
    const std::vector<std::string> tail(display.calls.end() - 7, display.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"show SpecForm", "clear plot", "SpecForm.title=Region 1", "PlotSpectrum",
                                              "PlotFit", "yield", "yield"}));

    // Newton's method: the stop after the position steps leaves the rest of the peak
    fresh();
    lines({Off1, Off2});
    settle();
    model.Options.UseNewtonMethod = 1;
    display.onYield = [&] { model.Run.StopFitting = True; };
    FitRegion(model);
    EXPECT_EQ(yields(), 1 + 1);  // the yield after the positions, the redraw
    EXPECT_NE(model.Peaks[1].Position, Off1.position);
    EXPECT_EQ(model.Peaks[1].Area, Off1.area);
    EXPECT_EQ(model.Peaks[2].Position, Off2.position);
}

// The options dialog stays open during a fit: a count changed there counts from the next fit.
TEST_F(FittingRegion, TrialCountIsFixedWhenTheFitStarts) {
    for (float method : {0.0f, 1.0f}) {
        SCOPED_TRACE(method == 0 ? "search" : "Newton");
        fresh();
        lines({Off1});
        settle();
        model.Options.UseNewtonMethod = method;
        model.Options.SearchTrials = model.Options.NewtonTrials = 2;
        model.Options.Tolerance = -1e30f;
        display.onYield = [&] { model.Options.SearchTrials = model.Options.NewtonTrials = 0; };
        FitRegion(model);
        const int perTrial = method == 0 ? 8 + 2 : 4 + 2 + 2;  // Newton: four yields, SearchGL's two
        EXPECT_EQ(yields(), 2 * perTrial + 1);
        display.onYield = nullptr;
    }
}

// Regions 1, 4 and 7 hold data (shown as 2, 5 and 8); 4 has no background.
TEST_F(FittingAllRegions, VisitsRegionsWithDataAndBackgroundInOrder) {
    for (float method : {0.0f, 1.0f}) {
        SCOPED_TRACE(method == 0 ? "search" : "Newton");
        fresh();
        model.Options.UseNewtonMethod = method;
        model.Options.SearchTrials = model.Options.NewtonTrials = 2;
        model.Options.Tolerance = 2;  // no tolerance stop across regions
        lines({Off1, True2, True3}, 1, 1);
        lines({Off1, True2, True3}, 4, 4);
        model.Regions[4].HasBackground = False;
        lines({Off1, True2, True3}, 7, 7);
        for (int p : {2, 3, 5, 6, 8, 9}) fixAll(model.Peaks[p]);
        settle(1);
        FitAllRegions(model);
        EXPECT_EQ(redrawn(), (std::vector<std::string>{"Region 2", "Region 8", "Region 2", "Region 8", "Region 2"}));
        EXPECT_EQ(model.CurRegion, 1);
        EXPECT_NEAR(model.Peaks[1].Position, 284, 0.05);
        EXPECT_NEAR(model.Peaks[7].Position, 284, 0.05);
        EXPECT_EQ(model.Peaks[4].Position, Off1.position);
    }
    // a stop in the first region: it is redrawn, then the region that was current
    fresh();
    model.Options.SearchTrials = 2;
    lines({Off1, True2, True3}, 1, 1);
    lines({Off1, True2, True3}, 7, 7);
    settle(7);
    display.onYield = [&] { model.Run.StopFitting = True; };
    FitAllRegions(model);
    EXPECT_EQ(redrawn(), (std::vector<std::string>{"Region 2", "Region 8"}));
    EXPECT_EQ(model.CurRegion, 7);
    EXPECT_EQ(model.Peaks[7].Position, Off1.position);
}

// Region 0 wants an area of 1000, region 1 one of 2000 for the peak tied to it: the score is the
// sum of both. The stored total on entry is wrong, as after reading a data file.
TEST_F(FittingAllRegions, TiedPairIsFittedOnTheSumOfBothRegions) {
    spectrum(0, {{285, 1000, 1.5f}});
    spectrum(1, {{285, 2000, 1.5f}});
    peak(0, 1, {285, 600, 1.5f});
    peak(1, 3, {285, 600, 1.5f});
    tie(TieParam::Area, 3, 1, 2, 1);
    settle();
    // the total is quadratic in the area: its minimum from three evaluations
    auto total = [&](float area) {
        Model copy = model;
        copy.Peaks[1].Area = copy.Peaks[3].Area = area;
        CalAllRegions(copy);
        return static_cast<double>(copy.SumChi2);
    };
    const double f0 = total(0), f1 = total(1000), f2 = total(2000);
    const double best = 1000 - 1000 * (f2 - f0) / (2 * (f2 - 2 * f1 + f0));
    ASSERT_GT(best, 1100);
    ASSERT_LT(best, 1900);

    model.SumChi2 = 0;
    Flag improved = False;
    NewtonStepArea(model, 1, 30, improved);
    EXPECT_EQ(improved, True);
    EXPECT_NEAR(model.Peaks[1].Area, best, 1e-3 * best);
    EXPECT_EQ(model.Peaks[3].Area, model.Peaks[1].Area);
    EXPECT_FLOAT_EQ(model.SumChi2, model.Regions[0].Chi2 + model.Regions[1].Chi2);

    // a search starts from the fresh total too
    model.Peaks[1].Area = model.Peaks[3].Area = 600;
    model.Regions[0].HeightUnit = model.Regions[1].HeightUnit = 10;
    model.Peaks[1].Height = AreaToHeight(model, 600, 1.5f, 0, 1, 0, 0);
    model.Options.AreaSearch[0] = level(5, 0.5f);
    model.SumChi2 = 0;
    SearchArea(model, 1);
    EXPECT_GT(model.Peaks[1].Area, 1000);
    EXPECT_EQ(model.Peaks[3].Area, model.Peaks[1].Area);

    // the fits reach the same minimum
    for (float method : {0.0f, 1.0f}) {
        SCOPED_TRACE(method == 0 ? "search" : "Newton");
        model.Peaks[1].Area = model.Peaks[3].Area = 600;
        model.Peaks[1].Height = AreaToHeight(model, 600, 1.5f, 0, 1, 0, 0);
        model.Regions[0].HeightUnit = model.Regions[1].HeightUnit = 10;
        model.Options.UseNewtonMethod = method;
        model.Options.SearchTrials = model.Options.NewtonTrials = 3;
        model.Options.AreaSearch[0] = level(5, 0.5f);
        model.Options.AreaSearch[1] = level(0.5f, 0.05f);
        model.Options.AreaNewton[0] = newton(0.05f);
        for (Peak* p : {&model.Peaks[1], &model.Peaks[3]}) p->PositionFixed = p->FWHMFixed = p->GLFixed = 1;
        model.SumChi2 = 0;
        FitAllRegions(model);
        EXPECT_NEAR(model.Peaks[1].Area, best, 0.01 * best);
        EXPECT_EQ(model.Peaks[3].Area, model.Peaks[1].Area);
    }
}

// An area of exactly 0 would make every area step 0; a tied or fixed area is not the fit's to set.
TEST_F(FittingRegion, NewtonTurnsAFreeAreaOf0Into1) {
    for (auto fit : {FitRegion, FitAllRegions}) {
        fresh();
        model.Options.UseNewtonMethod = 1;
        model.Options.NewtonTrials = 1;
        model.Options.PosNewton = model.Options.AreaNewton = model.Options.FWHMNewton = {};
        lines({{284, 0, 1.5f, 30}, {287, 500, 1.5f, 30}, {289.5f, 0, 1.5f, 50}, {285, 0, 1.5f, 30}});
        tie(TieParam::Area, 3, 2, 2, 0);  // 0 times the second peak's area
        model.Peaks[4].AreaFixed = 1;
        for (int p : {1, 2, 3, 4}) model.Peaks[p].GLFixed = 1;
        settle();
        fit(model);
        EXPECT_EQ(model.Peaks[1].Area, 1.0f);
        EXPECT_EQ(model.Peaks[2].Area, 500.0f);
        EXPECT_EQ(model.Peaks[3].Area, 0.0f);
        EXPECT_EQ(model.Peaks[4].Area, 0.0f);
    }
}

// After a fit every peak's height belongs to its area again, each in its own region's unit.
TEST_F(FittingRegion, EndFittingRederivesHeightsRegionByRegion) {
    lines({{284, 1000, 1.5f, 30}}, 0, 1);
    lines({{284, 1000, 1.2f, 60}}, 3, 4);
    lines({{284, 1000, 1.5f, 30}}, 5, 6);
    lines({{284, 1000, 1.5f, 30}}, 6, 7);
    model.Regions[0].HeightUnit = 2;
    model.Regions[3].HeightUnit = 5;
    model.Regions[5].HeightUnit = 0;
    model.Regions[6].HasBackground = False;
    model.Peaks[9].RegionIndex = 0;  // a free slot
    for (Peak& p : model.Peaks) p.Height = 999;
    model.CurRegion = 3;
    model.Run.StopFitting = True;
    EndFitting(model);
    // GL sum, no tail: area = height x unit x FWHM x (1.06446702 + 0.0050632931 GL)
    EXPECT_NEAR(model.Peaks[1].Height, 1000 / (2 * 1.5 * (1.06446702 + 0.0050632931 * 30)), 1e-3);
    EXPECT_NEAR(model.Peaks[4].Height, 1000 / (5 * 1.2 * (1.06446702 + 0.0050632931 * 60)), 1e-3);
    EXPECT_EQ(model.Peaks[6].Height, 999.0f);
    EXPECT_EQ(model.Peaks[7].Height, 999.0f);
    EXPECT_EQ(model.Peaks[9].Height, 999.0f);
    EXPECT_EQ(model.CurRegion, 3);
    EXPECT_EQ(model.Run.StopFitting, False);
}

// Three GL peaks on a sloping background, the region built as the background dialog builds it;
// the peaks start off by `shift` eV in position, and off in area and width.
class FittingConvergence : public FitTest {
protected:
    const Line truth[3] = {{284.8f, 1500, 1.2f, 20}, {286.4f, 900, 1.3f, 20}, {288.9f, 500, 1.5f, 20}};

    void build(float shift) {
        const int n = 151;
        AllocateRegionArrays(model, 0, n);
        Region& g = model.Regions[0];
        g.HasData = True;
        g.NPoints = n;
        g.YMax = 0;
        g.YMin = 1e7f;
        for (int i = 1; i <= n; ++i) {
            const float x = 295 - 0.1f * static_cast<float>(i - 1);
            double y = 200 + 10 * (x - 280);
            for (const Line& l : truth) y += PeakFunction(model, x, l.position, l.area, l.fwhm, l.gl, 0, 1, 0, 0);
            g.X[i] = x;
            g.Y[i] = static_cast<float>(y);
            g.YMax = std::max(g.YMax, g.Y[i]);
            g.YMin = std::min(g.YMin, g.Y[i]);
        }
        g.XMax = 295;
        g.XMin = 280;
        g.BGLow = 280.5f;
        g.BGHigh = 294.5f;
        g.BGType = 1;
        g.AveragePoints = 3;
        g.HasBackground = True;
        model.CurRegion = 0;
        ASSERT_TRUE(RecalculateRegion(model));
        const Line start[3] = {{truth[0].position + shift, 1000, 1.5f, 20},
                               {truth[1].position - shift, 600, 1.0f, 20},
                               {truth[2].position + shift, 700, 1.2f, 20}};
        for (int k = 0; k < 3; ++k) peak(0, k + 1, start[k]);
        settle();
    }

    void expectConverged(float before) {
        EXPECT_LT(model.Regions[0].Chi2, 0.02 * before);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(model.Peaks[k + 1].Position, truth[k].position, 0.05) << "peak " << k + 1;
        }
    }
};

TEST_F(FittingConvergence, SearchMethod) {
    build(0.4f);
    FitOptions& o = model.Options;
    o.SearchTrials = 8;
    o.PosSearch[0] = level(0.5f, 0.1f);
    o.PosSearch[1] = level(0.1f, 0.02f);
    o.AreaSearch[0] = level(10, 2);
    o.AreaSearch[1] = level(2, 0.5f);
    o.FWHMSearch[0] = level(0.3f, 0.05f);
    o.FWHMSearch[1] = level(0.05f, 0.01f);
    const float before = model.Regions[0].Chi2;
    FitRegion(model);
    expectConverged(before);
}

// Newton's method is local: it starts nearer.
TEST_F(FittingConvergence, NewtonMethod) {
    build(0.2f);
    FitOptions& o = model.Options;
    o.UseNewtonMethod = 1;
    o.NewtonTrials = 10;
    o.PosNewton[0] = newton(0.05f);
    o.AreaNewton[0] = newton(0.02f);
    o.FWHMNewton[0] = newton(0.02f);
    const float before = model.Regions[0].Chi2;
    FitRegion(model);
    expectConverged(before);
}

// The C 1s block of a measured polymer spectrum, a Shirley background, two peaks.
class FittingRealSpectrum : public FitTest {
protected:
    void SetUp() override {
        const std::string file = std::string(CORVANE_TESTDATA) + "/vamas/surfacespectra_peg_be_4blocks.vms";
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << "no test data at " << file;
        model.FileName = file;
        ImportVAMASFile(model);
        ASSERT_TRUE(display.messages.empty());
        model.CurRegion = 1;
        Region& g = model.Regions[1];
        ASSERT_EQ(g.Caption.substr(0, 4), "C 1s");
        g.BGLow = 282;
        g.BGHigh = 292;
        g.BGType = 0;
        g.AveragePoints = 5;
        g.HasBackground = True;
        ASSERT_TRUE(RecalculateRegion(model));
        peak(1, 1, {286.2f, 12000, 1.2f, 30});
        peak(1, 2, {285.3f, 600, 1.2f, 30});
        settle(1);
    }
};

TEST_F(FittingRealSpectrum, SearchAndNewtonFitsLowerTheChiSquare) {
    const Model start = model;
    const float before = model.Regions[1].Chi2;
    for (float method : {0.0f, 1.0f}) {
        SCOPED_TRACE(method == 0 ? "search" : "Newton");
        model = start;
        FitOptions& o = model.Options;
        o.UseNewtonMethod = method;
        o.SearchTrials = 4;
        o.PosSearch[0] = level(0.5f, 0.1f);
        o.AreaSearch[0] = level(10, 2);
        o.FWHMSearch[0] = level(0.3f, 0.05f);
        o.NewtonTrials = 5;
        o.PosNewton[0] = newton(0.05f);
        o.AreaNewton[0] = newton(0.02f);
        o.FWHMNewton[0] = newton(0.02f);
        FitRegion(model);
        EXPECT_LT(model.Regions[1].Chi2, 0.05 * before);
        EXPECT_NEAR(model.Peaks[1].Position, 286.5, 0.15);  // the C-O line of the polymer
        EXPECT_EQ(model.Regions[1].Chi2, model.SumChi2);
    }
}

}  // namespace
