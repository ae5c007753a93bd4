#include "forms/specform.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "recording_display.h"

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

}  // namespace
