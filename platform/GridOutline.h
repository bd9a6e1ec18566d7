#pragma once
// Glyph outlines cut into straight lines on the 1/64 pixel grid, and the two ways of filling
// them. Internal to the platform layer; OutlineFill.h makes them from glyph paths.
//
// Coordinates are 26.6 fixed point, y downward, relative to the image's top left corner.
// Contours are closed: each ends at the point it starts from. Filling uses the non-zero
// winding rule, is clipped to the image and paints an opaque colour (0xAARRGGBB, premultiplied)
// source-over; neither function fails.
#include "PixelImage.h"

#include <cstdint>
#include <vector>

struct GridPoint {
    long x, y;
};

struct GridOutline {
    std::vector<GridPoint> points;
    std::vector<int> contourEnds; // index of each contour's last point
};

// Fills the pixels whose centre lies inside the outline.
void FillAliased(TPixelImage& image, const GridOutline& outline, std::uint32_t colour);

// Blends every pixel the outline touches by the part of it that is covered, in 256 steps.
void FillCovered(TPixelImage& image, const GridOutline& outline, std::uint32_t colour);
