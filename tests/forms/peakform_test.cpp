#include "forms/peakform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/calintensities.h"
#include "model/numtext.h"
#include "model/peakfuns.h"
#include "model/removal.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

using namespace corvane;

namespace {

using Calls = std::vector<std::string>;

// The counts of region r: a Gaussian of FWHM 1.2 eV at 285 eV on a flat 100.
double Counts(double x) { return 100 + 1000 * std::exp(-std::log(2.0) * std::pow(2 * (x - 285) / 1.2, 2)); }

class PeakDialog : public ::testing::Test {
protected:
    ModelFixture f;
    Model& model = f.model;

    // Region 1: 61 points from 295 to 280 eV with a linear background from 281 to 294 eV (fit
    // window 13 eV: the position scroll bar runs to 1300). The dialog's scroll bars run their
    // change handlers as the window's do.
    void SetUp() override {
        fitted(0);
        f.display.onScroll = [this](PeakField bar, int value) { PeakScrollChange(model, bar, value); };
        f.display.clear();
    }

    void fitted(int r) {
        PutSpectrum(model, r, 61, 295, 0.25, Counts);
        EXPECT_TRUE(PutLinearBackground(model, r, 281, 294));
    }

    // A peak of the current region in slot p, opened in the dialog.
    Peak& open(int p, float position, float area, float fwhm) {
        Peak& k = PutPeak(model, model.CurRegion, p, position, area, fwhm);
        k.GL = 30;
        k.TL = 1;
        k.Height = AreaToHeight(model, k.Area, k.FWHM, k.GL, k.PeakType, k.TS, k.TL);
        CalRegionIntensities(model);
        const Region& g = model.Regions[model.CurRegion];
        const int place = static_cast<int>(std::find(g.PeakIndex.begin(), g.PeakIndex.end(), p) - g.PeakIndex.begin());
        f.display.clear();
        ShowPeakDialog(model, MaxPeaksPerRegion * model.CurRegion + place);
        return k;
    }

    std::string& box(PeakField field) { return f.display.peakText[static_cast<int>(field)]; }
    // A scroll bar's value, read without a call of the display.
    int bar(PeakField field) const {
        const PeakField bars[] = {PeakField::ScPos, PeakField::ScFWHM, PeakField::ScArea, PeakField::ScGL};
        return f.display.scroll[std::find(std::begin(bars), std::end(bars), field) - std::begin(bars)].value;
    }

    bool called(const std::string& call) const {
        return std::find(f.display.calls.begin(), f.display.calls.end(), call) != f.display.calls.end();
    }
    // The calls from the first one that starts with `prefix` on.
    Calls from(const std::string& prefix) const {
        const auto& c = f.display.calls;
        const auto at = std::find_if(c.begin(), c.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        return Calls(at, c.end());
    }

    // The region's chi-square as a full evaluation of a copy gives it; the display is left as
    // it was.
    float freshChi2() {
        const auto calls = f.display.calls;
        const auto chi = f.display.chi;
        Model copy = model;
        CalRegionFit(copy);
        f.display.calls = calls;
        f.display.chi = chi;
        return copy.Regions[copy.CurRegion].Chi2;
    }
};

TEST_F(PeakDialog, AddPeakMakesANewPeakInTheMiddleOfTheWindowAndOpensIt) {
    AddPeakCommand(model);
    const Region& g = model.Regions[0];
    ASSERT_EQ(g.NPeaks, 1);
    EXPECT_EQ(g.PeakIndex[0], 0);
    EXPECT_EQ(model.CurPeak, 0);
    const Peak& k = model.Peaks[0];
    EXPECT_EQ(k.InUse, True);
    EXPECT_EQ(k.RegionIndex, 0);
    EXPECT_EQ(k.PeakType, 1);
    EXPECT_EQ(k.Position, 287.5f);
    EXPECT_EQ(k.FWHM, 1.0f);
    EXPECT_EQ(k.Height, 50.0f);
    EXPECT_EQ(k.GL, 80);  // what a reset slot holds
    EXPECT_EQ(k.GLFixed, 1);
    EXPECT_EQ(k.PositionFixed + k.AreaFixed + k.FWHMFixed, 0);
    EXPECT_EQ(k.TS, 0.0f);
    EXPECT_EQ(k.TL, 1.0f);
    EXPECT_EQ(k.Area, HeightToArea(model, 50, 1, 80, 1, 0, 1));
    EXPECT_EQ(LastIndex(k.Curve), g.NFit);
    EXPECT_EQ(f.display.peakCaption[0], "0");
    EXPECT_TRUE(f.display.peakEnabled[0]);

    // the dialog opened on it, the region scored and drawn after it
    EXPECT_EQ(f.display.calls.front(), "hide CntForm");
    EXPECT_TRUE(called("PeakForm.caption=Peak 0"));
    EXPECT_EQ(box(PeakField::PosVal), " 287.5");
    EXPECT_EQ(bar(PeakField::ScPos), 650);
    EXPECT_EQ(from("show PeakForm"), (Calls{"show PeakForm", "DrawSelectedPeak", "chi(0)=" + numtext::BlankText(g.Chi2),
                                            "SumCS=" + numtext::BlankText(model.SumChi2), "PlotSpectrum", "PlotFit"}));
    EXPECT_GT(g.Chi2, 0.0f);

    // the next peak, in another region, takes the next slot
    fitted(3);
    model.CurRegion = 3;
    AddPeakCommand(model);
    EXPECT_EQ(model.Regions[3].PeakIndex[0], 1);
    EXPECT_EQ(f.display.peakCaption[30], "1");
}

TEST_F(PeakDialog, AddPeakTakesTheLowestFreeSlotWithTheLorentzianItHeld) {
    const struct {
        const char* what;
        std::int16_t heldGL, newGL;
    } cases[] = {
        {"the slot's last %GL", 35, 35},
        {"a %GL a tie left above 100", 140, 100},
        {"a negative %GL", -7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.Regions[0].NPeaks = 0;
        for (int p = 0; p < PeakSlotCount; ++p) model.Peaks[p].InUse = p < 3 ? True : False;
        Peak& slot = model.Peaks[3];
        slot.GL = c.heldGL;
        slot.TS = 0.7f;  // the tail the slot's last peak had does not count
        slot.TL = 5;
        AddPeakCommand(model);
        EXPECT_EQ(model.CurPeak, 3);
        EXPECT_EQ(slot.GL, c.newGL);
        EXPECT_EQ(slot.Area, HeightToArea(model, 50, 1, c.newGL, 1, 0, 1));
    }
}

TEST_F(PeakDialog, AddPeakBeepsOnAFullRegionAndWithoutAFreeSlot) {
    Region& g = model.Regions[0];
    const struct {
        const char* what;
        int peaks;
        bool allSlots;
    } cases[] = {
        {"ten peaks", 10, false},
        {"more than ten from a file", 12, false},
        {"every slot in use", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g.NPeaks = static_cast<std::int16_t>(c.peaks);
        for (Peak& k : model.Peaks) k.InUse = c.allSlots ? True : False;
        f.display.clear();
        f.display.beeps = 0;
        AddPeakCommand(model);
        EXPECT_EQ(f.display.calls, Calls{"beep"});
        EXPECT_EQ(g.NPeaks, c.peaks);
    }
    // no background: nothing at all
    for (Peak& k : model.Peaks) k.InUse = False;
    g.NPeaks = 0;
    g.HasBackground = False;
    f.display.clear();
    AddPeakCommand(model);
    EXPECT_TRUE(f.display.calls.empty());
    EXPECT_EQ(model.Peaks[0].InUse, False);
}

// Filling the dialog: boxes first, then the scroll bars' ranges and values, whose handlers
// rewrite the boxes where a value moves.
TEST_F(PeakDialog, OpeningFillsTheBoxesThenTheScrollBars) {
    Peak& k = open(4, 285.004f, 0, 0.4f);
    EXPECT_EQ(model.CurPeak, 4);
    EXPECT_EQ(from("PeakForm.caption").front(), "PeakForm.caption=Peak 4");
    EXPECT_TRUE(called("PeakForm.PosVal= 285.004"));
    const Calls ranges = from("PeakForm.ScPos.max");
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "PeakForm.ScPos.max=1300");
    EXPECT_EQ(ranges[1], "PeakForm.ScPos.min=0");
    // on the grid above BGLow; an FWHM below 0.5 shown as 0.5; an area of 0 as 1
    EXPECT_EQ(box(PeakField::PosVal), " 285");
    EXPECT_EQ(bar(PeakField::ScFWHM), 50);
    EXPECT_EQ(box(PeakField::FWHMVal), " 0.5");
    EXPECT_EQ(model.ScaleArea, 1.0f);
    EXPECT_EQ(bar(PeakField::ScArea), 1);
    EXPECT_EQ(box(PeakField::AreaVal), " 1");
    EXPECT_EQ(box(PeakField::GLVal), " 30");
    EXPECT_EQ(box(PeakField::ChkGL), "1");
    EXPECT_EQ(box(PeakField::PeakType), "s");
    EXPECT_EQ(box(PeakField::TLVal), " 1");
    EXPECT_EQ(box(PeakField::ActFWHM), "0.200eV   ");  // no area, no height to halve
    EXPECT_EQ(f.display.calls.back(), "DrawSelectedPeak");
    EXPECT_EQ(model.PeakBackups[4].Position, 285.004f);

    // Refilling tries 40 for the FWHM, which the bar takes
    FillPeakDialog(model, 4);
    EXPECT_EQ(bar(PeakField::ScFWHM), 40);
    EXPECT_EQ(box(PeakField::FWHMVal), " 0.4");

    // An area of 250: 500 steps of 0.5
    k.Area = 250;
    FillPeakDialog(model, 4);
    EXPECT_EQ(model.ScaleArea, 0.5f);
    EXPECT_EQ(bar(PeakField::ScArea), 500);
    EXPECT_EQ(box(PeakField::AreaVal), " 250");
}

// Settings that a scroll bar cannot take are skipped, not clamped: a value outside its range,
// a number beyond 16 bits.
TEST_F(PeakDialog, SettingsTheScrollBarsCannotTakeAreSkipped) {
    Peak& k = open(2, 286, 100, 1);
    ASSERT_EQ(bar(PeakField::ScPos), 500);
    k.Position = 299;  // beyond the fit window
    k.FWHM = 7;        // beyond 5 eV
    k.GL = 200;
    f.display.clear();
    FillPeakDialog(model, 2);
    EXPECT_EQ(bar(PeakField::ScPos), 500);
    EXPECT_EQ(box(PeakField::PosVal), " 299");
    EXPECT_EQ(box(PeakField::FWHMVal), " 7");
    EXPECT_EQ(box(PeakField::GLVal), " 200");

    // a window wider than 327.67 eV: the range is left as it was
    Region& g = model.Regions[0];
    g.BGLow = 0;
    g.BGHigh = 400;
    k.Position = 200;
    f.display.clear();
    FillPeakDialog(model, 2);
    EXPECT_FALSE(called("PeakForm.ScPos.max=40000"));
    EXPECT_EQ(f.display.peakScrollRange(PeakField::ScPos).maximum, 1300);
    EXPECT_EQ(bar(PeakField::ScPos), 500);  // 20000 lies outside 0 to 1300
    EXPECT_EQ(box(PeakField::PosVal), " 200");
}

TEST_F(PeakDialog, ReadingTakesTheBoxesWithinTheirLimits) {
    Peak& k = open(2, 286, 100, 1);
    const struct {
        const char* what;
        PeakField field;
        const char* typed;
        const char* shown;  // what the box holds afterwards
    } cases[] = {
        {"TS above 1", PeakField::TSVal, "1.7", " 1"},
        {"TS below 0", PeakField::TSVal, "-1", " 0"},
        {"TL below 0.01", PeakField::TLVal, "0", " 0.01"},
        {"TL above 200", PeakField::TLVal, "1e5", " 200"},
        {"GL above 100", PeakField::GLVal, "130", " 100"},
        {"GL below 0", PeakField::GLVal, "-4", " 0"},
        {"GL beyond 16 bits", PeakField::GLVal, "70000", " 100"},
        {"GL half to even", PeakField::GLVal, "42.5", " 42"},
        {"an FWHM of 0 keeps the stored one", PeakField::FWHMVal, "0", " 1"},
        {"a negative FWHM keeps the stored one", PeakField::FWHMVal, "-2", " 1"},
        {"an area beyond a float keeps the stored one", PeakField::AreaVal, "1e39", " 100"},
        {"a position beyond a float keeps the stored one", PeakField::PosVal, "-4e38", " 286"},
        {"a splitting beyond a float keeps the stored one", PeakField::SplittingVal, "5e38", " 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FillPeakDialog(model, 2);
        box(c.field) = c.typed;
        ReadPeakDialog(model);
        EXPECT_EQ(box(c.field), c.shown);
        EXPECT_TRUE(std::isfinite(k.Position) && std::isfinite(k.Area) && k.FWHM > 0);
        EXPECT_TRUE(k.GL >= 0 && k.GL <= 100);
    }

    FillPeakDialog(model, 2);
    box(PeakField::PosVal) = "285.5 eV";
    box(PeakField::AreaVal) = "200";
    box(PeakField::FWHMVal) = "1.5";
    box(PeakField::PeakType) = "d";
    box(PeakField::SplittingVal) = "1.2";
    box(PeakField::ChkArea) = "1";
    ReadPeakDialog(model);
    EXPECT_EQ(k.Position, 285.5f);
    EXPECT_EQ(k.Area, 200.0f);
    EXPECT_EQ(k.FWHM, 1.5f);
    EXPECT_EQ(k.PeakType, 3);
    EXPECT_EQ(k.Splitting, 1.2f);
    EXPECT_EQ(k.AreaFixed, 1);
    EXPECT_EQ(k.Height, AreaToHeight(model, 200, 1.5f, k.GL, 3, k.TS, k.TL));
    box(PeakField::PeakType) = "x";  // none of the four: the type stays
    ReadPeakDialog(model);
    EXPECT_EQ(k.PeakType, 3);
}

TEST_F(PeakDialog, AcceptStoresAppliesTheTiesRefillsScoresDrawsAndHides) {
    Peak& ref = open(1, 285, 300, 1.2f);
    Peak& k = open(2, 286, 100, 1);
    ParamConstraint& tie = TieBlock(model, TieParam::Position, 2);
    tie.Linked = True;
    tie.RefPeak = 1;
    tie.Arg = 1.5f;
    TieBlock(model, TieParam::Position, 1).HasDependants = True;
    box(PeakField::PosVal) = "290";
    box(PeakField::AreaVal) = "150";
    f.display.clear();
    PeakAcceptClick(model);
    EXPECT_EQ(k.Position, 286.5f);  // the tie overwrites the typed position
    EXPECT_EQ(k.Area, 150.0f);
    EXPECT_EQ(box(PeakField::PosVal), " 286.5");
    EXPECT_EQ(ref.Position, 285.0f);
    EXPECT_EQ(from("chi(0)"), (Calls{"chi(0)=" + numtext::BlankText(model.Regions[0].Chi2),
                                     "SumCS=" + numtext::BlankText(model.SumChi2), "PlotSpectrum", "PlotFit",
                                     "hide PeakForm"}));
    EXPECT_EQ(model.Regions[0].Chi2, freshChi2());
}

// Accept stores the values as the scroll bars rounded them; Cancel restores the exact ones.
TEST_F(PeakDialog, AcceptTakesTheGridValueAndCancelRestoresTheOpeningState) {
    Peak& k = open(2, 285.004f, 100, 1);
    PeakAcceptClick(model);
    EXPECT_EQ(k.Position, 285.0f);

    open(2, 285.004f, 100, 1);
    k.Position = 285.004f;
    box(PeakField::AreaVal) = "400";
    box(PeakField::ChkPos) = "1";
    PeakReDrawClick(model);  // redrawn, still shown, the backup untouched
    EXPECT_EQ(k.Area, 400.0f);
    EXPECT_FALSE(called("hide PeakForm"));
    f.display.clear();
    PeakCancelClick(model);
    EXPECT_EQ(k.Position, 285.004f);
    EXPECT_EQ(k.Area, 100.0f);
    EXPECT_EQ(k.PositionFixed, 0);
    EXPECT_EQ(f.display.calls.front(), "hide PeakForm");
    EXPECT_TRUE(called("SumCS=" + numtext::BlankText(model.SumChi2)));
    EXPECT_EQ(model.Regions[0].Chi2, freshChi2());
}

// The title-bar close restores as Cancel does, but leaves the total as it was.
TEST_F(PeakDialog, CloseRestoresAndLeavesTheTotal) {
    Peak& k = open(2, 286, 100, 1);
    box(PeakField::AreaVal) = "400";
    PeakReDrawClick(model);
    const float total = model.SumChi2;
    f.display.clear();
    PeakFormUnload(model);
    EXPECT_EQ(k.Area, 100.0f);
    EXPECT_EQ(model.SumChi2, total);
    EXPECT_EQ(f.display.calls, (Calls{"hide PeakForm", "chi(0)=" + numtext::PlainText(model.Regions[0].Chi2),
                                      "PlotSpectrum", "PlotFit"}));
}

TEST_F(PeakDialog, FixBoxesTakeEffectAtOnce) {
    Peak& k = open(2, 286, 100, 1);
    PeakFixClick(model, TieParam::Position, true);
    PeakFixClick(model, TieParam::GL, false);
    PeakFixClick(model, TieParam::Area, true);
    EXPECT_EQ(k.PositionFixed, 1);
    EXPECT_EQ(k.GLFixed, 0);
    EXPECT_EQ(k.AreaFixed, 1);
    EXPECT_EQ(k.FWHMFixed, 0);
    PeakFixClick(model, TieParam::Area, false);
    EXPECT_EQ(k.AreaFixed, 0);
}

// Each handler acts only on a peak in use in the current region; otherwise it hides the dialog.
TEST_F(PeakDialog, HandlersOnAPeakThatIsGoneOnlyHideTheDialog) {
    const struct {
        const char* what;
        void (*click)(Model&);
    } handlers[] = {
        {"Accept", PeakAcceptClick},
        {"ReDraw", PeakReDrawClick},
        {"Cancel", PeakCancelClick},
        {"close", PeakFormUnload},
        {"Delete", DeletePeakClick},
        {"Optimise Peak", OptimisePeakClick},
        {"Optimise", [](Model& m) { OptimiseParameterClick(m, TieParam::Area); }},
        {"Constraints", [](Model& m) { PeakConstraintsClick(m, TieParam::FWHM); }},
        {"Fix", [](Model& m) { PeakFixClick(m, TieParam::Position, true); }},
    };
    Peak& k = open(2, 286, 100, 1);
    for (int gone = 0; gone < 2; ++gone) {
        for (const auto& h : handlers) {
            SCOPED_TRACE(std::string(h.what) + (gone ? ", another region current" : ", slot freed"));
            k.InUse = gone ? True : False;
            model.CurRegion = gone ? 5 : 0;
            const Peak before = k;
            model.PeakBackups[2].Area = 7;  // a Cancel would bring this back
            box(PeakField::AreaVal) = "123";
            f.display.clear();
            h.click(model);
            EXPECT_EQ(f.display.calls, Calls{"hide PeakForm"});
            EXPECT_EQ(k.Area, before.Area);
            EXPECT_EQ(k.PositionFixed, before.PositionFixed);
        }
    }
}

TEST_F(PeakDialog, ShowingAnotherPeakHidesTheConstraintDialog) {
    open(2, 286, 100, 1);
    EXPECT_TRUE(called("hide CntForm"));
    open(2, 286, 100, 1);  // the same peak again: its constraint dialog stays
    EXPECT_FALSE(called("hide CntForm"));
    EXPECT_TRUE(called("show PeakForm"));
    // a button of another region, or beyond the peaks, only hides the dialog
    f.display.clear();
    ShowPeakDialog(model, 10);
    ShowPeakDialog(model, 5);
    ShowPeakDialog(model, -1);
    EXPECT_EQ(f.display.calls, (Calls{"hide PeakForm", "hide PeakForm", "hide PeakForm"}));
    EXPECT_EQ(model.CurPeak, 2);
}

TEST_F(PeakDialog, DeleteRemovesThePeak) {
    open(2, 286, 100, 1);
    DeletePeakClick(model);
    EXPECT_EQ(model.Peaks[2].InUse, False);
    EXPECT_EQ(model.Regions[0].NPeaks, 0);
    EXPECT_TRUE(called("hide PeakForm"));
}

// The optimise buttons, with options set here (until an options file is read every option is
// zero and an optimiser makes no trial).
class PeakOptimise : public PeakDialog {
protected:
    void SetUp() override {
        PeakDialog::SetUp();
        model.Options.SearchTrials = 5;
        model.Options.NewtonTrials = 5;
        model.Options.PosSearch[0] = {True, 0.5f, 0.1f};
        model.Options.FWHMSearch[0] = {True, 0.3f, 0.1f};
        model.Options.AreaSearch[0] = {True, 20, 2};
        model.Options.PosNewton[0] = {True, 0.01f};
    }
};

TEST_F(PeakOptimise, AParameterIsSearchedFromItsTypedValueInsideTheBusyState) {
    Peak& k = open(2, 285, 300, 1.2f);
    k.GL = 0;
    box(PeakField::GLVal) = "0";
    OptimiseParameterClick(model, TieParam::GL);
    f.display.clear();
    box(PeakField::PosVal) = "286";  // a worse position than the stored one
    box(PeakField::AreaVal) = "999";  // other boxes wait for Accept
    OptimiseParameterClick(model, TieParam::Position);
    const Calls& calls = f.display.calls;
    EXPECT_EQ(calls.front(), "show FittingForm");
    EXPECT_EQ(calls.back(), "enable BGForm");
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "disable BGForm") + 1,
              std::find(calls.begin(), calls.end(), "yield"));
    const auto read = std::find(calls.begin(), calls.end(), "read PeakForm.PosVal");
    EXPECT_GT(read, std::find(calls.begin(), calls.end(), "yield"));  // read after the lock
    // the search started from 286 and moved towards the counts' 285, scored truly
    EXPECT_EQ(k.Position, 285.5f);
    EXPECT_EQ(k.Area, 300.0f);
    EXPECT_EQ(box(PeakField::PosVal), " 285.5");
    EXPECT_FLOAT_EQ(model.Regions[0].Chi2, freshChi2());
    EXPECT_EQ(*(std::find(calls.begin(), calls.end(), "hide FittingForm") - 1), "PeakForm.PosVal= 285.5");
}

// A typed area moves the height with it before the search, which steps by the height: the
// trials lie around the typed area, not around the stored one.
TEST_F(PeakOptimise, ATypedAreaIsSearchedWithItsOwnHeight) {
    Peak& k = open(2, 285, 300, 1.2f);
    k.GL = 0;
    box(PeakField::AreaVal) = "1200";  // the counts' peak has an area of 1277
    OptimiseParameterClick(model, TieParam::Area);
    EXPECT_NEAR(k.Area, 1277, 40);
    EXPECT_FLOAT_EQ(model.Regions[0].Chi2, freshChi2());
    EXPECT_EQ(k.Height, AreaToHeight(model, k.Area, k.FWHM, k.GL, 1, 0, 1));
}

// The typed value that changes the peak is carried to its tied peaks before the search.
TEST_F(PeakOptimise, ATypedValueReachesTheTiedPeaksFirst) {
    open(1, 285, 300, 1.2f);
    Peak& tied = open(3, 285, 10, 1.2f);
    TieBlock(model, TieParam::FWHM, 3) = {True, 1, False, 0, 0, 0.5f};
    TieBlock(model, TieParam::FWHM, 1).HasDependants = True;
    ShowPeakDialog(model, 0);
    model.Options.FWHMSearch[0].Use = False;  // no trial: only the typed value counts
    box(PeakField::FWHMVal) = "1.4";
    OptimiseParameterClick(model, TieParam::FWHM);
    EXPECT_EQ(tied.FWHM, 1.9f);
    EXPECT_EQ(model.Regions[0].Chi2, freshChi2());
}

TEST_F(PeakOptimise, NewtonsMethodWhenTheOptionsSayExactlyOne) {
    Peak& k = open(2, 285, 300, 1.2f);
    k.PositionFixed = 1;
    model.Options.UseNewtonMethod = 1;
    box(PeakField::PosVal) = "285.3";
    OptimiseParameterClick(model, TieParam::Position);
    EXPECT_EQ(k.Position, 285.3f);  // Newton's method leaves a fixed parameter alone
    model.Options.UseNewtonMethod = 1.0001f;
    OptimiseParameterClick(model, TieParam::Position);
    EXPECT_EQ(k.Position, 285.0f);  // the search does not look at the flag

    // the per cent Lorentzian is always searched
    model.Options.UseNewtonMethod = 1;
    k.GL = 60;
    box(PeakField::GLVal) = "60";
    OptimiseParameterClick(model, TieParam::GL);
    EXPECT_LT(k.GL, 60);
    EXPECT_EQ(box(PeakField::GLVal), numtext::BlankText(static_cast<int>(k.GL)));
}

TEST_F(PeakOptimise, OptimisePeakReadsTheDialogFirstAndShowsTheResult) {
    Peak& k = open(2, 285.3f, 300, 1.2f);
    k.GL = 0;
    box(PeakField::GLVal) = "0";
    box(PeakField::ChkGL) = "1";
    box(PeakField::TSVal) = "3";
    f.display.clear();
    OptimisePeakClick(model);
    const Calls& calls = f.display.calls;
    EXPECT_LT(std::find(calls.begin(), calls.end(), "read PeakForm.ChkGL"),
              std::find(calls.begin(), calls.end(), "show FittingForm"));
    EXPECT_EQ(k.TS, 1.0f);
    EXPECT_LT(std::fabs(k.Position - 285), 0.05f);
    EXPECT_EQ(box(PeakField::PosVal), numtext::BlankText(k.Position));
    EXPECT_EQ(box(PeakField::FWHMVal), numtext::BlankText(k.FWHM));
    EXPECT_EQ(box(PeakField::AreaVal), numtext::BlankText(k.Area));
    EXPECT_EQ((std::find(calls.begin(), calls.end(), "hide FittingForm") - 1)->substr(0, 16), "PeakForm.ActFWHM");
}

// With every option zero an optimiser makes no trial: the buttons lock, unlock and change
// nothing. (The per cent Lorentzian's scan needs no options.)
TEST_F(PeakDialog, WithNoOptionsTheOptimiseButtonsChangeNothing) {
    Peak& k = open(2, 285.3f, 300, 1.2f);
    k.GLFixed = 0;
    box(PeakField::ChkGL) = "0";
    const Peak before = k;
    const float chi2 = model.Regions[0].Chi2;
    for (TieParam param : {TieParam::Position, TieParam::Area, TieParam::FWHM}) OptimiseParameterClick(model, param);
    OptimisePeakClick(model);
    EXPECT_EQ(k.Position, before.Position);
    EXPECT_EQ(k.Area, before.Area);
    EXPECT_EQ(k.FWHM, before.FWHM);
    EXPECT_EQ(k.GL, before.GL);
    EXPECT_EQ(model.Regions[0].Chi2, chi2);
    EXPECT_EQ(f.display.calls.back(), "enable BGForm");
}

}  // namespace
