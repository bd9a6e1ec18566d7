#pragma once
// Pixels of an image as sets, for checks of where a colour was drawn.
#include "platform/PixelImage.h"

#include <cstdint>
#include <set>
#include <utility>

using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet pixelsOf(const TPixelImage& img, std::uint32_t color) {
    PixelSet set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == color)
                set.insert({x, y});
    return set;
}

constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t Red = 0xFFFF0000;
