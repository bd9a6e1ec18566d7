#pragma once
// Text set in a column, top to bottom, for a canvas whose text runs vertically. Internal to the
// platform layer.
//
// The column is as wide as the font's cell is high (ascent + descent), so a column takes the
// room across that a line of the same font takes down. Each character stands upright or turned
// a quarter clockwise as VerticalStanceOf says; upright ones are set in their vertical forms
// where the font has them, centred across the column with the font's em square from the top of
// their place, so a vertical comma sits in the upper right. An upright character advances one
// em (the font's pixel size) down the column, a turned one its advance across as FontFace
// gives it. With digits across (tate-chu-yoko), a run of two or three digits (ASCII or
// full-width) between characters that are no digits is set across in one em, in a smaller size
// where it would be wider.
//
// Positions are pixels relative to the top-left corner of the column's first cell, y downward.
// Every character's glyphs are placed once per face and kept. A VerticalFace may be used from
// several threads at once.
#include "Canvas.h"
#include "Colors.h"
#include "Font.h"
#include "FontRequest.h"
#include "PixelImage.h"
#include "Rect.h"
#include "TextEncoding.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class FontFace;
class GlyphEngine;
struct GlyphBitmap;
struct TextLayout;

class VerticalFace {
public:
    explicit VerticalFace(const TFont& f);
    ~VerticalFace();
    VerticalFace(const VerticalFace&) = delete;
    VerticalFace& operator=(const VerticalFace&) = delete;

    // Whether this stands on face, the one FaceFor gives for its font now.
    bool sameFace(const std::shared_ptr<FontFace>& face) const;
    // The column's width: the font's cell height.
    int width() const;
    // The length of s down the column.
    int advance(std::string_view s, TTextEncoding encoding, bool digitsAcross);
    // The length of the first length bytes of text, which are split as the whole text is: a
    // run of digits that goes on past them is not set across, and one that they cut counts
    // whole.
    // measure carries what is known from one call to the next, as for FontFace::prefixWidth.
    int prefixAdvance(std::string_view text, std::size_t length, TRunMeasure& measure,
                      TTextEncoding encoding, bool digitsAcross);
    // The box of the ink that drawing s puts down; an empty box at the origin for none.
    TRect inkBox(std::string_view s, TTextEncoding encoding, bool digitsAcross);
    // Draws s with its column's top-left corner at (x, y) in colour, clipped to image.
    void draw(TPixelImage& image, int x, int y, std::string_view s, TTextEncoding encoding,
              bool digitsAcross, TColor colour, bool antialias);

private:
    // A glyph placed in the cell of its character, upright or turned, with the bitmap it is
    // drawn from; or, in a face too big for bitmaps, with its outline's origin.
    struct Glyph {
        GlyphEngine* engine = nullptr;
        std::uint32_t glyph = 0;
        bool turned = false;
        double originX = 0, originY = 0; // the glyph's baseline origin, upright or turned
        const GlyphBitmap* bitmap = nullptr;
        std::shared_ptr<GlyphBitmap> turnedBitmap;
        int left = 0, top = 0, width = 0, height = 0; // the bitmap's place in the cell
    };
    // A character, or a run of digits set across, with its glyphs placed.
    struct Cell {
        std::vector<std::shared_ptr<const TextLayout>> layouts; // keep the engines alive
        std::vector<Glyph> glyphs;
        int advance = 0;
        TRect ink;
        bool inked = false;
    };
    struct Unit {
        std::size_t at, length;
        std::uint32_t key; // of a single character, as FontFace keys advances
        bool across;       // a run of digits set across
        bool digit;
    };
    // Calls fn(unit) for each unit of s in order, until it returns false.
    template <class Fn>
    void forEachUnit(std::string_view s, TTextEncoding encoding, bool digitsAcross, Fn&& fn) const;
    // With lock_ held.
    int unitAdvance(const Unit& u, std::string_view s, TTextEncoding encoding);
    const Cell& cell(std::string_view text, TTextEncoding encoding, bool across, bool antialias);
    Cell placeCharacter(const std::u16string& text, char32_t c, bool antialias);
    Cell placeAcross(const std::u16string& digits, bool antialias);
    void placeGlyphs(Cell& cell, const TextLayout& layout, double x, double baseline, char32_t c,
                     bool upright);

    TFont font_;
    std::shared_ptr<FontFace> face_;
    FontRequest mono_, smooth_;
    int em_ = 0;
    int cellHeight_ = 0;
    int ascent_ = 0;
    std::mutex lock_;
    std::map<std::pair<std::u16string, int>, Cell> cells_;
    // The advances of single characters by key, in pages of 256 made on first use; -1 until
    // measured.
    std::vector<std::unique_ptr<std::array<std::int32_t, 256>>> advances_;
};

// The vertical face for f from a process-wide cache, like FaceFor's.
std::shared_ptr<VerticalFace> VerticalFaceFor(const TFont& f);
