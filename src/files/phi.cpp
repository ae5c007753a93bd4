#include "files/spectrumfile.h"
#include "model/numtext.h"

namespace corvane {

// Phi ASCII export: blocks of a two-item description, the caption, an ignored integer, the
// start energy, the step, the count, the intensities and a closing integer.
SpectrumFile ParsePhi(std::string_view text) {
    SpectrumFile file;
    ItemReader in(WithoutByteOrderMark(text));
    for (int number = 1; !in.atEnd(); ++number) {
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
            // An energy that comes out beyond a float fails the block, as an item beyond one does.
            if (!y || !points.add(*start + static_cast<double>(*step) * (i - 1), *y)) {
                file.failure = SpectrumFile::Failure::InBlock;
                return file;
            }
        }
        if (!in.integerItem() || !StoreBlockPoints(points, number, block, file.message)) {
            file.failure = SpectrumFile::Failure::InBlock;
            return file;
        }
        file.blocks.push_back(std::move(block));
    }
    // A file of blanks holds no spectrum.
    if (file.blocks.empty()) file.failure = SpectrumFile::Failure::BeforeBlocks;
    return file;
}

}  // namespace corvane
