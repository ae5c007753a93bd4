// The spectrum window's drawing area: the plot is drawn into a backing image, which painting
// shows, so every yield to pending events puts the latest drawing on the screen.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "shell/qtsurface.h"

class PlotCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget* parent = nullptr);
    // Ends the drawing while the backing image it paints on still exists.
    ~PlotCanvas() override;

    // The surface, ready to draw on the backing image at the present size.
    QtSurface& surface();
    // Called after the backing image had to be made anew (a new size), to draw it again.
    void setReplot(std::function<void()> replot) { this->replot = std::move(replot); }
    // Called as the mouse moves over the plot, with its position in the plot's user units.
    void setMouseMoved(std::function<void(QPointF)> moved) { mouseMoved = std::move(moved); }

    const QImage& image() const { return backing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void makeBacking();

    QtSurface plot;
    QImage backing;
    std::function<void()> replot;
    std::function<void(QPointF)> mouseMoved;
};
