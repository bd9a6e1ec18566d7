#include "GlyphBlit.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t alphaOf(std::uint32_t p) {
    return p >> 24;
}

// Source-over of a premultiplied pixel.
void over(std::uint32_t& dst, std::uint32_t src) {
    if (src >= 0xFF000000u)
        dst = src;
    else if (src != 0)
        dst = src + ByteMul(dst, 255 - alphaOf(src));
}

// The part of a width x height area at (x, y) that lies in image, as offsets into the area.
struct Clip {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clip(const TPixelImage& image, int x, int y, int width, int height) {
    return {std::max(0, -x), std::max(0, -y), std::min(width, image.width() - x),
            std::min(height, image.height() - y)};
}

} // namespace

std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xFF00FF) * a;
    t = (t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8;
    t &= 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a;
    x = x + ((x >> 8) & 0xFF00FF) + 0x800080;
    x &= 0xFF00FF00;
    return x | t;
}

void BlitGlyph(TPixelImage& image, const GlyphBitmap& bitmap, int left, int top, int width,
               int height, std::uint32_t colour) {
    if (image.isNull())
        return;
    const int w =
        std::min(width, bitmap.format == GlyphFormat::Mono ? bitmap.pitch * 8 : bitmap.width);
    const int h = std::min(height, bitmap.height);
    const Clip c = clip(image, left, top, w, h);
    if (c.empty())
        return;
    for (int y = c.y0; y < c.y1; ++y) {
        const std::uint8_t* row =
            bitmap.data.data() + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint32_t* dst = image.scanLine(top + y) + left;
        switch (bitmap.format) {
        case GlyphFormat::Mono:
            for (int x = c.x0; x < c.x1; ++x)
                if (row[x >> 3] & (0x80 >> (x & 7)))
                    dst[x] = colour;
            break;
        case GlyphFormat::Gray:
            for (int x = c.x0; x < c.x1; ++x) {
                const std::uint32_t coverage = row[x];
                if (coverage == 255)
                    over(dst[x], colour);
                else if (coverage != 0)
                    over(dst[x], ByteMul(colour, coverage));
            }
            break;
        case GlyphFormat::Color:
            for (int x = c.x0; x < c.x1; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                over(dst[x], p);
            }
            break;
        case GlyphFormat::Missing:
            return;
        }
    }
}

void FillRect(TPixelImage& image, const TRect& r, std::uint32_t colour) {
    if (image.isNull())
        return;
    if (image.format() == TPixelFormat::Rgb32)
        colour |= 0xFF000000u;
    const TRect inside = r.Intersected(image.rect());
    for (int y = inside.Top; y < inside.Bottom; ++y)
        std::fill_n(image.scanLine(y) + inside.Left, inside.Width(), colour);
}

void BlendLayer(TPixelImage& image, const TPixelImage& layer, int x, int y) {
    if (image.isNull() || layer.isNull())
        return;
    const Clip c = clip(image, x, y, layer.width(), layer.height());
    if (c.empty())
        return;
    for (int ly = c.y0; ly < c.y1; ++ly) {
        const std::uint32_t* src = layer.constScanLine(ly);
        std::uint32_t* dst = image.scanLine(y + ly) + x;
        for (int lx = c.x0; lx < c.x1; ++lx)
            over(dst[lx], src[lx]);
    }
}
