#include "bench/CachedGlyphs.h"

#include "platform/FontResolver.h"
#include "platform/FontSet.h"
#include "platform/GlyphBlit.h"
#include "platform/ScriptRuns.h"
#include "platform/TextMetrics.h"

CachedGlyphs PlaceCachedGlyphs(const GeneratedMessage& m, int width, int height) {
    CachedGlyphs out;
    int x = 0, y = 0, lineHeight = 0;
    for (qsizetype p = 0; p < m.paragraphs.size(); ++p) {
        const QString& text = m.paragraphs[p];
        for (const QTextLayout::FormatRange& range : m.formats[p]) {
            const QFont qf = range.format.font();
            // The generator's fonts are in pixels; the point size that gives as many.
            TFont f;
            for (f.Size = 1; f.Size < 200 && FontPixels(f) < qf.pixelSize(); ++f.Size) {
            }
            if (qf.bold())
                f.Style << fsBold;
            if (qf.italic())
                f.Style << fsItalic;
            out.faces.push_back(FaceFor(f));
            out.sets.push_back(FontSetFor(RequestFor(f, false), script::Common));
            GlyphEngine* engine = out.sets.back()->primary();
            lineHeight = out.faces.back()->height();
            const int ascent = out.faces.back()->ascent();
            for (int i = range.start; i < range.start + range.length; ++i) {
                const std::uint32_t glyph = engine->glyphIndex(text[i].unicode());
                const int advance = engine->advance(glyph).toInt();
                if (x + advance > width) {
                    x = 0;
                    y += lineHeight;
                }
                if (y + lineHeight > height)
                    y = 0;
                const GlyphBitmap* bitmap = nullptr;
                GlyphPlacement at;
                if (glyph && engine->drawable(glyph, bitmap, at)) {
                    const int left = x + at.left, top = y + ascent - at.top;
                    const TRect cell{x, y, x + advance, y + lineHeight};
                    const TRect ink{left - 1, top - 1, left + at.width + 1, top + at.height + 1};
                    out.glyphs.push_back(
                        {bitmap, left, top, at.width, at.height, cell.United(ink)});
                }
                x += advance;
            }
        }
        x = 0;
        y += lineHeight;
    }
    return out;
}

void BlitCachedGlyph(TPixelImage& image, const CachedGlyph& g) {
    BlitGlyph(image, *g.bitmap, g.left, g.top, g.width, g.height, 0xFF000000u);
}
