/*
 * Keeps the control's set size and gives the picture's bitmap the control's size when its canvas
 * is requested while either side is 0.
 */
#include "Image.h"

#include <algorithm>

TImage::~TImage() = default;

void TImage::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

TCanvas* TImage::Canvas() {
    TBitmap* bitmap = picture_.Bitmap();
    if (bitmap->Width() == 0 || bitmap->Height() == 0)
        bitmap->SetSize(Width(), Height());
    return bitmap->Canvas();
}
