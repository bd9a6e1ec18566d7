/*
 * Builds, copies, fills, converts and compares 32-bit images that either own a packed buffer or
 * point into the host's. Pixels are reached through bits_ and stride_, so the same row code serves
 * both kinds, and owned_ decides whether the memory is freed here. A constructor that refuses its
 * arguments leaves pointer, size and stride at zero, and the row loops then do nothing.
 */
#include "PixelImage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

} // namespace

void FillWords(std::uint32_t* words, std::size_t count, std::uint32_t value) {
    const std::uint32_t low = value & 0xFFu;
    // The product repeats the low byte four times: 0xFFFFFFFF passes, while opaque black
    // 0xFF000000 has low byte 0, gives 0 and takes the word loop.
    if (value == low * 0x01010101u)
        std::memset(words, static_cast<int>(low), count * sizeof(std::uint32_t));
    else
        std::fill_n(words, count, value);
}

TPixelImage::TPixelImage(int width, int height, TPixelFormat format, std::uint32_t fill)
    : format_(format) {
    if (width < 1 || height < 1)
        return;
    if (format == TPixelFormat::Rgb32)
        fill |= Opaque;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    owned_.reset(new std::uint32_t[count]);
    FillWords(owned_.get(), count, fill);
    bits_ = reinterpret_cast<std::uint8_t*>(owned_.get());
    width_ = width;
    height_ = height;
    stride_ = width * 4;
}

TPixelImage::TPixelImage(std::uint8_t* pixels, int width, int height, int stride,
                         TPixelFormat format)
    : format_(format) {
    // For width 10 a stride of 40 passes, while 39 / 4 gives 9 and is refused; so is a negative
    // stride.
    if (!pixels || width < 1 || height < 1 || stride / 4 < width)
        return;
    bits_ = pixels;
    width_ = width;
    height_ = height;
    stride_ = stride;
}

TPixelImage::TPixelImage(const TPixelImage& other) : format_(other.format_) {
    if (other.isNull())
        return;
    owned_.reset(new std::uint32_t[static_cast<std::size_t>(other.width_) *
                                   static_cast<std::size_t>(other.height_)]);
    for (int y = 0; y < other.height_; ++y)
        std::memcpy(owned_.get() + static_cast<std::size_t>(y) * other.width_,
                    other.constScanLine(y), static_cast<std::size_t>(other.width_) * 4);
    bits_ = reinterpret_cast<std::uint8_t*>(owned_.get());
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.width_ * 4;
}

TPixelImage& TPixelImage::operator=(const TPixelImage& other) {
    // The copy is finished in a temporary before this image changes, so a failed allocation leaves
    // it as it was. An image that wrapped host memory owns its pixels afterwards.
    if (this != &other)
        *this = TPixelImage(other);
    return *this;
}

TPixelImage::TPixelImage(TPixelImage&& other) noexcept {
    *this = std::move(other);
}

TPixelImage& TPixelImage::operator=(TPixelImage&& other) noexcept {
    if (this == &other)
        return *this;
    owned_ = std::move(other.owned_);
    // Owned pixels move with their buffer, and stay where they were.
    bits_ = owned_ ? reinterpret_cast<std::uint8_t*>(owned_.get()) : other.bits_;
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    format_ = other.format_;
    other.bits_ = nullptr;
    other.width_ = other.height_ = other.stride_ = 0;
    return *this;
}

void TPixelImage::setPixel(int x, int y, std::uint32_t value) {
    scanLine(y)[x] = format_ == TPixelFormat::Rgb32 ? (value | Opaque) : value;
}

void TPixelImage::fill(std::uint32_t value) {
    if (format_ == TPixelFormat::Rgb32)
        value |= Opaque;
    // With no gap between rows the picture is one block. Otherwise the bytes between rows are the
    // host's and stay untouched.
    if (stride_ == width_ * 4) {
        FillWords(scanLine(0), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                  value);
        return;
    }
    for (int y = 0; y < height_; ++y)
        FillWords(scanLine(y), static_cast<std::size_t>(width_), value);
}

TPixelImage TPixelImage::copy(const TRect& r) const {
    TPixelImage part(r.Width(), r.Height(), format_, 0);
    if (part.isNull())
        return part;
    if (format_ == TPixelFormat::Rgb32)
        part.fill(0); // QImage-like: what lies outside is black
    // For r from (-2, -1) to (3, 4) on a 10 x 10 image, inside is (0, 0) to (3, 4), and source row
    // 0 lands in row 1 of part from column 2 on. Without an overlap inside is all zeros and no row
    // is copied.
    const TRect inside = r.Intersected(rect());
    for (int y = inside.Top; y < inside.Bottom; ++y)
        std::memcpy(part.scanLine(y - r.Top) + (inside.Left - r.Left),
                    constScanLine(y) + inside.Left, static_cast<std::size_t>(inside.Width()) * 4);
    return part;
}

TPixelImage TPixelImage::convertToFormat(TPixelFormat format) const {
    TPixelImage converted(*this);
    converted.format_ = format;
    // The other way needs no work: Rgb32 pixels already carry alpha 0xFF, so the new format value
    // is enough.
    if (format == TPixelFormat::Rgb32 && format_ != TPixelFormat::Rgb32)
        for (int y = 0; y < height_; ++y) {
            std::uint32_t* row = converted.scanLine(y);
            for (int x = 0; x < width_; ++x)
                row[x] |= Opaque;
        }
    return converted;
}

bool operator==(const TPixelImage& a, const TPixelImage& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_ || a.format_ != b.format_)
        return false;
    // Row by row, so that padding between rows is not compared.
    for (int y = 0; y < a.height_; ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y),
                        static_cast<std::size_t>(a.width_) * 4) != 0)
            return false;
    return true;
}
