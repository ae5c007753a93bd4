// Files read and written field by field: little-endian 16- and 32-bit integers, 32-bit IEEE
// floats, fixed-length 8-bit texts and arrays preceded by their bounds. The writer and the
// reader have the same calls, so that one description of a record serves both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model.h"

namespace corvane {

class ByteWriter {
public:
    void i2(std::int16_t value);
    void i4(std::int32_t value);
    void r4(float value);
    // Exactly n bytes: cut, or padded with blanks.
    void text(const std::string& value, std::size_t n);
    // The 2-byte marker or header text as it stands.
    void raw(std::string_view bytes);
    // One dimension, the element count and lower bound 0, then the elements; an array never
    // sized is the dimension count 0 alone.
    void array(const FloatArray& values);
    // Type code 8, the length, the text.
    void taggedText(const std::string& value);

    const std::string& bytes() const { return out; }

private:
    std::string out;
};

// Reads past the end, or an array header that does not hold, fail the reader: it stays failed,
// and every later read leaves its target as it was.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : in(bytes) {}

    void i2(std::int16_t& value);
    void i4(std::int32_t& value);
    void r4(float& value);
    void text(std::string& value, std::size_t n);
    // The array field: dimension count 0 (an array never sized) or 1 with lower bound 0 and an
    // element count from 0 within the bytes left.
    void array(FloatArray& values);
    // Fails unless the type code is 8 and the length from 0 within the bytes left.
    void taggedText(std::string& value);
    // The next n bytes, or none left (failing).
    std::string_view take(std::size_t n);

    bool ok() const { return good; }
    void fail() { good = false; }
    std::size_t left() const { return in.size() - pos; }

private:
    std::string_view in;
    std::size_t pos = 0;
    bool good = true;
};

}  // namespace corvane
