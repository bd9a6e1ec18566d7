#include "TextMetrics.h"

#include "FontResolver.h"
#include "GlyphBlit.h"
#include "OutlineFill.h"
#include "ShiftJisCodec.h"
#include "TextLayout.h"
#include "Utf8.h"

#include <atomic>
#include <tuple>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace {

// Texts kept shaped per face for drawing.
constexpr std::size_t MaxShapedTexts = 256;
// Faces kept besides those in use.
constexpr std::size_t MaxFaces = 64;

// Characters as the text's encoding splits it, from byte from on (which must begin one), with
// a key each: for Shift-JIS the byte, or lead * 256 + trail, which cannot collide since a lead
// byte is never a character of its own elsewhere; for UTF-8 the code point plus 0x10000 (a bad
// sequence is U+FFFD). fn returns false to stop.
template <typename Fn>
void forEachCharacter(std::string_view s, std::size_t from, TTextEncoding encoding, Fn&& fn) {
    std::size_t i = from;
    if (encoding == teUtf8) {
        while (i < s.size()) {
            const Utf8Char c = DecodeUtf8At(s, i);
            if (!fn(0x10000u + static_cast<std::uint32_t>(c.codePoint), i, c.length))
                return;
            i += c.length;
        }
        return;
    }
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (IsLeadByte(b) && i + 1 < s.size()) {
            if (!fn((b << 8) | static_cast<unsigned char>(s[i + 1]), i, std::size_t{2}))
                return;
            i += 2;
        } else {
            if (!fn(static_cast<std::uint32_t>(b), i, std::size_t{1}))
                return;
            i += 1;
        }
    }
}

// Whether the advance of c in a text of its own is its glyph's advance as the font gives it: a
// character of a script that shapes without context, drawn by one glyph. Marks, format
// characters, separators other than spaces and the scripts whose letters take their form from
// their neighbours are shaped alone instead.
bool measuresByGlyph(char16_t c) {
    if (c >= 0xD800 && c < 0xE000)
        return false;
    if (c == u' ' || c == 0x3000)
        return true;
    switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
        break;
    default:
        return false;
    }
    UErrorCode err = U_ZERO_ERROR;
    switch (uscript_getScript(c, &err)) {
    case USCRIPT_COMMON:
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
        return true;
    default:
        return false;
    }
}

int roundToInt(double d) {
    return d >= 0.0 ? static_cast<int>(d + 0.5) : static_cast<int>(d - 0.5);
}

std::uint32_t argbOf(TColor c) {
    const std::uint32_t bgr = ColorToRGB(c);
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace

std::u16string DrawableText(std::string_view s, TTextEncoding encoding) {
    std::u16string text(s.size(), u'\0');
    const std::size_t n =
        encoding == teUtf8 ? DecodeUtf8(s, text.data()) : DecodeShiftJis(s, text.data());
    text.resize(n);
    for (char16_t& c : text)
        if (c < 0x20 || c == 0x7F)
            c = 0xFFFD;
    return text;
}

void SetTextMeasureCache(bool enabled) {
    FontFace::measureCache_ = enabled;
}

FontFace::FontFace(const TFont& f) : mono_(RequestFor(f, false)), smooth_(RequestFor(f, true)) {
    // The set is held while its engine is used: a font file added on another thread may drop
    // it from the shared sets meanwhile.
    const std::shared_ptr<FontSet> set = FontSetFor(mono_, script::Common);
    if (GlyphEngine* e = set->primary()) {
        ascent_ = e->ascent().toInt();
        height_ = ascent_ + e->descent().toInt();
    }
}

FontFace::Character& FontFace::character(std::uint32_t key) {
    if (const CharacterBlock* block = blocks_[key / BlockKeys].load(std::memory_order_relaxed))
        if (CharacterPageArray* page =
                block->pages[key / CharacterPage % PagesPerBlock].load(std::memory_order_relaxed))
            return (*page)[key % CharacterPage];
    return characterOnNewPage(key);
}

FontFace::Character& FontFace::characterOnNewPage(std::uint32_t key) {
    std::atomic<CharacterBlock*>& blockSlot = blocks_[key / BlockKeys];
    CharacterBlock* block = blockSlot.load(std::memory_order_relaxed);
    if (!block) {
        block = ownedBlocks_.emplace_back(std::make_unique<CharacterBlock>()).get();
        blockSlot.store(block, std::memory_order_release);
    }
    std::atomic<CharacterPageArray*>& pageSlot = block->pages[key / CharacterPage % PagesPerBlock];
    CharacterPageArray* page = pageSlot.load(std::memory_order_relaxed);
    if (!page) {
        page = ownedPages_.emplace_back(std::make_unique<CharacterPageArray>()).get();
        pageSlot.store(page, std::memory_order_release);
    }
    return (*page)[key % CharacterPage];
}

const FontFace::Character* FontFace::typeCharacter(std::uint32_t key, std::string_view s,
                                                   TTextEncoding encoding, bool antialias) {
    const std::lock_guard<std::mutex> guard(lock_);
    Character& entry = this->character(key);
    if (entryInk(entry, s, encoding).state != Ink::Known)
        return nullptr;
    const std::span<const PlacedGlyph> glyphs = placedIn(entry, s, encoding, antialias).view();
    // More glyphs than one, or one too big to keep, are drawn the long way.
    if (glyphs.size() > 1 || (glyphs.size() == 1 && glyphs.front().outlineDrawing))
        return nullptr;
    if (entry.advance < 0)
        entry.advance = advanceOf(key, s, encoding);
    // Nothing of what typing reads is written again: the flag publishes it to readers without
    // the lock.
    entry.typed.fetch_or(antialias ? TypedSmooth : TypedMono, std::memory_order_release);
    return &entry;
}

std::int32_t& FontFace::advanceSlot(std::uint32_t key) {
    const std::size_t pageIndex = key >> 8;
    if (pageIndex >= advances_.size())
        advances_.resize(pageIndex + 1);
    auto& page = advances_[pageIndex];
    if (!page) {
        page = std::make_unique<std::array<std::int32_t, 256>>();
        page->fill(-1);
    }
    return (*page)[key & 0xFF];
}

std::int32_t FontFace::advanceOf(std::uint32_t key, std::string_view character,
                                 TTextEncoding encoding) {
    std::int32_t& a = advanceSlot(key);
    if (a < 0)
        a = measureCharacter(character, encoding);
    return a;
}

int FontFace::horizontalAdvance(std::u16string text) {
    // A string terminator ends what is measured.
    if (const std::size_t stop = text.find(u'\x9C'); stop != std::u16string::npos)
        text.resize(stop);
    if (text.empty())
        return 0;
    return LayOutText(mono_, text).width().toInt();
}

FontFace::EdgeRect FontFace::boundingRect(const std::u16string& text) {
    if (text.empty())
        return {};
    const TextBox b = LayoutBox(LayOutText(mono_, text));
    EdgeRect r;
    r.x1 = b.x.toInt();
    r.y1 = b.y.toInt();
    r.x2 = r.x1 + b.width.toInt() - 1;
    r.y2 = r.y1 + b.height.toInt() - 1;
    return r;
}

int FontFace::measureCharacter(std::string_view character, TTextEncoding encoding) {
    const std::u16string c = DrawableText(character, encoding);
    if (c.size() == 1 && measuresByGlyph(c[0])) {
        // A character the font itself holds: its glyph's own advance. One it lacks is drawn
        // from a fallback font, which shaping finds.
        const std::shared_ptr<FontSet> set = FontSetFor(mono_, script::Common);
        GlyphEngine* primary = set->primary();
        if (primary)
            if (const std::uint32_t g = primary->glyphIndex(c[0]))
                return roundToInt(primary->advance(g).toReal());
    }
    return horizontalAdvance(c);
}

int FontFace::width(std::string_view s, TTextEncoding encoding) {
    // One character, as playback measures what it draws: nothing to sum.
    if (std::uint32_t key = 0; measureCache_ && singleCharacter(s, encoding, key)) {
        const std::lock_guard<std::mutex> guard(lock_);
        return advanceOf(key, s, encoding);
    }
    TRunMeasure run;
    return prefixWidth(s, s.size(), run, encoding);
}

int FontFace::prefixWidth(std::string_view text, std::size_t length, TRunMeasure& run,
                          TTextEncoding encoding) {
    if (length > text.size())
        length = text.size();
    if (!measureCache_)
        return length == 0 ? 0 : horizontalAdvance(DrawableText(text.substr(0, length), encoding));
    const std::lock_guard<std::mutex> guard(lock_);
    if (run.start != text.data() || run.face != this || run.settled > length) {
        run.start = text.data();
        run.face = this;
        run.settled = 0;
        run.settledWidth = 0;
    }
    // Every character that ends before the prefix does is summed for good: more bytes behind it
    // cannot change how it splits. The last one may still grow (a lead byte whose trail is yet
    // to come), so it is added afresh each time.
    const std::string_view prefix = text.substr(0, length);
    int last = 0;
    forEachCharacter(prefix, run.settled, encoding,
                     [&](std::uint32_t key, std::size_t i, std::size_t n) {
                         const std::int32_t a = advanceOf(key, prefix.substr(i, n), encoding);
                         if (i + n < length) {
                             run.settled = i + n;
                             run.settledWidth += a;
                         } else {
                             last = a;
                         }
                         return true;
                     });
    return run.settledWidth + last;
}

const FontFace::Ink& FontFace::characterInk(std::uint32_t key, std::string_view character,
                                            TTextEncoding encoding) {
    return entryInk(this->character(key), character, encoding);
}

const FontFace::Ink& FontFace::entryInk(Character& entry, std::string_view character,
                                        TTextEncoding encoding) {
    if (entry.ink.state == Ink::Unknown)
        measureInk(entry.ink, character, encoding);
    return entry.ink;
}

void FontFace::measureInk(Ink& ink, std::string_view character, TTextEncoding encoding) {
    const std::u16string c = DrawableText(character, encoding);
    const bool alone = c.size() == 1 && measuresByGlyph(c[0]);
    // Known only once the box is measured: a measurement that runs out of memory leaves the ink
    // unknown, to be measured again at the next use.
    if (alone)
        ink.box = boundingRect(c);
    ink.state = alone ? Ink::Known : Ink::FromContext;
}

int FontFace::widthAndInk(std::string_view s, TTextEncoding encoding, TRect& ink) {
    // One character, as playback bounds what it draws: both from its one entry.
    if (std::uint32_t key = 0; measureCache_ && singleCharacter(s, encoding, key)) {
        const std::lock_guard<std::mutex> guard(lock_);
        const Ink& known = characterInk(key, s, encoding);
        if (known.state == Ink::Known) {
            const EdgeRect& b = known.box;
            ink = {b.x1, b.y1, b.x2 + 1, b.y2 + 1};
            return advanceOf(key, s, encoding);
        }
    }
    ink = inkBox(s, encoding);
    return width(s, encoding);
}

TRect FontFace::inkBox(std::string_view s, TTextEncoding encoding) {
    EdgeRect box;
    int x = 0;
    bool fromContext = false;
    auto united = [](EdgeRect a, EdgeRect b) {
        auto isNull = [](const EdgeRect& r) { return r.x2 == r.x1 - 1 && r.y2 == r.y1 - 1; };
        if (isNull(a))
            return b;
        if (isNull(b))
            return a;
        // Edges read left to right and top to bottom whichever way round they are stored.
        auto span = [](int lo, int hi, int& first, int& last) {
            first = lo;
            last = lo - 1;
            if (hi < lo - 1)
                first = hi + 1;
            else
                last = hi;
        };
        int l1, r1, l2, r2, t1, b1, t2, b2;
        span(a.x1, a.x2, l1, r1);
        span(b.x1, b.x2, l2, r2);
        span(a.y1, a.y2, t1, b1);
        span(b.y1, b.y2, t2, b2);
        return EdgeRect{std::min(l1, l2), std::min(t1, t2), std::max(r1, r2), std::max(b1, b2)};
    };
    {
        const std::lock_guard<std::mutex> guard(lock_);
        forEachCharacter(s, 0, encoding, [&](std::uint32_t key, std::size_t i, std::size_t n) {
            const std::string_view bytes = s.substr(i, n);
            const Ink& ink = characterInk(key, bytes, encoding);
            if (ink.state == Ink::FromContext) {
                fromContext = true;
                return false;
            }
            EdgeRect moved = ink.box;
            moved.x1 += x;
            moved.x2 += x;
            box = united(box, moved);
            // The advance as width() gives it, from the same table.
            if (i + n < s.size())
                x += measureCache_ ? advanceOf(key, bytes, encoding)
                                   : horizontalAdvance(DrawableText(bytes, encoding));
            return true;
        });
    }
    if (fromContext)
        box = boundingRect(DrawableText(s, encoding));
    return {box.x1, box.y1, box.x2 + 1, box.y2 + 1};
}

std::shared_ptr<const TextLayout> FontFace::layoutFor(const std::u16string& text, bool antialias) {
    const std::lock_guard<std::mutex> guard(lock_);
    auto key = std::make_pair(text, antialias);
    if (auto it = shaped_.find(key); it != shaped_.end()) {
        ages_.splice(ages_.end(), ages_, it->second.age);
        return it->second.layout;
    }
    if (shaped_.size() >= MaxShapedTexts) {
        shaped_.erase(ages_.front());
        ages_.pop_front();
    }
    auto layout = std::make_shared<const TextLayout>(LayOutText(antialias ? smooth_ : mono_, text));
    ages_.push_back(key);
    shaped_.emplace(std::move(key), Shaped{layout, std::prev(ages_.end())});
    return layout;
}

FontFace::PlacedGlyph FontFace::placedGlyph(GlyphEngine& engine, std::uint32_t glyph, Fixed26 dx,
                                            Fixed26 dy, int group) {
    PlacedGlyph g;
    g.dx = dx;
    g.dy = dy;
    g.group = group;
    g.glyph = glyph;
    g.engine = &engine;
    g.outlineDrawing = engine.outlineDrawing();
    g.gammaBlended = engine.gammaBlended();
    if (!g.outlineDrawing)
        g.inked = inkOf(engine, g);
    return g;
}

bool FontFace::inkOf(GlyphEngine& engine, PlacedGlyph& g) {
    GlyphPlacement at;
    if (!engine.drawable(g.glyph, g.bitmap, at))
        return false;
    g.left = at.left;
    g.top = at.top;
    g.width = at.width;
    g.height = at.height;
    return true;
}

FontFace::PlacedCharacter& FontFace::placedCharacter(std::uint32_t key, std::string_view character,
                                                     TTextEncoding encoding, bool antialias) {
    return placedIn(this->character(key), character, encoding, antialias);
}

FontFace::PlacedCharacter& FontFace::placedIn(Character& c, std::string_view character,
                                              TTextEncoding encoding, bool antialias) {
    PlacedCharacter* placed = antialias ? c.smooth.get() : &c.mono;
    if (placed && placed->placed())
        return *placed;
    return place(c, character, encoding, antialias);
}

FontFace::PlacedCharacter& FontFace::place(Character& c, std::string_view character,
                                           TTextEncoding encoding, bool antialias) {
    if (antialias && !c.smooth)
        c.smooth = std::make_unique<PlacedCharacter>();
    PlacedCharacter& placed = antialias ? *c.smooth : c.mono;
    // Put together apart and moved in whole, which cannot fail: a character whose glyphs run out
    // of memory on the way stays unplaced, rather than placed with some of them.
    PlacedCharacter made;
    const std::u16string text = DrawableText(character, encoding);
    made.layout = std::make_shared<const TextLayout>(LayOutText(antialias ? smooth_ : mono_, text));
    PlaceGlyphs(*made.layout, Fixed26(), Fixed26(),
                [&](GlyphEngine& engine, std::uint32_t glyph, Fixed26 gx, Fixed26 gy, int group) {
                    made.glyphs.push_back(placedGlyph(engine, glyph, gx, gy, group));
                });
    if (made.glyphs.size() == 1) {
        made.single = made.glyphs.front();
        made.glyphs = {};
        made.single.alone = true;
    }
    placed = std::move(made);
    return placed;
}

inline void FontFace::drawPlaced(TPixelImage& image, int x, int baselineY,
                                 std::span<const PlacedGlyph> glyphs, std::uint32_t argb,
                                 bool antialias) {
    // Most characters are one kept bitmap: nothing to gather into paths.
    if (glyphs.size() == 1 && !glyphs.front().outlineDrawing) {
        blitPlaced(image, Fixed26::fromInt(x), Fixed26::fromInt(baselineY), glyphs.front(), argb);
        return;
    }
    drawPlacedWithOutlines(image, x, baselineY, glyphs, argb, antialias);
}

void FontFace::drawPlacedWithOutlines(TPixelImage& image, int x, int baselineY,
                                      std::span<const PlacedGlyph> glyphs, std::uint32_t argb,
                                      bool antialias) {
    // Glyphs too big to keep are filled as outlines, one path per stretch of one font.
    std::vector<GlyphEngine::PathElement> path;
    int pathGroup = -1;
    auto flush = [&] {
        if (!path.empty())
            FillOutline(image, path, argb, antialias);
        path.clear();
    };
    const Fixed26 originX = Fixed26::fromInt(x), originY = Fixed26::fromInt(baselineY);
    for (const PlacedGlyph& g : glyphs) {
        const Fixed26 gx = originX + g.dx, gy = originY + g.dy;
        if (g.outlineDrawing) {
            if (g.group != pathGroup)
                flush();
            pathGroup = g.group;
            g.engine->outline(g.glyph, gx.toReal(), gy.toReal(), path);
            continue;
        }
        blitPlaced(image, originX, originY, g, argb);
    }
    flush();
}

void FontFace::draw(TPixelImage& image, int x, int baselineY, std::string_view s,
                    TTextEncoding encoding, TColor colour, bool antialias) {
    drawArgb(image, x, baselineY, s, encoding, argbOf(colour), antialias);
}

void FontFace::drawArgb(TPixelImage& image, int x, int baselineY, std::string_view s,
                        TTextEncoding encoding, std::uint32_t argb, bool antialias) {
    if (image.isNull() || s.empty())
        return;
    // One character, as a message types out: its glyphs placed once, drawn from then on.
    if (std::uint32_t key = 0; singleCharacter(s, encoding, key) && key != BadUtf8Key) {
        std::span<const PlacedGlyph> glyphs;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            glyphs = placedCharacter(key, s, encoding, antialias).view();
        }
        drawPlaced(image, x, baselineY, glyphs, argb, antialias);
        return;
    }
    const std::u16string text = DrawableText(s, encoding);
    if (text.empty())
        return;
    PlacedText placed;
    placed.layout = layoutFor(text, antialias);
    PlaceGlyphs(*placed.layout, Fixed26(), Fixed26(),
                [&](GlyphEngine& engine, std::uint32_t glyph, Fixed26 gx, Fixed26 gy, int group) {
                    placed.glyphs.push_back(placedGlyph(engine, glyph, gx, gy, group));
                });
    drawPlaced(image, x, baselineY, placed.glyphs, argb, antialias);
}

TRect FontFace::drawThenBound(TPixelImage& image, int x, int top, std::string_view s,
                              TTextEncoding encoding, std::uint32_t argb, bool antialias) {
    drawArgb(image, x, top + ascent_, s, encoding, argb, antialias);
    TRect ink;
    const int width = widthAndInk(s, encoding, ink);
    return cellBounds(x, top, width, ink);
}

namespace {

using FaceKey = std::tuple<std::string, int, std::uint8_t>;
struct FaceEntry {
    std::shared_ptr<FontFace> face;
    std::uint64_t lastUse = 0;
};
// Runaway size tags can ask for any number of sizes; past a few dozen faces the one used
// longest ago makes room (whoever holds it keeps it).
struct Faces {
    std::mutex lock;
    std::map<FaceKey, FaceEntry> faces;
    std::uint64_t clock = 0;
};
Faces& faceCache() {
    static Faces f;
    return f;
}

} // namespace

void ForgetFaces() {
    Faces& c = faceCache();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.faces.clear();
}

std::shared_ptr<FontFace> FaceFor(const TFont& f) {
    Faces& c = faceCache();
    auto& faces = c.faces;
    auto& clock = c.clock;
    const std::lock_guard<std::mutex> guard(c.lock);
    using Key = FaceKey;
    using Entry = FaceEntry;
    Key key{f.Name.str(), f.Size, f.Style.Bits()};
    auto it = faces.find(key);
    if (it == faces.end()) {
        if (faces.size() >= MaxFaces) {
            auto oldest = faces.begin();
            for (auto e = faces.begin(); e != faces.end(); ++e)
                if (e->second.lastUse < oldest->second.lastUse)
                    oldest = e;
            faces.erase(oldest);
        }
        it = faces.emplace(std::move(key), Entry{std::make_shared<FontFace>(f), 0}).first;
    }
    it->second.lastUse = ++clock;
    return it->second.face;
}
