/*
 * Tests the background dialog by typing into its boxes and calling the functions behind it. The
 * fixture builds one synthetic region, and the boxes belong to the recording display, so a test
 * writes the entries, runs an apply, search, click or fill, and then compares the boxes, the
 * region's fields, the beeps and the recorded display calls. ApplyBackgroundSettings carries typed
 * entries into the region, and FillBackgroundDialog carries them back. The two searches write
 * trial values into a box, which the tests recover from the call log. Tests that count or order
 * calls clear the log just before the action they measure.
 */
#include "forms/bgform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/background.h"
#include "model/numtext.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

// The fields as plain integers, because they index the array of box texts.
constexpr int LBE = static_cast<int>(BGField::LBE), HBE = static_cast<int>(BGField::HBE),
              AverPt = static_cast<int>(BGField::AverPt), BG = static_cast<int>(BGField::BG),
              Slope = static_cast<int>(BGField::ShirleySlope), TouB1 = static_cast<int>(BGField::TouB1),
              Area = static_cast<int>(BGField::Area);

// Each test starts with region 1 holding data but no background, and with valid Shirley entries
// typed but not yet applied.
class BackgroundDialog : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;
    Region& region = model.Regions[0];
    // A reference to the display's own texts: assigning to it is typing, and reading it shows what
    // the code under test wrote back.
    std::array<std::string, 7>& box = f.display.bgText;

    // 61 points from 295 eV to 280 eV: a peak at 285 eV on a step, the counts rising towards
    // high binding energy, so that a pure Shirley background lies above them there.
    void SetUp() override {
        const int n = 61;
        AllocateRegionArrays(model, 0, n);
        region.HasData = True;
        region.NPoints = n;
        region.XMax = 295;
        region.XMin = 280;
        // Points count from 1 and energies fall with the index. The counts end at 2100 at 295 eV
        // (1000 + 600 + 500) against 1000 at 280 eV, the peak adding practically nothing at either
        // end.
        for (int i = 1; i <= n; ++i) {
            const double x = 295 - 0.25 * (i - 1);
            region.X[i] = static_cast<float>(x);
            region.Y[i] = static_cast<float>(1000 + 40 * (x - 280) + 3000 * std::exp(-std::pow((x - 285) / 0.8, 2)) +
                                             (x > 285 ? 500 : 0));
        }
        dialog("281", "294", "None", "Shirley", "0", "3000");
        // Drops what the set-up recorded, so that a test sees only the calls of its own actions.
        f.display.clear();
    }

    void dialog(const char* low, const char* high, const char* averaging, const char* type, const char* slope,
                const char* b1) {
        box[LBE] = low;
        box[HBE] = high;
        box[AverPt] = averaging;
        box[BG] = type;
        box[Slope] = slope;
        box[TouB1] = b1;
    }

    // Matches whole entries of the log, not prefixes.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(f.display.calls.begin(), f.display.calls.end(), call));
    }
    // The values written to one box, oldest first: the call "BGForm.TouB1=300" gives "300" for the
    // field "TouB1". Text typed through box is not in the log.
    std::vector<std::string> writes(const char* field) const {
        std::vector<std::string> out;
        const std::string prefix = std::string("BGForm.") + field + "=";
        for (const std::string& c : f.display.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
        return out;
    }
};

TEST_F(BackgroundDialog, AcceptAppliesShowsTheAreaAndRedraws) {
    // A stale parameter, which the slope box's 0 must replace.
    region.BGParam = 7;
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    EXPECT_EQ(region.BGLow, 281.0f);
    EXPECT_EQ(region.BGHigh, 294.0f);
    EXPECT_EQ(region.BGType, 0);
    EXPECT_EQ(region.BGParam, 0.0f);
    EXPECT_EQ(region.AveragePoints, 1);
    EXPECT_EQ(region.HasBackground, True);
    // 294 down to 281 eV in steps of 0.25 is 13 / 0.25 + 1 = 53 points, both limits included.
    EXPECT_EQ(region.NFit, 53);
    EXPECT_EQ(box[Area], numtext::PlainText(NetArea(region)));
    EXPECT_EQ(f.display.beeps, 0);
    EXPECT_EQ(f.display.calls.back(), "yield");  // the redraw ends it
    // The flag must be down again after success as well as after a refusal or a failed
    // recomputation; the tests below check those two.
    EXPECT_EQ(model.KeepAreas, False);
}

TEST_F(BackgroundDialog, RefusedEntriesResetTheirBoxAndBeep) {
    const struct {
        const char *what, *low, *high, *averaging, *type, *slope, *b1;
        int field;
        const char* reset;
    } cases[] = {
        {"low limit below the data", "270", "999", "None", "Shirley", "0", "3000", LBE, "280"},
        {"high limit above the data", "281", "300", "None", "Shirley", "0", "3000", HBE, "295"},
        {"averaging outside the list", "281", "294", "11", "Shirley", "0", "3000", AverPt, "None"},
        {"averaging in lower case", "281", "294", "none", "Shirley", "0", "3000", AverPt, "None"},
        {"type with a small letter", "281", "294", "5", "shirley", "0", "3000", BG, "Shirley"},
        {"a slope that is no number as a whole", "281", "294", "None", "Shirley", "5abc", "3000", Slope, "0"},
        {"a B1 beyond a float", "281", "294", "None", "Tougaard", "0", "1e39", TouB1, "3000"},
        {"a B1 of infinity", "281", "294", "None", "Tougaard", "0", "2 inf", TouB1, "3000"},
    };
    // The region is first given values that none of the entries would produce, so any store made
    // before the refusal shows up. AveragePoints is left out of the checks because a valid
    // averaging is stored even when a later box is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        region.BGType = 1;
        region.BGParam = 9;
        region.BGLow = 1;
        region.AveragePoints = 9;
        dialog(c.low, c.high, c.averaging, c.type, c.slope, c.b1);
        f.display.beeps = 0;
        EXPECT_FALSE(ApplyBackgroundSettings(model));
        EXPECT_EQ(f.display.beeps, 1);
        EXPECT_EQ(box[c.field], c.reset);
        EXPECT_EQ(region.BGType, 1);
        EXPECT_EQ(region.BGParam, 9.0f);
        EXPECT_EQ(region.BGLow, 1.0f);
        // No apply has succeeded yet in this test, so the flag still has its value from the
        // set-up.
        EXPECT_EQ(region.HasBackground, False);
        EXPECT_EQ(model.KeepAreas, False);
    }
    // the high limit is not looked at after a refused low one; equal limits reset both
    dialog("270", "999", "None", "Shirley", "0", "3000");
    ApplyBackgroundSettings(model);
    EXPECT_EQ(box[HBE], "999");
    dialog("285", "285", "None", "Shirley", "0", "3000");
    EXPECT_FALSE(ApplyBackgroundSettings(model));
    EXPECT_EQ(box[LBE], "280");
    EXPECT_EQ(box[HBE], "295");
    // a valid averaging is stored before the type is refused
    dialog("281", "294", "5", "shirley", "0", "3000");
    ApplyBackgroundSettings(model);
    EXPECT_EQ(region.AveragePoints, 5);
}

// Text with no number at its start, or an empty box, falls back to the default without a beep and
// the apply goes on, unlike "5abc" above, which is refused. A linear background takes neither the
// slope nor B1, so 4.5 survives the typed 2 and 7.
TEST_F(BackgroundDialog, QuietResetsAndLinearKeepsItsParameter) {
    dialog("281", "294", "None", "Shirley", "abc", "");
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    EXPECT_EQ(box[Slope], "0");
    EXPECT_EQ(box[TouB1], "3000");
    EXPECT_EQ(f.display.beeps, 0);
    region.BGParam = 4.5f;
    dialog("281", "294", "3", "Linear", "2", "7");
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    EXPECT_EQ(region.BGParam, 4.5f);
    EXPECT_EQ(region.BGType, 1);
}

TEST_F(BackgroundDialog, AFailedRecomputationChangesNothing) {
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    const Region before = region;
    box[Area] = "kept";
    // The limits are valid and differ, so they pass the entry checks, but of the grid points 285
    // and 285.25 only the first lies inside. The failure therefore comes after the checks, and the
    // previous background must still be in place.
    dialog("285", "285.1", "None", "Tougaard", "0", "100");  // one fit point
    f.display.beeps = 0;
    EXPECT_FALSE(ApplyBackgroundSettings(model));
    EXPECT_EQ(f.display.beeps, 1);
    EXPECT_EQ(box[Area], "kept");
    EXPECT_EQ(region.BGType, before.BGType);
    EXPECT_EQ(region.BGParam, before.BGParam);
    EXPECT_EQ(region.BGLow, before.BGLow);
    EXPECT_EQ(region.NFit, before.NFit);
    EXPECT_EQ(region.BGCurve, before.BGCurve);
    EXPECT_EQ(model.KeepAreas, False);
}

// Changing the limits, averaging and type must leave a peak's area alone while its curve is
// resized to the new window, here 11 / 0.25 + 1 = 45 points. The tolerance is 0.00075, about three
// float steps at 2500.
TEST_F(BackgroundDialog, PeaksKeepTheirAreas) {
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    Peak& p = PutPeak(model, 0, 3, 285, 2500, 1.6f);
    p.GL = 20;
    dialog("282", "293", "5", "Linear", "0", "3000");
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    EXPECT_NEAR(p.Area, 2500, 2500 * 3e-7);
    EXPECT_EQ(LastIndex(p.Curve), region.NFit);
}

TEST_F(BackgroundDialog, ShirleySlopeSearch) {
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    ASSERT_TRUE(ShirleyAboveData(region));
    f.display.clear();
    OptimiseShirleySlope(model);
    const auto trials = writes("ShirleySlope");
    // a box reading 0 starts from 1: the first trial is 2; then doublings while above, then
    // 21 bisection steps, the result the last midpoint
    ASSERT_GE(trials.size(), 22u);
    EXPECT_EQ(trials.front(), "2");
    // The size check above keeps this unsigned subtraction at 1 or more.
    const std::size_t doublings = trials.size() - 21;
    for (std::size_t k = 0; k < doublings; ++k) EXPECT_EQ(trials[k], numtext::PlainText(static_cast<float>(2 << k)));
    EXPECT_EQ(numtext::PlainText(region.BGParam), trials.back());
    EXPECT_EQ(count("yield"), static_cast<int>(trials.size()));
    EXPECT_LT(doublings, 20u);  // the last doubling left the background below the data
    // The result lies between the last two doublings. With three doublings the trials are 2, 4 and
    // 8, and the bisection ends between 1 << 2 = 4 and 2 << 2 = 8.
    EXPECT_GT(region.BGParam, static_cast<float>(1 << (doublings - 1)));
    EXPECT_LT(region.BGParam, static_cast<float>(2 << (doublings - 1)));
    EXPECT_FALSE(model.Run.ShirleySearchRunning);

    // once it no longer lies above: nothing changes, nothing is drawn
    CalShirleyBackground(model);
    // The last midpoint may fall on either side of the crossing, so the second search is checked
    // only when the background is no longer above the data.
    if (!ShirleyAboveData(region)) {
        f.display.clear();
        OptimiseShirleySlope(model);
        EXPECT_TRUE(f.display.calls.empty());
    }
}

// Both cases end without a single display call, so not even a beep or a redraw; the Tougaard
// search does beep for the same nine points.
TEST_F(BackgroundDialog, ShirleySearchOnAWindowTooShortOrNotShirley) {
    dialog("284.5", "286.5", "None", "Shirley", "0", "3000");  // nine fit points
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    ASSERT_EQ(region.NFit, 9);
    f.display.clear();
    OptimiseShirleySlope(model);
    EXPECT_TRUE(f.display.calls.empty());
    dialog("281", "294", "None", "Linear", "0", "3000");
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    f.display.clear();
    OptimiseShirleySlope(model);
    EXPECT_TRUE(f.display.calls.empty());
}

TEST_F(BackgroundDialog, WhileTheSlopeSearchYieldsTheButtonsBeepAndARegionChangeStopsIt) {
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    int yields = 0;
    // Runs inside the search, at each point where it yields to the window. Only the third yield
    // acts: three clicks must give one beep each instead of starting nested work, and then the
    // current region changes under the search.
    f.display.onYield = [&] {
        if (++yields != 3) return;
        const int beeps = f.display.beeps;
        BGAcceptClick(model);
        ShirleyOptimiseClick(model);
        TougaardOptimiseClick(model);
        EXPECT_EQ(f.display.beeps, beeps + 3);
        model.CurRegion = 4;  // the user makes another region current
    };
    ShirleyOptimiseClick(model);
    EXPECT_EQ(yields, 3);  // and the search ends quietly there
    EXPECT_FALSE(model.Run.ShirleySearchRunning);
    // The interrupted search must not write its slope into the region that has become current.
    EXPECT_EQ(model.Regions[4].BGParam, 0.0f);
}

TEST_F(BackgroundDialog, TougaardB1Search) {
    dialog("281", "294", "None", "Tougaard", "0", "3000");
    model.Regions[0].BGType = 2;
    OptimiseTougaardB1(model);
    auto trials = writes("TouB1");
    // Three passes of 19 trials and a final write of the result make 58. The first pass runs in
    // steps of a tenth of the start value, so index 0 is 3000 * 0.1 and index 9 is the start
    // itself.
    ASSERT_EQ(trials.size(), 3u * 19 + 1);
    EXPECT_EQ(trials[0], "300");  // 3000 * (1 - 9 / 10) is 299.99999999999994 in doubles
    EXPECT_EQ(trials[9], "3000");
    // no trial is written with more significant digits than a double keeps
    for (const std::string& t : trials) {
        // Cuts off the exponent, then counts from the first non-zero digit, so the sign, leading
        // zeros and the point do not count: "0.00123" has three digits.
        const std::string mantissa = t.substr(0, t.find('E'));
        const auto digits = std::count_if(mantissa.begin() + mantissa.find_first_of("123456789"), mantissa.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
        EXPECT_LE(digits, 15) << t;
    }
    EXPECT_EQ(trials.back(), box[TouB1]);
    EXPECT_EQ(region.BGParam, static_cast<float>(numtext::LeadingNumber(box[TouB1])));
    // the result fits points 1 to 10 no worse than the start or any trial of the last pass
    auto cost = [&](double b1) {
        CalTougaardTenPoints(model, numtext::PlainText(b1));
        double c = 0;
        for (int i = 1; i <= 10; ++i) c += std::pow(static_cast<double>(region.FitY[i]) - region.BGCurve[i], 2);
        return c;
    };
    const double best = numtext::LeadingNumber(box[TouB1]);
    EXPECT_LE(cost(best), cost(3000));
    // Indices 38 to 56 are the third pass; 57 is the final write.
    for (std::size_t k = 38; k < 57; ++k) EXPECT_LE(cost(best), cost(numtext::LeadingNumber(trials[k]))) << trials[k];
}

// The fit uses points 1 to 10, so a window of nine is refused before any trial is written.
TEST_F(BackgroundDialog, TougaardSearchRefusals) {
    dialog("284.5", "286.5", "None", "Tougaard", "0", "3000");  // nine fit points
    region.BGType = 2;
    OptimiseTougaardB1(model);
    EXPECT_EQ(f.display.beeps, 1);
    EXPECT_TRUE(writes("TouB1").empty());

    // the button with another type beeps, changes nothing and leaves the windows as they were
    f.display.clear();
    const Region before = region;
    dialog("281", "294", "None", "Linear", "0", "3000");
    TougaardOptimiseClick(model);
    EXPECT_EQ(f.display.beeps, 2);
    EXPECT_EQ(f.display.calls.front(), "hourglass");
    EXPECT_EQ(f.display.calls.back(), "enable BGForm");
    EXPECT_EQ(count("arrow"), 1);
    // The typed type was Linear, which would have stored 1; the region keeps 2.
    EXPECT_EQ(region.BGType, before.BGType);
    EXPECT_EQ(region.NFit, before.NFit);
}

TEST_F(BackgroundDialog, TougaardButtonRunsTheWholeSequence) {
    // A negative B1 is accepted as a start value. The button applies the entries itself, so no
    // apply comes first here.
    dialog("281", "294", "None", "Tougaard", "0", "-500");
    TougaardOptimiseClick(model);
    EXPECT_EQ(f.display.beeps, 0);
    EXPECT_EQ(region.BGType, 2);
    EXPECT_EQ(region.HasBackground, True);
    const auto trials = writes("TouB1");
    EXPECT_EQ(trials[9], "-500");  // searched around what was typed
    EXPECT_EQ(box[Area], numtext::PlainText(NetArea(region)));
    EXPECT_EQ(f.display.calls.front(), "hourglass");
    EXPECT_EQ(f.display.calls.back(), "enable BGForm");
}

// Without a background the limits shown are the ends of the data; after an apply they are the
// stored ones. The boxes are emptied in between to prove the refill, and the slope box stays empty
// because a Tougaard background fills only the B1 box.
TEST_F(BackgroundDialog, FillingTheDialogFromTheRegion) {
    FillBackgroundDialog(model);
    EXPECT_EQ(f.display.calls.front(), "show BGForm Region 1");
    EXPECT_EQ(box[LBE], "280");
    EXPECT_EQ(box[HBE], "295");
    EXPECT_EQ(box[AverPt], "None");
    EXPECT_EQ(box[BG], "Shirley");
    dialog("281.5", "293", "7", "Tougaard", "0", "1234.5");
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    dialog("", "", "", "", "", "");
    FillBackgroundDialog(model);
    EXPECT_EQ(box[LBE], "281.5");
    EXPECT_EQ(box[HBE], "293");
    EXPECT_EQ(box[AverPt], "7");
    EXPECT_EQ(box[BG], "Tougaard");
    EXPECT_EQ(box[TouB1], "1234.5");
    EXPECT_EQ(box[Slope], "");

    // a region without data: nothing
    model.CurRegion = 6;
    f.display.clear();
    FillBackgroundDialog(model);
    EXPECT_TRUE(f.display.calls.empty());
}

// The comparison is exact, so the order of the float operations matters: add the counts, subtract
// the background, and multiply by the step only at the end. Energies fall, so FitX[1] - FitX[2] =
// 294 - 293.75 is positive.
TEST_F(BackgroundDialog, NetAreaInFloats) {
    ASSERT_TRUE(ApplyBackgroundSettings(model));
    float sum = 0;
    for (int i = 1; i <= region.NFit; ++i) sum = (sum + region.FitY[i]) - region.BGCurve[i];
    EXPECT_EQ(NetArea(region), sum * (region.FitX[1] - region.FitX[2]));
}

}  // namespace
