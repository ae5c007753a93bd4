/*
 * Gathers a block's points and checks that their energies run strictly one way before they enter
 * the block. Parsers call add for each point, then orderFault, then store, which relies on that
 * check to tell the direction from the two end points alone. StoreBlockPoints joins the last two
 * steps for files of several blocks.
 */
#include "files/spectrumfile.h"

#include <algorithm>
#include <cmath>

#include "model/numtext.h"

namespace corvane {

bool PointCollector::add(double px, double py) {
    // Points past the limit are dropped yet reported as accepted, so a parser can read on to the
    // block's end.
    if (count() >= MaxImportPoints) return true;
    // Finiteness is tested after narrowing, since 1e39 is finite only as a double.
    const auto fx = static_cast<float>(px), fy = static_cast<float>(py);
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    x.push_back(fx);
    y.push_back(fy);
    return true;
}

std::optional<int> PointCollector::orderFault() const {
    if (std::all_of(x.begin(), x.end(), [&](float v) { return v == x.front(); })) return 0;
    // An empty list or a single point has already returned 0, so x[1] exists. Energies 5, 5, 6
    // count as falling and fail at point 2.
    const bool rising = x[1] > x[0];
    for (std::size_t i = 1; i < x.size(); ++i) {
        // For 290, 289, 289.5 the test fails at i = 2 and gives point 3.
        if (rising ? !(x[i] > x[i - 1]) : !(x[i] < x[i - 1])) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

void PointCollector::store(SpectrumBlock& block) const {
    block.x = x;
    block.y = y;
    if (!x.empty() && x.front() < x.back()) {
        std::reverse(block.x.begin(), block.x.end());
        std::reverse(block.y.begin(), block.y.end());
    }
}

std::string EnergiesAllTheSame(std::string_view where) {
    return "The energies of " + std::string(where) + " are all the same: a spectrum needs a range of energies.";
}

std::string EnergiesBackAndForth(std::string_view where, std::string_view at) {
    return "The energies of " + std::string(where) + " go back and forth at " + std::string(at) +
           ": they must rise or fall from each point to the next.";
}

bool StoreBlockPoints(const PointCollector& points, int number, SpectrumBlock& block, std::string& message) {
    const std::string where = "block " + std::to_string(number) + " of the file";
    if (const auto fault = points.orderFault()) {
        message = *fault == 0 ? EnergiesAllTheSame(where)
                              : EnergiesBackAndForth(where, "point " + std::to_string(*fault));
        return false;
    }
    points.store(block);
    return true;
}

std::optional<double> EnergyItem(ItemReader& in) {
    const auto item = in.freeItem();
    if (!item || !item->number || !std::isfinite(static_cast<float>(*item->number))) return std::nullopt;
    return item->number;
}

std::optional<std::int16_t> ValueAfterEquals(std::string_view item) {
    const std::size_t equals = item.find('=');
    // Only the first "=" counts: "A=B=3" leaves "B=3".
    if (equals != std::string_view::npos) item.remove_prefix(equals + 1);
    const std::optional<double> value = numtext::WholeNumber(item);
    return value ? numtext::ToInt16(*value) : std::nullopt;
}

}  // namespace corvane
