/*
 * Scales the points of a loaded FreeType outline to pixels, then walks each contour and appends it
 * to the path as moves, lines and cubic curves. AppendOutlinePath collects points until they
 * complete a segment and hands it to PathBuilder, which drops empty segments and closes contours.
 * The scaling overwrites the points in the slot, so the glyph must be loaded again before a second
 * call.
 */
#include "GlyphOutline.h"

#include <cmath>

namespace {

using Element = GlyphEngine::PathElement;

struct Point {
    double x, y;
};
Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator*(double k, Point a) {
    return {k * a.x, k * a.y};
}
Point operator/(Point a, double d) {
    return {a.x / d, a.y / d};
}

bool nearlyZero(double d) {
    return std::fabs(d) <= 0.000000000001;
}
bool samePoint(Point a, Point b) {
    return nearlyZero(a.x - b.x) && nearlyZero(a.y - b.y);
}
// A relative test: 100 and 100.00000000005 pass, since 50 is at most 100, but 0 equals nothing
// except 0.
bool nearlyEqual(double a, double b) {
    return std::fabs(a - b) * 1000000000000. <= std::fmin(std::fabs(a), std::fabs(b));
}

Point endOf(const Element& e) {
    return e.kind == Element::CurveTo ? Point{e.x3, e.y3} : Point{e.x1, e.y1};
}

// Builds the path as a painter path would: a move replaces a move just before it, a line to
// the current point adds nothing, closing adds the line back to the contour's start.
class PathBuilder {
public:
    explicit PathBuilder(std::vector<Element>& path) : path_(path) {
        // From here on the path is never empty, so the other methods can read its last element;
        // moveTo overwrites this first move.
        if (path_.empty())
            path_.push_back({Element::MoveTo, 0, 0, 0, 0, 0, 0});
        for (std::size_t i = path_.size(); i-- > 0;)
            if (path_[i].kind == Element::MoveTo) {
                start_ = i;
                break;
            }
    }
    void moveTo(Point p) {
        if (path_.back().kind == Element::MoveTo) {
            path_.back().x1 = p.x;
            path_.back().y1 = p.y;
        } else {
            path_.push_back({Element::MoveTo, p.x, p.y, 0, 0, 0, 0});
        }
        start_ = path_.size() - 1;
    }
    void lineTo(Point p) {
        if (samePoint(p, endOf(path_.back())))
            return;
        path_.push_back({Element::LineTo, p.x, p.y, 0, 0, 0, 0});
    }
    void cubicTo(Point c1, Point c2, Point e) {
        if (samePoint(endOf(path_.back()), c1) && samePoint(c1, c2) && samePoint(c2, e))
            return;
        path_.push_back({Element::CurveTo, c1.x, c1.y, c2.x, c2.y, e.x, e.y});
    }
    void close() {
        const Point first{path_[start_].x1, path_[start_].y1};
        Element& last = path_.back();
        const Point end = endOf(last);
        if (first.x == end.x && first.y == end.y)
            return;
        // A rounding difference is absorbed by moving the last end exactly onto the start, instead
        // of adding a tiny line.
        if (nearlyEqual(first.x, end.x) && nearlyEqual(first.y, end.y)) {
            if (last.kind == Element::CurveTo) {
                last.x3 = first.x;
                last.y3 = first.y;
            } else {
                last.x1 = first.x;
                last.y1 = first.y;
            }
        } else {
            path_.push_back({Element::LineTo, first.x, first.y, 0, 0, 0, 0});
        }
    }

private:
    std::vector<Element>& path_;
    std::size_t start_ = 0;
};

} // namespace

void AppendOutlinePath(FT_Face face, FT_GlyphSlot slot, int pixels, double originX, double originY,
                       std::vector<Element>& path) {
    // From font units to 26.6 pixels, in FreeType's own fixed-point steps.
    const FT_Fixed size = static_cast<FT_Fixed>(pixels) * 64;
    // The loaded points already count 64ths, so the 16.16 factor is 1 << 10 and not 1 << 16. At 32
    // pixels and 2048 units per em it is 1024: a point at 1024 units, loaded as 65536, becomes
    // 1024, or 16 pixels.
    const FT_Fixed xScale = FT_MulDiv(size, 1 << 10, face->units_per_EM);
    const FT_Fixed yScale = FT_MulDiv(size, 1 << 10, face->units_per_EM);
    FT_Outline& o = slot->outline;
    for (int k = 0; k < o.n_points; ++k) {
        o.points[k].x = FT_MulFix(o.points[k].x, xScale);
        o.points[k].y = FT_MulFix(o.points[k].y, yScale);
    }

    PathBuilder b(path);
    const double factor = 1 / 64.;
    const Point origin{originX, originY};
    // FreeType's y grows upward, hence the minus.
    auto at = [&](int k) { return Point{o.points[k].x * factor, -o.points[k].y * factor}; };
    int i = 0;
    for (int j = 0; j < o.n_contours; ++j) {
        const int last = o.contours[j];
        Point start = at(i);
        if (!(o.tags[i] & 1)) {
            // A contour that begins off the curve begins where its last segment ends.
            if (!(o.tags[last] & 1))
                start = (at(last) + start) / 2.0;
            else
                start = at(last);
            // Steps back so that the loop reads this first point again, as a control point.
            --i;
        }
        start = start + origin;
        b.moveTo(start);
        Point c[4];
        // c[0] is the current point and n counts the points held, from which the tags below tell
        // when a segment is complete.
        c[0] = start;
        int n = 1;
        while (i < last) {
            ++i;
            c[n] = origin + at(i);
            ++n;
            switch (o.tags[i] & 3) {
            case 2: // cubic control point
                if (n < 4)
                    continue;
                // A third cubic control in a row: the curve ends midway between the last two, and
                // the third is read again for the next curve.
                c[3] = (c[3] + c[2]) / 2;
                --i;
                break;
            case 0: // quadratic control point
                if (n < 3)
                    continue;
                // Two quadratic controls in a row imply a curve point halfway: 2 and 4 give 3.
                // Each cubic control lies two thirds of the way from an end to the quadratic one:
                // ends 0 and 6 with control 3 give 2 and 4. c[1] is replaced last because the
                // other two need it.
                c[3] = (c[1] + c[2]) / 2;
                c[2] = (2 * c[1] + c[3]) / 3;
                c[1] = (2 * c[1] + c[0]) / 3;
                --i;
                break;
            default: // on the curve
                if (n == 2) {
                    b.lineTo(c[1]);
                    c[0] = c[1];
                    n = 1;
                    continue;
                }
                if (n == 3) {
                    c[3] = c[2];
                    c[2] = (2 * c[1] + c[3]) / 3;
                    c[1] = (2 * c[1] + c[0]) / 3;
                }
                break;
            }
            b.cubicTo(c[1], c[2], c[3]);
            c[0] = c[3];
            n = 1;
        }
        if (n == 1) {
            b.close();
        } else {
            // Controls left over after the last point curve back to the start, so no closing line
            // is needed.
            c[3] = start;
            if (n == 2) {
                c[2] = (2 * c[1] + c[3]) / 3;
                c[1] = (2 * c[1] + c[0]) / 3;
            }
            b.cubicTo(c[1], c[2], c[3]);
        }
        ++i;
    }
}
