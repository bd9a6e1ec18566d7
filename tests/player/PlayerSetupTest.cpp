// What start refuses before it draws: targets whose rows do not hold their width, text boxes
// that do not lie inside the target, effects and font sizes that do not exist; and what it
// takes, up to the edges.
#include "PlayerSupport.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::Encoding;
using msgview::State;

namespace {

constexpr int Width = 100;
constexpr int Height = 50;

struct SetupCase {
    const char* name;
    std::function<void(msgview::PixelBuffer&, msgview::Rect&, msgview::Options&)> change;
    const char* error; // a piece of the reason; null: accepted
};

TEST(PlayerSetupTest, StartRefusesWhatCannotBePlayed) {
    using B = msgview::PixelBuffer;
    using R = msgview::Rect;
    using O = msgview::Options;
    const std::vector<SetupCase> cases = {
        {"as it is", [](B&, R&, O&) {}, nullptr},
        {"stride one byte short", [](B& b, R&, O&) { b.stride = Width * 4 - 1; }, "needs 400"},
        {"stride of one pixel", [](B& b, R&, O&) { b.stride = 4; }, "needs 400"},
        {"stride 0", [](B& b, R&, O&) { b.stride = 0; }, "needs 400"},
        {"stride negative", [](B& b, R&, O&) { b.stride = -Width * 4; }, "needs 400"},
        {"stride not whole pixels", [](B& b, R&, O&) { b.stride = Width * 4 + 2; }, "whole number"},
        {"stride of padded rows", [](B& b, R&, O&) { b.stride = Width * 4 + 16; }, nullptr},
        {"width whose row overflows int",
         [](B& b, R&, O&) {
             b.width = 1 << 29;
             b.stride = INT_MAX - 3;
         },
         "needs 2147483648"},
        {"no pixels", [](B& b, R&, O&) { b.pixels = nullptr; }, "not set"},
        {"box left of the target", [](B&, R& r, O&) { r.x = -1; }, "does not lie inside"},
        {"box above the target", [](B&, R& r, O&) { r.y = -1; }, "does not lie inside"},
        {"box wider than the target", [](B&, R& r, O&) { r.width = Width + 1; },
         "does not lie inside"},
        {"box higher than the target", [](B&, R& r, O&) { r.height = Height + 1; },
         "does not lie inside"},
        {"box right of the target",
         [](B&, R& r, O&) {
             r.x = Width;
             r.width = 10;
         },
         "does not lie inside"},
        {"box whose edge overflows int",
         [](B&, R& r, O&) {
             r.x = INT_MAX;
             r.width = INT_MAX;
         },
         "does not lie inside"},
        {"box of negative size", [](B&, R& r, O&) { r.width = -5; }, "negative size"},
        {"empty box",
         [](B&, R& r, O&) {
             r = {Width, Height, 0, 0};
         },
         nullptr},
        {"effect 9", [](B&, R&, O& o) { o.effect = static_cast<Effect>(9); }, "effect 9"},
        {"effect -1", [](B&, R&, O& o) { o.effect = static_cast<Effect>(-1); }, "effect -1"},
        {"font size 0", [](B&, R&, O& o) { o.font.size = 0; }, "font size of 0"},
        {"font size -5", [](B&, R&, O& o) { o.font.size = -5; }, "font size of -5"},
        {"font size 1", [](B&, R&, O& o) { o.font.size = 1; }, nullptr},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPixelImage picture = patternPicture(Width, Height);
        const TPixelImage before = picture.copy();
        // Room for every stride a case asks for that is not refused.
        std::vector<std::uint32_t> padded(static_cast<std::size_t>((Width + 4) * Height));
        msgview::PixelBuffer buffer = bufferOf(picture);
        msgview::Rect box{0, 0, Width, Height};
        msgview::Options options = quickOptions(Effect::KeyWait, Encoding::Utf8);
        c.change(buffer, box, options);
        if (buffer.stride == Width * 4 + 16)
            buffer.pixels = reinterpret_cast<std::uint8_t*>(padded.data());
        msgview::Player player;
        player.setTarget(buffer);
        player.setTextBox(box);
        player.setOptions(options);
        std::string error;
        const bool started = player.start("text", &error);
        if (!c.error) {
            EXPECT_TRUE(started) << error;
            player.advance(1s);
            EXPECT_NE(player.state(), State::Idle);
            continue;
        }
        EXPECT_FALSE(started);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(player.state(), State::Idle);
        player.advance(1s);
        EXPECT_TRUE(picture == before) << "drawn although refused";
    }
}

TEST(PlayerSetupTest, OutlineWidthsOutsideTheRangeAreHeldToIt) {
    // As in the tags: wider than 4 is drawn 4 wide, below 0 draws none.
    auto played = [](int width) {
        TPixelImage picture = patternPicture(120, 40);
        msgview::Player player;
        msgview::Options o = quickOptions(Effect::KeyWait, Encoding::Utf8);
        o.outline = true;
        o.outlineWidth = width;
        player.setOptions(o);
        player.setTextBox({0, 0, 120, 40});
        return playToEnd(player, picture, "Ab").end;
    };
    EXPECT_TRUE(played(5) == played(4));
    EXPECT_TRUE(played(99) == played(4));
    EXPECT_TRUE(played(-1) == played(0));
    EXPECT_FALSE(played(4) == played(0));
}

// Options take effect at the next start: a settings menu opened in a key wait that turns the
// cursor off, or changes its blink, leaves the blinking cursor of the wait in progress alone.
TEST(PlayerSetupTest, OptionsChangedMidRunCountFromTheNextStart) {
    TPixelImage picture = patternPicture(120, 40);
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 120, 40});
    msgview::Options o = quickOptions(Effect::KeyWait, Encoding::Utf8);
    o.cursor = true;
    o.blinkMs = 100;
    player.setOptions(o);
    ASSERT_TRUE(player.start("A<KEY>B"));
    player.advance(0ms);
    ASSERT_EQ(player.state(), State::KeyWait);
    const TPixelImage shown = picture.copy();
    msgview::Options off = o;
    off.cursor = false;
    off.blinkMs = 0;
    player.setOptions(off);
    player.advance(100ms);
    EXPECT_FALSE(picture == shown) << "the cursor did not blink off";
    player.advance(100ms);
    EXPECT_TRUE(picture == shown) << "the cursor did not blink on again";

    // The next start takes them: no cursor is drawn.
    picture = patternPicture(120, 40);
    player.setTarget(bufferOf(picture));
    ASSERT_TRUE(player.start("A<KEY>B"));
    player.advance(0ms);
    ASSERT_EQ(player.state(), State::KeyWait);
    const TPixelImage plain = picture.copy();
    player.advance(100ms);
    EXPECT_TRUE(picture == plain);
}

// A message given in every way a game may hold it plays the same; only a std::string rvalue is
// taken over.
TEST(PlayerSetupTest, EveryWayOfGivingTheMessageStartsIt) {
    TPixelImage picture = patternPicture(120, 40);
    msgview::Player player;
    player.setTarget(bufferOf(picture));
    player.setTextBox({0, 0, 120, 40});
    player.setOptions(quickOptions(Effect::CharKeyWait, Encoding::Utf8));
    const auto played = [&] {
        player.skipToEnd();
        return player.charactersShown();
    };
    std::string held = "abc";
    const std::string constant = "abc";
    const char* pointer = "abc";
    std::vector<char> bytes = {'a', 'b', 'c'};
    ASSERT_TRUE(player.start("abc"));
    EXPECT_EQ(played(), 3);
    ASSERT_TRUE(player.start(pointer));
    EXPECT_EQ(played(), 3);
    ASSERT_TRUE(player.start(held));
    EXPECT_EQ(played(), 3);
    EXPECT_EQ(held, "abc"); // viewed, not taken
    ASSERT_TRUE(player.start(constant));
    EXPECT_EQ(played(), 3);
    ASSERT_TRUE(player.start(std::string_view(held)));
    EXPECT_EQ(played(), 3);
    ASSERT_TRUE(player.start({bytes.data(), bytes.size()}));
    EXPECT_EQ(played(), 3);
    ASSERT_TRUE(player.start(std::string("abcd")));
    EXPECT_EQ(played(), 4);
    std::string handed = "abcde";
    ASSERT_TRUE(player.start(std::move(handed)));
    EXPECT_EQ(played(), 5);
    ASSERT_TRUE(player.start(static_cast<const char*>(nullptr)));
    EXPECT_EQ(played(), 0);
}

} // namespace
