// A glyph's advance measured on its own, as layout measures it, is the advance that loading the
// whole glyph for its box and bitmap gives: in every style, whichever style of a size the face
// measured first.
#include "platform/FontResolver.h"
#include "platform/FontSet.h"
#include "platform/GlyphEngine.h"
#include "platform/ScriptRuns.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct AdvanceCase {
    const char* face; // UTF-8
    int size;
    bool antialias;
};

const AdvanceCase advanceCases[] = {
    {"ＭＳ Ｐゴシック", 8, false}, {"ＭＳ Ｐゴシック", 11, false}, {"ＭＳ Ｐゴシック", 17, true},
    {"ＭＳ 明朝", 13, false},      {"DejaVu Sans", 9, false},      {"DejaVu Serif", 15, true},
    {"Nimbus Sans", 12, false}, // CFF outlines: always loaded whole
};

// Plain first, so that the styles after it measure from its loads.
const TFontStyles styles[] = {TFontStyles(), TFontStyles(fsBold), TFontStyles(fsItalic),
                              TFontStyles(fsBold) << fsItalic};

// Glyphs of the face checked in each style: every one up to this many.
constexpr std::uint32_t GlyphsChecked = 1500;

TEST(GlyphAdvanceTest, AdvancesMeasuredAloneEqualThoseOfWholeLoads) {
    for (const AdvanceCase& c : advanceCases) {
        for (const TFontStyles& style : styles) {
            TFont font;
            font.Name = Utf8ToAnsi(c.face);
            font.Size = c.size;
            font.Style = style;
            GlyphEngine* cached =
                FontSetFor(RequestFor(font, c.antialias), script::Common)->primary();
            ASSERT_NE(cached, nullptr) << c.face;
            // Fresh engines of the same face and options: one measures advances only, the
            // other loads every glyph whole.
            const std::shared_ptr<FontFile> file =
                FontFile::open(cached->file().path(), cached->file().index());
            ASSERT_NE(file, nullptr);
            GlyphEngine alone(file, cached->options());
            GlyphEngine whole(file, cached->options());
            const auto glyphs = static_cast<std::uint32_t>(file->face()->num_glyphs);
            for (std::uint32_t g = 0; g < std::min(glyphs, GlyphsChecked); ++g)
                ASSERT_EQ(alone.advance(g).v, whole.box(g).advance.v)
                    << c.face << " " << c.size << " style " << int(style.Bits()) << " glyph " << g;
        }
    }
}

} // namespace
