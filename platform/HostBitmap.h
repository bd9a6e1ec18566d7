#pragma once
// A canvas on pixels that the host owns: 32-bit words in rows stride bytes apart, either opaque
// RGB (0xFFRRGGBB) or alpha with premultiplied colours (0xAARRGGBB). Nothing is copied; the
// host's memory must outlive the bitmap, and the raster operations work on it directly.
#include "Canvas.h"

#include <cstdint>
#include <memory>

class THostBitmap {
public:
    // Null pixels or a size below 1 give an empty bitmap whose canvas draws nothing.
    THostBitmap(std::uint8_t* pixels, int width, int height, int stride, bool premultiplied);
    ~THostBitmap();
    THostBitmap(const THostBitmap&) = delete;
    THostBitmap& operator=(const THostBitmap&) = delete;

    int Width() const;
    int Height() const;
    bool Premultiplied() const { return premultiplied_; }
    TCanvas* Canvas() { return canvas_.get(); }

private:
    std::unique_ptr<TPixelImage> image_;
    std::unique_ptr<TCanvas> canvas_;
    bool premultiplied_;
};
