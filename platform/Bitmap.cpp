/*
 * Keeps a bitmap's pixels in one image object that its canvas draws on through a raw pointer.
 * Resizing, converting and loading therefore assign into that object and never replace it.
 * TPicture works the other way: a successful load swaps in a whole new TBitmap, so pointers got
 * earlier from Bitmap() or its canvas are dead afterwards.
 */
#include "Bitmap.h"

#include "BmpReader.h"

#include "PixelImage.h"
#include <algorithm>
#include <cstring>
#include <new>

// The canvas takes image_'s pointer, so image_ must stay declared before canvas_.
TBitmap::TBitmap()
    : image_(std::make_unique<TPixelImage>()), canvas_(std::make_unique<TCanvas>(image_.get())) {}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return image_->width();
}
int TBitmap::Height() const {
    return image_->height();
}

void TBitmap::SetWidth(int w) {
    SetSize(w, Height());
}
void TBitmap::SetHeight(int h) {
    SetSize(Width(), h);
}

void TBitmap::SetSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == Width() && h == Height())
        return;
    // One side of 0 empties the whole bitmap: SetSize(0, 50) does not keep the 50.
    if (w == 0 || h == 0) {
        *image_ = TPixelImage();
        return;
    }
    const bool alpha = alphaFormat_ == afPremultiplied;
    // Filled as it is made: a second pass over a picture the size of the target would cost the
    // first start of a run as much again.
    TPixelImage resized(w, h, alpha ? TPixelFormat::Argb32Premultiplied : TPixelFormat::Rgb32,
                        alpha ? 0u : 0xFFFFFFFFu);
    if (resized.isNull())
        throw std::bad_alloc();
    // Going from 100 x 50 to 80 x 60 copies 50 rows of 320 bytes; the 10 rows below keep the fill.
    // Both formats use 4 bytes a pixel.
    const int keepW = std::min(w, Width());
    const int keepH = std::min(h, Height());
    for (int y = 0; y < keepH; ++y)
        std::memcpy(resized.scanLine(y), image_->constScanLine(y),
                    static_cast<std::size_t>(keepW) * 4);
    // Assigning into the same TPixelImage object keeps the canvas pointing at these pixels.
    *image_ = std::move(resized);
}

void TBitmap::SetAlphaFormat(TAlphaFormat format) {
    if (format == alphaFormat_)
        return;
    alphaFormat_ = format;
    // With no pixels yet, only the format is noted, and the next SetSize allocates in it.
    if (!image_->isNull())
        *image_ = image_->convertToFormat(
            format == afPremultiplied ? TPixelFormat::Argb32Premultiplied : TPixelFormat::Rgb32);
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
    *image_ = ReadBmpFile(fileName);
}

TPixelImage& TBitmap::Image() {
    return *image_;
}
const TPixelImage& TBitmap::Image() const {
    return *image_;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TBitmap* TPicture::Bitmap() {
    if (!bitmap_)
        bitmap_ = std::make_unique<TBitmap>();
    return bitmap_.get();
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
    auto loaded = std::make_unique<TBitmap>();
    loaded->LoadFromFile(fileName);
    bitmap_ = std::move(loaded);
}
