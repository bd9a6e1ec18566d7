// Saving and resuming: saved at every point a message rests at and resumed by another player
// on a fresh picture, the picture is the one of the unbroken run, and the events and picture
// after it are too; a position of another message, options, box or version is refused.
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
    int blinkMs;
    bool vertical = false;
};

const Case cases[] = {
    {"characters and waits", Effect::CharKeyWait, "ab<clRed>cd<KEY>ef#gh<W3>ij", 50},
    {"pages", Effect::CharKeyWait, "1#2#3#4#5#6#7#8", 1000},
    {"scroll", Effect::CharScroll, "1#2#3<KEY>#4#5#6", 40},
    {"lines", Effect::LineKeyWait, "one#two#three#four#five", 70},
    {"page at once", Effect::KeyWait, "<FAST>fast<SLOW>slow<@m>x<KEY>y", 30},
    {"vertical characters", Effect::CharKeyWait, "ab<clRed>cd<KEY>ef#gh<W3>ij", 50, true},
    {"vertical scroll", Effect::CharScroll,
     "1#2#3<KEY>#4#5#6#7#8#9#10#11#12#13#14#15#16#17#18#19#20", 40, true},
};

msgview::Options optionsOf(const Case& c) {
    msgview::Options o;
    o.effect = c.effect;
    o.blinkMs = c.blinkMs;
    o.lastKeyWait = true;
    o.textEvents = true;
    o.vertical = c.vertical;
    return o;
}

const msgview::Rect box{10, 10, 300, 60};

struct Rest {
    TPixelImage picture;
    std::size_t events; // how many had come by then
    msgview::SavedPosition position;
};

// Plays on to the end as a host would, a press at each key wait and 16 ms a frame otherwise,
// keeping the picture and the position at every point it rests at.
void playOn(msgview::Player& player, TPixelImage& picture, std::vector<Event>& events,
            std::vector<Rest>* rests) {
    for (int i = 0; i < 5000 && player.state() != State::Finished; ++i) {
        if (player.state() == State::KeyWait)
            player.press();
        else
            player.advance(16ms);
        if (rests)
            rests->push_back({picture.copy(), events.size(), player.save()});
    }
    EXPECT_EQ(player.state(), State::Finished);
}

void expectSame(const std::vector<Event>& a, std::size_t from, const std::vector<Event>& b) {
    ASSERT_EQ(a.size() - from, b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        const Event& x = a[from + i];
        const Event& y = b[i];
        EXPECT_EQ(x.type, y.type) << i;
        EXPECT_EQ(x.name, y.name) << i;
        EXPECT_EQ(x.where, y.where) << i;
        EXPECT_EQ(x.time, y.time) << i;
        EXPECT_EQ(x.index, y.index) << i;
        EXPECT_EQ(x.codePoint, y.codePoint) << i;
    }
}

TEST(PlayerSaveResumeTest, ResumedAtEveryRestTheRunIsTheUnbrokenOne) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPixelImage picture = patternPicture();
        msgview::Player unbroken;
        unbroken.setTarget(bufferOf(picture));
        unbroken.setTextBox(box);
        unbroken.setOptions(optionsOf(c));
        std::vector<Event> events;
        unbroken.onEvent([&](const Event& e) { events.push_back(e); });
        ASSERT_TRUE(unbroken.start(c.message));
        std::vector<Rest> rests;
        playOn(unbroken, picture, events, &rests);
        ASSERT_GE(rests.size(), 2u);

        for (std::size_t r = 0; r < rests.size(); ++r) {
            SCOPED_TRACE("rest " + std::to_string(r));
            const Rest& rest = rests[r];
            ASSERT_EQ(rest.position.version, msgview::SavedPosition::CurrentVersion);
            TPixelImage again = patternPicture();
            msgview::Player resumed;
            resumed.setTarget(bufferOf(again));
            resumed.setTextBox(box);
            resumed.setOptions(optionsOf(c));
            std::vector<Event> after;
            resumed.onEvent([&](const Event& e) { after.push_back(e); });
            std::string error;
            ASSERT_TRUE(resumed.resume(c.message, rest.position, &error)) << error;
            EXPECT_TRUE(after.empty());
            EXPECT_TRUE(again == rest.picture);
            EXPECT_EQ(resumed.save(), rest.position);
            playOn(resumed, again, after, nullptr);
            expectSame(events, rest.events, after);
            EXPECT_TRUE(again == picture);
        }
    }
}

TEST(PlayerSaveResumeTest, AnotherMessageOptionsBoxOrVersionIsRefused) {
    const Case& c = cases[0];
    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox(box);
    player.setOptions(optionsOf(c));
    EXPECT_EQ(player.save().version, 0u); // nothing playing
    ASSERT_TRUE(player.start(c.message));
    player.advance(100ms);
    const msgview::SavedPosition saved = player.save();
    ASSERT_EQ(player.state(), State::TimedWait);

    struct Refusal {
        const char* name;
        std::function<void(msgview::Player&, msgview::SavedPosition&, std::string&)> change;
        const char* why;
    };
    const Refusal refusals[] = {
        {"message", [](auto&, auto&, std::string& m) { m += "!"; }, "another message"},
        {"options",
         [](msgview::Player& p, auto&, auto&) {
             msgview::Options o = p.options();
             o.normalMs = 61;
             p.setOptions(o);
         },
         "other options"},
        {"box",
         [](msgview::Player& p, auto&, auto&) {
             p.setTextBox({11, 10, 300, 60});
         },
         "other options or another text box"},
        {"version", [](auto&, msgview::SavedPosition& s, auto&) { s.version = 2; },
         "another version"},
        {"past the end", [](auto&, msgview::SavedPosition& s, auto&) { s.nodes = 100000; },
         "lies nowhere"},
        {"no wait", [](auto&, msgview::SavedPosition& s, auto&) { s.state = 1; }, "no wait"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TPixelImage fresh = patternPicture();
        const TPixelImage before = fresh.copy();
        msgview::Player other;
        other.setTarget(bufferOf(fresh));
        other.setTextBox(box);
        other.setOptions(optionsOf(c));
        msgview::SavedPosition position = saved;
        std::string message = c.message;
        r.change(other, position, message);
        std::string error;
        EXPECT_FALSE(other.resume(message, position, &error));
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
        EXPECT_EQ(other.state(), State::Idle);
        EXPECT_TRUE(fresh == before);
    }
}

} // namespace

// A game keeps saved positions across updates of the library: one saved by the first release
// that could save (its fields as that release wrote them) still resumes once options it did not
// know are added, as long as they are off; set, they make it another layout and refuse it.
TEST(PlayerSaveResumeTest, APositionSavedBeforeLaterOptionsExistedStillResumes) {
    const Case& c = cases[0];
    msgview::SavedPosition old;
    old.version = 1;
    old.message = 0x6c69c69887057330ull;
    old.settings = 0xe9cdf4bf573633eeull;
    old.nodes = 5;
    old.state = static_cast<std::int32_t>(State::TimedWait);
    old.now = 100000;
    old.clock = 60000;
    old.waitDeadline = 120000;
    old.charactersSinceKeyWait = 1;

    TPixelImage picture = patternPicture();
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox(box);
    player.setOptions(optionsOf(c));
    std::string error;
    EXPECT_TRUE(player.resume(c.message, old, &error)) << error;
    EXPECT_EQ(player.save(), old);

    msgview::Options later = optionsOf(c);
    later.bookRuby = true;
    msgview::Player other;
    other.setTarget(bufferOf(picture));
    other.setTextBox(box);
    other.setOptions(later);
    EXPECT_FALSE(other.resume(c.message, old, &error));
}
