// The punctuation that pauses, in both encodings, and where a cluster of it ends.
#include "engine/PunctuationPauses.h"

#include <algorithm>
#include <string_view>

namespace {

enum Role { prNone, prMark, prCloser };

struct Member {
    std::string_view shiftJis;
    std::string_view utf8;
    Role role;
    bool longPause;
};

// The marks, then the closing brackets and quotes that a pause waits for.
constexpr Member Members[] = {
    {"\x81\x41", "\xE3\x80\x81", prMark, false}, // 、
    {"\x81\x43", "\xEF\xBC\x8C", prMark, false}, // ，
    {"\xA4", "\xEF\xBD\xA4", prMark, false},     // ､
    {",", ",", prMark, false},
    {"\x81\x42", "\xE3\x80\x82", prMark, true}, // 。
    {"\x81\x44", "\xEF\xBC\x8E", prMark, true}, // ．
    {"\xA1", "\xEF\xBD\xA1", prMark, true},     // ｡
    {"\x81\x49", "\xEF\xBC\x81", prMark, true}, // ！
    {"\x81\x48", "\xEF\xBC\x9F", prMark, true}, // ？
    {"\x81\x63", "\xE2\x80\xA6", prMark, true}, // …
    {".", ".", prMark, true},
    {"!", "!", prMark, true},
    {"?", "?", prMark, true},
    {"\x81\x76", "\xE3\x80\x8D", prCloser, false}, // 」
    {"\x81\x78", "\xE3\x80\x8F", prCloser, false}, // 』
    {"\x81\x6A", "\xEF\xBC\x89", prCloser, false}, // ）
    {"\x81\x7A", "\xE3\x80\x91", prCloser, false}, // 】
    {"\x81\x6C", "\xE3\x80\x95", prCloser, false}, // 〕
    {"\x81\x72", "\xE3\x80\x89", prCloser, false}, // 〉
    {"\x81\x74", "\xE3\x80\x8B", prCloser, false}, // 》
    {"\x81\x66", "\xE2\x80\x99", prCloser, false}, // ’
    {"\x81\x68", "\xE2\x80\x9D", prCloser, false}, // ”
    {"\xA3", "\xEF\xBD\xA3", prCloser, false},     // ｣
    {")", ")", prCloser, false},
    {"'", "'", prCloser, false},
    {"\"", "\"", prCloser, false},
};

// Compares the whole character, length bytes from the 1-based pos, so a double-byte character
// cannot match by one of its bytes. Null when the table lacks it.
const Member* memberAt(const AnsiString& text, int pos, int length, TTextEncoding encoding) {
    const std::string_view c =
        text.view().substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(length));
    for (const Member& m : Members) {
        if ((encoding == teUtf8 ? m.utf8 : m.shiftJis) == c)
            return &m;
    }
    return nullptr;
}

template <class S> void raise(S& strength, S to) {
    strength = std::max(strength, to);
}

bool isAsciiAlnum(char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

} // namespace

// Expects the characters in text order, because what a cluster owes is carried in the object from
// one call to the next.
std::int32_t TPunctuationPauses::after(const AnsiString& text, int pos, int length) {
    const int last = pos + length - 1;
    if (pending_ != psNone) {
        // Still among the closers the pause waits for. In Shift-JIS "。」" the mark ends at byte 2
        // and sets pendingEnd_ to 4; the closer, ending at 4, returns the pause.
        if (last < pendingEnd_)
            return 0;
        const Strength due = pending_;
        // Cleared before the comparison, so a character that ends past pendingEnd_ drops the old
        // pause and is judged for itself below.
        pending_ = psNone;
        if (last == pendingEnd_)
            return millis(due);
    }
    const Member* mark = memberAt(text, pos, length, encoding_);
    if (!mark || mark->role != prMark)
        return 0;
    const Strength own = mark->longPause ? psLong : psShort;
    const bool ascii = length == 1;

    // The rest of the cluster: closers up to the next mark or the first other character.
    int end = last;
    int next = pos + length;
    while (next <= text.Length()) {
        const int n = CharLengthAt(text, next, encoding_);
        const Member* m = memberAt(text, next, n, encoding_);
        if (!m)
            break;
        // In "!?" the "!" returns 0 and leaves its strength here; the "?" then pauses once, for
        // the stronger of the two.
        if (m->role == prMark) {
            // A later mark of the cluster pauses for this one too.
            raise(ascii ? carriedAscii_ : carriedWide_, own);
            return 0;
        }
        end = next + n - 1;
        next += n;
    }

    Strength wide = carriedWide_;
    Strength narrow = carriedAscii_;
    // The cluster ends with this mark, so the carried strengths are cleared even if no pause comes
    // of them; otherwise they would leak into the next cluster.
    carriedWide_ = carriedAscii_ = psNone;
    raise(ascii ? narrow : wide, own);
    // One-byte marks count for nothing when an ASCII letter or digit follows the cluster: the "."
    // of "3.14" leaves due at psNone, while a wider mark still pauses. next is at the start of a
    // character, so no trailing byte is tested here.
    const Strength due = isAsciiAlnum(text[next]) ? wide : std::max(wide, narrow);
    if (due == psNone)
        return 0;
    if (end == last)
        return millis(due);
    // Closers follow, so the pause is held until the last of them has been passed in.
    pendingEnd_ = end;
    pending_ = due;
    return 0;
}
