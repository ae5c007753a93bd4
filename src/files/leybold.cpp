// Leybold ASCII export: a description, "regions = n", then per region an ignored item, the
// caption, "points = m" and m pairs of energy and intensity.
#include "files/spectrumfile.h"

namespace corvane {

namespace {

bool ReadRegion(ItemReader& in, SpectrumBlock& block) {
    const auto ignored = in.textItem();
    const auto caption = in.textItem();
    const auto countItem = in.textItem();
    if (!ignored || !caption || !countItem) return false;
    const auto count = ValueAfterEquals(*countItem);
    if (!count || *count < 1) return false;
    block.caption = *caption;
    block.truncated = *count > MaxImportPoints;
    PointCollector points;
    for (int i = 1; i <= *count; ++i) {
        const auto x = EnergyItem(in);
        const auto y = in.numberItem();
        if (!x || !y) return false;
        points.add(*x, *y);
    }
    points.storeDecreasingFirstOrReversed(block);
    return true;
}

}  // namespace

SpectrumFile ParseLeybold(std::string_view text) {
    SpectrumFile file;
    ItemReader in(text);
    const auto description = in.freeItem();
    const auto regionsItem = in.textItem();
    const auto regions = regionsItem ? ValueAfterEquals(*regionsItem) : std::nullopt;
    if (!description || !regions) {
        file.failure = SpectrumFile::Failure::BeforeBlocks;
        if (description) file.description = description->text;
        return file;
    }
    file.description = description->text;
    for (int r = 0; r < *regions; ++r) {
        SpectrumBlock block;
        if (!ReadRegion(in, block)) {
            file.failure = SpectrumFile::Failure::InBlock;
            return file;
        }
        file.blocks.push_back(std::move(block));
    }
    return file;
}

}  // namespace corvane
