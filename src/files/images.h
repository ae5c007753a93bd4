// The file images of the records, shared by the data, region-parameter and options files: each
// image is described once and run through a ByteWriter to write it or a ByteReader to read it.
// And what a record read from a file must hold before it may enter the model.
#pragma once

#include "files/bytes.h"
#include "model/model.h"

namespace corvane {

// The Region image: 120 bytes and the eight arrays.
template <class IO, class R>
void RegionImage(IO& io, R& g) {
    io.i2(g.HasData);
    io.i2(g.RegionNumber);
    io.text(g.Caption, TextLength);
    io.i2(g.NPoints);
    io.array(g.X);
    io.array(g.Y);
    for (auto* v : {&g.XMax, &g.XMin, &g.YMax, &g.YMin}) io.r4(*v);
    io.i2(g.HasBackground);
    io.i2(g.NPeaks);
    for (auto& k : g.PeakIndex) io.i2(k);
    io.i2(g.BGType);
    for (auto* v : {&g.BGLow, &g.BGHigh, &g.BGSlope}) io.r4(*v);
    for (auto* v : {&g.HighIndex, &g.LowIndex, &g.NFit}) io.i2(*v);
    for (auto* v : {&g.NetMax, &g.NetMin, &g.HeightUnit, &g.Chi2}) io.r4(*v);
    for (auto* a : {&g.FitX, &g.FitY, &g.BGLine, &g.BGCurve, &g.Envelope, &g.Residual}) io.array(*a);
    io.r4(g.LowEndY);
    io.r4(g.HighEndY);
    io.i2(g.AveragePoints);
    io.r4(g.BGParam);
    io.r4(g.Shift);
}

// The Peak image (74 bytes and the curve), or without its tail the OldPeak image of the older
// layouts (66 bytes and the curve).
enum class PeakLayout { Current, Old };

template <class IO, class P>
void PeakFieldsImage(IO& io, P& k) {
    io.i2(k.InUse);
    io.text(k.PeakName, TextLength);
    io.i2(k.PeakType);
    for (auto* v : {&k.Splitting, &k.Position, &k.Area, &k.Height, &k.FWHM}) io.r4(*v);
    for (auto* v : {&k.GL, &k.PositionFixed, &k.FWHMFixed, &k.AreaFixed, &k.GLFixed, &k.RegionIndex}) io.i2(*v);
}

template <class IO, class P>
void PeakImage(IO& io, P& k, PeakLayout layout) {
    PeakFieldsImage(io, k);
    io.array(k.Curve);
    if (layout == PeakLayout::Old) return;
    io.r4(k.TS);
    io.r4(k.TL);
}

// An OldPeak image comes in without a tail: TS 0 and TL 1.
void ReadPeakImage(ByteReader& in, Peak& k, PeakLayout layout);

// The PeakConstraint image: four blocks of 24 bytes, Position, Area, FWHM, GL.
template <class IO, class C>
void ConstraintImage(IO& io, C& c) {
    for (auto* b : {&c.Position, &c.Area, &c.FWHM, &c.GL}) {
        io.i2(b->Linked);
        io.i2(b->RefPeak);
        io.i2(b->HasDependants);
        io.i2(b->Dependant);
        io.i2(b->ArgType);
        io.r4(b->Arg);
        io.i2(b->RangeOn);
        io.r4(b->Low);
        io.r4(b->High);
    }
}

template <class IO, class L>
void SearchLevelImage(IO& io, L& level) {
    io.i2(level.Use);
    io.r4(level.Range);
    io.r4(level.Step);
}

template <class IO, class L>
void NewtonLevelImage(IO& io, L& level) {
    io.i2(level.Use);
    io.r4(level.Delta);
}

// What every peak read from a file must hold: GL 0 to 100 and every real finite.
bool PeakValuesSound(const Peak& k);
// Operators 0 to 3 and every real finite; ties and dependants are the caller's to check.
bool ConstraintValuesSound(const PeakConstraint& c);
// Counts and indices within the arrays and tables, every real finite. Whether the listed peaks
// belong to the region is RegionConsistent's to say.
bool RegionValuesSound(const Region& g);

bool AllFiniteValues(const FloatArray& values);

}  // namespace corvane
