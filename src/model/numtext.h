// Number texts: the one place that turns numbers into the texts shown in fields and files, and
// typed text back into numbers. Always "." as the decimal point, whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::numtext {

// The plain form: for a float the shortest text that reads back as the same value; for a
// double the same up to 15 significant digits, trailing zeros dropped ("300", not
// "299.99999999999994"). Fixed notation for decimal exponents -5 to 14 ("0.5", "-12.25",
// "3000"), otherwise "1.5E-06", "2E+15". Non-finite values give "NaN", "Infinity",
// "-Infinity"; -0 gives "0".
std::string PlainText(int value);
std::string PlainText(float value);
std::string PlainText(double value);

// The blank-prefixed form: a blank before a non-negative number, the minus sign before a
// negative one (" 0.5", "-0.5").
std::string BlankText(int value);
std::string BlankText(float value);
std::string BlankText(double value);

// A display pattern of '#' and '0' digit places with an optional ".": "0.000", "#0.0",
// "#######0.000". The count of '0' before the point is the least number of integer digits
// ('#' adds no padding); after the point, each '0' is a decimal always written and each '#' one
// written only when not a trailing zero. The point is written whenever the pattern has one.
// The exact value is rounded half away from zero; a result that rounds to zero has no sign.
std::string PatternText(float value, std::string_view pattern);
std::string PatternText(double value, std::string_view pattern);
// The same pattern applied to the shortest decimal form of the float rather than its exact
// binary value (0.1f then rounds as 0.1, not as 0.100000001490116...).
std::string PatternTextShortest(float value, std::string_view pattern);

// The leading-number reading of typed text: skips leading blanks, takes an optional sign,
// digits with at most one ".", and an exponent ("1.5E-05"), and stops at the first character
// that does not continue the number. No number, or one beyond the range of a double, gives 0.
double LeadingNumber(std::string_view text);

// The whole text as one number, blanks around it allowed: the same form as the leading reading,
// with nothing else after it. "5abc", "", "inf", "nan", hex and values beyond a double give none.
std::optional<double> WholeNumber(std::string_view text);

// The nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// An integer field: the nearest integer (halves to even) if it fits 16 bits.
std::optional<std::int16_t> ToInt16(double value);

}  // namespace corvane::numtext
