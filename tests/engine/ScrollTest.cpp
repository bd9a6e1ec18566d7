// The scroll effects: text pushed up line by line over a picture that does not move.
#include "EngineSupport.h"

#include "platform/Gdi.h"

namespace {

// A picture with something in every pixel, so that a wrong copy of the snapshot shows.
void paintPicture(TPixelImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y,
                         rgb(200 + (x * 7) % 56, 180 + (y * 5) % 76, 150 + ((x + y) * 3) % 106));
}

class ScrollTest : public EngineTest {
protected:
    ScrollTest() : EngineTest(160, 140) {
        // Lines 30 pixels high in a box 100 high, when a size gives that cell height.
        for (int size = 8; size <= 40; ++size) {
            canvas()->Font->Size = size;
            if (height("A") == 30)
                break;
        }
        lineHeight = height("A");
        boxHeight = lineHeight == 30 ? 100 : 3 * lineHeight + lineHeight / 3;
        engine.FBottom = boxHeight;
        paintPicture(image.Picture()->Bitmap()->Image());
        picture = pixels();
        startFont = *canvas()->Font;
    }

    // What the image must show: the picture, and each line's text drawn straight onto it at its
    // top, cut at the box's top and bottom edges.
    TPixelImage expected(const std::vector<std::pair<AnsiString, int>>& lines,
                         TColor color = clBlack) {
        TBitmap reference;
        reference.SetSize(picture.width(), picture.height());
        reference.Image() = picture.copy();
        TCanvas* c = reference.Canvas();
        c->Font->Assign(startFont);
        c->Font->Color = color;
        c->Brush->Style = bsClear;
        TBitmap layer;
        layer.SetSize(picture.width(), picture.height());
        for (auto [text, top] : lines) {
            // Through a layer, so the cut at the box edges is exact.
            layer.Image() = reference.Image().copy();
            layer.Canvas()->Font->Assign(*c->Font);
            layer.Canvas()->Brush->Style = bsClear;
            if (engine.FShadow) {
                const int d = std::min(startFont.Size / 24 + 1, 4);
                layer.Canvas()->Font->Color = engine.FShadowColor;
                layer.Canvas()->TextOut(engine.FLeft + d, engine.FTop + top + d, text);
                layer.Canvas()->Font->Color = color;
            }
            layer.Canvas()->TextOut(engine.FLeft, engine.FTop + top, text);
            const int from = std::max(engine.FTop, engine.FTop + top);
            const int to = std::min(engine.FBottom, engine.FTop + top + lineHeight);
            if (to > from)
                BitBlt(c->Handle(), 0, from, picture.width(), to - from, layer.Canvas()->Handle(),
                       0, from, SRCCOPY);
        }
        return reference.Image().copy();
    }

    int lineHeight = 0;
    int boxHeight = 0;
    TPixelImage picture;
    TFont startFont;
};

TEST_F(ScrollTest, LinesStandWhereTheGeometrySaysAndThePictureStaysPut) {
    const AnsiString lines[] = {"A", "B", "C", "D", "E"};
    AnsiString text;
    for (const AnsiString& l : lines)
        text += l + "<KEY>#";
    const int H = boxHeight, h = lineHeight;
    // Tops of every line at each key wait: three lines fill the box, the fourth shifts the text
    // up by 4h - H and stands on the bottom, every later one shifts it by h.
    const int first = 4 * h - H;
    const std::vector<std::vector<std::pair<AnsiString, int>>> stages = {
        {{"A", 0}},
        {{"A", 0}, {"B", h}},
        {{"A", 0}, {"B", h}, {"C", 2 * h}},
        {{"A", -first}, {"B", h - first}, {"C", 2 * h - first}, {"D", H - h}},
        {{"B", h - first - h}, {"C", 2 * h - first - h}, {"D", H - 2 * h}, {"E", H - h}},
    };
    const int expectedTops[] = {0, h, 2 * h, H - h, H - h};

    for (std::int32_t effect : {EFF_LINE_SCROLL, EFF_CHAR_SCROLL}) {
        SCOPED_TRACE(effect);
        image.Picture()->Bitmap()->Image() = picture.copy();
        std::vector<int> tops;
        std::vector<TPixelImage> shots;
        KeyWaitResponder responder(engine, [&](int) {
            tops.push_back(engine.FLineTop);
            shots.push_back(pixels());
        });
        ASSERT_TRUE(engine.Execute(text, effect));
        ASSERT_EQ(shots.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tops[i], expectedTops[i]);
            EXPECT_TRUE(shots[i] == expected(stages[i]));
        }
    }
    if (lineHeight == 30) {
        EXPECT_EQ(first, 20);
    }
}

TEST_F(ScrollTest, ColouredTextAndShadowsSurviveAScroll) {
    engine.FShadow = true;
    engine.FShadowColor = clWhite;
    for (TColor color : {clBlack, clRed}) {
        SCOPED_TRACE(color);
        image.Picture()->Bitmap()->Image() = picture.copy();
        const AnsiString tag = color == clRed ? "<clRed>" : "";
        TPixelImage last;
        KeyWaitResponder responder(engine, [&](int) {
            last = pixels();
            // The mask holds every text in black; only the colour plane takes the colour.
            EXPECT_EQ(engine.FMaskPlane->Canvas()->Font->Color, clBlack);
            EXPECT_EQ(engine.FColorPlane->Canvas()->Font->Color, color);
        });
        ASSERT_TRUE(engine.Execute(tag + "A#B#C#D<KEY>", EFF_LINE_SCROLL));
        const int first = 4 * lineHeight - boxHeight;
        EXPECT_TRUE(last == expected({{"A", -first},
                                      {"B", lineHeight - first},
                                      {"C", 2 * lineHeight - first},
                                      {"D", boxHeight - lineHeight}},
                                     color));
    }
}

TEST_F(ScrollTest, MaskPlaneIsOnlyBlackAndWhite) {
    KeyWaitResponder responder(engine, [&](int) {
        const TPixelImage& mask = engine.FMaskPlane->Image();
        int black = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const std::uint32_t p = mask.pixel(x, y);
                ASSERT_TRUE(p == 0xFF000000 || p == 0xFFFFFFFF);
                black += p == 0xFF000000;
            }
        EXPECT_GT(black, 0);
    });
    ASSERT_TRUE(engine.Execute("<clRed>A<clBlue>B#C#D#E<KEY>", EFF_CHAR_SCROLL));
    EXPECT_EQ(responder.count(), 1);
}

TEST_F(ScrollTest, AMessageThatFitsNeverComposes) {
    // A mark made on the image during the run survives unless a scroll rebuilds the image.
    for (const char* text : {"A#B<KEY>#C<KEY>", "A#B#C#D<KEY>#E<KEY>"}) {
        image.Picture()->Bitmap()->Image() = picture.copy();
        bool markKept = false;
        KeyWaitResponder responder(engine, [&](int n) {
            TPixelImage& img = image.Picture()->Bitmap()->Image();
            if (n == 0)
                img.setPixel(150, 1, 0xFF123456);
            else
                markKept = img.pixel(150, 1) == 0xFF123456;
        });
        ASSERT_TRUE(engine.Execute(text, EFF_LINE_SCROLL));
        EXPECT_EQ(markKept, std::string(text) == "A#B<KEY>#C<KEY>") << text;
    }
}

// The copies of such a scroll are empty and its strip reaches above the planes; the raster
// operations clip them (the sanitizer build watches the memory).
TEST_F(ScrollTest, LineTallerThanTheBoxScrollsWithoutHarm) {
    engine.FTop = 20;
    engine.FBottom = 20 + lineHeight / 2;
    engine.FLeft = 10;
    engine.FRight = 150;
    std::vector<int> tops;
    KeyWaitResponder responder(engine, [&](int) { tops.push_back(engine.FLineTop); });
    ASSERT_TRUE(engine.Execute("A<KEY>#<+30>B<KEY>#C<KEY>", EFF_CHAR_SCROLL));
    ASSERT_EQ(tops.size(), 3u);
    // Even the first line does not fit: every line stands on the bottom of the box and so
    // reaches above it.
    EXPECT_EQ(tops[0], engine.FBottom - engine.FTop - lineHeight);
    EXPECT_LT(tops[1], tops[0]);
    EXPECT_EQ(engine.FColorPlane, nullptr);
    ASSERT_TRUE(engine.Execute("<+60>A#B", EFF_LINE_SCROLL));
}

// A copy of a bitmap's pixels in a bitmap of its own.
void copyInto(TBitmap& to, TBitmap& from) {
    to.SetSize(from.Width(), from.Height());
    BitBlt(to.Canvas()->Handle(), 0, 0, from.Width(), from.Height(), from.Canvas()->Handle(), 0, 0,
           SRCCOPY);
}

struct GeometryCase {
    const char* name;
    int left, top, right, bottom; // the box; right and bottom from the image's edges
    const char* text;
};

// Every scroll gives the planes and the picture that moving the planes and then composing the
// whole image anew, snapshot AND mask OR colour, gives: whatever rows it skips already hold
// that. Italics and shadows reach where a key-wait cursor is erased from the snapshot, which
// takes their pixels from the image alone until the next scroll puts them back.
TEST_F(ScrollTest, EveryScrollGivesTheCompositionOfTheWholeImage) {
    const char* const withCursors =
        "<I>ffff<N><KEY>#B<I>W<N>#<+6>C<-6>#D f<I>f<N><KEY>#E#<I>Fffff<KEY><N>#G#H";
    const GeometryCase cases[] = {
        {"the whole image", 0, 0, 0, 40, withCursors},
        {"a box inside", 10, 12, 7, 9, withCursors},
        {"a narrow box", 30, 20, 50, 25, withCursors},
        {"lines taller than the box", 10, 25, 10, 90, "A<KEY>#<+20>B<I>f<N><KEY>#C<KEY>#D"},
        // A tall line followed by a short one: the rows the cursor was erased from lie above
        // both the box and the incoming line's strip.
        {"a short line after a tall one", 10, 25, 10, 90,
         "A#<+20>B<I>f<N>f<KEY><-20>#C#<+20><I>fW<N><KEY><-20>#D#E"},
    };
    engine.FShadow = true;
    engine.FShadowColor = clWhite;
    engine.FShowKeyWaitChar = true;
    const int w = image.Width(), h = image.Height();
    for (const GeometryCase& c : cases) {
        for (std::int32_t effect : {EFF_LINE_SCROLL, EFF_CHAR_SCROLL}) {
            SCOPED_TRACE(testing::Message() << c.name << ", effect " << effect);
            image.Picture()->Bitmap()->Image() = picture.copy();
            canvas()->Font->Assign(startFont);
            engine.FLeft = c.left;
            engine.FTop = c.top;
            engine.FRight = w - c.right;
            engine.FBottom = h - c.bottom;
            TBitmap color, mask, composed;
            int scrolls = 0;
            auto before = [&](const TMsgNode& node) {
                if (node.Kind != NODE_SCROLL)
                    return;
                // The planes moved as the scroll moves them, and the whole image composed.
                const int boxHeight = engine.FBottom - engine.FTop;
                const int lh = engine.CurrentLineHeight();
                const int shift = engine.FLineTop + PrevLineHeight + lh - boxHeight;
                copyInto(color, *engine.FColorPlane);
                copyInto(mask, *engine.FMaskPlane);
                for (TBitmap* plane : {&color, &mask}) {
                    HDC dc = plane->Canvas()->Handle();
                    BitBlt(dc, engine.FLeft, engine.FTop, engine.FRight - engine.FLeft,
                           boxHeight - shift, dc, engine.FLeft, engine.FTop + shift, SRCCOPY);
                    PatBlt(dc, 0, engine.FBottom - lh, plane->Width(), lh,
                           plane == &color ? BLACKNESS : WHITENESS);
                }
                copyInto(composed, *image.Picture()->Bitmap());
                HDC dc = composed.Canvas()->Handle();
                BitBlt(dc, 0, 0, w, h, engine.FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
                BitBlt(dc, 0, 0, w, h, mask.Canvas()->Handle(), 0, 0, SRCAND);
                BitBlt(dc, 0, 0, w, h, color.Canvas()->Handle(), 0, 0, SRCPAINT);
            };
            auto after = [&](const TMsgNode& node, Step) {
                if (node.Kind != NODE_SCROLL)
                    return;
                ++scrolls;
                ASSERT_TRUE(engine.FColorPlane->Image() == color.Image()) << "scroll " << scrolls;
                ASSERT_TRUE(engine.FMaskPlane->Image() == mask.Image()) << "scroll " << scrolls;
                ASSERT_TRUE(pixels() == composed.Image()) << "scroll " << scrolls;
            };
            TImageTarget target(image);
            playStepByStep(engine, target, sjis(c.text), effect, before, after);
            EXPECT_GE(scrolls, 2);
        }
    }
}

} // namespace
