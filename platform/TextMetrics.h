#pragma once
// Measuring and preparing Shift-JIS or UTF-8 text for drawing in a TFont. Internal to the platform
// layer.
//
// The width of a text is the sum of its characters' advances, as the font engine gives them
// for the character alone: with whole-pixel hinted advances and kerning off that equals the
// font engine's width of the whole text, and it is what drawing the text places. Advances are
// cached per font and character, so the layout's many measurements of growing runs cost a table
// lookup per character instead of a run of the shaper. Characters not seen before are measured
// together, many in one call into the font engine, so that a font's first use is cheap too.
#include "AnsiString.h"
#include "Canvas.h"
#include "Font.h"
#include "TextEncoding.h"

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QRect>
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
    // Pixels: the cell height (ascent + descent) and the ascent, kept from the font engine once.
    int height() const { return height_; }
    int ascent() const { return ascent_; }
    // Pixels; the advance of the whole of s.
    int width(std::string_view s, TTextEncoding encoding = teShiftJis);
    // Pixels; the advance of the first length bytes of text, the same as width of them. run
    // keeps what has been summed of them between calls on the same text, so that a run that
    // grows at its end is not summed again from its start. The bytes of text past length may
    // be measured ahead of need.
    int prefixWidth(std::string_view text, std::size_t length, TRunMeasure& run,
                    TTextEncoding encoding);
    // The box of the ink that drawing s puts down, from the origin of its baseline: the
    // characters' own ink boxes, each kept per character, at the places their advances give
    // them. Where a character may take its shape from its neighbours, the whole text's box from
    // the font engine.
    QRect inkBox(std::string_view s, TTextEncoding encoding);

private:
    // The cached advance of key, or -1 when it has not been measured yet.
    std::int32_t& slot(std::uint32_t key);
    // Measures every character of text from byte from on (up to a bound) whose advance is not
    // cached yet: those the font itself holds in one call into the font engine, the rest alone.
    void measureAhead(std::string_view text, std::size_t from, TTextEncoding encoding);
    QFont font_;
    QFontMetrics metrics_;
    int height_;
    int ascent_;
    // The font's own glyphs, without fallback fonts; made on first use.
    std::unique_ptr<QRawFont> raw_;
    // By key (a Shift-JIS code below 0x10000, a Unicode code point plus 0x10000 above), in pages
    // of 256 made on first use; -1 until measured.
    std::vector<std::unique_ptr<std::array<std::int32_t, 256>>> advances_;
    // Ink boxes by the same keys; a character whose box depends on its neighbours has none.
    struct Ink {
        QRect box;
        enum : std::uint8_t { Unknown, Known, FromContext } state = Unknown;
    };
    std::vector<std::unique_ptr<std::array<Ink, 256>>> inks_;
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
