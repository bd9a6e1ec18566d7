#include "FontCoverage.h"

#include "FontResolver.h"
#include "FontSet.h"
#include "ScriptRuns.h"
#include "TextMetrics.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace {

// The characters the fonts of one face can draw, asked once per character. The size plays no
// part: a face has the same characters at every size.
struct Coverage {
    explicit Coverage(const TFont& f) : fonts(FontSetFor(RequestFor(f, false), script::Common)) {}
    std::shared_ptr<FontSet> fonts;
    std::unordered_map<char32_t, bool> known;

    bool has(char32_t c) {
        const auto it = known.find(c);
        if (it != known.end())
            return it->second;
        const bool found = fonts->glyphFor(c).second != 0;
        known.emplace(c, found);
        return found;
    }
};

constexpr char32_t Replacement = 0xFFFD;

bool covered(const TFont& f, char32_t c) {
    using Key = std::tuple<std::string, std::uint8_t>;
    static std::mutex lock;
    static std::map<Key, std::unique_ptr<Coverage>> faces;
    const std::lock_guard<std::mutex> guard(lock);
    Key key{f.Name.str(), f.Style.Bits()};
    auto it = faces.find(key);
    if (it == faces.end())
        it = faces.emplace(std::move(key), std::make_unique<Coverage>(f)).first;
    return it->second->has(c);
}

} // namespace

TCharacterShow CharacterShow(const TFont& font, std::string_view character,
                             TTextEncoding encoding) {
    // Printable ASCII is the same character in both encodings, and most of any message.
    if (character.size() == 1 && character[0] >= 0x20 && character[0] < 0x7F)
        return covered(font, static_cast<char32_t>(character[0])) ? csShown : csNoGlyph;
    const std::u16string drawn = DrawableText(character, encoding);
    if (drawn.empty())
        return csNoCharacter;
    const char32_t c = CodePointAt(drawn, 0, nullptr);
    // The replacement mark stands for what is no character, unless the text holds the mark
    // itself.
    if (c == Replacement && !(encoding == teUtf8 && character == "\xEF\xBF\xBD"))
        return csNoCharacter;
    return covered(font, c) ? csShown : csNoGlyph;
}
