// The history: each message's lines as laid out, '#' told from a wrap, the same lines the
// layout query names; kept across starts with the speaker and the message each came from,
// until the host clears it, and held to Options::historyLines, the oldest lines going first;
// backlog() as it was.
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

// The texts of every line of history, oldest first, each with its entry's message and its
// place in that entry.
struct Kept {
    long long message;
    long long line;
    std::string text;
    LineEnd end;
    friend bool operator==(const Kept&, const Kept&) = default;
};

std::vector<Kept> keptLines(const std::vector<msgview::HistoryEntry>& history) {
    std::vector<Kept> out;
    for (const msgview::HistoryEntry& entry : history)
        for (std::size_t i = 0; i < entry.lines.size(); ++i)
            out.push_back({entry.message, entry.linesDropped + static_cast<long long>(i),
                           entry.lines[i].text, entry.lines[i].end});
    return out;
}

// What a limit keeps of a history kept whole: its last limit lines, an entry without lines
// counting as one.
std::vector<Kept> lastLines(const std::vector<msgview::HistoryEntry>& whole, long long limit) {
    std::vector<Kept> out;
    long long left = limit;
    for (auto e = whole.rbegin(); e != whole.rend() && left > 0; ++e) {
        if (e->lines.empty()) {
            --left;
            continue;
        }
        for (std::size_t i = e->lines.size(); i-- > 0 && left > 0; --left)
            out.insert(out.begin(),
                       {e->message, static_cast<long long>(i), e->lines[i].text, e->lines[i].end});
    }
    return out;
}

msgview::Options limitedTo(long long lines) {
    msgview::Options o = quickOptions(Effect::CharKeyWait, Encoding::Utf8);
    o.startMs = o.fastMs = o.normalMs = o.slowMs = 10;
    o.historyLines = lines;
    return o;
}

// Two players on pictures of their own, in one box, given the same calls step by step.
struct PlayersSideBySide {
    TPixelImage firstPicture = patternPicture();
    TPixelImage secondPicture = patternPicture();
    msgview::Player first;
    msgview::Player second;

    PlayersSideBySide(msgview::Rect box, const msgview::Options& firstOptions,
                      const msgview::Options& secondOptions) {
        first.setTarget(bufferOf(firstPicture));
        second.setTarget(bufferOf(secondPicture));
        first.setTextBox(box);
        second.setTextBox(box);
        first.setOptions(firstOptions);
        second.setOptions(secondOptions);
    }
    // A press at a key wait, 10 ms otherwise, as the first one stands.
    void step() {
        if (first.state() == msgview::State::KeyWait) {
            first.press();
            second.press();
        } else {
            first.advance(10ms);
            second.advance(10ms);
        }
    }
};

// Two players play the same messages step by step, one keeping every line and one held to a
// limit: at every step the limited one holds the last lines of the other, line for line, with
// each line's place in its entry, entries that lost every line gone.
TEST(PlayerHistoryTest, HeldToItsLimitTheOldestGoFirstAtEveryStep) {
    const std::vector<std::string> messages = {"one#two#three",
                                               "",
                                               "four#five",
                                               "abcdefghijklmnopqrstuvwxyz#six",
                                               "",
                                               "",
                                               "7#8#9#10#11#12#13#14#15#16#17#18",
                                               "last"};
    for (const long long limit : {1LL, 2LL, 3LL, 7LL, 40LL}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        PlayersSideBySide players({10, 10, 100, 60}, limitedTo(0), limitedTo(limit));
        msgview::Player& whole = players.first;
        msgview::Player& limited = players.second;
        for (const std::string& m : messages) {
            ASSERT_TRUE(whole.start(m));
            ASSERT_TRUE(limited.start(m));
            for (int i = 0; i < 2000 && whole.state() != msgview::State::Finished; ++i) {
                players.step();
                const auto& h = limited.history();
                ASSERT_EQ(keptLines(h), lastLines(whole.history(), limit)) << m << ", step " << i;
                // The entries before the oldest line kept are gone; the newest always stays.
                ASSERT_FALSE(h.empty());
                EXPECT_EQ(h.back().message, whole.history().back().message);
                long long weight = 0;
                for (const msgview::HistoryEntry& e : h)
                    weight += std::max<long long>(static_cast<long long>(e.lines.size()), 1);
                EXPECT_LE(weight, limit);
            }
            // The backlog is the message's own, whatever the history keeps.
            EXPECT_EQ(limited.backlog(), whole.backlog());
        }
        // The limits below the messages' lines dropped some; no limit kept every entry.
        EXPECT_GT(keptLines(whole.history()).size(), 20u);
        EXPECT_EQ(whole.history().size(), messages.size());
        EXPECT_EQ(whole.history().front().linesDropped, 0);
    }
}

// A tag after every character keeps each one a piece of its own until the history is asked
// for; so many of them are made into strings on the way, and every line comes out as it stood.
TEST(PlayerHistoryTest, AMessageOfPiecesThatDoNotJoinKeepsEveryLine) {
    std::string message;
    std::vector<std::string> expected;
    // More pieces than are kept waiting: 300 lines of 20.
    for (int line = 0; line < 300; ++line) {
        std::string shown;
        for (int i = 0; i < 20; ++i) {
            const char c = static_cast<char>('a' + (line + i) % 26);
            message += c;
            message += "<B>";
            shown += c;
        }
        message += '#';
        expected.push_back(shown);
    }
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({10, 10, 380, 60});
    msgview::Options o = quickOptions(Effect::LineScroll, Encoding::Utf8);
    o.historyLines = 0;
    player.setOptions(o);
    ASSERT_TRUE(player.start(message));
    player.skipToEnd();
    ASSERT_EQ(player.history().size(), 1u);
    std::vector<std::string> kept;
    for (const msgview::HistoryLine& line : player.history().back().lines)
        kept.push_back(line.text);
    EXPECT_EQ(kept, expected);
}

// The default holds a long session; a message longer than it keeps its last lines, numbered
// as they stood; clearHistory starts the count again.
TEST(PlayerHistoryTest, TheDefaultLimitAndClearing) {
    EXPECT_EQ(msgview::Options{}.historyLines, 10000);
    std::string many;
    for (int i = 0; i < 10050; ++i)
        many += std::to_string(i) + '#';
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({10, 10, 300, 60});
    player.setOptions(quickOptions(Effect::LineScroll, Encoding::Utf8));
    ASSERT_TRUE(player.start("before"));
    player.skipToEnd();
    ASSERT_TRUE(player.start(many));
    player.skipToEnd();
    ASSERT_EQ(player.history().size(), 1u);
    const msgview::HistoryEntry& entry = player.history().back();
    ASSERT_EQ(entry.lines.size(), 10000u);
    EXPECT_EQ(entry.linesDropped, 50); // a line each of 10050 numbers
    EXPECT_EQ(entry.lines.front().text, "50");
    EXPECT_EQ(entry.lines.back().text, "10049");
    // Its backlog still holds the whole message.
    std::size_t shown = 0;
    for (const std::string& e : player.backlog())
        shown += e.size();
    EXPECT_EQ(shown, many.size() - 10050);

    player.clearHistory();
    msgview::Options o = quickOptions(Effect::CharKeyWait, Encoding::Utf8);
    o.historyLines = 2;
    player.setOptions(o);
    playToEnd(player, picture, "a#b");
    playToEnd(player, picture, "c");
    ASSERT_EQ(player.history().size(), 2u);
    EXPECT_EQ(player.history()[0].lines.size(), 1u);
    EXPECT_EQ(player.history()[0].lines[0].text, "b");
    EXPECT_EQ(player.history()[0].linesDropped, 1);
    EXPECT_EQ(player.history()[1].lines[0].text, "c");
    // A message begun after clearHistory counts from nothing.
    player.clearHistory();
    playToEnd(player, picture, "d#e");
    ASSERT_EQ(player.history().size(), 1u);
    EXPECT_EQ(player.history()[0].lines.size(), 2u);
    EXPECT_EQ(player.history()[0].linesDropped, 0);
}

// A player on picture with the options that has already played a message to its end.
void playedEarlier(msgview::Player& player, TPixelImage& picture, const msgview::Options& o) {
    player.setTarget(bufferOf(picture));
    player.setTextBox({10, 10, 300, 40});
    player.setOptions(o);
    ASSERT_TRUE(player.start("earlier"));
    player.skipToEnd();
}

// Resumed from a saved position, a player's history and backlog are the ones of the unbroken
// run at that point, the limit applied alike.
TEST(PlayerHistoryTest, AResumedMessageKeepsWhatTheUnbrokenRunKept) {
    msgview::Options o = quickOptions(Effect::LineKeyWait, Encoding::Utf8);
    o.historyLines = 3;
    const std::string message = "a#b#c#d#e#f#g#h#i";
    TPixelImage picture = patternPicture();
    msgview::Player player;
    ASSERT_NO_FATAL_FAILURE(playedEarlier(player, picture, o));
    ASSERT_TRUE(player.start(message));
    int keyWaits = 0;
    for (int i = 0; i < 1000 && player.state() != msgview::State::Finished; ++i) {
        if (player.state() != msgview::State::KeyWait) {
            player.advance(16ms);
            continue;
        }
        ++keyWaits;
        const msgview::SavedPosition position = player.save();
        TPixelImage other = patternPicture();
        msgview::Player resumed;
        ASSERT_NO_FATAL_FAILURE(playedEarlier(resumed, other, o));
        std::string copy = message;
        std::string error;
        ASSERT_TRUE(resumed.resume(std::move(copy), position, &error)) << error;
        EXPECT_EQ(resumed.backlog(), player.backlog()) << keyWaits;
        const auto& h = resumed.history();
        const auto& unbroken = player.history();
        ASSERT_EQ(h.size(), unbroken.size());
        for (std::size_t e = 0; e < h.size(); ++e) {
            EXPECT_EQ(h[e].linesDropped, unbroken[e].linesDropped);
            ASSERT_EQ(h[e].lines.size(), unbroken[e].lines.size());
            for (std::size_t l = 0; l < h[e].lines.size(); ++l) {
                EXPECT_EQ(h[e].lines[l].text, unbroken[e].lines[l].text);
                EXPECT_EQ(h[e].lines[l].end, unbroken[e].lines[l].end);
            }
        }
        player.press();
    }
    EXPECT_GE(keyWaits, 3);
    EXPECT_EQ(player.history().back().lines.size(), 3u);
    EXPECT_EQ(player.history().back().lines.back().text, "i");
}

// The text a message shows goes into the history's strings only when the history is asked for
// or the next message starts: asked at every step or only once everything has been played
// (a message cut short by the next start, lines dropped to the limit while no one asked, bytes
// that are no character), it holds the same.
TEST(PlayerHistoryTest, TheSameAskedAtEveryStepOrOnlyAtTheEnd) {
    struct Messages {
        Encoding encoding;
        std::vector<std::string> texts;
    };
    const Messages sets[] = {
        {Encoding::ShiftJis,
         {"\x93\xFA\x96\x7B\x81#ab\xFF<B>c\x85\x40"
          "d",
          "\x82\xA0\x82\xA2\x82\xA4#\x80\xA0\xFD"
          "e",
          "cut short by the next start#\x93\xFA", "x\x81"}},
        {Encoding::Utf8,
         {"\xE6\x97\xA5\xE3\x81#ab\xFF<B>c\xC0\x80"
          "d",
          "\xEF\xBF\xBD\xED\xA0\x80#\xE3\x81\x82"
          "e",
          "cut short by the next start#\xE6\x97\xA5", "x\xE3"}},
    };
    for (const Messages& set : sets) {
        for (const long long limit : {0LL, 2LL}) {
            SCOPED_TRACE("limit " + std::to_string(limit));
            msgview::Options o = limitedTo(limit);
            o.encoding = set.encoding;
            PlayersSideBySide players({10, 10, 60, 60}, o, o);
            msgview::Player& eager = players.first;
            msgview::Player& lazy = players.second;
            for (std::size_t m = 0; m < set.texts.size(); ++m) {
                ASSERT_TRUE(eager.start(set.texts[m]));
                ASSERT_TRUE(lazy.start(set.texts[m]));
                for (int i = 0; i < 2000 && eager.state() != msgview::State::Finished; ++i) {
                    if (m == 2 && i == 12)
                        break;
                    players.step();
                    eager.history();
                }
            }
            const std::vector<Kept> kept = keptLines(lazy.history());
            EXPECT_EQ(kept, keptLines(eager.history()));
            std::string shown;
            for (const Kept& line : kept)
                shown += line.text;
            EXPECT_NE(shown.find("\xEF\xBF\xBD"), std::string::npos) << "bad bytes kept";
            if (limit == 0) {
                EXPECT_EQ(lazy.history().size(), set.texts.size());
            }
        }
    }
}

// What a player's handler reads as an event comes.
struct Seen {
    msgview::Event::Type type;
    std::vector<Kept> history;
    std::vector<std::string> backlog;
    long long shown;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Told a character at a time (with text events) or in runs of characters (without), the player
// keeps the same history, backlog and count of characters: as its handlers read them at every
// event, and at the end. Bytes that are no character keep the pieces around them apart either
// way.
TEST(PlayerHistoryTest, TheSameWhetherTheTextIsToldByTheCharacterOrInRuns) {
    struct Messages {
        Encoding encoding;
        std::vector<std::string> texts;
    };
    const Messages sets[] = {
        {Encoding::ShiftJis,
         {"\x93\xFA\x96\x7B\x81#ab\xFF<B>c\x85\x40<@m>d<KEY>\x82\xA0\x82",
          "\x82\xA0\x82\xA2\x82\xA4#\x80\xA0\xFD"
          "e<W1>fghijklmnopqrstuvwxyz0123456789#x\x81"}},
        {Encoding::Utf8,
         {"\xE6\x97\xA5\xE3\x81#ab\xFF<B>c\xC0\x80<@m>d<KEY>\xE3\x81\x82\xE3",
          "\xEF\xBF\xBD\xED\xA0\x80#\xE3\x81\x82"
          "e<W1>fghijklmnopqrstuvwxyz0123456789#x\xE3"}},
    };
    for (const Effect effect : {Effect::CharKeyWait, Effect::CharScroll, Effect::KeyWait}) {
        for (const Messages& set : sets) {
            SCOPED_TRACE(static_cast<int>(effect));
            msgview::Options byCharacter = limitedTo(0);
            byCharacter.effect = effect;
            byCharacter.encoding = set.encoding;
            byCharacter.textEvents = true;
            msgview::Options inRuns = byCharacter;
            inRuns.textEvents = false;
            PlayersSideBySide players({10, 10, 60, 60}, byCharacter, inRuns);
            std::vector<Seen> seen[2];
            msgview::Player* both[2] = {&players.first, &players.second};
            for (int i = 0; i < 2; ++i) {
                msgview::Player& player = *both[i];
                std::vector<Seen>& log = seen[i];
                player.onEvent([&player, &log](const msgview::Event& e) {
                    using Type = msgview::Event::Type;
                    if (e.type == Type::Character || e.type == Type::LineBegun ||
                        e.type == Type::PageBegun)
                        return;
                    log.push_back({e.type, keptLines(player.history()), player.backlog(),
                                   player.charactersShown()});
                });
            }
            for (const std::string& text : set.texts) {
                ASSERT_TRUE(players.first.start(text));
                ASSERT_TRUE(players.second.start(text));
                for (int i = 0; i < 2000 && players.first.state() != msgview::State::Finished; ++i)
                    players.step();
                EXPECT_EQ(players.second.state(), msgview::State::Finished);
                EXPECT_EQ(players.second.charactersShown(), players.first.charactersShown());
                EXPECT_EQ(players.second.backlog(), players.first.backlog());
            }
            ASSERT_GT(seen[0].size(), 4u);
            EXPECT_EQ(seen[1], seen[0]);
            EXPECT_EQ(keptLines(players.second.history()), keptLines(players.first.history()));
        }
    }
}

} // namespace
