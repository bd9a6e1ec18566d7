// The scroll of vertical text: the scroll effect turned a quarter clockwise. Columns stand from
// the box's right edge leftward, so a scroll moves the text right on both planes, the column
// that scrolls out leaves at the right edge and the incoming one is drawn at the left; the
// image is composed anew from the snapshot over the columns that changed.
#include "engine/MsgView3.h"

#include "engine/VerticalLayout.h"
#include "platform/Gdi.h"

#include <algorithm>

void TMessageOut::scrollSideways(TDrawTarget& target) {
    const std::int64_t depth = PageDepth(*this);
    const std::int64_t length = LineLength(*this);
    // How far the far side of the incoming column would lie left of the box's left edge.
    const int lineHeight = *lineHeight_;
    const std::int64_t shift = std::int64_t{FLineTop} + *prevLineHeight_ + lineHeight - depth;
    FLineTop = static_cast<std::int32_t>(depth - lineHeight);

    // Outlines reach up to four pixels past the box: the columns just left of it move too, the
    // rows above and below move with their columns, and what lies right of the box is cut with
    // the column that scrolls out.
    const int spill = FOutline ? 4 : 0;
    const auto toInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const std::int64_t planeWidth = FColorPlane->Width();
    const std::int64_t planeHeight = FColorPlane->Height();
    // Column c of the box takes column c - shift.
    const std::int64_t left =
        std::max({std::int64_t{FLeft} - spill + shift, shift, std::int64_t{0}});
    const std::int64_t right = std::min(std::int64_t{FLeft} + depth, planeWidth);
    const int top = toInt(std::int64_t{FTop} - spill);
    const int height = toInt(length + 2 * spill);
    const auto move = [&](HDC plane) {
        if (right > left)
            BitBlt(plane, static_cast<int>(left), top, static_cast<int>(right - left), height,
                   plane, toInt(left - shift), top, SRCCOPY);
    };
    // The strip where the incoming column will be drawn, down the whole plane; with outlines,
    // from the outline's reach left of the box to where the moved columns begin, and the reach
    // right of the box.
    std::int64_t stripLeft = FLeft;
    std::int64_t stripRight = std::int64_t{FLeft} + lineHeight;
    if (spill > 0) {
        stripLeft = std::int64_t{FLeft} - spill;
        stripRight = std::clamp(left, stripLeft, std::int64_t{FLeft} + depth);
    }
    const auto clear = [&](HDC plane, std::uint32_t fill, bool transparent) {
        const auto fillColumns = [&](std::int64_t from, std::int64_t to) {
            const int x = toInt(from);
            const int w = toInt(to - from);
            if (transparent)
                FillTransparent(plane, x, 0, w, FColorPlane->Height());
            else
                PatBlt(plane, x, 0, w, FColorPlane->Height(), fill);
        };
        fillColumns(stripLeft, stripRight);
        if (spill > 0)
            fillColumns(std::int64_t{FLeft} + depth, std::int64_t{FLeft} + depth + spill);
    };

    // The columns of the box and the outline's reach beside it, the whole height of the planes
    // (a cursor erased from the snapshot may have taken pixels from any row of them).
    const std::int64_t changedLeft =
        std::max<std::int64_t>(0, std::min(std::int64_t{FLeft} - spill, stripLeft));
    const std::int64_t changedRight = std::min(planeWidth, std::int64_t{FLeft} + depth + spill);
    const int from = static_cast<int>(changedLeft);
    const int to = static_cast<int>(std::max(changedRight, changedLeft));
    composeScrolled(target, move, clear, TRect{from, 0, to, static_cast<int>(planeHeight)},
                    TRect{from, 0, to, target.Height()});
}
