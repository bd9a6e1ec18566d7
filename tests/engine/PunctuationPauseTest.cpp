// Punctuation pauses as node values: after which characters, how long, where a cluster of
// marks and closing brackets ends, in both encodings; only in the character effects; and with
// the option off, the lists of today.
#include "EngineSupport.h"

#include "platform/SysUtils.h"

#include <string>

namespace {

constexpr int Short = 111;
constexpr int Long = 222;

class PunctuationPauseTest : public EngineTest {
protected:
    PunctuationPauseTest() {
        engine.FPunctuationPause = true;
        engine.FShortPause = Short;
        engine.FLongPause = Long;
    }
    // The text the list shows, as UTF-8, with "[S]" and "[L]" where a pause is waited.
    std::string shown(const AnsiString& text, std::int32_t effect = EFF_CHAR_KEYWAIT) {
        std::string out;
        for (const NodeRow& r : layout(text, effect)) {
            if (r.Kind == NODE_TEXT) {
                const AnsiString s = text.SubString(r.Start, r.Length);
                out += engine.FEncoding == teUtf8 ? s.str() : AnsiToUtf8(s);
            } else if (r.Kind == NODE_CHARWAIT && r.Value == Short) {
                out += "[S]";
            } else if (r.Kind == NODE_CHARWAIT && r.Value == Long) {
                out += "[L]";
            }
        }
        return out;
    }
};

struct Case {
    const char* text;
    const char* expected;
};

const Case Cases[] = {
    {"はい、そうです。", "はい、[S]そうです。[L]"},
    {"Hello, world. 3.14 is pi!", "Hello,[S] world.[L] 3.14 is pi![L]"},
    // The pause waits for the closing brackets behind its mark, once for a run of marks, as
    // long as the longest of them asks.
    {"「はい。」と", "「はい。」[L]と"},
    {"えっ！？本当", "えっ！？[L]本当"},
    {"待って……", "待って……[L]"},
    {"、。", "、。[L]"},
    {"He said \"no.\" Then", "He said \"no.\"[L] Then"},
    // An ASCII mark before a letter or a digit is no pause.
    {"Wait...what", "Wait...what"},
    {"e.g. this", "e.g.[L] this"},
    // A tag ends the cluster; the line's end does not.
    {"あ。<W1>い", "あ。[L]い"},
    {"あ、#い", "あ、[S]い"},
    {"ｱ｡ｲ､", "ｱ｡[L]ｲ､[S]"},
    {"ひとつ，ふたつ．", "ひとつ，[S]ふたつ．[L]"},
};

TEST_F(PunctuationPauseTest, PausesAsNodeValues) {
    for (TTextEncoding encoding : {teShiftJis, teUtf8}) {
        engine.FEncoding = encoding;
        canvas()->Encoding = encoding;
        for (const Case& c : Cases) {
            SCOPED_TRACE(testing::Message() << c.text << " encoding " << int(encoding));
            const AnsiString text = encoding == teUtf8 ? AnsiString(c.text) : sjis(c.text);
            EXPECT_EQ(shown(text), c.expected);
            EXPECT_EQ(shown(text, EFF_CHAR_SCROLL), c.expected);
        }
    }
}

// The pause stands right behind its character, before the wait of the next one.
TEST_F(PunctuationPauseTest, PauseFollowsItsCharacter) {
    const auto rows = layout(sjis("あ。い"), EFF_CHAR_KEYWAIT);
    const std::vector<NodeRow> content(rows.begin() + 2, rows.begin() + 9);
    EXPECT_EQ(content, (std::vector<NodeRow>{{NODE_CHARWAIT, 60, 0, 0, 0},
                                             {NODE_TEXT, 0, 0, 1, 2},
                                             {NODE_CHARWAIT, 60, 0, 0, 0},
                                             {NODE_TEXT, 0, width(sjis("あ")), 3, 2},
                                             {NODE_CHARWAIT, Long, 0, 0, 0},
                                             {NODE_CHARWAIT, 60, 0, 0, 0},
                                             {NODE_TEXT, 0, width(sjis("あ。")), 5, 2}}));
}

// Pages and lines appear at once in the other effects: they have no pauses.
TEST_F(PunctuationPauseTest, OnlyTheCharacterEffectsPause) {
    for (std::int32_t effect = EFF_NONE; effect <= EFF_LINE_SCROLL; ++effect) {
        SCOPED_TRACE(effect);
        const auto with = layout(sjis("はい、そうです。"), effect);
        engine.FPunctuationPause = false;
        EXPECT_EQ(with, layout(sjis("はい、そうです。"), effect));
        engine.FPunctuationPause = true;
    }
}

// With the option off the character effects wait before each character and after each tag at
// the speed in force, as today, whatever pause lengths are set.
TEST_F(PunctuationPauseTest, OffTheListsAreTodays) {
    engine.FPunctuationPause = false;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.text);
        const AnsiString text = sjis(c.text);
        const auto rows = layout(text, EFF_CHAR_KEYWAIT);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Kind != NODE_CHARWAIT)
                continue;
            EXPECT_EQ(rows[i].Value, 60);
            ASSERT_LT(i + 1, rows.size());
            EXPECT_EQ(rows[i + 1].Kind, NODE_TEXT);
        }
        // No pause at all: what the list shows is the table's text without them.
        std::string expected = c.expected;
        for (const char* pause : {"[S]", "[L]"})
            for (std::size_t at = expected.find(pause); at != std::string::npos;
                 at = expected.find(pause))
                expected.erase(at, 3);
        EXPECT_EQ(shown(text), expected);
    }
}

} // namespace
