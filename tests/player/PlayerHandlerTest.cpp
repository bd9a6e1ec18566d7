// Calls on the player from inside its own event handler: press, skip and advance are carried
// out once the handler has returned, never nested inside it, and a handler may destroy the
// player at any event.
#include "PlayerSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::Event;
using msgview::State;

namespace {

// Joins piece to itself times over; zero or a negative count gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// One way of calling back into the player: when an event of type on arrives, call runs on the
// player that raised it. The player comes in as an argument because each case builds its own.
struct NestingCase {
    const char* name;
    std::string message;
    Effect effect;
    Event::Type on;
    std::function<void(msgview::Player&)> call;
};

// Each handler answers the event that comes next; nested, the handlers would run inside each
// other as deep as there are events.
TEST(PlayerHandlerTest, CallsFromAHandlerAreNotNestedInIt) {
    // Serves both as the number of repeats in each message and as the exact number of answers
    // expected below.
    constexpr int Events = 20000;
    const std::vector<NestingCase> cases = {
        {"press at every key wait", repeated("<KEY>", Events), Effect::KeyWait,
         Event::Type::KeyWait, [](msgview::Player& p) { p.press(); }},
        {"skip at every mark", repeated("<@m><W1>", Events), Effect::CharKeyWait, Event::Type::Mark,
         [](msgview::Player& p) { p.skip(); }},
        {"advance at every mark", repeated("<@m><W1>", Events), Effect::CharKeyWait,
         Event::Type::Mark, [](msgview::Player& p) { p.advance(100ms); }},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPixelImage picture = patternPicture(60, 30);
        msgview::Player player;
        player.setTarget(bufferOf(picture));
        player.setTextBox({0, 0, 60, 30});
        player.setOptions(quickOptions(c.effect, Encoding::Utf8));
        // active is raised before the call and lowered after it, so a handler entered from inside
        // another would find it at 1 and push deepest to 2.
        int active = 0;
        int deepest = 0;
        int answered = 0;
        player.onEvent([&](const Event& e) {
            if (e.type != c.on)
                return;
            ++active;
            deepest = std::max(deepest, active);
            ++answered;
            c.call(player);
            --active;
        });
        ASSERT_TRUE(player.start(c.message));
        // One advance of no time has to play the whole message. Each event makes the handler queue
        // the call that leads to the next event: a press answers the key wait, while a skip or 100
        // ms gets past the <W1> after the mark.
        player.advance(0ms);
        EXPECT_EQ(player.state(), State::Finished);
        // Shows that no queued call was lost; a deepest of 1 alone would also hold if the player
        // had stopped after the first event.
        EXPECT_EQ(answered, Events);
        EXPECT_EQ(deepest, 1);
    }
}

TEST(PlayerHandlerTest, AQueuedCallIsCarriedOutAfterTheHandlerReturns) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 409, 217});
    player.setOptions(quickOptions(Effect::KeyWait, Encoding::Utf8));
    std::vector<State> seen;
    player.onEvent([&](const Event& e) {
        if (e.type != Event::Type::KeyWait)
            return;
        player.press();
        // Read straight after the press and still inside the handler, so it shows whether the
        // press has already taken effect.
        seen.push_back(player.state());
    });
    ASSERT_TRUE(player.start("A<KEY>B<KEY>C"));
    player.advance(0ms);
    EXPECT_EQ(seen, (std::vector<State>{State::KeyWait, State::KeyWait}))
        << "the press waits for the handler to return";
    EXPECT_EQ(player.state(), State::Finished);
    // The queued presses did run: B and C joined A on the same page.
    EXPECT_EQ(player.backlog().back(), "ABC");
}

TEST(PlayerHandlerTest, AHandlerThatStartsTheNextMessageAtTheEndPlaysIt) {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 409, 217});
    player.setOptions(quickOptions(Effect::KeyWait, Encoding::Utf8));
    int finished = 0;
    player.onEvent([&](const Event& e) {
        // The type is tested first, so finished counts only ends, and only the first end starts
        // another message. Without the count, each end would start the message again.
        if (e.type == Event::Type::Finished && ++finished == 1) {
            player.press(); // made for the first message: dropped with it
            // The trailing key wait exposes a press left over from the first message: it would
            // answer this wait, and the state below would be Finished instead of KeyWait.
            ASSERT_TRUE(player.start("second<KEY>"));
        }
    });
    ASSERT_TRUE(player.start("first"));
    player.advance(0ms);
    EXPECT_EQ(player.state(), State::KeyWait);
    EXPECT_EQ(player.backlog().back(), "second");
}

// One event at which the handler destroys the player, and the host call that should raise it.
struct DestroyCase {
    const char* name;
    std::string message;
    Effect effect;
    Event::Type on;
    // What the host does to reach the event: 0 advance, 1 press, 2 skip.
    int reachBy;
};

TEST(PlayerHandlerTest, AHandlerMayDestroyThePlayer) {
    const std::vector<DestroyCase> cases = {
        {"mark from advance", "A<@end>B", Effect::CharKeyWait, Event::Type::Mark, 0},
        {"key wait from advance", "A<KEY>B", Effect::KeyWait, Event::Type::KeyWait, 0},
        {"end from advance", "AB", Effect::KeyWait, Event::Type::Finished, 0},
        {"page from press", "one#two#three#four", Effect::KeyWait, Event::Type::PageCleared, 1},
        {"end from press", "A<KEY>B", Effect::KeyWait, Event::Type::Finished, 1},
        {"mark from press", "A<KEY>B<@end>C", Effect::KeyWait, Event::Type::Mark, 1},
        {"mark from skip", "AB<@end>CD", Effect::CharKeyWait, Event::Type::Mark, 2},
        {"end from skip", "ABCD", Effect::CharKeyWait, Event::Type::Finished, 2},
        {"scroll from advance", "one#two#three#four", Effect::LineScroll, Event::Type::Scrolled, 0},
    };
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPixelImage picture = patternPicture(200, 40);
        msgview::Options o = quickOptions(c.effect, Encoding::Utf8);
        // Gives the character effects a wait before each character, so the first advance of 0 ms
        // stops before A and leaves the mark or the end for the skip to reach.
        o.normalMs = o.startMs = 50;
        // Held by pointer so that the handler can destroy it. The pointer and reached belong to
        // the test, so they outlive the player.
        auto player = std::make_unique<msgview::Player>();
        player->setTarget(bufferOf(picture));
        player->setTextBox({0, 0, 200, 40});
        player->setOptions(o);
        int reached = 0;
        player->onEvent([&](const Event& e) {
            // reset empties the pointer before it deletes the player, so an event arriving during
            // or after the destruction would not count again.
            if (e.type == c.on && player) {
                ++reached;
                player.reset();
            }
        });
        ASSERT_TRUE(player->start(c.message));
        // Ends as soon as the pointer is empty; the limit of 100 passes makes a missed event fail
        // the checks below instead of looping for ever.
        for (int i = 0; i < 100 && player; ++i) {
            if (c.reachBy == 0 || i == 0) {
                // The first pass only brings the message to its first stop, whatever reachBy says.
                // For "A<KEY>B" with reachBy 1, pass 0 stops at the key wait and pass 1 presses.
                player->advance(i == 0 ? 0ms : 1s);
                continue;
            }
            if (c.reachBy == 1)
                player->press();
            else
                player->skip();
            // The press or skip above may just have destroyed the player, so the pointer is tested
            // again before use.
            if (player)
                player->advance(1ms);
        }
        EXPECT_EQ(reached, 1);
        EXPECT_FALSE(player);
    }
}

} // namespace
