// The data file: the working state saved and opened again byte for byte, the layout as
// described, the two older layouts, damaged files refused with nothing changed, failed saves
// that leave the previous file alone.
#include "files/datafile.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "handwritten.h"
#include "model/consistency.h"
#include "model/numtext.h"

using namespace filetest;

namespace {

// Compares field by field, so that a failure names the field that differs. The arrays must match
// in length and in each value, exactly and without tolerance. Chi2 and FitX are not among the
// fields compared here.
void ExpectSameRegion(const Region& a, const Region& b) {
    EXPECT_EQ(a.HasData, b.HasData);
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.NPoints, b.NPoints);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.HasBackground, b.HasBackground);
    EXPECT_EQ(a.NPeaks, b.NPeaks);
    EXPECT_EQ(a.PeakIndex, b.PeakIndex);
    EXPECT_EQ(a.BGType, b.BGType);
    EXPECT_EQ(a.BGLow, b.BGLow);
    EXPECT_EQ(a.BGHigh, b.BGHigh);
    EXPECT_EQ(a.HighIndex, b.HighIndex);
    EXPECT_EQ(a.LowIndex, b.LowIndex);
    EXPECT_EQ(a.NFit, b.NFit);
    EXPECT_EQ(a.HeightUnit, b.HeightUnit);
    EXPECT_EQ(a.FitY, b.FitY);
    EXPECT_EQ(a.BGCurve, b.BGCurve);
    EXPECT_EQ(a.AveragePoints, b.AveragePoints);
    EXPECT_EQ(a.BGParam, b.BGParam);
    EXPECT_EQ(a.Shift, b.Shift);
}

// Everything but the tail, which the older layouts do not hold.
void ExpectSamePeak(const Peak& a, const Peak& b) {
    EXPECT_EQ(a.InUse, b.InUse);
    EXPECT_EQ(a.PeakName, b.PeakName);
    EXPECT_EQ(a.PeakType, b.PeakType);
    EXPECT_EQ(a.Splitting, b.Splitting);
    EXPECT_EQ(a.Position, b.Position);
    EXPECT_EQ(a.Area, b.Area);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.FWHM, b.FWHM);
    EXPECT_EQ(a.GL, b.GL);
    EXPECT_EQ(a.PositionFixed, b.PositionFixed);
    EXPECT_EQ(a.FWHMFixed, b.FWHMFixed);
    EXPECT_EQ(a.AreaFixed, b.AreaFixed);
    EXPECT_EQ(a.GLFixed, b.GLFixed);
    EXPECT_EQ(a.RegionIndex, b.RegionIndex);
    // Only the length has to match: the points may differ where a peak comes back without its
    // tail.
    EXPECT_EQ(a.Curve.size(), b.Curve.size());
}

// One block holds the tie and the limits of a single parameter; ExpectSameSlots calls this four
// times per peak, for position, area, width and GL.
void ExpectSameBlock(const ParamConstraint& a, const ParamConstraint& b) {
    EXPECT_EQ(a.Linked, b.Linked);
    EXPECT_EQ(a.RefPeak, b.RefPeak);
    EXPECT_EQ(a.HasDependants, b.HasDependants);
    EXPECT_EQ(a.Dependant, b.Dependant);
    EXPECT_EQ(a.ArgType, b.ArgType);
    EXPECT_EQ(a.Arg, b.Arg);
    EXPECT_EQ(a.RangeOn, b.RangeOn);
    EXPECT_EQ(a.Low, b.Low);
    EXPECT_EQ(a.High, b.High);
}

void ExpectSameSlots(const Model& a, const Model& b, int slots = PeakSlotCount) {
    for (int p = 0; p < slots; ++p) {
        SCOPED_TRACE("slot " + std::to_string(p));
        EXPECT_EQ(a.Peaks[p].InUse, b.Peaks[p].InUse);
        // A slot that is free in the first model only has to be free in the second; what else it
        // holds does not matter.
        if (!a.Peaks[p].InUse) continue;
        ExpectSamePeak(a.Peaks[p], b.Peaks[p]);
        const PeakConstraint &x = a.Constraints[p], &y = b.Constraints[p];
        ExpectSameBlock(x.Position, y.Position);
        ExpectSameBlock(x.Area, y.Area);
        ExpectSameBlock(x.FWHM, y.FWHM);
        ExpectSameBlock(x.GL, y.GL);
    }
}

// Compares regions, slots and totals. The saved peak and the description are left out, so tests
// that care about them check them on their own. A region without data is compared by its flag
// alone.
void ExpectSameState(const Model& a, const Model& b) {
    for (int r = 0; r < RegionCount; ++r) {
        SCOPED_TRACE("region " + std::to_string(r));
        EXPECT_EQ(a.Regions[r].HasData, b.Regions[r].HasData);
        if (a.Regions[r].HasData) ExpectSameRegion(a.Regions[r], b.Regions[r]);
    }
    ExpectSameSlots(a, b);
    EXPECT_EQ(a.CurPeak, b.CurPeak);
    EXPECT_EQ(a.CurRegion, b.CurRegion);
    EXPECT_EQ(a.TotalPeaks, b.TotalPeaks);
    EXPECT_EQ(a.ScaleArea, b.ScaleArea);
    EXPECT_EQ(a.SumChi2, b.SumChi2);
}

// Matches a whole recorded call, not a part of one: "pp(3).caption=" is found only if that button
// was given an empty caption.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Gives the first place of the call. A call that was not made gives calls.size(), larger than any
// real index, so it fails as the left side of an EXPECT_LT.
std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// Holds two separate programs' worth of state: source is what gets written, target is what files
// are opened onto. The image in before is the measure for "nothing changed" after a refused open.
class DataFile : public ::testing::Test {
protected:
    DataFile() {
        BuildWorkingState(source.model);
        source.display.description = "C 1s, N 1s and Pb 4f of sample 12";
        // Drops the calls recorded during the set-up, so that tests see only their own. The
        // description stays and is what saved() writes.
        source.display.clear();
        // What a file is opened onto: another working state, to tell whether it changed, with
        // the same line shape, so that the recomputed values are the saved ones.
        target.model.Options.UseGLSum = True;
        // Region 5 and slot 3 are in use here but not in the source, so a successful open has to
        // empty both, and a test can tell that it did.
        FittedRegion(target.model, 5, 60, 700, 0, 695, 699);
        AddPeak(target.model, 5, 3, {697.0f, 100, 1.0f});
        target.model.CurRegion = 5;
        target.model.DataDescription = "before";
        target.display.description = "before";
        target.display.clear();
        // Taken last, when the target has its final content; a change to the target after this
        // line would make each refusal look like a change of state.
        before = StateImage(target.model);
    }

    // Builds the bytes afresh from the source as it is at the moment of the call, without a file,
    // so a test can alter source.model first and then ask for them.
    std::string saved() { return DataFileImage(source.model, source.display.description); }

    // Opens bytes onto the target: whether it took them.
    bool open(const std::string& bytes) { return OpenDataBytes(target.model, bytes); }

    // Checks for a refusal without side effects. The list of calls must hold the message and
    // nothing else, so no dialog was hidden and no box cleared beforehand. Tests that loop over
    // cases clear the display after each one, or the next would find two messages.
    void expectRefused(const std::string& message) {
        EXPECT_TRUE(StateImage(target.model) == before);
        EXPECT_EQ(target.model.DataDescription, "before");
        EXPECT_EQ(target.display.calls, std::vector<std::string>{"message " + message});
    }

    TempFolder folder;
    ModelFixture source, target;
    std::string before;
};

// Goes from the source to a file, into the target and out to a second file. Comparing the two
// files also covers stored values that ExpectSameState passes over, such as a region's chi-square.
TEST_F(DataFile, SavedAndOpenedAgainByteForByte) {
    source.model.FileName = folder.file("state.xps");
    ASSERT_TRUE(SaveDataFile(source.model));
    EXPECT_TRUE(source.display.messages.empty());
    // Saving takes the description from the window's box and, once it has succeeded, keeps it in
    // the model.
    EXPECT_EQ(source.model.DataDescription, source.display.description);
    const std::string first = ReadBytes(source.model.FileName);

    target.model.FileName = source.model.FileName;
    ASSERT_TRUE(OpenDataFile(target.model));
    EXPECT_TRUE(target.display.messages.empty());
    ExpectSameState(source.model, target.model);
    EXPECT_EQ(target.model.DataDescription, "C 1s, N 1s and Pb 4f of sample 12");
    EXPECT_EQ(target.display.description, target.model.DataDescription);
    EXPECT_EQ(target.model.SavedPeak.Curve, source.model.SavedPeak.Curve);
    // The tail is checked separately because ExpectSamePeak leaves it out. Both numbers differ
    // from the 0 and 1 that a peak gets from an older layout, so they must have come from the
    // file.
    EXPECT_EQ(target.model.Peaks[30].TS, 0.25f);
    EXPECT_EQ(target.model.Peaks[30].TL, 2.5f);
    // Region 5 of the old state is gone: empty, listing nothing.
    EXPECT_EQ(target.model.Regions[5].HasData, False);
    EXPECT_EQ(target.model.Regions[5].NPeaks, 0);
    EXPECT_EQ(target.model.Peaks[3].InUse, False);
    for (int r = 0; r < RegionCount; ++r) EXPECT_TRUE(RegionConsistent(target.model, r)) << r;

    target.model.FileName = folder.file("again.xps");
    ASSERT_TRUE(SaveDataFile(target.model));
    EXPECT_TRUE(ReadBytes(target.model.FileName) == first);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"again.xps", "state.xps"}));  // nothing left beside them
}

// Compares the writer's output with bytes put together by HandWritten. If saving and opening
// shared the same misunderstanding of the layout, the round trip would still pass, but this would
// not.
TEST_F(DataFile, WrittenAsTheLayoutDescribes) {
    const std::string bytes = saved();
    EXPECT_TRUE(bytes == HandWritten(source.model, "CORVANE 4.0", source.display.description));
    // The header takes 11 bytes, 0 to 10, and the first region's two-letter marker follows at
    // once.
    EXPECT_EQ(bytes.substr(0, 13), "CORVANE 4.0DP");
    // Numbers are stored low byte first, so 1 is 01 00. The length 2 is given because the text
    // contains a zero byte, which would otherwise end it.
    EXPECT_EQ(bytes.substr(41, 2), std::string("\x01\x00", 2));  // region 0's X: one dimension
}

// Checks the order of the display calls by comparing their positions in the recorded list, and
// then the captions and enabled states they leave behind.
TEST_F(DataFile, OpeningShowsTheStateRead) {
    ASSERT_TRUE(open(saved()));
    const auto& calls = target.display.calls;
    // The dialogs go first, then the main window is cleared, the description shown, the fitted
    // regions recomputed, the main window refreshed and the current region redrawn.
    EXPECT_EQ(calls[0], "hide PeakForm");
    EXPECT_EQ(calls[1], "hide BGForm");
    EXPECT_EQ(calls[2], "hide CntForm");
    // The empty captions belong to the clearing; buttons of listed peaks get their captions later,
    // in the refresh.
    for (int i = 0; i < PeakButtonCount; ++i) {
        EXPECT_TRUE(Contains(calls, "pp(" + std::to_string(i) + ").caption=")) << i;
    }
    // With nothing after the equals sign this is the clearing of region 9's box. The refresh later
    // writes "0" there, which is a different call.
    const std::size_t cleared = IndexOf(calls, "chi(9)=");
    const std::size_t description = IndexOf(calls, "Desc=C 1s, N 1s and Pb 4f of sample 12");
    // Button 0 is the first of region 0, and its caption 7 can only come from the state read, so
    // it marks the refresh.
    const std::size_t refreshed = IndexOf(calls, "pp(0).caption=7");
    const std::size_t total = IndexOf(calls, "SumCS=" + numtext::PlainText(target.model.SumChi2));
    // The title counts regions from 1: the current region read is 3 and shows as 4.
    const std::size_t redrawn = IndexOf(calls, "SpecForm.title=Region 4");
    EXPECT_LT(cleared, description);
    EXPECT_LT(description, IndexOf(calls, "chi(0)=" + numtext::BlankText(target.model.Regions[0].Chi2)));
    EXPECT_LT(IndexOf(calls, "chi(7)=" + numtext::BlankText(target.model.Regions[7].Chi2)), refreshed);
    EXPECT_LT(refreshed, total);
    EXPECT_LT(total, redrawn);
    EXPECT_EQ(calls.back(), "yield");
    // The refreshed main window: the current region's buttons enabled, the others' captioned.
    EXPECT_EQ(target.display.peakCaption[30], "0");
    EXPECT_TRUE(target.display.peakEnabled[30]);
    // Button 70 is the first of region 7 (7 * 10 + 0), while button 30 above is the first of
    // region 3, the current one. Hence one is enabled and the other is not.
    EXPECT_EQ(target.display.peakCaption[70], "30");
    EXPECT_FALSE(target.display.peakEnabled[70]);
    EXPECT_EQ(target.display.chi[9], "0");
    // Region 5 had a fit before the open and has no data after it, so its box keeps the blank from
    // the clearing.
    EXPECT_EQ(target.display.chi[5], "");
}

// The same source written in the version 3 layout must give the same regions and peaks, except for
// the tail.
TEST_F(DataFile, Version3PeaksComeWithoutTail) {
    ASSERT_TRUE(open(HandWritten(source.model, "CORVANE 3.0", "old one")));
    EXPECT_TRUE(target.display.messages.empty());
    for (int r = 0; r < RegionCount; ++r) {
        SCOPED_TRACE("region " + std::to_string(r));
        if (source.model.Regions[r].HasData) {
            ExpectSameRegion(source.model.Regions[r], target.model.Regions[r]);
        }
    }
    ExpectSameSlots(source.model, target.model);
    for (int p = 0; p < PeakSlotCount; ++p) {
        if (!target.model.Peaks[p].InUse) continue;
        // Without a stored tail TS becomes 0 and TL 1. Slot 30 of the source has 0.25 and 2.5, so
        // the loop also shows that the values are set and not carried over.
        EXPECT_EQ(target.model.Peaks[p].TS, 0.0f) << p;
        EXPECT_EQ(target.model.Peaks[p].TL, 1.0f) << p;
    }
    ExpectSamePeak(source.model.SavedPeak, target.model.SavedPeak);
    EXPECT_EQ(target.model.SavedPeak.TL, 1.0f);
    // each fixed flag keeps its own value
    EXPECT_EQ(target.model.Peaks[0].FWHMFixed, 1);
    EXPECT_EQ(target.model.Peaks[0].AreaFixed, 0);
    // Slot 12 has the area fixed where slot 0 has it free, so a reader that gave all peaks one
    // value would fail here.
    EXPECT_EQ(target.model.Peaks[12].AreaFixed, 1);
    EXPECT_EQ(target.model.CurPeak, 12);
    EXPECT_EQ(target.model.CurRegion, 3);
    EXPECT_EQ(target.model.DataDescription, "old one");
}

// A smaller state for the oldest layout: at most 2000 points, peaks in slots 0 to 20.
TEST_F(DataFile, OldestLayoutRead) {
    // A separate model is needed because the shared source uses slots above 20, such as 30 and 50,
    // which this layout cannot hold.
    ModelFixture old;
    Model& m = old.model;
    // The target has the same setting; with another line shape the values recomputed on opening
    // would not match those written.
    m.Options.UseGLSum = True;
    FittedRegion(m, 1, 200, 292, 0, 282, 290);
    FittedRegion(m, 4, 80, 536, 1, 529, 534, 0);  // averaging 0 opens as 1
    AddPeak(m, 1, 4, {285.0f, 3000, 1.4f, 20});
    AddPeak(m, 1, 20, {287.0f, 900, 1.4f, 40});
    AddPeak(m, 4, 1, {531.0f, 2000, 1.2f, 60, 2});
    // Ties the position of slot 20 to slot 4 with the value 2, which agrees with the positions
    // given above: 285 + 2 = 287.
    Tie(m, &PeakConstraint::Position, 20, 4, 0, 2.0f);
    m.Peaks[4].PositionFixed = 1;
    m.Peaks[1].GLFixed = 0;
    // Copied after PositionFixed is set, so the saved peak carries that flag too, and the position
    // 285 expected further down.
    m.SavedPeak = m.Peaks[4];
    m.CurPeak = 20;
    m.CurRegion = 4;
    m.TotalPeaks = 3;
    m.ScaleArea = 6.0f;
    // Has to come after the last change to regions and peaks: it brings the fitted values up to
    // date before they are written, and FitY is compared exactly below.
    CalAllFittedRegions(m);
    ASSERT_TRUE(open(HandWrittenOldest(m, "from the first version")));
    EXPECT_TRUE(target.display.messages.empty());
    const Model& t = target.model;
    for (int r : {1, 4}) {
        SCOPED_TRACE("region " + std::to_string(r));
        // Works on a copy, so that the one expected difference, averaging 0 read as 1, can be
        // entered without altering the model written.
        Region expected = m.Regions[r];
        if (expected.AveragePoints == 0) expected.AveragePoints = 1;
        ExpectSameRegion(expected, t.Regions[r]);
        EXPECT_EQ(t.Regions[r].FitX.size(), static_cast<std::size_t>(expected.NPoints) + 1);  // entries 0 to NPoints
    }
    // Covers the regions without data as well, which the loop above does not visit.
    for (int r = 0; r < RegionCount; ++r) EXPECT_GE(t.Regions[r].AveragePoints, 1) << r;
    EXPECT_EQ(t.Peaks[20].Curve.size(), static_cast<std::size_t>(m.Regions[1].NFit) + 1);
    // Flags that are merely nonzero in this layout, here 1 and 7, come out as the single value
    // True. In the newest layout an InUse of 1 is refused instead.
    EXPECT_EQ(t.Constraints[20].Position.Linked, True);  // written as 1
    EXPECT_EQ(t.Constraints[4].Position.HasDependants, True);  // written as 7
    EXPECT_EQ(t.Constraints[20].Position.RefPeak, 4);
    EXPECT_EQ(t.Constraints[20].Position.Arg, 2.0f);
    EXPECT_EQ(t.Constraints[20].Position.RangeOn, False);
    for (int p : {1, 4, 20}) {
        ExpectSamePeak(m.Peaks[p], t.Peaks[p]);
        EXPECT_EQ(t.Peaks[p].TS, 0.0f);
        EXPECT_EQ(t.Peaks[p].TL, 1.0f);
    }
    EXPECT_EQ(t.Peaks[1].GLFixed, 0);
    EXPECT_EQ(t.SavedPeak.Position, 285.0f);
    EXPECT_EQ(t.CurPeak, 20);
    EXPECT_EQ(t.CurRegion, 4);
    EXPECT_EQ(t.TotalPeaks, 3);
    EXPECT_EQ(t.ScaleArea, 6.0f);
    EXPECT_EQ(t.DataDescription, "from the first version");
    // As with the newest layout, the region and the slot that only the target used are emptied.
    EXPECT_EQ(t.Regions[5].HasData, False);
    EXPECT_EQ(t.Peaks[3].InUse, False);
}

// Covers both ends of the description: what is written when it is too long, and what is read when
// it is missing, broken or followed by more bytes.
TEST_F(DataFile, DescriptionCutTo128AndOptionalOnOpening) {
    // The 200 characters are cut at 128, inside the run of a, so no b may reach the file or the
    // model.
    source.display.description = std::string(150, 'a') + std::string(50, 'b');
    source.model.FileName = folder.file("long.xps");
    ASSERT_TRUE(SaveDataFile(source.model));
    EXPECT_EQ(source.model.DataDescription, std::string(128, 'a'));
    ASSERT_TRUE(OpenDataBytes(target.model, ReadBytes(source.model.FileName)));
    EXPECT_EQ(target.model.DataDescription, std::string(128, 'a'));

    const std::string bytes = saved();
    // The description closes the file as a two-byte type code, a two-byte length and the text.
    // With 128 characters it starts 4 + 128 bytes before the end.
    const std::size_t start = bytes.size() - 4 - 128;
    struct Case {
        const char* name;
        std::string bytes;
        std::string description;
    } cases[] = {
        {"ends before the description", bytes.substr(0, start), ""},
        {"ends inside its header", bytes.substr(0, start + 3), ""},
        {"ends inside its text", bytes.substr(0, start + 40), ""},
        {"another type code", bytes.substr(0, start) + Le().i2(7).i2(3).raw("xyz").bytes, ""},
        {"a negative length", bytes.substr(0, start) + Le().i2(8).i2(-1).raw("xyz").bytes, ""},
        {"bytes after it", bytes + "trailing", std::string(128, 'a')},
    };
    // Each open must succeed without a message. A description that is not whole counts as empty
    // and is not shown in part: the case with 40 bytes left has the 4 of the header and 36
    // characters, and still gives "". The "old" set first shows that the previous text is replaced
    // as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture t;
        t.model.DataDescription = "old";
        EXPECT_TRUE(OpenDataBytes(t.model, c.bytes));
        EXPECT_TRUE(t.display.messages.empty());
        EXPECT_EQ(t.model.DataDescription, c.description);
        EXPECT_EQ(t.display.description, c.description);
    }
}

// The counterpart of the refusals below: unusual values that no other part of the state relies on
// are read back unchanged, except the averaging count, which is raised to 1.
TEST_F(DataFile, ValuesThatMayBeStoredAreKept) {
    source.model.Constraints[12].Area.RefPeak = 99;  // not tied: the dialog stores any number
    source.model.Regions[9].NFit = 500;              // beyond its arrays, but no background uses it
    source.model.Regions[3].AveragePoints = 0;       // opens as 1
    source.model.SavedPeak = Peak{};                 // never sized before any fit
    ASSERT_TRUE(open(saved()));
    EXPECT_TRUE(target.display.messages.empty());
    EXPECT_EQ(target.model.Constraints[12].Area.RefPeak, 99);
    EXPECT_EQ(target.model.Regions[9].NFit, 500);
    EXPECT_EQ(target.model.Regions[3].AveragePoints, 1);
    EXPECT_TRUE(target.model.SavedPeak.Curve.empty());
}

// Each fault written into an otherwise good file by the program's own writer.
TEST_F(DataFile, StatesThatDoNotHoldTogetherAreRefused) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // Several faults sit just one step outside the range: slot 51 where the last is 50, region 10
    // where the last is 9, LowIndex at NPoints + 1, or NFit equal to the size of FitX, whose last
    // index is one less. Widening a check by one would let them through.
    struct Case {
        const char* name;
        std::function<void(Model&)> damage;
    } cases[] = {
        {"NPeaks above 10", [](Model& m) { m.Regions[0].NPeaks = 11; }},
        {"NPeaks below 0", [](Model& m) { m.Regions[0].NPeaks = -1; }},
        {"an unused list entry beyond the slots", [](Model& m) { m.Regions[0].PeakIndex[9] = 51; }},
        {"a listed slot below 0", [](Model& m) { m.Regions[3].PeakIndex[0] = -1; }},
        {"CurPeak 51", [](Model& m) { m.CurPeak = 51; }},
        {"CurPeak -1", [](Model& m) { m.CurPeak = -1; }},
        {"CurRegion 10", [](Model& m) { m.CurRegion = 10; }},
        {"CurRegion -1", [](Model& m) { m.CurRegion = -1; }},
        {"GL 101", [](Model& m) { m.Peaks[7].GL = 101; }},
        {"GL -1", [](Model& m) { m.Peaks[50].GL = -1; }},
        {"the saved peak's GL 101", [](Model& m) { m.SavedPeak.GL = 101; }},
        {"operator 4", [](Model& m) { m.Constraints[2].Area.ArgType = 4; }},
        {"operator -1", [](Model& m) { m.Constraints[0].GL.ArgType = -1; }},
        {"a tie to slot 51", [](Model& m) { m.Constraints[2].Position.RefPeak = 51; }},
        {"a dependant below 0", [](Model& m) { m.Constraints[7].Position.Dependant = -1; }},
        {"NFit beyond the fit arrays", [](Model& m) { m.Regions[0].NFit = static_cast<std::int16_t>(m.Regions[0].FitX.size()); }},
        {"NFit 0 with a background", [](Model& m) { m.Regions[3].NFit = 0; }},
        {"a listed curve shorter than NFit", [](Model& m) { m.Peaks[30].Curve.resize(10); }},
        {"NPoints beyond X", [](Model& m) { m.Regions[9].NPoints = static_cast<std::int16_t>(m.Regions[9].X.size()); }},
        {"NPoints beyond Y", [](Model& m) { m.Regions[9].Y.resize(20); }},
        {"NPoints below 0", [](Model& m) { m.Regions[9].NPoints = -1; }},
        {"HighIndex 0", [](Model& m) { m.Regions[0].HighIndex = 0; }},
        {"HighIndex above LowIndex", [](Model& m) { m.Regions[3].HighIndex = static_cast<std::int16_t>(m.Regions[3].LowIndex + 1); }},
        {"LowIndex beyond NPoints", [](Model& m) { m.Regions[7].LowIndex = static_cast<std::int16_t>(m.Regions[7].NPoints + 1); }},
        {"a listed slot that is free", [](Model& m) { m.Peaks[12].InUse = False; }},
        {"a listed slot owned by another region", [](Model& m) { m.Peaks[12].RegionIndex = 3; }},
        {"a slot listed twice", [](Model& m) { m.Regions[0].PeakIndex[2] = 7; }},
        {"a peak in use that its region does not list",
         [](Model& m) { m.Peaks[40] = m.Peaks[7]; }},
        {"a peak in use owned by no region",
         [](Model& m) {
             m.Peaks[40] = m.Peaks[7];
             // Region 10 does not exist, so unlike the case before there is no list in which this
             // peak could be looked up.
             m.Peaks[40].RegionIndex = 10;
         }},
        {"InUse 1", [](Model& m) { m.Peaks[7].InUse = 1; }},
        {"a point that is not a number", [=](Model& m) { m.Regions[9].X[5] = NaN; }},
        {"an infinite chi-square", [=](Model& m) { m.Regions[3].Chi2 = Inf; }},
        {"an area that is not a number", [=](Model& m) { m.Peaks[2].Area = NaN; }},
        {"an infinite stored limit", [=](Model& m) { m.Constraints[50].Position.Low = Inf; }},
        {"a total that is not a number", [=](Model& m) { m.SumChi2 = NaN; }},
        {"an infinite ScaleArea", [=](Model& m) { m.ScaleArea = -Inf; }},
        {"the saved peak's curve", [=](Model& m) { m.SavedPeak.Curve[3] = NaN; }},
    };
    // The good file opens, so each case fails for its own fault.
    ModelFixture control;
    // Opened onto a model of its own, because a successful open would replace the target that the
    // cases compare with before.
    ASSERT_TRUE(OpenDataBytes(control.model, saved()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture damaged;
        // Built anew for each case, so that faults do not add up. The writer puts the damaged
        // values into the image as they are, which leaves it to the reader to find them.
        BuildWorkingState(damaged.model);
        c.damage(damaged.model);
        EXPECT_FALSE(open(DataFileImage(damaged.model, "damaged")));
        expectRefused("Error in reading file");
        target.display.clear();
    }
}

// Overwrites two bytes in place, low byte first. The length stays the same, so offsets worked out
// on the undamaged file remain valid.
void PutI2(std::string& bytes, std::size_t at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The same for four bytes. The value is made unsigned before shifting, so -1 gives FF four times
// and 0x7fffffff gives FF FF FF 7F.
void PutI4(std::string& bytes, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

TEST_F(DataFile, DamagedBytesAreRefused) {
    const std::string good = saved();
    // Region 0's record: marker at 11, its point count at 13, the image from 15 with X's header
    // (dimensions, count, lower bound) at 41. A peak's name lies 6 bytes after its marker, its
    // curve's header 54 bytes after the name.
    const std::size_t x = 15 + 26;
    const std::size_t peak7 = good.find("peak 7 ");
    // Searches from the end because the name occurs twice: in slot 2 and again in the saved peak,
    // a copy that is stored after the slots.
    const std::size_t savedPeak = good.rfind("peak 2 ");
    // These faults lie in markers, counts and array headers, so they are made in the finished
    // bytes and not in a model. For a peak the marker is 6 bytes before the name and the curve's
    // count 4 bytes before it.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a region marker neither DP nor DA", [](std::string& b) { b[12] = 'X'; }},
        {"a peak marker neither DP nor DA", [=](std::string& b) { b[peak7 - 6] = 'd'; }},
        {"a negative point count ahead of a region", [](std::string& b) { PutI2(b, 13, -1); }},
        {"a region record without data that has peaks", [](std::string& b) { PutI2(b, 15, 0); }},
        {"an array of two dimensions", [=](std::string& b) { PutI2(b, x, 2); }},
        {"an array of -1 dimensions", [=](std::string& b) { PutI2(b, x, -1); }},
        {"an array with a negative count", [=](std::string& b) { PutI4(b, x + 2, -1); }},
        {"an array longer than the file", [=](std::string& b) { PutI4(b, x + 2, 0x7fffffff); }},
        {"an array not starting at 0", [=](std::string& b) { PutI4(b, x + 6, 1); }},
        {"a negative curve count ahead of a peak", [=](std::string& b) { PutI2(b, peak7 - 4, -2); }},
        {"a peak curve of two dimensions", [=](std::string& b) { PutI2(b, peak7 + 54, 2); }},
        {"the saved peak's curve starting at 1", [=](std::string& b) { PutI4(b, savedPeak + 54 + 6, 1); }},
        {"the oldest layout's mark with nothing after it", [](std::string& b) { b = "SF"; }},
        {"the oldest layout's mark before a newer file", [](std::string& b) { b = "SF" + b.substr(11); }},
    };
    // Runs before any damage is done: with npos the offsets computed from the name would point
    // outside the file.
    ASSERT_NE(peak7, std::string::npos);
    ASSERT_NE(savedPeak, peak7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the good file, so it carries one kind of damage
        // only.
        std::string bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(open(bytes));
        expectRefused("Error in reading file");
        target.display.clear();
    }
}

// Under the sanitizers every case costs many times as much: there, fewer of them.
#ifdef CORVANE_SANITIZED
constexpr std::size_t CutStride = 61;
#else
// With 1 the test cuts the file at each possible length; a larger stride leaves lengths out but
// covers the same span.
constexpr std::size_t CutStride = 1;
#endif

// Cuts two layouts at many lengths between the header and the description, and expects the same
// refusal for each.
TEST_F(DataFile, CutShortBeforeTheDescriptionRefused) {
    const std::string newest = saved(), older = HandWritten(source.model, "CORVANE 3.0", "");
    // The older file is given an empty description, so only its 4 header bytes are taken off below
    // to find where the description starts.
    const std::pair<std::string, std::size_t> files[] = {
        {newest, newest.size() - 4 - source.display.description.size()},
        {older, older.size() - 4},
    };
    for (const auto& [bytes, description] : files) {
        // Starts at 11 because a shorter file has no complete header and gets the other message,
        // tested next. Stops before the description because a file that ends exactly there opens.
        for (std::size_t cut = 11; cut < description; cut += CutStride) {
            SCOPED_TRACE(cut);
            // ASSERT ends the test at the first wrong length, where EXPECT could repeat the same
            // failure thousands of times.
            ASSERT_FALSE(open(bytes.substr(0, cut)));
            ASSERT_EQ(target.display.calls, std::vector<std::string>{"message Error in reading file"});
            target.display.clear();
        }
    }
    // Compared once at the end and not per cut: a change made by an earlier open would still show,
    // at the cost of a single image.
    EXPECT_TRUE(StateImage(target.model) == before);
}

// Unknown versions, other letter case and input shorter than a header all get a message of their
// own, different from that for damaged content.
TEST_F(DataFile, OtherHeadersAreTheWrongFormat) {
    // What follows the 11 header bytes is a good file, so in the cases that use it the header
    // alone is the reason for the refusal.
    const std::string body = saved().substr(11);
    for (const std::string& bytes : {std::string(), std::string("S"), std::string("CORVANE"), "CORVANE 4.1" + body,
                                     "CORVANE 2.0" + body, "corvane 4.0" + body, "XPS" + body}) {
        SCOPED_TRACE(bytes.substr(0, 11));
        EXPECT_FALSE(open(bytes));
        expectRefused("Wrong file format");
        target.display.clear();
    }
}

// A file that is not there gives the same message as a damaged one, and the target stays as it
// was.
TEST_F(DataFile, AFileThatCannotBeOpened) {
    target.model.FileName = folder.file("missing.xps");
    EXPECT_FALSE(OpenDataFile(target.model));
    expectRefused("Error in reading file");
}

// A save that fails shows its message, returns false and leaves the model, the previous file and
// the folder as they were.
TEST_F(DataFile, FailedSavesLeaveEverythingAsItWas) {
    const std::string file = folder.file("state.xps");
    WriteBytes(file, "the previous file");
    WriteBytes(folder.file("plain"), "a file, not a folder");
    // Three paths that cannot be written: in a folder that does not exist, below a plain file used
    // as a folder, and an empty name.
    for (const std::string& path : {folder.file("missing/state.xps"), folder.file("plain/state.xps"), std::string()}) {
        SCOPED_TRACE(path);
        ModelFixture f;
        BuildWorkingState(f.model);
        f.model.DataDescription = "kept";
        f.display.description = "new";
        f.model.FileName = path;
        EXPECT_FALSE(SaveDataFile(f.model));
        EXPECT_EQ(f.display.messages, std::vector<std::string>{"Error in writing file"});
        // The new description is in the box, but the model takes it over only when the save
        // succeeds.
        EXPECT_EQ(f.model.DataDescription, "kept");
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"plain", "state.xps"}));

    // A write that fails half way.
    source.model.FileName = file;
    // The image is larger than 1000 bytes, so the write begins and then breaks off. The old file
    // must survive this, which rules out writing straight over it.
    const bool written = WithFileSizeLimit(1000, [&] { return SaveDataFile(source.model); });
    EXPECT_FALSE(written);
    EXPECT_EQ(source.display.messages, std::vector<std::string>{"Error in writing file"});
    EXPECT_EQ(ReadBytes(file), "the previous file");
    // The unchanged list shows that the broken-off write left no partial file in the folder.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"plain", "state.xps"}));

    // With room, the same save replaces it.
    EXPECT_TRUE(SaveDataFile(source.model));
    // The earlier failure has left nothing behind that stops a second try: the file now holds
    // exactly the image of the source.
    EXPECT_TRUE(ReadBytes(file) == saved());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"plain", "state.xps"}));
}

}  // namespace
