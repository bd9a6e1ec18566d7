/*
 * Draws a path by cutting its curves into lines and handing closed polygons to one of the two
 * fillers. FillOutline first turns away paths that cannot touch the image; flattenPath then
 * collects points in pixels, with Bezier halving each curve until it is flat enough. The points
 * are rounded to the grid only after that, so rounding errors do not build up through the halving.
 */
#include "OutlineFill.h"

#include "GridOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Element = GlyphEngine::PathElement;

struct Point {
    double x, y;
};

bool nearlyZero(double d) {
    return std::fabs(d) <= 0.000000000001;
}
bool samePoint(Point a, Point b) {
    return nearlyZero(a.x - b.x) && nearlyZero(a.y - b.y);
}

// A box as left, top, width and height, the way the test for curves outside the image uses it.
struct Box {
    double x, y, w, h;
    // Points on the edges count as inside, while for intersects boxes that only touch do not meet;
    // a box without width or height fails both.
    bool contains(Point p) const {
        if (w == 0 || h == 0)
            return false;
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    bool intersects(const Box& o) const {
        if (w == 0 || o.w == 0 || x >= o.x + o.w || o.x >= x + w)
            return false;
        if (h == 0 || o.h == 0 || y >= o.y + o.h || o.y >= y + h)
            return false;
        return true;
    }
};

struct Bezier {
    double x1, y1, x2, y2, x3, y3, x4, y4;

    Box bounds() const {
        const double xmin = std::min({x1, x2, x3, x4}), xmax = std::max({x1, x2, x3, x4});
        const double ymin = std::min({y1, y2, y3, y4}), ymax = std::max({y1, y2, y3, y4});
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    // Halves the curve by repeated midpoints: 0, 2, 4, 6 becomes 0, 1, 2, 3 and 3, 4, 5, 6. The
    // halves share their joining point exactly, so no gap opens.
    void split(Bezier& first, Bezier& second) const {
        const double cx = (x2 + x3) * .5, cy = (y2 + y3) * .5;
        Bezier a, b;
        a.x1 = x1;
        a.y1 = y1;
        a.x2 = (x1 + x2) * .5;
        a.y2 = (y1 + y2) * .5;
        b.x3 = (x3 + x4) * .5;
        b.y3 = (y3 + y4) * .5;
        b.x4 = x4;
        b.y4 = y4;
        a.x3 = (a.x2 + cx) * .5;
        a.y3 = (a.y2 + cy) * .5;
        b.x2 = (b.x3 + cx) * .5;
        b.y2 = (b.y3 + cy) * .5;
        a.x4 = b.x1 = (a.x3 + b.x2) * .5;
        a.y4 = b.y1 = (a.y3 + b.y2) * .5;
        first = a;
        second = b;
    }
    // Appends the end points of lines that follow the curve to within threshold.
    void flatten(std::vector<Point>& out, double threshold) const {
        // Ten entries suffice: a split lowers the level by one as it raises top by one, so their
        // sum never exceeds 9. A curve gives at most 512 lines.
        Bezier stack[10];
        int levels[10];
        stack[0] = *this;
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Bezier& b = stack[top];
            const double dy = b.y4 - b.y1, dx = b.x4 - b.x1;
            double l = std::fabs(dx) + std::fabs(dy);
            double d;
            if (l > 1.) {
                // Sums both control points' distances from the chord, times its length; l is at
                // least that length and needs no square root. On a chord from (0, 0) to (10, 0),
                // controls 1 off give 20, above 0.25 * 10, and the curve is split; controls 0.1
                // off give 2 and pass.
                d = std::fabs(dx * (b.y1 - b.y2) - dy * (b.x1 - b.x2)) +
                    std::fabs(dx * (b.y1 - b.y3) - dy * (b.x1 - b.x3));
            } else {
                // On so short a chord the products above shrink towards nothing even for a wide
                // loop, so the controls' distances from the start are used.
                d = std::fabs(b.x1 - b.x2) + std::fabs(b.y1 - b.y2) + std::fabs(b.x1 - b.x3) +
                    std::fabs(b.y1 - b.y3);
                l = 1.;
            }
            if (d < threshold * l || levels[top] == 0) {
                out.push_back({b.x4, b.y4});
                --top;
            } else {
                // The second half stays where the curve was; the first is worked on next.
                Bezier first, second;
                // b refers to stack[top], so both halves are made before that entry is
                // overwritten.
                b.split(first, second);
                stack[top] = second;
                stack[top + 1] = first;
                levels[top + 1] = --levels[top];
                ++top;
            }
        }
    }
};

// Rounds to the 1/64 grid the scan converter works on.
long toGrid(double v) {
    // Halves round away from zero, as the cast cuts towards it: 32.5 gives 33 and -32.5 gives -33.
    const double f = v * 64;
    return f >= 0.0 ? static_cast<long>(f + 0.5) : static_cast<long>(f - 0.5);
}

// The path as closed polygons of 26.6 points: one contour per subpath.
GridOutline flattenPath(const std::vector<Element>& path, const Box& clip) {
    std::vector<Point> elems;
    std::size_t subpathStart = 0;
    auto closeSubpath = [&] {
        if (!elems.empty() && !samePoint(elems.back(), elems[subpathStart]))
            elems.push_back(elems[subpathStart]);
    };
    std::vector<std::size_t> moves;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Element& e = path[i];
        switch (e.kind) {
        case Element::MoveTo:
            // A move at the very end starts no contour; kept, it would become a polygon of one
            // point.
            if (i == path.size() - 1)
                continue;
            // Must come before subpathStart moves on, since it closes the previous subpath.
            closeSubpath();
            subpathStart = elems.size();
            moves.push_back(elems.size());
            elems.push_back({e.x1, e.y1});
            break;
        case Element::LineTo:
            elems.push_back({e.x1, e.y1});
            break;
        case Element::CurveTo: {
            if (elems.empty())
                break;
            const Point last = elems.back();
            const Bezier b{last.x, last.y, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
            // A curve that lies wholly outside the image is only a line for the winding.
            bool outside = false;
            // An end inside settles the question; otherwise the box of all four points is tested,
            // which holds the whole curve.
            if (!clip.contains({e.x3, e.y3}))
                outside = !b.bounds().intersects(clip);
            if (outside)
                elems.push_back({e.x3, e.y3});
            else
                b.flatten(elems, 0.25);
            break;
        }
        }
    }
    closeSubpath();

    GridOutline out;
    std::size_t nextMove = 0;
    for (std::size_t i = 0; i < elems.size(); ++i) {
        // A recorded move ends the contour before it: moves at 0 and 5 with 9 points give ends 4
        // and 8.
        if (nextMove < moves.size() && moves[nextMove] == i) {
            if (i != 0)
                out.contourEnds.push_back(static_cast<int>(out.points.size()) - 1);
            ++nextMove;
        }
        out.points.push_back({toGrid(elems[i].x), toGrid(elems[i].y)});
    }
    if (!out.points.empty())
        out.contourEnds.push_back(static_cast<int>(out.points.size()) - 1);
    return out;
}

} // namespace

void FillOutline(TPixelImage& image, const std::vector<Element>& path, std::uint32_t colour,
                 bool antialias) {
    if (image.isNull() || path.size() < 2)
        return;
    // Paths wholly outside the image are not drawn at all.
    double xmin = path[0].x1, xmax = xmin, ymin = path[0].y1, ymax = ymin;
    auto extend = [&](double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    };
    for (const Element& e : path) {
        extend(e.x1, e.y1);
        // Only curves use the other pairs; AppendOutlinePath leaves them 0 in moves and lines,
        // which would stretch the box to the origin.
        if (e.kind == Element::CurveTo) {
            extend(e.x2, e.y2);
            extend(e.x3, e.y3);
        }
    }
    const Box device{0, 0, static_cast<double>(image.width()), static_cast<double>(image.height())};
    const Box bounds{xmin, ymin, xmax - xmin, ymax - ymin};
    if (!(bounds.w > 0 && bounds.h > 0) || !bounds.intersects(device))
        return;
    const GridOutline o = flattenPath(path, device);
    if (antialias)
        FillCovered(image, o, colour);
    else
        FillAliased(image, o, colour);
}
