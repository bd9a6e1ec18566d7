#pragma once
// Text shaped into glyphs: split into runs of one script and direction, each character given
// to the font of its run's set that has it, each stretch of one font shaped by HarfBuzz with
// kerning off. Internal to the platform layer.
//
// Advances are whole pixels; x and y offsets (of marks) may be fractional. A layout holds
// shared pointers to its fonts and stays valid on its own.
#include "FontSet.h"
#include "ScriptRuns.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

struct LaidGlyph {
    std::uint32_t glyph = 0;
    std::uint16_t engine = 0; // index in the run's font set
    bool skip = false;        // not drawn and no advance (line breaks and the like)
    Fixed26 advance, xOffset, yOffset;
};

struct LaidRun {
    ScriptRun run;
    std::shared_ptr<FontSet> fonts;
    std::vector<LaidGlyph> glyphs; // in logical order
    Fixed26 width;
};

struct TextLayout {
    std::vector<LaidRun> runs; // logical order
    std::vector<std::size_t> visual;
    Fixed26 width() const;
};

// The layout of text (UTF-16) in request.
TextLayout LayOutText(const FontRequest& request, std::u16string_view text);

// The box of the ink and line of layout from the origin of its baseline (y downward), in the
// conventions of the font engine it replaces: see TextLayout.cpp.
struct TextBox {
    Fixed26 x, y, width, height;
};
TextBox LayoutBox(const TextLayout& layout);

// Every glyph of layout placed with the baseline origin at (x, y), left to right, grouped by
// stretches of one engine: fn(engine, glyph, x, y, group) with group counting the stretches.
using PlaceGlyph = std::function<void(GlyphEngine&, std::uint32_t, Fixed26, Fixed26, int)>;
void PlaceGlyphs(const TextLayout& layout, Fixed26 x, Fixed26 y, const PlaceGlyph& fn);
