#include "Gdi.h"

#include "PixelImage.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

struct Rect {
    std::int64_t x, y, w, h;
};

TPixelImage* pixelsOf(HDC dc) {
    TPixelImage* image = dc ? dc->Image() : nullptr;
    if (!image || image->isNull())
        return nullptr;
    return image;
}

// Cuts the rectangle at (x, y) to the image and moves the paired rectangle (px, py) by as
// much as was cut off on the left or top.
void clipTo(const TPixelImage& image, Rect& r, std::int64_t& px, std::int64_t& py) {
    if (r.x < 0) {
        r.w += r.x;
        px -= r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.h += r.y;
        py -= r.y;
        r.y = 0;
    }
    r.w = std::min<std::int64_t>(r.w, image.width() - r.x);
    r.h = std::min<std::int64_t>(r.h, image.height() - r.y);
}

std::uint32_t* row(TPixelImage& image, std::int64_t y) {
    return reinterpret_cast<std::uint32_t*>(image.scanLine(static_cast<int>(y)));
}

// Operates on whole pixels and sets the alpha byte where dest is RGB32, which requires it to
// be 0xFF; a premultiplied dest keeps the alpha that the operation gives.
template <typename Op>
void combine(TPixelImage& dest, const Rect& d, const TPixelImage& src, std::int64_t sx,
             std::int64_t sy, Op op) {
    const std::uint32_t forced = dest.format() == TPixelFormat::Rgb32 ? Opaque : 0u;
    for (std::int64_t j = 0; j < d.h; ++j) {
        std::uint32_t* out = row(dest, d.y + j) + d.x;
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(src.constScanLine(static_cast<int>(sy + j))) +
            sx;
        for (std::int64_t i = 0; i < d.w; ++i)
            out[i] = op(out[i], in[i]) | forced;
    }
}

} // namespace

namespace {

// The rectangle of dest that a copy from src at (sx, sy) reaches, with the source's matching
// corner; false when nothing is left after clipping.
bool clipPair(TPixelImage& dest, const TPixelImage& src, int x, int y, int w, int h, int sx, int sy,
              Rect& d, std::int64_t& cx, std::int64_t& cy) {
    if (w <= 0 || h <= 0)
        return false;
    Rect s{sx, sy, w, h};
    std::int64_t dx = x, dy = y;
    clipTo(src, s, dx, dy);
    d = Rect{dx, dy, s.w, s.h};
    cx = s.x;
    cy = s.y;
    clipTo(dest, d, cx, cy);
    return d.w > 0 && d.h > 0;
}

// One 8-bit channel of premultiplied src-over: s + d * (255 - a) / 255, rounded.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d, std::uint32_t inverse) {
    const std::uint32_t t = d * inverse + 128;
    return s + ((t + (t >> 8)) >> 8);
}

// Fills the rectangle, clipped to dc's pixels, with the word valueFor gives for them.
template <typename ValueFor>
void fillClipped(HDC dc, int x, int y, int w, int h, ValueFor valueFor) {
    TPixelImage* dest = pixelsOf(dc);
    if (!dest || w <= 0 || h <= 0)
        return;
    Rect d{x, y, w, h};
    std::int64_t unusedX = 0, unusedY = 0;
    clipTo(*dest, d, unusedX, unusedY);
    if (d.w <= 0 || d.h <= 0)
        return;
    const std::uint32_t value = valueFor(*dest);
    for (std::int64_t j = 0; j < d.h; ++j)
        FillWords(row(*dest, d.y + j) + d.x, static_cast<std::size_t>(d.w), value);
}

} // namespace

bool BitBlt(HDC destDc, int x, int y, int w, int h, HDC srcDc, int sx, int sy, std::uint32_t rop) {
    if (!destDc || !srcDc || (rop != SRCCOPY && rop != SRCAND && rop != SRCPAINT))
        return false;
    TPixelImage* dest = pixelsOf(destDc);
    TPixelImage* src = pixelsOf(srcDc);
    Rect d{};
    std::int64_t cx = 0, cy = 0;
    if (!dest || !src || !clipPair(*dest, *src, x, y, w, h, sx, sy, d, cx, cy))
        return true;

    // Writing detaches dest from any image it shares pixels with; after that, the two can
    // only overlap when they are one image.
    dest->bits();
    const bool sameImage = dest->constBits() == src->constBits();
    const std::size_t rowBytes = static_cast<std::size_t>(d.w) * sizeof(std::uint32_t);

    // Whole rows move as they are only between RGB32 images; any other 32-bit format may
    // carry an alpha byte that must not reach an RGB32 bitmap.
    const bool plainRows =
        dest->format() == src->format() && (dest->format() == TPixelFormat::Rgb32 ||
                                            dest->format() == TPixelFormat::Argb32Premultiplied);
    if (rop == SRCCOPY && plainRows) {
        // Going against the direction of the shift reads every source row before it is
        // overwritten; memmove does the same within a row.
        const bool upward = sameImage && d.y > cy;
        for (std::int64_t k = 0; k < d.h; ++k) {
            const std::int64_t j = upward ? d.h - 1 - k : k;
            std::memmove(row(*dest, d.y + j) + d.x,
                         reinterpret_cast<const std::uint32_t*>(
                             src->constScanLine(static_cast<int>(cy + j))) +
                             cx,
                         rowBytes);
        }
        return true;
    }

    TPixelImage copy;
    const TPixelImage* from = src;
    std::int64_t fx = cx, fy = cy;
    if (sameImage) {
        const int left = static_cast<int>(cx), top = static_cast<int>(cy);
        copy =
            src->copy(TRect{left, top, left + static_cast<int>(d.w), top + static_cast<int>(d.h)});
        from = &copy;
        fx = fy = 0;
    }
    if (rop == SRCCOPY)
        combine(*dest, d, *from, fx, fy, [](std::uint32_t, std::uint32_t b) { return b; });
    else if (rop == SRCAND)
        combine(*dest, d, *from, fx, fy, [](std::uint32_t a, std::uint32_t b) { return a & b; });
    else
        combine(*dest, d, *from, fx, fy, [](std::uint32_t a, std::uint32_t b) { return a | b; });
    return true;
}

bool PatBlt(HDC destDc, int x, int y, int w, int h, std::uint32_t rop) {
    if (!destDc || (rop != BLACKNESS && rop != WHITENESS))
        return false;
    const std::uint32_t value = rop == BLACKNESS ? Opaque : 0xFFFFFFFFu;
    fillClipped(destDc, x, y, w, h, [value](const TPixelImage&) { return value; });
    return true;
}

bool AlphaBlend(HDC destDc, int x, int y, int w, int h, HDC srcDc, int sx, int sy) {
    if (!destDc || !srcDc)
        return false;
    TPixelImage* dest = pixelsOf(destDc);
    TPixelImage* src = pixelsOf(srcDc);
    Rect d{};
    std::int64_t cx = 0, cy = 0;
    if (!dest || !src || !clipPair(*dest, *src, x, y, w, h, sx, sy, d, cx, cy))
        return true;
    dest->bits();
    const std::uint32_t forced = dest->format() == TPixelFormat::Rgb32 ? Opaque : 0u;
    for (std::int64_t j = 0; j < d.h; ++j) {
        std::uint32_t* out = row(*dest, d.y + j) + d.x;
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(src->constScanLine(static_cast<int>(cy + j))) +
            cx;
        for (std::int64_t i = 0; i < d.w; ++i) {
            const std::uint32_t s = in[i];
            const std::uint32_t a = s >> 24;
            if (a == 0)
                continue;
            if (a == 255) {
                out[i] = s | forced;
                continue;
            }
            const std::uint32_t o = out[i];
            const std::uint32_t inverse = 255 - a;
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8)
                result |= std::min<std::uint32_t>(
                              over((s >> shift) & 0xFF, (o >> shift) & 0xFF, inverse), 255)
                          << shift;
            out[i] = result | forced;
        }
    }
    return true;
}

bool FillTransparent(HDC destDc, int x, int y, int w, int h) {
    if (!destDc)
        return false;
    fillClipped(destDc, x, y, w, h, [](const TPixelImage& dest) {
        return dest.format() == TPixelFormat::Rgb32 ? Opaque : 0u;
    });
    return true;
}

namespace {

// One row of the composition: out = background AND mask OR color, alpha forced as dest needs.
// Memory-bound, so the wider registers of the processors that have them are worth a copy of
// the loop for each. ThreadSanitizer cannot run the resolver that picks the copy: it runs
// while the program is being loaded, before the sanitizer's runtime is ready.
#if defined(__SANITIZE_THREAD__)
#define MSG_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MSG_THREAD_SANITIZER 1
#endif
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(MSG_THREAD_SANITIZER)
__attribute__((target_clones("avx2", "default")))
#endif
void composeRow(std::uint32_t* out, const std::uint32_t* background,
                       const std::uint32_t* mask, const std::uint32_t* color, std::int64_t n,
                       std::uint32_t forced) {
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = (background[i] & mask[i]) | color[i] | forced;
}

// The four bitmaps of a composition and the rectangle they share, clipped to all of them; false
// when nothing is left.
bool clipLayers(HDC destDc, HDC backgroundDc, HDC maskDc, HDC colorDc, int x, int y, int w, int h,
                TPixelImage*& dest, TPixelImage* layers[3], Rect& d) {
    dest = pixelsOf(destDc);
    layers[0] = pixelsOf(backgroundDc);
    layers[1] = pixelsOf(maskDc);
    layers[2] = pixelsOf(colorDc);
    if (!dest || !layers[0] || !layers[1] || !layers[2] || w <= 0 || h <= 0)
        return false;
    d = Rect{x, y, w, h};
    std::int64_t unusedX = 0, unusedY = 0;
    clipTo(*dest, d, unusedX, unusedY);
    for (int k = 0; k < 3; ++k)
        clipTo(*layers[k], d, unusedX, unusedY);
    return d.w > 0 && d.h > 0;
}

// Whatever the formats, SRCCOPY, SRCAND and SRCPAINT in turn come to this: SRCCOPY keeps or
// forces the alpha byte, and the forced alpha survives the AND because it is forced again after.
std::uint32_t forcedAlpha(const TPixelImage& dest) {
    return dest.format() == TPixelFormat::Rgb32 ? Opaque : 0u;
}

} // namespace

bool ComposeMasked(HDC destDc, int x, int y, int w, int h, HDC backgroundDc, HDC maskDc,
                   HDC colorDc) {
    if (!destDc || !backgroundDc || !maskDc || !colorDc)
        return false;
    TPixelImage* dest = nullptr;
    TPixelImage* layers[3] = {};
    Rect d{};
    if (!clipLayers(destDc, backgroundDc, maskDc, colorDc, x, y, w, h, dest, layers, d))
        return true;
    // Rows are found by their stride rather than asked for one by one: the composition is
    // quick enough for the asking to show.
    auto* out = reinterpret_cast<std::uint32_t*>(dest->bits());
    const std::uint32_t* in[3];
    std::int64_t inStride[3];
    for (int k = 0; k < 3; ++k) {
        in[k] = reinterpret_cast<const std::uint32_t*>(layers[k]->constBits());
        inStride[k] = layers[k]->bytesPerLine() / 4;
    }
    const std::int64_t outStride = dest->bytesPerLine() / 4;
    const std::uint32_t forced = forcedAlpha(*dest);
    for (std::int64_t j = d.y; j < d.y + d.h; ++j)
        composeRow(out + j * outStride + d.x, in[0] + j * inStride[0] + d.x,
                   in[1] + j * inStride[1] + d.x, in[2] + j * inStride[2] + d.x, d.w, forced);
    return true;
}
