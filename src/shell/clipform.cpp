/*
 * Keeps a fixed-size picture in memory and shows it in a window of the same size. Drawing goes
 * through surface(), which starts the plot on the picture; clearing, painting and picture() end
 * the plot before they touch the pixels. A caller therefore clears first, draws on the surface,
 * then takes the picture.
 */
#include "shell/clipform.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr double TwipsPerInch = 1440, InchesPerMetre = 1 / 0.0254;

// The canvas in pixels of the screen the window opens on, marked with that resolution, so that
// a program pasting it knows its size on paper.
QImage Canvas(const QScreen* screen) {
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    // At 96 dots per inch this gives 7980 * 96 / 1440 = 532 by 434.4, rounded to 434 pixels,
    // marked below as 3780 dots per metre.
    QImage image(qRound(ClipForm::WidthTwips * dpiX / TwipsPerInch), qRound(ClipForm::HeightTwips * dpiY / TwipsPerInch),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpiX * InchesPerMetre));
    image.setDotsPerMeterY(qRound(dpiY * InchesPerMetre));
    return image;
}

}  // namespace

ClipForm::ClipForm(QWidget* parent)
    : QWidget(parent, Qt::Window),
      canvas(Canvas(QGuiApplication::primaryScreen())),
      plot(QApplication::font(), Qt::black, palette().color(QPalette::Window)) {
    setObjectName("ClipForm");
    setWindowTitle("Clipboard Grahics");
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture covers the whole window, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(canvas.size());
    plot.setBold(false);
    clearPicture();
}

void ClipForm::clearPicture() {
    plot.end();
    canvas.fill(palette().color(QPalette::Window));
    update();
}

QtSurface& ClipForm::surface() {
    plot.begin(&canvas, canvas.size());
    return plot;
}

QImage ClipForm::picture() {
    plot.end();
    update();
    return canvas;
}

void ClipForm::paintEvent(QPaintEvent*) {
    // A repaint ends the plot too, so call surface() again before drawing further.
    plot.end();
    QPainter(this).drawImage(QPointF(0, 0), canvas);
}
