#include "files/textoutput.h"

#include <algorithm>

#include "model/numtext.h"

namespace corvane {

namespace {

constexpr int ZoneWidth = 14;

// The zone starts are 1, 15, 29, ...: the first one beyond column c.
int ZoneAfter(int c) { return ((c - 1) / ZoneWidth + 1) * ZoneWidth + 1; }

}  // namespace

void TextOutput::padTo(int n) {
    out.append(static_cast<std::size_t>(n - col), ' ');
    col = n;
}

void TextOutput::column(int n) {
    if (col > n) endLine();
    padTo(n);
    zoneStart = (n - 1) / ZoneWidth * ZoneWidth + 1;
}

void TextOutput::nextZone() {
    // The last character written is at col - 1; an item that wrote nothing still moves on.
    const int next = ZoneAfter(std::max(zoneStart, col - 1));
    padTo(next);
    zoneStart = next;
}

void TextOutput::text(std::string_view s) {
    out += s;
    col += static_cast<int>(s.size());
}

void TextOutput::number(float value) { text(numtext::BlankText(value) + " "); }

void TextOutput::number(int value) { text(numtext::BlankText(value) + " "); }

void TextOutput::endLine() {
    out += '\n';
    col = 1;
    zoneStart = 1;
}

}  // namespace corvane
