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
constexpr const char* ErrorReadingFile = "Error Reading File";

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
    std::string message = ErrorReadingFile;  // what the user is told of a failure
    // VAMAS only: the first line names no VAMAS file; no block is an XPS block.
    bool notVamas = false;
    bool notXps = false;
};

// Points as read, kept up to 5000.
class PointCollector {
public:
    // False when the point is kept and its energy or count is not finite as a float.
    bool add(double x, double y);
    // None when the energies kept rise, or fall, from each point to the next; otherwise the
    // first point (from 1) that breaks the run, or 0 when they are all the same (one point too).
    std::optional<int> orderFault() const;
    // Into the block highest energy first: reversed when the energies rise.
    void store(SpectrumBlock& block) const;
    int count() const { return static_cast<int>(x.size()); }

private:
    std::vector<float> x, y;
};

// What the user is told of energies that do not run one way; `where` names the block ("the
// file", "block 2 of the file"), `at` the place that breaks the run ("point 7", "line 9").
std::string EnergiesAllTheSame(std::string_view where);
std::string EnergiesBackAndForth(std::string_view where, std::string_view at);

// The points of block `number` (from 1) of a multi-block file into the block; false, with
// the reason in `message`, when their energies do not run one way.
bool StoreBlockPoints(const PointCollector& points, int number, SpectrumBlock& block, std::string& message);

// A free item that must be an energy: a number that fits a float.
std::optional<double> EnergyItem(ItemReader& in);

SpectrumFile ParseLeybold(std::string_view text);
SpectrumFile ParsePhi(std::string_view text);
SpectrumFile ParseVamas(std::string_view text);
// One block, one energy and one intensity a line; a failure's message names the line.
SpectrumFile ParseTwoColumn(std::string_view text);

// The number after an item's first "=" (the whole item without one), to the nearest integer.
std::optional<std::int16_t> ValueAfterEquals(std::string_view item);

}  // namespace corvane
