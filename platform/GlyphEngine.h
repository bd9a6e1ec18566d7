#pragma once
// One face at one pixel size drawn one way: its metrics, its glyphs' advances and boxes, and
// its glyphs as bitmaps, each computed once. Internal to the platform layer.
//
// Units are pixels in 26.6 fixed point (Fixed26) or whole pixels, y growing upward from the
// baseline for FreeType's values and downward for boxes (see GlyphBox). A glyph that cannot be
// loaded has no ink and no advance. Safe to use from several threads: every member locks.
//
// Boxes and advances come from each glyph's hinted outline; bitmaps are rendered for drawing
// apart from them and placed where the bitmap itself says, so drawing never moves a box.
#include "Fixed26.h"
#include "FreeTypeFace.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct hb_font_t;

enum class GlyphFormat : std::uint8_t {
    Mono,    // one bit a pixel, the most significant bit leftmost
    Gray,    // 8-bit coverage
    Color,   // 32-bit premultiplied 0xAARRGGBB
    Missing, // a glyph that could not be loaded
};

// A box relative to the glyph's origin on the baseline, y growing downward.
struct GlyphBox {
    Fixed26 x, y, width, height;
    Fixed26 advance;
};

struct GlyphBitmap {
    GlyphFormat format = GlyphFormat::Mono;
    int width = 0, height = 0;
    int pitch = 0; // bytes from one row to the next
    std::vector<std::uint8_t> data;
};

// Where a glyph's bitmap goes when drawn with its origin at (x, y): its top-left corner at
// (floor(x) + left, round(y) - top), at most width x height of it.
struct GlyphPlacement {
    int left = 0, top = 0, width = 0, height = 0;
};

class GlyphEngine {
public:
    struct Options {
        int pixels = 12;
        bool embolden = false; // thicken, for a bold request the face cannot meet itself
        bool obliquen = false; // slant, for an italic request the face cannot meet itself
        bool antialias = false;
        bool autohint = false;
        bool symbol = false; // a symbol font: ignorable characters stay visible
    };
    GlyphEngine(std::shared_ptr<FontFile> file, const Options& options);
    ~GlyphEngine();
    GlyphEngine(const GlyphEngine&) = delete;
    GlyphEngine& operator=(const GlyphEngine&) = delete;

    const FontFile& file() const { return *file_; }
    const Options& options() const { return options_; }
    int pixels() const { return options_.pixels; }
    // Drawn as filled outlines rather than from bitmaps: the glyphs are too big to keep.
    bool outlineDrawing() const { return outlineDrawing_; }
    GlyphFormat format() const { return format_; }
    // Smooth glyphs of this face are blended onto opaque pixels in a gamma-corrected space: the
    // stems of CFF outlines are darkened for it.
    bool gammaBlended() const { return gammaBlended_; }

    std::uint32_t glyphIndex(char32_t c) const { return file_->glyphIndex(c, options_.symbol); }
    // The line's metrics, as the font's tables give them at this size: not rounded, so that a
    // box of the line's height (ascent plus descent) rounds as a whole.
    Fixed26 ascent() const { return ascent_; }
    Fixed26 descent() const { return descent_; }
    Fixed26 leading() const { return leading_; }

    // The glyph's advance, whole pixels for scalable faces.
    Fixed26 advance(std::uint32_t glyph);
    // The glyph's box as its record has it now.
    GlyphBox box(std::uint32_t glyph);
    // The union box of glyphs placed one after another (by advances, plus offsets), starting
    // from the line's height, with the sentinel conventions of the font engine it replaces:
    // see GlyphEngine.cpp.
    struct Positioned {
        std::uint32_t glyph;
        Fixed26 advance, xOffset, yOffset;
        bool skip; // not drawn, no advance
    };
    struct RunBox {
        Fixed26 x, y, width, height, xoff;
    };
    RunBox runBox(const std::vector<Positioned>& glyphs);

    // The bitmap glyph is drawn from and where, or false for a glyph with no ink. Rendered on
    // first use and kept.
    bool drawable(std::uint32_t glyph, const GlyphBitmap*& bitmap, GlyphPlacement& placement);

    // The outline of glyph for drawing at sizes too big for bitmaps, in pixels (y downward)
    // relative to the origin: closed contours of cubic Bézier segments, as the font engine it
    // replaces builds them.
    struct PathElement {
        enum Kind : std::uint8_t { MoveTo, LineTo, CurveTo } kind;
        // MoveTo and LineTo use the first point; CurveTo has two control points and its end.
        double x1, y1, x2, y2, x3, y3;
    };
    void outline(std::uint32_t glyph, double originX, double originY,
                 std::vector<PathElement>& path);

    // A point of the hinted outline, for shaping; false when there is none.
    bool contourPoint(std::uint32_t glyph, unsigned point, Fixed26& x, Fixed26& y);

    // For shaping: HarfBuzz's view of this engine (its glyphs, advances and boxes).
    hb_font_t* hbFont();

private:
    struct Record {
        GlyphFormat format = GlyphFormat::Mono;
        std::int16_t x = 0, y = 0;
        std::uint8_t width = 0, height = 0; // bitmaps wider than 255 wrap, as they did before
        std::int16_t advance = 0;
        std::shared_ptr<GlyphBitmap> bitmap;
    };
    struct Loaded {
        bool ok = false;
        bool tooLarge = false; // metrics beyond what a record holds: read from the slot
        Record record;
    };

    // With lock_ and the file's lock held.
    int loadFlags(GlyphFormat format, bool forOutline) const;
    FT_Error loadSlot(std::uint32_t glyph, GlyphFormat format, bool metricsOnly);
    // The advance alone, loaded with the same flags and hinting as the whole glyph but without
    // building its outline and box; false when only a whole load can say.
    bool loadAdvance(std::uint32_t glyph, std::int16_t& advance);
    Loaded loadGlyph(std::uint32_t glyph, GlyphFormat format, bool metricsOnly);
    Record* cached(std::uint32_t glyph);
    // The glyph's record, loaded with its bitmap when it has none yet; null when only a load
    // for the metrics alone can give it (or the cache is off).
    Record* cachedOrDrawn(std::uint32_t glyph);
    // The record's box from the loaded slot; false when it is too large for a record.
    static bool metricsOf(FT_GlyphSlot slot, bool slanted, Record& rec);
    GlyphBox slotBox() const;
    GlyphBox scaled(GlyphBox b) const;
    void activate() const;

    std::shared_ptr<FontFile> file_;
    Options options_;
    GlyphFormat format_;
    bool outlineDrawing_ = false;
    bool gammaBlended_ = false;
    bool cacheEnabled_ = true;
    Fixed26 bitmapScale_ = Fixed26::fromInt(1);
    Fixed26 ascent_, descent_, leading_;
    FT_Size size_ = nullptr;
    FT_Size unscaled_ = nullptr;
    int extraLoadFlags_ = 0;

    mutable std::recursive_mutex lock_;
    std::map<std::uint32_t, Record> records_;
    std::map<std::uint32_t, bool> missing_;
    // Advances of glyphs whose box is not known yet: layout measures many glyphs it never
    // draws. Only for hinted TrueType outlines at cached sizes, where an advance-only load
    // gives the advance the whole load gives.
    bool advanceOnly_ = false;
    std::map<std::uint32_t, std::int16_t> advances_;
    // Glyphs as drawn: rendered once, kept apart from the metrics records.
    struct Drawn {
        std::shared_ptr<GlyphBitmap> bitmap; // null for a glyph with no ink
        GlyphPlacement placement;
    };
    std::map<std::uint32_t, Drawn> drawn_;
    hb_font_t* hbFont_ = nullptr;
};
