#pragma once
// The space the layout adds or takes away between two neighbouring characters of a line, for
// the options of punctuation spacing and Japanese–Latin spacing.
//
// Punctuation spacing, after JLReq's pairs of classes: a full-width opening bracket carries half
// an em of blank on its left, a closing bracket, comma or full stop half an em on its right
// (what of a glyph's advance lies beyond half an em is taken as that blank, so a font whose
// brackets are already narrow loses nothing). Between neighbours:
// - closing, comma or full stop, then opening, closing, comma or full stop: the first one's blank
//   goes (「」「」 and 、「 take one and a half ems, 。」 one and a half with the bracket's own
//   blank behind it);
// - opening, then opening: the second one's blank goes (「「).
// Nowhere else: a line's first opening bracket keeps its blank and sits half an em in, a line's
// last closing bracket or stop keeps its blank too.
//
// Japanese–Latin spacing: a quarter em between a kana or kanji and a Latin letter or digit, on
// either side. Both may apply between one pair only in principle; their classes never overlap.
#include "engine/TypesetClasses.h"

// A character as the spacing rules see it: its class and the blank its glyph carries.
struct TSpacedChar {
    TTypesetClass cls = tcOther;
    int blank = 0; // pixels of the advance that are punctuation blank; 0 but for punctuation
};

// The blank of a punctuation glyph advance pixels wide in a font whose em is em pixels: the
// part of the advance beyond half an em, at most half an em.
int PunctuationBlank(int advance, int em);

// Pixels to add between a and b (negative to take away) for the options that are on.
int SpaceBetween(const TSpacedChar& a, const TSpacedChar& b, int em, bool punctuation, bool latin);
