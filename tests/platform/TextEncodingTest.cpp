// Telling from the bytes alone that a text converts cleanly: yes for whole characters, no for
// any byte that becomes U+FFFD and for a character that waits for bytes after it; never yes
// where the conversion says otherwise, in either encoding.
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

struct Case {
    const char* name;
    TTextEncoding encoding;
    std::string_view bytes;
    bool clean;
};

const Case cases[] = {
    {"empty", teShiftJis, "", true},
    {"ascii", teShiftJis, "a #<b>", true},
    {"kanji", teShiftJis, "\x93\xFA\x96\x7B", true},
    {"hiragana after ascii", teShiftJis, "a\x82\xA0", true},
    {"half-width katakana", teShiftJis, "\xB1\xDF", true},
    {"lead byte at the end", teShiftJis, "a\x81", false},
    {"lead byte alone", teShiftJis, "\x9F", false},
    {"lead before a space", teShiftJis, "\x81 a", false},
    {"lead before DEL", teShiftJis, "\x81\x7F", false},
    {"pair that names nothing", teShiftJis, "\x85\x40", false},
    {"pair before the first kanji", teShiftJis, "\x88\x40", false},
    {"0x80", teShiftJis, "\x80", false},
    {"0xA0", teShiftJis, "\xA0", false},
    {"0xFD", teShiftJis, "\xFD", false},
    {"0xFF", teShiftJis, "\xFF", false},
    {"bad byte after kanji", teShiftJis, "\x93\xFA\xFF", false},
    {"empty", teUtf8, "", true},
    {"ascii", teUtf8, "a #<b>", true},
    {"two bytes", teUtf8, "\xC3\xA9", true},
    {"kanji", teUtf8, "\xE6\x97\xA5\xE6\x9C\xAC", true},
    {"four bytes", teUtf8, "\xF0\x9F\x98\x80", true},
    {"cut after its lead", teUtf8, "a\xC3", false},
    {"cut in the middle", teUtf8, "\xE3\x81", false},
    {"four bytes cut", teUtf8, "\xF0\x9F\x98", false},
    {"continuation alone", teUtf8, "\x80", false},
    {"0xFF", teUtf8, "\xFF", false},
    {"overlong", teUtf8, "\xC0\x80", false},
    {"surrogate", teUtf8, "\xED\xA0\x80", false},
    {"past U+10FFFF", teUtf8, "\xF4\x90\x80\x80", false},
    {"U+FFFD written out", teUtf8, "\xEF\xBF\xBD", false},
    {"bad byte after kanji", teUtf8, "\xE6\x97\xA5\xFF", false},
};

class ConvertsCleanlyCase : public testing::TestWithParam<Case> {};

TEST_P(ConvertsCleanlyCase, AsTheConversionHasIt) {
    const Case& c = GetParam();
    EXPECT_EQ(ConvertsCleanly(c.bytes, c.encoding), c.clean);
    if (c.clean) {
        EXPECT_EQ(TextToUtf8(c.bytes, c.encoding).find(Replacement), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, ConvertsCleanlyCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.encoding == teUtf8 ? "utf8_" : "sjis_";
                             for (const char ch : std::string_view(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Bytes that may follow a text and change how its last character converts, if it is not whole.
const std::string_view followers[] = {"a",    "\x40", "\x7F", "\x80", "\x81", "\x9F",
                                      "\xA0", "\xBF", "\xE3", "\xFC", "\xFF", "\x81\x40"};

class ConvertsCleanlyBytes : public testing::TestWithParam<TTextEncoding> {};

// Every one and two bytes: what is told clean converts without U+FFFD, and converts with any
// bytes after it as it converts alone.
TEST_P(ConvertsCleanlyBytes, NeverCleanWhereTheConversionIsNot) {
    const TTextEncoding encoding = GetParam();
    long long cleanTexts = 0;
    for (int length = 1; length <= 2; ++length)
        for (int v = 0; v < (1 << (8 * length)); ++v) {
            std::string bytes(static_cast<std::size_t>(length), '\0');
            for (int i = 0; i < length; ++i)
                bytes[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
            if (!ConvertsCleanly(bytes, encoding))
                continue;
            ++cleanTexts;
            const std::string alone = TextToUtf8(bytes, encoding);
            ASSERT_EQ(alone.find(Replacement), std::string::npos) << testing::PrintToString(bytes);
            for (const std::string_view after : followers) {
                ASSERT_EQ(TextToUtf8(bytes + std::string(after), encoding),
                          alone + TextToUtf8(after, encoding))
                    << testing::PrintToString(bytes) << " before "
                    << testing::PrintToString(std::string(after));
            }
        }
    // Not on the safe side by saying no to all but ASCII: in UTF-8 every whole character but
    // U+FFFD is clean (128 single bytes, their pairs and 1920 two-byte characters), in
    // Shift-JIS the single-byte characters, their pairs and the two-byte characters.
    if (encoding == teUtf8)
        EXPECT_EQ(cleanTexts, 128 + 128 * 128 + 1920);
    else
        EXPECT_GT(cleanTexts, 191 + 191 * 191 + 6000);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ConvertsCleanlyBytes, testing::Values(teShiftJis, teUtf8),
                         [](const testing::TestParamInfo<TTextEncoding>& info) {
                             return std::string(info.param == teUtf8 ? "utf8" : "sjis");
                         });

// A text cut into pieces, as a run of text nodes is: clean in one pass exactly when each piece
// is clean on its own. Every cut of the cases' texts joined two at a time, a pair's two bytes
// put in pieces of their own among them; ends that do not cut the text are no cut.
TEST(EachConvertsCleanlyTest, OnePassAsEachPieceOnItsOwn) {
    long long cuts = 0;
    for (const Case& a : cases)
        for (const Case& b : cases) {
            if (a.encoding != b.encoding)
                continue;
            const std::string bytes = std::string(a.bytes) + std::string(b.bytes);
            if (bytes.empty() || bytes.size() > 10)
                continue;
            // Every way of cutting bytes: bit i of cut set cuts after byte i.
            for (unsigned cut = 0; cut < 1u << (bytes.size() - 1); ++cut) {
                std::vector<std::uint32_t> ends;
                bool each = true;
                std::size_t from = 0;
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    if (i + 1 == bytes.size() || (cut >> i & 1u)) {
                        ends.push_back(static_cast<std::uint32_t>(i + 1));
                        each =
                            each && ConvertsCleanly(bytes.substr(from, i + 1 - from), a.encoding);
                        from = i + 1;
                    }
                ASSERT_EQ(EachConvertsCleanly(bytes, ends, a.encoding), each)
                    << testing::PrintToString(bytes) << " cut " << cut;
                ++cuts;
            }
        }
    EXPECT_GT(cuts, 10000);
    const std::uint32_t descending[] = {2, 1, 3};
    const std::uint32_t short_[] = {1, 2};
    const std::uint32_t past[] = {4};
    const std::uint32_t none[] = {0, 0, 3};
    for (const TTextEncoding encoding : {teShiftJis, teUtf8}) {
        EXPECT_FALSE(EachConvertsCleanly("abc", descending, encoding));
        EXPECT_FALSE(EachConvertsCleanly("abc", short_, encoding));
        EXPECT_FALSE(EachConvertsCleanly("abc", past, encoding));
        EXPECT_TRUE(EachConvertsCleanly("abc", none, encoding)) << "empty pieces";
    }
}

} // namespace
