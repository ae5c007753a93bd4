#include "forms/specform.h"

#include <gtest/gtest.h>

#include "graphics/graph.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "recording_display.h"
#include "recording_surface.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

using Calls = std::vector<std::string>;

TEST(SpecFormMenu, EveryCommandIsFoundByItsNameAndNoOther) {
    std::set<std::string> names;
    for (const MenuCommand& c : SpecFormMenu()) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(names.insert(c.name).second);  // one name, one command
        EXPECT_EQ(FindMenuCommand(c.name), &c);
        EXPECT_NE(c.run, nullptr);
        if (c.file) {
            EXPECT_NE(c.file->title, nullptr);
            EXPECT_NE(c.file->filter, nullptr);
            // A save proposes a name; every save and the loading of region parameters report a cancel.
            const bool save = c.file->kind == FileRequest::Save;
            EXPECT_EQ(save, c.file->extension != nullptr);
            EXPECT_EQ(save || c.name == std::string("LoadRegionParameters"), c.file->cancelled != nullptr);
        }
    }
    EXPECT_EQ(FindMenuCommand("Import_Nothing"), nullptr);
    EXPECT_EQ(FindMenuCommand(""), nullptr);
}

// The menu bar as the user sees it, pull-downs and their items in order.
TEST(SpecFormMenu, HoldsEveryCommandInItsOrder) {
    struct Item {
        const char *menu, *name, *caption;
    };
    const Item expected[] = {
        {"Data", "Import_Kratos", "Import (Kratos)"},
        {"Data", "Import_Leybold", "Import (Leybold)"},
        {"Data", "Import_Phi", "Import (Phi)"},
        {"Data", "Import_VAMAS", "Import (VAMAS)"},
        {"Data", "ImportAsc", "Import (ASCII)"},
        {"Data", "Export", "Export (Spectrum)"},
        {"Data", "ExportPeakParameters", "Export (Peak Parameters)"},
        {"Data", "ExportClip", "Export to clipboard"},
        {"Data", "PrintG", "Print Spectrum"},
        {"Data", "Printwithpeakparameters", "Print with peak parameters"},
        {"", "Background", "Background"},
        {"", "AddPeak", "Add Peak"},
        {"Parameters", "RegionCaption", "Region Caption"},
        {"Parameters", "LoadRegionParameters", "Load Region Parameters"},
        {"Parameters", "SaveRegionParameters", "Save Region Parameters"},
        {"Parameters", "ClearParameters", "Clear Parameters"},
        {"Parameters", "Delete_Region", "Delete Region"},
        {"Parameters", "RegionShift", "Region Shift"},
        {"", "OptimiseRegion", "Optimise Region"},
        {"", "ReDisplay", "ReDisplay"},
    };
    const std::span<const MenuCommand> menu = SpecFormMenu();
    ASSERT_EQ(menu.size(), std::size(expected));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(menu[i].menu ? menu[i].menu->caption : "", expected[i].menu);
        EXPECT_STREQ(menu[i].name, expected[i].name);
        EXPECT_STREQ(menu[i].caption, expected[i].caption);
    }
    EXPECT_STREQ(FindMenuCommand("ClearParameters")->menu->name, "RegionParameters");
}

// Which commands act on an empty region, one with data and one with a background as well; a
// command that does not act does nothing at all, before any dialog.
TEST(SpecFormMenu, EachGuardOnTheRegionsState) {
    struct Case {
        const char* name;
        bool empty, data, background;
    };
    const Case cases[] = {
        {"Import_Kratos", true, true, true},
        {"Import_Leybold", true, true, true},
        {"Import_Phi", true, true, true},
        {"Import_VAMAS", true, true, true},
        {"ImportAsc", true, true, true},
        {"Export", false, true, true},
        {"ExportPeakParameters", false, false, true},
        {"ExportClip", true, true, true},
        {"PrintG", false, true, true},
        {"Printwithpeakparameters", false, true, true},
        {"Background", false, true, true},
        {"AddPeak", false, false, true},
        {"RegionCaption", true, true, true},
        {"LoadRegionParameters", true, true, true},
        {"SaveRegionParameters", false, false, true},
        {"ClearParameters", true, true, true},
        {"Delete_Region", true, true, true},
        {"RegionShift", true, true, true},
        {"OptimiseRegion", false, false, true},
        {"ReDisplay", false, true, true},
    };
    ASSERT_EQ(std::size(cases), SpecFormMenu().size());
    ModelFixture f;
    f.model.CurRegion = 3;
    Region& region = f.model.Regions[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuCommand* command = FindMenuCommand(c.name);
        ASSERT_NE(command, nullptr);
        const auto acts = [&](bool data, bool background) {
            region.HasData = data ? True : False;
            region.HasBackground = background ? True : False;
            return !command->applies || command->applies(f.model);
        };
        EXPECT_EQ(acts(false, false), c.empty);
        EXPECT_EQ(acts(true, false), c.data);
        EXPECT_EQ(acts(true, true), c.background);
    }
}

// Optimise Region acts only on a region with data and a background: the peak dialog hidden,
// then the fit inside its busy state.
TEST(OptimiseRegionCommand, NeedsDataAndABackground) {
    ModelFixture f;
    f.model.CurRegion = 2;
    OptimiseRegionCommand(f.model);
    f.model.Regions[2].HasBackground = True;
    OptimiseRegionCommand(f.model);
    EXPECT_TRUE(f.display.calls.empty());

    f.model.Regions[2].HasData = True;
    f.model.Run.StopFitting = True;
    OptimiseRegionCommand(f.model);
    const Calls& calls = f.display.calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "hide PeakForm");
    EXPECT_EQ(calls[1], "show FittingForm");
    EXPECT_EQ(calls.back(), "enable BGForm");
    EXPECT_EQ(f.model.Run.StopFitting, False);
}

// The plot drawn again as it stands: no showing, retitling or yield.
TEST(ReplotRegion, DrawsWhatTheRegionHoldsAndNothingElse) {
    ModelFixture f;
    f.model.CurRegion = 4;
    ReplotRegion(f.model);
    EXPECT_TRUE(f.display.calls.empty());
    f.model.Regions[4].HasData = True;
    ReplotRegion(f.model);
    EXPECT_EQ(f.display.calls, Calls{"PlotSpectrum"});
    f.display.clear();
    f.model.Regions[4].HasBackground = True;
    ReplotRegion(f.model);
    EXPECT_EQ(f.display.calls, (Calls{"PlotSpectrum", "PlotFit"}));
    f.display.clear();
    f.model.CurRegion = 10;
    ReplotRegion(f.model);
    EXPECT_TRUE(f.display.calls.empty());
}

// "Delete Region" asks first; No leaves the region as it was, Yes empties it.
TEST(DeleteRegionCommand, AsksTheOneQuestionFirst) {
    ModelFixture f;
    f.model.CurRegion = 1;
    Region& region = PutSpectrum(f.model, 1, 50, 300, 0.5, [](double) { return 100; });
    region.Caption = "O 1s                ";
    region.Shift = 0.5f;
    const std::string ask = "ask !! WARNING !!: All information in this region data will be deleted! Continue?";

    f.display.answerYes = false;
    DeleteRegionCommand(f.model);
    EXPECT_EQ(f.display.calls, Calls{ask});
    EXPECT_EQ(region.HasData, True);
    EXPECT_EQ(region.Caption, "O 1s                ");
    EXPECT_EQ(region.Shift, 0.5f);

    f.display.clear();
    f.display.answerYes = true;
    DeleteRegionCommand(f.model);
    ASSERT_FALSE(f.display.calls.empty());
    EXPECT_EQ(f.display.calls.front(), ask);
    EXPECT_EQ(f.display.calls.back(), "yield");  // the full redraw of the emptied region
    EXPECT_EQ(region.HasData, False);
    EXPECT_EQ(region.Caption, std::string(TextLength, ' '));
    EXPECT_EQ(region.Shift, 0.0f);
}

// A surface whose blanks are narrower than the other characters, as in the plot's proportional
// font: 3 pixels against 8.
struct ProportionalSurface : RecordingSurface {
    double textWidth(const std::string& text) override {
        const auto blanks = static_cast<double>(std::count(text.begin(), text.end(), ' '));
        return (blanks * 3 + (text.size() - blanks) * CharWidth) / DeviceWidth * std::fabs(right - left);
    }
};

// Each mouse move writes at the readout anchor, opaque: blanks over the whole of the previous
// readout, then "X:", x, "/ Y:", y, each number blank-prefixed and followed by a blank.
TEST(CursorReadout, WipesThePreviousReadoutWholeThenWritesTheNewOne) {
    ModelFixture f;
    ProportionalSurface s;
    s.setScale(300, 5000, 280, 0);
    f.model.Run.ReadoutX = 296.5f;
    f.model.Run.ReadoutY = 4800;

    SpecFormMouseMove(f.model, s, 285.25, 1234.5);
    SpecFormMouseMove(f.model, s, -0.75, -12);
    ASSERT_EQ(s.texts.size(), 4u);
    const std::string first = "X: 285.25 / Y: 1234.5 ", second = "X:-0.75 / Y:-12 ";
    EXPECT_EQ(s.texts[0].text, std::string(25, ' '));  // nothing written before: the 25 blanks
    EXPECT_EQ(s.texts[1].text, first);
    EXPECT_EQ(s.texts[3].text, second);
    // 25 blanks cover 75 of the first readout's 151 pixels; the wipe covers all of them
    const std::string& wipe = s.texts[2].text;
    EXPECT_EQ(wipe.find_first_not_of(' '), std::string::npos);
    EXPECT_GE(s.textWidth(wipe), s.textWidth(first));
    for (const RecordingSurface::Text& t : s.texts) {
        SCOPED_TRACE(t.text);
        EXPECT_DOUBLE_EQ(t.x, 296.5);
        EXPECT_DOUBLE_EQ(t.y, 4800);
        EXPECT_TRUE(t.opaque);
    }
    EXPECT_FALSE(s.opaque);  // the plot's own texts stay transparent
    EXPECT_EQ(f.model.Run.ReadoutText, second);
}

// The anchor is wherever the last plot put it, and the wipe is never fewer than 25 blanks.
TEST(CursorReadout, FollowsTheAnchorOfTheLastPlot) {
    ModelFixture f;
    RecordingSurface s;
    PutSpectrum(f.model, 0, 100, 295, 0.15, [](double x) { return 1000 + 10 * x; });
    PlotSpectrum(f.model, s);
    s.texts.clear();
    SpecFormMouseMove(f.model, s, 290, 4000);
    ASSERT_EQ(s.texts.size(), 2u);
    EXPECT_DOUBLE_EQ(s.texts[0].x, f.model.Run.ReadoutX);
    EXPECT_DOUBLE_EQ(s.texts[0].y, f.model.Run.ReadoutY);
    EXPECT_EQ(s.texts[1].text, "X: 290 / Y: 4000 ");
    SpecFormMouseMove(f.model, s, 291, 4001);
    EXPECT_EQ(s.texts[2].text, std::string(25, ' '));
}

}  // namespace
