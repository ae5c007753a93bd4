// Plain two-column text: binding energy and intensity, one pair a line. Lines at the top whose
// first item does not begin like a number (a heading such as "BE/eV,Counts") are passed over,
// and so are blank lines; any other line must hold exactly the two numbers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "files/spectrumfile.h"

namespace corvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, then a digit or a point and a digit.
bool BeginsLikeNumber(std::string_view item) {
    if (!item.empty() && (item.front() == '+' || item.front() == '-')) item.remove_prefix(1);
    if (!item.empty() && item.front() == '.') item.remove_prefix(1);
    return !item.empty() && IsDigit(item.front());
}

// The next line, ended by LF, CR LF or a CR alone; `pos` moves past its end.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    pos = end == text.size() ? end : end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    return text.substr(start, end - start);
}

std::vector<ItemReader::Free> Items(std::string_view line) {
    std::vector<ItemReader::Free> items;
    ItemReader in(line);
    while (!in.atEnd()) items.push_back(*in.freeItem());
    return items;
}

// Why a line of the data is not one energy and one intensity, or nothing when it is.
std::optional<std::string> LineFault(int number, std::string_view line, const std::vector<ItemReader::Free>& items) {
    const std::string at = "Line " + std::to_string(number);
    for (const ItemReader::Free& item : items) {
        // A text item runs to the next comma: name only its first word.
        const std::string word = item.text.substr(0, item.text.find_first_of(" \t"));
        if (!item.number) return at + " holds \"" + word + "\" where a number belongs.";
        if (!std::isfinite(static_cast<float>(*item.number)))
            return at + " holds " + item.text + ", a number too large to be read.";
    }
    if (items.size() == 2) return std::nullopt;
    const std::string count = std::to_string(items.size()) + (items.size() == 1 ? " number" : " numbers");
    std::string fault = at + " holds " + count + ": each line must hold one energy and one intensity.";
    if (items.size() > 2 && line.find(',') != std::string_view::npos)
        fault += " Decimal commas are not read: write 290.5, not 290,5.";
    return fault;
}

SpectrumFile Refused(std::string message) {
    SpectrumFile file;
    file.failure = SpectrumFile::Failure::InBlock;
    file.message = std::move(message);
    return file;
}

}  // namespace

SpectrumFile ParseTwoColumn(std::string_view text) {
    text = WithoutByteOrderMark(text);
    PointCollector points;
    std::vector<int> lines;  // where each point stands
    SpectrumBlock block;
    std::size_t pos = 0;
    for (int number = 1; pos < text.size(); ++number) {
        const std::string_view line = NextLine(text, pos);
        const std::vector<ItemReader::Free> items = Items(line);
        if (items.empty() || (lines.empty() && !BeginsLikeNumber(items.front().text))) continue;
        if (auto fault = LineFault(number, line, items)) return Refused(std::move(*fault));
        points.add(*items[0].number, *items[1].number);
        lines.push_back(number);
        if (points.count() == MaxImportPoints) {
            block.truncated = true;
            break;
        }
    }
    if (points.count() == 0) return Refused(ErrorReadingFile);
    if (const auto fault = points.orderFault()) {
        if (*fault == 0) return Refused(EnergiesAllTheSame("the file"));
        return Refused(EnergiesBackAndForth("the file", "line " + std::to_string(lines[*fault - 1])));
    }
    points.store(block);
    SpectrumFile file;
    file.blocks.push_back(std::move(block));
    return file;
}

}  // namespace corvane
