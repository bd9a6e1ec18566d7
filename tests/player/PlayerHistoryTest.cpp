// The history: each message's lines as laid out, '#' told from a wrap, the same lines the
// layout query names; kept across starts with the speaker and the message each came from,
// until the host clears it; backlog() as it was.
#include "PlayerSupport.h"
#include "platform/ShiftJisCodec.h"
#include "player/TextLayout.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::LineEnd;

namespace {

using Lines = std::vector<std::pair<std::string, LineEnd>>;

struct Case {
    const char* name;
    Effect effect;
    Encoding encoding;
    const char* message; // UTF-8
    int boxWidth;
    Lines lines; // empty: only checked against the layout query
    bool ruby = false;
};

const Case cases[] = {
    {"break",
     Effect::CharKeyWait,
     Encoding::Utf8,
     "ab#cd",
     300,
     {{"ab", LineEnd::Break}, {"cd", LineEnd::End}}},
    {"empty line",
     Effect::CharKeyWait,
     Encoding::Utf8,
     "a##b#",
     300,
     {{"a", LineEnd::Break}, {"", LineEnd::Break}, {"b", LineEnd::End}}},
    {"tags removed",
     Effect::KeyWait,
     Encoding::Utf8,
     "a<B>b<clRed>c#d",
     300,
     {{"abc", LineEnd::Break}, {"d", LineEnd::End}}},
    {"lines",
     Effect::LineKeyWait,
     Encoding::Utf8,
     "one#two",
     300,
     {{"one", LineEnd::Break}, {"two", LineEnd::End}}},
    {"shift-jis",
     Effect::CharKeyWait,
     Encoding::ShiftJis,
     "日本語#です",
     300,
     {{"日本語", LineEnd::Break}, {"です", LineEnd::End}}},
    {"ruby",
     Effect::CharKeyWait,
     Encoding::Utf8,
     "<R漢字|かんじ>を#読む",
     300,
     {{"漢字を", LineEnd::Break}, {"読む", LineEnd::End}},
     true},
    {"wraps", Effect::CharKeyWait, Encoding::Utf8, "abcdefghij", 30, {}},
    {"wraps and breaks", Effect::KeyWait, Encoding::Utf8, "abcdefgh#ijklmnop", 40, {}},
    {"pages", Effect::CharKeyWait, Encoding::Utf8, "1#2#3#4#5#6#7#8", 300, {}},
    {"scroll", Effect::CharScroll, Encoding::Utf8, "1#2#3#4#5#6", 300, {}},
    {"dropped", Effect::None, Encoding::Utf8, "1#2#3#4#5#6#7#8", 300, {}},
};

msgview::Options optionsOf(const Case& c) {
    msgview::Options o = quickOptions(c.effect, c.encoding);
    o.ruby = c.ruby;
    return o;
}

TEST(PlayerHistoryTest, LinesAsLaidOutWithBreaksToldFromWraps) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            c.encoding == Encoding::Utf8 ? c.message : Utf8ToShiftJis(c.message);
        const msgview::Rect box{10, 10, c.boxWidth, 60};
        TPixelImage picture = patternPicture();
        msgview::Player player;
        player.setTextBox(box);
        player.setOptions(optionsOf(c));
        player.setSpeaker("Alice");
        playToEnd(player, picture, text);
        ASSERT_EQ(player.history().size(), 1u);
        const msgview::HistoryEntry& entry = player.history()[0];
        EXPECT_EQ(entry.speaker, "Alice");
        EXPECT_EQ(entry.message, 0);
        if (!c.lines.empty()) {
            Lines got;
            for (const msgview::HistoryLine& l : entry.lines)
                got.emplace_back(l.text, l.end);
            EXPECT_EQ(got, c.lines);
        }
        // The lines the layout query names, ended alike.
        msgview::TextLayout layout;
        std::string error;
        ASSERT_TRUE(msgview::layOut(text, optionsOf(c), box, layout, &error)) << error;
        std::vector<msgview::LayoutLine> laid;
        for (const msgview::LayoutPage& page : layout.pages)
            laid.insert(laid.end(), page.lines.begin(), page.lines.end());
        ASSERT_EQ(entry.lines.size(), laid.size());
        std::string joined;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(entry.lines[i].end, laid[i].end) << i;
            joined += entry.lines[i].text;
        }
        if (std::string(c.name) == "wraps") {
            EXPECT_EQ(joined, "abcdefghij");
            EXPECT_GT(entry.lines.size(), 2u);
        }
    }
}

TEST(PlayerHistoryTest, KeptAcrossStartsUntilCleared) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTextBox({10, 10, 300, 60});
    player.setOptions(quickOptions(Effect::CharKeyWait, Encoding::Utf8));
    player.setSpeaker("Alice");
    playToEnd(player, picture, "Hello#there");
    player.setSpeaker("Bob");
    playToEnd(player, picture, "Hi");
    // A start that fails adds nothing and counts no message.
    std::string error;
    EXPECT_FALSE(player.start("<clFoo>", &error));
    player.setSpeaker("");
    playToEnd(player, picture, "narration");

    const auto& h = player.history();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].speaker, "Alice");
    EXPECT_EQ(h[0].message, 0);
    ASSERT_EQ(h[0].lines.size(), 2u);
    EXPECT_EQ(h[0].lines[0].text, "Hello");
    EXPECT_EQ(h[1].speaker, "Bob");
    EXPECT_EQ(h[1].message, 1);
    EXPECT_EQ(h[2].speaker, "");
    EXPECT_EQ(h[2].message, 2);
    EXPECT_EQ(h[2].lines[0].text, "narration");
    // backlog() keeps its old behaviour: the message being played only.
    ASSERT_EQ(player.backlog().size(), 1u);
    EXPECT_EQ(player.backlog()[0], "narration");

    player.clearHistory();
    EXPECT_TRUE(player.history().empty());
    playToEnd(player, picture, "after");
    ASSERT_EQ(player.history().size(), 1u);
    EXPECT_EQ(player.history()[0].message, 3);
}

TEST(PlayerHistoryTest, AMessageInProgressHasWhatItShowed) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({10, 10, 300, 60});
    msgview::Options o;
    o.effect = Effect::CharKeyWait;
    player.setOptions(o);
    ASSERT_TRUE(player.start("abc#def"));
    player.advance(130ms); // two characters at 60 ms each
    ASSERT_EQ(player.history().size(), 1u);
    ASSERT_EQ(player.history()[0].lines.size(), 1u);
    EXPECT_EQ(player.history()[0].lines[0].text, "ab");
    // Dropped by a new start: what it showed stays.
    ASSERT_TRUE(player.start("x"));
    ASSERT_EQ(player.history().size(), 2u);
    EXPECT_EQ(player.history()[0].lines[0].text, "ab");
}

} // namespace
