#include "ShiftJisCheck.h"

#include "platform/SysUtils.h"

#include <cstdint>
#include <cstdio>

bool DecodeUtf8At(std::string_view bytes, std::size_t& at, char32_t& codePoint) {
    if (at >= bytes.size())
        return false;
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b < 0x80) {
        codePoint = b;
        ++at;
        return true;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07u;
    } else {
        return false; // a continuation byte out of place, C0/C1, or F5 and above
    }
    if (bytes.size() - at <= extra)
        return false;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(bytes[at + k]);
        if ((c & 0xC0u) != 0x80u)
            return false;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Each length has a least code point; anything below it is an overlong form.
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    codePoint = cp;
    at += extra + 1;
    return true;
}

namespace {

// Whether the platform's conversion gives the characters of the basic plane a Shift-JIS form,
// each asked once: unknown (0), held (1), not held (-1). Shift-JIS has no character beyond the
// basic plane.
class HeldCharacters {
public:
    bool held(char32_t cp, std::string_view utf8) {
        if (cp < 0x80)
            return true;
        if (cp > 0xFFFF)
            return false;
        std::int8_t& known = known_[cp];
        if (known == 0)
            known = Utf8ToAnsi(utf8).str() != "?" ? 1 : -1;
        return known > 0;
    }

private:
    std::vector<std::int8_t> known_ = std::vector<std::int8_t>(0x10000, 0);
};

} // namespace

std::vector<UnheldCharacter> FindUnheldCharacters(std::string_view utf8) {
    std::vector<UnheldCharacter> unheld;
    HeldCharacters held;
    int line = 1;
    int column = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t start = at;
        char32_t cp = 0;
        ++column;
        if (!DecodeUtf8At(utf8, at, cp)) {
            unheld.push_back({line, column, 0xFFFD});
            ++at;
            continue;
        }
        if (cp == '\n') {
            ++line;
            column = 0;
        } else if (!held.held(cp, utf8.substr(start, at - start))) {
            unheld.push_back({line, column, cp});
        }
    }
    return unheld;
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}
