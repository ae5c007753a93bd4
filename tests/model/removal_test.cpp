/*
 * Checks what taking out one peak, all peaks of a region or a whole region does to the peak lists,
 * ties, chi-square total and screen. The tests build small fitted regions, set ties or stale
 * values by hand, run the removal and compare the model and the log of display calls. Removal acts
 * on the current region and peak held in the model, so these must be set before the call. Peak
 * slots are shared by all regions, so a removal in one region can release ties in another.
 */
#include "model/removal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/calintensities.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

class Removal : public ::testing::Test {
protected:
    // The reference points into f, so f must stay declared first: members are initialized in
    // declaration order.
    ModelFixture f;
    Model& model = f.model;

    void SetUp() override { model.Options.UseGLSum = True; }

    // A fitted region of three points with the given peaks (slots), each evaluated once.
    Region& fitted(int r, std::initializer_list<int> slots) {
        // Room for 3 points means arrays of 4 floats, because points count from 1 and element 0 is
        // spare; hence x[i - 1] below.
        AllocateRegionArrays(model, r, 3);
        Region& region = model.Regions[r];
        region.HasData = region.HasBackground = True;
        region.NPoints = region.NFit = 3;
        const float x[] = {286, 285, 284}, y[] = {7, 12, 3};
        for (int i = 1; i <= 3; ++i) {
            region.X[i] = region.FitX[i] = x[i - 1];
            region.Y[i] = region.FitY[i] = y[i - 1];
            region.BGCurve[i] = 1;
        }
        region.Caption = "C 1s                ";
        region.Shift = 0.3f;
        // The remainder keeps this value within the X span of 284 to 286: slot 4 gives 285, slot 9
        // gives 284.
        for (int p : slots) PutPeak(model, r, p, static_cast<float>(284 + p % 3), 10, 1);
        // The calculation receives only the model, so the region has to be selected first. It runs
        // after the peaks are placed, since it leaves the Chi2 that a removal later takes out of
        // the total.
        CurrentRegionScope current(model);
        current.select(r);
        CalRegionIntensities(model);
        return region;
    }

    // Sets both ends of the tie. The reference names a single dependant, so the last call wins:
    // once 5, 8 and 9 are tied to 3, Dependant is 9.
    void tieArea(int q, int ref) {
        model.Constraints[q].Area.Linked = True;
        model.Constraints[q].Area.RefPeak = static_cast<std::int16_t>(ref);
        model.Constraints[ref].Area.HasDependants = True;
        model.Constraints[ref].Area.Dependant = static_cast<std::int16_t>(q);
    }

    // The log is emptied just before the removal, so tests can compare it by index or as a whole
    // without the calls made while fitting.
    void remove(int r, int p) {
        model.CurRegion = static_cast<std::int16_t>(r);
        model.CurPeak = static_cast<std::int16_t>(p);
        f.display.clear();
        RemovePeak(model);
    }
};

// List entry i of region 2 belongs to button 20 + i. Taking slot 4 from {4, 7, 2} moves 7 and 2
// down one place, which leaves button 22 without a peak.
TEST_F(Removal, ClosesTheGapInTheListAndTheButtons) {
    Region& region = fitted(2, {4, 7, 2});
    remove(2, 4);
    EXPECT_EQ(region.NPeaks, 2);
    EXPECT_EQ(region.PeakIndex[0], 7);
    EXPECT_EQ(region.PeakIndex[1], 2);
    EXPECT_EQ(region.PeakIndex[2], 2);  // the entry that falls out keeps its old value
    EXPECT_EQ(model.Peaks[4].InUse, False);
    EXPECT_EQ(f.display.calls,
              (std::vector<std::string>{"pp(20).caption=7", "pp(21).caption=2", "pp(22).enabled=0", "pp(22).caption=",
                                        "hide PeakForm", "chi(2)=" + f.display.chi[2], "SumCS=" + f.display.sumCS,
                                        "PlotSpectrum", "PlotFit"}));

    remove(2, 2);  // the last of the list: nothing shifts, its own button is blanked
    EXPECT_EQ(region.NPeaks, 1);
    EXPECT_EQ(f.display.calls[0], "pp(21).enabled=0");
    EXPECT_EQ(f.display.calls[1], "pp(21).caption=");
}

TEST_F(Removal, TotalTakesOutTheOldChiSquareAndAddsTheNew) {
    Region& region = fitted(0, {1, 5});
    // 50 is deliberately not the sum of the regions: a total summed afresh would lose it, while
    // one adjusted by the difference keeps it.
    model.SumChi2 = 50;
    const float before = region.Chi2;
    remove(0, 5);
    EXPECT_NE(region.Chi2, before);
    EXPECT_FLOAT_EQ(model.SumChi2, static_cast<float>(static_cast<float>(50 - before) + static_cast<double>(region.Chi2)));
    EXPECT_EQ(f.display.sumCS.front(), '5');  // the plain form
}

TEST_F(Removal, TiesAreUndoneOnBothSides) {
    fitted(0, {1, 5, 8});
    fitted(3, {3, 6, 9});
    // 5 and 8 and the removed 9 follow 3 in their area; 1 and 6 follow the removed 9 in position
    tieArea(5, 3);
    tieArea(8, 3);
    tieArea(9, 3);
    model.Constraints[3].Area.Dependant = 9;
    for (int q : {1, 6}) {
        model.Constraints[q].Position.Linked = True;
        model.Constraints[q].Position.RefPeak = 9;
    }
    model.Constraints[9].Position.HasDependants = False;  // a stale flag does not save the ties
    const float position1 = model.Peaks[1].Position;
    for (auto* block : {&model.Constraints[9].Position, &model.Constraints[9].GL}) {
        block->RangeOn = True;
        block->Low = 1;
        block->High = 2;
    }

    remove(3, 9);

    EXPECT_EQ(model.Constraints[9].Area.Linked, False);
    // 5 and 8 still follow 3, so the flag stays set, but Dependant has to leave the freed slot 9
    // and becomes 8.
    EXPECT_EQ(model.Constraints[3].Area.HasDependants, True);
    EXPECT_EQ(model.Constraints[3].Area.Dependant, 8);
    // The followers are recognized by their own Linked and RefPeak. Releasing them clears Linked
    // alone: the position is not recalculated and RefPeak still reads 9, so RefPeak counts only
    // while Linked is set.
    for (int q : {1, 6}) EXPECT_EQ(model.Constraints[q].Position.Linked, False) << q;
    EXPECT_EQ(model.Peaks[1].Position, position1);
    EXPECT_EQ(model.Constraints[1].Position.RefPeak, 9);
    EXPECT_EQ(model.Constraints[9].Position.RangeOn, False);
    EXPECT_EQ(model.Constraints[9].GL.RangeOn, False);
    EXPECT_EQ(model.Constraints[9].GL.Low, 1.0f);
    EXPECT_EQ(model.Constraints[9].GL.High, 2.0f);

    // the last peak tied to 3 gone: 3 has no dependants left
    model.Constraints[5].Area.Linked = False;
    // 5 was released by hand, which makes 8 the last follower. It lies in region 0 and its
    // reference in region 3, so the flag depends on ties across regions.
    remove(0, 8);
    EXPECT_EQ(model.Constraints[3].Area.HasDependants, False);
}

TEST_F(Removal, DamagedTiesAndListsAreHandledSoundly) {
    Region& region = fitted(1, {2, 4});
    // a slot in use, owned by the region, but missing from its list
    model.Peaks[6] = model.Peaks[2];
    model.Constraints[6].FWHM = {True, 300, False, 0, 0, 1, True, 0, 1};  // a reference beyond the slots
    // The slot is freed although the list {2, 4} does not hold it, so neither the count nor the
    // entries may shift, and the reference 300 must not be used as an index.
    remove(1, 6);
    EXPECT_EQ(model.Peaks[6].InUse, False);
    EXPECT_EQ(model.Constraints[6].FWHM.Linked, False);
    EXPECT_EQ(region.NPeaks, 2);
    EXPECT_EQ(region.PeakIndex[0], 2);
    EXPECT_EQ(region.PeakIndex[1], 4);
    EXPECT_TRUE(std::none_of(f.display.calls.begin(), f.display.calls.end(),
                             [](const std::string& c) { return c.rfind("pp(", 0) == 0; }));
}

TEST_F(Removal, ClearingARegionRemovesItsPeaksInSlotOrder) {
    Region& region = fitted(4, {9, 3, 6});
    fitted(0, {1});
    model.CurRegion = 4;
    f.display.clear();
    ClearRegionParameters(model);
    // Slot order removes 3, 6, 9 and ends on 9; following the list {9, 3, 6} would have ended on
    // 6.
    EXPECT_EQ(model.CurPeak, 9);
    EXPECT_EQ(region.NPeaks, 0);
    EXPECT_EQ(region.HasBackground, False);
    EXPECT_EQ(region.Shift, 0.0f);
    EXPECT_EQ(region.Chi2, 0.0f);
    EXPECT_EQ(region.Caption, std::string(20, ' '));
    EXPECT_EQ(region.HasData, True);
    EXPECT_EQ(region.NFit, 3);  // the window stays; only the flag says it no longer counts
    for (int p : {3, 6, 9}) EXPECT_EQ(model.Peaks[p].InUse, False);
    // each removal redraws; then the box, the raw data and the rebuilt total
    EXPECT_EQ(std::count(f.display.calls.begin(), f.display.calls.end(), "PlotFit"), 3);
    const auto box = std::find(f.display.calls.begin(), f.display.calls.end(), "chi(4)= 0");
    ASSERT_NE(box, f.display.calls.end());
    EXPECT_EQ(*(box + 1), "PlotSpectrum");
    EXPECT_EQ(f.display.calls.back(), "SumCS=" + f.display.sumCS);
    // Region 0 is the only one left with peaks, so the rebuilt total must equal its Chi2 exactly,
    // with nothing left over from region 4.
    EXPECT_FLOAT_EQ(model.SumChi2, model.Regions[0].Chi2);

    // a region without peaks still resets and rebuilds
    region.HasBackground = True;
    region.Shift = 1;
    f.display.clear();
    ClearRegionParameters(model);
    EXPECT_EQ(region.HasBackground, False);
    // With no peaks there are no removal calls, so the chi-square box comes first in the log.
    EXPECT_EQ(f.display.calls.front(), "chi(4)= 0");
}

TEST_F(Removal, RemovingARegionWithDependantsElsewhere) {
    fitted(0, {1, 2});
    Region& region = fitted(5, {7});
    tieArea(2, 7);
    // A value that the tie would not produce by itself, so the check below shows that releasing
    // the tie leaves the area alone.
    model.Peaks[2].Area = 55;
    model.CurRegion = 5;
    f.display.clear();
    RemoveRegion(model);
    EXPECT_EQ(region.HasData, False);
    EXPECT_EQ(region.X[1], 286.0f);  // the raw points stay
    EXPECT_EQ(model.Constraints[2].Area.Linked, False);
    EXPECT_EQ(model.Peaks[2].Area, 55.0f);
    // Only the last seven calls are compared; those from removing the peak come earlier. The title
    // counts regions from 1, so index 5 reads "Region 6".
    const std::vector<std::string> tail(f.display.calls.end() - 7, f.display.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"hide PeakForm", "hide BGForm", "hide CntForm", "show SpecForm",
                                              "clear plot", "SpecForm.title=Region 6", "yield"}));
}

}  // namespace
