/*
 * Resizes a colour glyph by a factor and fits the result into a bitmap of a given size.
 * ScaleColorGlyph packs the source rows, and scale works out a start and a weight for each
 * destination column and row before it visits the pixels. Enlarging blends two neighbours per axis
 * with weights out of 256; reducing averages the source pixels covered, with weights out of 1 <<
 * 14. The axes are treated separately, so one may grow while the other shrinks. The arithmetic is
 * in integers and drops fractions.
 */
#include "SmoothScale.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Pixel = std::uint32_t;

int roundToInt(double d) {
    // The cast cuts towards zero, so half is added away from zero: 2.5 gives 3 and -2.5 gives -3.
    return d >= 0.0 ? static_cast<int>(d + 0.5) : static_cast<int>(d - 0.5);
}

unsigned alpha(Pixel p) {
    return p >> 24;
}
unsigned red(Pixel p) {
    return (p >> 16) & 0xFF;
}
unsigned green(Pixel p) {
    return (p >> 8) & 0xFF;
}
unsigned blue(Pixel p) {
    return p & 0xFF;
}
Pixel pack(unsigned r, unsigned g, unsigned b, unsigned a) {
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// Two pixels mixed with weights a and b out of 256, per channel pair.
Pixel mix256(Pixel x, unsigned a, Pixel y, unsigned b) {
    // Red and blue are multiplied together in one word, 16 bits apart. The weights must add up to
    // 256: a channel then reaches at most 255 * 256 = 0xFF00 and cannot carry into its neighbour.
    // Blue 200 and 100 with weights 192 and 64 give 44800 >> 8 = 175.
    Pixel t = (x & 0xFF00FF) * a + (y & 0xFF00FF) * b;
    t >>= 8;
    t &= 0xFF00FF;
    // Alpha and green are moved down before the multiplication, which leaves their results 8 bits
    // higher, back in their own places; hence no shift afterwards.
    x = ((x >> 8) & 0xFF00FF) * a + ((y >> 8) & 0xFF00FF) * b;
    x &= 0xFF00FF00;
    return x | t;
}

// Where each destination column or row starts in the source, in 16.16 steps.
std::vector<int> startPoints(int source, int dest) {
    std::vector<int> p(static_cast<std::size_t>(dest));
    const bool up = dest >= source;
    // Enlarging lines up pixel centres, which puts the first position half a source pixel back.
    // From 2 to 4 pixels the positions are -0.25, 0.25, 0.75 and 1.25, so the starts are 0, 0, 0
    // and 1 once the negative one is raised to 0. Reducing begins at the source's edge.
    std::int64_t val = up ? 0x8000LL * source / dest - 0x8000 : 0;
    const std::int64_t inc = (static_cast<std::int64_t>(source) << 16) / dest;
    for (int i = 0; i < dest; ++i) {
        p[static_cast<std::size_t>(i)] = static_cast<int>(std::max<std::int64_t>(0, val >> 16));
        val += inc;
    }
    return p;
}

// Per destination column or row: when enlarging the weight of the next source pixel (0..255);
// when reducing, the weight of the first source pixel and (above bit 16) of each further one,
// out of 1 << 14.
std::vector<int> weights(int source, int dest, bool up) {
    std::vector<int> p(static_cast<std::size_t>(dest));
    if (up) {
        std::int64_t val = 0x8000LL * source / dest - 0x8000;
        const std::int64_t inc = (static_cast<std::int64_t>(source) << 16) / dest;
        for (int i = 0; i < dest; ++i) {
            const int pos = static_cast<int>(val >> 16);
            // Before the first centre and from the last pixel on there is no pair to blend. Weight
            // 0 also keeps scale from reading a neighbour beyond the edge. In the 2 to 4 example
            // the weights are 0, 64, 192 and 0.
            if (pos < 0 || pos >= source - 1)
                p[static_cast<std::size_t>(i)] = 0;
            else
                p[static_cast<std::size_t>(i)] =
                    static_cast<int>((val >> 8) - ((val >> 8) & 0xFFFFFF00));
            val += inc;
        }
    } else {
        std::int64_t val = 0;
        const std::int64_t inc = (static_cast<std::int64_t>(source) << 16) / dest;
        // The share of one source pixel, rounded up. From 5 to 2 pixels it is 6554, and the second
        // destination pixel, starting at 2.5, takes 3277, 6554 and 6553 from pixels 2, 3 and 4.
        // Rounded down to 6553, the leftover would run on into a pixel 5 that does not exist.
        const int cp = ((dest << 14) + source - 1) / source;
        for (int i = 0; i < dest; ++i) {
            // The first pixel counts for the part of it right of the start. This is at most cp,
            // and cp is at most 1 << 14 when reducing, so both fit in one int.
            const int ap = static_cast<int>(((0x10000 - (val & 0xFFFF)) * cp) >> 16);
            p[static_cast<std::size_t>(i)] = ap | (cp << 16);
            val += inc;
        }
    }
    return p;
}

// Channel sums still multiplied by 1 << 14. The largest, 255 << 14, leaves room in an int for a
// further weight of 256.
struct Sum {
    int r, g, b, a;
};

// The weighted sum of the source pixels from pix on, step apart, that one destination pixel
// covers: first weighted first, the rest each, the last what is left of 1 << 14.
Sum covered(const Pixel* pix, int first, int each, std::ptrdiff_t step) {
    Sum s{static_cast<int>(red(*pix)) * first, static_cast<int>(green(*pix)) * first,
          static_cast<int>(blue(*pix)) * first, static_cast<int>(alpha(*pix)) * first};
    int j;
    // each must be above 0, or this would not end. What remains in j goes to the last pixel, so
    // the weights add up to exactly 1 << 14 and an even colour keeps its value.
    for (j = (1 << 14) - first; j > each; j -= each) {
        pix += step;
        s.r += static_cast<int>(red(*pix)) * each;
        s.g += static_cast<int>(green(*pix)) * each;
        s.b += static_cast<int>(blue(*pix)) * each;
        s.a += static_cast<int>(alpha(*pix)) * each;
    }
    pix += step;
    s.r += static_cast<int>(red(*pix)) * j;
    s.g += static_cast<int>(green(*pix)) * j;
    s.b += static_cast<int>(blue(*pix)) * j;
    s.a += static_cast<int>(alpha(*pix)) * j;
    return s;
}

// src must hold sh rows of sw pixels without gaps, and the four sizes must be above 0. An axis of
// unchanged size counts as enlarged: its weights are all 0 and its pixels are taken over as they
// are.
std::vector<Pixel> scale(const Pixel* src, int sw, int sh, int dw, int dh) {
    std::vector<Pixel> out(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    const bool xUp = dw >= sw, yUp = dh >= sh;
    const std::vector<int> xs = startPoints(sw, dw), ys = startPoints(sh, dh);
    const std::vector<int> xa = weights(sw, dw, xUp), ya = weights(sh, dh, yUp);
    const std::ptrdiff_t sow = sw;
    for (int y = 0; y < dh; ++y) {
        const Pixel* row = src + static_cast<std::ptrdiff_t>(ys[static_cast<std::size_t>(y)]) * sow;
        const int yw = ya[static_cast<std::size_t>(y)];
        Pixel* d = out.data() + static_cast<std::ptrdiff_t>(y) * dw;
        for (int x = 0; x < dw; ++x) {
            const Pixel* sp = row + xs[static_cast<std::size_t>(x)];
            const int xw = xa[static_cast<std::size_t>(x)];
            if (xUp && yUp) {
                // sp[sow] and sp[1] are read when their weight is above 0, which weights rules out
                // for the last row and column.
                if (yw > 0) {
                    if (xw > 0) {
                        // Down each column first, then across.
                        const Pixel left = mix256(sp[0], 256 - yw, sp[sow], yw);
                        const Pixel right = mix256(sp[1], 256 - yw, sp[sow + 1], yw);
                        d[x] = mix256(left, 256 - xw, right, xw);
                    } else {
                        d[x] = mix256(sp[0], 256 - yw, sp[sow], yw);
                    }
                } else {
                    d[x] = xw > 0 ? mix256(sp[0], 256 - xw, sp[1], xw) : sp[0];
                }
            } else if (xUp) { // reducing rows only
                // The low half of yw is the first row's weight and the high half that of the
                // further ones. The step sow walks down the column; the neighbouring column is
                // then blended in while the sums still have their 14 extra bits.
                Sum s = covered(sp, yw & 0xFFFF, yw >> 16, sow);
                if (xw > 0) {
                    const Sum n = covered(sp + 1, yw & 0xFFFF, yw >> 16, sow);
                    s = {(s.r * (256 - xw) + n.r * xw) >> 8, (s.g * (256 - xw) + n.g * xw) >> 8,
                         (s.b * (256 - xw) + n.b * xw) >> 8, (s.a * (256 - xw) + n.a * xw) >> 8};
                }
                d[x] = pack(static_cast<unsigned>(s.r >> 14), static_cast<unsigned>(s.g >> 14),
                            static_cast<unsigned>(s.b >> 14), static_cast<unsigned>(s.a >> 14));
            } else if (yUp) { // reducing columns only
                // The same with the axes exchanged: sums along the row, then a blend with the row
                // below.
                Sum s = covered(sp, xw & 0xFFFF, xw >> 16, 1);
                if (yw > 0) {
                    const Sum n = covered(sp + sow, xw & 0xFFFF, xw >> 16, 1);
                    s = {(s.r * (256 - yw) + n.r * yw) >> 8, (s.g * (256 - yw) + n.g * yw) >> 8,
                         (s.b * (256 - yw) + n.b * yw) >> 8, (s.a * (256 - yw) + n.a * yw) >> 8};
                }
                d[x] = pack(static_cast<unsigned>(s.r >> 14), static_cast<unsigned>(s.g >> 14),
                            static_cast<unsigned>(s.b >> 14), static_cast<unsigned>(s.a >> 14));
            } else { // reducing both
                const int cy = yw >> 16, yap = yw & 0xFFFF;
                const int cx = xw >> 16, xap = xw & 0xFFFF;
                // The sums run in 32 bits and may wrap for large reductions, as the toolkit's own
                // scaling of colour glyphs does; unsigned, so that wrapping is defined, and only
                // the byte that pack keeps is used.
                Sum c = covered(sp, xap, cx, 1);
                // A row sum takes up to 22 bits, and a 14-bit weight on top would not fit in 32,
                // so 4 bits are dropped first. For an even 255 the row gives (255 << 14) >> 4 =
                // 261120; times the full row weight of 1 << 14 that is 255 << 24, and the final
                // shift by 24 returns 255.
                const auto weighed = [](int channel, int weight) {
                    return static_cast<std::uint32_t>(channel >> 4) *
                           static_cast<std::uint32_t>(weight);
                };
                std::uint32_t r = weighed(c.r, yap), g = weighed(c.g, yap), b = weighed(c.b, yap),
                              a = weighed(c.a, yap);
                int j;
                for (j = (1 << 14) - yap; j > cy; j -= cy) {
                    sp += sow;
                    c = covered(sp, xap, cx, 1);
                    r += weighed(c.r, cy);
                    g += weighed(c.g, cy);
                    b += weighed(c.b, cy);
                    a += weighed(c.a, cy);
                }
                sp += sow;
                c = covered(sp, xap, cx, 1);
                r += weighed(c.r, j);
                g += weighed(c.g, j);
                b += weighed(c.b, j);
                a += weighed(c.a, j);
                d[x] = pack(r >> 24, g >> 24, b >> 24, a >> 24);
            }
        }
    }
    return out;
}

} // namespace

// The result has the requested width and height even when nothing can be drawn; what the glyph
// does not cover stays 0, which is transparent. The sign of factor is ignored.
GlyphBitmap ScaleColorGlyph(const GlyphBitmap& source, double factor, int width, int height) {
    GlyphBitmap out;
    out.format = GlyphFormat::Color;
    out.width = width;
    out.height = height;
    out.pitch = width * 4;
    out.data.assign(static_cast<std::size_t>(out.pitch) * static_cast<std::size_t>(height), 0);
    const int sw = source.width, sh = source.height;
    if (sw <= 0 || sh <= 0)
        return out;
    std::vector<Pixel> src(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    // Source rows lie pitch bytes apart, while scale expects them one directly after another.
    for (int y = 0; y < sh; ++y)
        std::memcpy(src.data() + static_cast<std::ptrdiff_t>(y) * sw,
                    source.data.data() + static_cast<std::ptrdiff_t>(y) * source.pitch,
                    static_cast<std::size_t>(sw) * 4);
    std::vector<Pixel> scaled;
    int dw = sw, dh = sh;
    if (factor != 1.0) {
        dw = roundToInt(std::abs(factor) * sw);
        dh = roundToInt(std::abs(factor) * sh);
        // A small factor can round a side down to nothing, and scale divides by both sizes.
        if (dw <= 0 || dh <= 0)
            return out;
        scaled = scale(src.data(), sw, sh, dw, dh);
    } else {
        scaled = std::move(src);
    }
    // The scaled glyph is placed at the top left and cut to fit. A 136 pixel wide source at 0.25
    // becomes 34 wide: a width of 32 loses two columns, and one of 36 keeps two empty ones.
    const int w = std::min(width, dw), h = std::min(height, dh);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data.data() + static_cast<std::ptrdiff_t>(y) * out.pitch,
                    scaled.data() + static_cast<std::ptrdiff_t>(y) * dw,
                    static_cast<std::size_t>(w) * 4);
    return out;
}
