/*
 * Puts a canvas on the host's pixels through a TPixelImage, which is made first because the canvas
 * is given a pointer to it.
 */
#include "HostBitmap.h"

#include "PixelImage.h"

THostBitmap::THostBitmap(std::uint8_t* pixels, int width, int height, int stride,
                         bool premultiplied)
    : image_(std::make_unique<TPixelImage>()), premultiplied_(premultiplied) {
    // Rows too short for their pixels also leave the image empty: width 10 needs a stride of at
    // least 40.
    if (pixels && width > 0 && height > 0 && stride >= width * 4)
        *image_ =
            TPixelImage(pixels, width, height, stride,
                        premultiplied ? TPixelFormat::Argb32Premultiplied : TPixelFormat::Rgb32);
    canvas_ = std::make_unique<TCanvas>(image_.get());
}

THostBitmap::~THostBitmap() = default;

int THostBitmap::Width() const {
    return image_->width();
}

int THostBitmap::Height() const {
    return image_->height();
}
