// Leybold ASCII export: a description, "regions = n", then per region an ignored item, the
// caption, "points = m" and m pairs of energy and intensity.
#include "files/spectrumfile.h"

namespace corvane {

namespace {

// All three leading items are taken before any is tested, and a count that is missing or below 1
// fails. On false the block may be half filled, and ParseLeybold drops it.
bool ReadRegion(ItemReader& in, int number, SpectrumBlock& block, std::string& message) {
    const auto ignored = in.textItem();
    const auto caption = in.textItem();
    const auto countItem = in.textItem();
    if (!ignored || !caption || !countItem) return false;
    const auto count = ValueAfterEquals(*countItem);
    if (!count || *count < 1) return false;
    block.caption = *caption;
    block.truncated = *count > MaxImportPoints;
    PointCollector points;
    // Every pair is taken even when the count exceeds MaxImportPoints: stopping early would leave
    // the reader inside this region, and the next ReadRegion would start on leftover numbers.
    for (int i = 1; i <= *count; ++i) {
        const auto x = EnergyItem(in);
        const auto y = in.numberItem();
        if (!x || !y || !points.add(*x, *y)) return false;
    }
    return StoreBlockPoints(points, number, block, message);
}

}  // namespace

SpectrumFile ParseLeybold(std::string_view text) {
    SpectrumFile file;
    ItemReader in(WithoutByteOrderMark(text));
    const auto description = in.freeItem();
    const auto regionsItem = in.textItem();
    const auto regions = regionsItem ? ValueAfterEquals(*regionsItem) : std::nullopt;
    if (!description || !regions || *regions < 1) {
        file.failure = SpectrumFile::Failure::BeforeBlocks;
        return file;
    }
    file.description = description->text;
    for (int r = 1; r <= *regions; ++r) {
        SpectrumBlock block;
        if (!ReadRegion(in, r, block, file.message)) {
            // Blocks stored before the damaged one stay: with "regions = 3" and a fault in the
            // second, one block is returned along with InBlock.
            file.failure = SpectrumFile::Failure::InBlock;
            return file;
        }
        file.blocks.push_back(std::move(block));
    }
    return file;
}

}  // namespace corvane
