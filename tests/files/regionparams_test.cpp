// The region-parameter file: a region's fit model applied to another spectrum for each
// background, both layouts, the peaks placed in free slots up to a full region, regions that
// cannot take the model and damaged files refused with nothing changed, failed saves.
#include "files/regionparams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "handwritten.h"
#include "model/consistency.h"
#include "model/numtext.h"
#include "model/removal.h"

using namespace filetest;

namespace {

// These 29 characters stand at the start of the current layout without a length or terminator, so
// the region fields begin at offset 29.
constexpr std::string_view Header = "CORVANE 4.0 Region Parameters";

// The file as its current layout describes it, for the given slots of region r.
std::string HandWrittenParameters(const Model& m, int r, const std::vector<int>& slots, int count = -1) {
    // The slots are written in the order given and may repeat, which lets a test build a file of
    // more peaks than a region can hold. A negative count stands for the number of slots.
    const Region& g = m.Regions[r];
    Le f;
    f.raw(std::string(Header)).i2(count < 0 ? static_cast<int>(slots.size()) : count).i2(g.NFit).i2(g.HasBackground);
    // The high limit comes before the low one. The offsets are count 29, NFit 31, background flag
    // 33, type 35, high limit 37 and low limit 41, and the first peak starts at 45; the damage
    // tests patch the bytes by these numbers.
    f.i2(g.BGType).r4(g.BGHigh).r4(g.BGLow);
    for (int p : slots) {
        PeakRecord(f, m.Peaks[p], true);
        ConstraintRecord(f, m.Constraints[p]);
    }
    return f.bytes;
}

// Overwrites two bytes in place, low byte first; -1 becomes FF FF.
void PutI2(std::string& bytes, std::size_t at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutR4(std::string& bytes, std::size_t at, float v) {
    const std::string le = Le().r4(v).bytes;
    // Four bytes replace four, so the offsets of what follows stay valid.
    bytes.replace(at, 4, le);
}

// Another spectrum in region r, over the energies of the working state's first region (300 to
// 268.1 eV), or wide, over those of all its regions (620 to 270.1 eV).
Region& Spectrum(Model& m, int r) {
    // A sloping background with one peak at 286 eV. The 320 points reach 300 - 319 * 0.1 = 268.1.
    return PutSpectrum(m, r, 320, 300, 0.1, [](double x) { return 200 + 3 * (300 - x) + 400 * std::exp(-(x - 286) * (x - 286) / 3); });
}
Region& WideSpectrum(Model& m, int r) {
    return PutSpectrum(m, r, 3500, 620, 0.1, [](double x) { return 300 + 2 * (620 - x) + 500 * std::exp(-(x - 285) * (x - 285) / 2); });
}

// The source holds the fitted regions that are saved, and the target holds a different spectrum in
// region 4 that receives them. Both saving and loading work on the model's current region, so
// CurRegion must be set before either.
class RegionParameters : public ::testing::Test {
protected:
    RegionParameters() {
        BuildWorkingState(source.model);
        target.model.Options.UseGLSum = True;
        // Another spectrum over the same energies, with a caption and a shift that loading
        // clears, and peak slots 0 and 1 taken by another region.
        Region& g = Spectrum(target.model, 4);
        g.Caption = std::string("wide") + std::string(16, ' ');
        g.Shift = 0.7f;
        FittedRegion(target.model, 6, 50, 100, 1, 96, 99);
        // With slots 0 and 1 taken, the first peak loaded into the target goes to slot 2.
        AddPeak(target.model, 6, 0, {97.0f, 50, 1.0f});
        AddPeak(target.model, 6, 1, {98.0f, 50, 1.0f});
        target.model.CurRegion = 4;
        // Drops the calls made while building the state, since the tests compare the list of calls
        // from the load alone.
        target.display.clear();
    }

    std::string saveRegion(int r) {
        // This leaves the source's current region changed, so a later save from it writes region r
        // unless it is set again.
        source.model.CurRegion = static_cast<std::int16_t>(r);
        return RegionParameterImage(source.model);
    }

    // Loads the region's file into the target's spectrum: whether every peak was placed.
    bool load(const std::string& bytes) { return LoadRegionParameterBytes(target.model, bytes); }

    // A refusal must leave the whole state image unchanged and make a single display call, the
    // message; a redraw would fail the second check. The images are compared inside EXPECT_TRUE,
    // which keeps their binary content out of a failure report.
    void expectRefused(const std::string& before, const std::string& message) {
        EXPECT_TRUE(StateImage(target.model) == before);
        EXPECT_EQ(target.display.calls, std::vector<std::string>{"message " + message});
    }

    TempFolder folder;
    ModelFixture source, target;
};

TEST_F(RegionParameters, WrittenAsTheLayoutDescribesInSlotOrder) {
    const std::string bytes = saveRegion(0);
    // The region lists its peaks as 7, 2, 12, but the file holds them by slot number, so the order
    // of the list is not kept by saving and loading.
    EXPECT_TRUE(bytes == HandWrittenParameters(source.model, 0, {2, 7, 12}));  // listed 7, 2, 12
    EXPECT_LT(bytes.find("peak 2 "), bytes.find("peak 7 "));
    EXPECT_LT(bytes.find("peak 7 "), bytes.find("peak 12 "));
    source.model.FileName = folder.file("c1s.rpa");
    ASSERT_TRUE(SaveRegionParameterFile(source.model));
    EXPECT_TRUE(ReadBytes(source.model.FileName) == bytes);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"c1s.rpa"});
}

// For each background type: the model lands on the other spectrum with its peaks in the lowest
// free slots, their values, fixed flags and limits kept and their ties dropped.
TEST_F(RegionParameters, AppliedToAnotherSpectrum) {
    struct Case {
        int region;
        std::vector<int> slots;  // in slot order, as the file holds them
    } cases[] = {{0, {2, 7, 12}}, {3, {0}}, {7, {30, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("region " + std::to_string(c.region));
        ModelFixture t;
        t.model.Options.UseGLSum = True;
        // The three models lie at different energies, so the target must cover them all. The shift
        // of 0.7 is there to be cleared by the load.
        WideSpectrum(t.model, 4).Shift = 0.7f;
        FittedRegion(t.model, 6, 50, 100, 1, 96, 99);
        // Slot 0 goes to another region, so no loaded peak can end up in the slot number it had in
        // the source by default; region 3's peak, for instance, moves from slot 0 to slot 1.
        AddPeak(t.model, 6, 0, {97.0f, 50, 1.0f});
        t.model.CurRegion = 4;
        t.model.FileName = folder.file("model.rpa");
        source.model.CurRegion = static_cast<std::int16_t>(c.region);
        source.model.FileName = t.model.FileName;
        ASSERT_TRUE(SaveRegionParameterFile(source.model));
        t.display.clear();
        ASSERT_TRUE(LoadRegionParameterFile(t.model));
        EXPECT_TRUE(t.display.messages.empty());

        const Region& from = source.model.Regions[c.region];
        const Region& g = t.model.Regions[4];
        EXPECT_EQ(g.HasBackground, True);
        EXPECT_EQ(g.BGType, from.BGType);
        EXPECT_EQ(g.BGLow, from.BGLow);
        EXPECT_EQ(g.BGHigh, from.BGHigh);
        EXPECT_EQ(g.Caption, std::string(TextLength, ' '));
        EXPECT_EQ(g.Shift, 0.0f);
        ASSERT_EQ(g.NPeaks, static_cast<int>(c.slots.size()));
        for (int k = 0; k < g.NPeaks; ++k) {
            const int s = k + 1;  // slot 0 is taken
            SCOPED_TRACE("slot " + std::to_string(s));
            EXPECT_EQ(g.PeakIndex[k], s);
            // The display numbers its peak entries by region, ten to each, so region 4's start at
            // 4 * 10 = 40 and follow the order of PeakIndex.
            EXPECT_EQ(t.display.peakCaption[40 + k], std::to_string(s));
            EXPECT_TRUE(t.display.peakEnabled[40 + k]);
            const Peak &was = source.model.Peaks[c.slots[k]], &now = t.model.Peaks[s];
            EXPECT_EQ(now.InUse, True);
            EXPECT_EQ(now.RegionIndex, 4);
            EXPECT_EQ(now.PeakName, was.PeakName);
            EXPECT_EQ(now.PeakType, was.PeakType);
            EXPECT_EQ(now.Splitting, was.Splitting);
            EXPECT_EQ(now.Position, was.Position);
            EXPECT_EQ(now.Height, was.Height);  // areas follow the new spectrum's heights
            EXPECT_EQ(now.FWHM, was.FWHM);
            EXPECT_EQ(now.GL, was.GL);
            EXPECT_EQ(now.TS, was.TS);
            EXPECT_EQ(now.TL, was.TL);
            EXPECT_EQ(now.PositionFixed, was.PositionFixed);
            EXPECT_EQ(now.AreaFixed, was.AreaFixed);
            EXPECT_EQ(now.FWHMFixed, was.FWHMFixed);
            EXPECT_EQ(now.GLFixed, was.GLFixed);
            // Curves are indexed from 1 to NFit like the spectrum, which makes one element more
            // than the window has points.
            EXPECT_EQ(now.Curve.size(), static_cast<std::size_t>(g.NFit) + 1);
            const PeakConstraint &cw = source.model.Constraints[c.slots[k]], &cn = t.model.Constraints[s];
            // The four constraint blocks have the same type, so a pointer to member checks each
            // with the same lines.
            for (auto block : {&PeakConstraint::Position, &PeakConstraint::Area, &PeakConstraint::FWHM, &PeakConstraint::GL}) {
                // RefPeak is a slot number of the source, and slots 2, 7 and 12 become 1, 2 and 3
                // here, so the old number may now mean another peak. The tie is therefore switched
                // off, while the number, operator and argument are kept as plain values.
                EXPECT_EQ((cn.*block).Linked, False);
                EXPECT_EQ((cn.*block).HasDependants, False);
                EXPECT_EQ((cn.*block).RefPeak, (cw.*block).RefPeak);
                EXPECT_EQ((cn.*block).ArgType, (cw.*block).ArgType);
                EXPECT_EQ((cn.*block).Arg, (cw.*block).Arg);
                EXPECT_EQ((cn.*block).RangeOn, (cw.*block).RangeOn);
                EXPECT_EQ((cn.*block).Low, (cw.*block).Low);
                EXPECT_EQ((cn.*block).High, (cw.*block).High);
            }
        }
        // CurPeak is a slot number. With placement starting at slot 1, three peaks end at slot 3,
        // so it equals their count.
        EXPECT_EQ(t.model.CurPeak, static_cast<int>(c.slots.size()));  // the last placed
        EXPECT_TRUE(RegionConsistent(t.model, 4));
        // Recomputed on the new spectrum: the chi-square is a full evaluation's.
        EXPECT_EQ(t.display.calls[t.display.calls.size() - 2], "PlotSpectrum");
        EXPECT_EQ(t.display.calls.back(), "PlotFit");
        EXPECT_EQ(std::count(t.display.calls.begin(), t.display.calls.end(), "yield"), 0);
        // The evaluation runs on a copy, so it cannot repair the loaded model before the two are
        // compared. The values must be equal to the last bit.
        Model fresh = t.model;
        CalRegionFit(fresh);
        EXPECT_EQ(g.Chi2, fresh.Regions[4].Chi2);
    }
}

TEST_F(RegionParameters, ReplacesTheRegionsOwnPeaks) {
    target.model.Regions[4].HasBackground = True;
    target.model.Regions[4].BGLow = 280;
    target.model.Regions[4].BGHigh = 295;
    // The limits were set by hand, so the region is recalculated before a peak is added to it.
    ASSERT_TRUE(RecalculateRegion(target.model));
    AddPeak(target.model, 4, 5, {290.0f, 100, 1.0f});
    Tie(target.model, &PeakConstraint::Area, 0, 5, 2, 1.0f);  // a peak elsewhere tied to it
    ASSERT_TRUE(load(saveRegion(0)));
    EXPECT_EQ(target.model.Regions[4].NPeaks, 3);
    // Slots 0 and 1 belong to region 6, so the three peaks take 2, 3 and 4.
    EXPECT_EQ(target.model.Regions[4].PeakIndex[0], 2);
    EXPECT_EQ(target.model.Regions[4].PeakIndex[1], 3);
    EXPECT_EQ(target.model.Regions[4].PeakIndex[2], 4);
    // Slot 5 held the region's former peak. It must be released, and the tie from slot 0 must go
    // with it, or that tie would point at an empty slot.
    EXPECT_EQ(target.model.Peaks[5].InUse, False);
    EXPECT_EQ(target.model.Constraints[0].Area.Linked, False);
}

TEST_F(RegionParameters, OlderLayoutRead) {
    const Model& m = source.model;
    // The older layout has no header, and the count, NFit and the low limit each follow a two-byte
    // type tag: 4 for a four-byte real, 2 for a two-byte integer. Reals are rounded where a whole
    // number is needed, so a count of 2.5 places two peaks, and the third record is left unread.
    struct Case {
        const char* name;
        Le count, nfit, low;
        int placed;
    } cases[] = {
        {"reals", std::move(Le().i2(4).r4(2.5f)), std::move(Le().i2(4).r4(100.4f)), std::move(Le().i2(4).r4(m.Regions[0].BGLow)), 2},
        {"integers", std::move(Le().i2(2).i2(3)), std::move(Le().i2(2).i2(100)), std::move(Le().i2(2).i2(281)), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture t;
        t.model.Options.UseGLSum = True;
        Spectrum(t.model, 2);
        t.model.CurRegion = 2;
        Le f;
        f.raw(c.count.bytes).raw(c.nfit.bytes).i2(True).i2(1).r4(m.Regions[0].BGHigh).raw(c.low.bytes);
        for (int p : {2, 7, 12}) {
            // These peak records are written without the two tail values, which is why the loaded
            // peaks are expected to have TS 0 and TL 1.
            PeakRecord(f, m.Peaks[p], false);
            ConstraintRecord(f, m.Constraints[p]);
        }
        ASSERT_TRUE(LoadRegionParameterBytes(t.model, f.bytes));
        EXPECT_TRUE(t.display.messages.empty());
        const Region& g = t.model.Regions[2];
        EXPECT_EQ(g.NPeaks, c.placed);
        EXPECT_EQ(g.BGType, 1);
        // The integer form carries the low limit as 281, while the real form keeps the source's
        // exact value.
        EXPECT_EQ(g.BGLow, std::string(c.name) == "reals" ? m.Regions[0].BGLow : 281.0f);
        const int slots[] = {2, 7, 12};
        for (int k = 0; k < c.placed; ++k) {
            const Peak& now = t.model.Peaks[k];
            EXPECT_EQ(now.TS, 0.0f) << k;
            EXPECT_EQ(now.TL, 1.0f) << k;
            EXPECT_EQ(now.Position, m.Peaks[slots[k]].Position) << k;
        }
        EXPECT_EQ(t.model.Peaks[1].PositionFixed, 1);  // slot 7's own flags
        EXPECT_EQ(t.model.Peaks[1].GLFixed, 0);
    }
}

// Each region in turn gets ten peaks from other regions' slots until only `free` remain.
void TakeSlots(Model& model, int free) {
    int used = 0;
    for (int p = 0; p < PeakSlotCount; ++p) used += model.Peaks[p].InUse ? 1 : 0;
    // Region 4 is missing from the list on purpose: it is the one the callers load into, and its
    // room must not be used up here.
    for (int r : {5, 6, 7, 8, 9, 0, 1, 2, 3}) {
        if (used == PeakSlotCount - free) break;
        // Each region gets its own energies, 20 eV apart, so that a peak at 97 + 20 * r falls
        // inside its window: for region 5 the window is 196 to 199 and the peak lies at 197.
        if (!model.Regions[r].HasBackground) FittedRegion(model, r, 50, 100 + 20 * r, 1, 96 + 20 * r, 99 + 20 * r);
        // Three bounds end the loop: the last slot, a full region, and the number of slots to
        // take. Peaks already present count towards the last two, so the function can run on a
        // model that is partly filled.
        for (int p = 0; p < PeakSlotCount && model.Regions[r].NPeaks < MaxPeaksPerRegion && used < PeakSlotCount - free; ++p) {
            if (model.Peaks[p].InUse) continue;
            AddPeak(model, r, p, {97.0f + 20 * r, 50, 1.0f});
            ++used;
        }
    }
}

TEST_F(RegionParameters, PeaksBeyondTheRoomAreLeftOut) {
    // Eleven peaks, more than any region holds.
    Model& m = source.model;
    std::vector<int> eleven;
    // Four copies of each slot make twelve, which the resize cuts to eleven: 2 and 7 four times,
    // 12 three times. The order still ascends, as in a saved file.
    for (int p : {2, 7, 12}) eleven.insert(eleven.end(), {p, p, p, p});
    eleven.resize(11);
    // Two different limits are tried. With 49 slots free the region's own limit of ten peaks stops
    // the load; with two or none free it is the lack of slots.
    struct Case {
        const char* name;
        std::string file;
        int free;
        int placed;
    } cases[] = {
        {"eleven peaks", HandWrittenParameters(m, 0, eleven), 49, 10},
        {"two free slots", saveRegion(0), 2, 2},
        {"no free slot", saveRegion(0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture t;
        Spectrum(t.model, 4);
        TakeSlots(t.model, c.free);
        t.model.CurRegion = 4;
        t.display.clear();
        // False does not mean unchanged here. Unlike a refused file, one with too many peaks still
        // applies its background and the peaks that fit, and reports the rest.
        EXPECT_FALSE(LoadRegionParameterBytes(t.model, c.file));
        EXPECT_EQ(t.display.messages, std::vector<std::string>{"Too many peaks"});
        EXPECT_EQ(t.display.beeps, 1);
        const Region& g = t.model.Regions[4];
        EXPECT_EQ(g.NPeaks, c.placed);
        EXPECT_EQ(g.HasBackground, True);
        // All regions are checked and not just the loaded one, because the peaks share one table
        // of slots.
        for (int r = 0; r < RegionCount; ++r) EXPECT_TRUE(RegionConsistent(t.model, r)) << r;
        // Placed so far, then recomputed and drawn.
        EXPECT_LT(std::find(t.display.calls.begin(), t.display.calls.end(), "message Too many peaks"),
                  std::find(t.display.calls.begin(), t.display.calls.end(), "chi(4)=" + numtext::BlankText(g.Chi2)));
        EXPECT_EQ(t.display.calls.back(), "PlotFit");
    }
}

TEST_F(RegionParameters, TheRegionsOwnSlotsCountAsFree) {
    // Region 4 holds ten peaks, every other slot is taken: ten more fit in its own slots.
    target.model.Regions[4].HasBackground = True;
    target.model.Regions[4].BGLow = 280;
    target.model.Regions[4].BGHigh = 295;
    ASSERT_TRUE(RecalculateRegion(target.model));
    // Region 4 takes slots 2 to 11, next to region 6's 0 and 1, before TakeSlots hands out
    // everything else.
    for (int p = 2; p < 12; ++p) AddPeak(target.model, 4, p, {290.0f, 100, 1.0f});
    TakeSlots(target.model, 0);
    std::vector<int> ten;
    const int slots[] = {2, 7, 12};
    for (int k = 0; k < 10; ++k) ten.push_back(slots[k % 3]);
    EXPECT_TRUE(load(HandWrittenParameters(source.model, 0, ten)));
    EXPECT_TRUE(target.display.messages.empty());
    EXPECT_EQ(target.model.Regions[4].NPeaks, 10);
    // The load must release the region's old peaks before it looks for room. The ten new ones then
    // get slots 2 to 11 again; looking first would find no free slot and give "Too many peaks".
    EXPECT_EQ(target.model.Regions[4].PeakIndex[9], 11);
}

TEST_F(RegionParameters, RegionsThatCannotTakeTheModelAreLeftAlone) {
    const std::string file = saveRegion(0);
    const Region& from = source.model.Regions[0];
    struct Case {
        const char* name;
        // The change is applied to a region that would otherwise take the model, so each case
        // fails for its own reason alone.
        std::function<void(Model&)> region;  // the target's region 4 as the case wants it
        std::string message;
    } cases[] = {
        {"a region without data", [](Model& m) { m.Regions[4].HasData = False; }, "Incompatible region"},
        {"a region emptied by a removal", [](Model& m) { RemoveRegion(m); }, "Incompatible region"},
        {"fewer points than the file's window",
         [](Model& m) { PutSpectrum(m, 4, 30, 292, 0.5, [](double) { return 100; }); }, "Incompatible region"},
        {"a high limit above the spectrum",
         [&](Model& m) { PutSpectrum(m, 4, 300, from.BGHigh - 0.05, 0.1, [](double) { return 100; }); },
         "Binding energy out-of-range"},
        {"a low limit below the spectrum",
         [&](Model& m) { PutSpectrum(m, 4, 100, 295, 0.1, [](double) { return 100; }); }, "Binding energy out-of-range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture t;
        Spectrum(t.model, 4);
        t.model.CurRegion = 4;
        c.region(t.model);
        // Cleared after the change, since preparing the region may itself use the display.
        t.display.clear();
        const std::string before = StateImage(t.model);
        EXPECT_FALSE(LoadRegionParameterBytes(t.model, file));
        // The checks come before any change: neither the background, the caption nor the old peaks
        // may be touched when the region does not fit.
        EXPECT_TRUE(StateImage(t.model) == before);
        EXPECT_EQ(t.display.calls, std::vector<std::string>{"message " + c.message});
    }
    // A window of one point builds no background.
    std::string flat = file;
    // Offset 41 is the low limit. Set equal to the high one, it leaves a window of a single point.
    PutR4(flat, 41, from.BGHigh);
    const std::string before = StateImage(target.model);
    EXPECT_FALSE(load(flat));
    expectRefused(before, "Incompatible region");

    // The limits may lie on the spectrum's ends.
    ModelFixture t;
    // The spectrum starts exactly at the high limit, and 96 points 0.1 apart reach 9.5 eV below
    // it.
    PutSpectrum(t.model, 4, 96, from.BGHigh, 0.1, [](double x) { return 200 + x; });
    t.model.CurRegion = 4;
    // Makes sure that the first energy equals the limit to the last bit; a rounding difference
    // would turn this into another out-of-range case.
    ASSERT_EQ(t.model.Regions[4].XMax, from.BGHigh);
    EXPECT_TRUE(LoadRegionParameterBytes(t.model, file));
    EXPECT_TRUE(t.display.messages.empty());
}

TEST_F(RegionParameters, DamagedFilesAreRefused) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    const std::string good = saveRegion(0);
    // The region fields from 29; the first peak's image from 45, its curve's header at 45 + 56,
    // its constraint 74 + 4 per curve element after its start.
    const std::size_t peak = 45;
    // Slot 2 comes first in the file, so its curve length decides where its constraint begins. The
    // tail patched below lies 8 bytes before that point, behind the curve.
    const std::size_t constraint = peak + 74 + 4 * source.model.Peaks[2].Curve.size();
    // An older file with NFit 10, a window from 290 to 281 and no peak records at all, so it is
    // complete only if its count comes out as 0.
    auto older = [](const Le& count) {
        return Le().raw(count.bytes).i2(2).i2(10).i2(True).i2(0).r4(290).i2(4).r4(281).bytes;
    };
    // Each case spoils one thing in an otherwise good file. A count of 4, for example, is a valid
    // number, but the file holds three records, so the load must reach the end of the bytes before
    // it can refuse.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a negative peak count", [](std::string& b) { PutI2(b, 29, -1); }},
        {"a negative NFit", [](std::string& b) { PutI2(b, 31, -2); }},
        {"a high limit that is not a number", [=](std::string& b) { PutR4(b, 37, NaN); }},
        {"an infinite low limit", [=](std::string& b) { PutR4(b, 41, -INFINITY); }},
        {"one peak more than the file holds", [](std::string& b) { PutI2(b, 29, 4); }},
        {"GL 101", [=](std::string& b) { PutI2(b, peak + 44, 101); }},
        {"GL -1", [=](std::string& b) { PutI2(b, peak + 44, -1); }},
        {"a position that is not a number", [=](std::string& b) { PutR4(b, peak + 28, NaN); }},
        {"a curve of two dimensions", [=](std::string& b) { PutI2(b, peak + 56, 2); }},
        {"a curve longer than the file", [=](std::string& b) { PutI2(b, peak + 58, 30000); }},
        {"an infinite tail", [=](std::string& b) { PutR4(b, constraint - 8, INFINITY); }},
        {"operator 4", [=](std::string& b) { PutI2(b, constraint + 8, 4); }},
        {"a limit that is not a number", [=](std::string& b) { PutR4(b, constraint + 16, NaN); }},
        {"older: a tag of type 3", [=](std::string& b) { b = older(Le().i2(3).i2(0)); }},
        {"older: a tag of type 0", [=](std::string& b) { b = older(Le().i2(0).i2(0)); }},
        {"older: a count that is not a number", [=](std::string& b) { b = older(Le().i2(4).r4(NaN)); }},
        {"older: a count beyond 16 bits", [=](std::string& b) { b = older(Le().i2(4).r4(40000)); }},
        {"older: a count rounding to -1", [=](std::string& b) { b = older(Le().i2(4).r4(-0.6f)); }},
        {"older: a low limit of type 5", [=](std::string& b) { b = Le().i2(2).i2(0).i2(2).i2(10).i2(True).i2(0).r4(290).i2(5).r4(281).bytes; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy each time, so the damage of one case does not carry over into the next.
        std::string bytes = good;
        c.damage(bytes);
        const std::string before = StateImage(target.model);
        target.display.clear();
        EXPECT_FALSE(load(bytes));
        // The target has a suitable spectrum, so the file is at fault here and the message is the
        // reading error, not the one about the region.
        expectRefused(before, "Error in reading file");
    }
    const std::string before = StateImage(target.model);
    // Tries every shorter length, from the empty file to one missing its last byte. Cuts below 29
    // lose part of the header, and those files must not pass as the older layout either.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        target.display.clear();
        ASSERT_FALSE(load(good.substr(0, cut)));
        // A fatal check, so that the first wrong length ends the test and does not repeat the
        // failure for thousands of cuts.
        ASSERT_EQ(target.display.calls, std::vector<std::string>{"message Error in reading file"});
    }
    // One comparison after the loop is enough, because a change made by any of the cuts would
    // still show, unless a later one undid it.
    EXPECT_TRUE(StateImage(target.model) == before);
    // An older file of no peaks, its count rounded from -0.4, is sound.
    EXPECT_TRUE(load(older(Le().i2(4).r4(-0.4f))));
}

TEST_F(RegionParameters, FailedSavesLeaveThePreviousFile) {
    source.model.CurRegion = 0;
    WriteBytes(folder.file("plain"), "a file, not a folder");
    const std::string file = folder.file("c1s.rpa");
    WriteBytes(file, "the previous file");
    for (const std::string& path : {folder.file("missing/c1s.rpa"), folder.file("plain/c1s.rpa")}) {
        SCOPED_TRACE(path);
        source.model.FileName = path;
        source.display.messages.clear();
        EXPECT_FALSE(SaveRegionParameterFile(source.model));
        EXPECT_EQ(source.display.messages, std::vector<std::string>{"Error in writing file"});
    }
    source.model.FileName = file;
    source.display.messages.clear();
    // The 100 bytes end inside the first peak record, which starts at 45, so the write breaks off
    // after the header and region fields have gone out.
    EXPECT_FALSE(WithFileSizeLimit(100, [&] { return SaveRegionParameterFile(source.model); }));
    EXPECT_EQ(source.display.messages, std::vector<std::string>{"Error in writing file"});
    EXPECT_EQ(ReadBytes(file), "the previous file");
    // Neither the broken write nor the two impossible paths may leave a file behind.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"c1s.rpa", "plain"}));

    target.model.FileName = folder.file("missing.rpa");
    EXPECT_FALSE(LoadRegionParameterFile(target.model));
    // Loading a missing file makes the one call for the message and no drawing call.
    EXPECT_EQ(target.display.calls, std::vector<std::string>{"message Error in reading file"});
}

}  // namespace
