/*
 * Drives the main window's handlers against a recording display and checks the order of the calls
 * they make as well as the state they leave. Region selection, refresh and the two busy states
 * work on a bare model. Start-up runs in a temporary working directory, because it looks for
 * "default.opa" by relative name. The file commands receive their file name from a scripted
 * chooser, in which an empty answer stands for Cancel. The expected call lists are mostly exact,
 * so an added, dropped or reordered display call in a handler fails here even when the final state
 * is right.
 */
#include "forms/xpsform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "../files/file_fixture.h"
#include "files/datafile.h"
#include "files/optionsfile.h"
#include "forms/busy.h"
#include "model/display.h"
#include "model/numtext.h"
#include "model/redraw.h"
#include "recording_display.h"
#include "scripted_chooser.h"

using namespace corvane;

namespace {

// The display inside the fixture logs calls from its construction on, so a test that needs an
// exact list either acts first or clears the log before the step it checks.
class MainWindow : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    // Marks the region as having data and a background, then appends the given peak slots after
    // those already there. A second call for the same region therefore extends its list instead of
    // replacing it.
    void peaks(int r, std::initializer_list<int> slots) {
        Region& region = model.Regions[r];
        region.HasData = region.HasBackground = True;
        for (int p : slots) region.PeakIndex[region.NPeaks++] = static_cast<std::int16_t>(p);
    }
};

// Buttons are numbered region * 10 + place in the region's list, not by peak slot: slots 3 and 8
// of region 0 are buttons 0 and 1, and slot 1 of region 4 is button 40.
TEST_F(MainWindow, SelectingARegionMovesThePeakButtonsAndTheColours) {
    peaks(0, {3, 8});
    peaks(4, {1});
    model.Regions[6].HasData = True;  // data, no background
    SelectRegion(model, 4);
    EXPECT_EQ(model.CurRegion, 4);
    // Region 0 is current at the start, so its two buttons must go off before the one of region 4
    // comes on.
    EXPECT_EQ(f.display.calls.front(), "pp(0).enabled=0");
    EXPECT_EQ(f.display.calls[1], "pp(1).enabled=0");
    EXPECT_EQ(f.display.calls.back(), "pp(40).enabled=1");
    // The current colour wins over the data colour for region 4. Region 0 falls back to the data
    // colour once it is left, and region 6 gets it without a background.
    const RegionColour expected[] = {RegionColour::HasData,    RegionColour::ButtonFace, RegionColour::ButtonFace,
                                     RegionColour::ButtonFace, RegionColour::Current,    RegionColour::ButtonFace,
                                     RegionColour::HasData,    RegionColour::ButtonFace, RegionColour::ButtonFace,
                                     RegionColour::ButtonFace};
    for (int r = 0; r < RegionCount; ++r) EXPECT_EQ(f.display.regionColour[r], expected[r]) << r;

    // an empty region: yellow, and no peak button enabled
    f.display.clear();
    SelectRegion(model, 9);
    // Leaving region 4 still disables its single button, although the new region has none to
    // enable.
    EXPECT_EQ(f.display.calls.front(), "pp(40).enabled=0");
    EXPECT_EQ(f.display.regionColour[9], RegionColour::Current);
    EXPECT_EQ(f.display.regionColour[4], RegionColour::HasData);
    for (const std::string& c : f.display.calls) EXPECT_EQ(c.find("enabled=1"), std::string::npos) << c;

    // Valid regions are 0 to 9, so 10 is the first index past the end.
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
    // The call just before the first hide is the last one of the selection, which shows that
    // selecting is complete before any dialog is touched.
    EXPECT_EQ(*(hide - 1), "pp(30).enabled=1");
    // Comparing through to the end of the log also proves that nothing follows the yield. The
    // title counts from one, so index 3 reads "Region 4".
    EXPECT_EQ(std::vector<std::string>(hide, calls.end()),
              (std::vector<std::string>{"hide PeakForm", "hide BGForm", "hide CntForm", "show SpecForm", "clear plot",
                                        "SpecForm.title=Region 4", "PlotSpectrum", "PlotFit", "yield"}));
    EXPECT_EQ(model.CurRegion, 3);
}

TEST_F(MainWindow, RefreshAfterAFileIsRead) {
    // Slot 0 is a real peak, so button 21 must be captioned "0" rather than left blank.
    peaks(2, {5, 0});
    model.Regions[2].Chi2 = 1.25f;
    peaks(3, {7});
    model.Regions[3].Chi2 = 4;
    model.Regions[5].HasData = True;  // data only: "0" and no buttons
    // A peak count without data must not be trusted: the region gets no chi text and keeps the
    // plain button colour.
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
    // Region 3 gets its caption and chi value, but its button stays disabled because only the
    // current region's peaks can be clicked.
    EXPECT_FALSE(f.display.peakEnabled[30]);
    EXPECT_EQ(f.display.regionColour[2], RegionColour::Current);
    EXPECT_EQ(f.display.regionColour[5], RegionColour::HasData);
    EXPECT_EQ(f.display.regionColour[8], RegionColour::ButtonFace);
}

TEST_F(MainWindow, FittingLocksShowsAndYieldsInThatOrder) {
    // The flag is set before both calls because each has to clear it: a stop left over from an
    // earlier fit would otherwise end the next one.
    model.Run.StopFitting = True;
    BeginFitting(model);
    EXPECT_EQ(model.Run.StopFitting, False);
    // The yield comes last, after the windows are disabled, so events handled during it find them
    // already locked.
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
        // The scopes unwind in reverse order, so the inner busy state ends before the fitting
        // state. The fitting start takes calls 0 to 6, which puts the hourglass at 7; the arrow
        // follows at 13 and the fitting end begins at 19.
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

// Start-up in a working directory of its own, which may hold a "default.opa".
class StartUp : public ::testing::Test {
protected:
    filetest::TempFolder folder;
    // Initialised before the constructor body changes directory, so it holds the directory to
    // return to. The destructor body goes back there before the folder member is destroyed.
    std::filesystem::path was = std::filesystem::current_path();
    RecordingDisplay display;
    Model model{display};

    StartUp() { std::filesystem::current_path(folder.file("")); }
    ~StartUp() override { std::filesystem::current_path(was); }

    // What start-up did after the reset of the peak buttons.
    std::vector<std::string> afterReset() const {
        const auto& calls = display.calls;
        // The search runs backwards for the last button's reset, and base() of a reverse iterator
        // points one past the element found, so the result starts with the call after it. Without
        // a match the whole log is returned.
        const auto last = std::find(calls.rbegin(), calls.rend(), "pp(99).enabled=0");
        return {last.base(), calls.end()};
    }
};

TEST_F(StartUp, AMissingOptionsFileIsReadAsAnEmptyOne) {
    // A value other than the default tells "left alone" apart from "reset to defaults".
    model.Options.SearchTrials = 5;  // whatever was there: a missing file changes nothing
    InitialiseProgram(model);
    EXPECT_EQ(afterReset(), (std::vector<std::string>{"fill lists", "hide OptForm", "show SpecForm"}));
    EXPECT_TRUE(display.messages.empty());
    // The name is set even though no such file exists.
    EXPECT_EQ(model.FileName, "default.opa");
    EXPECT_EQ(model.Options.SearchTrials, 5);
    EXPECT_EQ(model.CurRegion, 0);
}

TEST_F(StartUp, AnOptionsFileThatCannotBeReadSaysSoOnceAndStartUpGoesOn) {
    const struct {
        const char* what;
        void (*make)();
    } cases[] = {
        {"cut short", [] { filetest::WriteBytes("default.opa", std::string(203, '\0')); }},
        {"empty", [] { filetest::WriteBytes("default.opa", ""); }},
        {"a folder", [] { std::filesystem::create_directory("default.opa"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves a file or a folder under this name; remove_all handles both and
        // accepts that nothing is there in the first round.
        std::filesystem::remove_all("default.opa");
        c.make();
        display.clear();
        display.messages.clear();
        InitialiseProgram(model);
        EXPECT_EQ(display.messages, std::vector<std::string>{"Error in reading file"});
        EXPECT_EQ(afterReset(),
                  (std::vector<std::string>{"fill lists", "message Error in reading file", "hide OptForm", "show SpecForm"}));
        // Comparing whole file images covers every stored option at once: a failed read must leave
        // no partly read values behind.
        EXPECT_EQ(OptionsFileImage(model.Options), OptionsFileImage(FitOptions{}));
    }
}

TEST_F(StartUp, AGoodOptionsFileIsReadShownAndHiddenAgain) {
    FitOptions o;
    o.SearchTrials = 77;
    o.Tolerance = 0.001f;
    o.FWHMSearch[2] = {True, 0.4f, 0.1f};
    o.UseGLSum = True;
    filetest::WriteBytes("default.opa", OptionsFileImage(o));
    InitialiseProgram(model);
    EXPECT_TRUE(display.messages.empty());
    // The dialog is filled only after a successful read; the missing and unreadable cases lack
    // this call.
    EXPECT_EQ(afterReset(), (std::vector<std::string>{"fill lists", "ShowOptions", "hide OptForm", "show SpecForm"}));
    EXPECT_EQ(OptionsFileImage(model.Options), OptionsFileImage(o));
    EXPECT_EQ(model.FileName, "default.opa");
}

// The main window's file commands, with the shared dialog answered by the test.
class MainCommands : public MainWindow {
protected:
    filetest::TempFolder folder;
    // The base fixture is constructed first, so the model already exists when the chooser is bound
    // to it.
    ScriptedChooser files{model};
};

TEST_F(MainCommands, ACancelledOpenChangesNothing) {
    filetest::BuildWorkingState(model);
    // The state is captured as one image, so a change to any part it covers shows up in the
    // comparison after the cancel.
    const std::string before = filetest::StateImage(model);
    f.display.clear();
    OpenClick(model, files.chooser());
    EXPECT_TRUE(f.display.calls.empty());
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].kind, FileRequest::Open);
    EXPECT_STREQ(files.asked[0].title, "Open file");
    EXPECT_STREQ(files.asked[0].filter, "Data Files (*.xps) |*.xps|");
    EXPECT_TRUE(model.FileName.empty());
    EXPECT_EQ(filetest::StateImage(model), before);
}

TEST_F(MainCommands, OpenReplacesTheWorkingStateOrRefusesTheFileWhole) {
    // The file comes from a second, independent model, so the state found after opening can only
    // have come from the file.
    ModelFixture saved;
    filetest::BuildWorkingState(saved.model);
    saved.model.FileName = folder.file("state.xps");
    saved.display.description = "a state";
    ASSERT_TRUE(SaveDataFile(saved.model));
    filetest::WriteBytes(folder.file("cut.xps"), filetest::ReadBytes(folder.file("state.xps")).substr(0, 400));

    model.Options.UseGLSum = True;  // the saved state's line shape: the recomputed values are the saved ones
    files.answer = folder.file("state.xps");
    OpenClick(model, files.chooser());
    EXPECT_TRUE(f.display.messages.empty());
    EXPECT_EQ(filetest::StateImage(model), filetest::StateImage(saved.model));
    EXPECT_EQ(f.display.description, "a state");
    EXPECT_EQ(f.display.sumCS, numtext::PlainText(saved.model.SumChi2));
    EXPECT_EQ(f.display.calls.back(), "yield");  // the file's current region redrawn

    // The refused file is opened on top of a loaded state, so a partial read would have something
    // to damage.
    const std::string opened = filetest::StateImage(model);
    files.answer = folder.file("cut.xps");
    OpenClick(model, files.chooser());
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in reading file"});
    EXPECT_EQ(filetest::StateImage(model), opened);
}

TEST_F(MainCommands, SaveSaysFileSavedOnlyWhenTheFileWasWritten) {
    filetest::BuildWorkingState(model);
    f.display.description = "saved";
    files.answer = folder.file("out.xps");
    SaveClick(model, files.chooser());
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].kind, FileRequest::Save);
    // Saving uses the same title as opening; the kind and the extension tell the two requests
    // apart.
    EXPECT_STREQ(files.asked[0].title, "Open file");
    EXPECT_STREQ(files.asked[0].filter, "Data Files (*.xps) |*.xps|");
    EXPECT_STREQ(files.asked[0].extension, "xps");
    // With no cancel text in the request, a cancelled save stays silent, as the last part of this
    // test checks.
    EXPECT_EQ(files.asked[0].cancelled, nullptr);
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"File saved"});
    EXPECT_EQ(filetest::ReadBytes(files.answer), DataFileImage(model, "saved"));

    f.display.messages.clear();
    // The parent folder does not exist, so the file cannot be created.
    files.answer = folder.file("no such folder/out.xps");
    SaveClick(model, files.chooser());
    EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});

    f.display.messages.clear();
    files.answer.clear();
    SaveClick(model, files.chooser());
    EXPECT_TRUE(f.display.messages.empty());
    // Neither the failed nor the cancelled save leaves a file behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.xps"});
}

TEST_F(MainCommands, OptionsShowsTheOptionsDialog) {
    model.Options.NewtonTrials = 33;
    OptionsClick(model);
    EXPECT_EQ(f.display.optText[static_cast<int>(OptField::NewtonTrial)][0], "33");
    EXPECT_EQ(f.display.calls.back(), "show OptForm");
}

// "Optimise All" locks and unlocks the windows even when no region can be fitted, and changes
// no peak then.
TEST_F(MainCommands, OptimiseAllRunsInsideTheFittingBusyState) {
    model.Options.SearchTrials = 3;
    // The peak is in use but listed in no region, so its position must come through unchanged.
    model.Peaks[4].InUse = True;
    model.Peaks[4].Position = 285;
    model.Regions[1].HasData = True;  // no background: skipped
    OptimiseAllRegionsClick(model);
    const auto& calls = f.display.calls;
    // The peak dialog is hidden after the seven calls that begin fitting, whereas the
    // single-region command hides it before them.
    const std::vector<std::string> start(calls.begin(), calls.begin() + 8);
    EXPECT_EQ(start, (std::vector<std::string>{"show FittingForm", "disable SpecForm", "disable XPSForm",
                                               "disable PeakForm", "disable CntForm", "disable BGForm", "yield",
                                               "hide PeakForm"}));
    EXPECT_EQ(calls.back(), "enable BGForm");
    EXPECT_EQ(model.Peaks[4].Position, 285.0f);
    EXPECT_EQ(model.Run.StopFitting, False);
}

}  // namespace
