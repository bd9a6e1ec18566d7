#include "TextLayout.h"

#include <algorithm>
#include <hb.h>

namespace {

// The stretches of a run that one engine of its set draws: [start, end) in glyphs.
struct Stretch {
    std::size_t start, end;
    std::uint16_t engine;
};

std::vector<Stretch> stretches(const LaidRun& r) {
    std::vector<Stretch> out;
    for (std::size_t i = 0; i < r.glyphs.size(); ++i) {
        if (out.empty() || out.back().engine != r.glyphs[i].engine)
            out.push_back({i, i, r.glyphs[i].engine});
        out.back().end = i + 1;
    }
    return out;
}

// Characters that are never drawn where they stand: line and paragraph breaks, and the soft
// hyphen, which shows only where a line breaks at it.
bool invisible(char16_t c, bool symbolFont) {
    switch (c) {
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x2028:
    case 0x2029:
        return true;
    case 0xAD:
        return !symbolFont;
    default:
        return false;
    }
}

void shapeStretch(hb_buffer_t* buffer, std::u16string_view piece, const ScriptRun& run,
                  GlyphEngine* engine, std::uint16_t engineIndex, std::vector<LaidGlyph>& out) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(piece.data()),
                        static_cast<int>(piece.size()), 0, static_cast<int>(piece.size()));
    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    props.script = static_cast<hb_script_t>(ScriptTag(run.script));
    props.language = hb_language_get_default();
    hb_buffer_set_segment_properties(buffer, &props);
    const bool symbol = engine && engine->options().symbol;
    // Symbol fonts may put ordinary glyphs at the codes of ignorable characters.
    hb_buffer_set_flags(buffer, symbol ? HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES
                                       : HB_BUFFER_FLAG_DEFAULT);
    unsigned count = 0;
    if (engine) {
        const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, 0, static_cast<unsigned>(-1)};
        hb_shape_full(engine->hbFont(), buffer, &noKerning, 1, nullptr);
        if (run.rightToLeft)
            hb_buffer_reverse(buffer);
        count = hb_buffer_get_length(buffer);
    }
    if (count == 0) {
        // Nothing came out: a placeholder keeps the characters accounted for.
        LaidGlyph g;
        g.engine = engineIndex;
        g.skip = true;
        out.push_back(g);
        return;
    }
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    unsigned lastCluster = ~0u;
    for (unsigned k = 0; k < count; ++k) {
        LaidGlyph g;
        g.glyph = infos[k].codepoint;
        g.engine = engineIndex;
        // Whole-pixel advances; offsets stay as the font places marks.
        g.advance = Fixed26::fromFixed(positions[k].x_advance).round();
        g.xOffset = Fixed26::fromFixed(positions[k].x_offset);
        g.yOffset = Fixed26::fromFixed(positions[k].y_offset);
        const unsigned cluster = infos[k].cluster;
        if (cluster != lastCluster) {
            lastCluster = cluster;
            if (cluster < piece.size() && invisible(piece[cluster], symbol))
                g.skip = true;
        }
        out.push_back(g);
    }
}

struct BufferHolder {
    hb_buffer_t* buffer = hb_buffer_create();
    ~BufferHolder() { hb_buffer_destroy(buffer); }
};

} // namespace

Fixed26 TextLayout::width() const {
    Fixed26 w;
    for (const LaidRun& r : runs)
        w += r.width;
    return w;
}

TextLayout LayOutText(const FontRequest& request, std::u16string_view text) {
    thread_local BufferHolder holder;
    TextLayout layout;
    for (const ScriptRun& run : SplitIntoRuns(text)) {
        LaidRun laid;
        laid.run = run;
        laid.fonts = FontSetFor(request, run.script);
        if (run.kind == RunKind::Object) {
            // An inline object nothing has sized keeps the width it starts with: minus a pixel.
            laid.width = Fixed26::fromInt(-1);
            layout.runs.push_back(std::move(laid));
            continue;
        }
        // Which engine draws each character, in stretches of one engine.
        struct Piece {
            std::size_t start, length;
            std::size_t engine;
        };
        std::vector<Piece> pieces;
        const std::size_t end = run.start + run.length;
        for (std::size_t i = run.start; i < end;) {
            std::size_t units = 1;
            const char32_t c = CodePointAt(text.substr(0, end), i, &units);
            const std::size_t e = laid.fonts->glyphFor(c).first;
            if (pieces.empty() || pieces.back().engine != e)
                pieces.push_back({i, 0, e});
            pieces.back().length += units;
            i += units;
        }
        if (laid.fonts->box()) {
            // No font draws the script: a box a pixel size wide for every character.
            for (std::size_t i = run.start; i < end;) {
                std::size_t units = 1;
                CodePointAt(text.substr(0, end), i, &units);
                LaidGlyph g;
                g.glyph = 1;
                g.advance = Fixed26::fromInt(laid.fonts->pixels());
                laid.glyphs.push_back(g);
                i += units;
            }
        } else {
            for (const Piece& p : pieces)
                shapeStretch(holder.buffer, text.substr(p.start, p.length), run,
                             laid.fonts->engine(p.engine), static_cast<std::uint16_t>(p.engine),
                             laid.glyphs);
        }
        for (const LaidGlyph& g : laid.glyphs)
            if (!g.skip)
                laid.width += g.advance;
        layout.runs.push_back(std::move(laid));
    }
    std::vector<ScriptRun> runs;
    for (const LaidRun& r : layout.runs)
        runs.push_back(r.run);
    layout.visual = VisualOrder(runs);
    return layout;
}

namespace {

struct RunExtent {
    TextBox box;
    Fixed26 xoff; // how far the run moves the pen, as its engines report it
};

// The box of a run: each stretch's box from its engine, merged as the font engine it replaces
// merged them, including its habit of not moving a later stretch's box along by the width
// before it.
RunExtent runBox(const LaidRun& r) {
    const Fixed26 none = Fixed26::fromInt(100000);
    RunExtent overall{{none, none, {}, {}}, {}};
    if (r.glyphs.empty())
        return overall;
    if (r.fonts->box()) {
        // No font shapes the run: a box of the font's size a character, standing on the
        // baseline from the pen.
        const Fixed26 size = Fixed26::fromInt(r.fonts->pixels());
        overall.box.x = Fixed26();
        overall.box.y = -size;
        overall.box.width = size * static_cast<int>(r.glyphs.size());
        overall.box.height = size;
        overall.xoff = overall.box.width;
        return overall;
    }
    for (const Stretch& s : stretches(r)) {
        GlyphEngine* engine = r.fonts->engine(s.engine);
        if (!engine)
            continue;
        std::vector<GlyphEngine::Positioned> glyphs;
        for (std::size_t i = s.start; i < s.end; ++i) {
            const LaidGlyph& g = r.glyphs[i];
            glyphs.push_back({g.glyph, g.advance, g.xOffset, g.yOffset, g.skip});
        }
        const GlyphEngine::RunBox gm = engine->runBox(glyphs);
        TextBox& o = overall.box;
        o.x = std::min(o.x, gm.x);
        o.y = std::min(o.y, gm.y);
        o.width = overall.xoff + gm.width;
        o.height = std::max(o.height + o.y, gm.height + gm.y) - std::min(o.y, gm.y);
        overall.xoff += gm.xoff;
    }
    return overall;
}

} // namespace

TextBox LayoutBox(const TextLayout& layout) {
    const Fixed26 none = Fixed26::fromInt(100000);
    TextBox gm{none, none, {}, {}};
    Fixed26 xoff;
    for (const LaidRun& r : layout.runs) {
        if (r.run.kind == RunKind::Object) {
            // Only the width is touched, and the pen not moved.
            gm.width += r.width;
            continue;
        }
        const RunExtent m = runBox(r);
        gm.x = std::min(gm.x, m.box.x + xoff);
        gm.y = std::min(gm.y, m.box.y);
        gm.width = std::max(gm.width, m.box.width + xoff);
        gm.height = std::max(gm.height, m.box.height);
        xoff += m.xoff;
    }
    return gm;
}

void PlaceGlyphs(const TextLayout& layout, Fixed26 x, Fixed26 y, const PlaceGlyph& fn) {
    int group = 0;
    for (const std::size_t index : layout.visual) {
        const LaidRun& r = layout.runs[index];
        Fixed26 stretchX = x;
        for (const Stretch& s : stretches(r)) {
            Fixed26 width;
            for (std::size_t i = s.start; i < s.end; ++i)
                if (!r.glyphs[i].skip)
                    width += r.glyphs[i].advance;
            GlyphEngine* engine = r.fonts->engine(s.engine);
            if (engine) {
                if (!r.run.rightToLeft) {
                    Fixed26 pos = stretchX;
                    for (std::size_t i = s.start; i < s.end; ++i) {
                        const LaidGlyph& g = r.glyphs[i];
                        if (g.skip)
                            continue;
                        fn(*engine, g.glyph, pos + g.xOffset, y + g.yOffset, group);
                        pos += g.advance;
                    }
                } else {
                    // Right to left: the first stretch ends at the run's right edge, and its
                    // first glyph is rightmost.
                    Fixed26 pos = x + r.width - (stretchX - x);
                    for (std::size_t i = s.start; i < s.end; ++i) {
                        const LaidGlyph& g = r.glyphs[i];
                        if (g.skip)
                            continue;
                        pos = pos - g.advance;
                        fn(*engine, g.glyph, pos + g.xOffset, y + g.yOffset, group);
                    }
                }
            }
            stretchX += width;
            ++group;
        }
        x += r.width;
    }
}
