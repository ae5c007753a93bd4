// The options dialog: filled from the option set as it stands, read back with every entry
// checked, the buttons that act at once, and the options file loaded and saved from it.
#include "forms/optform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "../files/file_fixture.h"
#include "files/optionsfile.h"
#include "model/display.h"
#include "scripted_chooser.h"

using namespace corvane;
using filetest::DistinctOptions;
using filetest::TempFolder;

namespace {

using Calls = std::vector<std::string>;

bool Same(const FitOptions& a, const FitOptions& b) { return OptionsFileImage(a) == OptionsFileImage(b); }

class OptionsDialog : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    std::string& box(OptField field, int L = 0) { return f.display.optText[static_cast<int>(field)][L]; }

    // The window as ShowOptions fills it from `o`, and the option set `o`.
    void show(const FitOptions& o) {
        model.Options = o;
        ShowOptions(model);
        f.display.clear();
    }
    bool hidden() const {
        return std::find(f.display.calls.begin(), f.display.calls.end(), "hide OptForm") != f.display.calls.end();
    }
    const std::vector<std::string>& messages() const { return f.display.messages; }
};

TEST_F(OptionsDialog, ShowOptionsFillsEveryControlInOrderAndChangesNothing) {
    model.Options = DistinctOptions();
    ShowOptions(model);
    const Calls& calls = f.display.calls;
    const Calls head(calls.begin(), calls.begin() + 7);
    EXPECT_EQ(head, (Calls{"OptForm.UseSearch=0", "OptForm.UseNewton=1", "OptForm.SearchTrial=150",
                           "OptForm.NewtonTrial=40", "OptForm.TolVal=0.0001", "OptForm.GLSum=1",
                           "PeakForm.AsyFrame=1"}));
    // level 1: the three searches, then the three Newton levels; level 4 last
    const Calls level1(calls.begin() + 7, calls.begin() + 22);
    EXPECT_EQ(level1, (Calls{"OptForm.PosSearchCheck(0)=1", "OptForm.PosRange(0)=0.5", "OptForm.PosStep(0)=0.05",
                             "OptForm.AreaSearchCheck(0)=1", "OptForm.AreaRange(0)=20", "OptForm.AreaStep(0)=2",
                             "OptForm.FWHMSearchCheck(0)=1", "OptForm.FWHMRange(0)=0.3", "OptForm.FWHMStep(0)=0.02",
                             "OptForm.PosNewtonCheck(0)=1", "OptForm.PosDelta(0)=0.01", "OptForm.AreaNewtonCheck(0)=1",
                             "OptForm.AreaDelta(0)=0.002", "OptForm.FWHMNewtonCheck(0)=1", "OptForm.FWHMDelta(0)=0.003"}));
    EXPECT_EQ(calls.size(), 7u + 4 * 15 + 1);
    EXPECT_EQ(calls[7 + 3 * 15 + 14], "OptForm.FWHMDelta(3)=0.012");
    EXPECT_EQ(calls.back(), "show OptForm");
    // an unused level shows its stored values
    EXPECT_EQ(box(OptField::AreaSearchCheck, 1), "0");
    EXPECT_EQ(box(OptField::AreaRange, 1), "40");
    EXPECT_TRUE(Same(model.Options, DistinctOptions()));
}

// Values from an options file are shown as read, whatever they are, and stay so.
TEST_F(OptionsDialog, ValuesOutsideTheirRangesAreShownAsRead) {
    FitOptions o;
    o.UseNewtonMethod = 0.5f;  // not 0.0: Newton's method
    o.SearchTrials = -3;
    o.PosSearch[0] = {True, -5, std::numeric_limits<float>::infinity()};
    o.AreaNewton[2] = {7, std::numeric_limits<float>::quiet_NaN()};  // any non-zero flag is in use
    o.UseGLSum = 3;
    model.Options = o;
    ShowOptions(model);
    EXPECT_EQ(box(OptField::UseSearch), "0");
    EXPECT_EQ(box(OptField::UseNewton), "1");
    EXPECT_EQ(box(OptField::SearchTrial), "-3");
    EXPECT_EQ(box(OptField::PosRange, 0), "-5");
    EXPECT_EQ(box(OptField::PosStep, 0), "Infinity");
    EXPECT_EQ(box(OptField::AreaNewtonCheck, 2), "1");
    EXPECT_EQ(box(OptField::AreaDelta, 2), "NaN");
    EXPECT_EQ(box(OptField::GLSum), "1");
    EXPECT_TRUE(Same(model.Options, o));
}

TEST_F(OptionsDialog, TheToleranceIsShownInPerCentWithItsPoint) {
    const struct {
        float tolerance;
        const char* shown;
    } cases[] = {
        {0.0001f, "0.01"}, {0.01f, "1."}, {0, "0."}, {1e-6f, "0.0001"}, {1, "100."}, {0.125f, "12.5"}, {1e-7f, "0.00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        model.Options.Tolerance = c.tolerance;
        ShowOptions(model);
        EXPECT_EQ(box(OptField::TolVal), c.shown);
    }
}

// With the product shape "GL Sum" is cleared and "GL Product" left alone: after a start-up
// neither is selected.
TEST_F(OptionsDialog, TheProductShapeClearsGLSumAndDisablesTheTailFrame) {
    model.Options.UseGLSum = False;
    ShowOptions(model);
    EXPECT_EQ(box(OptField::GLSum), "0");
    EXPECT_EQ(f.display.peakText[static_cast<int>(PeakField::AsyFrame)], "0");
    for (const std::string& c : f.display.calls) EXPECT_EQ(c.find("GLProduct"), std::string::npos) << c;
}

TEST_F(OptionsDialog, TrialCountsAreRoundedHalfToEvenAndTestedBeforeNarrowing) {
    const struct {
        const char* typed;
        int stored;  // 0: refused
    } cases[] = {
        {"0.5", 0},   {"1.5", 2},   {"2.5", 2},   {"200.4", 200}, {"200.5", 200}, {"201", 0},  {"abc", 0},
        {"", 0},      {"-1", 0},    {" 7 trials", 7}, {"65537", 0},  {"70000", 0},  {"1e300", 0}, {"1e400", 0},
    };
    for (const bool newton : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(newton ? "Newton " : "search ") + c.typed);
            show(DistinctOptions());
            box(newton ? OptField::NewtonTrial : OptField::SearchTrial) = c.typed;
            ApplyOptions(model);
            const std::int16_t stored = newton ? model.Options.NewtonTrials : model.Options.SearchTrials;
            if (c.stored) {
                EXPECT_TRUE(messages().empty());
                EXPECT_EQ(stored, c.stored);
                EXPECT_TRUE(hidden());
            } else {
                ASSERT_EQ(messages().size(), 1u);
                EXPECT_EQ(messages()[0], newton ? "No. of trials for Newton's method must be in the range 1-200"
                                                : "No. of trials for Search method must be in the range 1-200");
                EXPECT_EQ(stored, newton ? 40 : 150);
                EXPECT_FALSE(hidden());
            }
            f.display.messages.clear();
        }
    }
}

TEST_F(OptionsDialog, TheToleranceIsTestedAsTheFloatItIsStoredFrom) {
    const struct {
        const char* typed;
        bool accepted;
        float tolerance;
    } cases[] = {
        {"100", true, 1.0f},           {"0", true, 0},          {"", true, 0},      {"0.01", true, 0.0001f},
        {"100.0000001", true, 1.0f},   {"-0.5", false, 0},      {"100.5", false, 0}, {"1e39", false, 0},
        {"-0.00000000000000000000000000000000000000000000001", true, 0},  // rounds to -0, not below 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        show(DistinctOptions());
        box(OptField::TolVal) = c.typed;
        ApplyOptions(model);
        if (c.accepted) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(model.Options.Tolerance, c.tolerance);
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{"% Tolerence must be in the range 0-100"});
            EXPECT_EQ(model.Options.Tolerance, 1e-6f);
        }
        f.display.messages.clear();
    }
}

TEST_F(OptionsDialog, ShownOptionsApplyToTheSameSet) {
    show(DistinctOptions());
    ApplyOptions(model);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(Same(model.Options, DistinctOptions()));
    EXPECT_EQ(f.display.calls.back(), "hide OptForm");

    // onto an empty set: what the used levels show is stored, the unused ones keep their values
    model.Options = FitOptions{};
    ApplyOptions(model);
    FitOptions expected = DistinctOptions();
    for (int L = 1; L < LevelCount; L += 2) {
        expected.PosSearch[L] = expected.AreaSearch[L] = expected.FWHMSearch[L] = SearchLevel{};
        expected.PosNewton[L] = expected.AreaNewton[L] = expected.FWHMNewton[L] = NewtonLevel{};
    }
    expected.UseGLSum = False;  // the buttons act at once, not through OK
    EXPECT_TRUE(Same(model.Options, expected));

    FitOptions o = DistinctOptions();
    o.Tolerance = 0.0001f;
    show(o);
    EXPECT_EQ(box(OptField::TolVal), "0.01");
    ApplyOptions(model);
    EXPECT_EQ(model.Options.Tolerance, 0.0001f);
}

// A used level's boxes are each checked; the first that is refused gives its message. The level
// is then switched off with its values as they were, what came before it is stored, and what
// comes after it is left alone.
TEST_F(OptionsDialog, ARefusedLevelIsSwitchedOffAndEndsTheReading) {
    const struct {
        OptField check, field;
        int L;
        const char* typed;
        const char* message;
    } cases[] = {
        {OptField::AreaSearchCheck, OptField::AreaRange, 1, "", "Range value for Area of level 2 must be >0"},
        {OptField::AreaSearchCheck, OptField::AreaRange, 1, "0", "Range value for Area of level 2 must be >0"},
        {OptField::PosSearchCheck, OptField::PosRange, 0, "-0.1", "Range value for Position of level 1 must be >0"},
        {OptField::FWHMSearchCheck, OptField::FWHMStep, 3, "none", "Step value for FWHM of level 4 must be >0"},
        {OptField::PosSearchCheck, OptField::PosStep, 2, "1e39", "Step value for Position of level 3 is too large"},
        {OptField::PosNewtonCheck, OptField::PosDelta, 2, "0", "Delta value for Position of level 3 must be >0"},
        {OptField::AreaNewtonCheck, OptField::AreaDelta, 0, "-1", "Delta value for Area of level 1 must be >0"},
        {OptField::FWHMNewtonCheck, OptField::FWHMDelta, 1, "x", "Delta value for FWHM of level 2 must be >0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const FitOptions before = DistinctOptions();
        show(before);
        model.Options.SearchTrials = 9;  // the window shows 150
        box(c.check, c.L) = "1";
        box(c.field, c.L) = c.typed;
        // everything after the refused box typed differently too
        box(OptField::FWHMDelta, 3) = "0.5";
        ApplyOptions(model);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(hidden());
        f.display.messages.clear();
        const FitOptions& o = model.Options;
        EXPECT_EQ(o.SearchTrials, 150);  // before the levels: stored
        EXPECT_EQ(o.FWHMNewton[3].Delta, before.FWHMNewton[3].Delta);  // after: left alone
        FitOptions expected = DistinctOptions();
        expected.SearchTrials = 150;
        // the refused record: off, with its old values
        const auto off = [&](auto& levels) { levels[c.L].Use = False; };
        switch (c.check) {
            case OptField::PosSearchCheck: off(expected.PosSearch); break;
            case OptField::AreaSearchCheck: off(expected.AreaSearch); break;
            case OptField::FWHMSearchCheck: off(expected.FWHMSearch); break;
            case OptField::PosNewtonCheck: off(expected.PosNewton); break;
            case OptField::AreaNewtonCheck: off(expected.AreaNewton); break;
            default: off(expected.FWHMNewton); break;
        }
        EXPECT_TRUE(Same(o, expected));
    }
}

// A check box that is not ticked (clear, or grey) leaves the level unused whatever its boxes hold;
// only its Use changes.
TEST_F(OptionsDialog, OnlyATickedCheckBoxUsesItsLevel) {
    for (const char* state : {"0", "2"}) {
        SCOPED_TRACE(state);
        show(DistinctOptions());
        box(OptField::PosSearchCheck, 0) = state;
        box(OptField::PosRange, 0) = "";
        box(OptField::PosStep, 0) = "-3";
        box(OptField::AreaNewtonCheck, 2) = state;
        box(OptField::AreaDelta, 2) = "junk";
        ApplyOptions(model);
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(hidden());
        FitOptions expected = DistinctOptions();
        expected.PosSearch[0].Use = False;
        expected.AreaNewton[2].Use = False;
        EXPECT_TRUE(Same(model.Options, expected));
        // the boxes of an unused level are not even read
        for (const std::string& c : f.display.calls) EXPECT_NE(c, "read OptForm.PosRange(0)");
    }
    // ticked, a level that was off is used with its new values
    show(DistinctOptions());
    box(OptField::AreaSearchCheck, 1) = "1";
    box(OptField::AreaRange, 1) = "6";
    box(OptField::AreaStep, 1) = "0.5";
    ApplyOptions(model);
    EXPECT_EQ(model.Options.AreaSearch[1].Use, True);
    EXPECT_EQ(model.Options.AreaSearch[1].Range, 6.0f);
    EXPECT_EQ(model.Options.AreaSearch[1].Step, 0.5f);
}

TEST_F(OptionsDialog, TheMethodIsStoredBeforeAnythingIsChecked) {
    show(DistinctOptions());
    box(OptField::UseSearch) = "1";
    box(OptField::UseNewton) = "0";
    box(OptField::SearchTrial) = "0";
    ApplyOptions(model);
    EXPECT_EQ(model.Options.UseNewtonMethod, 0.0f);
    ASSERT_EQ(messages().size(), 1u);
    // neither button selected counts as Newton's method
    box(OptField::UseSearch) = "0";
    ApplyOptions(model);
    EXPECT_EQ(model.Options.UseNewtonMethod, 1.0f);
}

// The line shape and the method take effect at once; the two "Use" buttons are kept exclusive.
TEST_F(OptionsDialog, TheOptionButtonsActAtOnce) {
    const struct {
        const char* what;
        void (*click)(Model&);
        OptField button;
        const char* state;
        bool glSum;
    } shapes[] = {
        {"GL Sum selected", GLSumClick, OptField::GLSum, "1", true},
        {"GL Sum cleared", GLSumClick, OptField::GLSum, "0", false},
        {"GL Product selected", GLProductClick, OptField::GLProduct, "1", false},
        {"GL Product cleared", GLProductClick, OptField::GLProduct, "0", true},
    };
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.what);
        model.Options.UseGLSum = c.glSum ? False : True;
        box(c.button) = c.state;
        f.display.clear();
        c.click(model);
        EXPECT_EQ(model.Options.UseGLSum, c.glSum ? True : False);
        EXPECT_EQ(f.display.peakText[static_cast<int>(PeakField::AsyFrame)], c.glSum ? "1" : "0");
        // nothing recomputed or drawn
        EXPECT_EQ(f.display.calls.back(), std::string("PeakForm.AsyFrame=") + (c.glSum ? "1" : "0"));
    }

    const struct {
        const char* what;
        void (*click)(Model&);
        OptField button, other;
        const char* state;
        float method;
        const char* otherState;
    } methods[] = {
        {"Newton selected", UseNewtonClick, OptField::UseNewton, OptField::UseSearch, "1", 1.0f, "0"},
        {"Newton cleared", UseNewtonClick, OptField::UseNewton, OptField::UseSearch, "0", 0.0f, "1"},
        {"search selected", UseSearchClick, OptField::UseSearch, OptField::UseNewton, "1", 0.0f, "0"},
        {"search cleared", UseSearchClick, OptField::UseSearch, OptField::UseNewton, "0", 1.0f, "1"},
    };
    for (const auto& c : methods) {
        SCOPED_TRACE(c.what);
        model.Options.UseNewtonMethod = 0.5f;
        box(c.button) = c.state;
        box(c.other) = c.state;
        c.click(model);
        EXPECT_EQ(model.Options.UseNewtonMethod, c.method);
        EXPECT_EQ(box(c.other), c.otherState);
    }
}

// The options file commands: the shared dialog asked with the filter and no title of their
// own; a cancel ends them silently.
class OptionsFileCommands : public OptionsDialog {
protected:
    TempFolder folder;
    ScriptedChooser files{model};
};

TEST_F(OptionsFileCommands, SaveAppliesWhateverItsOutcomeThenWritesTheFile) {
    show(DistinctOptions());
    box(OptField::NewtonTrial) = "12";
    box(OptField::PosRange, 0) = "";  // refused: the save still follows with what was stored
    files.answer = folder.file("mine.opa");
    SaveOptionClick(model, files.chooser());
    EXPECT_EQ(messages(), std::vector<std::string>{"Range value for Position of level 1 must be >0"});
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].kind, FileRequest::Save);
    EXPECT_EQ(files.asked[0].title, nullptr);
    EXPECT_STREQ(files.asked[0].filter, "Parameter Files (*.opa) |*.opa|");
    EXPECT_STREQ(files.asked[0].extension, "opa");
    EXPECT_EQ(files.asked[0].cancelled, nullptr);
    EXPECT_EQ(filetest::ReadBytes(files.answer), OptionsFileImage(model.Options));
    EXPECT_EQ(model.Options.NewtonTrials, 12);
    EXPECT_EQ(model.Options.PosSearch[0].Use, False);

    // cancelled: nothing written, nothing said
    f.display.messages.clear();
    files.answer.clear();
    box(OptField::PosRange, 0) = "0.5";
    box(OptField::NewtonTrial) = "13";
    SaveOptionClick(model, files.chooser());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"mine.opa"});
    EXPECT_TRUE(model.FileName.empty());
}

TEST_F(OptionsFileCommands, LoadReadsTheFileAndShowsWhatWasLoaded) {
    model.Options = DistinctOptions();
    model.FileName = folder.file("loaded.opa");
    ASSERT_TRUE(SaveOptionsFile(model));
    model.Options = FitOptions{};
    f.display.onShowOptions = [this] { ShowOptions(model); };
    f.display.clear();

    files.answer.clear();
    ReadOptionClick(model, files.chooser());
    EXPECT_TRUE(f.display.calls.empty());
    EXPECT_TRUE(Same(model.Options, FitOptions{}));

    files.answer = folder.file("loaded.opa");
    ReadOptionClick(model, files.chooser());
    ASSERT_EQ(files.asked.size(), 2u);
    EXPECT_EQ(files.asked[1].kind, FileRequest::Open);
    EXPECT_EQ(files.asked[1].title, nullptr);
    EXPECT_STREQ(files.asked[1].filter, "Parameter Files (*.opa) |*.opa|");
    EXPECT_TRUE(Same(model.Options, DistinctOptions()));
    EXPECT_EQ(box(OptField::SearchTrial), "150");
    EXPECT_EQ(box(OptField::FWHMRange, 3), "1.2");
    EXPECT_EQ(f.display.calls.back(), "show OptForm");
    EXPECT_TRUE(messages().empty());
}

}  // namespace
