/*
 * Keeps the plot in a backing image and repaints the window from it. Drawing code calls surface(),
 * which opens a painter on the image and schedules a repaint; paintEvent ends that painter, then
 * copies the image to the screen. A resize makes a blank image and asks the replot callback to
 * fill it.
 */
#include "shell/plotcanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

QFont PlotFont() {
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(8.4);
    return font;
}

}  // namespace

PlotCanvas::PlotCanvas(QWidget* parent)
    : QWidget(parent), plot(PlotFont(), palette().color(QPalette::WindowText), Qt::white) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setMouseTracking(true);  // the cursor readout follows the mouse without a button pressed
}

PlotCanvas::~PlotCanvas() { plot.end(); }

void PlotCanvas::makeBacking() {
    // The painter must let go of the image before it is replaced.
    plot.end();
    const qreal ratio = devicePixelRatioF();
    // The image is sized in physical pixels: 400 by 300 at a ratio of 1.5 gives 600 by 450.
    backing = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(ratio);
    backing.fill(Qt::white);
}

QtSurface& PlotCanvas::surface() {
    const qreal ratio = devicePixelRatioF();
    if (backing.isNull() || backing.size() != (QSizeF(size()) * ratio).toSize()) makeBacking();
    plot.begin(&backing, QSizeF(size()));
    update();
    return plot;
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    // Ending the drawing also flushes a line still being collected, which the copy would otherwise
    // lack.
    plot.end();
    QPainter painter(this);
    if (backing.isNull()) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    painter.drawImage(QPointF(0, 0), backing);
}

void PlotCanvas::resizeEvent(QResizeEvent*) {
    makeBacking();
    if (replot) replot();
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (mouseMoved) mouseMoved(plot.toUser(event->position()));
}
