// The doubt about a guess of UTF-8: bytes that are Shift-JIS too and hold half-width kana as
// Shift-JIS, named at their first place with both readings; none where the guess is sure.
#include "tools/GuessDoubt.h"

#include <gtest/gtest.h>

namespace {

struct DoubtCase {
    const char* name;
    std::string bytes;
    MessageEncoding encoding;
    bool doubted;
    int line = 0;
    int column = 0;
    const char* hex = "";
    const char* asUtf8 = "";
    const char* asShiftJis = "";
};

TEST(GuessDoubt, NamesKanaThatPassedForUtf8) {
    const MessageEncoding Auto = MessageEncoding::Auto;
    const DoubtCase cases[] = {
        {"a division sign", "OK \xC3\xB7", Auto, true, 1, 4, "C3 B7", "÷", "ﾃｷ"},
        {"a degree sign", "\xC2\xB0", Auto, true, 1, 1, "C2 B0", "°", "ﾂｰ"},
        {"Cyrillic and Greek", "\xD0\xB0\xCE\xB1", Auto, true, 1, 1, "D0 B0", "а", "ﾐｰ"},
        {"on a later line", "one\r\ntwo \xC3\xB7\n", Auto, true, 2, 5, "C3 B7", "÷", "ﾃｷ"},
        {"not UTF-8 at all", "\xE3\x81\x82\xB1", Auto, false},
        // Quoted from where both readings begin a character to where both end one.
        {"across readings that do not line up", "\xE2\x88\x9A\xC3\xB7", Auto, true, 1, 1,
         "E2 88 9A C3 B7", "√÷", "竏堙ｷ"},
        {"said to be UTF-8", "\xC3\xB7", MessageEncoding::Utf8, false},
        {"said to be Shift-JIS", "\xC3\xB7", MessageEncoding::ShiftJis, false},
        {"with a byte order mark", "\xEF\xBB\xBF\xC3\xB7", Auto, false},
        {"ASCII", "plain text", Auto, false},
        {"Japanese in UTF-8", "\xE3\x81\x82\xE3\x81\x84", Auto, false},
        // Shift-JIS too, with the kana ｽ (BD) in it, but Japanese as UTF-8: "あ～①".
        {"Japanese in UTF-8 that is Shift-JIS too", "\xE3\x81\x82\xEF\xBD\x9E\xE2\x91\xA0", Auto,
         false},
        {"guessed to be Shift-JIS", "\xCA\xB2\xB2", Auto, false},
    };
    for (const DoubtCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GuessDoubt> d = findGuessDoubt(c.bytes, c.encoding);
        ASSERT_EQ(d.has_value(), c.doubted);
        if (!d)
            continue;
        EXPECT_EQ(d->line, c.line);
        EXPECT_EQ(d->column, c.column);
        EXPECT_EQ(d->bytes, c.hex);
        EXPECT_EQ(d->asUtf8, c.asUtf8);
        EXPECT_EQ(d->asShiftJis, c.asShiftJis);
    }
}

TEST(GuessDoubt, TheLineNamesThePlaceAndTheOption) {
    const std::optional<GuessDoubt> d = findGuessDoubt("OK \xC3\xB7", MessageEncoding::Auto);
    ASSERT_TRUE(d);
    EXPECT_EQ(describeGuessDoubt(*d, "m.txt"),
              "m.txt:1:4: read as UTF-8, which is a guess: the bytes C3 B7 read as \"÷\" are "
              "also the Shift-JIS half-width kana \"ﾃｷ\"; --encoding shift-jis reads the file as "
              "Shift-JIS");
}

} // namespace
