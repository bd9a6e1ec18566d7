/*
 * Draws glyph bitmaps, solid rectangles and whole layers into 32-bit pixel buffers, as loops over
 * rows that clip() or a rectangle intersection has first cut to the buffer. Translucent pixels go
 * through over(), which leans on ByteMul for its arithmetic. Partial coverage of gray glyphs can
 * go through TextGamma instead, whose two lookup tables are built once and only read afterwards.
 */
#include "GlyphBlit.h"

#include "GlyphEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t alphaOf(std::uint32_t p) {
    return p >> 24;
}

// Source-over of a premultiplied pixel.
void over(std::uint32_t& dst, std::uint32_t src) {
    // Alpha is the top byte, so any word from 0xFF000000 up is opaque and simply replaces dst. A
    // source of alpha 128 over an opaque pixel keeps 255 - 128 = 127 of it, and 128 + 127 leaves
    // the result at alpha 255.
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
    // An area 10 wide at x = -3 in an image 100 wide gives x0 = 3 and x1 = 10: its first three
    // columns fall off the left edge.
    return {std::max(0, -x), std::max(0, -y), std::min(width, image.width() - x),
            std::min(height, image.height() - y)};
}

// Light and its encoding, per channel: 8-bit channels step in 16ths through tables of 16-bit
// values of which 0xFF00 is full.
class TextGamma {
public:
    static const TextGamma& instance() {
        static const TextGamma gamma(1.7);
        return gamma;
    }

    // Partial coverage of an opaque colour over an opaque pixel.
    std::uint32_t blend(std::uint32_t dst, std::uint32_t linearColour[4], int coverage) const {
        // White over opaque black at coverage 128 sums to 32896, shrinks to 32768 and reads entry
        // 2048 of fromLinear_, which comes out as 170 where a plain blend gives 128. Alpha is
        // mixed without the tables.
        const std::uint32_t keep = static_cast<std::uint32_t>(255 - coverage);
        std::uint32_t out = 0;
        for (int shift = 0, i = 0; shift < 32; shift += 8, ++i) {
            const std::uint32_t c8 = (dst >> shift) & 0xFF;
            const std::uint32_t d = i == 3 ? c8 * 257 : widen(toLinear_[c8 << 4]);
            const std::uint32_t sum =
                std::min<std::uint32_t>(0xFFFF, scale(linearColour[i], coverage) + scale(d, keep));
            // Takes the full value 0xFFFF back to 0xFF00, whose upper 12 bits are 4080, the last
            // index of fromLinear_; a larger value would read past the table.
            const std::uint32_t v = sum - (sum >> 8);
            const std::uint32_t e = i == 3 ? v : fromLinear_[v >> 4];
            out |= ((e + 0x80) >> 8) << shift;
        }
        return out;
    }

    // The colour's channels (blue, green, red, alpha) in linear light, 16 bits each.
    void linear(std::uint32_t colour, std::uint32_t out[4]) const {
        for (int shift = 0, i = 0; shift < 32; shift += 8, ++i) {
            const std::uint32_t c8 = (colour >> shift) & 0xFF;
            out[i] = i == 3 ? c8 * 257 : widen(toLinear_[c8 << 4]);
        }
    }

private:
    static constexpr int Steps = 255 * 16;

    explicit TextGamma(double gamma) {
        for (int i = 0; i <= Steps; ++i) {
            const double x = i / static_cast<double>(Steps);
            toLinear_[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(std::pow(x, gamma) * (255 * 256) + 0.5);
            fromLinear_[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(std::pow(x, 1.0 / gamma) * (255 * 256) + 0.5);
        }
    }
    static std::uint32_t widen(std::uint32_t v) { return v + (v >> 8); }
    // v * a / 255 for a 16-bit v, rounded the way a 16-bit multiply rounds it.
    static std::uint32_t scale(std::uint32_t v, std::uint32_t a) {
        // At most 65535 * 65535, which still fits in 32 bits with both rounding terms of the next
        // line added.
        const std::uint32_t t = v * (a * 257);
        return (t + (t >> 16) + 0x8000) >> 16;
    }

    std::array<std::uint16_t, Steps + 1> toLinear_{};
    std::array<std::uint16_t, Steps + 1> fromLinear_{};
};

} // namespace

std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
    // Works on two channels at once, each in a 16-bit lane: blue and red here, green and alpha
    // below. A product is at most 65025, so the rounding terms cannot carry into the neighbouring
    // lane. For 200 * 128 it computes (25600 + 100 + 128) >> 8 = 100.
    std::uint32_t t = (x & 0xFF00FF) * a;
    t = (t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8;
    t &= 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a;
    x = x + ((x >> 8) & 0xFF00FF) + 0x800080;
    x &= 0xFF00FF00;
    return x | t;
}

void BlitGlyph(TPixelImage& image, const GlyphBitmap& bitmap, int left, int top, int width,
               int height, std::uint32_t colour, bool gammaCorrected) {
    if (image.isNull())
        return;
    const int w =
        std::min(width, bitmap.format == GlyphFormat::Mono ? bitmap.pitch * 8 : bitmap.width);
    const int h = std::min(height, bitmap.height);
    const Clip c = clip(image, left, top, w, h);
    if (c.empty())
        return;
    const TextGamma* gamma = nullptr;
    std::uint32_t linearColour[4] = {};
    // Only gray bitmaps have partial coverage of a single colour, so the colour is converted to
    // linear light once here, and gamma is set whenever gammaCorrected stays true.
    if (gammaCorrected && bitmap.format == GlyphFormat::Gray) {
        gamma = &TextGamma::instance();
        gamma->linear(colour, linearColour);
    } else {
        gammaCorrected = false;
    }
    for (int y = c.y0; y < c.y1; ++y) {
        const std::uint8_t* row =
            bitmap.data.data() + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        // With a negative left this points before the row; indexing starts at c.x0, which brings
        // it back inside.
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
                // The tables serve only an opaque colour over an opaque pixel. Otherwise coverage
                // first scales the colour, alpha included, into a premultiplied pixel that over()
                // can lay down.
                if (coverage == 255)
                    over(dst[x], colour);
                else if (coverage == 0)
                    continue;
                else if (gammaCorrected && dst[x] >= 0xFF000000u && colour >= 0xFF000000u)
                    dst[x] = gamma->blend(dst[x], linearColour, static_cast<int>(coverage));
                else
                    over(dst[x], ByteMul(colour, coverage));
            }
            break;
        case GlyphFormat::Color:
            for (int x = c.x0; x < c.x1; ++x) {
                std::uint32_t p;
                // The bitmap is a plain byte array, so the word is copied out instead of read
                // through a cast pointer.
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
    // The alpha byte of an Rgb32 buffer must stay 0xFF; other formats store the colour as given,
    // replacing what was there without blending.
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
