// The plot's drawing surface on QPainter: user coordinates mapped onto a paint device, text
// placed by its top-left corner and never mirrored, runs of lines batched into polylines.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>

#include "graphics/surface.h"

class QtSurface final : public corvane::Surface {
public:
    QtSurface(const QFont& font, const QColor& foreground, const QColor& background);
    ~QtSurface() override;

    // Draws on `device`, whose drawing area is `size` in its logical units, until end(). False
    // when the device cannot be painted on (a printer that fails to start); nothing is drawn then.
    bool begin(QPaintDevice* device, QSizeF size);
    // Finishes what is drawn so far, so that the device can be shown or sent.
    void end();
    bool isActive() const { return target != nullptr; }

    // A device position in user units, with the scale of the last drawing.
    QPointF toUser(QPointF device) const;

    void clear() override;
    void setScale(double left, double top, double right, double bottom) override;
    double textWidth(const std::string& text) override;
    double textHeight(const std::string& text) override;
    void setTextPosition(double x, double y) override;
    void print(const std::string& text) override;
    void setBold(bool bold) override;
    void setOpaque(bool opaque) override;
    void setLineWidth(int width) override;
    void point(double x, double y, corvane::Pen pen) override;
    void lineTo(double x, double y, corvane::Pen pen) override;
    void segment(double x1, double y1, double x2, double y2, corvane::Pen pen) override;

private:
    QPointF toDevice(double x, double y) const;
    QColor colour(corvane::Pen pen) const;
    void usePen(corvane::Pen pen);
    void flushLine();
    QFont currentFont() const;

    QPainter painter;
    QPaintDevice* target = nullptr;
    QSizeF area{1, 1};
    double left = 0, top = 0, right = 1, bottom = 1;
    QFont font;
    QColor foreground, background;
    bool bold = true;  // the window's design font is bold until a plot turns it off
    bool opaque = false;
    int lineWidth = 1;
    QPointF textPosition, current;
    QPolygonF pending;
    corvane::Pen pendingPen = corvane::Pen::Foreground;
};
