#pragma once
// The floor of drawing a message a character at a time: its characters' glyphs taken from the
// renderer's own cache and placed beforehand, as the layout places them before playing, so that
// what a floor times is only the blit and the showing of the rectangle.
#include "bench/MessageGenerator.h"
#include "platform/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

class FontFace;
class FontSet;
class TPixelImage;
struct GlyphBitmap;

struct CachedGlyph {
    const GlyphBitmap* bitmap;
    int left, top, width, height; // where the bitmap goes, and how much of it
    TRect changed;                // the cell and the ink with a pixel around, as the canvas says
};

struct CachedGlyphs {
    std::vector<CachedGlyph> glyphs;
    // Holding the faces keeps their glyphs in the cache.
    std::vector<std::shared_ptr<FontFace>> faces;
    std::vector<std::shared_ptr<FontSet>> sets;
};

// The message's drawn characters in its own fonts (size and style, one bit a pixel), each from
// its primary face, left to right in rows of the cell height, wrapping at width and starting
// over at the top past height. Characters without ink are left out.
CachedGlyphs PlaceCachedGlyphs(const GeneratedMessage& m, int width, int height);

// Draws g in black.
void BlitCachedGlyph(TPixelImage& image, const CachedGlyph& g);
