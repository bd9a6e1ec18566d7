#include "TextMetrics.h"

#include "FontResolver.h"
#include "ShiftJisCodec.h"
#include "Utf8.h"

#include <map>
#include <memory>
#include <tuple>

namespace {

bool measureCache = true;
int generation = 0;

// Characters as the text's lead bytes split it: a lead byte and the byte after it, or one byte
// (a lead byte too, when it is the text's last byte). Keys: the byte, or lead * 256 + trail,
// which cannot collide since a lead byte is never a character of its own elsewhere.
template <typename Fn> void forEachCharacter(std::string_view s, TTextEncoding encoding, Fn&& fn) {
    std::size_t i = 0;
    if (encoding == teUtf8) {
        // A code point is its own key, offset past the Shift-JIS codes; a bad sequence is
        // drawn as U+FFFD and measured as one.
        while (i < s.size()) {
            const Utf8Char c = DecodeUtf8At(s, i);
            fn(0x10000u + static_cast<std::uint32_t>(c.codePoint), s.substr(i, c.length));
            i += c.length;
        }
        return;
    }
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (IsLeadByte(b) && i + 1 < s.size()) {
            fn((b << 8) | static_cast<unsigned char>(s[i + 1]), s.substr(i, 2));
            i += 2;
        } else {
            fn(static_cast<std::uint32_t>(b), s.substr(i, 1));
            i += 1;
        }
    }
}

} // namespace

FontFace::FontFace(const TFont& f) : font_(ToQFont(f)), metrics_(font_) {}

int FontFace::advance(std::uint32_t key, std::string_view character, TTextEncoding encoding) {
    const std::size_t pageIndex = key >> 8;
    if (pageIndex >= advances_.size())
        advances_.resize(pageIndex + 1);
    auto& page = advances_[pageIndex];
    if (!page) {
        page = std::make_unique<std::array<std::int32_t, 256>>();
        page->fill(-1);
    }
    std::int32_t& a = (*page)[key & 0xFF];
    if (a < 0)
        a = metrics_.horizontalAdvance(DrawableText(character, encoding));
    return a;
}

int FontFace::width(std::string_view s, TTextEncoding encoding) {
    if (!measureCache)
        return s.empty() ? 0 : metrics_.horizontalAdvance(DrawableText(s, encoding));
    int sum = 0;
    forEachCharacter(s, encoding, [&](std::uint32_t key, std::string_view c) {
        sum += advance(key, c, encoding);
    });
    return sum;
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
