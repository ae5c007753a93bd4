// Plain two-column text: binding energy and intensity, one pair a line. Lines at the top that
// hold no such pair (a heading such as "BE/eV,Counts") are passed over.
#include "files/spectrumfile.h"

namespace corvane {

namespace {

bool IsDataLine(std::string_view line) {
    ItemReader in(line);
    return EnergyItem(in) && in.numberItem();
}

// Where the first line holding an energy and an intensity starts.
std::size_t FirstDataLine(std::string_view text) {
    LineReader lines(text);
    while (!lines.atEnd()) {
        const std::size_t start = lines.position();
        if (IsDataLine(*lines.line())) return start;
    }
    return text.size();
}

}  // namespace

SpectrumFile ParseTwoColumn(std::string_view text) {
    SpectrumFile file;
    ItemReader in(text.substr(FirstDataLine(text)));
    PointCollector points;
    SpectrumBlock block;
    while (!in.atEnd()) {
        const auto x = EnergyItem(in);
        const auto y = in.numberItem();
        if (!x || !y) {
            file.failure = SpectrumFile::Failure::InBlock;
            return file;
        }
        points.add(*x, *y);
        if (points.count() == MaxImportPoints) {
            block.truncated = true;
            break;
        }
    }
    if (points.count() == 0) {
        file.failure = SpectrumFile::Failure::InBlock;
        return file;
    }
    points.storeDecreasingFirstOrReversed(block);
    file.blocks.push_back(std::move(block));
    return file;
}

}  // namespace corvane
