// Raster operations: the three copies, the two fills, clipping to both bitmaps, and copies
// between overlapping rectangles of one bitmap.
#include "platform/Gdi.h"
#include "platform/Bitmap.h"
#include "support/Pixels.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// A bitmap whose every pixel is distinct, so that any misplaced pixel shows.
void fillNumbered(TBitmap& b, int w, int h, std::uint32_t base = 0) {
    // The number of a pixel is base + y * w + x: with base 0x00F000 and width 6, pixel (1, 2) has
    // number 13 and holds 0xFF00F00D. The sum must stay below 0x1000000, or it would run into the
    // alpha byte, which is set to 255 throughout, and pixels would no longer be distinct.
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Image().setPixel(x, y, 0xFF000000u | (base + static_cast<std::uint32_t>(y * w + x)));
}

// What a copy must produce, pixel by pixel, with the whole source read before writing.
// Walks the destination's pixels, so that huge rectangles cost nothing here.
TPixelImage expectedBlt(const TPixelImage& dest, int x, int y, int w, int h, const TPixelImage& src,
                        int sx, int sy, std::uint32_t rop) {
    // Results go to a copy while dest and src are only read, so the same image may be passed as
    // both, as the overlap test does.
    TPixelImage out = dest.copy();
    for (int dy = 0; dy < dest.height(); ++dy)
        for (int dx = 0; dx < dest.width(); ++dx) {
            // The differences need 64 bits: with y = -2147483647, row 4 is 2147483651 rows into
            // the rectangle, more than an int holds.
            const long long i = dx - static_cast<long long>(x), j = dy - static_cast<long long>(y);
            const long long fx = sx + i, fy = sy + j;
            // A pixel outside the rectangle, or whose source pixel does not exist, keeps the
            // destination's value. A zero or negative w or h needs no case of its own, since then
            // no offset is both at least 0 and below it.
            if (i < 0 || j < 0 || i >= w || j >= h || fx < 0 || fy < 0 || fx >= src.width() ||
                fy >= src.height())
                continue;
            const std::uint32_t s = src.pixel(static_cast<int>(fx), static_cast<int>(fy));
            const std::uint32_t d = dest.pixel(dx, dy);
            std::uint32_t r = s;
            if (rop == SRCAND)
                r = d & s;
            else if (rop == SRCPAINT)
                r = d | s;
            // AND and OR work on the alpha byte too, so it is forced to 255 to keep the result
            // opaque.
            out.setPixel(dx, dy, r | 0xFF000000u);
        }
    return out;
}

TEST(BitBltTest, EachRopOnTinyImages) {
    TBitmap dest, src;
    dest.SetSize(2, 1);
    src.SetSize(2, 1);
    dest.Image().setPixel(0, 0, rgb(0xF0, 0x0F, 0xAA));
    dest.Image().setPixel(1, 0, rgb(0x00, 0x00, 0x00));
    src.Image().setPixel(0, 0, rgb(0x3C, 0x3C, 0x55));
    src.Image().setPixel(1, 0, rgb(0x12, 0x34, 0x56));
    struct Case {
        std::uint32_t rop;
        std::uint32_t first, second;
    };
    // Each channel is combined bit by bit. For the first pixel's red, 0xF0 AND 0x3C is 0x30 and
    // 0xF0 OR 0x3C is 0xFC. The second destination pixel is black, so AND leaves it black and OR
    // gives the source's colour.
    const Case cases[] = {
        {SRCCOPY, rgb(0x3C, 0x3C, 0x55), rgb(0x12, 0x34, 0x56)},
        {SRCAND, rgb(0x30, 0x0C, 0x00), rgb(0x00, 0x00, 0x00)},
        {SRCPAINT, rgb(0xFC, 0x3F, 0xFF), rgb(0x12, 0x34, 0x56)},
    };
    const TPixelImage original = dest.Image().copy();
    for (const auto& c : cases) {
        // Every operation changes the destination, so each starts again from the saved pixels;
        // assigning a copy keeps the saved image itself out of the painting.
        dest.Image() = original.copy();
        ASSERT_TRUE(
            BitBlt(dest.Canvas()->Handle(), 0, 0, 2, 1, src.Canvas()->Handle(), 0, 0, c.rop));
        EXPECT_EQ(dest.Image().pixel(0, 0), c.first) << std::hex << c.rop;
        EXPECT_EQ(dest.Image().pixel(1, 0), c.second) << std::hex << c.rop;
        EXPECT_EQ(dest.Image().format(), TPixelFormat::Rgb32);
    }
}

TEST(BitBltTest, RefusesUnknownRopsAndNullContexts) {
    TBitmap a, b;
    a.SetSize(2, 2);
    b.SetSize(2, 2);
    EXPECT_FALSE(BitBlt(a.Canvas(), 0, 0, 2, 2, b.Canvas(), 0, 0, 0x00330008));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, b.Canvas(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(a.Canvas(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // A copy's code is refused here, because a fill has no source to read from.
    EXPECT_FALSE(PatBlt(a.Canvas(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 2, 2, BLACKNESS));
}

// A rectangle of w x h at (x, y) in the destination, read from (sx, sy) in the source. Cutting an
// edge off on one side has to move the other side by as much, or the pixels would be shifted.
struct ClipCase {
    const char* name;
    int x, y, w, h, sx, sy;
};

// Destination 6 x 5 and source 4 x 3: every edge of both is crossed by some case.
const ClipCase clipCases[] = {
    {"inside", 1, 1, 2, 2, 1, 0},
    {"whole source", 0, 0, 4, 3, 0, 0},
    {"dest left of 0", -2, 1, 4, 2, 0, 0},
    {"dest above 0", 1, -2, 3, 3, 0, 0},
    {"dest past right", 4, 0, 4, 3, 0, 0},
    {"dest past bottom", 0, 3, 4, 3, 0, 0},
    {"source left of 0", 1, 1, 4, 2, -2, 0},
    {"source above 0", 1, 1, 3, 3, 0, -2},
    {"source past right", 0, 0, 6, 3, 2, 0},
    {"source past bottom", 0, 0, 3, 5, 0, 1},
    {"both negative", -1, -1, 10, 10, -1, -1},
    {"huge rectangle", -1000000, -1000000, 2000000000, 2000000000, 0, 0},
    {"entirely outside dest", 10, 10, 3, 3, 0, 0},
    {"entirely outside source", 0, 0, 3, 3, 7, 7},
    {"zero width", 0, 0, 0, 3, 0, 0},
    {"negative height", 0, 0, 3, -3, 0, 0},
    {"extreme offsets", 2147483647, -2147483647, 5, 5, -2147483647, 2147483647},
};

TEST(BitBltTest, ClipsToBothBitmaps) {
    for (std::uint32_t rop : {SRCCOPY, SRCAND, SRCPAINT}) {
        for (const auto& c : clipCases) {
            // Both bitmaps are made anew for each case, since the copy changes the destination.
            // Their bases differ, so after a plain copy a wrong pixel also tells which bitmap it
            // came from.
            TBitmap dest, src;
            fillNumbered(dest, 6, 5, 0x00F000);
            fillNumbered(src, 4, 3, 0x000F00);
            const TPixelImage expected =
                expectedBlt(dest.Image(), c.x, c.y, c.w, c.h, src.Image(), c.sx, c.sy, rop);
            // A copy with nothing left after clipping still succeeds; only the pixels show that it
            // did nothing.
            EXPECT_TRUE(BitBlt(dest.Canvas(), c.x, c.y, c.w, c.h, src.Canvas(), c.sx, c.sy, rop));
            EXPECT_EQ(dest.Image(), expected) << c.name << " rop " << std::hex << rop;
        }
    }
}

// Both rectangles lie in the same 8 x 8 bitmap, so the copy may write pixels it has yet to read.
struct OverlapCase {
    const char* name;
    int x, y, w, h, sx, sy;
};

TEST(BitBltTest, OverlappingCopyReadsTheWholeSourceFirst) {
    // In "down", row 0 goes to row 2 and row 2 to row 4. Copying rows from the top would overwrite
    // row 2 before it was read, and "up" fails the same way from the bottom. In "clipped scroll",
    // pixel (0, 0) takes (1, 2), and the last column and last two rows keep what they had, as
    // their sources lie outside.
    const OverlapCase cases[] = {
        {"up", 0, 0, 8, 6, 0, 2},         {"down", 0, 2, 8, 6, 0, 0},
        {"left", 0, 0, 6, 8, 2, 0},       {"right", 2, 0, 6, 8, 0, 0},
        {"up-left", 1, 1, 5, 5, 2, 3},    {"down-right", 2, 3, 5, 5, 1, 1},
        {"up-right", 3, 0, 5, 6, 1, 2},   {"onto itself", 1, 1, 6, 6, 1, 1},
        {"by one row", 0, 0, 8, 7, 0, 1}, {"clipped scroll", -1, -1, 10, 10, 0, 1},
    };
    for (std::uint32_t rop : {SRCCOPY, SRCAND, SRCPAINT}) {
        for (const auto& c : cases) {
            TBitmap b;
            fillNumbered(b, 8, 8, 0x123400);
            // The expected image is worked out from this copy, which the blit into b cannot touch.
            const TPixelImage before = b.Image().copy();
            const TPixelImage expected =
                expectedBlt(before, c.x, c.y, c.w, c.h, before, c.sx, c.sy, rop);
            EXPECT_TRUE(BitBlt(b.Canvas(), c.x, c.y, c.w, c.h, b.Canvas(), c.sx, c.sy, rop));
            EXPECT_EQ(b.Image(), expected) << c.name << " rop " << std::hex << rop;
        }
    }
}

TEST(BitBltTest, CopyLeavesImagesThatSharedPixelsApart) {
    TBitmap a, b;
    fillNumbered(a, 4, 4);
    b.SetSize(4, 4);
    b.Image() = a.Image(); // b's own copy: painting it must leave a alone
    const TPixelImage original = a.Image().copy();
    // Filling b white first does two things: it shows that a keeps its pixels, and it makes sure
    // that the copy below has something to bring back.
    PatBlt(b.Canvas(), 0, 0, 4, 4, WHITENESS);
    EXPECT_EQ(a.Image(), original);
    BitBlt(b.Canvas(), 0, 0, 4, 4, a.Canvas(), 0, 0, SRCCOPY);
    EXPECT_EQ(b.Image(), original);
}

TEST(PatBltTest, FillsBlackOrWhiteClipped) {
    struct Case {
        const char* name;
        int x, y, w, h;
    };
    // The last case ends just left of the bitmap: from -2147483647, a width of 2147483647 reaches
    // column -1, so nothing is filled. Adding x and w in the wrong order or width of type could
    // make column 0 seem covered.
    const Case cases[] = {
        {"inside", 1, 1, 2, 2},
        {"past every edge", -3, -3, 20, 20},
        {"past the right", 4, 0, 5, 2},
        {"past the bottom", 0, 4, 2, 9},
        {"outside", 7, 7, 2, 2},
        {"empty", 1, 1, 0, 5},
        {"extreme", -2147483647, -5, 2147483647, 2147483647},
    };
    for (std::uint32_t rop : {BLACKNESS, WHITENESS}) {
        const std::uint32_t fill = rop == BLACKNESS ? rgb(0, 0, 0) : rgb(255, 255, 255);
        for (const auto& c : cases) {
            TBitmap b;
            fillNumbered(b, 6, 5, 0x404040);
            TPixelImage expected = b.Image().copy();
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) {
                    // In 64 bits, as column 1 less -2147483647 is already more than an int holds.
                    const long long rx = x - static_cast<long long>(c.x);
                    const long long ry = y - static_cast<long long>(c.y);
                    if (rx >= 0 && ry >= 0 && rx < c.w && ry < c.h)
                        expected.setPixel(x, y, fill);
                }
            EXPECT_TRUE(PatBlt(b.Canvas(), c.x, c.y, c.w, c.h, rop));
            EXPECT_EQ(b.Image(), expected) << c.name;
        }
    }
}

TEST(BitBltTest, CopyFromAnImageWithAlphaKeepsTheDestinationOpaque) {
    TBitmap dest;
    dest.SetSize(2, 2);
    // A quarter opaque, premultiplied: the colour as it shows over black is 10, 20, 30.
    TPixelImage translucent(2, 2, TPixelFormat::Argb32Premultiplied, argb(0x40, 10, 20, 30));
    // The canvas draws on the image it is given, which lets an image with alpha serve as a source
    // although no bitmap owns it.
    TCanvas src(&translucent);
    ASSERT_TRUE(BitBlt(dest.Canvas(), 0, 0, 2, 2, &src, 0, 0, SRCCOPY));
    // The premultiplied colour bytes are taken as they stand, neither divided by the alpha nor
    // blended with what was there; only the alpha becomes 255.
    EXPECT_EQ(dest.Image().pixel(1, 1), rgb(10, 20, 30));
    EXPECT_EQ(alphaOf(dest.Image().pixel(1, 1)), 255);
}

TEST(GdiTest, EmptyBitmapsAreSafe) {
    TBitmap empty, full;
    fillNumbered(full, 3, 3);
    const TPixelImage before = full.Image().copy();
    EXPECT_TRUE(PatBlt(empty.Canvas(), 0, 0, 10, 10, BLACKNESS));
    EXPECT_TRUE(BitBlt(empty.Canvas(), 0, 0, 3, 3, full.Canvas(), 0, 0, SRCCOPY));
    // A missing source must not count as black: ANDing with black would wipe the destination,
    // which has to stay as it was.
    EXPECT_TRUE(BitBlt(full.Canvas(), 0, 0, 3, 3, empty.Canvas(), 0, 0, SRCAND));
    EXPECT_EQ(full.Image(), before);
    EXPECT_TRUE(empty.Image().isNull());
}

TEST(GdiTest, ScrollCompositionRestoresTheBackgroundUnderText) {
    // The scroll effect's composition: background AND mask, then OR colour plane.
    TBitmap background, mask, colour, image;
    fillNumbered(background, 4, 1, 0x102030);
    for (TBitmap* b : {&mask, &colour, &image})
        b->SetSize(4, 1);
    // White in the mask keeps the background under AND, and black in the colour plane adds nothing
    // under OR, so these fills mean no text anywhere. A text pixel needs both: black in the mask
    // to clear the background and its colour in the plane.
    PatBlt(mask.Canvas(), 0, 0, 4, 1, WHITENESS);
    PatBlt(colour.Canvas(), 0, 0, 4, 1, BLACKNESS);
    mask.Image().setPixel(1, 0, rgb(0, 0, 0));
    colour.Image().setPixel(1, 0, rgb(200, 10, 20));
    // The order matters. The mask has to clear the text's pixels before the colour is ORed in; the
    // other way round it would clear the text as well, and without clearing, the background's bits
    // would mix with the colour.
    BitBlt(image.Canvas(), 0, 0, 4, 1, background.Canvas(), 0, 0, SRCCOPY);
    BitBlt(image.Canvas(), 0, 0, 4, 1, mask.Canvas(), 0, 0, SRCAND);
    BitBlt(image.Canvas(), 0, 0, 4, 1, colour.Canvas(), 0, 0, SRCPAINT);
    EXPECT_EQ(image.Image().pixel(0, 0), background.Image().pixel(0, 0));
    EXPECT_EQ(image.Image().pixel(1, 0), rgb(200, 10, 20));
    EXPECT_EQ(image.Image().pixel(2, 0), background.Image().pixel(2, 0));
}

// Pixels of every value in every byte, alpha included, so that a lost or forced byte shows.
void fillRandom(TBitmap& b, int w, int h, unsigned seed) {
    b.SetSize(w, h);
    // The sequence depends on the seed alone, and unsigned arithmetic wraps round on overflow, so
    // the same seed and size give the same pixels on every run.
    std::uint32_t state = seed * 2654435761u + 1u;
    for (int y = 0; y < h; ++y) {
        // Whole 32-bit values are written straight into the row, so the alpha byte is as random as
        // the others.
        std::uint32_t* line = b.Image().scanLine(y);
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = state;
        }
    }
}

// One rectangle serves the destination and all three layers, since ComposeMasked takes no separate
// source corner.
struct ComposeCase {
    int x, y, w, h;
};

TEST(ComposeMaskedTest, GivesWhatTheThreeRasterOperationsGiveInTurn) {
    const ComposeCase cases[] = {
        {0, 0, 9, 7},  {2, 1, 4, 3},  {-3, -2, 6, 5}, {5, 4, 10, 10},           {0, 0, 0, 5},
        {0, 0, 5, -1}, {20, 0, 3, 3}, {-9, 0, 3, 3},  {-100, -100, 1000, 1000},
    };
    for (const bool premultiplied : {false, true}) {
        for (const ComposeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << ',' << c.y << ' ' << c.w << 'x' << c.h
                                            << (premultiplied ? " premultiplied" : ""));
            TBitmap background, mask, colour, composed, stepped;
            fillRandom(background, 9, 7, 1);
            fillRandom(mask, 11, 6, 2); // the layers need not be the destination's size
            fillRandom(colour, 9, 8, 3);
            // Both images start from the same random pixels, so the final comparison also covers
            // those outside the rectangle, which must be left alone.
            for (TBitmap* b : {&composed, &stepped}) {
                if (premultiplied)
                    b->SetAlphaFormat(afPremultiplied);
                fillRandom(*b, 9, 7, 4);
            }
            ASSERT_TRUE(ComposeMasked(composed.Canvas(), c.x, c.y, c.w, c.h, background.Canvas(),
                                      mask.Canvas(), colour.Canvas()));
            // Clipped to all four, as the three copies are when each is clipped to its pair.
            const TRect all = rectAt(c.x, c.y, std::max(c.w, 0), std::max(c.h, 0))
                                  .Intersected(rectAt(0, 0, 9, 6))
                                  .Intersected(rectAt(0, 0, 9, 7));
            // The three layers and the destination share only 9 x 6 pixels, because the mask has 6
            // rows. Without this clipping, the first copy would put the background into row 6,
            // where no mask row follows. For the case at (5, 4), 10 x 10 shrinks to 4 x 2.
            if (!all.IsEmpty()) {
                const int x = all.Left, y = all.Top, w = all.Width(), h = all.Height();
                BitBlt(stepped.Canvas(), x, y, w, h, background.Canvas(), x, y, SRCCOPY);
                BitBlt(stepped.Canvas(), x, y, w, h, mask.Canvas(), x, y, SRCAND);
                BitBlt(stepped.Canvas(), x, y, w, h, colour.Canvas(), x, y, SRCPAINT);
            }
            EXPECT_EQ(composed.Image(), stepped.Image());
        }
    }
}

TEST(ComposeMaskedTest, RefusesNullContextsAndIgnoresEmptyBitmaps) {
    TBitmap empty, full;
    fillRandom(full, 3, 3, 5);
    const TPixelImage before = full.Image().copy();
    EXPECT_FALSE(ComposeMasked(nullptr, 0, 0, 3, 3, full.Canvas(), full.Canvas(), full.Canvas()));
    EXPECT_FALSE(ComposeMasked(full.Canvas(), 0, 0, 3, 3, nullptr, full.Canvas(), full.Canvas()));
    // An empty layer is no error, unlike a null one: the call succeeds and, with no pixels common
    // to all four, draws nothing.
    EXPECT_TRUE(
        ComposeMasked(full.Canvas(), 0, 0, 3, 3, empty.Canvas(), full.Canvas(), full.Canvas()));
    EXPECT_EQ(full.Image(), before);
}

} // namespace
