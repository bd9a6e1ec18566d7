#pragma once
// The outline tag, written "<O...>": 'O', then an optional width and an optional colour, each
// left out for the host's. The width is a run of digits, with a '-' before it for a negative
// one; the colour is in the forms of the colour tags, "cl..." or "0x..." (the '0' of a "0x"
// begins the colour, so "<O40x00FF0000>" is width 4 in that colour).
//
// Widths are 0 to 4 pixels, in the tags as in the host's setting: a wider one is drawn 4 wide
// and a negative one draws no outline.
#include "platform/AnsiString.h"

#include <cstdint>

constexpr std::int32_t MaxOutlineWidth = 4;

// width held to 0 to MaxOutlineWidth.
std::int32_t HeldOutlineWidth(long long width);

struct TOutlineTag {
    bool hasWidth = false;
    // As written; a run of more digits than matter is held at a value far above any width.
    long long width = 0;
    AnsiString colour; // empty when the tag leaves the colour out
};

// Reads a tag's inside (what lies between '<' and '>'). Returns false when it is no outline
// tag: it does not begin with 'O', or what follows is not a width and a colour.
bool ReadOutlineTag(const AnsiString& inside, TOutlineTag& tag);
