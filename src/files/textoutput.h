// Sequential text output, as the text exports write it: column tabs, print zones of 14 columns,
// numbers in the blank-prefixed form followed by one blank, texts as they are.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

class TextOutput {
public:
    // Output continues at column n (from 1); on the next line when this one is already past it.
    void column(int n);
    // Output continues at the start of the following print zone, or of the one after it when the
    // text already reaches into the following one.
    void nextZone();
    void text(std::string_view s);
    void number(float value);
    void number(int value);
    void endLine();

    const std::string& str() const { return out; }

private:
    void padTo(int n);

    std::string out;
    int col = 1;        // where the next character goes
    int zoneStart = 1;  // the start of the zone the present item began in
};

}  // namespace corvane
