// Bitmaps: sizes, what resizing keeps, and pictures that own one bitmap.
#include "platform/Bitmap.h"
#include "platform/Gdi.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace {

// Bitmaps are resized through SetSize, SetWidth and SetHeight, and their pixels read back to see
// what survived and what was newly made. A bitmap without area has a null image but still a usable
// canvas, and that canvas has to follow the image through each resize. Pictures make their bitmap
// on demand and hand out the same one until cleared.
TEST(BitmapTest, NewBitmapIsEmptyAndSafe) {
    TBitmap b;
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_TRUE(b.Image().isNull());
    ASSERT_NE(b.Canvas(), nullptr);
    EXPECT_EQ(b.Canvas()->Image(), &b.Image());
}

TEST(BitmapTest, NewPixelsAreWhiteRgb32) {
    TBitmap b;
    b.SetSize(3, 2);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Image().format(), TPixelFormat::Rgb32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.Image().pixel(x, y), rgb(255, 255, 255));
}

TEST(BitmapTest, ResizingKeepsTopLeftPixels) {
    TBitmap b;
    b.SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.Image().setPixel(x, y, rgb(x * 10, y * 10, 7));
    // Width and height change in separate steps, so the pixels must survive two resizes: columns 4
    // and 5 come in white, row 2 is dropped.
    b.SetWidth(6);
    b.SetHeight(2);
    ASSERT_EQ(b.Width(), 6);
    ASSERT_EQ(b.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.Image().pixel(x, y), x < 4 ? rgb(x * 10, y * 10, 7) : rgb(255, 255, 255))
                << x << ',' << y;
    b.SetSize(2, 5);
    EXPECT_EQ(b.Image().pixel(1, 1), rgb(10, 10, 7));
    EXPECT_EQ(b.Image().pixel(1, 4), rgb(255, 255, 255));
}

TEST(BitmapTest, ZeroAndNegativeSizesGiveAnEmptyBitmap) {
    TBitmap b;
    b.SetSize(5, 5);
    b.SetWidth(0);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Image().isNull());
    // A negative side counts as zero, and the bitmap can still be given a real size afterwards.
    b.SetSize(-4, 3);
    EXPECT_EQ(b.Width(), 0);
    b.SetSize(2, 2);
    EXPECT_EQ(b.Image().pixel(1, 1), rgb(255, 255, 255));
}

TEST(BitmapTest, CanvasFollowsResizesAndKeepsItsFont) {
    TBitmap b;
    b.Canvas()->Font->Size = 20;
    b.SetSize(10, 10);
    // Drawing through the canvas must reach the image made by SetSize, though the canvas was in
    // use before it.
    PatBlt(b.Canvas(), 0, 0, 10, 10, BLACKNESS);
    EXPECT_EQ(b.Image().pixel(9, 9), rgb(0, 0, 0));
    EXPECT_EQ(b.Canvas()->Font->Size, 20);
}

TEST(PictureTest, BitmapIsMadeOnFirstUse) {
    TPicture p;
    EXPECT_FALSE(p.HasGraphic());
    TBitmap* b = p.Bitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(p.HasGraphic());
    EXPECT_EQ(p.Bitmap(), b);
    EXPECT_EQ(b->Width(), 0);
    p.Clear();
    EXPECT_FALSE(p.HasGraphic());
}

} // namespace
