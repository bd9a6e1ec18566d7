/*
 * Decides how a character stands in a column, looks for its vertical glyph by shaping it alone,
 * and turns glyph bitmaps. The stance comes from ICU's character data without regard to any font,
 * while the vertical form depends on the font behind the engine, so a caller needs both answers to
 * settle the ambiguous characters. The bitmap turn stands apart and works on pixels alone.
 */
#include "VerticalGlyphs.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

VerticalStance VerticalStanceOf(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT:
    case U_VO_TRANSFORMED_UPRIGHT:
        return VerticalStance::Upright;
    case U_VO_TRANSFORMED_ROTATED:
        return VerticalStance::UprightOrTurned;
    default:
        return VerticalStance::Turned;
    }
}

namespace {

std::uint32_t shapedVertically(GlyphEngine& engine, char32_t c, hb_script_t script) {
    hb_buffer_t* buffer = hb_buffer_create();
    const auto codePoint = static_cast<std::uint32_t>(c);
    hb_buffer_add_utf32(buffer, &codePoint, 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    const hb_feature_t features[] = {
        {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(engine.hbFont(), buffer, features, 2);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    // The caller wants one glyph for one character; a shaped result of any other length can't be
    // given as a single index and counts as none.
    const std::uint32_t glyph = count == 1 ? info[0].codepoint : 0;
    hb_buffer_destroy(buffer);
    return glyph;
}

} // namespace

std::uint32_t VerticalFormOf(GlyphEngine& engine, char32_t c) {
    const std::uint32_t nominal = engine.glyphIndex(c);
    if (nominal == 0)
        return 0;
    // Punctuation belongs to no script of its own; fonts keep its vertical forms under the
    // Japanese scripts' lookups as well as the default ones.
    UErrorCode err = U_ZERO_ERROR;
    const UScriptCode own = uscript_getScript(static_cast<UChar32>(c), &err);
    const hb_script_t first = (own == USCRIPT_COMMON || own == USCRIPT_INHERITED)
                                  ? HB_SCRIPT_KATAKANA
                                  : hb_script_from_string(uscript_getShortName(own), -1);
    for (const hb_script_t script : {first, HB_SCRIPT_HAN, HB_SCRIPT_COMMON}) {
        const std::uint32_t glyph = shapedVertically(engine, c, script);
        // Getting the nominal glyph back means that this script's lookups changed nothing, so the
        // next script is tried.
        if (glyph != 0 && glyph != nominal)
            return glyph;
    }
    return 0;
}

GlyphBitmap TurnedClockwise(const GlyphBitmap& b, int width, int height) {
    GlyphBitmap t;
    t.format = b.format;
    t.width = height;
    t.height = width;
    const int bytesPerPixel = b.format == GlyphFormat::Color ? 4 : 1;
    // A mono row packs eight pixels to a byte: a source 10 high gives rows of 10 pixels in 2
    // bytes.
    t.pitch = b.format == GlyphFormat::Mono ? (t.width + 7) / 8 : t.width * bytesPerPixel;
    t.data.assign(static_cast<std::size_t>(t.pitch) * static_cast<std::size_t>(t.height), 0);
    if (b.format == GlyphFormat::Missing)
        return t;
    // The pixel in row y, column x goes to row x, column height - 1 - y.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = b.data.data() + static_cast<std::size_t>(y) * b.pitch;
        // The top row lands in the rightmost column: with height 10, row 0 has tx 9, which in mono
        // is bit 0x40 of byte 1.
        const int tx = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* out = t.data.data() + static_cast<std::size_t>(x) * t.pitch;
            if (b.format == GlyphFormat::Mono) {
                // Only set bits are written, as the target was filled with zeros; up to eight
                // source rows share a target byte, hence the OR.
                if (row[x >> 3] & (0x80 >> (x & 7)))
                    out[tx >> 3] = static_cast<std::uint8_t>(out[tx >> 3] | (0x80 >> (tx & 7)));
            } else {
                for (int k = 0; k < bytesPerPixel; ++k)
                    out[tx * bytesPerPixel + k] = row[x * bytesPerPixel + k];
            }
        }
    }
    return t;
}
