#include "model/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <type_traits>

// Only std::to_chars / std::from_chars here: everything else (printf, strtod, streams) follows
// the global C locale, which the application sets from the user's environment.

namespace corvane::numtext {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A finite number as sign, digits d1 d2 d3 ... and exponent e: value = +/-d1.d2d3... x 10^e.
struct Decimal {
    bool negative = false;
    std::string digits;  // no trailing zeros past the first digit
    int exponent = 0;
};

// Reads what std::to_chars writes in scientific form: "-1.25e-05".
Decimal ReadScientific(std::string_view text) {
    Decimal d;
    d.negative = text.front() == '-';
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (IsDigit(c)) d.digits += c;
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '+') exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The shortest digits that read back as the same value.
template <typename T>
Decimal Shortest(T value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific).ptr;
    return ReadScientific({buffer, end});
}

// A double to 15 significant digits, the most that every double keeps: 2762.2619999999997
// gives 2762.262. Where the shortest form has no more digits, this is the shortest form.
Decimal FifteenDigits(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, 14).ptr;
    return ReadScientific({buffer, end});
}

Decimal Written(float value) { return Shortest(value); }
Decimal Written(double value) { return FifteenDigits(value); }

// Every digit of the binary value. The precision is beyond the longest exact expansion of a
// float (112 significant digits) or a double (767), so to_chars writes it without rounding.
template <typename T>
Decimal Exact(T value) {
    constexpr int kPrecision = std::is_same_v<T, float> ? 149 : 766;
    char buffer[kPrecision + 16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, kPrecision).ptr;
    return ReadScientific({buffer, end});
}

std::string IntText(int value) {
    char buffer[16];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

// "E+15", "E-06": always signed, at least two digits.
std::string ExponentText(int exponent) {
    const int magnitude = std::abs(exponent);
    return (exponent < 0 ? "E-" : "E+") + std::string(magnitude < 10 ? "0" : "") +
           IntText(magnitude);
}

std::string Unsigned(const Decimal& d) {
    const std::string& g = d.digits;
    const int count = static_cast<int>(g.size());
    const int e = d.exponent;
    if (e < -5 || e > 14)
        return g.substr(0, 1) + (count > 1 ? "." + g.substr(1) : "") + ExponentText(e);
    if (e < 0) return "0." + std::string(-e - 1, '0') + g;
    if (count <= e + 1) return g + std::string(e + 1 - count, '0');
    return g.substr(0, e + 1) + "." + g.substr(e + 1);
}

template <typename T>
std::string Plain(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";  // also -0
    const Decimal d = Written(value);
    return (d.negative ? "-" : "") + Unsigned(d);
}

template <typename T>
std::string Blank(T value) {
    const std::string text = PlainText(value);
    return value < 0 ? text : " " + text;  // false for -0 and NaN, which print unsigned
}

struct Pattern {
    std::size_t minIntegerDigits = 0;
    bool point = false;
    int decimals = 0;
    std::size_t minDecimals = 0;  // up to the last '0' after the point
};

Pattern ReadPattern(std::string_view text) {
    Pattern p;
    const std::size_t dot = text.find('.');
    const std::string_view integer = text.substr(0, dot);
    p.minIntegerDigits = static_cast<std::size_t>(std::count(integer.begin(), integer.end(), '0'));
    if (dot == std::string_view::npos) return p;
    const std::string_view fraction = text.substr(dot + 1);
    p.point = true;
    p.decimals = static_cast<int>(fraction.size());
    const std::size_t lastZero = fraction.find_last_of('0');
    p.minDecimals = lastZero == std::string_view::npos ? 0 : lastZero + 1;
    return p;
}

// Adds one to a string of decimal digits ("" counts as 0).
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// |value| x 10^decimals rounded half away from zero, as digits (possibly with leading zeros).
std::string ScaledAndRounded(const Decimal& d, int decimals) {
    const int keep = d.exponent + 1 + decimals;  // digits down to the last decimal place
    if (keep < 0) return "0";                    // below a tenth of the last place
    const auto kept = static_cast<std::size_t>(keep);
    std::string digits = d.digits.substr(0, kept);
    digits.resize(kept, '0');
    if (kept < d.digits.size() && d.digits[kept] >= '5') Increment(digits);
    return digits;
}

std::string Patterned(const Decimal& d, const Pattern& p) {
    std::string digits = ScaledAndRounded(d, p.decimals);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    const auto decimals = static_cast<std::size_t>(p.decimals);
    if (digits.size() < decimals) digits.insert(0, decimals - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - decimals);
    std::string fraction = digits.substr(digits.size() - decimals);
    integer.erase(0, integer.find_first_not_of('0'));
    if (integer.size() < p.minIntegerDigits)
        integer.insert(0, p.minIntegerDigits - integer.size(), '0');
    while (fraction.size() > p.minDecimals && fraction.back() == '0') fraction.pop_back();
    if (integer.empty() && fraction.empty()) integer = "0";  // "#" still writes a digit
    return (d.negative && !zero ? "-" : "") + integer + (p.point ? "." : "") + fraction;
}

}  // namespace

std::string PlainText(int value) { return IntText(value); }
std::string PlainText(float value) { return Plain(value); }
std::string PlainText(double value) { return Plain(value); }

std::string BlankText(int value) { return Blank(value); }
std::string BlankText(float value) { return Blank(value); }
std::string BlankText(double value) { return Blank(value); }

std::string PatternText(float value, std::string_view pattern) {
    return std::isfinite(value) ? Patterned(Exact(value), ReadPattern(pattern)) : PlainText(value);
}

std::string PatternText(double value, std::string_view pattern) {
    return std::isfinite(value) ? Patterned(Exact(value), ReadPattern(pattern)) : PlainText(value);
}

std::string PatternTextShortest(float value, std::string_view pattern) {
    return std::isfinite(value) ? Patterned(Shortest(value), ReadPattern(pattern))
                                : PlainText(value);
}

namespace {

// A number at the start of the text after blanks: its value (none when there is no number or it
// is beyond a double) and where it ends.
struct Scanned {
    std::optional<double> value;
    std::size_t end = 0;
};

Scanned ScanNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const auto skipDigits = [&] {
        const std::size_t from = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - from;
    };
    const auto at = [&](std::string_view chars) {
        if (i >= text.size()) return false;
        for (char c : chars)
            if (text[i] == c) return true;
        return false;
    };

    const bool negative = at("-");
    if (at("+-")) ++i;
    const std::size_t start = i;  // from_chars takes no '+', so the sign is applied below
    std::size_t mantissaDigits = skipDigits();
    // A whole number of up to 15 digits is exact in a double: no need for the general reading.
    if (mantissaDigits > 0 && mantissaDigits <= 15 && !at(".eE")) {
        double whole = 0;
        for (std::size_t k = start; k < i; ++k) whole = whole * 10 + (text[k] - '0');
        return {negative ? -whole : whole, i};
    }
    if (at(".")) {
        ++i;
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0) return {};
    if (at("eE")) {
        const std::size_t mark = i++;
        if (at("+-")) ++i;
        if (skipDigits() == 0) i = mark;  // "1e", "1e+": the number ends before the 'e'
    }

    double value = 0;
    if (std::from_chars(text.data() + start, text.data() + i, value).ec != std::errc{}) return {{}, i};
    return {negative ? -value : value, i};
}

}  // namespace

double LeadingNumber(std::string_view text) { return ScanNumber(text).value.value_or(0.0); }

std::optional<double> WholeNumber(std::string_view text) {
    const Scanned scanned = ScanNumber(text);
    for (std::size_t i = scanned.end; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t') return std::nullopt;
    return scanned.value;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    // floor, the subtraction and the +1 are all exact, so the current rounding mode cannot matter.
    const double below = std::floor(value);
    const double fraction = value - below;
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0);
    return std::copysign(up ? below + 1 : below, value);  // -0.3 gives -0, as rint does
}

std::optional<std::int16_t> ToInt16(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= -32768 && rounded <= 32767)) return std::nullopt;  // also NaN
    return static_cast<std::int16_t>(rounded);
}

}  // namespace corvane::numtext
