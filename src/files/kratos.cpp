#include "files/kratos.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "files/spectrumfile.h"
#include "files/textinput.h"
#include "model/model.h"
#include "model/numtext.h"

namespace corvane {

namespace {

constexpr int RegionFieldCount = 12;
constexpr int PeakFieldCount = 27;
constexpr double MaxKratosPoints = 32767;  // no 5000-point limit for this import

// A position moving forward through the text. A marker that is missing puts it back at 0: the
// next search starts again from the beginning of the text.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text(text) {}

    bool find(std::string_view marker) {
        pos = FindText(text, marker, pos);
        return pos != 0;
    }

    // The characters up to the next line feed, which is taken too; a carriage return before it
    // stays in the value. The end of the text ends the last line.
    std::string_view line() {
        const std::size_t start = std::min(pos, text.size());
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        pos = feed == std::string_view::npos ? text.size() : feed + 1;
        return text.substr(start, end - start);
    }

    void skipBlanks() {
        while (GetTextChar(text, pos) == ' ') ++pos;
    }

    // The characters up to the next blank, which is taken too: the end of the text counts as one.
    std::string_view word() {
        const std::size_t start = pos;
        while (GetTextChar(text, pos).value_or(' ') != ' ') ++pos;
        const std::string_view taken = text.substr(std::min(start, text.size()), pos - start);
        if (GetTextChar(text, pos)) ++pos;
        return taken;
    }

    // Nothing but blanks and line ends remains: there is no further point line.
    bool atEnd() const {
        return pos >= text.size() || text.find_first_not_of(" \t\r\n", pos) == std::string_view::npos;
    }

private:
    std::string_view text;
    std::size_t pos = 1;  // the first search starts at the second character
};

// A value as a stored real: none when it is beyond a float.
std::optional<float> Real(std::string_view text) {
    const float value = static_cast<float>(numtext::LeadingNumber(text));
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

double Whole(std::string_view text) { return numtext::RoundHalfEven(numtext::LeadingNumber(text)); }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// "Gau..." is Gaussian, "Lo..." Lorentzian, otherwise the per cent Lorentzian in parentheses.
std::int16_t LineShapeGL(std::string_view shape) {
    if (Contains(shape, "Gau")) return 0;
    if (Contains(shape, "Lo")) return 100;
    const std::size_t open = shape.find('(');
    const std::size_t close = open == std::string_view::npos ? open : shape.find(')', open);
    if (close == std::string_view::npos) return 0;
    const double gl = Whole(shape.substr(open + 1, close - open - 1));
    return static_cast<std::int16_t>(std::clamp(gl, 0.0, 100.0));
}

template <int N>
std::array<std::string_view, N + 1> Fields(Cursor& in) {
    std::array<std::string_view, N + 1> fields{};  // numbered from 1
    for (int k = 1; k <= N; ++k) {
        in.find("=");
        fields[k] = in.line();
    }
    return fields;
}

std::optional<KratosPeak> ReadPeak(Cursor& in) {
    const auto field = Fields<PeakFieldCount>(in);
    KratosPeak peak;
    peak.name = FixedText(field[1]);
    peak.gl = LineShapeGL(field[2]);
    const auto position = Real(field[13]), height = Real(field[19]), fwhm = Real(field[25]);
    if (!position || !height || !fwhm) return std::nullopt;
    peak.position = *position;
    peak.height = *height;
    peak.fwhm = *fwhm;
    return peak;
}

KratosFile::Failure ReadRegion(Cursor& in, int peakRoom, KratosRegion& region) {
    using Failure = KratosFile::Failure;
    const auto field = Fields<RegionFieldCount>(in);
    const std::optional<std::int16_t> number = numtext::ToInt16(numtext::LeadingNumber(field[1]));
    const auto low = Real(field[4]), high = Real(field[5]);
    const double peaks = Whole(field[12]);
    if (!number || !low || !high || peaks < 0) return Failure::Unreadable;
    // Checked before any peak is read: the count also bounds the searches below.
    if (peaks > peakRoom) return Failure::TooManyPeaks;
    region.number = *number;
    region.caption = FixedText(field[2]);
    region.bgLow = *low;
    region.bgHigh = *high;
    region.bgType = Contains(field[8], "SHI") ? 0 : 1;
    in.find("=");
    for (int j = 0; j < peaks; ++j) {
        const std::optional<KratosPeak> peak = ReadPeak(in);
        if (!peak) return Failure::Unreadable;
        region.peaks.push_back(*peak);
    }
    return Failure::None;
}

// The points after the "(Counts)" line: blanks, the kinetic energy up to a blank, the count to
// the line end. Without that line, or with the text ending before the last point, the file is
// damaged: the header lines are no points.
bool ReadPoints(Cursor& in, int count, float sourceEnergy, KratosFile& file) {
    if (!in.find("(Counts)")) return false;
    in.line();
    file.x.reserve(static_cast<std::size_t>(count));
    file.y.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        if (in.atEnd()) return false;
        in.skipBlanks();
        const float x = static_cast<float>(sourceEnergy - numtext::LeadingNumber(in.word()));
        const std::optional<float> y = Real(in.line());
        if (!std::isfinite(x) || !y) return false;
        file.x.push_back(x);
        file.y.push_back(*y);
    }
    return true;
}

KratosFile Failed(KratosFile::Failure failure, std::string message = {}) {
    KratosFile file;
    file.failure = failure;
    file.message = std::move(message);
    return file;
}

// The points are stored as the file lists them, and the fit window and the plot need the
// binding energies to fall from each point to the next; what is wrong otherwise, for the user.
std::optional<std::string> OrderFault(const std::vector<float>& x) {
    if (std::all_of(x.begin(), x.end(), [&](float v) { return v == x.front(); })) return EnergiesAllTheSame("the file");
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (!(x[i] < x[i - 1])) {
            return "The binding energies of the file do not fall at point " + std::to_string(i + 1) +
                   ": a Kratos export lists them from the highest down.";
        }
    }
    return std::nullopt;
}

}  // namespace

std::size_t FindText(std::string_view text, std::string_view s, std::size_t p) {
    if (p >= text.size()) return 0;
    const std::size_t found = text.find(s, p);
    if (found == std::string_view::npos || found + s.size() >= text.size()) return 0;
    return found + s.size();
}

std::optional<char> GetTextChar(std::string_view text, std::size_t p) {
    if (p < text.size()) return text[p];
    if (p == text.size()) return ' ';  // the padding of the last block
    return std::nullopt;
}

KratosFile ParseKratos(std::string_view text, int peakRoom) {
    using Failure = KratosFile::Failure;
    KratosFile file;
    Cursor in(text);
    in.find("Dataset:");
    in.find("\t");
    in.line();
    in.find("Object name:");
    in.find("\t");
    in.line();
    in.find("# ord");
    in.find("=");
    const double points = Whole(in.line());
    if (!(points >= 1 && points <= MaxKratosPoints)) return Failed(Failure::Unreadable);
    if (in.find("Comment")) {
        in.find("=");
        file.comment = std::string(in.line());
    }
    in.find("energy");
    in.find("=");
    const std::optional<float> sourceEnergy = Real(in.line());
    if (!sourceEnergy) return Failed(Failure::Unreadable);
    Failure failure = Failure::None;
    if (in.find("Regions")) {
        KratosRegion region;
        failure = ReadRegion(in, peakRoom, region);
        if (failure == Failure::Unreadable) return Failed(failure);
        file.region = std::move(region);
    }
    // Too many peaks is said only of a file that is otherwise sound.
    if (!ReadPoints(in, static_cast<int>(points), *sourceEnergy, file)) return Failed(Failure::Unreadable);
    if (failure != Failure::None) return Failed(failure);
    if (auto fault = OrderFault(file.x)) return Failed(Failure::Unreadable, std::move(*fault));
    return file;
}

}  // namespace corvane
