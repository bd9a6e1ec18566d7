// Outlined text: the outline's pixels around a glyph at the narrowest and the widest width, the
// outline together with the shadow, the tags, scrolls; and with the option off, today's lists
// and pixels.
#include "EngineSupport.h"
#include "PixelSets.h"

#include "platform/Gdi.h"
#include "platform/SysUtils.h"

#include <set>
#include <string>
#include <utility>

namespace {

// The pixels within reach of set, by an offset that within says lies in reach; set excluded.
template <class Within> PixelSet around(const PixelSet& set, int reach, Within within) {
    PixelSet out;
    for (auto [x, y] : set)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (within(dx, dy) && !set.count({x + dx, y + dy}))
                    out.insert({x + dx, y + dy});
    return out;
}

PixelSet shifted(const PixelSet& set, int d) {
    PixelSet out;
    for (auto [x, y] : set)
        out.insert({x + d, y + d});
    return out;
}

constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t White = 0xFFFFFFFF;

class OutlineTest : public EngineTest {
protected:
    OutlineTest() {
        engine.FLeft = 8;
        engine.FTop = 8;
        engine.FOutline = true;
        engine.FOutlineColor = clRed;
        // As with a button held: timed waits pass at once.
        engine.FWaitEnabled = false;
    }
    TPixelImage play(const AnsiString& text, std::int32_t effect = EFF_NONE) {
        PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
        EXPECT_TRUE(engine.Execute(text, effect));
        return pixels();
    }
};

TEST_F(OutlineTest, PixelsAroundOneGlyphAtWidthsOneAndFour) {
    engine.FOutline = false;
    const PixelSet glyph = pixelsOf(play(sjis("あ")), Black);
    ASSERT_FALSE(glyph.empty());
    engine.FOutline = true;

    // Width 1: the eight neighbours of every glyph pixel.
    engine.FOutlineWidth = 1;
    TPixelImage shown = play(sjis("あ"));
    EXPECT_EQ(pixelsOf(shown, Black), glyph);
    EXPECT_EQ(pixelsOf(shown, Red), around(glyph, 1, [](int dx, int dy) {
                  return std::max(std::abs(dx), std::abs(dy)) <= 1;
              }));

    // Width 4: every pixel nearer than four and a half pixels to the glyph.
    engine.FOutlineWidth = 4;
    shown = play(sjis("あ"));
    EXPECT_EQ(pixelsOf(shown, Black), glyph);
    EXPECT_EQ(pixelsOf(shown, Red),
              around(glyph, 4, [](int dx, int dy) { return dx * dx + dy * dy <= 4.5 * 4.5; }));
    EXPECT_EQ(pixelsOf(shown, White).size() + glyph.size() + pixelsOf(shown, Red).size(),
              static_cast<std::size_t>(shown.width() * shown.height()));
}

// Under a shadow, an outlined glyph casts the shadow of its outline.
TEST_F(OutlineTest, CombinesWithTheShadow) {
    engine.FOutline = false;
    const PixelSet glyph = pixelsOf(play(sjis("あ")), Black);
    engine.FOutline = true;
    engine.FOutlineWidth = 2;
    engine.FShadow = true;
    engine.FShadowColor = clBlue;
    const TPixelImage shown = play(sjis("あ"));
    PixelSet outlined = around(glyph, 2, [](int dx, int dy) { return dx * dx + dy * dy <= 6; });
    EXPECT_EQ(pixelsOf(shown, Red), outlined);
    outlined.insert(glyph.begin(), glyph.end());
    PixelSet shadow;
    const int d = canvas()->Font->Size / 24 + 1;
    for (auto p : shifted(outlined, d))
        if (!outlined.count(p))
            shadow.insert(p);
    EXPECT_EQ(pixelsOf(shown, Blue), shadow);
}

TEST_F(OutlineTest, TagTable) {
    engine.FOutlineColor = clBlue;
    engine.FOutlineWidth = 1;
    struct Case {
        const char* inside;
        std::int32_t kind;
        TColor color;
        std::int32_t width;
    };
    const Case cases[] = {
        {"O", NODE_OUTLINE, clBlue, 1},                // back to the host's outline
        {"O3", NODE_OUTLINE, clBlue, 3},               // a width in the host's colour
        {"O0", NODE_OUTLINE, clBlue, 0},               // no outline
        {"O9", NODE_OUTLINE, clBlue, 4},               // at most 4
        {"OclLime", NODE_OUTLINE, clLime, 1},          // a colour at the host's width
        {"O2clRed", NODE_OUTLINE, clRed, 2},           // both
        {"O40x00FF0000", NODE_OUTLINE, 0x00FF0000, 4}, // a number as colour tags take it
        // Every width written is held to 0 to 4, as the host's is.
        {"O10", NODE_OUTLINE, clBlue, 4},
        {"O99clRed", NODE_OUTLINE, clRed, 4},
        {"O99999999999999999999999", NODE_OUTLINE, clBlue, 4},
        {"O-1", NODE_OUTLINE, clBlue, 0},
        {"O-1clRed", NODE_OUTLINE, clRed, 0},
        {"O-99999999999999999999999", NODE_OUTLINE, clBlue, 0},
        {"O10x00FF0000", NODE_OUTLINE, 0x00FF0000, 1}, // the '0' of "0x" is the colour's
        {"O0x00FF0000", NODE_OUTLINE, 0x00FF0000, 1},
        {"O-", NODE_NONE, 0, 0},
        {"O-clRed", NODE_NONE, 0, 0},
        {"O--1", NODE_NONE, 0, 0},
        {"Ox", NODE_NONE, 0, 0},
        {"O2 clRed", NODE_NONE, 0, 0},
        {"o2", NODE_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        TMsgNode node{};
        engine.ParseTag(c.inside, &node);
        EXPECT_EQ(node.Kind, c.kind);
        EXPECT_EQ(node.Value, c.color);
        EXPECT_EQ(node.Length, c.width);
    }
    TMsgNode node{};
    EXPECT_THROW(engine.ParseTag("O2clFoo", &node), EConvertError);
    EXPECT_EQ(node.Kind, NODE_NONE);
    engine.FOutline = false;
    engine.ParseTag("O2clRed", &node);
    EXPECT_EQ(node.Kind, NODE_NONE);
}

// Tags change the outline from where they stand; "<O>" goes back to the host's.
TEST_F(OutlineTest, TagsOnThePixels) {
    engine.FOutlineColor = clBlue;
    engine.FOutlineWidth = 1;
    const AnsiString text("<O2clRed>A<O0>  B  <O>C");
    const TPixelImage shown = play(text);
    const int a = engine.FLeft;
    const int b = a + width("A  ");
    const int c = b + width("B  ");
    for (auto [x, y] : pixelsOf(shown, Red)) {
        EXPECT_GE(x, a - 2);
        EXPECT_LT(x, a + width("A") + 2);
    }
    for (auto [x, y] : pixelsOf(shown, Blue)) {
        EXPECT_GE(x, c - 1);
        EXPECT_LT(x, c + width("C") + 1);
    }
    EXPECT_FALSE(pixelsOf(shown, Red).empty());
    EXPECT_FALSE(pixelsOf(shown, Blue).empty());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = b; x < b + width("B"); ++x)
            EXPECT_TRUE(shown.pixel(x, y) == Black || shown.pixel(x, y) == White) << x << "," << y;
}

// The key-wait cursor goes away without taking the outline of the text beside it along.
TEST_F(OutlineTest, KeyWaitCursorLeavesTheOutlineWhole) {
    engine.FOutlineWidth = 4;
    engine.FShowKeyWaitChar = true;
    engine.FBlinkTime = 1;
    const TPixelImage straight = play("AW");
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last);
        engine.FLastKeyWait = last;
        KeyWaitResponder responder(engine);
        const TPixelImage shown = play(last ? "AW" : "AW<KEY>", EFF_KEYWAIT);
        EXPECT_EQ(responder.count(), 1);
        EXPECT_TRUE(shown == straight);
    }
}

// The planes hold the outlines and shadows: after a scroll the picture is the one a page of the
// same lines drawn straight gives. Beside the box the outline moves with its line; above the box
// it is cut with the rows that scroll out, as they are.
TEST_F(OutlineTest, ScrollsCarryTheOutline) {
    engine.FBottom = engine.FTop + 2 * height("A");
    engine.FShadow = true;
    engine.FShadowColor = clBlue;
    for (int w : {1, 4}) {
        engine.FOutlineWidth = w;
        const TPixelImage straight = play("C#D", EFF_KEYWAIT);
        for (std::int32_t effect : {EFF_LINE_SCROLL, EFF_CHAR_SCROLL}) {
            SCOPED_TRACE(testing::Message() << "width " << w << " effect " << effect);
            const TPixelImage scrolled = play("A#B#C#D", effect);
            const int top = engine.FTop;
            EXPECT_TRUE(part(scrolled, 0, top, scrolled.width(), scrolled.height() - top) ==
                        part(straight, 0, top, straight.width(), straight.height() - top));
            EXPECT_EQ(pixelsOf(part(scrolled, 0, 0, scrolled.width(), top), White).size(),
                      static_cast<std::size_t>(scrolled.width() * top));
            if (w == 4) {
                const TPixelImage beside = part(scrolled, 0, top, engine.FLeft, 2 * height("A"));
                EXPECT_FALSE(pixelsOf(beside, Red).empty());
            }
        }
    }
}

// With the option off an outline tag is a tag that matches nothing and nothing is outlined, as
// today, whatever width and colour are set.
TEST_F(OutlineTest, OffTheListsAndPixelsAreTodays) {
    engine.FOutline = false;
    engine.FOutlineWidth = 4;
    const char* messages[] = {"<O2clRed>A<O0>B<O>C", "<O>x#<O4>y", "<Oz>"};
    for (const char* m : messages) {
        std::string unknown = m;
        for (std::size_t i = 0; i < unknown.size(); ++i)
            if (unknown[i] == 'O')
                unknown[i] = 'Z';
        TMessageOut today;
        today.FImage = &image;
        today.FLeft = engine.FLeft;
        today.FTop = engine.FTop;
        today.FRight = engine.FRight;
        today.FBottom = engine.FBottom;
        today.FWaitEnabled = false;
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            SCOPED_TRACE(testing::Message() << m << " effect " << effect);
            EXPECT_EQ(layout(m, effect), layout(AnsiString(unknown), effect));
            const TPixelImage shown = play(m, effect);
            PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
            ASSERT_TRUE(today.Execute(m, effect));
            EXPECT_TRUE(shown == pixels());
        }
    }
}

} // namespace
