#pragma once
// Bitmaps and pictures: RGB pixels with a canvas that draws on them.
#include "AnsiString.h"
#include "Canvas.h"

#include <memory>

// The largest picture LoadFromFile accepts, in pixels (a side) and in pixels (the area).
// Larger headers are refused before any pixel memory is allocated.
constexpr int MaxPictureSide = 16384;
constexpr long long MaxPictureArea = 4096LL * 4096LL;

// How a bitmap's fourth byte is read: ignored (opaque RGB, the default), or as alpha with the
// colours premultiplied by it, for hosts that composite the picture over their own scene.
enum TAlphaFormat { afIgnored, afPremultiplied };

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    // Resizing keeps the pixels that stay inside and makes the new ones white. Sizes below 0
    // count as 0.
    void SetWidth(int w);
    void SetHeight(int h);
    void SetSize(int w, int h);
    // Converts the pixels; a premultiplied bitmap's new pixels are transparent, not white.
    TAlphaFormat AlphaFormat() const { return alphaFormat_; }
    void SetAlphaFormat(TAlphaFormat format);

    TCanvas* Canvas() { return canvas_.get(); }

    // Reads a Windows bitmap file (BMP). Throws EFOpenError "ﾌｧｲﾙ name は開けません" when the
    // file cannot be opened, EInvalidGraphic when it is no bitmap we can read; either way the
    // bitmap keeps what it held. The canvas keeps its font and brush.
    void LoadFromFile(const AnsiString& fileName);

    TPixelImage& Image();
    const TPixelImage& Image() const;

private:
    std::unique_ptr<TPixelImage> image_;
    std::unique_ptr<TCanvas> canvas_;
    TAlphaFormat alphaFormat_ = afIgnored;
};

// What an image control shows: one bitmap, or nothing yet.
class TPicture {
public:
    TPicture();
    ~TPicture();
    // The picture's bitmap, created empty (0 x 0) on first use.
    TBitmap* Bitmap();
    bool HasGraphic() const { return bitmap_ != nullptr; }
    // Reads the file into a fresh bitmap that replaces the current one only on success; a new
    // bitmap starts with a new canvas (default font, solid brush).
    void LoadFromFile(const AnsiString& fileName);
    void Clear() { bitmap_.reset(); }

private:
    std::unique_ptr<TBitmap> bitmap_;
};
