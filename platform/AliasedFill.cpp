/*
 * Fills an outline without antialiasing: a pixel is painted when its centre falls inside under the
 * nonzero winding rule. FillAliased feeds each contour's edges to mergeLine, which stores them as
 * lines over pixel rows, held within the image's bounds. Then end sweeps the rows from the top and
 * hands out horizontal spans. Every edge has to be merged before end, which advances the stored
 * lines as it goes.
 */
#include "GridOutline.h"

#include "GlyphBlit.h"

#include <algorithm>

namespace {

// Scan conversion in 16.16 fixed point, sampling every pixel at its centre.
class ScanConverter {
public:
    // right is the last column, but its edge lies one past it, so that a span ending there still
    // covers that column.
    ScanConverter(int top, int bottom, int left, int right)
        : top_(top), bottom_(bottom), leftFP_(std::int64_t{left} << 16),
          rightFP_(std::int64_t{right + 1} << 16) {}

    void mergeLine(GridPoint a, GridPoint b) {
        int winding = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            winding = -1;
        }
        // Coordinates are in 1/64 pixel. The line takes the rows whose centre lies below a.y and
        // not below b.y, so two edges meeting on a centre don't both count that row: from 32 to 96
        // only row 1 is taken. A horizontal edge gets no rows and returns before the slope's
        // division.
        int iTop = std::max(top_, static_cast<int>((a.y + 32) >> 6));
        int iBottom = std::min(bottom_, static_cast<int>((b.y - 32) >> 6));
        if (iTop > iBottom)
            return;
        // The added half pixel makes x >> 16 the first column whose centre is right of the edge: x
        // = 31 gives column 0, x = 32 gives column 1.
        const std::int64_t aFP = 0x8000 + (std::int64_t{a.x} << 10);
        if (b.x == a.x) {
            lines_.push_back({std::clamp(aFP, leftFP_, rightFP_), 0, iTop, iBottom, winding});
            return;
        }
        const double slope = static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
        const auto slopeFP = static_cast<std::int64_t>(slope * 65536.);
        // Moves x from the edge's start to the centre of row iTop, which also covers any rows cut
        // off above top_.
        std::int64_t xFP =
            aFP +
            ((slopeFP * ((std::int64_t{iTop} << 16) + 0x8000 - (std::int64_t{a.y} << 10))) >> 16);
        // A clip that returns false may still have shortened the line and moved xFP, so the right
        // edge is tested on what the left one leaves.
        if (clip(xFP, iTop, iBottom, slopeFP, leftFP_, winding))
            return;
        if (clip(xFP, iTop, iBottom, slopeFP, rightFP_, winding))
            return;
        lines_.push_back({xFP, slopeFP, iTop, iBottom, winding});
    }

    template <typename Span> void end(Span&& span) {
        if (lines_.empty())
            return;
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const Line& a, const Line& b) { return a.top < b.top; });
        // These point into lines_, which must not grow during the sweep.
        std::vector<Line*> active;
        std::size_t next = 0;
        for (int y = lines_.front().top; y <= bottom_; ++y) {
            for (; next < lines_.size() && lines_[next].top == y; ++next)
                active.push_back(&lines_[next]);
            // Lines can cross between rows, so the order by x is restored on each row; an
            // insertion sort does little work when the order has hardly changed.
            for (std::size_t i = 1; i < active.size(); ++i) {
                Line* l = active[i];
                std::size_t j = i;
                for (; j > 0 && l->x < active[j - 1]->x; --j)
                    active[j] = active[j - 1];
                active[j] = l;
            }
            int x = 0, winding = 0;
            for (std::size_t i = 0; i < active.size();) {
                Line* node = active[i];
                const int current = static_cast<int>(node->x >> 16);
                // An opposite contour brings the winding back to 0 and leaves a hole. Two lines in
                // the same column give no span, so a part that covers no pixel centre disappears.
                if (winding != 0 && current > x)
                    span(x, current - x, y);
                x = current;
                winding += node->winding;
                // A line's last row is inclusive, so it is removed only after its winding has
                // counted here; i then already indexes the next line.
                if (node->bottom == y) {
                    active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    node->x += node->delta;
                    ++i;
                }
            }
            if (active.empty() && next == lines_.size())
                break;
        }
    }

private:
    struct Line {
        std::int64_t x, delta;
        int top, bottom;
        int winding;
    };

    // Lines past the left or right edge are replaced by vertical lines along it, which keep
    // the winding of the pixels inside right. True when nothing of the line is left.
    bool clip(std::int64_t& xFP, int& iTop, int& iBottom, std::int64_t slopeFP, std::int64_t edgeFP,
              int winding) {
        // The XORs with right mirror each test, so one body serves both edges.
        const bool right = edgeFP == rightFP_;
        if (xFP == edgeFP) {
            if ((slopeFP > 0) ^ right)
                return false;
            lines_.push_back({edgeFP, 0, iTop, iBottom, winding});
            return true;
        }
        const std::int64_t lastFP = xFP + slopeFP * (iBottom - iTop);
        if (lastFP == edgeFP) {
            if ((slopeFP < 0) ^ right)
                return false;
            lines_.push_back({edgeFP, 0, iTop, iBottom, winding});
            return true;
        }
        if ((lastFP < edgeFP) ^ (xFP < edgeFP)) {
            // Rows, in 16.16, until the line meets the edge. A slope truncated to 0 never gets
            // here, because lastFP would equal xFP.
            const auto deltaY =
                static_cast<std::int64_t>((edgeFP - xFP) / (slopeFP * (1. / 65536.)));
            // The line starts outside: the edge stands in for it down to iMiddle, and the caller
            // keeps the rest from the next row on.
            if ((xFP < edgeFP) ^ right) {
                const int iHeight = static_cast<int>((deltaY + 1) >> 16);
                const int iMiddle = iTop + iHeight;
                lines_.push_back({edgeFP, 0, iTop, iMiddle, winding});
                if (iMiddle != iBottom) {
                    xFP += slopeFP * (iHeight + 1);
                    iTop = iMiddle + 1;
                } else {
                    return true;
                }
            } else {
                // The line starts inside: the caller keeps it down to iMiddle, and the edge takes
                // over below.
                const int iHeight = static_cast<int>(deltaY >> 16);
                const int iMiddle = iTop + iHeight;
                if (iMiddle != iBottom) {
                    lines_.push_back({edgeFP, 0, iMiddle + 1, iBottom, winding});
                    iBottom = iMiddle;
                }
            }
            return false;
        }
        if ((xFP < edgeFP) ^ right) {
            lines_.push_back({edgeFP, 0, iTop, iBottom, winding});
            return true;
        }
        return false;
    }

    int top_, bottom_;
    std::int64_t leftFP_, rightFP_;
    std::vector<Line> lines_;
};

} // namespace

void FillAliased(TPixelImage& image, const GridOutline& o, std::uint32_t colour) {
    if (o.points.size() < 3 || o.contourEnds.empty())
        return;
    long minY = o.points[0].y, maxY = o.points[0].y;
    for (const GridPoint& p : o.points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int top = std::max(0, static_cast<int>((minY + 32) >> 6));
    const int bottom = std::min(image.height() - 1, static_cast<int>((maxY - 32) >> 6));
    if (top > bottom)
        return;
    ScanConverter sc(top, bottom, 0, image.width() - 1);
    int first = 0;
    // Each entry is the index of a contour's last point. No edge is added from there back to the
    // first, so a contour must repeat its starting point for its windings to cancel out.
    for (const int last : o.contourEnds) {
        for (int j = first; j < last; ++j)
            sc.mergeLine(o.points[static_cast<std::size_t>(j)],
                         o.points[static_cast<std::size_t>(j + 1)]);
        first = last + 1;
    }
    sc.end([&](int x, int len, int y) { FillRect(image, {x, y, x + len, y + 1}, colour); });
}
