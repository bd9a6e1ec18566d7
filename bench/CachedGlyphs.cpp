/*
 * Lays a generated message out character by character ahead of time, so that replaying it needs
 * only memory copies and blits. The placing pass turns each format range into a font, walks its
 * characters with a pen position, and records bitmap, position, changed rectangle and page start.
 * The result also owns the faces and sets, and must outlive any use of its bitmap pointers.
 */
#include "bench/CachedGlyphs.h"

#include "platform/Canvas.h"
#include "platform/FontResolver.h"
#include "platform/FontSet.h"
#include "platform/GlyphBlit.h"
#include "platform/ScriptRuns.h"
#include "platform/SysUtils.h"
#include "platform/TextMetrics.h"

#include <cstring>

CachedGlyphs PlaceCachedGlyphs(const GeneratedMessage& m, int width, int height) {
    CachedGlyphs out;
    // Measures only: the rectangles the canvas reports for each character, as playback uses.
    TCanvas measure(nullptr);
    int x = 0, y = 0, lineHeight = 0;
    bool newPage = true;
    for (qsizetype p = 0; p < m.paragraphs.size(); ++p) {
        const QString& text = m.paragraphs[p];
        for (const QTextLayout::FormatRange& range : m.formats[p]) {
            const QFont qf = range.format.font();
            // The generator's fonts are in pixels; the point size that gives as many.
            TFont f;
            // Stops at the first size whose pixel height is not below the wanted one, or at 200.
            for (f.Size = 1; f.Size < 200 && FontPixels(f) < qf.pixelSize(); ++f.Size) {
            }
            if (qf.bold())
                f.Style << fsBold;
            if (qf.italic())
                f.Style << fsItalic;
            measure.Font->Assign(f);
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
                // Checked after the wrap, since wrapping or a paragraph end may have moved y past
                // the bottom. With height 217 and rows of 20, y = 200 gives 220 and starts a new
                // page.
                if (y + lineHeight > height) {
                    y = 0;
                    newPage = true;
                }
                const AnsiString bytes = Utf8ToAnsi(QString(text[i]).toStdString());
                CachedGlyph g{nullptr, 0, 0, 0, 0, measure.TextBounds(x, y, bytes), newPage};
                GlyphPlacement at;
                // Glyph index 0 or nothing drawable leaves the bitmap null, yet the entry is still
                // recorded.
                if (glyph && engine->drawable(glyph, g.bitmap, at)) {
                    g.left = x + at.left;
                    // The baseline lies at y + ascent: y 20, ascent 10 and at.top 8 give 22.
                    g.top = y + ascent - at.top;
                    g.width = at.width;
                    g.height = at.height;
                }
                if (newPage)
                    ++out.pages;
                newPage = false;
                out.glyphs.push_back(g);
                x += advance;
            }
        }
        x = 0;
        // An empty paragraph moves down too, by the height of the last font used.
        y += lineHeight;
    }
    return out;
}

void BlitCachedGlyph(TPixelImage& image, const CachedGlyph& g) {
    if (g.bitmap)
        BlitGlyph(image, *g.bitmap, g.left, g.top, g.width, g.height, 0xFF000000u);
}

void ClearPage(TPixelImage& image, const TPixelImage& background) {
    // Copies four bytes a pixel, so background must be at least as large as image.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), background.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * 4);
}
