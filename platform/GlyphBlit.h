#pragma once
// Putting glyphs and layers on a pixel buffer. Internal to the platform layer.
//
// Colours are 0xAARRGGBB words, opaque for text. Coverage blends as premultiplied source-over
// in 8-bit steps that round to nearest, which keeps an Rgb32 buffer opaque. Everything is
// clipped to the buffer; nothing outside it is read or written.
#include "PixelImage.h"
#include "Rect.h"

#include <cstdint>

struct GlyphBitmap;

// x * a / 255 per channel of a 0xAARRGGBB word, rounded.
std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a);

// The glyph's bitmap with its top-left corner at (left, top), at most width x height of it:
// one-bit pixels set to colour, coverage blended in colour, colour bitmaps laid over. With
// gammaCorrected, partial coverage over opaque pixels blends in linear light (a text gamma of
// 1.7); other pixels blend as usual.
void BlitGlyph(TPixelImage& image, const GlyphBitmap& bitmap, int left, int top, int width,
               int height, std::uint32_t colour, bool gammaCorrected = false);

// Every pixel of r set to colour.
void FillRect(TPixelImage& image, const TRect& r, std::uint32_t colour);

// The premultiplied layer laid over image with its top-left corner at (x, y).
void BlendLayer(TPixelImage& image, const TPixelImage& layer, int x, int y);
