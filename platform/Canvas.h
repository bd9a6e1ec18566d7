#pragma once
// A drawing surface: a font, a brush and text output on a bitmap's pixels.
//
// TextOut places the top-left corner of the text's cell at (x, y). TextWidth and TextHeight
// measure in the same font that TextOut draws with; TextHeight is the font's cell height
// (ascent + descent) whatever the text, an empty text included. Text is drawn without
// antialiasing unless Antialias is set, so that raster operations on drawn text are exact.
// With a clear brush the pixels around the glyphs stay as they were; a solid brush fills the
// text's cell first. Text is drawn by the platform's own renderer (FreeType, HarfBuzz,
// fontconfig) straight into the image's pixels.
#include "AnsiString.h"
#include "Font.h"
#include "PixelImage.h"
#include "Rect.h"
#include "TextEncoding.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

class TCanvas;
using HDC = TCanvas*;
class FontFace;
class VerticalFace;

// What TextWidth has summed of a run that grows at its end, so that measuring it again with one
// more character costs that character only. Belongs to one text; a measure given another text,
// or used after the font changed, starts again from the text's first byte.
struct TRunMeasure {
    const char* start = nullptr;
    const void* face = nullptr;
    std::size_t settled = 0; // bytes at the start whose width is known
    int settledWidth = 0;
};

class TCanvas {
public:
    // A canvas that draws on image, which must outlive it (null: draws and measures nothing
    // but still measures text).
    explicit TCanvas(TPixelImage* image);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont* const Font;
    TBrush* const Brush;
    // How the bytes of every text given to the canvas are read; Shift-JIS unless set.
    TTextEncoding Encoding = teShiftJis;
    // Smooth glyph edges. Off unless set, so that raster operations on drawn text stay exact.
    bool Antialias = false;
    // Text runs down a column instead of across a line (see VerticalText.h): widths are
    // lengths down the column, TextHeight is the column's width, and TextOut places the
    // top-left corner of the column's first cell. Off unless set.
    bool Vertical = false;
    // With Vertical, two or three digits in a row are set across in one em.
    bool DigitsAcross = false;

    void TextOut(int x, int y, const AnsiString& s);
    // TextOut(x + dx, y + dy, s) for every offset, in order, at the cost of one: outlines draw
    // a text dozens of times around itself.
    struct Offset {
        int dx, dy;
    };
    void TextOutAround(int x, int y, const AnsiString& s, std::span<const Offset> offsets);
    // What TextOut(x, y, s) may change: the text's cell together with the ink of its glyphs,
    // which reaches past the cell where a glyph overhangs (italics, some accents).
    TRect TextBounds(int x, int y, const AnsiString& s);
    // TextOut, then TextBounds: what a typed character costs, drawn and bounded at once.
    TRect TextOutBounded(int x, int y, const AnsiString& s);
    // The same of bytes held elsewhere (a piece of the message), without a copy of them.
    TRect TextOutBounded(int x, int y, std::string_view s);
    // Pixels; the advance of the whole of s in the current font.
    int TextWidth(const AnsiString& s);
    // Pixels; the advance of the first length bytes of text in the current font, the same as
    // TextWidth of them. For a text measured again and again as it grows: measure carries what
    // is known from one call to the next. The bytes past length may be measured ahead of need.
    int TextWidth(std::string_view text, std::size_t length, TRunMeasure& measure);
    // Pixels; the current font's cell height.
    int TextHeight(const AnsiString& s);
    // The same as TextHeight of any text, without one.
    int CellHeight() {
        if (!cache_.holds(font_))
            cache_.faceAfterChange(font_);
        return cache_.cellHeight;
    }

    // The device context raster operations take.
    HDC Handle() { return this; }
    TPixelImage* Image() const { return image_; }

private:
    // The face of the canvas's current font, looked up again only when the font changes. The
    // canvas holds it, so it stays valid whatever the shared cache lets go of. Declared here so
    // that the cell height typing asks for with every character is read in place.
    struct FontCache {
        TFontName name;
        int size = 0;
        std::uint8_t style = 0;
        std::shared_ptr<FontFace> face;
        int cellHeight = 0; // the face's
        std::shared_ptr<VerticalFace> vertical;
        // The pixel word (0xAARRGGBB) of the colour last drawn in, which seldom changes.
        TColor colour = clBlack;
        std::uint32_t argb = 0xFF000000u;

        // The name's stamp, not its bytes, on every call: a name set again to the same bytes
        // costs one comparison of the bytes, and from then on the stamp is the face's.
        bool holds(const TFont& f) const {
            return face && f.Size == size && f.Style.Bits() == style &&
                   f.Name.Stamp() == name.Stamp();
        }
        FontFace& faceFor(const TFont& f) { return holds(f) ? *face : faceAfterChange(f); }
        // Apart from the check, so that the check every measurement and every character makes
        // stays small enough to be made in place.
        FontFace& faceAfterChange(const TFont& f);
        VerticalFace& verticalFor(const TFont& f);
        std::uint32_t argbFor(TColor c) { return c == colour ? argb : argbAfterChange(c); }
        std::uint32_t argbAfterChange(TColor c);
    };
    // TextOut, then TextBounds, as every case but the one typing draws takes them.
    TRect textOutThenBounds(int x, int y, std::string_view s);
    TRect verticalBounds(int x, int y, const AnsiString& s);
    void verticalTextOut(int x, int y, const AnsiString& s, std::span<const Offset> offsets);
    TPixelImage* image_;
    TFont font_;
    TBrush brush_;
    FontCache cache_;
};
