// The space between two neighbouring characters for the spacing options.
#include "engine/CharacterSpacing.h"

#include <algorithm>

bool IsMiddleDot(char32_t c) {
    return c == U'・' || c == U'：' || c == U'；';
}

bool HasBlankBehind(TTypesetClass c) {
    return c == tcClosing || c == tcComma || c == tcFullStop;
}

int SpaceAtLineStart(const TSpacedChar& c) {
    return c.cls == tcMiddleDot ? c.pad / 2 : 0;
}

int PunctuationBlank(int advance, int em) {
    // The clamp covers both extremes: with an em of 24, a full-width glyph of 24 has a blank of
    // 12, one of 10 has 0 rather than -2, and one of 40 still has only 12.
    return std::clamp(advance - em / 2, 0, em / 2);
}

int SpaceBetween(const TSpacedChar& a, const TSpacedChar& b, int em, bool punctuation, bool latin) {
    int space = 0;
    if (punctuation) {
        if (HasBlankBehind(a.cls) &&
            (b.cls == tcOpening || HasBlankBehind(b.cls) || b.cls == tcMiddleDot))
            space -= a.blank;
        else if ((a.cls == tcOpening || a.cls == tcMiddleDot) && b.cls == tcOpening)
            space -= b.blank;
        // These two apply on top of any blank taken above. An odd pad is split without loss: of 5,
        // 2 go before the dot and 3 behind.
        if (a.cls == tcMiddleDot)
            space += a.pad - a.pad / 2;
        if (b.cls == tcMiddleDot)
            space += b.pad / 2;
    }
    if (latin &&
        ((a.cls == tcJapanese && b.cls == tcLatin) || (a.cls == tcLatin && b.cls == tcJapanese)))
        space += em / 4;
    return space;
}
