// Sequential text input: a whole file held in memory, read item by item (an item ends at a
// comma or a line end, a number also at a blank, quoted text taken literally) or line by line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The bytes of a file, or none when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text(text) {}

    // Only blanks and line ends remain.
    bool atEnd() const;

    std::optional<std::string> textItem();
    // A number as a float; none when the item is not a number as a whole or beyond a float.
    std::optional<float> numberItem();
    std::optional<std::int16_t> integerItem();
    // An item kept as a number when its text is one (ending at a blank then), as text otherwise.
    struct Free {
        std::optional<double> number;
        std::string text;
    };
    std::optional<Free> freeItem();

private:
    void skipSpace(bool lineEnds);
    std::string_view token(bool blankEnds);
    void endItem();
    bool quoted() const;
    std::string quotedText();

    std::string_view text;
    std::size_t pos = 0;
};

class LineReader {
public:
    explicit LineReader(std::string_view text) : text(text) {}

    bool atEnd() const { return pos >= text.size(); }
    // The next line without its CR LF or LF.
    std::optional<std::string_view> line();
    // Skips n lines; false when the text ends first.
    bool skip(long long n);
    std::size_t position() const { return pos; }
    void seek(std::size_t p) { pos = p; }

private:
    std::string_view text;
    std::size_t pos = 0;
};

// Blanks (spaces and tabs) taken off both ends.
std::string_view Trimmed(std::string_view s);

// Cut or blank-padded to the 20 characters of a caption or a peak name.
std::string FixedText(std::string_view text);
// The text without the UTF-8 byte-order mark that some editors put at the start of a file.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace corvane
