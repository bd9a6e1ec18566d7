// Text boxes at the ends of the 32-bit range, as a host may set the public fields. Nothing in
// the layout or the scroll overflows (the sanitizer build checks that): an empty or inverted box
// lays out as one narrower than any character and lower than any line, and a run over any box
// draws what a run over the ordinary box it amounts to draws.
#include "EngineSupport.h"

#include <climits>

namespace {

struct Box {
    std::int32_t left, top, right, bottom;
};

struct BoxCase {
    const char* name;
    Box box;
    Box sameAs; // a box of ordinary numbers that lays out the same
};

class ExtremeBoxTest : public EngineTest {
protected:
    void setBox(const Box& b) {
        engine.FLeft = b.left;
        engine.FTop = b.top;
        engine.FRight = b.right;
        engine.FBottom = b.bottom;
    }
};

TEST_F(ExtremeBoxTest, LaysOutAsTheOrdinaryBoxItAmountsTo) {
    const AnsiString text = "AB#CD<KEY>E";
    ASSERT_GT(width("A"), 1); // so that a box one pixel wide is narrower than any character
    const BoxCase cases[] = {
        {"inverted across the whole range", {INT_MAX, 0, INT_MIN, 100}, {0, 0, 1, 100}},
        {"inverted by one pixel", {10, 0, 9, 100}, {0, 0, 1, 100}},
        {"empty", {5, 5, 5, 5}, {0, 0, 1, 0}},
        {"upside down across the whole range", {0, INT_MAX, 409, INT_MIN}, {0, 0, 409, 0}},
        {"the whole range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1000000, 1000000}},
        {"from the most negative to zero", {INT_MIN, INT_MIN, 0, 0}, {0, 0, 1000000, 1000000}},
    };
    for (const BoxCase& c : cases) {
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            setBox(c.sameAs);
            const std::vector<NodeRow> expected = layout(text, effect);
            setBox(c.box);
            EXPECT_EQ(layout(text, effect), expected) << c.name << ", effect " << effect;
        }
    }
}

// Runs in every effect, the scrolls included, draw what a run over the ordinary box draws.
TEST_F(ExtremeBoxTest, RunsDrawAsOverTheOrdinaryBoxTheyAmountTo) {
    engine.FUseWait = false;
    const AnsiString text = "AB#CD#EF#GH";
    const BoxCase cases[] = {
        // Every line is lower than the box: it scrolls in above the box's top, or a new page
        // draws it at the top.
        {"upside down across the whole range", {0, 0, 409, INT_MIN}, {0, 0, 409, 0}},
        // The text is drawn from FLeft and FTop on, so these stay where drawing can reach.
        {"from far above and left of the picture to the end of the range",
         {-1000000, -1000000, INT_MAX, INT_MAX},
         {-1000000, -1000000, 1000000, 1000000}},
        {"reaching past the picture", {0, 0, INT_MAX, INT_MAX}, {0, 0, 409, 217}},
    };
    TPixelImage white = pixels();
    white.fill(0xFFFFFFFF);
    for (const BoxCase& c : cases) {
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            setBox(c.sameAs);
            image.Picture()->Bitmap()->Image().fill(0xFFFFFFFF);
            ASSERT_TRUE(engine.Execute(text, effect));
            const TPixelImage expected = pixels();
            setBox(c.box);
            image.Picture()->Bitmap()->Image().fill(0xFFFFFFFF);
            ASSERT_TRUE(engine.Execute(text, effect));
            EXPECT_EQ(pixels(), expected) << c.name << ", effect " << effect;
        }
    }
    // The last case draws the text, so the comparison has something to compare.
    EXPECT_NE(pixels(), white);
}

} // namespace
