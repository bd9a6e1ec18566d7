// Premultiplied bitmaps and the two operations made for them: drawing over by coverage, and
// making pixels transparent; an opaque bitmap stays opaque under both.
#include "platform/Bitmap.h"
#include "platform/Gdi.h"
#include "platform/HostBitmap.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Small bitmaps get known pixels, one drawing call runs on their canvas handle, and the raw 32-bit
// values are compared afterwards. The premultiplied format is set before the size, so the new
// pixels start out clear. Host bitmaps draw straight into a vector owned by the test, which must
// outlive them.
TEST(AlphaTest, BlendDrawsPremultipliedPixelsOverByCoverage) {
    TBitmap src, dest;
    src.SetAlphaFormat(afPremultiplied);
    src.SetSize(3, 1);
    EXPECT_EQ(src.Image().pixel(0, 0), 0u) << "new pixels of a premultiplied bitmap are clear";
    std::uint32_t* s = src.Image().scanLine(0);
    s[0] = 0x00000000; // clear: dest unchanged
    s[1] = 0xFF102030; // opaque: replaces
    s[2] = 0x80400000; // half red-ish: src + dest / 2
    dest.SetSize(3, 1);
    dest.Image().fill(0xFF0080FEu);
    ASSERT_TRUE(AlphaBlend(dest.Canvas()->Handle(), 0, 0, 3, 1, src.Canvas()->Handle(), 0, 0));
    const std::uint32_t* d = dest.Image().constScanLine(0);
    EXPECT_EQ(d[0], 0xFF0080FEu);
    EXPECT_EQ(d[1], 0xFF102030u);
    // Coverage 0x80 leaves 127/255 of dest: green 128 gives 63.75, blue 254 gives 126.5, so the
    // result rounds to 0x40 and 0x7F.
    EXPECT_EQ(d[2], 0xFF40407Fu);
}

TEST(AlphaTest, FillTransparentClearsWithinTheClipAndKeepsOpaqueBitmapsOpaque) {
    std::vector<std::uint32_t> pixels(4 * 2, 0xFFFFFFFFu);
    THostBitmap host(reinterpret_cast<std::uint8_t*>(pixels.data()), 4, 2, 16, true);
    // Position, then size: columns 3 to 7 and rows -1 to 0 meet the 4 x 2 picture in pixel (3, 0)
    // alone.
    ASSERT_TRUE(FillTransparent(host.Canvas()->Handle(), 3, -1, 5, 2));
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF,
                                                  0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
    TBitmap opaque;
    opaque.SetSize(2, 1);
    FillTransparent(opaque.Canvas()->Handle(), 0, 0, 2, 1);
    EXPECT_EQ(opaque.Image().pixel(1, 0), 0xFF000000u);
    EXPECT_FALSE(FillTransparent(nullptr, 0, 0, 1, 1));
}

TEST(AlphaTest, HostBitmapDrawsIntoTheHostsMemory) {
    std::vector<std::uint32_t> pixels(8 * 8, 0xFFFFFFFFu);
    THostBitmap host(reinterpret_cast<std::uint8_t*>(pixels.data()), 8, 8, 32, false);
    EXPECT_EQ(host.Width(), 8);
    PatBlt(host.Canvas()->Handle(), 2, 2, 1, 1, BLACKNESS);
    EXPECT_EQ(pixels[2 * 8 + 2], 0xFF000000u);
    // Without memory to draw into, the size given is dropped and the width reads 0.
    THostBitmap none(nullptr, 8, 8, 32, false);
    EXPECT_EQ(none.Width(), 0);
    none.Canvas()->TextOut(0, 0, "x"); // draws nothing, and does not crash
}

} // namespace
