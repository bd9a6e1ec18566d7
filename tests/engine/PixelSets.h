#pragma once
// Pixels of an image as sets, for checks of where a colour was drawn.
#include <QImage>
#include <set>
#include <utility>

using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet pixelsOf(const QImage& img, QRgb color) {
    PixelSet set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == color)
                set.insert({x, y});
    return set;
}

constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;
