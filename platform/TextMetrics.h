#pragma once
// Measuring and preparing Shift-JIS or UTF-8 text for drawing in a TFont. Internal to the platform
// layer.
//
// The width of a text is the sum of its characters' advances, as the font engine gives them
// for the character alone: with whole-pixel hinted advances and kerning off that equals the
// font engine's width of the whole text, and it is what drawing the text places. Advances are
// cached per font and character, so the layout's many measurements of growing runs cost a table
// lookup per character instead of a run of the shaper.
#include "AnsiString.h"
#include "Font.h"
#include "TextEncoding.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class FontFace {
public:
    explicit FontFace(const TFont& f);
    const QFont& font() const { return font_; }
    const QFontMetrics& metrics() const { return metrics_; }
    // Pixels; the advance of the whole of s.
    int width(std::string_view s, TTextEncoding encoding = teShiftJis);

private:
    int advance(std::uint32_t key, std::string_view character, TTextEncoding encoding);
    QFont font_;
    QFontMetrics metrics_;
    // By key (a Shift-JIS code below 0x10000, a Unicode code point plus 0x10000 above), in pages
    // of 256 made on first use; -1 until measured.
    std::vector<std::unique_ptr<std::array<std::int32_t, 256>>> advances_;
};

// The face for f, from a small process-wide cache. A face stays valid until the cache is
// emptied, which changes FaceGeneration().
FontFace& FaceFor(const TFont& f);
int FaceGeneration();

// The text as it is drawn: decoded, with control characters, which have no glyph, as U+FFFD.
QString DrawableText(std::string_view s, TTextEncoding encoding = teShiftJis);

// For tests and benchmarks: false measures every text whole with the font engine instead of
// summing cached advances. The two must agree.
void SetTextMeasureCache(bool enabled);
