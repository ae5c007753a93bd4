#include "forms/regionforms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

using Calls = std::vector<std::string>;

constexpr int CaptionBox = static_cast<int>(RegionDialog::RCaptionForm);
constexpr int ShiftBox = static_cast<int>(RegionDialog::RegionShiftForm);

class RegionDialogs : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    // Region 1 with data, region 2 with data and a background; region 1 current.
    void SetUp() override {
        for (int r : {1, 2}) PutSpectrum(model, r, 60, 295, 0.25, [](double x) { return 1000 + 20 * (x - 280); });
        ASSERT_TRUE(PutLinearBackground(model, 2, 282, 293));
        model.CurRegion = 1;
        f.display.clear();
    }
};

TEST_F(RegionDialogs, CaptionShownWholeAndStoredCutOrPaddedToTwentyCharacters) {
    struct Case {
        const char* name;
        std::string typed, stored;
    };
    const Case cases[] = {
        {"short, padded", "C 1s", "C 1s                "},
        {"25 characters, cut", "Carbon 1s after etching!!", "Carbon 1s after etchi"},
        {"empty", "", std::string(20, ' ')},
        {"Latin-1, one byte each", std::string(25, '\xE9'), std::string(20, '\xE9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegionCaptionCommand(model);
        f.display.regionDialogBox[CaptionBox] = c.typed;
        RCaptioOKClick(model);
        EXPECT_EQ(model.Regions[1].Caption, c.stored.substr(0, 20));
        EXPECT_EQ(model.Regions[1].Caption.size(), 20u);
        // reopened, the box shows the 20 stored characters, trailing blanks included
        f.display.clear();
        RegionCaptionCommand(model);
        EXPECT_EQ(f.display.calls, (Calls{"RCaptionForm.Text=" + c.stored.substr(0, 20), "show RCaptionForm.Text"}));
    }
}

// OK hides the dialog, then draws the region again as it stands: the fit too with a background.
TEST_F(RegionDialogs, CaptionOKRedrawsTheRegion) {
    RegionCaptionCommand(model);
    f.display.clear();
    RCaptioOKClick(model);
    EXPECT_EQ(f.display.calls, (Calls{"read RCaptionForm.Text", "hide RCaptionForm.Text", "PlotSpectrum"}));

    model.CurRegion = 2;
    RegionCaptionCommand(model);
    f.display.clear();
    RCaptioOKClick(model);
    EXPECT_EQ(f.display.calls,
              (Calls{"read RCaptionForm.Text", "hide RCaptionForm.Text", "PlotSpectrum", "PlotFit"}));

    // an empty region is not drawn
    model.CurRegion = 5;
    RegionCaptionCommand(model);
    f.display.regionDialogBox[CaptionBox] = "nothing yet";
    f.display.clear();
    RCaptioOKClick(model);
    EXPECT_EQ(f.display.calls, (Calls{"read RCaptionForm.Text", "hide RCaptionForm.Text"}));
    EXPECT_EQ(model.Regions[5].Caption, "nothing yet         ");
}

// Neither dialog is locked by long work: another region can be made current while it is open.
// Its button acts on the region it was opened for, and draws only when that one is shown.
TEST_F(RegionDialogs, EachActsOnTheRegionItWasOpenedFor) {
    RegionCaptionCommand(model);
    RegionShiftCommand(model);
    model.CurRegion = 2;
    f.display.regionDialogBox[CaptionBox] = "Fe 2p";
    f.display.regionDialogBox[ShiftBox] = "-1.5";
    f.display.clear();
    RCaptioOKClick(model);
    RegionShiftAcceptClick(model);
    EXPECT_EQ(model.Regions[1].Caption, "Fe 2p               ");
    EXPECT_EQ(model.Regions[1].Shift, -1.5f);
    EXPECT_EQ(model.Regions[2].Caption, std::string(20, ' '));
    EXPECT_EQ(model.Regions[2].Shift, 0.0f);
    EXPECT_EQ(f.display.calls, (Calls{"read RCaptionForm.Text", "hide RCaptionForm.Text",
                                      "read RegionShiftForm.ShiftText", "hide RegionShiftForm.ShiftText"}));

    // opened again, each follows the region current then
    RegionCaptionCommand(model);
    RegionShiftCommand(model);
    f.display.regionDialogBox[CaptionBox] = "Fe 2p again";
    f.display.regionDialogBox[ShiftBox] = "2";
    RCaptioOKClick(model);
    RegionShiftAcceptClick(model);
    EXPECT_EQ(model.Regions[2].Caption, "Fe 2p again         ");
    EXPECT_EQ(model.Regions[2].Shift, 2.0f);
    EXPECT_EQ(model.Regions[1].Shift, -1.5f);
}

// The shift is shown in the shortest text that reads back as the stored float, and a typed
// number is read by its leading part; Accept recomputes and draws nothing.
TEST_F(RegionDialogs, ShiftReadByItsLeadingNumberAndShownShortest) {
    struct Case {
        const char* typed;
        float stored;
        const char* shown;
    };
    const Case cases[] = {
        {"0.35 eV", 0.35f, "0.35"},
        {"  -1.23456789", -1.2345679f, "-1.2345679"},
        {"0.1", 0.1f, "0.1"},
        {"eV", 0, "0"},
        {"1.5E-05", 1.5e-5f, "0.000015"},
        {"2.5E+20 eV", 2.5e20f, "2.5E+20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RegionShiftCommand(model);
        f.display.regionDialogBox[ShiftBox] = c.typed;
        f.display.clear();
        RegionShiftAcceptClick(model);
        EXPECT_EQ(model.Regions[1].Shift, c.stored);
        EXPECT_EQ(f.display.calls, (Calls{"read RegionShiftForm.ShiftText", "hide RegionShiftForm.ShiftText"}));
        f.display.clear();
        RegionShiftCommand(model);
        EXPECT_EQ(f.display.calls,
                  (Calls{"show RegionShiftForm.ShiftText", std::string("RegionShiftForm.ShiftText=") + c.shown}));
    }
}

// A shift beyond a float is not taken: the stored one is shown again, the dialog stays.
TEST_F(RegionDialogs, ShiftBeyondAFloatIsRefused) {
    model.Regions[1].Shift = 0.25f;
    RegionShiftCommand(model);
    f.display.regionDialogBox[ShiftBox] = "1E39";
    f.display.clear();
    RegionShiftAcceptClick(model);
    EXPECT_EQ(model.Regions[1].Shift, 0.25f);
    EXPECT_EQ(f.display.calls, (Calls{"read RegionShiftForm.ShiftText", "RegionShiftForm.ShiftText=0.25", "beep"}));
}

}  // namespace
