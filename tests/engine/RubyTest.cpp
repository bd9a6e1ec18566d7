// Ruby: the tag, the block's nodes in each effect family, its geometry on the pixels, a ruby
// that no longer fits, shadows and scrolls; and with the option off, the lists of today.
#include "EngineSupport.h"
#include "NodeRows.h"

#include "engine/Ruby.h"
#include "platform/Gdi.h"

#include <string>

namespace {

NodeRow reading(int x, int start, int length) {
    return {NODE_RUBY, 0, x, start, length};
}

class RubyTest : public EngineTest {
protected:
    RubyTest() { engine.FRuby = true; }

    // Width and height in the ruby font of the start font.
    int rubyWidth(const AnsiString& s) {
        TRubyFont small(canvas()->Font);
        return width(s);
    }
    int rubyHeight() {
        TRubyFont small(canvas()->Font);
        return height("A");
    }
    TPixelImage play(const AnsiString& text, std::int32_t effect = EFF_NONE) {
        PatBlt(canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
        EXPECT_TRUE(engine.Execute(text, effect));
        return pixels();
    }
};

TEST_F(RubyTest, TagTable) {
    struct Case {
        const char* inside; // UTF-8, read as Shift-JIS
        std::int32_t kind;
        std::int32_t baseLength;
    };
    const Case cases[] = {
        {"R漢字|かんじ", NODE_RUBY, 4}, {"Rabc|x", NODE_RUBY, 3},
        {"R日|", NODE_RUBY, 2},         // an empty reading draws the base alone
        {"Rポ|ぽ", NODE_RUBY, 2},       // ポ's second byte is '|'; the bar behind it counts
        {"R|かんじ", NODE_NONE, 0},     // no base
        {"R漢字", NODE_NONE, 0},        // no bar
        {"r漢字|かんじ", NODE_NONE, 0}, // tag words are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        TMsgNode node{};
        engine.ParseTag(sjis(c.inside), &node);
        EXPECT_EQ(node.Kind, c.kind);
        EXPECT_EQ(node.Value, c.baseLength);
    }
    engine.FRuby = false;
    TMsgNode node{};
    engine.ParseTag(sjis("R漢字|かんじ"), &node);
    EXPECT_EQ(node.Kind, NODE_NONE);
}

// «A<R漢字|かんじ>B»: the base where the tag stood, centred under a wider reading, the text
// behind the block; the reading with the last character of the base.
TEST_F(RubyTest, NodesInEachEffectFamily) {
    const AnsiString text = sjis("A<R漢字|かんじ>B");
    const AnsiString base = sjis("漢字");
    const AnsiString kana = sjis("かんじ");
    const int wA = width("A");
    const int block = std::max(width(base), rubyWidth(kana));
    const int baseX = wA + (block - width(base)) / 2;
    const int readingX = wA + (block - rubyWidth(kana)) / 2;
    const int h = height("A") + rubyHeight();
    // Byte positions: "A" 1, '<' 2, 'R' 3, base 4-7, '|' 8, reading 9-14, '>' 15, "B" 16.
    EXPECT_EQ(layout(text, EFF_KEYWAIT),
              (std::vector<NodeRow>{line(h), none(), run(0, 1, 1), run(baseX, 4, 4),
                                    reading(readingX, 9, 6), run(wA + block, 16, 1), none(), none(),
                                    none()}));
    EXPECT_EQ(layout(text, EFF_CHAR_KEYWAIT),
              (std::vector<NodeRow>{line(h), none(), charWait(), run(0, 1, 1), charWait(),
                                    run(baseX, 4, 2), charWait(),
                                    run(baseX + width(sjis("漢")), 6, 2), reading(readingX, 9, 6),
                                    charWait(), run(wA + block, 16, 1), none(), none(), none()}));
}

TEST_F(RubyTest, OnlyLinesWithRubyGrowAndAReadingWiderThanItsBaseCentresIt) {
    const AnsiString text = sjis("<R日|にちようび>X#Y");
    const AnsiString base = sjis("日");
    const AnsiString kana = sjis("にちようび");
    ASSERT_GT(rubyWidth(kana), width(base));
    const int block = rubyWidth(kana);
    std::int32_t pageHeight = 0;
    const auto rows = layout(text, EFF_KEYWAIT, &pageHeight);
    EXPECT_EQ(rows, (std::vector<NodeRow>{line(height("X") + rubyHeight()), none(), run(0, 1, 0),
                                          run((block - width(base)) / 2, 3, 2), reading(0, 6, 10),
                                          run(block, 17, 1), line(height("Y")), newline(),
                                          run(0, 19, 1), none(), none(), none()}));
    EXPECT_EQ(pageHeight, height("X") + rubyHeight() + height("Y"));
}

// The base is never split: a ruby that no longer fits begins the next line whole.
TEST_F(RubyTest, ARubyThatDoesNotFitBeginsTheNextLine) {
    const AnsiString text = sjis("あいう<R漢字|かんじ>え");
    engine.FRight = width(sjis("あいう漢"));
    for (TLineBreak rules : {lbCharacter, lbStrict}) {
        engine.FLineBreak = rules;
        for (std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_KEYWAIT}) {
            SCOPED_TRACE(testing::Message() << "rules " << int(rules) << " effect " << effect);
            EXPECT_EQ(drawnLines(layout(text, effect), text),
                      (std::vector<AnsiString>{sjis("あいう"), sjis("漢字え")}));
        }
    }
    // On a line of its own a ruby wider than the box stands alone, as a wide character does.
    engine.FRight = width(sjis("漢"));
    EXPECT_EQ(
        drawnLines(layout(text, EFF_KEYWAIT), text),
        (std::vector<AnsiString>{sjis("あ"), sjis("い"), sjis("う"), sjis("漢字"), sjis("え")}));
}

// On the pixels: the base stands on the line's foot and the reading's cell right on top of the
// base's, both where the nodes say; with a shadow each casts its own, as any text does.
TEST_F(RubyTest, GeometryOnThePixels) {
    const AnsiString text = sjis("<R漢字|かんじ>");
    const AnsiString base = sjis("漢字");
    const AnsiString kana = sjis("かんじ");
    const int block = std::max(width(base), rubyWidth(kana));
    const int baseX = (block - width(base)) / 2;
    const int readingX = (block - rubyWidth(kana)) / 2;
    // Centred on each other, to the pixel that halving leaves.
    EXPECT_LE(std::abs((2 * baseX + width(base)) - (2 * readingX + rubyWidth(kana))), 1);

    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        engine.FShadow = shadow;
        engine.FShadowColor = clRed;
        const TPixelImage shown = play(text);

        TBitmap reference;
        reference.SetSize(image.Width(), image.Height());
        PatBlt(reference.Canvas()->Handle(), 0, 0, image.Width(), image.Height(), WHITENESS);
        TCanvas* c = reference.Canvas();
        c->Brush->Style = bsClear;
        c->Font->Assign(*canvas()->Font);
        auto draw = [&](int x, int y, const AnsiString& s) {
            if (shadow) {
                const int d = std::min(c->Font->Size / 24 + 1, 4);
                c->Font->Color = clRed;
                c->TextOut(x + d, y + d, s);
                c->Font->Color = clBlack;
            }
            c->TextOut(x, y, s);
        };
        draw(baseX, rubyHeight(), base);
        {
            TRubyFont small(c->Font);
            draw(readingX, 0, kana);
        }
        EXPECT_TRUE(shown == reference.Image());
    }
}

// The planes hold rubies as any text: after a scroll the picture is the one a page of the same
// lines drawn straight gives.
TEST_F(RubyTest, ScrollsCarryTheReading) {
    engine.FShadow = true;
    engine.FShadowColor = clRed;
    engine.FBottom = height("X") + height("X") + rubyHeight();
    const TPixelImage scrolled = play(sjis("X#<R漢字|かんじ>#Y"), EFF_LINE_SCROLL);
    const TPixelImage straight = play(sjis("<R漢字|かんじ>#Y"), EFF_KEYWAIT);
    EXPECT_TRUE(scrolled == straight);
    EXPECT_FALSE(scrolled == play(sjis("漢字#Y"), EFF_KEYWAIT));
}

// With the option off a ruby tag is a tag that matches nothing, as it is today: the list is
// the one of the same message with a tag of the same length that no option knows.
TEST_F(RubyTest, OffTheListsAreTodays) {
    engine.FRuby = false;
    const char* messages[] = {"A<R漢字|かんじ>B", "<R日|にちようび>X#Y", "あいう<R漢字|かんじ>え",
                              "<Rabc|x>", "<R|x><R漢字>"};
    for (const char* m : messages) {
        const AnsiString text = sjis(m);
        std::string unknown = text.str();
        // Every tag's inside becomes 'Z's: no tag word begins with 'Z'.
        for (std::size_t i = 0; i < unknown.size(); ++i) {
            if (unknown[i] != '<')
                continue;
            const std::size_t close = unknown.find('>', i + 2);
            for (std::size_t j = i + 1; j < close; ++j)
                unknown[j] = 'Z';
            i = close;
        }
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            SCOPED_TRACE(testing::Message() << m << " effect " << effect);
            EXPECT_EQ(layout(text, effect), layout(AnsiString(unknown), effect));
        }
    }
}

} // namespace
