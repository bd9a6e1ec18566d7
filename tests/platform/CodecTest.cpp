// Shift-JIS conversions at the edges: program literals, UTF-8 and Qt strings.
#include "platform/Font.h"
#include "desktop/QtText.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// The tests turn text from one form into another (UTF-8, Shift-JIS bytes in an AnsiString,
// QString) and compare the exact result. The two directions lose data differently: encoding puts
// '?' where Shift-JIS has no character, while decoding puts U+FFFD, whose three UTF-8 bytes are
// held here. The decoding table runs through both AnsiToUtf8 and AnsiToQString, so the two
// decoders have to agree on each row.
const std::string replacement = "\xEF\xBF\xBD";

TEST(CodecTest, Utf8LiteralsBecomeShiftJis) {
    EXPECT_EQ(Utf8ToAnsi("abc").str(), "abc");
    EXPECT_EQ(Utf8ToAnsi("あ").str(), "\x82\xA0");
    EXPECT_EQ(Utf8ToAnsi("ﾌｧｲﾙ").str(), "\xCC\xA7\xB2\xD9");
    EXPECT_EQ(Utf8ToAnsi("警告").str(), "\x8C\x78\x8D\x90");
    EXPECT_EQ(Utf8ToAnsi("").str(), "");
    // A character Shift-JIS cannot hold, and malformed UTF-8, each give one '?'.
    EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80"
                         "b")
                  .str(),
              "a?b");
    // E3 announces three bytes but 'b' follows the second, so E3 81 becomes one '?' and 'b'
    // survives. The literal is split because "\x81b" would read 'b' as another hex digit.
    EXPECT_EQ(Utf8ToAnsi("a\xE3\x81"
                         "b")
                  .str(),
              "a?b");
    EXPECT_EQ(Utf8ToAnsi("\xFF").str(), "?");
}

TEST(CodecTest, DefaultFontNameIsTheGothicFaceInShiftJis) {
    EXPECT_EQ(DefaultFontName, Utf8ToAnsi("ＭＳ Ｐゴシック"));
}

// The texts are std::string rather than const char* because one row holds a NUL byte in the
// middle.
struct DecodeCase {
    const char* name;
    std::string shiftJis;
    std::string utf8;
};

TEST(CodecTest, DecodingReplacesEveryBadByteAndDropsNothing) {
    // A lead byte followed by something that cannot be a trail is replaced alone and the next byte
    // is kept: 81 20 61 gives U+FFFD, a space and 'a'. 85 40 is a well-formed pair without a
    // character, so both bytes share one replacement.
    const DecodeCase cases[] = {
        {"ascii", "abc", "abc"},
        {"kanji and kana", "\x8A\xBF\x8E\x9A\xB1", "漢字ｱ"},
        {"yen and tilde stay ASCII", "\x5C\x7E", "\\~"},
        {"lone lead at the end", "ab\x82", "ab" + replacement},
        {"lead before NUL",
         std::string("\x81\x00"
                     "a",
                     3),
         replacement + std::string("\0a", 2)},
        {"lead before space", "\x81 a", replacement + " a"},
        {"0xFF",
         "a\xFF"
         "b",
         "a" + replacement + "b"},
        {"0x80 and 0xA0", "\x80\xA0", replacement + replacement},
        {"unassigned pair is one character",
         "\x85\x40"
         "a",
         replacement + "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToUtf8(c.shiftJis), c.utf8) << c.name;
        EXPECT_EQ(AnsiToQString(c.shiftJis),
                  QString::fromUtf8(c.utf8.data(), static_cast<qsizetype>(c.utf8.size())))
            << c.name;
    }
}

TEST(CodecTest, RoundTripKeepsJapaneseText) {
    const char* texts[] = {"メッセージ表示テスト", "ＭＳ Ｐゴシック", "①②", "abc#<B>太字"};
    for (const char* t : texts) {
        const AnsiString sjis = Utf8ToAnsi(t);
        EXPECT_EQ(AnsiToUtf8(sjis), t);
        EXPECT_EQ(QStringToAnsi(AnsiToQString(sjis)), sjis);
    }
}

TEST(CodecTest, QtTextTakesByteRanges) {
    const AnsiString s = Utf8ToAnsi("あいう");
    // Offset and length count bytes, not characters: each kana takes two, so 2 and 2 select the
    // second one.
    EXPECT_EQ(AnsiToQString(s.data() + 2, 2), QString::fromUtf8("い"));
    EXPECT_EQ(AnsiToQString(s.data(), 0), QString());
    EXPECT_EQ(AnsiToQString(nullptr, 5), QString());
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\U0001F600")).str(), "a?");
}

TEST(CodecTest, LongTextDecodesWhole) {
    std::string sjis;
    for (int i = 0; i < 100000; ++i)
        sjis += "\x82\xA0"
                "a\xFF";
    const QString q = AnsiToQString(sjis);
    // Each round adds four bytes that decode to three UTF-16 units (the kana, 'a' and U+FFFD),
    // hence 300000 units, with the last one standing for the final FF.
    ASSERT_EQ(q.size(), 300000);
    EXPECT_EQ(q.at(0), QChar(0x3042));
    EXPECT_EQ(q.at(1), QChar('a'));
    EXPECT_EQ(q.at(299999), QChar(0xFFFD));
}

} // namespace
