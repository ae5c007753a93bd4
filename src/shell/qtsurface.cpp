/*
 * Draws in user coordinates on whatever paint device begin() was given, until end(). Positions are
 * turned into device units as they arrive, and consecutive lineTo calls in one pen collect in
 * `pending` until flushLine draws them as one polyline. Other drawing flushes first, so that
 * things appear in the order they were asked for. Without a device the drawing calls do nothing.
 */
#include "shell/qtsurface.h"

#include <QFontMetricsF>

#include "shell/latin1.h"

using corvane::Pen;

QtSurface::QtSurface(const QFont& font, const QColor& foreground, const QColor& background)
    : font(font), foreground(foreground), background(background) {}

QtSurface::~QtSurface() { end(); }

bool QtSurface::begin(QPaintDevice* device, QSizeF size) {
    // The same device keeps its running painter and its old size; a new size takes effect only
    // after end().
    if (target == device) return true;
    end();
    if (!painter.begin(device)) return false;
    target = device;
    area = size;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    return true;
}

void QtSurface::end() {
    if (!target) return;
    flushLine();
    painter.end();
    target = nullptr;
}

QPointF QtSurface::toDevice(double x, double y) const {
    // With left 0, right 10 and a width of 200, x = 2.5 lands at 50. A top of 100 and bottom of 0
    // make y grow upwards. Opposite edges must differ, or this divides by zero.
    return {(x - left) / (right - left) * area.width(), (y - top) / (bottom - top) * area.height()};
}

QPointF QtSurface::toUser(QPointF device) const {
    return {left + device.x() / area.width() * (right - left), top + device.y() / area.height() * (bottom - top)};
}

QFont QtSurface::currentFont() const {
    QFont f = font;
    f.setBold(bold);
    return f;
}

QColor QtSurface::colour(Pen pen) const {
    switch (pen) {
        case Pen::Blue: return QColor(0, 0, 255);
        case Pen::Red: return QColor(255, 0, 0);
        case Pen::Foreground: break;
    }
    return foreground;
}

void QtSurface::usePen(Pen pen) {
    QPen p(colour(pen), lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(p);
}

void QtSurface::flushLine() {
    // A single point makes no line.
    if (pending.size() < 2) {
        pending.clear();
        return;
    }
    usePen(pendingPen);
    painter.drawPolyline(pending);
    pending.clear();
}

void QtSurface::clear() {
    if (!target) return;
    pending.clear();
    painter.fillRect(QRectF(QPointF(0, 0), area), background);
}

void QtSurface::setScale(double l, double t, double r, double b) {
    // Collected points are already in device units, so a new scale does not move them.
    flushLine();
    left = l;
    top = t;
    right = r;
    bottom = b;
}

double QtSurface::textWidth(const std::string& text) {
    const QFontMetricsF metrics(currentFont(), target);
    // The scale may run backwards, so the absolute value keeps the width positive.
    return metrics.horizontalAdvance(FromLatin1(text)) / area.width() * std::abs(right - left);
}

double QtSurface::textHeight(const std::string&) {
    const QFontMetricsF metrics(currentFont(), target);
    return metrics.height() / area.height() * std::abs(bottom - top);
}

void QtSurface::setTextPosition(double x, double y) { textPosition = toDevice(x, y); }

void QtSurface::print(const std::string& text) {
    if (!target) return;
    flushLine();
    const QFont f = currentFont();
    painter.setFont(f);
    painter.setPen(foreground);
    painter.setBackground(background);
    painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    // Qt places text by its baseline; adding the ascent makes the text position the top-left
    // corner.
    painter.drawText(textPosition + QPointF(0, QFontMetricsF(f, target).ascent()), FromLatin1(text));
    painter.setBackgroundMode(Qt::TransparentMode);
}

void QtSurface::setBold(bool on) { bold = on; }

void QtSurface::setOpaque(bool on) { opaque = on; }

void QtSurface::setLineWidth(int width) {
    // Collected lines take their width when drawn, so they must be drawn before it changes.
    flushLine();
    lineWidth = width;
}

void QtSurface::point(double x, double y, Pen pen) {
    if (!target) return;
    flushLine();
    current = toDevice(x, y);
    usePen(pen);
    painter.drawPoint(current);
}

void QtSurface::lineTo(double x, double y, Pen pen) {
    if (!target) return;
    if (pending.isEmpty() || pen != pendingPen) {
        flushLine();
        // A new run starts where the last drawing ended: after a change of pen at C, the next
        // polyline begins at C and leaves no gap.
        pending << current;
        pendingPen = pen;
    }
    current = toDevice(x, y);
    pending << current;
}

void QtSurface::segment(double x1, double y1, double x2, double y2, Pen pen) {
    if (!target) return;
    flushLine();
    usePen(pen);
    // The end becomes the current position, so a following lineTo carries on from there.
    current = toDevice(x2, y2);
    painter.drawLine(toDevice(x1, y1), current);
}
