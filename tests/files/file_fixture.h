// What the tests of the program's own files share: a folder of their own, a little-endian
// writer of their own (to build files as their layouts are described, apart from the program's
// writers), and fitted working states with ties, limits and fixed flags.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "files/datafile.h"
#include "model/background.h"
#include "model/calintensities.h"
#include "model/peakfuns.h"
#include "model/xps.h"
#include "recording_display.h"
#include "synthetic_region.h"

namespace filetest {

using namespace corvane;

// A fresh folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("corvane-files-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The names of the files in the folder.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Runs `save` with writes limited to `bytes` per file: a write that fails half way, whoever runs
// the test (permissions stop nothing for root).
inline bool WithFileSizeLimit(rlim_t bytes, const std::function<bool()>& save) {
    rlimit old{};
    if (getrlimit(RLIMIT_FSIZE, &old) != 0) {
        ADD_FAILURE() << "no file size limit";
        return true;
    }
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = bytes;
    const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    EXPECT_TRUE(limited);
    const bool saved = save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return saved;
}

// Little-endian fields as the file layouts describe them.
class Le {
public:
    Le& i2(int v) { return put(static_cast<std::uint16_t>(v), 2); }
    Le& i4(std::int32_t v) { return put(static_cast<std::uint32_t>(v), 4); }
    Le& r4(float v) { return put(std::bit_cast<std::uint32_t>(v), 4); }
    Le& raw(const std::string& s) {
        bytes += s;
        return *this;
    }
    Le& text(std::string s, std::size_t n) {
        s.resize(n, ' ');
        return raw(s);
    }
    // An array with its bounds: one dimension, the count, lower bound 0; never sized: 0 alone.
    Le& array(const std::vector<float>& values) {
        if (values.empty()) return i2(0);
        i2(1).i4(static_cast<std::int32_t>(values.size())).i4(0);
        for (float v : values) r4(v);
        return *this;
    }
    // The oldest layout's array: 2001 values, the given ones first, zeros after.
    Le& block(const std::vector<float>& values) {
        for (int i = 0; i < 2001; ++i) r4(i < static_cast<int>(values.size()) ? values[i] : 0.0f);
        return *this;
    }

    std::string bytes;

private:
    Le& put(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
};

// An option set with distinct values everywhere, levels 2 and 4 unused with their values stored.
inline FitOptions DistinctOptions() {
    FitOptions o;
    o.UseNewtonMethod = 1.0f;
    o.SearchTrials = 150;
    o.NewtonTrials = 40;
    o.Tolerance = 1e-6f;
    for (int L = 0; L < LevelCount; ++L) {
        const Flag use = L % 2 == 0 ? True : False;
        const float k = static_cast<float>(L + 1);
        o.PosSearch[L] = {use, 0.5f * k, 0.05f * k};
        o.AreaSearch[L] = {use, 20 * k, 2 * k};
        o.FWHMSearch[L] = {use, 0.3f * k, 0.02f * k};
        o.PosNewton[L] = {use, 0.01f * k};
        o.AreaNewton[L] = {use, 0.002f * k};
        o.FWHMNewton[L] = {use, 0.003f * k};
    }
    o.UseGLSum = True;
    return o;
}

// Counts of a C 1s-like line on a sloped background.
inline double Counts(double x, double centre) {
    return 400 + 20 * (x - centre) + 3000 * std::exp(-(x - centre) * (x - centre) / 1.5);
}

// Region r: n points from `first` eV down in 0.1 eV steps, its background of `type` between
// low and high computed as the background dialog computes it.
inline Region& FittedRegion(Model& model, int r, int n, double first, std::int16_t type, float low, float high,
                            std::int16_t average = 3) {
    Region& g = PutSpectrum(model, r, n, first, 0.1, [&](double x) { return Counts(x, first - 0.05 * n); });
    g.Caption = "Region " + std::to_string(r) + std::string(TextLength, ' ');
    g.Caption.resize(TextLength);
    g.BGType = type;
    g.BGLow = low;
    g.BGHigh = high;
    g.AveragePoints = average;
    g.BGParam = type == 2 ? 2500.0f : 0.0f;
    g.HasBackground = True;
    const std::int16_t current = model.CurRegion;
    model.CurRegion = static_cast<std::int16_t>(r);
    EXPECT_TRUE(RecalculateRegion(model));
    model.CurRegion = current;
    return g;
}

struct PeakSpec {
    float position, area, fwhm;
    std::int16_t gl = 30;
    std::int16_t type = 1;
};

// A peak in slot p of region r, appended to its list, its height from its area.
inline Peak& AddPeak(Model& model, int r, int p, const PeakSpec& s) {
    Region& g = model.Regions[r];
    g.PeakIndex[g.NPeaks++] = static_cast<std::int16_t>(p);
    Peak& k = model.Peaks[p];
    k.InUse = True;
    k.RegionIndex = static_cast<std::int16_t>(r);
    k.PeakName = "peak " + std::to_string(p) + std::string(TextLength, ' ');
    k.PeakName.resize(TextLength);
    k.PeakType = s.type;
    k.Splitting = s.type == 1 ? 0.0f : 1.2f;
    k.Position = s.position;
    k.Area = s.area;
    k.FWHM = s.fwhm;
    k.GL = s.gl;
    k.TS = 0.25f;
    k.TL = 2.5f;
    k.PositionFixed = k.AreaFixed = k.FWHMFixed = k.GLFixed = 0;
    AllocatePeakCurve(model, p, g.NFit);
    const std::int16_t current = model.CurRegion;
    model.CurRegion = static_cast<std::int16_t>(r);
    k.Height = AreaToHeight(model, k.Area, k.FWHM, k.GL, k.PeakType, k.TS, k.TL);
    model.CurRegion = current;
    return k;
}

// q follows ref in the given block: q = ref op arg.
inline void Tie(Model& model, ParamConstraint PeakConstraint::*block, int q, int ref, std::int16_t op, float arg) {
    ParamConstraint& b = model.Constraints[q].*block;
    b.Linked = True;
    b.RefPeak = static_cast<std::int16_t>(ref);
    b.ArgType = op;
    b.Arg = arg;
    ParamConstraint& r = model.Constraints[ref].*block;
    r.HasDependants = True;
    r.Dependant = static_cast<std::int16_t>(q);
}

inline void Bound(Model& model, ParamConstraint PeakConstraint::*block, int p, float low, float high) {
    ParamConstraint& b = model.Constraints[p].*block;
    b.RangeOn = True;
    b.Low = low;
    b.High = high;
}

// A working state as a user leaves it: three fitted regions (Shirley, linear, Tougaard) and one
// with data only, peaks in scattered slots with ties within and across regions, bounds, fixed
// flags and doublets; every region evaluated, as after opening.
inline void BuildWorkingState(Model& model) {
    model.Options.UseGLSum = True;
    FittedRegion(model, 0, 120, 292, 0, 281, 290.5f);
    FittedRegion(model, 3, 90, 536, 1, 528.5f, 534.5f, 5);
    FittedRegion(model, 7, 150, 410, 2, 396, 408, 1);
    Region& dataOnly = PutSpectrum(model, 9, 40, 100, 0.5, [](double x) { return 50 + x; });
    dataOnly.Caption = std::string("data only") + std::string(11, ' ');
    dataOnly.AveragePoints = 1;  // as every region is after an opening
    AddPeak(model, 0, 7, {285.0f, 4000, 1.4f, 20});
    AddPeak(model, 0, 2, {286.5f, 1500, 1.4f, 40});
    AddPeak(model, 0, 12, {288.0f, 800, 1.6f, 0});
    AddPeak(model, 3, 0, {531.0f, 2500, 1.2f, 60, 2});
    AddPeak(model, 7, 30, {402.0f, 5000, 2.0f, 100, 3});
    AddPeak(model, 7, 50, {404.0f, 900, 2.0f, 10, 4});
    Tie(model, &PeakConstraint::Position, 2, 7, 0, 1.5f);
    Tie(model, &PeakConstraint::FWHM, 2, 7, 2, 1.0f);
    Tie(model, &PeakConstraint::Area, 50, 30, 3, 5.5f);
    Tie(model, &PeakConstraint::GL, 12, 0, 1, 60.0f);  // across regions
    Bound(model, &PeakConstraint::Position, 12, 287.0f, 289.0f);
    Bound(model, &PeakConstraint::FWHM, 0, 0.5f, 3.0f);
    Bound(model, &PeakConstraint::GL, 30, 0, 100);
    model.Constraints[50].Position.Low = 401;  // a stored limit switched off
    model.Constraints[50].Position.High = 407;
    model.Peaks[7].PositionFixed = 1;
    model.Peaks[12].AreaFixed = 1;
    model.Peaks[0].FWHMFixed = 1;
    model.Peaks[0].GLFixed = 1;
    model.Peaks[30].GLFixed = 1;
    model.SavedPeak = model.Peaks[2];
    model.CurPeak = 12;
    model.CurRegion = 3;
    model.TotalPeaks = 17;
    model.ScaleArea = 8.0f;
    CalAllFittedRegions(model);
}

// The working state as the data file holds it, to tell whether anything changed.
inline std::string StateImage(const Model& model) { return DataFileImage(model, model.DataDescription); }

}  // namespace filetest
