// Counting what a window shows: the pixels of one colour in a picture of it.
#pragma once

#include <QImage>

inline int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}
