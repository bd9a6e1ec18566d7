#pragma once
// Emphasis dots (kenten): a dot beside each character of a base, written "<E強調>".
//
// The base is laid out as a block that is never split across lines, its characters as any
// text, and beside each of them stands a black circle in the ruby font (half the size), centred
// on the character: above it across, on its right in vertical text. A line with emphasis is as
// high as the base and a dot together, as one with ruby is.
#include "engine/Ruby.h"
#include "platform/AnsiString.h"
#include "platform/Canvas.h"
#include "platform/TextEncoding.h"

#include <vector>

// Where an emphasis tag's base lies in the message: 1-based position and bytes.
struct TEmphasisSpan {
    int baseStart = 0;
    int baseLength = 0;
};

// Whether a tag's inside is an emphasis: 'E' and a base of one byte or more.
bool IsEmphasisTag(const AnsiString& inside);

// The emphasis of the tag that opens with the '<' at position open and closes at close; false,
// with span untouched, when that tag is none.
bool FindEmphasis(const AnsiString& text, int open, int close, TEmphasisSpan& span);

// The dot, in encoding.
AnsiString EmphasisDot(TTextEncoding encoding);

// The block's width (the base's) and height (the base's cell and a dot's), in the canvas's font.
struct TEmphasisBlock {
    int width = 0;
    int height = 0;
};
TEmphasisBlock MeasureEmphasis(TCanvas& canvas, const AnsiString& text, const TEmphasisSpan& span,
                               TTextEncoding encoding);

// The nodes that show an emphasis whose block's left edge is x: the base as one NODE_TEXT, or in
// the character effects one NODE_TEXT a character behind a NODE_CHARWAIT of charWait each; and a
// NODE_EMPHASIS for each character (X its left edge, Start and Length its bytes), each behind
// its character in the character effects, together behind the base otherwise.
std::vector<TNodeFields> EmphasisNodes(TCanvas& canvas, const AnsiString& text,
                                       const TEmphasisSpan& span, int x, bool perChar, int charWait,
                                       TTextEncoding encoding);
