// A spectrum file as read, before anything of it enters the model: its regions with their
// points in the order they will be stored, and whether and where reading failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/textinput.h"

namespace corvane {

constexpr int MaxImportPoints = 5000;

struct SpectrumBlock {
    std::string caption;
    std::string description;  // a Phi block's own description
    std::vector<float> x, y;  // highest binding energy first, at most 5000 points
    bool truncated = false;   // the file held more than 5000 points for it
};

struct SpectrumFile {
    enum class Failure { None, BeforeBlocks, InBlock };
    std::optional<std::string> description;
    std::vector<SpectrumBlock> blocks;  // the blocks read whole, in file order
    Failure failure = Failure::None;
    // VAMAS only: the first line names no VAMAS file; no block is an XPS block.
    bool notVamas = false;
    bool notXps = false;
};

// Points as read, kept up to 5000.
class PointCollector {
public:
    void add(double x, float y);
    // Stored in the order read when the first energy is above the last, otherwise reversed
    // (equal ends reversed too).
    void storeDecreasingFirstOrReversed(SpectrumBlock& block) const;
    // Reversed only when the first energy is strictly below the last.
    void storeReversedWhenRising(SpectrumBlock& block) const;
    int count() const { return static_cast<int>(x.size()); }

private:
    std::vector<float> x, y;
};

// A free item that must be an energy: a number that fits a float.
std::optional<double> EnergyItem(ItemReader& in);

SpectrumFile ParseLeybold(std::string_view text);
SpectrumFile ParsePhi(std::string_view text);
SpectrumFile ParseVamas(std::string_view text);
// One block; fails on a text item among the points after the first data line.
SpectrumFile ParseTwoColumn(std::string_view text);

// The number after an item's first "=" (the whole item without one), to the nearest integer.
std::optional<std::int16_t> ValueAfterEquals(std::string_view item);

}  // namespace corvane
