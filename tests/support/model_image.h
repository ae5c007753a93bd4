// A copy of a model's working state, to say that an operation left it as it was.
#pragma once

#include <array>
#include <string>
#include <tuple>

#include "model/model.h"

// Copies a model's regions, peaks, constraints and a few single values, and later compares the
// copy with the live model to name the first difference. The Fields overloads tie a struct's
// members into a tuple of references, so that two structs compare member by member without being
// copied; a member missing from the tie goes unchecked. Build the ModelImage before the operation
// and hand it to Difference with the model afterwards.
inline auto Fields(const corvane::Region& g) {
    return std::tie(g.HasData, g.RegionNumber, g.Caption, g.NPoints, g.X, g.Y, g.XMax, g.XMin, g.YMax, g.YMin,
                    g.HasBackground, g.NPeaks, g.PeakIndex, g.BGType, g.BGLow, g.BGHigh, g.BGSlope, g.HighIndex,
                    g.LowIndex, g.NFit, g.NetMax, g.NetMin, g.HeightUnit, g.Chi2, g.FitX, g.FitY, g.BGLine,
                    g.BGCurve, g.Envelope, g.Residual, g.LowEndY, g.HighEndY, g.AveragePoints, g.BGParam, g.Shift);
}

inline auto Fields(const corvane::Peak& p) {
    return std::tie(p.InUse, p.PeakName, p.PeakType, p.Splitting, p.Position, p.Area, p.Height, p.FWHM, p.GL,
                    p.PositionFixed, p.FWHMFixed, p.AreaFixed, p.GLFixed, p.RegionIndex, p.Curve, p.TS, p.TL);
}

inline auto Fields(const corvane::ParamConstraint& c) {
    return std::tie(c.Linked, c.RefPeak, c.HasDependants, c.Dependant, c.ArgType, c.Arg, c.RangeOn, c.Low, c.High);
}

struct ModelImage {
    explicit ModelImage(const corvane::Model& m)
        : regions(m.Regions), peaks(m.Peaks), constraints(m.Constraints), curRegion(m.CurRegion),
          curPeak(m.CurPeak), sumChi2(m.SumChi2), totalPeaks(m.TotalPeaks), description(m.DataDescription) {}

    // The members are held by value, because the model goes on changing after the image is taken.
    std::array<corvane::Region, corvane::RegionCount> regions;
    std::array<corvane::Peak, corvane::PeakSlotCount> peaks;
    std::array<corvane::PeakConstraint, corvane::PeakSlotCount> constraints;
    std::int16_t curRegion, curPeak;
    float sumChi2;
    std::int16_t totalPeaks;
    std::string description;
};

// Names the first part of the model that differs from the image, or is empty.
inline std::string Difference(const ModelImage& before, const corvane::Model& after) {
    // The comparison stops at the first mismatch, so a difference in region 2 hides one in region
    // 5 or in a peak.
    for (int r = 0; r < corvane::RegionCount; ++r)
        if (Fields(before.regions[r]) != Fields(after.Regions[r])) return "region " + std::to_string(r);
    for (int p = 0; p < corvane::PeakSlotCount; ++p)
        if (Fields(before.peaks[p]) != Fields(after.Peaks[p])) return "peak " + std::to_string(p);
    for (int p = 0; p < corvane::PeakSlotCount; ++p) {
        // A peak's constraints are four ParamConstraint records, compared one by one; the result
        // names the peak but not which of the four differs.
        const corvane::PeakConstraint &a = before.constraints[p], &b = after.Constraints[p];
        if (Fields(a.Position) != Fields(b.Position) || Fields(a.Area) != Fields(b.Area) ||
            Fields(a.FWHM) != Fields(b.FWHM) || Fields(a.GL) != Fields(b.GL))
            return "constraints of peak " + std::to_string(p);
    }
    if (before.curRegion != after.CurRegion) return "CurRegion";
    if (before.curPeak != after.CurPeak) return "CurPeak";
    // The comparison is exact, without a tolerance, and a NaN sum counts as different even from
    // itself.
    if (before.sumChi2 != after.SumChi2) return "SumChi2";
    if (before.totalPeaks != after.TotalPeaks) return "TotalPeaks";
    if (before.description != after.DataDescription) return "DataDescription";
    return {};
}
