// Layout: the display lists that texts, boxes and effects give.
#include "EngineSupport.h"
#include "NodeRows.h"

#include "platform/TextMetrics.h"

#include <algorithm>
#include <random>

namespace {

class LayoutTest : public EngineTest {
protected:
    // Widths and heights in the start font and in its bold form.
    int widthBold(const AnsiString& s) {
        canvas()->Font->Style = fsBold;
        const int w = width(s);
        canvas()->Font->Style = TFontStyles();
        return w;
    }
    int heightBold() {
        canvas()->Font->Style = fsBold;
        const int h = height("C");
        canvas()->Font->Style = TFontStyles();
        return h;
    }
};

// The worked example: «AB<B>C#DE» with a final key wait.
TEST_F(LayoutTest, WorkedExampleInEveryShape) {
    engine.FLastKeyWait = true;
    const int w1 = width("AB");
    const int w2 = widthBold("DE");
    const int h1 = std::max(height("AB"), heightBold());
    const int h2 = heightBold();

    struct Case {
        std::int32_t effect;
        bool enterKeyWait;
        std::vector<NodeRow> expected;
    };
    const std::vector<Case> cases = {
        {EFF_KEYWAIT,
         false,
         {line(h1), none(), run(0, 1, 2), tagNode(NODE_BOLD, w1), run(w1, 6, 1), line(h2),
          newline(), run(0, 8, 2), none(), none(), keyWait(w2), none()}},
        {EFF_KEYWAIT,
         true,
         {line(h1), none(), run(0, 1, 2), tagNode(NODE_BOLD, w1), keyWait(w1), run(w1, 6, 1),
          line(h2), newline(), run(0, 8, 2), none(), none(), keyWait(w2), none()}},
        {EFF_CHAR_KEYWAIT,
         false,
         {line(h1),
          none(),
          charWait(),
          run(0, 1, 1),
          charWait(),
          run(width("A"), 2, 1),
          tagNode(NODE_BOLD, w1),
          charWait(),
          run(w1, 6, 0),
          charWait(),
          run(w1, 6, 1),
          line(h2),
          newline(),
          charWait(),
          run(0, 8, 1),
          charWait(),
          run(widthBold("D"), 9, 1),
          none(),
          none(),
          keyWait(w2),
          none()}},
        {EFF_CHAR_KEYWAIT,
         true,
         {line(h1),
          none(),
          charWait(),
          run(0, 1, 1),
          charWait(),
          run(width("A"), 2, 1),
          tagNode(NODE_BOLD, w1),
          charWait(),
          run(w1, 6, 0),
          charWait(),
          run(w1, 6, 1),
          keyWait(w1 + widthBold("C")),
          line(h2),
          newline(),
          charWait(),
          run(0, 8, 1),
          charWait(),
          run(widthBold("D"), 9, 1),
          none(),
          none(),
          keyWait(w2),
          none()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " enter " << c.enterKeyWait);
        engine.FEnterKeyWait = c.enterKeyWait;
        std::int32_t pageHeight = 0;
        EXPECT_EQ(layout("AB<B>C#DE", c.effect, &pageHeight), c.expected);
        EXPECT_EQ(pageHeight, h1 + h2);
    }
}

TEST_F(LayoutTest, EmptyTextGivesNoLine) {
    for (bool last : {false, true}) {
        engine.FLastKeyWait = last;
        std::int32_t pageHeight = -1;
        const auto rows = layout("", EFF_CHAR_KEYWAIT, &pageHeight);
        std::vector<NodeRow> expected = {none(), none()};
        if (last)
            expected.push_back(keyWait(0));
        expected.push_back(none());
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(pageHeight, 0);
    }
}

// Which text each line draws, for texts that exercise line ends, wrapping and bad markup.
TEST_F(LayoutTest, LinesDrawnForEdgeTexts) {
    const int wAB = width("AB");
    const int wA = width("A");
    struct Case {
        const char* text;
        int boxWidth;
        std::vector<AnsiString> lines;
    };
    const std::vector<Case> cases = {
        {"A", 409, {"A"}},
        {"A##B", 409, {"A", "", "B"}},
        {"AB#", 409, {"AB"}},
        {"AB", wAB, {"A", "B"}},     // exactly filling the box does not fit
        {"AB", wAB + 1, {"AB"}},     // one pixel more does
        {"A#B", wA, {"A", "", "B"}}, // the '#' that no longer fits opens an empty line
        {"ABC", 1, {"A", "B", "C"}}, // a box narrower than every character
        {"abc<def", 409, {"abcef"}}, // an unclosed '<' and the byte after it vanish
        {"a<>b", 409, {"ab"}},
        {"a<>b>c", 409, {"ac"}},
        {"a<#x", 409, {"ax"}}, // the '#' behind an unclosed '<' vanishes with it
        {"a<cl#x", 409, {"al", "x"}},
        {"A<B>", 409, {"A"}},
        {"A<Bogus>B", 409, {"AB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine.FRight = c.boxWidth;
        const auto rows = layout(c.text, EFF_KEYWAIT);
        EXPECT_EQ(drawnLines(rows, c.text), c.lines);
        // Effects 0 to 3 and 4 to 5 break lines alike.
        EXPECT_EQ(drawnLines(layout(c.text, EFF_CHAR_SCROLL), c.text), c.lines);
    }
}

TEST_F(LayoutTest, EmptyMiddleLineHasAnEmptyRunAndTheHeightOfHash) {
    const auto rows = layout("A##B", EFF_KEYWAIT);
    const std::vector<NodeRow> expected = {line(height("A")),
                                           none(),
                                           run(0, 1, 1),
                                           line(height("#")),
                                           newline(),
                                           run(0, 3, 0),
                                           line(height("B")),
                                           newline(),
                                           run(0, 4, 1),
                                           none(),
                                           none(),
                                           none()};
    EXPECT_EQ(rows, expected);
}

TEST_F(LayoutTest, TagAtTheEndGivesAnEmptyRun) {
    const auto rows = layout("A<B>", EFF_LINE_KEYWAIT);
    const std::vector<NodeRow> expected = {line(height("A")),
                                           none(),
                                           run(0, 1, 1),
                                           tagNode(NODE_BOLD, width("A")),
                                           run(width("A"), 5, 0),
                                           charWait(),
                                           none(),
                                           none(),
                                           none()};
    EXPECT_EQ(rows, expected);
}

// The '#' skipped with an unclosed '<' is no part of the empty run behind it.
TEST_F(LayoutTest, UnclosedTagSkippingTheLastHashLeavesAnEmptyRun) {
    const int wA = width("A");
    EXPECT_EQ(layout("A<#", EFF_KEYWAIT),
              (std::vector<NodeRow>{line(height("A")), none(), run(0, 1, 1), tagNode(NODE_NONE, wA),
                                    run(wA, 4, 0), none(), none(), none()}));
}

TEST_F(LayoutTest, TwoByteCharactersAreTakenWhole) {
    const AnsiString text = sjis("あああ");
    engine.FRight = width(sjis("ああ"));
    const auto rows = layout(text, EFF_CHAR_KEYWAIT);
    EXPECT_EQ(drawnLines(rows, text),
              (std::vector<AnsiString>{sjis("あ"), sjis("あ"), sjis("あ")}));
    for (const NodeRow& r : rows) {
        if (r.Kind == NODE_TEXT) {
            EXPECT_TRUE(r.Length == 0 || r.Length == 2) << r;
        }
    }
}

TEST_F(LayoutTest, LoneLeadBytesNeverReadOutsideTheText) {
    const AnsiString texts[] = {AnsiString("A\x81"),
                                AnsiString("\x81"),
                                AnsiString("\x81<B>"),
                                AnsiString("A<"),
                                AnsiString("<\x82\xA0"
                                           "B"),
                                AnsiString("<\x81"),
                                AnsiString("#\x81#")};
    for (const AnsiString& t : texts) {
        for (std::int32_t effect = EFF_NONE; effect <= EFF_CHAR_SCROLL; ++effect) {
            for (const NodeRow& r : layout(t, effect)) {
                if (r.Kind == NODE_TEXT) {
                    // An unclosed '<' at the end leaves an empty run two bytes behind it, and a
                    // lone lead byte at the end reaches one byte past it; both read as empty.
                    EXPECT_GE(r.Start, 1);
                    EXPECT_GE(r.Length, 0);
                    EXPECT_LE(r.Start, t.Length() + 2);
                    EXPECT_LE(r.Start + r.Length - 1, t.Length() + 1);
                }
            }
        }
    }
}

// A box that holds exactly one line of "A#B".
class FitTest : public LayoutTest {
protected:
    FitTest() { engine.FBottom = height("A"); }
};

TEST_F(FitTest, NoneEffectCutsBeforeTheFirstLineThatDoesNotFit) {
    const int h = height("A");
    const int wA = width("A");
    EXPECT_EQ(layout("A#B#C", EFF_NONE),
              (std::vector<NodeRow>{line(h), none(), run(0, 1, 1), line(h), none()}));
    engine.FLastKeyWait = true;
    EXPECT_EQ(layout("A#B#C", EFF_NONE),
              (std::vector<NodeRow>{line(h), none(), run(0, 1, 1), line(h), keyWait(wA), none()}));
}

TEST_F(FitTest, PageAndScrollEffectsBeginAPageOrScroll) {
    const int h = height("A");
    const int wA = width("A");
    EXPECT_EQ(layout("A#B", EFF_KEYWAIT),
              (std::vector<NodeRow>{line(h), none(), run(0, 1, 1), line(h), keyWait(wA), clear(),
                                    run(0, 3, 1), none(), none(), none()}));
    EXPECT_EQ(layout("A#B#C", EFF_LINE_SCROLL),
              (std::vector<NodeRow>{line(h), none(), run(0, 1, 1), charWait(), line(h),
                                    scrollStep(h), run(0, 3, 1), charWait(), line(h), scrollStep(h),
                                    run(0, 5, 1), charWait(), none(), none(), none()}));
}

TEST_F(FitTest, LineTallerThanTheBoxInEachEffectFamily) {
    engine.FBottom = height("A") - 1;
    const int h = height("A");
    EXPECT_EQ(layout("A", EFF_NONE), (std::vector<NodeRow>{line(h), none()}));
    EXPECT_EQ(
        layout("A", EFF_KEYWAIT),
        (std::vector<NodeRow>{line(h), keyWait(0), clear(), run(0, 1, 1), none(), none(), none()}));
    EXPECT_EQ(layout("A", EFF_CHAR_SCROLL),
              (std::vector<NodeRow>{line(h), scrollStep(h), charWait(), run(0, 1, 1), none(),
                                    none(), none()}));
}

TEST_F(LayoutTest, SpeedTagsGovernTheWaitsBuiltBehindThem) {
    const auto rows = layout("A<FAST>B<SLOW>C", EFF_CHAR_KEYWAIT);
    std::vector<int> waits;
    for (const NodeRow& r : rows)
        if (r.Kind == NODE_CHARWAIT)
            waits.push_back(r.Value);
    EXPECT_EQ(waits, (std::vector<int>{60, 20, 20, 120, 120}));
}

TEST_F(LayoutTest, SizeTagChangesTheWidthsMeasuredAfterIt) {
    const auto rows = layout("A<+10>BB#BB", EFF_KEYWAIT);
    canvas()->Font->Size = 21;
    const int bigBB = width("BB");
    const int bigHeight = height("B");
    canvas()->Font->Size = 11;
    EXPECT_EQ(rows[0], line(bigHeight));
    // The run behind the tag stands where the small "A" ends, and the second line is measured
    // in the large font too: its final X is the width of "BB" at 21 points.
    EXPECT_EQ(rows[4], run(width("A"), 7, 2));
    engine.FLastKeyWait = true;
    const auto withKey = layout("A<+10>BB#BB", EFF_KEYWAIT);
    EXPECT_EQ(withKey[withKey.size() - 2], keyWait(bigBB));
}

TEST_F(LayoutTest, AnyOtherEffectIsLaidOutAsKeyWait) {
    engine.FBottom = height("A");
    EXPECT_EQ(layout("A#B", 99), layout("A#B", EFF_KEYWAIT));
    EXPECT_EQ(layout("A#B", -1), layout("A#B", EFF_KEYWAIT));
}

// A long mixed text: every node stays inside the text, and the list is exactly the one that
// measuring every run afresh with the font engine gives, without the cached advances of
// characters.
TEST_F(LayoutTest, LongMixedTextMatchesMeasuringEveryRunAfresh) {
    std::mt19937 rng(7);
    std::vector<AnsiString> pieces;
    for (const char* utf8 :
         {"漢字かな", "ASCII text ", "<+2>", "<-2>", "<B>", "<N>", "<I>", "#", "<clRed>",
          "<clBlack>", "<W1>", "<KEY>", "ｶﾀｶﾅ", "、。", "<FAST>", "AVATAR fi ffl", "①…―〜"})
        pieces.push_back(sjis(utf8));
    // Controls, a pair that names no character, bytes of no character, a lone lead byte.
    for (const char* raw : {"\t\x7f", "\x85\x40\xff", "\x81", "\x81\x20"})
        pieces.emplace_back(raw);
    AnsiString text;
    while (text.Length() < 100000)
        text += pieces[rng() % pieces.size()];
    for (std::int32_t effect : {EFF_KEYWAIT, EFF_CHAR_SCROLL}) {
        const auto rows = layout(text, effect);
        for (const NodeRow& r : rows) {
            if (r.Kind != NODE_TEXT)
                continue;
            ASSERT_GE(r.Start, 1);
            ASSERT_GE(r.Length, 0);
            ASSERT_LE(r.Start + r.Length - 1, text.Length() + 1) << r;
        }
        SetTextMeasureCache(false);
        const auto afresh = layout(text, effect);
        SetTextMeasureCache(true);
        EXPECT_TRUE(afresh == rows);
    }
}

} // namespace
