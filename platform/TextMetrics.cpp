#include "TextMetrics.h"

#include "FontResolver.h"
#include "ShiftJisCodec.h"
#include "Utf8.h"

#include <QChar>
#include <QList>
#include <QPointF>
#include <map>
#include <memory>
#include <tuple>

namespace {

bool measureCache = true;
int generation = 0;

// How far past a character not seen before measureAhead looks for more of them: about a line
// or two of text, so that a cold run costs one call and a long text does not.
constexpr std::size_t MeasureAheadBytes = 512;

// A slot whose character is queued for the batch being built; never seen outside measureAhead.
constexpr std::int32_t Queued = -2;

// Characters as the text's lead bytes split it, from byte from on (which must begin one): a
// lead byte and the byte after it, or one byte (a lead byte too, when it is the text's last
// byte). Keys: the byte, or lead * 256 + trail, which cannot collide since a lead byte is never
// a character of its own elsewhere. fn returns false to stop.
template <typename Fn>
void forEachCharacter(std::string_view s, std::size_t from, TTextEncoding encoding, Fn&& fn) {
    std::size_t i = from;
    if (encoding == teUtf8) {
        // A code point is its own key, offset past the Shift-JIS codes; a bad sequence is
        // drawn as U+FFFD and measured as one.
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

// Whether the font engine's advance of c in a string of its own is its glyph's advance as the
// font gives it: a character of a script that shapes without context, drawn by one glyph.
// Marks, format characters, separators other than spaces and the scripts whose letters take
// their form from their neighbours are measured alone instead.
bool measuresByGlyph(QChar c) {
    if (c.isSurrogate())
        return false;
    if (c.unicode() == u' ' || c.unicode() == 0x3000)
        return true;
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        break;
    default:
        return false;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

} // namespace

FontFace::FontFace(const TFont& f)
    : font_(ToQFont(f)), metrics_(font_), height_(metrics_.height()), ascent_(metrics_.ascent()) {}

std::int32_t& FontFace::slot(std::uint32_t key) {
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

void FontFace::measureAhead(std::string_view text, std::size_t from, TTextEncoding encoding) {
    if (!raw_)
        raw_ = std::make_unique<QRawFont>(QRawFont::fromFont(font_));
    const bool batch = raw_->isValid();

    QString batched;
    std::vector<std::int32_t*> batchedSlots;
    const std::size_t end = from + MeasureAheadBytes;
    forEachCharacter(text, from, encoding, [&](std::uint32_t key, std::size_t i, std::size_t n) {
        if (i >= end)
            return false;
        std::int32_t& a = slot(key);
        if (a != -1)
            return true;
        const QString c = DrawableText(text.substr(i, n), encoding);
        if (batch && c.size() == 1 && measuresByGlyph(c[0])) {
            batched += c[0];
            batchedSlots.push_back(&a);
            a = Queued;
        } else {
            a = metrics_.horizontalAdvance(c);
        }
        return true;
    });
    if (batchedSlots.empty())
        return;

    const QList<quint32> glyphs = raw_->glyphIndexesForString(batched);
    const QList<QPointF> advances = raw_->advancesForGlyphIndexes(glyphs);
    const bool complete =
        glyphs.size() == batched.size() && advances.size() == static_cast<qsizetype>(glyphs.size());
    for (qsizetype k = 0; k < batched.size(); ++k) {
        // A character the font has no glyph for is drawn from a fallback font: measured alone,
        // the font engine finds it there.
        if (complete && glyphs[k] != 0)
            *batchedSlots[static_cast<std::size_t>(k)] = qRound(advances[k].x());
        else
            *batchedSlots[static_cast<std::size_t>(k)] =
                metrics_.horizontalAdvance(QString(batched[k]));
    }
}

int FontFace::width(std::string_view s, TTextEncoding encoding) {
    TRunMeasure run;
    return prefixWidth(s, s.size(), run, encoding);
}

int FontFace::prefixWidth(std::string_view text, std::size_t length, TRunMeasure& run,
                          TTextEncoding encoding) {
    if (length > text.size())
        length = text.size();
    if (!measureCache)
        return length == 0
                   ? 0
                   : metrics_.horizontalAdvance(DrawableText(text.substr(0, length), encoding));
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
    forEachCharacter(
        prefix, run.settled, encoding, [&](std::uint32_t key, std::size_t i, std::size_t n) {
            std::int32_t* a = &slot(key);
            if (*a < 0) {
                measureAhead(text, i, encoding);
                // The prefix's last character may split otherwise in the longer
                // text (a lead byte cut off from its trail): then it is measured
                // alone.
                if (*a < 0)
                    *a = metrics_.horizontalAdvance(DrawableText(prefix.substr(i, n), encoding));
            }
            if (i + n < length) {
                run.settled = i + n;
                run.settledWidth += *a;
            } else {
                last = *a;
            }
            return true;
        });
    return run.settledWidth + last;
}

QRect FontFace::inkBox(std::string_view s, TTextEncoding encoding) {
    QRect box;
    int x = 0;
    bool fromContext = false;
    forEachCharacter(s, 0, encoding, [&](std::uint32_t key, std::size_t i, std::size_t n) {
        const std::size_t pageIndex = key >> 8;
        if (pageIndex >= inks_.size())
            inks_.resize(pageIndex + 1);
        auto& page = inks_[pageIndex];
        if (!page)
            page = std::make_unique<std::array<Ink, 256>>();
        Ink& ink = (*page)[key & 0xFF];
        const std::string_view character = s.substr(i, n);
        if (ink.state == Ink::Unknown) {
            const QString c = DrawableText(character, encoding);
            const bool alone = c.size() == 1 && measuresByGlyph(c[0]);
            ink.state = alone ? Ink::Known : Ink::FromContext;
            if (alone)
                ink.box = metrics_.boundingRect(c);
        }
        if (ink.state == Ink::FromContext) {
            fromContext = true;
            return false;
        }
        box = box.united(ink.box.translated(x, 0));
        x += width(character, encoding);
        return true;
    });
    return fromContext ? metrics_.boundingRect(DrawableText(s, encoding)) : box;
}

FontFace& FaceFor(const TFont& f) {
    using Key = std::tuple<std::string, int, std::uint8_t>;
    struct Entry {
        std::unique_ptr<FontFace> face;
        std::uint64_t lastUse = 0;
    };
    // Runaway size tags can ask for any number of sizes; past a few dozen faces the one used
    // longest ago makes room.
    static std::map<Key, Entry> faces;
    static std::uint64_t clock = 0;
    Key key{f.Name.str(), f.Size, f.Style.Bits()};
    auto it = faces.find(key);
    if (it == faces.end()) {
        if (faces.size() >= 64) {
            auto oldest = faces.begin();
            for (auto e = faces.begin(); e != faces.end(); ++e)
                if (e->second.lastUse < oldest->second.lastUse)
                    oldest = e;
            faces.erase(oldest);
            ++generation;
        }
        it = faces.emplace(std::move(key), Entry{std::make_unique<FontFace>(f), 0}).first;
    }
    it->second.lastUse = ++clock;
    return *it->second.face;
}

int FaceGeneration() {
    return generation;
}

QString DrawableText(std::string_view s, TTextEncoding encoding) {
    QString text;
    text.resize(static_cast<qsizetype>(s.size()));
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const std::size_t n = encoding == teUtf8 ? DecodeUtf8(s, out) : DecodeShiftJis(s, out);
    text.resize(static_cast<qsizetype>(n));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    return text;
}

void SetTextMeasureCache(bool enabled) {
    measureCache = enabled;
}
