/*
 * Turns integers, floats, texts and arrays into a little-endian byte string and back. Numbers are
 * written through PutLittleEndian, and every read goes through take, the one place where the
 * position moves. take fails the reader when too few bytes are left, and each read tests good
 * before it assigns, so a caller can run a chain of reads and ask ok once at the end.
 */
#include "files/bytes.h"

#include <algorithm>
#include <bit>

namespace corvane {

namespace {

// Lowest byte first: 0x1234 in 2 bytes goes out as 34, then 12.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

constexpr std::int16_t TextTag = 8;

std::uint32_t LittleEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    // Without the step through unsigned char, a byte such as 0xFF would be sign-extended where
    // char is signed and set all higher bits.
    for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

}  // namespace

void ByteWriter::i2(std::int16_t value) { PutLittleEndian(out, static_cast<std::uint16_t>(value), 2); }

void ByteWriter::i4(std::int32_t value) { PutLittleEndian(out, static_cast<std::uint32_t>(value), 4); }

void ByteWriter::r4(float value) { PutLittleEndian(out, std::bit_cast<std::uint32_t>(value), 4); }

void ByteWriter::text(const std::string& value, std::size_t n) {
    std::string fixed = value.substr(0, n);
    fixed.resize(n, ' ');
    out += fixed;
}

void ByteWriter::raw(std::string_view bytes) { out += bytes; }

void ByteWriter::array(const FloatArray& values) {
    if (values.empty()) {
        i2(0);
        return;
    }
    // Three values take 22 bytes: 2 + 4 + 4 of bounds, then 12 of elements.
    i2(1);
    i4(static_cast<std::int32_t>(values.size()));
    i4(0);
    for (float v : values) r4(v);
}

void ByteWriter::taggedText(const std::string& value) {
    i2(TextTag);
    i2(static_cast<std::int16_t>(value.size()));
    raw(value);
}

std::string_view ByteReader::take(std::size_t n) {
    // Comparing n with what is left, not pos + n with the size, cannot wrap round for a huge n.
    if (!good || n > left()) {
        good = false;
        return {};
    }
    const std::string_view bytes = in.substr(pos, n);
    pos += n;
    return bytes;
}

void ByteReader::i2(std::int16_t& value) {
    const std::string_view bytes = take(2);
    if (good) value = static_cast<std::int16_t>(static_cast<std::uint16_t>(LittleEndian(bytes)));
}

void ByteReader::i4(std::int32_t& value) {
    const std::string_view bytes = take(4);
    if (good) value = static_cast<std::int32_t>(LittleEndian(bytes));
}

void ByteReader::r4(float& value) {
    const std::string_view bytes = take(4);
    if (good) value = std::bit_cast<float>(LittleEndian(bytes));
}

void ByteReader::text(std::string& value, std::size_t n) {
    const std::string_view bytes = take(n);
    if (good) value = std::string(bytes);
}

void ByteReader::array(FloatArray& values) {
    std::int16_t dimensions = -1;
    i2(dimensions);
    if (!good) return;
    if (dimensions == 0) {
        values.clear();
        return;
    }
    std::int32_t count = -1, lowerBound = -1;
    i4(count);
    i4(lowerBound);
    // The count is held against the bytes left before anything is allocated: with 22 left, 5 is
    // the largest accepted.
    if (!good || dimensions != 1 || lowerBound != 0 || count < 0 || static_cast<std::size_t>(count) > left() / 4) {
        good = false;
        return;
    }
    FloatArray read(static_cast<std::size_t>(count));
    for (float& v : read) r4(v);
    values = std::move(read);
}

void ByteReader::taggedText(std::string& value) {
    std::int16_t tag = 0, length = -1;
    i2(tag);
    i2(length);
    if (tag != TextTag || length < 0) good = false;
    // A negative length is taken as 0, since the cast would make it huge; the reader has already
    // failed by then.
    const std::string_view text = take(static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
    if (good) value = std::string(text);
}

}  // namespace corvane
