#pragma once
// The pixels of a bitmap as the digests read them.
#include "platform/Bitmap.h"

#include <cstdint>

struct PixelsView {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

inline PixelsView viewOf(TBitmap& bitmap) {
    const TPixelImage& image = bitmap.Image();
    return {image.constBits(), image.width(), image.height(),
            static_cast<int>(image.bytesPerLine())};
}
