// The character classes of the typesetting options.
#include "engine/TypesetClasses.h"

#include "platform/ShiftJisCodec.h"
#include "platform/Utf8.h"

#include <array>
#include <string_view>

namespace {

// Gives U+FFFD unless the bytes decode to exactly one UTF-16 unit, so two single-byte characters
// passed together are refused. The size test comes first and keeps longer input away from the
// four-unit buffer.
char32_t decodeOne(std::string_view bytes) {
    char16_t units[4] = {};
    if (bytes.size() > 2 || DecodeShiftJis(bytes, units) != 1)
        return U'\uFFFD';
    return units[0];
}

// Every character of one or two bytes that a Shift-JIS lead byte can begin, decoded once for
// the process: the layout asks for a class at every character, and the converter is slow.
constexpr int LeadCount = 256 - 0x80;
// Trail bytes start at 0x40, which leaves 192 slots for each lead. The pair 0x82 0x4F lands at 2 *
// 192 + 15 = 399.
constexpr int TrailCount = 256 - 0x40;
struct ShiftJisTable {
    std::array<char32_t, 256> single{};
    std::array<char32_t, LeadCount * TrailCount> pair{};
};

// Built on the first call, which pays for all the conversions; the static's initialisation is
// thread-safe. UTF-8 text and plain ASCII never get here.
const ShiftJisTable& shiftJisTable() {
    static const ShiftJisTable table = [] {
        ShiftJisTable t;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t.single[static_cast<std::size_t>(b)] = decodeOne(std::string_view(&c, 1));
        }
        for (int lead = 0x80; lead < 256; ++lead) {
            for (int trail = 0x40; trail < 256; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                t.pair[static_cast<std::size_t>((lead - 0x80) * TrailCount + trail - 0x40)] =
                    decodeOne(std::string_view(bytes, 2));
            }
        }
        return t;
    }();
    return table;
}

} // namespace

char32_t CodePointAt(const AnsiString& text, int pos, int length, TTextEncoding encoding) {
    // Also guarantees that bytes[0] exists below. In a text of 5 bytes, pos 5 with length 1 passes
    // (4 + 1 = 5), while length 2 is refused.
    if (pos < 1 || length < 1 || pos - 1 + length > text.Length())
        return U'\uFFFD';
    const std::string_view bytes =
        text.view().substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(length));
    if (encoding == teUtf8)
        return DecodeUtf8At(bytes, 0).codePoint;
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1)
        return first < 0x80 ? first : shiftJisTable().single[first];
    const auto second = static_cast<unsigned char>(bytes[1]);
    // These bounds must match the table's, or the index leaves the array. Other input, such as a
    // trail below 0x40 or three bytes, goes to decodeOne.
    if (bytes.size() == 2 && first >= 0x80 && second >= 0x40)
        return shiftJisTable()
            .pair[static_cast<std::size_t>((first - 0x80) * TrailCount + second - 0x40)];
    return decodeOne(bytes);
}

// The first range takes in U+30FB, so the middle dot ・ is tcJapanese here, while ： and ； end as
// tcOther.
TTypesetClass TypesetClassOf(char32_t c) {
    // Kana and the common kanji first: most of a Japanese text, and none of the marks below.
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF))
        return tcJapanese;
    switch (c) {
    case U'「':
    case U'『':
    case U'（':
    case U'【':
    case U'〔':
    case U'〈':
    case U'《':
    case U'〘':
    case U'〖':
    case U'｛':
    case U'［':
    case U'“':
    case U'‘':
        return tcOpening;
    case U'」':
    case U'』':
    case U'）':
    case U'】':
    case U'〕':
    case U'〉':
    case U'》':
    case U'〙':
    case U'〗':
    case U'｝':
    case U'］':
    case U'”':
    // Also the typographic apostrophe: the one in a Latin word such as don’t is tcClosing as well.
    case U'’':
        return tcClosing;
    case U'、':
    case U'，':
        return tcComma;
    case U'。':
    case U'．':
        return tcFullStop;
    case U' ':
        return tcSpace;
    // These three are U+3005 to U+3007, just below the kana range, so no range test would catch
    // them.
    case U'々':
    case U'〆':
    case U'〇':
        return tcJapanese;
    default:
        break;
    }
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return tcLatin;
    // Latin-1 and Latin Extended letters, without × and ÷.
    if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)
        return tcLatin;
    if ((c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F))
        return tcJapanese;
    // Full-width letters and digits, the ideographic space U+3000 and kanji beyond U+FFFF end
    // here.
    return tcOther;
}
