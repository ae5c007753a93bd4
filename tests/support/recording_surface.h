// A Surface that records what is drawn where, with fixed text metrics: a device of 1000 x 800
// pixels, every character 8 pixels wide and each line of text 16 high. It counts the scales and
// coordinates it is handed that are not finite, which no drawing may hand it.
#pragma once

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/surface.h"

// Stands in for a real drawing surface and keeps what it is sent in public lists that a test can
// read afterwards. Scale, text position, current point, bold, opaque and line width persist
// between calls, and each recorded text or line copies the values in force at that moment, so
// setters must come before the drawing they affect. Coordinates are stored as given, in scale
// units, not converted to pixels.
class RecordingSurface : public corvane::Surface {
public:
    static constexpr double DeviceWidth = 1000, DeviceHeight = 800, CharWidth = 8, LineHeight = 16;

    struct Text {
        double x, y;
        std::string text;
        bool bold, opaque;
    };
    struct Line {
        double x1, y1, x2, y2;
        corvane::Pen pen;
        int width;
    };

    // Drops the drawn items but keeps calls, nonFinite, the scale and the pen state, so the call
    // log spans several redraws.
    void clear() override {
        calls.push_back("clear");
        texts.clear();
        lines.clear();
        dots.clear();
    }
    void setScale(double l, double t, double r, double b) override {
        note({l, t, r, b});
        left = l, top = t, right = r, bottom = b;
        calls.push_back("scale");
    }
    double textWidth(const std::string& text) override {
        // Pixels become scale units: 5 characters on a scale from 0 to 10 give 5 * 8 / 1000 * 10 =
        // 0.4. The absolute value keeps the width positive when the axis runs downwards.
        return text.size() * CharWidth / DeviceWidth * std::fabs(right - left);
    }
    double textHeight(const std::string&) override { return LineHeight / DeviceHeight * std::fabs(bottom - top); }
    void setTextPosition(double x, double y) override {
        note({x, y});
        tx = x, ty = y;
    }
    void print(const std::string& text) override {
        texts.push_back({tx, ty, text, bold, opaque});
        calls.push_back("print " + text);
    }
    void setBold(bool b) override { bold = b; }
    void setOpaque(bool o) override { opaque = o; }
    void setLineWidth(int w) override { width = w; }
    void point(double x, double y, corvane::Pen pen) override {
        note({x, y});
        // A dot is stored as a line of zero length, and its place becomes the start of the next
        // lineTo.
        dots.push_back({x, y, x, y, pen, width});
        cx = x, cy = y;
    }
    void lineTo(double x, double y, corvane::Pen pen) override {
        note({x, y});
        lines.push_back({cx, cy, x, y, pen, width});
        cx = x, cy = y;
    }
    void segment(double x1, double y1, double x2, double y2, corvane::Pen pen) override {
        note({x1, y1, x2, y2});
        lines.push_back({x1, y1, x2, y2, pen, width});
        cx = x2, cy = y2;
    }

    // The texts written, in order.
    std::vector<std::string> printed() const {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.text);
        return out;
    }

    double left = 0, top = 1, right = 1, bottom = 0;
    double tx = 0, ty = 0, cx = 0, cy = 0;
    bool bold = true, opaque = false;
    int width = 1;
    int nonFinite = 0;
    std::vector<std::string> calls;
    std::vector<Text> texts;
    std::vector<Line> lines, dots;

private:
    // Counts values, not calls: a point with both coordinates NaN adds 2.
    void note(std::initializer_list<double> values) {
        for (double v : values)
            if (!std::isfinite(v)) ++nonFinite;
    }
};
