// Markup: tag words, number arguments, colours and the end of a tag.
#include "EngineSupport.h"

#include "platform/SysUtils.h"

namespace {

// Checks how the engine turns the inside of a tag into a display-list node, where it finds a tag's
// end, and how tags move the font that text is measured with. The table tests call ParseTag and
// FindTagEnd directly; the font tests build a whole list and then look at the canvas font, which
// outlasts the list. Lists built one after another on the same engine therefore share that font,
// and a test must put it back or show that it did not move.
class MarkupTest : public EngineTest {
protected:
    NodeRow parse(const AnsiString& inside) {
        // Zeroed first, so a field that ParseTag leaves alone reads as 0 in the row.
        TMsgNode node{};
        engine.ParseTag(inside, &node);
        return {node.Kind, node.Value, node.X, node.Start, node.Length};
    }
};

TEST_F(MarkupTest, TagTable) {
    struct Case {
        const char* inside;
        std::int32_t kind;
        std::int32_t value;
    };
    // Size and wait numbers take at most two characters, a sign or a hex prefix included: "+123"
    // gives 12, "W100" gives 10 and "+$A" gives 10. Characters that form no number give 0 and
    // raise nothing, so "Wait" is a wait of 0.
    const Case cases[] = {
        {"+2", NODE_SIZEUP, 2},
        {"+ 2", NODE_SIZEUP, 2},
        {"+12", NODE_SIZEUP, 12},
        {"+123", NODE_SIZEUP, 12},
        {"+-2", NODE_SIZEUP, -2},
        {"+$A", NODE_SIZEUP, 10},
        {"+xA", NODE_SIZEUP, 10},
        {"+", NODE_SIZEUP, 0},
        {"+a", NODE_SIZEUP, 0},
        {"-4", NODE_SIZEDOWN, 4},
        {"B", NODE_BOLD, 0},
        {"I", NODE_ITALIC, 0},
        {"N", NODE_PLAIN, 0},
        {"FAST", NODE_FAST, 0},
        {"NORMAL", NODE_NORMAL, 0},
        {"SLOW", NODE_SLOW, 0},
        {"KEY", NODE_KEYWAIT, 0},
        {"W5", NODE_WAIT, 5},
        {"W10", NODE_WAIT, 10},
        {"W100", NODE_WAIT, 10},
        {"Wait", NODE_WAIT, 0},
        {"clBlue", NODE_COLOR, clBlue},
        {"clred", NODE_COLOR, clRed},
        {"clNone", NODE_COLOR, clNone},
        {"clBtnFace", NODE_COLOR, static_cast<std::int32_t>(0x8000000F)},
        {"clInfoBk", NODE_COLOR, static_cast<std::int32_t>(0x80000018)},
        {"0x000000FF", NODE_COLOR, clRed},
        {"0x00FF0000", NODE_COLOR, clBlue},
        {"0x0000ff", NODE_COLOR, 0xFF},
        // Case-sensitive words that must equal the whole inside match nothing otherwise.
        {"b", NODE_NONE, 0},
        {"Key", NODE_NONE, 0},
        {"B ", NODE_NONE, 0},
        {"Bold", NODE_NONE, 0},
        {"CLRED", NODE_NONE, 0},
        {"Red", NODE_NONE, 0},
        {"0X00FF", NODE_NONE, 0},
        {"", NODE_NONE, 0},
        {">x", NODE_NONE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        EXPECT_EQ(parse(c.inside), (NodeRow{c.kind, c.value, 0, 0, 0}));
    }
}

// The prefixes "cl" and "0x" commit a tag to being a colour, so a bad rest raises where other
// unknown words give NODE_NONE.
TEST_F(MarkupTest, UnknownColourRaisesTheConversionErrorAndLeavesTheNode) {
    for (const char* inside : {"clFoo", "clRed ", "0x", "cl#", "clNoSuchColour"}) {
        SCOPED_TRACE(inside);
        TMsgNode node{};
        // A kind other than zero, so that a reset of the node before the error would show too.
        node.Kind = NODE_TEXT;
        try {
            engine.ParseTag(inside, &node);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, sjis("'") + AnsiString(inside) + sjis("' は整数ではありません"));
        }
        EXPECT_EQ(node.Kind, NODE_TEXT);
    }
}

TEST_F(MarkupTest, FindTagEndTable) {
    struct Case {
        const char* text;
        int from;
        int expected;
    };
    // Positions count from 1 and the search begins at from + 1. A found end is thus greater than
    // from, and a result equal to from means there was none.
    const Case cases[] = {
        {"AB<B>C", 4, 5},                      // the inside begins at from
        {"<>", 2, 2},                          // the '>' right behind '<' is skipped: none found
        {"<>>", 2, 3},      {"abc<def", 5, 5}, // no end: the from-position comes back
        {"<KEY><B>", 2, 5},                    // the first end wins
        {"a", 5, 5},                           // from beyond the text
        {"<x>", 0, 3},                         // nothing skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine.FindTagEnd(c.text, ">", c.from), c.expected);
    }
    // With a longer end string the result is the position of its first byte; an empty one is never
    // found.
    EXPECT_EQ(engine.FindTagEnd("<ab]]>", "]]", 2), 4);
    EXPECT_EQ(engine.FindTagEnd("<ab>", "", 2), 2);
}

TEST_F(MarkupTest, StylesReplaceEachOther) {
    struct Case {
        const char* text;
        TFontStyles style;
    };
    const Case cases[] = {{"<I><B>", fsBold}, {"<B><I>", fsItalic}, {"<B><N>", TFontStyles()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TMsgNode* head = engine.NewNode();
        std::int32_t height = 0;
        engine.BuildList(head, c.text, EFF_NONE, height);
        engine.FreeList(head);
        EXPECT_EQ(canvas()->Font->Style, c.style);
        // BuildList leaves the last style on the canvas, and the next case must not start from it.
        canvas()->Font->Style = TFontStyles();
    }
}

// Key, wait and unknown tags leave the measuring font alone; size, style and colour tags move it.
TEST_F(MarkupTest, OnlyFontTagsChangeTheMeasuringFont) {
    // A copy, since the tags change the canvas font in place.
    const TFont start = *canvas()->Font;
    // "<+0>" is a size tag, but a step of 0 leaves the size as it was.
    for (const char* text : {"<KEY>", "<W10>", "<Bogus>", "<FAST>", "<+0>"}) {
        TMsgNode* head = engine.NewNode();
        std::int32_t height = 0;
        engine.BuildList(head, text, EFF_CHAR_KEYWAIT, height);
        engine.FreeList(head);
        EXPECT_EQ(*canvas()->Font, start) << text;
    }
    TMsgNode* head = engine.NewNode();
    std::int32_t height = 0;
    engine.BuildList(head, "<+3><clRed><I>", EFF_NONE, height);
    engine.FreeList(head);
    EXPECT_EQ(canvas()->Font->Size, 14);
    EXPECT_EQ(canvas()->Font->Color, clRed);
    EXPECT_EQ(canvas()->Font->Style, fsItalic);
}

} // namespace

// "<@name>" is a mark only when marks are asked for; otherwise it matches nothing, as any
// unknown tag, and the list is the one it always was.
TEST_F(MarkupTest, MarksOnlyWhenAskedFor) {
    // The first name starts at 4, behind "A<@", and is 5 long; the second is empty but still makes
    // a mark.
    const AnsiString text = "A<@intro>B<@>C";
    const std::vector<NodeRow> plain = layout(text, EFF_KEYWAIT);
    for (const NodeRow& r : plain)
        EXPECT_NE(r.Kind, NODE_MARK);
    engine.FMarks = true;
    const std::vector<NodeRow> marked = layout(text, EFF_KEYWAIT);
    // The loop reads both lists by one index, so a difference in size must stop the test here.
    ASSERT_EQ(marked.size(), plain.size());
    std::vector<NodeRow> marks;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i].Kind == NODE_MARK) {
            marks.push_back(marked[i]);
            // A mark takes the very row that the unmatched tag had, so no other row shifts or
            // changes.
            EXPECT_EQ(plain[i].Kind, NODE_NONE);
        } else {
            EXPECT_EQ(marked[i], plain[i]);
        }
    }
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(text.SubString(marks[0].Start, marks[0].Length), AnsiString("intro"));
    EXPECT_EQ(marks[1].Length, 0);
}
