// The space between two neighbouring characters for the spacing options.
#include "engine/CharacterSpacing.h"

#include <algorithm>

namespace {

bool blankOnTheRight(TTypesetClass c) {
    return c == tcClosing || c == tcComma || c == tcFullStop;
}

} // namespace

int PunctuationBlank(int advance, int em) {
    return std::clamp(advance - em / 2, 0, em / 2);
}

int SpaceBetween(const TSpacedChar& a, const TSpacedChar& b, int em, bool punctuation, bool latin) {
    int space = 0;
    if (punctuation) {
        if (blankOnTheRight(a.cls) && (b.cls == tcOpening || blankOnTheRight(b.cls)))
            space -= a.blank;
        else if (a.cls == tcOpening && b.cls == tcOpening)
            space -= b.blank;
    }
    if (latin &&
        ((a.cls == tcJapanese && b.cls == tcLatin) || (a.cls == tcLatin && b.cls == tcJapanese)))
        space += em / 4;
    return space;
}
