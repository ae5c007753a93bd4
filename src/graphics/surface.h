// What the plot draws on: the spectrum window, the printed page and the clipboard canvas.
#pragma once

#include <string>

namespace corvane {

enum class Pen { Foreground, Blue, Red };

class Surface {
public:
    virtual ~Surface() = default;

    virtual void clear() = 0;
    // The user coordinates of the drawing area's left-top and right-bottom corners; x may
    // decrease to the right and y increases upwards.
    virtual void setScale(double left, double top, double right, double bottom) = 0;
    // The size of a text in user units, as magnitudes whichever way the axes run.
    virtual double textWidth(const std::string& text) = 0;
    virtual double textHeight(const std::string& text) = 0;
    // A text is written with its top-left corner at the text position, never mirrored.
    virtual void setTextPosition(double x, double y) = 0;
    virtual void print(const std::string& text) = 0;
    virtual void setBold(bool bold) = 0;
    // Text written from now on fills its own extent with the background first (opaque), or
    // leaves what lies under it (transparent, the start).
    virtual void setOpaque(bool opaque) = 0;
    virtual void setLineWidth(int width) = 0;
    // A dot that becomes the current position; a line from the current position; a segment,
    // which ends at the new current position.
    virtual void point(double x, double y, Pen pen) = 0;
    virtual void lineTo(double x, double y, Pen pen) = 0;
    virtual void segment(double x1, double y1, double x2, double y2, Pen pen) = 0;
};

}  // namespace corvane
