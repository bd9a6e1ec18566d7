#pragma once
// Colour glyphs scaled from the size their font stores them at to the size asked for. Internal
// to the platform layer.
//
// Scaling averages the source pixels each destination pixel covers (and interpolates when
// enlarging), in 14-bit fixed point, on premultiplied pixels, the way colour glyphs were scaled
// before this renderer, so that emoji keep their exact pixels.
#include "GlyphEngine.h"

// The Color bitmap source scaled by factor (its size rounded to whole pixels) and then cut or
// padded with transparency to width x height, its top-left corner kept.
GlyphBitmap ScaleColorGlyph(const GlyphBitmap& source, double factor, int width, int height);
