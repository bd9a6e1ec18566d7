#include "engine/VerticalLayout.h"

#include <algorithm>
#include <climits>

namespace {

// In 64 bits, held to the int range: the host may put the box anywhere, and a place that
// cannot be drawn at is simply off the picture.
int held(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2));
}

int extent(std::int32_t from, std::int32_t to) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0, INT32_MAX));
}

} // namespace

int LineLength(const TMessageOut& engine) {
    return engine.FVertical ? extent(engine.FTop, engine.FBottom)
                            : extent(engine.FLeft, engine.FRight);
}

int PageDepth(const TMessageOut& engine) {
    return engine.FVertical ? extent(engine.FLeft, engine.FRight)
                            : extent(engine.FTop, engine.FBottom);
}

TRect PlaceOnPage(const TMessageOut& engine, long long along, long long across, int length,
                  int thickness) {
    if (!engine.FVertical) {
        const int x = held(engine.FLeft + along);
        const int y = held(engine.FTop + across);
        return TRect{x, y, x + length, y + thickness};
    }
    const int right = held(engine.FRight - across);
    const int top = held(engine.FTop + along);
    return TRect{right - thickness, top, right, top + length};
}

namespace {

// Read from the bytes: ASCII digits, and the full-width ones, which are 0x824F to 0x8258 in
// Shift-JIS and EF BC 90 to EF BC 99 in UTF-8.
bool isDigitAt(const AnsiString& text, int pos, TTextEncoding encoding) {
    if (pos > text.Length())
        return false;
    const auto byte = [&](int at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char b = byte(pos);
    if (b >= '0' && b <= '9')
        return true;
    if (encoding == teUtf8)
        return b == 0xEF && pos + 2 <= text.Length() && byte(pos + 1) == 0xBC &&
               byte(pos + 2) >= 0x90 && byte(pos + 2) <= 0x99;
    return b == 0x82 && CharLengthAt(text, pos, encoding) == 2 && byte(pos + 1) >= 0x4F &&
           byte(pos + 1) <= 0x58;
}

} // namespace

TMessageToken WithDigitRun(const AnsiString& text, TMessageToken token, TTextEncoding encoding) {
    if (token.Kind != TMessageToken::tkCharacter || !isDigitAt(text, token.Start, encoding))
        return token;
    while (isDigitAt(text, token.End, encoding))
        token.End += CharLengthAt(text, token.End, encoding);
    return token;
}
