#pragma once
// Filling glyph outlines, for glyphs too big to keep as bitmaps. Internal to the platform layer.
//
// Curves are cut into lines a quarter pixel flat and the lines put on a grid of 1/64 pixel.
// Without antialiasing a pixel is filled when its centre lies inside (non-zero winding),
// computed in 16.16 fixed point; with it, pixels are blended by the part of them covered
// (GridOutline.h).
// Clipped to the image.
#include "GlyphEngine.h"
#include "PixelImage.h"

#include <cstdint>
#include <vector>

// Fills path (in pixels, y downward; see GlyphEngine::PathElement) in the opaque colour.
void FillOutline(TPixelImage& image, const std::vector<GlyphEngine::PathElement>& path,
                 std::uint32_t colour, bool antialias);
