// Kratos ASCII export ("des"): header values found by their marker words, an optional region
// section with the background settings and the peaks, then one point per line as kinetic energy
// and count. The text is read whole into a staged file; nothing enters the model from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The most characters the reader takes: 501 blocks of 1024.
constexpr std::size_t KratosMaxCharacters = 513024;

struct KratosPeak {
    std::string name;  // blank-padded to 20 characters
    std::int16_t gl = 0;
    float position = 0, height = 0, fwhm = 0;
};

struct KratosRegion {
    std::int16_t number = 0;
    std::string caption;  // blank-padded to 20 characters
    float bgLow = 0, bgHigh = 0;
    std::int16_t bgType = 0;  // 0 Shirley, 1 linear
    std::vector<KratosPeak> peaks;
};

struct KratosFile {
    enum class Failure { None, Unreadable, TooManyPeaks };
    Failure failure = Failure::None;
    std::string message;  // what is wrong with an unreadable file, where more can be said
    std::string comment;
    std::optional<KratosRegion> region;  // none without a "Regions" section
    std::vector<float> x, y;             // binding energies and counts, in file order, falling
};

// The file's text; a region section that lists more than `peakRoom` peaks is refused before its
// peaks are read.
KratosFile ParseKratos(std::string_view text, int peakRoom);

// The position just after the first occurrence of s at or after p; 0 when there is none or when
// the text ends with it.
std::size_t FindText(std::string_view text, std::string_view s, std::size_t p);
// The character at p: a blank at the end of the text, none beyond it.
std::optional<char> GetTextChar(std::string_view text, std::size_t p);

}  // namespace corvane
