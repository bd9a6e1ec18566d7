/*
 * Draws and measures text on an image the canvas does not own, with a font and a brush that
 * callers change in place through Font and Brush. Nothing tells the canvas of such a change: each
 * call asks cache_ for a face, and the cache compares the font with the one it last looked up.
 * Drawing runs from TextOut through TextOutAround, which splits into columns, direct drawing or a
 * stamped layer. Measuring goes straight to the same cached faces, so it needs no image.
 */
#include "Canvas.h"

#include "GlyphBlit.h"
#include "PixelImage.h"
#include "TextMetrics.h"
#include "VerticalText.h"

#include <algorithm>

namespace {

// Swaps red and blue, since TColor keeps red in the low byte and pixels keep it in bits 16 to 23,
// and makes the pixel opaque: clRed 0x0000FF becomes 0xFFFF0000.
std::uint32_t argbOf(TColor c) {
    const std::uint32_t bgr = ColorToRGB(c);
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

FontFace& TCanvas::FontCache::faceAfterChange(const TFont& f) {
    // Reached when the stamps differ too, so the name's text is compared here: the same name
    // assigned again keeps the face and its vertical partner.
    if (!face || f.Size != size || f.Style.Bits() != style || !(f.Name.Text() == name.Text())) {
        face = FaceFor(f);
        // The vertical face belongs to the old font; verticalFor makes a new one when a column is
        // next measured or drawn.
        vertical.reset();
    }
    // Taken over even when the face was kept, so that holds() finds the new stamp and the next
    // call skips this function.
    name = f.Name;
    size = f.Size;
    style = f.Style.Bits();
    cellHeight = face->height();
    return *face;
}

VerticalFace& TCanvas::FontCache::verticalFor(const TFont& f) {
    // Called for its effect: if the font changed, this drops the stale vertical face before the
    // test below.
    faceFor(f);
    if (!vertical)
        vertical = VerticalFaceFor(f);
    return *vertical;
}

// colour and argb must change together, because argbFor returns argb on a match of colour alone.
std::uint32_t TCanvas::FontCache::argbAfterChange(TColor c) {
    colour = c;
    argb = argbOf(c);
    return argb;
}

TCanvas::TCanvas(TPixelImage* image) : Font(&font_), Brush(&brush_), image_(image) {}

TCanvas::~TCanvas() = default;

int TCanvas::TextWidth(const AnsiString& s) {
    if (Vertical)
        return cache_.verticalFor(font_).advance(s.view(), Encoding, DigitsAcross);
    return cache_.faceFor(font_).width(s.view(), Encoding);
}

int TCanvas::TextWidth(std::string_view text, std::size_t length, TRunMeasure& measure) {
    if (Vertical)
        return cache_.verticalFor(font_).prefixAdvance(text, length, measure, Encoding,
                                                       DigitsAcross);
    return cache_.faceFor(font_).prefixWidth(text, length, measure, Encoding);
}

TRect TCanvas::TextBounds(int x, int y, const AnsiString& s) {
    if (Vertical)
        return verticalBounds(x, y, s);
    FontFace& face = cache_.faceFor(font_);
    // An empty text has no ink to add, so its bounds are the bare cell at full font height.
    if (s.IsEmpty())
        return TRect{x, y, x + face.width(s.view(), Encoding), y + face.height()};
    TRect ink;
    const int width = face.widthAndInk(s.view(), Encoding, ink);
    return face.cellBounds(x, y, width, ink);
}

TRect TCanvas::TextOutBounded(int x, int y, const AnsiString& s) {
    return TextOutBounded(x, y, s.view());
}

TRect TCanvas::TextOutBounded(int x, int y, std::string_view s) {
    // The one case typing draws: a solid brush, columns and an empty text go the long way.
    if (Vertical || !image_ || image_->isNull() || brush_.Style == bsSolid || s.empty())
        return textOutThenBounds(x, y, s);
    // Glyphs are drawn and bounded in one call, with the pixel word taken from the cache instead
    // of being converted for each character.
    return cache_.faceFor(font_).drawBounded(*image_, x, y, s, Encoding,
                                             cache_.argbFor(font_.Color), Antialias);
}

TRect TCanvas::textOutThenBounds(int x, int y, std::string_view s) {
    const AnsiString text(s);
    TextOut(x, y, text);
    return TextBounds(x, y, text);
}

int TCanvas::TextHeight(const AnsiString&) {
    return CellHeight();
}

void TCanvas::TextOut(int x, int y, const AnsiString& s) {
    // A single zero offset makes this the plain case of TextOutAround, which then draws directly
    // without a layer.
    const Offset none{0, 0};
    TextOutAround(x, y, s, std::span<const Offset>(&none, 1));
}

void TCanvas::TextOutAround(int x, int y, const AnsiString& s, std::span<const Offset> offsets) {
    if (!image_ || image_->isNull() || offsets.empty())
        return;
    if (Vertical) {
        verticalTextOut(x, y, s, offsets);
        return;
    }
    FontFace& face = cache_.faceFor(font_);
    TPixelImage& target = *image_;
    const int ascent = face.ascent();
    // A solid brush can't use the layer: each offset's cell is filled before its own glyphs, so a
    // later cell covers glyphs drawn earlier. With one offset a layer would save nothing.
    if (brush_.Style == bsSolid || offsets.size() == 1 || s.IsEmpty()) {
        // Only a solid brush needs the width.
        const int w = brush_.Style == bsSolid ? face.width(s.view(), Encoding) : 0;
        for (const Offset& o : offsets) {
            if (brush_.Style == bsSolid)
                FillRect(target, {x + o.dx, y + o.dy, x + o.dx + w, y + o.dy + face.height()},
                         argbOf(brush_.Color));
            if (!s.IsEmpty())
                face.draw(target, x + o.dx, y + o.dy + ascent, s.view(), Encoding, font_.Color,
                          Antialias);
        }
        return;
    }
    // Drawn once on a clear layer and stamped at every offset: the glyphs are the same at each,
    // and laying a layer over costs far less than drawing them again.
    const TRect ink = TextBounds(0, 0, s);
    // The layer starts fully transparent and is as large as the text's bounds around origin (0,
    // 0), overhang included.
    TPixelImage layer(ink.Width(), ink.Height(), TPixelFormat::Argb32Premultiplied, 0);
    if (layer.isNull())
        return;
    // Shifts the text so that the bounds' corner lands on the layer's (0, 0); the stamping below
    // adds it back. With ink.Left = -2 the text is drawn at 2 and the layer is laid at x + dx - 2.
    face.draw(layer, -ink.Left, -ink.Top + ascent, s.view(), Encoding, font_.Color, Antialias);
    for (const Offset& o : offsets)
        BlendLayer(target, layer, x + o.dx + ink.Left, y + o.dy + ink.Top);
}

TRect TCanvas::verticalBounds(int x, int y, const AnsiString& s) {
    VerticalFace& face = cache_.verticalFor(font_);
    const TRect cell{x, y, x + face.width(), y + face.advance(s.view(), Encoding, DigitsAcross)};
    if (s.IsEmpty())
        return cell;
    const TRect ink = face.inkBox(s.view(), Encoding, DigitsAcross);
    if (ink.IsEmpty())
        return cell;
    // The ink is widened by a pixel on each side and joined to the cell, so the result never
    // shrinks below the cell: a cell 0 to 16 across with ink from -1 to 15 gives -2 to 16.
    return cell.United({x + ink.Left - 1, y + ink.Top - 1, x + ink.Right + 1, y + ink.Bottom + 1});
}

// Uses image_ unchecked; TextOutAround has already turned away a null image and an empty list of
// offsets.
void TCanvas::verticalTextOut(int x, int y, const AnsiString& s, std::span<const Offset> offsets) {
    VerticalFace& face = cache_.verticalFor(font_);
    const int length = face.advance(s.view(), Encoding, DigitsAcross);
    for (const Offset& o : offsets) {
        if (brush_.Style == bsSolid)
            FillRect(*image_, {x + o.dx, y + o.dy, x + o.dx + face.width(), y + o.dy + length},
                     argbOf(brush_.Color));
        face.draw(*image_, x + o.dx, y + o.dy, s.view(), Encoding, DigitsAcross, font_.Color,
                  Antialias);
    }
}
