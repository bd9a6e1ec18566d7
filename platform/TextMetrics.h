#pragma once
// Measuring and drawing Shift-JIS or UTF-8 text in a TFont. Internal to the platform layer.
//
// Units are pixels. The width of a text is the sum of its characters' advances, each as the
// font gives it for the character alone: with whole-pixel hinted advances and kerning off that
// is what drawing the text places. Advances are cached per font and character, so the layout's
// many measurements of growing runs cost a table lookup per character. Text is drawn from
// glyphs rendered once and kept; what a text shapes into is kept too, so drawing the same text
// again shapes nothing.
//
// A FontFace may be used from several threads at once; each call locks what it touches.
#include "AnsiString.h"
#include "Canvas.h"
#include "Colors.h"
#include "Fixed26.h"
#include "Font.h"
#include "FontRequest.h"
#include "GlyphBlit.h"
#include "PixelImage.h"
#include "Rect.h"
#include "TextEncoding.h"
#include "Utf8.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GlyphEngine;
struct GlyphBitmap;
struct TextLayout;

class FontFace {
public:
    explicit FontFace(const TFont& f);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The cell height (ascent + descent) and the ascent, whole pixels.
    int height() const { return height_; }
    int ascent() const { return ascent_; }
    // The advance of the whole of s.
    int width(std::string_view s, TTextEncoding encoding = teShiftJis);
    // The advance of the first length bytes of text, the same as width of them. run keeps what
    // has been summed of them between calls on the same text, so that a run that grows at its
    // end is not summed again from its start. The bytes past length may be measured ahead.
    int prefixWidth(std::string_view text, std::size_t length, TRunMeasure& run,
                    TTextEncoding encoding);
    // The box of the ink that drawing s puts down, relative to the origin of its baseline (y
    // downward): the characters' own ink boxes, each kept per character, at the places their
    // advances give them; where a character may take its shape from its neighbours, the whole
    // text's box. An empty text has an empty box at the origin.
    TRect inkBox(std::string_view s, TTextEncoding encoding);
    // width(s) and inkBox(s) together, the box in ink.
    int widthAndInk(std::string_view s, TTextEncoding encoding, TRect& ink);

    // Draws s with its baseline origin at (x, baselineY) in colour, smooth or one bit a pixel,
    // clipped to image. Colour glyphs (emoji) keep their own colours.
    void draw(TPixelImage& image, int x, int baselineY, std::string_view s, TTextEncoding encoding,
              TColor colour, bool antialias);
    // What drawing a text width wide whose ink box is ink may change, with the top-left corner
    // of its cell at (x, top): the cell together with the ink, which reaches past the cell
    // where a glyph overhangs. The ink box is measured from the baseline origin; a pixel of
    // slack on every side covers the rounding of hinted outlines and of antialiased edges.
    TRect cellBounds(int x, int top, int width, const TRect& ink) const {
        const TRect cell{x, top, x + width, top + height_};
        // Text that draws nothing (a combining mark on its own, a space) has no ink box, and no
        // place for one: only its cell.
        if (ink.IsEmpty())
            return cell;
        const int baseline = top + ascent_;
        return cell.United({x + ink.Left - 1, baseline + ink.Top - 1, x + ink.Right + 1,
                            baseline + ink.Bottom + 1});
    }
    // draw with the top-left corner of the cell at (x, top), in argb (0xAARRGGBB), then the
    // cellBounds of what was drawn: a character typed out is looked up once for all of it.
    TRect drawBounded(TPixelImage& image, int x, int top, std::string_view s,
                      TTextEncoding encoding, std::uint32_t argb, bool antialias);

private:
    // Off only for tests and benchmarks (SetTextMeasureCache).
    static inline std::atomic<bool> measureCache_{true};
    friend void SetTextMeasureCache(bool enabled);

    // A rectangle as inclusive edges; x2 < x1 (or y2 < y1) for one without width (height).
    struct EdgeRect {
        int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    };
    // Ink boxes by the same keys as advances; a character whose box depends on its neighbours
    // has none.
    struct Ink {
        EdgeRect box;
        enum : std::uint8_t { Unknown, Known, FromContext } state = Unknown;
    };
    EdgeRect boundingRect(const std::u16string& text);
    int horizontalAdvance(std::u16string text);
    int measureCharacter(std::string_view character, TTextEncoding encoding);
    // The ink of key, the single character character, worked out on first use; with lock_ held.
    const Ink& characterInk(std::uint32_t key, std::string_view character, TTextEncoding encoding);
    // The advance of key, the single character character, measured on first use; with lock_
    // held.
    std::int32_t advanceOf(std::uint32_t key, std::string_view character, TTextEncoding encoding);
    std::shared_ptr<const TextLayout> layoutFor(const std::u16string& text, bool antialias);
    // A glyph of a shaped text placed relative to the text's origin, with its bitmap once drawn.
    // What blitting a kept bitmap reads comes first, so that a typed character's glyph lies in
    // the cache line of its ink and advance.
    struct PlacedGlyph {
        // What engine->drawable() gave: the bitmap and its placement, and whether there is ink.
        const GlyphBitmap* bitmap = nullptr;
        Fixed26 dx, dy;
        int left = 0, top = 0, width = 0, height = 0;
        bool inked = false;
        // The engine's, kept here so that drawing a kept glyph reads nothing else of it.
        bool outlineDrawing = false;
        bool gammaBlended = false;
        // The only glyph of a character placed on its own, kept in the character's entry.
        bool alone = false;
        int group = 0;
        std::uint32_t glyph = 0;
        GlyphEngine* engine = nullptr;
    };
    struct PlacedText {
        std::shared_ptr<const TextLayout> layout; // keeps the engines alive
        std::vector<PlacedGlyph> glyphs;
    };
    // A single character's glyphs: most have one, kept in place rather than apart from it.
    struct PlacedCharacter {
        PlacedGlyph single;                       // the glyph when it is alone
        std::shared_ptr<const TextLayout> layout; // null until placed
        std::vector<PlacedGlyph> glyphs;          // all of them when there are more (or none)
        bool placed() const { return single.alone || layout; }
        std::span<const PlacedGlyph> view() const {
            return single.alone ? std::span<const PlacedGlyph>(&single, 1)
                                : std::span<const PlacedGlyph>(glyphs);
        }
    };
    static PlacedGlyph placedGlyph(GlyphEngine& engine, std::uint32_t glyph, Fixed26 dx, Fixed26 dy,
                                   int group);
    // Fills g's ink from engine's kept bitmaps; false for a glyph with no ink.
    static bool inkOf(GlyphEngine& engine, PlacedGlyph& g);
    // The glyphs of the single character of key shaped alone, placed once; with lock_ held.
    PlacedCharacter& placedCharacter(std::uint32_t key, std::string_view character,
                                     TTextEncoding encoding, bool antialias);
    // The same two of a character's entry already found (defined below).
    struct Character;
    const Ink& entryInk(Character& entry, std::string_view character, TTextEncoding encoding);
    PlacedCharacter& placedIn(Character& entry, std::string_view character, TTextEncoding encoding,
                              bool antialias);
    void drawArgb(TPixelImage& image, int x, int baselineY, std::string_view s,
                  TTextEncoding encoding, std::uint32_t argb, bool antialias);
    void drawPlaced(TPixelImage& image, int x, int baselineY, std::span<const PlacedGlyph> glyphs,
                    std::uint32_t argb, bool antialias);
    void drawPlacedWithOutlines(TPixelImage& image, int x, int baselineY,
                                std::span<const PlacedGlyph> glyphs, std::uint32_t argb,
                                bool antialias);
    // A glyph kept as a bitmap, placed from the origin (originX, originY).
    static void blitPlaced(TPixelImage& image, Fixed26 originX, Fixed26 originY,
                           const PlacedGlyph& g, std::uint32_t argb);
    // The slow halves of entryInk and placedIn: what a character's first use works out.
    void measureInk(Ink& ink, std::string_view character, TTextEncoding encoding);
    PlacedCharacter& place(Character& entry, std::string_view character, TTextEncoding encoding,
                           bool antialias);

    FontRequest mono_, smooth_;
    int height_ = 0;
    int ascent_ = 0;
    std::mutex lock_;
    // Advances by key (a Shift-JIS code below 0x10000, a Unicode code point plus 0x10000
    // above), in pages of 256 made on first use; -1 until measured. Apart from what drawing
    // keeps, so that layout, which measures many characters it never draws, stays small.
    std::vector<std::unique_ptr<std::array<std::int32_t, 256>>> advances_;
    // With lock_ held.
    std::int32_t& advanceSlot(std::uint32_t key);
    // What drawing a single character one at a time, as a message types out, takes from here
    // with no decoding, shaping or lookup of glyphs, kept together so that typing a character
    // reads little memory.
    // On a cache line of its own: the ink, the advance and the glyph of a character drawn
    // alone, all that typing it reads, fill the line's first bytes.
    struct alignas(64) Character {
        Ink ink;
        // The advance, beside the ink for the one read of typing; -1 until typed.
        std::int32_t advance = -1;
        // TypedMono and TypedSmooth: set once the ink, the advance and the glyph drawn in that
        // smoothing are final and that glyph is one kept bitmap (or there is none), so that
        // typing the character again reads them without the lock.
        std::atomic<std::uint8_t> typed{0};
        PlacedCharacter mono;                    // placed on first use
        std::unique_ptr<PlacedCharacter> smooth; // made on first use
    };
    static constexpr std::uint8_t TypedMono = 1, TypedSmooth = 2;
    // The key of U+FFFD in UTF-8, which every bad sequence decodes to whatever its bytes: it
    // does not say what is drawn.
    static constexpr std::uint32_t BadUtf8Key = 0x10000u + 0xFFFD;
    // Whether s is one character as the text's encoding splits it, and its key.
    static bool singleCharacter(std::string_view s, TTextEncoding encoding, std::uint32_t& key);
    // drawBounded of any text but a character typed before.
    TRect drawThenBound(TPixelImage& image, int x, int top, std::string_view s,
                        TTextEncoding encoding, std::uint32_t argb, bool antialias);
    // The entry of key if it has been typed in that smoothing, found without the lock; null
    // otherwise.
    const Character* typedEntry(std::uint32_t key, bool antialias) const;
    // Fills the entry of the single character s of key for typing, under the lock: null when
    // it cannot be typed as one kept bitmap.
    const Character* typeCharacter(std::uint32_t key, std::string_view s, TTextEncoding encoding,
                                   bool antialias);
    static constexpr std::size_t CharacterPage = 64;
    static constexpr std::size_t PagesPerBlock = 64;
    static constexpr std::size_t BlockKeys = CharacterPage * PagesPerBlock;
    // Keys lie below 0x120000: U+10FFFF's is 0x11FFFF.
    static constexpr std::size_t CharacterBlocks = 0x120000 / BlockKeys;
    // With lock_ held.
    Character& character(std::uint32_t key);
    Character& characterOnNewPage(std::uint32_t key);
    // Texts drawn lately, shaped; the oldest goes first.
    struct Shaped {
        std::shared_ptr<const TextLayout> layout;
        std::list<std::pair<std::u16string, bool>>::iterator age;
    };
    std::map<std::pair<std::u16string, bool>, Shaped> shaped_;
    std::list<std::pair<std::u16string, bool>> ages_;
    // By key, in pages made on first use, found through blocks of pages made on first use.
    // Bounded by the characters the encodings have. The pointers are made under the lock and
    // read without it by typedEntry; the pages and blocks they point to are owned apart.
    using CharacterPageArray = std::array<Character, CharacterPage>;
    struct CharacterBlock {
        std::array<std::atomic<CharacterPageArray*>, PagesPerBlock> pages{};
    };
    std::array<std::atomic<CharacterBlock*>, CharacterBlocks> blocks_{};
    std::vector<std::unique_ptr<CharacterBlock>> ownedBlocks_;
    std::vector<std::unique_ptr<CharacterPageArray>> ownedPages_;
};

// The face for f from the process-wide cache. The face stays valid while the pointer is held;
// the cache keeps a bounded number of faces besides.
std::shared_ptr<FontFace> FaceFor(const TFont& f);

// Empties the cache of FaceFor, for faces that fonts added since would change; faces still
// held stay valid.
void ForgetFaces();

// The text as it is drawn, UTF-16: decoded, with control characters, which have no glyph, as
// U+FFFD.
std::u16string DrawableText(std::string_view s, TTextEncoding encoding = teShiftJis);

// For tests and benchmarks: false measures every text whole with the shaper instead of summing
// cached advances. The two must agree.
void SetTextMeasureCache(bool enabled);

// Typing's path, in place in the canvas that types.

inline bool FontFace::singleCharacter(std::string_view s, TTextEncoding encoding,
                                      std::uint32_t& key) {
    if (s.empty())
        return false;
    if (encoding == teUtf8) {
        const Utf8Char c = DecodeUtf8At(s, 0);
        key = 0x10000u + static_cast<std::uint32_t>(c.codePoint);
        return c.length == s.size();
    }
    const auto b = static_cast<unsigned char>(s[0]);
    if (s.size() == 1) {
        key = b;
        return true;
    }
    key = (b << 8) | static_cast<unsigned char>(s[1]);
    return s.size() == 2 && IsLeadByte(b);
}

inline const FontFace::Character* FontFace::typedEntry(std::uint32_t key, bool antialias) const {
    const CharacterBlock* block = blocks_[key / BlockKeys].load(std::memory_order_acquire);
    if (!block)
        return nullptr;
    const CharacterPageArray* page =
        block->pages[key / CharacterPage % PagesPerBlock].load(std::memory_order_acquire);
    if (!page)
        return nullptr;
    const Character& c = (*page)[key % CharacterPage];
    const std::uint8_t wanted = antialias ? TypedSmooth : TypedMono;
    return (c.typed.load(std::memory_order_acquire) & wanted) != 0 ? &c : nullptr;
}

inline void FontFace::blitPlaced(TPixelImage& image, Fixed26 originX, Fixed26 originY,
                                 const PlacedGlyph& g, std::uint32_t argb) {
    if (!g.inked)
        return;
    const Fixed26 gx = originX + g.dx, gy = originY + g.dy;
    BlitGlyph(image, *g.bitmap, FloorToInt(gx) + g.left, gy.toInt() - g.top, g.width, g.height,
              argb, g.gammaBlended);
}

inline TRect FontFace::drawBounded(TPixelImage& image, int x, int top, std::string_view s,
                                   TTextEncoding encoding, std::uint32_t argb, bool antialias) {
    // One character with its ink known on its own, as drawArgb and widthAndInk would take it:
    // typed before, it is drawn without the lock.
    if (std::uint32_t key = 0; !image.isNull() && measureCache_ &&
                               singleCharacter(s, encoding, key) && key != BadUtf8Key) {
        const Character* typed = typedEntry(key, antialias);
        if (!typed)
            typed = typeCharacter(key, s, encoding, antialias);
        if (typed) {
            const PlacedCharacter& placed = antialias ? *typed->smooth : typed->mono;
            if (placed.single.alone)
                blitPlaced(image, Fixed26::fromInt(x), Fixed26::fromInt(top + ascent_),
                           placed.single, argb);
            const EdgeRect& b = typed->ink.box;
            return cellBounds(x, top, typed->advance, {b.x1, b.y1, b.x2 + 1, b.y2 + 1});
        }
    }
    return drawThenBound(image, x, top, s, encoding, argb, antialias);
}
