#pragma once
// Where the layout's places land on the page. The layout lays text into lines across the box
// and pages down it; with FVertical the same lines are columns: a line's length runs down the
// box from its top, and its lines stand from the box's right edge leftward, as the horizontal
// page turned a quarter clockwise would stand, with each character upright or turned by the
// canvas (see platform/VerticalText.h). Playback, the player's text events and the checker
// all place through here, so what is asked is what is drawn.
#include "engine/MessageTokens.h"
#include "engine/MsgView3.h"
#include "platform/Rect.h"

#include <algorithm>
#include <cstdint>

// How long a line may be and how deep a page is: the box's width and height, or, vertical,
// its height and width. An empty or inverted box is 0.
int LineLength(const TMessageOut& engine);
int PageDepth(const TMessageOut& engine);

// With digits set across (FVertical and FDigitsAcross), a run of digits (ASCII or full-width)
// is laid as one character, so that no line breaks inside it and the canvas sees it whole
// wherever it is measured or drawn: two or three of them it sets across in one em, more it
// sets one by one. Gives token, a character, reaching to the run's end when it begins one.
TMessageToken WithDigitRun(const AnsiString& text, TMessageToken token, TTextEncoding encoding);

// In 64 bits, held to the int range: the host may put the box anywhere, and a place that cannot
// be drawn at is simply off the picture.
inline int HeldOnPage(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2));
}

// The page rectangle of a stretch of a line along pixels from the line's start and across
// pixels down from the page's first line (FLineTop plus any offset within the line), length
// long and thickness thick: a cell's place is its top-left corner. In place: every character
// typed asks it.
inline TRect PlaceOnPage(const TMessageOut& engine, long long along, long long across, int length,
                         int thickness) {
    if (!engine.FVertical) {
        const int x = HeldOnPage(engine.FLeft + along);
        const int y = HeldOnPage(engine.FTop + across);
        return TRect{x, y, x + length, y + thickness};
    }
    const int right = HeldOnPage(engine.FRight - across);
    const int top = HeldOnPage(engine.FTop + along);
    return TRect{right - thickness, top, right, top + length};
}
