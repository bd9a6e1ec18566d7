// Line-break opportunities: the Japanese strictness levels, words kept whole, both encodings,
// and bad bytes that still count as one character each.
#include "platform/LineBreaks.h"
#include "platform/ShiftJisCodec.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The text cut at its opportunities, as UTF-8 pieces.
std::vector<std::string> pieces(const std::string& utf8, TLineBreak rules) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::uint32_t b : LineBreakOpportunities(utf8, teUtf8, rules)) {
        out.push_back(utf8.substr(from, b - from));
        from = b;
    }
    out.push_back(utf8.substr(from));
    return out;
}

using Pieces = std::vector<std::string>;

TEST(LineBreaksTest, StrictnessLevelsAndWords) {
    struct Case {
        const char* text;
        TLineBreak rules;
        Pieces expected;
    };
    const Case cases[] = {
        // No line starts with a small kana or the prolonged sound mark when strict; both may
        // when normal.
        {"あいうぇおー", lbStrict, {"あ", "い", "うぇ", "おー"}},
        {"あいうぇおー", lbNormal, {"あ", "い", "う", "ぇ", "お", "ー"}},
        // Closing punctuation never starts a line, opening brackets never end one.
        {"か。「こ」で", lbStrict, {"か。", "「こ」", "で"}},
        {"か。「こ」で", lbLoose, {"か。", "「こ」", "で"}},
        // Iteration marks and centred punctuation may start a line only when loose.
        {"時々・あ", lbNormal, {"時々・", "あ"}},
        {"時々・あ", lbLoose, {"時", "々", "・", "あ"}},
        // Words stay whole, with the spaces behind them; hyphens allow a break after them.
        {"hello world", lbStrict, {"hello ", "world"}},
        {"well-known fact.", lbNormal, {"well-", "known ", "fact."}},
        {"ab\ncd", lbLoose, {"ab\n", "cd"}},
        {"", lbStrict, {""}},
        {"abc", lbCharacter, {"a", "b", "c"}},
        // Tailored: the fullwidth tilde breaks as the wave dash, and fullwidth digits stay
        // together, at every level.
        {"時～後", lbStrict, {"時～", "後"}},
        {"時〜後", lbStrict, {"時〜", "後"}},
        {"時～後", lbNormal, {"時", "～", "後"}},
        {"時〜後", lbNormal, {"時", "〜", "後"}},
        {"６３４円", lbStrict, {"６３４", "円"}},
        {"６３４円", lbNormal, {"６３４", "円"}},
        {"６３４円", lbLoose, {"６３４", "円"}},
        {"６３４", lbCharacter, {"６", "３", "４"}},
        {"あ😀い", lbCharacter, {"あ", "😀", "い"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " rules " << int(c.rules));
        EXPECT_EQ(pieces(c.text, c.rules), c.expected);
    }
}

TEST(LineBreaksTest, ShiftJisGivesTheSameBreaksAtItsOwnOffsets) {
    const std::string utf8 = "あいうぇお hello 漢字ｶﾀｶﾅ。１０時～６時";
    const std::string sjis = Utf8ToShiftJis(utf8);
    for (TLineBreak rules : {lbCharacter, lbStrict, lbNormal, lbLoose}) {
        SCOPED_TRACE(int(rules));
        std::vector<std::string> fromSjis;
        std::size_t from = 0;
        for (std::uint32_t b : LineBreakOpportunities(sjis, teShiftJis, rules)) {
            fromSjis.push_back(ShiftJisToUtf8(sjis.substr(from, b - from)));
            from = b;
        }
        fromSjis.push_back(ShiftJisToUtf8(sjis.substr(from)));
        EXPECT_EQ(fromSjis, pieces(utf8, rules));
    }
}

// Every offset lies between two characters as the encoding walks them, bad bytes included.
TEST(LineBreaksTest, BadBytesAreOneCharacterEach) {
    struct Case {
        std::string bytes;
        TTextEncoding encoding;
    };
    const Case cases[] = {
        {"\x81\x20\x82\xA0\x82\xA2", teShiftJis}, // a lead byte with no trail byte behind it
        {"\x82\xA0\xFF\x80\x82\xA2", teShiftJis},
        {"\x82\xA0\x81", teShiftJis}, // a lead byte at the very end
        {"\xE3\x81\x82\x80\xE3\x81\x84\xF0\x9F", teUtf8},
    };
    for (const Case& c : cases) {
        const AnsiString s(c.bytes);
        std::vector<std::uint32_t> starts;
        for (int i = 1 + CharLengthAt(s, 1, c.encoding); i <= s.Length();
             i += CharLengthAt(s, i, c.encoding))
            starts.push_back(static_cast<std::uint32_t>(i - 1));
        EXPECT_EQ(LineBreakOpportunities(c.bytes, c.encoding, lbCharacter), starts);
        for (TLineBreak rules : {lbStrict, lbNormal, lbLoose}) {
            for (std::uint32_t b : LineBreakOpportunities(c.bytes, c.encoding, rules))
                EXPECT_NE(std::find(starts.begin(), starts.end(), b), starts.end()) << b;
        }
    }
}

} // namespace
