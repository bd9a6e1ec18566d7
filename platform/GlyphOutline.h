#pragma once
// A loaded glyph's outline as a path of lines and cubic curves in pixels. Internal to the
// platform layer, for glyphs too big to draw from bitmaps.
#include "GlyphEngine.h"

// Appends the outline in slot (loaded at one pixel per font unit) scaled to pixels per em, with
// its origin at (originX, originY), y downward. Quadratic pieces become cubic ones; a contour
// ends closed. Points equal to the one before are not repeated.
void AppendOutlinePath(FT_Face face, FT_GlyphSlot slot, int pixels, double originX, double originY,
                       std::vector<GlyphEngine::PathElement>& path);
