// skipToEnd: the message shown to its end at once, through its key waits, with the events that
// pressing through them gives, in order, and the same picture.
#include "PlayerSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Event;
using msgview::State;

namespace {

struct Case {
    const char* name;
    Effect effect;
    const char* message;
    bool lastKeyWait = false;
    bool lineBreakKeyWait = false;
};

const Case cases[] = {
    {"no key wait", Effect::CharKeyWait, "Hello<@a> world"},
    {"key tags", Effect::CharKeyWait, "one<KEY>two<@m>three<KEY>#four"},
    {"full pages", Effect::CharKeyWait, "1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18"},
    {"page at once", Effect::KeyWait, "1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16#17<@x>#18"},
    {"lines", Effect::LineKeyWait, "a<W2>#b<KEY>#c#d#e#f#g#h#i#j#k#l#m#n#o#p#q"},
    {"scroll", Effect::CharScroll, "1#2#3#4#5<@s>#6#7#8#9#10#11#12#13#14#15#16"},
    {"line scroll", Effect::LineScroll, "1#2#3#4#5#6#7#8#9#10#11#12<KEY>#13#14#15#16"},
    {"last key wait", Effect::CharKeyWait, "the end<KEY>waits", true},
    {"every break", Effect::CharKeyWait, "a#b<@b>#c", false, true},
    {"none", Effect::None, "shown<@n> at once#1#2#3#4#5#6#7#8#9#10#11#12#13#14#15#16"},
};

msgview::Options optionsOf(const Case& c) {
    msgview::Options o;
    o.effect = c.effect;
    o.normalMs = o.startMs = 40;
    o.lastKeyWait = c.lastKeyWait;
    o.lineBreakKeyWait = c.lineBreakKeyWait;
    o.blinkMs = 0; // the cursor stays shown, as it does for a skipped run
    return o;
}

// What an event says apart from its time, which skipping moves.
std::vector<std::string> said(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events)
        out.push_back(std::to_string(static_cast<int>(e.type)) + ":" + e.name + "@" +
                      std::to_string(e.where.x) + "," + std::to_string(e.where.y) + "," +
                      std::to_string(e.where.width) + "," + std::to_string(e.where.height));
    return out;
}

struct Played {
    std::vector<Event> events;
    TPixelImage end;
};

// Plays c, pressing at each key wait; after `before` steps (or at its first key wait when
// atKeyWait), skips to the end instead.
Played play(const Case& c, int before, bool atKeyWait, bool fromHandler = false) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({8, 8, 300, 120});
    player.setOptions(optionsOf(c));
    Played out;
    player.onEvent([&](const Event& e) {
        out.events.push_back(e);
        if (fromHandler && out.events.size() == 1)
            player.skipToEnd();
    });
    std::string error;
    EXPECT_TRUE(player.start(c.message, &error)) << error;
    for (int i = 0; i < 100000 && player.state() != State::Finished; ++i) {
        if (before >= 0 && i == before && !atKeyWait) {
            player.skipToEnd();
            EXPECT_EQ(player.state(), State::Finished);
            break;
        }
        player.advance(16ms);
        if (player.state() == State::KeyWait) {
            if (atKeyWait) {
                player.skipToEnd();
                EXPECT_EQ(player.state(), State::Finished);
                break;
            }
            player.press();
        }
    }
    EXPECT_EQ(player.state(), State::Finished);
    out.end = picture.copy();
    return out;
}

TEST(PlayerSkipToEndTest, GivesTheEventsAndPictureOfPlayingThrough) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played through = play(c, -1, false);
        const auto expected = said(through.events);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(through.events.back().type, Event::Type::Finished);
        struct Way {
            const char* name;
            int before;
            bool atKeyWait;
            bool fromHandler;
        };
        for (const Way w :
             {Way{"before the first advance", 0, false, false}, Way{"after some", 3, false, false},
              Way{"at a key wait", -1, true, false}, Way{"from a handler", -1, false, true}}) {
            SCOPED_TRACE(w.name);
            const Played skipped = play(c, w.before, w.atKeyWait, w.fromHandler);
            EXPECT_EQ(said(skipped.events), expected);
            EXPECT_TRUE(skipped.end == through.end);
        }
    }
}

TEST(PlayerSkipToEndTest, EventsComeAtTheTimeOfTheCall) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 409, 217});
    player.setOptions(optionsOf(cases[1]));
    std::vector<Event> events;
    player.onEvent([&](const Event& e) { events.push_back(e); });
    ASSERT_TRUE(player.start(cases[1].message));
    player.advance(100ms);
    const std::size_t before = events.size();
    player.skipToEnd();
    ASSERT_GT(events.size(), before);
    for (std::size_t i = before; i < events.size(); ++i)
        EXPECT_EQ(events[i].time, 100ms);
}

TEST(PlayerSkipToEndTest, DoesNothingWhenIdleOrFinished) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.skipToEnd();
    EXPECT_EQ(player.state(), State::Idle);
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 409, 217});
    int events = 0;
    player.onEvent([&](const Event&) { ++events; });
    ASSERT_TRUE(player.start("abc"));
    player.skipToEnd();
    EXPECT_EQ(player.state(), State::Finished);
    EXPECT_EQ(events, 1);
    player.skipToEnd();
    EXPECT_EQ(events, 1);
}

TEST(PlayerSkipToEndTest, AStartFromAHandlerStopsIt) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 409, 217});
    std::vector<Event::Type> types;
    player.onEvent([&](const Event& e) {
        types.push_back(e.type);
        if (e.type == Event::Type::Mark)
            player.start("next<KEY>message");
    });
    ASSERT_TRUE(player.start("first<@go><KEY>never shown"));
    player.skipToEnd();
    // The new message plays on its own time: it is not skipped.
    EXPECT_EQ(types, std::vector<Event::Type>{Event::Type::Mark});
    EXPECT_NE(player.state(), State::Finished);
}

} // namespace
