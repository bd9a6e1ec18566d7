#include "OutlineFill.h"

#include "FreeTypeFace.h"
#include "GlyphBlit.h"

#include FT_OUTLINE_H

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
                d = std::fabs(dx * (b.y1 - b.y2) - dy * (b.x1 - b.x2)) +
                    std::fabs(dx * (b.y1 - b.y3) - dy * (b.x1 - b.x3));
            } else {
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
                b.split(first, second);
                stack[top] = second;
                stack[top + 1] = first;
                levels[top + 1] = --levels[top];
                ++top;
            }
        }
    }
};

// The path as closed polygons of 26.6 points: one contour per subpath.
struct Outline {
    std::vector<FT_Vector> points;
    std::vector<int> contourEnds; // index of each contour's last point
};

// Rounds to the 1/64 grid the scan converter works on.
long toGrid(double v) {
    const double f = v * 64;
    return f >= 0.0 ? static_cast<long>(f + 0.5) : static_cast<long>(f - 0.5);
}

Outline flattenPath(const std::vector<Element>& path, const Box& clip) {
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
            if (i == path.size() - 1)
                continue;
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

    Outline out;
    std::size_t nextMove = 0;
    for (std::size_t i = 0; i < elems.size(); ++i) {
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

// Scan conversion in 16.16 fixed point, sampling every pixel at its centre.
class ScanConverter {
public:
    ScanConverter(int top, int bottom, int left, int right)
        : top_(top), bottom_(bottom), leftFP_(std::int64_t{left} << 16),
          rightFP_(std::int64_t{right + 1} << 16) {}

    void mergeLine(FT_Vector a, FT_Vector b) {
        int winding = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            winding = -1;
        }
        int iTop = std::max(top_, static_cast<int>((a.y + 32) >> 6));
        int iBottom = std::min(bottom_, static_cast<int>((b.y - 32) >> 6));
        if (iTop > iBottom)
            return;
        const std::int64_t aFP = 0x8000 + (std::int64_t{a.x} << 10);
        if (b.x == a.x) {
            lines_.push_back({std::clamp(aFP, leftFP_, rightFP_), 0, iTop, iBottom, winding});
            return;
        }
        const double slope = static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
        const auto slopeFP = static_cast<std::int64_t>(slope * 65536.);
        std::int64_t xFP =
            aFP +
            ((slopeFP * ((std::int64_t{iTop} << 16) + 0x8000 - (std::int64_t{a.y} << 10))) >> 16);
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
        std::vector<Line*> active;
        std::size_t next = 0;
        for (int y = lines_.front().top; y <= bottom_; ++y) {
            for (; next < lines_.size() && lines_[next].top == y; ++next)
                active.push_back(&lines_[next]);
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
                if (winding != 0 && current > x)
                    span(x, current - x, y);
                x = current;
                winding += node->winding;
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
            const auto deltaY =
                static_cast<std::int64_t>((edgeFP - xFP) / (slopeFP * (1. / 65536.)));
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

void fillAliased(TPixelImage& image, const Outline& o, std::uint32_t colour) {
    if (o.points.size() < 3 || o.contourEnds.empty())
        return;
    long minY = o.points[0].y, maxY = o.points[0].y;
    for (const FT_Vector& p : o.points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int top = std::max(0, static_cast<int>((minY + 32) >> 6));
    const int bottom = std::min(image.height() - 1, static_cast<int>((maxY - 32) >> 6));
    if (top > bottom)
        return;
    ScanConverter sc(top, bottom, 0, image.width() - 1);
    int first = 0;
    for (const int last : o.contourEnds) {
        for (int j = first; j < last; ++j)
            sc.mergeLine(o.points[static_cast<std::size_t>(j)],
                         o.points[static_cast<std::size_t>(j + 1)]);
        first = last + 1;
    }
    sc.end([&](int x, int len, int y) { FillRect(image, {x, y, x + len, y + 1}, colour); });
}

struct SpanTarget {
    TPixelImage* image;
    std::uint32_t colour;
};

void graySpans(int y, int count, const FT_Span* spans, void* user) {
    auto* t = static_cast<SpanTarget*>(user);
    if (y < 0 || y >= t->image->height())
        return;
    std::uint32_t* row = t->image->scanLine(y);
    for (int i = 0; i < count; ++i) {
        const FT_Span& s = spans[i];
        const std::uint32_t c = s.coverage == 255 ? t->colour : ByteMul(t->colour, s.coverage);
        const int x0 = std::max(0, static_cast<int>(s.x));
        const int x1 = std::min(t->image->width(), static_cast<int>(s.x) + s.len);
        for (int x = x0; x < x1; ++x) {
            if (c >= 0xFF000000u)
                row[x] = c;
            else if (c != 0)
                row[x] = c + ByteMul(row[x], 255 - (c >> 24));
        }
    }
}

void fillSmooth(TPixelImage& image, const Outline& o, std::uint32_t colour) {
    if (o.points.size() < 3 || o.points.size() > 32767 || o.contourEnds.size() > 32767)
        return;
    std::vector<FT_Vector> points = o.points;
    std::vector<char> tags(points.size(), FT_CURVE_TAG_ON);
    std::vector<short> ends(o.contourEnds.begin(), o.contourEnds.end());
    FT_Outline outline{};
    outline.n_points = static_cast<short>(points.size());
    outline.n_contours = static_cast<short>(ends.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    outline.flags = FT_OUTLINE_NONE;
    // FreeType's rasteriser rounds the coverage of contours that run one way a step below that
    // of contours that run the other; filled areas are made to run the way it rounds exactly.
    if (FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_FILL_LEFT)
        FT_Outline_Reverse(&outline);
    SpanTarget target{&image, colour};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = graySpans;
    params.user = &target;
    params.clip_box = {0, 0, image.width(), image.height()};
    const std::lock_guard<std::mutex> guard(LibraryLock());
    FT_Outline_Render(FreeTypeLibrary(), &outline, &params);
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
        if (e.kind == Element::CurveTo) {
            extend(e.x2, e.y2);
            extend(e.x3, e.y3);
        }
    }
    const Box device{0, 0, static_cast<double>(image.width()), static_cast<double>(image.height())};
    const Box bounds{xmin, ymin, xmax - xmin, ymax - ymin};
    if (!(bounds.w > 0 && bounds.h > 0) || !bounds.intersects(device))
        return;
    const Outline o = flattenPath(path, device);
    if (antialias)
        fillSmooth(image, o, colour);
    else
        fillAliased(image, o, colour);
}
