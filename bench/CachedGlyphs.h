#pragma once
// The floor of drawing a message a character at a time: its characters' glyphs taken from the
// renderer's own cache and placed beforehand, as the layout places them before playing, so that
// what a floor times is only the blit and the showing of the rectangle, and the clearing and
// showing of each new page.
#include "bench/MessageGenerator.h"
#include "platform/PixelImage.h"
#include "platform/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

class FontFace;
class FontSet;
struct GlyphBitmap;

struct CachedGlyph {
    const GlyphBitmap* bitmap; // null for a character without ink (a space): nothing to blit
    int left, top, width, height; // where the bitmap goes, and how much of it
    TRect changed;                // what the canvas says drawing the character may change
    bool pageStart;               // the page is cleared and shown whole before this character
};

struct CachedGlyphs {
    std::vector<CachedGlyph> glyphs;
    std::size_t pages = 0;
    // Holding the faces keeps their glyphs in the cache.
    std::vector<std::shared_ptr<FontFace>> faces;
    std::vector<std::shared_ptr<FontSet>> sets;
};

// The message's drawn characters in its own fonts (size and style, one bit a pixel), each from
// its primary face, left to right in rows of the cell height, wrapping at width and starting a
// new page at the top past height. Characters without ink are kept, to be shown as the engine
// shows them.
CachedGlyphs PlaceCachedGlyphs(const GeneratedMessage& m, int width, int height);

// Draws g in black; nothing for a character without ink.
void BlitCachedGlyph(TPixelImage& image, const CachedGlyph& g);

// The picture a page clear puts back: a copy of the background, here white.
void ClearPage(TPixelImage& image, const TPixelImage& background);
