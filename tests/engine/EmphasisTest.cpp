// Emphasis dots: a dot beside each character of the tag's base, above it across and on its right
// in vertical text; the base never split; the tag unknown with the option off.
#include "EngineSupport.h"

#include "engine/Ruby.h"
#include "platform/Gdi.h"

#include <vector>

namespace {

class EmphasisTest : public EngineTest {
protected:
    EmphasisTest() : EngineTest(200, 120) {
        engine.FEncoding = teUtf8;
        canvas()->Encoding = teUtf8;
        canvas()->Font->Name = "IPAGothic";
    }
    int dotCell() {
        TRubyFont small(canvas()->Font);
        return canvas()->CellHeight();
    }
};

TEST_F(EmphasisTest, EachCharacterOfTheBaseHasADotAndTheLineMakesRoomForIt) {
    const AnsiString text("あ<Eいう>え");
    for (const std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
        engine.FEmphasis = true;
        std::vector<int> dots;
        int lineHeight = 0;
        for (const NodeRow& r : layout(text, effect)) {
            if (r.Kind == NODE_EMPHASIS)
                dots.push_back(r.X);
            if (r.Kind == NODE_LINE)
                lineHeight = r.Value;
        }
        EXPECT_EQ(dots, (std::vector<int>{width(AnsiString("あ")), width(AnsiString("あい"))}));
        EXPECT_EQ(lineHeight, canvas()->CellHeight() + dotCell());
        EXPECT_EQ(drawnLines(layout(text, effect), text).front(), AnsiString("あいうえ"));

        // Off, the tag is unknown and vanishes with its base.
        engine.FEmphasis = false;
        EXPECT_EQ(drawnLines(layout(text, effect), text).front(), AnsiString("あえ"));
    }
}

TEST_F(EmphasisTest, TheBaseIsNeverSplitAcrossLines) {
    engine.FEmphasis = true;
    engine.FRight = width(AnsiString("あいう")) - 1;
    const AnsiString text("あ<Eいう>");
    EXPECT_EQ(drawnLines(layout(text, EFF_KEYWAIT), text),
              (std::vector<AnsiString>{AnsiString("あ"), AnsiString("いう")}));
}

// The base stands on the line's foot and the dots in the strip the line makes room for: above
// the base across, on its right in vertical text; beside its characters alone.
TEST_F(EmphasisTest, DotsStandAboveOrOnTheRightOfTheirCharacters) {
    engine.FEmphasis = true;
    const int dots = dotCell();
    const int from = width(AnsiString("あ"));
    const int to = width(AnsiString("あいう"));
    for (const bool vertical : {false, true}) {
        engine.FVertical = vertical;
        engine.FLeft = 20;
        engine.FTop = 10;
        PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
        const std::uint32_t paper = pixels().pixel(0, 0);
        TImageTarget target(image);
        playStepByStep(engine, target, AnsiString("あ<Eいう>え"), EFF_KEYWAIT, {},
                       [](const TMsgNode&, Step) {});
        const TPixelImage shown = pixels();
        int inStrip = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == paper)
                    continue;
                const bool strip = vertical ? x >= engine.FRight - dots : y < engine.FTop + dots;
                if (!strip)
                    continue;
                ++inStrip;
                const int along = vertical ? y - engine.FTop : x - engine.FLeft;
                EXPECT_GE(along, from) << vertical << " at " << x << "," << y;
                EXPECT_LT(along, to) << vertical << " at " << x << "," << y;
            }
        EXPECT_GT(inStrip, 4) << vertical;
    }
    engine.FVertical = false;
}

} // namespace
