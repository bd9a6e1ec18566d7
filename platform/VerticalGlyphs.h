#pragma once
// The pieces of setting a character in a column: which way it stands, its vertical form in a
// font, and a glyph's bitmap turned a quarter clockwise. Internal to the platform layer.
#include "GlyphEngine.h"

#include <cstdint>

// How a character stands in a column, after Unicode's Vertical_Orientation property: U and Tu
// upright (Tu in its vertical form where the font has one); Tr in its vertical form where the
// font has one and turned otherwise; R turned a quarter clockwise, as Latin letters are.
enum class VerticalStance : std::uint8_t { Upright, UprightOrTurned, Turned };
VerticalStance VerticalStanceOf(char32_t c);

// The glyph that engine sets c in when it stands upright in a column: the font's vertical
// form ('vert' and 'vrt2'), or 0 when the font has none for c.
std::uint32_t VerticalFormOf(GlyphEngine& engine, char32_t c);

// bitmap's top-left width x height turned a quarter clockwise: height x width, what stood at
// its top now at its right.
GlyphBitmap TurnedClockwise(const GlyphBitmap& bitmap, int width, int height);
