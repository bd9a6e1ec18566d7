// The tokenizer: how a message's bytes split into characters, tags and '#', odd bytes included.
#include "engine/MessageTokens.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// One token a word: "c<start>-<end>" a character, "t<start>,<mark>,<close>" a tag,
// "h<start>,<mark>" a '#', "e<start>,<mark>" an escape; then "@<line>:<column>".
std::string describe(const TPlacedToken& placed) {
    const TMessageToken& t = placed.Token;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal plus a temporary.
    std::string s;
    auto add = [&s](const char* tag, std::initializer_list<int> numbers) {
        s += tag;
        const char* sep = "";
        for (int n : numbers) {
            s += sep;
            s += std::to_string(n);
            sep = ",";
        }
    };
    switch (t.Kind) {
    case TMessageToken::tkCharacter:
        s = "c";
        s += std::to_string(t.Start);
        s += "-";
        s += std::to_string(t.End);
        break;
    case TMessageToken::tkTag:
        add("t", {t.Start, t.Mark, t.Close});
        break;
    case TMessageToken::tkHash:
        add("h", {t.Start, t.Mark});
        break;
    case TMessageToken::tkEscape:
        add("e", {t.Start, t.Mark});
        break;
    }
    return s + "@" + std::to_string(placed.Place.Line) + ":" + std::to_string(placed.Place.Column);
}

std::string describe(const std::vector<TPlacedToken>& tokens) {
    std::string s;
    for (const TPlacedToken& t : tokens) {
        if (!s.empty())
            s += ' ';
        s += describe(t);
    }
    return s;
}

TEST(MessageTokensTest, TokenTable) {
    struct Case {
        const char* text;
        TTextEncoding encoding;
        const char* tokens;
    };
    const Case cases[] = {
        {"", teShiftJis, ""},
        {"ab", teShiftJis, "c1-2@1:1 c2-3@1:2"},
        {"a<B>c", teShiftJis, "c1-2@1:1 t2,2,4@1:2 c5-6@1:5"},
        {"<B><I>", teShiftJis, "t1,1,3@1:1 t4,4,6@1:4"},
        // A '>' right behind the '<' is inside the tag.
        {"<>x>", teShiftJis, "t1,1,4@1:1"},
        {"<<a>b", teShiftJis, "t1,1,4@1:1 c5-6@1:5"},
        // Unclosed: the '<' and the byte behind it vanish; every later '<' is unclosed too.
        {"a<b", teShiftJis, "c1-2@1:1 t2,2,3@1:2"},
        {"<", teShiftJis, "t1,1,2@1:1"},
        {"<a<bc", teShiftJis, "t1,1,2@1:1 t3,3,4@1:3 c5-6@1:5"},
        // The '>' right behind a '<' at the end is not searched for: the tag is unclosed.
        {"a<>", teShiftJis, "c1-2@1:1 t2,2,3@1:2"},
        {"a#b", teShiftJis, "c1-2@1:1 h2,2@1:2 c3-4@2:1"},
        {"##", teShiftJis, "h1,1@1:1 h2,2@2:1"},
        {"a<B>#<I>c", teShiftJis, "c1-2@1:1 t2,2,4@1:2 h5,5@1:5 t6,6,8@2:1 c9-10@2:4"},
        // Shift-JIS: a lead byte and its trail are one character.
        {"\x82\xA0\x82\xA2", teShiftJis, "c1-3@1:1 c3-5@1:2"},
        {"\x82\xA0<B>x", teShiftJis, "c1-3@1:1 t3,3,5@1:2 c6-7@1:5"},
        // A lead byte at the end reaches past it.
        {"a\x82", teShiftJis, "c1-2@1:1 c2-4@1:2"},
        // A lead byte right before '<' or '#' is taken with it.
        {"\x82<B>", teShiftJis, "t1,2,4@1:1"},
        {"a\x82#b", teShiftJis, "c1-2@1:1 h2,3@1:2 c4-5@2:1"},
        // The byte an unclosed '<' skips can be a lead byte: its trail then stands alone.
        {"<\x82\xA0z", teShiftJis, "t1,1,2@1:1 c3-4@1:3 c4-5@1:4"},
        // Lead-range trail bytes are judged from the start of the text.
        {"\x82\x82\x82\xA0", teShiftJis, "c1-3@1:1 c3-5@1:2"},
        {"<\x82\x82\xA0", teShiftJis, "t1,1,2@1:1 c3-4@1:3 c4-5@1:4"},
        // A ruby's base and reading lie inside its tag.
        {"<R\x8A\xBF|\x82\xA9>", teShiftJis, "t1,1,8@1:1"},
        // UTF-8: sequences, bad sequences, a sequence cut off by the end or by a tag.
        {"\xC3\xA9<B>", teUtf8, "c1-3@1:1 t3,3,5@1:2"},
        {"\xE3\x81\x82#x", teUtf8, "c1-4@1:1 h4,4@1:2 c5-6@2:1"},
        {"\xE3\x81", teUtf8, "c1-3@1:1"},
        {"\xC3<B>", teUtf8, "c1-2@1:1 t2,2,4@1:2"},
        {"\xFF\x80", teUtf8, "c1-2@1:1 c2-3@1:2"},
        {"<\xC3\xA9x", teUtf8, "t1,1,2@1:1 c3-4@1:3 c4-5@1:4"},
        {"<\xE3\x81\x82>", teUtf8, "t1,1,5@1:1"},
    };
    for (const Case& c : cases) {
        const AnsiString text(c.text);
        TMessageTokenizer tokens(text, c.encoding);
        EXPECT_EQ(describe(tokens.All()), c.tokens)
            << "text \"" << c.text << "\" in " << (c.encoding == teUtf8 ? "UTF-8" : "Shift-JIS");
    }
}

TEST(MessageTokensTest, EscapeTable) {
    struct Case {
        const char* text;
        TTextEncoding encoding;
        bool escapes;
        const char* tokens;
    };
    const Case cases[] = {
        {"\\#", teShiftJis, true, "e1,2@1:1"},
        {"C\\#1", teShiftJis, true, "c1-2@1:1 e2,3@1:2 c4-5@1:4"},
        {"\\<3", teShiftJis, true, "e1,2@1:1 c3-4@1:3"},
        {"\\<B>", teShiftJis, true, "e1,2@1:1 c3-4@1:3 c4-5@1:4"},
        {"\\>", teShiftJis, true, "e1,2@1:1"},
        // An escaped backslash escapes nothing behind it.
        {"\\\\#", teShiftJis, true, "e1,2@1:1 h3,3@1:3"},
        {"\\\\\\#", teShiftJis, true, "e1,2@1:1 e3,4@1:3"},
        // A backslash before anything else, or at the end, is a character.
        {"\\a", teShiftJis, true, "c1-2@1:1 c2-3@1:2"},
        {"a\\", teShiftJis, true, "c1-2@1:1 c2-3@1:2"},
        // Inside a tag nothing is escaped: it closes at its first '>'.
        {"<\\>x>", teShiftJis, true, "t1,1,3@1:1 c4-5@1:4 c5-6@1:5"},
        // A trail byte 0x5C belongs to its character (0x83 0x5C, 0x95 0x5C): never an escape.
        {"\x83\x5C#", teShiftJis, true, "c1-3@1:1 h3,3@1:2"},
        {"\x83\x5C<B>", teShiftJis, true, "c1-3@1:1 t3,3,5@1:2"},
        {"\x83\x5C\x5C#", teShiftJis, true, "c1-3@1:1 e3,4@1:2"},
        {"\x95\x5C\x5C\x5C", teShiftJis, true, "c1-3@1:1 e3,4@1:2"},
        {"\x82\x5C\x5C", teShiftJis, true, "c1-3@1:1 c3-4@1:2"},
        // A backslash never escapes the lead byte of a character behind it.
        {"\\\x82\xA0", teShiftJis, true, "c1-2@1:1 c2-4@1:2"},
        {"\\#", teUtf8, true, "e1,2@1:1"},
        {"\xC3\xA9\\<x", teUtf8, true, "c1-3@1:1 e3,4@1:2 c5-6@1:4"},
        {"\xE3\x81\x82\\\\", teUtf8, true, "c1-4@1:1 e4,5@1:2"},
        // Off, a backslash is a character like any other.
        {"\\#", teShiftJis, false, "c1-2@1:1 h2,2@1:2"},
        {"\\<B>", teUtf8, false, "c1-2@1:1 t2,2,4@1:2"},
        {"\\\\", teShiftJis, false, "c1-2@1:1 c2-3@1:2"},
    };
    for (const Case& c : cases) {
        const AnsiString text(c.text);
        TMessageTokenizer tokens(text, c.encoding, nullptr, c.escapes);
        EXPECT_EQ(describe(tokens.All()), c.tokens)
            << "text \"" << c.text << "\" in " << (c.encoding == teUtf8 ? "UTF-8" : "Shift-JIS")
            << (c.escapes ? " with escapes" : "");
    }
    // An escape shows one byte, the one at Mark.
    const AnsiString text("a\\#");
    TMessageTokenizer tokens(text, teShiftJis, nullptr, true);
    EXPECT_EQ(tokens.At(2).CharLength(), 1);
}

TEST(MessageTokensTest, InsideAndRawTable) {
    struct Case {
        const char* text;
        int pos;
        const char* inside;
        const char* raw;
        bool closed;
    };
    const Case cases[] = {
        {"a<B>c", 2, "B", "<B>", true},
        {"<>x>", 1, ">x", "<>x>", true},
        {"a<b", 2, "", "<b", false},
        {"<", 1, "", "<", false},
        {"\x82<clRed>", 1, "clRed", "<clRed>", true},
    };
    for (const Case& c : cases) {
        const AnsiString text(c.text);
        TMessageTokenizer tokens(text, teShiftJis);
        const TMessageToken token = tokens.At(c.pos);
        ASSERT_EQ(token.Kind, TMessageToken::tkTag) << c.text;
        EXPECT_EQ(token.Inside(text), AnsiString(c.inside)) << c.text;
        EXPECT_EQ(token.Raw(text), AnsiString(c.raw)) << c.text;
        EXPECT_EQ(token.Closed(), c.closed) << c.text;
    }
}

// The layout goes back to lay a line again and looks one token ahead: reading a position
// again gives the same token, in whatever order positions are read.
TEST(MessageTokensTest, ReadingAgainGivesTheSameTokens) {
    const AnsiString text("ab<B>c<d<I>e");
    TMessageTokenizer ahead(text, teShiftJis);
    const std::vector<TPlacedToken> all = ahead.All();
    TMessageTokenizer back(text, teShiftJis);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        EXPECT_EQ(back.At(it->Token.Start), it->Token) << it->Token.Start;
    for (const TPlacedToken& t : all)
        EXPECT_EQ(back.At(t.Token.Start), t.Token) << t.Token.Start;
}

// A text full of unclosed '<' is read in one pass: each search after the first that found no
// '>' is answered by the memo.
TEST(MessageTokensTest, UnclosedTagsStayLinear) {
    const AnsiString text(std::string(200000, '<'));
    TMessageTokenizer tokens(text, teShiftJis);
    const std::vector<TPlacedToken> all = tokens.All();
    ASSERT_EQ(all.size(), 100000u);
    EXPECT_FALSE(all.back().Token.Closed());
}

TEST(MessageTokensTest, CharacterTable) {
    struct Case {
        const char* text;
        TTextEncoding encoding;
        int from;
        int end;
        const char* pieces; // each character's position and bytes, "pos:count"
        int count;          // CharacterCount of the whole text
    };
    const Case cases[] = {
        {"ab", teShiftJis, 1, 3, "1:1 2:1", 2},
        {"a<b", teShiftJis, 1, 4, "1:1 2:1 3:1", 3},
        {"\x82\xA0z", teShiftJis, 1, 4, "1:2 3:1", 2},
        {"\x82\xA0z", teShiftJis, 1, 2, "1:1", 2},
        {"z\x82", teShiftJis, 1, 3, "1:1 2:1", 2},
        {"\xE3\x81\x82\xFF", teUtf8, 1, 5, "1:3 4:1", 2},
        {"\xE3\x81", teUtf8, 1, 3, "1:2", 1},
    };
    for (const Case& c : cases) {
        const AnsiString text(c.text);
        std::string pieces;
        ForEachCharacter(text, c.from, c.end, c.encoding, [&](int pos, std::string_view bytes) {
            if (!pieces.empty())
                pieces += ' ';
            pieces += std::to_string(pos) + ":" + std::to_string(bytes.size());
        });
        EXPECT_EQ(pieces, c.pieces) << c.text;
        EXPECT_EQ(CharacterCount(text, c.encoding), c.count) << c.text;
    }
}

} // namespace
