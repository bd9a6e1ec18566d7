/*
 * Splits a string into units, finds or builds a placed cell for each, and steps down the column by
 * each unit's advance to measure, box or draw the text. Splitting works on the encoded bytes; a
 * cell is built from the unit's UTF-16 form, by choosing a stance, laying the text out and turning
 * its glyphs where needed. Built cells and single-character advances stay in the face under its
 * lock_, which the public measuring and drawing methods take and the private helpers that touch
 * them count on. Faces themselves are shared through a cache with a lock of its own.
 */
#include "VerticalText.h"

#include "FontResolver.h"
#include "GlyphBlit.h"
#include "OutlineFill.h"
#include "TextLayout.h"
#include "TextMetrics.h"
#include "Utf8.h"
#include "VerticalGlyphs.h"

#include <algorithm>
#include <tuple>

namespace {

// Faces kept; past this many the cache starts again.
constexpr std::size_t MaxFaces = 64;

// Swaps red and blue and makes the colour opaque: 0x00112233 from ColorToRGB becomes 0xFF332211.
std::uint32_t argbOf(TColor c) {
    const std::uint32_t bgr = ColorToRGB(c);
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

bool isDigit(char32_t c) {
    return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19);
}

// The character of s at byte i as its encoding splits it, with a key for it as FontFace keys
// its advances: for Shift-JIS the byte, or lead * 256 + trail; for UTF-8 the code point plus
// 0x10000.
struct Piece {
    std::size_t length;
    std::uint32_t key;
    bool digit;
};
Piece pieceAt(std::string_view s, std::size_t i, TTextEncoding encoding) {
    if (encoding == teUtf8) {
        const Utf8Char c = DecodeUtf8At(s, i);
        // A length of 0 would leave the callers' loops standing still, so a piece takes at least
        // one byte.
        return {std::max<std::size_t>(c.length, 1),
                0x10000u + static_cast<std::uint32_t>(c.codePoint), isDigit(c.codePoint)};
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b) && i + 1 < s.size()) {
        const auto t = static_cast<unsigned char>(s[i + 1]);
        // Shift-JIS's full-width digits are 0x824F to 0x8258.
        return {2, (static_cast<std::uint32_t>(b) << 8) | t, b == 0x82 && t >= 0x4F && t <= 0x58};
    }
    return {1, b, b >= '0' && b <= '9'};
}

// The one character that text (UTF-16) holds, or 0 when it holds none or more.
char32_t singleCharacter(const std::u16string& text) {
    if (text.size() == 1 && !(text[0] >= 0xD800 && text[0] < 0xE000))
        return text[0];
    if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 &&
        text[1] < 0xE000)
        return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
    return 0;
}

// Until something is inked, a is only the default rectangle; uniting with it could stretch the box
// towards a place where nothing is drawn.
TRect united(const TRect& a, bool aInked, const TRect& b) {
    return aInked ? a.United(b) : b;
}

} // namespace

// Both requests are built once, since measuring uses the unsmoothed one and drawing either. font_
// keeps a copy of f because placeAcross has to derive smaller sizes from it later.
VerticalFace::VerticalFace(const TFont& f)
    : face_(FaceFor(f)), mono_(RequestFor(f, false)), smooth_(RequestFor(f, true)),
      em_(FontPixels(f)), cellHeight_(face_->height()), ascent_(face_->ascent()) {
    font_.Assign(f);
}

VerticalFace::~VerticalFace() = default;

bool VerticalFace::sameFace(const std::shared_ptr<FontFace>& face) const {
    return face == face_;
}

int VerticalFace::width() const {
    return cellHeight_;
}

template <class Fn>
void VerticalFace::forEachUnit(std::string_view s, TTextEncoding encoding, bool digitsAcross,
                               Fn&& fn) const {
    for (std::size_t i = 0; i < s.size();) {
        const Piece p = pieceAt(s, i, encoding);
        if (!(digitsAcross && p.digit)) {
            if (!fn(Unit{i, p.length, p.key, false, p.digit}))
                return;
            i += p.length;
            continue;
        }
        // The run of digits from here: two or three are one unit, set across.
        std::size_t end = i;
        int run = 0;
        while (end < s.size()) {
            const Piece d = pieceAt(s, end, encoding);
            if (!d.digit)
                break;
            end += d.length;
            ++run;
        }
        // 12 becomes one unit across, while 1 or 1234 goes out digit by digit, each with its own
        // key and a stance like any other character's. The whole run has to be counted first,
        // since its length decides how even its first digit is set.
        if (run == 2 || run == 3) {
            if (!fn(Unit{i, end - i, 0, true, true}))
                return;
        } else {
            for (std::size_t k = i; k < end;) {
                const Piece d = pieceAt(s, k, encoding);
                if (!fn(Unit{k, d.length, d.key, false, true}))
                    return;
                k += d.length;
            }
        }
        i = end;
    }
}

// Looks the advance up by key and builds the character's cell only on the first request. UTF-8
// keys start at 0x10000 and Shift-JIS keys stay below it, so both encodings share the table
// without clashing: U+3042 has key 0x13042, page 0x130, slot 0x42.
int VerticalFace::unitAdvance(const Unit& u, std::string_view s, TTextEncoding encoding) {
    // Digits set across take an em whatever they are.
    if (u.across)
        return em_;
    const std::size_t page = u.key >> 8;
    if (page >= advances_.size())
        advances_.resize(page + 1);
    if (!advances_[page]) {
        advances_[page] = std::make_unique<std::array<std::int32_t, 256>>();
        advances_[page]->fill(-1);
    }
    std::int32_t& a = (*advances_[page])[u.key & 0xFF];
    if (a < 0)
        a = cell(s.substr(u.at, u.length), encoding, false, false).advance;
    return a;
}

// Walks the laid-out glyphs and records for each its origin, bitmap and ink within the cell. In an
// upright cell a nonzero c asks for the vertical form and for centring, which overrides the x
// passed in; with c of 0 the glyphs keep their places relative to x, as a run of digits needs.
void VerticalFace::placeGlyphs(Cell& cell, const TextLayout& layout, double x, double baseline,
                               char32_t c, bool upright) {
    PlaceGlyphs(
        layout, Fixed26(), Fixed26(),
        [&](GlyphEngine& engine, std::uint32_t glyph, Fixed26 gx, Fixed26 gy, int) {
            Glyph g;
            g.engine = &engine;
            g.glyph = glyph;
            g.turned = !upright;
            if (upright) {
                if (c != 0) {
                    const std::uint32_t form = VerticalFormOf(engine, c);
                    if (form != 0)
                        g.glyph = form;
                    // Centred across the column on the advance of the form drawn.
                    x = (cellHeight_ - engine.advance(g.glyph).toReal()) / 2.0;
                }
                g.originX = x + gx.toReal();
                g.originY = baseline + gy.toReal();
            } else {
                // Where the glyph stands in its cell set across, before turning.
                g.originX = gx.toReal();
                g.originY = ascent_ + gy.toReal();
            }
            TRect ink;
            bool inked = false;
            if (engine.outlineDrawing()) {
                const GlyphBox b = engine.box(g.glyph);
                ink = TRect{static_cast<int>(g.originX + b.x.toReal()) - 1,
                            static_cast<int>(g.originY + b.y.toReal()) - 1, 0, 0};
                ink.Right = ink.Left + b.width.toInt() + 2;
                ink.Bottom = ink.Top + b.height.toInt() + 2;
                inked = true;
            } else {
                const GlyphBitmap* bitmap = nullptr;
                GlyphPlacement at;
                if (engine.drawable(g.glyph, bitmap, at)) {
                    g.bitmap = bitmap;
                    g.left = FloorToInt(Fixed26::fromReal(g.originX)) + at.left;
                    g.top = static_cast<int>(g.originY + 0.5) - at.top;
                    g.width = at.width;
                    g.height = at.height;
                    ink = TRect{g.left, g.top, g.left + g.width, g.top + g.height};
                    inked = true;
                }
            }
            if (inked && g.turned) {
                // (x, y) across becomes (cell height - y, x) down the column.
                ink = TRect{cellHeight_ - ink.Bottom, ink.Left, cellHeight_ - ink.Top, ink.Right};
                if (g.bitmap) {
                    // The turned copy belongs to the glyph through a shared pointer, so the plain
                    // bitmap pointer stays valid when the glyph is moved into the cell and the
                    // cell into the map.
                    g.turnedBitmap = std::make_shared<GlyphBitmap>(
                        TurnedClockwise(*g.bitmap, g.width, g.height));
                    g.bitmap = g.turnedBitmap.get();
                    g.left = ink.Left;
                    g.top = ink.Top;
                    std::swap(g.width, g.height);
                }
            }
            if (inked) {
                cell.ink = united(cell.ink, cell.inked, ink);
                cell.inked = true;
            }
            // Glyphs without ink are kept too: cell reads the first glyph's turned flag to choose
            // the advance, and blank characters have to count there.
            cell.glyphs.push_back(std::move(g));
        });
}

// Lays the character out first, because the layout tells which engines supply its glyphs, and
// those are the ones asked whether a vertical form exists.
VerticalFace::Cell VerticalFace::placeCharacter(const std::u16string& text, char32_t c,
                                                bool antialias) {
    Cell cell;
    auto layout = std::make_shared<const TextLayout>(LayOutText(antialias ? smooth_ : mono_, text));
    cell.layouts.push_back(layout);
    VerticalStance stance = VerticalStanceOf(c);
    if (stance == VerticalStance::UprightOrTurned) {
        bool hasForm = false;
        PlaceGlyphs(*layout, Fixed26(), Fixed26(),
                    [&](GlyphEngine& engine, std::uint32_t, Fixed26, Fixed26, int) {
                        hasForm = hasForm || VerticalFormOf(engine, c) != 0;
                    });
        stance = hasForm ? VerticalStance::Upright : VerticalStance::Turned;
    }
    const bool upright = stance == VerticalStance::Upright;
    // The em square stands from the top of the character's place: its top lies as far above
    // the baseline as the font's ascent takes of the em.
    const double baseline = cellHeight_ > 0 ? static_cast<double>(em_) * ascent_ / cellHeight_ : 0;
    // With an em of 20, an ascent of 18 and a cell height of 24, the baseline lies 15 down.
    placeGlyphs(cell, *layout, 0, baseline, c, upright);
    cell.advance = upright ? em_ : layout->width().toInt();
    return cell;
}

VerticalFace::Cell VerticalFace::placeAcross(const std::u16string& digits, bool antialias) {
    Cell cell;
    // Set across in half-width digits, in the largest size, down from the font's own, whose
    // digits fit in one em.
    std::u16string ascii;
    for (char16_t d : digits)
        ascii.push_back(d >= 0xFF10 ? static_cast<char16_t>(u'0' + (d - 0xFF10)) : d);
    TFont small;
    small.Assign(font_);
    std::shared_ptr<const TextLayout> layout;
    int smallEm = em_;
    for (;;) {
        layout = std::make_shared<const TextLayout>(
            LayOutText(RequestFor(small, antialias), std::u16string_view(ascii)));
        smallEm = FontPixels(small);
        if (layout->width().toInt() <= em_ || small.Size <= 1)
            break;
        // Scales the size by the overshoot but drops at least one step, so the loop ends: at size
        // 20, with an em of 20 and a width of 30, the next try is 13. At size 1 the digits are
        // taken as they are.
        small.Size = std::max(
            1, std::min(small.Size - 1, small.Size * em_ / std::max(layout->width().toInt(), 1)));
    }
    cell.layouts.push_back(layout);
    const std::shared_ptr<FontFace> smallFace = FaceFor(small);
    const int smallHeight = smallFace->height();
    const double smallBaseline =
        smallHeight > 0 ? static_cast<double>(smallEm) * smallFace->ascent() / smallHeight : 0;
    const double x = (cellHeight_ - layout->width().toReal()) / 2.0;
    // The smaller em square is centred in the full em: 13 within 20 starts 3.5 down. The 0 for c
    // keeps placeGlyphs from centring each digit by itself, which would pile them up.
    placeGlyphs(cell, *layout, x, (em_ - smallEm) / 2.0 + smallBaseline, 0, true);
    cell.advance = em_;
    return cell;
}

// Returns the placed cell, building it once for each text and pair of flags. Encoding isn't in the
// key because the text has already become UTF-16. The result refers into cells_, a map whose
// entries stay put when others are added, so a caller may hold it while further cells are made
// under the same lock.
const VerticalFace::Cell& VerticalFace::cell(std::string_view text, TTextEncoding encoding,
                                             bool across, bool antialias) {
    std::u16string key = DrawableText(text, encoding);
    const int flags = (across ? 2 : 0) | (antialias ? 1 : 0);
    auto it = cells_.find({key, flags});
    if (it != cells_.end())
        return it->second;
    Cell c;
    if (across) {
        c = placeAcross(key, antialias);
    } else if (const char32_t one = singleCharacter(key); one != 0) {
        c = placeCharacter(key, one, antialias);
        // A turned character is as long as it is wide set across, measured as FontFace does.
        if (!c.glyphs.empty() && c.glyphs.front().turned)
            c.advance = face_->width(text, encoding);
    } else {
        // No single character (a broken surrogate): set across and turned.
        auto layout =
            std::make_shared<const TextLayout>(LayOutText(antialias ? smooth_ : mono_, key));
        c.layouts.push_back(layout);
        placeGlyphs(c, *layout, 0, 0, 0, false);
        c.advance = face_->width(text, encoding);
    }
    return cells_.emplace(std::make_pair(std::move(key), flags), std::move(c)).first->second;
}

int VerticalFace::advance(std::string_view s, TTextEncoding encoding, bool digitsAcross) {
    const std::lock_guard<std::mutex> guard(lock_);
    int total = 0;
    forEachUnit(s, encoding, digitsAcross, [&](const Unit& u) {
        total += unitAdvance(u, s, encoding);
        return true;
    });
    return total;
}

int VerticalFace::prefixAdvance(std::string_view text, std::size_t length, TRunMeasure& measure,
                                TTextEncoding encoding, bool digitsAcross) {
    length = std::min(length, text.size());
    // What measure carries is taken up only for the same start address and face, and for a prefix
    // that reaches at least as far as the settled part; in any other case the count begins again
    // from zero.
    if (measure.start != text.data() || measure.face != this || measure.settled > length) {
        measure.start = text.data();
        measure.face = this;
        measure.settled = 0;
        measure.settledWidth = 0;
    }
    // Only the digits that go on past the prefix are looked at beyond it.
    std::size_t end = length;
    while (digitsAcross && end < text.size()) {
        const Piece p = pieceAt(text, end, encoding);
        if (!p.digit)
            break;
        end += p.length;
    }
    const std::lock_guard<std::mutex> guard(lock_);
    const std::size_t from = measure.settled;
    int total = measure.settledWidth;
    const std::string_view window = text.substr(from, end - from);
    // In ab12c with digits across, a prefix of 3 widens the window to ab12, and 12 counts as one
    // whole em though the prefix cuts it. The settled place stays at b, where the next longer
    // prefix takes up the count.
    forEachUnit(window, encoding, digitsAcross, [&](const Unit& u) {
        const std::size_t at = from + u.at;
        if (at >= length)
            return false;
        // Everything before a character that is no digit is known for good: no run of digits
        // goes on past it.
        if (!(digitsAcross && u.digit)) {
            // A digit is not settled on, because a later call starting inside a run would group it
            // differently: from the third digit of 1234, 34 would look like a pair to set across.
            measure.settled = at;
            measure.settledWidth = total;
        }
        total += unitAdvance(u, window, encoding);
        return true;
    });
    return total;
}

TRect VerticalFace::inkBox(std::string_view s, TTextEncoding encoding, bool digitsAcross) {
    const std::lock_guard<std::mutex> guard(lock_);
    TRect box;
    bool inked = false;
    int y = 0;
    forEachUnit(s, encoding, digitsAcross, [&](const Unit& u) {
        const Cell& c = cell(s.substr(u.at, u.length), encoding, u.across, false);
        if (c.inked) {
            box =
                united(box, inked, TRect{c.ink.Left, c.ink.Top + y, c.ink.Right, c.ink.Bottom + y});
            inked = true;
        }
        y += c.advance;
        return true;
    });
    return box;
}

// Draws unit by unit, with outlines filled straight from the engine and bitmaps blitted from the
// cell. Outlines are fetched anew each time because a cell keeps only their origin.
void VerticalFace::draw(TPixelImage& image, int x, int y, std::string_view s,
                        TTextEncoding encoding, bool digitsAcross, TColor colour, bool antialias) {
    if (image.isNull() || s.empty())
        return;
    const std::uint32_t argb = argbOf(colour);
    const std::lock_guard<std::mutex> guard(lock_);
    int down = y;
    std::vector<GlyphEngine::PathElement> path;
    forEachUnit(s, encoding, digitsAcross, [&](const Unit& u) {
        const Cell& c = cell(s.substr(u.at, u.length), encoding, u.across, antialias);
        for (const Glyph& g : c.glyphs) {
            if (g.engine->outlineDrawing()) {
                path.clear();
                if (!g.turned) {
                    g.engine->outline(g.glyph, x + g.originX, down + g.originY, path);
                } else {
                    g.engine->outline(g.glyph, g.originX, g.originY, path);
                    // Turned a quarter clockwise in the column: (x, y) becomes (H - y, x).
                    for (GlyphEngine::PathElement& e : path) {
                        // std::tie binds references, so writing px and py moves the path's own
                        // points; px is saved first since the new py needs its old value. With a
                        // cell height of 20, x 100 and down 50, (3, 5) goes to (115, 53).
                        for (auto [px, py] :
                             {std::tie(e.x1, e.y1), std::tie(e.x2, e.y2), std::tie(e.x3, e.y3)}) {
                            const double across = px;
                            px = x + cellHeight_ - py;
                            py = down + across;
                        }
                    }
                }
                FillOutline(image, path, argb, antialias);
                continue;
            }
            // A glyph that drawable refused has no bitmap and is passed over; the cell's advance
            // still counts.
            if (g.bitmap)
                BlitGlyph(image, *g.bitmap, x + g.left, down + g.top, g.width, g.height, argb,
                          g.engine->gammaBlended());
        }
        down += c.advance;
        return true;
    });
}

namespace {

struct Faces {
    std::mutex lock;
    std::map<std::tuple<std::string, int, std::uint8_t>, std::shared_ptr<VerticalFace>> faces;
};

} // namespace

// The lock is held through lookup and construction, so threads asking for the same font at once
// share one face. Faces dropped from the cache live on as long as a caller holds them.
std::shared_ptr<VerticalFace> VerticalFaceFor(const TFont& f) {
    static Faces cache;
    const std::lock_guard<std::mutex> guard(cache.lock);
    auto key = std::make_tuple(f.Name.str(), f.Size, f.Style.Bits());
    // A face made before ForgetFaces stands on a face the fonts added since may change.
    if (auto it = cache.faces.find(key); it != cache.faces.end()) {
        if (it->second->sameFace(FaceFor(f)))
            return it->second;
        cache.faces.erase(it);
    }
    // This comes after a stale entry is erased, so replacing one in a full cache leaves the others
    // in place.
    if (cache.faces.size() >= MaxFaces)
        cache.faces.clear();
    auto face = std::make_shared<VerticalFace>(f);
    cache.faces.emplace(std::move(key), face);
    return face;
}
