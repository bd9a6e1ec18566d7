#include "engine/VerticalLayout.h"

#include "engine/TypesetClasses.h"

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

bool isDigitAt(const AnsiString& text, int pos, TTextEncoding encoding) {
    if (pos > text.Length())
        return false;
    const char32_t c = CodePointAt(text, pos, CharLengthAt(text, pos, encoding), encoding);
    return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19);
}

} // namespace

TMessageToken WithDigitRun(const AnsiString& text, TMessageToken token, TTextEncoding encoding) {
    if (token.Kind != TMessageToken::tkCharacter || !isDigitAt(text, token.Start, encoding))
        return token;
    while (isDigitAt(text, token.End, encoding))
        token.End += CharLengthAt(text, token.End, encoding);
    return token;
}
