#pragma once
// How a message lies in a text box, asked without playing it: its pages and lines, where they
// stand, how tall the text is and what does not fit. The answer is the one the player then
// plays with the same message, options and box: the lines, pages and characters of its text
// events (Options::textEvents), at the same places.
#include "player/Export.h"
#include "player/Player.h"

#include <string>
#include <string_view>
#include <vector>

namespace msgview {

struct LayoutLine {
    // Its characters, counted as Event::index counts them: [firstCharacter, endCharacter).
    long long firstCharacter = 0;
    long long endCharacter = 0;
    // Its characters' bytes in the message: [firstByte, endByte), tags inside included. An empty
    // line's range is empty, at the first byte after the line before it and its '#'.
    long long firstByte = 0;
    long long endByte = 0;
    // Across the text box, as high as the line: the LineBegun event's rectangle. With
    // Options::vertical the line is a column: down the box, as wide as height.
    Rect where;
    int height = 0;
    // The right edge of its last character lies past the box (vertical: its bottom edge).
    bool tooWide = false;
    LineEnd end = LineEnd::End;
};

struct LayoutPage {
    std::vector<LayoutLine> lines;
    // The sum of its lines' heights; more than the box's height when one line alone is taller.
    // Vertical, the sum of its columns' widths, against the box's width.
    int height = 0;
};

struct TextLayout {
    // In the scroll effects one page, its lines where each is drawn once it has scrolled in.
    std::vector<LayoutPage> pages;
    // Every line's height summed: the height of a box that holds the whole text on one page.
    int totalHeight = 0;
    // In Effect::None the text that does not fit the box is dropped: the byte where the dropped
    // text begins; -1 when nothing is dropped.
    long long droppedByte = -1;
    // One page, nothing dropped, no line too wide and no page too tall for the box.
    bool fits = false;
};

// Lays message out for options in box, as Player::start would on a target that holds box,
// and plays nothing the host sees: the answer is measured on a picture of the query's own.
// Returns false, with the reason in error (UTF-8), where start would fail for the same message,
// options and box (a target aside), and when memory runs out before the answer is whole; layout
// is then empty.
MSGVIEW_PLAYER_API bool layOut(std::string_view message, const Options& options, const Rect& box,
                               TextLayout& layout, std::string* error = nullptr);

} // namespace msgview
