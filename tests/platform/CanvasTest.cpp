// Measuring and drawing text on a canvas: one font for both, the cell's top-left at (x, y),
// and brushes that fill the cell or leave it alone.
#include "platform/Bitmap.h"
#include "desktop/QtFont.h"
#include "platform/SysUtils.h"
#include "support/Pixels.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The bounding box of the pixels of image that differ from colour, or an empty rectangle.
TRect changedArea(const TPixelImage& image, std::uint32_t colour) {
    TRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                box = box.United(rectAt(x, y, 1, 1));
    return box;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        bitmap.SetSize(200, 60);
        canvas = bitmap.Canvas();
        canvas->Font->Size = 11;
        canvas->Font->Color = clBlack;
    }
    TBitmap bitmap;
    TCanvas* canvas = nullptr;
};

TEST_F(CanvasTest, HeightIsTheCellHeightWhateverTheText) {
    const int h = canvas->TextHeight("A");
    EXPECT_GT(h, 0);
    EXPECT_EQ(canvas->TextHeight(""), h);
    EXPECT_EQ(canvas->TextHeight(Utf8ToAnsi("漢字")), h);
    EXPECT_EQ(canvas->TextHeight("gjpqy"), h);
    const QFontMetrics fm(ToQFont(*canvas->Font));
    EXPECT_EQ(h, fm.ascent() + fm.descent());
}

TEST_F(CanvasTest, WidthsFollowTheFont) {
    EXPECT_EQ(canvas->TextWidth(""), 0);
    const int small = canvas->TextWidth("AB");
    EXPECT_GT(small, 0);
    const int smallHeight = canvas->TextHeight("");
    canvas->Font->Size = 22;
    EXPECT_GT(canvas->TextWidth("AB"), small);
    EXPECT_GT(canvas->TextHeight(""), smallHeight);
    canvas->Font->Size = 11;
    EXPECT_EQ(canvas->TextWidth("AB"), small);
    canvas->Font->Style = fsBold;
    EXPECT_GE(canvas->TextWidth("AB"), small);
}

TEST_F(CanvasTest, JapaneseTextHasWidthAndTheFaceIsIpaPGothic) {
    EXPECT_EQ(QFontInfo(ToQFont(*canvas->Font)).family(), QStringLiteral("IPAPGothic"));
    const AnsiString kanji = Utf8ToAnsi("漢");
    EXPECT_GT(canvas->TextWidth(kanji), 0);
    EXPECT_GT(canvas->TextWidth(Utf8ToAnsi("漢字")), canvas->TextWidth(kanji));
    // Undecodable bytes are measured as a visible replacement, never as nothing.
    EXPECT_GT(canvas->TextWidth("\xFF"), 0);
}

TEST_F(CanvasTest, DrawnExtentLiesInTheMeasuredCell) {
    bitmap.Canvas()->Brush->Style = bsClear;
    const TPixelImage before = bitmap.Image();
    canvas->TextOut(10, 5, "AB");
    const TRect drawn = changedArea(bitmap.Image(), rgb(255, 255, 255));
    const TRect cell = rectAt(10, 5, canvas->TextWidth("AB"), canvas->TextHeight("AB"));
    ASSERT_FALSE(drawn.IsEmpty());
    EXPECT_TRUE(contains(cell, drawn)) << "drawn " << drawn;
    // Glyphs of A and B reach close to both ends of their advance.
    EXPECT_LE(drawn.Left, cell.Left + 2);
    EXPECT_GE(drawn.Right, cell.Right - 2);
    EXPECT_NE(bitmap.Image(), before);
}

TEST_F(CanvasTest, DrawingIsOneBitInThePenColour) {
    canvas->Brush->Style = bsClear;
    canvas->Font->Color = clRed;
    canvas->TextOut(3, 3, Utf8ToAnsi("漢字AB"));
    bool sawRed = false;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint32_t p = bitmap.Image().pixel(x, y);
            ASSERT_TRUE(p == rgb(255, 255, 255) || p == rgb(255, 0, 0)) << x << ',' << y;
            sawRed |= p == rgb(255, 0, 0);
        }
    EXPECT_TRUE(sawRed);
}

TEST_F(CanvasTest, ClearBrushChangesOnlyPixelsInsideTheCell) {
    // A patterned ground, so that any pixel the brush touched would show.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.Image().setPixel(x, y, (x + y) % 2 ? rgb(0, 128, 0) : rgb(0, 0, 255));
    const TPixelImage before = bitmap.Image();
    canvas->Brush->Style = bsClear;
    canvas->TextOut(20, 10, "Wg");
    const TRect cell = rectAt(20, 10, canvas->TextWidth("Wg"), canvas->TextHeight("Wg"));
    int changed = 0, unchangedInCell = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const bool same = bitmap.Image().pixel(x, y) == before.pixel(x, y);
            if (!contains(cell, x, y))
                ASSERT_TRUE(same) << "outside the cell at " << x << ',' << y;
            else if (same)
                ++unchangedInCell;
            else
                ++changed;
        }
    EXPECT_GT(changed, 0);
    EXPECT_GT(unchangedInCell, changed); // the ground between the glyph strokes survives
}

TEST_F(CanvasTest, SolidBrushFillsTheCell) {
    canvas->Brush->Style = bsSolid;
    canvas->Brush->Color = clYellow;
    canvas->Font->Color = clBlue;
    canvas->TextOut(30, 20, "i");
    const TRect cell = rectAt(30, 20, canvas->TextWidth("i"), canvas->TextHeight("i"));
    EXPECT_EQ(changedArea(bitmap.Image(), rgb(255, 255, 255)), cell);
    EXPECT_EQ(bitmap.Image().pixel(cell.Left, cell.Top), rgb(255, 255, 0));
    EXPECT_EQ(bitmap.Image().pixel(cell.Right - 1, cell.Bottom - 1), rgb(255, 255, 0));
}

TEST_F(CanvasTest, TextOutPlacesTheCellTopLeft) {
    // The same text drawn lower by d lands exactly d rows lower.
    canvas->Brush->Style = bsClear;
    canvas->TextOut(0, 0, "H");
    const TRect first = changedArea(bitmap.Image(), rgb(255, 255, 255));
    bitmap.SetSize(0, 0);
    bitmap.SetSize(200, 60);
    canvas->TextOut(7, 13, "H");
    const TRect second = changedArea(bitmap.Image(), rgb(255, 255, 255));
    EXPECT_EQ(second, translated(first, 7, 13));
    // The top of an 'H' stands below the cell's top but within the ascent.
    const QFontMetrics fm(ToQFont(*canvas->Font));
    EXPECT_GE(first.Top, 0);
    EXPECT_LE(first.Bottom, fm.ascent()); // Bottom is the row below the ink
}

TEST_F(CanvasTest, TextOutClipsAtTheEdges) {
    canvas->Brush->Style = bsSolid;
    canvas->Brush->Color = clBlack;
    canvas->TextOut(-5, -5, "AB");
    canvas->TextOut(195, 55, "AB");
    EXPECT_EQ(bitmap.Image().pixel(0, 0), rgb(0, 0, 0));
    EXPECT_EQ(bitmap.Image().pixel(199, 59), rgb(0, 0, 0));
}

TEST(CanvasWithoutImageTest, MeasuresButDrawsNothing) {
    TCanvas canvas(nullptr);
    EXPECT_GT(canvas.TextWidth("AB"), 0);
    EXPECT_GT(canvas.TextHeight(""), 0);
    canvas.TextOut(0, 0, "AB");
    TBitmap empty;
    empty.Canvas()->TextOut(0, 0, "AB");
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Canvas()->Handle(), empty.Canvas());
}

} // namespace

namespace {

TEST_F(CanvasTest, MeasuredWidthIsTheDrawnAdvance) {
    // Drawing a run in two pieces, the second at the measured width of the first, gives the
    // same pixels as drawing it whole: what the layout measures is where playback draws.
    for (const AnsiString& text : {AnsiString("AB"), Utf8ToAnsi("漢字"), Utf8ToAnsi("あA")}) {
        TBitmap whole, pieces;
        whole.SetSize(120, 40);
        pieces.SetSize(120, 40);
        for (TBitmap* b : {&whole, &pieces}) {
            b->Canvas()->Font->Size = 11;
            b->Canvas()->Brush->Style = bsClear;
        }
        whole.Canvas()->TextOut(4, 4, text);
        const int split = ByteType(text, 1) == mbLeadByte ? 2 : 1;
        const AnsiString head = text.SubString(1, split), tail = text.SubString(split + 1, 99);
        pieces.Canvas()->TextOut(4, 4, head);
        pieces.Canvas()->TextOut(4 + pieces.Canvas()->TextWidth(head), 4, tail);
        EXPECT_EQ(whole.Image(), pieces.Image()) << AnsiToUtf8(text);
        EXPECT_EQ(whole.Canvas()->TextWidth(text),
                  whole.Canvas()->TextWidth(head) + whole.Canvas()->TextWidth(tail));
    }
}

} // namespace
