// The player's time and input: advance in any steps, hurry, press, skip, the auto mode, the
// speed, events in order, and calls in the wrong state.
#include "PlayerSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::Event;
using msgview::State;

namespace {

msgview::Options paced(Effect effect = Effect::CharKeyWait) {
    msgview::Options o;
    o.effect = effect;
    o.normalMs = o.startMs = 50;
    o.fastMs = 10;
    o.slowMs = 100;
    return o;
}

struct Fixture : ::testing::Test {
    TPixelImage picture = patternPicture();
    msgview::Player player;
    std::vector<Event> events;
    void SetUp() override {
        player.setTarget(bufferOf(picture));
        player.setTextBox({0, 0, 409, 217});
        player.onEvent([this](const Event& e) { events.push_back(e); });
    }
    void start(const std::string& message, const msgview::Options& o = paced()) {
        player.setOptions(o);
        std::string error;
        ASSERT_TRUE(player.start(message, &error)) << error;
    }
    std::vector<Event::Type> types() const {
        std::vector<Event::Type> t;
        for (const Event& e : events)
            t.push_back(e.type);
        return t;
    }
};

using PlayerControlTest = Fixture;

TEST_F(PlayerControlTest, StepSizesGiveTheSamePicture) {
    const std::string message = "Hello<W3> world<KEY>#second <SLOW>line<FAST>fast";
    std::vector<TPixelImage> finals;
    for (const std::chrono::microseconds step : {1000us, 16000us, 3600000000us}) {
        TPixelImage target = patternPicture();
        msgview::Player p;
        p.setOptions(paced());
        p.setTextBox({0, 0, 409, 217});
        const PlayerRun run = playToEnd(p, target, message, step);
        EXPECT_EQ(run.keyWaits.size(), 1u);
        finals.push_back(run.end);
    }
    EXPECT_TRUE(finals[0] == finals[1]);
    EXPECT_TRUE(finals[0] == finals[2]);
}

TEST_F(PlayerControlTest, CharactersFallDueOnTheSchedule) {
    // "ABC" in the character effects: a 50 ms wait before each character.
    start("ABC");
    player.advance(0ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    const TPixelImage before = picture.copy();
    player.advance(49ms);
    EXPECT_TRUE(picture == before) << "drawn before its wait was over";
    player.advance(1ms);
    EXPECT_FALSE(picture == before);
    // Two more waits of 50 ms: at 149 ms the last is still due, at 150 ms the message ends.
    player.advance(99ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);
}

TEST_F(PlayerControlTest, HurryPassesWaitsThatBeginWhileHeld) {
    start("<W50>AB<W50>C");
    player.advance(0ms);
    ASSERT_EQ(player.state(), State::TimedWait);
    // The 5 s wait already running is not shortened by the hurry.
    player.setHurry(true);
    player.advance(4999ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished) << "later waits pass at once while held";
}

TEST_F(PlayerControlTest, PressAnswersOnlyAKeyWaitAndEndsTheHurry) {
    start("A<KEY>B<W10>C", paced(Effect::KeyWait));
    player.press(); // nothing to answer yet
    player.advance(0ms);
    ASSERT_EQ(player.state(), State::KeyWait);
    EXPECT_FALSE(player.keyWaitCursor().empty());
    player.setHurry(true);
    player.press();
    EXPECT_EQ(player.state(), State::TimedWait) << "the hurry ended with the press";
    EXPECT_TRUE(player.keyWaitCursor().empty());
    player.advance(1000ms);
    EXPECT_EQ(player.state(), State::Finished);
    player.press(); // after the end: nothing
    player.advance(1000ms);
    EXPECT_EQ(player.state(), State::Finished);
}

TEST_F(PlayerControlTest, SkipShowsEverythingUpToTheNextKeyWait) {
    start("slow text<KEY>more text");
    player.advance(10ms);
    player.skip();
    EXPECT_EQ(player.state(), State::KeyWait);
    EXPECT_EQ(player.backlog().back(), "slow text");
    player.skip(); // in a key wait: nothing
    EXPECT_EQ(player.state(), State::KeyWait);
    player.press();
    EXPECT_EQ(player.state(), State::TimedWait) << "the skip ended at the key wait";
    player.skip();
    EXPECT_EQ(player.state(), State::Finished);
    EXPECT_EQ(player.backlog().back(), "slow textmore text");
}

TEST_F(PlayerControlTest, AutoModeAnswersAfterFixedPlusPerCharacterDelay) {
    player.setAutoMode(true);
    player.setAutoDelay(1000ms, 100ms);
    msgview::Options o = paced(Effect::KeyWait);
    start("ABCD<KEY>E", o);
    player.advance(0ms);
    ASSERT_EQ(player.state(), State::KeyWait);
    // Four characters shown: 1000 + 4 × 100 ms.
    player.advance(1399ms);
    EXPECT_EQ(player.state(), State::KeyWait);
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);
}

TEST_F(PlayerControlTest, SpeedScalesWaitsFromTheNextOneOn) {
    start("ABCD");
    player.advance(0ms);
    player.setSpeed(2.0); // the wait before A is running: still 50 ms
    player.advance(50ms);
    // B, C, D: three waits of 25 ms.
    player.advance(74ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);
}

TEST_F(PlayerControlTest, EventsComeInOrderWithTheirPlaces) {
    msgview::Options o = paced(Effect::KeyWait);
    player.setTextBox({0, 0, 409, 40});
    start("<@intro>one#two#three<@done>", o);
    for (int i = 0; i < 100 && player.state() != State::Finished; ++i) {
        player.advance(100ms);
        player.press();
    }
    using T = Event::Type;
    ASSERT_EQ(types(), (std::vector<T>{T::Mark, T::KeyWait, T::PageCleared, T::Mark, T::Finished}));
    EXPECT_EQ(events[0].name, "intro");
    EXPECT_EQ(events[3].name, "done");
    EXPECT_GT(events[1].where.width, 0);
    EXPECT_GT(events[1].where.y, 0) << "the page's key wait stands on its second line";
    EXPECT_LE(events[0].time, events[1].time);
}

TEST_F(PlayerControlTest, ScrollEventsCarryTheBox) {
    player.setTextBox({10, 10, 200, 30});
    start("one#two#three", paced(Effect::LineScroll));
    player.advance(3600s);
    ASSERT_EQ(player.state(), State::Finished);
    int scrolls = 0;
    for (const Event& e : events)
        if (e.type == Event::Type::Scrolled) {
            ++scrolls;
            EXPECT_EQ(e.where, (msgview::Rect{10, 10, 200, 30}));
        }
    EXPECT_GE(scrolls, 1);
    EXPECT_EQ(player.backlog(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(PlayerControlTest, WrongStatesAndHugeTimesAreHarmless) {
    player.advance(1000ms); // never started
    player.press();
    player.skip();
    EXPECT_EQ(player.state(), State::Idle);
    start("A<W99>B");
    player.advance(std::chrono::microseconds::max());
    player.advance(std::chrono::microseconds::max());
    player.advance(-5s);
    EXPECT_EQ(player.state(), State::Finished);
    // start while playing restarts.
    start("X<KEY>Y");
    player.advance(1ms);
    // An auto delay too long for the clock waits for ever instead of overflowing.
    player.setAutoMode(true);
    player.setAutoDelay(std::chrono::milliseconds::max(), std::chrono::milliseconds::max());
    player.advance(std::chrono::hours(24 * 365));
    EXPECT_EQ(player.state(), State::KeyWait);
    player.setAutoMode(false);
    start("Z");
    player.advance(1s);
    EXPECT_EQ(player.state(), State::Finished);
    EXPECT_EQ(player.backlog().back(), "Z");
}

TEST_F(PlayerControlTest, NothingChangesWhenNothingIsDue) {
    start("A<W50>B");
    player.advance(100ms);
    (void)player.takeChangedRects();
    player.advance(16ms);
    EXPECT_TRUE(player.takeChangedRects().empty());
    // Kept from the frame before, the host's rectangles are replaced, not added to.
    std::vector<msgview::Rect> kept = {{0, 0, 10, 10}};
    player.advance(16ms);
    player.takeChangedRects(kept);
    EXPECT_TRUE(kept.empty());
}

struct ChangedRectsCase {
    const char* name;
    std::string message;
    Effect effect;
    int boxHeight;
};

// A host that uploads only the rectangles must see every changed pixel after the call that
// changed it: a page cleared at a press is due at once, not with the next character drawn.
TEST_F(PlayerControlTest, ChangedRectsCoverEveryChangedPixel) {
    const std::vector<ChangedRectsCase> cases = {
        {"a key wait", "Hello<KEY> world#line two", Effect::CharKeyWait, 217},
        {"a page cleared before a wait", "one#two#three#<W20>four", Effect::CharKeyWait, 40},
        {"a page cleared line by line", "one#two#three#<W20>four", Effect::LineKeyWait, 40},
        {"a page cleared at once", "one#two#three#<W20>four", Effect::KeyWait, 40},
        {"scrolled", "one#two#three#<W20>four", Effect::CharScroll, 40},
    };
    for (const ChangedRectsCase& c : cases) {
        SCOPED_TRACE(c.name);
        picture = patternPicture();
        player.setTarget(bufferOf(picture));
        player.setTextBox({0, 0, 409, c.boxHeight});
        start(c.message, paced(c.effect));
        TPixelImage shown = picture.copy(); // what a host that uploads only the rectangles has
        // Every other upload into rectangles kept from the one before, as a host may keep them.
        std::vector<msgview::Rect> kept;
        bool keep = false;
        auto upload = [&] {
            keep = !keep;
            if (keep)
                player.takeChangedRects(kept);
            for (const msgview::Rect& r : keep ? kept : player.takeChangedRects())
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x)
                        shown.setPixel(x, y, picture.pixel(x, y));
            return shown == picture;
        };
        for (int i = 0; i < 400 && player.state() != State::Finished; ++i) {
            player.advance(16ms);
            ASSERT_TRUE(upload()) << "after advance, step " << i;
            if (player.state() == State::KeyWait && i % 30 == 29) {
                player.press();
                ASSERT_TRUE(upload()) << "after press, step " << i;
            }
        }
        EXPECT_EQ(player.state(), State::Finished);
    }
}

// The largest time a host can pass is a time like any other: it answers no key wait unless
// the auto mode is on, and an auto delay too long for the clock never ends.
TEST_F(PlayerControlTest, SaturatedTimeAnswersNoKeyWaitByItself) {
    start("A<KEY>B", paced(Effect::KeyWait));
    player.advance(std::chrono::microseconds::max());
    player.advance(std::chrono::microseconds::max());
    EXPECT_EQ(player.state(), State::KeyWait);
    EXPECT_EQ(player.backlog().back(), "A");

    player.setAutoDelay(std::chrono::milliseconds::max(), std::chrono::milliseconds::max());
    player.setAutoMode(true);
    player.advance(std::chrono::microseconds::max());
    EXPECT_EQ(player.state(), State::KeyWait);

    player.setAutoDelay(10ms, 0ms);
    start("A<KEY>B", paced(Effect::KeyWait));
    player.advance(std::chrono::microseconds::max());
    EXPECT_EQ(player.state(), State::Finished) << "the auto mode answers at its deadline";
}

TEST_F(PlayerControlTest, SpeedThatIsNotANumberIsIgnored) {
    start("ABCD");
    player.setSpeed(2.0);
    player.setSpeed(std::numeric_limits<double>::quiet_NaN());
    player.advance(0ms);
    // Four waits of 25 ms.
    player.advance(99ms);
    EXPECT_EQ(player.state(), State::TimedWait);
    player.advance(1ms);
    EXPECT_EQ(player.state(), State::Finished);
}

TEST_F(PlayerControlTest, ColourErrorsAreReportedAndNothingIsDrawn) {
    player.setOptions(paced());
    std::string error;
    const TPixelImage before = picture.copy();
    EXPECT_FALSE(player.start("A<clNoSuchColour>B", &error));
    EXPECT_NE(error.find("clNoSuchColour"), std::string::npos) << error;
    EXPECT_EQ(player.state(), State::Idle);
    player.advance(1s);
    EXPECT_TRUE(picture == before);
    // The tag is quoted as the message wrote it, in UTF-8 as the rest of the reason.
    EXPECT_FALSE(player.start("<cl赤い色>", &error));
    EXPECT_EQ(
        error.rfind("line 1, column 1 (byte 0): the colour tag <cl赤い色> names no colour", 0), 0u)
        << error;
}

} // namespace
