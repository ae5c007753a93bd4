// The shared state of the program: ten regions, 51 peak slots with their backups and
// constraints, the current region and peak, the totals and the fitting options.
// Reals are 32-bit floats, counts and indices 16-bit, flags 16-bit (-1 true, 0 false), as the
// data files store them. Point arrays run from index 0 to n and are used from 1 to n.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

class Display;

using Flag = std::int16_t;
constexpr Flag True = -1;
constexpr Flag False = 0;

constexpr int RegionCount = 10;
constexpr int PeakSlotCount = 51;
constexpr int MaxPeaksPerRegion = 10;
constexpr int PeakButtonCount = RegionCount * MaxPeaksPerRegion;
constexpr int TextLength = 20;           // captions and peak names, padded with blanks
constexpr int GLTableSize = 101;          // per cent Lorentzian 0 to 100

using FloatArray = std::vector<float>;

// The highest index of a point array (0 for one never sized).
inline int LastIndex(const FloatArray& a) { return a.empty() ? 0 : static_cast<int>(a.size()) - 1; }

struct Region {
    Flag HasData = False;
    std::int16_t RegionNumber = 0;
    std::string Caption = std::string(TextLength, ' ');
    std::int16_t NPoints = 0;
    FloatArray X, Y;
    float XMax = 0, XMin = 0, YMax = 0, YMin = 0;
    Flag HasBackground = False;
    std::int16_t NPeaks = 0;
    std::array<std::int16_t, MaxPeaksPerRegion> PeakIndex{};
    std::int16_t BGType = 0;
    float BGLow = 0, BGHigh = 0, BGSlope = 0;
    std::int16_t HighIndex = 0, LowIndex = 0, NFit = 0;
    float NetMax = 0, NetMin = 0, HeightUnit = 0, Chi2 = 0;
    FloatArray FitX, FitY, BGLine, BGCurve, Envelope, Residual;
    float LowEndY = 0, HighEndY = 0;
    std::int16_t AveragePoints = 0;
    float BGParam = 0, Shift = 0;
};

struct Peak {
    Flag InUse = False;
    std::string PeakName = std::string(TextLength, ' ');
    std::int16_t PeakType = 0;  // 1 s, 2 p, 3 d, 4 f
    float Splitting = 0, Position = 0, Area = 0, Height = 0, FWHM = 0;
    std::int16_t GL = 0;        // per cent Lorentzian
    std::int16_t PositionFixed = 0, FWHMFixed = 0, AreaFixed = 0, GLFixed = 0;  // 0 free, 1 fixed
    std::int16_t RegionIndex = 0;
    FloatArray Curve;           // the peak on top of the background, over the fit window
    float TS = 0, TL = 0;       // tail amplitude and length (GL-sum line shape only)
};

struct ParamConstraint {
    Flag Linked = False;
    std::int16_t RefPeak = 0;
    Flag HasDependants = False;
    std::int16_t Dependant = 0;
    std::int16_t ArgType = 0;   // 0 "+", 1 "-", 2 "*", 3 "/"
    float Arg = 0;
    Flag RangeOn = False;
    float Low = 0, High = 0;
};

struct PeakConstraint {
    ParamConstraint Position, Area, FWHM, GL;
};

// Whether slot or region numbers taken from the model may index its tables.
inline bool ValidSlot(int p) { return p >= 0 && p < PeakSlotCount; }
inline bool ValidRegion(int r) { return r >= 0 && r < RegionCount; }

// A region's peak count within 0 to 10, whatever a damaged file left in it.
inline int PeakCount(const Region& region) { return std::clamp<int>(region.NPeaks, 0, MaxPeaksPerRegion); }

struct SearchLevel {
    Flag Use = False;
    float Range = 0, Step = 0;
};

struct NewtonLevel {
    Flag Use = False;
    float Delta = 0;
};

constexpr int LevelCount = 4;

// Zero until an options file is read: search method, no trials, no level in use, GL product.
struct FitOptions {
    float UseNewtonMethod = 0;
    std::int16_t SearchTrials = 0, NewtonTrials = 0;
    float Tolerance = 0;
    std::array<SearchLevel, LevelCount> PosSearch{}, AreaSearch{}, FWHMSearch{};
    std::array<NewtonLevel, LevelCount> PosNewton{}, AreaNewton{}, FWHMNewton{};
    Flag UseGLSum = False;
};

struct ChangeMark {
    Flag Changed = False;
    Flag Done = False;
};

struct EvaluationCache;

// What the evaluations keep of the curves and envelopes they computed, so as not to compute them
// again while their inputs stay the same (calintensities). A copy of a model starts without it
// and computes afresh.
class EvaluationMemo {
public:
    EvaluationMemo() = default;
    EvaluationMemo(const EvaluationMemo&) {}
    EvaluationMemo& operator=(const EvaluationMemo&) {
        kept.reset();
        return *this;
    }

    std::shared_ptr<EvaluationCache> kept;
};

// What the program holds only while it runs, apart from the working state: the stop request and
// the search that are in progress, what the evaluations did, where the cursor readout goes. No
// file holds any of it.
struct RunState {
    // Set by "Stop Fitting" and by the tolerance stop; tested by the fits when they yield.
    Flag StopFitting = False;

    // The Shirley slope search yields between its trials; meanwhile the background dialog's
    // buttons refuse.
    bool ShirleySearchRunning = false;

    // Whether the last evaluation stored every value; one beyond a float is not stored, and the
    // fits must not take a score made with what it left behind for a true one.
    bool EvaluationComplete = true;

    // Line-shape points computed into curves so far: the measure of a fit's work.
    std::uint64_t EvaluatedPoints = 0;

    EvaluationMemo Memo;

    // Where the spectrum window writes its cursor readout, in the plot's user units, and the
    // readout last written there, which the next one wipes whole.
    float ReadoutX = 0;
    double ReadoutY = 0;
    std::string ReadoutText;

    // The regions that the region-caption and region-shift dialogs were last opened for: their
    // buttons act on these, whichever region is current by then.
    std::int16_t CaptionRegion = 0;
    std::int16_t ShiftRegion = 0;

    // The parameter the constraint dialog edits: 0 position, 1 FWHM, 2 area, 3 per cent
    // Lorentzian; set when the dialog is shown, read by its "OK".
    std::int16_t CntParam = 0;
};

struct Model {
    explicit Model(Display& display) : ui(&display) {}

    Display& display() const { return *ui; }

    // The working state, which the data file holds.
    std::array<Region, RegionCount> Regions{};
    std::array<Peak, PeakSlotCount> Peaks{};
    std::array<PeakConstraint, PeakSlotCount> Constraints{};
    std::int16_t CurRegion = 0;
    std::int16_t CurPeak = 0;
    float SumChi2 = 0;
    std::int16_t TotalPeaks = 0;
    std::string DataDescription;
    Peak SavedPeak;
    // The area of one step of the peak dialog's area scroll bar, set by each filling of it.
    float ScaleArea = 0;

    // The peak dialog's copies, the recomputation's switch, the options (their own file), the
    // path of the next file routine, the propagation's blank marks.
    std::array<Peak, PeakSlotCount> PeakBackups{};
    Flag KeepAreas = False;
    FitOptions Options;
    std::string FileName;
    ChangeMark BlankMark;

    RunState Run;

    // The Gaussian-Lorentzian product tables, indexed by per cent Lorentzian; zero until
    // InitialiseGLTables fills them at start-up.
    std::array<double, GLTableSize> GLFWHMRatio{};
    std::array<float, GLTableSize> GLProductArea{};

private:
    Display* ui;
};

// The current region switched for a while: the region that was current when the scope began is
// current again when it ends, on every path out of it.
class CurrentRegionScope {
public:
    explicit CurrentRegionScope(Model& model) : model(model), saved(model.CurRegion) {}
    ~CurrentRegionScope() { model.CurRegion = saved; }
    CurrentRegionScope(const CurrentRegionScope&) = delete;
    CurrentRegionScope& operator=(const CurrentRegionScope&) = delete;

    void select(int r) { model.CurRegion = static_cast<std::int16_t>(r); }
    // The region current when the scope began.
    int start() const { return saved; }

private:
    Model& model;
    std::int16_t saved;
};

}  // namespace corvane
