#include "FontCoverage.h"

#include "FontResolver.h"
#include "TextMetrics.h"

#include <QFontMetrics>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace {

// The glyphs of one face, asked of Qt once per character. The size plays no part: a face has
// the same characters at every size.
struct Coverage {
    explicit Coverage(const TFont& f) : metrics(ToQFont(f)) {}
    QFontMetrics metrics;
    std::unordered_map<char32_t, bool> known;

    bool has(char32_t c) {
        const auto it = known.find(c);
        if (it != known.end())
            return it->second;
        const bool found = metrics.inFontUcs4(c);
        known.emplace(c, found);
        return found;
    }
};

Coverage& coverageOf(const TFont& f) {
    using Key = std::tuple<std::string, std::uint8_t>;
    static std::map<Key, std::unique_ptr<Coverage>> faces;
    Key key{f.Name.str(), f.Style.Bits()};
    auto it = faces.find(key);
    if (it == faces.end())
        it = faces.emplace(std::move(key), std::make_unique<Coverage>(f)).first;
    return *it->second;
}

constexpr char32_t Replacement = 0xFFFD;

} // namespace

TCharacterShow CharacterShow(const TFont& font, std::string_view character,
                             TTextEncoding encoding) {
    // Printable ASCII is the same character in both encodings, and most of any message.
    if (character.size() == 1 && character[0] >= 0x20 && character[0] < 0x7F)
        return coverageOf(font).has(static_cast<char32_t>(character[0])) ? csShown : csNoGlyph;
    const QList<uint> drawn = DrawableText(character, encoding).toUcs4();
    if (drawn.isEmpty())
        return csNoCharacter;
    const char32_t c = drawn.front();
    // The replacement mark stands for what is no character, unless the text holds the mark
    // itself.
    if (c == Replacement && !(encoding == teUtf8 && character == "\xEF\xBF\xBD"))
        return csNoCharacter;
    return coverageOf(font).has(c) ? csShown : csNoGlyph;
}
