// UTF-8 as the player reads it: well-formed sequences whole, each bad sequence one character
// drawn as U+FFFD, the length of a character at a position, and the canvas measuring it whole.
#include "platform/Utf8.h"
#include "platform/Canvas.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

// Checks the UTF-8 decoder character by character and as a whole, then the length and width
// functions built for both encodings. Each case is walked with DecodeUtf8At, whose lengths must
// match the table and CharLengthAt, and is then decoded in one call. Bad input is split by how far
// it could still have begun a valid character: E3 81 before a letter is one bad character of two
// bytes, while E0 80 80 is three of one byte.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> lengths; // of each character in turn
    std::u16string decoded;
};

TEST(Utf8Test, CharactersAndBadSequences) {
    const Case cases[] = {
        {"ascii", "ab", {1, 1}, u"ab"},
        {"two, three and four bytes",
         "\xC3\xA9\xE2\x96\xBC\xF0\x9F\x98\x80",
         {2, 3, 4},
         u"\u00E9\u25BC\U0001F600"},
        {"lone continuation", "\x80", {1}, u"\uFFFD"},
        {"cut three-byte",
         "\xE3\x81"
         "a",
         {2, 1},
         u"\uFFFDa"},
        {"cut four-byte at the end", "\xF0\x9F\x98", {3}, u"\uFFFD"},
        {"overlong", "\xC0\xAF", {1, 1}, u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\x80", {1, 1, 1}, u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", {1, 1, 1}, u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {1, 1, 1, 1}, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bytes that begin nothing", "\xFE\xFF", {1, 1}, u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> lengths;
        for (std::size_t i = 0; i < c.bytes.size();) {
            const Utf8Char ch = DecodeUtf8At(c.bytes, i);
            // A length of zero would keep the loop on the same byte forever.
            ASSERT_GT(ch.length, 0u);
            lengths.push_back(ch.length);
            // DecodeUtf8At counts from 0 and CharLengthAt from 1, hence i + 1.
            EXPECT_EQ(CharLengthAt(AnsiString(c.bytes), static_cast<int>(i + 1), teUtf8),
                      static_cast<int>(ch.length));
            i += ch.length;
        }
        EXPECT_EQ(lengths, c.lengths);
        // One UTF-16 unit per input byte is always enough: four bytes make at most a surrogate
        // pair, and a bad sequence makes one U+FFFD from at least one byte. The returned count
        // then trims the buffer.
        std::u16string out(c.bytes.size(), u'\0');
        out.resize(DecodeUtf8(c.bytes, out.data()));
        EXPECT_EQ(out, c.decoded);
    }
    EXPECT_EQ(DecodeUtf8At("a", 1).length, 0u) << "at the end: nothing";
    EXPECT_EQ(ValidUtf8("a\x80\xE2\x96\xBC"), "a\xEF\xBF\xBD\xE2\x96\xBC");
}

TEST(Utf8Test, ShiftJisCharacterLengthsStayAsByteTypeGives) {
    const AnsiString s("\x82\xA0"
                       "a\x81");
    EXPECT_EQ(CharLengthAt(s, 1, teShiftJis), 2);
    EXPECT_EQ(CharLengthAt(s, 3, teShiftJis), 1);
    // The length may reach past the text, here to position 5 of 4, so callers have to clip it. A
    // position outside gives 1.
    EXPECT_EQ(CharLengthAt(s, 4, teShiftJis), 2) << "a lead byte at the end still opens a pair";
    EXPECT_EQ(CharLengthAt(s, 9, teShiftJis), 1);
}

TEST(Utf8Test, CanvasMeasuresUtf8AsTheSameTextInShiftJis) {
    TPixelImage image(10, 10, TPixelFormat::Rgb32);
    // Only one canvas changes its encoding; font and image are shared settings, so a difference in
    // width can come only from reading the bytes.
    TCanvas sjis(&image), utf8(&image);
    utf8.Encoding = teUtf8;
    sjis.Font->Size = utf8.Font->Size = 14;
    EXPECT_EQ(utf8.TextWidth(AnsiString("\xE6\x97\xA5\xE6\x9C\xAC"
                                        "ab")),
              sjis.TextWidth(AnsiString("\x93\xFA\x96\x7B"
                                        "ab")));
    // A character outside Shift-JIS is measured as itself, not as a '?'.
    EXPECT_NE(utf8.TextWidth(AnsiString("\xED\x95\x9C")), utf8.TextWidth(AnsiString("?")));
}

} // namespace
