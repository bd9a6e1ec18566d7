// Which characters Shift-JIS cannot hold, and where they stand: the one rule behind the test
// program's warning before a run and msgrender's report.
#include "app/ShiftJisCheck.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Place = std::tuple<int, int, char32_t>; // line, column, character

// Flattens each report into a tuple, so one EXPECT_EQ compares whole lists: a missing, surplus or
// misplaced report fails as surely as a wrong character does.
std::vector<Place> places(std::string_view utf8) {
    std::vector<Place> found;
    for (const UnheldCharacter& c : FindUnheldCharacters(utf8))
        found.emplace_back(c.line, c.column, c.codePoint);
    return found;
}

struct CheckCase {
    const char* name;
    std::string utf8;
    std::vector<Place> unheld;
};

TEST(ShiftJisCheck, FindsEveryCharacterWithItsLineAndColumn) {
    // Literals are split after some hex escapes because an escape swallows every hex digit behind
    // it: "\xFFb" would be one oversized character, not a byte and a letter. Broken input is
    // reported byte by byte as U+FFFD: the two bytes E3 81 at the end fill columns 2 and 3.
    const CheckCase cases[] = {
        {"empty", "", {}},
        {"ASCII", "abc<KEY>#?", {}},
        {"Japanese, kana of both widths, the wave dash of the code page, a circled digit",
         "あア\xEF\xBD\xB1\xEF\xBD\x9E\xE2\x91\xA0漢字",
         {}},
        {"an emoji between letters",
         "a\xF0\x9F\x98\x80"
         "b",
         {{1, 2, 0x1F600}}},
        {"an accent", "Caf\xC3\xA9", {{1, 4, 0xE9}}},
        {"Korean",
         "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
         {{1, 1, 0xD55C}, {1, 2, 0xAD6D}, {1, 3, 0xC5B4}}},
        {"columns count characters, not bytes", "あい\xC3\xA9", {{1, 3, 0xE9}}},
        {"lines count from one", "a\n\nb\xC3\xA9\n\xC3\xA9", {{3, 2, 0xE9}, {4, 1, 0xE9}}},
        {"every occurrence", "\xC3\xA9\xC3\xA9", {{1, 1, 0xE9}, {1, 2, 0xE9}}},
        {"a byte that is no UTF-8",
         "a\xFF"
         "b",
         {{1, 2, 0xFFFD}}},
        {"a sequence cut off at the end", "a\xE3\x81", {{1, 2, 0xFFFD}, {1, 3, 0xFFFD}}},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(places(c.utf8), c.unheld) << c.name;
}

TEST(ShiftJisCheck, DecodesOnlyWellFormedUtf8) {
    const std::pair<std::string, char32_t> good[] = {
        {"A", U'A'}, {"\xC3\xA9", 0xE9}, {"\xE3\x81\x82", 0x3042}, {"\xF0\x9F\x98\x80", 0x1F600}};
    for (const auto& [bytes, expected] : good) {
        // Starts at zero and must end just behind the sequence, so its length is checked along
        // with the value: 3 for E3 81 82.
        std::size_t at = 0;
        char32_t cp = 0;
        ASSERT_TRUE(DecodeUtf8At(bytes, at, cp)) << bytes;
        EXPECT_EQ(cp, expected);
        EXPECT_EQ(at, bytes.size());
    }
    // In order: overlong forms of two and three bytes, a surrogate, a value above U+10FFFF, a lone
    // continuation byte, a truncated sequence and no input at all.
    for (const std::string bad :
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE3\x81", ""}) {
        std::size_t at = 0;
        // A start value of 7 shows that a failed decode leaves the output alone; a 0 written there
        // would go unnoticed if it started at 0.
        char32_t cp = 7;
        EXPECT_FALSE(DecodeUtf8At(bad, at, cp));
        EXPECT_EQ(at, 0u);
        EXPECT_EQ(cp, 7u);
    }
}

// The hex digits are padded to at least four, and a fifth appears only when the value needs it.
TEST(ShiftJisCheck, NamesCodePoints) {
    EXPECT_EQ(CodePointName(0xE9), "U+00E9");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

} // namespace
