#include "forms/xpsform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "forms/busy.h"
#include "model/redraw.h"
#include "recording_display.h"

using namespace corvane;

namespace {

class MainWindow : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    void peaks(int r, std::initializer_list<int> slots) {
        Region& region = model.Regions[r];
        region.HasData = region.HasBackground = True;
        for (int p : slots) region.PeakIndex[region.NPeaks++] = static_cast<std::int16_t>(p);
    }
};

TEST_F(MainWindow, SelectingARegionMovesThePeakButtonsAndTheColours) {
    peaks(0, {3, 8});
    peaks(4, {1});
    model.Regions[6].HasData = True;  // data, no background
    SelectRegion(model, 4);
    EXPECT_EQ(model.CurRegion, 4);
    EXPECT_EQ(f.display.calls.front(), "pp(0).enabled=0");
    EXPECT_EQ(f.display.calls[1], "pp(1).enabled=0");
    EXPECT_EQ(f.display.calls.back(), "pp(40).enabled=1");
    const RegionColour expected[] = {RegionColour::HasData,    RegionColour::ButtonFace, RegionColour::ButtonFace,
                                     RegionColour::ButtonFace, RegionColour::Current,    RegionColour::ButtonFace,
                                     RegionColour::HasData,    RegionColour::ButtonFace, RegionColour::ButtonFace,
                                     RegionColour::ButtonFace};
    for (int r = 0; r < RegionCount; ++r) EXPECT_EQ(f.display.regionColour[r], expected[r]) << r;

    // an empty region: yellow, and no peak button enabled
    f.display.clear();
    SelectRegion(model, 9);
    EXPECT_EQ(f.display.calls.front(), "pp(40).enabled=0");
    EXPECT_EQ(f.display.regionColour[9], RegionColour::Current);
    EXPECT_EQ(f.display.regionColour[4], RegionColour::HasData);
    for (const std::string& c : f.display.calls) EXPECT_EQ(c.find("enabled=1"), std::string::npos) << c;

    SelectRegion(model, 10);  // not a region: nothing happens
    EXPECT_EQ(model.CurRegion, 9);
}

// A region button: the region made current, its dialogs hidden in order, then the full redraw.
TEST_F(MainWindow, ARegionClickSelectsHidesTheDialogsAndRedraws) {
    peaks(3, {6});
    RegionClick(model, 3);
    const auto& calls = f.display.calls;
    const auto hide = std::find(calls.begin(), calls.end(), "hide PeakForm");
    ASSERT_NE(hide, calls.end());
    EXPECT_EQ(*(hide - 1), "pp(30).enabled=1");
    EXPECT_EQ(std::vector<std::string>(hide, calls.end()),
              (std::vector<std::string>{"hide PeakForm", "hide BGForm", "hide CntForm", "show SpecForm", "clear plot",
                                        "SpecForm.title=Region 4", "PlotSpectrum", "PlotFit", "yield"}));
    EXPECT_EQ(model.CurRegion, 3);
}

TEST_F(MainWindow, RefreshAfterAFileIsRead) {
    peaks(2, {5, 0});
    model.Regions[2].Chi2 = 1.25f;
    peaks(3, {7});
    model.Regions[3].Chi2 = 4;
    model.Regions[5].HasData = True;  // data only: "0" and no buttons
    model.Regions[8].NPeaks = 3;      // no data: left alone
    model.CurRegion = 2;
    RefreshMainWindow(model);
    EXPECT_EQ(f.display.chi[2], "1.25");
    EXPECT_EQ(f.display.chi[3], "4");
    EXPECT_EQ(f.display.chi[5], "0");
    EXPECT_EQ(f.display.chi[8], "");
    EXPECT_EQ(f.display.peakCaption[20], "5");
    EXPECT_EQ(f.display.peakCaption[21], "0");
    EXPECT_EQ(f.display.peakCaption[30], "7");
    EXPECT_TRUE(f.display.peakEnabled[20] && f.display.peakEnabled[21]);
    EXPECT_FALSE(f.display.peakEnabled[30]);
    EXPECT_EQ(f.display.regionColour[2], RegionColour::Current);
    EXPECT_EQ(f.display.regionColour[5], RegionColour::HasData);
    EXPECT_EQ(f.display.regionColour[8], RegionColour::ButtonFace);
}

TEST_F(MainWindow, FittingLocksShowsAndYieldsInThatOrder) {
    model.Run.StopFitting = True;
    BeginFitting(model);
    EXPECT_EQ(model.Run.StopFitting, False);
    EXPECT_EQ(f.display.calls,
              (std::vector<std::string>{"show FittingForm", "disable SpecForm", "disable XPSForm", "disable PeakForm",
                                        "disable CntForm", "disable BGForm", "yield"}));
    f.display.clear();
    model.Run.StopFitting = True;
    EndFitting(model);
    EXPECT_EQ(model.Run.StopFitting, False);
    EXPECT_EQ(f.display.calls, (std::vector<std::string>{"hide FittingForm", "enable SpecForm", "enable XPSForm",
                                                          "enable PeakForm", "enable CntForm", "enable BGForm"}));
}

TEST_F(MainWindow, BusyStatesEndOnEveryPath) {
    try {
        FittingScope fitting(model);
        BusyScope busy(model);
        throw std::runtime_error("work that fails");
    } catch (const std::runtime_error&) {
    }
    const auto& calls = f.display.calls;
    EXPECT_EQ(calls[7], "hourglass");
    EXPECT_EQ(calls[13], "arrow");
    EXPECT_EQ(calls[19], "hide FittingForm");
    EXPECT_EQ(calls.back(), "enable BGForm");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "yield"), 1);  // the Tougaard state never yields
}

}  // namespace
