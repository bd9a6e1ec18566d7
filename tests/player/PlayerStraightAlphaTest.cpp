// Straight-alpha targets: the same message played on a straight picture and on the same picture
// premultiplied gives the same pixels at every key wait and at the end, and every pixel the
// text left alone keeps its exact straight value.
#include "PlayerSupport.h"
#include "player/StraightAlpha.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using msgview::Effect;
using msgview::PixelFormat;

namespace {

constexpr int W = 200;
constexpr int H = 90;

// Every alpha from transparent to opaque, faint ones among them, under colours that a rounding
// through premultiplying would change.
std::vector<std::uint32_t> straightPicture() {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t a = static_cast<std::uint32_t>((x * 7 + y * 3) % 256);
            const std::uint32_t r = static_cast<std::uint32_t>((x * 5) & 0xFF);
            const std::uint32_t g = static_cast<std::uint32_t>((y * 11) & 0xFF);
            const std::uint32_t b = static_cast<std::uint32_t>(((x ^ y) * 13) & 0xFF);
            p[static_cast<std::size_t>(y) * W + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return p;
}

msgview::PixelBuffer bufferOf(std::vector<std::uint32_t>& pixels, PixelFormat format) {
    return {reinterpret_cast<std::uint8_t*>(pixels.data()), W, H, W * 4, format};
}

// Plays message to its end, pressing at every key wait, and keeps the pixels there and at the
// end; with skips when asked, so that the rectangles shown are large as well as small.
std::vector<std::vector<std::uint32_t>> play(std::vector<std::uint32_t>& pixels, PixelFormat format,
                                             const msgview::Options& o, const std::string& message,
                                             bool skips) {
    msgview::Player player;
    player.setTarget(bufferOf(pixels, format));
    player.setTextBox({10, 5, 150, 60});
    player.setOptions(o);
    std::string error;
    EXPECT_TRUE(player.start(message, &error)) << error;
    std::vector<std::vector<std::uint32_t>> stops;
    for (int i = 0; i < 10000 && player.state() != msgview::State::Finished; ++i) {
        player.advance(7ms);
        if (skips && i % 5 == 0)
            player.skip();
        if (player.state() == msgview::State::KeyWait) {
            stops.push_back(pixels);
            player.press();
        }
    }
    EXPECT_EQ(player.state(), msgview::State::Finished);
    stops.push_back(pixels);
    return stops;
}

struct Case {
    const char* name;
    Effect effect;
    const char* message;
    bool antialias = false;
    bool shadow = false;
    bool outline = false;
    bool skips = false;
};

const Case cases[] = {
    {"characters", Effect::CharKeyWait, "Hello <clRed>red<clBlack> and <B>bold<N>#next line"},
    {"antialiased", Effect::CharKeyWait, "Smooth <+3>big<-3> text#and a second line", true},
    {"shadowed", Effect::KeyWait, "A shadow under#every line#of three", false, true},
    {"outlined", Effect::LineKeyWait, "<O2clRed>Outlined#lines#over#pages#four#five", true, false,
     true},
    {"pages", Effect::CharKeyWait, "one#two#three#four#five#six#seven#eight", false, false, false,
     true},
    {"scrolling", Effect::CharScroll, "one#two#three#four#five#six#seven", true},
    {"line scroll", Effect::LineScroll, "one#two#three#four#five#six", false, true},
    {"key waits", Effect::CharKeyWait, "wait<KEY> here<KEY>#and on", false, false, false, true},
};

TEST(PlayerStraightAlphaTest, ConversionsRoundTrip) {
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c <= a; ++c) {
            const std::uint32_t p = a << 24 | c << 16 | (a - c) << 8 | c / 2;
            EXPECT_EQ(msgview::premultipliedOf(msgview::straightOf(p)), p) << std::hex << p;
        }
    EXPECT_EQ(msgview::straightOf(0x80400000u), 0x80800000u);
    EXPECT_EQ(msgview::premultipliedOf(0x80FF0000u), 0x80800000u);
    EXPECT_EQ(msgview::straightOf(0x00123456u), 0u);
}

TEST(PlayerStraightAlphaTest, PlaysAsOnThePremultipliedPicture) {
    const std::vector<std::uint32_t> original = straightPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgview::Options o = quickOptions(c.effect, msgview::Encoding::Utf8);
        o.normalMs = o.startMs = 10;
        o.font.color = {255, 255, 255};
        o.antialias = c.antialias;
        o.shadow = c.shadow;
        o.outline = c.outline;
        std::vector<std::uint32_t> straight = original;
        std::vector<std::uint32_t> premultiplied(original.size());
        for (std::size_t i = 0; i < original.size(); ++i)
            premultiplied[i] = msgview::premultipliedOf(original[i]);
        const std::vector<std::uint32_t> premultipliedStart = premultiplied;
        const auto straightStops = play(straight, PixelFormat::Argb32, o, c.message, c.skips);
        const auto expected =
            play(premultiplied, PixelFormat::Argb32Premultiplied, o, c.message, c.skips);
        ASSERT_EQ(straightStops.size(), expected.size());
        for (std::size_t s = 0; s < expected.size(); ++s) {
            int differing = 0;
            int changed = 0;
            for (std::size_t i = 0; i < original.size(); ++i) {
                const std::uint32_t got = straightStops[s][i];
                const bool untouched = expected[s][i] == premultipliedStart[i];
                changed += untouched ? 0 : 1;
                if (msgview::premultipliedOf(got) != expected[s][i] ||
                    (untouched && got != original[i]))
                    ++differing;
            }
            EXPECT_EQ(differing, 0) << "at stop " << s;
            EXPECT_GT(changed, 0) << "nothing drawn by stop " << s;
        }
    }
}

} // namespace
