/*
 * Turns text in memory into items or lines, moving one position forward through it. Each item read
 * skips leading blanks and line ends, takes the characters and then consumes one separator through
 * endItem, so the next call starts at the next item. The readers hold views, not copies, so the
 * text must outlive them.
 */
#include "files/textinput.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "model/model.h"
#include "model/numtext.h"

namespace corvane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail bit on the output stream, not on this one, so it comes back as
    // an empty string rather than none.
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

std::string FixedText(std::string_view text) {
    std::string fixed(text.substr(0, TextLength));
    fixed.resize(TextLength, ' ');
    return fixed;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (text.substr(0, mark.size()) == mark) text.remove_prefix(mark.size());
    return text;
}

bool ItemReader::atEnd() const {
    // A comma counts as content: after "1," a second comma still yields an empty item.
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (!IsBlank(text[i]) && !IsLineEnd(text[i])) return false;
    }
    return true;
}

void ItemReader::skipSpace(bool lineEnds) {
    while (pos < text.size() && (IsBlank(text[pos]) || (lineEnds && IsLineEnd(text[pos])))) ++pos;
}

bool ItemReader::quoted() const { return pos < text.size() && text[pos] == '"'; }

// The characters up to the next comma or line end (or blank), not consumed past them.
std::string_view ItemReader::token(bool blankEnds) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && !IsLineEnd(text[pos]) && !(blankEnds && IsBlank(text[pos]))) ++pos;
    return text.substr(start, pos - start);
}

// After an item: blanks, then one comma or one line end.
void ItemReader::endItem() {
    // Just one separator goes, so "1,,2" has an empty item in the middle. Any other character,
    // such as text right after a closing quote, stays for the next item.
    skipSpace(false);
    if (pos >= text.size()) return;
    if (text[pos] == ',') {
        ++pos;
    } else if (text[pos] == '\r') {
        ++pos;
        // CR LF is taken as a single line end.
        if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (text[pos] == '\n') {
        ++pos;
    }
}

std::string ItemReader::quotedText() {
    ++pos;
    const std::size_t close = text.find('"', pos);
    // Without a closing quote the item runs to the end of the text, line ends and commas included.
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    std::string item(text.substr(pos, end - pos));
    pos = close == std::string_view::npos ? end : close + 1;
    endItem();
    return item;
}

std::optional<std::string> ItemReader::textItem() {
    skipSpace(true);
    if (pos >= text.size()) return std::nullopt;
    if (quoted()) return quotedText();
    std::string item(Trimmed(token(false)));
    endItem();
    return item;
}

std::optional<float> ItemReader::numberItem() {
    skipSpace(true);
    if (pos >= text.size()) return std::nullopt;
    const std::optional<double> value = numtext::WholeNumber(token(true));
    // The separator is consumed before the value is judged, so a bad item is passed over and not
    // read again.
    endItem();
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<std::int16_t> ItemReader::integerItem() {
    skipSpace(true);
    if (pos >= text.size()) return std::nullopt;
    const std::optional<double> value = numtext::WholeNumber(token(true));
    endItem();
    return value ? numtext::ToInt16(*value) : std::nullopt;
}

std::optional<ItemReader::Free> ItemReader::freeItem() {
    skipSpace(true);
    if (pos >= text.size()) return std::nullopt;
    if (quoted()) return Free{std::nullopt, quotedText()};
    const std::size_t start = pos;
    const std::string_view number = token(true);
    if (const std::optional<double> value = numtext::WholeNumber(number)) {
        endItem();
        return Free{value, std::string(number)};
    }
    // The try as a number stopped at the first blank, so the position goes back to take the text
    // up to the comma: "Binding energy,5" gives "Binding energy", then 5.
    pos = start;
    std::string item(Trimmed(token(false)));
    endItem();
    return Free{std::nullopt, std::move(item)};
}

std::optional<std::string_view> LineReader::line() {
    if (pos >= text.size()) return std::nullopt;
    // A last line without LF finds npos, which min cuts to the text's size.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view l = text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    // After such a line the position is one past the size, which is why the end tests use >= and
    // not ==.
    pos = end + 1;
    return l;
}

bool LineReader::skip(long long n) {
    // A count of zero or less skips nothing and succeeds.
    for (long long i = 0; i < n; ++i) {
        if (!line()) return false;
    }
    return true;
}

}  // namespace corvane
