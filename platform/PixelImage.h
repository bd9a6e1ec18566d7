#pragma once
// A picture as 32-bit pixels: the memory every bitmap, canvas and raster operation works on.
//
// Pixels are native 32-bit words 0xAARRGGBB, rows bytesPerLine() bytes apart. In Rgb32 the alpha
// byte is always 0xFF (whatever writes a pixel keeps it so); in Argb32Premultiplied each colour
// is already multiplied by its alpha. An image either owns its pixels (a copy is deep) or wraps
// memory that its host owns, which must outlive it; a null image has no pixels and a size of 0.
#include "Rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>

enum class TPixelFormat : std::uint8_t { Rgb32, Argb32Premultiplied };

// Sets count words from words on to value. A value of four equal bytes (white, black, clear),
// which is nearly every fill of a picture, is set with memset: one call instead of a loop over
// the words, which the sanitizers would check and count word by word.
void FillWords(std::uint32_t* words, std::size_t count, std::uint32_t value);

class TPixelImage {
public:
    TPixelImage() = default;
    // An owned image of width x height pixels, all of them fill; a size below 1 gives a null
    // image.
    TPixelImage(int width, int height, TPixelFormat format, std::uint32_t fill = 0xFFFFFFFF);
    // Wraps the host's pixels without copying; null pixels, a size below 1 or a stride below
    // width * 4 give a null image.
    TPixelImage(std::uint8_t* pixels, int width, int height, int stride, TPixelFormat format);

    // A deep copy that owns its pixels, whether this one owns or wraps them.
    TPixelImage(const TPixelImage& other);
    TPixelImage& operator=(const TPixelImage& other);
    TPixelImage(TPixelImage&& other) noexcept;
    TPixelImage& operator=(TPixelImage&& other) noexcept;

    bool isNull() const { return bits_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerLine() const { return stride_; }
    TPixelFormat format() const { return format_; }
    bool hasAlphaChannel() const { return format_ == TPixelFormat::Argb32Premultiplied; }
    TRect rect() const { return {0, 0, width_, height_}; }

    std::uint8_t* bits() { return bits_; }
    const std::uint8_t* constBits() const { return bits_; }
    std::uint32_t* scanLine(int y) {
        return reinterpret_cast<std::uint32_t*>(bits_ + static_cast<std::ptrdiff_t>(y) * stride_);
    }
    const std::uint32_t* constScanLine(int y) const {
        return reinterpret_cast<const std::uint32_t*>(bits_ +
                                                      static_cast<std::ptrdiff_t>(y) * stride_);
    }
    // The pixel at (x, y), which must lie inside; setPixel keeps Rgb32 opaque.
    std::uint32_t pixel(int x, int y) const { return constScanLine(y)[x]; }
    void setPixel(int x, int y, std::uint32_t value);

    void fill(std::uint32_t value);
    // The part of the image inside r, as an owned image; pixels outside this image are 0.
    TPixelImage copy(const TRect& r) const;
    TPixelImage copy() const { return *this; }
    // The same picture in format: alpha dropped (pixels made opaque as they show over black),
    // or opaque pixels given alpha 0xFF.
    TPixelImage convertToFormat(TPixelFormat format) const;

    // Same size, format and pixels; the memory's owner and the strides play no part.
    friend bool operator==(const TPixelImage& a, const TPixelImage& b);

private:
    // Made without setting a word: every constructor writes all of them itself.
    std::unique_ptr<std::uint32_t[]> owned_;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    TPixelFormat format_ = TPixelFormat::Rgb32;
};
