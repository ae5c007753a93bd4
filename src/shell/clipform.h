// The canvas window of the clipboard picture: 7980 x 6516 units of 1/1440 inch at the screen's
// resolution, in the window colour, drawn in black with the toolkit's default font. What is
// drawn stays in its picture, which it shows and hands out as one bitmap.
#pragma once

#include <QImage>
#include <QWidget>

#include "shell/qtsurface.h"

class ClipForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 7980, HeightTwips = 6516;

    explicit ClipForm(QWidget* parent = nullptr);

    // The picture filled with the window colour.
    void clearPicture();
    // The surface, ready to draw on the picture.
    QtSurface& surface();
    // What is drawn so far.
    QImage picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas;
    QtSurface plot;
};
