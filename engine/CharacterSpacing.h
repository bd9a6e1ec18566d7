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
// - middle dot (・：；), then opening: the opening one's blank goes (・「 takes the dot's
//   quarter em alone), as does a closing one's before a middle dot (」・).
// A middle dot stands in a frame of one em: half an em for the dot and a quarter on each side,
// which its glyph holds when it is full width and the layout adds when it is narrower. A line's
// first opening bracket keeps its blank and sits half an em in; a line's last closing bracket,
// comma or full stop keeps its blank behind it but may stand with that blank past the box's
// edge, and a justified line brings the glyph itself to the edge.
//
// Japanese–Latin spacing: a quarter em between a kana or kanji and a Latin letter or digit, on
// either side. Both may apply between one pair only in principle; their classes never overlap.
#include "engine/TypesetClasses.h"

// A middle dot of JLReq's class cl-05: ・：；. Only punctuation spacing sets these apart.
bool IsMiddleDot(char32_t c);

// A character as the spacing rules see it: its class and the blank its glyph carries.
struct TSpacedChar {
    TTypesetClass cls = tcOther;
    int blank = 0; // pixels of the advance that are punctuation blank; 0 but for punctuation
    int pad = 0;   // a middle dot: the pixels its advance lacks of an em, half on each side
    char32_t code = 0;
};

// A closing bracket, comma or full stop: its blank lies behind its glyph.
bool HasBlankBehind(TTypesetClass c);

// Pixels before c where it begins a line: a middle dot's half of its pad.
int SpaceAtLineStart(const TSpacedChar& c);

// The blank of a punctuation glyph advance pixels wide in a font whose em is em pixels: the
// part of the advance beyond half an em, at most half an em.
int PunctuationBlank(int advance, int em);

// Pixels to add between a and b (negative to take away) for the options that are on.
int SpaceBetween(const TSpacedChar& a, const TSpacedChar& b, int em, bool punctuation, bool latin);
