/*
 * Checks the state the model has at start-up, what a data reset clears and what it leaves, and how
 * arrays are allocated. A reset mostly switches off flags: freed peaks and emptied regions keep
 * names, curves, points and lists, so readers have to test InUse or HasData before using them. The
 * tests fill the model with values unlike the defaults, call the reset and compare field by field.
 */
#include "model/xps.h"

#include <gtest/gtest.h>

#include "recording_display.h"

using namespace corvane;

namespace {

class Reset : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;
};

TEST_F(Reset, StartUpLeavesEverySlotFreeWithItsResetValues) {
    for (const Peak& peak : model.Peaks) {
        EXPECT_EQ(peak.InUse, False);
        EXPECT_EQ(peak.Area, 100.0f);
        EXPECT_EQ(peak.Height, 100.0f);
        EXPECT_EQ(peak.FWHM, 1.0f);
        EXPECT_EQ(peak.GL, 80);
        EXPECT_EQ(peak.GLFixed, 1);
        EXPECT_EQ(peak.PositionFixed + peak.AreaFixed + peak.FWHMFixed, 0);
    }
    EXPECT_EQ(model.FileName, "default.opa");
    EXPECT_EQ(model.CurRegion, 0);
    // Exact comparison with a double literal holds only if this table stores doubles; a float
    // entry would differ from 0.955999.
    EXPECT_EQ(model.GLFWHMRatio[48], 0.955999);
    EXPECT_EQ(model.GLProductArea[100], 3.061635f);
}

TEST_F(Reset, FreesTiedRangeLimitedPeaksButKeepsTheirLimits) {
    Peak& peak = model.Peaks[12];
    peak = Peak{};
    peak.InUse = True;
    peak.PeakType = 2;
    peak.Position = 284.6f;
    peak.PeakName = "C 1s                ";
    peak.RegionIndex = 3;
    peak.TS = 0.3f;
    peak.TL = 5;
    AllocatePeakCurve(model, 12, 4);
    ParamConstraint& pos = model.Constraints[12].Position;
    // Every field gets a value other than its reset value, so a field the reset misses shows up
    // below.
    pos = {True, 7, True, 9, 2, 1.5f, True, 280, 290};
    model.Constraints[12].GL.RangeOn = True;
    model.SumChi2 = 3;
    model.TotalPeaks = 4;
    model.KeepAreas = True;
    model.DataDescription = "kept";
    model.PeakBackups[12].Position = 99;

    ResetData(model);

    EXPECT_EQ(peak.InUse, False);
    EXPECT_EQ(peak.PeakType, 0);
    EXPECT_EQ(peak.Position, 0.0f);
    EXPECT_EQ(peak.PeakName, "C 1s                ");
    EXPECT_EQ(peak.RegionIndex, 3);
    EXPECT_EQ(peak.TS, 0.3f);
    EXPECT_EQ(peak.TL, 5.0f);
    // Room for 4 points gives 5 elements, and the reset does not release them.
    EXPECT_EQ(peak.Curve.size(), 5u);
    EXPECT_EQ(pos.Linked, False);
    EXPECT_EQ(pos.RefPeak, 0);
    EXPECT_EQ(pos.HasDependants, False);
    EXPECT_EQ(pos.Dependant, 0);
    EXPECT_EQ(pos.ArgType, 0);
    EXPECT_EQ(pos.Arg, 0.0f);
    EXPECT_EQ(pos.RangeOn, False);
    EXPECT_EQ(pos.Low, 280.0f);
    EXPECT_EQ(pos.High, 290.0f);
    EXPECT_EQ(model.Constraints[12].GL.RangeOn, False);
    EXPECT_EQ(model.SumChi2, 0.0f);
    EXPECT_EQ(model.TotalPeaks, 0);
    EXPECT_EQ(model.KeepAreas, True);
    EXPECT_EQ(model.DataDescription, "kept");
    // Backups are outside the reset, so a copy taken earlier survives it.
    EXPECT_EQ(model.PeakBackups[12].Position, 99.0f);
}

TEST_F(Reset, RegionsKeepTheirDataButCountAsEmpty) {
    Region& region = model.Regions[4];
    AllocateRegionArrays(model, 4, 3);
    region.HasData = region.HasBackground = True;
    region.Shift = 0.4f;
    region.Caption = "Fe 2p               ";
    region.NPoints = 3;
    region.X[1] = 710;
    region.NPeaks = 2;
    region.PeakIndex[1] = 8;
    region.Chi2 = 1.5f;

    ResetData(model);

    EXPECT_EQ(region.HasData, False);
    EXPECT_EQ(region.HasBackground, False);
    EXPECT_EQ(region.Shift, 0.0f);
    EXPECT_EQ(region.Caption, "Fe 2p               ");
    EXPECT_EQ(region.X[1], 710.0f);
    // The count and the list still name peaks although the reset frees all slots, so they mean
    // nothing while HasData is False.
    EXPECT_EQ(region.NPeaks, 2);
    EXPECT_EQ(region.PeakIndex[1], 8);
    EXPECT_EQ(region.Chi2, 1.5f);
}

TEST_F(Reset, DisablesAllPeakButtonsAndOnlyThem) {
    ResetData(model);
    // Nothing clears the log first, so the fixture must hand it over empty. The assertion also
    // stops the test before front() and back() could touch an empty list.
    ASSERT_EQ(f.display.calls.size(), static_cast<std::size_t>(PeakButtonCount));
    EXPECT_EQ(f.display.calls.front(), "pp(0).enabled=0");
    EXPECT_EQ(f.display.calls.back(), "pp(99).enabled=0");
}

TEST_F(Reset, AllocationGivesFreshZeroedArraysAndBackupsAreCopies) {
    // One call sizes both the peak's curve and its backup: 6 points, 7 elements each.
    AllocatePeakCurve(model, 50, 6);
    EXPECT_EQ(model.Peaks[50].Curve, FloatArray(7, 0.0f));
    EXPECT_EQ(model.PeakBackups[50].Curve, FloatArray(7, 0.0f));

    model.Peaks[50].Curve[3] = 5;
    model.PeakBackups[50] = model.Peaks[50];
    model.Peaks[50].Curve[3] = 9;
    // The assignment copied the elements, so changing 5 to 9 in the peak leaves 5 in the backup. A
    // shared array would read 9 here.
    EXPECT_EQ(model.PeakBackups[50].Curve[3], 5.0f);

    AllocateRegionArrays(model, 9, 2);
    const Region& region = model.Regions[9];
    for (const FloatArray* a : {&region.X, &region.Y, &region.FitX, &region.FitY, &region.BGLine, &region.BGCurve,
                                &region.Envelope, &region.Residual}) {
        EXPECT_EQ(*a, FloatArray(3, 0.0f));
    }
}

}  // namespace
