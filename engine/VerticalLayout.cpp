/*
 * Measures the engine's box along and across the lines for either writing direction, and widens a
 * digit's token to its whole run of digits.
 */
#include "engine/VerticalLayout.h"

#include <algorithm>
#include <climits>

namespace {

// Subtracts in 64 bits so that extreme edges cannot overflow; an inverted box, such as 10 to 5,
// gives 0.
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

// End is the position just past the token. For "2024年" in ASCII digits, a token from 1 to 2 grows
// to End 5.
TMessageToken WithDigitRun(const AnsiString& text, TMessageToken token, TTextEncoding encoding) {
    if (token.Kind != TMessageToken::tkCharacter || !isDigitAt(text, token.Start, encoding))
        return token;
    // Ends at the text's end too, since isDigitAt is false there. ASCII and full-width digits may
    // mix in one run.
    while (isDigitAt(text, token.End, encoding))
        token.End += CharLengthAt(text, token.End, encoding);
    return token;
}
