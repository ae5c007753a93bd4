#include "files/datafileread.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "files/bytes.h"
#include "files/images.h"
#include "model/consistency.h"
#include "model/xps.h"

namespace corvane {

namespace {

constexpr std::string_view Version3 = "CORVANE 3.0";
constexpr std::string_view Oldest = "SF";
constexpr int OldestBlockValues = 2001;  // indices 0 to 2000
constexpr int OldestPeakSlots = 21;

// The records the file brought: only these are checked value by value, the rest are the
// staged copy's own.
struct Brought {
    std::array<bool, RegionCount> region{};
    std::array<bool, PeakSlotCount> peak{};
};

enum class Marker { Record, Empty, Bad };

Marker ReadMarker(ByteReader& in) {
    const std::string_view marker = in.take(2);
    if (!in.ok()) return Marker::Bad;
    if (marker == "DP") return Marker::Record;
    if (marker == "DA") return Marker::Empty;
    return Marker::Bad;
}

// After each region slot, whether it held a record or not. An empty slot lists no peaks: the
// slots its old list named are free now.
void SettleRegionSlot(Region& g, bool brought) {
    if (g.AveragePoints == 0) g.AveragePoints = 1;
    if (!brought) g.NPeaks = 0;
}

bool ReadVersioned(ByteReader& in, Model& m, PeakLayout layout, Brought& brought) {
    for (int r = 0; r < RegionCount; ++r) {
        const Marker marker = ReadMarker(in);
        if (marker == Marker::Bad) return false;
        if (marker == Marker::Record) {
            // The point count ahead of the image sizes nothing: the image's arrays bring their own.
            std::int16_t count = -1;
            in.i2(count);
            if (count < 0) in.fail();
            RegionImage(in, m.Regions[r]);
            brought.region[r] = true;
        }
        SettleRegionSlot(m.Regions[r], brought.region[r]);
    }
    for (int p = 0; p < PeakSlotCount && in.ok(); ++p) {
        const Marker marker = ReadMarker(in);
        if (marker == Marker::Bad) return false;
        if (marker == Marker::Empty) continue;
        std::int16_t count = -1;
        in.i2(count);
        if (count < 0) return false;
        AllocatePeakCurve(m, p, count);
        ReadPeakImage(in, m.Peaks[p], layout);
        ConstraintImage(in, m.Constraints[p]);
        brought.peak[p] = true;
    }
    in.i2(m.CurPeak);
    ReadPeakImage(in, m.SavedPeak, layout);
    in.i2(m.TotalPeaks);
    in.r4(m.SumChi2);
    in.r4(m.ScaleArea);
    in.i2(m.CurRegion);
    return in.ok();
}

// The oldest layout's fields are the images' fields, but every array is a block of 2001 values
// without bounds, of which entries 0 to a count read before it are taken.
class BlockReader {
public:
    BlockReader(ByteReader& in, const std::int16_t& taken) : in(in), taken(taken) {}

    void i2(std::int16_t& v) { in.i2(v); }
    void r4(float& v) { in.r4(v); }
    void text(std::string& v, std::size_t n) { in.text(v, n); }
    void array(FloatArray& values) {
        ByteReader block(in.take(4 * OldestBlockValues));
        if (!in.ok()) return;
        if (taken < 0 || taken >= OldestBlockValues) return in.fail();
        FloatArray read(static_cast<std::size_t>(taken) + 1);
        for (float& v : read) block.r4(v);
        values = std::move(read);
    }

private:
    ByteReader& in;
    const std::int16_t& taken;
};

// The 14-byte constraint block of the oldest layout: no range, any non-zero flag is true.
void ReadOldestBlock(ByteReader& in, ParamConstraint& b) {
    in.i2(b.Linked);
    in.i2(b.RefPeak);
    in.i2(b.HasDependants);
    in.i2(b.Dependant);
    in.i2(b.ArgType);
    in.r4(b.Arg);
    b.Linked = b.Linked ? True : False;
    b.HasDependants = b.HasDependants ? True : False;
    b.RangeOn = False;
}

// A peak entry: its fields, the curve block taken up to the owning region's NFit, the four
// constraint blocks.
void ReadOldestPeak(ByteReader& in, Model& m, int p) {
    Peak& k = m.Peaks[p];
    const std::int16_t none = -1;
    BlockReader fields(in, none);
    PeakFieldsImage(fields, k);
    if (!in.ok()) return;
    if (!ValidRegion(k.RegionIndex)) return in.fail();
    const std::int16_t nfit = m.Regions[k.RegionIndex].NFit;
    AllocatePeakCurve(m, p, std::max<int>(nfit, 0));
    BlockReader(in, nfit).array(k.Curve);
    k.TS = 0;
    k.TL = 1.0f;
    PeakConstraint& c = m.Constraints[p];
    for (ParamConstraint* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) ReadOldestBlock(in, *b);
}

bool ReadOldest(ByteReader& in, Model& m, Brought& brought) {
    for (int r = 0; r < RegionCount; ++r) {
        const Marker marker = ReadMarker(in);
        if (marker == Marker::Bad) return false;
        Region& g = m.Regions[r];
        if (marker == Marker::Record) {
            BlockReader fields(in, g.NPoints);
            RegionImage(fields, g);
            brought.region[r] = true;
        }
        SettleRegionSlot(g, brought.region[r]);
    }
    for (int p = 0; p < OldestPeakSlots && in.ok(); ++p) {
        const Marker marker = ReadMarker(in);
        if (marker == Marker::Bad) return false;
        if (marker == Marker::Empty) continue;
        ReadOldestPeak(in, m, p);
        brought.peak[p] = true;
    }
    in.i2(m.CurPeak);
    // The saved peak's values are never used after opening: its fields are kept, its two
    // arrays (a block, then an array with its bounds) are passed over.
    const std::int16_t none = -1;
    BlockReader saved(in, none);
    PeakFieldsImage(saved, m.SavedPeak);
    in.take(4 * OldestBlockValues);
    FloatArray passed;
    in.array(passed);
    m.SavedPeak.Curve.clear();
    m.SavedPeak.TS = 0;
    m.SavedPeak.TL = 1.0f;
    in.i2(m.TotalPeaks);
    in.r4(m.SumChi2);
    in.r4(m.ScaleArea);
    in.i2(m.CurRegion);
    return in.ok();
}

// A file that ends before its description, or whose description cannot be read, has none.
void ReadDescription(ByteReader& in, Model& m) {
    std::string text;
    in.taggedText(text);
    m.DataDescription = in.ok() ? text : std::string();
}

bool TiesWithinSlots(const PeakConstraint& c) {
    for (const ParamConstraint* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) {
        if (b->Linked && !ValidSlot(b->RefPeak)) return false;
        if (b->HasDependants && !ValidSlot(b->Dependant)) return false;
    }
    return true;
}

bool ListedByItsRegion(const Model& m, int p) {
    const int r = m.Peaks[p].RegionIndex;
    if (!ValidRegion(r)) return false;
    const Region& g = m.Regions[r];
    const auto end = g.PeakIndex.begin() + std::clamp<int>(g.NPeaks, 0, MaxPeaksPerRegion);
    return std::find(g.PeakIndex.begin(), end, p) != end;
}

bool PeakSlotSound(const Model& m, int p) {
    const Peak& k = m.Peaks[p];
    if (k.InUse != True && k.InUse != False) return false;
    if (!PeakValuesSound(k) || !ConstraintValuesSound(m.Constraints[p]) || !TiesWithinSlots(m.Constraints[p])) {
        return false;
    }
    return !k.InUse || ListedByItsRegion(m, p);
}

bool StateSound(const Model& m, const Brought& brought) {
    if (!ValidSlot(m.CurPeak) || !ValidRegion(m.CurRegion)) return false;
    if (!std::isfinite(m.SumChi2) || !std::isfinite(m.ScaleArea) || !PeakValuesSound(m.SavedPeak)) return false;
    for (int r = 0; r < RegionCount; ++r) {
        if (brought.region[r] && !RegionValuesSound(m.Regions[r])) return false;
    }
    for (int p = 0; p < PeakSlotCount; ++p) {
        if (brought.peak[p] && !PeakSlotSound(m, p)) return false;
    }
    for (int r = 0; r < RegionCount; ++r) {
        if (!RegionConsistent(m, r)) return false;
    }
    return true;
}

}  // namespace

DataFileRead ReadDataImage(Model& staged, std::string_view bytes) {
    ByteReader in(bytes);
    Brought brought;
    bool read = false;
    if (bytes.substr(0, Oldest.size()) == Oldest) {
        in.take(Oldest.size());
        read = ReadOldest(in, staged, brought);
    } else if (bytes.substr(0, DataFileHeader.size()) == DataFileHeader || bytes.substr(0, Version3.size()) == Version3) {
        const bool version4 = bytes.substr(0, DataFileHeader.size()) == DataFileHeader;
        in.take(DataFileHeader.size());
        read = ReadVersioned(in, staged, version4 ? PeakLayout::Current : PeakLayout::Old, brought);
    } else {
        return DataFileRead::WrongFormat;
    }
    if (!read) return DataFileRead::Damaged;
    ReadDescription(in, staged);
    return StateSound(staged, brought) ? DataFileRead::Accepted : DataFileRead::Damaged;
}

}  // namespace corvane
