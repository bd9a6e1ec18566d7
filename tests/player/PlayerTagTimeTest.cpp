// Style, colour, size, speed and outline tags take no time in the player; with
// Options::tagWaits each waits a character's time after it, as Execute does. Either way the
// picture at the end is the same, and waits, marks and unknown tags keep their time.
#include "PlayerSupport.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Event;

namespace {

struct Case {
    const char* name;
    const char* message;
    std::vector<long long> gaps;      // ms between characters shown, tags taking no time
    std::vector<long long> tagWaited; // the same with Options::tagWaits
    bool outline = false;
};

const Case cases[] = {
    {"colour", "ab<clRed>cd", {60, 60, 60}, {60, 120, 60}},
    {"bold", "A<B>B", {60}, {120}},
    {"two colours", "ab<clRed>cd<clWhite>ef", {60, 60, 60, 60, 60}, {60, 120, 60, 120, 60}},
    {"three tags in a row", "a<+2><I><0x0000FF>b", {60}, {240}},
    {"size down and plain", "a<-2>b<N>c", {60, 60}, {120, 120}},
    // A speed tag sets the wait of what follows it, its own included.
    {"speeds", "a<FAST>b<SLOW>c", {20, 120}, {40, 240}},
    {"outline", "a<O2>b<O0>c", {60, 60}, {120, 120}, true},
    {"a tag first", "<clRed>ab", {60}, {60}},
    {"a tag at a line's start", "a#<B>b", {60}, {120}},
    // These keep their time either way.
    {"wait tag", "a<W1>b", {220}, {220}},
    {"unknown tag", "a<Nope>b", {120}, {120}},
    {"mark", "a<@m>b", {120}, {120}},
};

struct Typed {
    std::vector<long long> gaps;
    TPixelImage end;
};

Typed play(const Case& c, bool tagWaits) {
    Typed run{{}, patternPicture()};
    msgview::Player player;
    player.setTarget(bufferOf(run.end));
    player.setTextBox({10, 10, 300, 60});
    msgview::Options o;
    o.effect = msgview::Effect::CharKeyWait;
    o.textEvents = true;
    o.outline = c.outline;
    o.tagWaits = tagWaits;
    player.setOptions(o);
    long long last = -1;
    player.onEvent([&](const Event& e) {
        if (e.type != Event::Type::Character)
            return;
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(e.time).count();
        if (last >= 0)
            run.gaps.push_back(ms - last);
        last = ms;
    });
    std::string error;
    EXPECT_TRUE(player.start(c.message, &error)) << error;
    // One stretch: what falls due inside it happens at its own moment.
    player.advance(100s);
    EXPECT_EQ(player.state(), msgview::State::Finished);
    return run;
}

TEST(PlayerTagTimeTest, TagsTakeNoTimeUnlessAsked) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Typed quick = play(c, false);
        const Typed waited = play(c, true);
        EXPECT_EQ(quick.gaps, c.gaps);
        EXPECT_EQ(waited.gaps, c.tagWaited);
        EXPECT_TRUE(quick.end == waited.end);
    }
}

} // namespace
