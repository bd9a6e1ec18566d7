#pragma once
// Pixels for tests, with no toolkit: words as the platform's images hold them (0xAARRGGBB),
// parts of an image by position and size, and images named by their size when a check fails.
#include "platform/PixelImage.h"
#include "platform/Rect.h"

#include <cstdint>
#include <ostream>

// The opaque pixel of the colour r, g, b (each 0 to 255).
constexpr std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
           (static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
}
// The pixel word a, r, g, b as it stands (premultiplied or not is the caller's affair).
constexpr std::uint32_t argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a & 0xFF) << 24) | (rgb(r, g, b) & 0x00FFFFFFu);
}
constexpr int alphaOf(std::uint32_t p) {
    return static_cast<int>(p >> 24);
}
constexpr int redOf(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
constexpr int greenOf(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
constexpr int blueOf(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

// The w x h pixels whose top-left corner is (x, y).
constexpr TRect rectAt(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}
constexpr bool contains(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}
inline bool contains(const TRect& outer, const TRect& inner) {
    return !inner.IsEmpty() && inner.Left >= outer.Left && inner.Top >= outer.Top &&
           inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}
constexpr TRect translated(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// The w x h pixels of image at (x, y), as an image of their own; what lies outside is black
// (transparent in a premultiplied image).
inline TPixelImage part(const TPixelImage& image, int x, int y, int w, int h) {
    return image.copy(rectAt(x, y, w, h));
}

// How GoogleTest shows an image in a failed check: its size and format, not its bytes.
inline void PrintTo(const TPixelImage& image, std::ostream* os) {
    *os << image.width() << 'x' << image.height()
        << (image.format() == TPixelFormat::Rgb32 ? " RGB32" : " premultiplied ARGB32")
        << (image.isNull() ? " image (null)" : " image");
}
inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << '(' << r.Left << ',' << r.Top << ")-(" << r.Right << ',' << r.Bottom << ')';
}
