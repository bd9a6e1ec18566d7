#include "TextEncoding.h"

#include "ShiftJisCodec.h"
#include "Utf8.h"

#include <array>
#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The Shift-JIS pairs of a lead and a trail byte that name a character. The code page leaves
// gaps between its rows, so they are learnt from the conversion itself, a lead byte's row as a
// text first holds it (some ten microseconds each, where all of them would take half a
// millisecond of the first frame), on each thread as its converters are.
class ShiftJisPairs {
public:
    bool names(unsigned char lead, unsigned char trail) {
        if (!learnt_[lead])
            learnRow(lead);
        return (rows_[lead][trail >> 6] >> (trail & 63) & 1) != 0;
    }

private:
    // Every pair of lead converted in one go: each is one character, the U+FFFD of a pair that
    // names none included, so the n-th character converted is the n-th pair's.
    void learnRow(unsigned char lead) {
        std::string pairs;
        std::array<unsigned char, 256> trails{};
        std::size_t count = 0;
        for (unsigned t = 0; t <= 0xFF; ++t)
            if (isTrailByte(static_cast<unsigned char>(t))) {
                pairs += static_cast<char>(lead);
                pairs += static_cast<char>(t);
                trails[count++] = static_cast<unsigned char>(t);
            }
        const std::string utf8 = ShiftJisToUtf8(pairs);
        std::array<std::uint64_t, 4> row{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < utf8.size(); ++n) {
            const Utf8Char c = DecodeUtf8At(utf8, i);
            if (n < count && c.valid && c.codePoint != Replacement)
                row[trails[n] >> 6] |= std::uint64_t{1} << (trails[n] & 63);
            i += c.length;
        }
        // Characters and pairs out of step: none of the row is trusted.
        if (n == count)
            rows_[lead] = row;
        learnt_[lead] = true;
    }

    std::array<std::array<std::uint64_t, 4>, 256> rows_{};
    std::array<bool, 256> learnt_{};
};

ShiftJisPairs& threadsPairs() {
    thread_local ShiftJisPairs pairs;
    return pairs;
}

// In place in both its callers: EachConvertsCleanly reads a piece a typed character.
[[gnu::always_inline]] inline bool shiftJisConvertsCleanly(std::string_view bytes,
                                                           ShiftJisPairs& pairs) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char b = p[i];
        // ASCII and the half-width katakana: a character each.
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            ++i;
        } else if (i + 1 < size && IsLeadByte(b) && pairs.names(b, p[i + 1])) {
            i += 2;
        } else {
            // A lead byte at the end waits for its trail: converted alone it is a U+FFFD.
            return false;
        }
    }
    return true;
}

bool utf8ConvertsCleanly(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = DecodeUtf8At(bytes, i);
        if (!c.valid || c.codePoint == Replacement)
            return false;
        i += c.length;
    }
    return true;
}

} // namespace

int CharLengthAt(const AnsiString& s, int pos, TTextEncoding encoding) {
    if (pos < 1 || pos > s.Length())
        return 1;
    if (encoding == teUtf8)
        return static_cast<int>(DecodeUtf8At(s.view(), static_cast<std::size_t>(pos - 1)).length);
    return ByteType(s, pos) == mbLeadByte ? 2 : 1;
}

std::string TextToUtf8(std::string_view bytes, TTextEncoding encoding) {
    return encoding == teUtf8 ? ValidUtf8(bytes) : ShiftJisToUtf8(bytes);
}

bool ConvertsCleanly(std::string_view bytes, TTextEncoding encoding) {
    return encoding == teUtf8 ? utf8ConvertsCleanly(bytes)
                              : shiftJisConvertsCleanly(bytes, threadsPairs());
}

bool EachConvertsCleanly(std::string_view bytes, std::span<const std::uint32_t> ends,
                         TTextEncoding encoding) {
    ShiftJisPairs* pairs = encoding == teUtf8 ? nullptr : &threadsPairs();
    std::size_t from = 0;
    for (const std::uint32_t end : ends) {
        if (end < from || end > bytes.size())
            return false;
        // Each piece read as ConvertsCleanly reads it on its own.
        const std::string_view piece = bytes.substr(from, end - from);
        if (!(pairs ? shiftJisConvertsCleanly(piece, *pairs) : utf8ConvertsCleanly(piece)))
            return false;
        from = end;
    }
    return from == bytes.size();
}
