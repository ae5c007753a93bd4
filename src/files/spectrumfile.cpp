#include "files/spectrumfile.h"

#include <algorithm>
#include <cmath>

#include "model/numtext.h"

namespace corvane {

void PointCollector::add(double px, float py) {
    if (count() >= MaxImportPoints) return;
    x.push_back(static_cast<float>(px));
    y.push_back(py);
}

void PointCollector::storeDecreasingFirstOrReversed(SpectrumBlock& block) const {
    block.x = x;
    block.y = y;
    if (!x.empty() && !(x.front() > x.back())) {
        std::reverse(block.x.begin(), block.x.end());
        std::reverse(block.y.begin(), block.y.end());
    }
}

void PointCollector::storeReversedWhenRising(SpectrumBlock& block) const {
    block.x = x;
    block.y = y;
    if (!x.empty() && x.front() < x.back()) {
        std::reverse(block.x.begin(), block.x.end());
        std::reverse(block.y.begin(), block.y.end());
    }
}

std::optional<double> EnergyItem(ItemReader& in) {
    const auto item = in.freeItem();
    if (!item || !item->number || !std::isfinite(static_cast<float>(*item->number))) return std::nullopt;
    return item->number;
}

std::optional<std::int16_t> ValueAfterEquals(std::string_view item) {
    const std::size_t equals = item.find('=');
    if (equals != std::string_view::npos) item.remove_prefix(equals + 1);
    const std::optional<double> value = numtext::WholeNumber(item);
    return value ? numtext::ToInt16(*value) : std::nullopt;
}

}  // namespace corvane
