/*
 * Pins down how numbers become text, how text becomes numbers, and how doubles are rounded to
 * integers, mostly by walking tables of inputs and expected results. The formatting tests compare
 * finished strings; two of them also feed PlainText's output to std::from_chars, to measure how
 * much of the value survives the trip. The reading tests set a lenient reader, which answers 0
 * when it finds no number, beside a strict one, which answers with an empty optional. Two tests
 * change state that outlives them, the rounding mode and the C locale, and put it back at their
 * end.
 */
#include "model/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using corvane::numtext::BlankText;
using corvane::numtext::LeadingNumber;
using corvane::numtext::PatternText;
using corvane::numtext::PatternTextShortest;
using corvane::numtext::PlainText;
using corvane::numtext::RoundHalfEven;
using corvane::numtext::ToInt16;

// NaN is unequal even to itself, so the tables check it through its text or an empty optional, and
// RoundHalfEven needs std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// For the formatting tests text is the expected output. The LeadingNumber table turns this round:
// value is the text to read, and text spells the expected number.
template <typename T>
struct TextCase {
    T value;
    const char* text;
};

template <typename T>
struct PatternCase {
    T value;
    const char* pattern;
    const char* text;
};

// A float is written with the fewest digits that still name it: 123456792 needs only 12345679, and
// a zero fills the last place. Decimal exponents from -5 to 14 stay in fixed notation; beyond them
// comes E, a sign and at least two exponent digits.
TEST(PlainText, Float) {
    const TextCase<float> cases[] = {
        {0.5f, "0.5"},
        {-12.25f, "-12.25"},
        {3000.f, "3000"},
        {0.1f, "0.1"},
        {1 / 3.f, "0.33333334"},
        {16777216.f, "16777216"},
        {16777218.f, "16777218"},
        {123456792.f, "123456790"},  // shortest digits, padded with zeros
        {-0.0001f, "-0.0001"},
        {1e-5f, "0.00001"},          // lowest exponent still in fixed notation
        {1.234e-5f, "0.00001234"},
        {1e-6f, "1E-06"},
        {1.5e-6f, "1.5E-06"},
        {1e14f, "100000000000000"},  // highest exponent still in fixed notation
        {1e15f, "1E+15"},
        {2e15f, "2E+15"},
        {-3.25e20f, "-3.25E+20"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::min(), "1.1754944E-38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {0.f, "0"},
        {-0.f, "0"},
        {kNaNf, "NaN"},
        {kInff, "Infinity"},
        {-kInff, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainText(c.value), c.text) << c.text;
}

// Rounding to 15 digits comes before the choice of notation. 999999999999999.9 is below 1e15 but
// rounds up to it, so it is written 1E+15, while 99999999999999.99 rounds to 1e14 and stays fixed.
// The smallest denormal shows 15 digits of its exact value, where the float overload would stop at
// the shortest form.
TEST(PlainText, Double) {
    // At most 15 significant digits, trailing zeros dropped.
    const TextCase<double> cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1 / 3., "0.333333333333333"},
        {2 / 3., "0.666666666666667"},
        {123456792., "123456792"},  // a double keeps the digits a float drops
        {3000., "3000"},
        {3000 * (1 - 9 / 10.0), "300"},                  // 299.99999999999994
        {2762.2619999999997, "2762.262"},
        {-0.0001, "-0.0001"},
        {1e-5, "0.00001"},
        {1.5e-6, "1.5E-06"},
        {123456789012345., "123456789012345"},
        {123456789012345.6, "123456789012346"},
        {99999999999999.99, "100000000000000"},          // rounding carries into a new digit
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {9007199254740993., "9.00719925474099E+15"},
        {-3.25e20, "-3.25E+20"},
        {1e100, "1E+100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {-0., "0"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainText(c.value), c.text) << c.text;
}

// The smallest int has no positive counterpart, so code that negated the value before writing its
// digits would overflow on the last row.
TEST(PlainText, Int) {
    const TextCase<int> cases[] = {
        {0, "0"},
        {-7, "-7"},
        {3000, "3000"},
        {std::numeric_limits<int>::max(), "2147483647"},
        {std::numeric_limits<int>::min(), "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainText(c.value), c.text) << c.text;
}

// Bits must be an unsigned type of T's size, or std::bit_cast does not compile. Comparing bits is
// stricter than ==, so a negative zero would fail here: its text is "0", which reads back as
// positive zero.
template <typename T, typename Bits>
void ExpectReadsBack(T value) {
    const std::string text = PlainText(value);
    T back{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(error, std::errc{}) << text;
    // from_chars stops quietly at the first character it cannot use, so the end pointer is what
    // proves that the whole text was number.
    EXPECT_EQ(end, text.data() + text.size()) << text;
    EXPECT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(value)) << text;
}

TEST(PlainText, ReadsBackAsTheSameFloat) {
    // The loop below steps through the bit patterns by 34660. One exponent spans 8388608 patterns,
    // so it gets about 242 samples, some 61,700 values in total. Starting at 1 leaves out zero,
    // whose sign the text drops, and stopping below 0x7f800000 leaves out infinity and NaN.
    std::vector<float> values = {
        0.1f, 1 / 3.f, 2 / 3.f, 16777215.f, 16777216.f, 16777218.f, 123456792.f,
        std::nextafter(16777216.f, 0.f), std::nextafter(16777216.f, kInff),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
        std::nextafter(std::numeric_limits<float>::min(), 0.f),  // largest denormal
        std::numeric_limits<float>::denorm_min(), 3 * std::numeric_limits<float>::denorm_min(),
        1e-5f, std::nextafter(1e-5f, 0.f), std::nextafter(1e-5f, 1.f),
        1e15f, std::nextafter(1e15f, 0.f), 1e14f, std::nextafter(1e14f, kInff),
        285.15f, 9.999999e14f, 0.3f, 7e-10f};
    // Plus a spread of bit patterns over every exponent.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x1357u * 7 + 3)
        values.push_back(std::bit_cast<float>(bits));
    for (float v : values) {
        ExpectReadsBack<float, std::uint32_t>(v);
        ExpectReadsBack<float, std::uint32_t>(-v);
    }
}

TEST(PlainText, ReadsBackAsTheSameDoubleUpTo15Digits) {
    // A double that 15 digits or fewer name reads back as itself.
    const double exact[] = {0.1, 0.3, 2762.262, 285.15, 123456789012345., 1e-5, 1.5e-300, 7e22};
    for (double v : exact) {
        ExpectReadsBack<double, std::uint64_t>(v);
        ExpectReadsBack<double, std::uint64_t>(-v);
    }
    // Any other reads back within half a unit of the 15th digit.
    const double rounded[] = {0.1 + 0.2, 1 / 3., 9007199254740993., 123456789012345.6, std::nextafter(1e-5, 0.),
                              std::nextafter(1e15, 0.), std::numeric_limits<double>::max() / 3};
    for (double v : rounded) {
        const std::string text = PlainText(v);
        double back = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), back).ec, std::errc{}) << text;
        // Fifteen digits of a number written 1.00000000000000 end in units of 1e-14, so rounding
        // moves it by at most 5e-15 of its size. Larger leading digits make the relative error
        // smaller, so this bound covers them too.
        EXPECT_LE(std::fabs(back - v), 5e-15 * std::fabs(v)) << text;
    }
}

// The first column is kept for the sign, so positive and negative numbers line up. A negative zero
// and NaN get the blank, because their plain text carries no minus.
TEST(BlankText, BlankForNonNegativeMinusForNegative) {
    EXPECT_EQ(BlankText(5), " 5");
    EXPECT_EQ(BlankText(0), " 0");
    EXPECT_EQ(BlankText(-5), "-5");

    const TextCase<float> floats[] = {
        {0.5f, " 0.5"}, {-0.5f, "-0.5"}, {-0.f, " 0"}, {kNaNf, " NaN"},
        {kInff, " Infinity"}, {-kInff, "-Infinity"}, {1e-6f, " 1E-06"},
    };
    for (const auto& c : floats) EXPECT_EQ(BlankText(c.value), c.text) << c.text;

    const TextCase<double> doubles[] = {
        {0.1 + 0.2, " 0.3"}, {-2e15, "-2E+15"}, {-0., " 0"}, {kNaN, " NaN"},
    };
    for (const auto& c : doubles) EXPECT_EQ(BlankText(c.value), c.text) << c.text;
}

// A '0' place is written even when its digit is not needed, a '#' place only when it is: 7 in
// "000" gives 007, 0.5 in "#.##" gives .5. The pattern never cuts off integer digits, as 999.5 in
// "0" gives 1000. The decimal point stays when no decimals follow it, and a zero in "#" still
// gives "0" rather than an empty text.
TEST(PatternText, Double) {
    const PatternCase<double> cases[] = {
        // Half away from zero, decided by the exact binary value.
        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},
        {0.0625, "0.000", "0.063"},
        {2.675, "0.00", "2.67"},   // really 2.67499999...
        {1.005, "0.00", "1.00"},   // really 1.00499999...
        {0.005, "0.00", "0.01"},   // really 0.00500000...01
        {0.15, "0.0", "0.1"},
        {0.5, "0", "1"},
        {-2.5, "#", "-3"},
        {999.5, "0", "1000"},
        {9.9996, "0.000", "10.000"},  // carry through every digit
        {1234.5678, "#######0.000", "1234.568"},
        {123456789012.345, "0.0", "123456789012.3"},
        {1e20, "0", "100000000000000000000"},
        {1e23, "0", "99999999999999991611392"},  // more digits than the shortest form
        // 1 + 2^-52 ends in an exact tie at its 52nd decimal.
        {1 + 0x1p-52, "0.000000000000000000000000000000000000000000000000000",
         "1.000000000000000222044604925031308084726333618164063"},
        // A zero result has no sign.
        {-0.0004, "0.000", "0.000"},
        {-0.4, "0", "0"},
        {-0., "0.0", "0.0"},
        {1e-20, "0.00", "0.00"},
        // Digit places.
        {7, "000", "007"},
        {0.5, "#.##", ".5"},
        {0.4, "#", "0"},
        {1.5, "0.0#", "1.5"},
        {1.5, "0.00#", "1.50"},
        {1, "0.0#", "1.0"},
        {1.5, "0.#0", "1.50"},  // a '#' before a '0' is never a trailing zero
        {1.25, "0.0#", "1.25"},
        {1.256, "0.0#", "1.26"},
        {1, "##0.##############", "1."},
        {0.01, "##0.##############", "0.01"},
        {1.5, "#0", "2"},
        // Not numbers: the plain form.
        {kNaN, "0.00", "NaN"},
        {-kInf, "0.00", "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatternText(c.value, c.pattern), c.text) << c.text << " from " << c.pattern;
}

// The exact float value decides in PatternText, the shortest decimal in PatternTextShortest.
TEST(PatternText, FloatExactAndShortest) {
    // Both columns round half away from zero but start from different digits. 285.15f is stored as
    // 285.149993896484375, which gives 285.1 to one decimal; its shortest form 285.15 is a tie and
    // goes up to 285.2.
    struct Case {
        float value;
        const char* pattern;
        const char* exact;
        const char* shortest;
    };
    const Case cases[] = {
        {1.2f, "0.000", "1.200", "1.200"},
        {0.125f, "0.00", "0.13", "0.13"},
        {285.15f, "#0.0", "285.1", "285.2"},    // 285.149993896484375
        {2.675f, "0.00", "2.67", "2.68"},       // 2.6749999523162841796875
        {-2.675f, "0.00", "-2.67", "-2.68"},
        {0.01f, "##0.##############", "0.00999999977648", "0.01"},
        {0.1f, "0.0000000000", "0.1000000015", "0.1000000000"},
        {16777216.f, "0", "16777216", "16777216"},
        {std::numeric_limits<float>::max(), "0", "340282346638528859811704183484516925440",
         "340282350000000000000000000000000000000"},
        {std::numeric_limits<float>::denorm_min(), "0.00", "0.00", "0.00"},
        {-0.0004f, "0.000", "0.000", "0.000"},
        {kNaNf, "0.0", "NaN", "NaN"},
        {kInff, "0.0", "Infinity", "Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PatternText(c.value, c.pattern), c.exact) << c.exact << " from " << c.pattern;
        EXPECT_EQ(PatternTextShortest(c.value, c.pattern), c.shortest)
            << c.shortest << " from " << c.pattern;
    }
}

// Blanks and tabs before the number are skipped, but a newline is not. An exponent counts only
// when digits follow it, so "1e+" reads as 1 rather than failing. A number too large or too small
// for a double gives 0, the same answer as no number at all.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    const TextCase<const char*> cases[] = {
        {"12abc", "12"},        {"3.5.6", "3.5"},      {"  -2.5E-3x", "-0.0025"},
        {"\t 4", "4"},          {"+7", "7"},           {"-.5", "-0.5"},
        {".5", "0.5"},          {"5.", "5"},           {"00012", "12"},
        {"1E5", "100000"},      {"1e-2", "0.01"},      {"1.5e3.2", "1500"},
        {"1e", "1"},            {"1e+", "1"},          {"2E-", "2"},
        {"1ex", "1"},           {" 5 6", "5"},         {"1,5", "1"},
        {"4.9e-324", "4.9e-324"},
        {"123456789012345678901234567890", "1.2345678901234568e29"},
        // No number at all.
        {"", "0"},              {"   ", "0"},          {"abc", "0"},
        {".", "0"},             {"-", "0"},            {"+-7", "0"},
        {"- 5", "0"},           {"e5", "0"},           {".e5", "0"},
        {"\n5", "0"},           {"0x1A", "0"},         {"inf", "0"},
        {"-inf", "0"},          {"Infinity", "0"},     {"nan", "0"},
        // Beyond the range of a double.
        {"1e999", "0"},         {"-1e999", "0"},       {"1e-999", "0"},
    };
    for (const auto& c : cases) {
        double expected = 0;
        // from_chars accepts neither leading blanks nor a plus sign, so the expected column has to
        // be spelled plainly even where the input is not.
        std::from_chars(c.text, c.text + std::strlen(c.text), expected);
        // EXPECT_EQ takes -0 and 0 as equal, so the sign of a zero result, as for "-" or "-1e999",
        // is left open.
        EXPECT_EQ(LeadingNumber(c.value), expected) << '"' << c.value << '"';
    }
}

// Blanks and tabs may surround the number, but anything else left over rejects the text: "1e"
// gives 1 from LeadingNumber and nothing here. The empty optional lets a caller tell a missing
// number from a typed 0.
TEST(WholeNumber, TakesTheWholeTextOrNothing) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"3000", 3000},   {" -500 ", -500},  {"1.5E-05", 1.5e-05}, {"+.25\t", 0.25},
        {"5abc", {}},     {"", {}},          {"  ", {}},           {"5 6", {}},
        {"inf", {}},      {"nan", {}},       {"0x10", {}},         {"1e999", {}},
        {"1e", {}},       {"3.5.6", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(corvane::numtext::WholeNumber(c.text), c.value) << '"' << c.text << '"';
}

// The hard rows are the doubles right next to a half and those from 2^52 up, which have no
// fraction left and must come back unchanged. Adding 0.5 and taking the floor goes wrong on both
// kinds.
TEST(RoundHalfEven, NearestIntegerHalvesToEven) {
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-1.2, -1},
        {2.6, 3},
        {7, 7},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {0.49999999999999994, 0},              // floor(x + 0.5) gets 1
        {4503599627370497., 4503599627370497.},  // 2^52 + 1: x + 0.5 is not exact
        {1e300, 1e300},
        {kInf, kInf},
        {-kInf, -kInf},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
}

TEST(RoundHalfEven, IgnoresTheRoundingMode) {
    const int saved = std::fegetround();
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        EXPECT_EQ(RoundHalfEven(2.5), 2) << mode;
        EXPECT_EQ(RoundHalfEven(3.5), 4) << mode;
        EXPECT_EQ(RoundHalfEven(-2.6), -3) << mode;
        EXPECT_EQ(RoundHalfEven(2.4), 2) << mode;
    }
    // The mode belongs to the thread, not to the test. Left at FE_TOWARDZERO, the last one tried,
    // it would alter the arithmetic of the tests that run afterwards.
    std::fesetround(saved);
}

// The order matters at both ends: a range check made before rounding would refuse 32767.4 and
// -32768.5, which round to values that fit. NaN and the infinities give an empty optional.
TEST(ToInt16, RoundsThenChecksTheRange) {
    const struct {
        double value;
        std::optional<std::int16_t> result;
    } cases[] = {
        {2.5, 2},
        {-3.5, -4},
        {-0.4, 0},
        {32767, 32767},
        {32767.4, 32767},
        {32767.5, std::nullopt},  // rounds to 32768
        {-32768.5, -32768},       // halves to the even -32768
        {-32768.6, std::nullopt},
        {-32769, std::nullopt},
        {1e10, std::nullopt},
        {kNaN, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt16(c.value), c.result) << c.value;
}

// The application sets the C locale from the environment; texts must not follow it.
TEST(NumText, IgnoresACommaDecimalLocale) {
    // The returned pointer refers to storage that a later setlocale call may overwrite, so the
    // name is copied into a string before the locale changes.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    // Systems spell the locale's name differently, so the first one that is installed wins. A
    // failed setlocale returns null and leaves the locale as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if ((comma = std::setlocale(LC_ALL, name))) break;
    // The decimal point is checked as well as the name, because under a locale that uses a dot the
    // expectations below would hold without proving anything. FAIL returns from the test, so the
    // locale goes back first.
    if (!comma || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::setlocale(LC_ALL, saved.c_str());
        FAIL() << "no locale with a decimal comma installed (scripts/install-deps.sh makes de_DE.UTF-8)";
    }

    EXPECT_EQ(PlainText(1234.5), "1234.5");
    EXPECT_EQ(PlainText(0.25f), "0.25");
    EXPECT_EQ(PlainText(1.5e-6), "1.5E-06");
    EXPECT_EQ(PlainText(1234567), "1234567");
    EXPECT_EQ(BlankText(-0.75), "-0.75");
    EXPECT_EQ(PatternText(1234.5, "#######0.000"), "1234.500");
    EXPECT_EQ(PatternText(2.675f, "0.00"), "2.67");
    EXPECT_EQ(PatternTextShortest(0.01f, "##0.##############"), "0.01");
    EXPECT_EQ(LeadingNumber("2.5"), 2.5);
    // A reader that followed the locale, as strtod does, would take "2,5" as 2.5 and stop after
    // the 2 in "2.5"; these two lines tell the cases apart.
    EXPECT_EQ(LeadingNumber("2,5"), 2);
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
