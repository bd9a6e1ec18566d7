/*
 * Decodes UTF-8 one character at a time with a single strict decoder. The UTF-16 conversion and
 * the replacement of bad sequences both walk a string by the length that decoder returns, which is
 * at least 1 inside the text, so they agree on where each character starts and their loops end.
 */
#include "Utf8.h"

namespace {

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) {
    return b >= lo && b <= hi;
}

} // namespace

Utf8Char DecodeUtf8At(std::string_view s, std::size_t index) {
    if (index >= s.size())
        return {0xFFFD, 0, false};
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + index;
    const std::size_t left = s.size() - index;
    const unsigned char b = p[0];
    if (b < 0x80)
        return {b, 1, true};

    // The allowed range of the second byte narrows for the leads that could otherwise encode
    // an overlong form, a surrogate or a code point beyond U+10FFFF.
    std::size_t need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (inRange(b, 0xC2, 0xDF)) {
        need = 1;
        cp = b & 0x1F;
    } else if (inRange(b, 0xE0, 0xEF)) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (inRange(b, 0xF0, 0xF4)) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return {0xFFFD, 1, false};
    }

    // E3 81 82 starts with cp 3, which becomes 0xC1 after the second byte and 0x3042 after the
    // third. The narrowed range holds for k = 1 only, so it is reset to 80..BF after that.
    for (std::size_t k = 1; k <= need; ++k) {
        // k counts the bytes accepted so far, so E3 81 41 gives a bad sequence of length 2, and
        // the 41 is decoded next on its own.
        if (k >= left || !inRange(p[k], lo, hi))
            return {0xFFFD, k, false};
        cp = (cp << 6) | (p[k] & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return {cp, need + 1, true};
}

std::size_t DecodeUtf8(std::string_view s, char16_t* out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8At(s, i);
        if (c.codePoint > 0xFFFF) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            const char32_t v = c.codePoint - 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out[n++] = static_cast<char16_t>(c.codePoint);
        }
        i += c.length;
    }
    return n;
}

std::string ValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8At(s, i);
        if (c.valid)
            out.append(s.substr(i, c.length));
        else
            out.append("\xEF\xBF\xBD");
        i += c.length;
    }
    return out;
}
