#include "GridOutline.h"

#include "GlyphBlit.h"

#include <algorithm>

// Coverage is found per pixel cell, the way the classic cell-accumulating anti-aliasing scan
// converter finds it: each line adds to the cells it crosses the height it spans ("cover") and
// twice the area to its left within the cell ("area"), both on a grid of 1/256 pixel, with the
// integer divisions rounding down. A sweep along each row turns the running sum of cover and the
// cell's own area into a coverage of 0..255. The smooth glyphs of big text come out of exactly
// this arithmetic, so it is kept step for step, including coverage taken as the magnitude of a
// value shifted right (contours running one way get a step more than those running the other).

namespace {

constexpr int kShift = 8;
constexpr long kOne = 1L << kShift;

long whole(long v) {
    return v >> kShift;
}
long part(long v) {
    return v & (kOne - 1);
}

// Quotient rounded down and the remainder that goes with it (never negative).
void divide(long dividend, long divisor, long& quotient, long& remainder) {
    quotient = dividend / divisor;
    remainder = dividend % divisor;
    if (remainder < 0) {
        --quotient;
        remainder += divisor;
    }
}

class CellRaster {
public:
    // The pixels [left, right) x [top, bottom) are the ones that are wanted.
    CellRaster(long left, long top, long right, long bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom), columns_(right - left),
          rows_(static_cast<std::size_t>(bottom - top)) {}

    void moveTo(GridPoint p) {
        if (valid_)
            keep();
        x_ = p.x * (kOne / 64);
        y_ = p.y * (kOne / 64);
        // The first cell of a contour is taken without keeping what came before it.
        long ex = std::clamp(whole(x_), left_ - 1, right_);
        area_ = 0;
        cover_ = 0;
        cx_ = ex - left_;
        cy_ = whole(y_) - top_;
        valid_ = true;
        moveCell(ex, whole(y_));
    }

    void lineTo(GridPoint p) { line(p.x * (kOne / 64), p.y * (kOne / 64)); }

    void finish() {
        if (valid_)
            keep();
    }

    // Calls span(x, y, length, coverage) for every run of covered pixels, row by row.
    template <typename Span> void sweep(Span&& span) {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const long y = static_cast<long>(r) + top_;
            long cover = 0, x = 0;
            auto emit = [&](long cx, long area, long length) {
                int coverage = static_cast<int>(area >> (kShift * 2 + 1 - 8));
                if (coverage < 0)
                    coverage = -coverage;
                if (coverage >= 256)
                    coverage = 255;
                if (coverage != 0)
                    span(cx + left_, y, length, coverage);
            };
            for (const Cell& c : rows_[r]) {
                if (c.x > x && cover != 0)
                    emit(x, cover * (kOne * 2), c.x - x);
                cover += c.cover;
                const long area = cover * (kOne * 2) - c.area;
                if (area != 0 && c.x >= 0)
                    emit(c.x, area, 1);
                x = c.x + 1;
            }
            if (columns_ > x && cover != 0)
                emit(x, cover * (kOne * 2), columns_ - x);
        }
    }

private:
    struct Cell {
        long x;
        long cover;
        long area;
    };

    // Adds the current cell's sums to the table; cells left of the image share column -1,
    // whose cover still counts for the pixels to its right.
    void keep() {
        if ((area_ | cover_) == 0)
            return;
        std::vector<Cell>& row = rows_[static_cast<std::size_t>(cy_)];
        const long x = std::min(cx_, columns_);
        auto at = std::lower_bound(row.begin(), row.end(), x,
                                   [](const Cell& c, long v) { return c.x < v; });
        if (at == row.end() || at->x != x)
            at = row.insert(at, Cell{x, 0, 0});
        at->cover += cover_;
        at->area += area_;
    }

    void moveCell(long ex, long ey) {
        ey -= top_;
        ex = std::min(ex, right_) - left_;
        if (ex < 0)
            ex = -1;
        if (ex != cx_ || ey != cy_) {
            if (valid_)
                keep();
            area_ = 0;
            cover_ = 0;
            cx_ = ex;
            cy_ = ey;
        }
        valid_ = ey >= 0 && ey < static_cast<long>(rows_.size()) && ex < columns_;
    }

    // The part of a line within one row of pixels, from (x1, row + y1) to (x2, row + y2).
    void rowPart(long row, long x1, long y1, long x2, long y2) {
        long ex1 = whole(x1);
        const long ex2 = whole(x2);
        if (y1 == y2) {
            moveCell(ex2, row);
            return;
        }
        long fx1 = part(x1);
        const long fx2 = part(x2);
        if (ex1 != ex2) {
            long dx = x2 - x1;
            const long dy = y2 - y1;
            long p, first;
            int step;
            if (dx > 0) {
                p = (kOne - fx1) * dy;
                first = kOne;
                step = 1;
            } else {
                p = fx1 * dy;
                first = 0;
                step = -1;
                dx = -dx;
            }
            long delta, mod;
            divide(p, dx, delta, mod);
            area_ += (fx1 + first) * delta;
            cover_ += delta;
            y1 += delta;
            ex1 += step;
            moveCell(ex1, row);
            if (ex1 != ex2) {
                long lift, rem;
                divide(kOne * dy, dx, lift, rem);
                do {
                    delta = lift;
                    mod += rem;
                    if (mod >= dx) {
                        mod -= dx;
                        ++delta;
                    }
                    area_ += kOne * delta;
                    cover_ += delta;
                    y1 += delta;
                    ex1 += step;
                    moveCell(ex1, row);
                } while (ex1 != ex2);
            }
            fx1 = kOne - first;
        }
        const long dy = y2 - y1;
        area_ += (fx1 + fx2) * dy;
        cover_ += dy;
    }

    void line(long toX, long toY) {
        long ey1 = whole(y_);
        const long ey2 = whole(toY);
        // Lines wholly above or below the wanted rows change nothing but the position.
        const bool outside = (ey1 >= bottom_ && ey2 >= bottom_) || (ey1 < top_ && ey2 < top_);
        if (!outside) {
            const long fy1 = part(y_), fy2 = part(toY);
            if (ey1 == ey2) {
                rowPart(ey1, x_, fy1, toX, fy2);
            } else {
                const long dx = toX - x_;
                long dy = toY - y_;
                long p, first;
                int step;
                if (dy > 0) {
                    p = (kOne - fy1) * dx;
                    first = kOne;
                    step = 1;
                } else {
                    p = fy1 * dx;
                    first = 0;
                    step = -1;
                    dy = -dy;
                }
                long delta, mod;
                divide(p, dy, delta, mod);
                long x = x_ + delta;
                rowPart(ey1, x_, fy1, x, first);
                ey1 += step;
                moveCell(whole(x), ey1);
                if (ey1 != ey2) {
                    long lift, rem;
                    divide(kOne * dx, dy, lift, rem);
                    do {
                        delta = lift;
                        mod += rem;
                        if (mod >= dy) {
                            mod -= dy;
                            ++delta;
                        }
                        const long x2 = x + delta;
                        rowPart(ey1, x, kOne - first, x2, first);
                        x = x2;
                        ey1 += step;
                        moveCell(whole(x), ey1);
                    } while (ey1 != ey2);
                }
                rowPart(ey1, x, kOne - first, toX, fy2);
            }
        }
        x_ = toX;
        y_ = toY;
    }

    long left_, top_, right_, bottom_;
    long columns_;
    std::vector<std::vector<Cell>> rows_;
    long x_ = 0, y_ = 0;   // pen position, 1/256 pixel
    long cx_ = 0, cy_ = 0; // current cell, relative to (left_, top_)
    long area_ = 0, cover_ = 0;
    bool valid_ = false;
};

} // namespace

void FillCovered(TPixelImage& image, const GridOutline& o, std::uint32_t colour) {
    if (image.isNull() || o.points.empty() || o.contourEnds.empty())
        return;
    long xmin = o.points[0].x, xmax = xmin, ymin = o.points[0].y, ymax = ymin;
    for (const GridPoint& p : o.points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // The pixels the points touch, cut to the image.
    long left = xmin >> 6, top = ymin >> 6;
    long right = (xmax + 63) >> 6, bottom = (ymax + 63) >> 6;
    if (right <= 0 || left >= image.width() || bottom <= 0 || top >= image.height())
        return;
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, static_cast<long>(image.width()));
    bottom = std::min(bottom, static_cast<long>(image.height()));

    CellRaster raster(left, top, right, bottom);
    int first = 0;
    for (const int last : o.contourEnds) {
        if (last < first || static_cast<std::size_t>(last) >= o.points.size())
            break;
        raster.moveTo(o.points[static_cast<std::size_t>(first)]);
        for (int j = first + 1; j <= last; ++j)
            raster.lineTo(o.points[static_cast<std::size_t>(j)]);
        raster.lineTo(o.points[static_cast<std::size_t>(first)]);
        first = last + 1;
    }
    raster.finish();
    raster.sweep([&](long x, long y, long length, int coverage) {
        std::uint32_t* row = image.scanLine(static_cast<int>(y));
        const std::uint32_t c = coverage == 255 ? colour : ByteMul(colour, coverage);
        const std::uint32_t keep = 255 - static_cast<std::uint32_t>(coverage);
        for (long x1 = x; x1 < x + length; ++x1)
            row[x1] = coverage == 255 ? c : c + ByteMul(row[x1], keep);
    });
}
