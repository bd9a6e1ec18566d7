#pragma once
// Raster operations on canvases' device contexts.
//
// Both clip every rectangle to the bitmaps involved; a width or height of 0 or less does
// nothing. A copy between overlapping rectangles of one bitmap gives the result of reading the
// whole source before writing.
#include "Canvas.h"

#include <cstdint>

enum TRasterOp : std::uint32_t {
    SRCCOPY = 0x00CC0020,   // dest = source
    SRCAND = 0x008800C6,    // dest = dest AND source
    SRCPAINT = 0x00EE0086,  // dest = dest OR source
    BLACKNESS = 0x00000042, // dest = black
    WHITENESS = 0x00FF0062, // dest = white
};

// Copies the w x h rectangle at (sx, sy) of src onto (x, y) of dest with rop (SRCCOPY, SRCAND
// or SRCPAINT). Returns false when a context is null or rop is not one of these.
bool BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, std::uint32_t rop);

// Fills the w x h rectangle at (x, y) with rop (BLACKNESS or WHITENESS).
bool PatBlt(HDC dest, int x, int y, int w, int h, std::uint32_t rop);

// Draws the w x h rectangle at (sx, sy) of src, whose pixels are premultiplied by their alpha,
// over (x, y) of dest: dest = src + dest * (1 - src alpha). Returns false for a null context.
bool AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy);

// Makes the w x h rectangle at (x, y) transparent black (all four bytes 0). On a bitmap whose
// alpha is ignored that is opaque black.
bool FillTransparent(HDC dest, int x, int y, int w, int h);

// Writes dest = background AND mask OR color over the w x h rectangle at (x, y), each of the four
// read or written at that same place, in one pass: the pixels that SRCCOPY from background,
// then SRCAND from mask, then SRCPAINT from color would leave. Clipped to all four bitmaps.
// Returns false when a context is null.
bool ComposeMasked(HDC dest, int x, int y, int w, int h, HDC background, HDC mask, HDC color);
