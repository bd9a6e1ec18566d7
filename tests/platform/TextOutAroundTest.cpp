// Drawing a text at many offsets at once gives the pixels of drawing it at each in turn.
#include "platform/Bitmap.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Offset = TCanvas::Offset;

// Checks one TextOutAround call against a loop of TextOut calls on equal bitmaps. The helper
// paints on a grey ground in one of the two ways, chosen by together, and returns a copy of the
// pixels because the bitmap dies with the call; the test then compares the two copies.
TPixelImage drawn(const AnsiString& s, const std::vector<Offset>& offsets, TBrushStyle brush,
                  bool together) {
    TBitmap bitmap;
    bitmap.SetSize(120, 60);
    TCanvas* c = bitmap.Canvas();
    bitmap.Image().fill(0xFF808080);
    c->Font->Size = 14;
    c->Font->Style = fsItalic; // glyphs that reach past their cell
    c->Font->Color = clRed;
    c->Brush->Color = clYellow;
    c->Brush->Style = brush;
    if (together) {
        c->TextOutAround(30, 20, s, offsets);
    } else {
        for (const Offset& o : offsets)
            c->TextOut(30 + o.dx, 20 + o.dy, s);
    }
    return bitmap.Image().copy();
}

TEST(TextOutAroundTest, EqualsDrawingAtEachOffsetInTurn) {
    // An empty set must leave the ground untouched. The last set overlaps itself and repeats {0,
    // 0}, so the order of drawing can show: with a solid brush a later cell may cover earlier
    // glyphs.
    const std::vector<std::vector<Offset>> sets = {
        {},
        {{0, 0}},
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}},
        {{0, 0}, {4, 0}, {-4, 2}, {3, -3}, {0, 0}},
    };
    for (const AnsiString& s : {AnsiString("Af"), Utf8ToAnsi("漢字かな"), AnsiString()}) {
        for (const auto& offsets : sets) {
            for (TBrushStyle brush : {bsClear, bsSolid}) {
                SCOPED_TRACE(testing::Message() << s.Length() << " bytes, " << offsets.size()
                                                << " offsets, brush " << brush);
                EXPECT_TRUE(drawn(s, offsets, brush, true) == drawn(s, offsets, brush, false));
            }
        }
    }
}

} // namespace
