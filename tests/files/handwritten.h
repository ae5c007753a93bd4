// The data file's three layouts written field by field from their descriptions, apart from the
// program's writer: the program must write the newest exactly so and read all three.
#pragma once

#include "file_fixture.h"

namespace filetest {

inline void PeakFields(Le& f, const Peak& k) {
    f.i2(k.InUse).text(k.PeakName, 20).i2(k.PeakType);
    f.r4(k.Splitting).r4(k.Position).r4(k.Area).r4(k.Height).r4(k.FWHM);
    f.i2(k.GL).i2(k.PositionFixed).i2(k.FWHMFixed).i2(k.AreaFixed).i2(k.GLFixed).i2(k.RegionIndex);
}

// The Peak image, or without its tail the OldPeak image.
inline void PeakRecord(Le& f, const Peak& k, bool tail) {
    PeakFields(f, k);
    f.array(k.Curve);
    if (tail) f.r4(k.TS).r4(k.TL);
}

inline void ConstraintRecord(Le& f, const PeakConstraint& c) {
    for (const ParamConstraint* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) {
        f.i2(b->Linked).i2(b->RefPeak).i2(b->HasDependants).i2(b->Dependant).i2(b->ArgType).r4(b->Arg);
        f.i2(b->RangeOn).r4(b->Low).r4(b->High);
    }
}

inline void Description(Le& f, const std::string& text) { f.i2(8).i2(static_cast<int>(text.size())).raw(text); }

// The Region image; in the oldest layout every array a block of 2001 values.
inline void RegionRecord(Le& f, const Region& g, bool blocks) {
    auto array = [&](const std::vector<float>& a) { blocks ? f.block(a) : f.array(a); };
    f.i2(g.HasData).i2(g.RegionNumber).text(g.Caption, 20).i2(g.NPoints);
    array(g.X);
    array(g.Y);
    f.r4(g.XMax).r4(g.XMin).r4(g.YMax).r4(g.YMin).i2(g.HasBackground).i2(g.NPeaks);
    for (std::int16_t k : g.PeakIndex) f.i2(k);
    f.i2(g.BGType).r4(g.BGLow).r4(g.BGHigh).r4(g.BGSlope).i2(g.HighIndex).i2(g.LowIndex).i2(g.NFit);
    f.r4(g.NetMax).r4(g.NetMin).r4(g.HeightUnit).r4(g.Chi2);
    for (const auto* a : {&g.FitX, &g.FitY, &g.BGLine, &g.BGCurve, &g.Envelope, &g.Residual}) array(*a);
    f.r4(g.LowEndY).r4(g.HighEndY).i2(g.AveragePoints).r4(g.BGParam).r4(g.Shift);
}

// Versions 4.0 ("CORVANE 4.0", tails) and 3.0 ("CORVANE 3.0", OldPeak images).
inline std::string HandWritten(const Model& m, const std::string& header, const std::string& description) {
    const bool tail = header == "CORVANE 4.0";
    Le f;
    f.raw(header);
    for (const Region& g : m.Regions) {
        if (!g.HasData) {
            f.raw("DA");
            continue;
        }
        f.raw("DP").i2(g.NPoints);
        RegionRecord(f, g, false);
    }
    for (int p = 0; p < PeakSlotCount; ++p) {
        const Peak& k = m.Peaks[p];
        if (!k.InUse) {
            f.raw("DA");
            continue;
        }
        f.raw("DP").i2(m.Regions[k.RegionIndex].NFit);
        PeakRecord(f, k, tail);
        ConstraintRecord(f, m.Constraints[p]);
    }
    f.i2(m.CurPeak);
    PeakRecord(f, m.SavedPeak, tail);
    f.i2(m.TotalPeaks).r4(m.SumChi2).r4(m.ScaleArea).i2(m.CurRegion);
    Description(f, description);
    return f.bytes;
}

// The oldest layout: "SF", each array a block of 2001 values, 21 peak slots with 14-byte
// constraint blocks whose flags are written as 1 (linked) and 7 (has dependants); the saved
// peak's fields and block, then its curve as an array with its bounds.
inline std::string HandWrittenOldest(const Model& m, const std::string& description) {
    Le f;
    f.raw("SF");
    for (const Region& g : m.Regions) {
        if (!g.HasData) {
            f.raw("DA");
            continue;
        }
        f.raw("DP");
        RegionRecord(f, g, true);
    }
    for (int p = 0; p < 21; ++p) {
        const Peak& k = m.Peaks[p];
        if (!k.InUse) {
            f.raw("DA");
            continue;
        }
        f.raw("DP");
        PeakFields(f, k);
        f.block(k.Curve);
        const PeakConstraint& c = m.Constraints[p];
        for (const ParamConstraint* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) {
            f.i2(b->Linked ? 1 : 0).i2(b->RefPeak).i2(b->HasDependants ? 7 : 0).i2(b->Dependant).i2(b->ArgType).r4(b->Arg);
        }
    }
    f.i2(m.CurPeak);
    PeakFields(f, m.SavedPeak);
    f.block(m.SavedPeak.Curve).array(m.SavedPeak.Curve);
    f.i2(m.TotalPeaks).r4(m.SumChi2).r4(m.ScaleArea).i2(m.CurRegion);
    Description(f, description);
    return f.bytes;
}

}  // namespace filetest
