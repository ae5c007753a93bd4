/*
 * Saves the current region's background settings, peaks and constraints as bytes, and loads them
 * back into a region that already has data. Loading runs in stages: ParseRegionModel reads
 * everything into a RegionModel, RegionTakes compares it with the region, and only then is the
 * region cleared and filled by PlacePeaks. A file refused in the first two stages therefore
 * changes nothing in the model. The curves and intensities are recalculated at the end from what
 * was placed.
 */
#include "files/regionparams.h"

#include <cmath>
#include <optional>
#include <vector>

#include "files/bytes.h"
#include "files/images.h"
#include "files/namedfile.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/display.h"
#include "model/numtext.h"
#include "model/removal.h"
#include "model/xps.h"

namespace corvane {

namespace {

constexpr std::string_view Header = "CORVANE 4.0 Region Parameters";
constexpr std::int16_t TagInteger = 2, TagReal = 4;

struct StoredPeak {
    Peak peak;  // its stored curve left behind: the region's window sizes it
    PeakConstraint constraint;
};

// The staging copy of a file in either layout; nothing in it refers to a region or a slot until
// PlacePeaks assigns them.
struct RegionModel {
    std::int16_t NFit = 0;
    Flag HasBackground = False;
    std::int16_t BGType = 0;
    float BGHigh = 0, BGLow = 0;
    std::vector<StoredPeak> peaks;
};

// A tagged value of the older layout: type code 2, an I2; 4, an R4. Any other code fails.
double TaggedValue(ByteReader& in) {
    std::int16_t tag = 0;
    in.i2(tag);
    if (tag == TagInteger) {
        std::int16_t value = 0;
        in.i2(value);
        return value;
    }
    float value = 0;
    if (tag == TagReal) {
        in.r4(value);
    } else {
        // The failure is only marked here and 0 is returned; ParseRegionModel sees it through
        // in.ok() before it uses any of the values.
        in.fail();
    }
    return value;
}

// A tagged count, to the nearest integer with halves to the even one.
std::int16_t TaggedCount(ByteReader& in) {
    const std::optional<std::int16_t> count = numtext::ToInt16(TaggedValue(in));
    // A stored real such as 40000 does not fit 16 bits and fails the file instead of wrapping to a
    // negative count.
    if (!count) in.fail();
    return count.value_or(0);
}

std::optional<RegionModel> ParseRegionModel(std::string_view bytes) {
    ByteReader in(bytes);
    RegionModel m;
    std::int16_t count = 0;
    // A file shorter than the header simply compares unequal and is read in the older layout,
    // where the count, NFit and BGLow carry type tags.
    const bool current = bytes.substr(0, Header.size()) == Header;
    if (current) {
        in.take(Header.size());
        in.i2(count);
        in.i2(m.NFit);
    } else {
        count = TaggedCount(in);
        m.NFit = TaggedCount(in);
    }
    in.i2(m.HasBackground);
    in.i2(m.BGType);
    in.r4(m.BGHigh);
    if (current) {
        in.r4(m.BGLow);
    } else {
        m.BGLow = static_cast<float>(TaggedValue(in));
    }
    // A negative count has to be refused here, since the loop below would pass it as a file
    // without peaks. The limits must be finite because a NaN compares false with everything and
    // would slip through the range test in RegionTakes.
    if (!in.ok() || count < 0 || m.NFit < 0 || !std::isfinite(m.BGHigh) || !std::isfinite(m.BGLow)) return std::nullopt;
    for (int k = 0; k < count; ++k) {
        StoredPeak stored;
        ReadPeakImage(in, stored.peak, current ? PeakLayout::Current : PeakLayout::Old);
        ConstraintImage(in, stored.constraint);
        if (!in.ok() || !PeakValuesSound(stored.peak) || !ConstraintValuesSound(stored.constraint)) return std::nullopt;
        stored.peak.Curve.clear();
        m.peaks.push_back(std::move(stored));
    }
    return m;
}

// The search starts from slot 0 each time, so PlacePeaks must mark a slot InUse before it asks for
// the next one. Gives -1 when all are taken.
int LowestFreeSlot(const Model& model) {
    for (int s = 0; s < PeakSlotCount; ++s) {
        if (!model.Peaks[s].InUse) return s;
    }
    return -1;
}

// The stored peaks into the lowest free slots, in file order, while the region and the slots
// have room; their ties are dropped. Returns how many were placed.
std::size_t PlacePeaks(Model& model, const RegionModel& file) {
    const int r = model.CurRegion;
    Region& g = model.Regions[r];
    Display& ui = model.display();
    g.NPeaks = 0;
    for (const StoredPeak& stored : file.peaks) {
        const int s = LowestFreeSlot(model);
        if (g.NPeaks == MaxPeaksPerRegion || s < 0) break;
        const int k = g.NPeaks;
        g.PeakIndex[k] = static_cast<std::int16_t>(s);
        model.CurPeak = static_cast<std::int16_t>(s);
        // Each region has its own run of MaxPeaksPerRegion buttons: the first peak of region 2
        // uses button 2 * MaxPeaksPerRegion. The caption is the slot number, not the position k.
        ui.setPeakButtonCaption(MaxPeaksPerRegion * r + k, numtext::PlainText(s));
        ui.setPeakButtonEnabled(MaxPeaksPerRegion * r + k, true);
        model.Peaks[s] = stored.peak;
        // This follows the copy, which brings in an empty curve, and it needs the file's NFit
        // already in the region.
        AllocatePeakCurve(model, s, g.NFit);
        PeakConstraint& c = model.Constraints[s] = stored.constraint;
        for (ParamConstraint* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) {
            b->Linked = False;
            b->HasDependants = False;
        }
        model.Peaks[s].RegionIndex = static_cast<std::int16_t>(r);
        model.Peaks[s].InUse = True;
        g.NPeaks = static_cast<std::int16_t>(k + 1);
    }
    return static_cast<std::size_t>(g.NPeaks);
}

// Whether the region can take the file's model; shows why not.
bool RegionTakes(Display& ui, const Region& g, const RegionModel& file) {
    // A region emptied by a removal keeps its old point count: only its data flag tells.
    if (!g.HasData || file.NFit > g.NPoints) {
        ui.message("Incompatible region");
        return false;
    }
    // Limits equal to the region's ends are accepted: for a region from 280 to 300, a BGHigh of
    // 300 passes and 300.5 is refused.
    if (file.BGHigh > g.XMax || file.BGLow < g.XMin) {
        ui.message("Binding energy out-of-range");
        return false;
    }
    // The file's background is tried on a copy, so that a refusal leaves the region's own settings
    // alone.
    Region probe = g;
    probe.BGType = file.BGType;
    probe.BGHigh = file.BGHigh;
    probe.BGLow = file.BGLow;
    if (!CanRecalculate(probe)) {
        ui.message("Incompatible region");
        return false;
    }
    return true;
}

}  // namespace

std::string RegionParameterImage(const Model& model) {
    const int r = model.CurRegion;
    const Region& g = model.Regions[ValidRegion(r) ? r : 0];
    // The slots are gathered first because their number is written ahead of the peaks. They go out
    // in ascending slot order, which is also the order in which a later load places them.
    std::vector<int> owned;
    for (int p = 0; p < PeakSlotCount; ++p) {
        if (model.Peaks[p].InUse && model.Peaks[p].RegionIndex == r) owned.push_back(p);
    }
    ByteWriter out;
    out.raw(Header);
    out.i2(static_cast<std::int16_t>(owned.size()));
    out.i2(g.NFit);
    out.i2(g.HasBackground);
    out.i2(g.BGType);
    out.r4(g.BGHigh);
    out.r4(g.BGLow);
    for (int p : owned) {
        // Each peak is followed directly by its constraint, the order in which ParseRegionModel
        // reads them.
        PeakImage(out, model.Peaks[p], PeakLayout::Current);
        ConstraintImage(out, model.Constraints[p]);
    }
    return out.bytes();
}

bool SaveRegionParameterFile(const Model& model) { return WriteNamedFile(model, RegionParameterImage(model)); }

bool LoadRegionParameterBytes(Model& model, std::string_view bytes) {
    Display& ui = model.display();
    const std::optional<RegionModel> file = ParseRegionModel(bytes);
    if (!file) {
        ui.message("Error in reading file");
        return false;
    }
    // The index is tested before it is used, and this is the last point where the load can be
    // refused with the region unchanged.
    if (!ValidRegion(model.CurRegion) || !RegionTakes(ui, model.Regions[model.CurRegion], *file)) return false;
    ClearRegionParameters(model);
    Region& g = model.Regions[model.CurRegion];
    g.NFit = file->NFit;
    g.HasBackground = file->HasBackground;
    g.BGType = file->BGType;
    g.BGHigh = file->BGHigh;
    g.BGLow = file->BGLow;
    // Running out of room does not undo the load: with five peaks in the file and room for three,
    // three are placed and recalculated, the user is told, and false is returned.
    const bool all = PlacePeaks(model, *file) == file->peaks.size();
    if (!all) {
        ui.beep();
        ui.message("Too many peaks");
    }
    // Until now the placed peaks have curves that are sized but not computed, so this has to come
    // before the plots.
    RecalculateRegion(model);
    CalRegionIntensities(model);
    ui.plotSpectrum();
    ui.plotFit();
    return all;
}

bool LoadRegionParameterFile(Model& model) { return ReadNamedFile(model, LoadRegionParameterBytes); }

}  // namespace corvane
