#include "files/spectrumfile.h"
#include "model/numtext.h"

namespace corvane {

// Phi ASCII export: blocks of a two-item description, the caption, an ignored integer, the
// start energy, the step, the count, the intensities and a closing integer.
SpectrumFile ParsePhi(std::string_view text) {
    SpectrumFile file;
    ItemReader in(text);
    while (!in.atEnd()) {
        SpectrumBlock block;
        const auto first = in.freeItem();
        const auto second = in.textItem();
        const auto caption = in.textItem();
        const auto ignored = in.integerItem();
        const auto start = EnergyItem(in);
        const auto step = in.numberItem();
        const auto countItem = in.freeItem();
        const int count = countItem && countItem->number ? numtext::ToInt16(*countItem->number).value_or(0) : 0;
        if (!first || !second || !caption || !ignored || !start || !step || count < 1) {
            file.failure = SpectrumFile::Failure::InBlock;
            return file;
        }
        block.description = first->text + " " + *second;
        block.caption = *caption;
        block.truncated = count > MaxImportPoints;
        PointCollector points;
        for (int i = 1; i <= count; ++i) {
            const auto y = in.numberItem();
            if (!y) {
                file.failure = SpectrumFile::Failure::InBlock;
                return file;
            }
            points.add(*start + static_cast<double>(*step) * (i - 1), *y);
        }
        if (!in.integerItem()) {
            file.failure = SpectrumFile::Failure::InBlock;
            return file;
        }
        points.storeReversedWhenRising(block);
        file.blocks.push_back(std::move(block));
    }
    return file;
}

}  // namespace corvane
